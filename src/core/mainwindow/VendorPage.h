#pragma once

#include <QString>

namespace orb {

class BrowserPane;

// Shows an online page of the maker's server in an embedded pane, or the note when no server is
// set.
void showVendorPage(BrowserPane& pane, const QString& path);

} // namespace orb
