#pragma once

#include "core/session/Session.h"
#include "prospects/records/RawDataEditing.h"
#include "platform/ui/PreparedDialog.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orb {

class AppContext;
class Database;
class OptionalDateEdit;
class TDataModule1;
class Tmain;
struct RawDataEdit;
struct RawDataRecord;

// What the raw-data editor reads from its opener.
struct MaterialFormContext {
    Database* db = nullptr;
    Session session;
    TDataModule1* dataModule = nullptr;
};
MaterialFormContext materialFormContext(AppContext& context);

// 修改资料: shows every column of one raw-data row, read again by its id, and 保存 writes them
// in one statement. The opener hears of each save through `onSaved` with the row as stored.
class Tmaterialform : public PreparedDialog {
    Q_OBJECT
public:
    using Saved = std::function<void(const RawDataRecord& stored)>;

    static QString caption();        // 修改资料
    static QString heading();        // 原始资料详情
    static QString savedMessage();   // 已保存了新的原始资料信息.
    static QString missingMessage(); // <客户全称>和<地区>不能为空。

    Tmaterialform(const MaterialFormContext& context, MaterialMode mode, qint64 matlID,
                  Saved onSaved = {}, QWidget* parent = nullptr);
    ~Tmaterialform() override;

    int Tag() const { return int(mode_); }
    qint64 matlID() const { return matlID_; }

    // --- Handlers ---
    void FormShow() override;
    void ComboBox10Change();
    void Button1Click(); // 保存

    // --- Controls ---
    QLabel* Label1 = nullptr;          // 原始资料详情
    QLineEdit* Edit3 = nullptr;        // 客户全称
    QComboBox* ComboBox10 = nullptr;   // 地区
    QComboBox* ComboBox1 = nullptr;    // 行业
    QLineEdit* Edit8 = nullptr;        // 邮编
    QLineEdit* Edit11 = nullptr;       // 手机
    QLineEdit* Edit5 = nullptr;        // 网址
    QLineEdit* Edit7 = nullptr;        // 地址
    QLineEdit* Edit4 = nullptr;        // e-mail
    QLineEdit* Edit6 = nullptr;        // 联系人
    QComboBox* ComboBox6 = nullptr;    // 职务
    QLineEdit* Edit1 = nullptr;        // 电话
    QLineEdit* Edit2 = nullptr;        // 传真
    QLineEdit* Edit9 = nullptr;        // 收集人, read-only
    OptionalDateEdit* Edit10 = nullptr; // 收集日期; its calendar is DateTimePicker1
    QComboBox* ComboBox7 = nullptr;    // 开发人
    OptionalDateEdit* Edit12 = nullptr; // 开发日期; its calendar is DateTimePicker2
    QComboBox* ComboBox2 = nullptr;    // 开发状态
    QComboBox* ComboBox3 = nullptr;    // 开发结果
    QComboBox* ComboBox4 = nullptr;    // 生成客户: 已生成, 未生成
    QPlainTextEdit* Memo1 = nullptr;   // 客户简介
    QComboBox* ComboBox5 = nullptr;    // province, hidden
    QLabel* devpman = nullptr;         // the stored developer, hidden
    QPushButton* Button1 = nullptr;    // 保存

private:
    void buildForm();
    void showRecord(const RawDataRecord& record);
    void loadLists();
    RawDataEdit fields() const;

    MaterialFormContext context_;
    MaterialMode mode_;
    qint64 matlID_;
    Saved onSaved_;
};

// Opens the editor modally on a row of the opener's own list and frees it; `onClosed` runs once
// the dialog has closed. Nothing opens without a connection, a mode or a row.
int openMaterialForm(QWidget* parent, const MaterialFormContext& context, int tag, qint64 matlID,
                     Tmaterialform::Saved onSaved = {}, std::function<void()> onClosed = {});

// Registers "Tmaterialform" with the navigator: Tags 1–6 edit the current row of their mode's
// shared list, which shows the saved values at once; closing mode 5 lists the rep's collection
// of today again.
void installMaterialForm(Tmain& main, AppContext& context);

} // namespace orb
