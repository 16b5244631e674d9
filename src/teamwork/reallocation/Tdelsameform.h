#pragma once

#include "teamwork/reallocation/DuplicateCleanup.h"

#include "platform/ui/PreparedDialog.h"

class QRadioButton;
class QToolButton;
class QWidget;

namespace orb {

class AppContext;
struct ConnectionSettings;
class Database;
class DataGrid;
class Dataset;

// A delete of the clean-up: on the work's own connection, telling its progress.
using DuplicateDelete = std::function<void(Database& own, const DuplicateCleanup::Progress& progress)>;
// Runs a delete of `total` rows on a connection of its own, off the window's thread: the windows
// keep painting, the progress dialog counting the rows as they go. Throws what the delete threw.
void deleteDuplicatesOffWindow(QWidget* parent, const ConnectionSettings& settings, qint64 total,
                               const DuplicateDelete& work);

// 数据删重: lists the raw data (Tag 1) or customers (Tag 2) that share a full name, short name or
// phone with another row, deletes chosen ones, or deletes every duplicate keeping the oldest of
// each group. It keeps its own lists, so the lead platform's list is left as it is.
class Tdelsameform : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption();       // 数据删重
    static QString checkingText();  // 数据删重----正在处理数据......
    static QString deletingText();  // 数据删重----正在删除重复数据......

    Tdelsameform(AppContext& context, int tag, QWidget* parent = nullptr);
    ~Tdelsameform() override;

    int Tag() const { return int(table_); }
    DuplicateKey chosenKey() const;

    // --- Handlers ---
    void FormShow() override; // both lists closed
    void checkClick();    // 开始检查
    void deleteChosenClick(); // 选定删除
    void deleteAllClick();    // 全部删重
    void DBGridEh4DblClick();

    // --- Controls ---
    QWidget* materialPanel = nullptr;
    QWidget* customerPanel = nullptr;
    // Raw data: 按客户全称, 按电话 and its buttons.
    QRadioButton* materialByName = nullptr;
    QRadioButton* materialByPhone = nullptr;
    QToolButton* materialCheck = nullptr;
    QToolButton* materialDeleteChosen = nullptr;
    QToolButton* materialDeleteAll = nullptr;
    DataGrid* DBGridEh4 = nullptr;
    // Customers: 按客户全称, 按客户简称, 按电话 and its buttons.
    QRadioButton* customerByName = nullptr;
    QRadioButton* customerByShortName = nullptr;
    QRadioButton* customerByPhone = nullptr;
    QToolButton* customerCheck = nullptr;
    QToolButton* customerDeleteChosen = nullptr;
    QToolButton* customerDeleteAll = nullptr;
    DataGrid* DBGridEh1 = nullptr;

    Dataset& list() const;
    DataGrid* grid() const;

private:
    QWidget* buildPanel(DuplicateTable table);

    AppContext& context_;
    DuplicateTable table_;
    Dataset* materialRows_ = nullptr;
    Dataset* customerRows_ = nullptr;
};

} // namespace orb
