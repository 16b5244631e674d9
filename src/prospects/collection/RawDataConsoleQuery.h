#pragma once

#include "core/baseinfo/ConsoleStatements.h"
#include "core/baseinfo/GridColumns.h" // UserCaptions
#include "core/session/Session.h"      // GroupScope
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orb {

class Dialect;

// The raw-data console's modes (ComboBox22), in list order.
enum class RawDataMode { ByCondition, All };
const QStringList& rawDataModeTexts(); // 按条件查询, 全部

// The console's 自定查询项 captions to columns: the twenty fixed captions, then the captions of
// the lead fields m1 … m12; the last match wins. Empty for a caption that names nothing.
QString rawDataConsoleColumn(const QString& caption, const UserCaptions& userCaptions);

// What the console's filters hold, texts as typed (trimmed here).
struct RawDataSearch {
    RawDataMode mode = RawDataMode::ByCondition;
    bool converted = false; // 已生成客户, else 未生成客户
    bool dateOn = false;    // 收集日期 from … to, both ends included
    QDate from;
    QDate to;
    QString name;       // 客户: full name contains
    QString developer;  // 开发人 equals; team view only
    QString state;      // 开发状态 equals
    QString region;     // 地区: city contains
    QString result;     // 开发结果 equals
    QString customItem;
    QString customText;
};

// Everything the statement depends on, read by the caller beforehand.
struct RawDataConsoleQuery {
    RawDataSearch search;
    QString rep;           // the current rep
    bool team = false;     // view scope "2"
    GroupScope scope;      // the rep's group levels (team view)
    UserCaptions captions; // for the custom item, read afresh

    // The list: personal by collector, team by developer within the scope; every value bound,
    // the columns only from this file's tables. In id order.
    BoundSql statement(const Dialect& dialect) const;
};

// " AND <column> contains ?" for a 自定查询项 and its text; nothing when either is empty or
// the item names no column.
BoundSql rawDataItemCondition(const Dialect& dialect, const QString& item, const QString& text,
                              const UserCaptions& captions);

// The filters alone, in their order, each " AND …".
BoundSql rawDataFilters(const Dialect& dialect, const RawDataConsoleQuery& query);

// Ends a raw-data list's statement with its order, the key's: named for a team's list, which is
// then paged along the key.
void orderRawDataList(BoundSql& list, bool team);

constexpr int rawDataCollectedTodayColour = contactedTodayColour; // $8EFFC7

} // namespace orb
