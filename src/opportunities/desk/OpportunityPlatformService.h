#pragma once

#include "customers/contacts/ContactPersonService.h" // PersonPhones
#include "opportunities/records/OpportunityService.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orb {

class Database;
class Session;

// The opportunity sales platform's reads and writes of the opportunity it works on, its
// customer and its contact records. Each write is one transaction: a refused one leaves
// nothing behind. Statements throw DbError.
class OpportunityPlatformService {
public:
    OpportunityPlatformService(Database& db, const Session& session);

    // The contact person shown: the opportunity's own, else the customer's key man.
    QString contactPerson(qint64 custID, const QString& contactman);
    // 电话, 传真, 手机, e-mail of the customer's person of that name; without such a person the
    // customer's telephone, fax and e-mail and no mobile.
    PersonPhones numbersFor(qint64 custID, const QString& person);

    // The contact records of an opportunity, newest first (one bound value: the optyID).
    static QString contactsStatement();

    // Opening: the opportunity's last contact date becomes its newest record's. Returns that
    // date; invalid (and nothing written) when the opportunity has no record.
    QDate healLastdate(qint64 optyID);

    // 保存: the platform's columns of the opportunity (`fields`, column → text), with sellsum
    // replaced by the sum of the product lines when that is not 0 and "0" for an empty one; a
    // running opportunity puts its customer into opportunity tracking. Returns the sellsum
    // text written.
    QString save(qint64 optyID, qint64 custID, QVariantMap fields);
    // 重设进行.
    void resetRunning(qint64 optyID);
    // 删除 of a contact record: the customer's and the opportunity's last contact dates follow.
    void removeContact(qint64 contactID);
    // 确认 of the leave confirmation.
    void confirmLeave(qint64 optyID, const QString& backdate, const QString& sellstep);
    // Whether the rep confirms call-back date and selling step on leaving (`backopp`).
    bool confirmsLeaving();

    // The stored row of the opportunity (every column); empty when it is gone.
    QVariantMap storedRow(qint64 optyID);

    // The rows of the detail report "opportunity_detail": `table` is the opportunity with its
    // columns under the report's captions (商机ID … 销售代表) and field1 … field10 under the
    // captions s1 … s10, `table_contact` its contact records, newest first. Captions only name
    // columns of the rows read here; they never reach a statement.
    ReportData reportTable(qint64 optyID);
    ReportData reportContacts(qint64 optyID);
    // The columns of `table_contact`: ID, 客户简称, 联系人, 联系日期, 联系内容, 联系结果, 联系时长, 销售代表.
    static QList<ReportColumn> reportContactColumns();
    // The captions for the template's labels s1label … s10label, printed as they are: an empty
    // one is "自定义字段n".
    ObjectTexts reportLabels();

private:
    Database& db_;
    const Session& session_;
};

} // namespace orb
