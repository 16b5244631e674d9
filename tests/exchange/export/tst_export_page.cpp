// The tab 数据导出 on a plain host widget, and its column chooser 选择导出数据项: the set-up and
// the kind choice, the chooser's moves for each kind, and 确定导出 with its refusals, its
// question before replacing a typed file, its success message, and the window turning while it
// writes.

#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "exchange/export/DataExportPage.h"
#include "exchange/export/TExpertItem.h"
#include "platform/Clock.h"
#include "platform/TextFile.h"
#include "platform/db/Database.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/ModalDialogs.h"
#include "support/SheetRows.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_export_page {

using namespace orb;
using namespace orb::test;

namespace {

// PageFixture pins the clock to this day, so the range that setUp() fills in can be compared
// exactly: from 1 March 2024, the first of the month, to 20 March.
const QDate today(2024, 3, 20);

QStringList listTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// A file that can't be opened reads as empty, so a missing file and an empty one look alike here.
// Where absence itself matters, the tests ask QFileInfo::exists instead.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tab on a host widget; the session holds the export right.
struct PageFixture {
    TestEnvironment env;
    TestDatabase tdb;
    TDataModule1 dm;
    TDataModule2 dm2;
    // Built from dm and dm2, so it must stay declared after them. host comes later still and is
    // therefore destroyed first, while the context and the data modules are alive.
    AppContext context{dm, dm2};
    QWidget host;
    DataExportPage* page = nullptr;

    PageFixture()
    {
        // The clock is set before the page is built, and the destructor releases it so that the
        // fixed time does not leak into the next test.
        Clock::setFixed(QDateTime(today, QTime(9, 0)));
        // The captions are saved as a whole map, so the stored ones are read first and only two
        // are put in. d2 is the caption of the orders' field2: the column 预算 exports the value
        // stored there.
        UserCaptions captions = readUserCaptions(tdb.db());
        captions.insert(QStringLiteral("d2"), QStringLiteral("预算"));
        captions.insert(QStringLiteral("s1"), QStringLiteral("商机来源网站"));
        saveUserCaptions(tdb.db(), captions);
        // Orders 1 to 3 get 100, 200 and 300 in field2 and the names 客户1 to 客户3. No creation date
        // is given, which is why an export limited to a date range finds none of them.
        for (int id = 1; id <= 3; ++id)
            addRow(tdb.db(), QStringLiteral("orders"),
                   {{QStringLiteral("orderID"), id},
                    {QStringLiteral("namefull"), QStringLiteral("客户%1").arg(id)},
                    {QStringLiteral("field2"), id * 100}});
        // The connection moves from tdb to dm here. Everything above has to be written through tdb
        // before this line; afterwards the database is reached through db().
        dm.setConnection(tdb.take());
        // The right that 确定导出 needs; exportRefusals takes it away again to see the button do
        // nothing.
        context.session().setRights({QStringLiteral("e3")});
        host.setWindowTitle(QStringLiteral("主窗口"));
        page = new DataExportPage(&host, context);
        host.resize(760, 620);
        host.show();
        // Starts the record of messages empty, so that a count or a last message in a test comes
        // from the test's own clicks.
        MessageBox::clearShown();
    }
    ~PageFixture() { Clock::release(); }
    Database& db() { return *dm.ADOConnection1(); }

    // The button ids in the group are the ExportKind values. The button is clicked, not just
    // checked, so that the page reacts as it does to a user.
    void chooseKind(ExportKind kind) { page->RadioGroup3Items->button(int(kind))->click(); }
    // Puts the captions straight into the page's chosen list without opening the chooser,
    // replacing what was there. The order given is the order of the exported columns.
    void chooseColumns(const QStringList& captions)
    {
        page->ListBox3->clear();
        page->ListBox3->addItems(captions);
    }
};

} // namespace

class TestExportPage : public QObject {
    Q_OBJECT

private slots:
    void setUpAndKinds();
    void chooserOffers_data();
    void chooserOffers();
    void chooserMoves();
    void chooserOpensModallyAndOnlyConfirmReplaces();
    void exportRefusals();
    void exportWrites();
    void replacingAFile();
    void exportRunsWhileTheWindowTurns_data();
    void exportRunsWhileTheWindowTurns();
};

// Goes through three ways into the page: setUp() while on orders, a change of kind, and setUp()
// while on another kind. Before each the controls are filled with values that differ from the
// defaults, so that a control left alone can be told from one that was reset.
void TestExportPage::setUpAndKinds()
{
    PageFixture f;
    DataExportPage& p = *f.page;
    const UserCaptions captions = readUserCaptions(f.db());
    p.setUp();
    QCOMPARE(p.kind(), ExportKind::Orders);
    QVERIFY(p.RadioButton12->isChecked());
    QVERIFY(!p.CheckBox20->isChecked());
    QCOMPARE(p.ComboBox148->currentText(), QStringLiteral("创建日期"));
    QCOMPARE(p.ComboBox283->currentText(), QStringLiteral("创建人"));
    QCOMPARE(p.DateTimePicker83->date(), QDate(2024, 3, 1));
    QCOMPARE(p.DateTimePicker84->date(), today);
    QCOMPARE(items(p.ComboBox152), exportQueryItems(ExportKind::Orders, captions));
    // 预算 is the caption the fixture gave d2, so this shows that user captions come after the fixed
    // ones in the query list.
    QCOMPARE(items(p.ComboBox152).last(), QStringLiteral("预算"));
    QCOMPARE(items(p.ComboBox148), exportDateCaptions(ExportKind::Orders));
    QCOMPARE(items(p.ComboBox283), exportPersonCaptions(ExportKind::Orders));

    // Opening the page again on orders keeps the user's choices but resets the range.
    const auto fill = [&p] {
        p.ListBox3->addItem(QStringLiteral("客户全称"));
        p.Edit185->setText(QStringLiteral("/tmp/a"));
        p.ComboBox174->setEditText(QStringLiteral("张三"));
        p.ComboBox152->setEditText(QStringLiteral("地区"));
        p.Edit184->setText(QStringLiteral("北京"));
        p.CheckBox20->setChecked(true);
        p.ComboBox148->setEditText(QStringLiteral("回款日期"));
        p.DateTimePicker83->setDate(QDate(2023, 1, 1));
    };
    fill();
    p.setUp();
    QCOMPARE(listTexts(p.ListBox3), QStringList{QStringLiteral("客户全称")});
    QCOMPARE(p.Edit185->text(), QStringLiteral("/tmp/a"));
    QCOMPARE(p.ComboBox174->currentText(), QStringLiteral("张三"));
    QCOMPARE(p.ComboBox152->currentText(), QStringLiteral("地区"));
    QCOMPARE(p.Edit184->text(), QStringLiteral("北京"));
    QVERIFY(!p.CheckBox20->isChecked());
    QCOMPARE(p.ComboBox148->currentText(), QStringLiteral("创建日期"));
    QCOMPARE(p.DateTimePicker83->date(), QDate(2024, 3, 1));

    // Another kind empties the choices and refills the lists with its own.
    fill();
    f.chooseKind(ExportKind::Opportunities);
    QCOMPARE(p.kind(), ExportKind::Opportunities);
    QCOMPARE(p.ListBox3->count(), 0);
    QCOMPARE(p.Edit185->text(), QString());
    QCOMPARE(p.ComboBox174->currentText(), QString());
    QCOMPARE(p.ComboBox152->currentText(), QString());
    QCOMPARE(p.Edit184->text(), QString());
    QVERIFY(!p.CheckBox20->isChecked());
    QCOMPARE(p.ComboBox148->currentText(), QStringLiteral("创建日期"));
    QCOMPARE(p.ComboBox283->currentText(), QStringLiteral("创建人"));
    QCOMPARE(items(p.ComboBox152), exportQueryItems(ExportKind::Opportunities, captions));
    QCOMPARE(items(p.ComboBox283), exportPersonCaptions(ExportKind::Opportunities));

    // Opening the page on another kind goes back to orders, emptied.
    fill();
    f.chooseKind(ExportKind::Sources);
    // Choosing the kind has just emptied the list, so an item is added afterwards. Otherwise the
    // empty list checked below would prove nothing about setUp().
    p.ListBox3->addItem(QStringLiteral("标题"));
    p.setUp();
    QCOMPARE(p.kind(), ExportKind::Orders);
    QCOMPARE(p.ListBox3->count(), 0);
    QCOMPARE(items(p.ComboBox148), exportDateCaptions(ExportKind::Orders));
    QVERIFY(saveWindowShot(&f.host, QStringLiteral("export_page.png")));
}

// The tag is the kind's number plus one, so 1 is orders and 5 is the sources. The last column
// holds the user captions expected at the end of the offer, in order: for customers 规模 from c5,
// then 来源网站 from m12, which raw data offers too.
void TestExportPage::chooserOffers_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("firstFixed");
    QTest::addColumn<QStringList>("userCaptions");
    QTest::newRow("1 订单") << 1 << "跟单工作号" << QStringList{"预算", "工期"};
    QTest::newRow("2 商机") << 2 << "商机编号" << QStringList{"渠道"};
    QTest::newRow("3 客户") << 3 << "客户编号" << QStringList{"规模", "来源网站"};
    QTest::newRow("4 原始资料") << 4 << "原始资料编号" << QStringList{"来源网站"};
    QTest::newRow("5 资源库") << 5 << "资源库编号" << QStringList{"评级"};
}

// Each Tag offers its kind's fixed captions, then its user captions without the gaps.
void TestExportPage::chooserOffers()
{
    QFETCH(int, tag);
    QFETCH(QString, firstFixed);
    QFETCH(QStringList, userCaptions);
    PageFixture f;
    UserCaptions captions = readUserCaptions(f.db());
    // All stored captions are emptied first, also the two the fixture put in, so that just the
    // ones inserted below can turn up in an offer.
    for (auto it = captions.begin(); it != captions.end(); ++it)
        it.value().clear();
    captions.insert(QStringLiteral("d3"), QStringLiteral("预算"));
    // The spaces around 工期 must be trimmed in the offer, and d4 below, made of spaces alone,
    // counts as no caption and is left out.
    captions.insert(QStringLiteral("d9"), QStringLiteral(" 工期 "));
    captions.insert(QStringLiteral("d4"), QStringLiteral("   "));
    captions.insert(QStringLiteral("s10"), QStringLiteral("渠道"));
    captions.insert(QStringLiteral("c5"), QStringLiteral("规模"));
    captions.insert(QStringLiteral("m12"), QStringLiteral("来源网站"));
    captions.insert(QStringLiteral("z2"), QStringLiteral("评级"));
    saveUserCaptions(f.db(), captions);

    // The captions must be saved before this line, because the offer is compared right after
    // construction, without showing the window.
    TExpertItem chooser(&f.host, f.db(), tag, f.page->ListBox3);
    // The chooser is a local variable here. If closing it deleted it, it would be destroyed a
    // second time at the end of the test.
    chooser.setAttribute(Qt::WA_DeleteOnClose, false);
    const QStringList offered = listTexts(chooser.ListBox1);
    QCOMPARE(offered, exportColumnCaptions(ExportKind(tag - 1), captions));
    QCOMPARE(offered.first(), firstFixed);
    // Takes as many captions from the end as the row expects. Together with the comparison with
    // exportColumnCaptions() this pins both the content and the place of the user captions.
    QCOMPARE(offered.mid(offered.size() - userCaptions.size()), userCaptions);
    QCOMPARE(chooser.ListBox2->count(), 0);
}

// One chooser is driven through all its buttons in turn, and each step starts from the lists the
// step before left. A step put in or taken out changes what the later ones expect.
void TestExportPage::chooserMoves()
{
    PageFixture f;
    TExpertItem chooser(&f.host, f.db(), 5, f.page->ListBox3);
    chooser.setAttribute(Qt::WA_DeleteOnClose, false);
    chooser.show();
    QListWidget* offered = chooser.ListBox1;
    QListWidget* chosen = chooser.ListBox2;
    const QStringList all = listTexts(offered);
    // A text that isn't in the list gives a null item, which leaves nothing selected, so the move
    // that follows shows up as a failed comparison.
    const auto pick = [](QListWidget* list, const QString& text) {
        list->setCurrentItem(list->findItems(text, Qt::MatchExactly).value(0));
    };

    chooser.SpeedButton1->click(); // nothing selected: nothing moves
    QCOMPARE(chosen->count(), 0);
    pick(offered, QStringLiteral("标题"));
    chooser.SpeedButton1->click();
    pick(offered, QStringLiteral("网址"));
    chooser.SpeedButton1->click();
    QCOMPARE(listTexts(chosen), (QStringList{"标题", "网址"}));
    QVERIFY(!listTexts(offered).contains(QStringLiteral("标题")));

    pick(chosen, QStringLiteral("标题"));
    chooser.SpeedButton5->click();
    QCOMPARE(listTexts(chosen), QStringList{QStringLiteral("网址")});
    // A caption sent back goes to the end of the offer, not to its former place.
    QCOMPARE(listTexts(offered).last(), QStringLiteral("标题"));

    // 全选 copies what is offered; >> then only takes a chosen caption out of the offer.
    chooser.SpeedButton4->click();
    // 网址 is chosen at this point but no longer offered. Because 全选 replaces the chosen list by the
    // offer, 网址 is now in neither list, which the size check further down counts on.
    const QStringList offeredNow = listTexts(offered);
    QCOMPARE(listTexts(chosen), offeredNow);
    QVERIFY(!offeredNow.contains(QStringLiteral("网址")));
    pick(offered, QStringLiteral("类型"));
    chooser.SpeedButton1->click();
    QCOMPARE(listTexts(chosen), offeredNow);
    QVERIFY(!listTexts(offered).contains(QStringLiteral("类型")));
    // << of a caption still offered does not offer it twice.
    pick(chosen, QStringLiteral("标题"));
    chooser.SpeedButton5->click();
    QCOMPARE(listTexts(offered).count(QStringLiteral("标题")), 1);

    // 上移 and 下移, at both ends and in between.
    chooser.SpeedButton6->click();
    QCOMPARE(chosen->count(), 0);
    QCOMPARE(listTexts(offered).size(), all.size() - 2); // 网址 and 类型 were taken out
    // Plain letters added by hand, since moving up and down depends on the place in the list and
    // not on the caption.
    chosen->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The rows run in sequence, each from the order the row before left. SpeedButton2 moves up and
    // SpeedButton3 down: A goes from first to second to third, stays there on a further press,
    // then C climbs from second to first and stays.
    const struct {
        const char* selected;
        QToolButton* button;
        QStringList order;
    } moves[] = {
        {"A", chooser.SpeedButton2, {"A", "B", "C"}},
        {"A", chooser.SpeedButton3, {"B", "A", "C"}},
        {"A", chooser.SpeedButton3, {"B", "C", "A"}},
        {"A", chooser.SpeedButton3, {"B", "C", "A"}},
        {"C", chooser.SpeedButton2, {"C", "B", "A"}},
        {"C", chooser.SpeedButton2, {"C", "B", "A"}},
    };
    for (const auto& move : moves) {
        pick(chosen, QString::fromUtf8(move.selected));
        move.button->click();
        QCOMPARE(listTexts(chosen), move.order);
        // The selection has to travel with the moved caption, so that pressing the button
        // repeatedly keeps moving the same one.
        QCOMPARE(chosen->currentItem()->text(), QString::fromUtf8(move.selected));
    }
    QVERIFY(saveWindowShot(&chooser, QStringLiteral("export_chooser.png")));
}

void TestExportPage::chooserOpensModallyAndOnlyConfirmReplaces()
{
    PageFixture f;
    f.chooseKind(ExportKind::RawData);
    f.page->ListBox3->addItem(QStringLiteral("旧的"));
    // Becomes null once the chooser is destroyed, which shows that the page's own chooser deletes
    // itself on closing. The deletion can come after the click has returned, hence the waiting
    // checks below.
    QPointer<QWidget> opened;
    int tag = 0;
    // Closed without 确定: the chosen list stays.
    whenModalShown([&](QWidget* modal) {
        auto* chooser = qobject_cast<TExpertItem*>(modal);
        QVERIFY(chooser);
        opened = chooser;
        tag = chooser->tag();
        // Fills the chooser's list before closing, so that a list wrongly taken over would differ
        // from 旧的.
        chooser->SpeedButton4->click();
        chooser->close();
    });
    f.page->SpeedButton366->click();
    QCOMPARE(tag, 4);
    QTRY_VERIFY(opened.isNull());
    QCOMPARE(listTexts(f.page->ListBox3), QStringList{QStringLiteral("旧的")});

    whenModalShown([&](QWidget* modal) {
        auto* chooser = qobject_cast<TExpertItem*>(modal);
        QVERIFY(chooser);
        opened = chooser;
        // The second row is taken before the first, so the result must be in the order of
        // choosing, 客户全称 before 原始资料编号, and not in the order of the offer. Taking row 1 out leaves
        // row 0 where it was.
        chooser->ListBox1->setCurrentRow(1);
        chooser->SpeedButton1->click();
        chooser->ListBox1->setCurrentRow(0);
        chooser->SpeedButton1->click();
        chooser->Button1->click();
    });
    f.page->SpeedButton366->click();
    QTRY_VERIFY(opened.isNull());
    QCOMPARE(listTexts(f.page->ListBox3), (QStringList{"客户全称", "原始资料编号"}));
}

// Each step clears the reason of the refusal before it, so the refusals are met one at a time: no
// columns, no file name, a column that is gone, and last no right.
void TestExportPage::exportRefusals()
{
    PageFixture f;
    DataExportPage& p = *f.page;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a"));
    p.RadioButton14->setChecked(true);

    p.Edit185->setText(target);
    p.SpeedButton264->click();
    QCOMPARE(lastMessage(), QStringLiteral("请选择导出的数据项!"));

    f.chooseColumns({QStringLiteral("订单编号"), QStringLiteral("预算")});
    // A name of spaces alone is refused like an empty one.
    p.Edit185->setText(QStringLiteral("   "));
    p.SpeedButton264->click();
    QCOMPARE(lastMessage(), QStringLiteral("请确定数据导出的目录和文件名!"));

    // A caption emptied since it was chosen.
    p.Edit185->setText(target);
    // The page's list still holds 预算 while the stored caption is emptied behind its back. The
    // refusal shows that captions are looked up again when exporting, not just when choosing.
    UserCaptions captions = readUserCaptions(f.db());
    captions.insert(QStringLiteral("d2"), QString());
    saveUserCaptions(f.db(), captions);
    p.SpeedButton264->click();
    QCOMPARE(lastMessage(), QStringLiteral("导出项<预算>已不存在，请重新选择导出的数据项。"));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".txt")));
    QCOMPARE(f.host.windowTitle(), QStringLiteral("主窗口"));

    // Without the right nothing happens.
    f.chooseColumns({QStringLiteral("订单编号")});
    f.context.session().setRights({});
    // The earlier refusals have left messages, so they are cleared; an empty last message then
    // means that nothing was said at all.
    MessageBox::clearShown();
    p.SpeedButton264->click();
    QCOMPARE(lastMessage(), QString());
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".txt")));
}

void TestExportPage::exportWrites()
{
    PageFixture f;
    DataExportPage& p = *f.page;
    QTemporaryDir dir;
    f.chooseColumns({QStringLiteral("订单编号"), QStringLiteral("预算"), QStringLiteral("客户全称")});
    p.RadioButton14->setChecked(true);
    // The spaces around the path must be trimmed, and a name that already ends in .txt must not
    // get the ending twice.
    p.Edit185->setText(QStringLiteral("  ") + dir.filePath(QStringLiteral("a.txt")) + QStringLiteral(" "));
    p.CheckBox20->setChecked(true);
    p.ComboBox152->setEditText(QStringLiteral("客户全称"));
    p.Edit184->setText(QStringLiteral("客户2"));
    p.SpeedButton264->click();
    const QString written = dir.filePath(QStringLiteral("a.txt"));
    QCOMPARE(lastMessage(), QStringLiteral("数据已成功导出,导出的数据文件在") + written);
    QCOMPARE(f.host.windowTitle(), QStringLiteral("主窗口"));
    // The date range is on, but no order was created this month: the titles alone.
    QCOMPARE(fileBytes(written), encodeGb18030(QStringLiteral("订单编号\t预算\t客户全称")));

    p.CheckBox20->setChecked(false);
    // The answer must be queued before the button opens the dialog. Its trailing spaces have to be
    // gone from the edit box afterwards.
    FileDialog::queueFileName(dir.filePath(QStringLiteral("b")) + QStringLiteral("  "));
    p.SpeedButton365->click();
    QCOMPARE(p.Edit185->text(), dir.filePath(QStringLiteral("b")));
    // The name b has no ending; the chosen format adds .htm, and the message names the completed
    // file.
    p.RadioButton13->setChecked(true);
    p.SpeedButton264->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据已成功导出,导出的数据文件在")
                                + dir.filePath(QStringLiteral("b.htm")));
    const QByteArray html = fileBytes(dir.filePath(QStringLiteral("b.htm")));
    // The date range is off now but the query for 客户2 still stands, so only order 2 is written,
    // with 2 × 100 = 200 under 预算. The columns follow the chosen order.
    QVERIFY(html.contains(encodeGb18030(QStringLiteral("<tr><td>2</td><td>200</td><td>客户2</td></tr>"))));
    QVERIFY(!html.contains(encodeGb18030(QStringLiteral("客户1"))));
}

void TestExportPage::replacingAFile()
{
    PageFixture f;
    DataExportPage& p = *f.page;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("旧.txt"));
    QVERIFY(writeFileAtomically(file, "old"));
    f.chooseColumns({QStringLiteral("订单编号")});
    p.RadioButton14->setChecked(true);
    // The title and the three order numbers, separated by line breaks with none at the end.
    // Comparing whole bytes also shows that nothing of the old content remains.
    const QByteArray exported = encodeGb18030(QStringLiteral("订单编号\r\n1\r\n2\r\n3"));

    // Typed: asked first; 否 writes nothing.
    p.Edit185->setText(dir.filePath(QStringLiteral("旧")));
    MessageBox::queueAnswer(MessageBox::Answer::No);
    p.SpeedButton264->click();
    QCOMPARE(lastMessage(), QStringLiteral("文件已存在，要替换吗？"));
    QCOMPARE(fileBytes(file), QByteArray("old"));
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton264->click();
    QCOMPARE(lastMessage(), DataExportPage::doneMessage(file));
    QCOMPARE(fileBytes(file), exported);

    // Chosen in the save dialog, which asked already: replaced without a question.
    QVERIFY(writeFileAtomically(file, "old"));
    FileDialog::queueFileName(file);
    p.SpeedButton365->click();
    // Cleared so that the count of one below stands for the success message alone, with no
    // question before it.
    MessageBox::clearShown();
    p.SpeedButton264->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), DataExportPage::doneMessage(file));
    QCOMPARE(fileBytes(file), exported);
}

// 确定导出 writes off the window's thread: while it runs, the window's event loop turns (a call
// queued before the click runs with the busy caption up and no message yet); the file is the one
// the export itself writes for the same choice, in each format.
void TestExportPage::exportRunsWhileTheWindowTurns_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("xlsx") << int(ExportFormat::Excel);
    QTest::newRow("txt") << int(ExportFormat::Txt);
}

void TestExportPage::exportRunsWhileTheWindowTurns()
{
    QFETCH(int, format);
    PageFixture f;
    DataExportPage& p = *f.page;
    QTemporaryDir dir;
    const QStringList columns{QStringLiteral("订单编号"), QStringLiteral("预算"), QStringLiteral("客户全称")};
    f.chooseColumns(columns);
    const auto chosen = ExportFormat(format);
    (chosen == ExportFormat::Excel ? p.RadioButton12 : p.RadioButton14)->setChecked(true);
    // The ending is already part of the typed name, so the path in the success message can be
    // compared with this one directly.
    const QString written = exportFileName(dir.filePath(QStringLiteral("页")), chosen);
    p.Edit185->setText(written);

    QString captionMeanwhile;
    // Starts at a value no count can have: if the queued call never ran, the comparison with 0
    // fails.
    qsizetype messagesMeanwhile = -1;
    // Queued on purpose: a direct call would run here, before the click. The locals are captured
    // by reference, which works because the call is due to run inside the click, while they still
    // exist.
    QMetaObject::invokeMethod(
        &f.host,
        [&] {
            captionMeanwhile = f.host.windowTitle();
            messagesMeanwhile = MessageBox::shown().size();
        },
        Qt::QueuedConnection);
    // Returns only after the export is finished, although the event loop turns meanwhile; the
    // checks can therefore follow without waiting.
    p.SpeedButton264->click();
    QCOMPARE(captionMeanwhile, DataExportPage::busyCaption());
    QCOMPARE(messagesMeanwhile, qsizetype(0));
    QCOMPARE(lastMessage(), DataExportPage::doneMessage(written));
    QCOMPARE(f.host.windowTitle(), QStringLiteral("主窗口"));

    // Only kind, columns, format and file are set, as on the page, where no query or date range
    // was entered. It goes to a second file, and its three rows are the fixture's three orders.
    ExportRequest request;
    request.kind = ExportKind::Orders;
    request.columns = columns;
    request.format = chosen;
    request.file = exportFileName(dir.filePath(QStringLiteral("服务")), chosen);
    QCOMPARE(DataExport(f.db()).run(request), qint64(3));
    // A workbook is a zip package whose bytes can differ for the same cells, so its rows are
    // compared; a text file is compared byte by byte.
    if (chosen == ExportFormat::Excel)
        QCOMPARE(readSheetRows(written), readSheetRows(request.file));
    else
        QCOMPARE(fileBytes(written), fileBytes(request.file));
}

ORB_TEST(TestExportPage)
} // namespace tst_export_page
#include "tst_export_page.moc"
