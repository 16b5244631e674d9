#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orb {

class Database;
class Dataset;

// Who opened the customer detail window (its `Tag`); the mode decides where the customer id
// comes from and whether 保存 is offered.
enum class CustomerDetailMode {
    ContactPlatform = 1,     // 客户详情 of the contact platform
    OpportunityPlatform = 2, // 客户详情 of the opportunity platform
    Order = 3,               // 客户详情 of the order tracking dialog
    Console = 4,             // the console's tabs 客户档案 and 储备客户
    TeamMonitor = 5,         // 团队工作监控: read-only
    CustomerList = 6,        // no opener; the customer list's current row
    OfficeContacts = 7,      // My Office 新联系: read-only
    OfficeCreated = 8,       // My Office 新创建客户: read-only
    Reallocation = 9,        // 资源调配, tab 客户调配
    HandoverHistory = 10,    // 资源调配, the request and history lists
};

bool isCustomerDetailMode(int tag);
// 保存 is enabled in every mode but 5, 7 and 8.
bool detailSaves(CustomerDetailMode mode);
// Modes 1 to 3 refuse an empty id with a message; the list openers simply open nothing.
bool detailRefusesEmptyId(CustomerDetailMode mode);

// The pages of the window.
enum class DetailPage { Customer = 0, Resume = 1, Persons = 2, Contacts = 3, Opportunities = 4,
                        Orders = 5, History = 6 };

// Loads a list page's dataset with the customer's rows, in a fixed order: persons by id, contact
// records oldest first, opportunities and orders by id, executed hand-overs newest first. Pages 0
// and 1 have no list; nothing happens for them. Throws DbError.
void loadDetailPage(Dataset& dataset, DetailPage page, qint64 custID);

// "<<": the edit's text followed by a comma and the chosen value, or the value alone when the
// edit is empty (trimmed). An empty choice leaves the text as it is. `trimCurrent` trims the
// edit's text before the comma is added.
QString appendChoice(const QString& current, const QString& choice, bool trimCurrent);

// The web address of 网址: the trimmed text, with "http://" when it names no scheme. Nothing for
// an empty text or an address that is not an http or https page (a local path, a program).
std::optional<QUrl> websiteUrl(const QString& text);

// The customer's columns as the window shows them: trimmed text, dates as yyyy-MM-dd.
using CustomerTexts = QHash<QString, QString>;

// What the customer detail window reads when it opens. Statements throw DbError.
class CustomerDetail {
public:
    CustomerDetail(Database& db, const QString& currentRep);

    static QString noCustomerMessage();      // 没有客户。
    static QString customerGoneMessage();    // 客户已不存在。
    static QString websiteRefusedMessage();

    // The customer id of an opener's text; nothing for an empty or non-numeric text.
    static std::optional<qint64> customerId(const QString& text);

    // Every column of the customer (lower-case names); nothing when the customer does not exist.
    std::optional<CustomerTexts> customer(qint64 custID);

    // 打印: the rep's `print7`.
    bool mayPrint();
    // 正跟踪人 enabled: the rep's `new8`.
    bool mayChooseTrackingRep();
    // 跟踪曲线: 系统默认 and the rep's own curves.
    QStringList curveTitles();
    // 正跟踪人: the reps of the rep's group scope.
    QStringList trackingReps();
    // The product names, by product type.
    QStringList productNames();

private:
    Database& db_;
    QString rep_;
};

} // namespace orb
