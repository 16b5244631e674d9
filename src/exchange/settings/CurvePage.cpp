/*
 * Edits the tracking curves through one Dataset, list_, which feeds both the grid and the editor
 * at the left. Typing in the editor goes through editorChanged into the current row, and the
 * list's signals bring row changes back through showCurrentInEditor. Nothing reaches the database
 * until the list posts its row: the post handler calls writePending, which hands the values to
 * CurveStore. Adding and saving post the pending row first and then read the list again, while
 * deleting drops the pending edit.
 */
#include "exchange/settings/CurvePage.h"

#include "core/data/AppContext.h"
#include "exchange/settings/CurveStore.h"
#include "exchange/settings/SettingsPages.h"
#include "exchange/settings/SettingsListModels.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace orb {

namespace {

// The grid's cell editors of the day columns take whole numbers 0–9999 only.
class CurveDaysDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line editors get the validator; another kind of editor is returned unchanged. The
        // pattern also accepts an empty text, so a day can be cleared, while "12a" and "12345"
        // cannot be typed. The validator belongs to the editor and goes with it.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]{0,4}")), line));
        return editor;
    }
};

// Keeps an unset day apart from a zero: a null value shows as an empty text, a stored 0 as "0".
QString curveDayText(const QVariant& value)
{
    return value.isNull() || !value.isValid() ? QString() : QString::number(value.toInt());
}

} // namespace

CurvePage::CurvePage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , list_(new CurveListModel(context.database(), this))
{
    setObjectName(QStringLiteral("CurvePage"));
    // Must come before everything below, because it creates the grid, fields and buttons that the
    // following lines use through the member pointers.
    buildLayout();
    list_->setPostHandler([this](const Dataset&) { return writePending(); });
    DBGridEh20->setDataModel(list_);
    // Columns 2 to 7, counted from 0, are the six day columns in the order buildLayout sets. A
    // column inserted before them moves this range.
    for (int c = 2; c <= 7; ++c)
        DBGridEh20->setItemDelegateForColumn(c, new CurveDaysDelegate(DBGridEh20));

    connect(list_, &Dataset::currentRowChanged, this, &CurvePage::showCurrentInEditor);
    connect(list_, &QAbstractItemModel::dataChanged, this, &CurvePage::showCurrentInEditor);
    connect(list_, &QAbstractItemModel::modelReset, this, &CurvePage::showCurrentInEditor);

    connect(Edit_title, &QLineEdit::textEdited, this,
            [this](const QString& text) { editorChanged(QStringLiteral("title"), text); });
    connect(Edit_remarks, &QLineEdit::textEdited, this,
            [this](const QString& text) { editorChanged(QStringLiteral("remarks"), text); });
    const QList<QComboBox*> boxes{ComboBox_times2, ComboBox_times3, ComboBox_times4,
                                  ComboBox_times5, ComboBox_later,  ComboBox_stop};
    // Box and field are paired by index alone, so this list, its twin in showCurrentInEditor and
    // CurveListModel::dayFields() must keep the same order.
    for (int i = 0; i < boxes.size(); ++i) {
        QComboBox* box = boxes[i];
        const QString field = CurveListModel::dayFields()[i];
        onUserChange(box, this, [this, box, field] { editorChanged(field, box->currentText()); });
    }

    connect(SpeedButton140, &QToolButton::clicked, this, &CurvePage::SpeedButton140Click);
    connect(SpeedButton120, &QToolButton::clicked, this, &CurvePage::SpeedButton120Click);
    connect(SpeedButton138, &QToolButton::clicked, this, &CurvePage::SpeedButton138Click);
}

CurvePage::~CurvePage() = default;

void CurvePage::showCurrentInEditor()
{
    const QList<QComboBox*> boxes{ComboBox_times2, ComboBox_times3, ComboBox_times4,
                                  ComboBox_times5, ComboBox_later,  ComboBox_stop};
    // With the list closed or no current row, all the fields are emptied, so they never show
    // values of a row that is gone.
    const bool has = list_->isOpen() && list_->currentRow() >= 0;
    const QSignalBlocker quietTitle(Edit_title);
    const QSignalBlocker quietRemarks(Edit_remarks);
    Edit_title->setText(has ? list_->field(QStringLiteral("title")).toString() : QString());
    Edit_remarks->setText(has ? list_->field(QStringLiteral("remarks")).toString() : QString());
    for (int i = 0; i < boxes.size(); ++i) {
        // Signals are held while the box gets its text, so that filling it does not come back to
        // editorChanged as if the user had typed it.
        const QSignalBlocker quiet(boxes[i]);
        boxes[i]->setEditText(has ? curveDayText(list_->field(CurveListModel::dayFields()[i]))
                                  : QString());
    }
}

void CurvePage::editorChanged(const QString& field, const QString& text)
{
    if (!list_->isOpen() || list_->currentRow() < 0)
        return;
    const QModelIndex cell = list_->index(list_->currentRow(), list_->fieldIndex(field));
    list_->setData(cell, text);
}

// Reads the current row and reports the outcome to the list as a bool. Exceptions end here, so
// callers of post() see a failed save as false and not as a throw.
bool CurvePage::writePending()
{
    try {
        CurveValues values;
        values.title = list_->field(QStringLiteral("title")).toString();
        values.times2 = list_->field(QStringLiteral("times2"));
        values.times3 = list_->field(QStringLiteral("times3"));
        values.times4 = list_->field(QStringLiteral("times4"));
        values.times5 = list_->field(QStringLiteral("times5"));
        values.later = list_->field(QStringLiteral("later"));
        values.stop = list_->field(QStringLiteral("stop"));
        values.remarks = list_->field(QStringLiteral("remarks")).toString();
        CurveStore(database(), context_.session())
            .update(list_->field(QStringLiteral("curveID")).toLongLong(), values);
        return true;
    } catch (const std::exception& e) {
        // The row keeps the user's values, to be mended and saved again.
        reportError(this, e);
        return false;
    }
}

Database& CurvePage::database()
{
    return settingsPageDatabase(context_, *list_);
}

bool CurvePage::postPending()
{
    // A closed list has nothing to save and counts as success, so a curve can be added even when
    // the list was not opened before.
    return !list_->isOpen() || list_->post();
}

void CurvePage::load()
{
    try {
        CurveStore(database(), context_.session()).openList(*list_);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Lets exceptions through, as both callers catch them. When the curve is not found, the last row
// is taken: with 5 rows that is row 4.
void CurvePage::reload(qint64 curveID)
{
    CurveStore(database(), context_.session()).openList(*list_);
    const int row = list_->rowOf(QStringLiteral("curveID"), curveID);
    list_->setCurrentRow(row >= 0 ? row : list_->count() - 1);
}

void CurvePage::SpeedButton140Click()
{
    try {
        // A refused save stops here, before the list is read again, so the user's unsaved values
        // are not overwritten.
        if (!postPending())
            return;
        reload(CurveStore(database(), context_.session()).add());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void CurvePage::SpeedButton120Click()
{
    try {
        if (!postPending())
            return;
        reload(list_->field(QStringLiteral("curveID")).toLongLong());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void CurvePage::SpeedButton138Click()
{
    try {
        if (!list_->isOpen() || list_->isEmpty())
            return;
        // Tested before the question, so the user is not asked about a curve that cannot go. This
        // is the title in the list, which may hold an unsaved edit; CurveStore::remove tests the
        // stored one again.
        if (list_->field(QStringLiteral("title")).toString().trimmed() == CurveStore::sharedTitle()) {
            MessageBox::warning(this, CurveStore::sharedNotDeletable());
            return;
        }
        if (!MessageBox::askYesNo(this, deleteRowQuestion(), deleteRowCaption(),
                                  MessageBox::Icon::Warning))
            return;
        // The id and row are taken before the list is read again, since afterwards the current row
        // may be another curve.
        const qint64 id = list_->field(QStringLiteral("curveID")).toLongLong();
        const int row = list_->currentRow();
        list_->cancel();
        CurveStore(database(), context_.session()).remove(id);
        CurveStore(database(), context_.session()).openList(*list_);
        // The selection stays at the same position, or moves to the new last row. Deleting row 4
        // of 5 gives min(4, 3) = 3; deleting row 1 keeps 1, where the next curve now stands.
        list_->setCurrentRow(std::min(row, list_->count() - 1));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
