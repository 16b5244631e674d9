/*
 * Works out the addresses and local pages the main window can open. Web settings pass through
 * webSetting(), which gives an empty QUrl for anything but http or https with a host. The training
 * and start pages accept local files too and fall back to a file in the data folder, so they
 * always yield an address.
 */
#include "core/mainwindow/MainLinks.h"

#include "platform/Settings.h"

#include <QDir>

namespace orb {

namespace {

bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl webSetting(const char* key)
{
    const auto settings = Settings::open();
    // Strict parsing makes a malformed address invalid instead of repairing it, and isWeb() then
    // turns it down.
    const QUrl url(settings->value(QLatin1String(key)).toString().trimmed(), QUrl::StrictMode);
    return isWeb(url) ? url : QUrl();
}

} // namespace

QUrl vendorBase()
{
    return webSetting("vendor/baseUrl");
}

QUrl resourcePage()
{
    return webSetting("web/resourcePage");
}

QUrl vendorPage(const QString& path)
{
    QUrl url = vendorBase();
    if (url.isEmpty())
        return {};
    QString basePath = url.path();
    // `path` has to bring its own leading slash: base path "/a/" with "/b" becomes "/a/b", not
    // "/a//b".
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

QUrl trainingPage(const QString& dataFolder)
{
    const auto settings = Settings::open();
    const QString set = settings->value(QStringLiteral("vendor/trainingUrl")).toString().trimmed();
    if (!set.isEmpty()) {
        // A relative name is resolved against the data folder. An address with another scheme is
        // dropped in favour of the default page below.
        const QUrl url = QUrl::fromUserInput(set, dataFolder, QUrl::AssumeLocalFile);
        if (isWeb(url) || url.isLocalFile())
            return url;
    }
    return QUrl::fromLocalFile(QDir(dataFolder).filePath(QString::fromUtf8(trainingPageName)));
}

QString vendorNote()
{
    return QStringLiteral("在线服务的网址尚未设置。");
}

QString vendorNoteHtml()
{
    return QStringLiteral("<html><body style=\"font-family: sans-serif; color: #0556A7;\">"
                          "<p style=\"margin: 24px;\">%1</p></body></html>")
        .arg(vendorNote().toHtmlEscaped());
}

QUrl startPageFor(const QString& root, const QString& dataFolder)
{
    const QString trimmed = root.trimmed();
    if (!trimmed.isEmpty()) {
        const QUrl own = QUrl::fromUserInput(trimmed, dataFolder, QUrl::AssumeLocalFile);
        // Only pages: a file or a web address, nothing that runs script or another program.
        if (own.isLocalFile() || isWeb(own))
            return own;
    }
    return QUrl::fromLocalFile(QDir(dataFolder).filePath(QLatin1String(defaultStartPage)));
}

QString helpPage(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromUtf8(helpPageName));
}

} // namespace orb
