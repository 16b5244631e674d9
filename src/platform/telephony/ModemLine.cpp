#include "platform/telephony/ModemLine.h"

#include "platform/Shell.h"
#include "platform/UserRefusal.h"
#include "platform/telephony/OutsideProgram.h"

#include <QProcess>

namespace orb {

// --- Modem --------------------------------------------------------------------------------------

ModemLine::ModemLine(const Setup& setup, QObject* parent)
    : DialLine(parent)
    , setup_(setup)
{
    answer_.setSingleShot(true);
    connect(&answer_, &QTimer::timeout, this, [this] { fail(noAnswerText()); });
    connect(&port_, &QSerialPort::readyRead, this, &ModemLine::readLines);
}

ModemLine::~ModemLine()
{
    if (port_.isOpen() && step_ == Step::Calling) {
        port_.write("ATH\r");
        port_.waitForBytesWritten(500);
    }
}

QString ModemLine::noAnswerText() { return QStringLiteral("调制解调器没有应答。"); }

QString ModemLine::reasonFor(const QByteArray& resultCode)
{
    if (resultCode == "BUSY")
        return QStringLiteral("对方忙。");
    if (resultCode == "NO DIALTONE" || resultCode == "NO DIAL TONE")
        return QStringLiteral("没有拨号音，请检查电话线。");
    if (resultCode == "NO CARRIER")
        return QStringLiteral("线路已断开。");
    if (resultCode == "NO ANSWER")
        return QStringLiteral("对方无人接听。");
    return QStringLiteral("调制解调器报告错误：%1").arg(QString::fromLatin1(resultCode));
}

void ModemLine::start(const QString& dialString)
{
    if (step_ != Step::Idle) {
        emit failed(QStringLiteral("正在通话中。"));
        return;
    }
    if (setup_.port.isEmpty()) {
        emit failed(QStringLiteral("没有设置调制解调器端口（[dial] port）。"));
        return;
    }
    if (!port_.isOpen()) {
        port_.setPortName(setup_.port);
        if (!port_.open(QIODevice::ReadWrite)) {
            emit failed(QStringLiteral("无法打开调制解调器端口 %1：%2")
                            .arg(setup_.port, port_.errorString()));
            return;
        }
        port_.setBaudRate(setup_.speed);
    }
    dialString_ = dialString;
    pending_.clear();
    if (setup_.init.isEmpty()) {
        step_ = Step::Dialling;
        send("ATDT" + dialString_.toLatin1() + ';');
    } else {
        step_ = Step::Initialising;
        send(setup_.init.toLatin1());
    }
}

void ModemLine::drop()
{
    answer_.stop();
    if (port_.isOpen() && step_ != Step::Idle) {
        port_.write("ATH\r");
        port_.flush();
    }
    step_ = Step::Idle;
}

void ModemLine::send(const QByteArray& command)
{
    port_.write(command + '\r');
    port_.flush();
    answer_.start(qMax(1, setup_.answerSeconds) * 1000);
}

void ModemLine::readLines()
{
    pending_.append(port_.readAll());
    for (;;) {
        const qsizetype end = pending_.indexOf('\r') >= 0 ? pending_.indexOf('\r')
                                                            : pending_.indexOf('\n');
        if (end < 0)
            return;
        const QByteArray line = pending_.left(end).trimmed();
        pending_.remove(0, end + 1);
        // Blank lines and the modem's echo of our own commands carry no result.
        if (!line.isEmpty() && !line.startsWith("AT"))
            onResult(line);
    }
}

void ModemLine::onResult(const QByteArray& code)
{
    switch (step_) {
    case Step::Idle:
        return;
    case Step::Initialising:
        if (code == "OK") {
            step_ = Step::Dialling;
            send("ATDT" + dialString_.toLatin1() + ';');
        } else {
            fail(reasonFor(code));
        }
        return;
    case Step::Dialling:
        answer_.stop();
        if (code == "OK") {
            step_ = Step::Calling;
            emit connected();
        } else {
            fail(reasonFor(code));
        }
        return;
    case Step::Calling:
        if (code == "NO CARRIER" || code == "BUSY") {
            step_ = Step::Idle;
            emit ended();
        }
        return;
    }
}

void ModemLine::fail(const QString& reason)
{
    answer_.stop();
    const bool wasDialling = step_ != Step::Idle;
    step_ = Step::Idle;
    if (wasDialling)
        emit failed(reason);
}

// --- Softphone program ----------------------------------------------------------------------------

CommandLine::CommandLine(const QString& program, const QString& arguments, QObject* parent)
    : DialLine(parent)
    , program_(program)
    , arguments_(arguments)
{
}

void CommandLine::start(const QString& dialString)
{
    try {
        const QString what = QStringLiteral("拨号程序（[dial] program）");
        const QString program = checkedProgram(program_, what);
        QStringList arguments = QProcess::splitCommand(arguments_);
        // Each argument stays one argument whatever the number holds.
        for (QString& argument : arguments)
            argument.replace(QLatin1String("{number}"), dialString);
        if (!Shell::startDetached(program, arguments)) {
            emit failed(QStringLiteral("无法启动%1：%2").arg(what, program));
            return;
        }
        emit connected();
    } catch (const UserRefusal& refusal) {
        emit failed(refusal.message());
    }
}

// --- tel: ---------------------------------------------------------------------------------------

TelLine::TelLine(QObject* parent)
    : DialLine(parent)
{
}

void TelLine::start(const QString& dialString)
{
    if (Shell::openTelUrl(dialString))
        emit connected();
    else
        emit failed(QStringLiteral("桌面没有处理电话号码（tel:）的程序。"));
}

} // namespace orb
