#pragma once

#include <QString>

namespace orb {

// Fernhook's home folder: its database "Fernhook.db" and its settings file live here, whatever
// folder the program was started from (Orbwell starts it without setting one). A folder named
// for the run (the option --home-folder, else the environment variable FERNHOOK_HOME) is used
// as named. Otherwise it is the executable's folder when that is writable and not a build's,
// or when the database is there already (the data folder's rule); else "fernhook" under the
// XDG data folder.
class HarvesterHome {
public:
    static constexpr const char* databaseName = "Fernhook.db";
    static constexpr const char* option = "home-folder";
    static constexpr const char* variable = "FERNHOOK_HOME";
    static constexpr const char* description = "keeps the task database and the settings in DIR";

    // The home folder of a program in exeDir; xdgDataDir is the fallback's parent.
    static QString resolve(const QString& exeDir, const QString& xdgDataDir);
    // The settings file's name: the executable's name with ".ini" in place of its extension.
    static QString settingsName(const QString& exePath);

    // The home folder of this run, resolved and created on first use (without a trailing "/").
    static QString path();
    // The folder the user named for this run (empty: none), made at once. false, after saying so
    // on standard error, when it cannot be made or written (makeNamedFolder).
    static bool choose(const QString& folder);
    // Points the run at another folder and settings file name (tests); empty names reset.
    static void setPathForRun(const QString& folder, const QString& settingsFileName = {});

    static QString databaseFile();
    static QString settingsFile();
    // The default work root: the home folder with a trailing "/".
    static QString defaultWorkPath();
};

} // namespace orb
