// The 售后服务管理 panel offscreen: the personal opener lists the rep's own records and hides the
// creator filter, the team opener lists the group's; 修改 on an empty list opens nothing; 删除
// asks and removes the current record; a screenshot.
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "orders/console/tst_order_console_fixture.h"
#include "orders/service/AfterSalesPanel.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace tst_aftersales_panel {

using namespace orb;
using namespace orb::test;
using namespace orb::test::orders;
using orb::test::customers::count;

namespace {

// Sets up a rep who may also see the whole company, with three feedback records, two of his own
// and one of 李四. The same login can therefore use both openers, and the list's content tells which
// view is in force.
class PanelFixture {
public:
    PanelFixture()
    {
        // Fixed before gui_ is made, so that whatever reads the clock during set-up sees
        // consoleToday.
        Clock::setFixed(QDateTime(consoleToday, QTime(9, 30)));
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addUser(db, QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"),
                allRights());
        addConsoleCompany(db, false);
        // A manager of the whole company: the team view covers every rep.
        db.exec(QStringLiteral("UPDATE users SET add2 = ?, add3 = ? WHERE xsdb = ?"),
                {QStringLiteral("全组"), QStringLiteral("全组"), QStringLiteral("张三")});
        const std::tuple<qint64, const char*, const char*> rows[] = {
            {1, "张三", "路由器不能上网"}, {2, "李四", "交换机噪音大"}, {3, "张三", "发票未到"}};
        // Each record is dated its id in days before today, so 1 is yesterday's and 3 is three
        // days old. The rows go straight into the table, before the login.
        for (const auto& [id, setman, title] : rows)
            addRow(db, QStringLiteral("feedback"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("setman"), QString::fromUtf8(setman)},
                    {QStringLiteral("title"), QString::fromUtf8(title)},
                    {QStringLiteral("nameshort"), QStringLiteral("东方贸易")},
                    {QStringLiteral("feedman"), QStringLiteral("王经理")},
                    {QStringLiteral("feeddate"), consoleToday.addDays(-int(id))},
                    {QStringLiteral("feedkind"), QStringLiteral("投诉")},
                    {QStringLiteral("state"), QStringLiteral("正进行")}});
    }
    // Members are destroyed only after this body has run, so gui_ is reset by hand; otherwise the
    // window would still be alive when the clock is released.
    ~PanelFixture()
    {
        gui_.reset();
        Clock::release();
    }
    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    AfterSalesPanel& panel() { return *main().findChild<AfterSalesPanel*>(); }
    Dataset& feedback() { return gui_->dataModule1().ADOQuery37(); }
    // Sorted by id, so these tests check which records are listed, not their order.
    QList<qint64> listed()
    {
        QList<qint64> ids;
        for (int row = 0; row < feedback().count(); ++row)
            ids << feedback().fieldValue(row, QStringLiteral("ID")).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

class TestAfterSalesPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { MessageBox::clearShown(); }
    void openers();
    void editAndDelete();
    void screenshot();
};

void TestAfterSalesPanel::openers()
{
    PanelFixture f;
    QVERIFY(f.login());
    // Taken before an opener runs: the panel is there after the login, and its date fields still
    // hold their starting values.
    AfterSalesPanel& p = f.panel();
    // The first of the month … today, of the day the window was made.
    const QDate last = p.DateTimePicker80->date();
    QCOMPARE(p.DateTimePicker79->date(), QDate(last.year(), last.month(), 1));
    // Either the fixed day or the real one is accepted for the end of the range.
    QVERIFY(last == consoleToday || last == QDate::currentDate());
    QVERIFY(!p.ComboBox138->isEditable());
    // The team view comes first, so that the creator chosen in it is there for the personal opener
    // to clear.
    QVERIFY(f.main().navigator().open(QStringLiteral("SpeedButton349")));
    // isVisibleTo() asks whether the field would show if the main window did, so the check does
    // not depend on the window being on screen.
    QVERIFY(p.ComboBox142->isVisibleTo(&f.main()));
    QCOMPARE(f.listed(), (QList<qint64>{1, 2, 3}));
    p.ComboBox142->setEditText(QStringLiteral("李四"));
    // The creator's name takes effect with this click, which runs the query.
    p.SpeedButton354->click();
    QCOMPARE(f.listed(), QList<qint64>{2});

    QVERIFY(f.main().navigator().open(QStringLiteral("SpeedButton348")));
    QVERIFY(!p.ComboBox142->isVisibleTo(&f.main()));
    // The hidden filter must be emptied too: a leftover 李四 would be a condition the user can no
    // longer see.
    QCOMPARE(p.ComboBox142->currentText(), QString());
    QCOMPARE(f.listed(), (QList<qint64>{1, 3}));
    QCOMPARE(p.DBGridEh63->dataModel(), &f.feedback());
}

void TestAfterSalesPanel::editAndDelete()
{
    PanelFixture f;
    QVERIFY(f.login());
    AfterSalesPanel& p = f.panel();
    QList<int> opened;
    // Stands in for the real dialog and notes the tag of each call, so the list tells both how
    // often and with what it was opened.
    p.setFeedbackDialog([&opened](int tag) { opened << tag; });
    QVERIFY(f.main().navigator().open(QStringLiteral("SpeedButton348")));
    p.SpeedButton352->click();
    QCOMPARE(opened, QList<int>{2});

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.feedback().setCurrentRow(0);
    // Which record is in row 0 is not assumed; its id is read before the deletion, while it can
    // still be read.
    const qint64 gone = f.feedback().field(QStringLiteral("ID")).toLongLong();
    p.SpeedButton353->click();
    QCOMPARE(MessageBox::shown().constLast().text, AfterSalesPanel::deleteQuestion());
    QCOMPARE(MessageBox::shown().constLast().caption, AfterSalesPanel::deleteCaption());
    // The rep's own list falls from two to one, and the table from three to two, as 李四's record is
    // not in this view.
    QCOMPARE(f.listed().size(), 1);
    QVERIFY(!f.listed().contains(gone));
    QCOMPARE(count(f.db(), "feedback"), 2);

    // An empty list: 修改 opens nothing, 删除 deletes nothing.
    p.Edit179->setText(QStringLiteral("没有这个"));
    // The item says where the text in Edit179 is looked for; none of the three titles holds it, so
    // the list becomes empty.
    p.ComboBox138->setCurrentText(QStringLiteral("主题"));
    p.SpeedButton354->click();
    QCOMPARE(f.listed(), QList<qint64>{});
    p.SpeedButton352->click();
    // Still the single 2 from the first click.
    QCOMPARE(opened, QList<int>{2});
    // With a Yes waiting, a row that stays was not saved by a refused question.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton353->click();
    QCOMPARE(count(f.db(), "feedback"), 2);
}

void TestAfterSalesPanel::screenshot()
{
    PanelFixture f;
    QVERIFY(f.login());
    // The team view is the fuller picture, with all three records.
    QVERIFY(f.main().navigator().open(QStringLiteral("SpeedButton349")));
    f.main().resize(1280, 760);
    // The resize must be worked off before the grab.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral("/tmp/shots-33"));
    QVERIFY(f.main().grab().save(QStringLiteral("/tmp/shots-33/aftersales.png")));
}

ORB_TEST(TestAfterSalesPanel)
} // namespace tst_aftersales_panel
#include "tst_aftersales_panel.moc"
