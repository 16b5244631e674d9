// A report written to PDF shows what its pages painted one by one through Qt's own PDF writer
// show: the same words at the same places, and the same picture of every page, for texts that
// repeat, texts that never do, bold, italic, underlined, aligned and mixed-script ones, and every
// kind of object. The file is written by the program's own compact writer, and by Qt's where a
// page holds what that writer does not draw, on a thread of its own: a failure there or in the
// layout that feeds it is told, and leaves the old file whole and no new one.
#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "report_fixture.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace tst_report_pdf {

using namespace orb;
using namespace orb::test;

namespace {

// `rows` rows: a running name that never repeats (the fourth one `fourthName` where given), a
// city and an amount that keep coming back.
ReportData repeatingRows(int rows, const QString& fourthName = {})
{
    const QStringList cities{QStringLiteral("北京"), QStringLiteral("上海"),     QStringLiteral("广州"),
                             QStringLiteral("深圳"), QStringLiteral("Wuhan 武汉"), QStringLiteral("Zürich Café")};
    QVector<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values.append({i == 3 && !fourthName.isEmpty() ? fourthName : QStringLiteral("客户%1号 Co., Ltd.").arg(i + 1),
                       cities[i % cities.size()], QString::number((i % 7) * 1250.5, 'f', 2)});
    return ReportData({{QStringLiteral("name"), QStringLiteral("name")},
                       {QStringLiteral("city"), QStringLiteral("city")},
                       {QStringLiteral("amount"), QStringLiteral("amount")}},
                      values);
}

ListDefinition repeatingList()
{
    ListColumn amount = listColumn("金额", "amount", 30);
    amount.alignment = Qt::AlignRight;
    return {QStringLiteral("客户列表"),
            {listNumberColumn(12), listColumn("客户全称", "name", 60), listColumn("地区", "city", 25), amount},
            {{QStringLiteral("总金额:"), QStringLiteral("amount")}}};
}

// Every page painted on its own through Qt's PDF writer, with no state carried from one to the next.
void writePlainly(StreamedReport& report, const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(ReportRenderer::pageLayout(report.page()));
    writer.setCreator(QStringLiteral("Orbwell"));
    QPainter painter(&writer);
    report.forEachPage([&](int index, PreparedPage& page) {
        if (index > 0)
            writer.newPage();
        ReportRenderer::paintPage(painter, page);
        return true;
    });
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Word {
    int page = 0;
    QString text;
    QRectF box; // in points
};

// The words of a PDF as pdftotext reads them, each with its box.
QList<Word> wordsOf(const QString& pdf)
{
    QList<Word> words;
    int page = 0;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    for (const QString& line : run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
                                   .split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("<page ")))
            ++page;
        const auto match = word.match(line);
        if (match.hasMatch())
            words.append({page, match.captured(5),
                          QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                 QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    }
    return words;
}

// A page of a PDF as poppler paints it, in grey.
QImage pictureOf(const QString& pdf, int page, const QString& dir)
{
    const QString prefix = QDir(dir).filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), pdf, prefix});
    const QImage picture(prefix + QStringLiteral(".pgm"));
    QFile::remove(prefix + QStringLiteral(".pgm"));
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

// Pixels that differ by more than an edge's shading, of all pixels.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* left = a.constScanLine(y);
        const uchar* right = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            differing += qAbs(int(left[x]) - int(right[x])) > 96;
    }
    return double(differing) / (qint64(a.width()) * a.height());
}

QString producerOf(const QString& pdf)
{
    static const QRegularExpression producer(QStringLiteral("Producer:\\s*(.*)"));
    return producer.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

bool havePoppler()
{
    for (const char* tool : {"pdftotext", "pdftoppm", "pdfinfo"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// The rows of repeatingRows, read as the layout reaches them, the database failing from row
// `failAt` on.
class FailingRows final : public ReportRowSource {
public:
    FailingRows(int count, int failAt) : all_(repeatingRows(count)), failAt_(failAt) {}
    int rowCount() const override { return all_.rowCount(); }
    QVector<QVariantList> rows(int first, int count) const override
    {
        if (first + count > failAt_)
            throw DbError(QStringLiteral("连接已断开"));
        QVector<QVariantList> out;
        for (int row = first; row < first + count; ++row)
            out.append({all_.value(row, 0), all_.value(row, 1), all_.value(row, 2)});
        return out;
    }

private:
    ReportData all_;
    int failAt_;
};

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

private slots:
    void writtenAsPaintedPlainly_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("producer"); // the writer that wrote the file
        QTest::newRow("empty list") << 0 << true << QStringLiteral("Orbwell");
        QTest::newRow("one row") << 1 << true << QStringLiteral("Orbwell");
        // Past the point where a column of names stops being kept, over many pages.
        QTest::newRow("700 rows") << 700 << true << QStringLiteral("Orbwell");
        QTest::newRow("every kind of object") << 40 << false << QStringLiteral("Orbwell");
        // A tab is set at Qt's tab stops, which only Qt's writer draws.
        QTest::newRow("a tab in a cell") << -12 << true << QStringLiteral("Qt");
    }

    void writtenAsPaintedPlainly()
    {
        if (!havePoppler())
            QSKIP("poppler-utils (pdftotext, pdftoppm, pdfinfo) are not installed");
        QFETCH(int, rows);
        QFETCH(bool, list);
        QFETCH(QString, producer);
        const bool tabbed = rows < 0;
        rows = qAbs(rows);
        const QDateTime printed(QDate(2024, 3, 1), QTime(9, 0));
        const auto make = [&]() {
            if (list) {
                const ReportData data = repeatingRows(rows, tabbed ? QStringLiteral("客户\t甲") : QString());
                return std::make_unique<StreamedReport>(ListReport::toTemplate(repeatingList()),
                                                        std::make_shared<const ReportData>(data), nullptr,
                                                        ObjectTexts(), printed);
            }
            return std::make_unique<StreamedReport>(reportFixture(),
                                                    std::make_shared<const ReportData>(fixtureCustomers(rows)),
                                                    std::make_shared<const ReportData>(fixtureContacts(3)),
                                                    ObjectTexts(), printed);
        };
        QTemporaryDir dir;
        const QString written = dir.filePath(QStringLiteral("written.pdf"));
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        const auto report = make();
        ReportRenderer::writePdf(*report, written);
        const auto again = make();
        writePlainly(*again, plain);

        QVERIFY2(producerOf(written).startsWith(producer), qPrintable(producerOf(written)));
        const int pages = report->pageCount();
        QCOMPARE(run(QStringLiteral("pdfinfo"), {written}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), true);

        // The same words at the same places (to a hundredth of a point), in whatever order
        // each file draws them.
        const auto placed = [](QList<Word> words) {
            std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
                const auto key = [](const Word& w) {
                    return std::make_tuple(w.page, qRound(w.box.top() * 10), qRound(w.box.left() * 10), w.text);
                };
                return key(a) < key(b);
            });
            return words;
        };
        const QList<Word> got = placed(wordsOf(written));
        const QList<Word> want = placed(wordsOf(plain));
        QCOMPARE(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            const Word& a = got[i];
            const Word& b = want[i];
            const QRectF apart(a.box.topLeft() - b.box.topLeft(), a.box.bottomRight() - b.box.bottomRight());
            QVERIFY2(a.page == b.page && a.text == b.text && qAbs(apart.left()) < 0.01 && qAbs(apart.top()) < 0.01
                         && qAbs(apart.width()) < 0.01 && qAbs(apart.height()) < 0.01,
                     qPrintable(QStringLiteral("word %1: %2 on page %3 at %4,%5 against %6 on page %7 at %8,%9")
                                    .arg(i).arg(a.text).arg(a.page).arg(a.box.left()).arg(a.box.top())
                                    .arg(b.text).arg(b.page).arg(b.box.left()).arg(b.box.top())));
        }
        // The same picture: the glyphs' outlines, the synthesized bold and italic, the lines,
        // fills and the logo, where shading at an edge is all that may differ.
        for (int page = 1; page <= pages; page += qMax(1, pages / 4)) {
            const double share = differingShare(pictureOf(written, page, dir.path()), pictureOf(plain, page, dir.path()));
            QVERIFY2(share < 0.002, qPrintable(QStringLiteral("page %1: %2% of the pixels differ").arg(page).arg(share * 100)));
        }
        if (rows >= 700)
            QVERIFY2(QFileInfo(written).size() * 4 < QFileInfo(plain).size() * 3,
                     qPrintable(QStringLiteral("%1 bytes against %2").arg(QFileInfo(written).size()).arg(QFileInfo(plain).size())));
        if (list && rows > 0) {
            const QString text = pdfText(written);
            QVERIFY2(text.contains(QStringLiteral("客户%1号").arg(rows)), qPrintable(text.right(400)));
            QCOMPARE(text.count(QStringLiteral("Wuhan 武汉")), rows / 6);
            QCOMPARE(text.count(QStringLiteral("Zürich Café")), (rows + 1) / 6);
        }
    }

    // The file cannot be made (its folder is gone), or the rows stop coming after many pages were
    // written: the error is thrown to the caller, the file saved before stays as it was, and
    // nothing else is left in its folder.
    void aFailureOnEitherSideLeavesNoFile_data()
    {
        QTest::addColumn<QString>("folder"); // under the temporary one
        QTest::addColumn<int>("failAt");     // the row the database fails at; 0: never
        QTest::addColumn<QString>("told");   // the error's text, "%1": the file's path
        QTest::newRow("folder gone") << QStringLiteral("gone") << 0
                                     << QStringLiteral("无法写入文件：%1\n文件夹已被移走或删除，资料没有保存。");
        QTest::newRow("rows fail after 60 pages") << QString() << 3500 << QStringLiteral("连接已断开");
    }

    void aFailureOnEitherSideLeavesNoFile()
    {
        QFETCH(QString, folder);
        QFETCH(int, failAt);
        QFETCH(QString, told);
        QTemporaryDir dir;
        const QString path = QDir(dir.filePath(folder)).filePath(QStringLiteral("客户列表.pdf"));
        const QByteArray before("saved before");
        if (folder.isEmpty()) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        const int rows = 5000;
        auto source = std::make_shared<FailingRows>(rows, failAt > 0 ? failAt : rows + 1);
        StreamedReport report(ListReport::toTemplate(repeatingList()),
                              std::make_shared<const ReportData>(ReportData::streamed(
                                  {{QStringLiteral("name"), QStringLiteral("name")},
                                   {QStringLiteral("city"), QStringLiteral("city")},
                                   {QStringLiteral("amount"), QStringLiteral("amount")}},
                                  source)));
        int written = 0;
        QString error;
        try {
            ReportRenderer::writePdf(report, path, [&written](int pages) { written = pages; });
        } catch (const UserRefusal& e) {
            error = e.message();
        } catch (const DbError& e) {
            error = e.message();
        }
        QCOMPARE(error, told.contains(QLatin1String("%1")) ? told.arg(path) : told);
        if (failAt > 0)
            QVERIFY2(written > 0, "no page was written before the rows failed");
        QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
        if (folder.isEmpty()) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), before);
            QCOMPARE(QDir(dir.path()).entryList(files), QStringList{QStringLiteral("客户列表.pdf")});
        } else {
            QVERIFY(QDir(dir.path()).entryList(files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        }
    }
};

ORB_TEST(TestReportPdf)
} // namespace tst_report_pdf
#include "tst_report_pdf.moc"
