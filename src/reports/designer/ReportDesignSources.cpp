#include "reports/designer/ReportDesignSources.h"

#include "core/baseinfo/FieldInfo.h"
#include "customers/detail/CustomerDetailReport.h"
#include "opportunities/desk/OpportunityPlatformService.h"
#include "orders/entry/OrderReport.h"
#include "platform/db/Database.h"

namespace orb {

namespace {

struct DesignChoiceDef {
    DesignChoice choice;
    const char* caption;
    const char* templateName;
    ReportRecordKind kind;
    const char* table;
    const char* idColumn;
    bool detail;
};

// The kinds' tables and keys are fixed here; nothing a user types reaches these statements.
constexpr DesignChoiceDef designChoiceDefs[] = {
    {DesignChoice::Orders, "订单统计报表", "orders", ReportRecordKind::Orders, "orders", "orderID", false},
    {DesignChoice::Customers, "客户统计报表", "customer", ReportRecordKind::Customer, "customer", "custID", false},
    {DesignChoice::Opportunities, "商机统计报表", "opportunity", ReportRecordKind::Opportunity, "opportunity", "optyID", false},
    {DesignChoice::OrderDetail, "订单详情报表", "myorders", ReportRecordKind::Orders, "orders", "orderID", true},
    {DesignChoice::CustomerDetail, "客户详情报表", "customer_detail", ReportRecordKind::Customer, "customer", "custID", true},
    {DesignChoice::OpportunityDetail, "商机详情报表", "opportunity_detail", ReportRecordKind::Opportunity, "opportunity", "optyID", true},
    {DesignChoice::Material, "原始资料统计报表", "material", ReportRecordKind::Material, "material", "matlID", false},
    {DesignChoice::Sources, "资源库统计报表", "source", ReportRecordKind::Source, "source", "sourceID", false},
};

const DesignChoiceDef& designDef(DesignChoice choice)
{
    for (const DesignChoiceDef& d : designChoiceDefs)
        if (d.choice == choice)
            return d;
    return designChoiceDefs[0];
}

} // namespace

QList<DesignChoice> ReportDesignSources::choices()
{
    QList<DesignChoice> all;
    for (const DesignChoiceDef& d : designChoiceDefs)
        all.append(d.choice);
    return all;
}

QString ReportDesignSources::caption(DesignChoice choice)
{
    return QString::fromUtf8(designDef(choice).caption);
}

QString ReportDesignSources::templateName(DesignChoice choice)
{
    return QString::fromUtf8(designDef(choice).templateName);
}

ReportRecordKind ReportDesignSources::kind(DesignChoice choice)
{
    return designDef(choice).kind;
}

bool ReportDesignSources::detail(DesignChoice choice)
{
    return designDef(choice).detail;
}

QList<DesignerLink> ReportDesignSources::links(DesignChoice choice)
{
    QList<DesignerLink> result{{QStringLiteral("table"), reportColumns(kind(choice), db_)}};
    if (choice == DesignChoice::OpportunityDetail)
        result.append({QStringLiteral("table_contact"), OpportunityPlatformService::reportContactColumns()});
    return result;
}

DesignerRows ReportDesignSources::rows(DesignChoice choice)
{
    const DesignChoiceDef& d = designDef(choice);
    DesignerRows rows;
    if (!d.detail) {
        // Read as the preview's pages reach them, so that the designer shows its first page
        // without reading every record of the table first.
        rows.table = ReportData::fromTable(db_, reportColumns(d.kind, db_), QLatin1String(d.table),
                                           QLatin1String(d.idColumn), QStringLiteral("1 = 1"));
        rows.texts.insert(QStringLiteral("count"), QString::number(rows.table.rowCount()));
        return rows;
    }
    const QVariant first = db_.scalar(
        QStringLiteral("SELECT MIN(%1) FROM %2").arg(QLatin1String(d.idColumn), QLatin1String(d.table)));
    if (first.isNull()) {
        // No record yet: the columns alone, so that the preview shows the layout.
        rows.table = ReportData(reportColumns(d.kind, db_), {});
        rows.texts = reportCaptionLabels(d.kind, readUserCaptions(db_));
        return rows;
    }
    const qint64 id = first.toLongLong();
    switch (choice) {
    case DesignChoice::OrderDetail: {
        OrderReport::Print print = OrderReport(db_).prepare(id);
        rows.table = print.rows;
        rows.texts = print.labels;
        break;
    }
    case DesignChoice::CustomerDetail: {
        CustomerDetailReport::Print print = CustomerDetailReport(db_).prepare(id);
        rows.table = print.rows;
        rows.texts = print.labels;
        break;
    }
    default: {
        OpportunityPlatformService service(db_, session_);
        rows.table = service.reportTable(id);
        rows.tableContact = service.reportContacts(id);
        rows.texts = service.reportLabels();
        break;
    }
    }
    return rows;
}

} // namespace orb
