/*
 * Checks each request to open or start something, then hands it to the desktop or to QProcess. The
 * test switch is looked at after the first checks, so an address, path or program refused there is
 * refused in test mode too; what passes is appended to a list instead of going out. Switch and
 * lists live in one state object for the whole process, which the test functions at the end set,
 * read and clear.
 */
#include "platform/Shell.h"

#include "platform/DesktopPrograms.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace orb {

namespace {

struct ShellTestState {
    bool on = false;
    bool noProgramForFiles = false;
    QList<QUrl> opened;
    QList<Shell::Started> started;
};

ShellTestState& shellState()
{
    static ShellTestState s;
    return s;
}

} // namespace

bool Shell::isAllowedUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A web address needs a host and a mail address needs a path: "mailto:?body=x" has an empty
    // path and is refused.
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

QUrl Shell::mailtoWithEmptyFields(const QString& address)
{
    // The address goes into the path, where QUrl encodes anything that would start header
    // fields; the fields themselves are fixed.
    QUrl url = mailto(address);
    url.setQuery(QStringLiteral("cc=&bcc=&Subject=&body="));
    return url;
}

bool Shell::openUrl(const QUrl& url)
{
    if (!isAllowedUrl(url))
        return false;
    if (shellState().on) {
        shellState().opened.append(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool Shell::openTelUrl(const QString& dialString)
{
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(dialString.trimmed());
    // A dial string of blanks alone trims to an empty path and is refused before anything is
    // recorded.
    if (url.path().isEmpty() || !url.isValid())
        return false;
    if (shellState().on) {
        shellState().opened.append(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

namespace {

bool openLocal(const QFileInfo& info)
{
    const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
    const bool document = info.isFile();
    if (shellState().on) {
        // Takes the place of the question to the desktop's associations below; as there, it
        // concerns files, and folders pass.
        if (document && shellState().noProgramForFiles)
            return false;
        shellState().opened.append(url);
        return true;
    }
    // The desktop's opener starts whether or not a program takes the file, and its failure
    // never comes back: ask the desktop's associations first.
    if (document && !desktopHasProgramFor(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace

bool Shell::openLocalFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && openLocal(info);
}

bool Shell::openLocalFolder(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isDir() && openLocal(info);
}

bool Shell::startDetached(const QString& program, const QStringList& arguments,
                          const QString& workingDirectory)
{
    if (program.isEmpty())
        return false;
    if (shellState().on) {
        shellState().started.append({program, arguments, workingDirectory});
        return true;
    }
    return QProcess::startDetached(program, arguments, workingDirectory);
}

// Switching either way starts afresh: the records and the no-program setting go, so
// setTestNoProgramForFiles must be called after this.
void Shell::setTestMode(bool on)
{
    shellState().on = on;
    shellState().noProgramForFiles = false;
    clearRecorded();
}

void Shell::setTestNoProgramForFiles(bool none)
{
    shellState().noProgramForFiles = none;
}

bool Shell::testMode()
{
    return shellState().on;
}

// The reference is to the live list: clearRecorded and setTestMode empty it for a caller that
// still holds it.
const QList<QUrl>& Shell::opened()
{
    return shellState().opened;
}

const QList<Shell::Started>& Shell::started()
{
    return shellState().started;
}

void Shell::clearRecorded()
{
    shellState().opened.clear();
    shellState().started.clear();
}

} // namespace orb
