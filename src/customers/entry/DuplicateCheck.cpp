/*
 * Decides how a typed value is checked against existing customers, and answers whether a name or
 * telephone number is already taken. DuplicateCheck::plan runs no customer search itself: it
 * returns the SQL and pattern, and its caller runs them. The two free functions do query the
 * customer table and compare whole values, where a plan matches parts of them.
 */
#include "customers/entry/DuplicateCheck.h"

#include "core/baseinfo/OptionLists.h"
#include "customers/records/CustomerService.h"
#include "platform/db/Database.h"

namespace orb {

QString DuplicateCheck::column(DuplicateField field)
{
    switch (field) {
    case DuplicateField::FullName: return QStringLiteral("namefull");
    case DuplicateField::ShortName: return QStringLiteral("nameshort");
    case DuplicateField::Telephone: return QStringLiteral("tel");
    case DuplicateField::Email: return QStringLiteral("email");
    case DuplicateField::Website: return QStringLiteral("website");
    }
    return {};
}

QString DuplicateCheck::extraColumn(DuplicateField field)
{
    switch (field) {
    case DuplicateField::FullName:
    case DuplicateField::ShortName:
        return {};
    case DuplicateField::Telephone:
    case DuplicateField::Email:
    case DuplicateField::Website:
        return column(field);
    }
    return {};
}

QString DuplicateCheck::noMatchMessage(DuplicateField field)
{
    switch (field) {
    case DuplicateField::FullName: return QStringLiteral("资料库里没有相同或相似的客户全称");
    case DuplicateField::ShortName: return QStringLiteral("资料库里没有相同或相似的客户简称");
    case DuplicateField::Telephone: return QStringLiteral("资料库里没有相同或相似的电话");
    case DuplicateField::Email: return QStringLiteral("资料库里没有相同或相似的EMAIL");
    case DuplicateField::Website: return QStringLiteral("资料库里没有相同或相似的网址");
    }
    return {};
}

QString DuplicateCheck::telephoneTooShortMessage()
{
    return QStringLiteral("输入的电话号码不能少于7位");
}

// Compares the whole text, so "科技公司" counts as common but a longer name containing it does not.
// The text must arrive trimmed, as plan passes it.
bool DuplicateCheck::isCommonWord(const QString& text)
{
    static const QStringList words = {QStringLiteral("公司"), QStringLiteral("有限公司"),
                                      QStringLiteral("科技"), QStringLiteral("科技公司")};
    return words.contains(text);
}

// Each early return without an outcome leaves the default, Silent. Only a column name from the
// fixed list goes into the SQL; the typed value travels separately in the pattern.
DuplicateCheckPlan DuplicateCheck::plan(Database& db, DuplicateField field, const QString& typed)
{
    const QString value = trimmedText(typed);
    DuplicateCheckPlan result;
    switch (field) {
    case DuplicateField::FullName:
        // The region test needs the database, so it comes last and is skipped for empty or common
        // words. Short names have no such test: a region typed there is searched.
        if (value.isEmpty() || isCommonWord(value) || isRegion(db, value))
            return result;
        break;
    case DuplicateField::ShortName:
        if (value.isEmpty() || isCommonWord(value))
            return result;
        break;
    case DuplicateField::Telephone:
        // Counts characters after trimming, not digits: "021-123" has 7 and is searched, "138001"
        // has 6 and is refused. An empty number is refused too, not silently ignored.
        if (value.size() < 7) {
            result.outcome = DuplicateCheckPlan::Outcome::Refused;
            result.message = telephoneTooShortMessage();
            return result;
        }
        break;
    case DuplicateField::Email:
    case DuplicateField::Website:
        if (value.isEmpty())
            return result;
        break;
    }
    result.outcome = DuplicateCheckPlan::Outcome::Search;
    result.sql = QStringLiteral("SELECT * FROM customer WHERE %1 ORDER BY custID")
                     .arg(db.dialect().containsCondition(column(field)));
    result.pattern = Dialect::containsPattern(value);
    return result;
}

// One match in either column is enough, but each name is compared with its own column only: a new
// short name equal to another customer's full name passes. Both names should be non-empty, which
// NewCustomerEntry::save ensures before calling.
bool nameAlreadyUsed(Database& db, const QString& namefull, const QString& nameshort)
{
    const Dialect& d = db.dialect();
    return !db.scalar(QStringLiteral("SELECT custID FROM customer WHERE %1 OR %2")
                          .arg(d.equalsIgnoreCaseCondition(QStringLiteral("namefull")),
                               d.equalsIgnoreCaseCondition(QStringLiteral("nameshort"))),
                      {trimmedText(namefull), trimmedText(nameshort)})
                .isNull();
}

bool telephoneAlreadyUsed(Database& db, const QString& tel)
{
    const QString value = trimmedText(tel);
    // Without this, a customer with no number could clash with another whose number is blank.
    if (value.isEmpty())
        return false;
    return !db.scalar(QStringLiteral("SELECT custID FROM customer WHERE %1")
                          .arg(db.dialect().equalsIgnoreCaseCondition(QStringLiteral("tel"))),
                      {value})
                .isNull();
}

} // namespace orb
