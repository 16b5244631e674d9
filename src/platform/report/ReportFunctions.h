#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace orb {

// A function that report expressions can call, as the designer lists it.
struct ReportFunction {
    QString name;        // called ignoring letter case
    QString category;    // the designer's group, such as "字符串"
    QString description; // "call form/explanation"
    std::function<QVariant(const QVariantList& arguments)> call;
};

// The functions the program adds to report expressions. A call looks here before the built-in
// functions, so a function registered under a built-in's name wins.
class ReportFunctions {
public:
    // Adds a function, replacing one of the same name.
    static void add(ReportFunction function);
    static void remove(const QString& name);
    static const ReportFunction* find(const QString& name);
    static QList<ReportFunction> all();
};

} // namespace orb
