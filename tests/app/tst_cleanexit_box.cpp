// SIGTERM while a message box is open, and the close handler meets a failure it would show: the
// program ends at once with 0, and no box is left on screen.

#include "app/CleanExit.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace tst_cleanexit_box {

using orb::MessageBox;

class TestCleanExitBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The box of a failure is open; closing saves the picture setting into a database file that
    // has gone, which fails and would show a second box. Nobody answers either.
    void aSignalEndsTheProgramWhileABoxIsOpen()
    {
        if (orb::test::TestDatabase::usesPostgres())
            QSKIP("the embedded database's file goes away here");
        orb::BrowserPane::setTestMode(true);
        orb::test::GuiTestBase gui;
        QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("pw"), {}, QStringLiteral("张三")));
        orb::Tmain& main = gui.mainWindow();
        main.RadioButton2->setChecked(true);
        const QString file = gui.database().settings().file;
        QVERIFY(QFile::rename(file, file + QStringLiteral(".moved")));
        MessageBox::setTestMode(false);

        orb::installCleanExit([&main] { main.closeWithoutAsking(); });
        bool signalled = false;
        QTimer signal;
        QObject::connect(&signal, &QTimer::timeout, [&] {
            if (!signalled && qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                signalled = true;
                ::kill(::getpid(), SIGTERM);
            }
        });
        signal.start(20);
        // Boxes still open after a while held the end up: closed, so that the test ends.
        QStringList heldUp;
        QTimer::singleShot(15000, [&heldUp] {
            while (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                heldUp << box->text();
                box->reject();
                QCoreApplication::processEvents();
            }
        });
        QTimer::singleShot(0, &main, [&main] {
            MessageBox::error(&main, QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。"));
        });
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(signalled);
        QCOMPARE(heldUp, QStringList());
        QVERIFY(!main.isVisible());
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QMessageBox*>(window) || !window->isVisible());
        QVERIFY(QFile::rename(file + QStringLiteral(".moved"), file));
        orb::BrowserPane::setTestMode(false);
    }
};

ORB_TEST(TestCleanExitBox)
} // namespace tst_cleanexit_box
#include "tst_cleanexit_box.moc"
