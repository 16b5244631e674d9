// The .xlsx list writer: captions and rows as text read back from the file, the dataset's order
// and current row, the empty list, the file name's suffix, a failed write that leaves nothing
// (written, or exported with its closing off the window's thread) and the progress a long export
// shows.

#include "platform/Shell.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/excel/ListExport.h"
#include "platform/excel/XlsxListWriter.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"
#include "support/SheetRows.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace tst_xlsx_list_writer {

using namespace orb;
using namespace orb::test;

namespace {

struct Fixture {
    TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Database& db = tdb.db();
    Dataset list;
    QTemporaryDir dir;

    Fixture()
    {
        const bool pg = db.engine() == SqlEngine::PostgreSQL;
        db.exec(QStringLiteral("CREATE TABLE customer (custID INTEGER PRIMARY KEY, namefull TEXT, "
                               "tel TEXT, amount %1, lastdate %2)")
                    .arg(pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL"),
                         pg ? QStringLiteral("DATE") : QStringLiteral("TEXT")));
        const QString insert = QStringLiteral(
            "INSERT INTO customer (custID, namefull, tel, amount, lastdate) VALUES (?, ?, ?, ?, ?)");
        db.exec(insert, {1, QStringLiteral("  北京华信科技有限公司 "), QStringLiteral("010-1"), 30.5,
                         QDate(2024, 3, 5)});
        db.exec(insert, {2, QStringLiteral("上海东方贸易有限公司"), QVariant(), 7, QVariant()});
        list.setDatabase(&db);
        list.open(QStringLiteral("SELECT * FROM customer ORDER BY custID"));
    }

    static QList<ListColumn> columns()
    {
        return {{QStringLiteral("序号"), {}},
                {QStringLiteral("客户全称"), QStringLiteral("namefull")},
                {QStringLiteral("电话"), QStringLiteral("tel")},
                {QStringLiteral("金额"), QStringLiteral("amount")},
                {QStringLiteral("最近联系日期"), QStringLiteral("lastdate")}};
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

const QStringList captions = {"序号", "客户全称", "电话", "金额", "最近联系日期"};

} // namespace

class TestXlsxListWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsAsText();
    void emptyList();
    void suffix_data();
    void suffix();
    void exportThroughTheDialog_data();
    void exportThroughTheDialog();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void progressOfALongExport_data();
    void progressOfALongExport();
};

void TestXlsxListWriter::rowsAsText()
{
    Fixture f;
    QVERIFY(f.list.sortBy(QStringLiteral("amount"), Qt::AscendingOrder));
    f.list.setCurrentRow(1);
    const QString path = f.dir.filePath(QStringLiteral("客户.xlsx"));
    XlsxListWriter::write(path, Fixture::columns(), f.list);
    QCOMPARE(f.list.currentRow(), 1);
    const QList<QStringList> rows = readSheetRows(path);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], captions);
    // Sorted by the amount; every cell text, trimmed; an empty value an empty cell.
    QCOMPARE(rows[1], (QStringList{"1", "上海东方贸易有限公司", "", "7"}));
    QCOMPARE(rows[2], (QStringList{"2", "北京华信科技有限公司", "010-1", "30.5", "2024-03-05"}));
    QCOMPARE(f.files(), QStringList{QStringLiteral("客户.xlsx")});

    // Writing again replaces the file whole.
    f.list.sortBy(QStringLiteral("amount"), Qt::DescendingOrder);
    XlsxListWriter::write(path, Fixture::columns(), f.list);
    QCOMPARE(readSheetRows(path).at(1).at(1), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(f.files().size(), 1);
}

void TestXlsxListWriter::emptyList()
{
    Fixture f;
    f.list.open(QStringLiteral("SELECT * FROM customer WHERE custID < 0"));
    const QString path = f.dir.filePath(QStringLiteral("empty.xlsx"));
    XlsxListWriter::write(path, Fixture::columns(), f.list);
    QCOMPARE(readSheetRows(path), QList<QStringList>{captions});
}

void TestXlsxListWriter::suffix_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("none") << "/tmp/客户" << "/tmp/客户.xlsx";
    QTest::newRow("given") << "/tmp/客户.xlsx" << "/tmp/客户.xlsx";
    QTest::newRow("capitals") << "/tmp/a.XLSX" << "/tmp/a.XLSX";
    QTest::newRow("other") << "/tmp/a.xls" << "/tmp/a.xls.xlsx";
}

void TestXlsxListWriter::suffix()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(XlsxListWriter::withSuffix(chosen), written);
}

void TestXlsxListWriter::exportThroughTheDialog_data()
{
    QTest::addColumn<bool>("program");
    QTest::newRow("opened") << true;
    QTest::newRow("no program for it") << false;
}

void TestXlsxListWriter::exportThroughTheDialog()
{
    QFETCH(bool, program);
    Fixture f;
    Shell::setTestNoProgramForFiles(!program);
    // Chosen without the suffix: it is added once, the file opens afterwards.
    FileDialog::queueFileName(f.dir.filePath(QStringLiteral("list")));
    const QString written = exportListToXlsx(nullptr, Fixture::columns(), f.list);
    QCOMPARE(written, f.dir.filePath(QStringLiteral("list.xlsx")));
    QCOMPARE(f.files(), QStringList{QStringLiteral("list.xlsx")});
    QCOMPARE(readSheetRows(written).size(), 3);
    // Either way the user is told where the file went; without a program, that it stays shut.
    QCOMPARE(MessageBox::shown().size(), 1);
    if (program) {
        QCOMPARE(Shell::opened(), QList<QUrl>{QUrl::fromLocalFile(written)});
        QCOMPARE(lastMessage(), QStringLiteral("已导出到：") + written);
        QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Information);
    } else {
        QVERIFY(Shell::opened().isEmpty());
        QCOMPARE(lastMessage(),
                 QStringLiteral("已导出到：") + written + QStringLiteral("，但没有找到能打开它的程序。"));
        QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Warning);
    }

    // Cancelled: nothing written, nothing opened, nothing said.
    FileDialog::queueFileName({});
    QCOMPARE(exportListToXlsx(nullptr, Fixture::columns(), f.list), QString());
    QCOMPARE(f.files().size(), 1);
    QCOMPARE(Shell::opened().size(), program ? 1 : 0);
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestXlsxListWriter::failedWriteLeavesNothing_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QString>("cause");
    const QString noRight = QStringLiteral("没有写入这个位置的权限，资料没有保存。");
    const QString folderGone = QStringLiteral("文件夹已被移走或删除，资料没有保存。");
    QTest::newRow("read-only folder") << true << false << noRight;
    QTest::newRow("missing folder") << false << false << folderGone;
    // 列表导出EXCEL closes the workbook on a thread of its own: the failure comes back the same.
    QTest::newRow("read-only folder, exported") << true << true << noRight;
    QTest::newRow("missing folder, exported") << false << true << folderGone;
}

void TestXlsxListWriter::failedWriteLeavesNothing()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, exported);
    QFETCH(QString, cause);
    if (readOnly && geteuid() == 0)
        QSKIP("the superuser writes into read-only folders");
    Fixture f;
    QString folder = f.dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkdir(folder));
    if (readOnly)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    else
        folder += QStringLiteral("/missing");
    const QString path = folder + QStringLiteral("/list.xlsx");
    try {
        if (exported) {
            FileDialog::queueFileName(path);
            exportListToXlsx(nullptr, Fixture::columns(), f.list);
        } else {
            XlsxListWriter::write(path, Fixture::columns(), f.list);
        }
        QFAIL("the write should have failed");
    } catch (const UserRefusal& e) {
        QCOMPARE(e.message(), QStringLiteral("无法写入文件：") + path + u'\n' + cause);
    }
    // Nothing opened and nothing said: the caller reports the failure.
    QVERIFY(Shell::opened().isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(f.dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
             QStringList());
    QFile::setPermissions(f.dir.filePath(QStringLiteral("out")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestXlsxListWriter::progressOfALongExport_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a short list: no dialog") << 40 << false;
    QTest::newRow("just too short") << int(WorkProgress::defaultShownFrom) - 1 << false;
    QTest::newRow("a long list") << int(WorkProgress::defaultShownFrom) + 1500 << true;
}

void TestXlsxListWriter::progressOfALongExport()
{
    QFETCH(int, rows);
    QFETCH(bool, shown);
    Fixture f;
    f.list.open(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < ?) SELECT i AS custID, 'name' || i AS namefull FROM n "
                               "ORDER BY i"),
                {rows});
    QCOMPARE(f.list.count(), rows);

    // What the user sees while the rows are written: the dialog's texts and bar, as often as the
    // program lets the windows repaint.
    QStringList texts;
    int value = -1;
    int maximum = -1;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (texts.isEmpty() || texts.constLast() != dialog->labelText())
            texts.append(dialog->labelText());
        value = dialog->value();
        maximum = dialog->maximum();
    });
    watch.start();
    FileDialog::queueFileName(f.dir.filePath(QStringLiteral("long")));
    const QList<ListColumn> columns = {{QStringLiteral("序号"), {}},
                                       {QStringLiteral("客户全称"), QStringLiteral("namefull")}};
    const QString written = exportListToXlsx(nullptr, columns, f.list);
    watch.stop();

    const QList<QStringList> sheet = readSheetRows(written);
    QCOMPARE(sheet.size(), rows + 1);
    QCOMPARE(sheet.constLast(), (QStringList{QString::number(rows), QStringLiteral("name%1").arg(rows)}));
    QCOMPARE(lastMessage(), QStringLiteral("已导出到：") + written);
    if (!shown) {
        QCOMPARE(texts, QStringList());
    } else {
        QVERIFY2(texts.size() >= 2, qPrintable(texts.join(u'|')));
        QCOMPARE(texts.constFirst(), QStringLiteral("已处理 0 / %1 行").arg(rows));
        QCOMPARE(texts.constLast(), QStringLiteral("已处理 %1 / %1 行").arg(rows));
        QCOMPARE(value, maximum);
    }
    // The dialog is gone once the file is written, before the message.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<QProgressDialog*>(window) && window->isVisible()));
}

ORB_TEST(TestXlsxListWriter)
} // namespace tst_xlsx_list_writer
#include "tst_xlsx_list_writer.moc"
