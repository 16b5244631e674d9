#pragma once

#include <QString>

#include <optional>

namespace orb {

class Database;

// The five look-ups for similar customers that a rep runs while typing a new customer. They
// search every customer, whoever tracks it, for a value that contains what was typed (letter
// case ignored, "%" and "_" taken literally), and write nothing.
enum class DuplicateField { FullName, ShortName, Telephone, Email, Website };

struct DuplicateCheckPlan {
    enum class Outcome {
        Silent,   // nothing to look for: no list, no message
        Refused,  // the value cannot be checked: `message` says why
        Search,   // run `sql` with `pattern` bound
    };
    Outcome outcome = Outcome::Silent;
    QString message;
    QString sql;
    QString pattern;
};

class DuplicateCheck {
public:
    // The customer column a check searches, and the extra column its list shows (empty for the
    // two name checks).
    static QString column(DuplicateField field);
    static QString extraColumn(DuplicateField field);
    // The message shown when no customer matches.
    static QString noMatchMessage(DuplicateField field);
    // "输入的电话号码不能少于7位".
    static QString telephoneTooShortMessage();
    // Only the full-name list offers 申请添加.
    static bool offersApply(DuplicateField field) { return field == DuplicateField::FullName; }
    // The words a full or short name may not consist of alone: they would match half the table.
    static bool isCommonWord(const QString& text);

    // What a check does with the typed value (trimmed here): stay silent, refuse, or search.
    static DuplicateCheckPlan plan(Database& db, DuplicateField field, const QString& typed);
};

// The checks that refuse a new customer on save: a full name or short name that a customer
// already has, and a telephone number that a customer already has (letter case ignored, as the
// database always compared).
bool nameAlreadyUsed(Database& db, const QString& namefull, const QString& nameshort);
bool telephoneAlreadyUsed(Database& db, const QString& tel);

} // namespace orb
