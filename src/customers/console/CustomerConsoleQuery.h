#pragma once

#include "core/baseinfo/ConsoleStatements.h"
#include "core/baseinfo/GridColumns.h"
#include "core/session/Session.h" // GroupScope, Session
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;

// The tabs of the customer console, by their index in the tab control.
enum class ConsoleTab {
    Potential = 0, // 潜在客户跟踪
    Closed = 1,    // 成交客户跟踪
    Shared = 2,    // 协同客户跟踪
    Reserve = 3,   // 储备客户
    Archive = 4,   // 客户档案
    Persons = 5,   // 联系人
    Analysis = 6,  // 客户分析
};
constexpr int consoleTabCount = 7;
// Tabs 0 to 4 list customers in the one customer list.
bool isListTab(ConsoleTab tab);

// The kinds of a search box's date range.
enum class DateKind { Backdate, Lastdate, Devpdate, Collectdate, Contacted, NotContacted };
// 回访日期, 最近联系日期, 创建日期, 收集日期, 已联系, 未联系.
QString dateKindText(DateKind kind);
std::optional<DateKind> dateKindFromText(const QString& text);
// The kinds a tab's date list offers, its default first.
QStringList dateKindTexts(ConsoleTab tab);

// What one tab's search box holds; the tab decides which of these it reads. Texts are taken as
// typed and trimmed here.
struct ConsoleSearch {
    ConsoleView view = ConsoleView::All; // tab 0 only
    QString name;        // 客户: full name contains
    QString region;      // 地区: city contains
    QString followStep;  // 跟踪进程: contains on tabs 0 and 1, equals on tabs 2 and 4
    QString step;        // 交易状态 / 状态 (tabs 2, 4)
    QString lastman;     // 上个跟踪人 (tab 3)
    QString tel;         // 电话 (tab 4)
    QString product;     // 客户意向产品 (tab 4)
    QString sort;        // 客户分类 (tab 4)
    QString followState; // 跟踪状态 (tab 4)
    QString relation;    // 客户关系 (tab 4)
    bool dateOn = false;
    QString dateKind;    // a kind's text; any other text adds no date condition
    QDate from;
    QDate to;
    QString rep;         // 跟踪人 / 正在跟踪人 (tabs 0, 1, 4; team view only)
    QString customItem;  // 自定查询项
    QString customText;  // 内容
};

// The console's own mapping of its 自定查询项 items (the grids' mapping differs): the 28 fixed
// captions, then the user captions of c1 … c10 and m1 … m12; the last match wins, so a user
// caption equal to a fixed one names the spare column. Empty for a caption that names nothing.
QString consoleCustomColumn(const QString& caption, const UserCaptions& userCaptions);

// The statements of the customer console's list tabs. The current rep and the view scope come
// from the session; the group levels are read again from `users` for every statement. Every
// value is bound; column names come only from the tables of this file.
class CustomerConsoleQuery {
public:
    CustomerConsoleQuery(Database& db, const Session& session);

    // The columns every list tab reads, in order.
    static const QStringList& columns();

    // The statement of a list tab (0 … 4) for its search box. Throws DbError for the reads it
    // makes (group levels, user-defined captions) and std::invalid_argument for tabs 5 and 6.
    BoundSql build(ConsoleTab tab, const ConsoleSearch& search, const QDate& today);

    // One customer with the list columns: the follow-up jump into tab 0.
    static BoundSql oneCustomer(qint64 custID);
    // Every customer whose full name contains `name`: the duplicate-check jump into tab 4.
    BoundSql sameFullName(const QString& name) const;

private:
    bool team() const;
    BoundSql filterConditions(ConsoleTab tab, const ConsoleSearch& search, bool withRep);
    void addDateCondition(BoundSql& sql, const ConsoleSearch& search);
    void addCustomCondition(BoundSql& sql, const ConsoleSearch& search);
    BoundSql contactedBy() const;
    BoundSql teamScope() const;
    BoundSql archiveScope() const;

    Database& db_;
    const Session& session_;
    GroupScope scope_;
};

// Whether the personal view shows the pool tabs: the user's newcust1 (协同客户跟踪) and newcust2
// (储备客户), read afresh from `users`.
struct ConsolePoolTabs {
    bool shared = false;
    bool reserve = false;
};
ConsolePoolTabs consolePoolTabs(Database& db, const QString& rep);

// --- Row painting -------------------------------------------------------------------------------

// What the painting rules read of a listed customer.
struct CustomerRowFacts {
    QDate lastdate;
    QString followstate;
};

constexpr int pausedColour = silverColour;

// Tabs 0 to 2: contacted today, the whole row green. Tab 3: nothing. Tab 4: paused customers
// silver in column 1, then contacted today green over every column.
ConsoleRowStyle customerRowStyle(ConsoleTab tab, const CustomerRowFacts& row, const QDate& today);

} // namespace orb
