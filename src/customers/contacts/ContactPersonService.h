#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orb {

class BatchInsert;
class Database;
class Dataset;

// A contact person as the dialogs edit it (texts are stored trimmed).
struct ContactPerson {
    qint64 ctcID = 0;
    std::optional<qint64> custID;
    QString ctcname;
    QString keytitle;
    QString tel;
    QString fax;
    QString mobile;
    QString email;
    QString remark;
    QString title; // a list's 客户全称: the customer's current full name
};

// The current row of a contact-person list (the console's or the detail window's), trimmed;
// an empty person when the list has no current row.
ContactPerson contactPersonAt(const Dataset& list);

// A person's numbers as the contact-record windows show them.
struct PersonPhones {
    QString tel;
    QString fax;
    QString mobile;
    QString email;
};

// The rules of the `ctcperson` table and the key-man link. Writes are one transaction each (a
// savepoint inside the caller's); ids are the table's largest + 1, taken inside it. Statements
// throw DbError, refusals UserRefusal before anything is written.
class ContactPersonService {
public:
    explicit ContactPersonService(Database& db);

    static QString incompleteMessage();      // 数据输入不完整,请检查输入的数据.
    static QString unknownCustomerMessage(); // 请选择已有的客户。

    // The console dialog's checks: a name and a customer typed, and the customer found.
    static void checkConsoleInput(const QString& name, const QString& customerText,
                                  const std::optional<qint64>& custID);

    // Adds a person (custID as given); `storedTitle` is written into `title` when given.
    // Returns the new id.
    qint64 add(const ContactPerson& person, const std::optional<QString>& storedTitle = {});
    // The Excel import's persons, written as they come: each with its own id and customer,
    // texts stored as given (untrimmed), `title` left empty; many rows a statement, in the
    // caller's transaction. The caller reads the id base under the table's write lock. A too
    // long text is refused.
    class ImportedPersonInsert {
    public:
        explicit ImportedPersonInsert(ContactPersonService& persons);
        ~ImportedPersonInsert();
        ImportedPersonInsert(const ImportedPersonInsert&) = delete;
        ImportedPersonInsert& operator=(const ImportedPersonInsert&) = delete;

        void add(const ContactPerson& person);
        // Writes what is still held; the persons written in all.
        int finish();

    private:
        std::unique_ptr<BatchInsert> insert_;
    };
    // Writes the person's fields, and its customer when `custID` is set.
    void update(const ContactPerson& person);
    // The detail dialog's edit: the person, and when its trimmed name is the trimmed key man the
    // detail window shows (and not empty), the customer's tel, fax, add1, email and keytitle, all
    // in one transaction. Returns whether the customer was written.
    bool updateWithKeymanLink(const ContactPerson& person, qint64 custID,
                              const QString& keymanShown);

    // The first customer with exactly this full name (in id order), whoever tracks it.
    std::optional<qint64> customerIdByFullName(const QString& name);
    // The customer's key man first, then every other person of the customer in id order.
    QStringList personNames(qint64 custID);
    // The numbers of the customer's person of that name; empty when there is no such person.
    PersonPhones phonesOf(qint64 custID, const QString& name);
    // The same; nothing when there is no such person.
    std::optional<PersonPhones> findPhones(qint64 custID, const QString& name);
    // The numbers a window shows for a contact person: the person's row, else the customer's
    // telephone, fax and e-mail (the customer's mobile is not the person's).
    PersonPhones phonesOrCustomer(qint64 custID, const QString& name);

private:
    Database& db_;
};

} // namespace orb
