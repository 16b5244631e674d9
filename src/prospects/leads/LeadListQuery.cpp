/*
 * Puts together the SELECT for the lead list without running it. Conditions are appended one after
 * another together with their bound values, so the values stay in the order of their question
 * marks; a new condition must add both in one step.
 */
#include "prospects/leads/LeadListQuery.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "core/rawdata/RawDataService.h"
#include "platform/TextList.h"
#include "platform/db/Dialect.h"
#include "prospects/collection/RawDataConsoleQuery.h"

namespace orb {

const QStringList& leadDateKindTexts()
{
    static const QStringList texts = textList({"收集日期", "开发日期"});
    return texts;
}

QString leadNotContacted() { return QStringLiteral("未联系"); }
QString leadContacted() { return QStringLiteral("已联系"); }

BoundSql LeadListQuery::statement(const Dialect& dialect) const
{
    // A condition that is always there lets each later piece simply begin with AND; it also keeps
    // out a row with id 0.
    BoundSql sql{QStringLiteral("SELECT * FROM material WHERE matlID <> 0"), {}};
    if (!team) {
        appendSql(sql, QStringLiteral(" AND devpman = ?"), {rep.trimmed()});
    } else {
        const BoundSql reps = scope.repCondition(QStringLiteral("devpman"));
        // An empty condition from the scope adds no limit, so the team view then covers every
        // developer.
        if (!reps.sql.isEmpty())
            appendSql(sql, QStringLiteral(" AND ") + reps.sql, reps.params);
    }
    const LeadSearch& s = search;
    appendSql(sql, QStringLiteral(" AND tocust = ?"),
              {s.converted ? RawDataService::converted() : RawDataService::unconverted()});
    appendSql(sql, QStringLiteral(" AND devpstate = ?"),
              {s.contacted ? leadContacted() : leadNotContacted()});
    // The developer box is shown in the team view only.
    if (team && !s.developer.trimmed().isEmpty())
        appendSql(sql, QStringLiteral(" AND devpman = ?"), {s.developer.trimmed()});
    if (s.dateOn) {
        const QString column = s.dateKind == LeadDateKind::Developed ? QStringLiteral("devpdate")
                                                                     : QStringLiteral("collectdate");
        // The column name fills both %1 places and comes from the two fixed names above, while the
        // dates are bound as values. Both ends of the range are included.
        appendSql(sql, QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(column), {s.from, s.to});
    }
    appendSql(sql, rawDataItemCondition(dialect, s.customItem, s.customText, captions));
    // Comes last, since SQL wants the ordering after the conditions.
    orderRawDataList(sql, team);
    return sql;
}

} // namespace orb
