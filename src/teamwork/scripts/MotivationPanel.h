#pragma once

#include "teamwork/scripts/MotivationService.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class BrowserPane;
class Tmain;

// 自我激励管理 in the body of ScrollBox30: a rep's core motivation document (his start page) and
// the moving line of each selling scene. The personal view edits the rep's own row (增加 while
// he has none); the team view opens on the first row of the table and edits the rows of the
// reps of the manager's group scope.
class MotivationPanel : public QWidget {
    Q_OBJECT
public:
    MotivationPanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    // The openers' last steps: the rep's row, or in the team view the table's first.
    void opened(bool team);
    bool teamView() const { return team_; }
    // The row the editor was filled from; none while no row is loaded.
    const std::optional<MotivationRow>& loadedRow() const { return loaded_; }

    // --- Handlers ---------------------------------------------------------------------------
    void PageControl10Change(); // a tab chosen by the user
    void ComboBox77Change();
    void SpeedButton96Click(); // 增加
    void SpeedButton95Click(); // 保存
    void SpeedButton98Click(); // 浏览
    void SpeedButton48Click(); // "..." beside the document

    // --- Controls ---------------------------------------------------------------------------
    QToolButton* SpeedButton96 = nullptr; // 增加
    QLabel* Image79 = nullptr;            // its picture
    QToolButton* SpeedButton95 = nullptr; // 保存
    QToolButton* SpeedButton98 = nullptr; // 浏览
    QTabWidget* PageControl10 = nullptr;
    QLineEdit* Edit39 = nullptr; // 激励主题
    QLineEdit* Edit40 = nullptr; // 文档存放目录/网址
    QToolButton* SpeedButton48 = nullptr;
    QLineEdit* Edit41 = nullptr; // 商机销售平台
    QLineEdit* Edit42 = nullptr; // 客户跟踪平台
    QLineEdit* Edit43 = nullptr; // 客户线索开发平台
    QLineEdit* Edit44 = nullptr; // 原始资料收集平台
    QLineEdit* Edit45 = nullptr; // 资源库建立界面
    QLineEdit* Edit46 = nullptr; // 订单跟踪平台
    QLabel* Label_rep = nullptr;
    QComboBox* ComboBox77 = nullptr; // the rep, team view only
    BrowserPane* WebBrowser3 = nullptr;
    BrowserPane* WebBrowser6 = nullptr;

    enum Page { SettingsPage = 0, DocumentPage = 1, OnlinePage = 2 };

private:
    void buildForm();
    QWidget* buildSettingsPage();
    void showPage(int page);
    void showRow(const std::optional<MotivationRow>& row);
    void setAddShown(bool shown);
    MotivationTexts editorTexts() const;
    void showLoadedDocument();
    QList<QLineEdit*> edits() const;

    Tmain& main_;
    AppContext& context_;
    bool team_ = false;
    std::optional<MotivationRow> loaded_;
};

// Puts the panel into ScrollBox30 and hooks it to its two openers.
MotivationPanel* installMotivationPanel(Tmain& main, AppContext& context);

} // namespace orb
