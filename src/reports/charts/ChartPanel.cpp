#include "reports/charts/ChartPanel.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/ListRegistry.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

namespace orb {

ChartPanel::ChartPanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    buildForm();
}

ChartPanel::~ChartPanel() = default;

const ChartPage& ChartPanel::page(ChartKind chart) const
{
    return pages_.at(int(chart));
}

Dataset& ChartPanel::statistics() const
{
    return context_.dataModule1().ADOQuery17();
}

QString ChartPanel::extractingCaption()
{
    return Tmain::title() + QStringLiteral("----正在提取数据......");
}

void ChartPanel::prepareForOpen()
{
    const QDate today = Clock::today();
    pageStack_->setCurrentIndex(0);
    for (const ChartPage& p : std::as_const(pages_)) {
        p.from->setDate(QDate(today.year(), today.month(), 1));
        p.to->setDate(today);
    }
}

void ChartPanel::showPage(ChartKind chart)
{
    if (!context_.session().hasRight(chartRight(chart)))
        return;
    // The bars and rows of whatever ran before go.
    statistics().close();
    pageStack_->setCurrentWidget(page(chart).page);
}

void ChartPanel::runChart(ChartKind chart)
{
    const Session& session = context_.session();
    if (!session.hasRight(chartRight(chart)))
        return;
    const ChartPage& p = page(chart);
    const BusyCaption busy(&main_, extractingCaption());
    try {
        Database* db = context_.database();
        if (!db)
            return;
        ChartMeasures(*db).run(chart, session.viewScope(), session, p.rep->currentText().trimmed(),
                               p.from->date(), p.to->date(), statistics());
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

ChartPanel* installChartPanel(Tmain& main, AppContext& context)
{
    const QString name = QStringLiteral("ScrollBox35");
    auto* panel = new ChartPanel(main, context, main.moduleHost(name));
    main.mountModule(name, panel);
    MainPanel* owner = main.modulePanel(name);
    QList<RightBinding> rights;
    for (const ChartPage& p : panel->pages()) {
        owner->addTeamOnly(p.repLabel);
        owner->addTeamOnly(p.rep);
        // An empty first item: the whole group scope.
        context.lists().add(ListSource::reps(), p.rep, ListTarget{{QString()}, false});
        rights.append({chartRight(p.kind), p.navigation->objectName(), Governs::Enabled});
    }
    addRightBindings(rights);
    main.navigator().hooks(name).addOpened<ChartPanel>(
        panel, [](ChartPanel& charts) { charts.prepareForOpen(); });
    return panel;
}

} // namespace orb
