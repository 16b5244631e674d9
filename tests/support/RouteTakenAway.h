#pragma once

#include <QString>

namespace orb::test {

// A loopback address of this test process's own, outside 127.0.0.1: a route taken away from it
// touches no other program's connection.
QString ownLoopbackAddress();

// The route to a loopback address taken away for as long as the object lives, or until given
// back: the system says "No route to host" to every new connection there and resends what was
// sent into nothing, as where a laptop's Wi-Fi or VPN went. Done as root, with iproute2's `ip`.
class RouteTakenAway {
public:
    explicit RouteTakenAway(const QString& address);
    ~RouteTakenAway();
    RouteTakenAway(const RouteTakenAway&) = delete;
    RouteTakenAway& operator=(const RouteTakenAway&) = delete;

    bool taken() const { return taken_; }
    bool giveBack();

    // Why no route can be taken away here; empty where one can.
    static QString unavailable();

private:
    bool ip(const QString& verb) const;

    QString address_;
    bool taken_ = false;
};

} // namespace orb::test
