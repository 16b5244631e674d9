#pragma once

#include <QDialog>
#include <QStringList>

class QTableWidget;

namespace orb {

// The test view "测试提取结果": the result rows of a test extraction in a text grid, the title
// row fixed and, with more than one column, the number column fixed too. It does not block the
// run window that owns it, and closes with it.
class TfrmTest : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTest(QWidget* parent = nullptr);
    ~TfrmTest() override;

    // Fills the grid from the result rows: the header gives the columns, each line a row
    // (with the header only, one empty row follows it).
    void fill(const QStringList& rows, const QString& separator);
    // Centres the view on a window.
    void centreOn(const QWidget* window);

    // The grid as the rows filled it: row 0 is the title row, column 0 the first piece.
    int rowCount() const;
    int columnCount() const;
    QString cellText(int row, int column) const;
    bool firstColumnFixed() const { return fixedColumn_; }

    QTableWidget* StringGrid1 = nullptr;

private:
    bool fixedColumn_ = false;
    QStringList title_;
};

} // namespace orb
