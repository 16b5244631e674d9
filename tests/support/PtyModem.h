#pragma once

#include <QByteArray>
#include <QString>

namespace orb::test {

// The far side of a pseudo-terminal, playing a modem: the program opens `port()` as its serial
// port; the test reads what was sent and answers with result codes.
class PtyModem {
public:
    PtyModem();
    ~PtyModem();
    PtyModem(const PtyModem&) = delete;
    PtyModem& operator=(const PtyModem&) = delete;

    bool isValid() const { return fd_ >= 0; }
    QString port() const { return port_; }
    // Everything the program has sent until `until` arrived (events run meanwhile); empty when
    // it did not arrive within `ms`.
    QByteArray readUntil(const QByteArray& until, int ms = 15000);
    // A result code as a modem sends it: "\r\n" code "\r\n".
    void answer(const QByteArray& code);

private:
    int fd_ = -1;
    QString port_;
    QByteArray received_;
};

} // namespace orb::test
