/*
 * Turns failures of file and database work into Chinese sentences. An error number, a system text
 * or a DbError is first reduced to a FailureCause, which failureSentence words for a file or for
 * the database. An unknown cause gives an empty sentence, the sign to fall back: the file
 * functions then use the system's own text, while databaseCauseSentence goes on to finer tests and
 * may itself return an empty string. Number and text lookups share one errno table.
 */
#include "platform/FailureCause.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace orb {

namespace {

// Several numbers share a cause when the user is to be told the same thing: a read-only file
// system (EROFS) reads as a missing permission. A number not listed here is Unknown.
const std::initializer_list<std::pair<int, FailureCause>> errnoCauses = {
    {ENOSPC, FailureCause::DiskFull},      {EDQUOT, FailureCause::DiskFull},
    {EACCES, FailureCause::NoPermission},  {EPERM, FailureCause::NoPermission},
    {EROFS, FailureCause::NoPermission},   {ENOENT, FailureCause::Vanished},
    {ENOTDIR, FailureCause::Vanished},     {ESTALE, FailureCause::Vanished},
    {EBUSY, FailureCause::Busy},           {ETXTBSY, FailureCause::Busy},
};

// A required column met an empty value: SQLite names it in its text, PostgreSQL by SQLSTATE.
bool isNotNullViolation(const DbError& error)
{
    return error.nativeCode() == QLatin1String("23502")
        || error.message().contains(QLatin1String("NOT NULL constraint failed"),
                                    Qt::CaseInsensitive);
}

QString databaseFailureSentence(FailureCause cause, const DbError& error)
{
    // The usual sentences for these two causes say that nothing was saved, which would be untrue
    // once a part is stored; here they name the cause alone.
    if (error.partStored()) {
        switch (cause) {
        case FailureCause::DiskFull: return QStringLiteral("磁盘已满。");
        case FailureCause::Vanished: return QStringLiteral("数据库文件已被移走或删除。");
        default: break;
        }
    }
    return failureSentence(cause, FailedTarget::Database);
}

// A lost connection: what became of the action, and on a server what to do about it. The
// program opens a new connection by itself at the next action.
QString connectionLostSentence(const DbError& error)
{
    // SQLite has no server to lose, so the loss is told as a missing database file. A write goes
    // through databaseFailureSentence, which takes account of a part already stored.
    if (error.engine() == SqlEngine::SQLite)
        return error.duringWrite() ? databaseFailureSentence(FailureCause::Vanished, error)
                                   : QStringLiteral("数据库文件已被移走或删除，没有读到资料。");
    const QString whatToDo = QStringLiteral("\n请检查网络或数据库服务器，稍后再试一次。");
    // Comes before the tests below, whose sentences call the data unsaved or its state unknown.
    if (error.partStored())
        return QStringLiteral("与数据库服务器的连接已中断。") + whatToDo;
    // The advice to try again is left out: the data may already be stored, and repeating the
    // action could store it twice.
    if (error.outcomeUnknown())
        return QStringLiteral("与数据库服务器的连接已中断，无法确定资料是否已保存。");
    return (error.duringWrite() ? QStringLiteral("与数据库服务器的连接已中断，资料没有保存。")
                                : QStringLiteral("与数据库服务器的连接已中断，没有读到资料。"))
        + whatToDo;
}

} // namespace

FailureCause failureCauseOfErrno(int error)
{
    for (const auto& [value, cause] : errnoCauses) {
        if (value == error)
            return cause;
    }
    return FailureCause::Unknown;
}

// For failures of which only the words are left. The text need only contain the system's phrase:
// "cp: x: No space left on device" gives DiskFull where strerror(ENOSPC) uses those words.
FailureCause failureCauseInText(const QString& text)
{
    if (text.isEmpty())
        return FailureCause::Unknown;
    for (const auto& [value, cause] : errnoCauses) {
        // Qt words a few of them itself; the system's own words come from client programs.
        const QString qtWords = qt_error_string(value);
        // Each phrase is tested for being empty before the search, because every text contains the
        // empty string and the first row would then match anything.
        const QString systemWords = QString::fromLocal8Bit(std::strerror(value));
        if ((!qtWords.isEmpty() && text.contains(qtWords))
            || (!systemWords.isEmpty() && text.contains(systemWords)))
            return cause;
    }
    return FailureCause::Unknown;
}

FailureCause failureCauseOf(const DbError& error)
{
    switch (error.cause()) {
    case DbError::Cause::DiskFull: return FailureCause::DiskFull;
    case DbError::Cause::ReadOnly: return FailureCause::NoPermission;
    case DbError::Cause::Busy: return FailureCause::Busy;
    case DbError::Cause::ConnectionLost:
        // A server gone away has words of its own.
        return error.engine() == SqlEngine::SQLite ? FailureCause::Vanished : FailureCause::Unknown;
    // The remaining causes have no FailureCause; databaseCauseSentence words them itself.
    default: return FailureCause::Unknown;
    }
}

QString failureSentence(FailureCause cause, FailedTarget target)
{
    const bool database = target == FailedTarget::Database;
    switch (cause) {
    case FailureCause::DiskFull: return QStringLiteral("磁盘已满，资料没有保存。");
    case FailureCause::NoPermission:
        return database ? QStringLiteral("数据库文件是只读的，无法保存。")
                        : QStringLiteral("没有写入这个位置的权限，资料没有保存。");
    case FailureCause::Vanished:
        return database ? QStringLiteral("数据库文件已被移走或删除，资料没有保存。")
                        : QStringLiteral("文件夹已被移走或删除，资料没有保存。");
    case FailureCause::Busy:
        return database ? QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。")
                        : QStringLiteral("文件正被其他程序占用，请稍后再试。");
    case FailureCause::Unknown: break;
    }
    return {};
}

// The result is empty only when systemText is.
QString fileFailureDetail(const QString& systemText)
{
    const QString sentence = failureSentence(failureCauseInText(systemText), FailedTarget::File);
    return sentence.isEmpty() ? systemText : sentence;
}

QString fileFailureDetail(int error)
{
    const QString sentence = failureSentence(failureCauseOfErrno(error), FailedTarget::File);
    return sentence.isEmpty() ? qt_error_string(error) : sentence;
}

QString fileWriteFailure(const QString& path, const QString& systemText)
{
    QString text = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
    const QString detail = fileFailureDetail(systemText);
    if (!detail.isEmpty())
        text += u'\n' + detail;
    return text;
}

QString fileWriteFailure(const QString& path, const QFileDevice& file, int error)
{
    // A number from the table outranks the file's own text. It travels as text and is recognised
    // again: ENOSPC becomes its phrase, then DiskFull, then the disk-full sentence. With 0, which
    // is not in the table, errorString() is used.
    if (failureCauseOfErrno(error) != FailureCause::Unknown)
        return fileWriteFailure(path, qt_error_string(error));
    return fileWriteFailure(path, file.errorString());
}

// On failure `error` receives the errno, or 0 when no system call set one; on success it is left
// untouched. It may be null.
bool commitSaveFile(QSaveFile& file, int* error)
{
    // Cleared so that a number left by some earlier call is not taken for this failure's cause.
    errno = 0;
    // The buffer goes out first, where a failure is seen; commit() alone would not tell.
    if (!file.flush()) {
        // Copied before the cleanup below, whose own system calls may change errno.
        if (error)
            *error = errno;
        // After this, commit() discards the temporary file and leaves an existing target as it
        // was.
        file.cancelWriting();
        file.commit(); // drops the new file
        return false;
    }
    errno = 0;
    const bool committed = file.commit();
    if (!committed && error)
        *error = errno;
    return committed;
}

// The order of the tests matters. A busy write and a lost connection are taken first, because
// failureCauseOf would give the one a general sentence and, on a server, find no cause for the
// other. An empty result means that nothing here fits the error.
QString databaseCauseSentence(const DbError& error)
{
    using Cause = DbError::Cause;
    // A save that met another user's lock past the wait left nothing behind: it can simply be
    // made again, and the form still holds what was typed.
    if (error.duringWrite() && error.cause() == Cause::Busy)
        return error.partStored() ? QStringLiteral("数据库正忙，请稍后再试一次。")
                                 : QStringLiteral("数据库正忙，资料没有保存，请稍后再保存一次。");
    if (error.cause() == Cause::ConnectionLost)
        return connectionLostSentence(error);
    // A busy error that reaches this point came from a read, so its sentence says nothing about
    // saving.
    if (const FailureCause cause = failureCauseOf(error); cause != FailureCause::Unknown)
        return databaseFailureSentence(cause, error);
    switch (error.cause()) {
    case Cause::TooLong: return QStringLiteral("输入的内容太长，数据库无法保存。");
    case Cause::NotADatabase: return QStringLiteral("数据库文件不是有效的数据库。");
    case Cause::Damaged: return QStringLiteral("数据库文件已损坏。");
    case Cause::CannotOpen: return QStringLiteral("无法打开数据库文件。");
    case Cause::NoSuchServer: return QStringLiteral("找不到数据库服务器。");
    case Cause::AccessDenied: return QStringLiteral("数据库服务器拒绝了用户名或密码。");
    case Cause::NoSuchDatabase: return QStringLiteral("数据库服务器上没有这个数据库。");
    default: break;
    }
    if (error.isUniqueViolation())
        return QStringLiteral("数据已经存在，不能重复保存。");
    if (isNotNullViolation(error))
        return QStringLiteral("必填的内容是空的，资料没有保存。");
    return {};
}

} // namespace orb
