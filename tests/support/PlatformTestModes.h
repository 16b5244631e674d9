#pragma once

namespace orb::test {

// The platform's services in test mode, for either program: message boxes and file dialogs
// answer from queues and record what they were asked, web panes are light local panes, the
// shell opens nothing, no fax goes out, the clock runs free. Everything is put back when it goes out of scope,
// the data layer's error sink and the default message caption included. The modes nest: one made
// inside another's life (a second fixture in a `_data()` function) leaves them on for the outer.
class PlatformTestModes {
public:
    PlatformTestModes();
    ~PlatformTestModes();
    PlatformTestModes(const PlatformTestModes&) = delete;
    PlatformTestModes& operator=(const PlatformTestModes&) = delete;
};

} // namespace orb::test
