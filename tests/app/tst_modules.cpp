/*
 * Follows a new customer from a click on the main window's toolbar to the stored row. The click
 * opens the entry dialog modally, a callback registered beforehand fills it in and saves, and the
 * database is then asked for the result.
 */
#include "core/mainwindow/Tmain.h"
#include "customers/entry/Tnewcustomer.h"
#include "platform/db/Database.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_modules {

class TestModules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theToolbarsNewCustomerOpensTheDialogAndSaves()
    {
        orb::test::GuiTestBase gui;
        QVERIFY(gui.login(QStringLiteral("li"), QStringLiteral("pw-1"), {},
                          QStringLiteral("李明")));
        orb::Tmain& main = gui.mainWindow();

        bool driven = false;
        // Registered before the click, since the click does not return while the modal dialog is
        // open.
        orb::test::whenModalShown([&driven](QWidget* window) {
            auto* dialog = qobject_cast<orb::Tnewcustomer*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->Tag(), 3);
            dialog->Edit1->setText(QStringLiteral("成都锦江茶叶有限公司"));
            dialog->Edit2->setText(QStringLiteral("锦江茶叶"));
            dialog->SpeedButton1->click();
            dialog->SpeedButton8->click();
            driven = true;
        });
        main.SpeedButton247->click();
        // A failed QVERIFY inside the callback leaves only the callback, so the flag on its last
        // line shows that it ran to the end.
        QVERIFY(driven);

        orb::Database& db = gui.database().db();
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE nameshort = ? "
                                          "AND nowman = ?"),
                           {QStringLiteral("锦江茶叶"), QStringLiteral("李明")})
                     .toInt(),
                 1);
    }
};

ORB_TEST(TestModules)
} // namespace tst_modules
#include "tst_modules.moc"
