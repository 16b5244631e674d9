// The message service on a team: manager M of group A, reps A1 and A2 of A, B1 of B and G who
// manages every group. Who sees which message, the filters, posting, editing and deleting.
#include "core/data/TDataModule1.h"
#include "core/session/Inbox.h"
#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/messages/MessageService.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_messages {

using namespace orb;
using namespace orb::test;

namespace {

// These strings serve as rep, sender, receiver and scope owner throughout, and the user name of
// each is its lower-case form.
const QString M = QStringLiteral("M");
const QString A1 = QStringLiteral("A1");
const QString A2 = QStringLiteral("A2");
const QString B1 = QStringLiteral("B1");
const QString G = QStringLiteral("G");
// A message sent to this receiver shows up in the personal list of each rep, whatever the group.
const QString everybody = QStringLiteral("所有人");

// A fresh database with five users for one test, so the first message posted in it has id 1. The
// member order matters: db refers into tdb and messages is built on db, so tdb must be constructed
// first and destroyed last.
struct Team {
    TestDatabase tdb;
    Database& db = tdb.db();
    MessageService messages{db};

    Team()
    {
        // Adds one user; add2 and add3 together decide the scope that GroupScope::ofRep later
        // gives the rep.
        const auto user = [this](const QString& rep, const QString& add2, const QString& add3) {
            UserRow row;
            row.username = rep.toLower();
            row.password = QStringLiteral("pw");
            row.rep = rep;
            row.add2 = add2;
            row.add3 = add3;
            addUser(db, row);
        };
        // 全组 in add3 makes M's scope the whole of group A, while 全组 in add2, as for G below,
        // covers every group.
        user(M, QStringLiteral("A"), QStringLiteral("全组"));
        user(A1, QStringLiteral("A"), QStringLiteral("一"));
        user(A2, QStringLiteral("A"), QStringLiteral("一"));
        user(B1, QStringLiteral("B"), QStringLiteral("一"));
        user(G, QStringLiteral("全组"), QString());
    }
    // The fixed clock outlives a single call, so it is released here; a failed QCOMPARE returns
    // from the test and still runs this destructor.
    ~Team() { Clock::release(); }

    // Posts at 9:00 + `minute` on 2024-05-14, so ids and times grow together.
    qint64 post(const QString& from, const QString& to, const QString& subject, int minute = 0,
                const QDate& day = QDate(2024, 5, 14))
    {
        // The minute must stay within 0 to 59, or the QTime is invalid. The clock then stands
        // still until the next post.
        Clock::setFixed(QDateTime(day, QTime(9, minute)));
        return messages.post(from, to, subject, QStringLiteral("正文"));
    }

    // Runs the statement that MessageService::list builds and keeps the order of its rows, so
    // comparing the result checks the sorting as well as the selection.
    QList<qint64> listed(MessageView view, const QString& rep, const MessageFilters& filters = {})
    {
        const BoundSql sql = messages.list(view, rep, filters);
        orb::QueryRows q = db.query(sql.sql, sql.params);
        QList<qint64> ids;
        while (q.next())
            ids.append(q.value(QStringLiteral("id")).toLongLong());
        return ids;
    }

    // The same ids by way of the service's ready-made Message objects, to compare with the
    // personal view of listed().
    QList<qint64> inbox(const QString& rep)
    {
        QList<qint64> ids;
        for (const Message& m : messages.inbox(rep))
            ids.append(m.id);
        return ids;
    }

    // Reads the table itself, past the visibility rules, in ascending id order. The delete and
    // refusal tests use it to see what is really left.
    QList<qint64> stored()
    {
        QList<qint64> ids;
        orb::QueryRows q = db.query(QStringLiteral("SELECT id FROM sendtext ORDER BY id"));
        while (q.next())
            ids.append(q.value(0).toLongLong());
        return ids;
    }
};

using Ids = QList<qint64>;

} // namespace

// Each test function builds its own Team, so expected ids can be written as plain numbers counted
// from 1 and no test depends on the rows of another. Only visibility() is driven by a data table.
class TestMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void posting();
    void emptySubjectWritesNothing();
    void visibility_data();
    void visibility();
    void personalFilters();
    void likeCharactersAreLiteral();
    void teamFilters();
    void reloadInboxOpensTheDataModule();
    void onlyTheSenderEdits();
    void senderDeletes();
    void refusedDeleteRemovesNone();
    void managerDeletesHisScope();
};

void TestMessages::posting()
{
    Team t;
    // The service is called directly here, not through Team::post, so the clock has to be set by
    // hand.
    Clock::setFixed(QDateTime(QDate(2024, 5, 14), QTime(9, 5)));
    // All four texts carry blanks at both ends, and the checks below expect each of them stored
    // without these.
    QCOMPARE(t.messages.post(QStringLiteral(" A1 "), QStringLiteral(" 老王 "),
                             QStringLiteral("  报价  "), QStringLiteral(" 明天 ")),
             1);
    const std::optional<Message> m = t.messages.find(1);
    // Guards the dereferences below, which would be undefined on an empty optional.
    QVERIFY(m);
    QCOMPARE(m->senddate, QDate(2024, 5, 14));
    // The time is text with no leading zero on the hour, while the minute keeps two digits.
    QCOMPARE(m->sendtime, QStringLiteral("9:05"));
    QCOMPARE(m->sender, A1);
    // A receiver that names no user is stored as typed.
    QCOMPARE(m->receiver, QStringLiteral("老王"));
    QCOMPARE(m->subject, QStringLiteral("报价"));
    QCOMPARE(m->body, QStringLiteral("明天"));
    QCOMPARE(t.post(A1, everybody, QStringLiteral("二"), 30), 2);
    QCOMPARE(t.messages.find(2)->sendtime, QStringLiteral("9:30"));
}

void TestMessages::emptySubjectWritesNothing()
{
    Team t;
    // Three blanks count as an empty subject. The refusal must carry exactly this text and leave
    // the table empty.
    try {
        t.messages.post(A1, everybody, QStringLiteral("   "), QStringLiteral("正文"));
        // Reached only when post() returned normally.
        QFAIL("an empty subject was posted");
    } catch (const UserRefusal& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("主题不能为空"));
    }
    QVERIFY(t.stored().isEmpty());
}

void TestMessages::visibility_data()
{
    QTest::addColumn<QString>("rep");
    // The number is cast to MessageView: 1 is the personal list, 2 the team list. Expected ids run
    // from newest to oldest.
    QTest::addColumn<int>("view");
    QTest::addColumn<Ids>("expected");
    // 1: M → 所有人, 2: A1 → B1, 3: B1 → A2, 4: G → M.
    QTest::newRow("A1 personal") << A1 << 1 << Ids{2, 1};
    // A2 receives 3 and shares 1 with everybody; 2 passes between A1 and B1 and stays hidden.
    QTest::newRow("A2 personal") << A2 << 1 << Ids{3, 1};
    QTest::newRow("B1 personal") << B1 << 1 << Ids{3, 2, 1};
    QTest::newRow("M personal") << M << 1 << Ids{4, 1};
    // Managing every group does not widen the personal list: G sees his own 4 and the message to
    // everybody.
    QTest::newRow("G personal") << G << 1 << Ids{4, 1};
    // Message 3 is listed although its sender B1 is outside group A; its receiver A2 is inside.
    QTest::newRow("M team") << M << 2 << Ids{4, 3, 2, 1};
    QTest::newRow("G team") << G << 2 << Ids{4, 3, 2, 1};
}

void TestMessages::visibility()
{
    QFETCH(QString, rep);
    QFETCH(int, view);
    QFETCH(Ids, expected);
    Team t;
    // The order of these posts fixes the ids 1 to 4 that the data rows name.
    t.post(M, everybody, QStringLiteral("通知"), 1);
    t.post(A1, B1, QStringLiteral("私信"), 2);
    t.post(B1, A2, QStringLiteral("回复"), 3);
    t.post(G, M, QStringLiteral("周报"), 4);
    QCOMPARE(t.listed(MessageView(view), rep), expected);
    // inbox() has no team form, so only the personal rows compare it.
    if (view == 1)
        QCOMPARE(t.inbox(rep), expected);
}

void TestMessages::personalFilters()
{
    Team t;
    t.post(A1, B1, QStringLiteral("价格表"), 1);                              // 1
    t.post(B1, A1, QStringLiteral("新价格"), 2);                              // 2
    t.post(B1, A2, QStringLiteral("价格"), 3);                                // 3: not A1's
    t.post(M, everybody, QStringLiteral("会议"), 4);                          // 4
    t.post(M, everybody, QStringLiteral("价格调整"), 5, QDate(2024, 5, 20));  // 5
    MessageFilters filters;
    filters.subject = QStringLiteral("价格");
    // The subject filter matches anywhere in the text: 新价格 is found as well as 价格表. Message 3
    // matches too but is between B1 and A2, and 4 has another subject.
    QCOMPARE(t.listed(MessageView::Personal, A1, filters), (Ids{5, 2, 1}));
    // A sender chosen in the team view does not narrow the personal list.
    filters.sender = B1;
    QCOMPARE(t.listed(MessageView::Personal, A1, filters), (Ids{5, 2, 1}));
    // In the team view the sender does count: 1 was sent by A1 and drops out, while 3, hidden from
    // A1's personal list, appears.
    QCOMPARE(t.listed(MessageView::Team, A1, filters), (Ids{3, 2}));
    // Both ends of the date range are included.
    MessageFilters days;
    // A range of one day keeps 1, 2 and 4 of the 14th; moving the end to the 20th adds 5.
    days.byDate = true;
    days.from = QDate(2024, 5, 14);
    days.to = QDate(2024, 5, 14);
    QCOMPARE(t.listed(MessageView::Personal, A1, days), (Ids{4, 2, 1}));
    days.to = QDate(2024, 5, 20);
    QCOMPARE(t.listed(MessageView::Personal, A1, days), (Ids{5, 4, 2, 1}));
    MessageFilters receiver;
    // Unlike the sender, the receiver narrows the personal list too.
    receiver.receiver = everybody;
    QCOMPARE(t.listed(MessageView::Personal, A1, receiver), (Ids{5, 4}));
}

void TestMessages::likeCharactersAreLiteral()
{
    Team t;
    t.post(A1, everybody, QStringLiteral("涨价10%"), 1);
    t.post(A1, everybody, QStringLiteral("涨价10元"), 2);
    t.post(A1, everybody, QStringLiteral("a_b"), 3);
    t.post(A1, everybody, QStringLiteral("axb"), 4);
    t.post(A1, everybody, QStringLiteral("O'Neil"), 5);
    MessageFilters filters;
    // Were % a wildcard, 涨价10元 (2) would match as well.
    filters.subject = QStringLiteral("10%");
    QCOMPARE(t.listed(MessageView::Personal, A1, filters), (Ids{1}));
    // Were _ a wildcard, axb (4) would match as well.
    filters.subject = QStringLiteral("a_b");
    QCOMPARE(t.listed(MessageView::Team, G, filters), (Ids{3}));
    // A quote pasted into the statement would end the SQL string early; here it is just one more
    // character to search for.
    filters.subject = QStringLiteral("O'N");
    QCOMPARE(t.listed(MessageView::Team, G, filters), (Ids{5}));
}

void TestMessages::teamFilters()
{
    Team t;
    t.post(A1, B1, QStringLiteral("一"), 1);
    t.post(B1, A1, QStringLiteral("二"), 2);
    t.post(B1, everybody, QStringLiteral("三"), 3);
    MessageFilters filters;
    // Both conditions must hold. Message 1 has the two reps the other way round, and 3 is
    // addressed to 所有人, which is not A1 even though A1 can read it.
    filters.sender = B1;
    filters.receiver = A1;
    QCOMPARE(t.listed(MessageView::Team, M, filters), (Ids{2}));
}

void TestMessages::reloadInboxOpensTheDataModule()
{
    Team t;
    t.post(M, everybody, QStringLiteral("通知"), 1);
    t.post(A1, B1, QStringLiteral("私信"), 2);
    TDataModule1 dataModule;
    // From here on the test works through the data module's connection and no longer through
    // t.messages.
    dataModule.setConnection(t.tdb.take());
    reloadInbox(dataModule, QStringLiteral(" B1 "));
    // The reference is kept across the second reload, which refills the same dataset.
    Dataset& inbox = dataModule.sendtext();
    QCOMPARE(inbox.count(), 2);
    QCOMPARE(inbox.fieldValue(0, QStringLiteral("id")).toLongLong(), 2);
    // The clock still stands at 9:02, the time of message 2, so the new message comes first by its
    // higher id alone. An empty body is accepted.
    MessageService(*dataModule.ADOConnection1()).post(M, B1, QStringLiteral("新"), QString());
    reloadInbox(dataModule, B1);
    QCOMPARE(inbox.count(), 3);
    QCOMPARE(inbox.fieldValue(0, QStringLiteral("sendtitle")).toString(), QStringLiteral("新"));
    dataModule.closeConnection();
}

void TestMessages::onlyTheSenderEdits()
{
    Team t;
    t.post(A1, everybody, QStringLiteral("旧"), 5);
    // B1 can read a message to everybody but is not its sender, so the edit is refused and the old
    // subject stays.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, t.messages.update(1, QStringLiteral("改"),
                                                            QStringLiteral("改"), B1));
    QCOMPARE(t.messages.find(1)->subject, QStringLiteral("旧"));
    t.messages.update(1, QStringLiteral(" 新主题 "), QStringLiteral(" 新内容 "), A1);
    const Message m = *t.messages.find(1);
    QCOMPARE(m.subject, QStringLiteral("新主题"));
    QCOMPARE(m.body, QStringLiteral("新内容"));
    // Date, time, sender and receiver keep their values.
    QCOMPARE(m.senddate, QDate(2024, 5, 14));
    QCOMPARE(m.sendtime, QStringLiteral("9:05"));
    QCOMPARE(m.sender, A1);
    QCOMPARE(m.receiver, everybody);
}

void TestMessages::senderDeletes()
{
    Team t;
    for (int i = 1; i <= 4; ++i)
        t.post(A1, everybody, QStringLiteral("消息%1").arg(i), i);
    t.post(B1, everybody, QStringLiteral("别人的"), 5);
    // The receiver of a 所有人 message deletes nothing of it.
    QCOMPARE(t.messages.remove({5}, A1), Ids{});
    // remove() returns the ids it really deleted. Message 5 of B1 is passed over without an error
    // and does not stop the others; 3 remains because it was not asked for.
    QCOMPARE(t.messages.remove({1, 2, 4, 5}, A1), (Ids{1, 2, 4}));
    QCOMPARE(t.stored(), (Ids{3, 5}));
}

void TestMessages::refusedDeleteRemovesNone()
{
    Team t;
    for (int i = 1; i <= 3; ++i)
        t.post(A1, everybody, QStringLiteral("消息%1").arg(i), i);
    // Makes the delete of the middle row fail, so the test shows that the whole call is undone: 1
    // must still be there afterwards, not only 2 and 3.
    refuseWrites(t.db, QStringLiteral("sendtext"), QStringLiteral("DELETE"),
                 QStringLiteral("OLD.id = 2"));
    QVERIFY_THROWS_EXCEPTION(std::exception, t.messages.remove({1, 2, 3}, A1));
    QCOMPARE(t.stored(), (Ids{1, 2, 3}));
}

void TestMessages::managerDeletesHisScope()
{
    Team t;
    t.post(A1, everybody, QStringLiteral("一"), 1);
    t.post(A2, B1, QStringLiteral("二"), 2);
    t.post(B1, A1, QStringLiteral("三"), 3);
    t.post(G, M, QStringLiteral("四"), 4);
    const GroupScope groupA = GroupScope::ofRep(t.db, M);
    // The sender decides, not the receiver: 2 goes to B1 but was sent by A2 and is deleted, while
    // 3 to A1 and 4 to M himself stay, as B1 and G are outside group A.
    QCOMPARE(t.messages.remove({1, 2, 3, 4}, M, groupA), (Ids{1, 2}));
    QCOMPARE(t.stored(), (Ids{3, 4}));
    // The whole team's manager deletes every sender's.
    QCOMPARE(t.messages.remove({3, 4}, G, GroupScope::ofRep(t.db, G)), (Ids{3, 4}));
    QVERIFY(t.stored().isEmpty());
}

ORB_GUILESS_TEST(TestMessages)
} // namespace tst_messages
#include "tst_messages.moc"
