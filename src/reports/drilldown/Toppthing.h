#pragma once

#include <QDialog>

namespace orb {

class DataGrid;
class Dataset;
class TDataModule1;

// 分析详情: the records behind one figure of an analysis tab. The opener loads the list before it
// opens the window; the window runs no query and shows that list read-only, in the grid its Tag
// chooses. A sort chosen here stays on the list after the window closes.
class Toppthing : public QDialog {
    Q_OBJECT
public:
    enum Mode {
        Opportunities = 1, // DBGridEh7
        Customers = 2,     // the customer analysis: ADOQuery2 in DBGridEh9
        RawData = 3,       // DBGridEh8
        Orders = 4,        // DBGridEh37
    };

    // The console list of the Tag: ADOQuery4, ADOQuery2 (the customer analysis), ADOQuery32 or
    // ADOQuery5.
    Toppthing(TDataModule1& dataModule, int tag, QWidget* parent = nullptr);
    // The list a tab loaded for the window alone (opportunities, orders, raw data).
    Toppthing(Dataset& rows, int tag, QWidget* parent = nullptr);
    ~Toppthing() override;

    int tag() const { return tag_; }
    // The grid of the window's Tag; null for a Tag whose list is not built.
    DataGrid* shownGrid() const { return shown_; }

    DataGrid* DBGridEh7 = nullptr;  // opportunities
    DataGrid* DBGridEh9 = nullptr;  // customers
    DataGrid* DBGridEh8 = nullptr;  // raw data
    DataGrid* DBGridEh37 = nullptr; // orders

private:
    void buildGrid(Dataset& rows);

    int tag_;
    DataGrid* shown_ = nullptr;
};

// Opens the window modally over `owner` and frees it when it closes.
void openToppthing(QWidget* owner, TDataModule1& dataModule, int tag);
void openToppthing(QWidget* owner, Dataset& rows, int tag);

} // namespace orb
