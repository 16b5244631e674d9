#pragma once

// What the reminder tests read back: a reminder row, a record's back date, a whole table.

#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace orb::test::reminders {

// Every column of every row in key order: equal before and after means untouched.
inline QString contents(Database& db, const QString& table, const QString& key)
{
    QStringList rows;
    orb::QueryRows q = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, key));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values.append(q.value(i).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows.join(QLatin1Char('\n'));
}

// A reminder's columns by their lower-case names; empty when there is no such reminder.
inline QVariantMap reminderRow(Database& db, qint64 id)
{
    orb::QueryRows q = db.query(QStringLiteral("SELECT * FROM mywarn WHERE id = ?"), {id});
    QVariantMap values;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            values.insert(q.record().fieldName(i).toLower(), q.value(i));
    }
    return values;
}

// The tables whose back dates follow-up reminders move, with their keys.
inline QList<std::pair<QString, QString>> followedTables()
{
    return {{QStringLiteral("customer"), QStringLiteral("custID")},
            {QStringLiteral("opportunity"), QStringLiteral("optyID")},
            {QStringLiteral("orders"), QStringLiteral("orderID")}};
}

// The contents of each followed table, in the order above.
inline QStringList followedContents(Database& db)
{
    QStringList all;
    for (const auto& [table, key] : followedTables())
        all.append(contents(db, table, key));
    return all;
}

inline QDate backdate(Database& db, const QString& table, const QString& key, qint64 id)
{
    return toDate(db.scalar(QStringLiteral("SELECT backdate FROM %1 WHERE %2 = ?").arg(table, key),
                            {id}));
}

} // namespace orb::test::reminders
