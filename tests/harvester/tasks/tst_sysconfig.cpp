// The settings dialog 默认选项: what it shows, the folder chooser, the stepped test count, the
// defaults button, and that only 确定 writes (and never an empty separator).

#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TfrmMain.h"
#include "harvester/tasks/TfrmSysConfig.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"
#include "support/TestRunner.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace tst_sysconfig {

using namespace orb;
using namespace orb::test;

// Each test function and each data row runs between its own init() and cleanup(), so settings
// stored or boxes counted in one run start from a fresh environment in the next.
class TestSysConfig : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<HarvesterTestEnvironment> env_;

private Q_SLOTS:
    void init() { env_ = std::make_unique<HarvesterTestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void opensFromTheMainWindow()
    {
        // All three values differ from the defaults seen in the later tests (home folder, 20 and
        // *), so the dialog can only show them by reading the settings.
        env_->settings().writeSysConfig("/srv/网页 存档/", 50, "|");
        TfrmMain main(env_->db(), env_->settings());
        bool checked = false;
        // The callback has to be registered before the action is triggered, because the checks run
        // while the modal dialog is open. A failing QVERIFY in it leaves only the lambda, so
        // checked stays false and the last line of the test fails too.
        whenModalShown([&checked](QWidget* window) {
            auto* dialog = qobject_cast<TfrmSysConfig*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("默认选项 "));
            QCOMPARE(dialog->PageControl1->tabText(0), QStringLiteral(" 常规设置 "));
            QCOMPARE(dialog->edtWorkPath->text(), QStringLiteral("/srv/网页 存档/"));
            QCOMPARE(dialog->eTestValue->text(), QStringLiteral("50"));
            QCOMPARE(dialog->edtSeparator->text(), QStringLiteral("|"));
            QCOMPARE(dialog->Button1->text(), QStringLiteral("浏览..."));
            QCOMPARE(dialog->Button2->text(), QStringLiteral("恢复默认设置(&D)"));
            QVERIFY(dialog->btnOK->isDefault());
            QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
            // Escape ends the dialog, which has no close button in its title bar.
            QTest::keyClick(dialog, Qt::Key_Escape);
            checked = true;
        });
        main.actSysConfig->trigger();
        QVERIFY(checked);
    }

    void testCountIsStepped()
    {
        TfrmSysConfig dialog(env_->settings());
        QCOMPARE(dialog.udTest->value(), 20);
        QCOMPARE(dialog.udTest->minimum(), 10);
        QCOMPARE(dialog.udTest->maximum(), 100);
        QCOMPARE(dialog.udTest->singleStep(), 10);
        QVERIFY(!dialog.udTest->wrapping());
        QVERIFY(dialog.eTestValue->isReadOnly());
        QCOMPARE(dialog.eTestValue->objectName(), QStringLiteral("eTestValue"));

        dialog.show();
        dialog.udTest->setFocus();
        // The display field is read-only, so the typed digits are dropped and the value stays 20.
        QTest::keyClicks(dialog.eTestValue, "55");
        QCOMPARE(dialog.udTest->value(), 20);
        // Eight steps of 10 lead from 20 to 100; the other four presses show that the value stops
        // there and does not wrap to 10.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(dialog.udTest, Qt::Key_Up);
        QCOMPARE(dialog.udTest->value(), 100);
        // Nine presses reach 10 from 100, and three more must not go below it.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(dialog.udTest, Qt::Key_Down);
        QCOMPARE(dialog.udTest->value(), 10);
        dialog.udTest->stepBy(-1);
        QCOMPARE(dialog.udTest->value(), 10);
        QCOMPARE(dialog.eTestValue->text(), QStringLiteral("10"));
    }

    void chooseFolder()
    {
        TfrmSysConfig dialog(env_->settings());
        QVERIFY(dialog.edtWorkPath->isReadOnly());
        QCOMPARE(dialog.edtWorkPath->text(), env_->home() + "/");

        // The queued name answers the next chooser. It has no slash at its end, and the field must
        // show it with one.
        FileDialog::queueFileName("/srv/搜索 结果");
        dialog.Button1->click();
        QCOMPARE(FileDialog::askedCaptions(), QStringList{"请选择一个目录："});
        QCOMPARE(dialog.edtWorkPath->text(), QStringLiteral("/srv/搜索 结果/"));
        // A folder that already ends in a slash must not get a second one.
        FileDialog::queueFileName("/srv/已有斜杠/");
        dialog.Button1->click();
        QCOMPARE(dialog.edtWorkPath->text(), QStringLiteral("/srv/已有斜杠/"));
        // A cancelled chooser changes nothing.
        dialog.Button1->click();
        QCOMPARE(dialog.edtWorkPath->text(), QStringLiteral("/srv/已有斜杠/"));
    }

    void onlyOkWrites()
    {
        // Stored values unlike the defaults make an early write by the defaults button visible.
        env_->settings().writeSysConfig("/srv/旧/", 70, "#");
        {
            TfrmSysConfig dialog(env_->settings());
            dialog.Button2->click();
            QCOMPARE(dialog.edtWorkPath->text(), env_->home() + "/");
            QCOMPARE(dialog.udTest->value(), 20);
            QCOMPARE(dialog.edtSeparator->text(), QStringLiteral("*"));
            // The fields already show the defaults here, while the store still holds #.
            QCOMPARE(env_->settings().separator(), QStringLiteral("#"));
            dialog.btnCancel->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // Read after the dialog's scope has ended, so neither cancelling nor destroying it may
        // have written.
        QCOMPARE(env_->settings().workPath(), QStringLiteral("/srv/旧/"));
        QCOMPARE(env_->settings().testValue(), 70);
        QCOMPARE(env_->settings().separator(), QStringLiteral("#"));

        TfrmSysConfig dialog(env_->settings());
        dialog.Button2->click();
        // stepBy counts steps, not units: 20 + 3 × 10 gives the 50 expected below.
        dialog.udTest->stepBy(3);
        dialog.edtSeparator->setText(";");
        dialog.btnOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(env_->settings().workPath(), env_->home() + "/");
        QCOMPARE(env_->settings().testValue(), 50);
        QCOMPARE(env_->settings().separator(), QStringLiteral(";"));
    }

    void refusesAnEmptySeparator_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("empty") << "";
        // Two blanks have a length but count as empty, so a plain isEmpty() on the raw text would
        // not pass this row.
        QTest::newRow("blanks") << "  ";
    }

    void refusesAnEmptySeparator()
    {
        QFETCH(QString, separator);
        TfrmSysConfig dialog(env_->settings());
        // The dialog must be on screen first, or the isVisible() check after the refusal would say
        // nothing.
        dialog.show();
        dialog.edtSeparator->setText(separator);
        dialog.btnOK->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().constFirst().text, QStringLiteral("文本分隔符不能为空。"));
        QCOMPARE(MessageBox::shown().constFirst().caption, QStringLiteral("提示信息"));
        QCOMPARE(dialog.focusWidget(), dialog.edtSeparator);
        // No file at all may exist: the environment is fresh, so even a partial write before the
        // refusal would show.
        QVERIFY(!QFile::exists(env_->settingsFile()));

        // The same dialog takes a second try, so a refusal must leave it usable.
        dialog.edtSeparator->setText(",");
        dialog.btnOK->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(env_->settings().separator(), QStringLiteral(","));
    }

    void screenshot()
    {
        TfrmSysConfig dialog(env_->settings());
        // A missing file has size 0, so the limit catches a failed save as well as a nearly empty
        // picture.
        QVERIFY(QFileInfo(saveShot(&dialog, "frmsysconfig.png")).size() > 3000);
    }
};

ORB_TEST(TestSysConfig)
} // namespace tst_sysconfig
#include "tst_sysconfig.moc"
