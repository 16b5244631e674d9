// The analyses' paths: the customer analysis and the opportunity, order and lead analyses with
// their details, the bar charts of 图形分析, a report of every customer exported as CSV, the
// statistics reports of 统计报表 up to the prepared report, and 报表设计's designer on a statistics
// template with its preview.
#include "Bench.h"

#include "core/data/OffWindowRead.h"
#include "core/data/TDataModule1.h"
#include "customers/console/CustomerLists.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/CapitalAmount.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRowsBeside.h"
#include "reports/designer/ReportDesignSources.h"
#include "reports/analysis/CustomerAnalysis.h"
#include "reports/analysis/SalesAnalysis.h"
#include "reports/charts/ChartMeasures.h"
#include "platform/report/ReportRenderer.h"
#include "reports/search/SearchQuery.h"
#include "reports/statistics/StatisticsReports.h"

#include <QDir>

#include <QTemporaryDir>

namespace orb::bench {

namespace {

// 预览报表 of a statistics report up to the laid-out report (the preview's window aside): the
// report's rows for the period and its shipped template over them.
qint64 statisticsReport(Fixture& f, StatisticsReport report, bool team, const QDate& from)
{
    const LoginUser& user = team ? f.managerUser : f.repUser;
    Session session = sessionOf(user, user.username);
    QSet<QString> rights = session.rights();
    rights.insert(StatisticsReports::right(report));
    session.setRights(rights);
    StatisticsInput in;
    in.viewScope = team ? QStringLiteral("2") : QStringLiteral("1");
    in.filters = QStringList(StatisticsReports::filters(report).size());
    in.dateKind = StatisticsReports::presetDateKind(report);
    in.from = from;
    in.to = referenceDay();
    const std::optional<StatisticsResult> result = StatisticsReports(f.db).run(report, session, in);
    const ReportTemplate shipped = ReportTemplate::load(
        QDir(QStringLiteral(ORBWELL_SHIPPED_TEMPLATES))
            .filePath(StatisticsReports::templateName(report) + QStringLiteral(".xml")));
    const PreparedReport prepared = prepareReport(shipped, result->rows, {}, result->texts);
    return prepared.pages.isEmpty() ? 0 : result->rows.rowCount();
}

// 预览报表 of a statistics report up to its first page as the preview paints it (at 100 %), as
// the window runs it: the report worked out off the window's thread on a connection of its own,
// the window turning meanwhile, with the first page's rows; the rest read beside the window as
// the preview counts on.
qint64 statisticsFirstPage(Fixture& f, StatisticsReport report, const QDate& from)
{
    Session session = sessionOf(f.managerUser, f.managerUser.username);
    QSet<QString> rights = session.rights();
    rights.insert(StatisticsReports::right(report));
    session.setRights(rights);
    StatisticsInput in;
    in.viewScope = QStringLiteral("2");
    in.filters = QStringList(StatisticsReports::filters(report).size());
    in.dateKind = StatisticsReports::presetDateKind(report);
    in.from = from;
    in.to = referenceDay();
    const std::optional<StatisticsResult> result = StatisticsReports(f.db).runElsewhere(
        report, session, in, readOffWindowThread(nullptr, StatisticsReports::title(report), f.settings));
    StreamedReport streamed(ReportTemplate::load(QDir(QStringLiteral(ORBWELL_SHIPPED_TEMPLATES))
                                                     .filePath(StatisticsReports::templateName(report)
                                                               + QStringLiteral(".xml"))),
                            std::make_shared<const ReportData>(result->rows), {}, result->texts);
    QImage page;
    {
        const ReportRowsAwaited awaited;
        page = ReportRenderer::pageImage(streamed.page(), streamed.pageSoFar(0), 96 / 25.4);
    }
    // The next stretch, read ahead meanwhile, is in before the next run.
    waitForReadsBeside();
    return page.isNull() ? 0 : result->rows.rowCount();
}

// 进入设计 on 客户统计报表: the caption table and the designer window on the shipped template
// (not shown). With `preview`, the designer's preview of every customer up to its first page, as
// 预览 shows it.
qint64 customerDesigner(Fixture& f, bool preview)
{
    const Session session = sessionOf(f.managerUser, f.managerUser.username);
    ReportDesignSources sources(f.db, session);
    const DesignChoice choice = DesignChoice::Customers;
    qint64 rows = 0;
    ReportDesigner designer(QDir(QStringLiteral(ORBWELL_SHIPPED_TEMPLATES)).filePath(QStringLiteral("customer.xml")),
                            ReportDesignSources::caption(choice), sources.links(choice),
                            [&] {
                                DesignerRows read = sources.rows(choice);
                                rows = read.table.rowCount();
                                return read;
                            });
    if (!preview)
        return designer.links().first().columns.size();
    const std::shared_ptr<StreamedReport> streamed = designer.previewReport();
    const QImage page = ReportRenderer::pageImage(streamed->page(), streamed->pageSoFar(0), 96 / 25.4);
    return page.isNull() ? 0 : rows;
}

// 查询 of 万能查询 up to the console's list: the statement, its check and the list loaded.
BoundSql searchStatement(Fixture& f, SearchKind kind, bool team, const QList<SearchRow>& rows)
{
    const LoginUser& user = team ? f.managerUser : f.repUser;
    return SearchQuery::build(f.db, kind, team ? SearchScope::Team : SearchScope::Personal,
                              sessionOf(user, user.username), rows);
}

// The conditions of the busiest customer's short name (its first two characters) and region.
QList<SearchRow> customerSearchRows(Fixture& f)
{
    static const QList<SearchRow> rows = [&f] {
        orb::QueryRows q = f.db.query(
            QStringLiteral("SELECT nameshort, city FROM customer WHERE custID = ?"),
            {platformCustomer(f)});
        q.next();
        return QList<SearchRow>{
            {QStringLiteral("客户简称"), QStringLiteral("like"), q.value(0).toString().left(2)},
            {QStringLiteral("地区"), QStringLiteral("="), q.value(1).toString()}};
    }();
    return rows;
}

// One order number of the rep.
QList<SearchRow> orderSearchRows(Fixture& f)
{
    static const QList<SearchRow> rows = {
        {QStringLiteral("订单号"), QStringLiteral("="),
         f.db.scalar(QStringLiteral("SELECT orderno FROM orders WHERE salesman = ? ORDER BY orderID "
                                    "LIMIT 1"),
                     {f.rep})
             .toString()}};
    return rows;
}

} // namespace

void registerReportCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    // 万能查询: the manager's whole team's customers by short name and region, and the rep's
    // own order by its number.
    add(alsoScaled({QStringLiteral("universal search customers (whole team)"),
         [](Fixture& f) {
             const BoundSql sql =
                 searchStatement(f, SearchKind::Customers, true, customerSearchRows(f));
             SearchQuery::check(f.db, sql);
             return openRows(f.dm.ADOQuery2(), sql);
         },
         replayOurs, // the check and the paged list's key pass and page
         {1.5, 300, 0},
         [](Fixture& f) { customerSearchRows(f); }}, {scaledListRatio, 0, 0}));
    add(sameAtScale({QStringLiteral("universal search order by number (personal)"),
         [](Fixture& f) {
             const BoundSql sql = searchStatement(f, SearchKind::Orders, false, orderSearchRows(f));
             SearchQuery::check(f.db, sql);
             return openRows(f.dm.ADOQuery5(), sql);
         },
         replayOurs,
         // One row in well under a millisecond: the check and the console's dataset around it
         // weigh more than the statement, so the ratio only guards against a slower plan.
         {4, 300, 0},
         [](Fixture& f) { orderSearchRows(f); }}));

    // The customer analysis of the whole team by region (the tab 客户分析 of the manager).
    add(alsoScaled({QStringLiteral("customer analysis by region (whole team)"),
         [](Fixture& f) {
             Session session = sessionOf(f.managerUser, f.managerUser.username);
             session.setViewScope(QStringLiteral("2"));
             CustomerAnalysisFilter filter;
             CustomerAnalysis(f.db, session).run(QStringLiteral("地区"), filter, f.dm.ADOQuery17());
             return qint64(f.dm.ADOQuery17().count());
         },
         replayOurs,
         {2, 0, 0}}, {2, 0, 0}));

    // The opportunity and order analyses (开始分析 of their tabs): one grouping of each kind,
    // for the rep and for the manager's whole team, into the statistics list, with the empty value.
    for (const bool orders : {false, true}) {
        for (const char* grouping : {"地区", "产品明细", "创建日期"}) {
            for (const bool team : {false, true}) {
                const QString caption = QString::fromUtf8(grouping);
                add(alsoScaled({QStringLiteral("%1 analysis by %2 (%3)")
                         .arg(orders ? QStringLiteral("order") : QStringLiteral("opportunity"),
                              caption, team ? QStringLiteral("whole team") : QStringLiteral("personal")),
                     [orders, caption, team](Fixture& f) {
                         const LoginUser& user = team ? f.managerUser : f.repUser;
                         Session session = sessionOf(user, user.username);
                         session.setViewScope(team ? QStringLiteral("2") : QStringLiteral("1"));
                         SalesAnalysisFilter filter;
                         filter.grouping = caption;
                         SalesAnalysis(f.db, session, orders ? orderAnalysis() : opportunityAnalysis())
                             .run(filter, f.dm.ADOQuery17());
                         return qint64(f.dm.ADOQuery17().count());
                     },
                     // Their own statements: the keys into flb and the grouped pass.
                     replayOurs,
                     // The generated database has no product lines: their cases time the
                     // statements' own cost, which a ratio to an empty bare pass cannot judge.
                     caption == QStringLiteral("产品明细") ? Budget{0, 20, 0}
                                                          : Budget{2, team ? 300.0 : 100.0, 0}},
                     // Ten times the records to group, and for the product lines ten times the
                     // records the statement reads to find none.
                     caption == QStringLiteral("产品明细") ? Budget{0, team ? 200.0 : 20.0, 0}
                                                          : Budget{2, team ? 3000.0 : 1000.0, 0}));
            }
        }
    }

    // The preview's 导出 as CSV of the customer list printout over the manager's whole team
    // (100 000 rows, read once, untimed): the export, laying each page out as it writes it, is
    // timed.
    auto laidOut = std::make_shared<std::shared_ptr<StreamedReport>>();
    auto laidOutRows = std::make_shared<qint64>(0);
    add(alsoScaled({QStringLiteral("report of 100 000 rows → CSV"),
         [laidOut, laidOutRows](Fixture&) {
             QTemporaryDir dir;
             ReportExport::write(**laidOut, ReportExport::Format::Csv,
                                 dir.filePath(QStringLiteral("客户列表.csv")));
             return *laidOutRows;
         },
         {},
         {0, 5000, 300},
         [laidOut, laidOutRows](Fixture& f) {
             if (*laidOut)
                 return;
             Dataset& rows = f.dm.ADOQuery2();
             rows.open(f.team);
             *laidOutRows = rows.count();
             *laidOut = ListReport::stream(customerListPrintout(), rows,
                                           QDateTime(referenceDay(), QTime(9, 0)));
             rows.close();
         }}, {0, 50000, 300}));

    // Their details and the lead analysis's (a double click on a row or on the empty value): the
    // records of the region of most records, and of no region, for the whole team, into the
    // detail's paged list.
    const QList<std::pair<const SalesAnalysisDefinition*, QString>> detailed = {
        {&opportunityAnalysis(), QStringLiteral("opportunity")},
        {&orderAnalysis(), QStringLiteral("order")},
        {&leadAnalysis(), QStringLiteral("lead")}};
    for (const auto& [definition, name] : detailed) {
        for (const bool empty : {false, true}) {
            // The detail's list, as the manager's tab opens it.
            auto detailOf = [def = definition, empty](Fixture& f, Dataset& list) {
                Session session = sessionOf(f.managerUser, f.managerUser.username);
                session.setViewScope(QStringLiteral("2"));
                SalesAnalysisFilter filter;
                filter.grouping = QStringLiteral("地区");
                const QString key =
                    empty ? QString()
                          : f.db.scalar(QStringLiteral("SELECT city FROM %1 GROUP BY city ORDER BY count(*) DESC")
                                            .arg(def->recordTable))
                                .toString();
                const SalesAnalysis analysis(f.db, session, *def);
                analysis.openDetail(filter, key, list);
                return qint64(list.count());
            };
            const bool leads = definition == &leadAnalysis();
            add(alsoScaled({QStringLiteral("%1 analysis detail of %2 (whole team) → Dataset")
                     .arg(name, empty ? QStringLiteral("no region") : QStringLiteral("the largest region")),
                 [detailOf](Fixture& f) {
                     Dataset list;
                     return detailOf(f, list);
                 },
                 replayOurs, // the paged list's key pass and first page
                 // No region matches no index: the key pass and the first page scan the table
                 // twice.
                 empty ? Budget{0, 50, 0} : Budget{2, leads ? 50.0 : 100.0, 0}},
                 empty ? Budget{0, 500, 0} : Budget{scaledListRatio, 0, 0}));
        }
    }

    // The lead analysis (开始分析 of 线索分析) over the 200 000 raw-data rows by region and by
    // collection day, for the rep and for the manager's whole team, with the empty count (its
    // details are with the others above).
    for (const char* grouping : {"地区", "收集日期"}) {
        for (const bool team : {false, true}) {
            const QString caption = QString::fromUtf8(grouping);
            add(alsoScaled({QStringLiteral("lead analysis by %1 (%2)")
                     .arg(caption, team ? QStringLiteral("whole team") : QStringLiteral("personal")),
                 [caption, team](Fixture& f) {
                     const LoginUser& user = team ? f.managerUser : f.repUser;
                     Session session = sessionOf(user, user.username);
                     session.setViewScope(team ? QStringLiteral("2") : QStringLiteral("1"));
                     SalesAnalysisFilter filter;
                     filter.grouping = caption;
                     SalesAnalysis(f.db, session, leadAnalysis()).run(filter, f.dm.ADOQuery17());
                     return qint64(f.dm.ADOQuery17().count());
                 },
                 replayOurs,
                 Budget{2, 100, 0}}, Budget{2, 1000, 0}));
        }
    }
    // The bar charts (开始分析 of 图形分析) for the manager's whole team over the last year: both
    // area charts and the sales forecast, into the statistics list.
    const QList<std::pair<ChartKind, QString>> charts = {
        {ChartKind::CustomerArea, QStringLiteral("customers by area")},
        {ChartKind::OrderArea, QStringLiteral("orders by area")},
        {ChartKind::SalesForecast, QStringLiteral("sales forecast")},
    };
    for (const auto& [chart, name] : charts) {
        add(alsoScaled({QStringLiteral("chart %1 (whole team, a year)").arg(name),
             [chart](Fixture& f) {
                 Session session = sessionOf(f.managerUser, f.managerUser.username);
                 QSet<QString> rights = session.rights();
                 rights.insert(chartRight(chart));
                 session.setRights(rights);
                 ChartMeasures(f.db).run(chart, QStringLiteral("2"), session, {},
                                         referenceDay().addYears(-1), referenceDay(),
                                         f.dm.ADOQuery17());
                 return qint64(f.dm.ADOQuery17().count());
             },
             replayOurs,
             Budget{2, 300, 0}}, Budget{2, 3000, 0}));
    }

    // 统计报表: the customer statistics of the whole team, every customer with all its columns;
    // the order statistics and the ranking of the whole team for a year; a rep's own customers.
    const auto prepareFunctions = [](Fixture&) { addCapitalAmountFunction(); };
    add(alsoScaled({QStringLiteral("customer statistics (whole team, all customers) → prepared report"),
         [](Fixture& f) { return statisticsReport(f, StatisticsReport::Customers, true, QDate(1900, 1, 1)); },
         {}, Budget{0, 10000, 1024}, prepareFunctions}, Budget{0, 100000, 10240}));
    add(alsoScaled({QStringLiteral("order statistics (whole team, a year) → prepared report"),
         [](Fixture& f) {
             return statisticsReport(f, StatisticsReport::Orders, true, referenceDay().addYears(-1));
         },
         {}, Budget{0, 2000, 0}, prepareFunctions}, Budget{0, 20000, 0}));
    add(alsoScaled({QStringLiteral("customer ranking (whole team, a year) → prepared report"),
         [](Fixture& f) {
             return statisticsReport(f, StatisticsReport::Ranking, true, referenceDay().addYears(-1));
         },
         {}, Budget{0, 2000, 0}, prepareFunctions}, Budget{0, 20000, 0}));
    // 预览报表 for the whole team and a year, up to the first page on screen.
    const Budget firstPageAtScale{0, scaledFirstPaintMs, 50, frozenBudgetMs};
    add(alsoScaled({QStringLiteral("customer statistics (whole team, a year) → preview's first page"),
         [](Fixture& f) {
             return statisticsFirstPage(f, StatisticsReport::Customers, referenceDay().addYears(-1));
         },
         {}, Budget{0, 500, 50, frozenBudgetMs}, prepareFunctions}, firstPageAtScale));
    add(alsoScaled({QStringLiteral("raw-data statistics (whole team, a year) → preview's first page"),
         [](Fixture& f) {
             return statisticsFirstPage(f, StatisticsReport::Material, referenceDay().addYears(-1));
         },
         {}, Budget{0, 500, 50, frozenBudgetMs}, prepareFunctions}, firstPageAtScale));
    add(alsoScaled({QStringLiteral("customer statistics (personal, all customers) → prepared report"),
         [](Fixture& f) { return statisticsReport(f, StatisticsReport::Customers, false, QDate(1900, 1, 1)); },
         {}, Budget{0, 500, 0}, prepareFunctions}, Budget{0, 5000, 0}));

    // 报表设计: opening the designer reads the columns only; its preview reads every customer.
    add(sameAtScale({QStringLiteral("report designer on customer statistics (columns only)"),
         [](Fixture& f) { return customerDesigner(f, false); }, {}, Budget{0, 300, 0, frozenBudgetMs}, prepareFunctions}));
    add(alsoScaled({QStringLiteral("report designer preview of customer statistics (all customers) → first page"),
         [](Fixture& f) { return customerDesigner(f, true); }, {}, Budget{0, 500, 50, frozenBudgetMs}, prepareFunctions},
         firstPageAtScale));
}

} // namespace orb::bench
