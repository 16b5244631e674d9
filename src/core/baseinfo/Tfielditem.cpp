#include "core/baseinfo/Tfielditem.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/TfieldcontentForm.h"
#include "core/data/TDataModule1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>

namespace orb {

// The value list as the grid shows it: one column "选项内容", which takes typed text once the
// dialog has made it editable. Typed text goes to the dataset's current row.
class FieldValueModel : public QIdentityProxyModel {
public:
    explicit FieldValueModel(Dataset& values, QObject* parent)
        : QIdentityProxyModel(parent)
        , values_(values)
    {
        setSourceModel(&values);
    }

    int valueColumn() const { return values_.fieldIndex(QStringLiteral("fielditem")); }
    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section == valueColumn()) {
            if (role == Qt::DisplayRole)
                return QStringLiteral("选项内容");
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (editable_ && index.isValid() && index.column() == valueColumn())
            f |= Qt::ItemIsEditable;
        else
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!editable_ || role != Qt::EditRole || index.column() != valueColumn())
            return false;
        if (values_.currentRow() != index.row()) {
            values_.setCurrentRow(index.row());
            if (values_.currentRow() != index.row())
                return false; // the row before could not be posted
        }
        values_.setField(QStringLiteral("fielditem"), value.toString().trimmed());
        return true;
    }

private:
    Dataset& values_;
    bool editable_ = false;
};

// Remembers the open cell editor, so that 保存 can end the typing before it posts.
class FieldValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor_ = editor;
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor_ == editor)
            editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void finishTyping()
    {
        if (QWidget* editor = editor_.data()) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    mutable QPointer<QWidget> editor_;
};

Tfielditem::Tfielditem(TDataModule1& dataModule, int tag, QWidget* parent)
    : QDialog(parent)
    , dataModule_(dataModule)
    , values_(dataModule.ADOQuery15())
    , tag_(tag)
{
    setObjectName(QStringLiteral("fielditem"));
    setWindowTitle(QStringLiteral("字段的选项信息"));

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("字段名："));
    Label2 = label("Label2", {});
    Label3 = label("Label3", columnOfTag(tag));
    Label3->hide();

    auto button = [this](const char* name, const char* caption) {
        return clickOnlyButton(QLatin1String(name), QString::fromUtf8(caption), this);
    };
    SpeedButton1 = button("SpeedButton1", "增加");
    SpeedButton2 = button("SpeedButton2", "修改");
    SpeedButton3 = button("SpeedButton3", "保存");
    SpeedButton4 = button("SpeedButton4", "删除");
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfielditem::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tfielditem::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &Tfielditem::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &Tfielditem::SpeedButton4Click);

    model_ = new FieldValueModel(values_, this);
    delegate_ = new FieldValueDelegate(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(delegate_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click opens the value dialog; typing starts an edit once the grid is editable.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             | QAbstractItemView::SelectedClicked);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumSize(scaledWidth(360, DBGrid1), 220);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { SpeedButton2Click(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // A new list: only its value column is shown.
        for (int c = 0; c < model_->columnCount(); ++c)
            DBGrid1->setColumnHidden(c, c != model_->valueColumn());
        if (model_->valueColumn() >= 0)
            DBGrid1->setColumnWidth(model_->valueColumn(), scaledWidth(330, DBGrid1));
        followDatasetRow();
    });
    connect(&values_, &Dataset::currentRowChanged, this, [this] { followDatasetRow(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !current.isValid())
                    return;
                values_.setCurrentRow(current.row());
                // A row that could not be posted keeps the cursor.
                followDatasetRow();
            });

    auto* head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(Label2, 1);
    head->addWidget(Label3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        buttons->addWidget(b);
    auto* layout = new QGridLayout(this);
    layout->addLayout(head, 0, 0);
    layout->addLayout(buttons, 1, 0);
    layout->addWidget(DBGrid1, 2, 0);
    setFixedSize(sizeHint());
    InputBehaviour::attach(this);
}

Tfielditem::~Tfielditem() = default;

QString Tfielditem::noCaptionText()
{
    return QStringLiteral("字段还没有名的时候不能增加字段的项。");
}

QString Tfielditem::fieldName() const
{
    return Label3->text();
}

bool Tfielditem::gridEditable() const
{
    return model_->editable();
}

void Tfielditem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    centreOnDesktop(this);
    FormShow();
}

void Tfielditem::FormShow()
{
    model_->setEditable(false);
    try {
        // The caption as last read or saved by the caption editor; read now when no screen has.
        Dataset& captions = dataModule_.ADOQuery14();
        if (!captions.isOpen() || !captions.hasField(fieldName()))
            captions.open(QStringLiteral("SELECT * FROM fieldinfo ORDER BY id"));
        Label2->setText(fieldName().isEmpty()
                            ? QString()
                            : captions.field(fieldName()).toString().trimmed());
        listValues();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tfielditem::listValues()
{
    values_.open(fieldItemRowsSql(), {fieldName()});
}

void Tfielditem::followDatasetRow()
{
    const int row = values_.currentRow();
    const int column = model_->valueColumn();
    if (row < 0 || column < 0)
        return;
    const QModelIndex index = model_->index(row, column);
    if (DBGrid1->currentIndex() == index)
        return;
    syncing_ = true;
    DBGrid1->setCurrentIndex(index);
    syncing_ = false;
}

void Tfielditem::finishTyping()
{
    delegate_->finishTyping();
}

void Tfielditem::SpeedButton1Click()
{
    // A field gets values only once its caption is saved.
    if (Label2->text().trimmed().isEmpty()) {
        MessageBox::information(this, noCaptionText());
        return;
    }
    model_->setEditable(true);
    finishTyping();
    try {
        if (!values_.isOpen())
            listValues();
        if (!values_.insert())
            return;
        values_.setField(QStringLiteral("fieldname"), fieldName());
        values_.setField(QStringLiteral("fielditem"), QStringLiteral(""));
        if (!values_.post()) {
            values_.cancel();
            return;
        }
        listValues();
    } catch (const std::exception& e) {
        reportError(this, e);
        return;
    }
    // The new, empty value is the last row: the user types it straight into the grid.
    values_.setCurrentRow(values_.count() - 1);
    followDatasetRow();
    DBGrid1->setFocus();
    DBGrid1->edit(DBGrid1->currentIndex());
}

void Tfielditem::SpeedButton2Click()
{
    finishTyping();
    if (!values_.isOpen() || values_.isEmpty())
        return;
    TfieldcontentForm form(values_, this);
    form.exec();
}

void Tfielditem::SpeedButton3Click()
{
    finishTyping();
    if (!values_.post())
        return;
    try {
        const int row = values_.currentRow();
        listValues();
        values_.setCurrentRow(row);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tfielditem::SpeedButton4Click()
{
    finishTyping();
    if (!MessageBox::askYesNo(this, QStringLiteral("确定要删除当前记录吗"),
                                   QStringLiteral("删除记录"), MessageBox::Icon::Warning))
        return;
    if (values_.isOpen() && !values_.isEmpty())
        values_.remove();
}

void Tfielditem::done(int result)
{
    // A value still being typed is kept, as leaving its row would keep it.
    finishTyping();
    if (!values_.post())
        values_.cancel();
    QDialog::done(result);
}

} // namespace orb
