/*
 * Opens chosen columns of two dataset lists for editing and checks typed values before they reach
 * the row. flags tells the view which cells may be edited; setData tests the same condition again,
 * because it can be called without the view. Accepted values go through setSettingsListField,
 * which first makes the target row current. They are then a pending edit of the dataset, and for
 * phrases the page's post handler stores them.
 */
#include "exchange/settings/SettingsListModels.h"

#include "exchange/settings/CurveStore.h"

namespace orb {

namespace {

// Puts a typed value into the dataset's row, posting the pending edit of another row first.
bool setSettingsListField(Dataset& list, int row, const QString& field, const QVariant& value)
{
    // setField writes to the current row, so the target has to become current first. If that move
    // is refused, going on would put the value into the wrong row.
    if (list.currentRow() != row) {
        list.setCurrentRow(row);
        if (list.currentRow() != row)
            return false; // the other row's edit was refused
    }
    list.setField(field, value);
    return true;
}

// An invalid index has column -1 and gives an empty name. No editable column is called that, so
// such a cell counts as read-only.
QString fieldNameAt(const Dataset& list, int column)
{
    const QStringList fields = list.fieldNames();
    return column >= 0 && column < fields.size() ? fields[column] : QString();
}

} // namespace

CurveListModel::CurveListModel(Database* db, QObject* parent)
    : Dataset(db, QStringLiteral("curves"), parent)
{
    setTable(QStringLiteral("curve"));
}

const QStringList& CurveListModel::dayFields()
{
    static const QStringList fields{QStringLiteral("times2"), QStringLiteral("times3"),
                                    QStringLiteral("times4"), QStringLiteral("times5"),
                                    QStringLiteral("later"),  QStringLiteral("stop")};
    return fields;
}

const QStringList& CurveListModel::editableFields()
{
    static const QStringList fields =
        QStringList{QStringLiteral("title")} + dayFields() + QStringList{QStringLiteral("remarks")};
    return fields;
}

Qt::ItemFlags CurveListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Dataset::flags(index);
    if (editableFields().contains(fieldNameAt(*this, index.column()), Qt::CaseInsensitive))
        f |= Qt::ItemIsEditable;
    return f;
}

bool CurveListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QString field = fieldNameAt(*this, index.column());
    if (role != Qt::EditRole || !editableFields().contains(field, Qt::CaseInsensitive))
        return false;
    // Day counts are stored as numbers or null, not as the typed text: " 30 " becomes 30, blanks
    // become null, and "12a" returns false with the row untouched. toInt cannot fail here, since
    // isDayCount has already accepted the text.
    if (dayFields().contains(field, Qt::CaseInsensitive)) {
        const QString text = value.toString().trimmed();
        if (!text.isEmpty() && !CurveStore::isDayCount(text))
            return false;
        return setSettingsListField(*this, index.row(), field,
                                    text.isEmpty() ? QVariant() : QVariant(text.toInt()));
    }
    return setSettingsListField(*this, index.row(), field, value.toString());
}

PhraseListModel::PhraseListModel(Database* db, QObject* parent)
    : Dataset(db, QStringLiteral("phrases"), parent)
{
    setTable(QStringLiteral("ctcwords"));
}

Qt::ItemFlags PhraseListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Dataset::flags(index);
    if (fieldNameAt(*this, index.column()).compare(QLatin1String("words"), Qt::CaseInsensitive) == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

// Asks flags for the editable column, so the rule stands in one place. The text is passed on
// untrimmed; PhraseStore::edit trims and checks it when the row is posted.
bool PhraseListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return setSettingsListField(*this, index.row(), fieldNameAt(*this, index.column()),
                                value.toString());
}

} // namespace orb
