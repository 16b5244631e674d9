// SIGTERM while an import writes, as the program handles it: the import stops after the part it
// is writing, its record stays for the next login, the program ends with 0, and with the last
// connection closed SQLite takes its log away.

#include "app/CleanExit.h"
#include "core/data/AppDatabase.h"
#include "exchange/import/ImportRows.h"
#include "exchange/import/RawDataImport.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/ui/OffWindowThread.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <optional>
#include <unistd.h>

namespace tst_import_at_exit {

using namespace orb;
using orb::test::TestDatabase;

class TestImportAtExit : public QObject {
    Q_OBJECT
private slots:
    // The import runs off the window's thread as the import page runs it. Once its first part
    // is committed, the program is sent SIGTERM, and the import goes on only when the program
    // has asked it to stop.
    void anImportStopsWhenTheProgramIsToldToEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        QByteArray text = RawDataImport::templateCaptions().join(QLatin1Char(',')).toUtf8() + "\r\n";
        constexpr int rows = 20000;
        for (int r = 1; r <= rows; ++r)
            text += QStringLiteral("公司%1,杭州\r\n").arg(r).toUtf8();
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly) && list.write(text) == text.size());
        list.close();

        auto database = std::make_unique<TestDatabase>();
        const ConnectionSettings settings = database->settings();
        installCleanExit({});
        qint64 committedAtSignal = 0;
        bool askedToStop = false;
        std::optional<QString> stopped;
        QTimer::singleShot(0, [&] {
            try {
                runOffWindowThread([&] {
                    const std::unique_ptr<Database> own = openAppDatabase(settings);
                    Session session;
                    session.setCurrentRep(QStringLiteral("张三"));
                    RawDataImport(*own, session).run({path, ImportLayout::Template, {}, false}, [&](const ImportCount& count) {
                        if (count.committed == 0 || committedAtSignal > 0)
                            return;
                        committedAtSignal = count.committed;
                        ::kill(::getpid(), SIGTERM);
                        askedToStop = QTest::qWaitFor([] { return QThread::currentThread()->isInterruptionRequested(); }, 60000);
                    });
                });
            } catch (const UserRefusal& e) {
                stopped = e.message();
            }
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(cleanExitRequested());
        QVERIFY(askedToStop);
        QVERIFY(committedAtSignal > 0 && committedAtSignal < rows);
        // What the import wrote is what its message says it wrote: the part committed when
        // the signal came, and no more.
        QVERIFY(stopped);
        QCOMPARE(stopped->section(QLatin1Char('\n'), 0, 0),
                 importStoppedMessage(committedAtSignal, int(committedAtSignal) + 2));
        Database& db = database->db();
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), committedAtSignal);
        // Nobody saw that message: the import's record stays for the user's next login, with
        // the rows written and the row to go on from.
        orb::QueryRows record = db.query(QStringLiteral("SELECT written, nextrow FROM importrun"));
        QVERIFY(record.next());
        QCOMPARE(record.value(0).toLongLong(), committedAtSignal);
        QCOMPARE(record.value(1).toLongLong(), committedAtSignal + 2);
        QVERIFY(!record.next());
        // No connection of the import is left open: with the test's own closed, SQLite has
        // moved the log into the file and taken it away.
        database->take().reset();
        if (settings.engine == SqlEngine::SQLite) {
            QVERIFY(QFile::exists(settings.file));
            QVERIFY(!QFile::exists(settings.file + QStringLiteral("-wal")));
        }
    }
};

ORB_TEST(TestImportAtExit)
} // namespace tst_import_at_exit
#include "tst_import_at_exit.moc"
