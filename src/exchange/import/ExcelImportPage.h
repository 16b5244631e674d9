#pragma once

#include "exchange/import/ImportRows.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class Database;
class Session;
class Tmain;

// Page 4 of 我的设置, EXCEL导入数据: the inner tabs of the customer import and the raw-data
// import, and the chosen column lists of both imports (hidden; the chooser fills them, the page
// change and the import jumps empty them).
class ExcelImportPage : public QWidget {
    Q_OBJECT

public:
    ExcelImportPage(Tmain& main, AppContext& context, QWidget* parent);

    void SpeedButton35Click();     // ... : the customer file
    void SpeedButton4Click();      // 设置: the customers' chosen column order
    void DateTimePicker36Change(); // the picked call-back date into Edit108
    void SpeedButton252Click();    // 导入数据 (customers)
    void SpeedButton36Click();  // ... : the file
    void SpeedButton5Click();   // 设置: the chosen column order
    void SpeedButton254Click(); // 导入数据
    void SpeedButton255Click(); // 数据删重

    // Tells the user of his imports that did not end (a program's end cut them short, or they
    // stopped and their records stayed), with the rows they wrote and the sheet row to go on
    // from; where the file is still the one the import read, offers to go on with it from that
    // row, else says why not. A record told without the offer, or declined, goes; one the user
    // answers 是 for goes with the row put in the box, and is told again at a later look once
    // the box no longer holds that row. Run at the login and whenever the page shows.
    void tellNeverEndedImports();
    // Both imports' chosen column lists and their texts emptied: a list is chosen again after
    // the page was left, or an import jumped to.
    void clearChoices();

    QTabWidget* PageControl2 = nullptr;
    QWidget* customerTab = nullptr; // "  客户资料导入  "
    QWidget* rawDataTab = nullptr;  // "  原始资料导入  "
    QListWidget* ListBox1 = nullptr; // the customer import's chosen list
    QListWidget* ListBox2 = nullptr; // the raw-data import's chosen list

    // The customer tab.
    QLineEdit* Edit109 = nullptr;
    QToolButton* SpeedButton35 = nullptr;
    QRadioButton* RadioButton48 = nullptr; // 按模板中的项
    QLineEdit* Edit175 = nullptr;
    QRadioButton* RadioButton49 = nullptr; // 自定导入项
    QLineEdit* Edit176 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;      // 潜在 / 成交
    QRadioButton* RadioGroup1Potential = nullptr;
    QRadioButton* RadioGroup1Closed = nullptr;
    QGroupBox* RadioGroup2 = nullptr;      // 个人跟踪 / 协同跟踪 / 储备
    QRadioButton* RadioGroup2Own = nullptr;
    QRadioButton* RadioGroup2Shared = nullptr;
    QRadioButton* RadioGroup2Reserve = nullptr;
    QComboBox* ComboBox18 = nullptr; // 跟踪进程
    QComboBox* ComboBox27 = nullptr; // 客户关系
    QComboBox* ComboBox46 = nullptr; // 客户分类
    QComboBox* ComboBox28 = nullptr; // 迟访设定
    QComboBox* ComboBox29 = nullptr; // 跟踪曲线
    QLineEdit* Edit108 = nullptr;    // 回访日期 (empty until a date is picked)
    QDateEdit* DateTimePicker36 = nullptr;
    QSpinBox* SpinEditFirstRow1 = nullptr; // 从第 … 行起: the sheet row the import begins at
    QToolButton* SpeedButton252 = nullptr;
    QWidget* Panel28 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // The raw-data tab.
    QLineEdit* Edit141 = nullptr;
    QToolButton* SpeedButton36 = nullptr;
    QRadioButton* RadioButton34 = nullptr; // 按模板中的项
    QLineEdit* Edit177 = nullptr;
    QRadioButton* RadioButton35 = nullptr; // 自定导入项
    QLineEdit* Edit178 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QRadioButton* RadioButton50 = nullptr; // 个人
    QRadioButton* RadioButton51 = nullptr; // 共享
    QSpinBox* SpinEditFirstRow2 = nullptr; // 从第 … 行起
    QToolButton* SpeedButton254 = nullptr;
    QLabel* Label_SpeedButton255 = nullptr; // 4.如果有重复的数据导入可把重复的删除：
    QToolButton* SpeedButton255 = nullptr;
    QWidget* Panel67 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs an import off the window's thread on a connection of its own, with its progress and its
    // 停止 (ImportProgress); `last` has its last count, also when it failed.
    using Import = std::function<void(Database&, const Session&, const ImportRowProgress&)>;
    void runImport(QWidget* panel, QProgressBar* bar, const Import& import, ImportCount& last);
    // Brings the import's tab up with its file, to begin at the row the record tells.
    void fillGoOn(const NeverEndedImport& import);

    // A row the program put in a tab's box, belonging to the file's bytes then, and to the
    // record of the stopped import it goes on from (one that stayed at a stop, or one an offer
    // told): it is taken whenever the box holds it for the file the program told it for
    // (however the box came to hold it), and for those bytes only (the import checks). A row
    // left different from it at 导入数据 is the user's own; another file drops it, and its
    // record is told again at the next look.
    struct ToldRow {
        QString file;
        int row = 0; // 0: none told
        ImportToldRow carried; // what a request carries with it: the bytes, the record
    };
    struct ImportTabState {
        QLineEdit* file;
        QSpinBox* firstRow;
        ToldRow& told;
    };
    ImportTabState tabState(ImportTag tag);
    void tellRow(ImportTag tag, const QString& file, int row, const ImportToldRow& told);
    // What a request carries with the box's row: the told row's bytes and record, or none.
    ImportToldRow toldRow(ImportTag tag);
    // A file picked with "...": the same file keeps a told row, another begins at row 2.
    void filePicked(ImportTag tag, const QString& file);
    // After an import from the row `used` told (none: the user's own row): done, at row 2
    // again; stopped part-way, at the first row not surely written, told for the bytes it read
    // (and its record, where that stayed: after an unanswered commit it tells whether the part
    // in doubt went in); a told row whose record tells a later row, at that row with that record;
    // a told row refused for other bytes, or whose record was gone, at row 2; else as it was.
    // Returns whether it was such a refusal.
    bool afterImport(ImportTag tag, const ImportCount& count, bool done, const ImportToldRow& used);
    // Marks the records that stayed at stops this page told (markStopTold), as far as the
    // database takes it within a second; the others are tried again at the next look.
    void markToldStops();
    // The easy way out of a told row or an offer refused for other bytes: for raw data, where the
    // user has 数据删重, the whole file from row 2 and then 数据删重; nothing elsewhere.
    QString tidyUpAdvice(ImportTag tag) const;
    // An import's failure, as the user reads it: a told row refused for other bytes also says
    // the easy way out (tidyUpAdvice); one that left rows written (`count`), unless it was asked
    // to stop, says where to go on (the row in the box), and the easy way out too.
    void reportImportFailure(ImportTag tag, const std::exception& error, const ImportCount& count, bool toldRowRefused);
    void buildLayout();
    void buildCustomerTab();
    static QStringList chosenList(const QListWidget* list);

    Tmain& main_;
    AppContext& context_;
    ToldRow toldCustomers_;
    ToldRow toldRawData_;
    QList<ImportRecordKey> toldStops_; // records of stops told here, not yet marked so
    bool looking_ = false; // tellNeverEndedImports runs
};

// Fills page 4 of 我的设置 and adds its rights.
ExcelImportPage* installExcelImportPage(Tmain& main, AppContext& context);

} // namespace orb
