#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;

// The five kinds of record that hand-over rules route between reps.
enum class HandoverKind { Source, RawData, Customer, Opportunity, Order };

// Which customer field a customer rule tests (`field1` of `flowcust`).
enum class CustomerCriterion { Region, Industry, Category }; // 地区, 行业, 客户分类

// The hand-over rules of all five kinds: which rep becomes responsible for a new record.
class Handover {
public:
    explicit Handover(Database& db) : db_(db) {}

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
    Database& db_;
};

} // namespace orb
