/*
 * Checks how things are handed to the desktop. Addresses, files, folders and programs go through
 * Shell's static methods, and the tests compare what test mode recorded in opened() and started().
 * The search for a desktop program works on real files instead, in a temporary tree that the XDG
 * variables point to. The browser pane has a test switch of its own, which must be on when the
 * pane is created.
 */
#include "platform/BrowserPane.h"
#include "platform/DesktopPrograms.h"
#include "platform/Shell.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>

namespace tst_shell {

using orb::Shell;

class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each data row as well. Tests that expect exactly one opened address rely on it:
    // a record left from an earlier row would be counted again.
    void init() { Shell::setTestMode(true); }
    void cleanup() { Shell::setTestMode(false); }

    void onlyWebAndMailAddressesOpen_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QUrl(QStringLiteral("https://vendor.example/fqa.asp")) << true;
        // QUrl lower-cases the scheme when it parses, so the check sees "http" here.
        QTest::newRow("http, upper-case scheme") << QUrl(QStringLiteral("HTTP://vendor.example/"))
                                                 << true;
        QTest::newRow("mailto") << Shell::mailto(QStringLiteral("zs@example.com")) << true;
        // The scheme alone would pass. Three slashes leave the host empty and make /etc/passwd the
        // path, so the host has to be looked at too.
        QTest::newRow("http without host") << QUrl(QStringLiteral("http:///etc/passwd")) << false;
        QTest::newRow("file") << QUrl(QStringLiteral("file:///bin/sh")) << false;
        QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("smb") << QUrl(QStringLiteral("smb://server/share")) << false;
        QTest::newRow("empty mailto") << QUrl(QStringLiteral("mailto:")) << false;
        QTest::newRow("empty") << QUrl() << false;
    }
    void onlyWebAndMailAddressesOpen()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(Shell::isAllowedUrl(url), allowed);
        // openUrl() has to agree with isAllowedUrl() and, for a refused address, leave no record;
        // checking its result alone would not show that nothing was opened.
        QCOMPARE(Shell::openUrl(url), allowed);
        QCOMPARE(Shell::opened().size(), allowed ? 1 : 0);
        if (allowed)
            QCOMPARE(Shell::opened().first(), url);
    }

    void mailAddressesCannotAddFields()
    {
        // An address that tries to smuggle in a query stays one path; nothing becomes a header.
        const QUrl url = Shell::mailto(QStringLiteral(" zs@example.com?cc=boss@example.com "));
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // The blanks at both ends are gone and the question mark has become part of the path. In
        // the encoded address it is written %3F, which is why hasQuery() finds nothing.
        QCOMPARE(url.path(), QStringLiteral("zs@example.com?cc=boss@example.com"));
        QVERIFY(!url.hasQuery());
    }

    void localFilesMustExist()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("帮助.htm"));
        // The file is not there yet; the same path is accepted below once it has been written.
        QVERIFY(!Shell::openLocalFile(page));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>help</p>");
        file.close();
        QVERIFY(!Shell::openLocalFile(dir.path())); // a folder is not a document
        QVERIFY(Shell::openLocalFile(page));
        // One entry after three calls: neither the missing file nor the folder left a record.
        QCOMPARE(Shell::opened(), QList<QUrl>{QUrl::fromLocalFile(page)});

        // Folders open in the file manager: a folder that is there, never a file or nothing.
        Shell::clearRecorded();
        QVERIFY(!Shell::openLocalFolder(page));
        QVERIFY(!Shell::openLocalFolder(dir.filePath(QStringLiteral("任务"))));
        // An empty path is refused, not taken for the current folder.
        QVERIFY(!Shell::openLocalFolder({}));
        QVERIFY(Shell::openLocalFolder(dir.path()));
        QCOMPARE(Shell::opened(), QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    }

    // A desktop without a program for documents: nothing opens and the caller hears of it.
    void localFilesWithoutAProgram()
    {
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("客户.xlsx"));
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Set once the file exists, so that the refusal below can come only from the missing
        // program and not from a missing file.
        Shell::setTestNoProgramForFiles(true);
        QVERIFY(!Shell::openLocalFile(sheet));
        QVERIFY(Shell::opened().isEmpty());
        // Folders still open in the file manager.
        QVERIFY(Shell::openLocalFolder(dir.path()));
        QCOMPARE(Shell::opened().size(), 1);
        // A new test mode starts with programs again.
        Shell::setTestMode(true);
        QVERIFY(Shell::openLocalFile(sheet));
    }

    // The desktop's programs for a .xlsx file, read from the XDG folders of a made-up desktop:
    // files as pairs of a path (under those folders) and a content.
    void desktopPrograms_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("program");
        const QString xlsx = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        // Builds an entry that names no file type unless `more` does. The text ends with a line
        // break, so a row can append further keys such as "Hidden=true\n" directly to it.
        const auto entry = [](const QString& more) {
            return QStringLiteral("[Desktop Entry]\nType=Application\nName=Calc\nName[zh_CN]=表格\n"
                                  "Exec=calc %U\n") + more + QLatin1Char('\n');
        };
        // The wanted type stands second in the list, so looking at the first one alone would miss
        // it.
        const QString takesXlsx = entry(QStringLiteral("MimeType=text/csv;") + xlsx + QLatin1Char(';'));
        const QString sysCalc = QStringLiteral("sys-data/applications/calc.desktop");
        const QString userList = QStringLiteral("config/mimeapps.list");

        QTest::newRow("nothing installed") << QStringList() << false;
        QTest::newRow("an entry that takes the type") << QStringList{sysCalc, takesXlsx} << true;
        QTest::newRow("in a sub-folder")
            << QStringList{QStringLiteral("sys-data/applications/office/calc.desktop"), takesXlsx}
            << true;
        QTest::newRow("in the user's folder")
            << QStringList{QStringLiteral("data-home/applications/calc.desktop"), takesXlsx} << true;
        // The MIME database lists .xlsx as a kind of zip archive, so a program for the parent type
        // counts although the entry does not name the type itself.
        QTest::newRow("a type it is a kind of")
            << QStringList{sysCalc, entry(QStringLiteral("MimeType=application/zip;"))} << true;
        QTest::newRow("other types only")
            << QStringList{sysCalc, entry(QStringLiteral("MimeType=text/plain;image/png;"))} << false;
        QTest::newRow("no MimeType") << QStringList{sysCalc, entry({})} << false;
        QTest::newRow("hidden") << QStringList{sysCalc, takesXlsx + QStringLiteral("Hidden=true\n")}
                                << false;
        QTest::newRow("its program is missing")
            << QStringList{sysCalc, takesXlsx + QStringLiteral("TryExec=/nonexistent/calc\n")}
            << false;
        // Both files are called calc.desktop. The user's folder is searched first, and its entry,
        // though hidden, must stop the search from falling back to the system's.
        QTest::newRow("the user's entry of the same id hides it")
            << QStringList{sysCalc, takesXlsx, QStringLiteral("data-home/applications/calc.desktop"),
                           entry(QStringLiteral("Hidden=true"))}
            << false;
        // The entry itself has no MimeType here, so the association in the list is all that links
        // it to the file.
        QTest::newRow("associated by the user")
            << QStringList{sysCalc, entry({}), userList,
                           QStringLiteral("[Added Associations]\n") + xlsx + QStringLiteral("=calc.desktop;\n")}
            << true;
        QTest::newRow("the system's default")
            << QStringList{sysCalc, entry({}), QStringLiteral("sys-config/mimeapps.list"),
                           QStringLiteral("[Default Applications]\n") + xlsx + QStringLiteral("=calc.desktop\n")}
            << true;
        // No row file creates gone.desktop: a default counts only when the entry it names exists.
        QTest::newRow("a default that is not installed")
            << QStringList{userList, QStringLiteral("[Default Applications]\n") + xlsx
                                         + QStringLiteral("=gone.desktop;\n")}
            << false;
        QTest::newRow("removed by the user")
            << QStringList{sysCalc, takesXlsx, userList,
                           QStringLiteral("[Removed Associations]\n") + xlsx + QStringLiteral("=calc.desktop;\n")}
            << false;
        // The two lists contradict each other, and the user's wins over the system's.
        QTest::newRow("removed by the system, added by the user")
            << QStringList{sysCalc, takesXlsx, QStringLiteral("sys-config/mimeapps.list"),
                           QStringLiteral("[Removed Associations]\n") + xlsx + QStringLiteral("=calc.desktop;\n"),
                           userList,
                           QStringLiteral("[Added Associations]\n") + xlsx + QStringLiteral("=calc.desktop;\n")}
            << true;
    }

    void desktopPrograms()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, program);
        QTemporaryDir dir;
        const QDir root(dir.path());
        // The file types come from the machine's MIME database, which lies in the XDG data
        // folders too: a data folder of their own shows it and no application.
        const QString mimeDatabase = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation, QStringLiteral("mime"), QStandardPaths::LocateDirectory);
        // The lookup has to come before the variables are changed below; after that, locate()
        // would search the temporary tree and find nothing there.
        QVERIFY2(!mimeDatabase.isEmpty(), "no MIME database (shared-mime-info)");
        QVERIFY(root.mkpath(QStringLiteral("types")));
        QVERIFY(QFile::link(mimeDatabase, root.filePath(QStringLiteral("types/mime"))));
        const QList<QPair<const char*, QString>> folders = {
            {"XDG_DATA_HOME", root.filePath(QStringLiteral("data-home"))},
            {"XDG_DATA_DIRS", root.filePath(QStringLiteral("sys-data")) + QLatin1Char(':')
                                  + root.filePath(QStringLiteral("types"))},
            {"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))},
            {"XDG_CONFIG_DIRS", root.filePath(QStringLiteral("sys-config"))},
            {"XDG_CURRENT_DESKTOP", QString()}};
        QList<QPair<const char*, QByteArray>> saved;
        for (const auto& [name, folder] : folders) {
            // qgetenv() gives a null array for a variable that is not set and an empty one for a
            // variable set to nothing. The restore step needs that difference to choose between
            // unsetting and setting.
            saved.append({name, qgetenv(name)});
            qputenv(name, folder.toUtf8());
            // XDG_CURRENT_DESKTOP is emptied and names no folder. Of the two paths in
            // XDG_DATA_DIRS the first is created here; the second, "types", exists already.
            if (!folder.isEmpty())
                QVERIFY(QDir().mkpath(folder.section(QLatin1Char(':'), 0, 0)));
        }
        // A failing QVERIFY or QCOMPARE returns at once, so the variables are put back by a guard
        // that runs on every way out from here on. Otherwise the later tests would see the made-up
        // desktop.
        const auto restore = qScopeGuard([&saved] {
            for (const auto& [name, value] : saved)
                value.isNull() ? qunsetenv(name) : qputenv(name, value);
        });
        // Steps over pairs: files.at(0) is a path and files.at(1) its content. An empty list
        // writes nothing, which is the "nothing installed" row.
        for (int i = 0; i + 1 < files.size(); i += 2) {
            const QString path = root.filePath(files.at(i));
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            // `file` is destroyed at the end of each round, which flushes it; the content is on
            // disk before the search reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(files.at(i + 1).toUtf8());
        }
        // The file stays empty, so its type has to come from the .xlsx ending.
        const QString sheet = root.filePath(QStringLiteral("客户.xlsx"));
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QCOMPARE(orb::desktopHasProgramFor(sheet), program);
    }

    void programsStartWithTheirArgumentList()
    {
        // A start without a program is refused and not recorded, as the count of one below shows.
        QVERIFY(!Shell::startDetached({}, {}));
        QVERIFY(Shell::startDetached(QStringLiteral("/opt/fernhook/fernhook"),
                                     {QStringLiteral("a b"), QStringLiteral("; rm -rf /")},
                                     QStringLiteral("/tmp")));
        QCOMPARE(Shell::started().size(), 1);
        // The blank in "a b" does not split it and the semicolon has no meaning: the list is
        // passed on item by item, not joined into a command line for a shell.
        QCOMPARE(Shell::started().first().arguments,
                 (QStringList{QStringLiteral("a b"), QStringLiteral("; rm -rf /")}));
        QCOMPARE(Shell::started().first().workingDirectory, QStringLiteral("/tmp"));
    }

    void lightPaneShowsLocalPagesOnly()
    {
        // create() chooses the kind of pane, so the switch has to be on during that call. It can
        // go back afterwards, since the pane made stays what it is.
        orb::BrowserPane::setTestMode(true);
        std::unique_ptr<orb::BrowserPane> pane(orb::BrowserPane::create());
        auto* light = qobject_cast<orb::LightBrowserPane*>(pane.get());
        QVERIFY2(light, "test mode never makes the engine's pane");
        orb::BrowserPane::setTestMode(false);

        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("start.htm"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><p>把握今天，</p></body></html>").toUtf8());
        file.close();

        light->navigate(QUrl::fromLocalFile(page));
        QCOMPARE(light->url(), QUrl::fromLocalFile(page));
        QVERIFY(light->view()->toPlainText().contains(QStringLiteral("把握今天，")));

        const QUrl web(QStringLiteral("https://vendor.example/spirit.htm"));
        // A web address is taken as the current one and enters the history, but the view is
        // emptied: the text of the local page must not stay under the new address.
        light->navigate(web);
        QCOMPARE(light->url(), web);
        QVERIFY(light->view()->toPlainText().isEmpty());
        QCOMPARE(light->history(), (QList<QUrl>{QUrl::fromLocalFile(page), web}));

        light->showHtml(QStringLiteral("<p>note</p>"));
        // Text shown directly belongs to no address, so the web address from before must be gone.
        QVERIFY(light->url().isEmpty());
        QCOMPARE(light->view()->toPlainText(), QStringLiteral("note"));
    }
};

ORB_TEST(TestShell)
} // namespace tst_shell
#include "tst_shell.moc"
