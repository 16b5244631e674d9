// The import column chooser 选择导入EXCEL的数据项: its candidates per Tag, the file's first row as
// references, the moves, the required captions and the hand-back to the tab's list and field.

#include "ImportSheets.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/Texcelcust.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_excelcust {

using namespace orb;
using namespace orb::test;

namespace {

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

void pick(QListWidget* list, const QString& caption)
{
    const QList<QListWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
}

void setCaptions(Database& db, const QVariantMap& captions)
{
    db.exec(QStringLiteral("DELETE FROM fieldinfo"));
    addRow(db, QStringLiteral("fieldinfo"), captions);
}

} // namespace

class TestExcelcust : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() { MessageBox::clearShown(); }
    void candidates_data();
    void candidates();
    void references();
    void movesAndOrder();
    void requiredCaptions_data();
    void requiredCaptions();

private:
    QTemporaryDir dir_;
    QListWidget targetList_;
    QLineEdit targetText_;
};

void TestExcelcust::candidates_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("expected");
    const QStringList fixed = {"客户全称", "负责人", "职务", "行业", "地区", "电话", "传真", "手机", "邮编", "EMAIL", "地址", "网址", "简介"};
    QStringList customers = fixed;
    customers.insert(1, QStringLiteral("客户简称"));
    QTest::newRow("customers") << int(ImportTag::Customers) << customers + QStringList{"年营业额", "员工数"};
    QTest::newRow("raw data") << int(ImportTag::RawData)
                              << QStringList{importIgnoredColumn()} + fixed + QStringList{"来源", "规模"};
}

void TestExcelcust::candidates()
{
    QFETCH(int, tag);
    QFETCH(QStringList, expected);
    TestDatabase database;
    // Gaps and blanks offer nothing; the order is the field order.
    setCaptions(database.db(), {{"c1", "年营业额"}, {"c2", "  "}, {"c4", " 员工数 "}, {"m2", "来源"}, {"m5", ""}, {"m12", "规模"}});
    auto* dialog = new Texcelcust(nullptr, database.db(), ImportTag(tag), {{}, &targetList_, &targetText_});
    QCOMPARE(texts(dialog->ListBox1), expected);
    QCOMPARE(dialog->ListBox3->count(), 0);
    QCOMPARE(dialog->ListBox2->count(), 0);
    QVERIFY(MessageBox::shown().isEmpty());
    delete dialog;
}

void TestExcelcust::references()
{
    TestDatabase database;
    const QString path = dir_.filePath(QStringLiteral("header.xlsx"));
    writeSheet(path, {{QStringLiteral(" 名称 "), QString(), QStringLiteral("电话")}, {QStringLiteral("甲")}});
    auto* dialog = new Texcelcust(nullptr, database.db(), ImportTag::RawData, {QStringLiteral(" ") + path, &targetList_, &targetText_});
    const QStringList refs = texts(dialog->ListBox3);
    QCOMPARE(refs.size(), 50);
    QCOMPARE(refs.mid(0, 4), (QStringList{QStringLiteral("名称"), QString(), QStringLiteral("电话"), QString()}));
    QCOMPARE(refs.count(QString()), 48);
    delete dialog;

    // A file the reader refuses: its text, and the chooser without references.
    const QString damaged = dir_.filePath(QStringLiteral("damaged.xlsx"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 not really a zip");
    file.close();
    dialog = new Texcelcust(nullptr, database.db(), ImportTag::RawData, {damaged, &targetList_, &targetText_});
    QCOMPARE(dialog->ListBox3->count(), 0);
    QVERIFY(dialog->ListBox1->count() > 0);
    QCOMPARE(lastMessage(), QStringLiteral("文件已损坏，无法读取。"));
    delete dialog;
}

void TestExcelcust::movesAndOrder()
{
    TestDatabase database;
    QPointer<Texcelcust> dialog = new Texcelcust(nullptr, database.db(), ImportTag::RawData, {{}, &targetList_, &targetText_});
    const QString ignored = importIgnoredColumn();
    // Nothing selected: nothing moves.
    dialog->SpeedButton1Click();
    QCOMPARE(dialog->ListBox2->count(), 0);
    for (const QString& caption : {ignored, QStringLiteral("电话"), ignored, QStringLiteral("客户全称")}) {
        pick(dialog->ListBox1, caption);
        dialog->SpeedButton1->click();
    }
    QCOMPARE(texts(dialog->ListBox2), (QStringList{ignored, QStringLiteral("电话"), ignored, QStringLiteral("客户全称")}));
    QCOMPARE(dialog->ListBox1->findItems(ignored, Qt::MatchExactly).size(), 1);
    QVERIFY(dialog->ListBox1->findItems(QStringLiteral("电话"), Qt::MatchExactly).isEmpty());

    // Up at the top and down at the bottom stay; otherwise one place, still selected.
    dialog->ListBox2->setCurrentRow(0);
    dialog->SpeedButton2->click();
    QCOMPARE(dialog->ListBox2->currentRow(), 0);
    dialog->ListBox2->setCurrentRow(3);
    dialog->SpeedButton3->click();
    QCOMPARE(dialog->ListBox2->currentRow(), 3);
    dialog->SpeedButton2->click();
    QCOMPARE(texts(dialog->ListBox2), (QStringList{ignored, QStringLiteral("电话"), QStringLiteral("客户全称"), ignored}));
    QCOMPARE(dialog->ListBox2->currentRow(), 2);
    dialog->ListBox2->setCurrentRow(0);
    dialog->SpeedButton3->click();
    QCOMPARE(texts(dialog->ListBox2), (QStringList{QStringLiteral("电话"), ignored, QStringLiteral("客户全称"), ignored}));
    QCOMPARE(dialog->ListBox2->currentRow(), 1);

    // << puts a caption back at the end; an ignored column goes without a second copy.
    dialog->SpeedButton5->click();
    QCOMPARE(dialog->ListBox1->findItems(ignored, Qt::MatchExactly).size(), 1);
    dialog->ListBox2->setCurrentRow(0);
    dialog->SpeedButton5->click();
    QCOMPARE(dialog->ListBox1->item(dialog->ListBox1->count() - 1)->text(), QStringLiteral("电话"));
    QCOMPARE(texts(dialog->ListBox2), (QStringList{QStringLiteral("客户全称"), ignored}));

    dialog->Button1->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(texts(&targetList_), (QStringList{QStringLiteral("客户全称"), ignored}));
    QCOMPARE(targetText_.text(), QStringLiteral("客户全称  （忽略此列）  "));
    QTRY_VERIFY(dialog.isNull()); // deleted on close
}

void TestExcelcust::requiredCaptions_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("message");
    QTest::newRow("customers, both missing") << int(ImportTag::Customers) << QStringList{"电话"} << QStringLiteral("<客户全称>一定得选上!");
    QTest::newRow("customers, short name missing") << int(ImportTag::Customers) << QStringList{"客户全称"} << QStringLiteral("<客户简称>一定得选上!");
    QTest::newRow("customers, both") << int(ImportTag::Customers) << QStringList{"客户简称", "客户全称"} << QString();
    QTest::newRow("raw data, missing") << int(ImportTag::RawData) << QStringList{"电话"} << QStringLiteral("<客户全称>一定得选上!");
    QTest::newRow("raw data, contained") << int(ImportTag::RawData) << QStringList{"原客户全称"} << QString();
}

void TestExcelcust::requiredCaptions()
{
    QFETCH(int, tag);
    QFETCH(QStringList, chosen);
    QFETCH(QString, message);
    TestDatabase database;
    setCaptions(database.db(), {{"c1", "原客户全称"}, {"m1", "原客户全称"}});
    targetList_.clear();
    targetList_.addItem(QStringLiteral("before"));
    targetText_.setText(QStringLiteral("before  "));
    QPointer<Texcelcust> dialog = new Texcelcust(nullptr, database.db(), ImportTag(tag), {{}, &targetList_, &targetText_});
    dialog->show();
    for (const QString& caption : chosen) {
        pick(dialog->ListBox1, caption);
        dialog->SpeedButton1Click();
    }
    dialog->Button1->click();
    if (message.isEmpty()) {
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(texts(&targetList_), chosen);
        QVERIFY(targetText_.text().endsWith(QStringLiteral("  ")));
        QTRY_VERIFY(dialog.isNull());
    } else {
        QCOMPARE(lastMessage(), message);
        QVERIFY(dialog->isVisible());
        QCOMPARE(texts(&targetList_), QStringList{QStringLiteral("before")});
        QCOMPARE(targetText_.text(), QStringLiteral("before  "));
        delete dialog;
    }
}

ORB_TEST(TestExcelcust)
} // namespace tst_excelcust
#include "tst_excelcust.moc"
