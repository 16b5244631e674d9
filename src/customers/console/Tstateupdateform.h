#pragma once

#include "customers/console/StateUpdate.h"
#include "platform/ui/PreparedDialog.h"

#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class DateButton;

// 客户状态: sets the call-back date, tracking step, tracking state or transaction state of the
// customers selected in a console grid, all at once. The Tag names the grid (1 潜在客户跟踪,
// 2 成交客户跟踪, 3 协同客户跟踪, 4 客户档案); the opener passes that grid's selected customers
// and shows the written values in its list.
class Tstateupdateform : public PreparedDialog {
    Q_OBJECT
public:
    using Written = std::function<void(const CustomerStateChange& change)>;

    static QString caption(); // 客户状态

    Tstateupdateform(Database& db, int tag, QList<qint64> custIDs, Written written,
                     QWidget* parent = nullptr);
    ~Tstateupdateform() override;

    int Tag() const { return tag_; }

    // --- Handlers ---
    void FormShow() override;
    void DateTimePicker1Change();
    void SpeedButton1Click(); // 确定

    // --- Controls ---
    QLabel* Label1 = nullptr; // 更新项
    QLabel* Label2 = nullptr; // 更新内容
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    DateButton* DateTimePicker1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

private:
    StateUpdateInput input() const;

    Database& db_;
    int tag_;
    QList<qint64> custIDs_;
    Written written_;
};

} // namespace orb
