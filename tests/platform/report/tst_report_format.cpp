/*
 * Checks report templates as data and the bracket expressions inside them, without laying out a
 * page. The template tests turn XML into a ReportTemplate, inspect its bands and objects and write
 * it back for a byte comparison, while bad XML must end in a TemplateError with line and reason.
 * The expression tests put rows of customers() into an ExpressionScope, call
 * ReportExpression::expand and compare the printed text and the warnings. A slot ending in _data
 * fills the table over which Qt Test runs the slot of the same name. Registered functions outlive
 * a slot, so they are removed before results are checked.
 */
#include "platform/report/ReportData.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportTemplate.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace tst_report_format {

using namespace orb;

namespace {

QString fixture(const char* name)
{
    // The macro has to expand to a plain string literal, because QStringLiteral builds its data at
    // compile time.
    return QDir(QStringLiteral(ORBWELL_REPORT_FIXTURES)).filePath(QString::fromUtf8(name));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty bytes as an empty file, so the difference
    // shows up in the caller's comparison and not here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three customers; captions as a report caller gives them.
ReportData customers()
{
    // Each column is a caption followed by its plain name. The values are picked for the
    // expression rows below: the amounts 100, 250.5 and 49.5 add up to 400, the first telephone is
    // null, 0.1 + 0.2 is not exactly 0.3 in binary, and 1e20 is beyond a 64-bit integer. Changing
    // a value here changes expected texts there.
    return ReportData(
        {{QStringLiteral("客户全称"), QStringLiteral("namefull")},
         {QStringLiteral("金额"), QStringLiteral("amount")},
         {QStringLiteral("电话"), QStringLiteral("tel")},
         {QStringLiteral("回访日期"), QStringLiteral("backdate")},
         {QStringLiteral("city"), QStringLiteral("addr")}, // a caption that is another's column
         {QStringLiteral("地区"), QStringLiteral("city")},
         {QStringLiteral("单价"), QStringLiteral("price")}},
        {{QStringLiteral("成都天府软件有限公司"), 100, QVariant(), QDate(2024, 1, 2),
          QStringLiteral("天府大道100号"), QStringLiteral("成都"), 0.1 + 0.2},
         {QStringLiteral("重庆山城贸易公司"), 250.5, QStringLiteral("023-6888"), QDate(),
          QString(), QStringLiteral("重庆"), 1e20},
         {QStringLiteral("西安古城电子"), 49.5, QStringLiteral("029-1234"), QDate(), QString(),
          QStringLiteral("西安"), 2.0}});
}

} // namespace

class TestReportFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the template file ---------------------------------------------------------------

    void aTemplateWithEveryBandAndObjectRoundTrips()
    {
        const QString path = fixture("customer_list.xml");
        const ReportTemplate report = ReportTemplate::load(path);

        // A failed QCOMPARE returns from the slot, so this size check also keeps the indexing of
        // bands below within range.
        QCOMPARE(report.bands.size(), 8);
        const BandType order[] = {BandType::Title, BandType::PageHeader, BandType::ColumnHeader,
                                  BandType::MasterData, BandType::DetailData,
                                  BandType::ColumnFooter, BandType::Summary, BandType::PageFooter};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(report.bands[i].type, order[i]);
        QCOMPARE(report.page.size, QPageSize::A4);
        QCOMPARE(report.page.left, 15.0);
        QCOMPARE(report.variable(QStringLiteral("制表人"))->text, QStringLiteral("销售部"));
        QVERIFY(report.bands[3].stretch);

        // object() gives a pointer that is used at once, so an object renamed in the fixture file
        // crashes the test here instead of failing a comparison.
        const ReportObject* logo = report.object(QStringLiteral("Logo"));
        QCOMPARE(logo->kind, ObjectKind::Picture);
        QCOMPARE(logo->image.size(), QSize(24, 24));
        const ReportObject* rule = report.object(QStringLiteral("TitleRule"));
        QCOMPARE(rule->kind, ObjectKind::Line);
        QCOMPARE(rule->to, QPointF(180, 23));
        QCOMPARE(rule->lineColour, QColor(0x1F, 0x3F, 0x7F));
        const ReportObject* head = report.object(QStringLiteral("HeadName"));
        QCOMPARE(head->style.frameSides, FrameLeft | FrameTop | FrameRight | FrameBottom);
        QCOMPARE(head->style.fill, QColor(0xDD, 0xE6, 0xF2));
        QVERIFY(head->style.bold);
        const ReportObject* sum = report.object(QStringLiteral("RowSum"));
        QCOMPARE(sum->style.hAlign, Qt::AlignRight);
        // The row cell has three sides where the head cell above has four: the top flag must stay
        // unset after loading, not be filled in by a default.
        QCOMPARE(sum->style.frameSides, FrameLeft | FrameRight | FrameBottom);
        // An invalid colour is how a style says that it has no fill, which differs from a white
        // one.
        QVERIFY(!sum->style.fill.isValid());
        QVERIFY(report.object(QStringLiteral("PrintDate"))->style.italic);
        QVERIFY(report.object(QStringLiteral("Maker"))->style.underline);
        QVERIFY(!report.object(QStringLiteral("PageNo"))->style.wordWrap);
        // Loading keeps the expression as written, brackets and quotes included. It is expanded
        // later, against a scope.
        QCOMPARE(report.object(QStringLiteral("PageNo"))->text,
                 QStringLiteral("[\"第\" + PAGE# + \"页/共\" + TOTALPAGES# + \"页\"]"));

        // load → save gives the same bytes, through an atomic save that leaves nothing behind.
        QCOMPARE(report.toXml(), readAll(path));
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("customer_list.xml"));
        report.save(copy);
        QCOMPARE(readAll(copy), readAll(path));
        // QDir::Hidden is needed because a temporary file left by the save could be a dot file,
        // which a plain listing would pass over.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("customer_list.xml")});
        // Loading the saved copy shows that the written bytes are a complete template and not just
        // equal to the source.
        QCOMPARE(ReportTemplate::load(copy).toXml(), readAll(path));
    }

    void badFilesAreRefusedWithTheirLine_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">\n";
        QTest::newRow("not XML") << head + "<band type=\"title\" height=\"5\">\n</report>\n" << 4
                                 << QStringLiteral("不是有效的XML");
        QTest::newRow("not a template") << QByteArray("<html>\n</html>\n") << 1
                                        << QStringLiteral("根元素应为 report");
        QTest::newRow("duplicate name")
            << head + "<band type=\"title\" height=\"5\">\n<text name=\"A\"/>\n<line name=\"A\"/>\n"
                      "</band>\n</report>\n"
            << 5 << QStringLiteral("对象名称重复：A");
        QTest::newRow("unknown band")
            << head + "<band type=\"footer\" height=\"5\"/>\n</report>\n" << 3
            << QStringLiteral("未知的区域类型：footer");
        // The empty line counts too: page on 3, nothing on 4, band on 5.
        QTest::newRow("negative height")
            << head + "<page size=\"A4\"/>\n\n<band type=\"summary\" height=\"-5\"/>\n</report>\n"
            << 5 << QStringLiteral("height 不能为负数：-5");
        QTest::newRow("negative width")
            << head + "<band type=\"title\" height=\"5\">\n<text name=\"A\" width=\"-1\"/>\n</band>\n"
                      "</report>\n"
            << 4 << QStringLiteral("width 不能为负数：-1");
        QTest::newRow("unknown object")
            << head + "<band type=\"title\" height=\"5\">\n<circle name=\"A\"/>\n</band>\n</report>\n"
            << 4 << QStringLiteral("未知的对象类型：circle");
        QTest::newRow("colour")
            << head + "<band type=\"title\" height=\"5\">\n<text name=\"A\" color=\"red\"/>\n"
                      "</band>\n</report>\n"
            << 4 << QStringLiteral("color 应为 #RRGGBB 形式的颜色：red");
        QTest::newRow("picture")
            << head + "<band type=\"title\" height=\"5\">\n<picture name=\"P\">AAAA</picture>\n"
                      "</band>\n</report>\n"
            << 4 << QStringLiteral("图片 P 不是有效的 PNG");

        // Every measure just past what paper can hold, each on line 4.
        auto overLimit = [&](const char* name, const QByteArray& element, const char* reason) {
            QTest::newRow(name) << head + "<band type=\"title\" height=\"5\">\n" + element
                                       + "\n</band>\n</report>\n"
                                << 4 << QString::fromUtf8(reason);
        };
        QTest::newRow("margin")
            << head + "\n<page size=\"A4\" left=\"10000.01\"/>\n</report>\n" << 4
            << QStringLiteral("left 不能大于10000：10000.01");
        // The message quotes the attribute as it was written, 1e9, and not the number printed
        // again.
        QTest::newRow("band height")
            << head + "\n<band type=\"masterData\" height=\"1e9\"/>\n</report>\n" << 4
            << QStringLiteral("height 不能大于10000：1e9");
        overLimit("x", "<text name=\"A\" x=\"10000.01\"/>", "x 不能大于10000：10000.01");
        overLimit("negative y", "<text name=\"A\" y=\"-0.01\"/>", "y 不能为负数：-0.01");
        overLimit("text width", "<text name=\"A\" width=\"10000.01\"/>", "width 不能大于10000：10000.01");
        overLimit("picture height", "<picture name=\"P\" height=\"10000.01\"/>",
                  "height 不能大于10000：10000.01");
        overLimit("line end", "<line name=\"L\" y2=\"10000.01\"/>", "y2 不能大于10000：10000.01");
        overLimit("negative line start", "<line name=\"L\" x1=\"-1\"/>", "x1 不能为负数：-1");
        // On a line object width is the thickness of the stroke, so its limit is 100, while the
        // width of a text or picture may reach 10000.
        overLimit("line width", "<line name=\"L\" width=\"100.01\"/>", "width 不能大于100：100.01");
        overLimit("frame width", "<text name=\"A\" frameWidth=\"100.01\"/>",
                  "frameWidth 不能大于100：100.01");
        // The font size is bounded on both sides, from 1 to 1000, with a message for each end.
        overLimit("font too large", "<text name=\"A\" size=\"1000.01\"/>", "size 不能大于1000：1000.01");
        overLimit("font too small", "<text name=\"A\" size=\"0.99\"/>", "size 不能小于1：0.99");
        // Infinity is refused as not being a number, with its own message, and does not reach the
        // comparison with 10000.
        overLimit("infinite", "<text name=\"A\" height=\"inf\"/>", "height 的值“inf”不是数字");

        // Brackets nested past the limit: the text's first line is named.
        const QByteArray deep = QByteArray(ReportExpression::maxNesting + 1, '(');
        overLimit("nesting", "<text name=\"A\">\n[" + deep + "1" + QByteArray(deep.size(), ')') + "]</text>",
                  "表达式嵌套超过64层");
        // None of these brackets is closed, and the nesting is still what gets reported. A check
        // that went one call deeper per bracket could run out of stack here.
        overLimit("200 000 brackets", "<text name=\"A\">[" + QByteArray(200000, '(') + "]</text>",
                  "表达式嵌套超过64层");
    }
    void badFilesAreRefusedWithTheirLine()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, line);
        QFETCH(QString, reason);
        // fromXml gets the bytes separately; this path serves as the name that the message must
        // quote.
        const QString file = QStringLiteral("/data/zelvofiles/orders.xml");
        QElapsedTimer clock;
        clock.start();
        try {
            ReportTemplate::fromXml(xml, file);
            QFAIL("a bad file was loaded");
        } catch (const TemplateError& e) {
            // QCOMPARE wants the same type on both sides, hence the cast of the table's int to
            // qint64.
            QCOMPARE(e.line(), qint64(line));
            QCOMPARE(e.message(), QStringLiteral("报表模板文件有误：%1\n第%2行：%3")
                                      .arg(file).arg(line).arg(reason));
        }
        // The row with 200 000 brackets makes this bound matter: a scan that starts again at each
        // bracket would take far longer than two seconds.
        QVERIFY(clock.elapsed() < 2000);
    }

    // What is allowed: every measure at its limit, brackets nested as deep as allowed, quoted
    // and plain brackets that do not nest.
    void templatesAtTheLimitsLoad()
    {
        const QByteArray deep(ReportExpression::maxNesting, '(');
        // Margins of 10000 are accepted although no A4 sheet can hold them: loading checks a
        // measure against its own limit, not against the paper. In text B, 100 brackets stand
        // outside a part and 100 inside quotes, and neither group counts as nesting.
        const QByteArray xml =
            "<report version=\"1\"><page left=\"10000\" top=\"0\" right=\"10000\" bottom=\"10000\"/>"
            "<band type=\"masterData\" height=\"10000\">"
            "<text name=\"A\" x=\"10000\" y=\"0\" width=\"10000\" height=\"10000\" size=\"1000\" "
            "frameWidth=\"100\">[" + deep + "1" + QByteArray(deep.size(), ')') + "]</text>"
            "<text name=\"B\" size=\"1\">" + QByteArray(100, '(') + "[\"" + QByteArray(100, '(') + "\"]</text>"
            "<line name=\"L\" x1=\"0\" y1=\"10000\" x2=\"10000\" y2=\"0\" width=\"100\"/>"
            "</band></report>";
        const ReportTemplate report = ReportTemplate::fromXml(xml, QStringLiteral("limits.xml"));
        QCOMPARE(report.page.left, 10000.0);
        QCOMPARE(report.bands.first().height, 10000.0);
        QCOMPARE(report.object(QStringLiteral("A"))->style.fontSize, 1000.0);
        QCOMPARE(report.object(QStringLiteral("B"))->style.fontSize, 1.0);
        QCOMPARE(report.object(QStringLiteral("L"))->lineWidth, 100.0);
        // The limit is inclusive: 64 brackets give a nesting of 64 and load, and the 65 of the
        // refused row do not.
        QCOMPARE(ReportExpression::nesting(report.object(QStringLiteral("A"))->text),
                 ReportExpression::maxNesting);
        QCOMPARE(ReportExpression::nesting(report.object(QStringLiteral("B"))->text), 0);
    }

    void setTextReplacesANamedTextAndIgnoresOthers()
    {
        ReportTemplate report = ReportTemplate::load(fixture("customer_list.xml"));
        // The serialised template is kept so that the two refused calls can be shown to have
        // changed nothing at all, not just the object they named.
        const QByteArray before = report.toXml();
        QVERIFY(!report.setText(QStringLiteral("nosuch"), QStringLiteral("x")));
        QVERIFY(!report.setText(QStringLiteral("Logo"), QStringLiteral("x"))); // not a text
        QCOMPARE(report.toXml(), before);
        QVERIFY(report.setText(QStringLiteral("count"), QStringLiteral("40")));
        QCOMPARE(report.object(QStringLiteral("count"))->text, QStringLiteral("40"));
    }

    // ---- expressions ----------------------------------------------------------------------

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("warnings");
        // r is a zero-based row of customers(), and warnings is how many messages expand must add.
        // The page 2 of 5 and the clock seen in the texts are set in expressions().
        auto row = [](const char* name, const char* text, int r, const char* shown, int warnings = 0) {
            QTest::newRow(name) << QString::fromUtf8(text) << r << QString::fromUtf8(shown) << warnings;
        };
        row("by caption", "[客户全称]", 0, "成都天府软件有限公司");
        row("by plain name", "[namefull]", 0, "成都天府软件有限公司");
        row("plain name ignores case", "[NameFull]", 0, "成都天府软件有限公司");
        // The word city is the caption of addr and also the plain name of another column. The
        // caption is tried first, so the address is printed and not the town.
        row("caption before plain name", "[city]", 0, "天府大道100号");
        // The template variable hides the column with the same caption: the column would give 成都
        // for this row.
        row("variable before field", "[制表人]/[地区]", 0, "销售部/华西");
        row("text around parts", "客户：[客户全称]，电话：[电话]", 1, "客户：重庆山城贸易公司，电话：023-6888");
        row("page as a number joined", "[\"第\" + PAGE# + \"页\"]", 0, "第2页");
        row("page parts", "第[PAGE#]页/共[TOTALPAGES#]页", 0, "第2页/共5页");
        row("numbers add", "[1 + 2.5]", 0, "3.5");
        row("field plus number", "[金额 + 1]", 1, "251.5");
        row("text plus number joins", "[\"金额\" + 1]", 0, "金额1");
        row("sum by caption", "[SUM(金额)]", 0, "400");
        // The row does not matter to SUM, which runs over the whole table: 100 + 250.5 + 49.5 =
        // 400, also from row 2, and it prints without a decimal part.
        row("sum by plain name", "[sum(amount)]", 2, "400");
        row("count", "共[COUNT()]户", 0, "共3户");
        // Outside a part, a doubled bracket prints as a single one, so this caption is not looked
        // up.
        row("literal brackets", "[[客户全称]] a]]b", 0, "[客户全称] a]b");
        row("bracket inside a text", "[\"[x]\" + 1]", 0, "[x]1");
        row("date", "[回访日期]", 0, "2024-01-02");
        row("null prints empty", "<[电话]>", 0, "<>");
        row("no exponent", "[单价]", 1, "100000000000000000000");
        row("no binary noise", "[单价]", 0, "0.3");
        row("system date and time", "[DATE] [TIME]", 0, "2024-03-05 09:30:00");
        row("line number", "[LINE#]", 2, "3");
        row("a part alone, blanks around the name", "[ 单价 ]", 0, "0.3");
        // A closing bracket followed by an opening one ends one part and starts the next; 0.3 is
        // printed twice.
        row("two parts side by side", "[单价][单价]", 0, "0.30.3");
        row("brackets written as brackets", "[[单价]]", 0, "[单价]");
        row("a quoted bracket", "[\"]\"]", 0, "]");
        row("unknown name", "a[未知字段]b", 0, "ab", 1);
        // A name that is not known prints nothing, and using it twice in one text still gives one
        // warning.
        row("one warning per name", "[未知字段][未知字段]", 0, "", 1);
        row("unknown function", "[NOSUCH(1)]", 0, "", 1);
        row("bad expression", "[\"a\" +]", 0, "", 1);
        // With no closing bracket there is no part to work out, so the text is printed as it
        // stands, and the warning tells why.
        row("missing bracket", "x[客户全称", 0, "x[客户全称", 1);
        // The result is the largest signed 64-bit integer. It comes out exact only if integers are
        // added as integers, since a double near this size cannot hold the last digit.
        row("largest integer", "[9223372036854775806 + 1]", 0, "9223372036854775807");
        row("integer overflow", "[9223372036854775807+1]", 0, "", 1);
        // The overflow is in the inner sum, but the a joined to it goes too: a part prints whole
        // or not at all. The angle brackets outside the part stay.
        row("overflow empties the whole part", "<[\"a\" + (9223372036854775807 + 1)]>", 0, "<>", 1);
        // The literal is 2 to the power of 63, one past the integers, so it is read as a double.
        // Adding 1 is lost in rounding there, which is why the sum prints unchanged and without a
        // warning.
        row("a number past the integers is real", "[9223372036854775808 + 1]", 0, "9223372036854775808");
        const QString open(ReportExpression::maxNesting, QLatin1Char('('));
        const QString close(ReportExpression::maxNesting, QLatin1Char(')'));
        QTest::newRow("nested as deep as allowed")
            << QStringLiteral("[%1金额%2]").arg(open, close) << 1 << QStringLiteral("250.5") << 0;
        // The added pair makes 65 levels, one past the limit. The part prints empty and the x
        // before it stays.
        QTest::newRow("nested too deep") << QStringLiteral("x[(%1金额%2)]").arg(open, close) << 1
                                         << QStringLiteral("x") << 1;
        // A function call counts as a level like a bracket: 65 calls, closed by the 64 brackets of
        // close and one more.
        QTest::newRow("functions nest too")
            << QStringLiteral("[%1%2]").arg(QStringLiteral("NOSUCH(").repeated(65), close + QLatin1Char(')'))
            << 0 << QString() << 1;
        QTest::newRow("200 000 brackets")
            << QStringLiteral("[%1]").arg(QString(200000, QLatin1Char('('))) << 0 << QString() << 1;
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(int, warnings);
        ReportTemplate report;
        report.variables = {{QStringLiteral("制表人"), QStringLiteral("销售部")},
                            {QStringLiteral("地区"), QStringLiteral("华西")}};
        const ReportData data = customers();
        ExpressionScope scope;
        // The scope holds pointers, so report and data must live as long as it is used; here they
        // are locals of the same slot.
        scope.report = &report;
        scope.data = &data;
        scope.row = row;
        // LINE# prints this and not the row, which counts from zero: row 2 prints 3.
        scope.line = row + 1;
        scope.page = 2;
        scope.totalPages = 5;
        scope.now = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
        scope.objectName = QStringLiteral("Memo1");
        QStringList found;
        QCOMPARE(ReportExpression::expand(text, scope, found), shown);
        QCOMPARE(found.size(), warnings);
        if (warnings)
            QVERIFY2(found.first().startsWith(QStringLiteral("对象“Memo1”：")), qPrintable(found.first()));
    }

    // Overflow and nesting warnings say what went wrong.
    void arithmeticWarningsNameTheirCause()
    {
        // One more than the largest 64-bit integer can come only from adding the second row, so
        // the overflow happens while SUM runs, not in a plus sign of the text.
        const ReportData big({{QStringLiteral("金额"), QStringLiteral("amount")}},
                             {{std::numeric_limits<qlonglong>::max()}, {qlonglong(1)}});
        ExpressionScope scope;
        scope.data = &big;
        scope.row = 0;
        scope.objectName = QStringLiteral("Total");
        QStringList warnings;
        QCOMPARE(ReportExpression::expand(QStringLiteral("[SUM(金额)]|[1 + 9223372036854775807]"),
                                          scope, warnings),
                 QStringLiteral("|"));
        // The warnings come in the order of the parts, and each quotes its expression without the
        // brackets.
        QCOMPARE(warnings, QStringList({QStringLiteral("对象“Total”：整数运算溢出“SUM(金额)”"),
                                        QStringLiteral("对象“Total”：整数运算溢出“1 + 9223372036854775807”")}));
        // Emptied so that the next comparison sees the warning of the second call alone.
        warnings.clear();
        ReportExpression::expand(QStringLiteral("[%1]").arg(QString(65, QLatin1Char('('))), scope,
                                 warnings);
        QCOMPARE(warnings, QStringList(QStringLiteral("对象“Total”：表达式嵌套超过64层")));
    }

    void registeredFunctionsComeBeforeTheBuiltIns()
    {
        ReportFunctions::add({QStringLiteral("DOUBLE"), QStringLiteral("数学"),
                              QStringLiteral("DOUBLE(<Number>)/把数字乘以2."),
                              [](const QVariantList& a) { return a.value(0).toDouble() * 2; }});
        // Takes the name of a built-in function, to show that a registered one is found first.
        ReportFunctions::add({QStringLiteral("SUM"), QStringLiteral("字符串"), QString(),
                              [](const QVariantList&) { return QStringLiteral("mine"); }});
        const ReportData data = customers();
        ExpressionScope scope;
        scope.data = &data;
        scope.row = 1;
        QStringList warnings;
        // From row 1, 250.5 doubled is 501. Text plus number joins, so "4" + 1 is 41 and doubled
        // 82.
        const QString shown = ReportExpression::expand(
            QStringLiteral("[double(金额)] [DOUBLE(\"4\" + 1)] [SUM(金额)]"), scope, warnings);
        const QList<ReportFunction> listed = ReportFunctions::all();
        // Both removals stand before the checks: a failed check returns at once and would leave
        // the replaced SUM in place for later slots. The lower case name removes SUM as well.
        ReportFunctions::remove(QStringLiteral("sum"));
        ReportFunctions::remove(QStringLiteral("DOUBLE"));

        QCOMPARE(shown, QStringLiteral("501 82 mine"));
        QVERIFY(warnings.isEmpty());
        // Two entries are listed although SUM and COUNT work without being registered, so the list
        // leaves out the built-ins.
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.first().category, QStringLiteral("数学"));
        // Once the registered SUM is gone, the built-in one answers again.
        QCOMPARE(ReportExpression::expand(QStringLiteral("[SUM(金额)]"), scope, warnings),
                 QStringLiteral("400"));
    }
};

ORB_GUILESS_TEST(TestReportFormat)
} // namespace tst_report_format
#include "tst_report_format.moc"
