/*
 * Drives the main window, orb::Tmain, from creation through login state, menu band, start page and
 * links to closing, and checks what the user would see. Window tests build their own MainFixture,
 * which supplies the window and, unless Connection::None is passed, a database that the test seeds
 * or reads through f.db(). Free functions such as startGeometry, applyPresets and startPageFor are
 * checked without a window from the fixture. Message boxes and opened addresses are recorded and
 * read back after the action. Anything that answers a dialog has to be queued or registered before
 * the click or close that raises it.
 */
#include "tst_mainwindow_fixture.h"

#include "core/mainwindow/MainLinks.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/MainPresets.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Taboutform.h"
#include "core/mainwindow/VendorPage.h"
#include "core/session/MainRights.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/Settings.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OptionalDateEdit.h"
#include "support/ModalDialogs.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

namespace tst_mainwindow {

using orb::MessageBox;
using orb::test::MainFixture;

namespace {

// Group buttons show their selection by the ButtonText role of their palette, so the colour is
// read from there: yellow for the selected group, white for the others.
QColor caption(const QWidget* widget)
{
    return widget->palette().color(QPalette::ButtonText);
}

// Both keys are written on every call. Leaving out the training address therefore overwrites an
// earlier one with a null string instead of keeping it.
void setVendorSettings(const QString& base, const QString& training = {})
{
    auto settings = orb::Settings::open();
    settings->setValue(QStringLiteral("vendor/baseUrl"), base);
    settings->setValue(QStringLiteral("vendor/trainingUrl"), training);
}

} // namespace

// Qt Test runs the private slots as tests and feeds each X from the rows of X_data where that
// exists, so the two names must stay paired. Because a Q_OBJECT class is defined in a .cpp file,
// its .moc has to be included at the end.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- Creation ----------------------------------------------------------------------------

    void startGeometry_data()
    {
        // The screen decides whether the window is centred, and the desktop, the screen less any
        // taskbar, is what it is centred on. The expected size is 800 × 577 in every row.
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<QRect>("expected");
        // The window is 577 high and the desktop only 570, so centring would put the top edge
        // above the screen. The small screen gets the corner instead.
        QTest::newRow("800 × 600: top left")
            << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 570) << QRect(0, 0, 800, 577);
        // x is (1024 - 800) / 2 = 112. y is (738 - 577) / 2 = 80.5, cut to 80; measured on the
        // full 768 it would be 95.
        QTest::newRow("1024 × 768: centred on the desktop")
            << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 738) << QRect(112, 80, 800, 577);
        // A width of 800 alone does not select the corner. x is 0 because (800 - 800) / 2 is 0,
        // while y is (1280 - 577) / 2 = 351.5, cut to 351.
        QTest::newRow("800 wide but taller: centred")
            << QRect(0, 0, 800, 1280) << QRect(0, 0, 800, 1280) << QRect(0, 351, 800, 577);
    }
    void startGeometry()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, desktop);
        QFETCH(QRect, expected);
        QCOMPARE(orb::Tmain::startGeometry(screen, desktop), expected);
    }

    void creationLeavesOnlyTheLoginPanelAndTheLinks()
    {
        // Creation must work with no database connection, since this is the state in which the
        // login panel waits.
        MainFixture f(MainFixture::Connection::None);
        orb::Tmain& m = f.main();
        QCOMPARE(m.panelInFront(), m.ScrollBox27);
        QCOMPARE(m.size(), QSize(800, 577));
        // isVisible() is also false for a widget whose ancestor is hidden. The loop thus checks
        // what is on screen, not each widget's own show or hide flag.
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 m.SpeedButton7, m.Label607, m.Panel1, m.Panel2, m.Panel12, m.Panel13, m.Panel14,
                 m.Panel61, m.Panel62, m.Image_up, m.Image_down, m.Image_tel, m.Image_mywarn1,
                 m.DBGridEh_sendtext, m.SpeedButton263, m.SpeedButton244, m.SpeedButton_1,
                 m.SpeedButton_6, m.Image_1})
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        for (QToolButton* link : {m.SpeedButton248, m.SpeedButton249, m.SpeedButton250,
                                  m.SpeedButn251, m.SpeedButton251})
            QVERIFY(link->isVisible());
        QVERIFY(m.Label_user->text().isEmpty());
        QVERIFY(!m.Timer2->isActive());
        QVERIFY(!m.Timer3->isActive());
        QVERIFY(!m.marquee().running());
        // Left edges in pixels of the original's 9-point font, scaled with the window's font.
        for (QWidget* bar : {m.Panel1, m.Panel2, m.Panel12, m.Panel13})
            QCOMPARE(bar->pos(), QPoint(orb::scaledWidth(89, &m), 112));
        // The three pop-ups stand one entry width apart: 184, 256 and 328 before scaling, in steps
        // of 72. The vertical position is not scaled with the font.
        QCOMPARE(m.Panel14->pos(), QPoint(orb::scaledWidth(184, &m), 131));
        QCOMPARE(m.Panel61->pos(), QPoint(orb::scaledWidth(256, &m), 131));
        QCOMPARE(m.Panel62->pos(), QPoint(orb::scaledWidth(328, &m), 131));
    }

    // The band's message strip lists the inbox under no title row, and is not there at all while
    // the inbox is empty: no view on the band stands blank.
    void messageStripShowsOnlyWithMessages()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        orb::Dataset inbox(&f.db(), QStringLiteral("sendtext"));
        auto reload = [&] { inbox.open(QStringLiteral("SELECT * FROM sendtext ORDER BY id DESC")); };
        // Collects names rather than a count, so that a failed comparison tells which view stood
        // blank. Only views parented directly to Panel_menu are looked at; one nested deeper in
        // the band would be missed.
        auto blankViews = [&] {
            QStringList blank;
            for (const QAbstractItemView* view :
                 m.Panel_menu->findChildren<QAbstractItemView*>(Qt::FindDirectChildrenOnly)) {
                if (view->isVisible() && view->model()->rowCount() == 0)
                    blank.append(view->objectName());
            }
            return blank;
        };
        reload();
        // The dataset is handed over once. The later steps only reopen it, so the strip has to
        // follow the dataset by itself to appear and vanish again.
        m.showMessages(inbox);
        QVERIFY(!m.DBGridEh_sendtext->isVisible());
        QCOMPARE(blankViews(), QStringList());

        // The row goes straight to the table, past the dataset, and the strip cannot know of it
        // until reload() runs the query again.
        f.db().exec(QStringLiteral("INSERT INTO sendtext (id, senddate, sendtime, sender, inder, "
                                   "sendtitle, sendtext) VALUES (1, ?, ?, ?, ?, ?, ?)"),
                    {QDate(2026, 12, 1), QStringLiteral("9:05"), QStringLiteral("李四"),
                     QStringLiteral("所有人"), QStringLiteral("周会改到周五"), QStringLiteral("下午三点")});
        reload();
        QVERIFY(m.DBGridEh_sendtext->isVisible());
        QVERIFY(m.DBGridEh_sendtext->horizontalHeader()->isHidden());
        QVERIFY(m.DBGridEh_sendtext->font().underline());
        QStringList cells;
        for (int c = 0; c < m.DBGridEh_sendtext->model()->columnCount(); ++c)
            cells.append(m.DBGridEh_sendtext->model()->index(0, c).data().toString());
        // Four of the selected columns are shown, in the order date, time, title, sender. The date
        // comes out in ISO form, while the time is stored as text and keeps its single-digit hour.
        QCOMPARE(cells, (QStringList{"2026-12-01", "9:05", "周会改到周五", "李四"}));
        QCOMPARE(blankViews(), QStringList());

        // Emptying the inbox after it had a message checks the way back: the strip must hide
        // again, not merely start hidden.
        f.db().exec(QStringLiteral("DELETE FROM sendtext"));
        reload();
        QVERIFY(!m.DBGridEh_sendtext->isVisible());
    }

    void everyModulePanelIsAPageOfTheClientArea()
    {
        MainFixture f(MainFixture::Connection::None);
        orb::Tmain& m = f.main();
        // One page per PanelSpec plus two further pages. A panel added twice, or created but never
        // added, shifts this count even if the lookups by name below succeed.
        QCOMPARE(m.Panel_main->count(), int(orb::mainPanelSpecs().size()) + 2);
        for (const orb::PanelSpec& panelDef : orb::mainPanelSpecs()) {
            orb::MainPanel* panel = m.modulePanel(panelDef.name);
            QVERIFY2(panel, qPrintable(panelDef.name));
            QCOMPARE(panel->titleLabel()->text(), panelDef.title);
            // A close button exists exactly when the spec names one; an empty name means the panel
            // has none.
            QCOMPARE(panel->closeButton() != nullptr, !panelDef.closeButton.isEmpty());
            QVERIFY(m.Panel_main->indexOf(panel) >= 0);
        }
        QVERIFY(m.Panel_main->indexOf(m.ScrollBox24) >= 0);
        // Every control the rights govern exists under its name.
        for (const orb::MenuRight& right : orb::menuRights())
            QVERIFY2(m.findChild<QWidget*>(right.control), qPrintable(right.right));
    }

    void presetsSetDatesFromTheClock()
    {
        // No main window is needed here: the presets find their controls by object name under
        // whatever parent they are given, so a plain widget with matching names will do.
        orb::test::TestEnvironment env;
        // With today fixed at 15 March 2024 the two kinds of date preset can be told apart: the
        // first of the month gives 1 March, today gives 15 March.
        orb::Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));

        // The modules' controls as they will be named.
        QWidget window;
        // The starting values differ from the preset ones throughout: dates in 2000, the second
        // tab, the second radio button, a filled list. A preset that did nothing would leave them
        // standing and fail below.
        auto* from = new QDateEdit(QDate(2000, 1, 1), &window);
        from->setObjectName(QStringLiteral("DateTimePicker5"));
        auto* to = new QDateEdit(QDate(2000, 1, 1), &window);
        to->setObjectName(QStringLiteral("DateTimePicker42"));
        auto* optional = new orb::OptionalDateEdit(&window);
        optional->setObjectName(QStringLiteral("DateTimePicker59"));
        auto* hiddenPicker = new QDateEdit(&window);
        hiddenPicker->setObjectName(QStringLiteral("DateTimePicker48"));
        auto* field = new QComboBox(&window);
        field->setObjectName(QStringLiteral("ComboBox33"));
        field->addItems({QStringLiteral("回访日期"), QStringLiteral("最近联系日期")});
        auto* reps = new QComboBox(&window);
        reps->setObjectName(QStringLiteral("ComboBox66"));
        reps->addItems({QStringLiteral("张三"), QStringLiteral("李四")});
        auto* pages = new QTabWidget(&window);
        pages->setObjectName(QStringLiteral("PageControl4"));
        pages->addTab(new QWidget, QStringLiteral("潜在客户跟踪"));
        pages->addTab(new QWidget, QStringLiteral("成交客户跟踪"));
        pages->setCurrentIndex(1);
        auto* group = new QGroupBox(&window);
        group->setObjectName(QStringLiteral("RadioGroup2"));
        new QRadioButton(QStringLiteral("个人跟踪"), group);
        auto* second = new QRadioButton(QStringLiteral("协同跟踪"), group);
        second->setChecked(true);
        bool changed = false;
        // Connected after addItems(), because filling an empty combo box moves its index from -1
        // to 0 and emits this signal. From here on only a change made by the presets could set the
        // flag.
        connect(field, &QComboBox::currentIndexChanged, this, [&changed] { changed = true; });
        // The window must be on screen before the presets run. Otherwise hiddenPicker would count
        // as invisible anyway and the check on it would prove nothing.
        window.show();

        const int applied =
            orb::applyPresets(&window, orb::formCreatePresets(), orb::Clock::today());

        // The result counts presets, not controls: seven controls take one preset each and the
        // hidden picker takes two, 7 + 2 = 9.
        QCOMPARE(applied, 9); // DateTimePicker48 is set and hidden: two presets
        QCOMPARE(from->date(), QDate(2024, 3, 1));
        QCOMPARE(to->date(), QDate(2024, 3, 15));
        QCOMPARE(optional->date(), QDate(2024, 3, 1));
        QCOMPARE(hiddenPicker->date(), QDate(2024, 3, 15));
        QVERIFY(!hiddenPicker->isVisible());
        // The box started on its first entry, so the preset has to select the second one, and do
        // so without letting currentIndexChanged through.
        QCOMPARE(field->currentText(), QStringLiteral("最近联系日期"));
        QCOMPARE(reps->count(), 0);
        QCOMPARE(pages->currentIndex(), 0);
        // Qt refuses to uncheck the checked button of an auto-exclusive set through
        // setChecked(false) alone. The preset must check its sibling or lift the exclusivity to
        // reach this state.
        QVERIFY(!second->isChecked());
        QVERIFY2(!changed, "presets must not run the modules' handlers");
    }

    void firstOfMonth()
    {
        // A leap day and a date that already is the first of its month; the latter must come back
        // unchanged.
        QCOMPARE(orb::firstOfMonth(QDate(2024, 2, 29)), QDate(2024, 2, 1));
        QCOMPARE(orb::firstOfMonth(QDate(2025, 1, 1)), QDate(2025, 1, 1));
    }

    // --- Working state, groups, pop-ups -------------------------------------------------------

    void workingStateShowsTheMenuBandAndTheStartPage()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        m.enterWorkingState();
        // The start page replaces the login as the page in front, so both are checked: one panel
        // forward, the other gone.
        QCOMPARE(m.panelInFront(), m.ScrollBox24);
        QVERIFY(!m.ScrollBox27->isVisible());
        for (QWidget* shown : std::initializer_list<QWidget*>{
                 m.SpeedButton7, m.Image28, m.Label607, m.Panel1, m.SpeedButton244,
                 m.SpeedButton245, m.SpeedButton246, m.SpeedButton247, m.SpeedButton263,
                 m.Image_up, m.Image_tel, m.Image_task, m.Image_newwarn, m.Image_mywarn1})
            QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
        // Image_up and Image_down are the two halves of one toggle. With the band open only the
        // collapsing one shows, and of the sub-menus only the first group's.
        QVERIFY(!m.Image_down->isVisible());
        QVERIFY(!m.Panel2->isVisible());
    }

    void groupButtonsSwitchSubMenusAndColours()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        m.enterWorkingState();
        m.selectGroup(1);
        QCOMPARE(caption(m.SpeedButton_1), QColor(Qt::yellow));
        QCOMPARE(caption(m.SpeedButton_2), QColor(Qt::white));

        // Two pop-ups are opened and a module is brought to the front so that the group change has
        // something to undo: Panel14 has to close, Panel61 has to stay, and the start page has to
        // return.
        m.Panel61->show();
        m.Panel14->show();
        m.showPanel(m.ScrollBox13);
        m.groupClick(2);
        QVERIFY(m.Panel2->isVisible());
        QVERIFY(!m.Panel1->isVisible());
        QVERIFY(!m.Panel14->isVisible());
        QVERIFY2(m.Panel61->isVisible(), "the other pop-ups are left as they are");
        QCOMPARE(caption(m.SpeedButton_2), QColor(Qt::yellow));
        QCOMPARE(caption(m.SpeedButton_1), QColor(Qt::white));
        QCOMPARE(m.panelInFront(), m.ScrollBox24);

        // 基础信息 opens its panel directly and hides every sub-menu.
        m.groupClick(4);
        // Group 4 is the exception to the rule checked above: it brings a module panel to the
        // front, not the start page, and leaves no sub-menu bar visible.
        QCOMPARE(m.panelInFront(), m.ScrollBox43);
        for (QWidget* bar : {m.Panel1, m.Panel2, m.Panel12, m.Panel13})
            QVERIFY(!bar->isVisible());
        QCOMPARE(caption(m.SpeedButton_4), QColor(Qt::yellow));
    }

    void teamPopupsOpenOnHoverAndCloseOverTheirHideAreas()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        m.enterWorkingState();
        m.groupClick(6);
        // sendEvent() delivers at once and does not take ownership, so one event on the stack can
        // be sent repeatedly. A plain Enter event also spares the test from moving the real
        // pointer.
        QEvent enter(QEvent::Enter);

        QCoreApplication::sendEvent(m.SpeedButton107, &enter);
        QVERIFY(m.Panel14->isVisible());
        // Hovering the next entry swaps the pop-ups: Panel61 opens and Panel14 closes in the same
        // step.
        QCoreApplication::sendEvent(m.SpeedButton108, &enter);
        QVERIFY(m.Panel61->isVisible());
        QVERIFY(!m.Panel14->isVisible());

        // Over the start page only the pipeline pop-up closes.
        QCoreApplication::sendEvent(m.SpeedButton107, &enter);
        // Panel61 is shown directly, since hovering its own entry would close Panel14, as seen
        // just above, and both must be open for the next check.
        m.Panel61->show();
        // A move with no button held, as sent while the pointer merely passes over. The start page
        // and the consoles' titles react to this move, Image143 to an Enter event.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m.ScrollBox24, &move);
        QVERIFY(!m.Panel14->isVisible());
        QVERIFY(m.Panel61->isVisible());

        // Over the band's picture all of them close; over a console's title too.
        QCoreApplication::sendEvent(m.Image143, &enter);
        QVERIFY(!m.Panel61->isVisible());
        QCoreApplication::sendEvent(m.SpeedButton132, &enter);
        QVERIFY(m.Panel62->isVisible());
        QCoreApplication::sendEvent(m.ScrollBox13->titleLabel(), &move);
        QVERIFY(!m.Panel62->isVisible());

        // The raw-data console's title picture closes only the pipeline pop-up.
        QCoreApplication::sendEvent(m.SpeedButton108, &enter);
        // Opening Panel61 has already closed Panel14, so what counts here is that the move over
        // this picture leaves Panel61 open, unlike the move over the title label of ScrollBox13.
        QCoreApplication::sendEvent(m.ScrollBox2->titlePicture(), &move);
        QVERIFY(m.Panel61->isVisible());
    }

    void popupsArePlacedUnderTheirEntries()
    {
        MainFixture f(MainFixture::Connection::None);
        orb::Tmain& m = f.main();
        // As the rights pass packs the team bar: 管道监控 first, 助理监控 and 分析决策 next.
        m.SpeedButton107->move(0, 1);
        // The entries are set 72 pixels apart by hand, in place of the rights pass, which gives
        // the pop-ups known positions to follow.
        m.SpeedButton108->move(72, 1);
        m.SpeedButton132->move(144, 1);
        // The positions are read from the buttons when this is called, so it has to come after the
        // moves. Moving an entry later needs another call.
        m.placeTeamPopups();
        // The team bar starts at 89 pixels of the original's font, after the 23-pixel strip.
        QCOMPARE(m.Panel13->x(), orb::scaledWidth(89, &m));
        // Each pop-up stands at bar + entry + 23. With an unscaled font that is 89 + 0 + 23 = 112,
        // then 89 + 72 + 23 = 184 and 89 + 144 + 23 = 256. Only the 89 is scaled; the entry
        // positions are already in window pixels.
        QCOMPARE(m.Panel14->x(), m.Panel13->x() + 0 + 23);
        QCOMPARE(m.Panel61->x(), m.Panel13->x() + 72 + 23);
        QCOMPARE(m.Panel62->x(), m.Panel13->x() + 144 + 23);
        QCOMPARE(m.Panel14->y(), 131);
    }

    void menuBandCollapsesAndComesBack()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        m.enterWorkingState();
        // Taken while the band is still open, as the height to be exceeded once the client area
        // grows into the freed space.
        const int fullHeight = m.Panel_main->height();
        QTest::mouseClick(m.Image_up, Qt::LeftButton);
        QVERIFY(!m.Panel_menu->isVisible());
        QVERIFY(m.Image_down->isVisible());
        QVERIFY(!m.Image_up->isVisible());
        // Hiding the band only posts a layout request, and the new height arrives when the event
        // loop handles it. QTRY_VERIFY keeps processing events until then, where a plain QVERIFY
        // could read the old height.
        QTRY_VERIFY(m.Panel_main->height() > fullHeight);
        QTest::mouseClick(m.Image_down, Qt::LeftButton);
        QVERIFY(m.Panel_menu->isVisible());
        QVERIFY(m.Image_up->isVisible());
        QVERIFY(!m.Image_down->isVisible());
    }

    // --- Start page ---------------------------------------------------------------------------

    void startPageChoice_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("expected"); // "default" for the data folder's page
        QTest::newRow("no root") << QString() << QStringLiteral("default");
        QTest::newRow("blank root") << QStringLiteral("   ") << QStringLiteral("default");
        // The spaces around the address are part of the test: they are trimmed, and the address
        // itself is taken over unchanged.
        QTest::newRow("web page") << QStringLiteral(" http://intra.example/rep/zs.htm ")
                                  << QStringLiteral("http://intra.example/rep/zs.htm");
        // A bare absolute path is accepted too and turned into a file address, hence the three
        // slashes.
        QTest::newRow("absolute file") << QStringLiteral("/srv/pages/zs.htm")
                                       << QStringLiteral("file:///srv/pages/zs.htm");
        QTest::newRow("script refused") << QStringLiteral("javascript:alert(1)")
                                        << QStringLiteral("default");
    }
    void startPageChoice()
    {
        QFETCH(QString, root);
        QFETCH(QString, expected);
        // The folder is passed in as an argument, so the choice can be checked without a window, a
        // database or the real data folder.
        const QString folder = QStringLiteral("/data/zelvofiles");
        const QUrl url = orb::startPageFor(root, folder);
        if (expected == QLatin1String("default"))
            QCOMPARE(url, QUrl::fromLocalFile(QStringLiteral("/data/zelvofiles/powerwords.htm")));
        else
            QCOMPARE(url, QUrl(expected));
    }

    void startPageOfTheCurrentRep()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        const QUrl shipped = QUrl::fromLocalFile(
            QDir(orb::DataFolder::path()).filePath(QStringLiteral("powerwords.htm")));
        // The rep has no row in powerwords yet, which counts like a blank root and yields the
        // shipped page.
        QCOMPARE(m.startPageUrl(), shipped);

        // The row is tied to the current rep through xsdb. The next call already returns its
        // address, so the page is looked up afresh on each call and not kept from the first.
        f.db().exec(QStringLiteral("INSERT INTO powerwords (powerID, root, xsdb) VALUES (?, ?, ?)"),
                    {1, QStringLiteral("https://intra.example/zs.htm"), MainFixture::rep()});
        QCOMPARE(m.startPageUrl(), QUrl(QStringLiteral("https://intra.example/zs.htm")));

        // Navigating does not bring the page to the front: the login is still on screen.
        m.showStartPage(shipped);
        QCOMPARE(m.panelInFront(), m.ScrollBox27);
        auto* pane = qobject_cast<orb::LightBrowserPane*>(m.WebBrowser2());
        QVERIFY(pane);
        QCOMPARE(pane->objectName(), QStringLiteral("WebBrowser2"));
        // One entry only: asking for startPageUrl() twice above did not navigate, and neither did
        // creating the window.
        QCOMPARE(pane->history(), QList<QUrl>{shipped});
        QVERIFY(pane->view()->toPlainText().contains(QStringLiteral("创造Trivorn。")));
    }

    void vendorPagesNeedTheirSetting()
    {
        orb::test::TestEnvironment env;
        // The switch is static and so applies beyond this pane; it is turned off again at the end
        // for the tests that follow.
        orb::BrowserPane::setTestMode(true);
        orb::LightBrowserPane pane;
        orb::showVendorPage(pane, QLatin1String(orb::spiritPath));
        // Without a base address nothing is loaded. The pane shows the note as its own HTML and
        // its address stays empty.
        QVERIFY(pane.url().isEmpty());
        QVERIFY(pane.shownHtml().contains(orb::vendorNote()));

        // The base ends in a slash and the expected address has just one before spirit.htm, so
        // joining must not double it.
        setVendorSettings(QStringLiteral("https://vendor.example/zelvo/"));
        orb::showVendorPage(pane, QLatin1String(orb::spiritPath));
        QCOMPARE(pane.url(), QUrl(QStringLiteral("https://vendor.example/zelvo/spirit.htm")));

        // Anything but a web address counts as none.
        setVendorSettings(QStringLiteral("file:///etc/passwd"));
        QVERIFY(orb::vendorBase().isEmpty());
        orb::BrowserPane::setTestMode(false);
    }

    // --- Links, help, about -------------------------------------------------------------------

    void linkButtonsOpenThroughTheShell()
    {
        MainFixture f(MainFixture::Connection::None);
        orb::Tmain& m = f.main();
        // This base has no trailing slash. The first link opens it exactly as written, while the
        // third has to insert the slash before fqa.asp.
        setVendorSettings(QStringLiteral("https://vendor.example"),
                          QStringLiteral("https://vendor.example/lesson.htm"));
        m.SpeedButton248->click();
        m.SpeedButton249->click();
        m.SpeedButton250->click();
        m.SpeedButn251->click();
        const QUrl help = QUrl::fromLocalFile(
            QDir(orb::DataFolder::path()).filePath(QString::fromUtf8("ZELVO! 帮助文档.htm")));
        // The addresses are recorded in click order, so the order of the four clicks above is part
        // of the expectation. The last is a local file from the data folder and does not depend on
        // the vendor settings.
        QCOMPARE(orb::Shell::opened(),
                 (QList<QUrl>{QUrl(QStringLiteral("https://vendor.example")),
                              QUrl(QStringLiteral("https://vendor.example/lesson.htm")),
                              QUrl(QStringLiteral("https://vendor.example/fqa.asp")), help}));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // [ 现场培训 ]: the data folder's own training page, unless the setting names a web page or a
    // local file; any other address counts as none.
    void trainingPage_data()
    {
        QTest::addColumn<QString>("setting");  // "<root>" stands for the test's own folder
        QTest::addColumn<QString>("opened");   // "<data>" for the data folder
        const QString shipped = QStringLiteral("<data>/") + QString::fromUtf8(orb::trainingPageName);
        QTest::newRow("none") << QString() << shipped;
        QTest::newRow("a web page") << QStringLiteral("https://vendor.example/lesson.htm")
                                    << QStringLiteral("https://vendor.example/lesson.htm");
        QTest::newRow("a local file") << QStringLiteral("<root>/lesson.htm")
                                      << QStringLiteral("<root>/lesson.htm");
        QTest::newRow("a file address") << QStringLiteral("file://<root>/lesson.htm")
                                        << QStringLiteral("<root>/lesson.htm");
        QTest::newRow("another scheme") << QStringLiteral("ftp://vendor.example/lesson.htm")
                                        << shipped;
    }
    void trainingPage()
    {
        QFETCH(QString, setting);
        QFETCH(QString, opened);
        // The fixture comes first because the test's own folder, needed to fill in the
        // placeholders, is taken from its environment.
        MainFixture f(MainFixture::Connection::None);
        const QString root = f.gui().environment().root();
        // An empty file is enough: it only has to exist, so that the local rows name a real page.
        QFile lesson(QDir(root).filePath(QStringLiteral("lesson.htm")));
        QVERIFY(lesson.open(QIODevice::WriteOnly));
        lesson.close();
        // The base stays empty in every row, which shows that the training link works from its own
        // setting alone.
        setVendorSettings(QString(), setting.replace(QStringLiteral("<root>"), root));
        opened.replace(QStringLiteral("<root>"), root)
            .replace(QStringLiteral("<data>"), orb::DataFolder::path());
        // After the placeholders are filled in, a leading slash marks a local path; anything else
        // is already a complete web address.
        const QUrl expected = opened.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(opened)
                                                                  : QUrl(opened);
        // Makes sure the expected page is really there, for the shipped page as well as for
        // lesson.htm. Otherwise two equal addresses of a missing file would pass.
        if (expected.isLocalFile())
            QVERIFY(QFileInfo(expected.toLocalFile()).isFile());
        f.main().SpeedButton249->click();
        QCOMPARE(orb::Shell::opened(), QList<QUrl>{expected});
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void linkButtonsWithoutAServerShowTheNote()
    {
        MainFixture f(MainFixture::Connection::None);
        // No vendor settings are written in this test, so the link has no base to build on:
        // exactly one message appears and nothing is opened.
        f.main().SpeedButton250->click();
        QVERIFY(orb::Shell::opened().isEmpty());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, orb::vendorNote());
    }

    void aboutWindowIsModalAndFreed()
    {
        MainFixture f(MainFixture::Connection::None);
        QString caption;
        QString product;
        // Has to be registered before the click, which does not return until the modal window is
        // closed. The handler closes it with accept() and copies the texts out first, as the
        // window no longer exists afterwards.
        orb::test::whenModalShown([&](QWidget* modal) {
            auto* about = qobject_cast<orb::Taboutform*>(modal);
            QVERIFY(about);
            caption = about->windowTitle();
            product = about->Label1->text() + QLatin1Char('|') + about->Label2->text();
            QCOMPARE(about->parentWidget(), &f.main());
            about->accept();
        });
        f.main().SpeedButton251->click();
        QCOMPARE(caption, QStringLiteral("关于"));
        QCOMPARE(product, QStringLiteral("Tessaly电话销售系统 ZELVO!|Tessaly Orbwell System"));
        // Checked as soon as the click returns: the window is a child of the main window and, if
        // kept, one more would pile up there with every opening.
        QVERIFY(f.main().findChildren<orb::Taboutform*>().isEmpty());
    }

    // --- Closing ------------------------------------------------------------------------------

    void closingAsksFirst()
    {
        MainFixture f;
        orb::Tmain& m = f.main();
        // Own picture and a new path are entered so that a save would leave a trace: pictag would
        // become 1. That it still reads 0 at the end shows that cancelling stores nothing.
        m.RadioButton2->setChecked(true);
        m.Edit11->setText(QStringLiteral("/home/zs/office.png"));

        MessageBox::queueAnswer(MessageBox::Answer::Cancel);
        // close() returns false when the close event is ignored, which is how the Cancel answer
        // keeps the window open.
        QVERIFY(!m.close());
        QVERIFY(m.isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral(" 你确认要退出ZELVO!吗 ？"));
        QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("提示"));
        QCOMPARE(int(MessageBox::shown().first().icon), int(MessageBox::Icon::Information));
        QCOMPARE(f.pictureSetting(QStringLiteral("pictag")), QStringLiteral("0"));
    }

    void closingSavesTheOfficePicture_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pictag");
        QTest::addColumn<QString>("picpath");
        QTest::addColumn<bool>("sessionEnded");
        // The blanks around the path are trimmed before saving, and the apostrophe must reach the
        // column intact, as it would not if the value were pasted into the SQL text.
        QTest::newRow("own picture") << true << QStringLiteral("  /home/张三/it's mine.png ")
                                     << QStringLiteral("1")
                                     << QStringLiteral("/home/张三/it's mine.png") << false;
        // With the default picture only pictag changes, from 1 to 0. The text in the edit field is
        // ignored and the stored path stays /old.png.
        QTest::newRow("default picture") << false << QStringLiteral("/ignored.png")
                                         << QStringLiteral("0") << QStringLiteral("/old.png") << false;
        // The server ended the window's session while the program was left alone (overnight): the
        // close makes the connection again and saves on it.
        QTest::newRow("own picture, the session ended") << true << QStringLiteral("/home/zs/office.png")
                                                        << QStringLiteral("1")
                                                        << QStringLiteral("/home/zs/office.png") << true;
    }
    void closingSavesTheOfficePicture()
    {
        QFETCH(bool, own);
        QFETCH(QString, path);
        QFETCH(QString, pictag);
        QFETCH(QString, picpath);
        QFETCH(bool, sessionEnded);
        // Only a PostgreSQL server has sessions that can be ended from outside, so the row is
        // skipped elsewhere, before a fixture is built.
        if (sessionEnded && !orb::test::TestDatabase::usesPostgres())
            QSKIP("a server session is ended here (ORBWELL_TEST_PG)");
        MainFixture f;
        // Gives both columns known values first. For an own picture the changed path proves the
        // save, as pictag is 1 already; for the default picture the changed pictag does.
        f.db().exec(QStringLiteral("UPDATE users SET pictag = '1', picpath = ? WHERE xsdb = ?"),
                    {QStringLiteral("/old.png"), MainFixture::rep()});
        orb::Tmain& m = f.main();
        (own ? m.RadioButton2 : m.RadioButton1)->setChecked(true);
        m.Edit11->setText(path);
        // pg_backend_pid() is asked over the window's own connection, so it names exactly the
        // session that the close will try to use. It is ended after all seeding, since later
        // statements on it would fail.
        if (sessionEnded)
            QVERIFY(f.database().endServerSessions({f.db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt()}));

        MessageBox::queueAnswer(MessageBox::Answer::Ok);
        QVERIFY(m.close());
        // The count holds for the ended session too: the connection is made again without a
        // further message to the user.
        QCOMPARE(MessageBox::shown().size(), 1); // the question
        QCOMPARE(f.pictureSetting(QStringLiteral("pictag")), pictag);
        QCOMPARE(f.pictureSetting(QStringLiteral("picpath")), picpath);
    }

    void closingBeforeTheLoginTouchesNoDatabase()
    {
        // With no connection there is nowhere to save the picture setting, so the close has to
        // skip that step and still succeed after the one question.
        MainFixture f(MainFixture::Connection::None);
        MessageBox::queueAnswer(MessageBox::Answer::Ok);
        QVERIFY(f.main().close());
        QCOMPARE(MessageBox::shown().size(), 1); // the question, no probe message
    }
};

ORB_TEST(TestMainWindow)
} // namespace tst_mainwindow
#include "tst_mainwindow.moc"
