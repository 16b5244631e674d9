#pragma once

#include "core/mainwindow/PlatformContext.h"

#include <QVariantMap>
#include <QWidget>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class CustomerConsole;
class DataGrid;
class Dataset;
class Tmain;
struct PersonPhones;

// Where the platform goes when it is left or steps on (the confirmation dialog's Tag).
enum class PlatformStep { Leave = 1, Next = 2, Previous = 3 };

// The contact platform 客户跟踪平台 in the body of ScrollBox8: the rep works the current customer
// of the console's list ADOQuery2, notes each call as a contact record (ADOQuery3), keeps the
// tracking stage and the next call-back date, and steps through the list.
class ContactPlatform : public QWidget {
    Q_OBJECT
public:
    ContactPlatform(Tmain& main, CustomerConsole& console, AppContext& context,
                    QWidget* parent = nullptr);
    ~ContactPlatform() override;

    static QString emptyListMessage();  // 还没有记录
    static QString noCustomerMessage(); // 没有客户。
    static QString deleteQuestion();    // 确定要删除当前记录吗
    static QString deleteCaption();     // 删除记录
    // 保存 with no record pending while the entry holds a note typed since the last record.
    static QString unsavedNoteMessage();

    // What the dialogs opened from here read.
    ContactPlatformContext contactPlatformContext() const;
    std::optional<qint64> custID() const { return custID_; }

    // --- Handlers ---
    void SpeedButton45Click();  // opens the platform on the console's customer
    void SpeedButton55Click();  // 保存
    void SpeedButton58Click();  // 添加
    void SpeedButton50Click();  // 删除
    void ComboBox39Change();    // 联系人 chosen
    void ComboBox40Change();    // a phrase chosen
    void SpeedButton53Click();  // "<<" beside 结果
    void ComboBox165Change();   // 跟踪进程 changed by the user
    void DateTimePicker7Change();
    void SpeedButton224Click(); // 修改
    void PageControl14Change();
    void DBGridEh2DblClick();
    void DateTimePicker45Change();
    void SpeedButton279Click(); // "保存<<"
    void SpeedButton51Click();  // leaves the platform
    void SpeedButton_nextClick();
    void SpeedButton_firstClick();
    void SpeedButton49Click();  // 创建商机
    void SpeedButton_neworderClick(); // 生成订单
    void SpeedButton44Click();  // 提醒
    void SpeedButton54Click();  // 客户详情
    void SpeedButton240Click(); // 发Email
    void SpeedButton241Click(); // 发传真
    void SpeedButton_productinfoClick(); // 销售信息
    void SpeedButton_saleswordsClick();  // 话术支持
    void SpeedButton343Click(); // dials 电话
    void SpeedButton358Click(); // dials 手机

    // 1 after opening and 添加: the next 保存 records a contact.
    int contactRecordPending = 0;

    // --- Controls (the original's names) ---
    QLabel* Label182 = nullptr;         // custID, hidden
    QLabel* Label99 = nullptr;          // 客户
    QComboBox* ComboBox39 = nullptr;    // 联系人
    QLineEdit* Edit180 = nullptr;       // 电话
    QComboBox* ComboBox288 = nullptr;   // dial mode
    QToolButton* SpeedButton343 = nullptr; // dials 电话
    QLabel* Label106 = nullptr;         // 手机
    QToolButton* SpeedButton358 = nullptr; // dials 手机
    QLabel* Label104 = nullptr;         // 传真
    QLabel* Label111 = nullptr;         // e-mail
    QComboBox* ComboBox40 = nullptr;    // phrases
    QPlainTextEdit* Memo3 = nullptr;    // 内容记录
    QLineEdit* Edit20 = nullptr;        // 结果
    QToolButton* SpeedButton53 = nullptr; // <<
    QComboBox* ComboBox41 = nullptr;    // results
    QComboBox* ComboBox42 = nullptr;    // 通话时长
    QComboBox* ComboBox165 = nullptr;   // 跟踪进程
    QLineEdit* Edit12 = nullptr;        // 下次回访日期
    QDateEdit* DateTimePicker7 = nullptr;
    QToolButton* SpeedButton224 = nullptr; // 修改

    QToolButton* SpeedButton44 = nullptr;  // 提醒
    QToolButton* SpeedButton_first = nullptr;
    QToolButton* SpeedButton_next = nullptr;
    QToolButton* SpeedButton55 = nullptr;  // 保存
    QToolButton* SpeedButton58 = nullptr;  // 添加
    QToolButton* SpeedButton50 = nullptr;  // 删除
    QToolButton* SpeedButton51 = nullptr;  // leave
    QToolButton* SpeedButton49 = nullptr;  // 创建商机
    QToolButton* SpeedButton_neworder = nullptr; // 生成订单
    QToolButton* SpeedButton54 = nullptr;  // 客户详情
    QToolButton* SpeedButton_productinfo = nullptr; // 销售信息
    QToolButton* SpeedButton_saleswords = nullptr;  // 话术支持
    QToolButton* SpeedButton240 = nullptr; // 发Email
    QToolButton* SpeedButton241 = nullptr; // 发传真

    QTabWidget* PageControl14 = nullptr;
    DataGrid* DBGridEh2 = nullptr;
    QComboBox* ComboBox99 = nullptr;    // 联系人
    QPlainTextEdit* Memo7 = nullptr;    // 联系内容
    QLineEdit* Edit131 = nullptr;       // 联系结果
    QComboBox* ComboBox206 = nullptr;   // 通话时长
    QLineEdit* Edit132 = nullptr;       // 联系日期
    QDateEdit* DateTimePicker45 = nullptr;
    QLineEdit* Edit133 = nullptr;       // 时间
    QToolButton* SpeedButton279 = nullptr; // 保存<<

private:
    // The entry's note as a record takes it (trimmed): 内容记录, 结果, 通话时长.
    struct Note {
        QString saywords;
        QString result;
        QString calltime;
        bool operator==(const Note&) const = default;
    };
    Note typedNote() const;
    // Whether the entry holds a note other than the one 保存 recorded last (none pending since).
    bool noteTypedSinceRecord() const;

    void buildForm();
    QWidget* buildButtons();
    QWidget* buildFields();
    QWidget* buildPages();
    void connectHandlers();

    Dataset& customers() const;
    Dataset& contacts() const;
    void clearEntry();
    void showProposal(const QDate& date);
    void showPhones(const PersonPhones& phones);
    // Opens the contact records of the customer, newest first; the record `keep` stays current.
    void openContacts(std::optional<qint64> keep = {});
    // The customer row of the console's list shows what was just stored.
    void refreshCustomerRow(const QVariantMap& written);
    bool hasSelectedRecord() const;
    void fillDetail();
    void step(PlatformStep where);
    void performStep(PlatformStep where);
    void openDialog(const char* dialog, int tag);

    Tmain& main_;
    CustomerConsole& console_;
    AppContext& context_;
    std::optional<qint64> custID_;
    // What the last record took from the entry: a 保存 without 添加 stores no other note.
    Note recorded_;
};

// Puts the platform into ScrollBox8, makes it the console's 跟踪平台 and the main window's
// platform context, and binds its rights.
ContactPlatform* installContactPlatform(Tmain& main, CustomerConsole& console, AppContext& context);

} // namespace orb
