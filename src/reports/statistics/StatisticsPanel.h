#pragma once

#include "reports/statistics/StatisticsReports.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace orb {

class AppContext;
class Tmain;

// One sub-page of 统计报表: its filter controls in the report's filter order, date kind, period,
// team-only rep chooser and 预览报表.
struct StatisticsPage {
    StatisticsReport report = StatisticsReport::Orders;
    QToolButton* navigation = nullptr; // its button of 报表导航
    QWidget* page = nullptr;           // ScrollBox41, 59, 60, 61, 33, 75
    QList<QWidget*> filters;           // combo boxes, a line edit, or the radio pair's first
    QRadioButton* notGenerated = nullptr; // 原始资料: 未生成客户 (RadioButton38)
    QRadioButton* generated = nullptr;    // 原始资料: 已生成客户 (RadioButton37)
    QComboBox* dateKind = nullptr;        // none where the period is fixed
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QLabel* repLabel = nullptr; // team view only, with the chooser
    QComboBox* rep = nullptr;
    QToolButton* preview = nullptr;
};

// The panel 统计报表 (ScrollBox36): 报表导航 with a button per report, and the six sub-pages
// whose 预览报表 previews the report's template over the rows of the view.
class StatisticsPanel : public QWidget {
    Q_OBJECT
public:
    StatisticsPanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~StatisticsPanel() override;

    const StatisticsPage& page(StatisticsReport report) const;
    const QList<StatisticsPage>& pages() const { return pages_; }
    // The sub-page in front; nullptr before any is shown.
    QWidget* currentPage() const;
    // What a run reads from a sub-page now.
    StatisticsInput input(StatisticsReport report) const;

    // 报表导航: the sub-page in front; nothing without the report's right.
    void SpeedButton116Click() { showPage(StatisticsReport::Ranking); }
    void SpeedButton115Click() { showPage(StatisticsReport::Orders); }
    void SpeedButton117Click() { showPage(StatisticsReport::Customers); }
    void SpeedButton118Click() { showPage(StatisticsReport::Opportunities); }
    void cspeedClick() { showPage(StatisticsReport::Material); }
    void sspeedClick() { showPage(StatisticsReport::Sources); }
    // 预览报表 of each sub-page.
    void SpeedButton112Click() { runReport(StatisticsReport::Ranking); }
    void SpeedButton103Click() { runReport(StatisticsReport::Orders); }
    void SpeedButton104Click() { runReport(StatisticsReport::Customers); }
    void SpeedButton105Click() { runReport(StatisticsReport::Opportunities); }
    void SpeedButton265Click() { runReport(StatisticsReport::Material); }
    void SpeedButton266Click() { runReport(StatisticsReport::Sources); }

    // What the openers do: the sub-pages hidden, the eight choosers cleared, each period from
    // the first of the month to today, the option lists read again.
    void prepareForOpen();

    static QString extractingCaption();

private:
    void buildForm();
    QWidget* buildPage(StatisticsPage& page);
    void showPage(StatisticsReport report);
    void runReport(StatisticsReport report);
    void refillOptionLists();

    Tmain& main_;
    AppContext& context_;
    QList<StatisticsPage> pages_;
    QStackedWidget* pageStack_ = nullptr;
};

// Builds the panel into ScrollBox36: the team-only choosers, the lists, the rights of the
// navigation buttons and the openers' preparation.
StatisticsPanel* installStatisticsPanel(Tmain& main, AppContext& context);

} // namespace orb
