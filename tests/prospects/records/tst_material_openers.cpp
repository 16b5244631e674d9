// "Tmaterialform" as the program registers it: each Tag opens on the current row of its list and
// the list shows the saved row; an empty or closed list opens nothing; closing mode 5 lists the
// rep's collection of today again.

#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "prospects/records/Tmaterialform.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tst_material_openers {

using namespace orb;
using namespace orb::test;

namespace {

// The fixed clock stands on this day and materials 1, 3 and 4 carry it as collectdate. Moving it
// moves both together, so what counts as today's collection stays the same.
const QDate today(2025, 6, 9);

// Runs `open`; each editor it shows is handed to `look` and closed. Returns how many were shown.
int openAndLook(const std::function<void()>& open, const std::function<void(Tmaterialform&)>& look)
{
    int shown = 0;
    // The dialog is modal, so open() does not return while it is up. The timer fires inside the
    // dialog's own event loop, which is the one chance to reach the editor and close it; without
    // the close, open() would keep waiting.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The cast passes over other modal windows, which are neither counted nor closed here.
        if (auto* w = qobject_cast<Tmaterialform*>(QApplication::activeModalWidget())) {
            ++shown;
            look(*w);
            w->close();
        }
    });
    poll.start();
    open();
    return shown;
}

// The name is built from the id, so material 3 is 公司3, the text the edit field is checked for. The
// rep goes into all three person columns, so a list by any of them finds the same rows.
void addMaterial(Database& db, qint64 id, const QString& rep, const QDate& collected)
{
    addRow(db, QStringLiteral("material"),
           {{QStringLiteral("matlID"), id},
            {QStringLiteral("namefull"), QStringLiteral("公司%1").arg(id)},
            {QStringLiteral("city"), QStringLiteral("杭州")},
            {QStringLiteral("xsdb"), rep}, {QStringLiteral("collectman"), rep},
            {QStringLiteral("collectdate"), collected}, {QStringLiteral("devpman"), rep},
            {QStringLiteral("tocust"), QStringLiteral("未生成")}});
}

} // namespace

class TestMaterialOpeners : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GuiTestBase> gui_;
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }

private Q_SLOTS:
    void init();
    void cleanup();
    void eachTagOnItsList_data();
    void eachTagOnItsList();
    void collectionListAfterClosing();
};

void TestMaterialOpeners::init()
{
    gui_ = std::make_unique<GuiTestBase>();
    Database& d = gui_->database().db();
    // For 张三 only 1 and 3 were collected today: 2 is from the day before and 4 belongs to 李四. A
    // list that dropped the date or the rep would hold more than these two.
    addMaterial(d, 1, QStringLiteral("张三"), today);
    addMaterial(d, 2, QStringLiteral("张三"), today.addDays(-1));
    addMaterial(d, 3, QStringLiteral("张三"), today);
    addMaterial(d, 4, QStringLiteral("李四"), today);
    // Set before the login, so the login and what follows it see the same day.
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    QVERIFY(gui_->login(QStringLiteral("zhang"), QStringLiteral("secret"), allRights(),
                        QStringLiteral("张三")));
    MessageBox::clearShown();
}

void TestMaterialOpeners::cleanup()
{
    // The windows go while the clock is still fixed. The clock is shared by the whole program, so
    // it has to be released for tests that follow.
    gui_.reset();
    Clock::release();
}

// The list is given by name and looked up in the data module. Tags 2 and 5 have a list of their
// own; 1, 3, 4 and 6 share ADOQuery7.
void TestMaterialOpeners::eachTagOnItsList_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("list");
    QTest::newRow("1 console") << 1 << QStringLiteral("ADOQuery7");
    QTest::newRow("2 leads") << 2 << QStringLiteral("ADOQuery32");
    QTest::newRow("3 reallocation") << 3 << QStringLiteral("ADOQuery7");
    QTest::newRow("4 newly collected") << 4 << QStringLiteral("ADOQuery7");
    QTest::newRow("5 collection") << 5 << QStringLiteral("ADOQuery30");
    QTest::newRow("6 new contacts") << 6 << QStringLiteral("ADOQuery7");
}

void TestMaterialOpeners::eachTagOnItsList()
{
    QFETCH(int, tag);
    QFETCH(QString, list);
    Dataset& rows = gui_->dataModule1().dataset(list);
    Navigator& navigator = main().navigator();

    // Closed, then empty: nothing opens.
    rows.close();
    // QFAIL leaves only this lambda. The count of 0 compared around each call is the second check
    // that nothing opened.
    auto nothing = [](Tmaterialform&) { QFAIL("the editor opened without a row"); };
    QCOMPARE(openAndLook([&] { navigator.openDialog("Tmaterialform", &main(), tag); }, nothing), 0);
    // The ids start at 1, so this list is open but holds no row, unlike the closed one before it.
    rows.open(QStringLiteral("SELECT * FROM material WHERE matlID = 0"));
    QCOMPARE(openAndLook([&] { navigator.openDialog("Tmaterialform", &main(), tag); }, nothing), 0);

    rows.open(QStringLiteral("SELECT * FROM material ORDER BY matlID"));
    // Rows count from 0: in the order 1, 2, 3, 4 row 2 is material 3. Being neither first nor
    // last, it shows that the editor follows the current row.
    rows.setCurrentRow(2);
    const int shown = openAndLook(
        [&] { QVERIFY(navigator.openDialog("Tmaterialform", &main(), tag)); },
        [&](Tmaterialform& w) {
            QCOMPARE(w.Tag(), tag);
            QCOMPARE(w.matlID(), 3);
            QCOMPARE(w.Edit3->text(), QStringLiteral("公司3"));
            w.Edit3->setText(QStringLiteral("公司三"));
            w.Button1->click();
            QCOMPARE(lastMessage(), Tmaterialform::savedMessage());
            // The opener's list shows the row as saved while the dialog is open.
            QCOMPARE(trimmedValue(rows.fieldValue(2, QStringLiteral("namefull"))),
                     QStringLiteral("公司三"));
        });
    // The checks above run inside the callback, so without this count the test would pass if no
    // editor had opened.
    QCOMPARE(shown, 1);
}

void TestMaterialOpeners::collectionListAfterClosing()
{
    Dataset& collection = gui_->dataModule1().ADOQuery30();
    // Starts with material 3 alone; two rows afterwards prove that the list was run again.
    collection.open(QStringLiteral("SELECT * FROM material WHERE matlID = 3"));
    QCOMPARE(openAndLook([&] { main().navigator().openDialog("Tmaterialform", &main(), 5); },
                         [](Tmaterialform&) {}),
             1);
    // The rep's rows of today, whichever list stood there before.
    QCOMPARE(collection.count(), 2);
    QCOMPARE(collection.fieldValue(0, QStringLiteral("matlID")).toLongLong(), 1);
    QCOMPARE(collection.fieldValue(1, QStringLiteral("matlID")).toLongLong(), 3);

    // The other modes leave their list as it was.
    Dataset& console = gui_->dataModule1().ADOQuery7();
    // Material 2 is from yesterday. A fresh list of today's rows would drop it and hold two
    // others, so a count of 1 shows the list was left alone.
    console.open(QStringLiteral("SELECT * FROM material WHERE matlID = 2"));
    QCOMPARE(openAndLook([&] { main().navigator().openDialog("Tmaterialform", &main(), 1); },
                         [](Tmaterialform&) {}),
             1);
    QCOMPARE(console.count(), 1);
}

ORB_TEST(TestMaterialOpeners)
} // namespace tst_material_openers
#include "tst_material_openers.moc"
