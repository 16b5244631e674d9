#pragma once

namespace orb {

// What both programs do first in main(), before their QApplication exists: run as root, the web
// engine goes without its sandbox (Chromium refuses to start as root with it, and the program
// would end at its first page); one line on stderr says so. A value of
// QTWEBENGINE_DISABLE_SANDBOX already in the environment is left as it is.
// Once per process; later calls do nothing.
void prepareProgramStart();

} // namespace orb
