#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace orb {

class AppContext;
class Database;
class CurveListModel;
class DataGrid;

// Page 1 of 我的设置, 客户跟踪曲线: the editor of the current curve at the left and the list
// 曲线列表 at the right, both on one list whose pending edit goes through CurveStore.
class CurvePage : public QWidget {
    Q_OBJECT

public:
    CurvePage(AppContext& context, QWidget* parent);
    ~CurvePage() override;

    // Reads the list afresh (the page was selected).
    void load();

    void SpeedButton140Click(); // 添加
    void SpeedButton120Click(); // 保存
    void SpeedButton138Click(); // 删除

    CurveListModel& list() { return *list_; }

    QLineEdit* Edit_title = nullptr;      // 曲线标题：
    QComboBox* ComboBox_times2 = nullptr; // 第2 次联系
    QComboBox* ComboBox_times3 = nullptr;
    QComboBox* ComboBox_times4 = nullptr;
    QComboBox* ComboBox_times5 = nullptr;
    QComboBox* ComboBox_later = nullptr;  // 以后每次联系
    QComboBox* ComboBox_stop = nullptr;   // 自动暂停跟踪
    QLineEdit* Edit_remarks = nullptr;    // 备注：
    DataGrid* DBGridEh20 = nullptr;
    QToolButton* SpeedButton140 = nullptr;
    QToolButton* SpeedButton120 = nullptr;
    QToolButton* SpeedButton138 = nullptr;

private:
    void buildLayout();
    void showCurrentInEditor();
    void editorChanged(const QString& field, const QString& text);
    // Reads the list and makes the curve with `curveID` current (the last row when it is gone).
    void reload(qint64 curveID);
    bool postPending();
    Database& database();
    bool writePending();

    AppContext& context_;
    CurveListModel* list_ = nullptr;
};

} // namespace orb
