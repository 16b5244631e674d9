// The rights hide or disable the controls they govern, and each control's action asks for its
// right again: an action triggered all the same (a click that reaches a disabled or hidden
// button) opens nothing and writes nothing for a user without the right, and does its work for
// one who holds it.

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/schema/Schema.h"
#include "core/session/Rights.h"
#include "platform/db/Database.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace tst_rights_in_handlers {

using namespace orb;
using orb::test::GuiTestBase;

namespace {

// The dialogs the governed actions open, replaced by recorders.
const char* const recordedDialogs[] = {"Tnewoppty", "Tneworder", "Tnewcustomer", "Tcustpass",
                                       "Tnewcontact", "Tsearchform", "Tcustinfo"};

// What a user sees of the main window: the panel in front, the sub-menu bars shown and the
// page of every page stack.
QString windowState(Tmain& m)
{
    QString state = m.panelInFront() ? m.panelInFront()->objectName() : QString();
    for (QWidget* bar : {m.Panel1, m.Panel2, m.Panel12, m.Panel13, m.Panel14})
        state += bar->isVisible() ? QStringLiteral(" +") : QStringLiteral(" -");
    for (const QStackedWidget* pages : m.findChildren<QStackedWidget*>())
        state += QLatin1Char(' ') + QString::number(pages->currentIndex());
    return state;
}

// Controls whose action shows nothing in this fixture even with the right.
const QStringList quietWithTheRight = {
    QStringLiteral("SpeedButton_1"),  // 销售管道: its bar is already shown after the login
    QStringLiteral("SpeedButton_d1"), // the first page of its stack is already current
    QStringLiteral("SpeedButton203"), // the users page: likewise
    QStringLiteral("SpeedButton204"), // 报表设计, 数据处理: no module acts on them yet
    QStringLiteral("SpeedButton205"),
    QStringLiteral("SpeedButton107"), // the team pop-ups' entries only probe the connection
    QStringLiteral("SpeedButton108"),
    QStringLiteral("SpeedButton132"),
    QStringLiteral("SpeedButton257"), // 打印 of the opportunity platform: no opportunity open
    QStringLiteral("SpeedButton71"),  // 开始跟踪: no order listed
    QStringLiteral("SpeedButton25"),  // 删除 of the raw-data console: no row listed
    QStringLiteral("SpeedButton31"),  // ">>" of the lead platform: no row listed
};

} // namespace

class TestRightsInHandlers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { gui_.reset(); }
    void actionsAskForTheirRight_data();
    void actionsAskForTheirRight();

private:
    qint64 rowsEverywhere();
    // Triggers the control's action and tells what came of it ("" for nothing).
    QString trigger(const QString& control);
    void setRights(const QString& without);

    std::unique_ptr<GuiTestBase> gui_;
    QStringList opened_;
};

void TestRightsInHandlers::initTestCase()
{
    gui_ = std::make_unique<GuiTestBase>();
    QVERIFY(gui_->login(QStringLiteral("boss"), QStringLiteral("pw"), test::allRights(),
                        QStringLiteral("张三")));
    Database& db = gui_->database().db();
    test::addRow(db, QStringLiteral("customer"),
                 {{QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")},
                  {QStringLiteral("nameshort"), QStringLiteral("华信科技")},
                  {QStringLiteral("nowman"), QStringLiteral("张三")},
                  {QStringLiteral("xsdb"), QStringLiteral("张三")},
                  {QStringLiteral("step"), QStringLiteral("潜在")}});
    for (const char* dialog : recordedDialogs) {
        const QString name = QLatin1String(dialog);
        gui_->mainWindow().navigator().setDialogOpener(
            name, [this, name](QWidget*, int tag) { opened_ << QStringLiteral("%1 %2").arg(name).arg(tag); });
    }
}

qint64 TestRightsInHandlers::rowsEverywhere()
{
    Database& db = gui_->database().db();
    qint64 rows = 0;
    for (const TableDef& table : schemaTables()) {
        if (!table.temporary)
            rows += db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.name)).toLongLong();
    }
    return rows;
}

QString TestRightsInHandlers::trigger(const QString& control)
{
    Tmain& m = gui_->mainWindow();
    auto* button = m.findChild<QAbstractButton*>(control);
    if (!button)
        return QStringLiteral("no control");
    m.bringStartPageToFront();
    const QString before = windowState(m);
    opened_.clear();
    MessageBox::clearShown();
    const int asked = int(FileDialog::askedCaptions().size());
    // Straight to the action, past the disabled or hidden state the rights gave the button.
    const bool modal = test::opensAModal([button] { emit button->clicked(false); });
    QStringList seen;
    if (modal)
        seen << QStringLiteral("a modal window");
    if (!opened_.isEmpty())
        seen << opened_;
    if (windowState(m) != before)
        seen << windowState(m);
    if (!MessageBox::shown().isEmpty())
        seen << MessageBox::shown().first().text;
    if (FileDialog::askedCaptions().size() > asked)
        seen << FileDialog::askedCaptions().last();
    return seen.join(QStringLiteral("; "));
}

void TestRightsInHandlers::setRights(const QString& without)
{
    QStringList rights = test::allRights();
    rights.removeAll(without);
    gui_->context().session().setRights(QSet<QString>(rights.begin(), rights.end()));
    // The rights read at the moment of use come from the users row.
    Database& db = gui_->database().db();
    for (const QString& right : test::allRights())
        db.exec(QStringLiteral("UPDATE users SET %1 = ?").arg(right), {right == without ? 0 : 1});
}

void TestRightsInHandlers::actionsAskForTheirRight_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("control");
    // Every menu entry and every button that a right shows or enables, from the tables the
    // rights pass itself reads, so a control added to them is checked here too.
    for (const MenuRight& row : menuRights())
        QTest::newRow(qPrintable(row.right + QLatin1Char(' ') + row.control)) << row.right << row.control;
    // The modules add their bindings as the main window is built; a window built once fills them.
    {
        GuiTestBase gui;
        for (const RightBinding& row : rightBindings()) {
            // Lists a right enables (ComboBox147) have no action of their own.
            if (gui.mainWindow().findChild<QAbstractButton*>(row.control))
                QTest::newRow(qPrintable(row.right + QLatin1Char(' ') + row.control)) << row.right << row.control;
        }
    }
}

void TestRightsInHandlers::actionsAskForTheirRight()
{
    QFETCH(QString, right);
    QFETCH(QString, control);

    setRights(right);
    const qint64 rows = rowsEverywhere();
    QCOMPARE(trigger(control), QString());
    QCOMPARE(rowsEverywhere(), rows);

    // With the right the same trigger reaches the action.
    setRights({});
    const QString seen = trigger(control);
    if (!quietWithTheRight.contains(control))
        QVERIFY2(!seen.isEmpty(), qPrintable(control));
}

ORB_TEST(TestRightsInHandlers)
} // namespace tst_rights_in_handlers
#include "tst_rights_in_handlers.moc"
