/*
 * Checks how the rights granted to a user turn into the state of buttons, menu entries and
 * pictures. Most cases hand a set of rights, the menu table and a list of bindings to
 * planRights(), then read what finalState() says of one control, so no window is needed.
 * applyOnTheWindow() runs the same rules through applyRights() on a real main window, where
 * positions are also scaled. The last two slots contrast repHasFlag(), which reads the row at each
 * call, with the session, which keeps the rights it had at login. Bindings added with
 * addRightBinding() go into one shared list, so the names used here carry "tst" or are otherwise
 * unlike real controls.
 */
#include "core/data/AppContext.h"
#include "core/mainwindow/Tmain.h"
#include "core/schema/Schema.h"
#include "core/session/Login.h"
#include "core/session/MainRights.h"
#include "core/session/Rights.h"
#include "platform/BrowserPane.h"
#include "platform/db/Database.h"
#include "platform/ui/FontScale.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_rights {

using orb::ControlChange;
using orb::Governs;
using orb::RightBinding;
using orb::RightsPlan;

namespace {

// Duplicates collapse here, which table() uses to show that the list for new users names no right
// twice: 73 entries in the list and still 73 in the set.
QSet<QString> set(const QStringList& rights)
{
    return QSet<QString>(rights.cbegin(), rights.cend());
}

// Bindings a console would add for its buttons.
QList<RightBinding> consoleBindings()
{
    // Passed straight to planRights() and not registered, so the plan cases don't depend on what
    // the shared binding list holds. Enabled sets the enabled state both ways, ShownHidden the
    // visible state both ways, while EnabledOnly enables on a granted right and leaves the control
    // untouched on a clear one.
    return {
        {QStringLiteral("aa1"), QStringLiteral("Button_start"), Governs::Enabled},
        {QStringLiteral("aa3"), QStringLiteral("Button_delete"), Governs::Enabled},
        // One button two rights govern.
        {QStringLiteral("aa1"), QStringLiteral("Button_shared"), Governs::Enabled},
        {QStringLiteral("aa3"), QStringLiteral("Button_shared"), Governs::Enabled},
        {QStringLiteral("print1"), QStringLiteral("Button_print1"), Governs::ShownHidden},
        {QStringLiteral("excel1"), QStringLiteral("Button_excel1"), Governs::ShownHidden},
        {QStringLiteral("print6"), QStringLiteral("Button_print6"), Governs::Enabled},
        {QStringLiteral("aa22"), QStringLiteral("Button_release"), Governs::ShownHidden},
        {QStringLiteral("aa25"), QStringLiteral("Button_order"), Governs::Enabled},
        {QStringLiteral("aa9"), QStringLiteral("Button_nothing"), Governs::Enabled},
        {QStringLiteral("print7"), QStringLiteral("Button_detail"), Governs::Enabled},
        {QStringLiteral("f"), QStringLiteral("ComboBox147"), Governs::EnabledOnly},
    };
}

} // namespace

// Qt Test pairs a slot X with X_data and runs X once for each row; QFETCH reads the columns by the
// names given in addColumn, so the two must agree in name and type.
class TestRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table()
    {
        // Fixed sizes, so a right added to or dropped from either list fails here until the number
        // is changed on purpose.
        QCOMPARE(orb::rightDefs().size(), 111);
        QCOMPARE(orb::newUserRights().size(), 73);
        QCOMPARE(set(orb::newUserRights()).size(), 73);
        for (const QString& right : orb::newUserRights())
            QVERIFY2(orb::isRightColumn(right), qPrintable(right));
        // Twelve rights a new user must not start with; moving one of them into the default list
        // fails here even if another is taken out and the size stays 73.
        for (const char* notGiven : {"a7", "b5", "b6", "d3", "newplan", "f2g", "aa22", "aa25",
                                     "print1", "excel1", "new1", "newcust2"})
            QVERIFY(!orb::newUserRights().contains(QString::fromLatin1(notGiven)));

        // Every right is a Yes/No column of users, in the stored order.
        const orb::TableDef* users = orb::findTable(QStringLiteral("users"));
        // QVERIFY leaves the slot on failure, so the loop below never dereferences a null table.
        QVERIFY(users);
        QStringList stored;
        for (const orb::ColumnDef& column : users->columns) {
            if (orb::isRightColumn(column.name)) {
                QCOMPARE(column.type, orb::ColumnType::Bool);
                stored << column.name;
            }
        }
        // Lists compare by position, so this catches a right missing on one side and also two
        // columns swapped. The loop collects the names in the table's own column order.
        QCOMPARE(stored, orb::rightColumns());
        QCOMPARE(orb::findRight(QStringLiteral("aa25"))->caption, QStringLiteral("平台新建订单"));
        QCOMPARE(orb::findRight(QStringLiteral("new6"))->panel, orb::RightPanel::OwnFollower);
        // A column that isn't a right must be refused; flagsReadAtUse() relies on the same
        // distinction when it passes this name and expects an exception.
        QVERIFY(!orb::isRightColumn(QStringLiteral("password")));
    }

    // Which menu entries show and where they go.
    void menuPlacement_data()
    {
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QString>("control");
        // False stands both for a control the plan hides and for one it doesn't mention, since the
        // check reads a missing value as false.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("left");  // -1: not moved
        QTest::addColumn<int>("top");
        QTest::newRow("no group right: nothing shown")
            << QStringList{} << QStringLiteral("SpeedButton_1") << false << -1 << -1;
        // The group buttons start at 161 and step by 72. Slots are handed out only to granted
        // groups, so f alone gets the first one.
        QTest::newRow("only f: team button in the first slot")
            << QStringList{QStringLiteral("f")} << QStringLiteral("SpeedButton_6") << true << 161 << -1;
        // No slot is kept open for the missing b: a takes 161 and c follows at 161 + 72 = 233.
        QTest::newRow("c after a: second slot")
            << QStringList{QStringLiteral("a"), QStringLiteral("c")} << QStringLiteral("SpeedButton_3")
            << true << 233 << -1;
        // Entries inside a pop-up start at 0. The group right a isn't granted here, yet the entry
        // is still placed: the plan treats entries and their group button separately.
        QTest::newRow("a1 clear: 客户跟踪 at the left")
            << QStringList{QStringLiteral("a2"), QStringLiteral("a3")} << QStringLiteral("SpeedButton_a2")
            << true << 0 << -1;
        QTest::newRow("a1 clear: 商机销售 hidden")
            << QStringList{QStringLiteral("a2")} << QStringLiteral("SpeedButton1") << false << -1 << -1;
        // With b1 clear the others close up: 0, 72, then 2 * 72 = 144 for the third.
        QTest::newRow("b1 clear: 我的设置 third")
            << QStringList{QStringLiteral("b2"), QStringLiteral("b3"), QStringLiteral("b4")}
            << QStringLiteral("SpeedButton99") << true << 144 << -1;
        // Stacked entries get a top and no left; the first stands at 24, and the next row has a
        // second one at 48.
        QTest::newRow("d3 alone: stacked at the top")
            << QStringList{QStringLiteral("d3")} << QStringLiteral("SpeedButton_d3") << true << -1 << 24;
        QTest::newRow("e1 and e3: 数据处理 second")
            << QStringList{QStringLiteral("e1"), QStringLiteral("e3")} << QStringLiteral("SpeedButton205")
            << true << -1 << 48;
        // Six entries fill 0 to 360 in steps of 72, which puts the seventh at 6 * 72 = 432.
        QTest::newRow("newplan after f1 … f6")
            << orb::test::allRights() << QStringLiteral("SpeedButton38") << true << 432 << -1;
        QTest::newRow("f2g alone in the pipeline pop-up")
            << QStringList{QStringLiteral("f2g")} << QStringLiteral("SpeedButton349") << true << 0 << -1;
    }

    void menuPlacement()
    {
        QFETCH(QStringList, granted);
        QFETCH(QString, control);
        QFETCH(bool, shown);
        QFETCH(int, left);
        QFETCH(int, top);
        // The plan covers the whole menu and all bindings at once; finalState() reduces it to what
        // remains for a single control.
        const RightsPlan plan = orb::planRights(set(granted), orb::menuRights(), consoleBindings());
        const ControlChange state = plan.finalState(control);
        QCOMPARE(state.visible.value_or(false), shown);
        QCOMPARE(state.left.value_or(-1), left);
        QCOMPARE(state.top.value_or(-1), top);
    }

    void slotPicturesAndTeamSelector()
    {
        // Without f the team selector must have no enabled value at all. A false here would
        // disable a control that is meant to stay as it was built.
        const RightsPlan none = orb::planRights({}, orb::menuRights(), consoleBindings());
        QCOMPARE(none.slotPictures, 0);
        QVERIFY(!none.finalState(QStringLiteral("ComboBox147")).enabled.has_value());

        // Three group rights take three slots, so three pictures are wanted and Image_4 gets no
        // value, as opposed to an explicit false. f is the third granted group: 161 + 2 * 72 =
        // 305.
        const RightsPlan three = orb::planRights(set({QStringLiteral("b"), QStringLiteral("e"),
                                                      QStringLiteral("f")}),
                                                 orb::menuRights(), consoleBindings());
        QCOMPARE(three.slotPictures, 3);
        QCOMPARE(three.finalState(QStringLiteral("Image_3")).visible, std::optional<bool>(true));
        QVERIFY(!three.finalState(QStringLiteral("Image_4")).visible.has_value());
        QCOMPARE(three.finalState(QStringLiteral("ComboBox147")).enabled, std::optional<bool>(true));
        QCOMPARE(three.finalState(QStringLiteral("SpeedButton_6")).left, std::optional<int>(305));
    }

    // Actions, print and export buttons, both ways.
    void actionsAndPrinting_data()
    {
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QString>("control");
        // The same encoding holds for visible. Keeping "untouched" apart from 0 matters, because a
        // binding must change only the property it governs.
        QTest::addColumn<int>("enabled"); // -1: untouched, 0, 1
        QTest::addColumn<int>("visible");
        const QStringList both = {QStringLiteral("aa1"), QStringLiteral("aa3")};
        QTest::newRow("granted action enabled") << both << QStringLiteral("Button_start") << 1 << -1;
        QTest::newRow("clear action disabled") << QStringList{} << QStringLiteral("Button_start") << 0 << -1;
        QTest::newRow("shared: both granted") << both << QStringLiteral("Button_shared") << 1 << -1;
        // aa1 asks for enabled and aa3, being clear, for disabled; the button must end up
        // disabled, so every right bound to it has to be granted.
        QTest::newRow("shared: one clear")
            << QStringList{QStringLiteral("aa1")} << QStringLiteral("Button_shared") << 0 << -1;
        // The toolbar buttons aren't in consoleBindings(), so the plan has to supply their state
        // without a console's help.
        QTest::newRow("toolbar 新商机 with aa2")
            << QStringList{QStringLiteral("aa2")} << QStringLiteral("SpeedButton245") << 1 << -1;
        QTest::newRow("toolbar 新订单 without aa20")
            << QStringList{} << QStringLiteral("SpeedButton246") << 0 << -1;
        QTest::newRow("print granted shown")
            << QStringList{QStringLiteral("print1")} << QStringLiteral("Button_print1") << -1 << 1;
        QTest::newRow("print clear hidden") << QStringList{} << QStringLiteral("Button_print1") << -1 << 0;
        QTest::newRow("excel clear hidden")
            << QStringList{QStringLiteral("print1")} << QStringLiteral("Button_excel1") << -1 << 0;
        // Unlike print1, this right is bound with Enabled, so a clear right greys the button out
        // and leaves its visibility alone.
        QTest::newRow("print6 clear disabled") << QStringList{} << QStringLiteral("Button_print6") << 0 << -1;
        QTest::newRow("print6 granted enabled")
            << QStringList{QStringLiteral("print6")} << QStringLiteral("Button_print6") << 1 << -1;
        QTest::newRow("aa22 shows 释放")
            << QStringList{QStringLiteral("aa22")} << QStringLiteral("Button_release") << -1 << 1;
        QTest::newRow("aa22 clear hides 释放") << QStringList{} << QStringLiteral("Button_release") << -1 << 0;
        QTest::newRow("aa25 clear disables 生成订单")
            << QStringList{} << QStringLiteral("Button_order") << 0 << -1;
        // The right is granted and bound with Enabled, which would normally give 1; the plan must
        // leave this binding without effect.
        QTest::newRow("aa9 changes nothing")
            << QStringList{QStringLiteral("aa9")} << QStringLiteral("Button_nothing") << -1 << -1;
        // Nothing is granted, so an ordinary Enabled binding would give 0. Untouched shows that
        // the plan passes over print7.
        QTest::newRow("print7 is read by its dialog, not here")
            << QStringList{} << QStringLiteral("Button_detail") << -1 << -1;
        QTest::newRow("team selector stays as built without f")
            << QStringList{} << QStringLiteral("ComboBox147") << -1 << -1;
    }

    void actionsAndPrinting()
    {
        QFETCH(QStringList, granted);
        QFETCH(QString, control);
        QFETCH(int, enabled);
        QFETCH(int, visible);
        const ControlChange state =
            orb::planRights(set(granted), orb::menuRights(), consoleBindings()).finalState(control);
        // Tests has_value() first, because value_or(false) would make an untouched control look
        // like a disabled one.
        QCOMPARE(state.enabled.has_value() ? int(*state.enabled) : -1, enabled);
        QCOMPARE(state.visible.has_value() ? int(*state.visible) : -1, visible);
    }

    void bindingsAreAddedOnce()
    {
        // Compared with the size before, since other code may already have added bindings to the
        // shared list. The row itself must be new to that list, or the count would not grow.
        const int before = int(orb::rightBindings().size());
        const RightBinding row{QStringLiteral("bb1"), QStringLiteral("Button_tst_bb1"), Governs::Enabled};
        orb::addRightBinding(row);
        orb::addRightBinding(row);
        QCOMPARE(int(orb::rightBindings().size()), before + 1);
    }

    // On the main window: by objectName, skipping what is not built, pop-ups under their entries.
    void applyOnTheWindow()
    {
        // Switched on before the fixture brings up the main window.
        orb::BrowserPane::setTestMode(true);
        orb::test::GuiTestBase gui;
        orb::Tmain& main = gui.mainWindow();
        // The window is the parent and deletes the button. The name has to be set before
        // applyRights() runs, as that is what the binding is matched against.
        auto* later = new QPushButton(&main);
        later->setObjectName(QStringLiteral("Button_tst_aa3"));
        orb::addRightBinding({QStringLiteral("aa3"), later->objectName(), Governs::Enabled});
        // No control carries this name; applyRights() has to pass over it and still handle the
        // rest.
        orb::addRightBinding({QStringLiteral("aa3"), QStringLiteral("Button_not_built"), Governs::Enabled});

        main.applyRights(set({QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("a2"),
                              QStringLiteral("f2"), QStringLiteral("f4"), QStringLiteral("f2b")}));
        // isVisibleTo() tells whether the control would show if the window did, so the check holds
        // even while the window itself isn't on screen.
        QVERIFY(main.SpeedButton_1->isVisibleTo(&main));
        // The plan works in unscaled units; the window converts them, so the expected value goes
        // through the same scaledWidth(). Only a and f are granted as groups, giving 161 and 233.
        QCOMPARE(main.SpeedButton_1->x(), orb::scaledWidth(161, &main));
        QVERIFY(main.SpeedButton_6->isVisibleTo(&main));
        QCOMPARE(main.SpeedButton_6->x(), orb::scaledWidth(233, &main));
        QVERIFY(!main.SpeedButton_2->isVisibleTo(&main));
        QVERIFY(main.Image_2->isVisibleTo(&main));
        QVERIFY(!main.Image_3->isVisibleTo(&main));
        QCOMPARE(main.SpeedButton_a2->x(), 0);
        // Asked relative to its own panel, so a closed pop-up can't be the reason for the result:
        // the entry itself is hidden because a1 is clear.
        QVERIFY(!main.SpeedButton1->isVisibleTo(main.Panel1));
        // f2 and f4 are the only granted entries of their row and close up to 0 and 72.
        QCOMPARE(main.SpeedButton107->x(), 0);
        QCOMPARE(main.SpeedButton132->x(), orb::scaledWidth(72, &main));
        // The pop-ups are placed from where their entries ended up, so the entries must be moved
        // first; otherwise the panels would open under the old positions.
        QCOMPARE(main.Panel14->x(), main.Panel13->x() + main.SpeedButton107->x() + 23);
        QCOMPARE(main.Panel62->x(), main.Panel13->x() + main.SpeedButton132->x() + 23);
        QCOMPARE(main.SpeedButton_f2b->x(), 0);
        // The window existed before this binding was added, so applyRights() must read the binding
        // list when it is called. aa3 isn't among the rights passed.
        QVERIFY(!later->isEnabled());
        QVERIFY(!main.SpeedButton245->isEnabled());
        orb::BrowserPane::setTestMode(false);
    }

    // The flags read at the moment of use come from the row as it is now.
    void flagsReadAtUse()
    {
        orb::test::TestDatabase database;
        orb::Database& db = database.db();
        orb::test::addUser(db, QStringLiteral("zhang"), QStringLiteral("pw"), QStringLiteral("张三"),
                           {QStringLiteral("new3")});
        // The surrounding spaces must not keep the rep from being found.
        QVERIFY(orb::repHasFlag(db, QStringLiteral(" 张三 "), QStringLiteral("new3")));
        QVERIFY(!orb::repHasFlag(db, QStringLiteral("张三"), QStringLiteral("new4")));
        // An unknown rep counts as having no right and raises no error.
        QVERIFY(!orb::repHasFlag(db, QStringLiteral("无名"), QStringLiteral("new3")));
        // The same call returned true a moment ago, so a remembered answer would fail the next
        // check.
        db.exec(QStringLiteral("UPDATE users SET new3 = 0"));
        QVERIFY(!orb::repHasFlag(db, QStringLiteral("张三"), QStringLiteral("new3")));
        // A name that isn't a right throws instead of returning false, so it can't be mistaken for
        // a right that is merely clear.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 orb::repHasFlag(db, QStringLiteral("张三"), QStringLiteral("password")));
    }

    // A right checked inside the action: the logged-in user without it cannot run it.
    void hasRightFollowsTheSession()
    {
        orb::BrowserPane::setTestMode(true);
        {
            // The inner block destroys the fixture and its window while test mode is still on.
            orb::test::GuiTestBase gui;
            QVERIFY(gui.login(QStringLiteral("li"), QStringLiteral("pw"), {QStringLiteral("a"),
                                                                           QStringLiteral("aa1")}));
            QVERIFY(gui.context().session().hasRight(QStringLiteral("aa1")));
            QVERIFY(!gui.context().session().hasRight(QStringLiteral("aa3")));
            // The rights of the session hold until the next start, as the menus built from them.
            gui.database().db().exec(QStringLiteral("UPDATE users SET aa3 = 1"));
            // The update has no WHERE and so covers the logged-in user's row too; the session
            // still answers from the rights it held at login.
            QVERIFY(!gui.context().session().hasRight(QStringLiteral("aa3")));
        }
        orb::BrowserPane::setTestMode(false);
    }
};

// Registered with the GUI variant because some slots build widgets.
ORB_TEST(TestRights)
} // namespace tst_rights
#include "tst_rights.moc"
