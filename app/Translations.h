#pragma once

namespace orb {

// Qt's own texts (the buttons of message boxes and dialogs, the context menus of fields) in the
// language of the system's locale, else in Chinese (zh_CN): 确定 / 取消 / 是 / 否 rather than
// OK / Cancel / Yes / No. Installed once per run; true when a catalogue was found.
bool installQtTranslations();

} // namespace orb
