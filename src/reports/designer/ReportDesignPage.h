#pragma once

#include "reports/designer/ReportDesignSources.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace orb {

class AppContext;
class ReportDesigner;
class Tmain;

// The page 报表设计 (ScrollBox68) of 系统管理: eight templates to choose from and 进入设计,
// which opens the report designer on the chosen template file. Right e2.
class ReportDesignPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesignPage(AppContext& context, QWidget* parent = nullptr);
    ~ReportDesignPage() override;

    // The entry 报表设计: shows and raises the page.
    void open();
    // 系统管理 opened: the page is hidden.
    void panelOpened();

    // 进入设计.
    void SpeedButton64Click();
    // The choice checked, if any.
    std::optional<DesignChoice> checkedChoice() const;
    // The radio button of a choice.
    QRadioButton* button(DesignChoice choice) const;

    // How the designer is shown: modally by default; tests drive it instead.
    std::function<void(ReportDesigner&)> showDesigner;

    QGroupBox* GroupBox68 = nullptr;
    QRadioButton* RadioButton4 = nullptr;  // 订单统计报表
    QRadioButton* RadioButton5 = nullptr;  // 客户统计报表
    QRadioButton* RadioButton6 = nullptr;  // 商机统计报表
    QRadioButton* RadioButton7 = nullptr;  // 订单详情报表
    QRadioButton* RadioButton10 = nullptr; // 客户详情报表
    QRadioButton* RadioButton11 = nullptr; // 商机详情报表
    QRadioButton* RadioButton3 = nullptr;  // 原始资料统计报表
    QRadioButton* RadioButton17 = nullptr; // 资源库统计报表
    QPushButton* SpeedButton64 = nullptr;  // 进入设计

private:
    void buildLayout();
    bool allowed() const;

    AppContext& context_;
};

// Mounts the page into 系统管理 (hidden) and connects its entry SpeedButton204. The panel's
// page area, shared with the other pages of 系统管理, is the panel's own.
ReportDesignPage& installReportDesignPage(Tmain& main, AppContext& context);

} // namespace orb
