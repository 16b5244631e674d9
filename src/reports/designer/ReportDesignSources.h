#pragma once

#include "core/baseinfo/ReportCaptions.h"
#include "platform/report/ReportDesign.h"

#include <QList>
#include <QString>

namespace orb {

class Database;
class Session;

// The templates 报表设计 offers, in the page's order.
enum class DesignChoice {
    Orders,            // 订单统计报表
    Customers,         // 客户统计报表
    Opportunities,     // 商机统计报表
    OrderDetail,       // 订单详情报表
    CustomerDetail,    // 客户详情报表
    OpportunityDetail, // 商机详情报表
    Material,          // 原始资料统计报表
    Sources,           // 资源库统计报表
};

// What the designer of a template is handed: the links' columns for its field list, and the
// rows its preview prints. Captions only name columns; statements use the plain columns.
class ReportDesignSources {
public:
    ReportDesignSources(Database& db, const Session& session) : db_(db), session_(session) {}

    static QList<DesignChoice> choices();
    static QString caption(DesignChoice choice);      // "订单统计报表" …
    static QString templateName(DesignChoice choice); // "orders" … (data folder, ".xml")
    static ReportRecordKind kind(DesignChoice choice);
    static bool detail(DesignChoice choice);          // prints one record

    // `table` with the kind's caption table (fieldinfo captions now), and for 商机详情报表
    // `table_contact`. Throws DbError.
    QList<DesignerLink> links(DesignChoice choice);
    // The statistics templates: every record of the kind by id. The detail templates: the
    // first record by id (商机详情报表 with its contact records) and the label texts. Throws
    // DbError.
    DesignerRows rows(DesignChoice choice);

private:
    Database& db_;
    const Session& session_;
};

} // namespace orb
