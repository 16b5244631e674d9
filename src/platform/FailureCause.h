#pragma once

#include <QString>

class QFileDevice;
class QSaveFile;

namespace orb {

class DbError;

// The causes of a failed save that the user can act on, whatever failed: the database, a backup,
// an exported file. The database's errors and the system's file errors map to them, and each
// has its one sentence, so that every failure says its cause in the same words.
enum class FailureCause {
    Unknown,
    DiskFull,     // no room left (or the user's quota)
    NoPermission, // a read-only file or folder, no right to write there
    Vanished,     // the file or its folder was moved or deleted
    Busy,         // another user or program holds it (a lock waited for past the time-out)
};

// What failed: the program's database, or a file the user chose (a backup, an export).
enum class FailedTarget { Database, File };

// The cause an errno value names.
FailureCause failureCauseOfErrno(int error);
// The cause whose system words a message holds (the system's text for the errno values above,
// as Qt's file errors and the PostgreSQL client programs write them), else Unknown.
FailureCause failureCauseInText(const QString& text);
// The cause a database error names.
FailureCause failureCauseOf(const DbError& error);

// The sentence the user reads for a cause; empty for Unknown.
QString failureSentence(FailureCause cause, FailedTarget target);

// Why a file could not be written, for the line under "无法写入文件：…" or "备份失败。": the
// cause's sentence, or the system's own words when no sentence says the cause.
QString fileFailureDetail(const QString& systemText);
QString fileFailureDetail(int error);
// "无法写入文件：<path>" and the detail on the next line.
QString fileWriteFailure(const QString& path, const QString& systemText);
// The same for a file written through Qt: `error` is errno as it stood right after the failed
// call (Qt keeps no cause for a write that fit only in part), else the file's own words.
QString fileWriteFailure(const QString& path, const QFileDevice& file, int error);

// Puts a QSaveFile's new file in place only when every byte reached the disk: Qt's commit()
// puts a file in place whose last buffered bytes did not fit. On false the new file is gone, the
// older one untouched, and `error` holds errno as the failure left it.
bool commitSaveFile(QSaveFile& file, int* error = nullptr);

// The sentence for what went wrong in a database, empty for a cause the engine did not name.
QString databaseCauseSentence(const DbError& error);

} // namespace orb
