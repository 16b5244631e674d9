// The collection platform offscreen on its own data module: the save and what it leaves in the
// fields, a refused insert, the proposal wiring, the duplicate checks with their result window,
// the browser pages, the height toggle, the focus colours, the main window hidden while it is
// open, and screenshots.

#include "core/data/TDataModule1.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/MessageBox.h"
#include "prospects/collection/TchecksameM.h"
#include "prospects/collection/Tcollection.h"
#include "support/Builders.h"
#include "support/ModalDialogs.h"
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
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_collection_platform {

using namespace orb;
using namespace orb::test;

namespace {

// Drives the collection window through its own widgets and reads the outcome back from the
// database, the data module's lists, the messages shown and the window itself. Each test starts
// from the same few rows, written before the connection goes to the module. It may then add rules
// or a refusal, opens the window for the rep zhang, types, chooses and clicks. The clock stands
// still on this date and the seeded days are counted from it, so what belongs to today's list does
// not depend on when the tests run.
const QDate today(2025, 6, 9);
const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");
const QString jia = QStringLiteral("甲");
const QString yi = QStringLiteral("乙");
const QString bing = QStringLiteral("丙");

// The titles of the columns a result grid shows.
QStringList shownTitles(DataGrid* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // The model counts hidden columns too, so the grid is asked about each one; the titles
        // come out in the model's column order.
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return titles;
}

// Reads the palette as it is at the moment of the call, so the same field gives another colour
// once it gains or loses the focus.
QColor baseOf(QWidget* field) { return field->palette().color(QPalette::Base); }

} // namespace

// The fixture holds one set of environment, database and module at a time. The helpers below work
// on that set, so they may be called only between init() and cleanup().
class TestCollectionPlatform : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order of declaration: the module before the database, the
    // database before the environment. cleanup() resets them in that same order, so keep the two
    // in step.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TDataModule1> module_;
    // Filled by the callback that context() installs and emptied by init(); each entry is the
    // dialog's name and the tag that came with it.
    QList<std::pair<QString, int>> opened_; // the dialogs the platform asked for

    // Goes through the module because init() hands the connection over to it; the pointer is
    // dereferenced unchecked, so the module must already have its connection.
    Database& db() { return *module_->ADOConnection1(); }
    // The context carries raw pointers to the module and its connection, and a callback that
    // captures this fixture. A window made from it must therefore be gone before cleanup() runs.
    CollectionContext context()
    {
        CollectionContext c;
        c.db = &db();
        c.session.setCurrentRep(zhang);
        c.dataModule = module_.get();
        // Records the request and opens nothing, so no second window interrupts the test. It
        // returns true whatever was asked for.
        c.openDialog = [this](const QString& dialog, QWidget*, int tag) {
            opened_.append({dialog, tag});
            return true;
        };
        return c;
    }
    // The window is shown without a modal loop, so the test goes on at once and can click and
    // compare. The caller owns it; as a local of the test it is destroyed before cleanup() drops
    // the module it uses.
    std::unique_ptr<Tcollection> platform()
    {
        auto w = std::make_unique<Tcollection>(context());
        w->show();
        return w;
    }
    // A rule sends the leads a collector enters for a region to a developer: `from` goes to xsdb,
    // `region` to city and `target` to devpman. The tests pass "全部" for a collector or region that
    // is not restricted. The first proposal is made as the window opens, so rules meant for it
    // must be added before platform().
    void addRule(qint64 id, const QString& from, const QString& region, const QString& target)
    {
        addRow(db(), QStringLiteral("flowmaterial"),
               {{QStringLiteral("id"), id}, {QStringLiteral("xsdb"), from},
                {QStringLiteral("city"), region}, {QStringLiteral("devpman"), target}});
    }
    // Counts the whole table, whoever owns the rows: three are seeded, so 4 means one save went
    // through and 3 means none did.
    qint64 rows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(); }
    // The id is bound as a parameter, while a column name cannot be and is put into the text. The
    // value is trimmed, so blanks around a stored text do not affect the comparison.
    QString stored(const QString& column, qint64 id)
    {
        // `column` is a fixed name of the test.
        return trimmedValue(db().scalar(
            QStringLiteral("SELECT %1 FROM material WHERE matlID = ?").arg(column), {id}));
    }
    // Fills a complete entry except for the region, the source and the source's address; a test
    // that needs those chooses them itself. The name is a parameter because it decides whether the
    // save is accepted, refused as a duplicate or refused by the database.
    void fill(Tcollection& w, const QString& name)
    {
        type(w.Edit3, name);
        type(w.Edit1, QStringLiteral("0571-1234567"));
        type(w.Edit2, QStringLiteral("0571-7654321"));
        type(w.Edit5, QStringLiteral("www.lj.cn"));
        type(w.Edit4, QStringLiteral("chen@lj.cn"));
        w.Memo1->setPlainText(QStringLiteral("茶叶种植"));
        type(w.Edit6, QStringLiteral("陈静"));
        type(w.Edit7, QStringLiteral("龙井路1号"));
        choose(w.ComboBox1, QStringLiteral("食品"));
        type(w.Edit8, QStringLiteral("310000"));
        type(w.Edit9, QStringLiteral("13900001111"));
    }

private Q_SLOTS:
    // QtTest runs the private slots as tests, apart from init() and cleanup(), which it calls
    // around each test function and around each row of its data. A slot ending in _data supplies
    // the rows for the slot of the same name.
    void init();
    void cleanup();
    void showsTheLayout();
    void saveStoresAndClears_data();
    void saveStoresAndClears();
    void saveRefusalsKeepTheFields_data();
    void saveRefusalsKeepTheFields();
    void refusedInsertKeepsTheFields();
    void proposalWiring();
    void checksWithoutResults_data();
    void checksWithoutResults();
    void checkResults_data();
    void checkResults();
    void ownRowsColoured();
    void pages();
    void heightToggle();
    void doubleClickOpensTheEditor();
    void mainWindowHiddenWhileOpen();
    void screenshots();
};

// Rebuilds everything for each run, so ids and counts can be written as plain numbers: the next
// material saved is number 4, whatever an earlier test stored.
void TestCollectionPlatform::init()
{
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    Database& d = database_->db();
    addUser(d, {QStringLiteral("zhang"), QStringLiteral("x"), zhang, {QStringLiteral("new2")}});
    addUser(d, {QStringLiteral("li"), QStringLiteral("x"), li, {QStringLiteral("new2")}});
    for (const QString& rep : {jia, yi, bing})
        addUser(d, {rep, QStringLiteral("x"), rep});
    // The last argument is the province of the region. The window lists a region indented by two
    // blanks and its province flush left, and choosing "  杭州" fills in "浙江".
    addOption(d, QStringLiteral("地区"), QStringLiteral("杭州"), QStringLiteral("浙江"));
    addOption(d, QStringLiteral("地区"), QStringLiteral("宁波"), QStringLiteral("浙江"));
    addOption(d, QStringLiteral("地区"), QStringLiteral("苏州"), QStringLiteral("江苏"));
    addOption(d, QStringLiteral("相关行业"), QStringLiteral("食品"));
    addOption(d, QStringLiteral("相关行业"), QStringLiteral("设计"));
    auto material = [&d](qint64 id, const QString& name, const QString& tel,
                         const QString& collector, const QString& developer, const QDate& day) {
        addRow(d, QStringLiteral("material"),
               {{QStringLiteral("matlID"), id}, {QStringLiteral("namefull"), name},
                {QStringLiteral("tel"), tel}, {QStringLiteral("city"), QStringLiteral("杭州")},
                {QStringLiteral("website"), QStringLiteral("www.m%1.cn").arg(id)},
                {QStringLiteral("email"), QStringLiteral("m%1@mail.cn").arg(id)},
                {QStringLiteral("xsdb"), collector}, {QStringLiteral("collectman"), collector},
                {QStringLiteral("devpman"), developer}, {QStringLiteral("collectdate"), day}});
    };
    // The three rows differ in whose they are and how old: 1 is li's alone, 2 is zhang's and dated
    // today, 3 was collected by li yesterday but is developed by zhang. All three names contain
    // "西湖" and all three numbers start with 0571-8888, which the expected row counts rely on.
    material(1, QStringLiteral("杭州西湖茶叶有限公司"), QStringLiteral("0571-88886666"), li, li,
             today.addDays(-3));
    material(2, QStringLiteral("西湖龙井茶业"), QStringLiteral("0571-88881111"), zhang, zhang, today);
    material(3, QStringLiteral("西湖丝绸"), QStringLiteral("0571-88882222"), li, zhang,
             today.addDays(-1));
    auto customer = [&d](qint64 id, const QString& name, const QString& tel, const QString& rep) {
        addRow(d, QStringLiteral("customer"),
               {{QStringLiteral("custID"), id}, {QStringLiteral("namefull"), name},
                {QStringLiteral("nameshort"), name.left(4)}, {QStringLiteral("tel"), tel},
                {QStringLiteral("city"), QStringLiteral("杭州")},
                {QStringLiteral("website"), QStringLiteral("www.c%1.cn").arg(id)},
                {QStringLiteral("email"), QStringLiteral("c%1@mail.cn").arg(id)},
                {QStringLiteral("xsdb"), rep}, {QStringLiteral("nowman"), rep}});
    };
    // Customer 1 shares the "西湖" and the 0571-8888 of the raw data and belongs to zhang; customer
    // 2 shares neither and is li's. A search by name or telephone therefore finds one customer.
    customer(1, QStringLiteral("西湖茶馆有限公司"), QStringLiteral("0571-88883333"), zhang);
    customer(2, QStringLiteral("宁波港口物流有限公司"), QStringLiteral("0574-5551234"), li);
    addRow(d, QStringLiteral("source"),
           {{QStringLiteral("sourceID"), 1}, {QStringLiteral("title"), QStringLiteral("浙江黄页")},
            {QStringLiteral("website"), QStringLiteral("yellow.example.cn/zj")},
            {QStringLiteral("xsdb"), zhang}, {QStringLiteral("collectman"), zhang},
            {QStringLiteral("add1"), QStringLiteral("自用")}});
    addRow(d, QStringLiteral("source"),
           {{QStringLiteral("sourceID"), 2}, {QStringLiteral("title"), QStringLiteral("李四的库")},
            {QStringLiteral("website"), QStringLiteral("http://li.example.cn/")},
            {QStringLiteral("xsdb"), li}, {QStringLiteral("collectman"), li},
            {QStringLiteral("add1"), QStringLiteral("自用")}});
    module_ = std::make_unique<TDataModule1>();
    // All the seed rows are in by now. From here on the connection is reached through the module,
    // which is why the tests call db() and not database_.
    module_->setConnection(database_->take());
    // Must be set before a window is opened, since its list is selected by the clock's day;
    // doubleClickOpensTheEditor() moves the clock a day on and gets an empty list.
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    // Messages are kept outside the fixture. Without this, a test expecting lastMessage() to be
    // empty could see the message of an earlier one.
    MessageBox::clearShown();
    opened_.clear();
}

// Runs after a failed test too. The module goes first because it works on the database's
// connection, and the clock is released so that the fixed time does not reach other tests.
void TestCollectionPlatform::cleanup()
{
    module_.reset();
    database_.reset();
    env_.reset();
    Clock::release();
}

void TestCollectionPlatform::showsTheLayout()
{
    auto w = platform();
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    QCOMPARE(Tcollection::busyCaption(), QStringLiteral("Tessaly电话销售系统 ZELVO!----正在查找......"));
    QCOMPARE(w->Label1->text(), QStringLiteral("原始资料收集平台"));
    QCOMPARE(w->PageControl1->count(), 1);
    QCOMPARE(w->PageControl1->tabText(0), QStringLiteral("原始资料收集列表"));
    // Only the rep's own and the shared sources, none chosen yet.
    QCOMPARE(items(w->ComboBox9), QStringList{QStringLiteral("浙江黄页")});
    QCOMPARE(w->ComboBox9->currentText(), QString());
    QVERIFY(items(w->ComboBox10).contains(QStringLiteral("  杭州")));
    QVERIFY(items(w->ComboBox3).contains(QStringLiteral("江苏")));
    QVERIFY(items(w->ComboBox1).contains(QStringLiteral("食品")));
    QVERIFY(items(w->ComboBox1).contains(QStringLiteral("设计")));
    QVERIFY(w->RadioButton1->isChecked());
    // isHidden() asks about the widget's own state, whatever its parents do. The hidden label
    // still carries the proposed developer, and the hidden ComboBox2 the province, which other
    // tests read.
    QVERIFY(w->devpman->isHidden());
    QVERIFY(w->ComboBox2->isHidden());
    QVERIFY(w->ComboBox3->isHidden());
    for (QToolButton* b : {w->SpeedButton1, w->SpeedButton6, w->SpeedButton4, w->SpeedButton_email})
        QCOMPARE(b->toolTip(), QStringLiteral("检查是否有重复"));
    QCOMPARE(w->Image2->toolTip(), QStringLiteral("新开网页浏览"));
    QCOMPARE(w->Image100->toolTip(), QStringLiteral("关闭当前网页"));
    // Today's rows of the rep, the last one current.
    Dataset& list = module_->ADOQuery30();
    // Row 1 is li's and three days old and row 3 is from yesterday, so of the seeded rows only
    // number 2 belongs here.
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.field(QStringLiteral("matlID")).toLongLong(), 2);
    QCOMPARE(w->DBGridEh1->model()->columnCount(), 12);
    // The five cream fields, and Enter's walk from the name to the region.
    const QColor cream = colourFromBgr(13169915);
    QCOMPARE(baseOf(w->Edit6), cream);
    QCOMPARE(baseOf(w->Edit9), cream);
    QCOMPARE(baseOf(w->Edit1), cream);
    QCOMPARE(baseOf(w->Edit2), cream);
    QCOMPARE(baseOf(w->Edit5), QColor(Qt::white));
    w->activateWindow();
    // Focus arrives through the event loop and only in an active window, hence the activation
    // before it and the macro that keeps trying until the focus is there.
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit3);
    QCOMPARE(baseOf(w->Edit3), colourFromBgr(13041548));
    QTest::keyClick(w->Edit3, Qt::Key_Return);
    // The focus may sit on the box itself or on a widget inside it, such as the line edit of an
    // editable combo box; either counts. The next key goes to whichever widget has it.
    QTRY_VERIFY(w->ComboBox10->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == w->ComboBox10);
    // The name field is the fifth cream one. It had the focus before, so its resting colour can be
    // checked only now that the focus has moved on.
    QCOMPARE(baseOf(w->Edit3), cream);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit1);
}

void TestCollectionPlatform::saveStoresAndClears_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("developer");
    // The first row picks an indented region, which brings its province. The second picks a
    // province line: the province stays empty and "江苏" itself is stored as the city. Without rules
    // a personal lead goes to zhang, and a shared one to "共享".
    QTest::newRow("a region, personal") << QStringLiteral("  杭州") << false << QStringLiteral("浙江")
                                        << zhang;
    QTest::newRow("a province line, shared")
        << QStringLiteral("江苏") << true << QString() << QStringLiteral("共享");
}

void TestCollectionPlatform::saveStoresAndClears()
{
    QFETCH(QString, region);
    QFETCH(bool, shared);
    QFETCH(QString, province);
    QFETCH(QString, developer);
    auto w = platform();
    choose(w->ComboBox9, QStringLiteral("浙江黄页"));
    QCOMPARE(w->Edit10->text(), QStringLiteral("yellow.example.cn/zj"));
    fill(*w, QStringLiteral("杭州龙井茶业"));
    choose(w->ComboBox10, region);
    QCOMPARE(w->ComboBox2->currentText(), province);
    if (shared)
        w->RadioButton2->click();
    w->SpeedButton23->click();
    QCOMPARE(lastMessage(), QString());
    // Three seeded rows and the new one; its id is 4, which every check of the stored values below
    // uses.
    QCOMPARE(rows(), 4);
    QCOMPARE(stored(QStringLiteral("namefull"), 4), QStringLiteral("杭州龙井茶业"));
    // The blanks that indent a region in the list must not reach the table: "  杭州" is stored as
    // "杭州".
    QCOMPARE(stored(QStringLiteral("city"), 4), trimmedText(region));
    QCOMPARE(stored(QStringLiteral("province"), 4), province);
    QCOMPARE(stored(QStringLiteral("devpman"), 4), developer);
    QCOMPARE(stored(QStringLiteral("calling"), 4), QStringLiteral("食品"));
    QCOMPARE(stored(QStringLiteral("resume"), 4), QStringLiteral("茶叶种植"));
    QCOMPARE(stored(QStringLiteral("add1"), 4), QStringLiteral("13900001111"));
    QCOMPARE(stored(QStringLiteral("collectman"), 4), zhang);
    // Listed with today's rows, the new one current.
    Dataset& list = module_->ADOQuery30();
    // Row 2 from the seed and row 4 just saved; the list is read again by the save itself, as
    // nothing else here refreshes it.
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.field(QStringLiteral("matlID")).toLongLong(), 4);
    // The entry is cleared; the source, its address and the choice stay.
    for (QLineEdit* f : {w->Edit1, w->Edit2, w->Edit3, w->Edit4, w->Edit5, w->Edit6, w->Edit7,
                         w->Edit8, w->Edit9})
        QCOMPARE(f->text(), QString());
    QCOMPARE(w->Memo1->toPlainText(), QString());
    QCOMPARE(w->ComboBox1->currentText(), QString());
    QCOMPARE(w->ComboBox2->currentText(), QString());
    QCOMPARE(w->ComboBox10->currentText(), QString());
    QCOMPARE(w->ComboBox9->currentText(), QStringLiteral("浙江黄页"));
    QCOMPARE(w->Edit10->text(), QStringLiteral("yellow.example.cn/zj"));
    QCOMPARE(w->RadioButton2->isChecked(), shared);
    QTRY_COMPARE(QApplication::focusWidget(), w->Edit3);
}

void TestCollectionPlatform::saveRefusalsKeepTheFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString taken = QStringLiteral("你已输入了这个客户的原始资料。请重新输入客户全称。");
    // A name of two blanks counts as empty. "西湖丝绸" was collected by li, so the duplicate check is
    // not confined to what zhang entered, and a name found among the customers is refused with the
    // same text.
    QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("<客户全称>不能为空。");
    QTest::newRow("raw data") << QStringLiteral("西湖丝绸") << taken;
    QTest::newRow("customer") << QStringLiteral("西湖茶馆有限公司") << taken;
}

void TestCollectionPlatform::saveRefusalsKeepTheFields()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    auto w = platform();
    fill(*w, name);
    // Taken before the save, since the save is what could move the proposal on to another
    // developer.
    const QString proposed = w->devpman->text();
    w->SpeedButton23->click();
    QCOMPARE(lastMessage(), message);
    QCOMPARE(rows(), 3);
    QCOMPARE(w->Edit3->text(), name);
    QCOMPARE(w->Edit6->text(), QStringLiteral("陈静"));
    QCOMPARE(w->devpman->text(), proposed);
}

void TestCollectionPlatform::refusedInsertKeepsTheFields()
{
    // The refusal is tied to this one name, so the seeded rows and the rest of the test are
    // untouched and the failure comes from the database, past the window's own checks.
    refuseInsert(db(), QStringLiteral("material"), QStringLiteral("namefull"),
                 QStringLiteral("杭州龙井茶业"));
    // Two rules are needed: with one developer alone, a proposal that wrongly moved on would look
    // the same as one that stayed.
    addRule(1, QStringLiteral("全部"), QStringLiteral("全部"), jia);
    addRule(2, QStringLiteral("全部"), QStringLiteral("全部"), yi);
    auto w = platform();
    QCOMPARE(w->devpman->text(), jia);
    fill(*w, QStringLiteral("杭州龙井茶业"));
    w->SpeedButton23->click();
    QVERIFY(lastMessage().contains(QStringLiteral("refused")));
    QCOMPARE(rows(), 3);
    // A transaction left open would take in whatever the rep saves next, so a failed save has to
    // end its own.
    QVERIFY(!db().inTransaction());
    QCOMPARE(w->Edit3->text(), QStringLiteral("杭州龙井茶业"));
    QCOMPARE(w->Edit9->text(), QStringLiteral("13900001111"));
    QCOMPARE(w->Memo1->toPlainText(), QStringLiteral("茶叶种植"));
    // No new proposal: the next save would still go to the same developer.
    QCOMPARE(w->devpman->text(), jia);
    QCOMPARE(module_->ADOQuery30().count(), 1);
}

void TestCollectionPlatform::proposalWiring()
{
    // Two rules of equal reach take turns, one step for each lead stored: jia for row 4, yi for
    // row 5, then jia again.
    addRule(1, QStringLiteral("全部"), QStringLiteral("全部"), jia);
    addRule(2, QStringLiteral("全部"), QStringLiteral("全部"), yi);
    auto w = platform();
    QCOMPARE(w->devpman->text(), jia);
    fill(*w, QStringLiteral("一号公司"));
    w->SpeedButton23->click();
    QCOMPARE(stored(QStringLiteral("devpman"), 4), jia);
    QCOMPARE(w->devpman->text(), yi);
    fill(*w, QStringLiteral("二号公司"));
    // A "全部" region rule leaves the proposal by collector.
    choose(w->ComboBox10, QStringLiteral("  宁波"));
    QCOMPARE(w->devpman->text(), yi);
    w->SpeedButton23->click();
    QCOMPARE(stored(QStringLiteral("devpman"), 5), yi);
    QCOMPARE(w->devpman->text(), jia);

    // A region with a rule of its own replaces the label; the program's fill proposes nothing.
    db().exec(QStringLiteral("DELETE FROM flowmaterial"));
    addRule(3, zhang, QStringLiteral("苏州"), bing);
    // Set by code and not picked by a user, so neither the developer nor the province follows,
    // although the rule for 苏州 is already there. choose() below makes the same selection as a
    // user's and both change.
    w->ComboBox10->setCurrentText(QStringLiteral("  苏州"));
    QCOMPARE(w->devpman->text(), jia);
    QCOMPARE(w->ComboBox2->currentText(), QString());
    choose(w->ComboBox10, QStringLiteral("  苏州"));
    QCOMPARE(w->devpman->text(), bing);
    QCOMPARE(w->ComboBox2->currentText(), QStringLiteral("江苏"));
    // A region without a rule leaves it.
    choose(w->ComboBox10, QStringLiteral("  杭州"));
    QCOMPARE(w->devpman->text(), bing);
}

void TestCollectionPlatform::checksWithoutResults_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Seeded names do contain "公司", so the silence is not for want of a match: a check on such a
    // word alone ends with no search result and no message.
    QTest::newRow("公司") << "SpeedButton1" << "Edit3" << QStringLiteral("公司") << QString();
    QTest::newRow("科技公司") << "SpeedButton1" << "Edit3" << QStringLiteral("科技公司") << QString();
    QTest::newRow("six digits") << "SpeedButton6" << "Edit1" << QStringLiteral("123456")
                                << QStringLiteral("输入的电话号码不能少于7位");
    QTest::newRow("no name") << "SpeedButton1" << "Edit3" << QStringLiteral("北京")
                             << QStringLiteral("资料库里没有相同或相似的客户全称");
    QTest::newRow("no telephone") << "SpeedButton6" << "Edit1" << QStringLiteral("0571%8888")
                                  << QStringLiteral("资料库里没有相同或相似的电话");
    QTest::newRow("no address") << "SpeedButton4" << "Edit5" << QStringLiteral("www.m_.cn")
                                << QStringLiteral("资料库里没有相同或相似的网址");
    QTest::newRow("no e-mail") << "SpeedButton_email" << "Edit4" << QStringLiteral("nobody@")
                               << QStringLiteral("资料库里没有相同或相似的EMAIL");
}

void TestCollectionPlatform::checksWithoutResults()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    auto w = platform();
    // The data rows name the widgets as text, so these must match the object names the window
    // gives its fields and buttons.
    type(w->findChild<QLineEdit*>(field), typed);
    Dataset& leads = module_->ADOQuery32();
    QVERIFY(!opensAModal([&] { w->findChild<QToolButton*>(button)->click(); }));
    QCOMPARE(lastMessage(), message);
    // The title changes to the busy caption during a search and has to be back afterwards, also
    // when nothing was found.
    QCOMPARE(w->windowTitle(), Tcollection::caption());
    QVERIFY(!leads.isOpen());
}

void TestCollectionPlatform::checkResults_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rawTitles");
    QTest::addColumn<QStringList>("customerTitles");
    QTest::addColumn<int>("rawRows");
    QTest::addColumn<int>("customerRows");
    const QString n = QStringLiteral("序号"), full = QStringLiteral("客户全称"),
                  shortName = QStringLiteral("客户简称"), city = QStringLiteral("地区"),
                  dev = QStringLiteral("开发人"), now = QStringLiteral("正在跟踪人");
    // Name and telephone hit all three raw rows and customer 1. Searches other than by name add
    // the searched column to both grids, before the region.
    QTest::newRow("name") << "SpeedButton1" << "Edit3" << QStringLiteral("西湖")
                          << QStringList{n, full, city, dev}
                          << QStringList{n, full, shortName, city, now} << 3 << 1;
    QTest::newRow("telephone") << "SpeedButton6" << "Edit1" << QStringLiteral("0571-8888")
                               << QStringList{n, full, QStringLiteral("电话"), city, dev}
                               << QStringList{n, full, shortName, QStringLiteral("电话"), city, now}
                               << 3 << 1;
    QTest::newRow("address") << "SpeedButton4" << "Edit5" << QStringLiteral("www.m2")
                             << QStringList{n, full, QStringLiteral("网址"), city, dev}
                             << QStringList{n, full, shortName, QStringLiteral("网址"), city, now}
                             << 1 << 0;
    QTest::newRow("e-mail") << "SpeedButton_email" << "Edit4" << QStringLiteral("C2@MAIL")
                            << QStringList{n, full, QStringLiteral("EMAIL"), city, dev}
                            << QStringList{n, full, shortName, QStringLiteral("EMAIL"), city, now}
                            << 0 << 1;
}

void TestCollectionPlatform::checkResults()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, rawTitles);
    QFETCH(QStringList, customerTitles);
    QFETCH(int, rawRows);
    QFETCH(int, customerRows);
    auto w = platform();
    // The shared lists of other windows keep their rows.
    Dataset& leads = module_->ADOQuery32();
    // One row is loaded beforehand. If the check used this shared list for its own search, the
    // count at the end would be that search's, such as 3 for the name, and not 1.
    leads.open(QStringLiteral("SELECT * FROM material WHERE matlID = 1"));
    type(w->findChild<QLineEdit*>(field), typed);
    bool seen = false;
    // Must be set up before the click: the result window is modal, so click() returns only after
    // this handler has closed it. `seen` then tells that the handler really ran.
    whenModalShown([&](QWidget* modal) {
        auto* results = qobject_cast<TchecksameM*>(modal);
        QVERIFY(results);
        seen = true;
        QCOMPARE(results->windowTitle(), QStringLiteral("资料模糊查找重复结果"));
        QCOMPARE(results->Label1->text(), QStringLiteral("原始资料"));
        QCOMPARE(results->Label2->text(), QStringLiteral("客户"));
        QCOMPARE(shownTitles(results->DBGridEh1), rawTitles);
        QCOMPARE(shownTitles(results->DBGridEh2), customerTitles);
        QCOMPARE(results->DBGridEh1->model()->rowCount(), rawRows);
        QCOMPARE(results->DBGridEh2->model()->rowCount(), customerRows);
        QCOMPARE(w->windowTitle(), Tcollection::caption());
        results->close();
    });
    w->findChild<QToolButton*>(button)->click();
    QVERIFY(seen);
    QCOMPARE(lastMessage(), QString());
    QCOMPARE(leads.count(), 1);
}

void TestCollectionPlatform::ownRowsColoured()
{
    Database& d = db();
    Dataset rawData(&d, QStringLiteral("r"));
    rawData.open(QStringLiteral("SELECT * FROM material ORDER BY matlID"));
    Dataset customers(&d, QStringLiteral("c"));
    customers.open(QStringLiteral("SELECT * FROM customer ORDER BY custID"));
    // The window takes both datasets by reference; they are declared before it and so outlive it.
    // Sorted by id, grid row 0 is id 1.
    TchecksameM results(rawData, customers, CollectionCheck::Name, zhang);
    results.show();
    auto background = [](DataGrid* grid, int row) {
        // A row without a background gives a default brush, whose colour is black and so differs
        // from the colour of the rep's own rows.
        return grid->model()->index(row, 1).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    const QColor own = colourFromBgr(16774120);
    // Raw data: li's row, zhang's by collector, zhang's by developer.
    QVERIFY(background(results.DBGridEh1, 0) != own);
    QCOMPARE(background(results.DBGridEh1, 1), own);
    QCOMPARE(background(results.DBGridEh1, 2), own);
    QCOMPARE(background(results.DBGridEh2, 0), own);
    QVERIFY(background(results.DBGridEh2, 1) != own);
    // The first column numbers the rows.
    QCOMPARE(results.DBGridEh1->model()->index(2, 0).data().toString(), QStringLiteral("3"));
    QCOMPARE(results.DBGridEh2->model()->index(1, 0).data().toString(), QStringLiteral("2"));
}

void TestCollectionPlatform::pages()
{
    auto w = platform();
    // An empty address opens nothing.
    w->Image2->click();
    QCOMPARE(w->PageControl1->count(), 1);
    // With no address there is no page, and the window stays at its low height too; opening a page
    // further down raises it and swaps the two arrows.
    QCOMPARE(w->height(), Tcollection::collapsedHeight);
    choose(w->ComboBox9, QStringLiteral("浙江黄页"));
    w->Image2->click();
    QCOMPARE(w->PageControl1->count(), 2);
    QCOMPARE(w->PageControl1->currentIndex(), 1);
    QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("浙江黄页"));
    // A QPointer turns null when its object is destroyed, so the end of the pane can be checked
    // after its page is closed without touching a dangling pointer.
    QPointer<BrowserPane> pane = w->paneOf(1);
    QVERIFY(pane);
    QCOMPARE(pane->url(), QUrl(QStringLiteral("http://yellow.example.cn/zj")));
    QVERIFY(w->Image_up->isVisible());
    QVERIFY(!w->Image_down->isVisible());
    // Without a source the address is the caption.
    w->ComboBox9->setCurrentIndex(-1);
    // The blanks around the address are dropped, and an address that brings its own scheme keeps
    // it.
    w->Edit10->setText(QStringLiteral(" https://other.example.cn/a "));
    w->Image2->click();
    QCOMPARE(w->PageControl1->tabText(2), QStringLiteral("https://other.example.cn/a"));
    QCOMPARE(w->paneOf(2)->url(), QUrl(QStringLiteral("https://other.example.cn/a")));
    // Page 0 stays; another page goes with its pane.
    w->PageControl1->setCurrentIndex(0);
    // The click is ignored on the list's page, so the count stays at 3: the list and two browser
    // pages.
    w->Image100->click();
    QCOMPARE(w->PageControl1->count(), 3);
    w->PageControl1->setCurrentIndex(1);
    w->Image100->click();
    QCOMPARE(w->PageControl1->count(), 2);
    // The test turns no event loop after the click, so the pane has to be deleted within the click
    // itself. The second browser page then moves from index 2 to 1.
    QVERIFY(pane.isNull());
    QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("https://other.example.cn/a"));
}

void TestCollectionPlatform::heightToggle()
{
    auto w = platform();
    const QRect available = w->screen()->availableGeometry();
    QCOMPARE(w->frameGeometry().topLeft(), available.topLeft());
    QCOMPARE(w->width(), available.width());
    // A newly opened window is low, and 173 is the value of collapsedHeight, which pages()
    // compares with by name.
    QCOMPARE(w->height(), 173);
    QVERIFY(w->Image_down->isVisible());
    QVERIFY(!w->Image_up->isVisible());
    w->Image_down->click();
    QCOMPARE(w->height(), available.height());
    QVERIFY(w->Image_up->isVisible());
    QVERIFY(!w->Image_down->isVisible());
    w->Image_up->click();
    QCOMPARE(w->height(), 173);
    QVERIFY(w->Image_down->isVisible());
}

void TestCollectionPlatform::doubleClickOpensTheEditor()
{
    auto w = platform();
    // Calls the handler directly, without a mouse event. The list has row 2 as its current row,
    // and the editor is asked for with tag 5.
    w->DBGridEh1DblClick();
    QCOMPARE(opened_, (QList<std::pair<QString, int>>{{QStringLiteral("Tmaterialform"), 5}}));
    // No rows, no editor.
    Clock::setFixed(QDateTime(today.addDays(1), QTime(10, 0)));
    auto later = platform();
    QVERIFY(module_->ADOQuery30().isEmpty());
    later->DBGridEh1DblClick();
    QCOMPARE(opened_.size(), 1);
}

void TestCollectionPlatform::mainWindowHiddenWhileOpen()
{
    QWidget mainWindow;
    mainWindow.show();
    bool hiddenMeanwhile = false;
    // openCollectionPlatform() returns only when the window is closed, so the state in between can
    // be read only from here; SpeedButton2 closes the window and lets the call return.
    whenModalShown([&](QWidget* modal) {
        QVERIFY(qobject_cast<Tcollection*>(modal));
        hiddenMeanwhile = !mainWindow.isVisible();
        qobject_cast<Tcollection*>(modal)->SpeedButton2->click();
    });
    openCollectionPlatform(&mainWindow, context());
    QVERIFY(hiddenMeanwhile);
    QVERIFY(mainWindow.isVisible());
}

void TestCollectionPlatform::screenshots()
{
    const QDir out(QCoreApplication::applicationDirPath());
    auto w = platform();
    fill(*w, QStringLiteral("杭州龙井茶业"));
    choose(w->ComboBox9, QStringLiteral("浙江黄页"));
    // Lets pending layout and focus changes take effect before the picture is taken.
    QApplication::processEvents();
    QVERIFY(w->grab().save(out.filePath(QStringLiteral("tcollection.png"))));
    w->SpeedButton23->click();
    // The save keeps the source and its address, so this still opens a page and raises the window;
    // going back to page 0 then brings the list into the picture.
    w->Image2->click();
    w->PageControl1->setCurrentIndex(0);
    QApplication::processEvents();
    QVERIFY(w->grab().save(out.filePath(QStringLiteral("tcollection-open.png"))));
    Dataset rawData(&db(), QStringLiteral("r"));
    rawData.open(QStringLiteral("SELECT * FROM material ORDER BY matlID"));
    Dataset customers(&db(), QStringLiteral("c"));
    customers.open(QStringLiteral("SELECT * FROM customer ORDER BY custID"));
    TchecksameM results(rawData, customers, CollectionCheck::Telephone, zhang);
    results.show();
    QApplication::processEvents();
    const QString path = out.filePath(QStringLiteral("tchecksamem.png"));
    QVERIFY(results.grab().save(path));
    // Beyond being saved, this picture must exceed 5000 bytes; the two before it need only be
    // written.
    QVERIFY(QFileInfo(path).size() > 5000);
}

ORB_TEST(TestCollectionPlatform)
} // namespace tst_collection_platform
#include "tst_collection_platform.moc"
