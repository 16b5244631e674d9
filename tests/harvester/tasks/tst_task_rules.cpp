// The task store's rules without windows: a new task's values, the editor's checks as one table,
// what a copy takes over, and a delete that takes the task's fields with it or nothing.

#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/HarvesterDatabase.h"
#include "harvester/tasks/TaskRules.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_task_rules {

using namespace orb;
using namespace orb::test;

namespace {

// The blanks at the end of these messages are part of the text; the comparison is exact, so
// trimming them on either side breaks the tests.
const QString noName = QStringLiteral("请输入任务名称。    ");
const QString noResAddr = QStringLiteral("请输入提取地址。    ");
const QString noResLstAddr = QStringLiteral("请输入列表地址。    ");
const QString notAFolder = QStringLiteral("任务名称不能用作文件夹名，请修改。    ");
const QString taken = QStringLiteral("已有同名的任务，请换一个任务名称。    ");
const QString notWeb = QStringLiteral("网址必须以 http:// 或 https:// 开头。    ");

} // namespace

// Every test builds its own environment as a local variable, so no tasks carry over between
// functions or data rows.
class TestTaskRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newTaskOnEmptyTable()
    {
        HarvesterTestEnvironment env;
        // newTaskValues stamps the task with the current time; a fixed clock lets the text be
        // compared to the second.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 8, 7)));
        const QVariantMap first = newTaskValues(env.db());
        QCOMPARE(first.value("TaskID").toLongLong(), 1);
        // The number in the name follows the new id, here 1 for an empty table.
        QCOMPARE(first.value("TaskName").toString(), QStringLiteral("新建任务1"));
        QCOMPARE(first.value("TaskDate").toString(), QStringLiteral("2024-05-06 09:08:07"));
        QCOMPARE(first.value("WebType").toInt(), 1);
        for (const char* counter : {"ResStart", "ResEnd", "ResCurrent", "SaveCurrent"})
            QCOMPARE(first.value(counter).toInt(), 0);
        for (const char* text : {"TaskDesc", "WebName", "ResLstAddr", "ResAddr", "LoginAddr",
                                 "NextPageAddr"})
            QVERIFY(first.value(text).toString().isEmpty());
        // Every column of the table gets a value.
        QCOMPARE(first.size(), env.db().tableColumns("tasks").size());

        // With the single id 7 stored, the next name ends in 8. Counting rows would give 2, so
        // this tells the largest id from the row count.
        addTask(env.db(), {{"TaskID", 7}});
        QCOMPARE(newTaskValues(env.db()).value("TaskName").toString(),
                 QStringLiteral("新建任务8"));
    }

    // Each row is one edited task with the expected answer: an empty message means it is accepted,
    // otherwise message and field must both match. Rows that break more than one rule fix the
    // order of the checks.
    void checkTaskFields_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("listAddr");
        QTest::addColumn<QString>("resAddr");
        QTest::addColumn<QString>("nextPage");
        QTest::addColumn<bool>("itself"); // editing the stored task "已有任务"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");

        // The star is a placeholder within the address. A numbered task needs a full web address
        // in ResAddr, while a list task may give a bare pattern there.
        const QString web = QStringLiteral("http://a.example/list_*.htm");
        const QString detail = QStringLiteral("http://a.example/d_*.htm");
        // The editor's own messages, in their order.
        QTest::newRow("blank name") << true << "   " << "" << "" << detail << "" << false
                                    << noName << "TaskName";
        // A single blank counts as no address, and the filled list address does not make up for it
        // in a numbered task.
        QTest::newRow("numbered, no address")
            << true << "甲" << "" << web << " " << "" << false << noResAddr << "ResAddr";
        // Both addresses are missing, and only the first refusal comes back, so the list address
        // must be checked before the detail address.
        QTest::newRow("list, neither address: list first")
            << false << "甲" << "" << "" << "" << "" << false << noResLstAddr << "ResLstAddr";
        QTest::newRow("list, no detail pattern")
            << false << "甲" << "" << web << "" << "" << false << noResAddr << "ResAddr";
        // The name names a folder.
        QTest::newRow("slash") << true << "a/b" << "" << "" << detail << "" << false << notAFolder
                               << "TaskName";
        // The doubled backslash is one character in the name, which reads a\b.
        QTest::newRow("backslash") << true << "a\\b" << "" << "" << detail << "" << false
                                   << notAFolder << "TaskName";
        QTest::newRow("dot") << true << "." << "" << "" << detail << "" << false << notAFolder
                             << "TaskName";
        // Blanks are cut off before the comparison, so this is the same as the plain two dots.
        QTest::newRow("dot dot, blanks round") << true << " .. " << "" << "" << detail << ""
                                               << false << notAFolder << "TaskName";
        // Only a name that is nothing but one or two dots is refused; leading and inner dots pass.
        QTest::newRow("dots inside are fine") << true << "..任务.1" << "" << "" << detail << ""
                                              << false << "" << "";
        // Another task's name, also with blanks or in other letter case.
        QTest::newRow("taken") << true << "已有任务" << "" << "" << detail << "" << false << taken
                               << "TaskName";
        QTest::newRow("taken, blanks") << true << " 已有任务 " << "" << "" << detail << ""
                                       << false << taken << "TaskName";
        // The stored name is shop, so the duplicate check must ignore letter case.
        QTest::newRow("taken, letter case") << true << "SHOP" << "" << "" << detail << "" << false
                                            << taken << "TaskName";
        // The stored task's own id is passed with this row, so its unchanged name must not count
        // as taken by another task.
        QTest::newRow("its own name") << true << "已有任务" << "" << "" << detail << "" << true
                                      << "" << "";
        // Web addresses only.
        QTest::newRow("login ftp") << true << "甲" << "ftp://a.example/" << "" << detail << ""
                                   << false << notWeb << "LoginAddr";
        // The scheme is recognised in capitals too.
        QTest::newRow("login upper case") << true << "甲" << "HTTPS://A.EXAMPLE/login" << ""
                                          << detail << "" << false << "" << "";
        QTest::newRow("numbered address without scheme")
            << true << "甲" << "" << "" << "www.a.example/d_*.htm" << "" << false << notWeb
            << "ResAddr";
        // The detail pattern is valid for a list task, which leaves the list address as the only
        // reason to refuse.
        QTest::newRow("list address file") << false << "甲" << "" << "file:///etc/" << "*d_*"
                                           << "" << false << notWeb << "ResLstAddr";
        QTest::newRow("next page javascript")
            << false << "甲" << "" << web << "*d_*" << "javascript:go(*)" << false << notWeb
            << "NextPageAddr";
        // Valid tasks of each type; the list type's detail address is a pattern, and the other
        // type's hidden addresses are not looked at.
        QTest::newRow("valid numbered") << true << "乙" << "" << "junk" << detail << "junk"
                                        << false << "" << "";
        QTest::newRow("valid list") << false << "乙" << "http://a.example/login" << web
                                    << "*/d_*" << "http://a.example/list_*.htm" << false << ""
                                    << "";
    }

    void checkTaskFields()
    {
        QFETCH(bool, numbered);
        QFETCH(QString, name);
        QFETCH(QString, login);
        QFETCH(QString, listAddr);
        QFETCH(QString, resAddr);
        QFETCH(QString, nextPage);
        QFETCH(bool, itself);
        QFETCH(QString, message);
        QFETCH(QString, field);

        HarvesterTestEnvironment env;
        // Two names are stored for each row: the Chinese one for equal names and the row edited as
        // itself, and shop for the letter case.
        const qint64 stored = addTask(env.db(), {{"TaskName", QStringLiteral("已有任务")}});
        addTask(env.db(), {{"TaskName", QStringLiteral("shop")}});

        TaskValues task;
        // True marks the numbered type and false the list type, in line with the WebType 1 of a
        // new task.
        task.WebType = numbered;
        task.TaskName = name;
        task.LoginAddr = login;
        task.ResLstAddr = listAddr;
        task.ResAddr = resAddr;
        task.NextPageAddr = nextPage;
        // 99 stands for a task that is not one of the two stored, so both of their names are taken
        // for it.
        const QVariant id = itself ? QVariant(stored) : QVariant(99);
        // The orb:: prefix is needed: inside the class the plain name finds this test's own slot,
        // which hides the function under test.
        const std::optional<TaskFieldRefusal> refusal = orb::checkTaskFields(env.db(), task, id);
        if (message.isEmpty()) {
            // The condition keeps the empty optional from being read when the task was accepted.
            QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");
        } else {
            // A failing QVERIFY returns at once, so the two lines below never read an empty
            // optional.
            QVERIFY(refusal);
            QCOMPARE(refusal->message, message);
            QCOMPARE(refusal->field, field);
        }
    }

    void copyTakesAllButIdAndName()
    {
        HarvesterTestEnvironment env;
        const qint64 id = addTask(env.db(), {{"TaskName", "源任务"},
                                             {"TaskDesc", "描述"},
                                             {"WebName", "站点"},
                                             {"WebType", 0},
                                             {"ResLstAddr", "http://a.example/l.htm"},
                                             {"ResAddr", "*d_*"},
                                             {"TaskDate", "2023-01-02 03:04:05"},
                                             {"LoginAddr", "http://a.example/login"},
                                             {"NextPageAddr", "http://a.example/l_*.htm"},
                                             {"ResStart", 2},
                                             {"ResEnd", 9},
                                             {"ResCurrent", 5},
                                             {"SaveCurrent", 40}});
        const QVariantMap read = readTask(env.db(), id);
        // The thirteen columns given above and TaskID make 14; without TaskID and TaskName, 12 are
        // left for the copy. A new column in the table changes both numbers.
        QCOMPARE(read.size(), 14);
        const QVariantMap copied = copiedTaskColumns(read);
        QCOMPARE(copied.size(), 12);
        QVERIFY(!copied.contains("TaskID") && !copied.contains("TaskName"));
        // The copy keeps the source's date and saved count; neither is set back to the values of a
        // new task.
        QCOMPARE(copied.value("TaskDate").toString(), QStringLiteral("2023-01-02 03:04:05"));
        QCOMPARE(copied.value("SaveCurrent").toInt(), 40);
        QCOMPARE(copied.value("WebName").toString(), QStringLiteral("站点"));
        // An unknown id gives an empty map, not an exception.
        QVERIFY(readTask(env.db(), 999).isEmpty());
    }

    void deleteTakesTheFieldsOrNothing()
    {
        HarvesterTestEnvironment env;
        Database& db = env.db();
        const qint64 keep = addTask(db, {{"TaskName", "留下"}});
        // This task is added last so that it has the largest id. The reuse check at the end
        // depends on that order.
        const qint64 gone = addTask(db, {{"TaskName", "删除"}});
        addDesc(db, keep, "电话");
        addDesc(db, gone, "客户全称");
        addDesc(db, gone, "地址");

        // The fields' delete fails: the task stays too.
        db.exec("CREATE TRIGGER no_desc_delete BEFORE DELETE ON descs "
                "BEGIN SELECT RAISE(ABORT, '字段不能删除'); END");
        // The trigger aborts any delete from descs, and the failure must reach the caller as
        // DbError. All 2 tasks and 3 fields remain, so a task deleted before its fields has to
        // come back through a rollback.
        QVERIFY_THROWS_EXCEPTION(DbError, deleteTask(db, gone));
        QCOMPARE(countRows(db, "tasks"), 2);
        QCOMPARE(countRows(db, "descs"), 3);
        // A transaction left open would take in whatever the next call does on this connection.
        QVERIFY(!db.inTransaction());

        db.exec("DROP TRIGGER no_desc_delete");
        deleteTask(db, gone);
        QCOMPARE(countRows(db, "tasks"), 1);
        QCOMPARE(db.scalar("SELECT count(*) FROM descs WHERE TaskID = ?", {gone}).toInt(), 0);
        // The other task's field stays, so the delete is bound to the TaskID and does not empty
        // the table.
        QCOMPARE(db.scalar("SELECT count(*) FROM descs WHERE TaskID = ?", {keep}).toInt(), 1);

        // The next task reuses the largest id and inherits nothing.
        const qint64 reused = addTask(db);
        // This has to hold for the next line to mean anything: with a new id, leftover fields of
        // the deleted task would go unnoticed.
        QCOMPARE(reused, gone);
        QCOMPARE(db.scalar("SELECT count(*) FROM descs WHERE TaskID = ?", {reused}).toInt(), 0);
    }

    void tablesSurviveASecondOpen()
    {
        HarvesterTestEnvironment env;
        addTask(env.db(), {{"TaskName", "第一次"}});
        const QString file = env.home() + "/Fernhook.db";
        // The first connection is still open at this point. Opening the file again must accept the
        // tables it finds and leave their rows alone.
        std::unique_ptr<Database> again = HarvesterDatabase::open(file);
        QCOMPARE(again->scalar("SELECT TaskName FROM tasks").toString(), QStringLiteral("第一次"));
    }
};

// These tests create no window, so the runner without a GUI is enough.
ORB_GUILESS_TEST(TestTaskRules)
} // namespace tst_task_rules
#include "tst_task_rules.moc"
