// The team monitor, the work review and the plans forms offscreen, logged in as the manager of
// group A: the filters that show and hide, the footers, the blanking of the customer console's
// grid, double clicks with their Tags on the clicked row, 添加/保存 of the rep's plans with a
// refused post, and the plans monitor's rep list, save and multi-row delete; screenshots of the
// monitor on 新建订单 and of the plans monitor.
#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "customers/contacts/Tcontactform.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OptionalDateEdit.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/monitoring/ActivityPanel.h"
#include "teamwork/monitoring/PlansMonitor.h"
#include "teamwork/monitoring/PlansPage.h"
#include "teamwork/monitoring/tst_monitoring_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_monitor_forms {

using namespace orb;
using namespace orb::test;
using namespace orb::test::monitoring;

namespace {

using Ids = QList<qint64>;

Ids idsOf(const Dataset& rows, const QString& key)
{
    Ids ids;
    for (int row = 0; row < rows.count(); ++row)
        ids << rows.fieldValue(row, key).toLongLong();
    return ids;
}

// Chooses an item of a drop-down as the user does.
void choose(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    box->setCurrentIndex(at);
    Q_EMIT box->activated(at);
}

void doubleClickRow(DataGrid* grid, int row)
{
    QApplication::processEvents();
    const QRect cell = grid->visualRect(grid->model()->index(row, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestMonitorForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void monitorFiltersAndFooters();
    void customerViewBlanksTheConsole();
    void doubleClicksOpenTheRow();
    void plansPageAddAndSave();
    void plansFormsShowNothingOfAnotherPlan();
    void plansMonitor();
    void listIsReadOnAConnectionOfItsOwn();
    void failedQueryRestoresCaption();
    void aFailedGroupReadLeavesTheSharedListShown();

private:
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    ActivityPanel& monitor() { return *gui_->modules().teamMonitor; }
    PlansMonitor& plans() { return *gui_->modules().plansMonitor; }
    void screenshot(const char* file)
    {
        main().resize(1280, 760);
        QApplication::processEvents();
        QVERIFY(main().grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file))));
    }

    std::unique_ptr<GuiTestBase> gui_;
};

void TestMonitorForms::initTestCase()
{
    BrowserPane::setTestMode(true);
    MessageBox::setTestMode(true);
    gui_ = std::make_unique<GuiTestBase>();
    Clock::setFixed(QDateTime(day, QTime(9, 30)));
    Database& data = gui_->database().db();
    const QStringList rights = allRights();
    auto user = [&](const char* login, const char* rep, const char* g1, const char* g2) {
        addUser(data, UserRow{QLatin1String(login), QStringLiteral("secret"), QString::fromUtf8(rep),
                              rights, QStringLiteral("全部"), QString::fromUtf8(g1),
                              QString::fromUtf8(g2)});
    };
    user("amgr", "A组经理", "A", "全组");
    user("zhang", "张三", "A", "a1");
    user("li", "李四", "A", "a2");
    user("wang", "王五", "B", "b1");
    addActivityCompany(data, false);
    QVERIFY(gui_->login(QStringLiteral("amgr"), QStringLiteral("secret")));
    main().resize(1280, 760);
    QApplication::processEvents();
    // The dates as the forms preset them on the fixture's day.
    for (QDateEdit* date : {monitor().firstDate, monitor().lastDate}) {
        const QSignalBlocker quiet(date);
        date->setDate(day);
    }
    plans().DateTimePicker63->setDate(QDate(day.year(), day.month(), 1));
    plans().DateTimePicker64->setDate(day);
    QVERIFY(main().navigator().open(QStringLiteral("SpeedButton206")));
}

void TestMonitorForms::cleanupTestCase()
{
    gui_.reset();
    MessageBox::setTestMode(false);
    BrowserPane::setTestMode(false);
    Clock::release();
}

void TestMonitorForms::monitorFiltersAndFooters()
{
    ActivityPanel& m = monitor();
    QCOMPARE(m.memberBox->objectName(), QStringLiteral("ComboBox160"));
    QCOMPARE(m.pages->objectName(), QStringLiteral("PageControl17"));
    QCOMPARE(m.pages->currentIndex(), 0);
    QVERIFY(!m.pages->isTabVisible(2) && !m.pages->isTabVisible(3) && !m.pages->isTabVisible(5));
    // The opener's query: today's orders of group A.
    Dataset& orders = gui_->dataModule1().ADOQuery27();
    QCOMPARE(idsOf(orders, QStringLiteral("orderID")), (Ids{1}));
    QCOMPARE(main().windowTitle(), Tmain::title());

    // 一段日期 shows the second date and queries at once.
    QVERIFY(m.lastDate->isHidden() && m.toLabel->isHidden());
    m.firstDate->setDate(before(3));
    QCOMPARE(idsOf(orders, QStringLiteral("orderID")), Ids{4}); // the user's edit queried
    choose(m.dateModeBox, QStringLiteral("一段日期"));
    QVERIFY(!m.lastDate->isHidden() && !m.toLabel->isHidden());
    QCOMPARE(idsOf(orders, QStringLiteral("orderID")), (Ids{1, 2, 4}));
    DataGrid* grid = m.grids[size_t(ActivityView::NewOrders)];
    QCOMPARE(grid->objectName(), QStringLiteral("DBGridEh30"));
    const auto footers = [grid] {
        QStringList texts;
        for (int c = 0; c < grid->columns().size(); ++c)
            if (!grid->footerText(c).isEmpty())
                texts << grid->footerText(c);
        return texts;
    };
    // The total is read beside the window.
    QTRY_COMPARE(footers(), (QStringList{QStringLiteral("记录:"), QStringLiteral("3"),
                                         QStringLiteral("总金额:"), QStringLiteral("700")}));
    screenshot("team-monitor-orders.png");

    // The member narrows within the group.
    m.memberBox->setCurrentText(QStringLiteral("李四"));
    Q_EMIT m.memberBox->activated(m.memberBox->currentIndex());
    QCOMPARE(idsOf(orders, QStringLiteral("orderID")), Ids{2});
    m.memberBox->setCurrentText(QString());
    Q_EMIT m.memberBox->activated(-1);

    // Only 线索开发联系 shows the result filter.
    m.pages->setCurrentIndex(8);
    QVERIFY(m.resultBox->isHidden() && m.resultLabel->isHidden());
    choose(m.contactViewBox, QStringLiteral("线索开发联系"));
    QVERIFY(!m.resultBox->isHidden() && !m.resultLabel->isHidden());
    QVERIFY(m.contactStack->currentWidget() == m.grids[size_t(ActivityView::LeadContacts)]);
    QCOMPARE(idsOf(gui_->dataModule1().ADOQuery7(), QStringLiteral("matlID")), (Ids{2, 1}));
    choose(m.contactViewBox, QStringLiteral("新联系客户"));
    QVERIFY(m.resultBox->isHidden() && m.resultLabel->isHidden());
    choose(m.dateModeBox, QStringLiteral("单日"));
    QVERIFY(m.lastDate->isHidden());
    m.firstDate->setDate(day);
    QCOMPARE(idsOf(gui_->dataModule1().ADOQuery2(), QStringLiteral("custID")), Ids{1});
    m.pages->setCurrentIndex(0);
}

void TestMonitorForms::customerViewBlanksTheConsole()
{
    CustomerConsole& console = *gui_->modules().customerConsole;
    Dataset& customers = gui_->dataModule1().ADOQuery2();
    console.DBGridEh5->setDataModel(&customers);
    ActivityPanel& m = monitor();
    m.pages->setCurrentIndex(4); // 新创建客户
    QVERIFY(!console.DBGridEh5->dataModel());
    QVERIFY(m.grids[size_t(ActivityView::NewCustomers)]->dataModel() == &customers);
    QCOMPARE(idsOf(customers, QStringLiteral("custID")), Ids{1});
    m.pages->setCurrentIndex(0);
}

void TestMonitorForms::doubleClicksOpenTheRow()
{
    QList<int> tags;
    qint64 onRow = 0;
    main().navigator().setDialogOpener(QStringLiteral("Toppmodform"), [&](QWidget*, int tag) {
        tags << tag;
        onRow = gui_->dataModule1().ADOQuery26().field(QStringLiteral("optyID")).toLongLong();
    });
    addRow(db(), QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), 3}, {QStringLiteral("setman"), QStringLiteral("张三")},
            {QStringLiteral("setdate"), day}});
    ActivityPanel& m = monitor();
    m.pages->setCurrentIndex(1);
    QCOMPARE(idsOf(gui_->dataModule1().ADOQuery26(), QStringLiteral("optyID")), (Ids{3, 1}));
    doubleClickRow(m.grids[size_t(ActivityView::NewOpportunities)], 1);
    QTRY_COMPARE(tags, QList<int>{2});
    QCOMPARE(onRow, 1);

    // The review: the current rep's own rows, Tag 3.
    ActivityPanel* review = createWorkReview(main(), gui_->context(), &main());
    review->resize(1000, 500);
    review->show();
    QCOMPARE(review->pages->objectName(), QStringLiteral("PageControl7"));
    db().exec(QStringLiteral("UPDATE opportunity SET setman = ? WHERE optyID = 3"),
              {QStringLiteral("A组经理")});
    review->pages->setCurrentIndex(1);
    QCOMPARE(idsOf(gui_->dataModule1().ADOQuery26(), QStringLiteral("optyID")), Ids{3});
    QCOMPARE(m.grids[size_t(ActivityView::NewOpportunities)]->columns().first().title,
             QStringLiteral("序号"));
    QVERIFY(!review->grids[size_t(ActivityView::NewOpportunities)]->columns().first().rowNumber);
    doubleClickRow(review->grids[size_t(ActivityView::NewOpportunities)], 0);
    QTRY_COMPARE(tags, (QList<int>{2, 3}));
    QCOMPARE(onRow, 3);
    delete review;

    // 新联系记录: the contact form on the clicked record, then its Tag.
    m.pages->setCurrentIndex(8);
    choose(m.contactViewBox, QStringLiteral("新联系记录"));
    QString shownText;
    QString shownCustomer;
    whenModalShown([&](QWidget* window) {
        if (auto* form = qobject_cast<Tcontactform*>(window)) {
            shownText = form->Memo7->toPlainText();
            shownCustomer = form->Label1->text();
        }
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    });
    doubleClickRow(m.grids[size_t(ActivityView::ContactRecords)], 1);
    QTRY_COMPARE(shownText, QStringLiteral("记录2"));
    QCOMPARE(shownCustomer, QStringLiteral("甲公司"));
    qint64 contact = 0;
    main().navigator().setDialogOpener(QStringLiteral("Tcontactform"), [&](QWidget*, int tag) {
        tags << tag;
        contact = gui_->dataModule1().ADOQuery25().field(QStringLiteral("contactID")).toLongLong();
    });
    m.pages->setCurrentIndex(8);
    choose(m.contactViewBox, QStringLiteral("新联系记录"));
    QCOMPARE(idsOf(gui_->dataModule1().ADOQuery25(), QStringLiteral("contactID")), (Ids{3, 2, 1}));
    doubleClickRow(m.grids[size_t(ActivityView::ContactRecords)], 1);
    QTRY_COMPARE(tags, (QList<int>{2, 3, 3}));
    QCOMPARE(contact, 2);
    m.pages->setCurrentIndex(0);
}

void TestMonitorForms::plansPageAddAndSave()
{
    PlansPage* page = createPlansPage(main(), gui_->context(), &main());
    page->resize(900, 600);
    page->show();
    MessageBox::clearShown();
    page->openList();
    page->SpeedButton80->click();
    QCOMPARE(lastMessage(), PlansPage::addFirstText());

    // Stored out of id order: the new plan is current all the same.
    addRow(db(), QStringLiteral("plans"),
           {{QStringLiteral("planID"), 7}, {QStringLiteral("xsdb"), QStringLiteral("A组经理")},
            {QStringLiteral("setdate"), before(2)}});
    addRow(db(), QStringLiteral("plans"),
           {{QStringLiteral("planID"), 3}, {QStringLiteral("xsdb"), QStringLiteral("A组经理")},
            {QStringLiteral("setdate"), before(1)}});
    page->SpeedButton82->click();
    Dataset& list = page->list();
    QCOMPARE(list.field(QStringLiteral("planID")).toLongLong(), 8);
    QCOMPARE(page->DBDateTimeEditEh1->date(), day.addDays(1));

    // A number that is not whole is refused before the post.
    page->DBEditEh1->setText(QStringLiteral("1.5"));
    page->SpeedButton80->click();
    QCOMPARE(lastMessage(), PlansPage::wholeNumberText());
    QCOMPARE(db().scalar(QStringLiteral("SELECT neworders FROM plans WHERE planID = 8")).toInt(), 0);

    // A refused post shows the database's error, no success text, and keeps the fields.
    page->DBEditEh1->setText(QStringLiteral("3"));
    page->DBMemo5->setPlainText(QStringLiteral("拜访客户"));
    refuseWrites(db(), QStringLiteral("plans"), QStringLiteral("UPDATE"), QStringLiteral("NEW.planID = 8"),
                 QStringLiteral("plans are read-only"));
    MessageBox::clearShown();
    page->SpeedButton80->click();
    QVERIFY2(lastMessage().contains(QStringLiteral("plans are read-only")), qPrintable(lastMessage()));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(page->DBMemo5->toPlainText(), QStringLiteral("拜访客户"));
    QCOMPARE(page->DBEditEh1->text(), QStringLiteral("3"));

    // 删除 asks first; No keeps the plan, Yes deletes the current one.
    MessageBox::clearShown();
    page->SpeedButton81->click();
    QCOMPARE(lastMessage(), QStringLiteral("确定要删除当前记录吗"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM plans WHERE planID = 8")).toInt(), 1);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    page->SpeedButton81->click();
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM plans WHERE planID = 8")).toInt(), 0);
    QCOMPARE(idsOf(list, QStringLiteral("planID")), (Ids{3, 7}));
    delete page;
}

// The plan fields show the current plan only: before the first plan, and for the new plan that
// 添加 makes after one with numbers, they are empty (no date either), and 保存 stores what was
// typed into the new plan; the team monitor's detail of an empty list shows no date.
void TestMonitorForms::plansFormsShowNothingOfAnotherPlan()
{
    const QString rep = QStringLiteral("A组经理");
    db().exec(QStringLiteral("DELETE FROM plans WHERE xsdb = ?"), {rep});
    PlansPage* page = createPlansPage(main(), gui_->context(), &main());
    page->show();
    const QList<QLineEdit*> numbers{page->DBEditEh1, page->DBEditEh2, page->DBEditEh3,
                                    page->DBEditEh4, page->DBEditEh5};
    const auto shown = [&numbers] {
        QStringList texts;
        for (const QLineEdit* edit : numbers)
            texts << edit->text();
        return texts;
    };
    page->openList();
    QVERIFY(page->DBDateTimeEditEh1->date().isNull());
    QCOMPARE(page->DBDateTimeEditEh1->text().trimmed(), QString());
    QCOMPARE(shown(), QStringList(5, QString()));

    addRow(db(), QStringLiteral("plans"),
           {{QStringLiteral("planID"), 50}, {QStringLiteral("xsdb"), rep},
            {QStringLiteral("setdate"), day}, {QStringLiteral("neworders"), 1},
            {QStringLiteral("newopty"), 2}, {QStringLiteral("newcust"), 3},
            {QStringLiteral("newmaterail"), 4}, {QStringLiteral("newsource"), 5},
            {QStringLiteral("morning"), QStringLiteral("拜访老客户")}});
    page->openList();
    QCOMPARE(shown(), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(page->DBDateTimeEditEh1->date(), day);

    page->SpeedButton82->click();
    QCOMPARE(page->list().field(QStringLiteral("planID")).toLongLong(), 51);
    QCOMPARE(shown(), QStringList(5, QString()));
    QCOMPARE(page->DBMemo5->toPlainText(), QString());
    QCOMPARE(page->DBDateTimeEditEh1->date(), day.addDays(1));

    for (int i = 0; i < numbers.size(); ++i)
        numbers[i]->setText(QString::number(i + 6));
    MessageBox::clearShown();
    page->SpeedButton80->click();
    QCOMPARE(lastMessage(), PlansPage::savedText());
    const auto stored = [this](qint64 id) {
        orb::QueryRows row = db().query(QStringLiteral("SELECT neworders, newopty, newcust, newmaterail, "
                                                  "newsource FROM plans WHERE planID = ?"),
                                   {id});
        QStringList values;
        if (row.next())
            for (int c = 0; c < 5; ++c)
                values << row.value(c).toString();
        return values;
    };
    QCOMPARE(stored(51), (QStringList{"6", "7", "8", "9", "10"}));
    QCOMPARE(stored(50), (QStringList{"1", "2", "3", "4", "5"}));
    delete page;

    // The team monitor with nothing found: no plan, no date.
    PlansMonitor& monitor = plans();
    monitor.Edit143->setText(QStringLiteral("没有这样的安排"));
    monitor.SpeedButton41->click();
    QVERIFY(monitor.list().isEmpty());
    QVERIFY(monitor.DBDateTimeEditEh2->date().isNull());
    QCOMPARE(monitor.DBDateTimeEditEh2->text().trimmed(), QString());
    monitor.Edit143->clear();
}

void TestMonitorForms::plansMonitor()
{
    PlansMonitor& p = plans();
    QVERIFY(main().navigator().open(QStringLiteral("SpeedButton38")));
    for (int id = 20; id <= 23; ++id)
        addRow(db(), QStringLiteral("plans"),
               {{QStringLiteral("planID"), id}, {QStringLiteral("xsdb"), QStringLiteral("张三")},
                {QStringLiteral("setdate"), before(id - 20)},
                {QStringLiteral("morning"), QStringLiteral("上午%1").arg(id)}});
    addRow(db(), QStringLiteral("plans"),
           {{QStringLiteral("planID"), 30}, {QStringLiteral("xsdb"), QStringLiteral("王五")},
            {QStringLiteral("setdate"), day}});
    p.Edit143->setText(QStringLiteral("上午"));
    p.SpeedButton41->click();
    Dataset& list = p.list();
    QCOMPARE(idsOf(list, QStringLiteral("planID")), (Ids{20, 21, 22, 23}));
    // The rep of a plan can be one of the group's reps only.
    QCOMPARE(items(p.DBEditEh6), (QStringList{QStringLiteral("A组经理"), QStringLiteral("张三"),
                                              QStringLiteral("李四")}));
    QCOMPARE(p.DBEditEh6->currentText(), QStringLiteral("张三"));
    QCOMPARE(p.DBMemo1->toPlainText(), QStringLiteral("上午20"));
    screenshot("plans-monitor.png");

    // 保存 moves the plan to 李四 with its new text.
    p.DBEditEh6->setCurrentText(QStringLiteral("李四"));
    p.DBMemo1->setPlainText(QStringLiteral("改过的上午"));
    MessageBox::clearShown();
    p.SpeedButton39->click();
    QCOMPARE(lastMessage(), PlansMonitor::savedText());
    QCOMPARE(db().scalar(QStringLiteral("SELECT xsdb FROM plans WHERE planID = 20")).toString().trimmed(),
             QStringLiteral("李四"));

    // Three selected rows go after one question.
    p.Edit143->setText(QStringLiteral("上午2"));
    p.SpeedButton41->click();
    QCOMPARE(idsOf(list, QStringLiteral("planID")), (Ids{21, 22, 23}));
    p.DBGridEh48->selectAll();
    MessageBox::clearShown();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    p.SpeedButton40->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), QStringLiteral("你确定要删除当前选定的3条记录吗?"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM plans WHERE planID IN (21, 22, 23)"))
                 .toInt(),
             0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM plans WHERE planID = 20")).toInt(), 1);
}

// A month of a team's contacts is long: the list is read on a connection of its own, off the
// window's thread, and not a statement of it on the window's, on either engine.
void TestMonitorForms::listIsReadOnAConnectionOfItsOwn()
{
    ActivityPanel& m = monitor();
    m.pages->setCurrentIndex(0);
    QStringList heard;
    db().setStatementObserver([&heard](const QString& sql, const QVariantList&) { heard << sql; });
    m.queryButton->click();
    db().setStatementObserver({});
    QCOMPARE(idsOf(gui_->dataModule1().ADOQuery27(), QStringLiteral("orderID")), Ids{1});
    QVERIFY2(heard.filter(QStringLiteral("FROM orders")).isEmpty(), qPrintable(heard.join(u'\n')));
}

void TestMonitorForms::failedQueryRestoresCaption()
{
    // A member with a quote is an ordinary value; a lost table is the database's error, shown,
    // and the caption comes back.
    ActivityPanel& m = monitor();
    m.pages->setCurrentIndex(0);
    m.memberBox->setCurrentText(QStringLiteral("O'Neil"));
    MessageBox::clearShown();
    m.queryButton->click();
    QCOMPARE(MessageBox::shown().size(), 0);
    QVERIFY(gui_->dataModule1().ADOQuery27().isEmpty());
    db().exec(QStringLiteral("DROP TABLE orders"));
    m.queryButton->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(main().windowTitle(), Tmain::title());
}

// A 查询 whose group cannot be read says so and leaves the shared customer list where it was
// shown: the customer console's grid keeps showing the rows its actions work on.
void TestMonitorForms::aFailedGroupReadLeavesTheSharedListShown()
{
    CustomerConsole& console = *gui_->modules().customerConsole;
    Dataset& customers = gui_->dataModule1().ADOQuery2();
    ActivityPanel& m = monitor();
    m.pages->setCurrentIndex(0);
    console.DBGridEh5->setDataModel(&customers);
    db().exec(QStringLiteral("ALTER TABLE users RENAME TO users_away"));
    const auto back = qScopeGuard([this] { db().exec(QStringLiteral("ALTER TABLE users_away RENAME TO users")); });
    MessageBox::clearShown();
    m.pages->setCurrentIndex(4); // 新创建客户
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(console.DBGridEh5->dataModel() == &customers);
}

ORB_TEST(TestMonitorForms)
} // namespace tst_monitor_forms
#include "tst_monitor_forms.moc"
