// The panel 统计报表 offscreen, logged in as 张三, who leads 一组 (李四 is in its subgroup 甲):
// each sub-page's 预览报表 previews its template over the view's rows; the openers reset the
// sub-pages, periods and choosers and show the rep choosers in the team view only; a missing
// right refuses the run; a failed statement, a missing template and a template without a
// named object each end as they should; the sub-pages' captions are larger than the text.

#include "core/data/AppContext.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Session.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/db/Database.h"
#include "platform/report/CapitalAmount.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/MessageBox.h"
#include "reports/statistics/StatisticsPanel.h"
#include "reports/statistics/StatisticsReports.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace tst_statistics_panel {

using namespace orb;
using orb::test::GuiTestBase;
using R = StatisticsReport;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// A logged-out main window over a database with one record per rep in each report table, at a
// fixed date. Tests call login() first, then an opener, then a page's navigation button, and only
// then its preview.
class PanelFixture {
public:
    // The rights given here are stored for 张三, the user who logs in; 李四 has none. They must be
    // complete at this point, as the tests log in straight after.
    explicit PanelFixture(QStringList rights = test::allRights())
    {
        gui_ = std::make_unique<GuiTestBase>();
        // Fixes today at 20 January 2024, so the openers' periods run from 1 to 20 January
        // whenever the test is run. It has to stand before an opener reads the date.
        Clock::setFixed(QDateTime(QDate(2024, 1, 20), QTime(10, 0)));
        Database& db = gui_->database().db();
        // Both users share 一组, so the second-level group alone makes the difference: 全组 for the
        // leader, 甲 for the member.
        auto user = [&](const char* name, const char* rep, const char* g2, const QStringList& r) {
            test::UserRow row;
            row.username = QString::fromLatin1(name);
            row.password = QStringLiteral("secret");
            row.rep = u8(rep);
            row.add2 = u8("一组");
            row.add3 = u8(g2);
            row.rights = r;
            test::addUser(db, row);
        };
        user("zhang", "张三", "全组", rights);
        user("li", "李四", "甲", {});
        // One entry in the option list from the start; openersResetThePanel adds a second after
        // the login.
        test::addOption(db, u8("回款状态"), u8("已回款"));
        // Inside the period the openers set, otherwise the reports would come out empty.
        const QDate day(2024, 1, 8);
        // One record per rep and table. The team view thus has two rows and double the amounts, 2
        // × 1234.5 = 2469 for orders and 2 × 300 = 600 for opportunities, while the personal view
        // has one row.
        for (const char* rep : {"张三", "李四"}) {
            const QString who = u8(rep);
            const QString company = who + u8("的公司");
            test::addRow(db, QStringLiteral("orders"),
                         {{QStringLiteral("namefull"), company}, {QStringLiteral("orderno"), who + u8("单")},
                          {QStringLiteral("tlsum"), 1234.5}, {QStringLiteral("setdate"), day},
                          {QStringLiteral("salesman"), who}, {QStringLiteral("xsdb"), who}});
            test::addRow(db, QStringLiteral("customer"),
                         {{QStringLiteral("namefull"), company}, {QStringLiteral("devpdate"), day},
                          {QStringLiteral("nowman"), who}, {QStringLiteral("xsdb"), who}});
            test::addRow(db, QStringLiteral("opportunity"),
                         {{QStringLiteral("namefull"), company}, {QStringLiteral("sellsum"), 300},
                          {QStringLiteral("backdate"), day}, {QStringLiteral("sellman"), who},
                          {QStringLiteral("xsdb"), who}});
            // 未生成 matches the choice the openers preset on the raw data page; another value here
            // could drop the rows from its report.
            test::addRow(db, QStringLiteral("material"),
                         {{QStringLiteral("namefull"), company}, {QStringLiteral("collectdate"), day},
                          {QStringLiteral("tocust"), u8("未生成")}, {QStringLiteral("collectman"), who},
                          {QStringLiteral("xsdb"), who}});
            // This table is filled with a title instead of namefull, which is why the expected
            // texts for this report say 的资料 and not 的公司.
            test::addRow(db, QStringLiteral("source"),
                         {{QStringLiteral("title"), who + u8("的资料")}, {QStringLiteral("setdate"), day},
                          {QStringLiteral("xsdb"), who}});
        }
        // The list of shown messages is shared by the whole program, so whatever the set-up left
        // there is dropped before a test counts its own.
        MessageBox::clearShown();
    }
    // The fixed time is also program-wide and would otherwise reach the next test. It is released
    // before gui_ is destroyed, as the body runs ahead of the members.
    ~PanelFixture() { Clock::release(); }

    // The name and password must match the row of 张三 in the constructor. The result has to be
    // checked, because the openers rely on the main window's buttons.
    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    StatisticsPanel& panel() { return *gui_->modules().statistics; }
    // The test's way to the data, for adding rows and breaking tables. Statements of the window
    // are watched through windows() instead.
    Database& db() { return gui_->database().db(); }
    const Session& session() { return gui_->context().session(); }
    // The window's connection, which the login opened.
    Database& windows() { return *gui_->context().database(); }
    // Returns null when no button has that name, so a renamed button makes the openers below crash
    // rather than fail a check.
    QToolButton* button(const QString& name) { return main().findChild<QToolButton*>(name); }
    void openPersonal() { button(QStringLiteral("SpeedButton208"))->click(); }
    void openTeam() { button(QStringLiteral("SpeedButton273"))->click(); }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

namespace {

// What a click showed: the preview's report, its status line and the caption meanwhile.
struct Shown {
    bool opened = false;
    PreparedReport report;
    QString status;
    QString caption;
};

// Clicks a preview button and brings back what the dialog showed. If no preview came up, opened
// stays false and the other fields stay empty, so callers check opened first.
Shown previewOf(PanelFixture& f, QAbstractButton* button, const QString& pdf = {})
{
    Shown shown;
    // Has to be set up before the click: the modal dialog keeps click() from returning until it is
    // closed. That is also why the lambda can take the local variables by reference.
    test::whenModalShown([&](QWidget* modal) {
        auto* preview = qobject_cast<ReportPreview*>(modal);
        if (!preview)
            return;
        shown.opened = true;
        // Report and status are copied out here, as the dialog is not available to the caller once
        // click() returns.
        shown.report = preview->report();
        shown.status = preview->statusLine->text();
        // Read while the preview is still open, since the window gets its normal title back
        // afterwards.
        shown.caption = f.main().windowTitle();
        if (!pdf.isEmpty())
            ReportRenderer::writePdf(preview->report(), pdf);
        // Ends the dialog, which lets the click below return.
        preview->closeButton->click();
    });
    button->click();
    return shown;
}

// Qt's warnings about a point size below zero, caught while it lives (every message still goes on
// to the test's own handler).
class FontSizeWarnings {
public:
    // Clears what an earlier instance caught before it hooks in. The state is static because Qt
    // takes a plain function pointer as its handler, so there should be one instance at a time.
    FontSizeWarnings()
    {
        caught().clear();
        previous() = qInstallMessageHandler(&FontSizeWarnings::handle);
    }
    // Puts the earlier handler back, so the object must outlive the code being watched.
    ~FontSizeWarnings() { qInstallMessageHandler(previous()); }
    // A copy would restore the handler a second time when destroyed.
    FontSizeWarnings(const FontSizeWarnings&) = delete;
    FontSizeWarnings& operator=(const FontSizeWarnings&) = delete;

    static QStringList& caught()
    {
        static QStringList messages;
        return messages;
    }

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Matches part of Qt's own wording. If Qt changed that text the list would stay empty and
        // the check on it would pass for nothing.
        if (message.contains(QLatin1String("Point size <= 0")))
            caught().append(message);
        // Passing the message on keeps the test's own log and its handling of warnings as they
        // were.
        if (previous())
            previous()(type, context, message);
    }
};

// More of the report's records of 张三 in the fixture's period than its first stretch of rows
// holds: the preview reads the others as its pages reach them.
void addRecordsOf(Database& db, StatisticsReport report, int count)
{
    // A day after the fixture's own records and still inside the period up to 20 January.
    const QDate day(2024, 1, 9);
    const QString rep = u8("张三");
    for (int i = 1; i <= count; ++i) {
        // Padded to three digits, so 7 gives 第007家公司. The names are distinct, and sorting them as
        // text follows the numbers up to 999.
        const QString company = u8("第%1家公司").arg(i, 3, 10, QLatin1Char('0'));
        switch (report) {
        // The ranking and the order report both read the orders table, so they share these rows.
        case R::Ranking:
        case R::Orders:
            test::addRow(db, QStringLiteral("orders"),
                         {{QStringLiteral("namefull"), company}, {QStringLiteral("orderno"), company + u8("单")},
                          {QStringLiteral("tlsum"), i}, {QStringLiteral("setdate"), day},
                          {QStringLiteral("salesman"), rep}, {QStringLiteral("xsdb"), rep}});
            break;
        case R::Customers:
            test::addRow(db, QStringLiteral("customer"),
                         {{QStringLiteral("namefull"), company}, {QStringLiteral("devpdate"), day},
                          {QStringLiteral("nowman"), rep}, {QStringLiteral("xsdb"), rep}});
            break;
        case R::Opportunities:
            test::addRow(db, QStringLiteral("opportunity"),
                         {{QStringLiteral("namefull"), company}, {QStringLiteral("sellsum"), i},
                          {QStringLiteral("backdate"), day}, {QStringLiteral("sellman"), rep},
                          {QStringLiteral("xsdb"), rep}});
            break;
        case R::Material:
            // Not generated into a customer, like the fixture's own rows, so the page's preset
            // choice keeps them.
            test::addRow(db, QStringLiteral("material"),
                         {{QStringLiteral("namefull"), company}, {QStringLiteral("collectdate"), day},
                          {QStringLiteral("tocust"), u8("未生成")}, {QStringLiteral("collectman"), rep},
                          {QStringLiteral("xsdb"), rep}});
            break;
        case R::Sources:
            test::addRow(db, QStringLiteral("source"),
                         {{QStringLiteral("title"), company}, {QStringLiteral("setdate"), day},
                          {QStringLiteral("xsdb"), rep}});
            break;
        }
    }
}

// Beside the test program and not in a temporary folder, so the files can be looked at after the
// run.
QString outputPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

// Drives the panel through its real buttons. Each test builds its own PanelFixture on the stack,
// so database, window and clock start afresh even after a failed check has returned early.
class TestStatisticsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As the program's start-up does.
    void initTestCase() { addCapitalAmountFunction(); }
    void init() { MessageBox::clearShown(); }

    // Each sub-page, team view: the group's rows with the report's texts.
    void previewOfEachPage_data()
    {
        // The report travels as an int and is turned back with R(report).
        QTest::addColumn<int>("report");
        QTest::addColumn<QStringList>("shown");
        // The two dates are the period the opener sets, the first of the month and the fixed
        // today, so their presence shows that the period reaches the template.
        QTest::newRow("ranking") << int(R::Ranking)
                                 << QStringList{"客户成交排行榜", "张三的公司", "李四的公司", "2024-01-01", "2024-01-20"};
        // 2469 is the sum of the two orders of 1234.5. The amount in words depends on the function
        // initTestCase registers.
        QTest::newRow("orders") << int(R::Orders)
                                << QStringList{"订单统计报表", "张三单", "李四单", "2469", "贰仟肆佰陆拾玖圆整"};
        QTest::newRow("customers") << int(R::Customers) << QStringList{"客户统计报表", "张三的公司", "李四的公司"};
        QTest::newRow("opportunities") << int(R::Opportunities) << QStringList{"商机统计报表", "600"};
        // The record of 李四 is named because it appears only if the whole group is read, not just
        // the rows of 张三.
        QTest::newRow("material") << int(R::Material) << QStringList{"原始资料统计报表", "李四的公司"};
        QTest::newRow("sources") << int(R::Sources) << QStringList{"资源库统计报表", "李四的资料"};
    }
    void previewOfEachPage()
    {
        QFETCH(int, report);
        QFETCH(QStringList, shown);
        PanelFixture f;
        QVERIFY(f.login());
        f.openTeam();
        const StatisticsPage& page = f.panel().page(R(report));
        QVERIFY(!page.rep->isHidden() && !page.repLabel->isHidden());
        // An opener leaves no sub-page chosen, so the page must be opened before its preview is
        // used.
        page.navigation->click();
        QCOMPARE(f.panel().currentPage(), page.page);
        // The page's object name keeps the six PDF files apart.
        const QString pdf = outputPath(QStringLiteral("statistics_%1.pdf").arg(page.page->objectName()));
        const Shown s = previewOf(f, page.preview, pdf);
        QVERIFY(s.opened);
        // A named object missing from a template would be reported here; the status line then says
        // which.
        QVERIFY2(s.report.warnings.isEmpty(), qPrintable(s.status));
        const QString dump = s.report.textDump();
        for (const QString& text : shown)
            QVERIFY2(dump.contains(text), qPrintable(text + QLatin1Char('\n') + dump));
        // The caption says "extracting" while the customer report is open, and is back after.
        QCOMPARE(s.caption, R(report) == R::Customers ? StatisticsPanel::extractingCaption() : Tmain::title());
        QCOMPARE(f.main().windowTitle(), Tmain::title());
        // Checked only where the text extraction tool is present. It shows that the Chinese text
        // in the file can be read back as characters, which textDump alone does not prove.
        if (R(report) == R::Orders && test::havePdfToText()) {
            const QString text = test::pdfText(pdf);
            QVERIFY(text.contains(u8("订单统计报表")));
            QVERIFY(text.contains(u8("贰仟肆佰陆拾玖圆整")));
        }
    }

    // 预览报表 works the report out on a connection of its own, off the window's thread, and its
    // pages read their rows beside the window: the window's connection reads nothing of the
    // report's table, and the preview shows, over 250 records more than its first page reads,
    // what the report laid out over the rows read on the window's connection shows.
    void previewReadsOffTheWindowsConnection_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("table");
        QTest::newRow("ranking") << int(R::Ranking) << QStringLiteral("orders");
        QTest::newRow("orders") << int(R::Orders) << QStringLiteral("orders");
        QTest::newRow("customers") << int(R::Customers) << QStringLiteral("customer");
        QTest::newRow("opportunities") << int(R::Opportunities) << QStringLiteral("opportunity");
        QTest::newRow("material") << int(R::Material) << QStringLiteral("material");
        QTest::newRow("sources") << int(R::Sources) << QStringLiteral("source");
    }
    void previewReadsOffTheWindowsConnection()
    {
        QFETCH(int, report);
        QFETCH(QString, table);
        PanelFixture f;
        // Together with the fixture's two records this makes 252 in the table. They are added
        // before the login, so the window and the preview work on the same data.
        addRecordsOf(f.db(), R(report), 250);
        QVERIFY(f.login());
        f.openTeam();
        const StatisticsPage& page = f.panel().page(R(report));
        page.navigation->click();
        // The comparison run uses the window's connection on purpose, with the same session and
        // page input as the preview will have. It must come before the observer is set, or its own
        // statements would be counted.
        const std::optional<StatisticsResult> here =
            StatisticsReports(f.windows()).run(R(report), f.session(), f.panel().input(R(report)));
        QVERIFY(here);
        // Guards the test itself: with fewer rows than one stretch the preview would have nothing
        // further to fetch, and the comparison would say nothing about the later reads.
        QVERIFY(here->rows.rowCount() > ReportData::firstStretch);
        const QString expected =
            prepareReport(ReportTemplate::load(TDataModule2::templatePath(StatisticsReports::templateName(R(report)))),
                          here->rows, {}, here->texts)
                .textDump();

        QStringList onTheWindowsConnection;
        // The blank at the end keeps a longer table name with the same beginning from matching.
        const QString read = QStringLiteral("FROM ") + table + QLatin1Char(' ');
        // The observer keeps a reference to the local list and is therefore removed right after
        // the preview.
        f.windows().setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (sql.contains(read, Qt::CaseInsensitive))
                onTheWindowsConnection << sql;
        });
        const Shown s = previewOf(f, page.preview);
        // Stands before the checks because a failing one leaves the function at once, and the
        // observer would then outlive the list it writes to.
        f.windows().setStatementObserver({});
        QVERIFY(s.opened);
        QVERIFY2(onTheWindowsConnection.isEmpty(), qPrintable(onTheWindowsConnection.join(u'\n')));
        // Equal texts mean that no row was lost, doubled or reordered where one stretch of rows
        // meets the next.
        QCOMPARE(s.report.textDump(), expected);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // The personal view: the choosers hidden, only the rep's own rows, even with a rep left in
    // the hidden chooser.
    void personalView()
    {
        PanelFixture f;
        QVERIFY(f.login());
        f.openPersonal();
        const StatisticsPage& orders = f.panel().page(R::Orders);
        QVERIFY(orders.rep->isHidden());
        QVERIFY(orders.repLabel->isHidden());
        // setEditText works on a hidden box too. The personal view must ignore this name, or the
        // order of 李四 would appear.
        orders.rep->setEditText(u8("李四"));
        orders.navigation->click();
        const Shown s = previewOf(f, orders.preview);
        QVERIFY(s.opened);
        QVERIFY(s.report.textDump().contains(u8("张三单")));
        QVERIFY(!s.report.textDump().contains(u8("李四单")));
    }

    // The openers: no sub-page, the eight choosers empty, periods from the first of the month
    // to today, option lists read again, date kinds preset.
    void openersResetThePanel()
    {
        PanelFixture f;
        QVERIFY(f.login());
        // The team view comes first so that the later switch has something to undo: a chosen page,
        // visible rep choosers, a typed option and a changed date.
        f.openTeam();
        const StatisticsPage& orders = f.panel().page(R::Orders);
        orders.navigation->click();
        auto* moneyback = f.main().findChild<QComboBox*>(QStringLiteral("ComboBox63"));
        auto* state = f.main().findChild<QComboBox*>(QStringLiteral("ComboBox52"));
        QVERIFY(moneyback && state);
        QVERIFY(!state->isEditable());
        moneyback->setEditText(u8("已回款"));
        orders.from->setDate({2023, 5, 1});
        // Added after the list has been filled once, so it can turn up only if the opener reads
        // the options again.
        test::addOption(f.db(), u8("回款状态"), u8("部分回款"));
        f.openPersonal();
        QVERIFY(f.main().modulePanel(QStringLiteral("ScrollBox36"))->isVisible());
        // The menu: [ 统计报表 ] yellow, [ 图形分析 ] white.
        QCOMPARE(f.button(QStringLiteral("SpeedButton208"))->palette().color(QPalette::ButtonText),
                 QColor(Qt::yellow));
        QCOMPARE(f.button(QStringLiteral("SpeedButton207"))->palette().color(QPalette::ButtonText),
                 QColor(Qt::white));
        QCOMPARE(f.panel().currentPage(), nullptr);
        QCOMPARE(moneyback->currentText(), QString());
        // findText returns -1 when the entry is missing, so index 0 is a hit as well.
        QVERIFY(moneyback->findText(u8("部分回款")) >= 0);
        // Goes through all the pages, not just the one changed above, because an opener resets the
        // whole panel.
        for (const StatisticsPage& p : f.panel().pages()) {
            QCOMPARE(p.from->date(), QDate(2024, 1, 1));
            QCOMPARE(p.to->date(), QDate(2024, 1, 20));
            QVERIFY(p.rep->isHidden());
        }
        QCOMPARE(orders.dateKind->currentText(), u8("创建日期"));
        QVERIFY(!orders.dateKind->isEditable());
        QCOMPARE(f.panel().page(R::Opportunities).dateKind->currentText(), u8("回访日期"));
        QVERIFY(f.panel().page(R::Material).notGenerated->isChecked());
        f.main().modulePanel(QStringLiteral("ScrollBox36"))->closeButton()->click();
        QVERIFY(!f.main().modulePanel(QStringLiteral("ScrollBox36"))->isVisible());
    }

    // Without cc8 the order button is disabled, and the handlers, called anyway, do nothing.
    void withoutTheRightNothingRuns()
    {
        // The right is removed before the fixture is built, since the login takes the rights from
        // the stored user.
        QStringList rights = test::allRights();
        rights.removeAll(QStringLiteral("cc8"));
        PanelFixture f(rights);
        QVERIFY(f.login());
        f.openTeam();
        const StatisticsPage& orders = f.panel().page(R::Orders);
        QVERIFY(!orders.navigation->isEnabled());
        // Another page's button stays enabled, so the missing right closes one report and not the
        // panel.
        QVERIFY(f.panel().page(R::Customers).navigation->isEnabled());
        // Called directly because a disabled button ignores clicks. The handler has to check the
        // right itself and leave the panel without a page.
        f.panel().SpeedButton115Click();
        QCOMPARE(f.panel().currentPage(), nullptr);
        QVERIFY(!test::opensAModal([&] { f.panel().SpeedButton103Click(); }));
        // The refusal is silent: neither a preview nor a message.
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // A statement the database refuses: its message, the caption back, no preview.
    void failedRun()
    {
        PanelFixture f;
        QVERIFY(f.login());
        f.openTeam();
        // Renaming the table after the login makes the report's statement fail while the window
        // and its connection are in order.
        f.db().exec(QStringLiteral("ALTER TABLE customer RENAME TO customer_gone"));
        // The customer report is the one that changes the window's caption while it runs, so here
        // a failure could leave the wrong caption standing.
        const StatisticsPage& customers = f.panel().page(R::Customers);
        customers.navigation->click();
        QVERIFY(!test::opensAModal([&] { customers.preview->click(); }));
        // Exactly one message, so the error is neither swallowed nor reported twice.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(f.main().windowTitle(), Tmain::title());
    }

    void missingTemplateOrObject()
    {
        PanelFixture f;
        QVERIFY(f.login());
        f.openTeam();
        const QString folder = DataFolder::path();
        // The removal is checked too: a template that was not there to begin with would make the
        // rest of this case meaningless.
        QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("source.xml"))));
        const StatisticsPage& sources = f.panel().page(R::Sources);
        sources.navigation->click();
        QVERIFY(!test::opensAModal([&] { sources.preview->click(); }));
        // Only the start is compared, as the rest of the message depends on the folder.
        QVERIFY(test::lastMessage().startsWith(u8("报表模板文件不存在：")));

        // A template without "count": the preview opens and says so.
        const QString material = QDir(folder).filePath(QStringLiteral("material.xml"));
        QFile file(material);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        // Renames the object but leaves the XML well formed, so the template loads and only the
        // lookup of "count" fails.
        xml.replace("name=\"count\"", "name=\"records\"");
        // Opening with Truncate empties the file, so the whole text has to be in memory by now.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        file.close();
        const StatisticsPage& raw = f.panel().page(R::Material);
        raw.navigation->click();
        const Shown s = previewOf(f, raw.preview);
        // Unlike a missing file, a missing object does not stop the report; it is just named in
        // the status line.
        QVERIFY(s.opened);
        QVERIFY2(s.status.contains(u8("模板中没有对象：count")), qPrintable(s.status));
    }

    // Each sub-page's caption is larger than the panel's text, which is sized in pixels (the
    // main window's 12-pixel 宋体), and building them warns of no point size.
    void captionsLargerThanTheText()
    {
        // Declared ahead of the fixture, so it is already listening while the window and panel are
        // built and still is while they are taken down.
        const FontSizeWarnings warnings;
        PanelFixture f;
        QVERIFY(f.login());
        f.openTeam();
        for (const StatisticsPage& p : f.panel().pages()) {
            const QString title = StatisticsReports::title(p.report);
            QLabel* caption = nullptr;
            // The caption has no known object name, so it is found by its text, the report's
            // title.
            for (QLabel* label : p.page->findChildren<QLabel*>())
                if (label->text() == title)
                    caption = label;
            QVERIFY2(caption, qPrintable(title));
            // pixelSize() is -1 for a font sized in points, so this confirms the case under test.
            // In a font sized in pixels the point size is -1 instead, and a caption size worked
            // out from that would be below zero.
            QVERIFY(p.page->font().pixelSize() > 0);
            // QFontInfo gives the size of the font really used, which makes caption and text
            // comparable however each was set.
            const int text = QFontInfo(p.page->font()).pixelSize();
            QVERIFY2(QFontInfo(caption->font()).pixelSize() > text,
                     qPrintable(QStringLiteral("%1: %2 px, the text %3 px")
                                    .arg(title).arg(QFontInfo(caption->font()).pixelSize()).arg(text)));
        }
        // Comparing with an empty list, rather than checking a count, prints the warnings
        // themselves on failure.
        QCOMPARE(FontSizeWarnings::caught(), QStringList());
    }

    // Checks only that the picture could be saved; what it shows is left to the eye.
    void screenshot()
    {
        PanelFixture f;
        QVERIFY(f.login());
        f.openTeam();
        f.panel().page(R::Customers).navigation->click();
        QVERIFY(test::saveWindowShot(&f.main(), QStringLiteral("statistics_ScrollBox60.png")));
    }
};

ORB_TEST(TestStatisticsPanel)
} // namespace tst_statistics_panel
#include "tst_statistics_panel.moc"
