#include "platform/fax/FaxSender.h"

#include "platform/Settings.h"
#include "platform/TrimmedText.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orb {

namespace {

struct TestState {
    bool on = false;
    QList<FaxSender::Job> sent;
    QStringList failures;
};

TestState& testState()
{
    static TestState state;
    return state;
}

QString setting(const char* key, const QString& fallback)
{
    const QString value = Settings::open()->value(QLatin1String(key)).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}

// Where a program lies: a bare name is looked up in PATH here, so that what runs is the file
// found now, and a missing program is named.
QString programPath(const QString& program)
{
    if (QDir::isAbsolutePath(program))
        return program;
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        throw FaxFailed(QStringLiteral("找不到程序“%1”").arg(program));
    return found;
}

// Runs a program to its end while the caller's events go on; its output and errors come back
// as one text. Throws FaxFailed when it is missing, cannot start, crashes or ends with an
// error code.
QString run(const QString& program, const QStringList& arguments)
{
    const QString path = programPath(program);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(path, arguments);
    // Paint and timers go on; clicks wait, so the same job cannot be started twice.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QString output = trimmedText(QString::fromLocal8Bit(process.readAll()));
    if (process.error() == QProcess::FailedToStart)
        throw FaxFailed(program + QStringLiteral(": ") + process.errorString());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString code = process.exitStatus() == QProcess::NormalExit
            ? QString::number(process.exitCode())
            : process.errorString();
        throw FaxFailed(output.isEmpty() ? program + QStringLiteral(": ") + code : output);
    }
    return output;
}

// The document as PDF in `outdir`, made by the converter.
QString convert(const QString& file, const QString& outdir)
{
    QStringList arguments = QProcess::splitCommand(FaxSender::converterCommand());
    if (arguments.isEmpty())
        throw FaxFailed(QStringLiteral("converter"));
    const QString program = arguments.takeFirst();
    for (QString& argument : arguments)
        argument.replace(QLatin1String("{outdir}"), outdir).replace(QLatin1String("{file}"), file);
    const QString output = run(program, arguments);
    const QString pdf = QDir(outdir).filePath(QFileInfo(file).completeBaseName() + QLatin1String(".pdf"));
    if (!QFileInfo(pdf).isFile())
        throw FaxFailed(output.isEmpty() ? program : output);
    return pdf;
}

// sendfax's line that names the job, else all it said.
QString reportOf(const QString& output)
{
    static const QRegularExpression requestLine(QStringLiteral("^.*request id.*$"),
                                                QRegularExpression::MultilineOption
                                                    | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = requestLine.match(output);
    return match.hasMatch() ? trimmedText(match.captured(0)) : output;
}

} // namespace

FaxFailed::FaxFailed(const QString& detail)
    : UserRefusal(QStringLiteral("传真发送失败：") + detail)
{
}

QString FaxSender::emptyNumberText() { return QStringLiteral("传真号码不能为空。"); }
QString FaxSender::badNumberText() { return QStringLiteral("传真号码不正确。"); }

std::optional<QString> FaxSender::dialNumber(const QString& number)
{
    static const QRegularExpression written(QStringLiteral("[ ()-]"));
    static const QRegularExpression dialString(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9*#,]+")));
    // Not trimmed: a line feed or tab is no part of a number.
    QString dialled = number;
    dialled.remove(written);
    if (!dialString.match(dialled).hasMatch())
        return std::nullopt;
    return dialled;
}

QString FaxSender::sendfaxProgram()
{
    return setting("fax/sendfax", QStringLiteral("sendfax"));
}

QString FaxSender::converterCommand()
{
    return setting("fax/converter",
                   QStringLiteral("soffice --headless --convert-to pdf --outdir {outdir} {file}"));
}

bool FaxSender::needsConversion(const QString& file)
{
    static const QStringList office = {QStringLiteral("doc"), QStringLiteral("docx"),
                                       QStringLiteral("xls"), QStringLiteral("xlsx")};
    return office.contains(QFileInfo(file).suffix(), Qt::CaseInsensitive);
}

QString FaxSender::send(const Job& job)
{
    // Absolute, so that no file name can pass for an option of either program.
    const QString file = QFileInfo(trimmedText(job.file)).absoluteFilePath();
    if (trimmedText(job.number).isEmpty())
        throw UserRefusal(emptyNumberText());
    const std::optional<QString> dialled = dialNumber(job.number);
    if (!dialled)
        throw UserRefusal(badNumberText());
    const QString& number = *dialled;
    TestState& test = testState();
    if (test.on) {
        test.sent.append({number, file});
        if (!test.failures.isEmpty())
            throw FaxFailed(test.failures.takeFirst());
        return QStringLiteral("request id is %1").arg(test.sent.size());
    }

    QTemporaryDir converted;
    QString document = file;
    if (needsConversion(file)) {
        if (!converted.isValid())
            throw FaxFailed(converted.errorString());
        document = convert(file, converted.path());
    }
    // -n: no cover page.
    return reportOf(run(sendfaxProgram(),
                        {QStringLiteral("-n"), QStringLiteral("-d"), number, document}));
}

void FaxSender::setTestMode(bool on)
{
    TestState& test = testState();
    test.on = on;
    test.sent.clear();
    test.failures.clear();
}

bool FaxSender::testMode() { return testState().on; }
void FaxSender::queueFailure(const QString& detail) { testState().failures.append(detail); }
const QList<FaxSender::Job>& FaxSender::sent() { return testState().sent; }
void FaxSender::clearSent() { testState().sent.clear(); }

} // namespace orb
