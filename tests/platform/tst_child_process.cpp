// A child on a database gets that database's connection, its password included, whatever other
// children on other servers were given: two servers alike in host, port, name and user but not
// in password are two connections.

#include "support/ChildProcess.h"
#include "support/TestRunner.h"

#include <QTest>

#include <cstdio>

namespace tst_child_process {

using namespace orb;
using namespace orb::test;

namespace {

QStringList fields(const ConnectionSettings& settings)
{
    return {settings.engine == SqlEngine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"),
            settings.file, settings.host, QString::number(settings.port), settings.name, settings.user,
            settings.password};
}

// Prints the connection it was given, a field a line, then its further arguments and whether
// its command line holds the password.
int printConnection(const QStringList& arguments)
{
    const ConnectionSettings settings = connectionFromArguments(arguments);
    const QStringList further = arguments.mid(settings.engine == SqlEngine::SQLite ? 2 : 5);
    const bool passwordOnCommandLine =
        !settings.password.isEmpty() && QCoreApplication::arguments().join(QLatin1Char(' ')).contains(settings.password);
    const QStringList lines = fields(settings) + further
                              << (passwordOnCommandLine ? QStringLiteral("password on the command line")
                                                        : QStringLiteral("command line clean"));
    std::fputs(qPrintable(lines.join(QLatin1Char('\n'))), stdout);
    return 0;
}
ORB_TEST_CHILD("print-connection", printConnection)

ConnectionSettings server(const QString& password)
{
    ConnectionSettings settings;
    settings.engine = SqlEngine::PostgreSQL;
    settings.host = QStringLiteral("db.example");
    settings.port = 5433;
    settings.name = QStringLiteral("orbwell");
    settings.user = QStringLiteral("sales");
    settings.password = password;
    return settings;
}

} // namespace

class TestChildProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aChildGetsItsOwnConnection_data()
    {
        QTest::addColumn<ConnectionSettings>("first");
        QTest::addColumn<ConnectionSettings>("second");
        ConnectionSettings file;
        file.file = QStringLiteral("/tmp/一号/orbwell.db");
        QTest::newRow("two servers alike but for the password") << server("первый 1") << server("second 2");
        QTest::newRow("with a password, then without") << server("secret") << server(QString());
        QTest::newRow("a server, then a file") << server("secret") << file;
    }

    // Each child has the connection it was given, the second's given after the first's: a
    // password given before never reaches a child given another, or none.
    void aChildGetsItsOwnConnection()
    {
        QFETCH(ConnectionSettings, first);
        QFETCH(ConnectionSettings, second);
        ChildProcess one(QStringLiteral("print-connection"), first, {QStringLiteral("一")});
        ChildProcess two(QStringLiteral("print-connection"), second, {QStringLiteral("二")});
        QVERIFY(one.finished() && two.finished());
        QVERIFY2(one.succeeded(), qPrintable(one.errors()));
        QVERIFY2(two.succeeded(), qPrintable(two.errors()));
        const QString clean = QStringLiteral("command line clean");
        QCOMPARE(one.output().split(QLatin1Char('\n')), fields(first) << QStringLiteral("一") << clean);
        QCOMPARE(two.output().split(QLatin1Char('\n')), fields(second) << QStringLiteral("二") << clean);
        QVERIFY(qEnvironmentVariableIsEmpty("ORBWELL_CHILD_DB_PASSWORD"));
    }
};

ORB_GUILESS_TEST(TestChildProcess)
} // namespace tst_child_process
#include "tst_child_process.moc"
