// Extraction over pages that the web engine fetched from a site on 127.0.0.1 and the run window
// saved: the markers are found in the pages as the browser wrote them, whatever the site's own
// encoding, and the rows reach the result files and the test view.

#include "harvester/extract/FieldExtraction.h"
#include "harvester/extract/TfrmTest.h"
#include "harvester/pages/WebPageSource.h"
#include "harvester/process/TfrmProcess.h"
#include "harvester/process/UrlList.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/support/LoopbackSite.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/TextFile.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "support/TestRunner.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTest>

namespace tst_web_extraction {

using namespace orb;
using namespace orb::test;

namespace {

// The charset name goes into the meta tag and also picks the encoder, so the page is written in
// the encoding it declares. Anything other than "utf-8" is encoded as GBK. The field markers in
// the test repeat this markup, including the newline between the two cells, so the two must change
// together.
QByteArray companyPage(const QString& name, const QString& phone, const char* charset)
{
    const QString html = QStringLiteral(
        "<html><head><meta charset=\"%1\"><title>企业详情</title></head><body>\n"
        "<h1 class=\"name\">%2</h1>\n<table>\n<tr><td>联系电话</td>\n<td>%3</td></tr>\n"
        "</table>\n</body></html>\n")
        .arg(QLatin1String(charset), name, phone);
    if (QLatin1String(charset) == QLatin1String("utf-8"))
        return html.toUtf8();
    // Qt finds GBK by name only when it has ICU support; it is not one of its built-in encodings.
    QStringEncoder gbk("GBK");
    return gbk.encode(html);
}

} // namespace

class TestWebExtraction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after the last test, when the windows and their web pages, all locals of the test, are
    // gone: a web engine profile must outlive its pages.
    void cleanupTestCase() { releaseHarvesterWebProfile(); }

    void extractsSavedPages()
    {
        HarvesterTestEnvironment env;
        LoopbackSite site;
        QVERIFY(site.isListening());
        site.addPage("/co/1.htm", companyPage("成都天府软件有限公司", "028-85551234", "utf-8"));
        // This content type names no charset, so the meta tag is what tells the browser about GBK.
        site.addPage("/co/2.htm", companyPage("重庆山城商贸有限公司", "023-63332211", "gbk"),
                     "text/html");
        // A page without the fields gives no row.
        site.addPage("/co/3.htm", "<html><body>页面不存在</body></html>");
        site.addPage("/co/4.htm", companyPage("西安古城科技有限公司", "029-88776655", "utf-8"));

        const qint64 task = addTask(env.db(), {{"TaskName", "西南企业名录"},
                                               {"ResAddr", site.url("/co/*.htm")},
                                               {"ResStart", 1}, {"ResEnd", 4}, {"ResCurrent", 4}});
        addDesc(env.db(), task, "公司名称");
        addDesc(env.db(), task, "电话");
        env.db().exec("UPDATE descs SET DescStart = ?, DescEnd = ? WHERE DescName = ?",
                      {"<h1 class=\"name\">", "</h1>", "公司名称"});
        // The start marker takes in the label cell and the newline, so the next "</td>" is the one
        // that closes the number: page 1 gives 028-85551234.
        env.db().exec("UPDATE descs SET DescStart = ?, DescEnd = ? WHERE DescName = ?",
                      {"<td>联系电话</td>\n<td>", "</td>", "电话"});

        // Declared before the run window, which uses its task list and is destroyed first.
        TfrmMain main(env.db(), env.settings());
        TfrmProcess window(env.db(), env.settings(), main.tasks(), new WebPageSource, &main);
        window.setWindowTitle(TfrmProcess::captionFor("西南企业名录"));
        QStringList list;
        for (int n = 1; n <= 4; ++n)
            list.append(site.url(QString("/co/%1.htm").arg(n)));
        // The summary goes in as the last entry, after the four addresses, and the list must be
        // stored before the save button is clicked.
        writeUrlList(window.taskFolder(), list << numberedSummary(4));
        window.show();
        window.btnSaveHtml->click();
        // A busy machine may take its time over four pages.
        QVERIFY(QTest::qWaitFor([&] { return !window.isSavingPages(); }, 120000));
        QVERIFY(MessageBox::shown().isEmpty());

        window.PageControl1->setCurrentIndex(1);
        // Unchecked, the run writes the result file; checked, as further down, it fills the test
        // view.
        window.cbTest->setChecked(false);
        window.Button3->click();
        QVERIFY(QTest::qWaitFor([&] { return !window.isExtracting(); }, 60000));
        QVERIFY(MessageBox::shown().isEmpty());
        // Row numbers count rows, not pages: page 3 yields nothing, so page 4 becomes row 3.
        const QStringList rows{"序号*公司名称*电话", "1*成都天府软件有限公司*028-85551234",
                               "2*重庆山城商贸有限公司*023-63332211",
                               "3*西安古城科技有限公司*029-88776655"};
        QCOMPARE(readTextLines(infosTxtFile(window.taskFolder())), rows);

        window.cbTest->setChecked(true);
        window.Button3->click();
        QVERIFY(QTest::qWaitFor([&] { return !window.isExtracting(); }, 60000));
        TfrmTest* view = window.findChild<TfrmTest*>();
        QVERIFY(view);
        // Three companies and the heading make four rows, so row 2, column 1 is the second
        // company's name, after the number in column 0.
        QCOMPARE(view->rowCount(), 4);
        QCOMPARE(view->cellText(2, 1), QString("重庆山城商贸有限公司"));
        QVERIFY(QFileInfo(saveShot(view, "frmtest_saved_pages.png")).size() > 5000);
    }
};

ORB_TEST(TestWebExtraction)
} // namespace tst_web_extraction
#include "tst_web_extraction.moc"
