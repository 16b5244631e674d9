// Every wait for a team server is watched only while the client library's calls that wait reach
// the program's own definitions (RoundTrips.h), and the order in which the libraries are loaded
// decides that. The check finds every such call that the Qt driver (or the program's own library)
// is bound to elsewhere, in a process started with a library loaded ahead of the program's: the
// client library itself, or one that defines a single one of those calls.

#include "platform/db/RoundTrips.h"
#include "support/ChildProcess.h"
#include "support/TestRunner.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

#include <dlfcn.h>

namespace tst_watch_in_place {

namespace {

// Says on its standard output what the check finds in this process.
int checkWatch(const QStringList&)
{
    std::printf("%s\n", qUtf8Printable(orb::roundTripsUnwatched()));
    return 0;
}

// The client library as the loader took it into this process: the file a preload names.
QString clientLibrary()
{
    Dl_info found{};
    void* const connect = ::dlsym(RTLD_DEFAULT, "PQconnectdb");
    return connect && ::dladdr(connect, &found) != 0 ? QString::fromLocal8Bit(found.dli_fname) : QString();
}

} // namespace

ORB_TEST_CHILD("check-watch", checkWatch)

class TestWatchInPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theCheckFindsEveryCallPastTheWatch_data()
    {
        QTest::addColumn<QString>("preload");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("notFound");
        const QString client = clientLibrary();
        QVERIFY(!client.isEmpty());
        const QString ahead = QStringLiteral(ORBWELL_WAITING_CALL_AHEAD);
        QTest::newRow("as the program's libraries are linked") << QString() << QStringList() << QStringList();
        // The driver's and the program's own calls: every one reaches the client library.
        QTest::newRow("the client library preloaded")
            << client
            << QStringList{QStringLiteral("libqsqlpsql.so calls "), QStringLiteral("PQexec"),
                           QStringLiteral("PQsendQuery"), QStringLiteral("PQgetResult"),
                           QStringLiteral("liborbwell_base.so calls PQexecParams in ") + client}
            << QStringList();
        // One call alone, the next result's: a check of where PQexec goes would find it watched.
        QTest::newRow("one waiting call defined ahead")
            << ahead
            << QStringList{QStringLiteral("libqsqlpsql.so calls PQgetResult in ") + ahead
                           + QStringLiteral(", not the watched definitions in ")}
            << QStringList{QStringLiteral("PQexec"), QStringLiteral("PQsendQuery"), client};
    }

    // The check in a process of its own, started with the library preloaded: it names each call
    // that goes past the watch and where it goes, and nothing else; as linked, nothing.
    void theCheckFindsEveryCallPastTheWatch()
    {
        QFETCH(QString, preload);
        QFETCH(QStringList, found);
        QFETCH(QStringList, notFound);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LD_PRELOAD"));
        if (!preload.isEmpty())
            environment.insert(QStringLiteral("LD_PRELOAD"), preload);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("check-watch")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QString said = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        qInfo("%s", qUtf8Printable(said));
        QCOMPARE(said.isEmpty(), found.isEmpty());
        for (const QString& part : found)
            QVERIFY2(said.contains(part), qPrintable(part));
        for (const QString& part : notFound)
            QVERIFY2(!said.contains(part), qPrintable(part));
    }
};

ORB_GUILESS_TEST(TestWatchInPlace)
} // namespace tst_watch_in_place
#include "tst_watch_in_place.moc"
