#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace orb {

// A telephone line the program can dial on. The settings file chooses it ([dial] line):
//   modem    a voice modem on a serial port ([dial] port, speed, init, answerSeconds)
//   command  an outside softphone program, started with an argument list ([dial] program,
//            arguments; "{number}" in the arguments becomes the dial string)
//   tel      a tel: address handed to the desktop
// A call goes dial() → connected() when the line has taken it, or failed(reason); ended() when
// the line reports it over. drop() hangs up and reports nothing.
//
// In test mode every line is a FakeDialLine.
class DialLine : public QObject {
    Q_OBJECT
public:
    ~DialLine() override;

    static std::unique_ptr<DialLine> fromSettings();

    // Refuses (failed) a dial string the line cannot send: empty, too long, or holding anything
    // but digits, "*", "#" and the pause ",".
    void dial(const QString& dialString);
    virtual void drop() = 0;
    // The longest dial string the line can send.
    virtual int maxDialLength() const { return 64; }

    static void setTestMode(bool on);
    static bool testMode();

signals:
    void connected();
    void ended();
    void failed(const QString& reason);

protected:
    explicit DialLine(QObject* parent = nullptr);
    virtual void start(const QString& dialString) = 0;
};

// The test line: dials succeed unless a failure was queued; what was dialled and dropped is
// recorded, and the current line can be told that the far end hung up.
class FakeDialLine : public DialLine {
    Q_OBJECT
public:
    FakeDialLine();
    ~FakeDialLine() override;
    void drop() override;

    static void queueFailure(const QString& reason);
    static const QList<QString>& dialled();
    static int drops();
    static void clearRecorded();
    // The line created last, while it lives.
    static FakeDialLine* current();
    void hangUpFarEnd();

protected:
    void start(const QString& dialString) override;
};

} // namespace orb
