#pragma once

#include "reports/statistics/StatisticsReports.h"

#include <QList>

namespace orb {

class StatisticsPanel;

// A filter control of a sub-page, in the report's filter order.
struct StatisticsControlDef {
    enum Kind {
        Option,    // editable, the option list `category`
        Fixed,     // not editable, an empty entry and `items`
        Rep,       // editable, the reps of the group scope; team view only
        Edit,      // a product text
        Generated, // the radio pair 未生成客户 / 已生成客户
    };
    Kind kind;
    const char* name;
    const char* category = nullptr;      // Option
    const char* items[3] = {};           // Fixed
    const char* labelName = nullptr;     // Rep: its label
    const char* secondName = nullptr;    // Generated: the second radio button
};

// What each sub-page is called and holds.
struct StatisticsPageDef {
    StatisticsReport report;
    const char* navigation;
    void (StatisticsPanel::*navigate)();
    const char* page;
    QList<StatisticsControlDef> filters;
    const char* dateKind; // nullptr: the period is fixed
    const char* from;
    const char* to;
    const char* preview;
    void (StatisticsPanel::*run)();
};

// In the order of 报表导航.
const QList<StatisticsPageDef>& statisticsPageDefs();
const StatisticsPageDef& statisticsPageDef(StatisticsReport report);

} // namespace orb
