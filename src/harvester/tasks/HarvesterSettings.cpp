/*
 * Reads and writes the INI file through a QSettings object opened afresh in each method, so the
 * object itself keeps only the file name and the home folder. Reading never fails: a missing or
 * unusable value is replaced by a default, or by 0 for a column width. Each write ends with a
 * sync, which puts the values on disk before the method returns.
 */
#include "harvester/tasks/HarvesterSettings.h"

#include <QSettings>
#include <QStringList>

namespace orb {

namespace {

const QString sysConfig = QStringLiteral("SysConfig");

// A value as the user meant it: an unquoted text with a comma ("Separator=,") reads back from an
// INI file as a list of its pieces, which the comma joins again.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

QString withTrailingSlash(const QString& folder)
{
    // An empty name stays empty; adding the slash would turn it into the root folder "/".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

HarvesterSettings::HarvesterSettings(const QString& file, const QString& homeFolder)
    : file_(file)
    , homeFolder_(homeFolder)
{
}

QString HarvesterSettings::defaultWorkPath() const
{
    return withTrailingSlash(homeFolder_);
}

QString HarvesterSettings::defaultSeparator()
{
    return QStringLiteral("*");
}

QString HarvesterSettings::workPath() const
{
    const QSettings ini(file_, QSettings::IniFormat);
    const QString path = textOf(ini.value(sysConfig + QStringLiteral("/WorkPath")));
    // The slash is added on reading, so a path entered by hand without one also works.
    return path.isEmpty() ? defaultWorkPath() : withTrailingSlash(path);
}

int HarvesterSettings::testValue() const
{
    const QSettings ini(file_, QSettings::IniFormat);
    bool ok = false;
    // A missing key and a text such as "abc" both leave ok false and give 20. Any whole number is
    // passed on as it stands, 0 and negative ones included.
    const int value = ini.value(sysConfig + QStringLiteral("/TestValue")).toInt(&ok);
    return ok ? value : defaultTestValue;
}

QString HarvesterSettings::separator() const
{
    const QSettings ini(file_, QSettings::IniFormat);
    const QString value = textOf(ini.value(sysConfig + QStringLiteral("/Separator")));
    // An empty text counts as absent, so callers never get an empty separator.
    return value.isEmpty() ? defaultSeparator() : value;
}

void HarvesterSettings::writeSysConfig(const QString& workPath, int testValue,
                                       const QString& separator)
{
    QSettings ini(file_, QSettings::IniFormat);
    ini.beginGroup(sysConfig);
    // Stored as given; workPath() adds the trailing slash when it reads the value back.
    ini.setValue(QStringLiteral("WorkPath"), workPath);
    ini.setValue(QStringLiteral("TestValue"), testValue);
    ini.setValue(QStringLiteral("Separator"), separator);
    ini.endGroup();
    ini.sync();
}

void HarvesterSettings::writeColumnWidths(const QString& section, const ColumnWidths& widths)
{
    QSettings ini(file_, QSettings::IniFormat);
    ini.beginGroup(section);
    // Sets only the fields passed in; widths stored earlier for other fields stay in the section.
    for (const auto& [field, width] : widths)
        ini.setValue(field, width);
    ini.endGroup();
    ini.sync();
}

int HarvesterSettings::columnWidth(const QString& section, const QString& field) const
{
    const QSettings ini(file_, QSettings::IniFormat);
    bool ok = false;
    const int width = ini.value(section + QLatin1Char('/') + field).toInt(&ok);
    // Folds a missing key, a text that is no number, 0 and negative widths into the single answer
    // 0, so a caller needs one test: greater than 0.
    return ok && width > 0 ? width : 0;
}

} // namespace orb
