#include "platform/ProgramStart.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orb {

namespace {

QLocale programLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

// Qt's catalogue ("qt" gathers Qt's modules for a language). Qt 6 asks for the kinds of entry
// in a file dialog's list ("Folder", "Drive") in a context of their own, where the catalogue has
// none; it keeps them under the file dialog, where Qt 5 asked for them.
class QtCatalogue : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", sourceText, disambiguation, n);
        return text;
    }
};

void installQtTranslations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QtCatalogue(QCoreApplication::instance());
    if (!translator->load(programLocale(), QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        qWarning("no Chinese Qt translations in %s", qUtf8Printable(folder));
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

#ifdef ORBWELL_WITH_WEBENGINE
void leaveTheEngineSandboxAsRoot()
{
    static const char variable[] = "QTWEBENGINE_DISABLE_SANDBOX";
    if ((::getuid() != 0 && ::geteuid() != 0) || qEnvironmentVariableIsSet(variable))
        return;
    qputenv(variable, "1");
    std::fputs("Running as root: Qt WebEngine runs without its sandbox.\n", stderr);
}
#endif

// Memory a thread frees stays with the program for its next use, so that a long work done again
// (a rep's rename with its large page cache, a long list's arrays) finds its pages still there
// instead of faulting in fresh ones. Each thread allocates from a heap of its own (glibc's
// default), so that the window's thread, the works', a PDF writer and the reads beside a window
// do not wait for one another's lock.
void keepFreedMemory()
{
#ifdef __GLIBC__
    constexpr int MiB = 1024 * 1024;
    // The end of the window thread's heap goes back to the system only once more than this lies
    // free there, and then all of it but the top pad.
    mallopt(M_TRIM_THRESHOLD, 256 * MiB);
    // Setting the trim threshold fixes the mapping threshold too; at the largest it grows to by
    // itself, so that large lists' arrays still come from the heap and return to it.
    mallopt(M_MMAP_THRESHOLD, 32 * MiB);
    // Another thread's heap is made of stretches of up to 64 MB; its last stretch, once empty, is
    // given up when the one before has the top pad free at its end. A whole stretch never has,
    // so a thread keeps what it freed. The window thread's heap grows by the pad beyond what it
    // needs: address space, which takes memory only as it is written.
    mallopt(M_TOP_PAD, 64 * MiB);
#endif
}

} // namespace

void prepareProgramStart()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    keepFreedMemory();
#ifdef ORBWELL_WITH_WEBENGINE
    // Read when the engine starts; said here, before anything can start it.
    leaveTheEngineSandboxAsRoot();
    // The engine's views share one GL context, which must be asked for before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QLocale::setDefault(programLocale());
    // A translator needs the application object: it is installed while that is made, so the
    // first window already speaks Chinese.
    qAddPreRoutine(installQtTranslations);
}

} // namespace orb
