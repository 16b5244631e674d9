#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orb {

class HarvesterSettings;

// 默认选项: the work root, the test count and the result separator. Only 确定 writes them.
class TfrmSysConfig : public QDialog {
    Q_OBJECT
public:
    static QString caption(); // "默认选项 "

    TfrmSysConfig(HarvesterSettings& settings, QWidget* parent = nullptr);
    ~TfrmSysConfig() override;

    // --- Handlers ---
    void FormCreate();
    void Button1Click(); // 浏览...
    void Button2Click(); // 恢复默认设置
    void btnOKClick();
    void btnCancelClick();

    // --- Controls ---
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // 常规设置
    QLineEdit* edtWorkPath = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* eTestValue = nullptr; // the number field of udTest
    QSpinBox* udTest = nullptr;
    QLineEdit* edtSeparator = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* Button2 = nullptr;

private:
    void buildLayout();

    HarvesterSettings& settings_;
};

} // namespace orb
