#pragma once

namespace orb {

// What both programs do first in main(), before their QApplication exists:
// - one Chinese user interface whatever the system's locale: the default locale is Chinese
//   (China), and Qt's own texts (the buttons of message boxes and dialogs, file dialogs, the
//   context menus of fields) are installed in Chinese as soon as the application object is made;
// - run as root, the web engine goes without its sandbox (Chromium refuses to start as root
//   with it, and the program would end at its first page); one line on stderr says so. A value
//   of QTWEBENGINE_DISABLE_SANDBOX already in the environment is left as it is; the engine's
//   views share one GL context;
// - memory the program frees stays with it for its next use (up to 256 MB at the top of the heap,
//   one heap for every thread, blocks under 32 MB from the heap): work run off the window's
//   thread (a rep's rename, with its page cache of 150 MB) otherwise took fresh memory from the
//   system each time and paid a fault for each of its pages, a third as long again as the work.
// Once per process; later calls do nothing.
void prepareProgramStart();

} // namespace orb
