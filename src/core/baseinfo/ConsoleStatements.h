#pragma once

#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace orb {

class Dialect;

// What the pipeline consoles' list statements and painting rules have in common: the six views
// of a console's first list, the contact-record date condition, and the row colours.

// The views of a console's view list, in list order.
enum class ConsoleView {
    All,             // 全部
    DueToday,        // 今日要回访
    DueInFiveDays,   // 近5日要回访
    Overdue,         // 已过回访日期
    ContactedLately, // 近5日已联系
    ByCondition,     // 按条件查询
};
const QStringList& consoleViewTexts();
QString consoleViewText(ConsoleView view);
// The view a text names (trimmed); none for any other text.
std::optional<ConsoleView> consoleViewOf(const QString& text);
// Anything the list does not hold reads as 全部.
ConsoleView consoleViewFromText(const QString& text);

// How 已过回访日期 sorts its call-back dates.
enum class OverdueOrder { LatestFirst, EarliestFirst };

// A view's condition on backdate / lastdate and its ORDER BY.
struct ConsoleViewPart {
    BoundSql condition;
    QString order;
};
ConsoleViewPart consoleViewPart(const Dialect& dialect, ConsoleView view, const QDate& today,
                                OverdueOrder overdue = OverdueOrder::LatestFirst);

void appendSql(BoundSql& to, const QString& text, const QVariantList& params = {});
void appendSql(BoundSql& to, const BoundSql& part);

// " AND <key> IN (SELECT <key> FROM contact WHERE contactdate >= ? AND contactdate <= ?<who>)",
// NOT IN when `contacted` is false: the records listed by whether they were contacted within the
// range by the reps that `who` names (an " AND …" condition on contact, empty for anybody). The
// key column is one of the program's own (custID, optyID).
BoundSql contactRangeCondition(const QString& key, bool contacted, const QDate& from,
                               const QDate& to, const BoundSql& who);

// The same test made per listed row: " AND [NOT] EXISTS (SELECT 1 FROM contact WHERE
// contact.<key> = <table>.<key> AND contactdate >= ? AND contactdate <= ?<who>)", for a list that
// is small beside a month of contact records (opportunities), through the contact's key index.
BoundSql contactProbeCondition(const QString& table, const QString& key, bool contacted,
                               const QDate& from, const QDate& to, const BoundSql& who);

// Colours are the stored BGR integers.
constexpr int contactedTodayColour = 9371591; // light green
constexpr int silverColour = 12632256;

// How a console paints one listed row.
struct ConsoleRowStyle {
    std::optional<int> row;             // every column
    std::optional<int> firstDataColumn; // grid column 1, the first after the row number

    // The colour of a grid column, the row's colour over the column's mark.
    std::optional<int> colourOf(int column) const;
    bool operator==(const ConsoleRowStyle&) const = default;
};

} // namespace orb
