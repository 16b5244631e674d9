#pragma once

#include "platform/telephony/DialLine.h"

#include <QByteArray>
#include <QSerialPort>
#include <QTimer>

namespace orb {

// A voice modem speaking AT commands: the init string, then ATDT<dial string>; — the "," is
// the modem's pause and the ";" keeps the call on the handset once it is dialled. ATH hangs up.
// The line owns its port from the first dial until it is destroyed.
class ModemLine : public DialLine {
    Q_OBJECT
public:
    struct Setup {
        QString port;                      // a device name or path, e.g. ttyACM0 or /dev/ttyS0
        qint32 speed = 115200;
        QString init = QStringLiteral("ATZ");
        int answerSeconds = 60;            // how long a command may go unanswered
    };

    explicit ModemLine(const Setup& setup, QObject* parent = nullptr);
    ~ModemLine() override;

    void drop() override;
    // "ATDT" + dial string + ";" fit the 40 characters of a modem's command line.
    int maxDialLength() const override { return 35; }

    // What the user reads for a modem's result code (BUSY, NO DIALTONE, …).
    static QString reasonFor(const QByteArray& resultCode);
    static QString noAnswerText();

protected:
    void start(const QString& dialString) override;

private:
    enum class Step { Idle, Initialising, Dialling, Calling };

    void send(const QByteArray& command);
    void readLines();
    void onResult(const QByteArray& code);
    void fail(const QString& reason);

    Setup setup_;
    QSerialPort port_;
    QTimer answer_;
    QByteArray pending_;
    QString dialString_;
    Step step_ = Step::Idle;
};

// An outside softphone program: started with the configured arguments, "{number}" replaced by
// the dial string. The program holds the call; hanging up is done there.
class CommandLine : public DialLine {
    Q_OBJECT
public:
    CommandLine(const QString& program, const QString& arguments, QObject* parent = nullptr);
    void drop() override {}

protected:
    void start(const QString& dialString) override;

private:
    QString program_;
    QString arguments_;
};

// The desktop's handler for tel: addresses holds the call.
class TelLine : public DialLine {
    Q_OBJECT
public:
    explicit TelLine(QObject* parent = nullptr);
    void drop() override {}

protected:
    void start(const QString& dialString) override;
};

} // namespace orb
