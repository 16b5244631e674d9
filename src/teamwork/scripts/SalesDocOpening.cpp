/*
 * Asks DocumentOpenPolicy for a verdict on the root and carries it out, in the pane or through the
 * desktop. Cases that succeed return from inside the switch, so reaching its end means a refusal
 * and throws.
 */
#include "teamwork/scripts/SalesDocOpening.h"

#include "platform/BrowserPane.h"
#include "platform/Shell.h"
#include "platform/UserRefusal.h"
#include "teamwork/scripts/DocumentOpenPolicy.h"

#include <QFileInfo>
#include <QUrl>

namespace orb {

void openSalesDocument(const QString& root, BrowserPane* pane)
{
    const DocumentOpening verdict = DocumentOpenPolicy::judge(root);
    switch (verdict.kind) {
    case DocumentOpening::Kind::WebPage:
        if (pane)
            pane->navigate(verdict.url);
        else
            Shell::openUrl(verdict.url);
        return;
    case DocumentOpening::Kind::LocalFile:
        // The suffix is what follows the last dot, in lower case: "Plan.PDF" is asked about as
        // "pdf".
        if (pane && pane->showsFileKind(QFileInfo(verdict.path).suffix().toLower())) {
            pane->navigate(QUrl::fromLocalFile(verdict.path));
            return;
        }
        if (!Shell::openLocalFile(verdict.path))
            throw UserRefusal(verdict.path + QStringLiteral("，但没有找到能打开它的程序。"));
        return;
    case DocumentOpening::Kind::Refused:
        break;
    }
    throw UserRefusal(verdict.refusal);
}

} // namespace orb
