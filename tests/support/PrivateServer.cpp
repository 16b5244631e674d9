#include "support/PrivateServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace orb::test {

namespace {

// Where initdb and pg_ctl are: pg_config's folder, else Debian's newest versioned one.
QString serverPrograms()
{
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (config.waitForFinished(10000) && config.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (QFileInfo(dir + QStringLiteral("/initdb")).isExecutable())
            return dir;
    }
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFileInfo(dir + QStringLiteral("/initdb")).isExecutable())
            return dir;
    }
    return {};
}

// A port of 127.0.0.1 nobody listens on now.
int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Runs a server program, as the postgres user when this is root (the server refuses root).
bool runServerProgram(const QString& program, const QStringList& arguments, QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program}
                          + arguments);
    else
        process.start(program, arguments);
    const bool ended = process.waitForFinished(120000);
    output = QString::fromLocal8Bit(process.readAll());
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

PrivateServer::PrivateServer()
{
    bin_ = serverPrograms();
    if (bin_.isEmpty()) {
        failure_ = QStringLiteral("no PostgreSQL server programs (initdb, pg_ctl) found");
        return;
    }
    if (!dir_.isValid()) {
        failure_ = QStringLiteral("no temp folder for a private server");
        return;
    }
    if (::geteuid() == 0) {
        const passwd* postgres = ::getpwnam("postgres");
        if (!postgres || ::chown(QFile::encodeName(dir_.path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            failure_ = QStringLiteral("no postgres user to run a private server as");
            return;
        }
    }
    QString output;
    if (!runServerProgram(bin_ + QStringLiteral("/initdb"),
                          {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-U"),
                           QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"),
                           QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C")},
                          output)) {
        failure_ = QStringLiteral("initdb failed: ") + output;
        return;
    }
    port_ = freePort();
    if (!start())
        failure_ = QStringLiteral("the private server did not start: ") + failure_;
}

PrivateServer::~PrivateServer()
{
    stop();
}

ConnectionSettings PrivateServer::settings() const
{
    ConnectionSettings s;
    s.engine = SqlEngine::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port_;
    s.user = QStringLiteral("postgres");
    s.name = QStringLiteral("postgres");
    return s;
}

QString PrivateServer::connectionString() const
{
    return QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=postgres").arg(port_);
}

bool PrivateServer::pgCtl(const QStringList& arguments)
{
    QString output;
    if (runServerProgram(bin_ + QStringLiteral("/pg_ctl"),
                         QStringList{QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-w")}
                             + arguments,
                         output))
        return true;
    failure_ = output;
    return false;
}

bool PrivateServer::start()
{
    if (running_)
        return true;
    running_ = pgCtl({QStringLiteral("-l"), dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
                      QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -c fsync=off -c synchronous_commit=off "
                                     "-c full_page_writes=off -c unix_socket_directories=%2")
                          .arg(port_)
                          .arg(dir_.path()),
                      QStringLiteral("start")});
    return running_;
}

bool PrivateServer::stop()
{
    if (!running_)
        return true;
    running_ = !pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")});
    return !running_;
}

} // namespace orb::test
