#pragma once

namespace orb {

class AppContext;
class Tmain;

// Registers the script viewer "Tsaleswords" (the platforms' 话术支持) and puts the script panel
// into ScrollBox29 for its two openers.
void installSalesScripts(Tmain& main, AppContext& context);

} // namespace orb
