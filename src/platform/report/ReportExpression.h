#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orb {

class ReportData;
class ReportTemplate;

// What the names of a text object mean where it is printed.
struct ExpressionScope {
    const ReportTemplate* report = nullptr; // its variables
    const ReportData* data = nullptr;       // the band's dataset
    int row = -1;                           // the dataset's current row
    int line = 0;                           // LINE#: the row's number in its band
    int page = 0;                           // PAGE#
    int totalPages = 0;                     // TOTALPAGES#; below 0 not known yet: "…"
    QDateTime now;                          // DATE and TIME
    QString objectName;                     // names the object in warnings
};

// The texts of text objects: plain text with `[…]` parts that are replaced by their values;
// `[[` and `]]` stand for literal brackets. A part is a name (a variable, a field of the band's
// dataset by caption or plain column name, or one of PAGE#, TOTALPAGES#, DATE, TIME, LINE#) or
// an expression: "…" texts, numbers, names, `+` (adds two numbers, joins anything else) and
// calls of the registered functions and of SUM(field) and COUNT() over the band's dataset.
class ReportExpression {
public:
    // How deep brackets may nest inside one part: each level costs stack while it is worked out.
    static constexpr int maxNesting = 64;
    static QString tooDeepText(); // 表达式嵌套超过64层

    // The deepest nesting of round brackets in the text's parts (quoted texts not counted).
    static int nesting(const QString& text);

    // The text with every part replaced. What cannot be worked out prints empty and adds a
    // warning (once per distinct warning).
    static QString expand(const QString& text, const ExpressionScope& scope, QStringList& warnings);

    // A text that prints as it is: its brackets doubled, so that none starts a part.
    static QString literal(const QString& text);

    // A value as reports print it: dates yyyy-MM-dd, numbers without exponent, NULL empty.
    static QString toText(const QVariant& value);
};

} // namespace orb
