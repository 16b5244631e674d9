#include "teamwork/reallocation/Tdelsameform.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/WorkProgress.h"
#include "prospects/records/Tmaterialform.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

struct DelsameColumn {
    const char* field;
    const char* title;
    int width;
};

void fillDelsameGrid(DataGrid& grid, std::initializer_list<DelsameColumn> columns, int frozen)
{
    QList<GridColumn> list;
    for (const DelsameColumn& c : columns)
        list.append(list.isEmpty() ? rowNumberColumn(QLatin1String(c.field))
                                   : fixedColumn(c.field, c.title, c.width));
    list[0].footer = GridFooter::fixedText(QStringLiteral("记录数："));
    list[1].footer = GridFooter::count();
    grid.setColumns(list);
    grid.setFrozenColumns(frozen);
    applyConsoleGridLook(grid);
}

QToolButton* delsameButton(const char* name, const char* text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(text));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QRadioButton* delsameRadio(const char* name, const char* text, QWidget* parent)
{
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

} // namespace

QString Tdelsameform::caption() { return QStringLiteral("数据删重"); }
QString Tdelsameform::checkingText() { return caption() + QStringLiteral("----正在处理数据......"); }
QString Tdelsameform::deletingText() { return caption() + QStringLiteral("----正在删除重复数据......"); }

void deleteDuplicatesOffWindow(QWidget* parent, const ConnectionSettings& settings, qint64 total,
                               const DuplicateDelete& work)
{
    // A team's twins with their contact records take a second or more: on the window's own
    // connection the windows would stand still that long. Customers go in parts, which the
    // dialog counts.
    WorkProgress progress(parent, Tdelsameform::caption(), total);
    progress.runOffThread([&](const WorkProgress::Done& done) {
        const WorkConnection own(settings);
        work(*own, [&done](qint64 rows, qint64) { done(rows); });
    });
}

Tdelsameform::Tdelsameform(AppContext& context, int tag, QWidget* parent)
    : PreparedDialog(QStringLiteral("delsameform"), caption(), parent)
    , context_(context)
    , table_(tag == 2 ? DuplicateTable::Customers : DuplicateTable::RawData)
{
    materialRows_ = new Dataset(context_.database(), QStringLiteral("delsameMaterial"), this);
    customerRows_ = new Dataset(context_.database(), QStringLiteral("delsameCustomer"), this);
    auto* layout = new QVBoxLayout(this);
    materialPanel = buildPanel(DuplicateTable::RawData);
    customerPanel = buildPanel(DuplicateTable::Customers);
    layout->addWidget(materialPanel);
    layout->addWidget(customerPanel);
    materialPanel->setVisible(table_ == DuplicateTable::RawData);
    customerPanel->setVisible(table_ == DuplicateTable::Customers);
    resize(820, 560);
}

Tdelsameform::~Tdelsameform() = default;

void Tdelsameform::FormShow()
{
    materialRows_->close();
    customerRows_->close();
}

QWidget* Tdelsameform::buildPanel(DuplicateTable table)
{
    const bool raw = table == DuplicateTable::RawData;
    auto* panel = new QWidget(this);
    panel->setObjectName(raw ? QStringLiteral("materialPanel") : QStringLiteral("customerPanel"));
    auto* lines = new QGridLayout(panel);
    const QString what = raw ? QStringLiteral("原始资料") : QStringLiteral("客户资料");
    auto step = [&](int row, const QString& text, QToolButton* button) {
        lines->addWidget(new QLabel(text, panel), row, 0);
        lines->addWidget(button, row, 2);
    };
    auto* criteria = new QWidget(panel);
    auto* criteriaLine = new QHBoxLayout(criteria);
    criteriaLine->setContentsMargins(0, 0, 0, 0);
    if (raw) {
        materialByName = delsameRadio("materialByName", "按客户全称", criteria);
        materialByPhone = delsameRadio("materialByPhone", "按电话", criteria);
        materialByName->setChecked(true);
        criteriaLine->addWidget(materialByName);
        criteriaLine->addWidget(materialByPhone);
        materialCheck = delsameButton("materialCheck", "开始检查", panel);
        materialDeleteChosen = delsameButton("materialDeleteChosen", "选定删除", panel);
        materialDeleteAll = delsameButton("materialDeleteAll", "全部删重", panel);
    } else {
        customerByName = delsameRadio("customerByName", "按客户全称", criteria);
        customerByShortName = delsameRadio("customerByShortName", "按客户简称", criteria);
        customerByPhone = delsameRadio("customerByPhone", "按电话", criteria);
        customerByName->setChecked(true);
        criteriaLine->addWidget(customerByName);
        criteriaLine->addWidget(customerByShortName);
        criteriaLine->addWidget(customerByPhone);
        customerCheck = delsameButton("customerCheck", "开始检查", panel);
        customerDeleteChosen = delsameButton("customerDeleteChosen", "选定删除", panel);
        customerDeleteAll = delsameButton("customerDeleteAll", "全部删重", panel);
    }
    QToolButton* check = raw ? materialCheck : customerCheck;
    QToolButton* chosen = raw ? materialDeleteChosen : customerDeleteChosen;
    QToolButton* all = raw ? materialDeleteAll : customerDeleteAll;
    step(0, raw ? QStringLiteral("1.原始资料的数据重复性检查:") : QStringLiteral("1.客户的数据重复性检查:"),
         check);
    lines->addWidget(criteria, 0, 1);
    step(1, QStringLiteral("2.对重复的%1进行选定删除重复:").arg(what), chosen);
    step(2, QStringLiteral("3.对重复的%1进行一次性全部删除重复:").arg(what), all);
    auto* note = new QLabel(
        QStringLiteral("(注:步骤3不是一个必要的操作过程,如果检出的重复性数据量不大,用步骤2进行有目的的选定删除已足够.)"),
        panel);
    note->setWordWrap(true);
    lines->addWidget(note, 3, 0, 1, 3);
    auto* grid = new DataGrid(panel);
    if (raw) {
        DBGridEh4 = grid;
        grid->setObjectName(QStringLiteral("DBGridEh4"));
        fillDelsameGrid(*grid,
                        {{"matlID", "序号", 40}, {"namefull", "客户全称", 180}, {"tel", "电话", 100},
                         {"keyman", "负责人", 60}, {"collectman", "收集人", 60},
                         {"devpman", "开发人", 60}, {"devpstate", "开发状态", 70},
                         {"devpresult", "开发结果", 70}, {"tocust", "生成客户", 60},
                         {"matlID", "原料编号", 60}},
                        3);
        connect(grid, &DataGrid::doubleClicked, this, &Tdelsameform::DBGridEh4DblClick);
    } else {
        DBGridEh1 = grid;
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        fillDelsameGrid(*grid,
                        {{"custID", "序号", 40}, {"namefull", "客户全称", 180},
                         {"nameshort", "客户简称", 100}, {"tel", "电话", 100},
                         {"keyman", "负责人", 60}, {"collectman", "收集人", 60},
                         {"devpman", "开发人", 60}, {"nowman", "正在跟踪人", 70},
                         {"lastman", "上个跟踪人", 70}, {"custID", "客户编号", 60}},
                        4);
    }
    lines->addWidget(grid, 4, 0, 1, 3);
    lines->setRowStretch(4, 1);
    lines->setColumnStretch(1, 1);
    connect(check, &QToolButton::clicked, this, &Tdelsameform::checkClick);
    connect(chosen, &QToolButton::clicked, this, &Tdelsameform::deleteChosenClick);
    connect(all, &QToolButton::clicked, this, &Tdelsameform::deleteAllClick);
    return panel;
}

Dataset& Tdelsameform::list() const
{
    return table_ == DuplicateTable::RawData ? *materialRows_ : *customerRows_;
}

DataGrid* Tdelsameform::grid() const
{
    return table_ == DuplicateTable::RawData ? DBGridEh4 : DBGridEh1;
}

DuplicateKey Tdelsameform::chosenKey() const
{
    if (table_ == DuplicateTable::RawData)
        return materialByPhone->isChecked() ? DuplicateKey::Phone : DuplicateKey::FullName;
    if (customerByShortName->isChecked())
        return DuplicateKey::ShortName;
    return customerByPhone->isChecked() ? DuplicateKey::Phone : DuplicateKey::FullName;
}

void Tdelsameform::checkClick()
{
    if (!context_.database())
        return;
    try {
        const BusyCaption busy(this, checkingText());
        const BoundSql sql =
            DuplicateCleanup::check(context_.database()->engine(), table_, chosenKey());
        list().close();
        list().open(sql.sql, sql.params);
        grid()->setDataModel(&list());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tdelsameform::deleteChosenClick()
{
    Database* db = context_.database();
    if (!db || grid()->dataModel() != &list())
        return;
    try {
        deleteSelectedRows(*grid(), [this, db](const QList<int>& selected) {
            QList<qint64> ids;
            const QString key = DuplicateCleanup::keyColumn(table_);
            for (const int row : selected)
                ids.append(list().fieldValue(row, key).toLongLong());
            deleteDuplicatesOffWindow(
                this, db->settings(), ids.size(),
                [this, &ids](Database& own, const DuplicateCleanup::Progress& progress) {
                    DuplicateCleanup(own).remove(table_, ids, progress);
                });
            return selected;
        });
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tdelsameform::deleteAllClick()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        DuplicateCleanup cleanup(*db);
        const DuplicateKey key = chosenKey();
        const int count = cleanup.countRemovable(table_, key);
        if (!MessageBox::askYesNo(this, DuplicateCleanup::question(table_, count)))
            return;
        {
            const BusyCaption busy(this, deletingText());
            deleteDuplicatesOffWindow(
                this, db->settings(), count,
                [this, key](Database& own, const DuplicateCleanup::Progress& progress) {
                    DuplicateCleanup(own).removeAll(table_, key, progress);
                });
        }
        MessageBox::information(this, DuplicateCleanup::doneMessage());
        list().close();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tdelsameform::DBGridEh4DblClick()
{
    const Dataset& rows = *materialRows_;
    if (grid() != DBGridEh4 || DBGridEh4->dataModel() != &rows || rows.isEmpty() ||
        rows.currentRow() < 0)
        return;
    try {
        const qint64 matlID = rows.fieldValue(rows.currentRow(), QStringLiteral("matlID")).toLongLong();
        openMaterialForm(this, materialFormContext(context_), 2, matlID);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
