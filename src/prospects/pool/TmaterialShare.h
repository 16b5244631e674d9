#pragma once

#include "prospects/pool/PoolService.h"

#include <QDialog>

#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace orb {

struct GridColumn;

// The columns of the claim dialog's list and of the lead platform's sub-tab 共享占有.
QList<GridColumn> poolClaimColumns();
QList<GridColumn> poolHeldColumns();

class AppContext;
class DataGrid;
class Dataset;

// The raw-data ids of the rows selected in a grid over `rows`, in the grid's order; none when
// the grid shows another list.
QList<qint64> selectedRawDataIds(const DataGrid& grid, const Dataset& rows);

// 共享原始资料: the free pool in ADOQuery38, searched by collect date and one item; 占有确定 claims
// the selected rows for the current rep.
class TmaterialShare : public QDialog {
    Q_OBJECT
public:
    static QString caption(); // 共享原始资料

    // `claimed` runs after a claim, before the dialog closes (the opener lists the held rows).
    TmaterialShare(AppContext& context, std::function<void()> claimed, QWidget* parent = nullptr);

    PoolSearch search() const;

    // --- Handlers ---
    void SpeedButton33Click(); // 查询
    void SpeedButton1Click();  // 占有确定

    // --- Controls ---
    DataGrid* DBGridEh4 = nullptr;
    QCheckBox* CheckBox16 = nullptr;
    QDateEdit* DateTimePicker59 = nullptr;
    QDateEdit* DateTimePicker60 = nullptr;
    QComboBox* ComboBox24 = nullptr; // 自定查询项
    QLineEdit* Edit140 = nullptr;    // 内容
    QToolButton* SpeedButton33 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void setDefaults();
    Dataset& list() const;

    AppContext& context_;
    std::function<void()> claimed_;
    bool shownOnce_ = false;
};

} // namespace orb
