#include "platform/ui/ErrorReport.h"

#include "platform/UserRefusal.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <typeinfo>

namespace orb {

QString unexpectedFailureMessage()
{
    return QStringLiteral("操作没有完成：程序遇到了意外的错误。");
}

namespace {

// How often the user was told that the database is out of reach.
std::atomic<quint64> outOfReachTellings{0};

// Whether the user reads the engine's own words. Not for causes whose sentence is all the user
// can act on (a database out of reach, a full disk, no right to write, another user's lock):
// there the client library's English words would only confuse, they go to stderr for the
// developers.
bool showsEngineText(const DbError& error)
{
    if (!error.outOfReach() && failureCauseOf(error) == FailureCause::Unknown)
        return true;
    qWarning("database: %s", qUtf8Printable(error.message()));
    return false;
}

void showDatabaseFailure(QWidget* window, const DbError& error)
{
    if (error.outOfReach())
        ++outOfReachTellings;
    MessageBox::error(window, databaseFailureText(error));
}

} // namespace

OutOfReachTold::OutOfReachTold()
    : before_(outOfReachTellings.load())
{
}

bool OutOfReachTold::told() const
{
    return outOfReachTellings.load() != before_;
}

QString databaseFailureText(const DbError& error, const QString& firstLine)
{
    QStringList lines;
    const QString first = firstLine.isEmpty() ? error.context() : firstLine;
    if (!first.isEmpty())
        lines << first;
    QString cause = databaseCauseSentence(error);
    if (cause.isEmpty() && first.isEmpty())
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
        showDatabaseFailure(window, *db);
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
        showDatabaseFailure(QApplication::activeWindow(), error);
    });
    Dataset::setNoticeSink([](const QString& text) {
        MessageBox::information(QApplication::activeWindow(), text);
    });
}

} // namespace orb
