#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace orb {

class Database;

// Backup and restore of the program's database, without windows. Every failure throws
// UserRefusal with its cause (the caller puts "备份失败。"/"恢复失败。" above it).
//
// The embedded database is copied with SQLite's online backup, which gives a consistent copy
// while the program's connection is open and others write; a team server with pg_dump's custom
// format and restored with pg_restore in one transaction. The SQLite copies work through
// connections of their own; the service may run on a thread other than the window's when the
// Database it is given belongs to that thread. The copy lands in a temporary file beside the
// target and replaces it only once complete, readable and writable by its owner only.
class BackupService {
public:
    explicit BackupService(Database& db);

    // Hears between the steps of a long copy (keeps the window painted).
    using Progress = std::function<void()>;

    // The file a backup to `chosen` writes: the engine's extension appended when missing.
    QString targetFor(const QString& chosen) const;

    // Writes a backup to `target` (see targetFor) and returns the file written.
    QString backup(const QString& target, const Progress& progress = {});

    // Checks `file` without touching the live database; the reason when it is not a backup of
    // this program, empty when it is. A backup holds the program's own tables and nothing that
    // runs: a trigger, a view, a function or a table of another shape refuses it.
    QString invalidReason(const QString& file, const Progress& progress = {}) const;

    // A copy of the live database in `dataFolder` before a restore; returns its path.
    QString safetyBackup(const QString& dataFolder, const Progress& progress = {});

    // Replaces all data of the live database with `file`'s, at once: a failure leaves the
    // live database as it was. Validates first, and brings in only the program's own tables
    // and their rows (on a team server the indexes are made by the program afterwards). What
    // is restored is what was checked: the embedded database is checked and copied in one
    // read; a team server's dump is first copied into a folder of its own in the data folder,
    // readable by its owner only, checked and restored from there, and the copy removed.
    void restore(const QString& file, const Progress& progress = {});

    // The tables a backup of this program holds at least.
    static QStringList requiredTables();

private:
    bool isLiveFile(const QString& file) const;
    // The reason a file is refused before it is read (the live file, no file), else empty.
    QString refusedOutright(const QString& file) const;
    // `restoreList`: the entries the restore brings in, for pg_restore -L.
    QString invalidDumpReason(const QString& file, const Progress& progress,
                              QByteArray* restoreList) const;
    void restoreDump(const QString& file, const Progress& progress);

    Database& db_;
};

} // namespace orb
