// List printouts (列表打印) of the manager's team list as the console has it open (paged): to a
// PDF file, for 10 000 and for 100 000 rows, and the preview's first page on screen.
#include "Bench.h"

#include "core/data/TDataModule1.h"
#include "customers/console/CustomerLists.h"
#include "platform/db/Dataset.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"

#include <QFile>
#include <QTemporaryDir>

namespace orb::bench {

namespace {

// The team list, cut to its first `rows` rows where it is longer.
BoundSql printedTeamList(Fixture& f, int rows)
{
    if (rows <= 0)
        return f.team;
    return {QStringLiteral("SELECT * FROM (%1) AS printed LIMIT %2").arg(f.team.sql).arg(rows), f.team.params};
}

void openPrintedList(Fixture& f, int rows)
{
    const BoundSql list = printedTeamList(f, rows);
    f.dm.ADOQuery2().open(list.sql, list.params);
}

qint64 printToPdf(Fixture& f)
{
    Dataset& rows = f.dm.ADOQuery2();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("客户列表.pdf"));
    const auto streamed = ListReport::stream(customerListPrintout(), rows, QDateTime(referenceDay(), QTime(9, 0)));
    ReportRenderer::writePdf(*streamed, path);
    if (QFile(path).size() == 0)
        return 0;
    return rows.count();
}

} // namespace

void registerPrintoutCases(QList<Case>& cases)
{
    for (const int rows : {10000, 0}) {
        cases.append(onPostgres({rows ? QStringLiteral("list printout of 10 000 rows → PDF")
                                      : QStringLiteral("list printout of the team's 100 000 rows → PDF"),
                                 printToPdf,
                                 {},
                                 rows ? Budget{0, 800, 30} : Budget{0, 5000, 100},
                                 [rows](Fixture& f) { openPrintedList(f, rows); }},
                                // The server's rows come over a socket.
                                rows ? Budget{0, 800, 30} : Budget{0, 8000, 100}));
    }
    // 列表打印 up to the preview's first page as the window paints it (at 100 %).
    cases.append({QStringLiteral("list printout preview, first page (100 000 rows)"),
                  [](Fixture& f) -> qint64 {
                      Dataset& rows = f.dm.ADOQuery2();
                      const auto streamed = ListReport::stream(customerListPrintout(), rows);
                      const QImage page = ReportRenderer::pageImage(streamed->page(), streamed->pageAt(0), 96 / 25.4);
                      return page.isNull() ? 0 : rows.count();
                  },
                  {},
                  Budget{0, 1000, 100},
                  [](Fixture& f) { openPrintedList(f, 0); }});
}

} // namespace orb::bench
