#include "core/DisplayFieldEditor.h"

#include "core/FieldInfo.h"
#include "platform/MessageBox.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

QStringList texts(std::initializer_list<const char*> utf8)
{
    QStringList list;
    for (const char* text : utf8)
        list.append(QString::fromUtf8(text));
    return list;
}

QString tooFewText()
{
    return QStringLiteral("显视列不能少于3列");
}

QString savedText()
{
    return QStringLiteral("已保存了新的显视列信息.最新保存的显视信息要重启ZELVO!才能生效");
}

} // namespace

const QList<GridKind>& displayEditorKinds()
{
    static const QList<GridKind> kinds = {GridKind::Opportunity, GridKind::Customer,
                                          GridKind::MaterialC, GridKind::Material,
                                          GridKind::Orders};
    return kinds;
}

QString displayEditorTab(GridKind kind)
{
    switch (kind) {
    case GridKind::Opportunity:
        return QStringLiteral("商机跟踪");
    case GridKind::Customer:
        return QStringLiteral("客户跟踪");
    case GridKind::MaterialC:
        return QStringLiteral("线索开发");
    case GridKind::Material:
        return QStringLiteral("原料收集");
    case GridKind::Orders:
        break;
    }
    return QStringLiteral("订单跟踪");
}

const QStringList& displayEditorFixedCaptions(GridKind kind)
{
    static const QStringList opportunity =
        texts({"客户全称", "客户简称", "地区", "行业", "联系人", "创建日期", "回访日期",
               "最近联系日期", "结束日期", "创建人", "销售人", "上个销售人", "进行状态",
               "商机来源", "重要程度", "销售进程", "销售结果", "成功率", "原因分析", "商机描述",
               "产品", "总金额"});
    static const QStringList customer =
        texts({"客户ID", "客户全称", "客户简称", "负责人", "负责人职务", "行业", "地区",
               "电话", "传真", "邮编", "电邮", "地址", "网址", "收集人", "开发人", "正在跟踪人",
               "前个跟踪人", "收集日期", "开发日期", "回访日期", "最近联系日期", "状态",
               "迟访设定", "跟踪进程", "跟踪设定", "开发结果", "客户分类", "客户关系"});
    static const QStringList material =
        texts({"客户全称", "负责人", "职务", "行业", "地区", "电话", "传真", "手机", "邮编",
               "EMAIL", "地址", "网址", "简介", "收集人", "收集日期", "开发人", "开发日期",
               "开发状态", "开发结果", "生成客户"});
    static const QStringList orders =
        texts({"跟单工作号", "客户全称", "客户简称", "地区", "行业", "联系人", "创建日期",
               "回访日期", "回款日期", "正在跟踪人", "上个跟踪人", "销售代表", "订单年度",
               "订单月份", "进行状态", "出货状态", "跟单进程", "产品", "总金额", "总利润",
               "订单描述", "跟单留言"});
    switch (kind) {
    case GridKind::Opportunity:
        return opportunity;
    case GridKind::Customer:
        return customer;
    case GridKind::MaterialC:
    case GridKind::Material:
        return material;
    case GridKind::Orders:
        break;
    }
    return orders;
}

QStringList displayEditorCaptionColumns(GridKind kind)
{
    switch (kind) {
    case GridKind::Opportunity:
        return captionColumnsOf(QStringLiteral("s"));
    case GridKind::Customer:
        return captionColumnsOf(QStringLiteral("c"));
    case GridKind::MaterialC:
        return captionColumnsOf(QStringLiteral("m"));
    case GridKind::Material:
        return {};
    case GridKind::Orders:
        break;
    }
    return captionColumnsOf(QStringLiteral("d"));
}

QStringList displayedColumns(Database& db, GridKind kind)
{
    QStringList captions;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT fieldname FROM displayfield WHERE tablename = ? ORDER BY id"),
        {gridKindName(kind)});
    while (q.next())
        captions.append(q.value(0).toString().trimmed());
    return captions;
}

DisplayColumnLists loadDisplayColumns(Database& db, GridKind kind)
{
    const UserCaptions captions = readUserCaptions(db);
    DisplayColumnLists lists;
    lists.displayed = displayedColumns(db, kind);
    lists.available = displayEditorFixedCaptions(kind);
    for (const QString& column : displayEditorCaptionColumns(kind)) {
        const QString caption = captions.value(column).trimmed();
        if (!caption.isEmpty())
            lists.available.append(caption);
    }
    // A caption offered twice (a user caption equal to a fixed one) loses one entry per use.
    for (const QString& shown : std::as_const(lists.displayed))
        lists.available.removeOne(shown);
    return lists;
}

DisplaySave saveDisplayColumns(Database& db, GridKind kind, const QStringList& displayed)
{
    if (displayed.size() < minimumDisplayColumns)
        return DisplaySave::TooFew;
    const QString kindName = gridKindName(kind);
    for (int attempt = 0;; ++attempt) {
        Transaction tx(db);
        try {
            // Ids continue after every kind's rows, read before this kind's rows go.
            const qint64 largest =
                db.scalar(QStringLiteral("SELECT MAX(id) FROM displayfield")).toLongLong();
            db.exec(QStringLiteral("DELETE FROM displayfield WHERE tablename = ?"), {kindName});
            for (qsizetype i = 0; i < displayed.size(); ++i) {
                db.exec(QStringLiteral(
                            "INSERT INTO displayfield (id, tablename, fieldname) VALUES (?, ?, ?)"),
                        {largest + 1 + i, kindName, displayed.at(i).trimmed()});
            }
            tx.commit();
            return DisplaySave::Saved;
        } catch (const DbError& e) {
            // Another user's save took the same ids: once more with the ids read again.
            if (!e.isUniqueViolation() || attempt > 0)
                throw;
        }
    }
}

// --- DisplayFieldTab -----------------------------------------------------------------------------

DisplayFieldTab::DisplayFieldTab(GridKind kind, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
{
    const QString suffix = gridKindName(kind);
    setObjectName(QStringLiteral("TabSheet_") + suffix);

    ListBox_show = new QListWidget(this);
    ListBox_show->setObjectName(QStringLiteral("ListBox_show"));
    ListBox_hide = new QListWidget(this);
    ListBox_hide->setObjectName(QStringLiteral("ListBox_hide"));
    for (QListWidget* list : {ListBox_show, ListBox_hide}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setFixedWidth(200);
    }

    auto button = [this](const char* name, Qt::ArrowType arrow, const char* hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setToolTip(QString::fromUtf8(hint));
        b->setFixedSize(28, 24);
        return b;
    };
    SpeedButton_choose = button("SpeedButton_choose", Qt::LeftArrow, "选中");
    SpeedButton_drop = button("SpeedButton_drop", Qt::RightArrow, "放弃");
    SpeedButton_up = button("SpeedButton_up", Qt::UpArrow, "上移");
    SpeedButton_down = button("SpeedButton_down", Qt::DownArrow, "下移");
    SpeedButton_save = new QPushButton(QStringLiteral("保存"), this);
    SpeedButton_save->setObjectName(QStringLiteral("SpeedButton_save"));

    connect(SpeedButton_choose, &QToolButton::clicked, this, &DisplayFieldTab::chooseClick);
    connect(SpeedButton_drop, &QToolButton::clicked, this, &DisplayFieldTab::dropClick);
    connect(SpeedButton_up, &QToolButton::clicked, this, &DisplayFieldTab::upClick);
    connect(SpeedButton_down, &QToolButton::clicked, this, &DisplayFieldTab::downClick);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("显视列"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("可选列"), this), 0, 2);
    grid->addWidget(ListBox_show, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QToolButton* b : {SpeedButton_choose, SpeedButton_drop, SpeedButton_up, SpeedButton_down})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(ListBox_hide, 1, 2);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(SpeedButton_save);
    grid->addLayout(saveRow, 2, 0, 1, 3);
    grid->setColumnStretch(3, 1);
}

void DisplayFieldTab::setLists(const DisplayColumnLists& lists)
{
    ListBox_show->clear();
    ListBox_show->addItems(lists.displayed);
    ListBox_hide->clear();
    ListBox_hide->addItems(lists.available);
}

namespace {

QStringList itemsOf(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The row of the selected entry, -1 without one.
int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void moveAcross(QListWidget* from, QListWidget* to)
{
    const int row = selectedRow(from);
    if (row < 0)
        return;
    to->addItem(from->takeItem(row));
}

void moveWithin(QListWidget* list, int step)
{
    const int row = selectedRow(list);
    const int target = row + step;
    if (row < 0 || target < 0 || target >= list->count())
        return;
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(target, item);
    list->setCurrentItem(item);
    item->setSelected(true);
}

} // namespace

QStringList DisplayFieldTab::displayedCaptions() const
{
    return itemsOf(ListBox_show);
}

QStringList DisplayFieldTab::availableCaptions() const
{
    return itemsOf(ListBox_hide);
}

void DisplayFieldTab::chooseClick()
{
    moveAcross(ListBox_hide, ListBox_show);
}

void DisplayFieldTab::dropClick()
{
    moveAcross(ListBox_show, ListBox_hide);
}

void DisplayFieldTab::upClick()
{
    moveWithin(ListBox_show, -1);
}

void DisplayFieldTab::downClick()
{
    moveWithin(ListBox_show, 1);
}

// --- DisplayFieldEditor --------------------------------------------------------------------------

DisplayFieldEditor::DisplayFieldEditor(DatabaseSource database, QWidget* parent)
    : QWidget(parent)
    , database_(std::move(database))
{
    setObjectName(QStringLiteral("Panel_display"));
    PageControl_display = new QTabWidget(this);
    PageControl_display->setObjectName(QStringLiteral("PageControl_display"));
    for (GridKind kind : displayEditorKinds()) {
        auto* page = new DisplayFieldTab(kind, PageControl_display);
        tabs_.append(page);
        PageControl_display->addTab(page, displayEditorTab(kind));
        connect(page->SpeedButton_save, &QPushButton::clicked, this,
                [this, page] { saveClick(page); });
    }
    connect(PageControl_display, &QTabWidget::currentChanged, this,
            [this] { reloadActiveTab(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl_display);
}

DisplayFieldTab* DisplayFieldEditor::tab(GridKind kind) const
{
    for (DisplayFieldTab* t : tabs_) {
        if (t->kind() == kind)
            return t;
    }
    return nullptr;
}

DisplayFieldTab* DisplayFieldEditor::activeTab() const
{
    return qobject_cast<DisplayFieldTab*>(PageControl_display->currentWidget());
}

void DisplayFieldEditor::openPage()
{
    reloadActiveTab();
}

void DisplayFieldEditor::reloadActiveTab()
{
    DisplayFieldTab* page = activeTab();
    Database* db = database_ ? database_() : nullptr;
    if (!page || !db)
        return;
    try {
        page->setLists(loadDisplayColumns(*db, page->kind()));
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
    }
}

void DisplayFieldEditor::saveClick(DisplayFieldTab* page)
{
    Database* db = database_ ? database_() : nullptr;
    if (!page || !db)
        return;
    try {
        if (saveDisplayColumns(*db, page->kind(), page->displayedCaptions())
            == DisplaySave::TooFew) {
            MessageBox::information(this, tooFewText());
            return;
        }
        MessageBox::information(this, savedText());
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
    }
}

} // namespace orb
