// The customer detail window offscreen, logged in as a rep of a small company: the mode table and
// the openers, loading page 0 with captions and value lists, the page lists, the small field
// behaviours, the key man's numbers from the person dialog, and screenshots of pages 0 and 4.

#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/handover/Handover.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/detail/Tcustinfo.h"
#include "customers/entry/Tnewcustomer.h" // DateButton
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

QString lastMessage()
{
    return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().constLast().text;
}

// Runs `open`; a detail window it shows modally is inspected by `look` and closed. Returns how
// many windows were shown.
int openAndClose(const std::function<void()>& open,
                 const std::function<void(Tcustinfo&)>& look = {})
{
    int shown = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<Tcustinfo*>(QApplication::activeModalWidget())) {
            ++shown;
            if (look)
                look(*window);
            window->reject();
        }
    });
    poll.start();
    open();
    return shown;
}

class DetailFixture {
public:
    DetailFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addCompany(db, QStringLiteral("个人"), allRights());
        enableLogin(db, QStringLiteral("zhang"));
        db.exec(QStringLiteral(
                    "UPDATE customer SET namefull = ?, nameshort = ?, keytitle = ?, city = ?, "
                    "calling = ?, postcode = ?, website = ?, address = ?, field1 = ?, field2 = ?, "
                    "field3 = ?, relation = ?, sort = ?, followstep = ?, followset = ?, "
                    "collectdate = ?, collectman = ?, devpdate = ?, devpman = ?, backdate = ?, "
                    "lastman = ?, add2 = ?, devpsay = ?, clue1 = ?, clue2 = ?, clue12 = ?, "
                    "resume = ? WHERE custID = ?"),
                {QStringLiteral(" 北京华信科技有限公司 "), QStringLiteral("华信科技 "),
                 QStringLiteral(" 总经理"), QStringLiteral("北京 "), QStringLiteral(" 软件"),
                 QStringLiteral("100080 "), QStringLiteral(" www.example.com "),
                 QStringLiteral("海淀区中关村大街1号 "), QStringLiteral(" 大型"),
                 QStringLiteral("华北 "), QStringLiteral(" A级"), QStringLiteral("潜在客户 "),
                 QStringLiteral(" 重点"), QStringLiteral("02 初步接触 "), QStringLiteral("系统默认"),
                 QDate(2024, 1, 2), QStringLiteral("李四"), QDate(2024, 2, 3), QStringLiteral("张三"),
                 QDate(2024, 6, 1), QStringLiteral("王五"), QStringLiteral("ERP, CRM "),
                 QStringLiteral(" 展会认识 "), QStringLiteral(" 网络 "), QStringLiteral("朋友介绍"),
                 QStringLiteral("线索十二"), QStringLiteral(" 软件公司\n二百人 "), zhangCustomer});
        addOption(db, QStringLiteral("地区"), QStringLiteral("北京"), QStringLiteral("华北"));
        addOption(db, QStringLiteral("地区"), QStringLiteral("上海"), QStringLiteral("华东"));
        addOption(db, QStringLiteral("相关行业"), QStringLiteral("软件"));
        addOption(db, QStringLiteral("客户分类"), QStringLiteral("重点"));
        Clock::setFixed(QDateTime(today(), QTime(10, 0)));
        MessageBox::clearShown();
        Shell::clearRecorded();
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    TDataModule1& data() { return gui_->dataModule1(); }
    Database& db()
    {
        Database* program = gui_->dataModule1().ADOConnection1();
        return program ? *program : gui_->database().db();
    }
    CustinfoContext context() { return custinfoContext(gui_->context()); }
    // Three captioned user fields (the second without a value list) and two captioned clues.
    void captionSome()
    {
        db().exec(QStringLiteral("DELETE FROM fieldinfo"));
        addRow(db(), QStringLiteral("fieldinfo"),
               {{QStringLiteral("c1"), QStringLiteral("规模")}, {QStringLiteral("c2"), QStringLiteral(" 区域 ")},
                {QStringLiteral("c3"), QStringLiteral("级别")}, {QStringLiteral("m1"), QStringLiteral("来源")},
                {QStringLiteral("m2"), QStringLiteral("渠道")}});
        addRow(db(), QStringLiteral("fielditem"), {{QStringLiteral("fieldname"), QStringLiteral("c1")},
                                                   {QStringLiteral("fielditem"), QStringLiteral(" 大型 ")}});
        addRow(db(), QStringLiteral("fielditem"), {{QStringLiteral("fieldname"), QStringLiteral("c1")},
                                                   {QStringLiteral("fielditem"), QStringLiteral("小型")}});
        addRow(db(), QStringLiteral("fielditem"), {{QStringLiteral("fieldname"), QStringLiteral("m1")},
                                                   {QStringLiteral("fielditem"), QStringLiteral("展会")}});
    }
    std::unique_ptr<Tcustinfo> window(qint64 custID = zhangCustomer,
                                      CustomerDetailMode mode = CustomerDetailMode::Console)
    {
        auto w = std::make_unique<Tcustinfo>(context(), mode, custID, &main());
        w->show();
        return w;
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

QStringList gridColumnTexts(DataGrid& grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        texts.append(grid.model()->index(row, column).data().toString());
    return texts;
}

} // namespace

class TestCustinfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void modes_data();
    void modes();
    void refusedOpenings();
    void listOpeners();
    void loading();
    void captionsAndRights();
    void pages();
    void smallBehaviours();
    void website();
    void screenshots();
};

void TestCustinfo::init()
{
    MessageBox::clearShown();
    Shell::clearRecorded();
}

void TestCustinfo::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("saves");
    for (int mode = 1; mode <= 10; ++mode) {
        QTest::addRow("mode %d", mode) << mode << (mode != 5 && mode != 7 && mode != 8);
    }
}

void TestCustinfo::modes()
{
    QFETCH(int, mode);
    QFETCH(bool, saves);
    DetailFixture f;
    QVERIFY(f.login());
    const int shown = openAndClose(
        [&] { openCustinfo(&f.main(), f.context(), CustomerDetailMode(mode), QStringLiteral(" 2 ")); },
        [&](Tcustinfo& w) {
            QCOMPARE(w.Tag(), mode);
            QCOMPARE(w.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
            QCOMPARE(w.Label1->text(), QStringLiteral("客户详细信息"));
            QCOMPARE(w.size(), QSize(795, 566));
            QCOMPARE(w.Label184->text(), QStringLiteral("2"));
            QVERIFY(w.Label184->isHidden());
            QCOMPARE(w.customerId(), 2);
            QCOMPARE(w.fullName(), QStringLiteral("上海东方贸易有限公司"));
            QCOMPARE(w.SpeedButton1->isEnabled(), saves);
            // Everything else as in any mode.
            QVERIFY(w.Edit1->isEnabled() && !w.Edit1->isReadOnly());
            QVERIFY(w.contacts.add->isEnabled() && w.contacts.remove->isEnabled());
            QVERIFY(w.SpeedButton10->isEnabled());
        });
    QCOMPARE(shown, 1);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestCustinfo::refusedOpenings()
{
    DetailFixture f;
    QVERIFY(f.login());
    for (int mode = 1; mode <= 3; ++mode) {
        MessageBox::clearShown();
        QCOMPARE(openAndClose([&] {
                     QVERIFY(!openCustinfo(&f.main(), f.context(), CustomerDetailMode(mode), " "));
                 }),
                 0);
        QCOMPARE(lastMessage(), QStringLiteral("没有客户。"));
    }
    // The list openers have a row or open nothing, without a word.
    MessageBox::clearShown();
    QCOMPARE(openAndClose([&] {
                 openCustinfo(&f.main(), f.context(), CustomerDetailMode::TeamMonitor, {});
             }),
             0);
    QVERIFY(MessageBox::shown().isEmpty());
    // A customer deleted since the list was read.
    QCOMPARE(openAndClose([&] {
                 QVERIFY(!openCustinfo(&f.main(), f.context(), CustomerDetailMode::Console, "99"));
             }),
             0);
    QCOMPARE(lastMessage(), QStringLiteral("客户已不存在。"));
}

void TestCustinfo::listOpeners()
{
    DetailFixture f;
    QVERIFY(f.login());
    Navigator& navigator = f.main().navigator();
    // Mode 4 with an empty customer list opens nothing.
    f.data().ADOQuery2().open(QStringLiteral("SELECT * FROM customer WHERE custID = -1"));
    QCOMPARE(openAndClose([&] { QVERIFY(navigator.openDialog("Tcustinfo", &f.main(), 4)); }), 0);
    QVERIFY(MessageBox::shown().isEmpty());
    // Modes 4 to 9 take the list's current row.
    f.data().ADOQuery2().open(QStringLiteral("SELECT * FROM customer ORDER BY custID"));
    f.data().ADOQuery2().setCurrentRow(2);
    qint64 seen = 0;
    QCOMPARE(openAndClose([&] { navigator.openDialog("Tcustinfo", &f.main(), 7); },
                          [&](Tcustinfo& w) { seen = w.customerId(); }),
             1);
    QCOMPARE(seen, wangCustomer);
    // Mode 10 takes the hand-over list's current row, whatever the customer list holds.
    addRow(f.db(), QStringLiteral("custchange"), {{QStringLiteral("custID"), zhaoCustomer},
                                                 {QStringLiteral("changestate"), QStringLiteral("申请")}});
    f.data().ADOQuery34().open(QStringLiteral("SELECT * FROM custchange"));
    QCOMPARE(openAndClose([&] { navigator.openDialog("Tcustinfo", &f.main(), 10); },
                          [&](Tcustinfo& w) {
                              seen = w.customerId();
                              QVERIFY(w.SpeedButton1->isEnabled());
                          }),
             1);
    QCOMPARE(seen, zhaoCustomer);
    // Mode 1: the contact platform's customer; none yet gives the message.
    QCOMPARE(openAndClose([&] { navigator.openDialog("Tcustinfo", &f.main(), 1); }), 0);
    QCOMPARE(lastMessage(), QStringLiteral("没有客户。"));
    f.main().setContactPlatformSource([] {
        ContactPlatformContext platform;
        platform.custID = liCustomer;
        return platform;
    });
    QCOMPARE(openAndClose([&] { navigator.openDialog("Tcustinfo", &f.main(), 1); },
                          [&](Tcustinfo& w) { seen = w.customerId(); }),
             1);
    QCOMPARE(seen, liCustomer);
}

void TestCustinfo::loading()
{
    DetailFixture f;
    QVERIFY(f.login());
    // A hand-over rule on 地区 would move the customer to 赵六 if a pick ran while loading.
    addCustomerRule(f.db(), 1, QStringLiteral("全部"), QStringLiteral("地区"), QStringLiteral("北京"),
                    QStringLiteral("赵六"));
    addCustomerRule(f.db(), 2, QStringLiteral("全部"), QStringLiteral("地区"), QStringLiteral("上海"),
                    QStringLiteral("赵六"));
    addCurve(f.db(), 50, QStringLiteral("快速"), QStringLiteral("张三"), 1);
    auto w = f.window();
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QCOMPARE(w->PageControl1->count(), 7);
    const std::pair<QLineEdit*, const char*> edits[] = {
        {w->Edit1, "北京华信科技有限公司"}, {w->Edit2, "华信科技"}, {w->Edit3, "王建国"},
        {w->Edit17, "010-62345678"}, {w->Edit4, "010-62345678-8"}, {w->Edit25, "13900000001"},
        {w->Edit23, "100080"}, {w->Edit18, "info1@example.cn"}, {w->Edit20, "www.example.com"},
        {w->Edit19, "海淀区中关村大街1号"}, {w->Edit21, "2024-01-02"}, {w->Edit22, "2024-02-03"},
        {w->Edit26, "2024-02-05"}, {w->Edit5, "2024-06-01"}, {w->Edit27, "ERP, CRM"},
        {w->clueEdits[0], "网络"}, {w->clueEdits[1], "朋友介绍"}, {w->clueEdits[11], "线索十二"}};
    for (const auto& [edit, text] : edits)
        QCOMPARE(edit->text(), QString::fromUtf8(text));
    const std::pair<QComboBox*, const char*> combos[] = {
        {w->ComboBox42, "总经理"}, {w->ComboBox1, "北京"}, {w->ComboBox34, "软件"},
        {w->ComboBox3, "潜在"}, {w->ComboBox12, "潜在客户"}, {w->ComboBox13, "重点"},
        {w->ComboBox18, "线索跟踪"}, {w->ComboBox8, "02 初步接触"}, {w->ComboBox9, "系统默认"},
        {w->ComboBox6, "李四"}, {w->ComboBox7, "张三"}, {w->ComboBox4, "张三"},
        {w->ComboBox5, "王五"}, {w->fieldBoxes[0], "大型"}, {w->fieldBoxes[1], "华北"},
        {w->fieldBoxes[2], "A级"}, {w->ComboBox35, ""}};
    for (const auto& [box, text] : combos)
        QCOMPARE(box->currentText(), QString::fromUtf8(text));
    QCOMPARE(w->Memo6->toPlainText(), QStringLiteral("展会认识"));
    QCOMPARE(w->Memo1->toPlainText(), QStringLiteral("软件公司\n二百人"));
    // The lists: regions flat, the rep's curves, the group's reps.
    QStringList regions;
    for (int i = 0; i < w->ComboBox1->count(); ++i)
        regions.append(w->ComboBox1->itemText(i));
    QVERIFY(regions.contains(QStringLiteral("北京")) && regions.contains(QStringLiteral("上海")));
    QCOMPARE(regions.size(), QSet<QString>(regions.cbegin(), regions.cend()).size());
    for (const QString& region : regions)
        QVERIFY2(region == region.trimmed() && !region.isEmpty(), qPrintable(region));
    QCOMPARE(w->ComboBox9->count(), 2);
    QCOMPARE(w->ComboBox9->itemText(1), QStringLiteral("快速"));
    QCOMPARE(w->ComboBox4->count(), 2); // group A/X: 张三 and 李四
    // Fixed lists and the controls the window never enables.
    QCOMPARE(w->ComboBox3->count(), 2);
    QCOMPARE(w->ComboBox18->itemText(2), QStringLiteral("暂停跟踪"));
    QVERIFY(!w->ComboBox6->isEnabled() && !w->ComboBox7->isEnabled() && !w->ComboBox5->isEnabled());
    QVERIFY(w->ComboBox11->isHidden() && w->Label11->isHidden());
    QVERIFY(w->Edit21->isReadOnly() && w->Edit5->isReadOnly());
    QCOMPARE(w->DateTimePicker4->date(), today());
    // No pick ran: the tracking rep is still the stored one, also after a region is shown.
    QCOMPARE(w->ComboBox4->currentText(), QStringLiteral("张三"));
    QCOMPARE(w->Edit1->palette().color(QPalette::Base), QColor(0xC4, 0xE1, 0xFF));

    // The typed accessors and what other dialogs write.
    QCOMPARE(w->shortName(), QStringLiteral("华信科技"));
    QCOMPARE(w->keyMan(), QStringLiteral("王建国"));
    QCOMPARE(w->region(), QStringLiteral("北京"));
    QCOMPARE(w->trade(), QStringLiteral("软件"));
    CustomerDetailSink& sink = *w;
    QCOMPARE(sink.shownKeyman(), QStringLiteral("王建国"));
    sink.showKeymanPhones({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4@x.cn"), QStringLiteral("董事长")});
    QCOMPARE(w->Edit17->text() + w->Edit4->text() + w->Edit25->text() + w->Edit18->text()
                 + w->ComboBox42->currentText(),
             QStringLiteral("1234@x.cn董事长"));
    w->setStep(QStringLiteral("成交"));
    QCOMPARE(w->ComboBox3->currentText(), QStringLiteral("成交"));
    QCOMPARE(w->ComboBox12->currentText(), QStringLiteral("潜在客户")); // no user pick
}

void TestCustinfo::captionsAndRights()
{
    DetailFixture f;
    QVERIFY(f.login());
    {
        // Every caption empty: no user field and no clue; 开发留言 stays.
        f.db().exec(QStringLiteral("DELETE FROM fieldinfo"));
        auto w = f.window();
        for (int i = 0; i < 10; ++i)
            QVERIFY(w->fieldBoxes[i]->isHidden() && w->fieldColons[i]->isHidden());
        for (int i = 0; i < 12; ++i)
            QVERIFY(w->clueEdits[i]->isHidden() && w->clueColons[i]->isHidden());
        for (int i = 0; i < 11; ++i)
            QVERIFY(w->clueBoxes[i]->isHidden() && w->clueButtons[i]->isHidden());
        QVERIFY(w->Memo6->isVisible());
        QVERIFY(w->SpeedButton10->isEnabled());
        QVERIFY(w->ComboBox4->isEnabled());
    }
    f.captionSome();
    f.db().exec(QStringLiteral("UPDATE users SET print7 = 0, new8 = 0, add2 = ?, add3 = ? "
                               "WHERE username = 'zhang'"),
                {QStringLiteral("全组"), QStringLiteral("X")});
    auto w = f.window();
    QVERIFY(!w->SpeedButton10->isEnabled());
    QVERIFY(!w->ComboBox4->isEnabled());
    QCOMPARE(w->ComboBox4->count(), 4); // 全组: every rep, whatever add3 holds
    QCOMPARE(w->fieldCaptions[1]->text(), QStringLiteral("区域"));
    QVERIFY(w->fieldBoxes[0]->isVisible() && w->fieldBoxes[2]->isVisible());
    QVERIFY(w->fieldBoxes[3]->isHidden());
    QCOMPARE(w->fieldBoxes[0]->count(), 2);
    QCOMPARE(w->fieldBoxes[0]->itemText(0), QStringLiteral("大型"));
    QCOMPARE(w->fieldBoxes[0]->currentText(), QStringLiteral("大型"));
    // A caption without values: an empty drop-down that takes typing.
    QCOMPARE(w->fieldBoxes[1]->count(), 0);
    QVERIFY(w->fieldBoxes[1]->isEditable());
    QCOMPARE(w->fieldBoxes[1]->currentText(), QStringLiteral("华北"));
    QVERIFY(w->clueEdits[0]->isVisible() && w->clueButtons[0]->isVisible());
    QCOMPARE(w->clueBoxes[0]->count(), 1);
    QCOMPARE(w->clueBoxes[0]->currentText(), QString());
    QVERIFY(w->clueEdits[2]->isHidden() && w->clueEdits[11]->isHidden());
}

void TestCustinfo::pages()
{
    DetailFixture f;
    QVERIFY(f.login());
    const qint64 late = addContact(f.db(), zhangCustomer, day(-1), {}, QStringLiteral("后"));
    const qint64 early = addContact(f.db(), zhangCustomer, day(-30), {}, QStringLiteral("前"));
    addContact(f.db(), liCustomer, day(-3));
    auto handover = [&](const char* state, int offset, const char* time) {
        addRow(f.db(), QStringLiteral("custchange"),
               {{QStringLiteral("custID"), zhangCustomer},
                {QStringLiteral("changestate"), QString::fromUtf8(state)},
                {QStringLiteral("actdate"), day(offset)},
                {QStringLiteral("acttime"), QString::fromLatin1(time)},
                {QStringLiteral("nowman"), QStringLiteral("李四")},
                {QStringLiteral("reason"), QString::fromLatin1(time)}});
    };
    handover("调配", -9, "08:00:00");
    handover("申请", -1, "09:00:00");
    handover("调配", -2, "07:00:00");
    handover("调配", -2, "16:00:00");
    auto w = f.window();
    QVERIFY(!f.data().ADOQuery25().isOpen()); // nothing loaded before a page is entered
    for (int entry = 0; entry < 2; ++entry) {
        w->PageControl1->setCurrentIndex(3);
        QCOMPARE(f.data().ADOQuery25().fieldValue(0, "contactID").toLongLong(), early);
        QCOMPARE(gridColumnTexts(*w->contacts.grid, 4),
                 (QStringList{QStringLiteral("前"), QStringLiteral("后")}));
        QCOMPARE(gridColumnTexts(*w->contacts.grid, 0), (QStringList{"1", "2"}));
        QCOMPARE(w->contacts.grid->footerText(0), QStringLiteral("记录:"));
        QCOMPARE(w->contacts.grid->footerText(1), QStringLiteral("2"));
        w->contacts.grid->titleClick(1); // newest first until the page is entered again
        w->contacts.grid->titleClick(1);
        QCOMPARE(f.data().ADOQuery25().fieldValue(0, "contactID").toLongLong(), late);
        w->PageControl1->setCurrentIndex(0);
    }
    w->PageControl1->setCurrentIndex(6);
    QCOMPARE(gridColumnTexts(*w->history.grid, 10),
             (QStringList{"16:00:00", "07:00:00", "08:00:00"}));
    QCOMPARE(gridColumnTexts(*w->history.grid, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(w->history.grid->frozenColumns(), 3);
    QVERIFY(!w->history.add);
    w->PageControl1->setCurrentIndex(2);
    QCOMPARE(gridColumnTexts(*w->persons.grid, 1), QStringList{QStringLiteral("王建国")});
    QCOMPARE(w->persons.grid->columns().at(6).title, QStringLiteral("email"));
    addRow(f.db(), QStringLiteral("opportunity"),
           {{QStringLiteral("custID"), zhangCustomer}, {QStringLiteral("sellsum"), 1500.5},
            {QStringLiteral("description"), QStringLiteral("第二个")}});
    f.db().exec(QStringLiteral("UPDATE opportunity SET sellsum = 1000 WHERE optyID = ?"), {opportunity});
    w->PageControl1->setCurrentIndex(4);
    QCOMPARE(w->opportunities.grid->model()->rowCount(), 2);
    QCOMPARE(w->opportunities.grid->footerText(0), QStringLiteral("记录："));
    QCOMPARE(w->opportunities.grid->footerText(2), QStringLiteral("总金额："));
    QVERIFY(w->opportunities.grid->footerText(3).startsWith(QStringLiteral("2500.5")));
    w->PageControl1->setCurrentIndex(5);
    QCOMPARE(w->orders.grid->model()->rowCount(), 0);
    QCOMPARE(w->orders.grid->footerText(1), QStringLiteral("记录:"));
    QCOMPARE(w->orders.grid->footerText(3), QStringLiteral("总金额:"));
}

void TestCustinfo::smallBehaviours()
{
    DetailFixture f;
    QVERIFY(f.login());
    addRow(f.db(), QStringLiteral("product"), {{QStringLiteral("productname"), QStringLiteral("OA")},
                                               {QStringLiteral("producttype"), QStringLiteral("1")}});
    f.captionSome();
    auto w = f.window();
    // 客户意向产品: the edit trimmed before the comma.
    w->Edit27->setText(QStringLiteral(" ERP "));
    w->ComboBox35->setCurrentText(QStringLiteral("OA"));
    w->SpeedButton9->click();
    QCOMPARE(w->Edit27->text(), QStringLiteral("ERP,OA"));
    // A clue: the edit as it stands.
    w->clueEdits[0]->setText(QStringLiteral(" 网络 "));
    w->clueBoxes[0]->setCurrentText(QStringLiteral("展会"));
    w->clueButtons[0]->click();
    QCOMPARE(w->clueEdits[0]->text(), QStringLiteral(" 网络 ,展会"));
    w->clueEdits[0]->clear();
    w->clueButtons[0]->click();
    QCOMPARE(w->clueEdits[0]->text(), QStringLiteral("展会"));
    // 交易状态 → 客户关系.
    const std::pair<int, const char*> steps[] = {{1, "成交小客户"}, {0, "潜在客户"}};
    for (const auto& [index, relation] : steps) {
        w->ComboBox3->setCurrentIndex(index);
        Q_EMIT w->ComboBox3->activated(index);
        QCOMPARE(w->ComboBox12->currentText(), QString::fromUtf8(relation));
    }
    // A picked date goes into its edit.
    w->DateTimePicker3->pick(QDate(2024, 3, 9));
    QCOMPARE(w->Edit26->text(), QStringLiteral("2024-03-09"));
    w->DateTimePicker1->pick(QDate(2023, 12, 31));
    QCOMPARE(w->Edit21->text(), QStringLiteral("2023-12-31"));
}

void TestCustinfo::website()
{
    DetailFixture f;
    QVERIFY(f.login());
    Shell::setTestMode(true);
    auto w = f.window();
    QCOMPARE(w->Image1->toolTip(), QStringLiteral("新开网页游览"));
    w->Image1->click();
    QCOMPARE(Shell::opened(), QList<QUrl>{QUrl(QStringLiteral("http://www.example.com"))});
    Shell::clearRecorded();
    w->Edit20->setText(QStringLiteral("/bin/sh"));
    w->Image1->click();
    QVERIFY(Shell::opened().isEmpty());
    QVERIFY(Shell::started().isEmpty());
    QCOMPARE(lastMessage(), CustomerDetail::websiteRefusedMessage());
}

void TestCustinfo::screenshots()
{
    DetailFixture f;
    QVERIFY(f.login());
    f.captionSome();
    addRow(f.db(), QStringLiteral("opportunity"),
           {{QStringLiteral("custID"), zhangCustomer}, {QStringLiteral("sellsum"), 12000},
            {QStringLiteral("description"), QStringLiteral("ERP 二期")},
            {QStringLiteral("nameshort"), QStringLiteral("华信科技")}});
    auto w = f.window();
    {
        // Every field and clue captioned still fits the window.
        f.db().exec(QStringLiteral("DELETE FROM fieldinfo"));
        QVariantMap all;
        for (int i = 1; i <= 12; ++i) {
            all.insert(QStringLiteral("m%1").arg(i), QStringLiteral("线索%1").arg(i));
            if (i <= 10)
                all.insert(QStringLiteral("c%1").arg(i), QStringLiteral("字段%1").arg(i));
        }
        addRow(f.db(), QStringLiteral("fieldinfo"), all);
        auto full = f.window();
        QVERIFY(full->minimumSizeHint().height() <= 566);
        QVERIFY(full->minimumSizeHint().width() <= 795);
        QVERIFY(full->grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("custinfo_full.png"))));
        f.captionSome();
    }
    const QDir dir(QCoreApplication::applicationDirPath());
    QVERIFY(w->grab().save(dir.filePath(QStringLiteral("custinfo_page0.png"))));
    w->PageControl1->setCurrentIndex(4);
    QVERIFY(w->grab().save(dir.filePath(QStringLiteral("custinfo_page4.png"))));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("custinfo_page4.png"))).size() > 5000);
}

QTEST_MAIN(TestCustinfo)
#include "tst_custinfo.moc"
