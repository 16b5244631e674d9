#include "prospects/collection/RawDataConsoleQuery.h"

#include "core/rawdata/RawDataService.h"
#include "platform/TextList.h"
#include "platform/db/Dialect.h"

namespace orb {

const QStringList& rawDataModeTexts()
{
    static const QStringList texts = textList({"按条件查询", "全部"});
    return texts;
}

QString rawDataConsoleColumn(const QString& caption, const UserCaptions& userCaptions)
{
    return mapCaption(caption.trimmed(),
                      {
                          {u"原始资料ID", "matlID"},
                          {u"客户全称", "namefull"},
                          {u"负责人", "keyman"},
                          {u"职务", "keytitle"},
                          {u"行业", "calling"},
                          {u"地区", "city"},
                          {u"电话", "tel"},
                          {u"传真", "fax"},
                          {u"手机", "add1"},
                          {u"EMAIL", "email"},
                          {u"网址", "website"},
                          {u"地址", "addr"},
                          {u"邮码", "postcode"},
                          {u"收集人", "collectman"},
                          {u"收集日期", "collectdate"},
                          {u"开发人", "devpman"},
                          {u"开发状态", "devpstate"},
                          {u"开发结果", "devpresult"},
                          {u"生成客户", "tocust"},
                          {u"简介", "resume"},
                      },
                      {{"m", "clue", 12}}, userCaptions);
}

BoundSql rawDataItemCondition(const Dialect& dialect, const QString& item, const QString& text,
                              const UserCaptions& captions)
{
    const QString value = text.trimmed();
    const QString column = item.trimmed().isEmpty() || value.isEmpty()
        ? QString()
        : rawDataConsoleColumn(item, captions);
    if (column.isEmpty())
        return {};
    // The id and the date are compared as the text the grid shows.
    QString expression = column;
    if (column == QLatin1String("matlID"))
        expression = QStringLiteral("CAST(matlID AS TEXT)");
    else if (column == QLatin1String("collectdate"))
        expression = dialect.datePart(Dialect::DatePart::Date, column);
    return {QStringLiteral(" AND ") + dialect.containsCondition(expression),
            {Dialect::containsPattern(value)}};
}

BoundSql rawDataFilters(const Dialect& dialect, const RawDataConsoleQuery& query)
{
    const RawDataSearch& s = query.search;
    BoundSql out;
    auto contains = [&](const QString& expression, const QString& text) {
        if (!text.trimmed().isEmpty())
            appendSql(out, QStringLiteral(" AND ") + dialect.containsCondition(expression),
                      {Dialect::containsPattern(text.trimmed())});
    };
    auto equals = [&](const char* column, const QString& text) {
        if (!text.trimmed().isEmpty())
            appendSql(out, QStringLiteral(" AND %1 = ?").arg(QLatin1String(column)),
                      {text.trimmed()});
    };
    appendSql(out, QStringLiteral(" AND tocust = ?"),
              {s.converted ? RawDataService::converted() : RawDataService::unconverted()});
    if (s.dateOn)
        appendSql(out, QStringLiteral(" AND collectdate >= ? AND collectdate <= ?"), {s.from, s.to});
    contains(QStringLiteral("namefull"), s.name);
    // The developer filter is shown in the team view only; a value left in it from there must
    // not narrow the personal list.
    if (query.team)
        equals("devpman", s.developer);
    equals("devpstate", s.state);
    contains(QStringLiteral("city"), s.region);
    equals("devpresult", s.result);

    appendSql(out, rawDataItemCondition(dialect, s.customItem, s.customText, query.captions));
    return out;
}

void orderRawDataList(BoundSql& list, bool team)
{
    // A team's list names its order, the key's: it is paged along the key, its first page read
    // without a pass over every row. A rep's own list, of thousands of rows at most, has its
    // keys read at open in the statement's order, which reads no row it does not show.
    const QString order = QStringLiteral(" ORDER BY matlID");
    if (team)
        list.orderBy(order);
    else
        list.sql += order;
}

BoundSql RawDataConsoleQuery::statement(const Dialect& dialect) const
{
    BoundSql sql{QStringLiteral("SELECT * FROM material WHERE matlID <> 0"), {}};
    if (!team) {
        appendSql(sql, QStringLiteral(" AND collectman = ?"), {rep.trimmed()});
    } else {
        const BoundSql reps = scope.repCondition(QStringLiteral("devpman"));
        if (!reps.sql.isEmpty())
            appendSql(sql, QStringLiteral(" AND ") + reps.sql, reps.params);
    }
    if (search.mode == RawDataMode::ByCondition)
        appendSql(sql, rawDataFilters(dialect, *this));
    orderRawDataList(sql, team);
    return sql;
}

} // namespace orb
