#pragma once

#include "platform/db/BoundSql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;
class Session;

// The record kinds of the universal search, in the order of its kind list.
enum class SearchKind { Orders, Customers, Opportunities, Leads, RawData, Sources };

// 订单 客户 商机 线索 原始资料 资源库
const QStringList& searchKindTexts();
// The kind of a (trimmed) kind text; nothing for an empty item or any other text.
std::optional<SearchKind> searchKindFromText(const QString& text);
// The captions a condition row offers for the kind, in list order.
QStringList searchCaptions(SearchKind kind);

enum class SearchScope { Personal, Team };

// One condition row as the dialog holds it; texts as typed (trimmed here).
struct SearchRow {
    QString caption;
    QString relation; // "=" or "like"
    QString value;
};

// "你没有查询团队资料的权限。"
QString searchTeamRefusedMessage();

// The statement of a search: the records of the kind in the scope (the rep's own, or the
// records of the rep's group, read afresh from `users`) that meet every complete row, with the
// columns the kind's console lists, in id order. A row counts when its caption, relation and
// value are all non-empty. Every value is bound; columns come only from this file's tables.
// Throws UserRefusal for team scope without the right f, for a value that is too long or that
// does not read as the column's type, and std::invalid_argument for a caption or relation
// that the kind does not offer.
class SearchQuery {
public:
    static BoundSql build(Database& db, SearchKind kind, SearchScope scope,
                          const Session& session, const QList<SearchRow>& rows);
    // Runs the statement for its first row only: throws DbError when the database refuses it,
    // before anything shows its result.
    static void check(Database& db, const BoundSql& statement);
};

} // namespace orb
