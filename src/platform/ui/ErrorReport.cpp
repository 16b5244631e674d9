#include "platform/ui/ErrorReport.h"

#include "platform/UserRefusal.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <typeinfo>

namespace orb {

QString unexpectedFailureMessage()
{
    return QStringLiteral("操作没有完成：程序遇到了意外的错误。");
}

namespace {

// A required column met an empty value: SQLite names it in its text, PostgreSQL by SQLSTATE.
bool isNotNullViolation(const DbError& error)
{
    return error.nativeCode() == QLatin1String("23502")
        || error.message().contains(QLatin1String("NOT NULL constraint failed"),
                                    Qt::CaseInsensitive);
}

// A lost connection: what became of the action, and on a server what to do about it. The
// program opens a new connection by itself at the next action.
QString connectionLostSentence(const DbError& error)
{
    if (error.engine() == SqlEngine::SQLite)
        return error.duringWrite() ? QStringLiteral("数据库文件已被移走或删除，资料没有保存。")
                                   : QStringLiteral("数据库文件已被移走或删除，没有读到资料。");
    if (error.outcomeUnknown())
        return QStringLiteral("与数据库服务器的连接已中断，无法确定资料是否已保存。");
    return (error.duringWrite() ? QStringLiteral("与数据库服务器的连接已中断，资料没有保存。")
                                : QStringLiteral("与数据库服务器的连接已中断，没有读到资料。"))
        + QStringLiteral("\n请检查网络或数据库服务器，稍后再试一次。");
}

// Whether the user reads the engine's own words. Not for causes whose sentence is all the user
// can act on: there the English words would only confuse, they go to stderr for the developers.
bool showsEngineText(const DbError& error)
{
    if (error.cause() != DbError::Cause::ConnectionLost
        && error.cause() != DbError::Cause::DiskFull)
        return true;
    qWarning("database: %s", qUtf8Printable(error.message()));
    return false;
}

} // namespace

QString databaseCauseSentence(const DbError& error)
{
    using Cause = DbError::Cause;
    // A save that met another user's lock past the wait left nothing behind: it can simply be
    // made again, and the form still holds what was typed.
    if (error.duringWrite() && error.cause() == Cause::Busy)
        return QStringLiteral("数据库正忙，资料没有保存，请稍后再保存一次。");
    switch (error.cause()) {
    case Cause::ReadOnly: return QStringLiteral("数据库文件是只读的，无法保存。");
    case Cause::Busy: return QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。");
    case Cause::ConnectionLost: return connectionLostSentence(error);
    case Cause::TooLong: return QStringLiteral("输入的内容太长，数据库无法保存。");
    case Cause::NotADatabase: return QStringLiteral("数据库文件不是有效的数据库。");
    case Cause::Damaged: return QStringLiteral("数据库文件已损坏。");
    case Cause::CannotOpen: return QStringLiteral("无法打开数据库文件。");
    case Cause::DiskFull: return QStringLiteral("磁盘已满，资料没有保存。");
    case Cause::NoSuchServer: return QStringLiteral("找不到数据库服务器。");
    case Cause::AccessDenied: return QStringLiteral("数据库服务器拒绝了用户名或密码。");
    case Cause::NoSuchDatabase: return QStringLiteral("数据库服务器上没有这个数据库。");
    case Cause::Unknown: break;
    }
    if (error.isUniqueViolation())
        return QStringLiteral("数据已经存在，不能重复保存。");
    if (isNotNullViolation(error))
        return QStringLiteral("必填的内容是空的，资料没有保存。");
    return {};
}

QString databaseFailureText(const DbError& error, const QString& firstLine)
{
    QStringList lines;
    if (!firstLine.isEmpty())
        lines << firstLine;
    QString cause = databaseCauseSentence(error);
    if (cause.isEmpty() && firstLine.isEmpty())
        cause = QStringLiteral("数据库没有完成这次操作。");
    if (!cause.isEmpty())
        lines << cause;
    if (showsEngineText(error))
        lines << error.message();
    return lines.join(QLatin1Char('\n'));
}

QString databaseDetail(const DbError& error)
{
    return showsEngineText(error) ? error.message() : databaseCauseSentence(error);
}

void reportError(QWidget* window, const std::exception& error)
{
    if (const auto* db = dynamic_cast<const DbError*>(&error)) {
        MessageBox::error(window, databaseFailureText(*db));
        return;
    }
    if (const auto* refusal = dynamic_cast<const UserRefusal*>(&error)) {
        if (refusal->tone() == UserRefusal::Tone::Information)
            MessageBox::information(window, refusal->message());
        else
            MessageBox::warning(window, refusal->message());
        return;
    }
    qWarning("unexpected failure (%s): %s", typeid(error).name(), error.what());
    MessageBox::error(window, unexpectedFailureMessage());
}

void installDatasetErrorSink()
{
    Dataset::setErrorSink([](const DbError& error) {
        MessageBox::error(QApplication::activeWindow(), databaseFailureText(error));
    });
}

} // namespace orb
