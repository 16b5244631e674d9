/*
 * Builds a dialog around one browser pane and sends it to an address. The pane shares its web
 * profile with the hidden browser, which is what carries a login over to the later page loads.
 */
#include "harvester/process/TfrmLogin.h"

#include "harvester/pages/WebPageSource.h"
#include "platform/BrowserPane.h"

#include <QUrl>
#include <QVBoxLayout>

namespace orb {

QString TfrmLogin::caption()
{
    return QStringLiteral("如果网站需要登录才能浏览，请先在本窗口中登录后再抓取网页。");
}

TfrmLogin::TfrmLogin(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1000, 700);
    setWindowState(Qt::WindowMaximized);

    // The function itself is handed over, not a profile obtained by calling it here.
    WebBrowser1 = BrowserPane::create(this, &harvesterWebProfile);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::navigate(const QString& address)
{
    // Tolerant parsing lets a hand-typed address with small encoding mistakes, such as a bare
    // space, still load.
    WebBrowser1->navigate(QUrl(address.trimmed(), QUrl::TolerantMode));
}

} // namespace orb
