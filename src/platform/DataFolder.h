#pragma once

#include <QString>

namespace orb {

// The data folder "zelvofiles": pictures, the start page, report templates and the embedded
// database. It lies beside the executable when that folder is writable, else under the XDG data
// folder; at start the shipped files it lacks are copied into it.
class DataFolder {
public:
    static constexpr const char* folderName = "zelvofiles";

    // The folder for a program in exeDir; xdgDataDir is the fallback parent.
    static QString resolve(const QString& exeDir, const QString& xdgDataDir);

    // Creates the folder when it does not exist and copies into it every shipped file it lacks;
    // a file already there is never overwritten. Returns false when the folder cannot be made
    // or a missing file cannot be copied.
    static bool prepare(const QString& folder, const QString& shippedDir);

    // The folder of this run, resolved and prepared on first use.
    static QString path();
    // Points the run at another folder (tests).
    static void setPathForRun(const QString& folder);

    static QString shippedDir();
};

} // namespace orb
