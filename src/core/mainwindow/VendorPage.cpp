/*
 * Navigates the pane to the address built from the path, or shows an HTML note when it is empty.
 */
#include "core/mainwindow/VendorPage.h"

#include "core/mainwindow/MainLinks.h"
#include "platform/BrowserPane.h"

namespace orb {

void showVendorPage(BrowserPane& pane, const QString& path)
{
    const QUrl url = vendorPage(path);
    if (url.isEmpty())
        pane.showHtml(vendorNoteHtml());
    else
        pane.navigate(url);
}

} // namespace orb
