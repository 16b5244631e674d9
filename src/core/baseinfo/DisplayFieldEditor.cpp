/*
 * Puts the column lists of the grid kinds into a tabbed editor, where captions move between a
 * displayed and an available list. The moves change only the list widgets; the database is read
 * when the active tab is reloaded and written when a tab's save button is clicked.
 * DisplayFieldEditor creates the tabs and holds the database source and the right check, while a
 * tab knows just its kind, its lists and its buttons. A tab change reloads the tab it lands on, so
 * moves left unsaved there give way to the stored lists once that load succeeds.
 */
#include "core/baseinfo/DisplayFieldEditor.h"

#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

QString tooFewText()
{
    return QStringLiteral("显视列不能少于3列");
}

QString savedText()
{
    return QStringLiteral("已保存了新的显视列信息.最新保存的显视信息要重启ZELVO!才能生效");
}

} // namespace

// --- DisplayFieldTab -----------------------------------------------------------------------------

DisplayFieldTab::DisplayFieldTab(GridKind kind, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
{
    const QString suffix = gridKindName(kind);
    // The kind's name tells the tabs apart; the child names below recur on each tab, so a search
    // by object name has to start from the right tab.
    setObjectName(QStringLiteral("TabSheet_") + suffix);

    ListBox_show = new QListWidget(this);
    ListBox_show->setObjectName(QStringLiteral("ListBox_show"));
    ListBox_hide = new QListWidget(this);
    ListBox_hide->setObjectName(QStringLiteral("ListBox_hide"));
    for (QListWidget* list : {ListBox_show, ListBox_hide}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setFixedWidth(scaledWidth(200, list));
    }

    auto button = [this](const char* name, Qt::ArrowType arrow, const char* hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setToolTip(QString::fromUtf8(hint));
        b->setFixedSize(28, 24);
        return b;
    };
    SpeedButton_choose = button("SpeedButton_choose", Qt::LeftArrow, "选中");
    SpeedButton_drop = button("SpeedButton_drop", Qt::RightArrow, "放弃");
    SpeedButton_up = button("SpeedButton_up", Qt::UpArrow, "上移");
    SpeedButton_down = button("SpeedButton_down", Qt::DownArrow, "下移");
    // The save button gets no handler here, because the tab has no database; DisplayFieldEditor
    // connects it.
    SpeedButton_save = new QPushButton(QStringLiteral("保存"), this);
    SpeedButton_save->setObjectName(QStringLiteral("SpeedButton_save"));

    connect(SpeedButton_choose, &QToolButton::clicked, this, &DisplayFieldTab::chooseClick);
    connect(SpeedButton_drop, &QToolButton::clicked, this, &DisplayFieldTab::dropClick);
    connect(SpeedButton_up, &QToolButton::clicked, this, &DisplayFieldTab::upClick);
    connect(SpeedButton_down, &QToolButton::clicked, this, &DisplayFieldTab::downClick);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("显视列"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("可选列"), this), 0, 2);
    grid->addWidget(ListBox_show, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QToolButton* b : {SpeedButton_choose, SpeedButton_drop, SpeedButton_up, SpeedButton_down})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(ListBox_hide, 1, 2);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(SpeedButton_save);
    grid->addLayout(saveRow, 2, 0, 1, 3);
    // The empty fourth column takes the spare width, which keeps the lists and buttons together on
    // the left.
    grid->setColumnStretch(3, 1);
}

void DisplayFieldTab::setLists(const DisplayColumnLists& lists)
{
    // Clearing also drops the selection, so the move buttons do nothing until an entry is picked
    // again.
    ListBox_show->clear();
    ListBox_show->addItems(lists.displayed);
    ListBox_hide->clear();
    ListBox_hide->addItems(lists.available);
}

namespace {

QStringList itemsOf(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The row of the selected entry, -1 without one.
int selectedRow(const QListWidget* list)
{
    // The selection is asked, not the current row, since an entry can be current without being
    // selected. Single selection mode makes the first entry the only one.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void moveAcross(QListWidget* from, QListWidget* to)
{
    const int row = selectedRow(from);
    if (row < 0)
        return;
    // takeItem releases the item from its list without deleting it and addItem hands it to the
    // other, so nothing is left to free. The entry lands at the end: a newly chosen caption
    // becomes the last column.
    to->addItem(from->takeItem(row));
}

void moveWithin(QListWidget* list, int step)
{
    const int row = selectedRow(list);
    const int target = row + step;
    // The row needs its own test: without a selection it is -1, and a step down would give target
    // 0, which looks valid.
    if (row < 0 || target < 0 || target >= list->count())
        return;
    QListWidgetItem* item = list->takeItem(row);
    // The target still fits after the removal. Moving B down in A, B, C takes row 1, leaves A, C
    // and inserts at 2, which gives A, C, B.
    list->insertItem(target, item);
    // Selecting the entry again lets repeated clicks carry the same caption further.
    list->setCurrentItem(item);
    item->setSelected(true);
}

} // namespace

QStringList DisplayFieldTab::displayedCaptions() const
{
    return itemsOf(ListBox_show);
}

QStringList DisplayFieldTab::availableCaptions() const
{
    return itemsOf(ListBox_hide);
}

void DisplayFieldTab::chooseClick()
{
    moveAcross(ListBox_hide, ListBox_show);
}

void DisplayFieldTab::dropClick()
{
    moveAcross(ListBox_show, ListBox_hide);
}

void DisplayFieldTab::upClick()
{
    moveWithin(ListBox_show, -1);
}

void DisplayFieldTab::downClick()
{
    moveWithin(ListBox_show, 1);
}

// --- DisplayFieldEditor --------------------------------------------------------------------------

DisplayFieldEditor::DisplayFieldEditor(DatabaseSource database, RightCheck allowed,
                                       QWidget* parent)
    : QWidget(parent)
    , database_(std::move(database))
    , allowed_(std::move(allowed))
{
    setObjectName(QStringLiteral("Panel_display"));
    PageControl_display = new QTabWidget(this);
    PageControl_display->setObjectName(QStringLiteral("PageControl_display"));
    for (GridKind kind : displayEditorKinds()) {
        auto* page = new DisplayFieldTab(kind, PageControl_display);
        tabs_.append(page);
        PageControl_display->addTab(page, displayEditorTab(kind));
        connect(page->SpeedButton_save, &QPushButton::clicked, this,
                [this, page] { saveClick(page); });
    }
    // Connected after the tabs are added, because the first page added to an empty tab widget
    // becomes current and emits this signal; building the editor thus reads nothing from the
    // database.
    connect(PageControl_display, &QTabWidget::currentChanged, this,
            [this] { reloadActiveTab(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl_display);
}

DisplayFieldTab* DisplayFieldEditor::tab(GridKind kind) const
{
    // A kind that has no tab gives null, so the result needs a check.
    for (DisplayFieldTab* t : tabs_) {
        if (t->kind() == kind)
            return t;
    }
    return nullptr;
}

DisplayFieldTab* DisplayFieldEditor::activeTab() const
{
    return qobject_cast<DisplayFieldTab*>(PageControl_display->currentWidget());
}

void DisplayFieldEditor::openPage()
{
    reloadActiveTab();
}

void DisplayFieldEditor::reloadActiveTab()
{
    DisplayFieldTab* page = activeTab();
    // The source is asked at each use, so no database pointer is kept between calls. Without a
    // database the tab silently keeps its lists.
    Database* db = database_ ? database_() : nullptr;
    if (!page || !db)
        return;
    try {
        // The lists are replaced only after both have been loaded, so a failed read leaves the tab
        // as it was.
        page->setLists(loadDisplayColumns(*db, page->kind()));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void DisplayFieldEditor::saveClick(DisplayFieldTab* page)
{
    Database* db = database_ ? database_() : nullptr;
    // A missing right check counts as a refusal, and a refusal ends the save without a message.
    if (!page || !db || !allowed_ || !allowed_())
        return;
    try {
        if (saveDisplayColumns(*db, page->kind(), page->displayedCaptions())
            == DisplaySave::TooFew) {
            // The lists stay as edited, so the user can add a column and save again.
            MessageBox::information(this, tooFewText());
            return;
        }
        MessageBox::information(this, savedText());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
