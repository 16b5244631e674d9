#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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
    static constexpr const char* description = "keeps the data (the database, templates, pictures) in DIR";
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
    // The folder the rules give a program that is named none: beside it, or under the XDG data
    // folder.
    static QString defaultPath();
    // The folder of this run: the one the user named (empty: none, the default), made and
    // prepared at once. false, after saying so on standard error, when it cannot be made or
    // written (makeNamedFolder).
    static bool choose(const QString& named);
    // Whether this run made its folder, which was not there before: a first start, or a folder
    // named for the run that did not exist (a mistyped one among them).
    static bool madeForRun();
    // Points the run at another folder (tests).
    static void setPathForRun(const QString& folder);

    static QString shippedDir();
};

// The option that names a program's folder for a run.
struct FolderOption {
    const char* name;        // "data-folder": --data-folder DIR
    const char* variable;    // the environment variable that names it without the option
    const char* description; // what the program keeps in the folder, for --help
};

// What a program's command line asks of its start.
struct ProgramArguments {
    QString folder;              // named for the run; empty: none
    std::optional<int> exitCode; // set: the program ends at once with it, having opened nothing
};

// Reads a program's command line (its name first): `--<option> DIR` (or `--<option>=DIR`), else
// the environment variable, names its folder for the run; a relative path counts from the current
// folder. --help (or -h) prints the usage and --version the program's name and version
// (QCoreApplication::applicationVersion) on standard output, and the program ends with 0. Any
// other argument, a word after a single dash among them, or the option without its folder, ends
// it with 2 after saying why, with the usage, on standard error.
ProgramArguments readProgramArguments(const QStringList& arguments, const FolderOption& option);

// Makes a program's folder for the run (one the user named, or the data folder's default) when
// it is not there, and checks that a file can be made in it: a folder the program cannot write
// would start an empty data set, or fail later at the database. false, after naming the folder
// (as `kind`, "data folder") and the cause on standard error, when it cannot be used.
bool makeNamedFolder(const QString& folder, const char* kind);

} // namespace orb
