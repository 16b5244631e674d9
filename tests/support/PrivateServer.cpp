#include "support/PrivateServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>

#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orb::test {

namespace {

const QLatin1String privateFolderPrefix("orbwell-pg-");

// Where initdb and postgres are: pg_config's folder, else Debian's newest versioned one.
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

// The account the server runs as when the test runs as root (the server refuses root).
struct ServerAccount {
    uid_t uid;
    gid_t gid;
};

std::optional<ServerAccount> postgresAccount()
{
    const passwd* postgres = ::getpwnam("postgres");
    if (!postgres)
        return std::nullopt;
    return ServerAccount{postgres->pw_uid, postgres->pw_gid};
}

// The folders are named "orbwell-pg-<pid of the test>-…": one whose test has gone was left by a
// test killed before it could remove it (its server went with the test).
void removeLeftoverFolders()
{
    const QDir temp(QDir::tempPath());
    const QStringList names =
        temp.entryList({privateFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        const qint64 pid = name.mid(privateFolderPrefix.size()).section(u'-', 0, 0).toLongLong();
        if (pid > 0 && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            QDir(temp.filePath(name)).removeRecursively();
    }
}

// Runs initdb, as the postgres user when this is root.
bool runInitdb(const QString& program, const QStringList& arguments, QString& output)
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

// The end of the server's log, for a failure's message.
QString logTail(const QString& path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    if (log.size() > 4000)
        log.seek(log.size() - 4000);
    return QString::fromLocal8Bit(log.readAll()).trimmed();
}

} // namespace

PrivateServer::PrivateServer()
    : dir_(QDir::temp().filePath(privateFolderPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX")))
{
    removeLeftoverFolders();
    bin_ = serverPrograms();
    if (bin_.isEmpty()) {
        failure_ = QStringLiteral("no PostgreSQL server programs (initdb, postgres) found");
        return;
    }
    if (!dir_.isValid()) {
        failure_ = QStringLiteral("no temp folder for a private server");
        return;
    }
    // The folder (mode 0700) holds the socket: the server's account must own it; root, running
    // the test, reaches it all the same.
    std::optional<ServerAccount> account;
    if (::geteuid() == 0) {
        account = postgresAccount();
        if (!account || ::chown(QFile::encodeName(dir_.path()).constData(), account->uid, account->gid) != 0) {
            failure_ = QStringLiteral("no postgres user to run a private server as");
            return;
        }
    }
    password_ = QString::fromLatin1(QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                                    + QByteArray::number(QRandomGenerator::system()->generate64(), 16));
    // initdb reads the superuser's password from a file of the server's account only.
    const QString passwordFile = dir_.filePath(QStringLiteral("password"));
    {
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || file.write(password_.toLatin1() + '\n') < 0 || !file.flush()
            || (account && ::fchown(file.handle(), account->uid, account->gid) != 0)) {
            failure_ = QStringLiteral("the password file was not written: ") + file.errorString();
            return;
        }
    }
    QString output;
    const bool made = runInitdb(bin_ + QStringLiteral("/initdb"),
                                {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-U"),
                                 QStringLiteral("postgres"), QStringLiteral("--auth-local=trust"),
                                 QStringLiteral("--auth-host=scram-sha-256"),
                                 QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("-E"),
                                 QStringLiteral("UTF8"), QStringLiteral("--locale=C")},
                                output);
    QFile::remove(passwordFile);
    if (!made) {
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
    s.password = password_;
    s.name = QStringLiteral("postgres");
    return s;
}

QString PrivateServer::connectionString() const
{
    const ConnectionSettings s = settings();
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 password=%5")
        .arg(s.host)
        .arg(s.port)
        .arg(s.user, s.name, s.password);
}

bool PrivateServer::start()
{
    if (postmaster_ && postmaster_->state() != QProcess::NotRunning)
        return true;
    if (bin_.isEmpty() || port_ == 0)
        return false;
    postmaster_ = std::make_unique<QProcess>();
    QProcess& server = *postmaster_;
    server.setProgram(bin_ + QStringLiteral("/postgres"));
    server.setArguments({QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-p"),
                         QString::number(port_), QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
                         QStringLiteral("-c"), QStringLiteral("unix_socket_directories=") + dir_.path(),
                         QStringLiteral("-c"), QStringLiteral("fsync=off"), QStringLiteral("-c"),
                         QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
                         QStringLiteral("full_page_writes=off")});
    // The passwords of the servers the test knows stay with the test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ORBWELL_TEST_PG"));
    environment.remove(QStringLiteral("PGPASSWORD"));
    server.setProcessEnvironment(environment);
    server.setStandardInputFile(QProcess::nullDevice());
    const QString log = dir_.filePath(QStringLiteral("server.log"));
    server.setStandardOutputFile(log, QIODevice::Append);
    server.setStandardErrorFile(log, QIODevice::Append);
    std::optional<ServerAccount> account;
    if (::geteuid() == 0)
        account = postgresAccount();
    const pid_t test = ::getpid();
    // Between fork and exec. The account is changed by the system calls themselves: the C
    // library's wrappers would change it for every thread of the test. The parent's death
    // signal goes with a change of account, so it is set after; a test that ended before it was
    // set would leave the server running, hence the look at the parent.
    server.setChildProcessModifier([account, test] {
        if (account) {
            const gid_t groups[] = {account->gid};
            if (::syscall(SYS_setgroups, 1, groups) != 0
                || ::syscall(SYS_setresgid, account->gid, account->gid, account->gid) != 0
                || ::syscall(SYS_setresuid, account->uid, account->uid, account->uid) != 0)
                ::_exit(126);
        }
        if (::prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || ::getppid() != test)
            ::_exit(126);
    });
    server.start();
    if (!server.waitForStarted(30000)) {
        failure_ = server.errorString();
        postmaster_.reset();
        return false;
    }
    if (waitUntilReady())
        return true;
    failure_ = logTail(log);
    stop();
    return false;
}

// The postmaster writes "ready" into its pid file once it takes connections (pg_ctl -w waits
// for the same line).
bool PrivateServer::waitUntilReady()
{
    const QString pidFile = dir_.filePath(QStringLiteral("data/postmaster.pid"));
    const QByteArray pid = QByteArray::number(postmaster_->processId());
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        if (postmaster_->state() == QProcess::NotRunning)
            return false;
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            if (lines.size() > 7 && lines.at(0).trimmed() == pid && lines.at(7).trimmed() == "ready")
                return true;
        }
        QThread::msleep(20);
    }
    return false;
}

QList<int> PrivateServer::processIds() const
{
    if (!postmaster_ || postmaster_->state() != QProcess::Running)
        return {};
    const int postmaster = int(postmaster_->processId());
    QList<int> ids{postmaster};
    // The system's list of the children of the postmaster's one thread.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(postmaster));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (const int pid = child.trimmed().toInt(); pid > 0)
                ids << pid;
        }
    }
    return ids;
}

PrivateServer& PrivateServer::forThisProcess()
{
    static std::unique_ptr<PrivateServer> own;
    if (!own) {
        own = std::make_unique<PrivateServer>();
        if (own->failure().isEmpty())
            qputenv("ORBWELL_TEST_PG", own->connectionString().toUtf8());
        // Stopped once the test databases, which go with the application, are gone.
        qAddPostRoutine([] { own.reset(); });
    }
    return *own;
}

bool PrivateServer::stop()
{
    if (!postmaster_)
        return true;
    QProcess& server = *postmaster_;
    if (server.state() != QProcess::NotRunning) {
        // SIGINT is the fast shutdown: every session ends, and the server stops.
        ::kill(pid_t(server.processId()), SIGINT);
        if (!server.waitForFinished(60000)) {
            failure_ = QStringLiteral("the private server did not stop within a minute");
            server.kill();
            server.waitForFinished(10000);
        }
    }
    const bool stopped = server.exitStatus() == QProcess::NormalExit && server.exitCode() == 0;
    postmaster_.reset();
    return stopped;
}

} // namespace orb::test
