// The page 报表设计 of 系统管理 offscreen, logged in as 张三: the eight choices, 进入设计 with
// each choice's field list, the rows its preview prints, the right e2 and a missing template.

#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/DataFolder.h"
#include "platform/db/Database.h"
#include "platform/report/CapitalAmount.h"
#include "platform/report/ReportDesigner.h"
#include "platform/ui/MessageBox.h"
#include "reports/designer/ReportDesignPage.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace tst_report_design_page {

using namespace orb;

namespace {

// Decodes a narrow literal as UTF-8. It takes a plain pointer, so it also serves the loops below
// that run over lists of literals, where QStringLiteral cannot be used.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Keeps the order of the link's columns, so a caller can compare the whole list or just look for
// one caption.
QStringList captionsOf(const DesignerLink& link)
{
    QStringList captions;
    for (const ReportColumn& c : link.columns)
        captions << c.caption;
    return captions;
}

// Runs the program on a test database holding one user and two parallel sets of records. gui_ owns
// all of it, so the references handed out here end with the fixture. Login is left to the test,
// which may first write settings such as the user captions.
class PageFixture {
public:
    // The rights go into the user's row before login, so a test can take one right away and keep
    // the rest.
    explicit PageFixture(QStringList rights = test::allRights())
    {
        gui_ = std::make_unique<test::GuiTestBase>();
        Database& db = gui_->database().db();
        test::UserRow row;
        row.username = QStringLiteral("zhang");
        row.password = QStringLiteral("secret");
        row.rep = u8("张三");
        row.rights = rights;
        test::addUser(db, row);
        // Both customers get the same kinds of record, told apart only by name. 甲公司 is inserted
        // first, and previewRows() relies on that: a detail template prints the first record by
        // id.
        for (const char* name : {"甲公司", "乙公司"}) {
            // The returned key links the rows below: the opportunity, contact and order carry it
            // as custID, and the contact also carries the opportunity's key.
            const qint64 cust = test::addRow(db, QStringLiteral("customer"),
                                             {{QStringLiteral("namefull"), u8(name)}, {QStringLiteral("xsdb"), u8("张三")}});
            const qint64 opty = test::addRow(db, QStringLiteral("opportunity"),
                                             {{QStringLiteral("custID"), cust}, {QStringLiteral("namefull"), u8(name)},
                                              {QStringLiteral("sellman"), u8("张三")}});
            test::addRow(db, QStringLiteral("contact"),
                         {{QStringLiteral("custID"), cust}, {QStringLiteral("optyID"), opty},
                          {QStringLiteral("saywords"), u8(name) + u8("的联系")},
                          {QStringLiteral("contactdate"), QDate(2024, 1, 5)}});
            test::addRow(db, QStringLiteral("orders"),
                         {{QStringLiteral("custID"), cust}, {QStringLiteral("namefull"), u8(name)}, {QStringLiteral("tlsum"), 10}});
        }
        addCapitalAmountFunction();
        // The list of shown messages is static and would otherwise carry over from an earlier test
        // into a check that it is empty.
        MessageBox::clearShown();
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    ReportDesignPage& page() { return *gui_->modules().reportDesign; }
    Database& db() { return gui_->database().db(); }
    TDataModule2& reports() { return gui_->dataModule2(); }

    // 进入设计 on a choice; `act` drives the designer in place of the user.
    bool design(QRadioButton* choice, const std::function<void(ReportDesigner&)>& act)
    {
        // Stays false unless the click reaches showDesigner, so the result tells whether the
        // designer was opened at all. A failed QVERIFY inside `act` leaves only that lambda; the
        // failure is recorded, but design() still returns true.
        bool shown = false;
        page().showDesigner = [&](ReportDesigner& designer) {
            shown = true;
            act(designer);
        };
        // A null choice leaves the radio buttons as they are, which on a new page means none is
        // checked.
        if (choice)
            choice->setChecked(true);
        page().SpeedButton64->click();
        return shown;
    }

private:
    std::unique_ptr<test::GuiTestBase> gui_;
};

} // namespace

// Every test builds its own PageFixture and logs in, so records, captions and rights set up for
// one are not seen by the next. Most then go through design(), whose lambda checks the open
// designer, and look at saved files or prepared reports afterwards.
class ReportDesignPageTest : public QObject {
    Q_OBJECT

private slots:
    void theEntryShowsThePage()
    {
        PageFixture f;
        QVERIFY(f.login());
        ReportDesignPage& page = f.page();
        QCOMPARE(page.objectName(), QStringLiteral("ScrollBox68"));
        f.main().navigator().open(QStringLiteral("SpeedButton_5"));
        QVERIFY(!page.isVisible());
        // Opening the module is not enough to show the page; this button inside it does that.
        f.main().SpeedButton204->click();
        QVERIFY(page.isVisible());
        QStringList captions;
        // The comparison after the loop fixes the order of the buttons as well as their texts.
        for (QRadioButton* b : page.GroupBox68->findChildren<QRadioButton*>()) {
            captions << b->text();
            QVERIFY(!b->isChecked());
        }
        QCOMPARE(captions, (QStringList{u8("订单统计报表"), u8("客户统计报表"), u8("商机统计报表"),
                                        u8("订单详情报表"), u8("客户详情报表"), u8("商机详情报表"),
                                        u8("原始资料统计报表"), u8("资源库统计报表")}));
        QVERIFY(!captions.contains(u8("客户成交排行榜")));
        QCOMPARE(page.RadioButton11->text(), u8("商机详情报表"));
        QCOMPARE(page.SpeedButton64->text(), u8("进入设计"));
        // 系统管理 again hides it.
        f.main().navigator().open(QStringLiteral("SpeedButton_5"));
        QVERIFY(!page.isVisible());
    }

    // Each half has its own block, so the first program is gone before the second starts. The
    // lambdas can be empty because only design()'s result matters: false means the designer never
    // opened.
    void nothingWithoutAChoiceOrTheRight()
    {
        {
            PageFixture f;
            QVERIFY(f.login());
            QVERIFY(!f.design(nullptr, [](ReportDesigner&) {}));
        }
        {
            QStringList rights = test::allRights();
            // All other rights stay, so the refusal of a valid choice can only come from the lack
            // of e2.
            rights.removeAll(QStringLiteral("e2"));
            PageFixture f(rights);
            QVERIFY(f.login());
            QVERIFY(!f.design(f.page().RadioButton5, [](ReportDesigner&) {}));
        }
    }

    void fieldListPerChoice()
    {
        PageFixture f;
        // One blank and one real caption show both cases: c1 falls back to 自定义字段1, while c2
        // appears as 客户等级 and its default 自定义字段2 is gone.
        saveUserCaptions(f.db(), {{QStringLiteral("c1"), QString()}, {QStringLiteral("c2"), u8("客户等级")}});
        QVERIFY(f.login());
        QVERIFY(f.design(f.page().RadioButton5, [](ReportDesigner& d) {
            QCOMPARE(d.windowTitle(), u8("报表设计 - customer.xml"));
            QCOMPARE(d.links().size(), 1);
            const QStringList captions = captionsOf(d.links().first());
            QVERIFY(captions.contains(u8("自定义字段1")));
            QVERIFY(captions.contains(u8("客户等级")));
            QVERIFY(!captions.contains(u8("自定义字段2")));
            QCOMPARE(d.fieldList->topLevelItemCount(), 1);
        }));
        // This choice has a second link for the contacts of the record, and the field list shows
        // one top-level item per link: two here, one for the choice above.
        QVERIFY(f.design(f.page().RadioButton11, [](ReportDesigner& d) {
            QCOMPARE(d.links().size(), 2);
            QCOMPARE(d.links().at(1).name, QStringLiteral("table_contact"));
            QCOMPARE(captionsOf(d.links().at(1)),
                     (QStringList{u8("ID"), u8("客户简称"), u8("联系人"), u8("联系日期"), u8("联系内容"),
                                  u8("联系结果"), u8("联系时长"), u8("销售代表")}));
            QCOMPARE(d.fieldList->topLevelItemCount(), 2);
        }));
    }

    // The shipped templates name nothing their field lists lack, whatever the captions.
    void shippedTemplatesKnowTheirNames_data()
    {
        // The choice travels as an int and is cast back in the test; each row is named after its
        // template, so a failure tells which one is wrong.
        QTest::addColumn<int>("choice");
        for (DesignChoice c : ReportDesignSources::choices())
            QTest::newRow(qPrintable(ReportDesignSources::templateName(c))) << int(c);
    }
    void shippedTemplatesKnowTheirNames()
    {
        QFETCH(int, choice);
        PageFixture f;
        // The captions hold outer spaces, both kinds of quote and square brackets, characters that
        // would upset an expression or field name built from a caption.
        saveUserCaptions(f.db(), {{QStringLiteral("c1"), u8(" 客户'等级 ")}, {QStringLiteral("d1"), u8("付款\"方式")},
                                  {QStringLiteral("s1"), u8("[预算]")}});
        QVERIFY(f.login());
        QVERIFY(f.design(f.page().button(DesignChoice(choice)), [](ReportDesigner& d) {
            // The status line is passed on as the failure message, so the test output shows what
            // the designer complained about.
            QVERIFY2(d.statusLine->text().isEmpty(), qPrintable(d.statusLine->text()));
            // Captions only name columns: the preview reads its rows whatever they say.
            QVERIFY(!d.prepared().pages.isEmpty());
        }));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // Statistics templates preview every record; detail templates the first by id.
    void previewRows()
    {
        PageFixture f;
        QVERIFY(f.login());
        Database& db = *f.main().context().database(); // the program's own connection
        QVERIFY(f.design(f.page().RadioButton5, [&db](ReportDesigner& d) {
            const QString dump = d.prepared().textDump();
            QVERIFY2(dump.contains(u8("甲公司")) && dump.contains(u8("乙公司")), qPrintable(dump));
            // The preview reads a team's customers as its pages reach them: the first keys (a
            // limited number of them), not every row before its first page.
            QStringList statements;
            // The observer is set only now, so the statements of the dump above are not counted.
            // It holds a reference to the local list and must be removed before that list goes out
            // of scope.
            db.setStatementObserver([&statements](const QString& sql, const QVariantList&) { statements << sql; });
            const std::shared_ptr<StreamedReport> preview = d.previewReport();
            QVERIFY(!preview->pageSoFar(0).items.isEmpty());
            db.setStatementObserver({});
            // One limited statement is enough to pass; if there is none, all recorded statements
            // are printed.
            QVERIFY2(!statements.filter(QStringLiteral(" LIMIT ")).isEmpty(), qPrintable(statements.join(u'\n')));
        }));
        // The contact's text holds its customer's name, so this dump shows both that the second
        // link was read and that it belongs to the first opportunity only.
        QVERIFY(f.design(f.page().RadioButton11, [](ReportDesigner& d) {
            const QString dump = d.prepared().textDump();
            QVERIFY2(dump.contains(u8("甲公司的联系")), qPrintable(dump));
            QVERIFY2(!dump.contains(u8("乙公司")), qPrintable(dump));
        }));
        QVERIFY(f.design(f.page().RadioButton7, [](ReportDesigner& d) {
            const QString dump = d.prepared().textDump();
            QVERIFY2(dump.contains(u8("甲公司")) && !dump.contains(u8("乙公司")), qPrintable(dump));
        }));
    }

    void aMissingTemplateOpensEmptyAndIsCreated()
    {
        PageFixture f;
        QVERIFY(f.login());
        const QString path = TDataModule2::templatePath(QStringLiteral("source"));
        // The check on remove() also proves that the template was there before and that the path
        // is right.
        QVERIFY(QFile::remove(path));
        QVERIFY(f.design(f.page().RadioButton17, [&](ReportDesigner& d) {
            // Without a file the designer starts from a design of three bands. Opening alone must
            // not write it; only save() does.
            QCOMPARE(d.design().report().bands.size(), 3);
            QVERIFY(!QFile::exists(path));
            QVERIFY(d.save());
        }));
        QVERIFY(QFile::exists(path));
        // The wildcard would also catch a temporary or backup file left beside the template by
        // saving.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({QStringLiteral("source*")}),
                 QStringList{QStringLiteral("source.xml")});
        const PreparedReport shown = f.reports().prepare(QStringLiteral("source"), {});
        QVERIFY(shown.textDump().contains(u8("资源库统计报表")));
    }

    // What the designer saves is what the next statistics preview loads.
    void aDesignedTemplateIsUsed()
    {
        PageFixture f;
        QVERIFY(f.login());
        QVERIFY(f.design(f.page().RadioButton4, [](ReportDesigner& d) {
            // Band 0 is selected first, so that the field goes there. The new object is the band's
            // last, so its index is the size after the insertion minus one: with four objects
            // before, it is 4.
            d.canvas->select({}, 0);
            d.insertField(u8("客户全称"));
            ReportObject& added = d.design().object({0, int(d.design().report().bands.at(0).objects.size()) - 1});
            // A name of its own lets the object be found again once the template has been loaded
            // from disk.
            added.name = QStringLiteral("Designed");
            QVERIFY(d.save());
        }));
        const PreparedReport shown = f.reports().prepare(QStringLiteral("orders"), {});
        QVERIFY(shown.source->object(QStringLiteral("Designed")));
    }

    // Takes the same way to the page as theEntryShowsThePage() and checks only that the picture
    // could be saved.
    void screenshot()
    {
        PageFixture f;
        QVERIFY(f.login());
        f.main().navigator().open(QStringLiteral("SpeedButton_5"));
        f.main().SpeedButton204->click();
        QVERIFY(test::saveWindowShot(&f.main(), QStringLiteral("report_design_page.png")));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after it, at the
// end.
ORB_TEST(ReportDesignPageTest)
} // namespace tst_report_design_page
#include "tst_report_design_page.moc"
