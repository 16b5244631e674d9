// The raw-data import: template and chosen column orders, the harvester's result, the copy of the
// file in the data folder, and the refusals that write nothing (a failing row, a damaged file, a
// too long cell).

#include "ImportSheets.h"
#include "core/rawdata/RawDataService.h"
#include "core/session/Session.h"
#include "exchange/import/ImportChoices.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/RawDataImport.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"
#include "support/Builders.h"
#include "support/FolderContents.h"
#include "support/RefuseWrites.h"
#include "support/TeamList.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <optional>

namespace tst_rawdata_import {

using namespace orb;
using namespace orb::test;

namespace {

const QDate today(2025, 6, 9);
const QString zhang = QStringLiteral("张三");

Session sessionOf(const QString& rep) { return importSession(rep); }

QStringList templateRow(const QString& name, const QString& suffix)
{
    QStringList row{name};
    for (const char* c : {"地区", "行业", "联系人", "职务", "电话", "传真", "EMAIL", "邮编", "地址", "网址", "简介"})
        row.append(QString::fromUtf8(c) + suffix);
    return row;
}

qint64 rowCount(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong();
}

QVariantMap stored(Database& db, qint64 id)
{
    return storedImportRow(db, QStringLiteral("material"), QStringLiteral("matlID"), id);
}

QList<qint64> storedIds(Database& db) { return storedImportIds(db, QStringLiteral("material"), QStringLiteral("matlID")); }


// 4 000 rows of which row 3 500 is the one to refuse.
QList<QStringList> halfWaySheet()
{
    QList<QStringList> sheet{RawDataImport::templateCaptions()};
    for (int r = 2; r <= 4000; ++r)
        sheet.append({QStringLiteral("公司%1").arg(r), QStringLiteral("城")});
    return sheet;
}

} // namespace

class TestRawDataImport : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(today, QTime(10, 0))); }
    void cleanup() { Clock::release(); }
    void templateOrder_data();
    void templateOrder();
    void chosenOrder();
    void harvesterResult();
    void officeWorkbooks_data();
    void officeWorkbooks();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void failingRowWritesNothing();
    void streamedInBatches_data();
    void streamedInBatches();
    void othersSaveBetweenParts();
    void refusalHalfWayWritesNothing_data();
    void refusalHalfWayWritesNothing();
    void failureWhileWritingSaysWhatStays();
    void copyInTheDataFolderComesFirst_data();
    void copyInTheDataFolderComesFirst();
    void connectionIsGivenBack_data();
    void connectionIsGivenBack();
    void teamListImportsWhole();

private:
    QTemporaryDir dir_;
};

void TestRawDataImport::templateOrder_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("个人") << false;
    QTest::newRow("共享") << true;
}

void TestRawDataImport::templateOrder()
{
    QFETCH(bool, shared);
    TestDatabase database;
    Database& db = database.db();
    addRow(db, QStringLiteral("material"), {{QStringLiteral("matlID"), 100}, {QStringLiteral("namefull"), QStringLiteral("旧")}});
    const QString path = dir_.filePath(QStringLiteral("template.xlsx"));
    writeSheet(path, {RawDataImport::templateCaptions(), templateRow(QStringLiteral("  华东机械厂"), QStringLiteral("2")),
                      templateRow(QStringLiteral("西湖茶社"), QStringLiteral("3")),
                      templateRow(QStringLiteral("   "), QStringLiteral("4")),
                      templateRow(QStringLiteral("钱塘五金"), QStringLiteral("5"))});
    const Session session = sessionOf(zhang);
    QList<ImportCount> heard;
    const int written = RawDataImport(db, session).run({path, ImportLayout::Template, {}, shared},
                                                       [&heard](const ImportCount& count) { heard.append(count); });
    QCOMPARE(written, 3);
    // The file is copied first, as a stage of its own; the check counts the rows as they come
    // and writes nothing; then the rows are written, and counted against the rows the check
    // found.
    QVERIFY(!heard.isEmpty());
    QCOMPARE(heard.first().stage, ImportCount::Stage::Copying);
    const ImportCount& last = heard.last();
    QCOMPARE(last.stage, ImportCount::Stage::Writing);
    QCOMPARE(last.rows, 3);
    QCOMPARE(last.skipped, 1);
    QCOMPARE(last.written, 3);
    QCOMPARE(last.committed, 3);
    QCOMPARE(last.permille, 1000);
    for (qsizetype i = 1; i < heard.size(); ++i) {
        const ImportCount& c = heard.at(i);
        QVERIFY(c.stage >= heard.at(i - 1).stage);
        if (c.stage == ImportCount::Stage::Copying) {
            QCOMPARE(c.rows, 0);
        } else if (c.stage == ImportCount::Stage::Checking) {
            QCOMPARE(c.written, 0);
            QVERIFY(c.rows >= heard.at(i - 1).rows);
        } else {
            QCOMPARE(c.rows, 3);
            QVERIFY(c.written <= c.rows);
        }
    }
    QCOMPARE(importDoneMessage(last), QStringLiteral("数据导入完毕。\n已写入 3 行，跳过 1 行（没有客户全称）。"));
    QCOMPARE(storedIds(db), (QList<qint64>{100, 101, 102, 104}));
    const QVariantMap first = stored(db, 101);
    QCOMPARE(first.value("namefull").toString(), QStringLiteral("  华东机械厂"));
    const QStringList columns = {"city", "calling", "keyman", "keytitle", "tel", "fax", "email", "postcode", "addr", "website", "resume"};
    const QStringList captions = RawDataImport::templateCaptions().mid(1);
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(first.value(columns.at(i)).toString(), captions.at(i) + QStringLiteral("2"));
    QCOMPARE(stored(db, 104).value("tel").toString(), QStringLiteral("电话5"));
    QCOMPARE(toDate(first.value("collectdate")), today);
    QCOMPARE(first.value("devpstate").toString(), QStringLiteral("未联系"));
    QCOMPARE(first.value("devpresult").toString(), QStringLiteral("未知线索"));
    QCOMPARE(first.value("tocust").toString(), QStringLiteral("未生成"));
    QCOMPARE(first.value("handleman").toString(), QStringLiteral("未有"));
    QCOMPARE(first.value("xsdb").toString(), zhang);
    QCOMPARE(first.value("collectman").toString(), zhang);
    QCOMPARE(first.value("devpman").toString(), shared ? QStringLiteral("共享") : zhang);
}

void TestRawDataImport::chosenOrder()
{
    TestDatabase database;
    Database& db = database.db();
    if (db.exec(QStringLiteral("UPDATE fieldinfo SET m1 = ?, m3 = ?"), {QStringLiteral("m1"), QStringLiteral("m3")}) == 0)
        addRow(db, QStringLiteral("fieldinfo"), {{QStringLiteral("m1"), QStringLiteral("m1")}, {QStringLiteral("m3"), QStringLiteral("m3")}});
    const QString ignored = importIgnoredColumn();
    const QStringList chosen = {ignored, QStringLiteral("手机"), QStringLiteral("客户全称"), QStringLiteral("m1"), ignored, QStringLiteral("m3")};
    const QString path = dir_.filePath(QStringLiteral("chosen.xlsx"));
    writeSheet(path, {{QStringLiteral("x"), QStringLiteral("手机"), QStringLiteral("名称"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                      {QStringLiteral("跳过1"), QStringLiteral("13900000001"), QStringLiteral("甲厂"), QStringLiteral("线索1"), QStringLiteral("跳过2"), QStringLiteral("线索3")},
                      {QStringLiteral("跳过"), QStringLiteral("13900000002"), QString(), QStringLiteral("无名")}});
    const Session session = sessionOf(zhang);
    QCOMPARE(RawDataImport(db, session).run({path, ImportLayout::Chosen, chosen, false}), 1);
    const QVariantMap row = stored(db, 1);
    QCOMPARE(row.value("namefull").toString(), QStringLiteral("甲厂"));
    QCOMPARE(row.value("add1").toString(), QStringLiteral("13900000001"));
    QCOMPARE(row.value("clue1").toString(), QStringLiteral("线索1"));
    QCOMPARE(row.value("clue3").toString(), QStringLiteral("线索3"));
    for (const QVariant& value : row) {
        const QString text = value.toString();
        QVERIFY2(!text.startsWith(QStringLiteral("跳过")), qPrintable(text));
    }
    QCOMPARE(rowCount(db), 1);
}

void TestRawDataImport::harvesterResult()
{
    TestDatabase database;
    Database& db = database.db();
    const Session session = sessionOf(zhang);
    const QStringList chosen = {importIgnoredColumn(), QStringLiteral("客户全称"), QStringLiteral("电话")};
    QCOMPARE(RawDataImport(db, session).run({QStringLiteral(HARVESTER_TEST_DATA "/Infos.xls"), ImportLayout::Chosen, chosen, false}), 3);
    QCOMPARE(stored(db, 1).value("namefull").toString(), QStringLiteral("成都蓝海软件有限公司"));
    QCOMPARE(stored(db, 1).value("tel").toString(), QStringLiteral("028-85551234"));
    QCOMPARE(stored(db, 2).value("namefull").toString(), QStringLiteral("重庆山城商贸有限公司"));
    QCOMPARE(stored(db, 2).value("tel").toString(), QStringLiteral("023-63332211"));
    QCOMPARE(stored(db, 3).value("tel").toString(), QStringLiteral("029-88776655"));
    QCOMPARE(stored(db, 3).value("city").toString(), QString());
}

// Workbooks the office suite saved while their second sheet, the customer list, was showing,
// after a notes sheet: the chooser's references and the rows come from the list, also when the
// list's sheet holds a chart, a picture, a comment or a text box.
void TestRawDataImport::officeWorkbooks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("captions"); // the chooser's first three references
    QTest::addColumn<QList<QStringList>>("rows"); // each row's name and telephone
    const QString name = QStringLiteral("客户全称");
    const QString tel = QStringLiteral("电话");
    const QList<QStringList> two{{QStringLiteral("广州测试有限公司"), QStringLiteral("020-12345678")},
                                 {QStringLiteral("深圳样板贸易公司"), QStringLiteral("0755-87654321")}};
    const QList<QStringList> five = two
        + QList<QStringList>{{QStringLiteral("北京远景科技有限公司"), QStringLiteral("010-66554433")},
                             {QStringLiteral("上海东方商贸公司"), QStringLiteral("021-55667788")},
                             {QStringLiteral("成都蓝海软件有限公司"), QStringLiteral("028-85551234")}};
    for (const char* format : {"xls", "xlsx"}) {
        QTest::addRow(".%s", format) << QStringLiteral("active-sheet.%1").arg(QLatin1String(format))
                                     << QStringList{name, tel, QString()} << two;
        for (const char* drawing : {"chart", "picture", "comment", "textbox"})
            QTest::addRow(".%s, a %s on the list's sheet", format, drawing)
                << QStringLiteral("list-%1.%2").arg(QLatin1String(drawing), QLatin1String(format))
                << QStringList{name, tel, QStringLiteral("金额")} << five;
    }
}

void TestRawDataImport::officeWorkbooks()
{
    QFETCH(QString, file);
    QFETCH(QStringList, captions);
    QFETCH(QList<QStringList>, rows);
    const QString path = QStringLiteral(PLATFORM_TEST_DATA "/") + file;
    if (!QFile::exists(path))
        QSKIP("the office suite's workbook is not made here: run tests/platform/data/make-office-books.sh");
    QCOMPARE(referenceCaptions(path).mid(0, 3), captions);
    TestDatabase database;
    Database& db = database.db();
    const Session session = sessionOf(zhang);
    const QStringList chosen = {QStringLiteral("客户全称"), QStringLiteral("电话")};
    QCOMPARE(RawDataImport(db, session).run({path, ImportLayout::Chosen, chosen, false}), int(rows.size()));
    const QList<qint64> ids = storedIds(db);
    QCOMPARE(ids.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(stored(db, ids.at(i)).value("namefull").toString(), rows.at(i).at(0));
        QCOMPARE(stored(db, ids.at(i)).value("tel").toString(), rows.at(i).at(1));
    }
}

void TestRawDataImport::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("message");
    const QStringList none;
    QTest::newRow("no file") << QStringLiteral("  ") << int(ImportLayout::Template) << none << QStringLiteral("请先选择导入的EXCEL文件。");
    QTest::newRow("no chosen list") << QStringLiteral("long.xlsx") << int(ImportLayout::Chosen) << none << QStringLiteral("请先点击<设置>选择导入项。");
    // The chooser takes a caption that merely contains 客户全称; the import needs the column itself.
    QTest::newRow("no full-name column") << QStringLiteral("long.xlsx") << int(ImportLayout::Chosen)
                                         << QStringList{QStringLiteral("原客户全称"), QStringLiteral("电话")}
                                         << QStringLiteral("<客户全称>一定得选上!");
    // Refusals of the file's check say that nothing was imported, the reader's own words kept.
    QTest::newRow("damaged") << QStringLiteral("damaged.xlsx") << int(ImportLayout::Template) << none
                             << QStringLiteral("文件已损坏，无法读取。\n没有导入任何数据。");
    QTest::newRow("too long in row 3") << QStringLiteral("long.xlsx") << int(ImportLayout::Template) << none
                                       << QStringLiteral("第3行第6列（电话）的内容太长（最多255个字符）。\n没有导入任何数据。");
    // The caption the user chose for the column, not the template's.
    QTest::newRow("too long, chosen") << QStringLiteral("long.xlsx") << int(ImportLayout::Chosen)
                                       << QStringList{QStringLiteral("客户全称"), QStringLiteral("地区"), QStringLiteral("行业"), QStringLiteral("负责人"), QStringLiteral("职务"), QStringLiteral(" 传真 ")}
                                       << QStringLiteral("第3行第6列（传真）的内容太长（最多255个字符）。\n没有导入任何数据。");
}

void TestRawDataImport::refusalsWriteNothing()
{
    QFETCH(QString, file);
    QFETCH(int, layout);
    QFETCH(QStringList, chosen);
    QFETCH(QString, message);
    TestDatabase database;
    Database& db = database.db();
    QStringList longRow = templateRow(QStringLiteral("长"), QString());
    longRow[5] = QString(256, QLatin1Char('7'));
    writeSheet(dir_.filePath(QStringLiteral("long.xlsx")),
               {RawDataImport::templateCaptions(), templateRow(QStringLiteral("好"), QString()), longRow});
    // A zip cut short: what a broken download leaves.
    QFile whole(dir_.filePath(QStringLiteral("long.xlsx")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile damaged(dir_.filePath(QStringLiteral("damaged.xlsx")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(whole.read(whole.size() / 2));
    damaged.close();
    const Session session = sessionOf(zhang);
    const QString path = file.trimmed().isEmpty() ? file : dir_.filePath(file);
    try {
        RawDataImport(db, session).run({path, ImportLayout(layout), chosen, false});
        QFAIL("the import was not refused");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), message);
    }
    QCOMPARE(rowCount(db), 0);
    // A 255-character cell is taken.
    writeSheet(dir_.filePath(QStringLiteral("fits.xlsx")),
               {RawDataImport::templateCaptions(), QStringList{QString(255, QLatin1Char('x'))}});
    QCOMPARE(RawDataImport(db, session).run({dir_.filePath(QStringLiteral("fits.xlsx")), ImportLayout::Template, {}, false}), 1);
}

void TestRawDataImport::failingRowWritesNothing()
{
    TestDatabase database;
    Database& db = database.db();
    refuseInsert(db, QStringLiteral("material"), QStringLiteral("namefull"), QStringLiteral("丙"));
    const QString path = dir_.filePath(QStringLiteral("three.xlsx"));
    writeSheet(path, {RawDataImport::templateCaptions(), {QStringLiteral("甲")}, {QStringLiteral("乙")}, {QStringLiteral("丙")}});
    const Session session = sessionOf(zhang);
    QVERIFY_THROWS_EXCEPTION(DbError, RawDataImport(db, session).run({path, ImportLayout::Template, {}, false}));
    QCOMPARE(rowCount(db), 0);
    QVERIFY(!db.inTransaction());
    // A header-only sheet imports nothing and is no failure.
    writeSheet(path, {RawDataImport::templateCaptions()});
    QCOMPARE(RawDataImport(db, session).run({path, ImportLayout::Template, {}, false}), 0);
}

namespace {

// A few thousand rows, more than the import holds before it writes: names repeated, blank and
// missing names, blanks around values, a row far below the others.
QList<QStringList> largeSheet(int rows)
{
    QList<QStringList> sheet{RawDataImport::templateCaptions()};
    for (int r = 2; r <= rows; ++r) {
        QString name = QStringLiteral("公司%1").arg(r % 1000); // every name four times or more
        if (r % 97 == 0)
            name = QStringLiteral("   "); // blank: skipped
        else if (r % 89 == 0)
            name.clear(); // missing: skipped
        else if (r % 7 == 0)
            name = QStringLiteral("  ") + name + QLatin1Char(' ');
        sheet.append({name, QStringLiteral("城%1").arg(r), QString(), QStringLiteral("联系人%1").arg(r)});
    }
    return sheet;
}

} // namespace

void TestRawDataImport::streamedInBatches_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow(".xlsx") << QStringLiteral("large.xlsx");
    QTest::newRow("comma text") << QStringLiteral("large.csv");
}

// The rule the import has always kept, on a file larger than one batch: row r with a name that is
// not blank becomes id (largest before) + r − 1 with its cells as they stand; a row without one
// gets no id and moves no other; a repeated name is written again under its own id.
void TestRawDataImport::streamedInBatches()
{
    QFETCH(QString, file);
    TestDatabase database;
    Database& db = database.db();
    addRow(db, QStringLiteral("material"), {{QStringLiteral("matlID"), 500}, {QStringLiteral("namefull"), QStringLiteral("旧")}});
    constexpr int lastRow = 4321;
    const QList<QStringList> sheet = largeSheet(lastRow);
    const QString path = dir_.filePath(file);
    if (file.endsWith(QLatin1String(".xlsx"))) {
        writeSheet(path, sheet);
    } else {
        QStringList lines;
        for (const QStringList& row : sheet)
            lines.append(row.join(QLatin1Char(',')));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    QList<qint64> expectedIds{500};
    QHash<qint64, QStringList> expected;
    for (int r = 2; r <= lastRow; ++r) {
        const QStringList& row = sheet.at(r - 1);
        if (trimmedText(row.at(0)).isEmpty())
            continue;
        expectedIds.append(500 + r - 1);
        expected.insert(500 + r - 1, row);
    }
    QList<ImportCount> heard;
    const Session session = sessionOf(zhang);
    const int written = RawDataImport(db, session).run({path, ImportLayout::Template, {}, false},
                                                       [&heard](const ImportCount& count) { heard.append(count); });
    QCOMPARE(written, expected.size());
    QCOMPARE(storedIds(db), expectedIds);
    orb::QueryRows q = db.query(QStringLiteral("SELECT matlID, namefull, city, calling, keyman, devpman FROM material "
                                          "WHERE matlID > 500 ORDER BY matlID"));
    int checked = 0;
    while (q.next()) {
        const QStringList& row = expected.value(q.value(0).toLongLong());
        QCOMPARE(q.value(1).toString(), row.at(0));
        QCOMPARE(q.value(2).toString(), row.at(1));
        QCOMPARE(q.value(3).toString(), QString());
        QCOMPARE(q.value(4).toString(), row.at(3));
        QCOMPARE(q.value(5).toString(), zhang);
        ++checked;
    }
    QCOMPARE(checked, expected.size());
    // The rows were written in committed parts once the check had counted them all.
    QVERIFY(std::any_of(heard.cbegin(), heard.cend(), [&](const ImportCount& c) {
        return c.committed > 0 && c.committed < expected.size() && c.rows == expected.size();
    }));
    QCOMPARE(heard.last().committed, qint64(expected.size()));
    QCOMPARE(heard.last().rows, qint64(expected.size()));
    QCOMPARE(heard.last().skipped, qint64(lastRow - 1 - expected.size()));
}

// Between two parts the table's write lock is free: another user's save, made on another
// connection while the import waits between them, lands at once with an id of its own, and the
// import goes on after it.
void TestRawDataImport::othersSaveBetweenParts()
{
    TestDatabase database;
    Database& db = database.db();
    QList<QStringList> sheet{RawDataImport::templateCaptions()};
    for (int r = 2; r <= 3000; ++r)
        sheet.append({QStringLiteral("公司%1").arg(r)});
    const QString path = dir_.filePath(QStringLiteral("parts.xlsx"));
    writeSheet(path, sheet);
    const std::unique_ptr<Database> other = database.openAnother();
    qint64 savedBetween = 0;
    qint64 committedThen = 0;
    const Session session = sessionOf(zhang);
    const int written = RawDataImport(db, session).run(
        {path, ImportLayout::Template, {}, false}, [&](const ImportCount& count) {
            if (savedBetween != 0 || count.committed == 0 || count.written != count.committed)
                return;
            committedThen = count.committed;
            RawDataEntry entry;
            entry.namefull = QStringLiteral("别人的客户");
            savedBetween = RawDataService(*other).collect(QStringLiteral("李四"), entry, today);
        });
    QCOMPARE(written, 2999);
    QVERIFY(savedBetween > 0);
    QVERIFY(committedThen < 2999);
    QCOMPARE(rowCount(db), 3000);
    QCOMPARE(stored(db, savedBetween).value("namefull").toString(), QStringLiteral("别人的客户"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT namefull) FROM material")).toInt(), 3000);
}

void TestRawDataImport::refusalHalfWayWritesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("too long cell") << QStringLiteral("long")
                                   << QStringLiteral("第3500行第6列（电话）的内容太长（最多255个字符）。\n没有导入任何数据。");
    QTest::newRow("cell no spreadsheet holds")
        << QStringLiteral("reader")
        << QStringLiteral("第3500行第2列的内容太长（一个单元格最多 32767 个字符）。\n没有导入任何数据。");
}

// Row 3 500 of 4 000 is refused: the check finds it before anything is written.
void TestRawDataImport::refusalHalfWayWritesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TestDatabase database;
    Database& db = database.db();
    QList<QStringList> sheet = halfWaySheet();
    const QString path = dir_.filePath(QStringLiteral("halfway.xlsx"));
    if (kind == QLatin1String("long")) {
        sheet[3499] = templateRow(QStringLiteral("公司3500"), QString());
        sheet[3499][5] = QString(256, QLatin1Char('7'));
        writeSheet(path, sheet);
    } else {
        // The same rows as comma text, row 3 500 with a cell no spreadsheet holds.
        sheet[3499][1] = QString(40000, QLatin1Char('x'));
        QStringList lines;
        for (const QStringList& row : std::as_const(sheet))
            lines.append(row.join(QLatin1Char(',')));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    ImportCount last;
    const Session session = sessionOf(zhang);
    try {
        RawDataImport(db, session).run({path, ImportLayout::Template, {}, false},
                                       [&last](const ImportCount& count) { last = count; });
        QFAIL("the import was not refused");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), message);
    }
    QCOMPARE(last.stage, ImportCount::Stage::Checking);
    QCOMPARE(last.rows, 3498);
    QCOMPARE(last.written, 0);
    QCOMPARE(rowCount(db), 0);
    QVERIFY(!db.inTransaction());
}

// The database refuses row 3 500 of 4 000 while the rows are written: the parts committed before
// it stay, and the error says exactly which rows those are; nothing from that part on is there.
void TestRawDataImport::failureWhileWritingSaysWhatStays()
{
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("halfway.xlsx"));
    writeSheet(path, halfWaySheet());
    refuseWrites(db, QStringLiteral("material"), QStringLiteral("INSERT"), QStringLiteral("NEW.namefull = '公司3500'"),
                 QStringLiteral("no room for 公司3500"));
    const Session session = sessionOf(zhang);
    try {
        RawDataImport(db, session).run({path, ImportLayout::Template, {}, false});
        QFAIL("the import was not refused");
    } catch (const DbError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("no room for 公司3500")), qPrintable(error.message()));
        // Row r holds 公司r and, written in order from an empty table, id r − 1.
        const qint64 stays = rowCount(db);
        QVERIFY2(stays > 0 && stays < 3499, qPrintable(QString::number(stays)));
        QCOMPARE(storedIds(db).last(), stays);
        QCOMPARE(stored(db, stays).value("namefull").toString(), QStringLiteral("公司%1").arg(stays + 1));
        QCOMPARE(error.context(), importStoppedMessage(stays, int(stays) + 2));
        QCOMPARE(error.context(), QStringLiteral("导入没有完成：第 %1 行之前的 %2 行已经写入，从第 %1 行起都没有写入。")
                                      .arg(stays + 2)
                                      .arg(stays));
    }
    QVERIFY(!db.inTransaction());
    // The message says what stays: the import's record is gone, nothing is told again later.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toInt(), 0);
}

void TestRawDataImport::copyInTheDataFolderComesFirst_data()
{
    QTest::addColumn<bool>("quits");
    QTest::newRow("copied, checked and written") << false;
    QTest::newRow("the program told to quit while it copies") << true;
}

// An import first copies its list into the data folder, where it has no name, and is heard
// copying, from its first pieces to the whole file, before the check. A program told to quit
// while the copy is made (here: after its first piece) stops it there: nothing is written, no
// record is left, and the copy is gone.
void TestRawDataImport::copyInTheDataFolderComesFirst()
{
    QFETCH(bool, quits);
    TestDatabase database;
    const QString path = dir_.filePath(QStringLiteral("copied.csv"));
    // Three of the copy's pieces and a little more.
    QByteArray text = RawDataImport::templateCaptions().join(QLatin1Char(',')).toUtf8() + "\r\n";
    const QByteArray resume(1000, 'x');
    int rows = 0;
    while (text.size() < 3 * 1024 * 1024 + 100)
        text += QStringLiteral("公司%1,杭州,,,,,,,,,,").arg(++rows).toUtf8() + resume + "\r\n";
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write(text) == text.size());
    list.close();
    // The copy is made in the data folder.
    const QString folder = DataFolder::path();
    QVERIFY(!folder.isEmpty());
    QList<int> copied;
    QStringList copiesSeen;
    QList<ImportCount::Stage> stages;
    int written = -1;
    std::optional<QString> stopped;
    QThread* const importing = QThread::create([&] {
        const std::unique_ptr<Database> own = database.openAnother();
        const Session session = sessionOf(zhang);
        try {
            written = RawDataImport(*own, session).run({path, ImportLayout::Template, {}, false}, [&](const ImportCount& count) {
                if (stages.isEmpty() || stages.last() != count.stage)
                    stages.append(count.stage);
                if (count.stage != ImportCount::Stage::Copying || count.permille == 0)
                    return;
                copied.append(count.permille);
                copiesSeen += unnamedFilesIn(folder);
                if (quits)
                    QThread::currentThread()->requestInterruption();
            });
        } catch (const UserRefusal& e) {
            stopped = e.message();
        }
    });
    importing->start();
    QVERIFY(importing->wait(120000));
    delete importing;
    QVERIFY(!copiesSeen.isEmpty());
    QCOMPARE(unnamedFilesIn(folder), QStringList());
    QCOMPARE(entriesOf(folder).filter(QStringLiteral("copy")), QStringList());
    if (quits) {
        QCOMPARE(stopped.value_or(QString()), importQuittingText() + QStringLiteral("\n没有导入任何数据。"));
        QCOMPARE(copied.size(), 1);
        QVERIFY2(copied.first() < 1000, qPrintable(QString::number(copied.first())));
        QCOMPARE(stages, QList<ImportCount::Stage>{ImportCount::Stage::Copying});
        QCOMPARE(rowCount(database.db()), 0);
        QCOMPARE(database.db().scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toInt(), 0);
        return;
    }
    QVERIFY2(!stopped, qPrintable(stopped.value_or(QString())));
    QCOMPARE(written, rows);
    QCOMPARE(stages, (QList<ImportCount::Stage>{ImportCount::Stage::Copying, ImportCount::Stage::Checking,
                                                ImportCount::Stage::Writing}));
    // After each of its four pieces, up to the whole file.
    QCOMPARE(copied.size(), 4);
    QVERIFY(std::is_sorted(copied.cbegin(), copied.cend()));
    QCOMPARE(copied.last(), 1000);
}

void TestRawDataImport::connectionIsGivenBack_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("imported") << false;
    QTest::newRow("failed half-way") << true;
}

// On SQLite the parts are written with fewer syncs of the disk: the connection has its own
// settings back afterwards, also after a failure.
void TestRawDataImport::connectionIsGivenBack()
{
    QFETCH(bool, fails);
    TestDatabase database;
    Database& db = database.db();
    if (db.engine() != SqlEngine::SQLite)
        QSKIP("SQLite's settings of a connection");
    const auto settings = [&db] {
        return QStringList{db.scalar(QStringLiteral("PRAGMA synchronous")).toString(),
                           db.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toString()};
    };
    const QStringList before = settings();
    const QString path = dir_.filePath(QStringLiteral("settings.xlsx"));
    writeSheet(path, halfWaySheet());
    if (fails)
        refuseInsert(db, QStringLiteral("material"), QStringLiteral("namefull"), QStringLiteral("公司3500"));
    const Session session = sessionOf(zhang);
    try {
        QCOMPARE(RawDataImport(db, session).run({path, ImportLayout::Template, {}, false}), 3999);
        QVERIFY(!fails);
    } catch (const DbError&) {
        QVERIFY(fails);
    }
    QCOMPARE(settings(), before);
    QCOMPARE(before, (QStringList{QStringLiteral("2"), QStringLiteral("1000")}));
}

// A team's list of 200 000 companies in 13 columns, 2 600 000 cells, imports whole: every row
// under its id with its cells.
void TestRawDataImport::teamListImportsWhole()
{
    TestDatabase database;
    Database& db = database.db();
    constexpr int lastRow = 200001;
    const auto dir = roomyTempDir(qint64(64) << 20);
    QVERIFY(dir->isValid());
    const QString path = dir->filePath(QStringLiteral("list.xlsx"));
    writeTeamListXlsx(path, lastRow);
    // The user's choice for each column; the short name has no column of raw data.
    QStringList chosen = teamListCaptions();
    chosen[1] = importIgnoredColumn();
    const QStringList columns = {"namefull", {}, "keyman", "keytitle", "city", "calling", "tel",
                                 "add1", "postcode", "email", "addr", "website", "resume"};
    const Session session = sessionOf(zhang);
    QElapsedTimer clock;
    clock.start();
    const int written = RawDataImport(db, session).run({path, ImportLayout::Chosen, chosen, false});
    qInfo("%d rows imported in %lld ms", written, clock.elapsed());
    QCOMPARE(written, lastRow - 1);
    QCOMPARE(rowCount(db), qint64(lastRow - 1));
    QCOMPARE(db.scalar(QStringLiteral("SELECT MAX(matlID) FROM material")).toLongLong(), qint64(lastRow - 1));
    for (const int row : {2, lastRow / 2, lastRow}) {
        const QVariantMap saved = stored(db, row - 1);
        const QStringList cells = teamListRow(row);
        for (qsizetype column = 0; column < columns.size(); ++column) {
            if (!columns.at(column).isEmpty())
                QCOMPARE(saved.value(columns.at(column)).toString(), cells.at(column));
        }
        QCOMPARE(saved.value("devpman").toString(), zhang);
    }
}

ORB_GUILESS_TEST(TestRawDataImport)
} // namespace tst_rawdata_import
#include "tst_rawdata_import.moc"
