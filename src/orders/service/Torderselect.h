#pragma once

#include "orders/service/OrderSelect.h"
#include "orders/service/Tfeedinfo.h"
#include "platform/ui/PreparedDialog.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace orb {

class DataGrid;
class Dataset;

// 选择订单: the feedback dialog's order picker. The orders it lists are its own, not the order
// console's.
class Torderselect : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption(); // 选择订单

    explicit Torderselect(const FeedbackDialogContext& context, QWidget* parent = nullptr);
    ~Torderselect() override;

    OrderSelectSearch search() const;
    Dataset& list() const { return *orders_; }
    // The order picked by a double click; none when the picker was closed without one.
    std::optional<qint64> picked() const { return picked_; }

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton1Click();  // 查找
    void DBGridEh36DblClick(); // return the order and close

    // --- Controls ---
    QLineEdit* Edit_nameshort = nullptr;
    QLineEdit* Edit_orderno = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // date kind
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // 查找
    DataGrid* DBGridEh36 = nullptr;

private:
    void buildForm();

    FeedbackDialogContext context_;
    Dataset* orders_ = nullptr;
    std::optional<qint64> picked_;
};

// Opens the picker modally; the picked order's id, none when it was closed without a pick.
std::optional<qint64> pickFeedbackOrder(QWidget* parent, const FeedbackDialogContext& context);

} // namespace orb
