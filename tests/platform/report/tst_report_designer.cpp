/*
 * Checks report templates at two levels: ReportDesign as a plain model, and the ReportDesigner
 * window that edits such a model. Tests work on copies of the shipped templates in temporary
 * folders or on paths created there, and the shipped files themselves are the baseline for byte
 * comparisons. The model tests edit, save and reload, then compare bytes, objects or the text dump
 * of a prepared report. The window tests send mouse, key and widget input, then read the result
 * back through design(). A fresh TestEnvironment surrounds each test, and in the window tests it
 * must outlive the designer and its folder.
 */
#include "platform/UserRefusal.h"
#include "platform/report/CapitalAmount.h"
#include "platform/report/ReportDesigner.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "support/WithoutWriteRights.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace tst_report_designer {

using namespace orb;

namespace {

// Returns an empty array when the file can't be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The macro has to expand to a string literal, because QStringLiteral needs one at compile time.
// The path names the original file, so tests read it as a baseline and write only to copies.
QString shipped(const QString& name)
{
    return QDir(QStringLiteral(ORBWELL_SHIPPED_TEMPLATES)).filePath(name);
}

// A copy of a shipped template in `dir`.
QString copyOf(const QTemporaryDir& dir, const QString& name)
{
    const QString target = dir.filePath(name);
    QFile::copy(shipped(name), target);
    // QFile::copy carries the source's permissions over, so a copy of a read-only template would
    // be read-only too. Owner write access lets a later save replace it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// Returns the first band of the type, or -1 if there is none. Callers use the result as an index
// straight away, so they count on the template having such a band. The index holds only while no
// band before it is added or removed.
int bandOf(const ReportTemplate& report, BandType type)
{
    for (int i = 0; i < report.bands.size(); ++i)
        if (report.bands.at(i).type == type)
            return i;
    return -1;
}

// One link with two columns, each a caption paired with its field name. Templates may use either,
// as in [客户全称] or [namefull]. The list is deliberately short of what orders.xml uses:
// titleAndStatus needs names that it doesn't cover.
QList<DesignerLink> orderLinks()
{
    return {{QStringLiteral("table"),
             {{QStringLiteral("客户全称"), QStringLiteral("namefull")},
              {QStringLiteral("总金额"), QStringLiteral("tlsum")}}}};
}

// Gives the values in the column order of orderLinks(). The three customer names differ, so
// counting one name in a text dump tells how many objects print that column for a single row. The
// designer receives this function itself as its source of rows.
DesignerRows orderRows()
{
    DesignerRows rows;
    rows.table = ReportData(orderLinks().first().columns,
                            {{QStringLiteral("甲公司"), 100}, {QStringLiteral("乙公司"), 200},
                             {QStringLiteral("丙公司"), 300}});
    return rows;
}

// The edit script of the round trip, through the model's own operations.
void runEditScript(ReportDesign& design)
{
    // This index serves the whole script. The band added at the end could shift it, but nothing
    // uses it after that point.
    const int master = bandOf(design.report(), BandType::MasterData);
    // New objects go to the end of the band's list, so object 0 stays the template's own first
    // object. After the script, the text is second to last and the line is last, and
    // editScriptRoundTrip finds them by those positions.
    design.addText(master, QStringLiteral("[客户全称]"), QRectF(200, 0, 40, 6));
    design.move({{master, 0}}, 5, 0);
    // An object is changed as a copy and handed back through replace(), which refuses a name that
    // is already taken.
    ReportObject first = design.object({master, 0});
    first.style.fontSize = 14;
    design.replace({master, 0}, first);
    design.addLine(master, QPointF(0, 7), QPointF(100, 7));
    PageSetup page = design.report().page;
    page.orientation = QPageLayout::Landscape;
    design.setPage(page);
    // Adding and removing a band has to cancel out, so the round trip can expect the original
    // number of bands. A failing QVERIFY in this helper returns only from the helper; the calling
    // test carries on.
    const int added = design.addBand(BandType::PageHeader);
    QVERIFY(design.removeBand(added));
}

// Hidden and system files are listed too, so that a temporary file left behind by a save shows up
// even under a dot name.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Exercises the model without a window. Each test that needs a file makes its own temporary
// folder, so the tests can run in whatever order.
class ReportDesignTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test of the class, while init() and cleanup() run around each
    // test and each data row. The tests below expect STRTORMB to be a known function.
    void initTestCase() { addCapitalAmountFunction(); }
    void init() { env_ = std::make_unique<test::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    // An unchanged template saves to the very bytes it was read from.
    void shippedTemplatesSaveUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files =
            QDir(QStringLiteral(ORBWELL_SHIPPED_TEMPLATES)).entryList({QStringLiteral("*.xml")});
        // Guards against a wrong or empty folder, which would give few rows or none and leave the
        // test with little to compare.
        QVERIFY(files.size() >= 9);
        for (const QString& f : files)
            QTest::newRow(qPrintable(f)) << f;
    }
    void shippedTemplatesSaveUnchanged()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = copyOf(dir, file);
        // The title "x" must leave no trace in an existing template: the byte comparison below
        // would show it.
        ReportDesign design = ReportDesign::open(path, QStringLiteral("x"));
        QVERIFY(!design.modified());
        design.save();
        QCOMPARE(fileBytes(path), fileBytes(shipped(file)));
    }

    // Runs the edits through a save and a reload, then checks three things: a second save gives
    // the same bytes, the reloaded template differs from the original just by the edits, and it
    // still prints.
    void editScriptRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = copyOf(dir, QStringLiteral("orders.xml"));
        // Loaded before the edits and apart from the design, so it keeps the original values for
        // the comparison after the save.
        const ReportTemplate before = ReportTemplate::load(path);
        ReportDesign design = ReportDesign::open(path, QStringLiteral("订单统计报表"));
        runEditScript(design);
        QVERIFY(design.modified());
        design.save();
        QVERIFY(!design.modified());
        const QByteArray first = fileBytes(path);

        // Reopening and saving without edits must reproduce the file, so what the writer puts out
        // has to survive its own reader unchanged.
        ReportDesign again = ReportDesign::open(path, QStringLiteral("订单统计报表"));
        again.save();
        QCOMPARE(fileBytes(path), first);

        // Exactly the edits.
        const ReportTemplate after = again.report();
        QCOMPARE(after.page.orientation, QPageLayout::Landscape);
        QCOMPARE(after.bands.size(), before.bands.size());
        const int master = bandOf(after, BandType::MasterData);
        const ReportBand& m = after.bands.at(master);
        const ReportObject& moved = m.objects.at(0);
        const ReportObject& was = before.bands.at(master).objects.at(0);
        // The script moved object 0 by 5 and 0, so only x may differ. A template with x at 10 has
        // to come back with 15.
        QCOMPARE(moved.x, was.x + 5);
        QCOMPARE(moved.y, was.y);
        QCOMPARE(moved.style.fontSize, 14.0);
        // The two extra objects are the text and the line of the script. Objects that it moved or
        // restyled don't change the count.
        QCOMPARE(m.objects.size(), before.bands.at(master).objects.size() + 2);
        const ReportObject& text = m.objects.at(m.objects.size() - 2);
        QCOMPARE(text.kind, ObjectKind::Text);
        QCOMPARE(text.text, QStringLiteral("[客户全称]"));
        const ReportObject& line = m.objects.last();
        QCOMPARE(line.kind, ObjectKind::Line);
        QCOMPARE(line.to, QPointF(100, 7));
        // Comparing band by band under the same index works because the script's extra page header
        // was removed again.
        for (int b = 0; b < after.bands.size(); ++b)
            if (b != master)
                QCOMPARE(after.bands.at(b).objects.size(), before.bands.at(b).objects.size());

        // The saved template prints the new object's value on every master row.
        const DesignerRows rows = orderRows();
        const QString dump = prepareReport(after, rows.table, {}).textDump();
        for (const char* name : {"甲公司", "乙公司", "丙公司"})
            QVERIFY2(dump.contains(text.name + QLatin1Char(' ') + QString::fromUtf8(name)) ||
                         dump.contains(text.name + QStringLiteral(": ") + QString::fromUtf8(name)) ||
                         dump.contains(QString::fromUtf8(name)),
                     qPrintable(dump));
        QCOMPARE(dump.count(QStringLiteral("甲公司")), 2); // the old 客户全称 column and the new text
    }

    // Takes write access from both the folder and the file, so that saving fails whether it writes
    // in place or creates a new file and renames it. The template sits in a subfolder so that its
    // folder can be restricted separately from the temporary root.
    void aFailedSaveLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/orders.xml");
        QVERIFY(QFile::copy(shipped(QStringLiteral("orders.xml")), path));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Opening and editing need only read access, so the refusal can come from save() alone.
        ReportDesign design = ReportDesign::open(path, QStringLiteral("订单统计报表"));
        runEditScript(design);
        {
            // The guard lives just for the save attempt and ends with this block, before the
            // results are checked.
            test::WithoutWriteRights reader({dir.path()});
            try {
                design.save();
                // QFAIL records the failure and returns without throwing, so the handler below
                // doesn't swallow it. The handler takes only UserRefusal; another exception type
                // would leave the test.
                QFAIL("a read-only folder took the template");
            } catch (const UserRefusal& e) {
                QCOMPARE(e.message(), QStringLiteral("无法保存报表模板文件：") + path);
            }
        }
        QVERIFY(design.modified()); // the edits stay
        QCOMPARE(fileBytes(path), fileBytes(shipped(QStringLiteral("orders.xml"))));
        // The folder must hold just the template, which shows that the failed save left no partial
        // or temporary file next to it.
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("orders.xml")});
    }

    void aTemplateThatWouldNotLoadIsNeverWritten_data()
    {
        // The number picks the fault that the test plants, and the text is the part of the refusal
        // that must name it. Without the text, a save refused for another reason would pass.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("duplicate name") << 0 << QStringLiteral("对象名称重复");
        QTest::newRow("negative height") << 1 << QStringLiteral("不能为负数");
    }
    void aTemplateThatWouldNotLoadIsNeverWritten()
    {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = copyOf(dir, QStringLiteral("orders.xml"));
        ReportDesign design = ReportDesign::open(path, QStringLiteral("订单统计报表"));
        const int master = bandOf(design.report(), BandType::MasterData);
        // Adds an object of the test's own to carry the clashing name, so the template's objects
        // stay as they were.
        const ObjectRef added = design.addText(master, QStringLiteral("x"), QRectF(0, 0, 10, 5));
        // The designer's own edits refuse a clash at once.
        ReportObject clash = design.object(added);
        clash.name = design.object({master, 0}).name;
        // Shows that the ordinary route is closed: replace() throws on the duplicate name. To get
        // a clash into the model, the test has to go round it.
        QVERIFY_THROWS_EXCEPTION(UserRefusal, design.replace(added, clash));
        // For fault 0, object() gives access to the stored object itself, so assigning its name
        // skips the check in replace(). For fault 1, the test counts on setBand() taking a height
        // of -3, which leaves save() as the place where it is refused.
        if (fault == 0)
            design.object(added).name = clash.name; // past the check, as a bug would
        else
            design.setBand(master, BandType::MasterData, -3, false);
        try {
            design.save();
            QFAIL("the template was saved");
        } catch (const UserRefusal& e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // A refused save must not have touched the file or left another one beside it.
        QCOMPARE(fileBytes(path), fileBytes(shipped(QStringLiteral("orders.xml"))));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("orders.xml")});
    }

    // Opening a path with no file gives a default design in memory: an A4 page with title, column
    // header and master data bands, in that order. Opening alone creates nothing on disk; the
    // first save does.
    void aMissingTemplateOpensEmptyAndSaveCreatesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("myorders.xml"));
        ReportDesign design = ReportDesign::open(path, QStringLiteral("订单详情报表"));
        const ReportTemplate& r = design.report();
        QCOMPARE(r.page.size, QPageSize::A4);
        QCOMPARE(r.bands.size(), 3);
        QCOMPARE(r.bands.at(0).type, BandType::Title);
        QCOMPARE(r.bands.at(1).type, BandType::ColumnHeader);
        QCOMPARE(r.bands.at(2).type, BandType::MasterData);
        QVERIFY(!QFile::exists(path));
        design.save();
        QVERIFY(QFile::exists(path));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("myorders.xml")});
        // Loads the saved file afresh and prepares it without rows. The title passed to open()
        // must still appear, so it was stored in the template and doesn't depend on data.
        const PreparedReport shown = prepareReport(ReportTemplate::load(path), {}, {});
        QVERIFY2(shown.textDump().contains(QStringLiteral("订单详情报表")), qPrintable(shown.textDump()));
    }

    // A JPEG comes in as PNG; a band that holds objects stays.
    void picturesAndBands()
    {
        QTemporaryDir dir;
        const QString path = copyOf(dir, QStringLiteral("orders.xml"));
        ReportDesign design = ReportDesign::open(path, QStringLiteral("订单统计报表"));
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        QByteArray jpeg;
        // The buffer writes straight into jpeg, so the bytes are there as soon as save() returns.
        // It has to be open for writing first.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "JPEG"));
        const int title = bandOf(design.report(), BandType::Title);
        const ObjectRef ref = design.addPicture(title, jpeg, QRectF(0, 0, 16, 8));
        // A PNG file begins with byte 0x89 and the letters PNG. P is no hex digit, so the escape
        // ends after 89.
        QVERIFY(design.object(ref).png.startsWith("\x89PNG"));
        QVERIFY_THROWS_EXCEPTION(UserRefusal, design.addPicture(title, "not a picture", QRectF(0, 0, 1, 1)));
        design.save();
        // A reference is only a pair of positions, so the picture is looked up by its name in the
        // reloaded template.
        const ReportTemplate reloaded = ReportTemplate::load(path);
        const ReportObject* loaded = reloaded.object(design.object(ref).name);
        QVERIFY(loaded);
        // The pixel size is kept apart from the size on the page: the image is still 8 by 4
        // although its box is 16 by 8.
        QCOMPARE(loaded->image.size(), QSize(8, 4));

        const int bands = design.report().bands.size();
        // The title band now holds at least the picture, so removeBand() must return false and
        // leave it in place.
        QVERIFY(!design.removeBand(title));
        // addBand() picks the position by band type and returns it. A detail band goes directly
        // after the master data band, not simply at the end. Being empty, it can be removed again,
        // which brings the count back.
        const int added = design.addBand(BandType::DetailData);
        QCOMPARE(design.report().bands.at(added - 1).type, BandType::MasterData);
        QVERIFY(design.removeBand(added));
        QCOMPARE(design.report().bands.size(), bands);
    }

    void unknownNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("unknown");
        // The known caption must be passed over and only the other name reported, without its
        // brackets.
        QTest::newRow("field and unknown") << QStringLiteral("[客户全称] [不存在的字段]")
                                           << QStringList{QStringLiteral("不存在的字段")};
        QTest::newRow("system values") << QStringLiteral("[PAGE#]/[TOTALPAGES#] [DATE] [TIME] [LINE#]")
                                       << QStringList{};
        // Covers nested calls, a call without arguments and a field given by its field name
        // instead of its caption.
        QTest::newRow("functions") << QStringLiteral("[STRTORMB(SUM(总金额))] [COUNT()] [namefull]")
                                   << QStringList{};
        // An unknown function is reported by its bare name; the number in its argument is not a
        // name.
        QTest::newRow("unknown function") << QStringLiteral("[NOSUCH(1)]") << QStringList{QStringLiteral("NOSUCH")};
        QTest::newRow("variable") << QStringLiteral("[startdate]") << QStringList{};
    }
    void unknownNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, unknown);
        // The template has no bands and a single variable, so "startdate" is known through the
        // variable list alone. unknownNames() is static and needs no opened design.
        ReportTemplate report;
        report.variables.append({QStringLiteral("startdate"), {}});
        QCOMPARE(ReportDesign::unknownNames(text, report, orderLinks().first().columns), unknown);
    }

private:
    std::unique_ptr<test::TestEnvironment> env_;
};

// The designer window offscreen.
class ReportDesignerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { addCapitalAmountFunction(); }
    // Builds a new window on a new copy of orders.xml for each test. Waiting until it is exposed
    // means the canvas has its layout before tests turn millimetres into pixels and send mouse
    // events there.
    void init()
    {
        env_ = std::make_unique<test::TestEnvironment>();
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = copyOf(*dir_, QStringLiteral("orders.xml"));
        designer_ = std::make_unique<ReportDesigner>(path_, QStringLiteral("订单统计报表"), orderLinks(),
                                                     orderRows);
        designer_->show();
        QVERIFY(QTest::qWaitForWindowExposed(designer_.get()));
    }
    // The order matters: the save needs the folder, so the designer goes before the folder, and
    // the environment goes last. A test may have destroyed the designer already, hence the null
    // check.
    void cleanup()
    {
        if (designer_)
            designer_->design().save(); // nothing asks on the way out
        designer_.reset();
        dir_.reset();
        env_.reset();
    }

    void titleAndStatus()
    {
        QCOMPARE(designer_->windowTitle(), QStringLiteral("报表设计 - orders.xml"));
        // orders.xml names 回款状态 and others that this link list lacks.
        QVERIFY2(designer_->statusLine->text().startsWith(QStringLiteral("模板中有未知的名称：")),
                 qPrintable(designer_->statusLine->text()));
        // A change must put the star in the title at once, and a successful save must take it
        // away.
        designer_->addTextClick();
        QCOMPARE(designer_->windowTitle(), QStringLiteral("报表设计 - orders.xml *"));
        QVERIFY(designer_->save());
        QCOMPARE(designer_->windowTitle(), QStringLiteral("报表设计 - orders.xml"));
    }

    void dragSnapsToWholeMillimetres()
    {
        DesignCanvas* canvas = designer_->canvas;
        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        const ObjectRef ref{master, 0};
        const QRectF start = designer_->design().box(ref);
        // Presses go to the middle of the box, well away from its edges, so that the drag moves
        // the object and doesn't resize it.
        const QPoint from = canvas->toPixels(master, start.center());
        // 37 pixels at 100 %: 9.79 mm.
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, from + QPoint(37, 0));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(37, 0));
        QCOMPARE(canvas->selection(), QList<ObjectRef>{ref});
        const QRectF snapped = designer_->design().box(ref);
        QCOMPARE(snapped.x(), std::round(snapped.x()));
        // Snapping shifts the box by half a millimetre at most, so of the 9.79 mm at least 9.29
        // remain, which is more than 9.
        QVERIFY(snapped.x() > start.x() + 9);
        // The mouse moved only sideways, yet y ends on a whole millimetre as well: a drag snaps
        // both coordinates.
        QCOMPARE(snapped.y(), std::round(start.y()));

        // Alt: where the mouse goes.
        const QPoint again = canvas->toPixels(master, snapped.center());
        QTest::mousePress(canvas, Qt::LeftButton, Qt::AltModifier, again);
        QTest::mouseMove(canvas, again + QPoint(37, 0)); // carries no modifiers
        // Built by hand to carry Alt, with the left button as held and no button as the cause, as
        // a move during a drag has. sendEvent() delivers it before it returns, so the canvas has
        // handled it by the time of the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(again + QPoint(37, 0)), canvas->mapToGlobal(QPointF(again + QPoint(37, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        QCoreApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::AltModifier, again + QPoint(37, 0));
        const double free = designer_->design().box(ref).x();
        // The box started on a whole millimetre and moved 9.79 mm, so its x is about 0.21 from the
        // nearest whole number. The limit of 0.05 tells that clearly from rounding noise.
        QVERIFY2(std::abs(free - std::round(free)) > 0.05, qPrintable(QString::number(free)));

        // Arrow keys: half a millimetre.
        QTest::keyClick(canvas, Qt::Key_Down);
        // The Alt drag was level, so y is still the whole number from the first drag. Adding 0.5
        // to it is exact, and no tolerance is needed.
        QCOMPARE(designer_->design().box(ref).y(), snapped.y() + 0.5);
    }

    void handleResizesAndDeleteRemoves()
    {
        DesignCanvas* canvas = designer_->canvas;
        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        const ObjectRef ref{master, 1};
        const QRectF start = designer_->design().box(ref);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toPixels(master, start.center()));
        QCOMPARE(canvas->handles().size(), 8);
        const QPoint corner = canvas->handles().at(4).center(); // bottom right
        QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
        // 38 and 19 pixels at 100 % are about 10.05 and 5.03 mm. Snapping takes off at most 0.5,
        // which leaves more than the 9 and 4 demanded below.
        QTest::mouseMove(canvas, corner + QPoint(38, 19));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(38, 19));
        const QRectF resized = designer_->design().box(ref);
        QCOMPARE(resized.topLeft(), start.topLeft());
        QVERIFY(resized.width() >= start.width() + 9);
        QVERIFY(resized.height() >= start.height() + 4);
        // It is the dragged edge that lands on a whole millimetre, not the width, which can stay
        // fractional when the left edge is.
        QCOMPARE(resized.right(), std::round(resized.right()));

        const int count = designer_->design().report().bands.at(master).objects.size();
        // Deleting moves later objects down one place, so ref may then point to another object.
        // The name is kept to check that the right one has gone.
        const QString name = designer_->design().object(ref).name;
        QTest::keyClick(canvas, Qt::Key_Delete);
        QCOMPARE(designer_->design().report().bands.at(master).objects.size(), count - 1);
        QVERIFY(!designer_->design().report().object(name));
        QVERIFY(canvas->selection().isEmpty());
    }

    // Handles belong to a single selected object. With two selected the canvas offers none, and
    // deleting must leave nothing selected.
    void ctrlClickSelectsSeveral()
    {
        DesignCanvas* canvas = designer_->canvas;
        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          canvas->toPixels(master, designer_->design().box({master, 0}).center()));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier,
                          canvas->toPixels(master, designer_->design().box({master, 1}).center()));
        QCOMPARE(canvas->selection().size(), 2);
        QVERIFY(canvas->handles().isEmpty());
        designer_->deleteClick();
        QVERIFY(canvas->selection().isEmpty());
    }

    void propertyPanelEditsReachTheModel()
    {
        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        const ObjectRef ref{master, 0};
        // Selecting an object fills the property panel for it, so the editors are used only after
        // this. The check that follows covers the pointer before it is used.
        designer_->canvas->select({ref});
        QVERIFY(designer_->fontSizeEdit);
        designer_->fontSizeEdit->setValue(15);
        QCOMPARE(designer_->design().object(ref).style.fontSize, 15.0);
        designer_->boldEdit->setChecked(true);
        QVERIFY(designer_->design().object(ref).style.bold);
        designer_->widthEdit->setValue(33);
        QCOMPARE(designer_->design().object(ref).width, 33.0);
        // Toggles whatever state the template has, so the box is sure to change and send its
        // signal. Entry 3 of the array stands for the bottom side.
        designer_->frameEdits[3]->setChecked(!designer_->frameEdits[3]->isChecked());
        QCOMPARE(bool(designer_->design().object(ref).style.frameSides & FrameBottom),
                 designer_->frameEdits[3]->isChecked());
        designer_->colourEdit->setText(QStringLiteral("#FF0000"));
        // setText() doesn't emit editingFinished, so the test emits it in place of the user
        // leaving the field. The spin boxes and check boxes above need no such help, because
        // setting a new value sends their signals.
        emit designer_->colourEdit->editingFinished();
        QCOMPARE(designer_->design().object(ref).style.colour, QColor(255, 0, 0));

        // A clashing name is refused and the old one comes back.
        const QString own = designer_->design().object(ref).name;
        // The window must catch the refusal that the model throws, show its text, and put the old
        // name back in the field as well as keep it in the model.
        designer_->nameEdit->setText(designer_->design().object({master, 1}).name);
        emit designer_->nameEdit->editingFinished();
        QVERIFY2(test::lastMessage().contains(QStringLiteral("对象名称重复")), qPrintable(test::lastMessage()));
        QCOMPARE(designer_->design().object(ref).name, own);
        QCOMPARE(designer_->nameEdit->text(), own);

        // A band's height.
        designer_->canvas->select({}, master);
        // With no objects and a band index, select() chooses the band itself. heightEdit then sets
        // the height of the band, not of an object.
        QVERIFY(designer_->bandTypeEdit);
        designer_->heightEdit->setValue(12);
        QCOMPARE(designer_->design().report().bands.at(master).height, 12.0);
    }

    void pageSetupZoomAndExpressionButton()
    {
        // The handler is set up before the click, because the click opens a modal dialog and
        // returns only when that has closed. The handler runs while the dialog is open and ends it
        // with accept(), so the results can be checked directly afterwards.
        test::whenModalShown([](QWidget* dialog) {
            auto* orientation = dialog->findChild<QComboBox*>(QStringLiteral("orientationBox"));
            orientation->setCurrentIndex(1);
            // margin0 is the left margin, as the check of page.left below shows.
            dialog->findChild<QDoubleSpinBox*>(QStringLiteral("margin0"))->setValue(20);
            qobject_cast<QDialog*>(dialog)->accept();
        });
        designer_->pageButton->click();
        QCOMPARE(designer_->design().report().page.orientation, QPageLayout::Landscape);
        QCOMPARE(designer_->design().report().page.left, 20.0);
        const int width = designer_->canvas->width();
        designer_->zoomBox->setCurrentIndex(designer_->zoomBox->findData(200));
        // Setting the index from code doesn't emit activated, which is meant for a choice by the
        // user, so the test sends it.
        emit designer_->zoomBox->activated(designer_->zoomBox->currentIndex());
        QCOMPARE(designer_->canvas->zoom(), 200.0);
        // Twice the zoom should give nearly twice the width, and the test asks for more than 1.9
        // times. Multiplying before dividing keeps the whole-number arithmetic accurate: 1000
        // pixels give a limit of 1900.
        QVERIFY(designer_->canvas->width() > width * 19 / 10);

        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        designer_->canvas->select({{master, 0}});
        test::whenModalShown([](QWidget* dialog) {
            auto* builder = qobject_cast<ExpressionBuilder*>(dialog);
            builder->textEdit->setPlainText(QStringLiteral("[STRTORMB(总金额)]"));
            builder->accept();
        });
        // The builder opens modally for the selected object, and accepting it replaces that
        // object's whole text.
        designer_->expressionButton->click();
        QCOMPARE(designer_->design().object({master, 0}).text, QStringLiteral("[STRTORMB(总金额)]"));
    }

    void fieldListInsertsCaptions()
    {
        QTreeWidget* list = designer_->fieldList;
        // One link gives one top-level entry, with the captions of its columns as children.
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("table"));
        QCOMPARE(list->topLevelItem(0)->child(0)->text(0), QStringLiteral("客户全称"));
        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        // Into the band: a new text object.
        designer_->canvas->select({}, master);
        const int count = designer_->design().report().bands.at(master).objects.size();
        // The caption goes in with brackets around it, which makes it an expression and not plain
        // text. The new object is then the one being edited, and the next step relies on that.
        designer_->insertField(QStringLiteral("客户全称"));
        QCOMPARE(designer_->design().report().bands.at(master).objects.size(), count + 1);
        QCOMPARE(designer_->design().report().bands.at(master).objects.last().text, QStringLiteral("[客户全称]"));
        // Into a text being edited: at its cursor.
        designer_->textEdit->setText(QStringLiteral("名称：。"));
        // Position 3 lies between the colon and the full stop of the four characters, so the field
        // has to land there and not at the end.
        designer_->textEdit->setCursorPosition(3);
        // Reaches the model at once, without an editingFinished signal from the text field.
        designer_->insertField(QStringLiteral("总金额"));
        QCOMPARE(designer_->design().report().bands.at(master).objects.last().text,
                 QStringLiteral("名称：[总金额]。"));
    }

    void expressionBuilder()
    {
        // Starts with one known and one unknown name, so that the first check has something to
        // report. The dialog needn't be shown for its tree and buttons to work.
        ExpressionBuilder builder(designer_->design().report(), designer_->links(),
                                  QStringLiteral("[客户全称] [不存在的字段]"));
        QTreeWidgetItem* category = nullptr;
        for (int i = 0; i < builder.itemTree->topLevelItemCount(); ++i)
            if (builder.itemTree->topLevelItem(i)->text(0) == QStringLiteral("字符串"))
                category = builder.itemTree->topLevelItem(i);
        QVERIFY(category);
        // The comparison in the loop runs only if the entry exists. The flag makes the test fail
        // when STRTORMB is absent from the list.
        bool found = false;
        for (int i = 0; i < category->childCount(); ++i)
            if (category->child(i)->text(0) == QStringLiteral("STRTORMB")) {
                QCOMPARE(category->child(i)->text(1), QStringLiteral("STRTORMB(<String>)/把数字字符转换成人民币大写."));
                found = true;
            }
        QVERIFY(found);
        QStringList groups;
        for (int i = 0; i < builder.itemTree->topLevelItemCount(); ++i)
            groups << builder.itemTree->topLevelItem(i)->text(0);
        // Each link gets its own group, named after it; the system variables and the template's
        // variables have groups of their own.
        QVERIFY(groups.contains(QStringLiteral("字段 - table")));
        QVERIFY(groups.contains(QStringLiteral("系统变量")));
        QVERIFY(groups.contains(QStringLiteral("变量")));

        builder.checkButton->click();
        QCOMPARE(builder.checkResult->text(), QStringLiteral("未知的名称：不存在的字段"));
        builder.textEdit->setPlainText(QStringLiteral("[客户全称][PAGE#]"));
        builder.checkButton->click();
        QCOMPARE(builder.checkResult->text(), QStringLiteral("没有未知的名称。"));
    }

    // The preview is prepared from the design in memory. The insertion is still unsaved, yet its
    // value must show: the customer name appears once from the template's column and once from the
    // new text.
    void previewPreparesTheTemplateAsItStands()
    {
        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        designer_->canvas->select({}, master);
        designer_->insertField(QStringLiteral("客户全称"));
        QVERIFY(designer_->design().modified());
        const QString dump = designer_->prepared().textDump();
        QCOMPARE(dump.count(QStringLiteral("乙公司")), 2);
    }

    void closeAsksWhenChanged_data()
    {
        // The answer travels as an int and is turned back into the enum in the test, which spares
        // registering the enum as a test data type.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("是 saves") << int(MessageBox::Answer::Yes) << true << true;
        QTest::newRow("否 discards") << int(MessageBox::Answer::No) << true << false;
        QTest::newRow("取消 keeps the window") << int(MessageBox::Answer::Cancel) << false << false;
    }
    void closeAsksWhenChanged()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        const QByteArray before = fileBytes(path_);
        designer_->addLineClick();
        MessageBox::clearShown();
        // The answer is queued before the click because the question comes up while the click is
        // being handled. Clearing the list first ties the message checked below to this close.
        MessageBox::queueAnswer(MessageBox::Answer(answer));
        designer_->closeButton->click();
        QCOMPARE(test::lastMessage(), QStringLiteral("模板已修改，要保存吗？"));
        QCOMPARE(designer_->isVisible(), !closed);
        // Works both ways: the file must change when the answer saves, and must be untouched for
        // the other two.
        QCOMPARE(fileBytes(path_) != before, saved);
        // Once the window has closed, the designer is dropped here so that cleanup() doesn't save
        // edits the user chose to discard. After a cancel it stays, and cleanup() saves it to
        // avoid a second question.
        if (closed)
            designer_.reset();
    }

    // A new text, field or line goes where it covers no object of its band, inside the band
    // and the page's width; a full band grows to hold it below its objects.
    void newObjectsCoverNoOther_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("times");
        QTest::newRow("text") << "text" << 1;
        QTest::newRow("field") << "field" << 1;
        QTest::newRow("line") << "line" << 1;
        // Forty texts in a row are meant to use up the free space, so that later ones depend on
        // the band growing.
        QTest::newRow("texts until the band is full") << "text" << 40;
    }

    void newObjectsCoverNoOther()
    {
        QFETCH(QString, what);
        QFETCH(int, times);
        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        // Without an object already in the band, a single new one would have nothing to cover.
        QVERIFY(!designer_->design().report().bands.at(master).objects.isEmpty());
        const PageSetup page = designer_->design().report().page;
        // The width between the left and right margins, which is the room that objects have.
        const double width = page.paperSize().width() - page.left - page.right;
        for (int n = 0; n < times; ++n) {
            // Selects the band anew in each round. Otherwise a text just added could still be in
            // editing, and insertField() would write into it and create no object.
            designer_->canvas->select({}, master);
            if (what == QLatin1String("text"))
                designer_->addTextClick();
            else if (what == QLatin1String("field"))
                designer_->insertField(QStringLiteral("客户全称"));
            else
                designer_->addLineClick();
            const ReportDesign& design = designer_->design();
            // Taken again in each round, because adding an object changes the list and can change
            // the band's height.
            const ReportBand& band = design.report().bands.at(master);
            const ObjectRef added{master, int(band.objects.size()) - 1};
            const QRectF box = design.box(added);
            // A line's box has no height: it covers what crosses it.
            const QRectF covered = box.height() > 0 ? box : box.adjusted(0, -0.5, 0, 0.5);
            // The new object is the last in the list, so this compares it with all the earlier
            // ones, including those from previous rounds.
            for (int i = 0; i < added.index; ++i) {
                const QRectF other = design.box({master, i});
                // intersects() is false for a rectangle without height, so a line is widened to a
                // strip of 1 mm: one at y 7 covers 6.5 to 7.5. Boxes that merely touch don't count
                // as covering each other.
                const QRectF solid = other.height() > 0 ? other : other.adjusted(0, -0.5, 0, 0.5);
                QVERIFY2(!covered.intersects(solid),
                         qPrintable(QStringLiteral("new %1 at %2,%3 covers %4 at %5,%6")
                                        .arg(design.object(added).name).arg(box.x()).arg(box.y())
                                        .arg(design.object({master, i}).name)
                                        .arg(other.x()).arg(other.y())));
            }
            QVERIFY(box.left() >= 0 && box.right() <= width + 1e-9);
            // Uses the height after the addition, so a band that had to grow is measured at its
            // new size. The tiny tolerance allows for rounding in the sums.
            QVERIFY(box.top() >= 0 && box.bottom() <= band.height + 1e-9);
        }
    }

    // A save that fails shows why and keeps the edits; the file stays as it was.
    void aFailedSaveShowsTheErrorAndKeepsTheEdits()
    {
        // Gives the design an unsaved edit, whose survival is what the end of the test checks.
        designer_->addTextClick();
        const QString folder = QFileInfo(path_).path();
        QVERIFY(QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        {
            test::WithoutWriteRights reader({folder});
            // The window's save() reports failure through its return value and a message, whereas
            // the model's save() throws.
            QVERIFY(!designer_->save());
        }
        // Write access returns before the comparisons below, since a failing one leaves the test
        // at once. cleanup() still has to save into this folder and delete it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(test::lastMessage(), QStringLiteral("无法保存报表模板文件：") + path_);
        QVERIFY(designer_->design().modified());
        QVERIFY(designer_->windowTitle().endsWith(QStringLiteral("*")));
        QCOMPARE(fileBytes(path_), fileBytes(shipped(QStringLiteral("orders.xml"))));
    }

    void closeWithoutChangesAsksNothing()
    {
        // Clears earlier messages, so that an empty list after the click proves that closing asked
        // nothing.
        MessageBox::clearShown();
        designer_->closeButton->click();
        QVERIFY(!designer_->isVisible());
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void screenshot()
    {
        const int master = bandOf(designer_->design().report(), BandType::MasterData);
        // Selects an object so that the picture shows the handles and the filled property panel.
        designer_->canvas->select({{master, 0}});
        QVERIFY(test::saveWindowShot(designer_.get(), QStringLiteral("report_designer.png")));
        ExpressionBuilder builder(designer_->design().report(), designer_->links(),
                                  QStringLiteral("[STRTORMB(SUM(总金额))]"), designer_.get());
        // The builder is a local object with the designer as its parent. It goes out of scope
        // before cleanup() destroys the designer, so the parent never deletes it.
        builder.show();
        QVERIFY(test::saveWindowShot(&builder, QStringLiteral("report_designer_expression.png")));
    }

private:
    // Members are destroyed in reverse order: the designer, then the folder, then the environment.
    // That matches cleanup() and holds even if cleanup() didn't get to the end.
    std::unique_ptr<test::TestEnvironment> env_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    std::unique_ptr<ReportDesigner> designer_;
};

ORB_TEST(ReportDesignTest)
ORB_TEST(ReportDesignerTest)
} // namespace tst_report_designer

#include "tst_report_designer.moc"
