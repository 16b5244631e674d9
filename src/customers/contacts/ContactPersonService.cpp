/*
 * Reads, checks and writes contact persons, and looks up the names and numbers the contact dialogs
 * offer. The writes share one length check, which runs before their SQL. Adding and updating trim
 * the texts and use a transaction of their own, while the import path passes its rows to a
 * BatchInsert. The lookups go by customer id and name, and put the lowest ctcID first where a name
 * occurs twice.
 */
#include "customers/contacts/ContactPersonService.h"

#include "core/schema/LineText.h"
#include "customers/contacts/ContactService.h"
#include "customers/records/CustomerService.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

ContactPerson contactPersonAt(const Dataset& list)
{
    ContactPerson p;
    // With no open list or no current row the result is an empty person with no customer.
    if (!list.isOpen() || list.currentRow() < 0)
        return p;
    // Lists differ in their columns; one that is missing gives an invalid value, which reads as
    // empty text or 0.
    auto field = [&list](const char* name) {
        const QString column = QLatin1String(name);
        return list.hasField(column) ? list.field(column) : QVariant();
    };
    p.ctcID = field("ctcID").toLongLong();
    // A missing column or a value that is not a number leaves custID unset, which update() takes
    // as "keep the customer"; a plain conversion would have produced 0.
    bool known = false;
    const qint64 custID = field("custID").toLongLong(&known);
    if (known)
        p.custID = custID;
    p.ctcname = trimmedValue(field("ctcname"));
    p.keytitle = trimmedValue(field("keytitle"));
    p.tel = trimmedValue(field("tel"));
    p.fax = trimmedValue(field("fax"));
    p.mobile = trimmedValue(field("mobile"));
    p.email = trimmedValue(field("email"));
    p.remark = trimmedValue(field("remark"));
    p.title = trimmedValue(field("title"));
    return p;
}

ContactPersonService::ContactPersonService(Database& db)
    : db_(db)
{
}

QString ContactPersonService::incompleteMessage()
{
    return QStringLiteral("数据输入不完整,请检查输入的数据.");
}

QString ContactPersonService::unknownCustomerMessage()
{
    return ContactService::unknownCustomerMessage();
}

// Blank fields are reported first: a name of spaces gives the incomplete message even if the
// customer is unknown too. The second message is for a customer text that has no id.
void ContactPersonService::checkConsoleInput(const QString& name, const QString& customerText,
                                             const std::optional<qint64>& custID)
{
    if (trimmedText(name).isEmpty() || trimmedText(customerText).isEmpty())
        throw ContactRefused(incompleteMessage());
    // A person of no customer would be listed by nobody.
    if (!custID)
        throw ContactRefused(unknownCustomerMessage());
}

namespace {

// The person's one-line fields, as both writes bind them, for the length check.
void requirePersonLengths(const ContactPerson& p)
{
    requireLineTextLengths(QStringLiteral("ctcperson"),
                           {{QStringLiteral("ctcname"), p.ctcname},
                            {QStringLiteral("keytitle"), p.keytitle},
                            {QStringLiteral("tel"), p.tel},
                            {QStringLiteral("fax"), p.fax},
                            {QStringLiteral("mobile"), p.mobile},
                            {QStringLiteral("email"), p.email},
                            {QStringLiteral("remark"), p.remark}});
}

} // namespace

// Returns the new id; the ctcID in `p` is not used. A missing storedTitle is stored as NULL.
qint64 ContactPersonService::add(const ContactPerson& p, const std::optional<QString>& storedTitle)
{
    requirePersonLengths(p);
    // The title is checked apart from the shared fields because, of the writes here, only this one
    // stores it.
    if (storedTitle)
        requireLineTextLength(QStringLiteral("ctcperson"), QStringLiteral("title"), *storedTitle);
    Transaction tx(db_);
    // Allocated inside the transaction, so that taking the id and using it belong to the same
    // unit.
    const qint64 id = IdAllocator::next(db_, QStringLiteral("ctcperson"), QStringLiteral("ctcID"));
    db_.exec(QStringLiteral("INSERT INTO ctcperson (ctcID, custID, ctcname, keytitle, tel, fax, "
                            "mobile, email, remark, title) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, p.custID ? QVariant(*p.custID) : QVariant(QMetaType::fromType<qint64>()),
              trimmedText(p.ctcname), trimmedText(p.keytitle), trimmedText(p.tel),
              trimmedText(p.fax), trimmedText(p.mobile), trimmedText(p.email),
              trimmedText(p.remark),
              storedTitle ? QVariant(trimmedText(*storedTitle))
                          : QVariant(QMetaType::fromType<QString>())});
    tx.commit();
    return id;
}

ContactPersonService::ImportedPersonInsert::ImportedPersonInsert(ContactPersonService& persons)
    : insert_(std::make_unique<BatchInsert>(
          persons.db_, QStringLiteral("ctcperson"),
          QStringList{QStringLiteral("ctcID"), QStringLiteral("custID"), QStringLiteral("ctcname"),
                      QStringLiteral("keytitle"), QStringLiteral("tel"), QStringLiteral("fax"),
                      QStringLiteral("mobile"), QStringLiteral("email"), QStringLiteral("remark")}))
{
}

// Defined here because unique_ptr needs the complete BatchInsert type to delete it, and this file
// includes it.
ContactPersonService::ImportedPersonInsert::~ImportedPersonInsert() = default;

// Unlike add() of the service, this takes the ctcID from the caller, binds the texts as they come
// and fills no title. No transaction is opened here, so that is up to the importer.
void ContactPersonService::ImportedPersonInsert::add(const ContactPerson& p)
{
    requirePersonLengths(p);
    insert_->add({p.ctcID, p.custID ? QVariant(*p.custID) : QVariant(QMetaType::fromType<qint64>()),
                  p.ctcname, p.keytitle, p.tel, p.fax, p.mobile, p.email, p.remark});
}

// Belongs after the last add(), since it completes the batch.
int ContactPersonService::ImportedPersonInsert::finish()
{
    return int(insert_->finish());
}

void ContactPersonService::update(const ContactPerson& p)
{
    requirePersonLengths(p);
    QString sql = QStringLiteral("UPDATE ctcperson SET ctcname = ?, keytitle = ?, tel = ?, fax = ?, "
                                 "mobile = ?, email = ?, remark = ?");
    QVariantList params = {trimmedText(p.ctcname), trimmedText(p.keytitle), trimmedText(p.tel),
                           trimmedText(p.fax),     trimmedText(p.mobile),   trimmedText(p.email),
                           trimmedText(p.remark)};
    // The customer column is written only when an id is given. For customer 7 and person 12 the
    // parameters end in 7, 12, matching ", custID = ? WHERE ctcID = ?"; without a customer only
    // the 12 follows the texts.
    if (p.custID) {
        sql += QStringLiteral(", custID = ?");
        params.append(*p.custID);
    }
    sql += QStringLiteral(" WHERE ctcID = ?");
    params.append(p.ctcID);
    Transaction tx(db_);
    db_.exec(sql, params);
    tx.commit();
}

// Saves the person and, if the saved name is the key man shown in the window, copies the numbers
// to the customer as well. Returns whether that copy was made.
bool ContactPersonService::updateWithKeymanLink(const ContactPerson& p, qint64 custID,
                                                const QString& keymanShown)
{
    // Encloses both writes; the transaction that update() opens runs inside this one.
    Transaction tx(db_);
    ContactPerson person = p;
    person.custID.reset(); // the detail dialog never moves a person to another customer
    update(person);
    // A person without a name is nobody's key man, also when the window shows no key man.
    const QString name = trimmedText(p.ctcname);
    // Both sides are trimmed, so " 王明" matches "王明". The new name is what counts: renaming the
    // person away from the key man's name ends the copying.
    const bool keyman = !name.isEmpty() && name == trimmedText(keymanShown);
    if (keyman) {
        // The customer's mobile number is kept in `add1`.
        CustomerService(db_).updateFields(custID, {{QStringLiteral("tel"), p.tel},
                                                   {QStringLiteral("fax"), p.fax},
                                                   {QStringLiteral("add1"), p.mobile},
                                                   {QStringLiteral("email"), p.email},
                                                   {QStringLiteral("keytitle"), p.keytitle}});
    }
    tx.commit();
    return keyman;
}

// Matches the whole name after trimming, not a part of it. The order puts the lowest id first when
// several customers share a name.
std::optional<qint64> ContactPersonService::customerIdByFullName(const QString& name)
{
    const QVariant id = db_.scalar(
        QStringLiteral("SELECT custID FROM customer WHERE namefull = ? ORDER BY custID"),
        {trimmedText(name)});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

// The customer's key man leads the list and is skipped among the persons, who follow by ctcID.
// With key man A and persons B, A, C the result is A, B, C.
QStringList ContactPersonService::personNames(qint64 custID)
{
    const QString keyman =
        trimmedValue(db_.scalar(QStringLiteral("SELECT keyman FROM customer WHERE custID = ?"), {custID}));
    QStringList names;
    if (!keyman.isEmpty())
        names.append(keyman);
    QueryRows rows = db_.query(
        QStringLiteral("SELECT ctcname FROM ctcperson WHERE custID = ? ORDER BY ctcID"), {custID});
    while (rows.next()) {
        const QString name = trimmedValue(rows.value(0));
        if (name != keyman)
            names.append(name);
    }
    return names;
}

// Gives empty numbers for an unknown person; findPhones keeps that case apart for
// phonesOrCustomer.
PersonPhones ContactPersonService::phonesOf(qint64 custID, const QString& name)
{
    return findPhones(custID, name).value_or(PersonPhones{});
}

std::optional<PersonPhones> ContactPersonService::findPhones(qint64 custID, const QString& name)
{
    QueryRows row = db_.query(QStringLiteral("SELECT tel, fax, mobile, email FROM ctcperson "
                                             "WHERE custID = ? AND ctcname = ? ORDER BY ctcID"),
                              {custID, trimmedText(name)});
    if (!row.next())
        return std::nullopt;
    return PersonPhones{trimmedValue(row.value(0)), trimmedValue(row.value(1)),
                        trimmedValue(row.value(2)), trimmedValue(row.value(3))};
}

// The customer's numbers stand in only when no such person exists. A person found with blank
// numbers is returned as is.
PersonPhones ContactPersonService::phonesOrCustomer(qint64 custID, const QString& name)
{
    if (std::optional<PersonPhones> person = findPhones(custID, name))
        return *person;
    QueryRows row = db_.query(
        QStringLiteral("SELECT tel, fax, email FROM customer WHERE custID = ?"), {custID});
    if (!row.next())
        return {};
    // The third place is the mobile number, which this query does not read, so it stays empty and
    // the e-mail is column 2 here, not 3 as in findPhones.
    return {trimmedValue(row.value(0)), trimmedValue(row.value(1)), QString(),
            trimmedValue(row.value(2))};
}

} // namespace orb
