/*
 * Turns a text with bracketed parts into the text a report shows. expand() cuts it into plain runs
 * and parts; a part is first looked up whole as a name and, failing that, goes to Evaluator, a
 * recursive descent parser that computes values while it reads and builds no tree. Values travel
 * as QVariant until toText() writes them out. A part that fails turns into empty text plus a
 * warning in the caller's list, so the rest of the text still appears. nesting() measures bracket
 * depth without evaluating, and literal() doubles brackets so that expand() gives them back
 * unchanged.
 */
#include "platform/report/ReportExpression.h"

#include "platform/SortOrder.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportTemplate.h"

#include <cmath>
#include <utility>

namespace orb {

namespace {

// The search through the list keeps one entry per wording, so an expression that fails alike on a
// thousand rows adds a single warning to a list shared by those rows.
void warnOnce(QStringList& warnings, const QString& text)
{
    if (!warnings.contains(text))
        warnings.append(text);
}

// Tells plus() whether an operand can be added exactly in 64 bits; the two floating types go
// through double instead.
bool isIntegral(const QVariant& v)
{
    return isNumberValue(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// Infinity and NaN give an empty text. 1234.5 has 4 integer digits, 15 - 4 = 11 is capped at 10
// decimals, and "1234.5000000000" is trimmed to "1234.5".
QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // At most 15 significant digits, never an exponent.
    const double magnitude = std::fabs(value);
    // Values below 1 count as one digit; this also keeps zero away from log10, whose minus
    // infinity has no int value.
    const int intDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    QString text = QString::number(value, 'f', qBound(0, 15 - intDigits, 10));
    // From 15 integer digits on there are no decimals and no point; trimming without this check
    // would cut 100000000000000 down to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -0.00000000001 rounds to "-0.0000000000", which trimming leaves as
    // "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// A text cut into the plain text between its parts (brackets undoubled) and the parts' insides.
struct Segment {
    enum Kind { Plain, Part, Unclosed } kind;
    QString text; // an unclosed part keeps its "[" and the rest of the text
};

// "a[[b[x]c" gives Plain "a[b", Part "x", Plain "c". Empty plain runs are dropped, while an empty
// part "[]" is kept.
QList<Segment> segmentsOf(const QString& text)
{
    QList<Segment> segments;
    QString plain;
    auto flush = [&] {
        if (!plain.isEmpty())
            segments.append({Segment::Plain, std::exchange(plain, {})});
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char(']')) {
            plain += c;
            // A doubled "]" yields one character; a lone one outside a part stands for itself and
            // is no error.
            i += (i + 1 < text.size() && text[i + 1] == QLatin1Char(']')) ? 2 : 1;
            continue;
        }
        if (c != QLatin1Char('[')) {
            plain += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            plain += c;
            i += 2;
            continue;
        }
        // The part runs to the first "]" outside a quoted text.
        qsizetype end = i + 1;
        bool quoted = false;
        // In ["a]b"] the first "]" is inside quotes, so the part is "a]b" with its quotes. A quote
        // left open swallows the closing bracket and makes the part unclosed.
        while (end < text.size() && (quoted || text[end] != QLatin1Char(']'))) {
            if (text[end] == QLatin1Char('"'))
                quoted = !quoted;
            ++end;
        }
        flush();
        if (end >= text.size()) {
            segments.append({Segment::Unclosed, text.mid(i)});
            break;
        }
        segments.append({Segment::Part, text.mid(i + 1, end - i - 1)});
        i = end + 1;
    }
    flush();
    return segments;
}

// One `[…]` part: tokenised and evaluated in one pass, left to right.
class Evaluator {
public:
    Evaluator(const QString& source, const ExpressionScope& scope, QStringList& warnings)
        : src_(source), scope_(scope), warnings_(warnings)
    {
    }

    // The first syntax, depth or overflow error abandons the whole part and returns an invalid
    // value; warnings added before it stay. Tokens left over after a full expression, as in "1 2",
    // are a syntax error too.
    QVariant run()
    {
        try {
            // Loads the first token: the parsing methods expect token_ to hold the next unread
            // one.
            advance();
            QVariant value = expression();
            if (token_.kind != Tok::End)
                throw SyntaxError{};
            return value;
        } catch (const SyntaxError&) {
            warn(QStringLiteral("表达式有误“%1”").arg(src_.trimmed()));
        } catch (const TooDeep&) {
            warn(ReportExpression::tooDeepText());
        } catch (const Overflow&) {
            warn(QStringLiteral("整数运算溢出“%1”").arg(src_.trimmed()));
        }
        return {};
    }

    // A name alone; nothing when the scope does not know it.
    std::optional<QVariant> lookUp(const QString& name) const
    {
        // The order decides who wins: a report variable hides a data column of the same name, and
        // both hide the built-in names below.
        if (scope_.report)
            if (const ReportVariable* v = scope_.report->variable(name))
                return QVariant(v->text);
        if (scope_.data) {
            const int column = scope_.data->columnOf(name);
            if (column >= 0)
                return scope_.data->value(scope_.row, column);
        }
        const QString upper = name.toUpper();
        if (upper == QLatin1String("PAGE#"))
            return QVariant(qlonglong(scope_.page));
        // A negative total means the page count is not known, and an ellipsis stands in for it.
        if (upper == QLatin1String("TOTALPAGES#"))
            return scope_.totalPages < 0 ? QVariant(QStringLiteral("…"))
                                         : QVariant(qlonglong(scope_.totalPages));
        if (upper == QLatin1String("LINE#"))
            return QVariant(qlonglong(scope_.line));
        if (upper == QLatin1String("DATE"))
            return QVariant(scope_.now.date());
        if (upper == QLatin1String("TIME"))
            return QVariant(scope_.now.time());
        // Distinct from a known name whose value is empty: that one returns a filled optional and
        // causes no warning.
        return std::nullopt;
    }

private:
    struct SyntaxError {};
    struct TooDeep {};
    struct Overflow {};

    // One level of brackets, for as long as it is being worked out.
    class Level {
    public:
        explicit Level(int& depth) : depth_(depth)
        {
            // When this throws, the destructor does not run and the count stays one too high; that
            // has no effect because TooDeep ends the evaluator's run.
            if (++depth_ > ReportExpression::maxNesting)
                throw TooDeep{};
        }
        ~Level() { --depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        int& depth_;
    };
    enum class Tok { End, Text, Number, Name, Plus, Open, Close, Comma };
    struct Token {
        Tok kind = Tok::End;
        QString text;
        QVariant value;
    };

    // Anything but blanks and the listed signs belongs to a name, so "PAGE#" is one word, and so
    // is "a-b": there is no subtraction.
    static bool isNameChar(QChar c)
    {
        return !c.isSpace() && !QStringView(u"+(),\"[]").contains(c);
    }

    void warn(const QString& what)
    {
        warnOnce(warnings_, QStringLiteral("对象“%1”：%2").arg(scope_.objectName, what));
    }

    void advance()
    {
        while (pos_ < src_.size() && src_[pos_].isSpace())
            ++pos_;
        token_ = Token{};
        if (pos_ >= src_.size())
            return;
        const QChar c = src_[pos_];
        // Quotes have no escape: the text ends at the next quote, and "a""b" reads as two texts in
        // a row, which is a syntax error.
        if (c == QLatin1Char('"')) {
            const qsizetype end = src_.indexOf(QLatin1Char('"'), pos_ + 1);
            if (end < 0)
                throw SyntaxError{};
            token_ = {Tok::Text, {}, src_.mid(pos_ + 1, end - pos_ - 1)};
            pos_ = end + 1;
            return;
        }
        static const QString singles = QStringLiteral("+(),");
        // The position in `singles` indexes `kinds`, so the two must keep the same order.
        if (const qsizetype which = singles.indexOf(c); which >= 0) {
            static constexpr Tok kinds[] = {Tok::Plus, Tok::Open, Tok::Close, Tok::Comma};
            token_.kind = kinds[which];
            ++pos_;
            return;
        }
        if (!isNameChar(c))
            throw SyntaxError{};
        const qsizetype start = pos_;
        while (pos_ < src_.size() && isNameChar(src_[pos_]))
            ++pos_;
        const QString word = src_.mid(start, pos_ - start);
        // Whole numbers are tried first to stay exact; 9223372036854775808 no longer fits 64 bits
        // and becomes a double. A word that is neither, such as "2nd", falls through to a name.
        if (c.isDigit() || c == QLatin1Char('.')) {
            bool ok = false;
            const qlonglong whole = word.toLongLong(&ok);
            if (ok) {
                token_ = {Tok::Number, word, whole};
                return;
            }
            const double real = word.toDouble(&ok);
            if (ok) {
                token_ = {Tok::Number, word, real};
                return;
            }
        }
        token_ = {Tok::Name, word, {}};
    }

    void expect(Tok kind)
    {
        if (token_.kind != kind)
            throw SyntaxError{};
        advance();
    }

    // Adds from left to right, so the place of a text matters: 1 + 2 + "a" gives "3a", but "a" + 1
    // + 2 gives "a12".
    QVariant expression()
    {
        QVariant value = term();
        while (token_.kind == Tok::Plus) {
            advance();
            value = plus(value, term());
        }
        return value;
    }

    static QVariant plus(const QVariant& a, const QVariant& b)
    {
        if (isNumberValue(a) && isNumberValue(b)) {
            if (isIntegral(a) && isIntegral(b)) {
                qlonglong total = 0;
                // Overflow is reported through run() instead of wrapping round or slipping into an
                // inexact double.
                if (__builtin_add_overflow(a.toLongLong(), b.toLongLong(), &total))
                    throw Overflow{};
                return total;
            }
            return a.toDouble() + b.toDouble();
        }
        return ReportExpression::toText(a) + ReportExpression::toText(b);
    }

    QVariant term()
    {
        // A copy, because advance() overwrites token_ while the name or value is still needed.
        const Token t = token_;
        switch (t.kind) {
        case Tok::Text:
        case Tok::Number:
            advance();
            return t.value;
        case Tok::Open: {
            const Level level(depth_);
            advance();
            QVariant value = expression();
            expect(Tok::Close);
            return value;
        }
        case Tok::Name:
            advance();
            // The bracket makes it a call, so a column named like a function can still be used by
            // its bare name.
            if (token_.kind == Tok::Open)
                return call(t.text);
            if (auto value = lookUp(t.text))
                return *value;
            // An unknown name does not stop the evaluation: its empty value joins the rest, and [x
            // + "a"] still shows "a".
            warn(QStringLiteral("无法识别的名称“%1”").arg(t.text));
            return {};
        default:
            throw SyntaxError{};
        }
    }

    // Entered with token_ on the opening bracket. Registered functions are searched before COUNT
    // and SUM and would take precedence over them.
    QVariant call(const QString& name)
    {
        const Level level(depth_);
        expect(Tok::Open);
        if (const ReportFunction* function = ReportFunctions::find(name)) {
            // Worked out before the try, so an error in an argument ends the whole expression,
            // whereas an exception from the function itself costs just its own result.
            const QVariantList arguments = argumentList();
            try {
                return function->call(arguments);
            } catch (const std::exception&) {
                warn(QStringLiteral("函数“%1”出错").arg(name));
                return {};
            }
        }
        const QString upper = name.toUpper();
        if (upper == QLatin1String("COUNT")) {
            expect(Tok::Close);
            return qlonglong(scope_.data ? scope_.data->rowCount() : 0);
        }
        if (upper == QLatin1String("SUM")) {
            // SUM takes a column's name, not an expression; the quoted form reaches names with
            // blanks or signs in them, as in SUM("Net price").
            if (token_.kind != Tok::Name && token_.kind != Tok::Text)
                throw SyntaxError{};
            const QString field = token_.kind == Tok::Name ? token_.text : token_.value.toString();
            advance();
            expect(Tok::Close);
            return sum(field);
        }
        // The arguments are still read, to move past the closing bracket so the rest of the
        // expression can go on.
        argumentList();
        warn(QStringLiteral("无法识别的函数“%1”").arg(name));
        return {};
    }

    // Starts behind the opening bracket and consumes the closing one. An empty list is fine; a
    // trailing comma is not, since term() rejects the bracket after it.
    QVariantList argumentList()
    {
        QVariantList arguments;
        if (token_.kind != Tok::Close) {
            arguments.append(expression());
            while (token_.kind == Tok::Comma) {
                advance();
                arguments.append(expression());
            }
        }
        expect(Tok::Close);
        return arguments;
    }

    QVariant sum(const QString& field)
    {
        const int column = scope_.data ? scope_.data->columnOf(field) : -1;
        if (column < 0) {
            warn(QStringLiteral("无法识别的名称“%1”").arg(field));
            return {};
        }
        QVariant total = scope_.data->sum(column);
        // An invalid total from the data is taken as overflow and ends the expression.
        if (!total.isValid())
            throw Overflow{};
        return total;
    }

    QString src_;
    // Scope and warnings are held by reference and must outlive the evaluator.
    const ExpressionScope& scope_;
    QStringList& warnings_;
    qsizetype pos_ = 0;
    Token token_;
    int depth_ = 0;
};

} // namespace

QString ReportExpression::tooDeepText()
{
    return QStringLiteral("表达式嵌套超过%1层").arg(maxNesting);
}

// Counts as Level does, calls and plain brackets alike: "[SUM((a))]" would reach 2. Depth starts
// anew in each part, and a stray ")" cannot push it below zero.
int ReportExpression::nesting(const QString& text)
{
    int deepest = 0;
    for (const Segment& segment : segmentsOf(text)) {
        if (segment.kind != Segment::Part)
            continue;
        // As the evaluator reads it: a quoted text runs to the next quote.
        int depth = 0;
        bool quoted = false;
        for (const QChar c : segment.text) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == QLatin1Char('('))
                deepest = qMax(deepest, ++depth);
            else if (c == QLatin1Char(')'))
                depth = qMax(depth - 1, 0);
        }
    }
    return deepest;
}

namespace {

// What one part in brackets shows: a name's value, or the expression worked out.
QString expressionPartText(const QString& part, const ExpressionScope& scope, QStringList& warnings)
{
    Evaluator evaluator(part, scope, warnings);
    // Trying the whole part as a name first lets a column called "Unit price" or "a+b" work
    // unquoted, though the tokeniser would split it.
    if (auto value = evaluator.lookUp(part.trimmed()))
        return ReportExpression::toText(*value);
    return ReportExpression::toText(evaluator.run());
}

} // namespace

QString ReportExpression::expand(const QString& text, const ExpressionScope& scope,
                                 QStringList& warnings)
{
    if (!text.contains(QLatin1Char('[')) && !text.contains(QLatin1Char(']')))
        return text;
    // A text that is one part alone, as a list's cells are: no segments to build.
    if (text.size() > 2 && text.front() == QLatin1Char('[') && text.back() == QLatin1Char(']')) {
        // The inside must hold no bracket or quote, as "[a] and [b]" also starts and ends with
        // brackets and an open quote would hide the closing one.
        const QStringView inner = QStringView(text).sliced(1, text.size() - 2);
        if (!inner.contains(QLatin1Char('[')) && !inner.contains(QLatin1Char(']'))
            && !inner.contains(QLatin1Char('"')))
            return expressionPartText(inner.toString(), scope, warnings);
    }
    QString out;
    out.reserve(text.size());
    for (const Segment& segment : segmentsOf(text)) {
        switch (segment.kind) {
        case Segment::Plain:
            out += segment.text;
            break;
        case Segment::Unclosed:
            warnOnce(warnings, QStringLiteral("对象“%1”：缺少“]”").arg(scope.objectName));
            out += segment.text;
            break;
        case Segment::Part:
            out += expressionPartText(segment.text, scope, warnings);
            break;
        }
    }
    return out;
}

QString ReportExpression::literal(const QString& text)
{
    QString out = text;
    // "a[1]" becomes "a[[1]]", which expand() turns back into "a[1]". Each replacement inserts
    // just its own sign, so the second cannot disturb the first.
    out.replace(QLatin1Char('['), QLatin1String("[[")).replace(QLatin1Char(']'), QLatin1String("]]"));
    return out;
}

QString ReportExpression::toText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // Midnight counts as a date without a time, so a moment at exactly 00:00:00 shows its date
        // alone.
        if (moment.time() == QTime(0, 0))
            return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace orb
