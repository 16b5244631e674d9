#pragma once

#include "platform/db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orb {

class Database;
class Session;

// What the hand-over dialog holds at OK, as typed.
struct HandoverForm {
    QString changetype; // 流转分类
    QString nextman;    // 转给
    QString reason;     // 流转原因
    QString date;       // 操作日期: yyyy-MM-dd
    QString time;       // 时间: a time of day, stored H:MM
    QString state;      // 状态
};

// The outcome of 调配确认.
struct HandoverConfirmation {
    int confirmed = 0;
    int skipped = 0; // no longer pending when their turn came
};

// The customer hand-over log `custchange`: reps file requests (release, redirect, claim), the
// managers hear of them by a 客户调配 notice and confirm them; a manager may also move customers
// directly. Each action is one transaction holding the table's write lock: its rows, their
// notices and the customers' moves land together or not at all.
class HandoverService {
public:
    HandoverService(Database& db, const Session& session) : db_(db), session_(session) {}

    static QString noReceiverMessage();   // 转给谁不能为空吧?
    static QString noCustomerMessage();   // 请先选定要流转的客户。
    static QString badDateMessage();      // 日期格式不正确。
    static QString badTimeMessage();      // 时间格式不正确。
    static QString doneMessage();         // 操作成功!
    static QString confirmedMessage();    // 调配成功.
    static QString confirmQuestion(int count);
    static QString skippedMessage(int count);
    static QString requestState();        // 申请
    static QString executedState();       // 调配

    // The dialog's modes: 1–3 release, 4–6 redirect, 7–8 claim, 9 direct reallocation.
    static constexpr int releaseFirstTag = 1;
    static constexpr int claimFirstTag = 7;
    static constexpr int reallocationTag = 9;
    // The receiver written for a request of `tag`, whatever 转给 holds.
    QString receiverFor(int tag, const QString& typed) const;

    // What 转给 offers: the reps of the user's group scope, then 协同跟踪 and 储备.
    QStringList receivers() const;
    // The customers' full names in the given order (those still there), read in one statement.
    QStringList customerNames(const QList<qint64>& customerIds) const;

    // Hears how many of the customers are done, between the parts of a long hand-over.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Customers written by one statement per table: the parts a long hand-over goes in.
    static constexpr qsizetype customersPerPart = 2000;

    // One pending request per customer, in the given order with consecutive ids, then one open
    // 客户调配 notice per user with right f for two minutes from now. Returns the first id.
    qint64 fileRequests(int tag, const QList<qint64>& customerIds, const HandoverForm& form,
                        const Progress& progress = {});
    // Writes an executed row per customer and moves it by the holder rule; no notice.
    void reallocate(const QList<qint64>& customerIds, const QString& to, const HandoverForm& form,
                    const Progress& progress = {});
    // Confirms the requests still pending: each customer moves from its holder now to the
    // request's receiver.
    HandoverConfirmation confirm(const QList<qint64>& requestIds);
    void remove(const QList<qint64>& ids);

    // The pending requests (of one applicant when given) and the executed rows (of an
    // inclusive date range when given), latest first by date and real time of day.
    static BoundSql requests(const QString& applicant);
    static BoundSql history(std::optional<std::pair<QDate, QDate>> range);

    // A time of day as H:MM (9:05, 14:30); none for anything else.
    static std::optional<QString> shortTime(const QString& text);
    // The notices' moment: two minutes after now, the date following past midnight.
    static std::pair<QDate, QString> noticeMoment();

private:
    struct Checked {
        QDate date;
        QString time;
    };
    static Checked checked(const HandoverForm& form);
    // One row per customer of `custIDs`, ids from `first` in the list's order, each with the
    // customer's name and holder as they are now; refused when a customer is gone.
    void insertRows(qint64 first, const QList<qint64>& custIDs, const QString& nextman,
                    const QString& state, const HandoverForm& form, const Checked& when,
                    bool request);

    Database& db_;
    const Session& session_;
};

} // namespace orb
