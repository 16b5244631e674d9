#pragma once

#include "platform/db/BoundSql.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class ReallocationConsole;
class Tmain;

// The hand-over log on the reallocation console's first tab: pending requests (正在申请调配) with
// 调配确认, and executed reallocations (调配操作历史记录). Both lists show the data module's
// ADOQuery34, one at a time by sub-tab.
class HandoverLists : public QObject {
    Q_OBJECT
public:
    HandoverLists(Tmain& main, AppContext& context, ReallocationConsole& console);

    // --- Handlers ---
    void SpeedButton319Click(); // 刷新
    void ComboBox273Change();
    void SpeedButton316Click(); // 删除 requests
    void SpeedButton317Click(); // 调配确认
    void historyQuery();        // CheckBox17Click, DateTimePicker77Change, DateTimePicker78Change
    void SpeedButton320Click(); // 删除 history
    void PageControl21Change();
    void gridDblClick();        // DBGridEh58DblClick, DBGridEh59DblClick

    // --- Controls ---
    QToolButton* SpeedButton319 = nullptr;
    QComboBox* ComboBox273 = nullptr; // 申请人
    QToolButton* SpeedButton316 = nullptr;
    QToolButton* SpeedButton317 = nullptr;
    DataGrid* DBGridEh58 = nullptr;
    QCheckBox* CheckBox17 = nullptr;
    QDateEdit* DateTimePicker77 = nullptr;
    QDateEdit* DateTimePicker78 = nullptr;
    QToolButton* SpeedButton320 = nullptr;
    DataGrid* DBGridEh59 = nullptr;

private:
    void buildRequests();
    void buildHistory();
    Dataset& rows() const;
    void show(DataGrid* grid, const BoundSql& statement);
    void removeSelected(DataGrid* grid);

    Tmain& main_;
    AppContext& context_;
    ReallocationConsole& console_;
};

// Fills the console's two log sub-tabs.
HandoverLists* installHandoverLists(Tmain& main, AppContext& context, ReallocationConsole& console);

} // namespace orb
