// 打印 of the customer detail window: the rows and captions the report gets, the shipped template
// "customer_detail" laid out over a Chinese customer (text, PDF text layer, long memos), a missing
// template, and the button with its right, offscreen.

#include "core/baseinfo/FieldInfo.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/detail/CustomerDetailReport.h"
#include "customers/detail/Tcustinfo.h"
#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

namespace tst_customer_detail_report {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

// Checks printing from the data up to the button: first the rows and labels of
// CustomerDetailReport, then the geometry of the template, the laid-out pages as text and PDF, and
// last the click in a real window. ReportFixture stores one fully filled customer and fixes the
// clock, and its prepared() puts the rows into the data module's table before laying out the
// template. Clicking opens a modal preview that blocks the caller, so previewDuring() reads and
// closes it from a timer. The captions listed here are the fixed columns in report order, and both
// the row test and the template test compare against them.
const QStringList& fixedCaptions()
{
    static const QStringList captions = QStringLiteral(
        "客户全称 客户简称 负责人 负责人职务 省份 地区 电话 传真 邮编 EMAIL 地址 网址 简介 开发留话 "
        "收集人 开发人 正在跟踪人 前个跟踪人 收集日期 开发日期 回访日期 迟访设定 跟踪进程 跟踪设定 "
        "开发结果 状态 客户分类 客户关系 销售代表").split(QLatin1Char(' '));
    return captions;
}

// Owns the whole program side of a test: GUI, users, the customer and the fixed clock. Create it
// before any window, so that the window is destroyed first.
class ReportFixture {
public:
    ReportFixture()
    {
        // Must come first, since db() reaches the database through gui_.
        gui_ = std::make_unique<GuiTestBase>();
        addCompany(db(), QStringLiteral("个人"), allRights());
        enableLogin(db(), QStringLiteral("zhang"));
        // The blanks around namefull are there for reportRows(), which expects the printed name
        // without them.
        QVariantMap values = {
            {QStringLiteral("namefull"), QStringLiteral(" 北京华信科技有限公司 ")},
            {QStringLiteral("nameshort"), QStringLiteral("华信科技")},
            {QStringLiteral("keytitle"), QStringLiteral("总经理")},
            {QStringLiteral("province"), QStringLiteral("北京")},
            {QStringLiteral("city"), QStringLiteral("北京")},
            {QStringLiteral("postcode"), QStringLiteral("100080")},
            {QStringLiteral("website"), QStringLiteral("www.huaxin-tech.com.cn")},
            {QStringLiteral("address"), QStringLiteral("北京市海淀区中关村大街1号海龙大厦12层")},
            {QStringLiteral("resume"), QStringLiteral("软件公司，二百人，主营企业管理软件。\n"
                                                      "去年在华北地区新开三家分公司。")},
            {QStringLiteral("devpsay"), QStringLiteral("王总下周出差，月底前再联系。")},
            {QStringLiteral("collectman"), QStringLiteral("李四")},
            {QStringLiteral("devpman"), QStringLiteral("张三")},
            {QStringLiteral("lastman"), QStringLiteral("王五")},
            {QStringLiteral("collectdate"), QDate(2024, 1, 2)},
            {QStringLiteral("devpdate"), QDate(2024, 2, 3)},
            {QStringLiteral("backdate"), QDate(2024, 6, 1)},
            {QStringLiteral("lateset"), QStringLiteral("一周")},
            {QStringLiteral("followstep"), QStringLiteral("02 初步接触")},
            {QStringLiteral("followset"), QStringLiteral("系统默认")},
            {QStringLiteral("devpresult"), QStringLiteral("有意向")},
            {QStringLiteral("sort"), QStringLiteral("重点")},
            {QStringLiteral("relation"), QStringLiteral("潜在客户")},
            {QStringLiteral("xsdb"), QStringLiteral("张三")},
        };
        // Each numbered column gets a value of its own, such as 字段值3 in field3, so that a value
        // printed from the wrong column shows up.
        for (int i = 1; i <= 10; ++i)
            values.insert(QStringLiteral("field%1").arg(i), QStringLiteral("字段值%1").arg(i));
        for (int i = 1; i <= 12; ++i)
            values.insert(QStringLiteral("clue%1").arg(i), QStringLiteral("线索值%1").arg(i));
        // Replaces the 线索值1 that the loop has just stored.
        values.insert(QStringLiteral("clue1"), QStringLiteral("展会认识"));
        setCustomer(values);
        // Keeps the printed date the same on every run; shippedTemplatePdf() looks for it in the
        // page text.
        Clock::setFixed(QDateTime(today(), QTime(10, 0)));
        // The record of shown messages is shared by all tests, and some of them check that it is
        // empty.
        MessageBox::clearShown();
    }
    // Takes back the fixed time, which would otherwise stay in force for the tests that follow.
    ~ReportFixture() { Clock::setFixed({}); }

    Database& db()
    {
        // Prefers the program's own connection, so that test and window work on the same one, and
        // falls back to the test database while there is none.
        Database* program = gui_->dataModule1().ADOConnection1();
        return program ? *program : gui_->database().db();
    }
    GuiTestBase& gui() { return *gui_; }

    // Updates only the given columns of zhangCustomer. The keys go into the statement as they are,
    // since a placeholder cannot stand for a column name, so they must be real column names; the
    // map must not be empty, or SET would have nothing to assign.
    void setCustomer(const QVariantMap& values)
    {
        QStringList sets;
        QVariantList params;
        // QVariantMap iterates in key order, and names and values are collected in the same pass,
        // so they match. For resume and devpsay this gives "devpsay = ?, resume = ?" with the
        // values in that order, followed by the id for WHERE.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            sets << it.key() + QStringLiteral(" = ?");
            params << it.value();
        }
        params << zhangCustomer;
        db().exec(QStringLiteral("UPDATE customer SET %1 WHERE custID = ?").arg(sets.join(", ")),
                  params);
    }
    void setCaptions(const UserCaptions& captions) { saveUserCaptions(db(), captions); }

    // The shipped template over the customer, as 打印 prepares it.
    PreparedReport prepared(qint64 custID = zhangCustomer)
    {
        const CustomerDetailReport::Print print = CustomerDetailReport(db()).prepare(custID);
        // The layout takes its values from this table, so the rows have to be in place before
        // prepare() runs. The captions travel separately as labels.
        gui_->dataModule2().table.setData(print.rows);
        return gui_->dataModule2().prepare(QString::fromLatin1(CustomerDetailReport::templateName),
                                           print.labels);
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

// Places output beside the test program, where it can be looked at after the run. Needs an
// existing application object.
QString outputPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Runs `act`; a report preview it shows modally is read (and grabbed to `screenshot`) and closed.
std::optional<PreparedReport> previewDuring(const std::function<void()>& act,
                                            const QString& screenshot = {})
{
    std::optional<PreparedReport> shown;
    // act() does not return while the modal preview is open, but the preview's event loop still
    // delivers timer events, so the timer is what can reach it.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
        // Either no modal window is up yet or it is not a preview; the next tick looks again.
        if (!preview)
            return;
        // Copied before closing, because the preview may no longer exist once act() returns.
        shown = preview->report();
        if (!screenshot.isEmpty()) {
            preview->resize(1000, 1100);
            preview->zoomBox->setCurrentIndex(preview->zoomBox->findData(-1)); // page width
            // Lets the events of the resize and the zoom change run, so that the picture shows the
            // new layout.
            QTest::qWait(50);
            preview->grab().save(outputPath(screenshot));
        }
        // Ends the modal loop, which lets act() return below.
        preview->closeButton->click();
    });
    poll.start();
    act();
    // Still empty if act() finished without showing a preview; callers use that to check that
    // nothing was printed.
    return shown;
}

} // namespace

class TestCustomerDetailReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportRows();
    void captions_data();
    void captions();
    void shippedTemplate();
    void shippedTemplatePdf();
    void longMemos();
    void missingTemplate();
    void printButton();
};

void TestCustomerDetailReport::reportRows()
{
    ReportFixture f;
    // Only c1 and m2 get a caption of their own, so their neighbours show the numbered default
    // beside them.
    f.setCaptions({{QStringLiteral("c1"), QStringLiteral("规模")},
                   {QStringLiteral("m2"), QStringLiteral("渠道")}});
    const CustomerDetailReport::Print print = CustomerDetailReport(f.db()).prepare(zhangCustomer);
    const ReportData& rows = print.rows;
    QCOMPARE(rows.rowCount(), 1);
    // 29 fixed columns, then field1 to field10 and clue1 to clue12.
    QCOMPARE(rows.columns().size(), 29 + 22);
    QStringList captions;
    for (const ReportColumn& column : rows.columns())
        captions << column.caption;
    QCOMPARE(captions.mid(0, 29), fixedCaptions());
    QCOMPARE(captions.mid(29, 3),
             QStringList({QStringLiteral("规模"), QStringLiteral("自定义字段2"),
                          QStringLiteral("自定义字段3")}));
    // The clue columns start at index 29 + 10 = 39, which puts the caption of m2 at index 40.
    QCOMPARE(captions.mid(39, 3), QStringList({QStringLiteral("线索1"), QStringLiteral("渠道"),
                                               QStringLiteral("线索3")}));
    QCOMPARE(rows.columns().constLast().name, QStringLiteral("clue12"));

    // Finds a column by caption or by database name and converts the value as the report does, so
    // that dates are compared in their printed form.
    auto printed = [&rows](const char* name) {
        return ReportExpression::toText(rows.value(0, rows.columnOf(QString::fromUtf8(name))));
    };
    QCOMPARE(printed("客户全称"), QStringLiteral("北京华信科技有限公司")); // trimmed
    QCOMPARE(printed("收集日期"), QStringLiteral("2024-01-02"));
    QCOMPARE(printed("EMAIL"), QStringLiteral("info1@example.cn"));
    QCOMPARE(printed("销售代表"), QStringLiteral("张三"));
    // The empty caption c3 heads field3; both names reach the same value.
    QCOMPARE(rows.columnOf(QStringLiteral("自定义字段3")), rows.columnOf(QStringLiteral("field3")));
    QCOMPARE(printed("自定义字段3"), QStringLiteral("字段值3"));
    QCOMPARE(printed("clue1"), QStringLiteral("展会认识"));

    // Only the user-defined captions have labels, 10 for c and 12 for m, under keys such as
    // c1label; the fixed captions have none.
    QCOMPARE(print.labels.size(), 22);
    QCOMPARE(print.labels.value(QStringLiteral("c1label")), QStringLiteral("规模"));
    QCOMPARE(print.labels.value(QStringLiteral("c3label")), QStringLiteral("自定义字段3"));
    QCOMPARE(print.labels.value(QStringLiteral("m12label")), QStringLiteral("线索12"));

    // A customer deleted meanwhile prints nothing.
    try {
        // Has to throw; reaching the next line fails the test.
        CustomerDetailReport(f.db()).prepare(99);
        QFAIL("a missing customer was printed");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), QStringLiteral("客户已不存在。"));
    }
}

void TestCustomerDetailReport::captions_data()
{
    // A blank caption falls back to the numbered default, and any other is only trimmed. The rest
    // of the rows use characters that mean something elsewhere: quotes and -- in SQL, and square
    // brackets, which mark an expression in the template.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    QTest::addRow("empty c3") << "c3" << "" << "自定义字段3" << "field3";
    QTest::addRow("empty m12") << "m12" << "  " << "线索12" << "clue12";
    QTest::addRow("trimmed") << "c10" << " 规模 " << "规模" << "field10";
    QTest::addRow("quote") << "c2" << "A'B" << "A'B" << "field2";
    QTest::addRow("statement") << "m4" << "x'--" << "x'--" << "clue4";
    QTest::addRow("double quote") << "m5" << "\"重要\"" << "\"重要\"" << "clue5";
    QTest::addRow("brackets") << "c7" << "[级别]" << "[级别]" << "field7";
}

// Every caption reaches the column and its label as it is; it never changes which value prints.
void TestCustomerDetailReport::captions()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    ReportFixture f;
    f.setCaptions({{key, stored}});
    const CustomerDetailReport::Print print = CustomerDetailReport(f.db()).prepare(zhangCustomer);
    // The column is found by its database name first; looking it up by caption must then lead to
    // the same index, whatever characters the caption holds.
    const int index = print.rows.columnOf(column);
    QVERIFY(index >= 0);
    QCOMPARE(print.rows.columns().at(index).caption, caption);
    QCOMPARE(print.rows.columnOf(caption), index);

    const PreparedReport report = f.prepared();
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join('\n')));
    const QString dump = report.textDump();
    const QString value = ReportExpression::toText(print.rows.value(0, index));
    // The dump writes an object as its name, a space and its text. For "empty c3" the line is
    // "c3label 自定义字段3"; the closing line break makes sure that nothing follows the caption.
    QVERIFY2(dump.contains(key + QStringLiteral("label ") + caption + QLatin1Char('\n')),
             qPrintable(dump));
    QVERIFY(dump.contains(column + QLatin1Char(' ') + value + QLatin1Char('\n')));
}

// The shipped template: A4 portrait, every caption label and value in place, and no two texts of
// a band on top of each other.
void TestCustomerDetailReport::shippedTemplate()
{
    // An environment is enough here, as the template is only read and never filled with data.
    TestEnvironment env;
    const QString path = TDataModule2::templatePath(QStringLiteral("customer_detail"));
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const ReportTemplate report = ReportTemplate::load(path);
    QCOMPARE(report.page.size, QPageSize::A4);
    QCOMPARE(report.page.orientation, QPageLayout::Portrait);
    // The width between the margins. Objects are measured from the left margin, so each text has
    // to lie between 0 and this value.
    const double width = report.page.paperSize().width() - report.page.left - report.page.right;

    for (const char* prefix : {"c", "m"}) {
        // c1 to c10 belong to field1 to field10, and m1 to m12 to clue1 to clue12. For m and 12
        // the template needs an object m12label and an object clue12 whose text is exactly
        // "[clue12]".
        for (int n = 1; n <= (prefix[0] == 'c' ? 10 : 12); ++n) {
            const QString label = QStringLiteral("%1%2label").arg(QLatin1String(prefix)).arg(n);
            QVERIFY2(report.object(label), qPrintable(label));
            const QString column = QStringLiteral("%1%2").arg(
                QLatin1String(prefix[0] == 'c' ? "field" : "clue")).arg(n);
            QVERIFY2(report.object(column) && report.object(column)->text == '[' + column + ']',
                     qPrintable(column));
        }
    }
    // These objects are searched by text in all bands, because their names differ from the
    // captions: the full name, for instance, is printed by an object called namefull.
    for (const QString& caption : fixedCaptions()) {
        bool printed = false;
        for (const ReportBand& band : report.bands)
            for (const ReportObject& object : band.objects)
                printed = printed || object.text == '[' + caption + ']';
        QVERIFY2(printed, qPrintable(caption));
    }
    int stretching = 0;
    for (const ReportBand& band : report.bands) {
        stretching += band.stretch ? 1 : 0;
        for (int i = 0; i < band.objects.size(); ++i) {
            const ReportObject& a = band.objects[i];
            // Holds for objects of every kind, so it stands before the filter for texts. The small
            // tolerance absorbs floating-point rounding.
            QVERIFY2(a.bottom() <= band.height + 1e-6, qPrintable(a.name));
            if (a.kind != ObjectKind::Text)
                continue;
            const QRectF box(a.x, a.y, a.width, a.height);
            QVERIFY2(box.left() >= 0 && box.right() <= width + 1e-6, qPrintable(a.name));
            // Starting behind i compares each pair once and never a text with itself.
            for (int j = i + 1; j < band.objects.size(); ++j) {
                const ReportObject& b = band.objects[j];
                if (b.kind != ObjectKind::Text)
                    continue;
                const QRectF other(b.x, b.y, b.width, b.height);
                // One box is shrunk by 0.01 on each side, so that texts may touch. If it ends at
                // 50, a neighbour on the same line may start at 49.995 but not at 49.9.
                QVERIFY2(!box.adjusted(0.01, 0.01, -0.01, -0.01).intersects(other),
                         qPrintable(a.name + QStringLiteral(" / ") + b.name));
            }
        }
    }
    QCOMPARE(stretching, 2); // 简介 and 开发留话
    // In the designer's own form, so that saving it unchanged changes no byte.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(report.toXml(), file.readAll());
}

void TestCustomerDetailReport::shippedTemplatePdf()
{
    ReportFixture f;
    f.setCaptions({{QStringLiteral("c1"), QStringLiteral("规模")},
                   {QStringLiteral("m1"), QStringLiteral("来源")}});
    const PreparedReport report = f.prepared();
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join('\n')));
    QCOMPARE(report.pages.size(), 1);
    const QString pdf = outputPath(QStringLiteral("customer_detail.pdf"));
    // Written before the check for pdftotext, so that the PDF output runs even where the tool is
    // absent.
    ReportRenderer::writePdf(report, pdf);
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString text = pdfText(pdf);
    // The parts come from different sources: the title from the template, 规模 and 来源 from the saved
    // captions, 自定义字段10 and 线索12 from the defaults, the print date from the fixed clock, and the
    // rest mostly from the customer row.
    for (const char* part : {"客户详细信息", "北京华信科技有限公司", "规模", "字段值1", "来源",
                             "展会认识", "自定义字段10", "线索12", "线索值12", "010-62345678",
                             "2024-06-01", "软件公司，二百人", "王总下周出差", "打印日期：2024-05-15",
                             "第1页"})
        QVERIFY2(text.contains(QString::fromUtf8(part)), part);
}

// 简介 and 开发留话 grow with their text and go on overleaf; nothing is cut.
void TestCustomerDetailReport::longMemos()
{
    ReportFixture f;
    QStringList lines;
    // Seventy separate lines are more than one page holds. The one-line devpsay has to follow
    // them, so it ends up on the second page.
    for (int i = 1; i <= 70; ++i)
        lines << QStringLiteral("第%1行简介").arg(i);
    f.setCustomer({{QStringLiteral("resume"), lines.join('\n')},
                   {QStringLiteral("devpsay"), QStringLiteral("留话末行")}});
    const PreparedReport report = f.prepared();
    QCOMPARE(report.pages.size(), 2);
    const QString dump = report.textDump();
    QVERIFY(dump.contains(QStringLiteral("resume 第1行简介\n")));
    QVERIFY(dump.contains(QStringLiteral("resume 第70行简介\n")));
    // The dump lists the pages in order, so a text found after the "page 2" mark was printed on
    // that page.
    QVERIFY(dump.indexOf(QStringLiteral("page 2")) < dump.indexOf(QStringLiteral("devpsay 留话末行")));
    QVERIFY(dump.contains(QStringLiteral("pageno 第2页\n")));
    QVERIFY(dump.contains(QStringLiteral("namefull 北京华信科技有限公司\n")));
    // Setting the variable keeps the long report as a PDF for checking by eye.
    if (qEnvironmentVariableIsSet("ORBWELL_KEEP_OUTPUT"))
        ReportRenderer::writePdf(report, outputPath(QStringLiteral("customer_detail_long.pdf")));
}

void TestCustomerDetailReport::missingTemplate()
{
    ReportFixture f;
    const QString path = TDataModule2::templatePath(QStringLiteral("customer_detail"));
    // Checked, because with the template still in place the click would open a preview and test
    // something else.
    QVERIFY(QFile::remove(path));
    QVERIFY(f.gui().login(QStringLiteral("zhang"), QStringLiteral("secret")));
    // Declared after the fixture and so destroyed before the main window, its parent. That order
    // matters: the parent would otherwise try to delete an object that lives on the stack.
    Tcustinfo window(custinfoContext(f.gui().context(), f.gui().mainWindow().navigator()), CustomerDetailMode::Console,
                     zhangCustomer, &f.gui().mainWindow());
    window.show();
    QVERIFY(!previewDuring([&] { window.SpeedButton10->click(); }));
    // Guards constLast(), which must not be called on an empty list.
    QVERIFY(!MessageBox::shown().isEmpty());
    QCOMPARE(MessageBox::shown().constLast().text,
             QStringLiteral("报表模板文件不存在：") + path);
}

void TestCustomerDetailReport::printButton()
{
    ReportFixture f;
    // c1 and c2 are set and c3 is left out, so that the dump below shows both a saved caption and
    // the numbered default.
    f.setCaptions({{QStringLiteral("c1"), QStringLiteral("规模")},
                   {QStringLiteral("c2"), QStringLiteral("A'B")}});
    QVERIFY(f.gui().login(QStringLiteral("zhang"), QStringLiteral("secret")));
    Tcustinfo window(custinfoContext(f.gui().context(), f.gui().mainWindow().navigator()), CustomerDetailMode::Console,
                     zhangCustomer, &f.gui().mainWindow());
    window.show();
    // The right is there at the start, so the refusals further down come from the changes made in
    // between.
    QVERIFY(window.SpeedButton10->isEnabled());
    // What the window shows but has not saved does not print: the report reads the row.
    window.Edit1->setText(QStringLiteral("未保存的名称"));
    const std::optional<PreparedReport> report =
        previewDuring([&] { window.SpeedButton10->click(); },
                      QStringLiteral("customer_detail_preview.png"));
    QVERIFY(report);
    const QString dump = report->textDump();
    QVERIFY(dump.contains(QStringLiteral("namefull 北京华信科技有限公司\n")));
    QVERIFY(dump.contains(QStringLiteral("c2label A'B\n")));
    QVERIFY(dump.contains(QStringLiteral("field2 字段值2\n")));
    QVERIFY(dump.contains(QStringLiteral("c3label 自定义字段3\n")));
    QVERIFY(MessageBox::shown().isEmpty());
    // The press went through the data module's shared table, which still holds the one printed row
    // after the preview has closed.
    QCOMPARE(f.gui().dataModule2().table.data().rowCount(), 1);

    // The right is read again at the press.
    f.db().exec(QStringLiteral("UPDATE users SET print7 = 0 WHERE xsdb = ?"), {QStringLiteral("张三")});
    // Calls the handler itself, since click() does nothing on a disabled button and would not show
    // that the handler checks the right. The refusal is silent, as the next line confirms.
    QVERIFY(!previewDuring([&] { window.SpeedButton10Click(); }));
    QVERIFY(MessageBox::shown().isEmpty());

    // A customer deleted since the window opened.
    f.db().exec(QStringLiteral("UPDATE users SET print7 = 1 WHERE xsdb = ?"), {QStringLiteral("张三")});
    // The right was given back just before, so the missing row is the only reason left for a
    // refusal.
    f.db().exec(QStringLiteral("DELETE FROM customer WHERE custID = ?"), {zhangCustomer});
    QVERIFY(!previewDuring([&] { window.SpeedButton10->click(); }));
    // The same text that prepare() throws as a UserRefusal in reportRows(), here shown to the user
    // in a message box.
    QCOMPARE(MessageBox::shown().constLast().text, QStringLiteral("客户已不存在。"));
}

ORB_TEST(TestCustomerDetailReport)
} // namespace tst_customer_detail_report
#include "tst_customer_detail_report.moc"
