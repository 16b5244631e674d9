// The tabs 商机分析 and 订单分析 offscreen, logged in as a rep: a run gives a bar per key, the grid
// titled with the grouping and the measure, the empty value and the caption restored; fixed
// lists only; 基本分析 unchecked runs nothing; and screenshots of both tabs.

#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "reports/analysis/SalesAnalysisTab.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace orb;
using orb::test::GuiTestBase;

namespace {

class TabFixture {
public:
    TabFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        test::UserRow row;
        row.username = QStringLiteral("zhang");
        row.password = QStringLiteral("secret");
        row.rep = QStringLiteral("张三");
        row.rights = orb::test::allRights();
        test::addUser(db, row);
        const QStringList cities = {QStringLiteral("北京"), QStringLiteral("北京"), QStringLiteral("上海"),
                                    QStringLiteral("广州"), QString()};
        for (int i = 0; i < cities.size(); ++i) {
            const QString rep = i == 3 ? QStringLiteral("王五") : QStringLiteral("张三");
            test::addRow(db, QStringLiteral("opportunity"),
                   {{QStringLiteral("optyID"), i + 1}, {QStringLiteral("city"), cities[i]},
                    {QStringLiteral("sellman"), rep}, {QStringLiteral("state"), QStringLiteral("正进行")}});
            test::addRow(db, QStringLiteral("orders"),
                   {{QStringLiteral("orderID"), i + 1}, {QStringLiteral("city"), cities[i]},
                    {QStringLiteral("salesman"), rep}, {QStringLiteral("state"), QStringLiteral("正进行")},
                    {QStringLiteral("tlsum"), 100.0 * (i + 1)}});
        }
        MessageBox::clearShown();
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    Dataset& statistics() { return gui_->dataModule1().ADOQuery17(); }
    void open(const char* entry) { main().findChild<QToolButton*>(QLatin1String(entry))->click(); }
    SalesAnalysisTab* tab(const char* button)
    {
        auto* start = main().findChild<QToolButton*>(QLatin1String(button));
        return start ? qobject_cast<SalesAnalysisTab*>(start->parentWidget()) : nullptr;
    }

    static QStringList gridRows(const DataGrid* grid)
    {
        QStringList out;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            out << grid->model()->index(row, 0).data().toString() + QLatin1Char('=')
                    + grid->model()->index(row, 1).data().toString();
        return out;
    }

    void saveShot(QWidget* window, const QString& file)
    {
        QTest::qWait(100); // the layout settles
        QDir().mkpath(QStringLiteral("/tmp/shots-32"));
        const QString path = QDir(QStringLiteral("/tmp/shots-32")).filePath(file);
        QVERIFY(window->grab().save(path));
        QVERIFY(QFileInfo(path).size() > 10000);
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

class TestSalesAnalysisTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { MessageBox::clearShown(); }

    void runShowsChartGridAndEmptyValue_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("shot");
        QTest::newRow("opportunities, count")
            << "SpeedButton1" << "SpeedButton256" << "数量"
            << QStringList{"北京=2", "上海=1", "广州=0"} << "1" << "opportunity_analysis.png";
        QTest::newRow("orders, amount")
            << "SpeedButton21" << "SpeedButton303" << "金额"
            << QStringList{"上海=300", "北京=300", "广州="} << "500" << "order_analysis.png";
    }

    void runShowsChartGridAndEmptyValue()
    {
        QFETCH(QString, opener);
        QFETCH(QString, button);
        QFETCH(QString, measure);
        QFETCH(QStringList, rows);
        QFETCH(QString, empty);
        QFETCH(QString, shot);
        TabFixture f;
        QVERIFY(f.login());
        f.open(opener.toLatin1().constData());
        SalesAnalysisTab* t = f.tab(button.toLatin1().constData());
        QVERIFY(t);
        QVERIFY(!t->grouping->isEditable());
        t->grouping->setCurrentText(QStringLiteral("地区"));
        t->state->setCurrentText(QStringLiteral("全部"));
        t->measure->setCurrentText(measure);
        const QString title = f.main().windowTitle();
        t->start->click();
        QCOMPARE(MessageBox::shown().size(), 0);
        QCOMPARE(f.main().windowTitle(), title);
        QCOMPARE(TabFixture::gridRows(t->grid), rows);
        QCOMPARE(t->chart->barCount(), rows.size());
        QCOMPARE(t->grid->model()->headerData(1, Qt::Horizontal).toString(), measure);
        QCOMPARE(t->name->text(), QStringLiteral("地区"));
        QCOMPARE(t->empty->text(), empty);

        // 基本分析 unchecked: nothing runs.
        f.statistics().close();
        t->radio->setAutoExclusive(false);
        t->radio->setChecked(false);
        t->start->click();
        QVERIFY(!f.statistics().isOpen());
        t->radio->setChecked(true);
        t->start->click();

        // The analysis page in front, as the user sees it after a run.
        for (QWidget* w = t; w; w = w->parentWidget()) {
            if (auto* pages = qobject_cast<QTabWidget*>(w)) {
                for (int i = 0; i < pages->count(); ++i) {
                    if (pages->widget(i)->isAncestorOf(t))
                        pages->setCurrentIndex(i);
                }
            }
        }
        // Bringing the page to front runs the console's query, which closes the list: run again.
        t->start->click();
        QCOMPARE(t->chart->barCount(), rows.size());
        t->window()->show();
        t->window()->resize(1200, 800);
        f.saveShot(t->window(), shot);
    }
};

QTEST_MAIN(TestSalesAnalysisTab)
#include "tst_sales_analysis_tab.moc"
