// Fernhook speaks Chinese whatever the system's locale: the test starts as the program does (the
// platform's start before the application object) and ctest runs it under LANG=C.UTF-8 and
// LANG=en_US.UTF-8. Its message boxes read 确定 under their whole caption, and its folder chooser
// is Qt's own dialog in Chinese.

#include "app/FernhookStartup.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/TfrmSysConfig.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"
#include "support/ProgramStartTest.h"
#include "support/TestRunner.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace tst_fernhook_chinese_ui {

using namespace orb;
using namespace orb::test;

class TestFernhookChineseUi : public ProgramStartTest {
    Q_OBJECT

private Q_SLOTS:
    // The box of a start that cannot open its database.
    void messageBox()
    {
        HarvesterTestEnvironment env;
        MessageBox::setTestMode(false);
        QVERIFY(QDir().mkpath(env.home() + "/Fernhook.db"));
        QStringList buttons;
        QString caption;
        bool wholeCaption = false;
        whenModalShown([&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
                caption = box->windowTitle();
                QFont bold = box->font();
                bold.setBold(true);
                wholeCaption =
                    box->width() >= QFontMetrics(bold).horizontalAdvance(caption) + 100;
            }
            window->close();
        });
        FernhookStartup startup;
        QVERIFY(!startup.run());
        QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
        QCOMPARE(caption, QStringLiteral("错误信息"));
        QVERIFY(wholeCaption);
    }

    // 浏览... of the settings dialog.
    void folderChooser()
    {
        HarvesterTestEnvironment env;
        FileDialog::setTestMode(false);
        TfrmSysConfig dialog(env.settings());
        QStringList buttons;
        QString caption;
        whenModalShown([&](QWidget* window) {
            if (auto* chooser = qobject_cast<QFileDialog*>(window)) {
                caption = chooser->windowTitle();
                for (QAbstractButton* b : chooser->findChild<QDialogButtonBox*>()->buttons())
                    buttons << b->text();
            }
            window->close();
        });
        dialog.Button1->click();
        QCOMPARE(caption, QStringLiteral("请选择一个目录："));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("选择(&C)")}));
    }
};

ORB_TEST(TestFernhookChineseUi)
} // namespace tst_fernhook_chinese_ui
#include "tst_fernhook_chinese_ui.moc"
