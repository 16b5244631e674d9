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

void keepFreedMemory()
{
#ifdef __GLIBC__
    constexpr int MiB = 1024 * 1024;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 256 * MiB);
    // Setting the trim threshold fixes the mapping threshold too; at the largest it grows to by
    // itself, so that large lists' arrays still come from the heap and return to it.
    mallopt(M_MMAP_THRESHOLD, 32 * MiB);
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
