#pragma once

#include "core/DisplayGrid.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace orb {

class Database;

// --- The column lists of the console grids (displayfield) ----------------------------------------

// The editor's tabs, in order: 商机跟踪, 客户跟踪, 线索开发, 原料收集, 订单跟踪.
const QList<GridKind>& displayEditorKinds();
QString displayEditorTab(GridKind kind);
// The captions a tab offers besides the user-defined ones, in order.
const QStringList& displayEditorFixedCaptions(GridKind kind);
// The caption columns whose captions a tab offers after the fixed ones (原料收集: none).
QStringList displayEditorCaptionColumns(GridKind kind);

struct DisplayColumnLists {
    QStringList displayed; // the grid's captions, trimmed, in column order
    QStringList available; // what can still be chosen
};

// A tab's two lists: the stored captions of the kind, and the tab's captions (fixed, then the
// non-empty user captions) less one equal entry for each displayed caption. Throws DbError.
DisplayColumnLists loadDisplayColumns(Database& db, GridKind kind);

// The stored captions of a kind, trimmed, in column (`id`) order. Throws DbError.
QStringList displayedColumns(Database& db, GridKind kind);

inline constexpr int minimumDisplayColumns = 3;

enum class DisplaySave { TooFew, Saved };

// Replaces the column list of a kind: ids continue after the largest id of every kind, in the
// displayed order. Fewer than three captions store nothing. The old list goes and the new one
// comes in one transaction, so a refused insert leaves the old list; throws DbError then.
DisplaySave saveDisplayColumns(Database& db, GridKind kind, const QStringList& displayed);

// --- The page 显视列设置 -------------------------------------------------------------------------

// One tab of the column editor: the displayed list on the left, the available list on the right,
// the move buttons between them and 保存.
class DisplayFieldTab : public QWidget {
    Q_OBJECT
public:
    DisplayFieldTab(GridKind kind, QWidget* parent = nullptr);

    GridKind kind() const { return kind_; }
    void setLists(const DisplayColumnLists& lists);
    QStringList displayedCaptions() const;
    QStringList availableCaptions() const;

    // 选中, 放弃, 上移, 下移
    void chooseClick();
    void dropClick();
    void upClick();
    void downClick();

    QListWidget* ListBox_show = nullptr;  // 显视列
    QListWidget* ListBox_hide = nullptr;  // 可选列
    QToolButton* SpeedButton_choose = nullptr;
    QToolButton* SpeedButton_drop = nullptr;
    QToolButton* SpeedButton_up = nullptr;
    QToolButton* SpeedButton_down = nullptr;
    QPushButton* SpeedButton_save = nullptr;

private:
    GridKind kind_;
};

// The page: five tabs, one per grid kind. Showing the page and changing the tab reload the
// active tab from the database; 保存 stores it.
class DisplayFieldEditor : public QWidget {
    Q_OBJECT
public:
    using DatabaseSource = std::function<Database*()>;

    DisplayFieldEditor(DatabaseSource database, QWidget* parent = nullptr);

    // The page comes to the front: reload the active tab.
    void openPage();
    void reloadActiveTab();
    DisplayFieldTab* tab(GridKind kind) const;
    DisplayFieldTab* activeTab() const;
    void saveClick(DisplayFieldTab* tab);

    QTabWidget* PageControl_display = nullptr;

private:
    DatabaseSource database_;
    QList<DisplayFieldTab*> tabs_;
};

} // namespace orb
