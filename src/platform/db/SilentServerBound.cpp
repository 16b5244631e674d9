/*
 * Holds at most one of two things, a watch that keeps asking the server or a bound already in
 * force; giveUp() turns the first into the second for good.
 */
#include "platform/db/SilentServerBound.h"

#include <arpa/inet.h>

namespace orb {

namespace {

bool numericAddress(const QByteArray& host)
{
    unsigned char bytes[16];
    return ::inet_pton(AF_INET, host.constData(), bytes) == 1 || ::inet_pton(AF_INET6, host.constData(), bytes) == 1;
}

} // namespace

SilentServerBound::SilentServerBound(const ConnectionSettings& settings, const QByteArray& address)
    : postgres_(settings.engine == SqlEngine::PostgreSQL)
{
    if (!postgres_)
        return;
    const QByteArray host = settings.host.toUtf8();
    QByteArray asked = address;
    if (asked.isEmpty() && numericAddress(host))
        asked = host;
    // A host such as "/run/postgresql" is a folder with no name to look up, so the watch gets it
    // with an empty address.
    if (asked.isEmpty() && !host.startsWith('/')) {
        bound_.emplace(closingWait);
        return;
    }
    watch_.emplace(settings, asked, closingWait);
}

void SilentServerBound::giveUp()
{
    if (!postgres_ || bound_)
        return;
    // One bound on the thread at a time: the watch's goes first.
    watch_.reset();
    bound_.emplace(closingWait);
}

} // namespace orb
