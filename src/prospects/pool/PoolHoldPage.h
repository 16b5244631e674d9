#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class LeadPlatform;
class Tmain;

// The lead platform's sub-tab 共享占有: the held pooled rows in the platform's list ADOQuery32,
// 占有 (the claim dialog) and 释放.
class PoolHoldPage : public QWidget {
    Q_OBJECT
public:
    PoolHoldPage(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    // The sub-tab was entered: the rep's held rows (view "1") or everybody's (view "2").
    void listForView();
    // After a claim: the rep's held rows, also in the team view.
    void listMine();

    // --- Handlers ---
    void SpeedButton355Click(); // 占有
    void SpeedButton356Click(); // 释放
    void DBGridEh64DblClick();

    // --- Controls ---
    QLabel* Label_held = nullptr; // 已占有的共享资料
    QToolButton* SpeedButton355 = nullptr;
    QToolButton* SpeedButton356 = nullptr;
    DataGrid* DBGridEh64 = nullptr;

private:
    void buildForm();
    Dataset& list() const;
    void listHeld(bool everybody);

    Tmain& main_;
    AppContext& context_;
};

// Fills the lead platform's sub-tab 共享占有 and hooks its tab change.
PoolHoldPage* installPoolHoldPage(LeadPlatform& platform, Tmain& main, AppContext& context);

} // namespace orb
