// The raw-data editor offscreen: the required fields, the 21 columns over every mode with the
// opener's row, a refused write, a row deleted meanwhile, the proposal by region, and a
// screenshot.

#include "core/data/TDataModule1.h"
#include "core/rawdata/RawDataService.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OptionalDateEdit.h"
#include "prospects/records/Tmaterialform.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QCalendarWidget>

namespace tst_material_form {

using namespace orb;
using namespace orb::test;

namespace {

// The tests open the editor on one stored row, drive it through its widgets, and then compare the
// database, the shared list of the mode and the last message shown. Before each test init seeds
// the data and hands the connection to the data module, through which the test then reaches it.
// The editor helper opens the list of the mode and gives the dialog a callback that puts each
// saved record back into that list. The clock stands at this day until cleanup releases it.
const QDate today(2025, 6, 9);
const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");
const QString wang = QStringLiteral("王五");

// An identifier cannot be bound as a parameter, so the column goes into the statement text and
// only the id is bound. The result is trimmed: the seeded name ends in a blank and still equals
// the name without it.
QString stored(Database& db, const QString& column, qint64 id = 1)
{
    // `column` is a fixed name of the test.
    return trimmedValue(
        db.scalar(QStringLiteral("SELECT %1 FROM material WHERE matlID = ?").arg(column), {id}));
}

} // namespace

class TestMaterialForm : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;
    // Owns the connection once init has moved it here from database_, so tests must use db() and
    // not database_.
    std::unique_ptr<TDataModule1> module_;

    Database& db() { return *module_->ADOConnection1(); }
    // The context borrows the database and the module by plain pointer, so a dialog built from it
    // must be gone before cleanup resets module_. The default rep holds new2 and new7.
    MaterialFormContext context(const QString& rep = zhang)
    {
        MaterialFormContext c;
        c.db = &db();
        c.session.setCurrentRep(rep);
        c.dataModule = module_.get();
        return c;
    }
    // The editor on row 1, the mode's shared list showing it to the dialog's saves.
    std::unique_ptr<Tmaterialform> editor(MaterialMode mode, const QString& rep = zhang)
    {
        Dataset& list = module_->dataset(rawDataListOf(int(mode)));
        // The list is opened once per test; a second editor in the same mode reuses it. With a
        // single material row, list row 0 is the record being edited.
        if (!list.isOpen())
            list.open(QStringLiteral("SELECT * FROM material ORDER BY matlID"));
        auto w = std::make_unique<Tmaterialform>(
            context(rep), mode, 1,
            [&list](const RawDataRecord& record) { showStoredRawData(list, record); });
        w->show();
        return w;
    }
    // Both from and region may be 全部 in place of a rep or a region; target is the developer that
    // the rule names.
    void addRule(qint64 id, const QString& from, const QString& region, const QString& target)
    {
        addRow(db(), QStringLiteral("flowmaterial"),
               {{QStringLiteral("id"), id}, {QStringLiteral("xsdb"), from},
                {QStringLiteral("city"), region}, {QStringLiteral("devpman"), target}});
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheStoredRow();
    void nameAndRegionRequired_data();
    void nameAndRegionRequired();
    void columnsRoundTrip_data();
    void columnsRoundTrip();
    void refusedWriteKeepsTheFields();
    void deletedRecord();
    void regionProposal_data();
    void regionProposal();
    void closingCallsBackOnce();
    void screenshot();
};

void TestMaterialForm::init()
{
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    Database& d = database_->db();
    // The three users differ in their rights: zhang has new2 and new7, li only new2, wang neither.
    // This is what makes the developer box enabled for zhang and disabled for wang.
    addUser(d, {QStringLiteral("zhang"), QStringLiteral("x"), zhang,
                {QStringLiteral("new2"), QStringLiteral("new7")}, QStringLiteral("个人"),
                QStringLiteral("全组"), QStringLiteral("全组")});
    addUser(d, {QStringLiteral("li"), QStringLiteral("x"), li, {QStringLiteral("new2")},
                QStringLiteral("个人"), QStringLiteral("全组"), QStringLiteral("全组")});
    addUser(d, {QStringLiteral("wang"), QStringLiteral("x"), wang, {}, QStringLiteral("个人"),
                QStringLiteral("全组"), QStringLiteral("全组")});
    // The last argument is the province of the region. The dialog groups its region list by it and
    // takes the province from it when a region is chosen.
    addOption(d, QStringLiteral("地区"), QStringLiteral("杭州"), QStringLiteral("浙江"));
    addOption(d, QStringLiteral("地区"), QStringLiteral("宁波"), QStringLiteral("浙江"));
    addOption(d, QStringLiteral("地区"), QStringLiteral("苏州"), QStringLiteral("江苏"));
    addOption(d, QStringLiteral("相关行业"), QStringLiteral("食品"));
    addOption(d, QStringLiteral("相关行业"), QStringLiteral("设计"));
    addOption(d, QStringLiteral("开发状态"), QStringLiteral("未联系"));
    addOption(d, QStringLiteral("开发状态"), QStringLiteral("已联系"));
    addOption(d, QStringLiteral("开发结果"), QStringLiteral("未知线索"));
    addOption(d, QStringLiteral("开发结果"), QStringLiteral("获得线索"));
    addOption(d, QStringLiteral("职务"), QStringLiteral("采购经理"));
    addOption(d, QStringLiteral("职务"), QStringLiteral("院长"));
    // The collector and the developer are li while the session belongs to zhang, so a value
    // wrongly taken from the session would show. The devpsay text is there to prove that a save
    // leaves that column alone.
    addRow(d, QStringLiteral("material"),
           {{QStringLiteral("matlID"), 1},
            {QStringLiteral("namefull"), QStringLiteral("杭州西湖茶叶有限公司 ")},
            {QStringLiteral("city"), QStringLiteral("杭州")},
            {QStringLiteral("province"), QStringLiteral("浙江")},
            {QStringLiteral("calling"), QStringLiteral("食品")},
            {QStringLiteral("keyman"), QStringLiteral("陈静")},
            {QStringLiteral("keytitle"), QStringLiteral("采购经理")},
            {QStringLiteral("tel"), QStringLiteral("0571-88886666")},
            {QStringLiteral("collectman"), li}, {QStringLiteral("xsdb"), li},
            {QStringLiteral("collectdate"), QDate(2025, 6, 2)},
            {QStringLiteral("devpman"), li}, {QStringLiteral("devpdate"), QDate(2025, 6, 3)},
            {QStringLiteral("devpstate"), QStringLiteral("未联系")},
            {QStringLiteral("devpresult"), QStringLiteral("未知线索")},
            {QStringLiteral("tocust"), QStringLiteral("未生成")},
            {QStringLiteral("handleman"), QStringLiteral("未有")},
            {QStringLiteral("resume"), QStringLiteral("龙井茶生产商")},
            {QStringLiteral("devpsay"), QStringLiteral("春茶季前联系")}});
    module_ = std::make_unique<TDataModule1>();
    // Moving the connection comes after the seeding, which still writes through the reference
    // taken from database_.
    module_->setConnection(database_->take());
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    // Without this, a message from an earlier test could satisfy a check on lastMessage.
    MessageBox::clearShown();
}

void TestMaterialForm::cleanup()
{
    // Teardown runs against the order of creation: the module with the connection goes first, the
    // environment last.
    module_.reset();
    database_.reset();
    env_.reset();
    Clock::release();
}

void TestMaterialForm::opensOnTheStoredRow()
{
    auto w = editor(MaterialMode::Console);
    QCOMPARE(w->windowTitle(), QStringLiteral("修改资料"));
    QCOMPARE(w->Label1->text(), QStringLiteral("原始资料详情"));
    // The stored name ends in a blank; the field shows it trimmed.
    QCOMPARE(w->Edit3->text(), QStringLiteral("杭州西湖茶叶有限公司"));
    // The box shows the bare region although its list entry is indented by two blanks. Tests that
    // pick an entry must therefore pass the indented text, such as "  苏州".
    QCOMPARE(w->ComboBox10->currentText(), QStringLiteral("杭州"));
    // Each province followed by its regions, indented.
    const QStringList regions = items(w->ComboBox10);
    // indexOf compares whole entries, so it finds the province line and not an indented region.
    // The check that follows guards mid against a start of -1.
    const int zhejiang = regions.indexOf(QStringLiteral("浙江"));
    QVERIFY(zhejiang >= 0);
    QCOMPARE(regions.mid(zhejiang, 3),
             (QStringList{QStringLiteral("浙江"), QStringLiteral("  杭州"), QStringLiteral("  宁波")}));
    QVERIFY(regions.contains(QStringLiteral("  苏州")));
    QCOMPARE(w->ComboBox6->currentText(), QStringLiteral("采购经理"));
    QCOMPARE(w->Edit9->text(), li);
    QVERIFY(w->Edit9->isReadOnly());
    QCOMPARE(w->Edit10->date(), QDate(2025, 6, 2));
    QCOMPARE(w->Edit12->date(), QDate(2025, 6, 3));
    QCOMPARE(w->ComboBox7->currentText(), li);
    QCOMPARE(w->devpman->text(), li);
    // The field is hidden but still filled with the developer. isVisibleTo asks about the widget's
    // own state relative to the dialog, so it does not depend on what is on screen.
    QVERIFY(!w->devpman->isVisibleTo(w.get()));
    QVERIFY(!w->ComboBox5->isVisibleTo(w.get()));
    // The province has no visible field; this hidden box carries it, and the save stores it from
    // the region that was chosen.
    QCOMPARE(w->ComboBox5->currentText(), QStringLiteral("浙江"));
    QCOMPARE(w->ComboBox4->currentText(), QStringLiteral("未生成"));
    QCOMPARE(items(w->ComboBox4), (QStringList{QStringLiteral("已生成"), QStringLiteral("未生成")}));
    QVERIFY(items(w->ComboBox7).contains(wang));
    QVERIFY(w->ComboBox7->isEnabled());
    // A null calendar stops the test here, before its name is read through the pointer.
    QVERIFY(w->Edit10->calendarWidget());
    QCOMPARE(w->Edit10->calendarWidget()->objectName(), QStringLiteral("DateTimePicker1"));
    QCOMPARE(w->Edit12->calendarWidget()->objectName(), QStringLiteral("DateTimePicker2"));

    // A rep without new7 sees the developer but may not choose it.
    auto other = editor(MaterialMode::Console, wang);
    QVERIFY(!other->ComboBox7->isEnabled());
}

void TestMaterialForm::nameAndRegionRequired_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("region");
    // Blanks alone count as missing, just as an empty text does.
    QTest::newRow("no name") << QStringLiteral("   ") << QStringLiteral("宁波");
    QTest::newRow("no region") << QStringLiteral("宁波港务公司") << QStringLiteral("  ");
    QTest::newRow("neither") << QString() << QString();
}

void TestMaterialForm::nameAndRegionRequired()
{
    QFETCH(QString, name);
    QFETCH(QString, region);
    auto w = editor(MaterialMode::Console);
    w->Edit3->setText(name);
    setComboText(w->ComboBox10, region);
    // A valid phone number is typed along with the bad field. If the form wrote part of the row,
    // the stored number would change.
    w->Edit1->setText(QStringLiteral("0574-1234567"));
    w->Button1->click();
    QCOMPARE(lastMessage(), Tmaterialform::missingMessage());
    QCOMPARE(stored(db(), QStringLiteral("tel")), QStringLiteral("0571-88886666"));
    QCOMPARE(stored(db(), QStringLiteral("namefull")), QStringLiteral("杭州西湖茶叶有限公司"));
    // The refusal must not reload the form: what the user typed stays in place.
    QCOMPARE(w->Edit1->text(), QStringLiteral("0574-1234567"));
}

void TestMaterialForm::columnsRoundTrip_data()
{
    QTest::addColumn<int>("tag");
    // Modes run from 1 to 6, and each gives one data row, named "mode 1" to "mode 6".
    for (int tag = 1; tag <= 6; ++tag)
        QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(tag))) << tag;
}

// Changes the editable fields, saves with Button1 and compares both the table row and the list
// row. Running it over the modes shows that each one writes the same columns and refreshes its own
// list.
void TestMaterialForm::columnsRoundTrip()
{
    QFETCH(int, tag);
    auto w = editor(MaterialMode(tag));
    QCOMPARE(w->Tag(), tag);
    // The blanks on both sides must be gone after the save.
    w->Edit3->setText(QStringLiteral(" 苏州园林设计院 "));
    // Choosing the entry also sets the province to 江苏, which no other line here does, yet it is
    // expected in the row.
    choose(w->ComboBox10, QStringLiteral("  苏州"));
    setComboText(w->ComboBox1, QStringLiteral("设计"));
    w->Edit8->setText(QStringLiteral("215000"));
    w->Edit11->setText(QStringLiteral("13912345678"));
    w->Edit5->setText(QStringLiteral("www.szyl.cn"));
    w->Edit7->setText(QStringLiteral("苏州市姑苏区人民路8号"));
    w->Edit4->setText(QStringLiteral("info@szyl.cn"));
    w->Edit6->setText(QStringLiteral("顾明"));
    setComboText(w->ComboBox6, QStringLiteral("院长"));
    // This number and the fax below differ only in the last digit, so swapped columns would be
    // noticed.
    w->Edit1->setText(QStringLiteral("0512-6666888"));
    w->Edit2->setText(QStringLiteral("0512-6666889"));
    w->Edit10->setDate(QDate(2025, 5, 30));
    // The developer is set after the region, because choosing a region can propose another one and
    // replace it.
    setComboText(w->ComboBox7, wang);
    // An emptied date has to reach the table as NULL, not as some default day.
    w->Edit12->clear();
    setComboText(w->ComboBox2, QStringLiteral("已联系"));
    setComboText(w->ComboBox3, QStringLiteral("获得线索"));
    setComboText(w->ComboBox4, QStringLiteral("已生成"));
    w->Memo1->setPlainText(QStringLiteral("园林景观设计，百年老店"));
    w->Button1->click();
    QCOMPARE(lastMessage(), Tmaterialform::savedMessage());
    // Saving does not close the dialog; a second save follows further down.
    QVERIFY(w->isVisible());

    // These 19 texts and the two dates checked after the loop make up the 21 columns. collectman
    // is still li, since its field is read-only.
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("namefull"), QStringLiteral("苏州园林设计院")},
        {QStringLiteral("city"), QStringLiteral("苏州")},
        {QStringLiteral("province"), QStringLiteral("江苏")},
        {QStringLiteral("calling"), QStringLiteral("设计")},
        {QStringLiteral("postcode"), QStringLiteral("215000")},
        {QStringLiteral("add1"), QStringLiteral("13912345678")},
        {QStringLiteral("website"), QStringLiteral("www.szyl.cn")},
        {QStringLiteral("addr"), QStringLiteral("苏州市姑苏区人民路8号")},
        {QStringLiteral("email"), QStringLiteral("info@szyl.cn")},
        {QStringLiteral("keyman"), QStringLiteral("顾明")},
        {QStringLiteral("keytitle"), QStringLiteral("院长")},
        {QStringLiteral("tel"), QStringLiteral("0512-6666888")},
        {QStringLiteral("fax"), QStringLiteral("0512-6666889")},
        {QStringLiteral("collectman"), li},
        {QStringLiteral("devpman"), wang},
        {QStringLiteral("devpstate"), QStringLiteral("已联系")},
        {QStringLiteral("devpresult"), QStringLiteral("获得线索")},
        {QStringLiteral("tocust"), QStringLiteral("已生成")},
        {QStringLiteral("resume"), QStringLiteral("园林景观设计，百年老店")}};
    Dataset& list = module_->dataset(rawDataListOf(tag));
    for (const auto& [column, text] : expected) {
        QCOMPARE(stored(db(), column), text);
        // The opener's row shows every column at once.
        QCOMPARE(trimmedValue(list.fieldValue(0, column)), text);
    }
    // No condition is needed, because the table holds a single row.
    QCOMPARE(toDate(db().scalar(QStringLiteral("SELECT collectdate FROM material"))),
             QDate(2025, 5, 30));
    QVERIFY(db().scalar(QStringLiteral("SELECT devpdate FROM material")).isNull());
    QVERIFY(toDate(list.fieldValue(0, QStringLiteral("devpdate"))).isNull());
    // The dialog does not edit this column, so the update must not blank it.
    QCOMPARE(stored(db(), QStringLiteral("devpsay")), QStringLiteral("春茶季前联系"));

    // A second 保存 writes again.
    MessageBox::clearShown();
    w->Edit6->setText(QStringLiteral("顾小明"));
    w->Button1->click();
    // The shown messages were cleared before the click, so this one can only come from the second
    // save.
    QCOMPARE(lastMessage(), Tmaterialform::savedMessage());
    QCOMPARE(stored(db(), QStringLiteral("keyman")), QStringLiteral("顾小明"));
}

void TestMaterialForm::refusedWriteKeepsTheFields()
{
    auto w = editor(MaterialMode::Reallocation);
    // Set up only after the editor is open. The condition 1 = 1 holds for each row, so any UPDATE
    // of material fails with the given text.
    refuseWrites(db(), QStringLiteral("material"), QStringLiteral("UPDATE"),
                 QStringLiteral("1 = 1"), QStringLiteral("no room left"));
    w->Edit3->setText(QStringLiteral("宁波港务公司"));
    w->Edit1->setText(QStringLiteral("0574-1234567"));
    w->Button1->click();
    QVERIFY(lastMessage() != Tmaterialform::savedMessage());
    // The reason given by the database has to reach the user, not just a general failure.
    QVERIFY(lastMessage().contains(QStringLiteral("no room left")));
    QCOMPARE(stored(db(), QStringLiteral("namefull")), QStringLiteral("杭州西湖茶叶有限公司"));
    QCOMPARE(stored(db(), QStringLiteral("tel")), QStringLiteral("0571-88886666"));
    // The typed values remain, so the user can try again without entering them anew.
    QCOMPARE(w->Edit3->text(), QStringLiteral("宁波港务公司"));
    // The list may change only after a successful write; here it must still show the old number.
    QCOMPARE(trimmedValue(module_->ADOQuery7().fieldValue(0, QStringLiteral("tel"))),
             QStringLiteral("0571-88886666"));
    // A failed save has to end its transaction, or later work on this shared connection would run
    // inside it.
    QVERIFY(!db().inTransaction());
}

void TestMaterialForm::deletedRecord()
{
    {
        auto w = editor(MaterialMode::Leads);
        // Removes the row behind the open dialog, so the click tries to save a record that no
        // longer exists.
        RawDataService(db()).remove({1});
        w->Button1->click();
        QCOMPARE(lastMessage(), RawDataService::goneMessage());
        // A save of a deleted row must not insert it again.
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM material")).toInt(), 0);
    }
    MessageBox::clearShown();
    auto w = editor(MaterialMode::Leads);
    // This time the row is already gone at opening: the message comes without a click, and the
    // form stays empty with saving disabled.
    QCOMPARE(lastMessage(), RawDataService::goneMessage());
    QVERIFY(!w->Button1->isEnabled());
    QVERIFY(w->Edit3->text().isEmpty());
}

// Four rule sets, each with and without new7, give eight data rows. Without new7 the stored
// developer is kept in all four; with it the result depends on the rules and on new2.
void TestMaterialForm::regionProposal_data()
{
    QTest::addColumn<bool>("new7");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("developer");
    const QString kept = li; // as stored
    for (bool new7 : {true, false}) {
        const char* suffix = new7 ? ", new7" : ", no new7";
        // The rule for 宁波 names wang, and that is the region chosen last before the developer is
        // checked.
        QTest::newRow(qPrintable(QStringLiteral("region rule") + suffix))
            << new7 << QStringLiteral("region") << (new7 ? wang : kept);
        // A rule whose region is 全部 proposes nobody: li stays even with new7.
        QTest::newRow(qPrintable(QStringLiteral("全部 region rule") + suffix))
            << new7 << QStringLiteral("all") << kept;
        QTest::newRow(qPrintable(QStringLiteral("no rule") + suffix))
            << new7 << QStringLiteral("none") << kept;
        // With new2 off the region rules are passed over and the rep of the session, zhang, is
        // proposed, although a rule for 宁波 names wang.
        QTest::newRow(qPrintable(QStringLiteral("new2 off") + suffix))
            << new7 << QStringLiteral("new2 off") << (new7 ? zhang : kept);
    }
}

void TestMaterialForm::regionProposal()
{
    QFETCH(bool, new7);
    QFETCH(QString, rules);
    QFETCH(QString, developer);
    // Both cases get the same rules, so only new2 can explain the different outcome. The rule for
    // 杭州, the stored region, would turn li into wang if opening the dialog already made a
    // proposal.
    if (rules == QStringLiteral("region") || rules == QStringLiteral("new2 off")) {
        addRule(1, QStringLiteral("全部"), QStringLiteral("宁波"), wang);
        addRule(2, QStringLiteral("全部"), QStringLiteral("杭州"), wang);
    } else if (rules == QStringLiteral("all")) {
        addRule(1, QStringLiteral("全部"), QStringLiteral("全部"), wang);
    }
    // Replaces the rights that init gave zhang, and does so before the editor opens, so the dialog
    // starts with the new ones.
    db().exec(QStringLiteral("UPDATE users SET new7 = ?, new2 = ? WHERE xsdb = ?"),
              {int(new7), int(rules != QStringLiteral("new2 off")), zhang});

    auto w = editor(MaterialMode::Console);
    // Filling the dialog at opening proposes nothing.
    QCOMPARE(w->ComboBox7->currentText(), li);
    QCOMPARE(w->ComboBox5->currentText(), QStringLiteral("浙江"));
    // The province follows the region in all cases, with or without new7. 苏州 lies in another
    // province, so going on to 宁波 shows the value change twice.
    choose(w->ComboBox10, QStringLiteral("  苏州"));
    QCOMPARE(w->ComboBox5->currentText(), QStringLiteral("江苏"));
    choose(w->ComboBox10, QStringLiteral("  宁波"));
    QCOMPARE(w->ComboBox5->currentText(), QStringLiteral("浙江"));
    QCOMPARE(w->ComboBox7->currentText(), developer);
    // A province line has no province of its own.
    choose(w->ComboBox10, QStringLiteral("江苏"));
    QCOMPARE(w->ComboBox5->currentText(), QString());
}

// openMaterialForm does not return until its modal dialog closes, so the test cannot click after
// the call. A timer running inside the dialog's event loop does the saving and closing instead.
void TestMaterialForm::closingCallsBackOnce()
{
    int closed = 0;
    int saved = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Until the dialog is up, or while some other widget is modal, the cast gives null and the
        // next tick tries again.
        if (auto* w = qobject_cast<Tmaterialform*>(QApplication::activeModalWidget())) {
            // Stopped before the click, so that a tick during the save cannot start a second one.
            poll.stop();
            w->Button1->click();
            w->close();
        }
    });
    poll.start();
    openMaterialForm(nullptr, context(), int(MaterialMode::Collection), 1,
                     [&](const RawDataRecord& r) {
                         // On a mismatch QCOMPARE leaves only this lambda, before the counter goes
                         // up, so the check on saved fails as well.
                         QCOMPARE(r.matlID, 1);
                         ++saved;
                     },
                     [&] { ++closed; });
    QCOMPARE(saved, 1);
    QCOMPARE(closed, 1);
    // No row, no mode: nothing opens and nothing is called.
    openMaterialForm(nullptr, context(), 7, 1, {}, [&] { ++closed; });
    // Mode 7 is past the last mode, and 0 is no record id. The timer is stopped by now, so a
    // dialog opening here would wait with nothing to close it.
    openMaterialForm(nullptr, context(), 1, 0, {}, [&] { ++closed; });
    QCOMPARE(closed, 1);
}

void TestMaterialForm::screenshot()
{
    auto w = editor(MaterialMode::Leads);
    // Lets pending layout and paint events run, so the picture shows the finished form.
    QApplication::processEvents();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(
        QStringLiteral("tmaterialform.png"));
    QVERIFY(w->grab().save(path));
    // A picture of an almost empty window compresses to a small file; the size limit is a rough
    // check that something was drawn.
    QVERIFY(QFileInfo(path).size() > 10000);
}

ORB_TEST(TestMaterialForm)
} // namespace tst_material_form
#include "tst_material_form.moc"
