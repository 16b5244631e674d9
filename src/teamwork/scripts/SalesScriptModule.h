#pragma once

namespace orb {

class AppContext;
class Tmain;

// Registers the viewers "Tsaleswords" (the platforms' 话术支持) and "Tproductinfo" (their
// 销售信息), and puts the script panel into ScrollBox29, the sales document panel into
// ScrollBox28 and the motivation panel into ScrollBox30 for their openers.
void installSalesScripts(Tmain& main, AppContext& context);

} // namespace orb
