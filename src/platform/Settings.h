#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace orb {

// The program's settings file: an INI file in the XDG config folder, or wherever ORBWELL_CONFIG
// points. It holds what the database cannot: how to reach the database, the data folder and the
// outside programs.
class Settings {
public:
    static QString filePath();
    static std::unique_ptr<QSettings> open();
};

} // namespace orb
