#pragma once

#include "core/session/Session.h"
#include "prospects/collection/RawDataCollection.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace orb {

class AppContext;
class BrowserPane;
class DataGrid;
class Database;
class Dataset;
class TDataModule1;
class Tmain;

// What the collection platform reads from its opener.
struct CollectionContext {
    Database* db = nullptr;
    Session session;
    TDataModule1* dataModule = nullptr; // its ADOQuery30 lists the rep's rows of today
    std::function<bool(const QString& dialog, QWidget* owner, int tag)> openDialog;
};
CollectionContext collectionContext(Tmain& main, AppContext& context);

// 原始资料收集平台: the entry strip for one prospect over the list of the rep's rows of today and
// a browser page per opened address. It sits at the screen's top left, as wide as the screen,
// either 173 pixels high (header, entry strip and address line) or as high as the screen.
class Tcollection : public QDialog {
    Q_OBJECT
public:
    static QString caption();     // Tessaly电话销售系统 ZELVO!
    static QString busyCaption(); // the caption while a check queries
    static QString heading();     // 原始资料收集平台
    static QString listPage();    // 原始资料收集列表
    static constexpr int collapsedHeight = 173;

    explicit Tcollection(const CollectionContext& context, QWidget* parent = nullptr);
    ~Tcollection() override;

    // The browser of a web page (null for the list page).
    BrowserPane* paneOf(int page) const;

    // --- Handlers ---
    void FormShow();
    void ComboBox9Change();
    void ComboBox10Change();
    void Image2Click();    // 新开网页浏览
    void Image100Click();  // 关闭当前网页
    void Image_downClick(); // 下移 and 上移
    void SpeedButton23Click(); // 保存
    void SpeedButton1Click();  // name check
    void SpeedButton6Click();  // telephone check
    void SpeedButton4Click();  // web address check
    void SpeedButton_emailClick();
    void DBGridEh1DblClick();
    void SpeedButton2Click(); // 关闭

    // --- Controls ---
    QLabel* Label1 = nullptr;          // 原始资料收集平台
    QComboBox* ComboBox9 = nullptr;    // 选择资源库
    QPushButton* SpeedButton23 = nullptr; // 保存
    QPushButton* SpeedButton2 = nullptr;  // 关闭
    QWidget* Panel4 = nullptr;         // the entry strip
    QLineEdit* Edit3 = nullptr;        // 客户全称
    QComboBox* ComboBox10 = nullptr;   // 地区
    QLineEdit* Edit1 = nullptr;        // 电话
    QLineEdit* Edit2 = nullptr;        // 传真
    QLineEdit* Edit5 = nullptr;        // 网址
    QLineEdit* Edit4 = nullptr;        // e-mail
    QPlainTextEdit* Memo1 = nullptr;   // 简介
    QLineEdit* Edit6 = nullptr;        // 联系人
    QLineEdit* Edit7 = nullptr;        // 地址
    QComboBox* ComboBox1 = nullptr;    // 行业
    QLineEdit* Edit8 = nullptr;        // 邮编
    QLineEdit* Edit9 = nullptr;        // 手机
    QRadioButton* RadioButton1 = nullptr; // 个人
    QRadioButton* RadioButton2 = nullptr; // 共享
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton_email = nullptr;
    QLabel* devpman = nullptr;         // the proposed developer, hidden
    QComboBox* ComboBox2 = nullptr;    // the region's province, hidden
    QComboBox* ComboBox3 = nullptr;    // the provinces, hidden
    QLineEdit* Edit10 = nullptr;       // the page address
    QToolButton* Image2 = nullptr;     // 新开网页浏览
    QToolButton* Image100 = nullptr;   // 关闭当前网页
    QToolButton* Image_down = nullptr; // 下移
    QToolButton* Image_up = nullptr;   // 上移
    QTabWidget* PageControl1 = nullptr;
    DataGrid* DBGridEh1 = nullptr;     // ADOQuery30

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void placeAtTop(int height);
    RawDataEntry entry() const;
    void clearEntry();
    void listToday(qint64 current);
    void proposeByCollector();
    void runCheck(CollectionCheck check, QLineEdit* field);
    Dataset& list() const;
    RawDataCollection collection() const;

    CollectionContext context_;
};

// Opens the platform modally for the console's 原料收集平台: the main window is hidden while it
// is open and shown again when it closes, however it closes.
int openCollectionPlatform(QWidget* mainWindow, const CollectionContext& context);

} // namespace orb
