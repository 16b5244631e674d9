/*
 * Runs the rep's office page: the plan of the day with its due counts, the sales curve, the
 * ranking, the work review and the plans list. A tab loads its data when it is shown, either
 * through open and showReview or through PageControl6Change. Where code itself moves a tab or a
 * spin box it blocks the signals and calls the loading step directly, so one action does not load
 * twice. The day, the curve and the ranking do nothing while there is no database. The change
 * handlers catch exceptions and pass them to reportError.
 */
#include "teamwork/monitoring/MyOffice.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/statistics/Statistics.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/UserRefusal.h"
#include "platform/charts/BarChart.h"
#include "platform/charts/WholeSteps.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"
#include "teamwork/monitoring/ActivityPanel.h"
#include "teamwork/monitoring/OfficeFigures.h"
#include "teamwork/monitoring/PlanService.h"
#include "teamwork/monitoring/PlansPage.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPixmap>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QValueAxis>

namespace orb {

MyOffice::MyOffice(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent), main_(main), context_(context)
{
    buildForm();
}

MyOffice::~MyOffice() = default;

// Only the beginning of the message; loadPicture appends the path.
QString MyOffice::pictureFailedText()
{
    return QStringLiteral("图片文件无法打开：");
}

// Brings the page up on the Today tab. leftMenu is true when the left menu's button opened it,
// which also resets the review's first date and selects a different default picture.
void MyOffice::open(bool leftMenu)
{
    {
        // Without the blocker the index change could run PageControl6Change and load the day once
        // more before the call below. The inner block ends the blocking at once.
        const QSignalBlocker quiet(PageControl6);
        PageControl6->setCurrentIndex(Today);
    }
    if (leftMenu && review)
        review->firstDate->setDate(Clock::today());
    // A picture that cannot be read is told, and the day is shown all the same.
    loadPicture(leftMenu);
    try {
        refreshToday();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Shows the user's own picture if RadioButton2 is checked, otherwise the default one from the data
// folder. A missing default picture just clears the image, while an own picture that is missing,
// unreadable or has an empty path is also reported.
void MyOffice::loadPicture(bool leftMenu)
{
    QString path;
    if (main_.RadioButton2->isChecked()) {
        path = main_.Edit11->text().trimmed();
    } else {
        path = QDir(DataFolder::path())
                   .filePath(leftMenu ? QStringLiteral("office.bmp") : QStringLiteral("aaa.bmp"));
        // No default picture is shipped: the page goes without one unless the user put it there.
        if (!QFileInfo::exists(path)) {
            Image11->clear();
            return;
        }
    }
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path)) {
        Image11->clear();
        reportError(this, UserRefusal(pictureFailedText() + path));
        return;
    }
    Image11->setPixmap(picture);
}

// Loads today's plan into ADOQuery12, copies it to the controls and then fills the due counts. The
// query must be opened before showPlan, which reads that dataset. Without a database the controls
// keep what they show. Exceptions go to the callers, open and PageControl6Change, which report
// them.
void MyOffice::refreshToday()
{
    Database* db = context_.database();
    if (!db)
        return;
    const QString rep = context_.session().currentRep();
    const BoundSql plan = PlanService::today(rep);
    context_.dataModule1().ADOQuery12().open(plan.sql, plan.params);
    showPlan();
    const DueCounts due = dueCounts(*db, rep, Clock::today());
    Label192->setText(QString::number(due.opportunities));
    Label198->setText(QString::number(due.customers));
}

// Shows the first row of ADOQuery12; further rows are ignored. With no row every field is emptied,
// so an earlier plan does not stay on screen.
void MyOffice::showPlan()
{
    Dataset& list = context_.dataModule1().ADOQuery12();
    const bool any = list.count() > 0;
    auto value = [&](const char* field) {
        return any ? list.fieldValue(0, QLatin1String(field)).toString() : QString();
    };
    DBText12->setText(value("neworders"));
    DBText13->setText(value("newopty"));
    DBText14->setText(value("newcust"));
    DBText15->setText(value("newmaterail"));
    DBText16->setText(value("newsource"));
    DBMemo7->setPlainText(value("morning"));
    DBMemo8->setPlainText(value("afternoon"));
}

// Runs the review's query, selects its tab and brings up the panel that holds this page. The tab
// is switched with signals blocked because the Review case of PageControl6Change would run the
// query again.
void MyOffice::showReview()
{
    if (review)
        review->runReview();
    {
        const QSignalBlocker quiet(PageControl6);
        PageControl6->setCurrentIndex(Review);
    }
    if (review) {
        const QSignalBlocker quiet(review->pages);
        review->pages->setCurrentIndex(0);
    }
    main_.showPanel(main_.modulePanel(QStringLiteral("ScrollBox22")));
}

void MyOffice::PageControl6Change()
{
    try {
        const QDate today = Clock::today();
        switch (PageControl6->currentIndex()) {
        case Today:
            refreshToday();
            break;
        case Progress: {
            // Both blockers last to the end of this case. Setting year and month one after the
            // other would otherwise redraw for a half-changed pair, such as the new year with the
            // old month.
            const QSignalBlocker y(SpinEdit1), m(SpinEdit2);
            SpinEdit1->setValue(today.year());
            SpinEdit2->setValue(today.month());
            drawCurve();
            if (Database* db = context_.database())
                Edit113->setText(SalesTarget(*db).read());
            break;
        }
        case Ranking: {
            // Blocked for the same reason; the ranking is then run once by the direct call.
            const QSignalBlocker y(SpinEdit3), m(SpinEdit4);
            SpinEdit3->setValue(today.year());
            SpinEdit4->setValue(today.month());
            SpinEdit3Change();
            return; // its own handler reports
        }
        case Review:
            if (review)
                review->runReview();
            break;
        case Plans:
            if (plans)
                plans->openList();
            break;
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void MyOffice::SpinEdit1Change()
{
    try {
        drawCurve();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Redraws the curve for the year and month in the spin boxes and the choice in ComboBox147, then
// fits both axes to the points.
void MyOffice::drawCurve()
{
    Database* db = context_.database();
    if (!db)
        return;
    const auto points = SalesProgress(*db).curve(SpinEdit1->value(), SpinEdit2->value(),
                                                 ComboBox147->currentText(), context_.session(),
                                                 Clock::today());
    if (!points)
        return; // a later year: the chart keeps what it shows
    LineSeries1->clear();
    QDateTime first, last;
    double top = 0;
    // Each point widens the date range, but only one with a total is drawn. If 30 days come back
    // and the first 12 have totals, the axis spans 30 days and the line stops at the twelfth.
    for (const SalesCurvePoint& p : *points) {
        const QDateTime at(p.day, QTime(0, 0));
        if (!first.isValid())
            first = at;
        last = at;
        if (p.total) {
            // QDateTimeAxis works in milliseconds since the epoch, so the day's midnight is
            // converted to that.
            LineSeries1->append(double(at.toMSecsSinceEpoch()), *p.total);
            top = std::max(top, *p.total);
        }
    }
    const auto axes = DBChart1->chart()->axes();
    // The axes are told apart by type, so their order in the chart does not matter.
    for (QAbstractAxis* axis : axes) {
        if (auto* dates = qobject_cast<QDateTimeAxis*>(axis))
            dates->setRange(first, last);
        else if (auto* values = qobject_cast<QValueAxis*>(axis))
            setWholeSteps(*values, top);
    }
}

// Stores the sales target as typed. eventFilter calls it when Edit113 loses the focus.
void MyOffice::Edit113Exit()
{
    try {
        if (Database* db = context_.database())
            SalesTarget(*db).store(Edit113->text());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Ranks sales for the chosen year and month, by count if RadioButton47 is checked and by amount
// otherwise, within the group scope of the current rep. The result goes into ADOQuery17. It
// reports its own errors, so PageControl6Change can call it directly.
void MyOffice::SpinEdit3Change()
{
    try {
        Database* db = context_.database();
        if (!db)
            return;
        const SalesRankMeasure measure = RadioButton47->isChecked() ? SalesRankMeasure::Count
                                                                    : SalesRankMeasure::Amount;
        const GroupScope scope = GroupScope::ofRep(*db, context_.session().currentRep());
        Statistics(*db).run(SalesRanking::runFor(SpinEdit3->value(), SpinEdit4->value(), measure,
                                                 scope),
                            context_.dataModule1().ADOQuery17());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void MyOffice::SpeedButton78Click()
{
    main_.bringStartPageToFront();
}

bool MyOffice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit113 && event->type() == QEvent::FocusOut)
        Edit113Exit();
    // The event is passed on and not swallowed, so Edit113 still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

// Creates the page inside ScrollBox22, mounts it there and adds its open step to the panel's
// opened hook.
MyOffice* installMyOffice(Tmain& main, AppContext& context)
{
    auto* office = new MyOffice(main, context, main.moduleHost(QStringLiteral("ScrollBox22")));
    main.mountModule(QStringLiteral("ScrollBox22"), office);
    ModuleHooks& hooks = main.navigator().hooks(QStringLiteral("ScrollBox22"));
    // The earlier hook is copied into the lambda before it is replaced and runs first, so what was
    // attached before keeps working. The QPointer turns null when the page is destroyed, and the
    // hook then skips it.
    hooks.opened = [before = hooks.opened, office = QPointer<MyOffice>(office)](const Opener& row) {
        if (before)
            before(row);
        // Only SpeedButton7 counts as the left menu; any other opener passes false.
        if (office)
            office->open(row.button == QStringLiteral("SpeedButton7"));
    };
    return office;
}

} // namespace orb
