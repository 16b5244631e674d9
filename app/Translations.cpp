#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orb {

bool installQtTranslations()
{
    static bool installed = false;
    if (installed || !qApp)
        return installed;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(qApp);
    // "qt" is the catalogue that gathers Qt's modules for a language.
    if (!translator->load(QLocale::system(), QStringLiteral("qt"), QStringLiteral("_"), folder)
        && !translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"),
                             QStringLiteral("_"), folder)) {
        qWarning("no Qt translations in %s", qUtf8Printable(folder));
        delete translator;
        return false;
    }
    installed = QCoreApplication::installTranslator(translator);
    return installed;
}

} // namespace orb
