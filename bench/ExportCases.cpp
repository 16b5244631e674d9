// The data export's paths: a whole customer table with 40 columns into each file format,
// from the service's call to the file in place, and from 确定导出 on the tab as the window runs it.
#include "Bench.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "exchange/export/DataExport.h"
#include "exchange/export/DataExportPage.h"
#include "platform/db/Dataset.h"
#include "platform/excel/XlsxListWriter.h"
#include "platform/ui/MessageBox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <QTemporaryDir>

namespace orb::bench {

namespace {

constexpr int exportColumnCount = 40;

// The first 40 captions the chooser offers for customers (its fixed ones, then the user's),
// starting over when the user has named fewer fields.
QStringList exportedCaptions(const Fixture& f)
{
    const QStringList offered = exportColumnCaptions(ExportKind::Customers, f.captions);
    QStringList chosen;
    while (chosen.size() < exportColumnCount)
        chosen.append(offered.at(chosen.size() % offered.size()));
    return chosen;
}

// The same columns, each at most once, for the bare read.
QString exportedColumnList(const Fixture& f)
{
    QStringList columns{exportIdColumn(ExportKind::Customers)};
    for (const QString& caption : exportedCaptions(f))
        columns.append(exportColumn(ExportKind::Customers, caption, f.captions));
    return columns.join(QStringLiteral(", "));
}

Case exportCase(const QString& name, ExportFormat format, Budget budget)
{
    return {name,
            [format](Fixture& f) {
                static QTemporaryDir dir;
                ExportRequest request;
                request.kind = ExportKind::Customers;
                request.columns = exportedCaptions(f);
                request.format = format;
                request.file = dir.filePath(exportFileName(QStringLiteral("customers"), format));
                return DataExport(f.db).run(request);
            },
            [](Fixture& f) {
                return f.bare.rows(QStringLiteral("SELECT %1 FROM customer WHERE custID <> 0 ORDER BY custID")
                                       .arg(exportedColumnList(f)));
            },
            budget};
}

// The tab's window and what it works with, made once and gone with the application (a window
// may not outlive it).
struct WizardHost {
    explicit WizardHost(Fixture& f) : context(f.dm, reports) {}
    TDataModule2 reports;
    AppContext context;
    QWidget window;
    DataExportPage* page = nullptr;
};
WizardHost* wizardHost = nullptr;

// 数据导出's tab with the customers chosen, the 40 columns and the file, as a user leaves it before
// 确定导出; made once.
DataExportPage& exportWizard(Fixture& f, const QString& file)
{
    if (!wizardHost) {
        wizardHost = new WizardHost(f);
        qAddPostRoutine([] {
            delete wizardHost;
            wizardHost = nullptr;
        });
    }
    DataExportPage*& page = wizardHost->page;
    if (!page) {
        wizardHost->context.session().setRights({QStringLiteral("e3")});
        page = new DataExportPage(&wizardHost->window, wizardHost->context);
        page->RadioGroup3Items->button(int(ExportKind::Customers))->click();
        page->RadioButton12->setChecked(true);
        page->ListBox3->addItems(exportedCaptions(f));
    }
    page->Edit185->setText(file);
    return *page;
}

// The list export (列表导出EXCEL) of the same rows and columns: a paged list of the columns in id
// order written as the consoles' lists are written.
qint64 listExportOfTheSameColumns(Fixture& f, const QString& file)
{
    Dataset rows(&f.db, QStringLiteral("exported"));
    rows.setKeyField(exportIdColumn(ExportKind::Customers));
    rows.setFetchInPages(true);
    rows.open(QStringLiteral("SELECT %1 FROM customer WHERE custID <> 0 ORDER BY custID")
                  .arg(exportedColumnList(f)));
    QList<ListColumn> columns;
    for (const QString& caption : exportedCaptions(f))
        columns.append({caption, exportColumn(ExportKind::Customers, caption, f.captions)});
    XlsxListWriter::write(file, columns, rows);
    return rows.count();
}

} // namespace

void registerExportCases(QList<Case>& cases)
{
    // 确定导出 on the tab, as the window runs it (the rows written off the window's thread with its
    // progress), against the list export of the same rows and columns.
    // Seconds long: three runs of each side.
    cases.append(atMostRuns(alsoScaled({QStringLiteral("export wizard (数据导出): 100 000 customers, 40 columns, .xlsx"),
                  [](Fixture& f) {
                      static QTemporaryDir dir;
                      const QString file = dir.filePath(QStringLiteral("wizard.xlsx"));
                      QFile::remove(file); // no question about replacing it
                      MessageBox::setTestMode(true);
                      MessageBox::clearShown();
                      exportWizard(f, file).SpeedButton264->click();
                      const bool done = MessageBox::shown().size() == 1
                          && MessageBox::shown().constFirst().text == DataExportPage::doneMessage(file);
                      return done ? f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE custID <> 0"))
                                        .toLongLong()
                                  : qint64(0);
                  },
                  [](Fixture& f) {
                      static QTemporaryDir dir;
                      return listExportOfTheSameColumns(f, dir.filePath(QStringLiteral("list.xlsx")));
                  },
                  {1.5, 0, 400, frozenBudgetMs}}, {1.5, 0, 400, frozenBudgetMs}), 3));
    // At ten times the size each row is written as before, ten times as many of them.
    cases.append(alsoScaled(exportCase(QStringLiteral("data export: 100 000 customers, 40 columns, .xlsx"),
                                       ExportFormat::Excel, {0, 15000, 400}),
                            {0, 150000, 400}));
    cases.append(alsoScaled(exportCase(QStringLiteral("data export: 100 000 customers, 40 columns, .txt"),
                                       ExportFormat::Txt, {0, 5000, 0}),
                            {0, 50000, 0}));
}

} // namespace orb::bench
