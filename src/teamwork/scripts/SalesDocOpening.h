#pragma once

#include <QString>

namespace orb {

class BrowserPane;

// Opens a sales document's root as the open policy allows: a web page in the pane (or the
// desktop's browser without one), an existing document file in the pane when the pane shows its
// kind, else in the desktop's program for it. Anything else throws the policy's refusal, and
// so does a file no program is set up to open.
void openSalesDocument(const QString& root, BrowserPane* pane = nullptr);

} // namespace orb
