// 万能查询 offscreen, logged in as 张三 (group A/X, every right); 李四 is in A/X too, 王五 in
// A/Y. Each owns customers and orders.

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "orders/console/OrderConsole.h"
#include "platform/BrowserPane.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "prospects/collection/ResourcePanel.h"
#include "reports/search/Tsearchform.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace tst_search_form {

using namespace orb;
using namespace orb::test;

namespace {

// Decodes a narrow literal as UTF-8, so the helpers below can take Chinese text as plain const
// char*.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Runs the program with three reps whose records are laid out so that each scope gives a different
// result: 张三 alone, 张三 with 李四 for the team, and 王五 in neither. It also owns the dialog under test
// and has helpers to fill it in and to read the grids.
class SearchFixture {
public:
    explicit SearchFixture(QStringList rights = allRights())
    {
        // A static switch, set before the main window is built and reset by the destructor once
        // that window is gone.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        // Only 张三 logs in, so the other two need no rights; what matters about them is the group.
        addRep(db, "zhang", "张三", "X", rights);
        addRep(db, "li", "李四", "X", {});
        addRep(db, "wang", "王五", "Y", {});
        // The four rows separate the conditions from the scope. All short names contain 华 and
        // three of the cities are 北京, but only the first row is both in 北京 and owned by 张三.
        customer(db, "北京华信科技", "华信", "北京", "张三");
        customer(db, "北京中华商贸", "中华", "北京", "李四");
        customer(db, "上海华联", "华联", "上海", "张三");
        customer(db, "北京华夏", "华夏", "北京", "王五");
        // All three orders have the same 发货状态, so a search on it matches each of them and only the
        // scope decides which are listed.
        for (const char* rep : {"张三", "李四", "王五"})
            addRow(db, QStringLiteral("orders"),
                   {{QStringLiteral("orderno"), u8(rep) + QStringLiteral("-1")},
                    {QStringLiteral("salesman"), u8(rep)}, {QStringLiteral("nowman"), u8(rep)},
                    {QStringLiteral("goodout"), u8("已发货")}});
        // One record for the user and one for a rep outside the group, so a search without
        // conditions still shows whether the scope was applied.
        for (const char* rep : {"张三", "王五"}) {
            const QString name = u8(rep) + QStringLiteral("的");
            addRow(db, QStringLiteral("opportunity"),
                   {{QStringLiteral("namefull"), name + QStringLiteral("商机")},
                    {QStringLiteral("setman"), u8(rep)}, {QStringLiteral("sellman"), u8(rep)}});
            addRow(db, QStringLiteral("material"),
                   {{QStringLiteral("namefull"), name + QStringLiteral("资料")},
                    {QStringLiteral("collectman"), u8(rep)}, {QStringLiteral("devpman"), u8(rep)}});
            addRow(db, QStringLiteral("source"),
                   {{QStringLiteral("title"), name + QStringLiteral("资源")},
                    {QStringLiteral("collectman"), u8(rep)}, {QStringLiteral("xsdb"), u8(rep)}});
        }
        MessageBox::clearShown();
    }
    // The dialog goes first: it is a child of the main window, which would otherwise delete it
    // while form_ still holds the pointer. The explicit resets also make sure that both are gone
    // before test mode ends.
    ~SearchFixture()
    {
        form_.reset();
        gui_.reset();
        BrowserPane::setTestMode(false);
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    AppContext& context() { return gui_->context(); }
    // The connection of the program's own data module, where the constructor used the test
    // database's.
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    CustomerConsole& customers() { return *gui_->modules().customerConsole; }
    OrderConsole& orders() { return *gui_->modules().orderConsole; }

    // A new dialog, shown as the toolbar shows it (not modal here, so that the test drives it).
    Tsearchform& openForm()
    {
        const InstalledModules& m = gui_->modules();
        // The consoles are matched by position, so their order must follow the struct's. The
        // ResourcePanel is looked up in the main window's children instead of being taken from the
        // modules.
        const SearchConsoles consoles{m.orderConsole, m.customerConsole, m.opportunityConsole,
                                      m.leadPlatform, m.rawDataConsole,
                                      main().findChild<ResourcePanel*>()};
        // form_ holds one dialog at a time; calling this again deletes the earlier one, and
        // references to it end there.
        form_ = std::make_unique<Tsearchform>(main(), context(), consoles, &main());
        form_->show();
        return *form_;
    }

    // Call setKind() first, since the kind fills the caption lists. findText() gives -1 for a text
    // that is not in the list, and that index leaves the box empty, so a mistyped caption makes a
    // blank row and no error.
    static void setRow(Tsearchform& form, int row, const char* caption, const char* relation,
                       const char* value)
    {
        form.captionBoxes[row]->setCurrentIndex(form.captionBoxes[row]->findText(u8(caption)));
        form.relationBoxes[row]->setCurrentIndex(form.relationBoxes[row]->findText(u8(relation)));
        form.valueEdits[row]->setText(u8(value));
    }
    // Works through the change of index, as a user's choice would; setting the kind that is
    // already current changes nothing.
    static void setKind(Tsearchform& form, const char* kind)
    {
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(u8(kind)));
    }

    QWidget* frontPanel() { return main().Panel_main->currentWidget(); }

    // The names a grid shows, by a column of its list.
    static QStringList shown(const DataGrid* grid, const char* field)
    {
        QStringList out;
        auto* rows = qobject_cast<const Dataset*>(grid->dataModel());
        if (!rows)
            return out;
        for (int r = 0; r < rows->count(); ++r)
            out << rows->fieldValue(r, QLatin1String(field)).toString();
        return out;
    }

private:
    // All reps share the password and the upper group A; group2 alone decides who is on the same
    // team.
    static void addRep(Database& db, const char* user, const char* rep, const char* group2,
                       const QStringList& rights)
    {
        UserRow row;
        row.username = QLatin1String(user);
        row.password = QStringLiteral("secret");
        row.rep = u8(rep);
        row.rights = rights;
        row.add2 = QStringLiteral("A");
        row.add3 = QLatin1String(group2);
        addUser(db, row);
    }
    // The rep is written into all three person columns, so the row has one owner whichever of them
    // a list filters by.
    static void customer(Database& db, const char* name, const char* shortName, const char* city,
                         const char* rep)
    {
        addRow(db, QStringLiteral("customer"),
               {{QStringLiteral("namefull"), u8(name)}, {QStringLiteral("nameshort"), u8(shortName)},
                {QStringLiteral("city"), u8(city)}, {QStringLiteral("nowman"), u8(rep)},
                {QStringLiteral("collectman"), u8(rep)}, {QStringLiteral("devpman"), u8(rep)}});
    }

    std::unique_ptr<GuiTestBase> gui_;
    std::unique_ptr<Tsearchform> form_;
};

// Collects the strips of the six panels a search can bring to the front. A panel that is missing
// or has no strip is skipped, so callers never meet a null pointer.
QList<QWidget*> marqueeStrips(Tmain& main)
{
    QList<QWidget*> out;
    for (const char* name : {"ScrollBox20", "ScrollBox7", "ScrollBox13", "ScrollBox3",
                             "ScrollBox2", "ScrollBox4"}) {
        MainPanel* panel = main.modulePanel(QLatin1String(name));
        if (panel && panel->marqueePanel())
            out << panel->marqueePanel();
    }
    return out;
}

} // namespace

// Each test logs in, opens the dialog, fills in its rows and runs the search, then checks both
// sides: the dialog, closed or still open, and the main window with its front panel, grid and view
// scope. Only toolbarOpensTheDialog() takes the user's way through the modal dialog; the others
// drive one that is not modal.
class TestSearchForm : public QObject {
    Q_OBJECT

private slots:
    void openingEmptiesEverything_data()
    {
        QTest::addColumn<bool>("withTeamRight");
        QTest::newRow("with f") << true;
        QTest::newRow("without f") << false;
    }
    void openingEmptiesEverything()
    {
        QFETCH(bool, withTeamRight);
        QStringList rights = allRights();
        // Taking away f alone shows that the team button depends on this one right.
        if (!withTeamRight)
            rights.removeAll(QStringLiteral("f"));
        SearchFixture f(rights);
        QVERIFY(f.login());
        Tsearchform& form = f.openForm();
        QCOMPARE(form.windowTitle(), u8("万能查询"));
        QVERIFY(form.ComboBox1->currentText().isEmpty());
        QCOMPARE(form.ComboBox1->count(), 8);
        QVERIFY(!form.ComboBox1->isEditable());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(form.captionBoxes[i]->currentText().isEmpty());
            QVERIFY(form.relationBoxes[i]->currentText().isEmpty());
            QVERIFY(!form.captionBoxes[i]->isEditable());
            QVERIFY(!form.relationBoxes[i]->isEditable());
            QVERIFY(form.valueEdits[i]->text().isEmpty());
        }
        QVERIFY(form.RadioButton1->isChecked());
        QCOMPARE(form.RadioButton2->isEnabled(), withTeamRight);
        // As the default button it also answers the Enter key.
        QVERIFY(form.Button1->isDefault());
    }

    void kindFillsTheCaptions()
    {
        SearchFixture f;
        QVERIFY(f.login());
        Tsearchform& form = f.openForm();
        SearchFixture::setKind(form, "订单");
        // All five rows offer the same captions, 18 for orders and 27 for customers below, so a
        // changed count shows that the lists were filled anew.
        for (QComboBox* box : form.captionBoxes)
            QCOMPARE(box->count(), 18);
        // Gives the change of kind something to clear; on blank rows the checks below would pass
        // anyway.
        SearchFixture::setRow(form, 0, "订单号", "=", "x");
        SearchFixture::setKind(form, "客户");
        for (QComboBox* box : form.captionBoxes) {
            QCOMPARE(box->count(), 27);
            QCOMPARE(box->itemText(0), u8("客户ID"));
        }
        QVERIFY(form.captionBoxes[0]->currentText().isEmpty());
        QVERIFY(form.relationBoxes[0]->currentText().isEmpty());
        QVERIFY(form.valueEdits[0]->text().isEmpty());

        // An empty item empties the rows and keeps the lists; 查询 asks for a kind.
        SearchFixture::setRow(form, 1, "地区", "like", "北");
        // Item 6 is one of the empty ones. Unlike a change to another kind, it leaves the 27
        // captions in place and clears only what was entered.
        form.ComboBox1->setCurrentIndex(6);
        QCOMPARE(form.captionBoxes[1]->count(), 27);
        QVERIFY(form.valueEdits[1]->text().isEmpty());
        // Calls the handler directly; with no kind chosen it must give the message and leave the
        // dialog open.
        form.Button1Click();
        QCOMPARE(lastMessage(), u8("你还没选定资料表名呢."));
        QVERIFY(form.isVisible());
    }

    void customerResultInTheConsole()
    {
        SearchFixture f;
        QVERIFY(f.login());
        MainPanel* panel = f.main().modulePanel(QStringLiteral("ScrollBox7"));
        // 客户档案's box as an earlier search of the user's left it.
        CustomerConsole& console = f.customers();
        // Fills the console's own filters with values that do not fit the coming search. If they
        // stayed, the box would describe a list other than the one shown.
        console.Edit8->setText(QStringLiteral("021"));
        console.Edit17->setText(u8("上海华联"));
        console.Edit130->setText(u8("华联"));
        for (QComboBox* box : {console.ComboBox32, console.ComboBox34, console.ComboBox66})
            box->setEditText(u8("上海"));
        console.CheckBox7->setChecked(true);
        Tsearchform& form = f.openForm();
        SearchFixture::setKind(form, "客户");
        // Rows 1 and 3 are used and the others left blank, so gaps must be skipped. The conditions
        // are combined: 华 matches all four customers, 北京 leaves three, and the user's own scope
        // leaves 北京华信科技.
        SearchFixture::setRow(form, 1, "客户简称", "like", "华");
        SearchFixture::setRow(form, 3, "地区", "=", "北京");
        // The pictures are taken only when the variable names a folder; no check depends on them.
        if (qEnvironmentVariableIsSet("ORBWELL_SEARCH_SHOTS"))
            form.grab().save(qEnvironmentVariable("ORBWELL_SEARCH_SHOTS") + "/searchform.png");
        form.Button1Click();

        QVERIFY(!form.isVisible());
        QCOMPARE(f.frontPanel(), panel);
        QCOMPARE(console.PageControl4->currentIndex(), 4); // 客户档案
        QCOMPARE(SearchFixture::shown(console.DBGridEh5, "namefull"),
                 QStringList{u8("北京华信科技")});
        // Above the list the box claims none of the filters the list does not have.
        const ConsoleSearch box = console.searchOf(ConsoleTab::Archive);
        for (const QString& text : {box.tel, box.name, box.product, box.step, box.region, box.sort,
                                    box.followStep, box.followState, box.relation, box.rep,
                                    box.customText})
            QVERIFY2(text.isEmpty(), qPrintable(text));
        QVERIFY(!box.dateOn);
        // Scope 1 is the user's own records and 2 the team's. In scope 1 the filters meant for
        // teams are hidden.
        QCOMPARE(f.context().session().viewScope(), QStringLiteral("1"));
        for (QWidget* filter : panel->teamOnly())
            QVERIFY(filter->isHidden());
        // The strips of all six panels must be hidden, not just the one on the panel in front.
        for (QWidget* strip : marqueeStrips(f.main()))
            QVERIFY(strip->isHidden());
        if (qEnvironmentVariableIsSet("ORBWELL_SEARCH_SHOTS"))
            f.main().grab().save(qEnvironmentVariable("ORBWELL_SEARCH_SHOTS") + "/console.png");
    }

    // The counterpart of the search above in team scope, which also has to bring the team filters
    // back.
    void teamOrdersOfTheGroup()
    {
        SearchFixture f;
        QVERIFY(f.login());
        MainPanel* panel = f.main().modulePanel(QStringLiteral("ScrollBox20"));
        Tsearchform& form = f.openForm();
        SearchFixture::setKind(form, "订单");
        form.RadioButton2->setChecked(true);
        SearchFixture::setRow(form, 0, "发货状态", "=", "已发货");
        form.Button1Click();

        QVERIFY(!form.isVisible());
        QCOMPARE(f.frontPanel(), panel);
        QCOMPARE(f.orders().PageControl19->currentIndex(), 1); // 我的订单
        // 李四 is in the same group as the user and is listed. 王五's order has the same 发货状态 but
        // belongs to group Y, so it must be absent.
        QCOMPARE(SearchFixture::shown(f.orders().DBGridEh37, "orderno"),
                 (QStringList{u8("张三-1"), u8("李四-1")}));
        QCOMPARE(f.context().session().viewScope(), QStringLiteral("2"));
        // Without this check the loop would also pass for a panel that has no team filters.
        QVERIFY(!panel->teamOnly().isEmpty());
        // isHidden() looks at the widget's own state, so the result does not depend on whether the
        // widgets around it are on screen.
        for (QWidget* filter : panel->teamOnly())
            QVERIFY(!filter->isHidden());
    }

    // One row per remaining kind. Leads and raw data both come from the material table and expect
    // the same record; what tells them apart is the panel and grid it appears in.
    void otherKindsInTheirConsoles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("pages"); // empty: the console has no tabs
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("opportunities") << u8("商机") << "ScrollBox13" << "DBGridEh21"
                                       << "PageControl13" << 1 << "namefull" << u8("张三的商机");
        QTest::newRow("leads") << u8("线索") << "ScrollBox4" << "DBGridEh8" << "PageControl3" << 0
                               << "namefull" << u8("张三的资料");
        QTest::newRow("raw data") << u8("原始资料") << "ScrollBox2" << "DBGridEh4" << "" << 0
                                  << "namefull" << u8("张三的资料");
        QTest::newRow("sources") << u8("资源库") << "ScrollBox3" << "DBGridEh3" << "PageControl1"
                                 << 0 << "title" << u8("张三的资源");
    }
    void otherKindsInTheirConsoles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, panel);
        QFETCH(QString, grid);
        QFETCH(QString, pages);
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        SearchFixture f;
        QVERIFY(f.login());
        MainPanel* console = f.main().modulePanel(panel);
        QVERIFY(console);
        Tsearchform& form = f.openForm();
        // The temporary byte array lives until the end of the statement, so the pointer is valid
        // for the whole call.
        SearchFixture::setKind(form, kind.toUtf8().constData());
        // No row is filled in, so the search has no conditions and the scope alone keeps 王五's
        // record out.
        form.Button1Click();

        QVERIFY(!form.isVisible());
        QCOMPARE(f.frontPanel(), console);
        // Searched below the expected panel, so a grid in another console cannot satisfy the
        // check.
        auto* shownIn = console->findChild<DataGrid*>(grid);
        QVERIFY(shownIn);
        QCOMPARE(SearchFixture::shown(shownIn, field.toLatin1().constData()), QStringList{expected});
        // An empty name means there is no tab widget to find, and findChild() would return null.
        if (!pages.isEmpty())
            QCOMPARE(console->findChild<QTabWidget*>(pages)->currentIndex(), tab);
        QCOMPARE(f.context().session().viewScope(), QStringLiteral("1"));
        for (QWidget* filter : console->teamOnly())
            QVERIFY(filter->isHidden());
    }

    void toolbarOpensTheDialog()
    {
        SearchFixture f;
        QVERIFY(f.login());
        QPointer<QWidget> opened;
        // Must be set up before the click, which does not return until the modal dialog is closed;
        // the callback closes it.
        whenModalShown([&opened](QWidget* modal) {
            opened = modal;
            QVERIFY(qobject_cast<Tsearchform*>(modal));
            QCOMPARE(modal->windowTitle(), u8("万能查询"));
            modal->close();
        });
        f.main().SpeedButton263->click();
        // The QPointer turns null once the dialog is deleted. That may happen only after control
        // is back in the event loop, so the wait lets events run unless it is already gone.
        QVERIFY(opened.isNull() || QTest::qWaitFor([&opened] { return opened.isNull(); }));
        QVERIFY(f.main().findChildren<Tsearchform*>().isEmpty()); // freed on close
    }

    // The two refusals come from different places: the database rejects the statement, or the
    // dialog rejects the scope. Both must leave the program as it was.
    void refusedSearchChangesNothing_data()
    {
        QTest::addColumn<bool>("dropColumn"); // else: team scope without the right
        QTest::newRow("refused statement") << true;
        QTest::newRow("team without f") << false;
    }
    void refusedSearchChangesNothing()
    {
        QFETCH(bool, dropColumn);
        QStringList rights = allRights();
        if (!dropColumn)
            rights.removeAll(QStringLiteral("f"));
        SearchFixture f(rights);
        QVERIFY(f.login());
        // The state is noted before the dialog opens: front panel, view scope and whether the
        // customer list is open. The checks at the end compare against it.
        QWidget* front = f.frontPanel();
        const QString scope = f.context().session().viewScope();
        Dataset& list = f.context().dataModule1().ADOQuery2();
        const bool listOpen = list.isOpen();
        // Removes a column the customer search needs, so its statement fails when it is run.
        if (dropColumn)
            f.db().exec(QStringLiteral("ALTER TABLE customer DROP COLUMN keytitle"));

        Tsearchform& form = f.openForm();
        SearchFixture::setKind(form, "客户");
        SearchFixture::setRow(form, 0, "地区", "=", "北京");
        // setChecked() works on a disabled button too, so the search itself has to check the right
        // and cannot rely on the button's state.
        if (!dropColumn)
            form.RadioButton2->setChecked(true); // driven directly, past the disabled button
        // Drops earlier messages, so that lastMessage() can only be one from this search.
        MessageBox::clearShown();
        form.Button1Click();

        // Only the refusal for the missing right has a known text; for the failed statement it is
        // enough that some message was shown.
        QVERIFY(!lastMessage().isEmpty());
        if (!dropColumn)
            QCOMPARE(lastMessage(), u8("你没有查询团队资料的权限。"));
        // The dialog stays open with its entries, so the user can change them and search again.
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), u8("万能查询"));
        QCOMPARE(form.valueEdits[0]->text(), u8("北京"));
        QCOMPARE(f.frontPanel(), front);
        // Differs if the search switches the scope and does not put it back after the refusal.
        QCOMPARE(f.context().session().viewScope(), scope);
        QCOMPARE(list.isOpen(), listOpen);
    }
};

// As Q_OBJECT is used in a .cpp file, the moc output must be included after the class.
ORB_TEST(TestSearchForm)
} // namespace tst_search_form
#include "tst_search_form.moc"
