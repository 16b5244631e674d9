// List printouts (列表打印) of the manager's team list as the console has it open (paged): to a
// PDF file through the preview, for 10 000 and for 100 000 rows (in key order and after a title
// click), and the preview's first page on screen.
#include "Bench.h"

#include "core/data/TDataModule1.h"
#include "customers/console/CustomerLists.h"
#include "platform/db/Dataset.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportRowsBeside.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace orb::bench {

namespace {

// The team list, cut to its first `rows` rows where it is longer.
BoundSql printedTeamList(Fixture& f, int rows)
{
    if (rows <= 0)
        return f.team;
    // In key order before the cut: the same rows at every read (the printout reads them a
    // stretch at a time), on every engine.
    return {QStringLiteral("SELECT * FROM (%1) AS printed ORDER BY custID LIMIT %2").arg(f.team.sql).arg(rows),
            f.team.params};
}

// The folder of the PDF the last run wrote. The user's file stays where he saved it: the
// benchmark's is removed before the next run, outside its time (at a million rows the file is
// hundreds of MB, whose removal alone stood the window still for a tenth of a second or more).
std::unique_ptr<QTemporaryDir>& lastPdfFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

void openPrintedList(Fixture& f, int rows)
{
    lastPdfFolder().reset();
    const BoundSql list = printedTeamList(f, rows);
    f.dm.ADOQuery2().open(list);
}

// 另存为PDF in the preview of 列表打印, as the window does it: the preview opened over the list
// (its rows read beside the window), the pages written one at a time with the window painting.
qint64 printToPdf(Fixture& f)
{
    Dataset& rows = f.dm.ADOQuery2();
    lastPdfFolder() = std::make_unique<QTemporaryDir>();
    const QString path = lastPdfFolder()->filePath(QStringLiteral("客户列表.pdf"));
    {
        ReportPreview preview(std::shared_ptr<StreamedReport>(ListReport::streamBesideWindow(
            customerListPrintout(), rows, QDateTime(referenceDay(), QTime(9, 0)))));
        preview.saveAsPdf(path);
    }
    // The reads the preview asked for before it closed are in before the next run.
    waitForReadsBeside();
    if (QFile(path).size() == 0)
        return 0;
    return rows.count();
}

} // namespace

void openTeamListPrintout(Fixture& f)
{
    openPrintedList(f, 0);
}

qint64 printTeamListToPdf(Fixture& f)
{
    return printToPdf(f);
}

void registerPrintoutCases(QList<Case>& cases)
{
    const Budget budget10k{0, 800, 30, frozenBudgetMs};
    const Budget budget100k{0, 3500, 100, frozenBudgetMs};
    // At ten times the size the team's list prints ten times the pages, each as before.
    const Budget budgetTeamAtScale{0, 35000, 100, frozenBudgetMs};
    cases.append(sameAtScale({QStringLiteral("list printout of 10 000 rows → PDF"), printToPdf, {}, budget10k,
                  [](Fixture& f) { openPrintedList(f, 10000); }}));
    cases.append(alsoScaled({QStringLiteral("list printout of the team's 100 000 rows → PDF"), printToPdf, {},
                  budget100k, [](Fixture& f) { openPrintedList(f, 0); }}, budgetTeamAtScale));
    // The same after a title click on 回访日期: the rows in an order of the database's making, so
    // that each stretch of them is read by its keys.
    cases.append(alsoScaled({QStringLiteral("list printout of the team's 100 000 rows in 回访日期 order → PDF"),
                  printToPdf, {}, budget100k,
                  [](Fixture& f) {
                      openPrintedList(f, 0);
                      f.dm.ADOQuery2().sortBy(QStringLiteral("backdate"), Qt::AscendingOrder);
                  }}, budgetTeamAtScale));
    // 列表打印 up to the preview's first page as the window paints it (at 100 %), once its rows
    // have come beside the window.
    cases.append(alsoScaled({QStringLiteral("list printout preview, first page (100 000 rows)"),
                  [](Fixture& f) -> qint64 {
                      Dataset& rows = f.dm.ADOQuery2();
                      const auto streamed = ListReport::streamBesideWindow(customerListPrintout(), rows);
                      QImage page;
                      {
                          const ReportRowsAwaited awaited;
                          page = ReportRenderer::pageImage(streamed->page(), streamed->pageSoFar(0), 96 / 25.4);
                      }
                      waitForReadsBeside();
                      return page.isNull() ? 0 : rows.count();
                  },
                  {},
                  Budget{0, 300, 50, frozenBudgetMs},
                  [](Fixture& f) { openPrintedList(f, 0); }}, {0, scaledFirstPaintMs, 50, frozenBudgetMs}));
}

} // namespace orb::bench
