#pragma once

#include <QString>

#include <stdexcept>

namespace orb {

// A rule of the program said no: the input or the state does not allow the action. The text is
// written for the user and shown as it is; nothing has been changed.
// The tone says which icon the message carries: most refusals warn, a few only inform.
class UserRefusal : public std::runtime_error {
public:
    enum class Tone { Warning, Information };

    explicit UserRefusal(const QString& message, Tone tone = Tone::Warning);
    ~UserRefusal() override;

    QString message() const { return message_; }
    Tone tone() const { return tone_; }

private:
    QString message_;
    Tone tone_;
};

} // namespace orb
