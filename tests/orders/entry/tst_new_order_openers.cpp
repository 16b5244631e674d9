// The openers of 添加新订单 the composition root registers, in the program as a user meets it:
// 新订单 on the toolbar, the contact platform's mode, the opportunity-ending mode on the open
// opportunity, 新加 of the customer detail window and the order console's call with its query.

#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/PlatformContext.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/tst_company_login.h"
#include "customers/detail/Tcustinfo.h"
#include "orders/console/OrderConsole.h"
#include "orders/entry/Tneworder.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_new_order_openers {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

// Runs `open`; the 添加新订单 it shows modally is handed to `look` and closed. Returns how many
// were shown.
int openOrderAndLook(const std::function<void()>& open, const std::function<void(Tneworder&)>& look)
{
    int shown = 0;
    whenModalShown([&](QWidget* window) {
        if (auto* dialog = qobject_cast<Tneworder*>(window)) {
            ++shown;
            look(*dialog);
        }
        window->close();
    });
    open();
    return shown;
}

} // namespace

class TestNewOrderOpeners : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GuiTestBase> gui_;
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }

private Q_SLOTS:
    void init();
    void cleanup();
    void toolbarAndPlatforms();
    void customerDetail();
    void consoleQuery();
    void closingListsTheOrderConsole();
};

void TestNewOrderOpeners::init()
{
    gui_ = companyLoggedIn();
    QVERIFY(gui_);
}

void TestNewOrderOpeners::cleanup()
{
    gui_.reset();
    Clock::release();
}

void TestNewOrderOpeners::toolbarAndPlatforms()
{
    int tag = 0;
    QCOMPARE(openOrderAndLook([&] { main().SpeedButton246->click(); },
                              [&](Tneworder& w) { tag = w.Tag(); }),
             1);
    QCOMPARE(tag, 3);
    QCOMPARE(openOrderAndLook([&] { QVERIFY(main().navigator().openDialog("Tneworder", &main(), 5)); },
                              [&](Tneworder& w) { tag = w.Tag(); }),
             1);
    QCOMPARE(tag, 5);

    // Ending an opportunity: the opportunity the platform has open, read by its id.
    db().exec(QStringLiteral("UPDATE opportunity SET sellsum = ?, product = ? WHERE optyID = ?"),
              {2500, QStringLiteral("年度维保"), opportunity});
    Dataset& opportunities = gui_->dataModule1().ADOQuery4();
    opportunities.close();
    opportunities.open(QStringLiteral("SELECT * FROM opportunity WHERE optyID = ?"), {opportunity});
    QString customer;
    QString total;
    QString product;
    QCOMPARE(openOrderAndLook(
                 [&] { QVERIFY(main().navigator().openDialog("Tneworder", &main(), 2)); },
                 [&](Tneworder& w) {
                     tag = w.Tag();
                     customer = w.Label26->text();
                     total = w.Edit2->text();
                     product = w.Memo5->toPlainText();
                 }),
             1);
    QCOMPARE(tag, 2);
    QCOMPARE(customer, QString::number(zhangCustomer));
    QCOMPARE(total, QStringLiteral("2500"));
    QCOMPARE(product, QStringLiteral("年度维保"));

    // With an opportunity open on the platform, the platform's fields as it shows them.
    main().setOpportunityPlatformSource([] {
        OpportunityPlatformContext p;
        p.custID = liCustomer;
        p.optyID = opportunity;
        p.contactman = QStringLiteral("李明");
        p.sellsum = QStringLiteral("990");
        p.product = QStringLiteral("平台上的产品");
        return p;
    });
    QString contact;
    QCOMPARE(openOrderAndLook(
                 [&] { QVERIFY(main().navigator().openDialog("Tneworder", &main(), 2)); },
                 [&](Tneworder& w) {
                     customer = w.Label26->text();
                     total = w.Edit2->text();
                     product = w.Memo5->toPlainText();
                     contact = w.ComboBox45->currentText();
                 }),
             1);
    QCOMPARE(customer, QString::number(liCustomer));
    QCOMPARE(total, QStringLiteral("990"));
    QCOMPARE(product, QStringLiteral("平台上的产品"));
    QCOMPARE(contact, QStringLiteral("李明"));
}

// 新加 on the detail window's orders: its customer, and after the insert its 交易状态 成交 and
// the new order in its list.
void TestNewOrderOpeners::customerDetail()
{
    Tcustinfo detail(custinfoContext(gui_->context(), main().navigator()), CustomerDetailMode::Console,
                     zhangCustomer, &main());
    detail.show();
    QString name;
    QCOMPARE(openOrderAndLook(
                 [&] { detail.listAddClick(DetailPage::Orders); },
                 [&](Tneworder& w) {
                     name = w.ComboBox3->currentText();
                     w.SpeedButton2->click();
                 }),
             1);
    QCOMPARE(name, detail.fullName());
    QCOMPARE(detail.ComboBox3->currentText(), QStringLiteral("成交"));
    Dataset& orders = gui_->dataModule1().ADOQuery27();
    QVERIFY(orders.count() >= 1);
    QCOMPARE(orders.field(QStringLiteral("custID")).toLongLong(), zhangCustomer);
    detail.close();
}

// The order console's call: closing without a save runs its query.
void TestNewOrderOpeners::consoleQuery()
{
    int queries = 0;
    QCOMPARE(openOrderAndLook([&] { openNewOrder(main(), gui_->context(), &main(), 1, [&] { ++queries; }); },
                              [](Tneworder&) {}),
             1);
    QCOMPARE(queries, 1);
}

void TestNewOrderOpeners::closingListsTheOrderConsole()
{
    // Whichever window opened the dialog, closing it has the order console list again.
    QVERIFY(main().findChild<OrderConsole*>());
    Dataset& orders = gui_->dataModule1().ADOQuery5();
    orders.close();
    QCOMPARE(openOrderAndLook([&] { main().SpeedButton246->click(); }, [](Tneworder&) {}), 1);
    QVERIFY(orders.isOpen());
}

ORB_TEST(TestNewOrderOpeners)
} // namespace tst_new_order_openers
#include "tst_new_order_openers.moc"
