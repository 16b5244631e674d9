#pragma once

#include "core/baseinfo/DisplayColumns.h"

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
    // Whether the user may store the column lists (the right d3), asked at every 保存.
    using RightCheck = std::function<bool()>;

    DisplayFieldEditor(DatabaseSource database, RightCheck allowed, QWidget* parent = nullptr);

    // The page comes to the front: reload the active tab.
    void openPage();
    void reloadActiveTab();
    DisplayFieldTab* tab(GridKind kind) const;
    DisplayFieldTab* activeTab() const;
    void saveClick(DisplayFieldTab* tab);

    QTabWidget* PageControl_display = nullptr;

private:
    DatabaseSource database_;
    RightCheck allowed_;
    QList<DisplayFieldTab*> tabs_;
};

} // namespace orb
