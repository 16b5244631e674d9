// A report written to PDF shows what its pages painted one by one with plain text drawing show:
// the same glyphs of the same fonts at the same places, the same lines, fills and colours. The
// writer's reuse of shaped texts, and its one text object for the cells of a row, change
// nothing, for texts that repeat, texts that never do, bold, aligned and mixed-script ones, and
// every kind of object.

#include "platform/report/ListReport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "report_fixture.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <tuple>

using namespace orb;
using namespace orb::test;

namespace {

// `rows` rows: a running name that never repeats, a city and an amount that keep coming back.
ReportData repeatingRows(int rows)
{
    const QStringList cities{QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                             QStringLiteral("深圳"), QStringLiteral("Wuhan 武汉")};
    QVector<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values.append({QStringLiteral("客户%1号 Co., Ltd.").arg(i + 1), cities[i % cities.size()],
                       QString::number((i % 7) * 1250.5, 'f', 2)});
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

// Every page painted on its own with no state carried from one to the next.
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

// The page content streams of a PDF, inflated.
QList<QByteArray> pageContents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    QList<QByteArray> pages;
    static const QRegularExpression streamStart(QStringLiteral("stream\r?\n"));
    for (auto it = streamStart.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto match = it.next();
        const qsizetype begin = match.capturedEnd();
        const qsizetype end = pdf.indexOf("endstream", begin);
        QByteArray sized(4, '\0');
        qToBigEndian<quint32>(quint32(qMin<qsizetype>((end - begin) * 64, 1 << 26)), sized.data());
        const QByteArray content = qUncompress(sized + pdf.mid(begin, end - begin));
        if (content.contains(" Td ") || content.contains(" re\n") || content.contains(" l\n"))
            pages.append(content);
    }
    return pages;
}

struct Glyph {
    QByteArray font; // name and size
    QByteArray glyph;
    QPointF at;      // a text's moves summed up
};

// What a page shows, however its drawing is grouped: its glyphs, and the other operators with
// the states that do not change anything left out.
struct Shown {
    QList<Glyph> glyphs;
    QStringList drawing;
};

Shown shown(const QByteArray& content)
{
    Shown out;
    QHash<QByteArray, QByteArray> state;
    QByteArray font;
    double x = 0;
    double y = 0;
    bool inText = false;
    for (const QByteArray& line : content.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        const QByteArray op = words.value(words.size() - 1);
        if (op == "BT" || op == "ET") {
            inText = op == "BT";
            x = y = 0;
            continue;
        }
        if (inText) {
            if (op == "Tm") {
                font = words.value(0) + ' ' + words.value(1); // "/Fn size Tf" leads the line
                x = y = 0;
            } else if (op == "Tj") {
                x += words.value(0).toDouble();
                y += words.value(1).toDouble();
                out.glyphs.append({font, words.value(3), QPointF(x, y)});
            }
            continue;
        }
        if (op == "q" || op == "Q" || op.isEmpty())
            continue;
        static const QList<QByteArray> states{"scn", "SCN", "cs", "CS", "gs", "d"};
        if (states.contains(op)) {
            if (state.value(op) == line)
                continue;
            state.insert(op, line);
        }
        out.drawing.append(QString::fromLatin1(line));
    }
    return out;
}

// The same glyphs at the same places, to the rounding of the moves written (1/1200 inch units).
void compareShown(const Shown& got, const Shown& want, int page)
{
    const QByteArray where = "page " + QByteArray::number(page + 1);
    QVERIFY2(got.glyphs.size() > 10, where.constData());
    QCOMPARE(got.drawing, want.drawing);
    QCOMPARE(got.glyphs.size(), want.glyphs.size());
    // Texts of one colour may go out together: a synthesized bold's second strokes then follow
    // all of the text rather than each piece of it. The glyphs are compared as a set of places.
    const auto placed = [](QList<Glyph> glyphs) {
        std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) {
            // Places are multiples of 1/64 written rounded: a tenth keeps them apart.
            const auto key = [](const Glyph& g) {
                return std::make_tuple(g.font, qRound64(g.at.y() * 10), qRound64(g.at.x() * 10), g.glyph);
            };
            return key(a) < key(b);
        });
        return glyphs;
    };
    const QList<Glyph> gotPlaced = placed(got.glyphs);
    const QList<Glyph> wantPlaced = placed(want.glyphs);
    for (int i = 0; i < gotPlaced.size(); ++i) {
        const Glyph& a = gotPlaced[i];
        const Glyph& b = wantPlaced[i];
        const QPointF apart = a.at - b.at;
        QVERIFY2(a.font == b.font && a.glyph == b.glyph && qAbs(apart.x()) < 0.01 && qAbs(apart.y()) < 0.01,
                 (where + ", glyph " + QByteArray::number(i) + ": " + a.glyph + " at " + QByteArray::number(a.at.x())
                  + ", " + QByteArray::number(a.at.y()) + " against " + b.glyph + " at "
                  + QByteArray::number(b.at.x()) + ", " + QByteArray::number(b.at.y()))
                     .constData());
    }
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

private slots:
    void writtenAsPaintedPlainly_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("list");
        QTest::newRow("empty list") << 0 << true;
        QTest::newRow("one row") << 1 << true;
        // Past the point where a column of names stops being kept, over many pages.
        QTest::newRow("700 rows") << 700 << true;
        QTest::newRow("every kind of object") << 40 << false;
    }

    void writtenAsPaintedPlainly()
    {
        QFETCH(int, rows);
        QFETCH(bool, list);
        const QDateTime printed(QDate(2024, 3, 1), QTime(9, 0));
        const auto make = [&]() {
            if (list)
                return std::make_unique<StreamedReport>(ListReport::toTemplate(repeatingList()),
                                                        std::make_shared<const ReportData>(repeatingRows(rows)),
                                                        nullptr, ObjectTexts(), printed);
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

        const QList<QByteArray> got = pageContents(written);
        const QList<QByteArray> want = pageContents(plain);
        QCOMPARE(got.size(), report->pageCount());
        QCOMPARE(want.size(), got.size());
        // A row's cells that repeat from row to row go out as one text object.
        const auto textObjects = [](const QList<QByteArray>& pages) {
            qsizetype count = 0;
            for (const QByteArray& page : pages)
                count += page.count("\nBT\n");
            return count;
        };
        if (rows >= 700)
            QVERIFY(textObjects(got) < textObjects(want) * 3 / 4);
        for (int page = 0; page < got.size() && !QTest::currentTestFailed(); ++page)
            compareShown(shown(got[page]), shown(want[page]), page);
        if (QTest::currentTestFailed())
            return;
        if (list && rows > 0 && havePdfToText()) {
            const QString text = pdfText(written);
            QVERIFY2(text.contains(QStringLiteral("客户%1号").arg(rows)), qPrintable(text.right(400)));
            QCOMPARE(text.count(QStringLiteral("Wuhan 武汉")), rows / 5);
        }
    }
};

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
