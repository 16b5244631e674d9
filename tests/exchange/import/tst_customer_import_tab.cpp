// The customer import tab in the main window offscreen: its controls and the lists the login
// gives them, the jump from the customer console, the import through the buttons (template and
// chosen order) with its progress, the refusals, and the right that governs the button.

#include "ImportSheets.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "exchange/import/CustomerImport.h"
#include "exchange/import/ExcelImportPage.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"
#include "exchange/import/Texcelcust.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_customer_import_tab {

using namespace orb;
using namespace orb::test;

namespace {

const QString zhangRep = QStringLiteral("张三");

struct CustomerTabFixture {
    explicit CustomerTabFixture(const QStringList& rights = allRights())
    {
        addRow(gui.database().db(), QStringLiteral("items"),
               {{QStringLiteral("sortID"), 9001}, {QStringLiteral("fields"), QStringLiteral("客户分类")},
                {QStringLiteral("items"), QStringLiteral("A类")}});
        QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("pw"), rights, zhangRep));
    }
    Tmain& main() { return gui.mainWindow(); }
    Database& db() { return gui.database().db(); }
    ExcelImportPage& page() { return *main().findChild<ExcelImportPage*>(QStringLiteral("ExcelImportPage")); }
    qint64 count(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
    }

    GuiTestBase gui;
};

QStringList itemsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

} // namespace

class TestCustomerImportTab : public QObject {
    Q_OBJECT

private slots:
    void init() { MessageBox::clearShown(); }
    void controlsAndLists();
    void consoleJump();
    void importThroughTheButton();
    void chosenThroughTheChooser();
    void refusedImports();
    void withoutRight();
    void screenshot();

private:
    QTemporaryDir dir_;
};

void TestCustomerImportTab::controlsAndLists()
{
    CustomerTabFixture f;
    ExcelImportPage& p = f.page();
    QVERIFY(p.customerTab->isAncestorOf(p.Edit109));
    QVERIFY(p.RadioButton48->isChecked());
    QCOMPARE(p.Edit175->text(), QStringLiteral("客户全称  简称  负责人  职务  地区  行业  电话  传真  邮编  EMAIL  地址  网址  简介 "));
    QVERIFY(p.Edit175->isReadOnly());
    QVERIFY(p.Edit176->text().isEmpty());
    QVERIFY(p.RadioGroup1Potential->isChecked());
    QVERIFY(p.RadioGroup2Own->isChecked());
    QVERIFY(p.Edit108->text().isEmpty());
    QVERIFY(p.Edit108->isReadOnly());
    QCOMPARE(p.DateTimePicker36->date(), Clock::today());
    QVERIFY(p.Panel28->isHidden());
    QVERIFY(p.SpeedButton252->isEnabled());
    // The login fills the option boxes; each stays open to typing.
    QVERIFY(itemsOf(p.ComboBox18).contains(QStringLiteral("01 新建待跟")));
    QVERIFY(itemsOf(p.ComboBox27).contains(QStringLiteral("潜在客户")));
    QVERIFY(itemsOf(p.ComboBox46).contains(QStringLiteral("A类")));
    QVERIFY(itemsOf(p.ComboBox28).contains(QStringLiteral("当日跟踪")));
    QCOMPARE(itemsOf(p.ComboBox29).value(0), QStringLiteral("系统默认"));
    for (QComboBox* box : {p.ComboBox18, p.ComboBox27, p.ComboBox46, p.ComboBox28, p.ComboBox29})
        QVERIFY(box->isEditable());
    // Each picked day is written into the field.
    p.DateTimePicker36->setDate(QDate(2025, 7, 1));
    QCOMPARE(p.Edit108->text(), QStringLiteral("2025-07-01"));
}

void TestCustomerImportTab::consoleJump()
{
    CustomerTabFixture f;
    f.page().PageControl2->setCurrentIndex(1);
    f.page().ListBox1->addItem(QStringLiteral("客户全称"));
    f.page().Edit176->setText(QStringLiteral("客户全称  "));
    f.main().findChild<QToolButton*>(QStringLiteral("SpeedButton_a2"))->click();
    f.gui.modules().customerConsole->SpeedButton347->click();
    QCOMPARE(f.main().PageControl11->currentIndex(), 4);
    QCOMPARE(f.page().PageControl2->currentWidget(), f.page().customerTab);
    QVERIFY(f.page().Edit176->text().isEmpty());
    QCOMPARE(f.page().ListBox1->count(), 0);
}

void TestCustomerImportTab::importThroughTheButton()
{
    CustomerTabFixture f;
    ExcelImportPage& p = f.page();
    const QString path = dir_.filePath(QStringLiteral("customers.xlsx"));
    QList<QStringList> sheet{CustomerImport::templateCaptions()};
    for (int r = 0; r < 20; ++r)
        sheet.append({QStringLiteral("公司%1").arg(r), QStringLiteral("简%1").arg(r), QStringLiteral("经理%1").arg(r)});
    writeSheet(path, sheet);
    const QString caption = f.main().windowTitle();
    p.Edit109->setText(path);
    p.RadioGroup1Closed->setChecked(true);
    p.RadioGroup2Reserve->setChecked(true);
    p.ComboBox27->setEditText(QStringLiteral(" 成交大客户 "));
    p.DateTimePicker36->setDate(QDate(2025, 7, 1));
    bool dialogShown = false;
    bool panelShown = false;
    QTimer::singleShot(0, &f.main(), [&] {
        const auto* dialog = f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgressDialog"));
        dialogShown = dialog && dialog->isVisible();
        panelShown = !p.Panel28->isHidden();
    });
    p.SpeedButton252->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 20 行。"));
    QVERIFY(dialogShown);
    QVERIFY(panelShown);
    QVERIFY(p.Panel28->isHidden());
    QCOMPARE(f.main().windowTitle(), caption);
    QCOMPARE(f.count("customer"), 20);
    QCOMPARE(f.count("ctcperson"), 20);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE nowman = ? AND step = ? AND devpman = ? "
                                          "AND relation = ? AND backdate = ?"),
                           {QStringLiteral("储备"), QStringLiteral("成交"), zhangRep, QStringLiteral("成交大客户"),
                            boundDate(QDate(2025, 7, 1))}).toInt(), 20);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT ctcname FROM ctcperson WHERE custID = "
                                          "(SELECT custID FROM customer WHERE namefull = ?)"), {QStringLiteral("公司3")}).toString(),
             QStringLiteral("经理3"));
}

void TestCustomerImportTab::chosenThroughTheChooser()
{
    CustomerTabFixture f;
    ExcelImportPage& p = f.page();
    const QString path = dir_.filePath(QStringLiteral("chosen.xlsx"));
    writeSheet(path, {{QStringLiteral("名称"), QStringLiteral("简称"), QStringLiteral("手机")},
                      {QStringLiteral("甲厂"), QStringLiteral("甲"), QStringLiteral("13900000001")}});
    FileDialog::queueFileName(path);
    p.SpeedButton35->click();
    QCOMPARE(p.Edit109->text(), path);
    whenModalShown([](QWidget* window) {
        auto* chooser = qobject_cast<Texcelcust*>(window);
        QVERIFY(chooser);
        QCOMPARE(chooser->ListBox3->item(0)->text(), QStringLiteral("名称"));
        for (const char* caption : {"客户全称", "客户简称", "手机"}) {
            chooser->ListBox1->setCurrentItem(chooser->ListBox1->findItems(QString::fromUtf8(caption), Qt::MatchExactly).first());
            chooser->SpeedButton1->click();
        }
        chooser->Button1->click();
    });
    p.SpeedButton4->click();
    QVERIFY(p.RadioButton49->isChecked());
    QCOMPARE(p.ListBox1->count(), 3);
    QCOMPARE(p.Edit176->text(), QStringLiteral("客户全称  客户简称  手机  "));
    p.SpeedButton252->click();
    QCOMPARE(lastMessage(), QStringLiteral("数据导入完毕。\n已写入 1 行。"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT add1 FROM customer WHERE namefull = ?"), {QStringLiteral("甲厂")}).toString(),
             QStringLiteral("13900000001"));
    QCOMPARE(f.count("ctcperson"), 1);
}

void TestCustomerImportTab::refusedImports()
{
    CustomerTabFixture f;
    ExcelImportPage& p = f.page();
    const QString caption = f.main().windowTitle();
    p.SpeedButton252->click();
    QCOMPARE(lastMessage(), QStringLiteral("请先选择导入的EXCEL文件。"));

    const QString path = dir_.filePath(QStringLiteral("two.xlsx"));
    writeSheet(path, {CustomerImport::templateCaptions(), {QStringLiteral("甲厂"), QString(), QStringLiteral("甲")},
                      {QStringLiteral("乙厂"), QString(), QStringLiteral("乙")}});
    p.Edit109->setText(path);
    p.RadioButton49->setChecked(true);
    p.SpeedButton252->click();
    QCOMPARE(lastMessage(), QStringLiteral("请先点击<设置>选择导入项。"));

    // The second person fails: no customer and no person, the database's words, all put back.
    p.RadioButton48->setChecked(true);
    refuseWrites(f.db(), QStringLiteral("ctcperson"), QStringLiteral("INSERT"), QStringLiteral("NEW.ctcname = '乙'"),
                 QStringLiteral("no room for 乙"));
    p.SpeedButton252->click();
    QVERIFY2(lastMessage().contains(QStringLiteral("no room for 乙")), qPrintable(lastMessage()));
    QCOMPARE(f.count("customer"), 0);
    QCOMPARE(f.count("ctcperson"), 0);
    QCOMPARE(f.main().windowTitle(), caption);
    QVERIFY(p.Panel28->isHidden());
    QCOMPARE(p.ProgressBar1->value(), 0);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestCustomerImportTab::withoutRight()
{
    QStringList rights = allRights();
    rights.removeAll(QStringLiteral("aa7"));
    CustomerTabFixture f(rights);
    QVERIFY(!f.page().SpeedButton252->isEnabled());
    const QString path = dir_.filePath(QStringLiteral("one.xlsx"));
    writeSheet(path, {CustomerImport::templateCaptions(), {QStringLiteral("甲厂")}});
    f.page().Edit109->setText(path);
    f.page().SpeedButton252Click();
    QCOMPARE(f.count("customer"), 0);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestCustomerImportTab::screenshot()
{
    CustomerTabFixture f;
    f.main().findChild<QToolButton*>(QStringLiteral("SpeedButton99"))->click();
    f.main().PageControl11->setCurrentIndex(4);
    f.page().PageControl2->setCurrentIndex(0);
    f.page().Edit109->setText(dir_.filePath(QStringLiteral("customers.xlsx")));
    f.page().ComboBox18->setCurrentIndex(0);
    f.page().ComboBox27->setCurrentIndex(0);
    f.page().ComboBox46->setCurrentIndex(0);
    f.page().ComboBox28->setCurrentIndex(0);
    f.page().ComboBox29->setCurrentIndex(0);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("customer_import_tab.png")));
}

ORB_TEST(TestCustomerImportTab)
} // namespace tst_customer_import_tab
#include "tst_customer_import_tab.moc"
