#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace orb {

class Database;

// The five kinds of record that hand-over rules route between reps.
enum class HandoverKind { Source, RawData, Customer, Opportunity, Order };

// Which customer field a customer rule tests (`field1` of `flowcust`).
enum class CustomerCriterion { Region, Industry, Category }; // 地区, 行业, 客户分类

// Where the rules of one kind live and which record columns their picks read. Fixed names only:
// these are the identifiers the pick statements are written with.
struct HandoverTables {
    QString flag;            // participation flag of users: new1 … new5
    QString choiceRight;     // assignee choice right of users: new6 … new10
    QString rules;           // rule table: flowsource …
    QString from;            // creating rep or "全部"
    QString criterion;       // criterion value, "全部" or "其他"
    QString target;          // the rep who becomes responsible
    QString records;         // record table: source …
    QString recordKey;       // its key, which grows by one at every insert
    QString owner;           // the record's responsible rep (the history of the round robin)
    QString recordCriterion; // the record column the criterion is compared with (customers: city)
};

// The hand-over rules of all five kinds: which rep becomes responsible for a new record.
class Handover {
public:
    // One rule row, trimmed.
    struct Rule {
        QString from;
        QString target;
    };

    explicit Handover(Database& db) : db_(db) {}

    static const HandoverTables& tables(HandoverKind kind);
    // "地区", "行业", "客户分类" and back; nothing for any other text.
    static QString criterionKindText(CustomerCriterion criterion);
    static std::optional<CustomerCriterion> criterionFromText(const QString& text);
    // The customer column a criterion kind tests (city, calling, sort) and the option list its
    // values come from (地区, 相关行业, 客户分类).
    static QString customerColumn(CustomerCriterion criterion);
    static QString optionCategory(CustomerCriterion criterion);

    // Whether the rep's participation flag of the kind is set.
    bool takesPart(HandoverKind kind, const QString& me);

    // The pick by creator, run when a record is being created by `me`: the rep the dialog's
    // responsible-person selector gets.
    QString pickByCreator(HandoverKind kind, const QString& me);

    // The pick by criterion, run when the record's criterion value is set or changed: the
    // selector's new text, or nothing for "leave the selector as it is". For customers,
    // `changed` names the field that changed.
    std::optional<QString> pickByCriterion(HandoverKind kind, const QString& me,
                                           const QString& value,
                                           CustomerCriterion changed = CustomerCriterion::Region);

    // The criterion kind of the customer rules (the first `flowcust` row's), or nothing when
    // there are no customer rules.
    std::optional<CustomerCriterion> customerCriterionKind();

    // The round-robin choice: the candidate after the last row equal to `lastAssignee`, wrapping
    // to the first.
    static QString roundRobin(const QStringList& candidates, const QString& lastAssignee);

private:
    // The rules whose `column` equals `value`, in key order.
    QList<Rule> rulesWhere(HandoverKind kind, const QString& column, const QString& value);
    // The owner of the newest record a history statement finds; empty when it finds none.
    QString lastOwner(const QString& historySql, const QVariantList& params,
                      const HandoverTables& t);

    Database& db_;
};

// What the editing box of one rule holds.
struct FlowRuleInput {
    QString from;
    QString kind; // customers: the criterion kind
    QString value;
    QString target;
};

// 保存 needs every field, the criterion kind too for customer rules; blanks alone count as empty.
bool flowRuleComplete(HandoverKind kind, const FlowRuleInput& input);
QString flowRuleIncompleteMessage(); // 资料还没有输入完整。

} // namespace orb
