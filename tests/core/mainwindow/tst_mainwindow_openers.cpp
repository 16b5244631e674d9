/*
 * Opens the main window's modules through their menu buttons or the navigator and checks what
 * follows: view scope, panel in front, query, rep filters, add modes, marquee line and entry
 * colours. Recording hooks are installed on the module panels, so a test can compare the exact
 * sequence of steps an opener sets off. The later tests run with a broken or lost connection and
 * check that an opener with a probe stops before its first hook, while one without a probe still
 * queries. Most tests need enterWorkingState() before the first opener, because it brings up the
 * start page they compare against.
 */
#include "tst_mainwindow_fixture.h"

#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/OpenerTable.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace tst_mainwindow_openers {

using orb::MessageBox;
using orb::test::MainFixture;

namespace {

// What the modules' hooks saw: each query with the view scope it read.
struct Recorder {
    QStringList queries;   // "panel:scope"
    QStringList steps;     // "panel:hook"
    // Keyed by panel name. The labels are children of the panel bodies, so the window owns them
    // and these are plain borrowed pointers.
    QHash<QString, QLabel*> teamOnly;
};

// Gives each panel in mainPanelSpecs() one team-only label and four hooks that write into r. The
// hooks keep r and m by reference, so both must be alive whenever a hook runs; name is captured by
// value because it ends with each turn of the loop.
void installRecorders(orb::Tmain& m, Recorder& r)
{
    for (const orb::PanelSpec& panelDef : orb::mainPanelSpecs()) {
        const QString name = panelDef.name;
        orb::MainPanel* panel = m.modulePanel(name);
        auto* filter = new QLabel(QStringLiteral("正在跟踪人："), panel->body());
        panel->addTeamOnly(filter);
        r.teamOnly.insert(name, filter);
        orb::ModuleHooks hooks;
        hooks.beforeQuery = [&r, name](const orb::Opener&) { r.steps << name + QStringLiteral(":before"); };
        hooks.query = [&r, &m, name](const orb::Opener&) {
            // The scope is read while the query runs, not afterwards, so an opener that set it too
            // late would record the old value.
            r.queries << name + u':' + m.viewScope();
            r.steps << name + QStringLiteral(":query@")
                           + (m.panelInFront() == m.modulePanel(name) ? QStringLiteral("front")
                                                                     : QStringLiteral("behind"));
        };
        hooks.opened = [&r, name](const orb::Opener&) { r.steps << name + QStringLiteral(":opened"); };
        hooks.closed = [&r, name] { r.steps << name + QStringLiteral(":closed"); };
        m.navigator().setHooks(name, hooks);
    }
}

} // namespace

class TestMainWindowOpeners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the opener table as plain data, with no window. Button names have to be unique
    // because findOpener() looks a row up by that name alone.
    void theTableIsConsistent()
    {
        QStringList buttons;
        for (const orb::Opener& row : orb::openerTable()) {
            QVERIFY2(!buttons.contains(row.button), qPrintable(row.button));
            buttons << row.button;
            // An empty panel and ScrollBox22 are the two cases allowed to have no panel spec.
            if (!row.panel.isEmpty() && row.panel != QLatin1String("ScrollBox22"))
                QVERIFY2(orb::findPanelSpec(row.panel), qPrintable(row.button));
            // A pop-up belongs to exactly those team rows that do not probe. SpeedButton107
            // probes, for example, so the right side is false and its popup has to be None.
            QCOMPARE(row.popup != orb::Popup::None, row.isTeam() && !row.probe);
            // The spec is dereferenced without a check, so a row with a marquee column must name a
            // panel that has one, and that panel's label must have a lane.
            if (!row.marqueeColumn.isEmpty())
                QVERIFY2(orb::marqueeLane(orb::findPanelSpec(row.panel)->marqueeLabel),
                         qPrintable(row.button));
        }
        // The entries of the three team pop-ups never probe; every 团队管理 entry does.
        for (const char* team : {"SpeedButton206", "SpeedButton107", "SpeedButton108",
                                 "SpeedButton132", "SpeedButton133", "SpeedButton232",
                                 "SpeedButton38"})
            QVERIFY(orb::findOpener(QLatin1String(team))->probe);
    }

    void openersRunTheProtocol_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("panel");   // empty: the panel in front does not change
        QTest::addColumn<QString>("scope");   // the view scope afterwards ("X": left as it was)
        QTest::addColumn<bool>("queried");
        QTest::addColumn<bool>("teamShown");
        QTest::addColumn<int>("addFlags");    // resource | salesInfo << 1 | product << 2 still set

        // 7 is 1 + 2 + 4: this opener leaves the three add modes as they were.
        QTest::newRow("销售管道 › 商机销售") << QStringLiteral("SpeedButton1")
            << QStringLiteral("ScrollBox13") << QStringLiteral("1") << true << false << 7;
        // The same panel as the row before, reached from the team menu: the scope becomes 2 and
        // the rep filters show.
        QTest::newRow("管道监控 › 商机销售") << QStringLiteral("SpeedButton134")
            << QStringLiteral("ScrollBox13") << QStringLiteral("2") << true << true << 7;
        // 6 is 2 + 4: opening ScrollBox3 clears the resource add mode and leaves the other two.
        QTest::newRow("销售管道 › 资源库") << QStringLiteral("SpeedButton15")
            << QStringLiteral("ScrollBox3") << QStringLiteral("1") << true << false << 6;
        QTest::newRow("管道监控 › 资源库") << QStringLiteral("SpeedButton212")
            << QStringLiteral("ScrollBox3") << QStringLiteral("2") << true << true << 6;
        // 3 is 1 + 2, so the product add mode is cleared. The rep filters show although the scope
        // is left alone, so the one cannot be derived from the other.
        QTest::newRow("我的助理 › 产品") << QStringLiteral("SpeedButton318")
            << QStringLiteral("ScrollBox101") << QStringLiteral("X") << true << true << 3;
        // 5 is 1 + 4: the sales information add mode is the one cleared here.
        QTest::newRow("助理监控 › 销售信息") << QStringLiteral("SpeedButton269")
            << QStringLiteral("ScrollBox28") << QStringLiteral("2") << true << true << 5;
        // The panel comes up and the scope changes, yet no query hook runs.
        QTest::newRow("助理监控 › 销售话术") << QStringLiteral("SpeedButton270")
            << QStringLiteral("ScrollBox29") << QStringLiteral("2") << false << true << 7;
        QTest::newRow("团队管理 › 工作计划") << QStringLiteral("SpeedButton38")
            << QStringLiteral("ScrollBox99") << QStringLiteral("X") << true << true << 7;
        QTest::newRow("团队管理 › 流程定义") << QStringLiteral("SpeedButton232")
            << QStringLiteral("ScrollBox71") << QStringLiteral("2") << false << true << 7;
        // With no panel to look up, the team filter and the last step are not compared for this
        // row; ScrollBox24 must still be in front.
        QTest::newRow("团队管理 › 管道监控 (probe only)") << QStringLiteral("SpeedButton107")
            << QString() << QStringLiteral("X") << false << true << 7;
    }
    void openersRunTheProtocol()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        QFETCH(QString, scope);
        QFETCH(bool, queried);
        QFETCH(bool, teamShown);
        QFETCH(int, addFlags);

        MainFixture f;
        orb::Tmain& m = f.main();
        Recorder r;
        installRecorders(m, r);
        m.enterWorkingState();
        // No opener in the data sets "X", so finding it afterwards proves that the scope was left
        // alone, and finding 1 or 2 proves that it was set.
        m.setViewScope(QStringLiteral("X"));
        // All three start set, so a mode the opener clears shows up as a missing bit in stillSet
        // below.
        m.resourceAddMode = m.salesInfoAddMode = m.productAddMode = 1;

        // Through the entry itself, as the user clicks it.
        m.findChild<QToolButton*>(button)->click();

        QCOMPARE(m.viewScope(), scope);
        QCOMPARE(m.panelInFront()->objectName(),
                 panel.isEmpty() ? QStringLiteral("ScrollBox24") : panel);
        // The recorded scope must equal the final one, which holds only if the scope is set before
        // the query. SpeedButton1 has to give exactly one entry, "ScrollBox13:1".
        if (queried)
            QCOMPARE(r.queries, QStringList{panel + u':' + scope});
        else
            QVERIFY(r.queries.isEmpty());
        if (!panel.isEmpty()) {
            // isVisibleTo() asks whether the label would show if its panel did, so the answer does
            // not depend on the window being on screen.
            QCOMPARE(r.teamOnly[panel]->isVisibleTo(m.modulePanel(panel)), teamShown);
            QCOMPARE(r.steps.last(), panel + QStringLiteral(":opened"));
        }
        // Packs the modes into the bits of the addFlags column: with only the resource mode
        // cleared this is 0 | 2 | 4 = 6.
        const int stillSet = (m.resourceAddMode ? 1 : 0) | (m.salesInfoAddMode ? 2 : 0)
                             | (m.productAddMode ? 4 : 0);
        QCOMPARE(stillSet, addFlags);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // Pins down the moment of the query relative to the panel change. The row decides it:
    // SpeedButton1 queries while its panel is still behind, the other two when theirs is already
    // in front.
    void queriesRunWhereTheRowSays()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        Recorder r;
        installRecorders(m, r);
        m.enterWorkingState();

        m.navigator().open(QStringLiteral("SpeedButton1"));  // before the panel comes up
        m.navigator().open(QStringLiteral("SpeedButton206")); // after it
        m.navigator().open(QStringLiteral("SpeedButton318")); // after the panel and its tab
        // Each opener yields before, query and opened in that order. No closed step appears
        // between them, so moving on to another module does not run the closed hook of the one
        // left behind.
        QCOMPARE(r.steps, (QStringList{
            QStringLiteral("ScrollBox13:before"), QStringLiteral("ScrollBox13:query@behind"),
            QStringLiteral("ScrollBox13:opened"),
            QStringLiteral("ScrollBox73:before"), QStringLiteral("ScrollBox73:query@front"),
            QStringLiteral("ScrollBox73:opened"),
            QStringLiteral("ScrollBox101:before"), QStringLiteral("ScrollBox101:query@front"),
            QStringLiteral("ScrollBox101:opened")}));
    }

    void personalAfterTeamHidesTheRepFiltersAgain()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        Recorder r;
        installRecorders(m, r);
        auto* items = new QComboBox(m.ScrollBox7->body());
        // The box must be known to the panel before the first opener runs, because opening is what
        // fills it.
        m.ScrollBox7->setAnalysisBox(items);
        m.enterWorkingState();

        m.navigator().open(QStringLiteral("SpeedButton_f2b"));
        QVERIFY(r.teamOnly[QStringLiteral("ScrollBox7")]->isVisibleTo(m.ScrollBox7));
        // 8 personal items plus the 3 team extras of ScrollBox7, the tracked-by entry being the
        // last at index 10.
        QCOMPARE(items->count(), 11);
        QCOMPARE(items->itemText(10), QStringLiteral("正在跟踪人"));

        m.navigator().open(QStringLiteral("SpeedButton_a2"));
        QVERIFY(!r.teamOnly[QStringLiteral("ScrollBox7")]->isVisibleTo(m.ScrollBox7));
        // Back to 8 means the box is refilled on each opening; merely appending would have left 11
        // or more.
        QCOMPARE(items->count(), 8);
        QCOMPARE(r.queries, (QStringList{QStringLiteral("ScrollBox7:2"),
                                         QStringLiteral("ScrollBox7:1")}));
    }

    void analysisItems_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("personal");
        QTest::addColumn<QStringList>("teamExtra");
        QTest::newRow("商机") << QStringLiteral("ScrollBox13") << 11
                            << QStringList{QStringLiteral("销售代表"), QStringLiteral("创建人")};
        QTest::newRow("客户") << QStringLiteral("ScrollBox7") << 8
                            << QStringList{QStringLiteral("收集人"), QStringLiteral("开发人"),
                                           QStringLiteral("正在跟踪人")};
        QTest::newRow("线索") << QStringLiteral("ScrollBox4") << 5
                            << QStringList{QStringLiteral("收集人"), QStringLiteral("开发人")};
        QTest::newRow("订单") << QStringLiteral("ScrollBox20") << 9
                            << QStringList{QStringLiteral("跟踪人"), QStringLiteral("销售代表")};
        // A panel without analysis items gives an empty list in both views.
        QTest::newRow("no analysis tab") << QStringLiteral("ScrollBox3") << 0 << QStringList{};
    }
    void analysisItems()
    {
        QFETCH(QString, panel);
        QFETCH(int, personal);
        QFETCH(QStringList, teamExtra);
        const QStringList own = orb::analysisItems(panel, false);
        QCOMPARE(own.size(), personal);
        // The team list is the personal list with the extras at its end, so a personal item keeps
        // its index in both views.
        QCOMPARE(orb::analysisItems(panel, true), own + teamExtra);
    }

    void personalOpenersShowTheMotivationLine()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        m.enterWorkingState();
        // Written after the working state is entered, so the label still shows the default line
        // until an opener reads the table.
        f.db().exec(QStringLiteral("INSERT INTO powerwords (powerID, opportunity, xsdb) "
                                   "VALUES (?, ?, ?)"),
                    {1, QStringLiteral("  今天再签一单！ "), MainFixture::rep()});
        QLabel* line = m.ScrollBox13->marqueeLabel();
        QCOMPARE(line->text(), orb::Marquee::defaultLine());

        m.navigator().open(QStringLiteral("SpeedButton1"));
        // The stored text has blanks at both ends; the label gets it trimmed.
        QCOMPARE(line->text(), QStringLiteral("今天再签一单！"));
        // 350 is the starting position of this lane, so the line begins its run again when the
        // module opens.
        QCOMPARE(line->x(), 350);
        QVERIFY(line->isVisibleTo(m.ScrollBox13));
        QVERIFY(m.marquee().running());

        // No row: an empty line, still no error.
        m.navigator().open(QStringLiteral("SpeedButton21"));
        QVERIFY(m.ScrollBox20->marqueeLabel()->text().isEmpty());

        // The team opener hides the strip and leaves the line alone.
        m.navigator().open(QStringLiteral("SpeedButton134"));
        QVERIFY(!m.ScrollBox13->marqueePanel()->isVisibleTo(m.ScrollBox13));
        QCOMPARE(line->text(), QStringLiteral("今天再签一单！"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // A service that refuses its input with an English program error: the handler's catch
    // shows the short Chinese failure text, never the English one, and the window goes on.
    void aProgramFaultReachesTheUserInChinese()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        // Silences the expected warning and also demands it: QTest fails a test whose ignored
        // message never arrives. The English detail thus belongs in the log, not in the box.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a powerwords column")));
        QVERIFY(m.motivationLine(QStringLiteral("no_such_column")).isEmpty());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, orb::unexpectedFailureMessage());
        QVERIFY(!MessageBox::shown().first().text.contains(QLatin1String("powerwords")));
    }

    // The module last opened is yellow and other entries of its menu are white. Opening another
    // module has to turn the earlier yellow entry white again, which the second step checks with
    // SpeedButton_a2.
    void entriesAreColouredInTheirSubMenu()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        m.enterWorkingState();
        // The colour of an entry that takes no part in the highlighting; it must be neither white
        // nor yellow after an opener ran.
        const QColor plain(0xEA, 0xF9, 0xFD);
        auto colour = [](QWidget* w) { return w->palette().color(QPalette::ButtonText); };

        m.navigator().open(QStringLiteral("SpeedButton_a2"));
        QCOMPARE(colour(m.SpeedButton_a2), QColor(Qt::yellow));
        QCOMPARE(colour(m.SpeedButton1), QColor(Qt::white));
        QCOMPARE(colour(m.SpeedButton348), plain); // 售后服务 is never coloured

        // A team opener colours the same entry of the personal menu.
        m.navigator().open(QStringLiteral("SpeedButton134"));
        QCOMPARE(colour(m.SpeedButton1), QColor(Qt::yellow));
        QCOMPARE(colour(m.SpeedButton_a2), QColor(Qt::white));

        m.navigator().open(QStringLiteral("SpeedButton272"));
        QCOMPARE(colour(m.SpeedButton207), QColor(Qt::yellow));
        QCOMPARE(colour(m.SpeedButton208), QColor(Qt::white));
        QVERIFY(!m.Panel62->isVisible());
    }

    void namedTabIsMadeActive()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        auto* pages = new QTabWidget(m.ScrollBox4->body());
        pages->addTab(new QWidget, QStringLiteral(" 原始资料 "));
        pages->addTab(new QWidget, QStringLiteral(" 线索分析 "));
        // The first tab added becomes current by itself, so the second is selected here; otherwise
        // the check would pass without the opener switching anything. The captions carry blanks at
        // both ends and the opener must still find its tab.
        pages->setCurrentIndex(1);
        m.ScrollBox4->setPageControl(pages);
        m.navigator().open(QStringLiteral("SpeedButton3"));
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(m.windowTitle(), orb::Tmain::title()); // the progress caption is gone again
    }

    void closingAModuleShowsTheStartPage()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        Recorder r;
        installRecorders(m, r);
        m.enterWorkingState();
        m.navigator().open(QStringLiteral("SpeedButton1"));
        QCOMPARE(m.panelInFront(), m.ScrollBox13);
        // Drops the steps of the opening, so that the list below holds nothing but what closing
        // caused.
        r.steps.clear();

        m.ScrollBox13->closeButton()->click();
        QCOMPARE(m.panelInFront(), m.ScrollBox24);
        QCOMPARE(r.steps, QStringList{QStringLiteral("ScrollBox13:closed")});
        QCOMPARE(m.ScrollBox13->closeButton()->objectName(), QStringLiteral("SpeedButton61"));
    }

    void toolbarButtonsOpenTheirDialogsWithTheirTag()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        m.enterWorkingState();
        QList<QPair<QWidget*, int>> opened;
        // Replaces the real dialog with a recorder, so the click can be checked for its owner and
        // tag without a window that waits for input.
        m.navigator().setDialogOpener(QStringLiteral("Tnewoppty"),
                                      [&opened](QWidget* owner, int tag) {
                                          opened.append({owner, tag});
                                      });
        const QString scope = m.viewScope();
        m.SpeedButton245->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first, &m);
        QCOMPARE(opened.first().second, 4);
        // Toolbar dialogs stand outside the opener protocol: the scope stays as it was.
        QCOMPARE(m.viewScope(), scope);

        // A dialog that no module has registered yet: nothing happens.
        m.SpeedButton247->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(m.panelInFront(), m.ScrollBox24);
        QCOMPARE(orb::findToolbarOpener(QStringLiteral("SpeedButton263"))->tag, 0);
        QCOMPARE(orb::findToolbarOpener(QStringLiteral("SpeedButton244"))->tag, 3);
    }

    // --- The connection probe -----------------------------------------------------------------

    void aFailedProbeShowsItsMessageAndStopsTheOpener_data()
    {
        // Three kinds of button lead into the probe, and a failure must stop them in the same way
        // with one message.
        QTest::addColumn<QString>("button");
        QTest::newRow("group button") << QStringLiteral("SpeedButton_2");
        QTest::newRow("marked opener") << QStringLiteral("SpeedButton1");
        QTest::newRow("team entry") << QStringLiteral("SpeedButton206");
    }
    void aFailedProbeShowsItsMessageAndStopsTheOpener()
    {
        QFETCH(QString, button);
        MainFixture f(MainFixture::Connection::Broken);
        orb::Tmain& m = f.main();
        Recorder r;
        installRecorders(m, r);
        m.enterWorkingState();
        m.setViewScope(QStringLiteral("X"));

        m.findChild<QToolButton*>(button)->click();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, orb::test::probeMessage());
        // Nothing after the probe happened.
        QCOMPARE(m.viewScope(), QStringLiteral("X"));
        QCOMPARE(m.panelInFront(), m.ScrollBox24);
        // Not even the before hook ran, so the probe comes ahead of the module's own code.
        QVERIFY(r.steps.isEmpty());
        QVERIFY(m.Panel1->isVisible());
        QVERIFY(!m.Panel2->isVisible());
    }

    // A probe that finds the connection lost says so as any database action does, once per
    // click, and the program goes on.
    void aProbeThatLostItsConnectionReportsAndGoesOn()
    {
        // With the server there is no local file whose removal could cut the connection.
        if (orb::test::TestDatabase::usesPostgres())
            QSKIP("the embedded database's file is what goes away here");
        MainFixture f;
        orb::Tmain& m = f.main();
        Recorder r;
        installRecorders(m, r);
        m.enterWorkingState();
        QVERIFY(QFile::remove(f.db().settings().file));
        // Makes sure the loss is really noticed as a DbError before the clicks are judged; without
        // it the test could pass or fail for another reason.
        QVERIFY_THROWS_EXCEPTION(orb::DbError,
                                 f.db().exec(QStringLiteral("UPDATE users SET pictag = '1'")));

        m.findChild<QToolButton*>(QStringLiteral("SpeedButton_2"))->click();
        m.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();

        // Two clicks, two messages: the first failure neither silences the second nor repeats
        // itself.
        QCOMPARE(MessageBox::shown().size(), 2);
        for (const auto& shown : MessageBox::shown())
            QCOMPARE(shown.text, QStringLiteral("数据库文件已被移走或删除，没有读到资料。"));
        QVERIFY(r.steps.isEmpty());
        QCOMPARE(m.panelInFront(), m.ScrollBox24);
        // SQLite by default creates a missing file when it opens a database, so this guards
        // against a fresh empty one appearing under the old name.
        QVERIFY(!QFileInfo::exists(f.db().settings().file));
    }

    // The flow table is missing here as in the failed-probe test, yet SpeedButton21 reaches its
    // query, because its row does not ask for the probe.
    void openersWithoutTheProbeGoStraightToTheirQuery()
    {
        MainFixture f(MainFixture::Connection::Broken);
        orb::Tmain& m = f.main();
        Recorder r;
        installRecorders(m, r);
        m.navigator().open(QStringLiteral("SpeedButton21"));
        QCOMPARE(r.queries, QStringList{QStringLiteral("ScrollBox20:1")});
    }

    void aFailedProbeWhileClosingSavesNothing()
    {
        MainFixture f(MainFixture::Connection::Broken);
        orb::Tmain& m = f.main();
        m.RadioButton2->setChecked(true);
        m.Edit11->setText(QStringLiteral("/home/zs/new.png"));
        // Queued before close(), which shows its first box while it runs and needs an answer to go
        // on.
        MessageBox::queueAnswer(MessageBox::Answer::Ok);
        // The failed probe does not keep the window open; it only prevents the saving.
        QVERIFY(m.close());
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(1).text, orb::test::probeMessage());
        // The fixture wrote "0" into the user's row, so the changed radio button and path did not
        // reach it.
        QCOMPARE(f.pictureSetting(QStringLiteral("pictag")), QStringLiteral("0"));
    }
};

ORB_TEST(TestMainWindowOpeners)
} // namespace tst_mainwindow_openers
#include "tst_mainwindow_openers.moc"
