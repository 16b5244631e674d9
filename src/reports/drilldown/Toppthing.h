#pragma once

#include <QDialog>

namespace orb {

class DataGrid;
class TDataModule1;

// 分析详情: the records behind one figure of an analysis tab. The opener loads its console's list
// before it opens the window; the window runs no query and shows that list read-only, in the
// grid its Tag chooses. A sort chosen here stays on the list after the window closes.
class Toppthing : public QDialog {
    Q_OBJECT
public:
    enum Mode {
        Opportunities = 1, // comes with the opportunity console
        Customers = 2,     // the customer analysis: ADOQuery2 in DBGridEh9
        RawData = 3,       // comes with the lead console
        Orders = 4,        // comes with the order console
    };

    Toppthing(TDataModule1& dataModule, int tag, QWidget* parent = nullptr);
    ~Toppthing() override;

    int tag() const { return tag_; }
    // The grid of the window's Tag; null for a Tag whose list is not built.
    DataGrid* shownGrid() const;

    DataGrid* DBGridEh9 = nullptr; // customers

private:
    void buildCustomerGrid(TDataModule1& dataModule);

    int tag_;
};

// Opens the window modally over `owner` and frees it when it closes.
void openToppthing(QWidget* owner, TDataModule1& dataModule, int tag);

} // namespace orb
