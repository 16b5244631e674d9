#pragma once

#include <QString>

#include <optional>

namespace orb {

class Database;
struct GroupScope;

// The texts of one `powerwords` row: the core document and the moving line of each platform.
struct MotivationTexts {
    QString start;       // 激励主题
    QString root;        // the core document's path or address ("" → the delivered page)
    QString opportunity; // 商机销售平台
    QString custfollow;  // 客户跟踪平台
    QString develope;    // 客户线索开发平台
    QString collection;  // 原始资料收集平台
    QString source;      // 资源库建立界面
    QString orders;      // 订单跟踪平台
};

struct MotivationRow {
    qint64 id = 0; // powerID
    QString owner; // xsdb
    MotivationTexts texts;
};

// The motivation texts (自我激励): each rep's own row, and a manager's changes to his reps' rows.
// Every value is bound.
class MotivationService {
public:
    explicit MotivationService(Database& db) : db_(db) {}

    // The rep's row (the first by powerID); none when he has none.
    std::optional<MotivationRow> row(const QString& rep);
    // The first row of the whole table (the team view opens on it).
    std::optional<MotivationRow> firstRow();
    // Gives the rep his row: inserts one only while he has none. Its powerID either way.
    qint64 addOwn(const QString& rep, const MotivationTexts& texts);
    // Rewrites a row, keeping its owner. Without a scope (the personal view) only the rep's own
    // row; with a team scope only rows of the scope's reps. Refused with no row loaded (0).
    void save(qint64 powerID, const MotivationTexts& texts, const QString& byRep,
              const std::optional<GroupScope>& teamScope);

    static QString notLoadedText(); // 自我激励信息只能由用户自已添加.
    static QString notOwnText();    // 只能修改自己或本组用户的激励信息。

private:
    Database& db_;
};

} // namespace orb
