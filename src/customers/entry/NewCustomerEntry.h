#pragma once

#include "customers/records/CustomerService.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace orb {

class Database;

// Who opened the new-customer dialog (its `Tag`).
enum class NewCustomerMode {
    RawData = 1,     // the lead development platform, converting one raw-data record
    Console = 2,     // 添加 on the customer console
    Toolbar = 3,     // the toolbar's 新客户, 新建客户 of the incoming-call window
    Contact = 4,     // 添加新客户 of the new contact-record dialog
    Opportunity = 5, // 添加新客户 of new-opportunity entry
    Order = 6,       // 添加新客户 of new-order entry
};

// 客户跟踪类型: the customer goes to the chosen rep, or into one of the two pools.
enum class TrackingType { Personal, Shared, Reserve }; // 个人跟踪, 协同跟踪, 储备

// The values of the new-customer form, as typed (the save trims them).
struct NewCustomerForm {
    QString namefull;
    QString nameshort;
    QString keyman;
    QString keytitle;
    QString tel;
    QString fax;
    QString mobile;   // add1
    QString postcode;
    QString email;
    QString website;
    QString address;
    QString city;     // a region, or a province
    QString calling;
    QStringList fields; // field1 … field10
    QStringList clues;  // clue1 … clue12
    QString step = QStringLiteral("潜在");
    QString followstep;
    QDate collectdate;
    QDate devpdate;
    QString devpman;
    QString collectman;
    QString followset;
    QDate backdate;
    QString lateset;
    QString trackingRep; // 正在跟踪人
    QString relation;
    QString sort;
    QString lastman;
    QString products;    // add2
    TrackingType tracking = TrackingType::Personal;
    QString devpsay;
    QString resume;

    // `nowman` as the save stores it: the tracking rep, or the pool marker chosen.
    QString nowman() const;
    // Every customer column the save writes besides custID, xsdb and the state columns.
    QVariantMap customerFields() const;
};

// 申请添加 of the similar-customer list: the request to send review reminders, and the full name
// it was made for.
struct ReviewRequest {
    bool requested = false; // Edit_checksame "1"
    QString namefull;       // Edit_key
};

// The rules of new-customer entry: presets, the lists the form offers, the raw-data copy, the
// save with its checks and follow-up rows, and the name lists the openers refill afterwards.
class NewCustomerEntry {
public:
    NewCustomerEntry(Database& db, const QString& currentRep);

    // --- Messages ---
    static QString emptyNamesMessage();      // <客户全称><客户简称>都不能为空
    static QString nameUsedMessage();        // 你已添加了这个客户的信息。请重输。
    static QString telephoneUsedMessage();   // 你已添加了重复的电话号码信息。请重输。
    static QString emptyTrackingRepMessage();
    static QString savedMessage();           // 已添加了一个新的客户.
    static QString firstContactText();       // 建立客户线索。

    // --- Presets and lists ---
    // The form as Show and 添加 leave it (the creator pick not yet applied).
    NewCustomerForm blankForm(const QDate& today) const;
    // Days to the first call-back of a curve: `times2` of 系统默认, or of the rep's own curve of
    // that title (0 when there is none).
    int firstCallBackDays(const QString& curve);
    QDate backdateFor(const QString& curve, const QDate& today);
    // 系统默认 followed by the titles of the rep's own curves.
    QStringList curveTitles();
    // The reps of the current rep's group scope (the 正在跟踪人 list).
    QStringList trackingReps();
    // Whether the current rep may choose the tracking rep (`new8`).
    bool mayChooseTrackingRep();
    // Whether the current rep may add customers from the console and the toolbar (`aa5`).
    bool mayAddCustomer();
    // The product names, by product type.
    QStringList productNames();

    // Mode 1: the form filled from a raw-data record (devpdate today; the developer becomes the
    // current rep when it is 共享). Nothing when the record does not exist.
    std::optional<NewCustomerForm> fromRawData(qint64 matlID, const QDate& today);

    // --- Save ---
    struct SaveResult {
        enum class Outcome { Refused, Inserted, Updated };
        Outcome outcome = Outcome::Refused;
        QString message;     // what the user is told (empty after an update)
        qint64 custID = 0;
        int reminders = 0;   // review reminders written
    };
    // 保存. With `inserted` set (the dialog's update state) the customer inserted before takes
    // the form's values. Otherwise the checks run and the customer is inserted with its key man,
    // first contact record, the raw-data mark in mode 1 and, when asked for, the review
    // reminders: all in one transaction. Throws DbError when the database refuses; nothing is
    // then written.
    SaveResult save(const NewCustomerForm& form, NewCustomerMode mode, qint64 matlID,
                    const ReviewRequest& review, std::optional<qint64> inserted,
                    const QDateTime& now);

    // The customer names the openers of modes 4 to 6 refill their drop-down with: the rep's own
    // customers when the lookup scope (`add1`) is 个人, every customer when it is 全部.
    QStringList lookupScopeNames();

private:
    SaveResult insertNew(const NewCustomerForm& form, NewCustomerMode mode, qint64 matlID,
                         const ReviewRequest& review, const QDateTime& now);
    int writeReviewReminders(qint64 custID, const QString& namefull, const QDateTime& now);

    Database& db_;
    QString rep_;
};

} // namespace orb
