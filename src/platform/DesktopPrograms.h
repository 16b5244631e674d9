#pragma once

#include <QString>

namespace orb {

// Whether the desktop has a program for a file: an installed application (a .desktop entry in
// the XDG applications folders) that takes the file's MIME type, one of its aliases or a type it
// is a kind of, by its own MimeType list or by a mimeapps.list association, and that no
// mimeapps.list removes. The desktop's opener (xdg-open) starts without complaint when there is
// none and then fails on its own, where the program cannot see it: this asks first.
bool desktopHasProgramFor(const QString& file);

} // namespace orb
