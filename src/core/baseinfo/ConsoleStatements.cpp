/*
 * Builds the SQL fragments that narrow and sort a console's list, as text with ? marks and, beside
 * it, the values to bind in the same order. A view text becomes a ConsoleView through its position
 * in one shared list, and consoleViewPart turns that view and a given day into a condition and an
 * ORDER BY. The two contact conditions add a test against the contact table. A condition that is
 * not empty starts with " AND ", so it has to follow an existing WHERE condition.
 */
#include "core/baseinfo/ConsoleStatements.h"

#include "platform/TextList.h"
#include "platform/db/Dialect.h"

#include <stdexcept>

namespace orb {

const QStringList& consoleViewTexts()
{
    // A text's position is the value of its ConsoleView, and both directions rely on it by a plain
    // cast, so the two orders must change together.
    static const QStringList texts =
        textList({"全部", "今日要回访", "近5日要回访", "已过回访日期", "近5日已联系", "按条件查询"});
    return texts;
}

QString consoleViewText(ConsoleView view)
{
    return consoleViewTexts().at(int(view));
}

std::optional<ConsoleView> consoleViewOf(const QString& text)
{
    const int index = int(consoleViewTexts().indexOf(text.trimmed()));
    if (index < 0)
        return std::nullopt;
    return ConsoleView(index);
}

ConsoleView consoleViewFromText(const QString& text)
{
    return consoleViewOf(text).value_or(ConsoleView::All);
}

ConsoleViewPart consoleViewPart(const Dialect& dialect, ConsoleView view, const QDate& today,
                                OverdueOrder overdue)
{
    const QString byLastContact =
        QStringLiteral(" ORDER BY ") + dialect.sortedDescendingNullsLast(QStringLiteral("lastdate"));
    switch (view) {
    case ConsoleView::DueToday:
        return {{QStringLiteral(" AND backdate = ?"), {today}}, byLastContact};
    case ConsoleView::DueInFiveDays:
        // Today is the first of the five days: on 10 May the range runs through 14 May, both ends
        // included.
        return {{QStringLiteral(" AND backdate >= ? AND backdate <= ?"), {today, today.addDays(4)}},
                QStringLiteral(" ORDER BY backdate")};
    case ConsoleView::Overdue:
        // Today itself is left out, since DueToday lists it.
        return {{QStringLiteral(" AND backdate < ?"), {today}},
                overdue == OverdueOrder::EarliestFirst
                    ? QStringLiteral(" ORDER BY backdate")
                    : QStringLiteral(" ORDER BY ")
                          + dialect.descendingNullsLast(QStringLiteral("backdate"))};
    case ConsoleView::ContactedLately:
        // The five days end with today: on 10 May the range starts at 6 May.
        return {{QStringLiteral(" AND lastdate >= ? AND lastdate <= ?"), {today.addDays(-4), today}},
                byLastContact};
    case ConsoleView::All:
    case ConsoleView::ByCondition:
        break;
    }
    return {{}, byLastContact};
}

void appendSql(BoundSql& to, const QString& text, const QVariantList& params)
{
    // The marks are bound by position, so text and values have to be appended together.
    to.sql += text;
    to.params += params;
}

void appendSql(BoundSql& to, const BoundSql& part)
{
    appendSql(to, part.sql, part.params);
}

namespace {

void requireContactKey(const QString& key)
{
    // The key becomes part of the statement text, where no value can be bound, so only these exact
    // spellings pass.
    if (key != QLatin1String("custID") && key != QLatin1String("optyID"))
        throw std::invalid_argument("not a contact key: " + key.toStdString());
}

} // namespace

BoundSql contactRangeCondition(const QString& key, bool contacted, const QDate& from,
                               const QDate& to, const BoundSql& who)
{
    requireContactKey(key);
    BoundSql out{QStringLiteral(" AND %1 %2 (SELECT %1 FROM contact WHERE contactdate >= ? "
                                "AND contactdate <= ?")
                     .arg(key, contacted ? QStringLiteral("IN") : QStringLiteral("NOT IN")),
                 {from, to}};
    // The condition goes in before the closing bracket, so its values follow the two dates.
    appendSql(out, who);
    out.sql += QLatin1Char(')');
    return out;
}

BoundSql contactProbeCondition(const QString& table, const QString& key, bool contacted,
                               const QDate& from, const QDate& to, const BoundSql& who)
{
    requireContactKey(key);
    if (table != QLatin1String("customer") && table != QLatin1String("opportunity"))
        throw std::invalid_argument("not a listed table: " + table.toStdString());
    // The outer key carries its table name because a bare one would mean contact's own column; the
    // list statement must therefore use the table without an alias.
    BoundSql out{QStringLiteral(" AND %1EXISTS (SELECT 1 FROM contact WHERE contact.%2 = %3.%2 "
                                "AND contactdate >= ? AND contactdate <= ?")
                     .arg(contacted ? QString() : QStringLiteral("NOT "), key, table),
                 {from, to}};
    appendSql(out, who);
    out.sql += QLatin1Char(')');
    return out;
}

std::optional<int> ConsoleRowStyle::colourOf(int column) const
{
    // The test is for presence, so a stored colour 0 still wins over the mark.
    if (row)
        return row;
    return column == 1 ? firstDataColumn : std::nullopt;
}

} // namespace orb
