// The customers' paths: the console's lists and grid, the detail window, the incoming call, the
// new-customer checks, exports, persons, contact records and the contact platform.
#include "Bench.h"
#include "ProgramWindow.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "customers/console/CustomerConsole.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "customers/console/CustomerLists.h"
#include "customers/contacts/ContactPersonQuery.h"
#include "customers/contacts/ContactService.h"
#include "customers/desk/CallbackPlanner.h"
#include "customers/desk/ContactPlatformService.h"
#include "customers/detail/CustomerDetail.h"
#include "customers/detail/CustomerDetailService.h"
#include "customers/detail/Tcustinfo.h"
#include "customers/entry/DuplicateCheck.h"
#include "customers/entry/NewCustomerEntry.h"
#include "customers/telephony/CallLookup.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "platform/Shell.h"
#include "platform/excel/ListExport.h"
#include "platform/excel/XlsxListWriter.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <optional>
#include <thread>

namespace orb::bench {

namespace {

// A customer list into the console's dataset.
qint64 openList(Fixture& f, const BoundSql& list)
{
    return openRows(f.dm.ADOQuery2(), list);
}

// The console grid as the login lays it out, big enough for a screenful of rows, with the
// archive tab's painting rule.
DataGrid& consoleGrid(Fixture& f)
{
    if (!f.grid) {
        f.grid = std::make_unique<DataGrid>();
        buildDisplayGrid(*f.grid, GridKind::Customer, f.gridCaptions, f.captions);
        f.grid->resize(1200, 700);
        f.grid->setCellStyler([](const CellContext& cell, CellStyle& style) {
            const auto* rows = qobject_cast<const Dataset*>(cell.model);
            if (!rows || rows->isEmpty())
                return;
            const CustomerRowFacts facts{
                toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("lastdate"))),
                rows->fieldValue(cell.sourceRow, QStringLiteral("followstate")).toString()};
            if (const std::optional<int> colour =
                    customerRowStyle(ConsoleTab::Archive, facts, referenceDay()).colourOf(cell.column))
                style.background = colourFromBgr(*colour);
        });
    }
    return *f.grid;
}

// The list into its grid, up to the first paint. As the console does it: the grid lets go of
// the list while it is queried, then shows it; `asQuery`: the list opened as 查询 opens it, its
// read and its title sorts off the window's thread.
qint64 listToFirstPaint(Fixture& f, const BoundSql& list, bool asQuery = false)
{
    Dataset& ds = f.dm.ADOQuery2();
    DataGrid& grid = consoleGrid(f);
    grid.setDataModel(nullptr);
    if (asQuery) {
        CustomerConsole::openList(ds, list, &grid, f.settings);
    } else {
        ds.open(list);
    }
    grid.setDataModel(&ds);
    paintWhenRead(f, grid);
    return grid.model()->rowCount();
}

QString exportedListFile()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("orbwell-bench-list.xlsx"));
}

// A customer list opened as the console opens it and written as 列表导出EXCEL writes it.
qint64 exportList(Fixture& f, const BoundSql& list)
{
    Dataset& ds = f.dm.ADOQuery2();
    ds.open(list);
    XlsxListWriter::write(exportedListFile(), customerListExport(), ds);
    const qint64 rows = ds.count();
    ds.close();
    QFile::remove(exportedListFile());
    return rows;
}

// 列表导出EXCEL clicked on the console's open list, as the window runs it: the file chosen, the
// rows written under the progress dialog, the windows painting meanwhile; the desktop's program
// and the message answered at once. The rows it wrote.
qint64 exportFromTheConsole(Fixture& f)
{
    FileDialog::setTestMode(true);
    Shell::setTestMode(true);
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    FileDialog::queueFileName(exportedListFile());
    const QString written = exportListToXlsx(nullptr, customerListExport(), f.dm.ADOQuery2());
    QFile::remove(written);
    return written == exportedListFile() ? f.dm.ADOQuery2().count() : 0;
}

// The plain write of the same open list, without its dialog (the list opened first where it is
// not, in the warm-up).
qint64 writeTheOpenList(Fixture& f)
{
    Dataset& ds = f.dm.ADOQuery2();
    const BoundSql list = teamList(f);
    if (!ds.isOpen() || ds.sql() != list.sql)
        ds.open(list);
    XlsxListWriter::write(exportedListFile(), customerListExport(), ds);
    QFile::remove(exportedListFile());
    return ds.count();
}

// The manager's persons of the team, as the tab 联系人 lists them (by a search when one is given).
BoundSql teamPersons(Fixture& f, const PersonSearch& search)
{
    Session session = sessionOf(f.managerUser, f.managerUser.username);
    session.setViewScope(QStringLiteral("2"));
    ContactPersonQuery query(f.db, session);
    const std::optional<BoundSql> list =
        search.name.isEmpty() && search.customer.isEmpty() && search.tel.isEmpty() ? query.defaultListing()
                                                                                    : query.search(search);
    if (!list)
        throw DbError(QStringLiteral("the team view has no person listing"));
    return *list;
}

qint64 openPersons(Fixture& f, const BoundSql& list)
{
    return openRows(f.dm.ADOQuery8(), list);
}

// Reps saving new customers at the same moment, each on a connection of his own, released
// together: the saves that landed. Their customers belong to a rep of their own, so the next run
// (and the next benchmark) starts without them.
constexpr int concurrentWriters = 8;
constexpr int savesPerWriter = 25;
const QString concurrentRep = QStringLiteral("并发写入");

void removeConcurrentCustomers(Fixture& f)
{
    const QString theirs = QStringLiteral("custID IN (SELECT custID FROM customer WHERE xsdb = ?)");
    Transaction tx(f.db);
    for (const QString& table : {QStringLiteral("mywarn"), QStringLiteral("contact"),
                                 QStringLiteral("ctcperson")})
        f.db.exec(QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + theirs, {concurrentRep});
    f.db.exec(QStringLiteral("DELETE FROM customer WHERE xsdb = ?"), {concurrentRep});
    tx.commit();
}

qint64 concurrentNewCustomers(Fixture& f)
{
    static std::atomic<int> round{0};
    const int thisRound = ++round;
    std::atomic<qint64> landed{0};
    std::barrier start(concurrentWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < concurrentWriters; ++w) {
        writers.emplace_back([&, w] {
            std::unique_ptr<Database> db;
            try {
                db = openAppDatabase(f.settings);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "writer %d: %s\n", w, e.what());
            }
            start.arrive_and_wait();
            if (!db)
                return;
            NewCustomerEntry entry(*db, concurrentRep);
            for (int i = 0; i < savesPerWriter; ++i) {
                const QString name = QStringLiteral("并发客户%1-%2-%3").arg(thisRound).arg(w).arg(i);
                NewCustomerForm form = entry.blankForm(referenceDay());
                form.namefull = name + QStringLiteral("有限公司");
                form.nameshort = name;
                form.keyman = QStringLiteral("联系人");
                form.tel = QStringLiteral("099-%1%2%3").arg(thisRound).arg(w).arg(i, 3, 10, QLatin1Char('0'));
                form.trackingRep = concurrentRep;
                try {
                    const auto result = entry.save(form, NewCustomerMode::Toolbar, 0, {true, name}, std::nullopt,
                                                   QDateTime(referenceDay(), QTime(10, 0)));
                    if (result.outcome == NewCustomerEntry::SaveResult::Outcome::Inserted)
                        ++landed;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "writer %d: %s\n", w, e.what());
                }
            }
        });
    }
    for (std::thread& t : writers)
        t.join();
    return landed;
}

// A console tab as the manager's team view (or the rep's own view) lists it.
BoundSql consoleTabList(Fixture& f, bool team, ConsoleTab tab, const ConsoleSearch& search = {})
{
    const LoginUser& user = team ? f.managerUser : f.repUser;
    Session session = sessionOf(user, user.username);
    session.setViewScope(team ? QStringLiteral("2") : QStringLiteral("1"));
    return CustomerConsoleQuery(f.db, session).build(tab, search, referenceDay());
}

// 按条件查询 with 已联系 over the last month.
ConsoleSearch consoleContactedLastMonth()
{
    ConsoleSearch search;
    search.view = ConsoleView::ByCondition;
    search.dateOn = true;
    search.dateKind = dateKindText(DateKind::Contacted);
    search.from = referenceDay().addDays(-30);
    search.to = referenceDay();
    return search;
}

} // namespace

void registerCustomerCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    // The team's tabs 0 to 4 as the console opens them. The paged lists read their keys and a
    // page; the bare side reads the same statements.
    for (const ConsoleTab tab : {ConsoleTab::Potential, ConsoleTab::Closed, ConsoleTab::Shared,
                                 ConsoleTab::Reserve, ConsoleTab::Archive}) {
        add(alsoScaled({QStringLiteral("customer console, team tab %1 → Dataset").arg(int(tab)),
             [tab](Fixture& f) { return openList(f, consoleTabList(f, true, tab)); },
             replayOurs,
             {pagedOpenRatio, 300, 0}}, {scaledListRatio, 0, 0}));
    }
    for (const bool team : {false, true}) {
        add(alsoScaled({QStringLiteral("customer console, 已联系 over a month, %1 → Dataset")
                 .arg(team ? QStringLiteral("team") : QStringLiteral("personal")),
             [team](Fixture& f) {
                 return openList(f, consoleTabList(f, team, ConsoleTab::Potential,
                                                   consoleContactedLastMonth()));
             },
             replayOurs,
             {2, team ? 400.0 : 100.0, 0}}, {scaledListRatio, 0, 0}));
    }

    // The customer lists are paged: their bare side is the key pass and the page they read.
    add(alsoScaled({QStringLiteral("personal customer list → Dataset"),
         [](Fixture& f) { return openList(f, personalList(f)); },
         replayOurs,
         {2, 50, 0}}, {scaledListRatio, 0, 0}));
    add(alsoScaled({QStringLiteral("personal customer list → grid, first paint"),
         [](Fixture& f) { return listToFirstPaint(f, personalList(f)); },
         replayOurs,
         {0, 50, 0, frozenBudgetMs}}, {0, scaledFirstPaintMs, 0, frozenBudgetMs}));
    // A paged list holds its keys and the rows it has read: a million keys fit the same memory.
    add(alsoScaled({QStringLiteral("team customer list → Dataset"),
                    [](Fixture& f) { return openList(f, teamList(f)); },
                    replayOurs,
                    {pagedOpenRatio, 0, 100}}, {scaledListRatio, 0, 100}));
    // A path that paints: its bare side has no painting, so its time judges it.
    add(alsoScaled({QStringLiteral("team customer list → grid, first paint"),
                    [](Fixture& f) { return listToFirstPaint(f, teamList(f)); },
                    replayOurs,
                    {0, 300, 100, frozenBudgetMs}}, {0, scaledFirstPaintMs, 100, frozenBudgetMs}));
    // The titles users click most: the full name, the call-back date and the region.
    for (const auto& [title, field] : {std::pair{"客户全称", "namefull"}, std::pair{"回访日期", "backdate"},
                                       std::pair{"地区", "city"}}) {
        const QString column = QString::fromLatin1(field);
        add(alsoScaled({QStringLiteral("team customer list: title click on %1, paint").arg(QString::fromUtf8(title)),
             [column](Fixture& f) {
                 DataGrid& grid = consoleGrid(f);
                 const QList<GridColumn>& columns = grid.columns();
                 const auto at = std::find_if(columns.cbegin(), columns.cend(),
                                              [&](const GridColumn& c) { return !c.rowNumber && c.field == column; });
                 if (at == columns.cend())
                     throw DbError(QStringLiteral("the customer grid shows no %1").arg(column));
                 grid.titleClick(int(at - columns.cbegin()));
                 waitForReadsBeside();
                 paintWhenRead(f, grid);
                 return qint64(grid.model()->rowCount());
             },
             replayOurs,
             {0, 150, 40, frozenBudgetMs},
             [](Fixture& f) { listToFirstPaint(f, teamList(f), true); }},
             // A million rows' keys and the sorted column's values: ten times the usual memory.
             Budget{0, scaledTitleClickMs, 100, frozenBudgetMs}));
    }
    // The list's keys up to the end are read as it scrolls there (a million at ten times the
    // size), then the last page by its keys.
    add(alsoScaled({QStringLiteral("team customer list: scroll to the end, paint"),
         [](Fixture& f) {
             DataGrid& grid = consoleGrid(f);
             grid.scrollToBottom();
             paintWhenRead(f, grid);
             return qint64(grid.model()->rowCount());
         },
         replayOurs,
         {0, 50, 0, frozenBudgetMs},
         [](Fixture& f) { listToFirstPaint(f, teamList(f)); }}, {0, 500, 0, frozenBudgetMs}));
    // What a reader that walks the whole list (a printout, an export) pays: every value of every
    // row. No budget: such readers come with their own paths.
    add(sameAtScale({QStringLiteral("team customer list: every value of every row"),
         [](Fixture& f) {
             Dataset& ds = f.dm.ADOQuery2();
             const BoundSql list = teamList(f);
             ds.open(list);
             const QStringList fields = ds.fieldNames();
             qint64 filled = 0;
             for (int row = 0; row < ds.count(); ++row) {
                 for (const QString& field : fields)
                     filled += ds.fieldValue(row, field).isNull() ? 0 : 1;
             }
             Q_UNUSED(filled);
             const qint64 rows = ds.count();
             ds.close();
             return rows;
         },
         replayOurs,
         {0, 0, 0}}));

    // The detail window's busiest page: the contact records of the rep's customer that has the
    // most, oldest first, as the page lists them each time it is entered.
    add(sameAtScale({QStringLiteral("customer detail: contact-record page → Dataset"),
         [](Fixture& f) {
             Dataset& records = f.dm.ADOQuery25();
             loadDetailPage(records, DetailPage::Contacts, platformCustomer(f));
             return qint64(records.count());
         },
         replayOurs,
         // Well under a millisecond, where a ratio measures the dataset's fixed cost only.
         {0, 5, 0},
         [](Fixture& f) { platformCustomer(f); }}));

    // 客户详细信息 as the rep opens it from his console on the same customer: the window made,
    // filled (its fields and drop-down lists; a page's records are read when it is entered) and
    // painted once. Its statements are the bare side; the widgets are the rest.
    add(alsoScaled({QStringLiteral("customer detail window → first paint (the busiest customer)"),
         [](Fixture& f) {
             CustinfoContext context;
             context.db = &f.db;
             context.currentRep = f.rep;
             context.session = sessionOf(f.repUser, f.repUser.username);
             context.dataModule = &f.dm;
             Tcustinfo window(context, CustomerDetailMode::Console, platformCustomer(f));
             window.show();
             paintWhenRead(f, window);
             return qint64(1);
         },
         replayOurs,
         {0, 300, 0, frozenBudgetMs},
         [](Fixture& f) { platformCustomer(f); }}, {0, scaledFirstPaintMs, 0, frozenBudgetMs}));

    // 保存 of the detail window on the same customer: its columns, and the copies of its names in
    // its opportunities, orders and contact records and of its numbers in its key-man persons.
    add({QStringLiteral("customer detail: 保存 with its copies"),
         [](Fixture& f) {
             static const CustomerTexts shown = [&f] {
                 CustomerTexts texts = CustomerDetail(f.db, f.rep).customer(platformCustomer(f)).value();
                 texts.insert(QStringLiteral("nameshort"), QStringLiteral("新简称"));
                 return texts;
             }();
             return f.rolledBack([&] {
                 CustomerDetailService(f.db).save(platformCustomer(f), shown);
                 return qint64(1);
             });
         },
         // The same statements: the customer's check and row, its three state columns, the copies.
         [](Fixture& f) {
             return f.bareRolledBack([&] {
                 const qint64 custID = platformCustomer(f);
                 const QString name = QStringLiteral("新简称");
                 f.bare.rows(QStringLiteral("SELECT custID FROM customer WHERE custID = ?"), {custID});
                 QStringList sets;
                 QVariantList values;
                 for (const QString& column : CustomerDetailService::savedColumns()) {
                     sets.append(column + QStringLiteral(" = ?"));
                     values.append(column.endsWith(QLatin1String("date")) ? QVariant(referenceDay()) : QVariant(name));
                 }
                 values.append(custID);
                 f.bare.rows(QStringLiteral("UPDATE customer SET %1 WHERE custID = ?").arg(sets.join(QStringLiteral(", "))),
                             values);
                 for (const char* column : {"step", "followstate", "nowman"})
                     f.bare.rows(QStringLiteral("UPDATE customer SET %1 = ? WHERE custID = ?").arg(QLatin1String(column)),
                                 {name, custID});
                 for (const char* table : {"opportunity", "orders"})
                     f.bare.rows(QStringLiteral("UPDATE %1 SET namefull = ?, nameshort = ?, city = ?, calling = ? "
                                                "WHERE custID = ?").arg(QLatin1String(table)),
                                 {name, name, name, name, custID});
                 f.bare.rows(QStringLiteral("UPDATE contact SET nameshort = ? WHERE custID = ?"), {name, custID});
                 f.bare.rows(QStringLiteral("UPDATE ctcperson SET tel = ?, fax = ?, email = ?, mobile = ?, keytitle = ? "
                                            "WHERE custID = ? AND ctcname = ?"),
                             {name, name, name, name, name, custID, name});
                 return qint64(1);
             });
         },
         // Eleven short statements, each with the program's tenth of a millisecond around it.
         {8, 20, 0}});

    // Every customer is searched: a contains pattern cannot use an index, so the scan is the
    // cost, and the program must add little to it.
    add(alsoScaled({QStringLiteral("incoming call: customers whose telephone contains 4567"),
         [](Fixture& f) {
             const std::optional<BoundSql> search =
                 CallLookup(f.db, f.repUser.username).search(QStringLiteral("4567"), {});
             Dataset& found = f.dm.ADOQuery33();
             found.open(search->sql, search->params);
             const qint64 rows = found.count();
             found.close();
             return rows;
         },
         replayOurs,
         {2, 0, 0}}, {scaledListRatio, 0, 0}));

    add(alsoScaled({QStringLiteral("new customer: duplicate check while typing (full name)"),
         [](Fixture& f) {
             const DuplicateCheckPlan plan =
                 DuplicateCheck::plan(f.db, DuplicateField::FullName, QStringLiteral("华信机械"));
             Dataset& found = f.dm.ADOQuery33();
             found.open(plan.sql, {plan.pattern});
             const qint64 rows = found.count();
             found.close();
             return rows;
         },
         replayOurs,
         {2, 0, 0}}, {scaledListRatio, 0, 0}));
    add(sameAtScale({QStringLiteral("new customer: checks on save"),
         [](Fixture& f) {
             return qint64(nameAlreadyUsed(f.db, QStringLiteral("北京新客户有限公司"), QStringLiteral("新客户"))
                           + telephoneAlreadyUsed(f.db, QStringLiteral("010-99999999")));
         },
         replayOurs,
         {0, 2, 0}}));

    // 列表导出EXCEL of the tab 客户档案: the open list written to an .xlsx file.
    // At ten times the size each row is written as before, ten times as many of them.
    add(alsoScaled({QStringLiteral("personal customer list → .xlsx"),
         [](Fixture& f) { return exportList(f, personalList(f)); },
         {},
         {0, 500, 0}}, {0, 5000, 0}));
    add(alsoScaled({QStringLiteral("team customer list → .xlsx"),
         [](Fixture& f) { return exportList(f, teamList(f)); },
         {},
         {0, 10000, 300}}, {0, 100000, 300}));
    // The same from the console's 列表导出EXCEL on the open list, as the window runs it: against
    // the plain write of that list, and by the window's standstill. On PostgreSQL both sides
    // read the list's pages from the server as they write; each side's three runs of seconds
    // follow one another, and between the two the machine's cores change speed: the same code
    // measured 0.8× to 1.3× from one run of the benchmark to the next.
    add(onPostgres(alsoScaled({QStringLiteral("team customer list → .xlsx from 列表导出EXCEL, the window painting"),
         exportFromTheConsole,
         writeTheOpenList,
         {1.1, 10000, 300, frozenBudgetMs},
         [](Fixture& f) { f.dm.ADOQuery2().open(teamList(f)); }},
         {1.1, 100000, 300, frozenBudgetMs}), {1.3, 10000, 300, frozenBudgetMs}));

    // 管道监控 › 客户跟踪: the team's customer console opened by the manager until it has painted.
    // At ten times the size its first tab reads and sorts half a million leads by their last
    // contact off the window's thread (0.65 s bare), as long as a title click may take.
    add(alsoScaled({QStringLiteral("team customer console opens (manager)"),
         [](Fixture&) {
             runningProgram().open(QStringLiteral("SpeedButton_f2b"));
             return qint64(1);
         },
         {},
         {0, 300, 0, frozenBudgetMs},
         [](Fixture& f) {
             startProgram(f.settings).login(QStringLiteral("manager"), benchPassword());
             ProgramWindow::settle();
         },
         false, 0,
         [](Fixture&) { quitProgram(); }}, {0, scaledTitleClickMs, 0, frozenBudgetMs}));

    // The console's tab 联系人: the manager's default listing of the team's persons, and a search
    // by a part of a name, into the tab's dataset.
    add(alsoScaled({QStringLiteral("persons of the team → Dataset"),
         [](Fixture& f) { return openPersons(f, teamPersons(f, {})); },
         replayOurs,
         {pagedOpenRatio, 0, 0}}, {scaledListRatio, 0, 0}));
    add(alsoScaled({QStringLiteral("person search by a part of a name → Dataset"),
         [](Fixture& f) { return openPersons(f, teamPersons(f, {QStringLiteral("张"), {}, {}})); },
         replayOurs,
         {2, 0, 0}}, {scaledListRatio, 0, 0}));

    // A contact record saved with the last-contact rule for its customer.
    add({QStringLiteral("contact record insert with the last-contact rule"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const qint64 custID = f.db.scalar(QStringLiteral("SELECT MIN(custID) FROM customer WHERE nowman = ?"), {f.rep}).toLongLong();
                 NewContactRecord record;
                 record.custID = custID;
                 record.nameshort = QStringLiteral("客户");
                 record.saywords = QStringLiteral("回访");
                 ContactService(f.db, f.rep).insert(record, QDateTime(referenceDay(), QTime(10, 0)));
                 return qint64(1);
             });
         },
         {},
         {0, 20, 0}});

    // The contact platform on one of the rep's customers: the call-back proposal as it opens, and
    // 保存 with a new contact record.
    add(sameAtScale({QStringLiteral("contact platform: call-back proposal on opening"),
         [](Fixture& f) {
             const qint64 custID = platformCustomer(f);
             CallbackPlanner(f.db, f.rep).propose(custID, QStringLiteral("系统默认"), {}, referenceDay(), PlannerMode::Opening);
             return qint64(1);
         },
         {},
         {0, 10, 0},
         [](Fixture& f) { platformCustomer(f); }}));
    add({QStringLiteral("contact platform: 保存 with a contact record"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const qint64 custID = platformCustomer(f);
                 NewContactRecord record;
                 record.custID = custID;
                 record.nameshort = QStringLiteral("客户");
                 record.saywords = QStringLiteral("回访");
                 ContactPlatformService(f.db, f.rep)
                     .save(custID, referenceDay().addDays(7).toString(Qt::ISODate), record,
                           QDateTime(referenceDay(), QTime(10, 0)));
                 return qint64(1);
             });
         },
         {},
         {0, 20, 0}});

    // Every save lands (rows = 200), at 20 saves a second or more.
    add({QStringLiteral("8 reps save 25 new customers each at once"),
         concurrentNewCustomers,
         {},
         {0, 10000, 0},
         removeConcurrentCustomers,
         true,
         qint64(concurrentWriters) * savesPerWriter,
         removeConcurrentCustomers});
}

} // namespace orb::bench
