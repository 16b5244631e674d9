/*
 * Keeps the message twice: as standard text for what() and as QString.
 */
#include "platform/UserRefusal.h"

namespace orb {

UserRefusal::UserRefusal(const QString& message, Tone tone)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , tone_(tone)
{
}

UserRefusal::~UserRefusal() = default;

} // namespace orb
