#pragma once

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace orb {

class ActivityPanel;
class AppContext;
class BarChart;
class PlansPage;
class Tmain;

// My Office (ScrollBox22): the rep's day, the month's sales progress, the team's ranking, the
// work review and the work plans, on the tabs of PageControl6 (at the bottom).
class MyOffice : public QWidget {
    Q_OBJECT
public:
    enum Tab { Today = 0, Progress = 1, Ranking = 2, Review = 3, Plans = 4 };

    MyOffice(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~MyOffice() override;

    static QString pictureFailedText(); // 图片文件无法打开：

    // The openers: the today tab in front (without its refresh), the office picture, today's
    // plan and the due counts. `leftMenu`: SpeedButton7 (also sets the review's first date).
    void open(bool leftMenu);
    // 详情 of the today's tasks: the review run once, on 新建订单, My Office in front.
    void showReview();

    // --- Handlers ---
    void PageControl6Change();
    void SpinEdit1Change(); // the curve
    void Edit113Exit();     // the target
    void SpinEdit3Change(); // the ranking
    void SpeedButton78Click();

    // --- Controls ---
    QTabWidget* PageControl6 = nullptr;
    QLabel* Label192 = nullptr; // 商机
    QLabel* Label198 = nullptr; // 客户
    QLabel* DBText12 = nullptr; // neworders
    QLabel* DBText13 = nullptr;
    QLabel* DBText14 = nullptr;
    QLabel* DBText15 = nullptr;
    QLabel* DBText16 = nullptr; // newsource
    QPlainTextEdit* DBMemo7 = nullptr; // morning
    QPlainTextEdit* DBMemo8 = nullptr; // afternoon
    QLabel* Image11 = nullptr;
    QToolButton* SpeedButton78 = nullptr; // 自我激励
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QComboBox* ComboBox147 = nullptr;
    QLineEdit* Edit113 = nullptr;
    QChartView* DBChart1 = nullptr;
    QLineSeries* LineSeries1 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QRadioButton* RadioButton46 = nullptr; // 金额
    QRadioButton* RadioButton47 = nullptr; // 数量
    BarChart* DBChart3 = nullptr;
    ActivityPanel* review = nullptr;
    PlansPage* plans = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QWidget* buildToday();
    QWidget* buildProgress();
    QWidget* buildRanking();
    void refreshToday();
    void loadPicture(bool leftMenu);
    void showPlan();
    void drawCurve();

    Tmain& main_;
    AppContext& context_;
};

// Mounts My Office into ScrollBox22 and hooks it to both openers and the today's-tasks strip
// picture.
MyOffice* installMyOffice(Tmain& main, AppContext& context);

} // namespace orb
