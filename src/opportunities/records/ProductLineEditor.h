#pragma once

#include "opportunities/records/ProductLines.h"
#include "platform/db/Dataset.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orb {

class DataGrid;
class Database;

// The six windows that carry a product-line editor. Each copy differs only in its control
// names, its title and a few grid and input details.
enum class LineEditorWindow {
    Tnewoppty,   // new opportunity
    Tnewoppty1,  // new opportunity of a customer
    Toppmodform, // opportunity detail
    Tmain,       // the opportunity platform's tab 销售明细
    Torder,      // order tracking
    Tneworder,   // new order
};

// What differs between the copies.
struct LineEditorLook {
    LineTable family = LineTable::Opportunity; // the opportunity or the order windows
    QString title;                             // above the grid
    bool footers = true;                       // 记录:, row count, sums of 数量 and 金额
    bool rowNumbers = false;                   // 序号 shows 1, 2, … instead of the line id
    bool doubleClickEdits = false;             // a double click on the grid is 修改
    bool focusColouring = false;               // type, name, remark, quantity, discount

    static LineEditorLook of(LineEditorWindow window);
};

// The product-line editor: the grid of one list of lines with 增加, 删除 and 修改, and an entry
// panel with 保存 and 取消. The list is either the staging list of a creating dialog (its edits
// stay in memory until the dialog commits them) or the lines of one saved record in their table
// (each 保存 and 删除 is written at once). Controls carry the names of the window's copy.
class ProductLineEditor : public QWidget {
    Q_OBJECT
public:
    explicit ProductLineEditor(LineEditorWindow window, QWidget* parent = nullptr);
    ~ProductLineEditor() override;

    static QString deleteQuestion(); // 确定要删除当前记录吗
    static QString deleteCaption();  // 删除记录

    LineEditorWindow window() const { return window_; }
    const LineEditorLook& look() const { return look_; }

    // The connection for the look-ups and the writes of real lines.
    void setDatabase(Database* db) { db_ = db; }
    // Fills the type list (option list 产品分类) and the name list (every catalogue name).
    void fillLists();

    // The list is the staging list (`midproduct` of the data module).
    void showStaging(Dataset& staging);
    // The list is the lines of one saved record, opened here on that record.
    void showLines(Dataset& lines, qint64 parentId);
    // The record the lines belong to; a creating dialog sets it once its record is saved (0
    // before).
    void setParentId(qint64 parentId) { parentId_ = parentId; }
    qint64 parentId() const { return parentId_; }
    bool staging() const { return staging_; }
    Dataset* list() const { return list_; }

    // --- Handlers ---
    void addClick();    // 增加
    void deleteClick(); // 删除
    void editClick();   // 修改
    void saveClick();   // 保存
    void cancelClick(); // 取消
    void typeChanged(); // the user changed the product type
    void nameChanged(); // the user changed the product name

    // 0: the next 保存 adds a line; 1: it rewrites the line chosen by 修改.
    int lineEditMode = 0;
    // The line 修改 chose; 保存 rewrites this line wherever the grid's cursor is by then.
    qint64 editedLineId() const { return editedLineId_; }

    // The entry fields as a line, and a line shown in them.
    ProductLine enteredLine() const;
    void showLine(const ProductLine& line);

    // --- Controls (named after the window's copy) ---
    QLabel* titleLabel = nullptr;
    DataGrid* grid = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* editButton = nullptr;
    QWidget* entryPanel = nullptr;
    QWidget* hiddenPanel = nullptr; // never shown: cost, profit, currency
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QComboBox* typeBox = nullptr;
    QComboBox* nameBox = nullptr;
    QLineEdit* quantityEdit = nullptr;
    QLineEdit* discountEdit = nullptr;
    QLineEdit* amountEdit = nullptr;
    QLineEdit* priceEdit = nullptr;
    QLineEdit* remarkEdit = nullptr;
    QLineEdit* costEdit = nullptr;
    QLineEdit* profitEdit = nullptr;
    QLineEdit* currencyEdit = nullptr;

private:
    void buildControls();
    void buildGrid();
    QWidget* buildEntryPanel();
    void nameControls();
    void connectHandlers();
    Database& database() const;
    // Opens the real lines again with the cursor on `lineId` (or on row `row` when that line is
    // gone).
    void reopenAt(qint64 lineId, int row);

    LineEditorWindow window_;
    LineEditorLook look_;
    Database* db_ = nullptr;
    QPointer<Dataset> list_;
    bool staging_ = false;
    qint64 parentId_ = 0;
    qint64 editedLineId_ = 0;
};

} // namespace orb
