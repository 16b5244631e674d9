#include "opportunities/desk/OpportunityPlatformService.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/session/Session.h"
#include "customers/contacts/ContactService.h"
#include "customers/records/CustomerService.h"
#include "platform/NumberText.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "platform/report/ReportExpression.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orb {

namespace {

constexpr int opportunityUserFieldCount = 10;

// The detail report's columns: what the template calls them, and the column printed.
struct OpportunityReportColumn {
    const char* caption;
    const char* column;
};

// clang-format off
const OpportunityReportColumn opportunityReportColumns[] = {
    {"商机ID", "optyID"}, {"客户全称", "namefull"}, {"客户简称", "nameshort"},
    {"联系人", "contactman"}, {"创建日期", "setdate"}, {"创建人", "setman"},
    {"正在销售人", "sellman"}, {"前个销售人", "lastman"}, {"商机来源", "source"},
    {"重要程度", "importance"}, {"销售结束", "result"}, {"结束日期", "closedate"},
    {"商机描述", "description"}, {"产品", "product"}, {"总金额", "sellsum"},
    {"销售进程", "sellstep"}, {"成功率", "sussrate"}, {"原因分析", "reason"},
    {"回访日期", "backdate"}, {"状态", "state"}, {"销售代表", "xsdb"},
};
const OpportunityReportColumn opportunityContactReportColumns[] = {
    {"ID", "contactID"}, {"客户简称", "nameshort"}, {"联系人", "contactman"},
    {"联系日期", "contactdate"}, {"联系内容", "saywords"}, {"联系结果", "result"},
    {"联系时长", "calltime"}, {"销售代表", "xsdb"},
};
// clang-format on

QString opportunityUserField(int n) { return QStringLiteral("field%1").arg(n); }

// Every row of a statement over fixed column names, under the captions given.
ReportData opportunityReportRows(Database& db, const QList<ReportColumn>& columns, const QString& from,
                         const QVariantList& params)
{
    QStringList names;
    for (const ReportColumn& c : columns)
        names << c.name;
    // The column names are the fixed ones above; captions never reach the statement.
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 %2").arg(names.join(QStringLiteral(", ")), from),
                           params);
    QVector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < names.size(); ++i) {
            // Texts print trimmed; dates and numbers as they are.
            const QVariant value = q.value(i);
            row << (value.typeId() == QMetaType::QString ? QVariant(trimmedValue(value)) : value);
        }
        rows << row;
    }
    return ReportData(columns, rows);
}

} // namespace

OpportunityPlatformService::OpportunityPlatformService(Database& db, const Session& session)
    : db_(db)
    , session_(session)
{
}

QString OpportunityPlatformService::contactPerson(qint64 custID, const QString& contactman)
{
    const QString own = trimmedText(contactman);
    if (!own.isEmpty())
        return own;
    return trimmedValue(
        db_.scalar(QStringLiteral("SELECT keyman FROM customer WHERE custID = ?"), {custID}));
}

PersonPhones OpportunityPlatformService::numbersFor(qint64 custID, const QString& person)
{
    return ContactPersonService(db_).phonesOrCustomer(custID, trimmedText(person));
}

QString OpportunityPlatformService::contactsStatement()
{
    return QStringLiteral("SELECT * FROM contact WHERE optyID = ? ORDER BY contactdate DESC, contactID DESC");
}

QDate OpportunityPlatformService::healLastdate(qint64 optyID)
{
    const QDate newest = toDate(db_.scalar(
        QStringLiteral("SELECT MAX(contactdate) FROM contact WHERE optyID = ?"), {optyID}));
    if (!newest.isValid())
        return newest;
    OpportunityService(db_, session_).update(optyID, {{QStringLiteral("lastdate"), newest}});
    return newest;
}

QString OpportunityPlatformService::save(qint64 optyID, qint64 custID, QVariantMap fields)
{
    const QString sellsum = QStringLiteral("sellsum");
    QString total = trimmedText(fields.value(sellsum).toString());
    if (total.isEmpty())
        total = QStringLiteral("0");
    Transaction tx(db_);
    const double lines = db_.scalar(QStringLiteral("SELECT SUM(sellmoney) FROM oppproduct "
                                                   "WHERE optyID = ?"),
                                    {optyID})
                             .toDouble();
    if (lines != 0)
        total = numberText(lines);
    fields.insert(sellsum, total);
    OpportunityService(db_, session_).update(optyID, fields);
    if (trimmedText(fields.value(QStringLiteral("state")).toString())
        == opportunityStateText(OpportunityState::Running))
        CustomerService(db_).opportunityRunning(custID);
    tx.commit();
    return total;
}

void OpportunityPlatformService::resetRunning(qint64 optyID)
{
    OpportunityService(db_, session_).resetRunning(optyID);
}

void OpportunityPlatformService::removeContact(qint64 contactID)
{
    ContactService(db_, session_.currentRep()).remove(contactID);
}

void OpportunityPlatformService::confirmLeave(qint64 optyID, const QString& backdate,
                                              const QString& sellstep)
{
    OpportunityService(db_, session_).update(
        optyID, {{QStringLiteral("backdate"), trimmedText(backdate)},
                 {QStringLiteral("sellstep"), trimmedText(sellstep)}});
}

bool OpportunityPlatformService::confirmsLeaving()
{
    return toBool(db_.scalar(
        QStringLiteral("SELECT backopp FROM users WHERE xsdb = ? ORDER BY userID"),
        {session_.currentRep()}));
}

QVariantMap OpportunityPlatformService::storedRow(qint64 optyID)
{
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT * FROM opportunity WHERE optyID = ?"), {optyID});
    QVariantMap row;
    if (!q.next())
        return row;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), q.value(i));
    return row;
}

namespace {

// The captions s1 … s10 as the report prints them.
QStringList opportunityReportCaptions(Database& db)
{
    const UserCaptions captions = readUserCaptions(db);
    QStringList shown;
    for (int n = 1; n <= opportunityUserFieldCount; ++n) {
        const QString caption = trimmedText(captions.value(QStringLiteral("s%1").arg(n)));
        shown << (caption.isEmpty() ? QStringLiteral("自定义字段%1").arg(n) : caption);
    }
    return shown;
}

} // namespace

ReportData OpportunityPlatformService::reportTable(qint64 optyID)
{
    QList<ReportColumn> columns;
    for (const OpportunityReportColumn& c : opportunityReportColumns)
        columns << ReportColumn{QString::fromUtf8(c.caption), QString::fromLatin1(c.column)};
    const QStringList captions = opportunityReportCaptions(db_);
    for (int n = 1; n <= opportunityUserFieldCount; ++n)
        columns << ReportColumn{captions.at(n - 1), opportunityUserField(n)};
    return opportunityReportRows(db_, columns, QStringLiteral("FROM opportunity WHERE optyID = ?"), {optyID});
}

ObjectTexts OpportunityPlatformService::reportLabels()
{
    ObjectTexts labels;
    const QStringList captions = opportunityReportCaptions(db_);
    for (int n = 1; n <= opportunityUserFieldCount; ++n)
        labels.insert(QStringLiteral("s%1label").arg(n), ReportExpression::literal(captions.at(n - 1)));
    return labels;
}

ReportData OpportunityPlatformService::reportContacts(qint64 optyID)
{
    QList<ReportColumn> columns;
    for (const OpportunityReportColumn& c : opportunityContactReportColumns)
        columns << ReportColumn{QString::fromUtf8(c.caption), QString::fromLatin1(c.column)};
    return opportunityReportRows(db_, columns,
                         QStringLiteral("FROM contact WHERE optyID = ? "
                                        "ORDER BY contactdate DESC, contactID DESC"),
                         {optyID});
}

} // namespace orb
