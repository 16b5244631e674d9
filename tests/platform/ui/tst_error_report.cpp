/*
 * Checks how a failure turns into what the user reads. The first test throws each kind of
 * exception, hands it to reportError() and looks at the recorded message box; the other two build
 * a DbError from a driver's code and text and follow it to its cause, its Chinese sentence and the
 * place where the engine's own words end up. Words kept out of the box are expected as a warning.
 * Such a warning must be announced with ignoreMessage() before the call that prints it, and an
 * announced warning that never comes fails the test.
 */
#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace tst_error_report {

using orb::MessageBox;

class TestErrorReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a handler's one catch shows for each kind of failure.
    void showsWhatTheUserCanRead_data()
    {
        // Each row carries a function that throws, not an exception object: what is thrown keeps
        // its full type, such as DbError with its code and flags, until the test catches it.
        QTest::addColumn<std::function<void()>>("fail");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        // A database failure: our sentence first, the engine's own text on the next line where
        // the sentence does not say the cause.
        QTest::newRow("database, cause unknown")
            << std::function<void()>([] { throw orb::DbError(QStringLiteral("near \"x\": syntax error")); })
            << QStringLiteral("数据库没有完成这次操作。\nnear \"x\": syntax error")
            << int(MessageBox::Icon::Critical);
        QTest::newRow("database, read-only file")
            << std::function<void()>([] {
                   // The code "8" gives the cause, and the sentence for it says enough: neither of
                   // the two English texts is expected in the box.
                   throw orb::DbError::fromSqlError(
                       QSqlError(QStringLiteral("Unable to fetch row"),
                                 QStringLiteral("attempt to write a readonly database"),
                                 QSqlError::ConnectionError, QStringLiteral("8")),
                       orb::SqlEngine::SQLite);
               })
            << QStringLiteral("数据库文件是只读的，无法保存。")
            << int(MessageBox::Icon::Critical);
        QTest::newRow("database, unique key")
            << std::function<void()>([] {
                   // The sentence does not say which key was doubled, so the engine's text
                   // follows. It is the second argument of QSqlError; the driver's own text,
                   // "QPSQL: Unable to create query", is not shown.
                   throw orb::DbError::fromSqlError(
                       QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                                 QStringLiteral("ERROR:  duplicate key value(23505)"),
                                 QSqlError::StatementError, QStringLiteral("23505")),
                       orb::SqlEngine::PostgreSQL);
               })
            << QStringLiteral("数据已经存在，不能重复保存。\nERROR:  duplicate key value(23505)")
            << int(MessageBox::Icon::Critical);
        // A save that waited past another user's lock, or lost its server, says it can be made
        // again; the same causes on a read keep their plain sentence.
        const auto engineFailure = [](orb::SqlEngine engine, const char* code, const char* text,
                                      bool write) {
            // Captures by value, because the function runs in the test body, long after this
            // helper has returned. The two pointers stay valid since the rows pass string
            // literals.
            return std::function<void()>([=] {
                orb::DbError error = orb::DbError::fromSqlError(
                    QSqlError(QStringLiteral("Unable to run the statement"),
                              QString::fromUtf8(text), QSqlError::StatementError,
                              QString::fromUtf8(code)),
                    engine);
                // The flag chooses between two sentences for one cause. Code 55P03 with `true`
                // says that the data were not saved and can be saved again; with `false` it says
                // that others are using the database.
                error.setDuringWrite(write);
                throw error;
            });
        };
        // Serves reads as well, in spite of its name: `write` decides. The capture by reference is
        // enough here, as the helper is called only while this function runs.
        const auto writeFailure = [&](const char* code, const char* text, bool write) {
            return engineFailure(orb::SqlEngine::PostgreSQL, code, text, write);
        };
        const auto liteFailure = [&](const char* code, const char* text, bool write) {
            return engineFailure(orb::SqlEngine::SQLite, code, text, write);
        };
        QTest::newRow("save past the lock time-out")
            << writeFailure("55P03", "ERROR:  canceling statement due to lock timeout", true)
            << QStringLiteral("数据库正忙，资料没有保存，请稍后再保存一次。")
            << int(MessageBox::Icon::Critical);
        // A lost connection, a full disk, a read-only file and another user's lock: Chinese only,
        // the engine's words go to stderr.
        QTest::newRow("save that lost its server")
            << writeFailure("57P01", "FATAL:  terminating connection", true)
            << QStringLiteral("与数据库服务器的连接已中断，资料没有保存。\n"
                              "请检查网络或数据库服务器，稍后再试一次。")
            << int(MessageBox::Icon::Critical);
        // There is no code, so the lost connection has to be recognised from the text.
        QTest::newRow("read that lost its server")
            << writeFailure("", "server closed the connection unexpectedly\n()", false)
            << QStringLiteral("与数据库服务器的连接已中断，没有读到资料。\n"
                              "请检查网络或数据库服务器，稍后再试一次。")
            << int(MessageBox::Icon::Critical);
        // A commit whose answer never came (`unknown`), or that lost its server, after a long
        // write's earlier parts (`context`: what the write says it stored).
        const auto lostCommit = [](bool unknown, const QString& context) {
            return std::function<void()>([unknown, context] {
                // No code is given here either; "no connection to the server" is what identifies
                // the cause.
                orb::DbError error = orb::DbError::fromSqlError(
                    QSqlError(QStringLiteral("Could not commit transaction"),
                              QStringLiteral("no connection to the server\n()"), QSqlError::TransactionError),
                    orb::SqlEngine::PostgreSQL, QStringLiteral("COMMIT"));
                error.setDuringWrite(true);
                // Separates a commit that may have gone through from one known to have failed. It
                // changes the text only while no earlier part is stored, as the rows below show.
                error.setOutcomeUnknown(unknown);
                error.setContext(context);
                // Kept in step with the context: an empty context means that nothing was stored
                // before, and then the sentence may speak of the whole save.
                error.setPartStored(!context.isEmpty());
                throw error;
            });
        };
        // With the outcome unknown, the sentence claims neither that the data were saved nor that
        // they were not, and it does not ask the user to try again.
        QTest::newRow("commit without its answer")
            << lostCommit(true, {}) << QStringLiteral("与数据库服务器的连接已中断，无法确定资料是否已保存。")
            << int(MessageBox::Icon::Critical);
        // A long write that stopped half-way has said what it stored before the cause: the
        // connection's line says only that it broke and what to do.
        const QString stored = QStringLiteral("导入没有完成：第 402 行之前的 400 行已经写入，从第 402 行起都没有写入。");
        // Both values expect the same three lines: what was stored, that the connection broke, and
        // what to do. The row names differ so that a failure tells which of the two it was.
        for (const bool unknown : {false, true}) {
            QTest::newRow(unknown ? "commit without its answer, after parts written" : "part that lost its server, after parts written")
                << lostCommit(unknown, stored)
                << stored + QStringLiteral("\n与数据库服务器的连接已中断。\n请检查网络或数据库服务器，稍后再试一次。")
                << int(MessageBox::Icon::Critical);
        }
        // The same for a long write that stopped half-way on a full disk, another user's lock or
        // a database file gone: no line says that nothing was saved.
        const auto afterParts = [&](const std::function<void()>& fail) {
            // `fail` and `stored` are copied into the function; both are gone by the time the row
            // is run.
            return std::function<void()>([fail, stored] {
                try {
                    fail();
                } catch (orb::DbError& error) {
                    // The handler holds a reference, so these calls change the exception in
                    // flight, and the bare `throw` sends on that same object. With a catch by
                    // value, the context and the flag would be lost.
                    error.setContext(stored);
                    error.setPartStored(true);
                    throw;
                }
            });
        };
        // Compare the row "save on a full disk": the same code 13 there ends with the words that
        // the data were not saved. Here 400 lines are stored, so that half of the sentence has to
        // go.
        QTest::newRow("full disk, after parts written")
            << afterParts(liteFailure("13", "database or disk is full", true)) << stored + QStringLiteral("\n磁盘已满。")
            << int(MessageBox::Icon::Critical);
        QTest::newRow("lock time-out, after parts written")
            << afterParts(writeFailure("55P03", "ERROR:  canceling statement due to lock timeout", true))
            << stored + QStringLiteral("\n数据库正忙，请稍后再试一次。") << int(MessageBox::Icon::Critical);
        QTest::newRow("database file gone, after parts written")
            << afterParts(liteFailure("10", "disk I/O error", true))
            << stored + QStringLiteral("\n数据库文件已被移走或删除。") << int(MessageBox::Icon::Critical);
        QTest::newRow("save on a full disk")
            << liteFailure("13", "database or disk is full", true)
            << QStringLiteral("磁盘已满，资料没有保存。") << int(MessageBox::Icon::Critical);
        // With an empty code, the text alone must lead to the same sentence as code 13 does.
        QTest::newRow("commit on a full disk, no code")
            << liteFailure("", "database or disk is full", true)
            << QStringLiteral("磁盘已满，资料没有保存。") << int(MessageBox::Icon::Critical);
        // SQLite's code for a failed read or write of the file is reported as the file being gone,
        // here with the ending for a save.
        QTest::newRow("save to a file that became unreadable")
            << liteFailure("10", "disk I/O error", true)
            << QStringLiteral("数据库文件已被移走或删除，资料没有保存。")
            << int(MessageBox::Icon::Critical);
        QTest::newRow("read past the lock time-out")
            << writeFailure("55P03", "ERROR:  canceling statement due to lock timeout", false)
            << QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。")
            << int(MessageBox::Icon::Critical);
        // A refusal is shown word for word, without a sentence in front. If no tone is given, the
        // box is a warning.
        QTest::newRow("refusal")
            << std::function<void()>([] { throw orb::UserRefusal(QStringLiteral("资料还没有输入完整。")); })
            << QStringLiteral("资料还没有输入完整。") << int(MessageBox::Icon::Warning);
        // The tone changes the icon and leaves the text as it is.
        QTest::newRow("informing refusal")
            << std::function<void()>([] {
                   throw orb::UserRefusal(QStringLiteral("原‹销售代表>为空,不能变更。"),
                                          orb::UserRefusal::Tone::Information);
               })
            << QStringLiteral("原‹销售代表>为空,不能变更。") << int(MessageBox::Icon::Information);
        // The text of such an exception is meant for developers: the box shows the general message
        // in its place, and "not a powerwords column" must not appear. The next row expects the
        // same for another type.
        QTest::newRow("program fault")
            << std::function<void()>([] { throw std::invalid_argument("not a powerwords column"); })
            << orb::unexpectedFailureMessage() << int(MessageBox::Icon::Critical);
        QTest::newRow("anything else")
            << std::function<void()>([] { throw std::runtime_error("bad_alloc somewhere"); })
            << orb::unexpectedFailureMessage() << int(MessageBox::Icon::Critical);
    }
    void showsWhatTheUserCanRead()
    {
        QFETCH(std::function<void()>, fail);
        QFETCH(QString, text);
        QFETCH(int, icon);
        orb::test::TestEnvironment env;
        if (text == orb::unexpectedFailureMessage())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unexpected failure")));
        // Works out from the expected text whether the engine's words go to stderr. "数据库正" covers
        // both sentences about a lock, the one for a save and the one for a read. "数据库没有完成这次操作。"
        // matches none of the parts, since there the engine's text stands in the box.
        const bool toStderr = text.contains(QStringLiteral("与数据库服务器"))
            || text.contains(QStringLiteral("磁盘已满"))
            || text.contains(QStringLiteral("数据库文件已被"))
            || text.contains(QStringLiteral("数据库文件是只读的"))
            || text.contains(QStringLiteral("数据库正"));
        // The pattern asks for the prefix alone; the third test compares the whole line.
        if (toStderr)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^database: ")));
        try {
            fail();
        } catch (const std::exception& e) {
            // Called with the base class, as from a handler that has a single catch, so
            // reportError() must find out by itself which kind of failure it was given.
            orb::reportError(nullptr, e);
        }
        // Exactly one box: a failure may be neither swallowed nor told twice, and no box from an
        // earlier row may be left in the list.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, text);
        QCOMPARE(int(MessageBox::shown().first().icon), icon);
    }

    // The cause comes from the engine's code; only a PostgreSQL connection that never reached
    // the server is read from the client library's text, which has no code.
    void namesTheCause_data()
    {
        using Cause = orb::DbError::Cause;
        using orb::SqlEngine;
        // Engine and cause travel as numbers and are cast at the point of use.
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("sentence");
        const int lite = int(SqlEngine::SQLite);
        const int pg = int(SqlEngine::PostgreSQL);
        const QString lostRead = QStringLiteral("与数据库服务器的连接已中断，没有读到资料。\n请检查网络或数据库服务器，稍后再试一次。");
        QTest::newRow("sqlite read-only") << lite << "8" << "attempt to write a readonly database"
            << false << int(Cause::ReadOnly) << QStringLiteral("数据库文件是只读的，无法保存。");
        QTest::newRow("sqlite busy") << lite << "5" << "database is locked" << false
            << int(Cause::Busy) << QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。");
        QTest::newRow("sqlite locked table") << lite << "6" << "database table is locked" << false
            << int(Cause::Busy) << QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。");
        // 517 is 2 * 256 + 5. SQLite keeps the primary code in the low eight bits, so this has to
        // count as busy just as 5 does.
        QTest::newRow("sqlite extended busy") << lite << "517" << "database is locked" << false
            << int(Cause::Busy) << QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。");
        QTest::newRow("sqlite not a database") << lite << "26" << "file is not a database" << true
            << int(Cause::NotADatabase) << QStringLiteral("数据库文件不是有效的数据库。");
        QTest::newRow("sqlite damaged") << lite << "11" << "database disk image is malformed"
            << false << int(Cause::Damaged) << QStringLiteral("数据库文件已损坏。");
        QTest::newRow("sqlite cannot open") << lite << "14" << "unable to open database file"
            << true << int(Cause::CannotOpen) << QStringLiteral("无法打开数据库文件。");
        QTest::newRow("sqlite too big") << lite << "18" << "string or blob too big" << false
            << int(Cause::TooLong) << QStringLiteral("输入的内容太长，数据库无法保存。");
        QTest::newRow("sqlite full") << lite << "13" << "database or disk is full" << false
            << int(Cause::DiskFull) << QStringLiteral("磁盘已满，资料没有保存。");
        // A full disk noticed at the commit comes without a code; the text decides.
        QTest::newRow("sqlite full at commit") << lite << "" << "database or disk is full" << false
            << int(Cause::DiskFull) << QStringLiteral("磁盘已满，资料没有保存。");
        // This table never sets the write flag, so the sentence ends as for a read. The first
        // table has the same code on a save, with the other ending.
        QTest::newRow("sqlite file unreadable") << lite << "10" << "disk I/O error" << false
            << int(Cause::ConnectionLost) << QStringLiteral("数据库文件已被移走或删除，没有读到资料。");
        // A cause that is not known has an empty sentence. The caller then supplies its own words,
        // such as "数据库没有完成这次操作。" in the first row of the first table.
        QTest::newRow("sqlite plain error") << lite << "1" << "no such table: items" << false
            << int(Cause::Unknown) << QString();
        QTest::newRow("pg value too long") << pg << "22001"
            << "ERROR:  value too long for type character varying(20)" << false
            << int(Cause::TooLong) << QStringLiteral("输入的内容太长，数据库无法保存。");
        // The cause is shared between the engines: this code leads to the same sentence as
        // SQLite's 8.
        QTest::newRow("pg read-only") << pg << "25006"
            << "ERROR:  cannot execute INSERT in a read-only transaction" << false
            << int(Cause::ReadOnly) << QStringLiteral("数据库文件是只读的，无法保存。");
        QTest::newRow("pg lock time-out") << pg << "55P03" << "ERROR:  could not obtain lock"
            << false << int(Cause::Busy)
            << QStringLiteral("数据库正被其他用户或程序占用，请稍后再试。");
        QTest::newRow("pg shut down") << pg << "57P01"
            << "FATAL:  terminating connection due to administrator command" << false
            << int(Cause::ConnectionLost) << lostRead;
        QTest::newRow("pg connection class") << pg << "08006" << "connection failure" << false
            << int(Cause::ConnectionLost) << lostRead;
        QTest::newRow("pg admin shutdown 2") << pg << "57P02" << "FATAL:  crash shutdown" << false
            << int(Cause::ConnectionLost) << lostRead;
        // The server refuses because it is still starting, yet this arrives as a statement's
        // error, not a connect, and is treated as a lost connection.
        QTest::newRow("pg cannot connect now") << pg << "57P03"
            << "FATAL:  the database system is starting up" << false
            << int(Cause::ConnectionLost) << lostRead;
        QTest::newRow("pg idle session time-out") << pg << "57P05"
            << "FATAL:  terminating connection due to idle-session timeout" << false
            << int(Cause::ConnectionLost) << lostRead;
        QTest::newRow("pg connection does not exist") << pg << "08003" << "connection does not exist"
            << false << int(Cause::ConnectionLost) << lostRead;
        // From here on several rows have no code. On a running connection, known phrases of the
        // client library stand for a lost server.
        QTest::newRow("pg no connection") << pg << "" << "no connection to the server\n()"
            << false << int(Cause::ConnectionLost) << lostRead;
        QTest::newRow("pg no answer") << pg << ""
            << "server closed the connection unexpectedly" << false
            << int(Cause::ConnectionLost) << lostRead;
        // A missing code is not enough to call the connection lost: without a known phrase the
        // cause stays unknown.
        QTest::newRow("pg qt's own error") << pg << "" << "" << false << int(Cause::Unknown)
            << QString();
        QTest::newRow("pg syntax") << pg << "42601" << "ERROR:  syntax error" << false
            << int(Cause::Unknown) << QString();
        // For a connect that failed, the text tells apart a server not found, a login refused and
        // a database that does not exist.
        QTest::newRow("pg no such host") << pg << ""
            << "could not translate host name \"nohost\" to address: Name or service not known"
            << true << int(Cause::NoSuchServer) << QStringLiteral("找不到数据库服务器。");
        // The address and port come before the part that matters, so the phrase has to be found
        // inside the text, not at its start.
        QTest::newRow("pg refused") << pg << ""
            << "connection to server at \"127.0.0.1\", port 1 failed: Connection refused" << true
            << int(Cause::NoSuchServer) << QStringLiteral("找不到数据库服务器。");
        QTest::newRow("pg wrong password") << pg << ""
            << "FATAL:  password authentication failed for user \"orbwell\"" << true
            << int(Cause::AccessDenied) << QStringLiteral("数据库服务器拒绝了用户名或密码。");
        QTest::newRow("pg no password") << pg << "" << "fe_sendauth: no password supplied" << true
            << int(Cause::AccessDenied) << QStringLiteral("数据库服务器拒绝了用户名或密码。");
        QTest::newRow("pg no database") << pg << ""
            << "FATAL:  database \"orbwel\" does not exist" << true
            << int(Cause::NoSuchDatabase) << QStringLiteral("数据库服务器上没有这个数据库。");
    }
    void namesTheCause()
    {
        QFETCH(int, engine);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, connecting);
        QFETCH(int, cause);
        QFETCH(QString, sentence);
        const QSqlError driver(QStringLiteral("driver"), text,
                               connecting ? QSqlError::ConnectionError : QSqlError::StatementError,
                               code);
        const auto sqlEngine = orb::SqlEngine(engine);
        // The two factories stand for the two situations in which a driver reports an error. The
        // kind checked below depends on which was used, so a failed statement must not come out as
        // a connection failure.
        const orb::DbError error = connecting ? orb::DbError::connectionFailure(driver, sqlEngine)
                                              : orb::DbError::fromSqlError(driver, sqlEngine);
        QCOMPARE(int(error.cause()), cause);
        // Compares two truth values, so it fails in both directions: a connect without the
        // connection kind, and a statement that has it.
        QCOMPARE(error.kind() == orb::DbError::Kind::Connection, connecting);
        QCOMPARE(orb::databaseCauseSentence(error), sentence);

        // A failed login keeps "连接失败!" first; the cause and the engine's text follow, but
        // for a server not reached, a lost connection, a full disk, a read-only file or another
        // user's lock the engine's text goes to stderr.
        const bool engineTextShown = cause != int(orb::DbError::Cause::ConnectionLost)
            && cause != int(orb::DbError::Cause::DiskFull)
            && cause != int(orb::DbError::Cause::ReadOnly)
            && cause != int(orb::DbError::Cause::Busy)
            && !(connecting && sqlEngine == orb::SqlEngine::PostgreSQL);
        // Announced just before databaseFailureText(), the call expected to print it.
        if (!engineTextShown)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^database: ")));
        // Builds the expected lines one by one. "sqlite not a database" gives three: the heading,
        // the sentence and the engine's text. "pg refused" gives two, with the engine's text on
        // stderr. "pg syntax" has no sentence, so the engine's text follows the heading directly.
        QStringList expected{QStringLiteral("连接失败!")};
        if (!sentence.isEmpty())
            expected << sentence;
        if (engineTextShown)
            expected << error.message();
        QCOMPARE(orb::databaseFailureText(error, QStringLiteral("连接失败!")),
                 expected.join(QLatin1Char('\n')));
    }

    // A failure to reach the server (a connect that failed, however, or a connection lost) says
    // so in Chinese only, wherever it is shown: the client library's words go to stderr. A
    // statement's error keeps the database's own words on the next line, and so does an embedded
    // file that cannot be opened.
    void connectionFailuresShowNoEnglish_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("outOfReach");
        const int pg = int(orb::SqlEngine::PostgreSQL);
        const QString noServer = QStringLiteral("找不到数据库服务器。");
        // Put before the phrases that count, as the client library does; it also brings in Latin
        // letters that must not reach the user.
        const QString at = QStringLiteral("connection to server at \"10.1.2.3\", port 5432 failed: ");
        QTest::newRow("connect time-out") << pg << "" << at + "timeout expired" << true << false
                                          << noServer << true;
        // The text runs over two lines, and the test expects both in one warning.
        QTest::newRow("nobody listening") << pg << ""
            << at + "Connection refused\n\tIs the server running on that host and accepting TCP/IP connections?"
            << true << false << noServer << true;
        QTest::newRow("no such host") << pg << ""
            << "could not translate host name \"db.example\" to address: Name or service not known"
            << true << false << noServer << true;
        QTest::newRow("no route") << pg << "" << at + "No route to host" << true << false << noServer
                                  << true;
        QTest::newRow("network down") << pg << "" << at + "Network is unreachable" << true << false
                                      << noServer << true;
        QTest::newRow("password refused") << pg << ""
            << at + "FATAL:  password authentication failed for user \"orbwell\"" << true << false
            << QStringLiteral("数据库服务器拒绝了用户名或密码。") << true;
        QTest::newRow("no such database") << pg << "" << at + "FATAL:  database \"orbwel\" does not exist"
            << true << false << QStringLiteral("数据库服务器上没有这个数据库。") << true;
        // The same phrase on a running connection means a lost server. During a connect the cause
        // stays unknown, hence the general sentence, but the failure is still out of reach and the
        // English stays hidden.
        QTest::newRow("connect cut by the server") << pg << ""
            << at + "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally"
            << true << false << QStringLiteral("数据库没有完成这次操作。") << true;
        // The telling phrase is in the middle, in brackets and followed by the statement.
        QTest::newRow("read, no answer") << pg << ""
            << "the server did not answer (server closed the connection unexpectedly): SELECT 1"
            << false << false
            << QStringLiteral("与数据库服务器的连接已中断，没有读到资料。\n请检查网络或数据库服务器，稍后再试一次。")
            << true;
        QTest::newRow("save, server shut down") << pg << "57P01"
            << "FATAL:  terminating connection due to administrator command" << false << true
            << QStringLiteral("与数据库服务器的连接已中断，资料没有保存。\n请检查网络或数据库服务器，稍后再试一次。")
            << true;
        // The server answered, so this is not out of reach, and its words stay: here they give the
        // permitted length.
        QTest::newRow("value too long") << pg << "22001"
            << "ERROR:  value too long for type character varying(20)" << false << true
            << QStringLiteral("输入的内容太长，数据库无法保存。\nERROR:  value too long for type character varying(20)")
            << false;
        // Opening failed here too, but an embedded file has no server to reach, so the engine's
        // text is shown.
        QTest::newRow("embedded file no database") << int(orb::SqlEngine::SQLite) << "26"
            << "file is not a database" << true << false
            << QStringLiteral("数据库文件不是有效的数据库。\nfile is not a database") << false;
    }
    void connectionFailuresShowNoEnglish()
    {
        QFETCH(int, engine);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, connecting);
        QFETCH(bool, write);
        QFETCH(QString, shown);
        QFETCH(bool, outOfReach);
        orb::test::TestEnvironment env;
        const QSqlError driver(QStringLiteral("QPSQL: Unable to connect"), text,
                               connecting ? QSqlError::ConnectionError : QSqlError::StatementError,
                               code);
        orb::DbError error = connecting ? orb::DbError::connectionFailure(driver, orb::SqlEngine(engine))
                                        : orb::DbError::fromSqlError(driver, orb::SqlEngine(engine));
        // Must be set before the error is shown, because the sentence for a lost server depends on
        // it.
        error.setDuringWrite(write);
        QCOMPARE(error.outOfReach(), outOfReach);
        // The words the user does not read are there for the developers, once for each telling.
        const QString toStderr = QStringLiteral("database: ") + text.trimmed();
        if (outOfReach) {
            // Announced twice because each announcement covers one message: reportError() prints
            // the line once and databaseDetail() once more. A plain string has to match the whole
            // message, unlike the patterns used above.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(toStderr));
            QTest::ignoreMessage(QtWarningMsg, qPrintable(toStderr));
        }
        // Has to exist before reportError() runs, since it is asked afterwards whether a failure
        // out of reach was told in between. For the last two rows the answer must be no, although
        // a box was shown.
        const orb::OutOfReachTold told;
        orb::reportError(nullptr, error);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, shown);
        QCOMPARE(told.told(), outOfReach);
        // Where a window puts the database's words after a sentence of its own (Fernhook).
        const QString detail = orb::databaseDetail(error);
        // One Latin letter is enough to fail, which catches the driver's "QPSQL: Unable to
        // connect" as well as the library's words. Both the box and the detail are checked, as
        // they are made by different calls.
        if (outOfReach) {
            static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
            QVERIFY2(!shown.contains(latin), qPrintable(shown));
            QVERIFY2(!detail.contains(latin), qPrintable(detail));
        } else {
            // Here the detail is the database's text unchanged, without the driver's part and
            // without a Chinese sentence.
            QCOMPARE(detail, text);
        }
    }
};

ORB_TEST(TestErrorReport)
} // namespace tst_error_report
#include "tst_error_report.moc"
