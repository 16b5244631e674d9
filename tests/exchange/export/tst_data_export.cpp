// The data export without windows: the statement of each kind and its conditions on both
// engines, the caption tables, and the files of the three formats, byte for byte where the
// format is ours.

#include "core/baseinfo/FieldInfo.h"
#include "core/schema/Schema.h"
#include "exchange/export/DataExport.h"
#include "platform/TextFile.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/excel/SpreadsheetReader.h"
#include "support/Builders.h"
#include "support/Refusals.h"
#include "support/SmallDisk.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/WithoutWriteRights.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unzip.h>

namespace tst_data_export {

using namespace orb;
using namespace orb::test;


namespace {

// The follower of orders 0, 1, 2, 3 and 8; the person conditions below filter on this name.
const QString rep = QStringLiteral("张三");
// Stored as city and follower of order 6 and also typed as a condition. Spliced into a statement
// unescaped, its leading quote would end the literal and the rest would run as SQL.
const QString hostile = QStringLiteral("'; DELETE FROM orders; --");

QDate march(int day)
{
    return QDate(2024, 3, day);
}

// The date is a QVariant so that an order can go without one: orders 5, 6 and 7 have a NULL date,
// which no date range matches.
void addOrder(Database& db, qint64 id, const QString& city, const QString& nowman,
              const QVariant& mbdate)
{
    addRow(db, QStringLiteral("orders"),
           {{QStringLiteral("orderID"), id},
            {QStringLiteral("city"), city},
            {QStringLiteral("nowman"), nowman},
            {QStringLiteral("mbdate"), mbdate}});
}

// Orders in no particular id order, the record 0 among them.
void addOrders(Database& db)
{
    // Id 3 goes in first, so the ascending lists expected in queryConditions_data cannot come from
    // the insertion order.
    addOrder(db, 3, QStringLiteral("上海"), rep, march(15));
    // City, follower and date would all pass the full example of queryConditions_data, so only the
    // id 0 can keep this record out of its result.
    addOrder(db, 0, QStringLiteral("北京"), rep, march(5));
    addOrder(db, 1, QStringLiteral("北京海淀"), rep, march(1));
    addOrder(db, 2, QStringLiteral("北京"), rep, march(16));
    addOrder(db, 4, QStringLiteral("北京朝阳"), QStringLiteral("李四"), march(15));
    // Paired with order 7: here the city holds a real % and _ and the name a quote, there an x and
    // an underscore stand in their place. A wildcard left unescaped would find both orders instead
    // of one.
    addOrder(db, 5, QStringLiteral("100%_区"), QStringLiteral("O'Brien"), QVariant());
    addOrder(db, 6, hostile, hostile, QVariant());
    addOrder(db, 7, QStringLiteral("100x区"), QStringLiteral("O_Brien"), QVariant());
    addOrder(db, 8, QStringLiteral("北京西城"), rep, march(15));
}

// Ids are kept in the order the statement returns them, so comparing the list checks the sorting
// as well as the selection.
QList<qint64> idsOf(Database& db, const BoundSql& sql, const QString& idColumn)
{
    QList<qint64> ids;
    orb::QueryRows q = db.query(sql.sql, sql.params);
    while (q.next())
        ids.append(q.value(idColumn).toLongLong());
    return ids;
}

// Lays the changes over the captions already stored and saves the whole set, so columns not named
// in the changes keep their captions. An empty value is how a test takes a caption away.
void setCaptions(Database& db, const UserCaptions& changes)
{
    UserCaptions captions = readUserCaptions(db);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        captions.insert(it.key(), it.value());
    saveUserCaptions(db, captions);
}

// Every caption column with a caption of its own ("c1" → "自c1").
UserCaptions everyCaption()
{
    UserCaptions captions;
    for (const QString& column : captionColumns())
        captions.insert(column, QStringLiteral("自") + column);
    return captions;
}

// Column names are compared without regard to case. An empty name, the answer for an unknown
// caption, matches no column, so the tests see it as a failure.
bool tableHasColumn(ExportKind kind, const QString& column)
{
    const TableDef* table = findTable(exportTable(kind));
    for (const ColumnDef& def : table->columns) {
        if (def.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The directory macro has to be a string literal, since it is joined to the slash at compile time.
QByteArray expected(const QString& name)
{
    return fileBytes(QStringLiteral(EXPORT_EXPECTED_DIR "/") + name);
}

// One part of a zip package (an .xlsx), unpacked.
QByteArray zipPart(const QString& path, const char* part)
{
    // Stays empty when the package cannot be opened or does not hold the part.
    QByteArray bytes;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return bytes;
    // The 1 asks for a case-sensitive match of the part name.
    if (unzLocateFile(zip, part, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[8192];
        int n = 0;
        // A positive result is the number of bytes read, 0 is the end of the part and a negative
        // value an error; the loop ends on either of the last two.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return bytes;
}

// The three rows the file formats are checked on: Chinese, a TAB and a line break, markup
// characters, a NULL, a date and a real.
const QStringList writtenColumns{QStringLiteral("订单编号"), QStringLiteral("客户全称"),
                                 QStringLiteral("订单描述"), QStringLiteral("联系人"),
                                 QStringLiteral("回款日期"), QStringLiteral("总金额")};

void addWrittenOrders(Database& db)
{
    const auto add = [&db](qint64 id, const QString& name, const QString& description,
                           const QVariant& contact, const QVariant& mbdate, const QVariant& sum) {
        addRow(db, QStringLiteral("orders"),
               {{QStringLiteral("orderID"), id},
                {QStringLiteral("namefull"), name},
                {QStringLiteral("description"), description},
                {QStringLiteral("contactman"), contact},
                {QStringLiteral("mbdate"), mbdate},
                {QStringLiteral("tlsum"), sum}});
    };
    // The description mixes a CRLF with a bare LF, so each format has to show what it does with
    // both kinds of line break.
    add(1, QStringLiteral("北京飞达\t科技"), QStringLiteral("第一行\r\n第二行\n第三行"),
        QStringLiteral("王五"), march(5), 1234.5);
    // The name would break an HTML page if its markup characters were written as they are, and
    // contact and date are both NULL.
    add(2, QStringLiteral("<上海&公司>"), QStringLiteral("说\"好\""), QVariant(), QVariant(), 0.25);
    add(3, QStringLiteral("广州"), QString(), QStringLiteral("赵六"), march(31), 100);
}

// Hidden and system files are listed too, so a leftover part file shows up even if it has a dot
// name.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Qt Test runs a slot once for each row that the slot with the same name and the suffix _data
// adds, and once if there is none. Each test that needs data makes its own TestDatabase, so no
// rows or captions pass from one run to the next.
class TestDataExport : public QObject {
    Q_OBJECT

private slots:
    void queryConditions_data();
    void queryConditions();
    void captionTables_data();
    void captionTables();
    void userCaptions();
    void textAndHtmlFiles_data();
    void textAndHtmlFiles();
    void workbook();
    void fileNames_data();
    void fileNames();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void vanishedCaptionRefusesTheExport();
    void pagesFollowEachOther_data();
    void pagesFollowEachOther();
};

void TestDataExport::queryConditions_data()
{
    // The values streamed into each row must follow the order and the types of these columns, and
    // the test fetches them by the same names.
    QTest::addColumn<ExportConditions>("conditions");
    QTest::addColumn<QList<qint64>>("ids");

    // Order 0 is missing on purpose: the record 0 is never exported, even without a condition.
    const QList<qint64> all{1, 2, 3, 4, 5, 6, 7, 8};
    ExportConditions none;
    QTest::newRow("no condition") << none << all;

    // All three conditions apply together and both dates belong to the range. Order 1 (1 March)
    // and order 8 (15 March) pass; 2 falls on the 16th, 3 is in another city and 4 has another
    // follower. The spaces around the date caption and the content must not count.
    ExportConditions example;
    example.dateOn = true;
    example.dateCaption = QStringLiteral(" 回款日期 ");
    example.from = march(1);
    example.to = march(15);
    example.personCaption = QStringLiteral("正在跟踪人");
    example.person = rep;
    example.queryItem = QStringLiteral("地区");
    example.content = QStringLiteral(" 北京 ");
    QTest::newRow("range, person, contains") << example << QList<qint64>{1, 8};

    // Captions and dates stay filled in, but without the tick, the person and the content none of
    // them may filter.
    ExportConditions unticked = example;
    unticked.dateOn = false;
    unticked.person.clear();
    unticked.content.clear();
    QTest::newRow("range without the tick") << unticked << all;

    // A reversed range finds nothing. If the dates were swapped instead, orders 1, 2 and 8 would
    // come back.
    ExportConditions reversed = example;
    reversed.from = march(16);
    reversed.to = march(1);
    QTest::newRow("first date after the last") << reversed << QList<qint64>{};

    // A caption the orders do not know drops its condition instead of refusing the export or
    // emptying it; with all three unknown, every order but the record 0 remains.
    ExportConditions unknown = example;
    unknown.dateCaption = QStringLiteral("最近联系日期"); // not an order date
    unknown.personCaption = QStringLiteral("销售人");
    unknown.queryItem = QStringLiteral("商机描述");
    QTest::newRow("unknown captions") << unknown << all;

    // Values made of spaces count as empty. Taken literally they would match no follower and no
    // city.
    ExportConditions emptyValues = example;
    emptyValues.dateOn = false;
    emptyValues.person = QStringLiteral("  ");
    emptyValues.content = QStringLiteral("  ");
    QTest::newRow("empty values") << emptyValues << all;

    // Only the contains condition on the city is set; the number and date rows below reuse it and
    // replace the query item.
    const auto contains = [](const QString& text) {
        ExportConditions c;
        c.queryItem = QStringLiteral("地区");
        c.content = text;
        return c;
    };
    // The person is compared as a whole, unlike the content, which may stand anywhere in the
    // field.
    const auto person = [](const QString& name) {
        ExportConditions c;
        c.personCaption = QStringLiteral("正在跟踪人");
        c.person = name;
        return c;
    };
    // Order 7 has a 0 in its city as well, but no % after it, so it appears only if the % is taken
    // as a wildcard.
    QTest::newRow("content %") << contains(QStringLiteral("0%")) << QList<qint64>{5};
    // As a wildcard the underscore would match every city that is not empty. The underscore of
    // order 7 is in its name, not in its city.
    QTest::newRow("content _") << contains(QStringLiteral("_")) << QList<qint64>{5};
    QTest::newRow("content quote") << contains(QStringLiteral("'")) << QList<qint64>{6};
    QTest::newRow("content statement") << contains(hostile) << QList<qint64>{6};
    QTest::newRow("person quote") << person(QStringLiteral("O'Brien")) << QList<qint64>{5};
    // Under a pattern match O_Brien would find O'Brien, order 5, too.
    QTest::newRow("person _") << person(QStringLiteral("O_Brien")) << QList<qint64>{7};
    QTest::newRow("person statement") << person(hostile) << QList<qint64>{6};
    // Nobody is called %, so an exact comparison returns no row where a pattern would return them
    // all.
    QTest::newRow("person %") << person(QStringLiteral("%")) << QList<qint64>{};

    ExportConditions byId = contains(QStringLiteral("8"));
    byId.queryItem = QStringLiteral("订单ID");
    QTest::newRow("number column as text") << byId << QList<qint64>{8};
    // Dates are searched in the form 2024-03-15. The text finds the 15th and 16th but not
    // 2024-03-01 of order 1, where a 0 follows the second dash.
    ExportConditions byDate = contains(QStringLiteral("-03-1"));
    byDate.queryItem = QStringLiteral("回款日期");
    QTest::newRow("date column as text") << byDate << QList<qint64>{2, 3, 4, 8};
}

void TestDataExport::queryConditions()
{
    QFETCH(ExportConditions, conditions);
    QFETCH(QList<qint64>, ids);
    TestDatabase tdb;
    Database& db = tdb.db();
    addOrders(db);
    // The caption map is empty, so only the fixed captions can be resolved here.
    const BoundSql sql = ExportQuery::build(db.dialect(), ExportKind::Orders, conditions, {});
    QCOMPARE(idsOf(db, sql, QStringLiteral("orderID")), ids);
    // All nine orders, the record 0 included, must still be there after the hostile text has gone
    // through the query.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt(), 9);
}

void TestDataExport::captionTables_data()
{
    // The two numbers are the lengths of the fixed lists, after which the user captions begin.
    // Adding or removing a fixed caption means changing the number here. Each letter of
    // userPrefixes is a caption prefix of its own.
    QTest::addColumn<ExportKind>("kind");
    QTest::addColumn<int>("fixedColumns");
    QTest::addColumn<int>("fixedQueryItems");
    QTest::addColumn<QString>("userPrefixes");
    QTest::addColumn<QString>("queryPrefix");
    QTest::newRow("订单") << ExportKind::Orders << 25 << 22 << "d" << "d";
    QTest::newRow("商机") << ExportKind::Opportunities << 24 << 25 << "s" << "s";
    // Customers export two groups of user captions, c and then m, but can be filtered by the c
    // group alone; the m captions are also those of the raw data.
    QTest::newRow("客户") << ExportKind::Customers << 28 << 28 << "cm" << "c";
    QTest::newRow("原始资料") << ExportKind::RawData << 20 << 19 << "m" << "m";
    QTest::newRow("资源库") << ExportKind::Sources << 10 << 7 << "z" << "z";
}

// Every caption offered names a column of the kind's table; the lists end with the kind's
// user captions, and only its own.
void TestDataExport::captionTables()
{
    QFETCH(ExportKind, kind);
    QFETCH(int, fixedColumns);
    QFETCH(int, fixedQueryItems);
    QFETCH(QString, userPrefixes);
    QFETCH(QString, queryPrefix);
    const UserCaptions captions = everyCaption();
    // Walks the prefixes letter by letter, so "cm" gives all c captions followed by all m
    // captions, the order in which the export has to offer them.
    const auto userOf = [](const QString& prefixes) {
        QStringList out;
        for (QChar prefix : prefixes)
            for (const QString& column : captionColumnsOf(QString(prefix)))
                out.append(QStringLiteral("自") + column);
        return out;
    };

    const QStringList offered = exportColumnCaptions(kind, captions);
    // The rest of the list must equal the user captions exactly, so a wrong fixed count, a foreign
    // caption or a different order all fail here.
    QCOMPARE(offered.mid(fixedColumns), userOf(userPrefixes));
    for (const QString& caption : offered) {
        const QString column = exportColumn(kind, caption, captions);
        QVERIFY2(tableHasColumn(kind, column), qPrintable(caption + QStringLiteral(" → ") + column));
    }
    const QStringList items = exportQueryItems(kind, captions);
    QCOMPARE(items.mid(fixedQueryItems), userOf(queryPrefix));
    for (const QString& item : items) {
        const QString column = exportQueryColumn(kind, item, captions);
        QVERIFY2(tableHasColumn(kind, column), qPrintable(item + QStringLiteral(" → ") + column));
    }
    // A date caption has no person column and the other way round, so joining the two results
    // leaves the one that exists. A caption known to both would give a joined name that no table
    // has.
    for (const QString& caption : exportDateCaptions(kind) + exportPersonCaptions(kind)) {
        const QString column = exportDateColumn(kind, caption) + exportPersonColumn(kind, caption);
        QVERIFY2(tableHasColumn(kind, column), qPrintable(caption));
    }
    // The presets of the page are valid for every kind.
    QVERIFY(!exportDateColumn(kind, QStringLiteral("创建日期")).isEmpty());
    QVERIFY(!exportPersonColumn(kind, QStringLiteral("创建人")).isEmpty());
    // No caption means no column, not the first one or a default.
    QCOMPARE(exportColumn(kind, QString(), captions), QString());
    QCOMPARE(exportQueryColumn(kind, QString(), captions), QString());
}

// A user caption equal to a fixed one exports and filters the user field; an empty one names
// nothing; the customers' clue captions are exported and typed, but not offered as query items.
void TestDataExport::userCaptions()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    // Three cases at once: d3 repeats a fixed caption with spaces around it, d1 is blank, and m2
    // belongs to the raw data but is also exported with the customers.
    setCaptions(db, {{QStringLiteral("d3"), QStringLiteral(" 地区 ")},
                     {QStringLiteral("d1"), QStringLiteral("   ")},
                     {QStringLiteral("m2"), QStringLiteral("来源网站")}});
    const UserCaptions captions = readUserCaptions(db);

    QCOMPARE(exportColumn(ExportKind::Orders, QStringLiteral("地区"), captions), QStringLiteral("field3"));
    QCOMPARE(exportQueryColumn(ExportKind::Orders, QStringLiteral("地区"), captions),
             QStringLiteral("field3"));
    // The fixed caption and the user's one are both listed, although looking up either now leads
    // to field3.
    QCOMPARE(exportColumnCaptions(ExportKind::Orders, captions).count(QStringLiteral("地区")), 2);
    QVERIFY(!exportColumnCaptions(ExportKind::Orders, captions).contains(QString()));

    // The two orders hold the same cities crosswise in city and field3, so the id found tells
    // which column was filtered: order 1 would mean city, order 2 means field3.
    addRow(db, QStringLiteral("orders"), {{QStringLiteral("orderID"), 1},
                                          {QStringLiteral("city"), QStringLiteral("北京")},
                                          {QStringLiteral("field3"), QStringLiteral("上海")}});
    addRow(db, QStringLiteral("orders"), {{QStringLiteral("orderID"), 2},
                                          {QStringLiteral("city"), QStringLiteral("上海")},
                                          {QStringLiteral("field3"), QStringLiteral("北京")}});
    ExportConditions region;
    region.queryItem = QStringLiteral("地区");
    region.content = QStringLiteral("北京");
    QCOMPARE(idsOf(db, ExportQuery::build(db.dialect(), ExportKind::Orders, region, captions),
                   QStringLiteral("orderID")),
             QList<qint64>{2});

    QVERIFY(exportColumnCaptions(ExportKind::Customers, captions).contains(QStringLiteral("来源网站")));
    QVERIFY(!exportQueryItems(ExportKind::Customers, captions).contains(QStringLiteral("来源网站")));
    QCOMPARE(exportColumn(ExportKind::Customers, QStringLiteral("来源网站"), captions), QStringLiteral("clue2"));
    // Both customers hold the same address, one in clue2 and one in clue1, so finding customer 1
    // alone proves that the caption of m2 leads to clue2.
    addRow(db, QStringLiteral("customer"), {{QStringLiteral("custID"), 1},
                                            {QStringLiteral("clue2"), QStringLiteral("www.a.cn")}});
    addRow(db, QStringLiteral("customer"), {{QStringLiteral("custID"), 2},
                                            {QStringLiteral("clue1"), QStringLiteral("www.a.cn")}});
    ExportConditions clue;
    clue.queryItem = QStringLiteral("来源网站");
    clue.content = QStringLiteral("a.cn");
    QCOMPARE(idsOf(db, ExportQuery::build(db.dialect(), ExportKind::Customers, clue, captions),
                   QStringLiteral("custID")),
             QList<qint64>{1});
    // 简介 of raw data is taken when typed, though not offered.
    QVERIFY(!exportQueryItems(ExportKind::RawData, captions).contains(QStringLiteral("简介")));
    QCOMPARE(exportQueryColumn(ExportKind::RawData, QStringLiteral("简介"), captions), QStringLiteral("resume"));
}

void TestDataExport::textAndHtmlFiles_data()
{
    // The expectation is the name of a reference file in the directory that expected() reads.
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("expectation");
    QTest::newRow("Txt") << ExportFormat::Txt << "orders.txt";
    QTest::newRow("Html") << ExportFormat::Html << "orders.htm";
}

void TestDataExport::textAndHtmlFiles()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, expectation);
    TestDatabase tdb;
    Database& db = tdb.db();
    addWrittenOrders(db);
    QTemporaryDir dir;
    // The request names no kind, so its default exports the orders, and it has no conditions, so
    // all three rows are written.
    ExportRequest request;
    request.columns = writtenColumns;
    request.format = format;
    request.file = dir.filePath(exportFileName(QStringLiteral("订单"), format));
    DataExport(db).run(request);
    const QByteArray written = fileBytes(request.file);
    // Comparing bytes also fixes the encoding, the line breaks and the way special characters are
    // written; any intended change of the format needs a new reference file.
    QCOMPARE(written, expected(expectation));
    // The export must leave just its own file in the folder, with no part file beside it.
    QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(request.file).fileName()});

    // No matching row: the titles alone (the text file is then one line, no line break).
    request.conditions.queryItem = QStringLiteral("客户全称");
    request.conditions.content = QStringLiteral("没有这个客户");
    // Writes over the file of the first run, so this also shows that an existing file is replaced
    // whole.
    DataExport(db).run(request);
    const QByteArray titlesOnly = fileBytes(request.file);
    if (format == ExportFormat::Txt) {
        // The first CRLF of the full file ends the title line, since no title holds a line break.
        QCOMPARE(titlesOnly, written.left(written.indexOf("\r\n")));
    } else {
        // The page is written in GB18030, so the text looked for has to be encoded the same way
        // before its bytes can be compared.
        QVERIFY(titlesOnly.contains(encodeGb18030(QStringLiteral("<th>订单编号</th>"))));
        QVERIFY(!titlesOnly.contains("<td>"));
        QVERIFY(titlesOnly.endsWith("</html>\r\n"));
    }
}

void TestDataExport::workbook()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    addWrittenOrders(db);
    QTemporaryDir dir;
    ExportRequest request;
    request.columns = writtenColumns;
    // No format is set either: the default one writes the workbook.
    request.file = dir.filePath(QStringLiteral("订单.xlsx"));
    DataExport(db).run(request);

    const Sheet sheet = readSheet(request.file);
    // One title row and the three orders.
    QCOMPARE(sheet.rowCount(), 4);
    QStringList titles;
    // Cells are counted from 1 in both directions while the lists start at 0, hence the c - 1
    // further down.
    for (int c = 1; c <= writtenColumns.size(); ++c)
        titles.append(sheet.cell(1, c));
    QCOMPARE(titles, writtenColumns);
    const QStringList row2{"1", "北京飞达\t科技", "第一行\r\n第二行\n第三行", "王五", "2024-03-05", "1234.5"};
    // NULL contact and date read back as empty texts. The reader cannot tell a missing cell from
    // an empty one, which is why D3 is looked up in the XML below.
    const QStringList row3{"2", "<上海&公司>", "说\"好\"", "", "", "0.25"};
    for (int c = 1; c <= writtenColumns.size(); ++c) {
        QCOMPARE(sheet.cell(2, c), row2[c - 1]);
        QCOMPARE(sheet.cell(3, c), row3[c - 1]);
    }
    // A whole amount comes back without decimals.
    QCOMPARE(sheet.cell(4, 6), QStringLiteral("100"));

    // The sheet's own cells: ids and amounts as numbers, texts and dates as strings.
    const QString xml = QString::fromUtf8(zipPart(request.file, "xl/worksheets/sheet1.xml"));
    QVERIFY(xml.contains(QStringLiteral("<sheetData>")) || xml.contains(QStringLiteral("<sheetData")));
    // Returns the opening tag of a cell, or an empty string if the sheet has no such cell. The
    // closing quote in the pattern keeps A2 from matching A20.
    const auto cellTag = [&xml](const QString& ref) {
        const QRegularExpression tag(QStringLiteral("<c r=\"%1\"[^>]*>").arg(ref));
        return tag.match(xml).captured(0);
    };
    for (const char* number : {"A2", "F2", "A3", "F3", "F4"}) {
        // Has to come before the next check: a missing cell gives an empty tag, which has no type
        // attribute either and would pass for a number.
        QVERIFY2(!cellTag(QLatin1String(number)).isEmpty(), number);
        // A cell without the t attribute is a number in this file format; texts carry one.
        QVERIFY2(!cellTag(QLatin1String(number)).contains(QStringLiteral(" t=")), number);
    }
    // A title, a text and two dates; the dates count as text because they are written as such.
    for (const char* text : {"A1", "B2", "E2", "E4"})
        QVERIFY2(cellTag(QLatin1String(text)).contains(QStringLiteral(" t=")), text);
    QVERIFY(cellTag(QStringLiteral("D3")).isEmpty()); // NULL: no cell
    QVERIFY(readSheet(request.file).cellCount() > 0);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("订单.xlsx")});
}

void TestDataExport::fileNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("txt kept") << "a.txt" << ExportFormat::Txt << "a.txt";
    QTest::newRow("txt added") << "a" << ExportFormat::Txt << "a.txt";
    // The extension is recognised in any letter case and the name stays as typed.
    QTest::newRow("letter case") << "A.TXT" << ExportFormat::Txt << "A.TXT";
    // Only the extension of the chosen format counts as present, so the new one is added after any
    // other instead of replacing it.
    QTest::newRow("xls is not xlsx") << "a.xls" << ExportFormat::Excel << "a.xls.xlsx";
    QTest::newRow("xlsx kept") << "a.xlsx" << ExportFormat::Excel << "a.xlsx";
    QTest::newRow("htm kept") << "报表.htm" << ExportFormat::Html << "报表.htm";
    QTest::newRow("other format's extension") << "a.txt" << ExportFormat::Html << "a.txt.htm";
}

void TestDataExport::fileNames()
{
    QFETCH(QString, typed);
    QFETCH(ExportFormat, format);
    QFETCH(QString, name);
    QCOMPARE(exportFileName(typed, format), name);
}

void TestDataExport::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<bool>("fullDisk"); // else a folder without write rights
    // std::pair turns the literals of different lengths into plain character pointers, so the
    // three entries share one type and the name fits the %s below. Each format gets two rows, one
    // for each cause.
    for (const auto& [name, format] : {std::pair{"Excel", ExportFormat::Excel},
                                       std::pair{"Html", ExportFormat::Html},
                                       std::pair{"Txt", ExportFormat::Txt}}) {
        QTest::addRow("%s, no write rights", name) << format << false;
        QTest::addRow("%s, full disk", name) << format << true;
    }
}

// The file cannot be written: the cause in Chinese, the older file of the name whole, no part
// file left.
void TestDataExport::failedWriteKeepsTheOldFile()
{
    QFETCH(ExportFormat, format);
    QFETCH(bool, fullDisk);
    TestDatabase tdb;
    Database& db = tdb.db();
    addWrittenOrders(db);
    QTemporaryDir dir;
    SmallDisk disk(64 * 1024);
    // Rows for the full disk are skipped, not failed, where mounting is impossible; the rows
    // without write rights still run.
    if (fullDisk && !disk.isMounted())
        QSKIP("no small file system can be mounted here");
    const QString folder = fullDisk ? disk.path() : dir.filePath(QStringLiteral("只读"));
    QVERIFY(QDir().mkpath(folder));
    ExportRequest request;
    request.columns = writtenColumns;
    request.format = format;
    request.file = QDir(folder).filePath(exportFileName(QStringLiteral("旧"), format));
    // The old file has to be there before the disk is filled or the folder locked, as it could not
    // be written afterwards.
    QVERIFY(writeFileAtomically(request.file, "old content"));
    QString refusal;
    if (fullDisk) {
        disk.fill(0);
        refusal = refusalOf([&] { DataExport(db).run(request); });
        // The filler must go before the folder is listed at the end, or it would count as a
        // leftover.
        QFile::remove(disk.filePath(QStringLiteral("filler")));
    } else {
        // Reading and entering stay allowed, so the old file can still be opened, but no file can
        // be created or renamed in the folder.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
        {
            // Lives in a block of its own so that it ends before the permissions are given back.
            const WithoutWriteRights nobody({dir.path()});
            refusal = refusalOf([&] { DataExport(db).run(request); });
        }
        // Without the write right the temporary directory could not delete the file inside when it
        // cleans up.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The message has two lines: the full path of the file, then the cause, which differs between
    // the two cases.
    QCOMPARE(refusal, QStringLiteral("无法写入文件：") + request.file + u'\n'
                          + (fullDisk ? QStringLiteral("磁盘已满，资料没有保存。")
                                      : QStringLiteral("没有写入这个位置的权限，资料没有保存。")));
    // Shows that the failed export never touched the old file, neither emptying it nor writing
    // over its beginning.
    QCOMPARE(fileBytes(request.file), QByteArray("old content"));
    QCOMPARE(filesIn(folder), QStringList{QFileInfo(request.file).fileName()});
}

void TestDataExport::vanishedCaptionRefusesTheExport()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    addWrittenOrders(db);
    setCaptions(db, {{QStringLiteral("d2"), QStringLiteral("预算")}});
    QTemporaryDir dir;
    ExportRequest request;
    request.columns = {QStringLiteral("订单编号"), QStringLiteral("预算")};
    request.format = ExportFormat::Txt;
    request.file = dir.filePath(QStringLiteral("a.txt"));
    // The same request succeeds while the caption exists, so the later refusal can only come from
    // its removal. An empty text means nothing was refused.
    QCOMPARE(refusalOf([&] { DataExport(db).run(request); }), QString());
    // Removed so that the empty folder at the end proves the refused export wrote no file at all.
    QVERIFY(QFile::remove(request.file));

    // The request still holds the caption by its text, which no longer leads to a column once d2
    // is empty.
    setCaptions(db, {{QStringLiteral("d2"), QString()}});
    QCOMPARE(refusalOf([&] { DataExport(db).run(request); }),
             QStringLiteral("导出项<预算>已不存在，请重新选择导出的数据项。"));
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestDataExport::pagesFollowEachOther_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("step");
    // Empty content sets no condition. The table holds two pages and one row, so the last page has
    // a single order on it.
    QTest::newRow("every row, two pages and one more row") << QString() << 1;
    // Half of the rows, rounded down, is exactly one page: the even ids run from 2 to twice the
    // page size. The end must be noticed although the last page is full.
    QTest::newRow("the even ones, exactly one page") << QStringLiteral("偶") << 2;
}

// Rows beyond one page come in id order, each once, narrowed on every page alike.
void TestDataExport::pagesFollowEachOther()
{
    QFETCH(QString, content);
    QFETCH(int, step);
    TestDatabase tdb;
    Database& db = tdb.db();
    const int rows = 2 * DataExport::pageSize + 1;
    QList<QVariantList> values;
    // Inserted from the highest id down, so rows in order of insertion would fail the comparison.
    for (int id = rows; id >= 1; --id)
        values.append({id, id % 2 ? QStringLiteral("奇") : QStringLiteral("偶")});
    // One transaction around all the inserts spares a commit for each row.
    Transaction tx(db);
    db.execEach(QStringLiteral("INSERT INTO orders (orderID, city) VALUES (?, ?)"), values);
    tx.commit();
    QTemporaryDir dir;
    ExportRequest request;
    request.columns = {QStringLiteral("订单编号")};
    request.format = ExportFormat::Txt;
    request.conditions.queryItem = QStringLiteral("地区");
    request.conditions.content = content;
    request.file = dir.filePath(QStringLiteral("a.txt"));
    QStringList expectedLines{QStringLiteral("订单编号")};
    // The same step that the content stands for: 1 takes every id, 2 the even ones.
    for (int id = step; id <= rows; id += step)
        expectedLines.append(QString::number(id));
    // The export returns the number of orders written; the title line is not among them.
    QCOMPARE(DataExport(db).run(request), qint64(expectedLines.size() - 1));
    // The lists are equal only if the file has no line break after its last row, which would add
    // an empty entry at the end.
    QCOMPARE(readTextFile(request.file).split(QStringLiteral("\r\n")), expectedLines);
}

ORB_GUILESS_TEST(TestDataExport)
} // namespace tst_data_export
#include "tst_data_export.moc"
