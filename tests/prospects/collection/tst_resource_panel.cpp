// The 资源库管理 panel offscreen: the two openers (the collector choice by new6), 添加 with the
// proposals and 保存's refusals and insert, an update that keeps the user-defined fields, the
// pages 保存 and 删除 act on, refused writes that keep the page, the two browser pages, and a
// screenshot of the list and the detail page.
#include "core/baseinfo/FieldInfo.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/MessageBox.h"
#include "prospects/collection/ResourcePanel.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_resource_panel {

using namespace orb;
using namespace orb::test;

namespace {

const QString zhang = QStringLiteral("张三");

// A complete application over a small company: three reps, the option lists, two proposal rules,
// two captioned user fields and three sources. Construct it, call login(), then open the panel;
// main(), panel() and sources() give the tests the live objects to look at.
class PanelFixture {
public:
    PanelFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        UserRow user;
        user.username = QStringLiteral("zhang");
        user.password = QStringLiteral("secret");
        user.rep = zhang;
        // The tests rely on new1, which lets the rules propose collectors, and on new6, which
        // enables the collector choice.
        user.rights = allRights();
        user.add2 = QStringLiteral("一组");
        user.add3 = QStringLiteral("A");
        addUser(db, user);
        // Same group and subgroup as 张三, so his source 2 appears in the team view though it is 自用.
        UserRow wang{QStringLiteral("wang"), QStringLiteral("pw"), QStringLiteral("王五")};
        wang.add2 = QStringLiteral("一组");
        wang.add3 = QStringLiteral("A");
        addUser(db, wang);
        // In another group: his source 3 reaches 张三 only in the personal view, because it is
        // shared.
        UserRow li{QStringLiteral("li"), QStringLiteral("pw"), QStringLiteral("李四")};
        li.add2 = QStringLiteral("二组");
        addUser(db, li);
        for (const char* type : {"网站", "名录", "论坛"})
            addOption(db, QStringLiteral("资源库分类"), QString::fromUtf8(type));
        for (const char* calling : {"电子", "机械"})
            addOption(db, QStringLiteral("相关行业"), QString::fromUtf8(calling));
        // Two rules for 张三, one per type: 网站 goes to 王五 and 名录 to 李四. Choosing a type on the
        // detail page therefore has a visible effect on the collector.
        addRow(db, QStringLiteral("flowsource"),
               {{QStringLiteral("xsdb"), zhang}, {QStringLiteral("type"), QStringLiteral("网站")},
                {QStringLiteral("collectman"), QStringLiteral("王五")}});
        addRow(db, QStringLiteral("flowsource"),
               {{QStringLiteral("xsdb"), zhang}, {QStringLiteral("type"), QStringLiteral("名录")},
                {QStringLiteral("collectman"), QStringLiteral("李四")}});
        // Reads the present captions first and adds to them before saving the whole set. z3 gets
        // none, which updateKeepsTheUserFields() needs for its hidden field.
        UserCaptions captions = readUserCaptions(db);
        captions.insert(QStringLiteral("z1"), QStringLiteral("级别"));
        captions.insert(QStringLiteral("z2"), QStringLiteral("费用"));
        saveUserCaptions(db, captions);
        for (const char* level : {"一级", "二级"})
            addRow(db, QStringLiteral("fielditem"),
                   {{QStringLiteral("fieldname"), QStringLiteral("z1")},
                    {QStringLiteral("fielditem"), QString::fromUtf8(level)}});
        // Made today, so its row is coloured, and its address has no scheme, which browserPages()
        // relies on.
        addSource(db, 1, zhang, QStringLiteral("阿里巴巴批发网"), QStringLiteral("自用"),
                  QStringLiteral("www.1688.com"), Clock::today());
        addSource(db, 2, QStringLiteral("王五"), QStringLiteral("中国黄页"), QStringLiteral("自用"),
                  {}, QDate(2025, 3, 1));
        addSource(db, 3, QStringLiteral("李四"), QStringLiteral("慧聪网"), QStringLiteral("共享"),
                  QStringLiteral("https://www.hc360.com/"), QDate(2025, 3, 2));
    }
    // Fills all three user fields, including field3, which has no caption here, so a save that
    // blanked a hidden field would be noticed.
    static void addSource(Database& db, qint64 id, const QString& owner, const QString& title,
                          const QString& access, const QString& website, const QDate& setdate)
    {
        addRow(db, QStringLiteral("source"),
               {{QStringLiteral("sourceID"), id},
                {QStringLiteral("xsdb"), owner},
                {QStringLiteral("setman"), owner},
                {QStringLiteral("collectman"), owner},
                {QStringLiteral("title"), title},
                {QStringLiteral("add1"), access},
                {QStringLiteral("type"), QStringLiteral("名录")},
                {QStringLiteral("area"), QStringLiteral("广州")},
                {QStringLiteral("calling"), QStringLiteral("电子")},
                {QStringLiteral("website"), website},
                {QStringLiteral("description"), QStringLiteral("国内最大的批发采购平台")},
                {QStringLiteral("setdate"), setdate},
                {QStringLiteral("field1"), QStringLiteral("一级")},
                {QStringLiteral("field2"), QStringLiteral("免费")},
                {QStringLiteral("field3"), QStringLiteral("旧值")}});
    }
    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    GuiTestBase& gui() { return *gui_; }
    Tmain& main() { return gui_->mainWindow(); }
    // The connection the application itself works with, taken from its data module; the
    // constructor fills the data through the test database instead.
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    // The panel already exists after the login, before an opener is clicked: openers() checks its
    // start state that way.
    ResourcePanel& panel() { return *main().findChild<ResourcePanel*>(); }
    // The dataset behind the list's grid; its current row decides what the detail page and the
    // browser page show.
    Dataset& sources() { return gui_->dataModule1().ADOQuery6(); }
    // QVERIFY returns from this helper, not from the calling test, so a failed opener is recorded
    // while the test goes on.
    void open(const char* button) { QVERIFY(main().navigator().open(QLatin1String(button))); }
    // Reads the panel's dataset, not the table, so it tells what the user sees listed after a
    // search, a save or a delete.
    QList<qint64> listed()
    {
        QList<qint64> ids;
        for (int row = 0; row < sources().count(); ++row)
            ids << sources().fieldValue(row, QStringLiteral("sourceID")).toLongLong();
        return ids;
    }
    // Reads the stored value past the panel. A column name can't be a bound parameter, so it goes
    // into the text; the id is bound.
    QString stored(const char* column, qint64 id)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM source WHERE sourceID = ?")
                               .arg(QLatin1String(column)),
                           {id})
            .toString();
    }
    qint64 count()
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM source")).toLongLong();
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

QUrl lightUrl(BrowserPane* pane)
{
    return pane->url();
}

} // namespace

// Each test builds its own PanelFixture, so logins, edits and refused writes don't carry over to
// the next.
class TestResourcePanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The record of shown boxes is shared by the tests; without this, a check for "no message"
    // could see one from an earlier test.
    void init() { MessageBox::clearShown(); }
    void openers();
    void addAndSave();
    void updateKeepsTheUserFields();
    void saveAndDeleteActOnTheirPages();
    void refusedWritesKeepThePage();
    void browserPages();
    void screenshot();
};

// Goes through the personal opener, the team opener and the personal one again in a single
// session, because several checks are about what a second opening resets or leaves alone.
void TestResourcePanel::openers()
{
    PanelFixture f;
    QVERIFY(f.login());
    ResourcePanel& p = f.panel();
    QVERIFY(!p.ComboBox8->isEnabled()); // disabled at start
    // Mode 1 and the leftover title are planted so that the checks below prove the opener resets
    // both.
    f.main().resourceAddMode = 1;
    p.Edit1->setText(QStringLiteral("残留"));
    f.open("SpeedButton15");
    QCOMPARE(f.main().panelInFront(), f.main().modulePanel(QStringLiteral("ScrollBox3")));
    QCOMPARE(f.main().resourceAddMode, 0);
    QCOMPARE(p.PageControl1->currentIndex(), 0);
    QVERIFY(p.Edit1->text().isEmpty());
    QCOMPARE(p.DateTimePicker1->date(), Clock::today());
    // 1 is his own and 3 is shared; source 2 belongs to 王五 and is 自用.
    QCOMPARE(f.listed(), (QList<qint64>{1, 3}));
    QCOMPARE(p.DBGridEh3->dataModel(), &f.sources());
    QCOMPARE(p.DBGridEh3->footerText(0), QStringLiteral("记录数："));
    QCOMPARE(p.DBGridEh3->footerText(1), QStringLiteral("2"));
    // The source made today is light green (9371591), the shared one of last year plain.
    const QAbstractItemModel* shown = p.DBGridEh3->model();
    // 9371591 is 0x8EFFC7 with blue in the highest byte, so red is C7, green FF and blue 8E.
    QCOMPARE(shown->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(0xC7, 0xFF, 0x8E));
    // The older source has no background value at all, so the view paints its usual one.
    QVERIFY(!shown->index(1, 2).data(Qt::BackgroundRole).isValid());
    QVERIFY(p.ComboBox8->isEnabled()); // the rep has new6
    QVERIFY(p.Label483->isHidden());
    QVERIFY(p.ComboBox102->isHidden());
    // No source has this type; it can only come from the stored options.
    QVERIFY(items(p.ComboBox14).contains(QStringLiteral("论坛")));
    QCOMPARE(items(p.ComboBox4), items(p.ComboBox14));
    QVERIFY(items(p.ComboBox13).contains(QStringLiteral("广州")));

    // A search condition the user types runs the search at once.
    type(p.Edit4, QStringLiteral("慧聪"));
    QCOMPARE(f.listed(), QList<qint64>{3});
    p.Edit4->clear();

    // The team view lists the group by owner and leaves the collector choice alone.
    p.ComboBox8->setEnabled(false);
    QVERIFY(!f.sources().isPaged());
    f.open("SpeedButton212");
    // 李四's shared source is gone: the team view goes by the group of the owner.
    QCOMPARE(f.listed(), (QList<qint64>{1, 2}));
    QVERIFY(f.sources().isPaged()); // a group's sources are read a page at a time
    QVERIFY(!p.ComboBox8->isEnabled());
    QVERIFY(!p.Label483->isHidden());
    QVERIFY(items(p.ComboBox102).contains(QStringLiteral("王五")));
    choose(p.ComboBox102, QStringLiteral("王五"));
    QCOMPARE(f.listed(), QList<qint64>{2});

    // new6 is read when the panel opens: without it the personal view disables the choice.
    f.db().exec(QStringLiteral("UPDATE users SET new6 = 0 WHERE xsdb = ?"), {zhang});
    // Enabled by hand, so the disabled state below can only come from the opener.
    p.ComboBox8->setEnabled(true);
    f.open("SpeedButton15");
    QVERIFY(!p.ComboBox8->isEnabled());
    QCOMPARE(f.listed(), (QList<qint64>{1, 3})); // the hidden owner filter narrows nothing

    // The close button closes the list and brings the start page to the front.
    MainPanel* owner = f.main().modulePanel(QStringLiteral("ScrollBox3"));
    owner->closeButton()->click();
    QVERIFY(!f.sources().isOpen());
    QVERIFY(f.main().panelInFront() != owner);
}

// Follows one new source from 添加 through two refused saves to the insert; the collector and date
// chosen on the way are checked in the stored row at the end.
void TestResourcePanel::addAndSave()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton15");
    ResourcePanel& p = f.panel();
    p.SpeedButton16->click();
    // Mode 1 means that 保存 inserts, 0 that it updates the current source.
    QCOMPARE(f.main().resourceAddMode, 1);
    QCOMPARE(p.PageControl1->currentIndex(), 1);
    QCOMPARE(p.ComboBox1->currentText(), zhang);
    QCOMPARE(p.ComboBox190->currentText(), QStringLiteral("自用"));
    QCOMPARE(p.Edit13->text(), dateText(Clock::today()));
    // new1 is set and the rep has two rules of his own: the first one's collector.
    QCOMPARE(p.ComboBox8->currentText(), QStringLiteral("王五"));
    // 名录 has a single rule, so the proposal changes from 王五 to 李四.
    choose(p.ComboBox4, QStringLiteral("名录"));
    QCOMPARE(p.ComboBox8->currentText(), QStringLiteral("李四"));

    // The title is still empty, so the first save is refused.
    p.SpeedButton17->click();
    QCOMPARE(lastMessage(), QStringLiteral("<资源库名称>不能为空。"));
    // The title of source 1, which the same rep owns.
    p.Edit1->setText(QStringLiteral("阿里巴巴批发网"));
    p.SpeedButton17->click();
    QCOMPARE(lastMessage(), QStringLiteral("你已输入了这个资源库的信息。请重新输入资源库名。"));
    // A refused save adds no row and leaves the page and the mode, so the user can correct the
    // title and save again.
    QCOMPARE(f.count(), 3);
    QCOMPARE(p.PageControl1->currentIndex(), 1);
    QCOMPARE(f.main().resourceAddMode, 1);

    // A date chosen in the drop-down is written into the read-only field.
    p.DateTimePicker1->pick(QDate(2026, 1, 2));
    QCOMPARE(p.Edit13->text(), QStringLiteral("2026-01-02"));
    // 王五 has a source with this title, but the rule looks at the rep's own titles, so the insert
    // goes through.
    p.Edit1->setText(QStringLiteral("中国黄页"));
    p.Edit2->setText(QStringLiteral("www.chinayp.cn"));
    p.SpeedButton17->click();
    QCOMPARE(f.main().resourceAddMode, 0);
    QCOMPARE(p.PageControl1->currentIndex(), 0);
    // After an insert the list switches to the rep's own sources, in which the new one comes last;
    // the current row checked next is therefore 1.
    QCOMPARE(f.listed(), (QList<qint64>{1, 4})); // the rep's own, the shared one not
    QCOMPARE(f.sources().currentRow(), 1);
    QCOMPARE(f.stored("xsdb", 4), zhang);
    // The proposal was saved without the user touching the collector.
    QCOMPARE(f.stored("collectman", 4), QStringLiteral("李四"));
    QCOMPARE(f.stored("type", 4), QStringLiteral("名录"));
    QCOMPARE(toDate(f.db().scalar(QStringLiteral("SELECT setdate FROM source WHERE sourceID = 4"))),
             QDate(2026, 1, 2));
}

// Edits source 1 and checks that the three user fields survive, the one without a caption
// included.
void TestResourcePanel::updateKeepsTheUserFields()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton212"); // the team's paged list
    ResourcePanel& p = f.panel();
    QCOMPARE(p.Label23->text(), QStringLiteral("级别"));
    QVERIFY(!p.ComboBox5->isHidden());
    QVERIFY(!p.ComboBox6->isHidden());
    QVERIFY(p.ComboBox7->isHidden()); // z3 has no caption
    QCOMPARE(items(p.ComboBox5), (QStringList{"一级", "二级"}));

    // Opens the current row, which is the first one, source 1.
    p.DBGridEh3DblClick();
    QCOMPARE(f.main().resourceAddMode, 0);
    QCOMPARE(p.PageControl1->currentIndex(), 1);
    QCOMPARE(p.Edit1->text(), QStringLiteral("阿里巴巴批发网"));
    QCOMPARE(p.Edit13->text(), dateText(Clock::today()));
    QCOMPARE(p.ComboBox5->currentText(), QStringLiteral("一级"));
    // The hidden field is loaded as well. Since 保存 writes field3 too, an unloaded box would wipe
    // the stored 旧值.
    QCOMPARE(p.ComboBox7->currentText(), QStringLiteral("旧值"));
    // A type change before 保存 replaces the collector.
    choose(p.ComboBox4, QStringLiteral("网站"));
    QCOMPARE(p.ComboBox8->currentText(), QStringLiteral("王五"));
    p.Edit1->setText(QStringLiteral("阿里巴巴"));
    p.SpeedButton17->click();
    // An update stays on the detail page, whereas an insert returns to the list.
    QCOMPARE(p.PageControl1->currentIndex(), 1);
    QCOMPARE(f.stored("title", 1), QStringLiteral("阿里巴巴"));
    QCOMPARE(f.stored("collectman", 1), QStringLiteral("王五"));
    QCOMPARE(f.stored("field1", 1), QStringLiteral("一级"));
    QCOMPARE(f.stored("field2", 1), QStringLiteral("免费"));
    QCOMPARE(f.stored("field3", 1), QStringLiteral("旧值"));
    // The list's own row carries the new title too, so going back doesn't show the old one.
    QCOMPARE(f.sources().field(QStringLiteral("title")).toString(), QStringLiteral("阿里巴巴"));
    QCOMPARE(f.count(), 3);
}

// The buttons are shared by the pages, so their effect depends on the page in front: 保存 works on
// the detail page and 删除 on the list page.
void TestResourcePanel::saveAndDeleteActOnTheirPages()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton15");
    ResourcePanel& p = f.panel();
    // The detail page of an empty list prepares a new source and leaves the fields alone.
    type(p.Edit4, QStringLiteral("没有这个"));
    QVERIFY(f.sources().isEmpty());
    p.Edit1->setText(QStringLiteral("草稿"));
    // Switching the tab is enough, no button is needed: with no current source the panel goes to
    // mode 1 and keeps the draft.
    p.PageControl1->setCurrentIndex(1);
    QCOMPARE(f.main().resourceAddMode, 1);
    QCOMPARE(p.Edit1->text(), QStringLiteral("草稿"));
    p.PageControl1->setCurrentIndex(0);
    p.Edit4->clear();
    // Runs the search with the emptied condition, so the list is full again.
    p.SpeedButton22->click();
    QCOMPARE(f.listed(), (QList<qint64>{1, 3}));
    // The detail page of a listed source shows it, ready for an update.
    p.PageControl1->setCurrentIndex(1);
    QCOMPARE(f.main().resourceAddMode, 0);
    QCOMPARE(p.Edit1->text(), QStringLiteral("阿里巴巴批发网"));
    p.PageControl1->setCurrentIndex(0);

    // 保存 on the list page does nothing.
    p.Edit1->setText(QStringLiteral("别的"));
    p.SpeedButton17->click();
    QCOMPARE(f.stored("title", 1), QStringLiteral("阿里巴巴批发网"));
    QVERIFY(MessageBox::shown().isEmpty());
    // 删除 on the detail page does nothing, not even ask.
    p.PageControl1->setCurrentIndex(1);
    p.SpeedButton18->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(f.count(), 3);

    p.PageControl1->setCurrentIndex(0);
    // The answer must be queued before the click, which asks its question and acts on the reply at
    // once.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    p.SpeedButton18->click();
    QCOMPARE(MessageBox::shown().constLast().text, ResourcePanel::deleteQuestion());
    QCOMPARE(MessageBox::shown().constLast().caption, ResourcePanel::deleteCaption());
    QCOMPARE(f.count(), 3);
    // Answering No leaves the detail fields as well as the row.
    QCOMPARE(p.Edit1->text(), QStringLiteral("阿里巴巴批发网"));

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton18->click();
    QCOMPARE(f.count(), 2);
    QCOMPARE(f.listed(), QList<qint64>{3});
    // The fields held the deleted source; they are emptied so that it can't be taken for a current
    // one.
    QVERIFY(p.Edit1->text().isEmpty());
    QVERIFY(p.ComboBox5->currentText().isEmpty());
    QVERIFY(p.Memo1->toPlainText().isEmpty());
}

// Makes the database reject an update, an insert and a delete in turn. After each the user's text
// must still be there, with the list and the table unchanged.
void TestResourcePanel::refusedWritesKeepThePage()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton15");
    ResourcePanel& p = f.panel();
    // Set up after the panel has opened, so that opening isn't affected.
    refuseWrites(f.db(), QStringLiteral("source"), QStringLiteral("UPDATE"));
    refuseWrites(f.db(), QStringLiteral("source"), QStringLiteral("DELETE"));
    refuseWrites(f.db(), QStringLiteral("source"), QStringLiteral("INSERT"));

    p.DBGridEh3DblClick();
    p.Edit1->setText(QStringLiteral("新标题"));
    p.SpeedButton17->click();
    QVERIFY(lastMessage().contains(QStringLiteral("refused")));
    QCOMPARE(p.PageControl1->currentIndex(), 1);
    // The typed title stays on the page for another try, while the table and the list's row below
    // keep the old one.
    QCOMPARE(p.Edit1->text(), QStringLiteral("新标题"));
    QCOMPARE(f.stored("title", 1), QStringLiteral("阿里巴巴批发网"));
    QCOMPARE(f.sources().field(QStringLiteral("title")).toString(),
             QStringLiteral("阿里巴巴批发网"));

    // Clears the first refusal, otherwise the next check could pass on the old message.
    MessageBox::clearShown();
    p.SpeedButton16->click();
    p.Edit1->setText(QStringLiteral("新资源"));
    p.SpeedButton17->click();
    QVERIFY(lastMessage().contains(QStringLiteral("refused")));
    QCOMPARE(p.PageControl1->currentIndex(), 1);
    // Still in insert mode, so another 保存 would try to insert again, not update source 1.
    QCOMPARE(f.main().resourceAddMode, 1);
    QCOMPARE(p.Edit1->text(), QStringLiteral("新资源"));
    QCOMPARE(f.count(), 3);

    MessageBox::clearShown();
    // 删除 acts on the list page only, and the queued Yes carries it past the question to the
    // refused statement.
    p.PageControl1->setCurrentIndex(0);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton18->click();
    QVERIFY(lastMessage().contains(QStringLiteral("refused")));
    QCOMPARE(f.count(), 3);
    QCOMPARE(f.listed(), (QList<qint64>{1, 3}));
    // A successful delete would have emptied this field.
    QCOMPARE(p.Edit1->text(), QStringLiteral("新资源"));
    // A refused write must also end its transaction; one left open would keep its locks and hold
    // up other users.
    QVERIFY(!TestDatabase::serverSeesOpenTransaction(f.db()));
}

void TestResourcePanel::browserPages()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton15");
    ResourcePanel& p = f.panel();
    p.SpeedButton20->click();
    QCOMPARE(p.PageControl1->currentIndex(), 2);
    QCOMPARE(lightUrl(p.WebBrowser1), QUrl(QStringLiteral("http://www.1688.com")));
    // The tab change to page 2 browses the current row.
    f.sources().setCurrentRow(1);
    // The tab widget reports a change only when the index differs, so the test leaves page 2 and
    // comes back to make it load the new current row.
    p.PageControl1->setCurrentIndex(0);
    p.PageControl1->setCurrentIndex(2);
    QCOMPARE(lightUrl(p.WebBrowser1), QUrl(QStringLiteral("https://www.hc360.com/")));

    // No address set: the online page stays blank.
    p.PageControl1->setCurrentIndex(3);
    QVERIFY(lightUrl(p.WebBrowser7).isEmpty());
    {
        // The block ends the life of the settings object, which writes the value to the file
        // before the panel reads it.
        QSettings settings(f.gui().environment().settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("web/resourcePage"),
                          QStringLiteral("https://res.example.cn/sources.htm"));
    }
    // Leaving and entering the page again picks up the new address without a restart, so it is
    // read when the page is shown.
    p.PageControl1->setCurrentIndex(0);
    p.PageControl1->setCurrentIndex(3);
    QCOMPARE(lightUrl(p.WebBrowser7), QUrl(QStringLiteral("https://res.example.cn/sources.htm")));
}

// Saves pictures for a person to look at; the test itself checks only that they could be written.
void TestResourcePanel::screenshot()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open("SpeedButton15");
    f.main().resize(1280, 760);
    // Lets the pending resize and paint events run, so the picture shows the finished layout.
    QApplication::processEvents();
    // Saving an image doesn't create a missing directory.
    QDir().mkpath(QStringLiteral("/tmp/shots-51"));
    QVERIFY(f.main().grab().save(QStringLiteral("/tmp/shots-51/resource-list.png")));
    f.panel().DBGridEh3DblClick();
    QApplication::processEvents();
    QVERIFY(f.main().grab().save(QStringLiteral("/tmp/shots-51/resource-detail.png")));
}

ORB_TEST(TestResourcePanel)
} // namespace tst_resource_panel
#include "tst_resource_panel.moc"
