#pragma once

#include "opportunities/console/OpportunityStateUpdate.h"
#include "platform/ui/PreparedDialog.h"

#include <QList>
#include <QVariantMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class Database;
class DateButton;
class Session;

// 商机状态: sets the call-back date, source, sales step or sales result of the opportunities
// selected in a console grid, all at once. The Tag names the grid (1 正在销售商机, 2 全部商机);
// the opener passes that grid's selected opportunities in list order and shows the written
// columns in its list.
class TstateupdateSform : public PreparedDialog {
    Q_OBJECT
public:
    using Written = std::function<void(const QVariantMap& columns)>;

    static QString caption(); // 商机状态

    TstateupdateSform(Database& db, const Session& session, int tag, QList<qint64> optyIDs,
                      Written written, QWidget* parent = nullptr);
    ~TstateupdateSform() override;

    int Tag() const { return tag_; }

    // --- Handlers ---
    void FormShow() override;
    void DateTimePicker1Change();
    void SpeedButton1Click(); // 确定

    // --- Controls ---
    QLabel* Label1 = nullptr; // 更新项
    QLabel* Label2 = nullptr; // 更新内容
    QCheckBox* CheckBox1 = nullptr; // 回访日期
    QLineEdit* Edit1 = nullptr;
    DateButton* DateTimePicker1 = nullptr;
    QCheckBox* CheckBox3 = nullptr; // 商机来源
    QComboBox* ComboBox2 = nullptr;
    QCheckBox* CheckBox5 = nullptr; // 销售进程
    QComboBox* ComboBox4 = nullptr;
    QCheckBox* CheckBox6 = nullptr; // 销售结果
    QComboBox* ComboBox5 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

private:
    OpportunityStateInput input() const;

    Database& db_;
    const Session& session_;
    int tag_;
    QList<qint64> optyIDs_;
    Written written_;
};

} // namespace orb
