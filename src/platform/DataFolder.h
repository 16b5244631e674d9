#pragma once

#include <QString>
#include <QStringList>

namespace orb {

// The data folder "zelvofiles": pictures, the start page, report templates and the embedded
// database. A folder named for the run (the option --data-folder, else the environment variable
// ORBWELL_DATA_FOLDER) is used as named. Otherwise it lies beside the executable when that
// folder is writable and not a build's, or when it is there already; else under the XDG data
// folder. At start the shipped files it lacks are copied into it.
class DataFolder {
public:
    static constexpr const char* folderName = "zelvofiles";
    static constexpr const char* option = "data-folder";
    static constexpr const char* variable = "ORBWELL_DATA_FOLDER";
    // The file the build leaves beside the programs it makes, and that an install leaves out:
    // a program beside it runs from its build, whose folder `rm -rf build` or `git clean`
    // deletes with whatever lies in it.
    static constexpr const char* buildMarker = "orbwell-build-folder.txt";

    // Whether a program in exeDir keeps its data there: the folder is writable, and either it
    // is not a build's or `existing` (a name in it) is there already, so nothing moves.
    static bool keepsDataBeside(const QString& exeDir, const QString& existing);

    // The folder for a program in exeDir; xdgDataDir is the fallback parent.
    static QString resolve(const QString& exeDir, const QString& xdgDataDir);

    // Creates the folder when it does not exist and copies into it every shipped file it lacks;
    // a file already there is never overwritten. Returns false when the folder cannot be made
    // or a missing file cannot be copied.
    static bool prepare(const QString& folder, const QString& shippedDir);

    // The folder of this run, resolved and prepared on first use.
    static QString path();
    // The folder the user named for this run (empty: none), prepared at once.
    static void choose(const QString& folder);
    // Points the run at another folder (tests).
    static void setPathForRun(const QString& folder);

    static QString shippedDir();
};

// Reads the folder named for a program's run: `--<option> DIR` (or `--<option>=DIR`) on its
// command line, else the environment variable, else none (empty); a relative path counts from
// the current folder. Returns false, after saying why on standard error, when the command line
// holds anything else or the option lacks its folder.
bool readNamedFolder(const QStringList& arguments, const QString& option, const char* variable,
                     QString& folder);

} // namespace orb
