/*
 * Builds the SQL that lists, inserts, updates and deletes rows of the feedback table. The search
 * side turns the user's filters into one statement with bound values, and column names come from
 * fixed tables that are matched by position to the lists of display texts. The write side goes
 * through feedbackColumns, so an insert and an update send the same columns, trimmed in the same
 * way. The service holds a reference to the database, which must outlive it.
 */
#include "orders/service/FeedbackService.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "core/baseinfo/QueryItems.h"
#include "core/schema/LineText.h"
#include "platform/TextList.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/IdAllocator.h"

#include <QSqlQuery>

namespace orb {

namespace {

// The position of the text in feedbackDateKinds() picks the column, so both lists must keep the
// same order: 创建日期 is at index 1 and gives setdate. A text outside the list gives null, which the
// caller reads as no date condition.
const char* feedbackDateColumn(const QString& kind)
{
    static const char* const columns[] = {"feeddate", "setdate", "closedate"};
    const int index = int(feedbackDateKinds().indexOf(kind.trimmed()));
    return index < 0 ? nullptr : columns[index];
}

} // namespace

// Order matters to callers only in that each name stays beside its value; insert and update both
// walk the pairs to build their statements. The first fourteen entries are always present, so the
// SET list of an update is never empty.
QList<std::pair<QString, QVariant>> feedbackColumns(const FeedbackRecord& r)
{
    QList<std::pair<QString, QVariant>> out = {
        {QStringLiteral("custID"), r.custID},
        {QStringLiteral("title"), trimmedText(r.title)},
        {QStringLiteral("feedman"), trimmedText(r.feedman)},
        {QStringLiteral("product"), trimmedText(r.product)},
        {QStringLiteral("orderid"), r.orderid},
        {QStringLiteral("nameshort"), trimmedText(r.nameshort)},
        {QStringLiteral("feedkind"), trimmedText(r.feedkind)},
        {QStringLiteral("handleman"), trimmedText(r.handleman)},
        {QStringLiteral("handlekind"), trimmedText(r.handlekind)},
        {QStringLiteral("handleresult"), trimmedText(r.handleresult)},
        {QStringLiteral("state"), trimmedText(r.state)},
        {QStringLiteral("setman"), trimmedText(r.setman)},
        {QStringLiteral("content"), trimmedText(r.content)},
        {QStringLiteral("handleresume"), trimmedText(r.handleresume)},
    };
    const std::pair<const char*, QDate> dates[] = {{"feeddate", r.feeddate},
                                                   {"setdate", r.setdate},
                                                   {"closedate", r.closedate},
                                                   {"handledate", r.handledate}};
    // A null date is left out instead of being written as NULL, so an update leaves the stored
    // date as it was.
    for (const auto& [column, date] : dates)
        if (date.isValid())
            out.append({QLatin1String(column), date});
    // The length check runs over the finished list, before a caller has built any SQL from it.
    for (const auto& [column, value] : std::as_const(out))
        requireLineTextLength(QStringLiteral("feedback"), column, value);
    return out;
}

const QStringList& feedbackDateKinds()
{
    static const QStringList texts = textList({"反馈日期", "创建日期", "结束日期"});
    return texts;
}

const QStringList& feedbackQueryItems()
{
    return fixedQueryItems(QueryItemKind::Feedback);
}

// 处理日期 is tested first because it has no place in the position table. The other texts go by index
// as the date kinds do: 反馈类型 at index 4 gives feedkind. A new query item needs its column at the
// same position here.
QString feedbackItemColumn(const QString& item)
{
    static const char* const columns[] = {"title",     "nameshort",  "feedman",
                                          "product",   "feedkind",   "handleman",
                                          "handlekind", "handleresult", "state"};
    const QString text = item.trimmed();
    if (text == QStringLiteral("处理日期"))
        return QStringLiteral("handledate");
    const int index = int(feedbackQueryItems().indexOf(text));
    return index < 0 ? QString() : QLatin1String(columns[index]);
}

BoundSql feedbackQuery(const Dialect& dialect, const FeedbackQueryInput& in)
{
    // The condition on ID gives the statement a WHERE from the start, so each later filter can
    // simply begin with AND.
    BoundSql sql{QStringLiteral("SELECT * FROM feedback WHERE ID <> 0"), {}};
    if (!in.team) {
        appendSql(sql, QStringLiteral(" AND setman = ?"), {in.rep.trimmed()});
    } else {
        // An empty scope condition adds nothing, and the list is then not narrowed by rep.
        const BoundSql reps = in.scope.repCondition(QStringLiteral("setman"));
        if (!reps.sql.isEmpty())
            appendSql(sql, QStringLiteral(" AND ") + reps.sql, reps.params);
    }
    const FeedbackSearch& s = in.search;
    // Both ends are included. The two dates are bound in the order of their marks, and the
    // condition needs both the switch and a known date kind.
    if (const char* column = feedbackDateColumn(s.dateKind); s.dateOn && column)
        appendSql(sql, QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column)),
                  {s.from, s.to});
    // Blank content gives an empty column, so choosing an item alone does not filter.
    const QString column = s.content.trimmed().isEmpty() ? QString() : feedbackItemColumn(s.item);
    if (!column.isEmpty()) {
        // handledate is a date while the search is for part of a text, so the dialect first
        // reduces it to its date part. The other columns are searched directly.
        const QString expression = column == QLatin1String("handledate")
            ? dialect.datePart(Dialect::DatePart::Date, column)
            : column;
        appendSql(sql, QStringLiteral(" AND ") + dialect.containsCondition(expression),
                  {Dialect::containsPattern(s.content.trimmed())});
    }
    // The creator filter is shown in the team view only; a value left in it must not narrow the
    // personal list.
    if (in.team && !s.creator.trimmed().isEmpty())
        appendSql(sql, QStringLiteral(" AND setman = ?"), {s.creator.trimmed()});
    return sql;
}

// DISTINCT drops repeated names in the database; names that are blank after trimming are dropped
// here.
QStringList feedbackUserNames(Database& db)
{
    QueryRows rows = db.query(QStringLiteral("SELECT DISTINCT xsdb FROM users ORDER BY xsdb"));
    QStringList names;
    while (rows.next())
        if (const QString name = trimmedValue(rows.value(0)); !name.isEmpty())
            names << name;
    return names;
}

// With text "A" and product "B" the result is "A,B"; with blank text it is "B". A blank product
// returns the text unchanged.
QString appendFeedbackProduct(const QString& text, const QString& product)
{
    const QString chosen = product.trimmed();
    if (chosen.isEmpty())
        return text;
    return text.trimmed().isEmpty() ? chosen : text + QLatin1Char(',') + chosen;
}

QString FeedbackService::runningState() { return QStringLiteral("正进行"); }
QString FeedbackService::closedState() { return QStringLiteral("已结束"); }

qint64 FeedbackService::insert(const FeedbackRecord& record)
{
    // The columns are built and checked before an ID is requested, so a record that fails the
    // check never reaches the allocator.
    const auto columns = feedbackColumns(record);
    return IdAllocator::insertWithNextId(db_, QStringLiteral("feedback"), QStringLiteral("ID"),
                                         [&](qint64 id) {
        // ID leads both lists, and names and values then grow together, so the nth mark belongs to
        // the nth column.
        QStringList names{QStringLiteral("ID")};
        QVariantList values{id};
        for (const auto& [name, value] : columns) {
            names << name;
            values << value;
        }
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        db_.exec(QStringLiteral("INSERT INTO feedback (%1) VALUES (%2)")
                     .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
    });
}

void FeedbackService::update(qint64 id, const FeedbackRecord& record)
{
    QStringList sets;
    QVariantList values;
    for (const auto& [name, value] : feedbackColumns(record)) {
        sets << name + QStringLiteral(" = ?");
        values << value;
    }
    // The id goes last because the mark in the WHERE clause follows those of the SET list.
    values << id;
    db_.exec(QStringLiteral("UPDATE feedback SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))),
             values);
}

void FeedbackService::remove(qint64 id)
{
    db_.exec(QStringLiteral("DELETE FROM feedback WHERE ID = ?"), {id});
}

} // namespace orb
