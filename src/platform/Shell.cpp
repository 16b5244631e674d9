#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace orb {

namespace {

struct TestState {
    bool on = false;
    QList<QUrl> opened;
    QList<Shell::Started> started;
};

TestState& state()
{
    static TestState s;
    return s;
}

} // namespace

bool Shell::isAllowedUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

QUrl Shell::mailto(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    return url;
}

bool Shell::openUrl(const QUrl& url)
{
    if (!isAllowedUrl(url))
        return false;
    if (state().on) {
        state().opened.append(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool Shell::openLocalFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (state().on) {
        state().opened.append(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool Shell::startDetached(const QString& program, const QStringList& arguments,
                          const QString& workingDirectory)
{
    if (program.isEmpty())
        return false;
    if (state().on) {
        state().started.append({program, arguments, workingDirectory});
        return true;
    }
    return QProcess::startDetached(program, arguments, workingDirectory);
}

void Shell::setTestMode(bool on)
{
    state().on = on;
    clearRecorded();
}

bool Shell::testMode()
{
    return state().on;
}

const QList<QUrl>& Shell::opened()
{
    return state().opened;
}

const QList<Shell::Started>& Shell::started()
{
    return state().started;
}

void Shell::clearRecorded()
{
    state().opened.clear();
    state().started.clear();
}

} // namespace orb
