#pragma once

#include "exchange/export/DataExport.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QToolButton;

namespace orb {

class AppContext;

// The tab 数据导出 of 数据处理: five steps that choose a record kind, narrow its rows, pick the
// columns, the format and the file, and "确定导出" that writes it. It lays itself out into the
// tab's page; the page's opener calls setUp() each time 数据处理 is shown.
class DataExportPage : public QWidget {
    Q_OBJECT

public:
    DataExportPage(QWidget* tabPage, AppContext& context);

    // Opening 数据处理: back to orders with a fresh date range and the date condition off; when
    // orders was already chosen, the columns, the file name and the other conditions stay.
    void setUp();

    void RadioGroup3Click();     // a record kind chosen
    void SpeedButton366Click();  // step 3 "...": the column chooser
    void SpeedButton365Click();  // step 5 "...": the save dialog
    void SpeedButton264Click();  // 确定导出

    ExportKind kind() const;

    // Step 1.
    QGroupBox* RadioGroup3 = nullptr;
    QButtonGroup* RadioGroup3Items = nullptr; // ids 0 … 4: 订单 … 资源库
    // Step 2.
    QCheckBox* CheckBox20 = nullptr;
    QComboBox* ComboBox148 = nullptr;       // date column
    QDateEdit* DateTimePicker83 = nullptr;
    QDateEdit* DateTimePicker84 = nullptr;
    QComboBox* ComboBox283 = nullptr;       // person column
    QComboBox* ComboBox174 = nullptr;       // person
    QComboBox* ComboBox152 = nullptr;       // 查询项
    QLineEdit* Edit184 = nullptr;           // 内容
    // Step 3.
    QListWidget* ListBox3 = nullptr;
    QToolButton* SpeedButton366 = nullptr;
    // Step 4.
    QRadioButton* RadioButton12 = nullptr;  // Excel
    QRadioButton* RadioButton13 = nullptr;  // Html
    QRadioButton* RadioButton14 = nullptr;  // Txt
    // Step 5.
    QLineEdit* Edit185 = nullptr;
    QToolButton* SpeedButton365 = nullptr;
    QToolButton* SpeedButton264 = nullptr;  // 确定导出

    static QString busyCaption();            // …----正在导出数据......
    static QString doneMessage(const QString& file);

private:
    void buildLayout();
    void presetConditions();
    void refillLists(const UserCaptions& captions);
    ExportFormat format() const;
    ExportConditions conditions() const;

    AppContext& context_;
    // The name the save dialog gave, which asked before replacing it.
    QString chosenInDialog_;
};

} // namespace orb
