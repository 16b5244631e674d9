#pragma once

namespace orb {

class AppContext;
class Tmain;

// Registers "Tmywarn" with the navigator (the platforms' and the order dialog's 提醒) and the
// strip picture Image_newwarn, and hangs the reminder alarm on the main window's timers.
void installReminders(Tmain& main, AppContext& context);

} // namespace orb
