#pragma once

#include <QString>

namespace orb::test {

// A loopback address of this test process's own, outside 127.0.0.1: a route taken away from it
// touches no other program's connection. No two processes running at once get the same one.
QString ownLoopbackAddress();

// A loopback address of 127.77.0.0/16 that no other running process holds, held by this one
// until it ends (a killed one too): the search starts at the range's `first` address and goes
// on past each address held. ownLoopbackAddress() starts where its process id says.
QString heldLoopbackAddress(int first);

// The route to a loopback address taken away for as long as the object lives, or until given
// back: the system says "No route to host" to every new connection there and resends what was
// sent into nothing, as where a laptop's Wi-Fi or VPN went. Done as root, with iproute2's `ip`.
// Routes of the held addresses' range that a killed run left (their address held by no running
// process, nor taken away by this one) are removed first.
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
    QString address_;
    bool taken_ = false;
};

} // namespace orb::test
