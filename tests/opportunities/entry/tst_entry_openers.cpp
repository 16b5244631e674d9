// The openers the composition root registers, in the program as a user meets it: 新商机 on the
// toolbar, the new-opportunity dialog with a console's after-insert step, and the customer
// detail window's 新加 and 修改 on its own customer and opportunity list.

#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/tst_company_login.h"
#include "customers/detail/Tcustinfo.h"
#include "opportunities/desk/OpportunityPlatform.h"
#include "opportunities/entry/Tnewoppty.h"
#include "opportunities/entry/Tnewoppty1.h"
#include "opportunities/entry/Toppmodform.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_entry_openers {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

// Runs `open`; the first modal window of type W that it shows is handed to `look` and closed.
// Returns how many such windows were shown.
template <typename W>
int openAndLook(const std::function<void()>& open, const std::function<void(W&)>& look = {})
{
    int shown = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
            ++shown;
            if (look)
                look(*window);
            window->close();
        }
    });
    poll.start();
    open();
    return shown;
}

} // namespace

class TestEntryOpeners : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GuiTestBase> gui_;
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }

private Q_SLOTS:
    void init();
    void cleanup();
    void toolbarAndConsole();
    void customerDetailOpeners();
};

void TestEntryOpeners::init()
{
    gui_ = companyLoggedIn();
    QVERIFY(gui_);
}

void TestEntryOpeners::cleanup()
{
    gui_.reset();
    Clock::release();
}

void TestEntryOpeners::toolbarAndConsole()
{
    // The toolbar's dialog reopens the list under the opportunity platform, so its 保存 goes off;
    // the contact platform's leaves it alone.
    auto* platform = main().findChild<OpportunityPlatform*>();
    QVERIFY(platform);
    platform->SpeedButton67->setEnabled(true);
    QCOMPARE(openAndLook<Tnewoppty>(
                 [&] { QVERIFY(main().navigator().openDialog("Tnewoppty", &main(), 3)); },
                 [&](Tnewoppty& w) { QCOMPARE(w.Tag(), 3); }),
             1);
    QVERIFY(platform->SpeedButton67->isEnabled());
    QCOMPARE(openAndLook<Tnewoppty>([&] { main().SpeedButton245->click(); },
                                    [&](Tnewoppty& w) { QCOMPARE(w.Tag(), 4); }),
             1);
    QVERIFY(!platform->SpeedButton67->isEnabled());

    // A console's query runs after each committed insert.
    int queries = 0;
    QCOMPARE(openAndLook<Tnewoppty>(
                 [&] { openNewOppty(main(), gui_->context(), &main(), 1, [&] { ++queries; }); },
                 [&](Tnewoppty& w) {
                     w.Edit2->setText(QStringLiteral("华信"));
                     w.SpeedButton1->click();
                     w.SpeedButton67->click();
                     w.SpeedButton67->click();
                 }),
             1);
    QCOMPARE(queries, 1);
    QCOMPARE(gui_->dataModule1().ADOQuery4().count(), 1);
}

void TestEntryOpeners::customerDetailOpeners()
{
    Tcustinfo detail(custinfoContext(gui_->context(), main().navigator()), CustomerDetailMode::Console,
                     zhangCustomer, &main());
    detail.show();
    QString shown;
    QCOMPARE(openAndLook<Tnewoppty1>(
                 [&] { QVERIFY(main().navigator().openDialog("Tnewoppty1", &detail, 1)); },
                 [&](Tnewoppty1& w) { shown = w.Edit2->text(); }),
             1);
    QCOMPARE(shown, detail.shortName());
    // Only the detail window opens this mode.
    QCOMPARE(openAndLook<Tnewoppty1>(
                 [&] { main().navigator().openDialog("Tnewoppty1", &main(), 1); }),
             0);

    Dataset& list = gui_->dataModule1().ADOQuery26();
    list.close();
    list.open(QStringLiteral("SELECT * FROM opportunity WHERE custID = ? ORDER BY optyID"),
              {zhangCustomer});
    qint64 optyID = 0;
    QCOMPARE(openAndLook<Toppmodform>(
                 [&] { QVERIFY(main().navigator().openDialog("Toppmodform", &detail, 1)); },
                 [&](Toppmodform& w) { optyID = w.optyID(); }),
             1);
    QCOMPARE(optyID, opportunity);
    detail.close();
}

ORB_TEST(TestEntryOpeners)
} // namespace tst_entry_openers
#include "tst_entry_openers.moc"
