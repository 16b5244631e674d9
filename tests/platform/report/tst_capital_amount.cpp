/*
 * Checks how an amount written as text becomes Chinese capital money words, first by calling
 * capitalAmount directly, then through STRTORMB in a laid-out report. One table of texts and
 * results runs twice, under the process's usual numeric locale and under a German one that
 * initTestCase compiles beforehand. The template test lays out a one-text report over the given
 * amounts and compares the printed words.
 */
#include "platform/report/CapitalAmount.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportLayout.h"
#include "report_fixture.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdlib>

namespace tst_capital_amount {

using namespace orb;

namespace {

const char* const largest = "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分";

// The C library's numeric locale for the life of a test, as Qt sets it from the environment.
class NumericLocale {
public:
    // setlocale returns a string that a later call may overwrite, so the old name is copied into
    // before_ before the body changes the locale.
    explicit NumericLocale(const char* name) : before_(std::setlocale(LC_NUMERIC, nullptr))
    {
        ok_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    // Runs on the early return of a failed check too, so the comma point does not leak into later
    // tests.
    ~NumericLocale() { std::setlocale(LC_NUMERIC, before_.constData()); }
    bool ok() const { return ok_; }

private:
    QByteArray before_;
    bool ok_ = false;
};

} // namespace

class TestCapitalAmount : public QObject {
    Q_OBJECT

    QTemporaryDir locales_;

private Q_SLOTS:
    // A German locale of our own, so the test never depends on what the machine has built.
    void initTestCase()
    {
        QVERIFY(locales_.isValid());
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), locales_.filePath(QStringLiteral("de_DE.UTF-8"))});
        QVERIFY2(localedef.waitForFinished(120000), "localedef did not finish");
        // The compiled file is what counts here, not the exit code; when it is absent, localedef's
        // error output becomes the failure message.
        QVERIFY2(QFileInfo::exists(locales_.filePath(QStringLiteral("de_DE.UTF-8/LC_NUMERIC"))),
                 localedef.readAllStandardError().constData());
        // The C library looks for locales under LOCPATH, so this must come before NumericLocale
        // asks for de_DE.UTF-8. The directory is a member so that it outlives this method.
        qputenv("LOCPATH", QFile::encodeName(locales_.path()));
    }

    void capitalAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        auto row = [](const char* text, const char* result) {
            QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(result);
        };
        row("1234.56", "壹仟贰佰叁拾肆圆伍角陆分");
        QTest::newRow("blanks around") << QStringLiteral("  12.3 ") << QStringLiteral("壹拾贰圆叁角");
        QTest::newRow("tab and line feed around") << QStringLiteral("\t12.3\r\n") << QStringLiteral("壹拾贰圆叁角");
        row("1", "壹圆整");
        row("10", "壹拾圆整");
        row("100", "壹佰圆整");
        row("105", "壹佰零伍圆整");
        // A run of zeros between digits is read as one 零: 1001 gives 壹仟零壹, while the trailing
        // zeros of 100 give none.
        row("1001", "壹仟零壹圆整");
        row("1010", "壹仟零壹拾圆整");
        row("100000", "壹拾万圆整");
        row("110000", "壹拾壹万圆整");
        row("100000000", "壹亿圆整");
        row("100010000", "壹亿零壹万圆整");
        row("101000000", "壹亿零壹佰万圆整");
        row("1000010000", "壹拾亿零壹万圆整");
        row("1000000000000", "壹万亿圆整");
        row("1000000000001", "壹万亿零壹圆整");
        // From 10^12 on, the count of 亿 is itself written with 万: 1000100000000 is 10001 times
        // 10^8, hence 壹万零壹亿.
        row("1000100000000", "壹万零壹亿圆整");
        row("1010000000000", "壹万零壹佰亿圆整");
        row("10000000000000", "壹拾万亿圆整");
        row("0.5", "伍角");
        row("0.05", "伍分");
        row("0.55", "伍角伍分");
        // A zero jiao digit before fen is written as 零 when yuan come before it: 1.05 has it, 0.05
        // above does not.
        row("1.05", "壹圆零伍分");
        row("10.5", "壹拾圆伍角");
        row("20.05", "贰拾圆零伍分");
        row("10000.01", "壹万圆零壹分");
        row("5.", "伍圆整");
        row("0.006", "壹分");
        // An amount that is zero after rounding gives an empty text, not ERROR, and loses its
        // sign. Even "-." counts as zero, though "-" and "." alone are refused below.
        row("0", "");
        row("0.00", "");
        row("-0", "");
        row("0.004", "");
        row("-.", "");
        row("-5", "(负数)伍圆整");
        row("-1234.5", "(负数)壹仟贰佰叁拾肆圆伍角");
        row("-.5", "(负数)伍角");
        row("-0.05", "(负数)伍分");
        row("-1234.56", "(负数)壹仟贰佰叁拾肆圆伍角陆分");
        row("10000000.10", "壹仟万圆壹角");
        row("20000000000.02", "贰佰亿圆零贰分");
        row("100000000.5", "壹亿圆伍角");
        // The largest amount has sixteen digits before the point; 10^16 is the first whole amount
        // refused.
        row("9999999999999999.99", largest);
        row("10000000000000000", "ERROR");
        row("-10000000000000000", "ERROR");
        row("1234567890123456789012345678901234567890", "ERROR");
        QTest::newRow("thousands of digits") << QString(5000, QLatin1Char('9')) << QStringLiteral("ERROR");
        QTest::newRow("empty") << QString() << QStringLiteral("ERROR");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("ERROR");
        row("-", "ERROR");
        row(".", "ERROR");
        row("1.2.3", "ERROR");
        row("1-2", "ERROR");
        row("--5", "ERROR");
        row("+5", "ERROR");
        row("1,000", "ERROR");
        row("1,5", "ERROR");
        row("1e5", "ERROR");
        row("1e12", "ERROR");
        row("12元", "ERROR");
        row("1 2", "ERROR");
        row("１２", "ERROR"); // full-width digits
        // Rounding to fen on the extended value, an exact half to the even fen.
        row("0.125", "壹角贰分");
        // 37.5 fen goes up to 38, the even one, where 12.5 above went down to 12. Likewise 1.005
        // is 100.5 fen and becomes 100.
        row("0.375", "叁角捌分");
        row("1.005", "壹圆整");
        row("1.015", "壹圆零贰分");
        row("2.675", "贰圆陆角捌分");
    }
    void capitalAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(orb::capitalAmount(text), result);
    }

    // Qt takes the C library's locale from the environment: a German user's "," decimal point
    // must not change how the amount is read.
    void underALocaleWithACommaPoint_data() { capitalAmount_data(); }
    void underALocaleWithACommaPoint()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        const NumericLocale german("de_DE.UTF-8");
        QVERIFY(german.ok());
        // Proves the comma is really in force; otherwise the last comparison could pass without
        // testing the locale at all.
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
        QCOMPARE(std::strtod("1,5", nullptr), 1.5); // the trap this guards against
        QCOMPARE(orb::capitalAmount(text), result);
    }

    // ---- the report function -------------------------------------------------------------

    void listedForTheDesigner()
    {
        addCapitalAmountFunction();
        addCapitalAmountFunction(); // a second registration replaces the first
        const QList<ReportFunction> all = ReportFunctions::all();
        const auto listed = std::count_if(all.begin(), all.end(), [](const ReportFunction& f) {
            return f.name == QLatin1String("STRTORMB");
        });
        QCOMPARE(listed, 1);
        const ReportFunction* f = ReportFunctions::find(QStringLiteral("strToRmb"));
        QVERIFY(f);
        QCOMPARE(f->category, QStringLiteral("字符串"));
        QCOMPARE(f->description, QStringLiteral("STRTORMB(<String>)/把数字字符转换成人民币大写."));
    }

    void throughATemplate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QString>("shown");
        auto row = [](const char* name, const char* text, QVariantList amounts, const char* shown) {
            QTest::newRow(name) << QString::fromUtf8(text) << amounts << QString::fromUtf8(shown);
        };
        row("a number", "[STRTORMB(1234.5)]", {1}, "壹仟贰佰叁拾肆圆伍角");
        row("a quoted text", "[STRTORMB(\"88\")]", {1}, "捌拾捌圆整");
        // The angle brackets make an empty result visible. An empty text gives ERROR, while the
        // NULL field below prints nothing between them.
        row("an empty text", "<[STRTORMB(\"\")]>", {1}, "<ERROR>");
        row("a real field of 10^15", "[strtormb(金额)]", {1e15}, "ERROR");
        row("a real field of 10^12", "[strtormb(金额)]", {1e12}, "壹万亿圆整");
        // The value's type matters: 10^15 held as a real gives ERROR above, while the same number
        // as an integer is converted.
        row("an integer field of 10^15", "[strtormb(金额)]", {qlonglong(1000000000000000)}, "壹仟万亿圆整");
        row("a sum of reals", "[STRTORMB(SUM(金额))]", (QVariantList{0.1, 0.2, 100.0}), "壹佰圆叁角");
        row("a NULL field", "<[STRTORMB(金额)]>", {QVariant(QMetaType(QMetaType::Double))}, "<>");
        row("only the first argument counts", "[STRTORMB(5, \"x\", 7)]", {1}, "伍圆整");
    }
    void throughATemplate()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, amounts);
        QFETCH(QString, shown);
        // Registered here so that the rows do not depend on listedForTheDesigner having run first.
        addCapitalAmountFunction();
        QVector<QVariantList> rows;
        for (const QVariant& amount : amounts)
            rows.append({amount});
        const ReportData data({{QStringLiteral("金额"), QStringLiteral("amount")}}, rows);
        ReportTemplate report = test::templateOf(
            "<band type='summary' height='10'><text name='Amount' x='0' y='0' width='180' "
            "height='8' wordwrap='false'>x</text></band>");
        // The text is set after parsing, so its quotes and angle brackets need no escaping in the
        // XML above.
        QVERIFY(report.setText(QStringLiteral("Amount"), text));
        const PreparedReport prepared = prepareReport(report, data, {});
        QVERIFY2(prepared.warnings.isEmpty(), qPrintable(prepared.warnings.join(QLatin1Char('\n'))));
        QCOMPARE(prepared.pages.size(), 1);
        // The template holds a single text, in its summary band, so the first item is the one
        // under test even when there are several rows of data.
        const ReportDrawItem& item = prepared.pages.first().items.first();
        QCOMPARE(item.lines.join(QString()), shown);
    }
};

ORB_TEST(TestCapitalAmount)
} // namespace tst_capital_amount
#include "tst_capital_amount.moc"
