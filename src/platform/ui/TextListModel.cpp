/*
 * Serves a flat list of texts to Qt's views and combo boxes. setTexts replaces the whole list
 * inside a model reset, rowCount and data read from it, and match searches it in place, passing
 * the searches it does not handle to the base class.
 */
#include "platform/ui/TextListModel.h"

#include <utility>

namespace orb {

TextListModel::TextListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void TextListModel::setTexts(FlatTextList texts)
{
    // The reset tells attached views to drop their indexes and read the rows again; the swap has
    // to lie between the two calls.
    beginResetModel();
    texts_ = std::move(texts);
    endResetModel();
}

int TextListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is one of the rows, and a row of a list has no children.
    return parent.isValid() ? 0 : int(texts_.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= texts_.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return texts_.text(index.row());
}

QModelIndexList TextListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const
{
    // Matches of a text as the base class finds them, without a string made for every row; the
    // kinds of match this list does not answer go to the base class.
    const Qt::MatchFlags kind = flags & Qt::MatchTypeMask;
    const bool plain = kind == Qt::MatchExactly || kind == Qt::MatchFixedString
        || kind == Qt::MatchStartsWith || kind == Qt::MatchEndsWith || kind == Qt::MatchContains;
    // An invalid start has column -1, so it goes to the base class too and the loop below never
    // begins at a negative row.
    if (!plain || (role != Qt::DisplayRole && role != Qt::EditRole) || start.parent().isValid()
        || start.column() != 0 || value.typeId() != QMetaType::QString)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString text = value.toString();
    const Qt::CaseSensitivity cs =
        flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto matches = [&](QStringView t) {
        switch (kind) {
        case Qt::MatchExactly: return t == text; // a variant's equality: case counts
        case Qt::MatchFixedString: return t.compare(text, cs) == 0;
        case Qt::MatchStartsWith: return t.startsWith(text, cs);
        case Qt::MatchEndsWith: return t.endsWith(text, cs);
        default: return t.contains(text, cs);
        }
    };
    QModelIndexList found;
    const int rows = rowCount();
    const int from = start.row();
    // With 5 rows and a start at row 3, wrapping runs r from 3 to 7 and visits rows 3, 4, 0, 1, 2;
    // without it only 3 and 4. With no rows the loop is not entered, so r % rows never divides by
    // zero.
    const int to = flags.testFlag(Qt::MatchWrap) ? from + rows : rows;
    for (int r = from; r < to && (hits == -1 || found.size() < hits); ++r) {
        const int row = r % rows;
        if (matches(texts_.at(row)))
            found.append(index(row));
    }
    return found;
}

} // namespace orb
