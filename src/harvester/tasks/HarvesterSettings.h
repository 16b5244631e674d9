#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace orb {

// A folder name with a trailing "/" (the form the work root is kept in).
QString withTrailingSlash(const QString& folder);

// Fernhook's settings file (INI): section "SysConfig" with the work root, the test count and the
// result separator, and one section per grid with its column widths keyed by field name. Every
// read goes to the file, so a value written by the settings dialog or by hand counts at once.
class HarvesterSettings {
public:
    static constexpr int defaultTestValue = 20;

    // `file`: the settings file; `homeFolder`: the default work root.
    HarvesterSettings(const QString& file, const QString& homeFolder);

    QString file() const { return file_; }
    QString homeFolder() const { return homeFolder_; }

    // `WorkPath`, ending with "/"; the home folder when absent or empty.
    QString workPath() const;
    // `TestValue`; 20 when absent or not a number.
    int testValue() const;
    // `Separator`; "*" when absent or empty.
    QString separator() const;
    static QString defaultSeparator();
    QString defaultWorkPath() const;

    void writeSysConfig(const QString& workPath, int testValue, const QString& separator);

    // The column widths of one grid ("frmMain-DBGrid1"): field name → width in pixels.
    using ColumnWidths = QList<QPair<QString, int>>;
    void writeColumnWidths(const QString& section, const ColumnWidths& widths);
    // The saved width of a field's column; 0 when none is saved.
    int columnWidth(const QString& section, const QString& field) const;

private:
    QString file_;
    QString homeFolder_;
};

} // namespace orb
