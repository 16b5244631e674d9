// The data exchange's paths: the Excel imports of raw data and of customers, reading included,
// at the usual size and at a large team's (a million full rows from a CSV list while another user
// saves, two such lists at once, 100 000 full rows of an .xlsx workbook), and the captions the
// column chooser shows of a million-row file.
#include "Bench.h"
#include "ProgramWindow.h"

#include "core/data/AppDatabase.h"
#include "core/mainwindow/Tmain.h"
#include "core/rawdata/RawDataService.h"
#include "core/session/Session.h"
#include "customers/entry/NewCustomerEntry.h"
#include "customers/records/CustomerService.h"
#include "exchange/import/CustomerImport.h"
#include "exchange/import/ExcelImportPage.h"
#include "exchange/import/ImportChoices.h"
#include "exchange/import/RawDataImport.h"
#include "platform/db/SqliteLog.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <xlsxwriter.h>

namespace orb::bench {

namespace {

constexpr int importRows = 10000;
constexpr int fullImportRows = 100000;
constexpr int nameListRows = 1000000;

const QTemporaryDir& importFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// A sheet with the captions as header and `rows` rows, written once per file name, as a
// spreadsheet program saves it (shared strings).
QString writtenImportSheet(const QString& name, const QStringList& captions,
                           const std::function<QStringList(int row)>& cellsOf, int rows = importRows)
{
    const QString path = importFolder().filePath(name);
    if (QFile::exists(path))
        return path;
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < captions.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions.at(c).toUtf8().constData(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        const QStringList cells = cellsOf(r);
        for (int c = 0; c < cells.size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cells.at(c).toUtf8().constData(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write the benchmark's import sheet");
    return path;
}

// A list of a million names (about 13 MB), one a line under the caption 客户全称, as a team's
// bought prospect list comes.
QString nameList()
{
    const QString path = importFolder().filePath(QStringLiteral("names.csv"));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the benchmark's name list");
    QByteArray text = QStringLiteral("客户全称\r\n").toUtf8();
    for (int r = 1; r <= nameListRows; ++r) {
        text += QStringLiteral("客户%1\r\n").arg(r).toUtf8();
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    if (file.write(text) < 0 || !file.flush())
        throw std::runtime_error("cannot write the benchmark's name list");
    return path;
}

QStringList rawDataRow(int r);
QStringList customerRow(int r);

// A team's full list of a million rows as comma-separated text (about 200 MB), in a template's
// column order, written once per file name.
QString writtenFullList(const QString& name, const QStringList& captions, QStringList (*cellsOf)(int row))
{
    const QString path = importFolder().filePath(name);
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the benchmark's full list");
    QByteArray text = captions.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (int r = 1; r <= nameListRows; ++r) {
        text += cellsOf(r).join(QLatin1Char(',')).toUtf8() + "\r\n";
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    if (file.write(text) < 0 || !file.flush())
        throw std::runtime_error("cannot write the benchmark's full list");
    return path;
}

QString fullRawDataList()
{
    return writtenFullList(QStringLiteral("rawdata-1m.csv"), RawDataImport::templateCaptions(), rawDataRow);
}

QString fullCustomerList()
{
    return writtenFullList(QStringLiteral("customers-1m.csv"), CustomerImport::templateCaptions(), customerRow);
}

QStringList rawDataRow(int r)
{
    return QStringList{QStringLiteral("导入测试客户%1有限公司").arg(r), QStringLiteral("广州"),
                       QStringLiteral("制造"), QStringLiteral("陈%1").arg(r % 500),
                       QStringLiteral("经理"), QStringLiteral("020-8%1").arg(1000000 + r),
                       QStringLiteral("020-9%1").arg(1000000 + r), QStringLiteral("a%1@example.cn").arg(r),
                       QStringLiteral("510000"), QStringLiteral("天河区第%1街").arg(r % 300),
                       QStringLiteral("www.example%1.cn").arg(r), QStringLiteral("年产值过亿的老客户")};
}

QStringList customerRow(int r)
{
    return QStringList{QStringLiteral("导入测试客户%1有限公司").arg(r), QStringLiteral("导入%1").arg(r),
                       QStringLiteral("陈%1").arg(r % 500), QStringLiteral("经理"), QStringLiteral("广州"),
                       QStringLiteral("制造"), QStringLiteral("020-8%1").arg(1000000 + r),
                       QStringLiteral("020-9%1").arg(1000000 + r), QStringLiteral("510000"),
                       QStringLiteral("a%1@example.cn").arg(r), QStringLiteral("天河区第%1街").arg(r % 300),
                       QStringLiteral("www.example%1.cn").arg(r), QStringLiteral("年产值过亿的老客户")};
}

// The raw-data template's column order.
QString importSheet()
{
    return writtenImportSheet(QStringLiteral("import.xlsx"), RawDataImport::templateCaptions(), rawDataRow);
}

// The customer template's column order.
QString customerImportSheet()
{
    return writtenImportSheet(QStringLiteral("customers.xlsx"), CustomerImport::templateCaptions(), customerRow);
}

QString fullImportSheet()
{
    return writtenImportSheet(QStringLiteral("import-100k.xlsx"), RawDataImport::templateCaptions(), rawDataRow,
                              fullImportRows);
}

QString fullCustomerImportSheet()
{
    return writtenImportSheet(QStringLiteral("customers-100k.xlsx"), CustomerImport::templateCaptions(),
                              customerRow, fullImportRows);
}

// The largest customer and contact-person ids before the first customer import.
struct CustomerIdsBefore {
    qint64 customer = -1;
    qint64 person = -1;
};

CustomerIdsBefore& customerIdsBefore()
{
    static CustomerIdsBefore before;
    return before;
}

// The largest raw-data id before the first import: what lies above it the case added.
qint64& idsBefore()
{
    static qint64 before = -1;
    return before;
}

// After an import's rows are deleted again: on PostgreSQL their entries leave the tables' indexes
// several times their size (a million customers in a team of 100 000), enough to turn the next
// runs' plans away from them. Where the import at least doubled a table, its indexes are built
// anew, as the generated database has them; a tenth more leaves them as a day's saves would.
void rebuildIndexes(Fixture& f, const QStringList& tables, qint64 imported)
{
    if (f.db.engine() != SqlEngine::PostgreSQL)
        return;
    for (const QString& table : tables) {
        if (imported >= f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong())
            f.db.exec(QStringLiteral("REINDEX TABLE ") + table);
    }
}

// Another user at work while a large import runs: on a connection of his own, he saves a new
// customer and a raw-data row every 200 ms. Each save must land and wait at most a second;
// his records belong to a rep of their own and are taken away after the case.
const QString neighbourRep = QStringLiteral("导入时保存");
constexpr int neighbourEveryMs = 200;
constexpr double neighbourWaitMs = 1000;

class SavingNeighbour {
public:
    explicit SavingNeighbour(const ConnectionSettings& settings)
        : thread_([this, settings] { work(settings); })
    {
    }
    ~SavingNeighbour() { join(); }

    // His longest wait for a save, once he is stopped.
    double longestMs() const { return tookMs_.isEmpty() ? 0 : tookMs_.last(); }

    // Stops him; whether every save landed in time.
    bool stop()
    {
        join();
        std::sort(tookMs_.begin(), tookMs_.end());
        const double longest = tookMs_.isEmpty() ? 0 : tookMs_.last();
        const auto over = [this](double ms) {
            return tookMs_.cend() - std::upper_bound(tookMs_.cbegin(), tookMs_.cend(), ms);
        };
        std::fprintf(stderr, "  saving meanwhile: %d saves landed, %d failed; median %.0f ms, %lld over 250 ms, "
                             "%lld over 500 ms, the longest %.0f ms\n",
                     landed_, failed_, medianOf(tookMs_), qlonglong(over(250)), qlonglong(over(500)), longest);
        return failed_ == 0 && landed_ > 0 && longest <= neighbourWaitMs;
    }

private:
    void work(const ConnectionSettings& settings)
    {
        static std::atomic<int> round{0};
        const int thisRound = ++round;
        std::unique_ptr<Database> db;
        try {
            db = openAppDatabase(settings);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "  saving meanwhile: %s\n", e.what());
            ++failed_;
            return;
        }
        NewCustomerEntry customers(*db, neighbourRep);
        RawDataService rawData(*db);
        std::unique_lock lock(mutex_);
        for (int i = 0; !stopping_; ++i) {
            lock.unlock();
            const QString name = QStringLiteral("导入时保存%1-%2").arg(thisRound).arg(i);
            timed([&] {
                NewCustomerForm form = customers.blankForm(referenceDay());
                form.namefull = name + QStringLiteral("有限公司");
                form.nameshort = name;
                form.tel = QStringLiteral("098-%1%2").arg(thisRound).arg(i, 5, 10, QLatin1Char('0'));
                form.trackingRep = neighbourRep;
                return customers.save(form, NewCustomerMode::Toolbar, 0, {}, std::nullopt,
                                      QDateTime(referenceDay(), QTime(10, 0)))
                           .outcome
                    == NewCustomerEntry::SaveResult::Outcome::Inserted;
            });
            timed([&] {
                RawDataEntry entry;
                entry.namefull = name + QStringLiteral("原料");
                entry.devpman = neighbourRep;
                return rawData.collect(neighbourRep, entry, referenceDay()) > 0;
            });
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(neighbourEveryMs), [this] { return stopping_; });
        }
    }

    void join()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void timed(const std::function<bool()>& save)
    {
        QElapsedTimer took;
        took.start();
        bool saved = false;
        try {
            saved = save();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "  saving meanwhile: %s\n", e.what());
        }
        tookMs_.append(took.nsecsElapsed() / 1e6);
        (saved ? landed_ : failed_) += 1;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int landed_ = 0;
    int failed_ = 0;
    QList<double> tookMs_;
    std::thread thread_;
};

// Takes away what the neighbour saved.
void removeNeighbourRecords(Fixture& f)
{
    const QString his = QStringLiteral("custID IN (SELECT custID FROM customer WHERE xsdb = ?)");
    Transaction tx(f.db);
    for (const QString& table : {QStringLiteral("mywarn"), QStringLiteral("contact"), QStringLiteral("ctcperson")})
        f.db.exec(QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + his, {neighbourRep});
    f.db.exec(QStringLiteral("DELETE FROM customer WHERE xsdb = ?"), {neighbourRep});
    f.db.exec(QStringLiteral("DELETE FROM material WHERE xsdb = ?"), {neighbourRep});
    tx.commit();
}

// An import's rows, with a neighbour saving meanwhile when `neighbour`: one row fewer when a
// save of his did not land in time, so that the case is over.
qint64 importWithNeighbour(Fixture& f, bool neighbour, const std::function<qint64()>& import)
{
    if (!neighbour)
        return import();
    SavingNeighbour saving(f.settings);
    const qint64 rows = import();
    return saving.stop() ? rows : rows - 1;
}

// An import of raw data from the file `sheet()` names (written in the untimed preparation).
Case rawDataImportCase(const QString& name, QString (*sheet)(), qint64 rows, const Budget& budget,
                       bool neighbour = false)
{
    return {name,
            [sheet, neighbour](Fixture& f) {
                Session session;
                session.setCurrentRep(f.rep);
                return importWithNeighbour(f, neighbour, [&] {
                    return qint64(RawDataImport(f.db, session).run({sheet(), ImportLayout::Template, {}, false}));
                });
            },
            {}, budget,
            [sheet](Fixture& f) {
                sheet();
                if (idsBefore() < 0)
                    idsBefore() = f.db.scalar(QStringLiteral("SELECT MAX(matlID) FROM material")).toLongLong();
            }, true, rows,
            [rows](Fixture& f) {
                removeNeighbourRecords(f);
                f.db.exec(QStringLiteral("DELETE FROM material WHERE matlID > ?"), {idsBefore()});
                idsBefore() = -1;
                rebuildIndexes(f, {QStringLiteral("material")}, rows);
            }};
}

// An import of customers with their persons from the file `sheet()` names.
Case customerImportCase(const QString& name, QString (*sheet)(), qint64 rows, const Budget& budget,
                        bool neighbour = false)
{
    return {name,
            [sheet, neighbour](Fixture& f) {
                Session session;
                session.setCurrentRep(f.rep);
                return importWithNeighbour(f, neighbour, [&] {
                    return qint64(CustomerImport(f.db, session).run({sheet(), ImportLayout::Template, {}, {}}));
                });
            },
            {}, budget,
            [sheet](Fixture& f) {
                sheet();
                CustomerIdsBefore& before = customerIdsBefore();
                if (before.customer < 0) {
                    Transaction tx(f.db);
                    before.customer = CustomerService(f.db).nextId() - 1;
                    before.person = f.db.scalar(QStringLiteral("SELECT MAX(ctcID) FROM ctcperson")).toLongLong();
                    tx.commit();
                }
            }, true, rows,
            [rows](Fixture& f) {
                removeNeighbourRecords(f);
                CustomerIdsBefore& before = customerIdsBefore();
                f.db.exec(QStringLiteral("DELETE FROM ctcperson WHERE ctcID > ?"), {before.person});
                f.db.exec(QStringLiteral("DELETE FROM customer WHERE custID > ?"), {before.customer});
                before = {};
                rebuildIndexes(f, {QStringLiteral("ctcperson"), QStringLiteral("customer")}, rows);
            }};
}

// Two reps import a million full rows each at the same moment, another user saving every 200 ms
// meanwhile: their parts take turns. The embedded database's log (the file "-wal" beside it;
// PostgreSQL keeps no such file, so the case runs on SQLite only) must stay within 256 MB, and
// each of his saves must land within a second. A case that misses either is a row short, so that
// it is over; the log's largest size and his longest save are shown beside its name. In the
// second case a third user prints the team's list of 100 000 rows again and again meanwhile: his
// reads keep the log from starting over while they last, so that the imports try to truncate it
// while he reads, and hold their parts past its bound.
constexpr qint64 mostLogBytes = 256LL << 20;

struct TwoImportsSeen {
    qint64 largestLog = 0;
    double longestSaveMs = 0;
    int printouts = 0;
};

TwoImportsSeen& twoImportsSeen()
{
    static TwoImportsSeen seen;
    return seen;
}

// The two imports, with `meanwhile` done again and again on this thread while they run (once at
// least); it returns whether it did its work.
qint64 twoImportsAtOnce(Fixture& f, const std::function<bool(Fixture&)>& meanwhile)
{
    const QStringList reps{f.rep, f.db.scalar(QStringLiteral("SELECT xsdb FROM users WHERE userID = 3")).toString()};
    const QString list = fullRawDataList();
    SavingNeighbour saving(f.settings);
    std::atomic<bool> writing = true;
    std::atomic<qint64> largest = 0;
    std::thread watching([&] {
        while (writing) {
            largest = std::max(largest.load(), sqliteLogBytes(f.db));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::atomic<qint64> rows = 0;
    std::atomic<int> importing = int(reps.size());
    std::vector<std::thread> imports;
    for (const QString& rep : reps) {
        imports.emplace_back([&f, &rows, &list, &importing, rep] {
            try {
                const std::unique_ptr<Database> own = openAppDatabase(f.settings);
                Session session;
                session.setCurrentRep(rep);
                rows += RawDataImport(*own, session).run({list, ImportLayout::Template, {}, false});
            } catch (const std::exception& e) {
                std::fprintf(stderr, "  importing as %s: %s\n", qPrintable(rep), e.what());
            }
            --importing;
        });
    }
    int done = 0;
    bool meanwhileFailed = false;
    if (meanwhile) {
        do {
            try {
                if (meanwhile(f))
                    ++done;
                else
                    meanwhileFailed = true;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "  meanwhile: %s\n", e.what());
                meanwhileFailed = true;
            }
        } while (importing > 0);
    }
    for (std::thread& import : imports)
        import.join();
    writing = false;
    watching.join();
    const bool savesInTime = saving.stop();
    twoImportsSeen() = {largest, saving.longestMs(), done};
    std::fprintf(stderr, "  the log at most %.0f MB\n", largest / 1048576.0);
    if (meanwhile)
        std::fprintf(stderr, "  done meanwhile: %d times%s\n", done, meanwhileFailed ? ", and failed" : "");
    return rows - (savesInTime ? 0 : 1) - (largest <= mostLogBytes ? 0 : 1) - (meanwhileFailed ? 1 : 0);
}

Case twoImportsAtOnceCase(const QString& name, const std::function<bool(Fixture&)>& meanwhile,
                          const std::function<void(Fixture&)>& prepareMeanwhile, const Budget& budget)
{
    Case c{name,
           [meanwhile](Fixture& f) { return twoImportsAtOnce(f, meanwhile); },
           {},
           budget,
           [prepareMeanwhile](Fixture& f) {
               if (prepareMeanwhile)
                   prepareMeanwhile(f);
               fullRawDataList();
               if (idsBefore() < 0)
                   idsBefore() = f.db.scalar(QStringLiteral("SELECT MAX(matlID) FROM material")).toLongLong();
               // The log the imports grow, not one a case before left: a clean-up that deleted a
               // million rows in one transaction leaves the file hundreds of megabytes long.
               truncateSqliteLog(f.db, Database::lockWaitMs);
           },
           true,
           2 * qint64(nameListRows),
           [](Fixture& f) {
               removeNeighbourRecords(f);
               f.db.exec(QStringLiteral("DELETE FROM material WHERE matlID > ?"), {idsBefore()});
               idsBefore() = -1;
               truncateSqliteLog(f.db, Database::lockWaitMs);
           }};
    c.note = [printing = bool(meanwhile)](Fixture&) {
        const TwoImportsSeen& seen = twoImportsSeen();
        QString note = QStringLiteral("log at most %1 MB of 256, longest save %2 ms of 1 000")
                           .arg(qRound(seen.largestLog / 1048576.0))
                           .arg(qRound(seen.longestSaveMs));
        if (printing)
            note += QStringLiteral(", %1 printouts meanwhile").arg(seen.printouts);
        return note;
    };
    return embeddedOnly(atMostRuns(c, 1));
}

// 导入数据 on the raw-data tab of EXCEL导入数据, as the window runs it: rep01 logged in, the sheet
// read and its rows written on the works' thread with a connection of its own, the progress
// dialog over the working window. The window is in use meanwhile: it repaints every 50 ms, as
// one a user moves over and reads. The rows are those of the service's own import above.
Case rawDataImportFromThePage(const QString& name, const Budget& budget)
{
    Case c = rawDataImportCase(name, importSheet, importRows, budget);
    c.ours = [](Fixture&) {
        Tmain& window = runningProgram().main();
        auto* page = window.findChild<ExcelImportPage*>();
        if (!page)
            throw std::runtime_error("the working window has no import page");
        page->Edit141->setText(importSheet());
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        QTimer inUse;
        QObject::connect(&inUse, &QTimer::timeout, &window, [&window] { window.repaint(); });
        inUse.start(50);
        page->SpeedButton254->click();
        ImportCount written;
        written.committed = importRows;
        const bool done = MessageBox::shown().size() == 1
            && MessageBox::shown().constFirst().text == importDoneMessage(written);
        return done ? qint64(importRows) : qint64(0);
    };
    c.prepare = [sheetAndIds = c.prepare](Fixture& f) {
        sheetAndIds(f);
        startProgram(f.settings).login(QStringLiteral("rep01"), benchPassword());
        ProgramWindow::settle();
    };
    c.cleanup = [removeRows = c.cleanup](Fixture& f) {
        quitProgram();
        removeRows(f);
    };
    return c;
}

} // namespace

void registerBackupCases(QList<Case>& cases); // BackupCases.cpp

void registerExchangeCases(QList<Case>& cases)
{
    registerBackupCases(cases);
    cases.append(rawDataImportCase(QStringLiteral("excel import: 10 000 raw-data rows, template order"),
                                   importSheet, importRows, {0, 2000, 200}));
    cases.append(customerImportCase(QStringLiteral("excel import: 10 000 customers with their persons, template order"),
                                    customerImportSheet, importRows, {0, 2000, 200}));
    cases.append(rawDataImportFromThePage(QStringLiteral("excel import: 10 000 raw-data rows from 导入数据, the window in use"),
                                          {0, 2000, 200, frozenBudgetMs}));
    // A large team's imports take minutes: timed once each, without a warm-up. Their memory is what
    // a stream holds, far below the gigabytes the sheet took. Another user saves every 200 ms while
    // the million rows go in: each save must land within a second. Written in committed parts, an
    // import may take at most 1.3 times what the same rows took in one transaction, which locked
    // that user out (measured on this machine, two cores of its own, at a load of 4-6: raw data
    // 67 s on SQLite and 77 s on PostgreSQL, customers 88 s and 144 s).
    cases.append(atMostRuns(onPostgres(rawDataImportCase(QStringLiteral("excel import: 1 000 000 full rows (CSV) as raw data, another user saving"),
                                                        fullRawDataList, nameListRows, {0, 87000, 256}, true),
                                      {0, 100000, 256}), 1));
    cases.append(atMostRuns(onPostgres(customerImportCase(QStringLiteral("excel import: 1 000 000 full rows (CSV) as customers, another user saving"),
                                                         fullCustomerList, nameListRows, {0, 115000, 256}, true),
                                      {0, 187000, 256}), 1));
    // Two of the million-row lists at once take at most what the two may take one after the
    // other; they write through one write lock.
    cases.append(twoImportsAtOnceCase(
        QStringLiteral("excel import: two 1 000 000-row lists (CSV) at once as raw data, another user saving"), {}, {},
        {0, 2 * 87000, 256}));
    // The printouts' pages and PDF take their memory beside the imports'.
    cases.append(twoImportsAtOnceCase(
        QStringLiteral("excel import: two 1 000 000-row lists (CSV) at once as raw data, another user saving, "
                       "a third printing the team's 100 000-row list meanwhile"),
        [](Fixture& f) { return printTeamListToPdf(f) > 0; }, openTeamListPrintout, {0, 2 * 87000, 256 + 100}));
    // The 100 000-row workbooks: 1.2 times what they took when the sheet was held whole.
    cases.append(atMostRuns(onPostgres(rawDataImportCase(QStringLiteral("excel import: 100 000 full rows (.xlsx) as raw data"),
                                                        fullImportSheet, fullImportRows, {0, 11000, 256}),
                                      {0, 23000, 256}), 1));
    cases.append(atMostRuns(onPostgres(customerImportCase(QStringLiteral("excel import: 100 000 full rows (.xlsx) as customers"),
                                                         fullCustomerImportSheet, fullImportRows, {0, 22000, 256}),
                                      {0, 38000, 256}), 1));
    // The column chooser's captions: the first row of the file only.
    cases.append(sameAtScale({QStringLiteral("excel import: captions of a 1 000 000-row file (CSV)"),
                  [](Fixture&) { return qint64(referenceCaptions(nameList()).size()); }, {}, {0, 1000, 0},
                  [](Fixture&) { nameList(); }, false, 50}));
}

} // namespace orb::bench
