/*
 * Runs PostgreSQL client programs as child processes and words their failures.
 * pgConnectionArgument() builds the argument that says where to connect, leaving the password out;
 * runPgTool() passes the password through a temporary pass file, waits for the program to end and
 * fills a PgToolRun. pgToolFailure() then turns a run that did not succeed into a message.
 */
#include "exchange/backup/PgBackupTool.h"

#include "platform/Settings.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <memory>

namespace orb {

namespace {

// A value inside single quotes of a libpq connection string.
QString pgQuotedValue(const QString& value)
{
    QString quoted = value;
    // Backslashes go first, or the one put before a quote would be doubled in turn. O'Neil becomes
    // 'O\'Neil'.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A field of a pass file line.
QString pgPassFileField(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return escaped;
}

} // namespace

// An empty host or user is left out, so libpq uses its environment or default. Host db1, port
// 5432, user anna and name orb give --dbname=host='db1' port='5432' user='anna' dbname='orb', a
// single argument despite its spaces.
QString pgConnectionArgument(const ConnectionSettings& connection)
{
    QStringList parts;
    if (!connection.host.isEmpty())
        parts << QStringLiteral("host=") + pgQuotedValue(connection.host);
    parts << QStringLiteral("port=") + pgQuotedValue(QString::number(connection.port));
    if (!connection.user.isEmpty())
        parts << QStringLiteral("user=") + pgQuotedValue(connection.user);
    parts << QStringLiteral("dbname=") + pgQuotedValue(connection.name);
    return QStringLiteral("--dbname=") + parts.join(QLatin1Char(' '));
}

PgToolRun runPgTool(const QString& name, const QStringList& arguments,
                    const ConnectionSettings& connection, const std::function<void()>& progress,
                    const QString& applicationName,
                    const std::function<void(const QByteArray&)>& output)
{
    const QString program =
        Settings::open()->value(QStringLiteral("backup/") + name, name).toString().trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The pass file is made by QTemporaryFile, owner-only; it goes when this run ends.
    std::unique_ptr<QTemporaryFile> passFile;
    if (!connection.password.isEmpty()) {
        passFile = std::make_unique<QTemporaryFile>(QDir::temp().filePath(
            QStringLiteral("orbwell-pgpass-XXXXXX")));
        if (!passFile->open()) {
            PgToolRun failed;
            failed.errors = passFile->errorString();
            return failed;
        }
        passFile->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The wildcards match host, port, database and user. A password a:b is stored as a\:b.
        passFile->write(QStringLiteral("*:*:*:*:%1\n")
                            .arg(pgPassFileField(connection.password))
                            .toUtf8());
        // The child opens the file by its name, so the bytes must leave Qt's buffer before it
        // starts.
        passFile->flush();
        env.insert(QStringLiteral("PGPASSFILE"), passFile->fileName());
    }
    // libpq prefers PGPASSWORD to a pass file, so an inherited one would override the password
    // given here.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!applicationName.isEmpty())
        env.insert(QStringLiteral("PGAPPNAME"), applicationName);

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();

    PgToolRun run;
    run.started = process.waitForStarted(-1);
    if (!run.started) {
        run.errors = process.errorString();
        return run;
    }
    // The event loop runs while the program works, so the window stays painted.
    while (process.state() != QProcess::NotRunning) {
        if (process.waitForFinished(50))
            break;
        // Reading after each wait of up to 50 ms hands the bytes on as they come; without `output`
        // they gather in the process until its end.
        if (output)
            output(process.readAllStandardOutput());
        if (progress)
            progress();
    }
    if (output)
        output(process.readAllStandardOutput());
    else
        run.output = process.readAllStandardOutput();
    run.errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // A crash has no exit code of its own, so -1 stands in and succeeded() is false.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

QString pgToolFailure(const QString& name, const PgToolRun& run)
{
    if (!run.started)
        return QStringLiteral("无法启动 %1。请安装 PostgreSQL 客户端程序（Debian 软件包 "
                              "postgresql-client），或在设置 [backup] %1 中指定它。")
            .arg(name);
    if (run.errors.contains(QLatin1String("version mismatch")))
        return QStringLiteral("%1 的版本比数据库服务器旧。请安装与服务器版本相同的 "
                              "postgresql-client。")
            .arg(name);
    QString cause = run.errors;
    if (cause.isEmpty())
        cause = QStringLiteral("%1 结束代码 %2。").arg(name).arg(run.exitCode);
    return cause;
}

} // namespace orb
