/*
 * Finds the titles and roots of the sales documents open to a rep, with one query per call and the
 * same owner-or-shared test in both. Titles and types are trimmed on both sides of the comparison,
 * so stray blanks in stored rows do not hide a document.
 */
#include "teamwork/scripts/SalesDocumentLookup.h"

#include "platform/db/Database.h"
#include "teamwork/scripts/SalesScriptTree.h"

#include <QSqlQuery>

namespace orb {

QStringList SalesDocumentLookup::titles(Database& db, const QString& rep, const QString& category)
{
    QString sql = QStringLiteral("SELECT title FROM productinfo WHERE (xsdb = ? OR powertype = ?)");
    QVariantList values{rep.trimmed(), SalesScriptTree::shared()};
    if (!category.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND TRIM(sort) = ?");
        values << category.trimmed();
    }
    sql += QStringLiteral(" ORDER BY productID");
    QueryRows rows = db.query(sql, values);
    QStringList out;
    while (rows.next())
        out << rows.value(0).toString().trimmed();
    return out;
}

std::optional<QString> SalesDocumentLookup::root(Database& db, const QString& rep,
                                                 const QString& title)
{
    QueryRows first = db.query(QStringLiteral("SELECT root FROM productinfo WHERE TRIM(title) = ? "
                                              "AND (xsdb = ? OR powertype = ?) "
                                              "ORDER BY productID LIMIT 1"),
                               {title.trimmed(), rep.trimmed(), SalesScriptTree::shared()});
    // No row gives nullopt, while a document with a blank root gives an empty string, so callers
    // can tell the two apart.
    if (!first.next())
        return std::nullopt;
    return first.value(0).toString().trimmed();
}

} // namespace orb
