// The 系统管理 panel's pages and the 数据处理 page: the strip by the rights, the pages lying on
// top of one another in the page area, the data folder it names, and the backup and restore
// handlers with their dialogs, messages, the alarm stopped and started again, and the program's
// end after a restore.

#include "app/Modules.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/PageArea.h"
#include "core/mainwindow/Tmain.h"
#include "exchange/backup/BackupService.h"
#include "exchange/backup/DataProcessingPage.h"
#include "exchange/export/DataExportPage.h"
#include "platform/DataFolder.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "reports/designer/ReportDesignPage.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/FakeProgram.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

namespace tst_data_processing_page {

using namespace orb;
using namespace orb::test;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class PanelFixture {
public:
    explicit PanelFixture(const QStringList& rights = {})
    {
        ok_ = gui_.login(QStringLiteral("wang"), QStringLiteral("secret"), rights);
        MessageBox::clearShown();
        QObject::connect(&main(), &QWidget::windowTitleChanged,
                         [this](const QString& title) { captions_.append(title); });
    }

    // The busy captions the main window showed since the login.
    QStringList busyCaptions() const
    {
        return captions_.filter(QStringLiteral("----正在"));
    }

    bool loggedIn() const { return ok_; }
    Tmain& main() { return gui_.mainWindow(); }
    DataProcessingPage& page() { return *gui_.modules().dataProcessing; }
    Database& db() { return gui_.database().db(); }
    TestDatabase& database() { return gui_.database(); }
    QString dataFolder() const { return DataFolder::path(); }
    void openPanel() { main().navigator().open(QStringLiteral("SpeedButton_5")); }

    // The page in front at the page area's middle.
    QWidget* frontPage()
    {
        PageArea* area = main().ScrollBox49;
        QWidget* hit = area->childAt(area->rect().center());
        while (hit && hit->parentWidget() != area)
            hit = hit->parentWidget();
        return hit;
    }

    int customers() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM customer")).toInt(); }

private:
    GuiTestBase gui_;
    bool ok_ = false;
    QStringList captions_;
};

namespace {

QStringList safetyCopies(const QString& folder)
{
    return QDir(folder).entryList({u8("orbwell-恢复前-*")}, QDir::Files);
}

} // namespace

class TestDataProcessingPage : public QObject {
    Q_OBJECT

private slots:
    void stripFollowsTheRights_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("only e3: 数据处理 at the top")
            << QStringList{QStringLiteral("e"), QStringLiteral("e3")}
            << QStringList{QStringLiteral("SpeedButton205")};
        QTest::newRow("e1 and e3")
            << QStringList{QStringLiteral("e"), QStringLiteral("e1"), QStringLiteral("e3")}
            << QStringList{QStringLiteral("SpeedButton203"), QStringLiteral("SpeedButton205")};
        QTest::newRow("none of e1-e3: empty strip") << QStringList{QStringLiteral("e")} << QStringList{};
    }

    void stripFollowsTheRights()
    {
        QFETCH(QStringList, rights);
        QFETCH(QStringList, shown);
        PanelFixture f(rights);
        QVERIFY(f.loggedIn());
        f.openPanel();
        QList<QToolButton*> visible;
        for (QToolButton* b : {f.main().SpeedButton203, f.main().SpeedButton204, f.main().SpeedButton205})
            if (!b->isHidden())
                visible << b;
        std::sort(visible.begin(), visible.end(),
                  [](QToolButton* a, QToolButton* b) { return a->y() < b->y(); });
        QStringList names;
        for (int i = 0; i < visible.size(); ++i) {
            names << visible[i]->objectName();
            QCOMPARE(visible[i]->y(), 24 + 24 * i); // stacked from the top
        }
        QCOMPARE(names, shown);
        QCOMPARE(f.frontPage(), nullptr); // the page area is empty
        // An entry without its right does nothing even when clicked, nor do the page's buttons.
        const bool e3 = shown.contains(QStringLiteral("SpeedButton205"));
        f.main().SpeedButton205->click();
        QCOMPARE(f.page().isVisible(), e3);
        if (!e3) {
            const int asked = FileDialog::askedCaptions().size();
            f.page().SpeedButton238Click();
            f.page().SpeedBuon238Click();
            QCOMPARE(FileDialog::askedCaptions().size(), asked);
        }
    }

    void pagesLieOnTopOfOneAnother()
    {
        PanelFixture f;
        QVERIFY(f.loggedIn());
        int setUps = 0;
        f.page().setExportSetUp([&setUps] { ++setUps; });
        QCOMPARE(f.page().exportTab(), f.page().PageControl20->widget(1));
        QCOMPARE(f.page().PageControl20->tabText(0), u8("数据备份与恢复"));
        QCOMPARE(f.page().PageControl20->tabText(1), u8("数据导出"));
        QCOMPARE(f.page().PageControl20->currentIndex(), 0);

        f.openPanel();
        auto* designPage = f.main().ScrollBox49->findChild<QWidget*>(QStringLiteral("ScrollBox68"));
        auto* usersPage = f.main().ScrollBox49->findChild<QWidget*>(QStringLiteral("ScrollBox69"));
        QVERIFY(designPage && usersPage);
        QCOMPARE(f.page().objectName(), QStringLiteral("ScrollBox50"));

        f.main().SpeedButton204->click();
        QCOMPARE(f.frontPage(), designPage);
        f.main().SpeedButton205->click();
        QCOMPARE(setUps, 1);
        QCOMPARE(f.frontPage(), &f.page());
        QVERIFY(designPage->isVisible()); // beneath, not hidden
        for (QWidget* p : {designPage, usersPage, static_cast<QWidget*>(&f.page())})
            QCOMPARE(p->geometry(), f.main().ScrollBox49->rect());

        f.page().PageControl20->setCurrentIndex(1);
        f.main().SpeedButton203->click();
        QCOMPARE(f.frontPage(), usersPage);
        QVERIFY(f.page().isVisible() && designPage->isVisible());

        // The panel opened again starts empty; the chosen tab stays as the user left it.
        f.openPanel();
        QCOMPARE(f.frontPage(), nullptr);
        f.main().SpeedButton205->click();
        QCOMPARE(setUps, 2);
        QCOMPARE(f.page().PageControl20->currentIndex(), 1);
    }

    // The tab says where the running program keeps its data folder, for a backup of the whole
    // folder or a look at which one a start took.
    void theBackupTabNamesTheDataFolder()
    {
        PanelFixture f;
        QVERIFY(f.loggedIn());
        f.openPanel();
        f.main().SpeedButton205->click();
        QVERIFY(f.page().Label_datafolder->isVisible());
        QCOMPARE(f.page().Label_datafolder->parentWidget(), f.page().TabSheet_backup);
        QCOMPARE(f.page().Label_datafolder->text(), u8("数据文件夹：") + f.dataFolder());
        QVERIFY(QFileInfo(f.dataFolder()).isDir());
    }

    // The installed program puts the export wizard on the tab 数据导出 and sets it up anew each
    // time 数据处理 is opened.
    void exportTabHoldsTheWizard()
    {
        PanelFixture f;
        QVERIFY(f.loggedIn());
        auto* wizard = f.page().exportTab()->findChild<DataExportPage*>();
        QVERIFY(wizard);
        f.openPanel();
        f.main().SpeedButton205->click();
        QCOMPARE(wizard->ComboBox148->currentText(), u8("创建日期"));
        wizard->ComboBox148->setCurrentIndex(wizard->ComboBox148->count() - 1);
        QVERIFY(wizard->ComboBox148->currentText() != u8("创建日期"));
        f.main().SpeedButton205->click();
        QCOMPARE(wizard->ComboBox148->currentText(), u8("创建日期"));
    }

    void backupHandler()
    {
        PanelFixture f;
        QVERIFY(f.loggedIn());
        QTemporaryDir dir;
        const QString caption = f.main().windowTitle();
        BackupService service(f.db());
        const QString written = service.targetFor(dir.filePath(u8("备份")));

        FileDialog::queueFileName(dir.filePath(u8("备份")));
        f.page().SpeedButton238->click();
        QCOMPARE(lastMessage(), u8("已成功备份。"));
        QVERIFY(QFile::exists(written));
        QCOMPARE(f.main().windowTitle(), caption);
        // The busy caption carries the program's name, as every other one does.
        QCOMPARE(f.busyCaptions(), QStringList{Tmain::title() + u8("----正在备份数据......")});
        QCOMPARE(f.page().SpeedButton238->toolTip(), u8("( * 这个操作要求在服务器中进行.)"));

        // The same name again: the file the extension was added to is replaced only on 是.
        QFile::remove(written);
        QFile placeholder(written);
        QVERIFY(placeholder.open(QIODevice::WriteOnly));
        placeholder.write("kept");
        placeholder.close();
        MessageBox::clearShown();
        FileDialog::queueFileName(dir.filePath(u8("备份")));
        MessageBox::queueAnswer(MessageBox::Answer::No);
        f.page().SpeedButton238->click();
        QCOMPARE(textsShown().size(), 1); // the question only
        QVERIFY(textsShown().first().contains(u8("要替换它吗")));
        QFile kept(written);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));

        // A failure names its cause under the headline.
        if (TestDatabase::usesPostgres())
            Settings::open()->setValue(QStringLiteral("backup/pg_dump"),
                                       dir.filePath(QStringLiteral("no-pg_dump")));
        FileDialog::queueFileName(TestDatabase::usesPostgres() ? dir.filePath(QStringLiteral("b"))
                                                               : f.database().settings().file);
        f.page().SpeedButton238->click();
        QVERIFY2(lastMessage().startsWith(u8("备份失败。\n")), qPrintable(lastMessage()));
        QVERIFY(lastMessage().size() > u8("备份失败。\n").size());
        QCOMPARE(f.main().windowTitle(), caption);

        // A cancelled dialog does nothing.
        MessageBox::clearShown();
        FileDialog::queueFileName(QString());
        f.page().SpeedButton238->click();
        QVERIFY(textsShown().isEmpty());
    }

    void restoreHandler_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a backup") << "text";
        QTest::newRow("否 at the question") << "no";
        QTest::newRow("fails while replacing") << "fails";
        QTest::newRow("restored") << "restored";
    }

    void restoreHandler()
    {
        QFETCH(QString, kind);
        PanelFixture f;
        QVERIFY(f.loggedIn());
        QTemporaryDir dir;
        BackupService service(f.db());
        const int atBackup = f.customers();
        const QString backup = service.backup(dir.filePath(QStringLiteral("good")));
        f.db().exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (9001, ?)"),
                    {u8("备份之后")});
        QVERIFY(f.main().Timer2->isActive());
        // What closing would save: it must not reach the restored data.
        f.main().RadioButton2->setChecked(true);
        f.main().Edit11->setText(QStringLiteral("/tmp/office-after-restore.jpg"));

        QString chosen = backup;
        std::unique_ptr<Database> holder;
        if (kind == QLatin1String("text")) {
            chosen = dir.filePath(QStringLiteral("notes.txt"));
            QFile text(chosen);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a database");
        } else if (kind == QLatin1String("no")) {
            MessageBox::queueAnswer(MessageBox::Answer::No);
        } else {
            MessageBox::queueAnswer(MessageBox::Answer::Yes);
        }
        if (kind == QLatin1String("fails")) {
            if (TestDatabase::usesPostgres()) {
                Settings::open()->setValue(
                    QStringLiteral("backup/pg_restore"),
                    writeFakeProgram(dir.path(), QStringLiteral("pg_restore"),
                                     "case \"$*\" in *--dbname=*) ;; *) exec pg_restore \"$@\" ;; esac\n"
                                     "echo 'pg_restore: error: could not execute query' >&2\nexit 1\n"));
            } else {
                holder = f.database().openAnother();
                holder->exec(QStringLiteral("BEGIN IMMEDIATE"));
            }
        }

        FileDialog::queueFileName(chosen);
        f.page().SpeedBuon238->click();
        if (holder)
            holder->exec(QStringLiteral("ROLLBACK"));
        const QStringList texts = textsShown();
        const bool asked = texts.contains(DataProcessingPage::restoreQuestion());
        // The busy caption carries the program's name, as every other one does.
        QVERIFY(!f.busyCaptions().isEmpty());
        for (const QString& busy : f.busyCaptions())
            QCOMPARE(busy, Tmain::title() + u8("----正在恢复数据......"));

        if (kind != QLatin1String("restored")) {
            QCOMPARE(asked, kind != QLatin1String("text"));
            if (kind != QLatin1String("no")) {
                QVERIFY2(lastMessage().startsWith(u8("恢复失败。\n")), qPrintable(lastMessage()));
                QVERIFY(lastMessage().size() > u8("恢复失败。\n").size());
            }
            if (kind == QLatin1String("text"))
                QCOMPARE(lastMessage(), u8("恢复失败。\n所选文件不是本系统的数据库备份。"));
            // Another user's lock past the wait is told in Chinese alone.
            if (kind == QLatin1String("fails") && holder)
                QCOMPARE(lastMessage(), u8("恢复失败。\n数据库正被其他用户或程序占用，请稍后再试。"));
            QCOMPARE(f.customers(), atBackup + 1);
            QVERIFY(f.main().Timer2->isActive());
            QVERIFY(f.main().isVisible());
            // A safety copy is made only once the user said 是.
            QCOMPARE(safetyCopies(f.dataFolder()).size(), kind == QLatin1String("fails") ? 1 : 0);
            return;
        }

        QVERIFY(asked);
        const QStringList lines = lastMessage().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), DataProcessingPage::restoredMessage());
        const QStringList copies = safetyCopies(f.dataFolder());
        QCOMPARE(copies.size(), 1);
        QVERIFY2(lines.value(1).contains(copies.first()), qPrintable(lines.value(1)));
        QCOMPARE(lines.size(), TestDatabase::usesPostgres() ? 3 : 2);
        if (TestDatabase::usesPostgres())
            QCOMPARE(lines.value(2), u8("其他用户也需要重新启动本系统。"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(QDir(f.dataFolder()).filePath(copies.first())).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(f.customers(), atBackup);
        // The program ended without writing what closing saves.
        QVERIFY(!f.main().isVisible());
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE picpath = ?"),
                               {QStringLiteral("/tmp/office-after-restore.jpg")})
                     .toInt(),
                 0);
        // The safety copy holds the data as they were before the restore.
        QVERIFY(service.invalidReason(QDir(f.dataFolder()).filePath(copies.first())).isEmpty());
    }

    // The restore runs off the window's thread: another user's lock that only the window's own
    // timer lets go of, once the safety copy is made, is waited for and the restore lands.
    void restoreWaitsWhileTheWindowTurns()
    {
        PanelFixture f;
        QVERIFY(f.loggedIn());
        QTemporaryDir dir;
        const int atBackup = f.customers();
        const QString backup = BackupService(f.db()).backup(dir.filePath(QStringLiteral("good")));
        f.db().exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (9001, ?)"),
                    {u8("备份之后")});

        std::unique_ptr<Database> holder = f.database().openAnother();
        if (TestDatabase::usesPostgres()) {
            holder->exec(QStringLiteral("BEGIN"));
            holder->exec(QStringLiteral("LOCK TABLE customer IN ACCESS SHARE MODE"));
        } else {
            holder->exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
        bool released = false;
        QTimer letGo;
        connect(&letGo, &QTimer::timeout, this, [&] {
            if (released || safetyCopies(f.dataFolder()).isEmpty())
                return;
            holder->exec(QStringLiteral("ROLLBACK"));
            released = true;
        });
        letGo.start(10);
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        FileDialog::queueFileName(backup);
        f.page().SpeedBuon238->click();
        QVERIFY(released);
        QCOMPARE(lastMessage().split(QLatin1Char('\n')).value(0), DataProcessingPage::restoredMessage());
        QCOMPARE(f.customers(), atBackup);
    }

    // The panel with the backup tab, and the real question box, as pictures beside the test.
    void screenshots()
    {
        PanelFixture f;
        QVERIFY(f.loggedIn());
        QTemporaryDir dir;
        const QString backup = BackupService(f.db()).backup(dir.filePath(QStringLiteral("good")));
        f.main().resize(1200, 760);
        f.openPanel();
        f.main().SpeedButton204->click();
        f.main().SpeedButton205->click();
        QVERIFY(saveWindowShot(&f.main(), QStringLiteral("system_panel_backup.png")));

        const int customers = f.customers();
        MessageBox::setTestMode(false);
        QString asked;
        bool pictured = false;
        whenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            asked = box->text();
            // A small box: its picture is saved as it is, not held to a window's size.
            const QImage shot = box->grab().toImage();
            pictured = shot.width() > 200
                && shot.save(QDir(QCoreApplication::applicationDirPath())
                                 .filePath(QStringLiteral("restore_question.png")));
            box->button(QMessageBox::No)->click();
        });
        FileDialog::queueFileName(backup);
        f.page().SpeedBuon238->click();
        MessageBox::setTestMode(true);
        QCOMPARE(asked, DataProcessingPage::restoreQuestion());
        QVERIFY(pictured);
        QCOMPARE(f.customers(), customers);
        QVERIFY(f.main().Timer2->isActive());
    }
};

ORB_TEST(TestDataProcessingPage)
} // namespace tst_data_processing_page
#include "tst_data_processing_page.moc"
