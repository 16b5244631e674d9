/*
 * Lets the user choose and order the columns of an export in a dialog. FormShow() fills ListBox1
 * with the captions the record kind offers; the buttons carry captions between it and ListBox2,
 * whose order from top to bottom is the export order. Nothing reaches the caller until
 * Button1Click() copies ListBox2 into the list passed in, so closing the dialog in another way
 * leaves that list alone.
 */
#include "exchange/export/TExpertItem.h"

#include "core/baseinfo/FieldInfo.h"
#include "exchange/export/DataExport.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/ListMoves.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

QStringList expertItemTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// The selected item of a list, or nothing.
QListWidgetItem* expertPicked(QListWidget* list)
{
    // An item can be current without being selected; such an item counts as no choice.
    QListWidgetItem* picked = list->currentItem();
    return picked && picked->isSelected() ? picked : nullptr;
}

} // namespace

// The dialog only borrows db and chosen, so both must outlive it. buildLayout() creates the
// buttons the connections need and the lists FormShow() fills, so it has to run before them.
TExpertItem::TExpertItem(QWidget* parent, Database& db, int tag, QListWidget* chosen)
    : QDialog(parent)
    , db_(db)
    , tag_(tag)
    , chosen_(chosen)
{
    setObjectName(QStringLiteral("ExpertItem"));
    // The dialog deletes itself on closing, as openExportChooser() holds no owner for it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("选择导出数据项"));
    buildLayout();
    connect(SpeedButton1, &QToolButton::clicked, this, &TExpertItem::SpeedButton1Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TExpertItem::SpeedButton5Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TExpertItem::SpeedButton4Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TExpertItem::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TExpertItem::SpeedButton3Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TExpertItem::SpeedButton6Click);
    connect(Button1, &QPushButton::clicked, this, &TExpertItem::Button1Click);
    FormShow();
}

void TExpertItem::buildLayout()
{
    auto* grid = new QGridLayout(this);
    // Puts the caption in row 0 and the list below it in row 1 of the given column, and sets the
    // member through the reference.
    const auto list = [this, grid](QListWidget*& member, const char* name, const char* caption,
                                   int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, column);
        member = named(new QListWidget(this), QLatin1String(name));
        member->setSelectionMode(QAbstractItemView::SingleSelection);
        member->setMinimumSize(170, 300);
        grid->addWidget(member, 1, column);
    };
    // Returns the new button, so that it can go straight into a layout.
    const auto button = [this](QToolButton*& member, const char* name, const char* text) {
        member = namedToolButton(QLatin1String(name), QString::fromUtf8(text), this);
        member->setMinimumWidth(56);
        return member;
    };
    list(ListBox1, "ListBox1", "可选项:", 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(button(SpeedButton1, "SpeedButton1", ">>"));
    moves->addWidget(button(SpeedButton5, "SpeedButton5", "<<"));
    moves->addWidget(button(SpeedButton4, "SpeedButton4", "全选"));
    moves->addStretch(1);
    grid->addLayout(moves, 1, 1);
    list(ListBox2, "ListBox2", "导出项:", 2);
    auto* order = new QVBoxLayout;
    order->addStretch(1);
    order->addWidget(button(SpeedButton2, "SpeedButton2", "上移"));
    order->addWidget(button(SpeedButton3, "SpeedButton3", "下移"));
    order->addWidget(button(SpeedButton6, "SpeedButton6", "清空"));
    order->addStretch(1);
    grid->addLayout(order, 1, 3);
    Button1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Button1"));
    grid->addWidget(Button1, 2, 2, 1, 2, Qt::AlignRight);
    // Comes last, since the size hint covers only what is already laid out.
    setFixedSize(sizeHint());
}

// Starts with nothing chosen, whatever the caller's list holds.
void TExpertItem::FormShow()
{
    ListBox1->clear();
    ListBox2->clear();
    // Tags run from 1 to 5 and kinds from 0 to 4: tag 3 gives ExportKind(2), the customers.
    // Another tag leaves both lists empty.
    if (tag_ < 1 || tag_ > exportKindCount)
        return;
    try {
        ListBox1->addItems(exportColumnCaptions(ExportKind(tag_ - 1), readUserCaptions(db_)));
    } catch (const std::exception& e) {
        // The constructor runs this before the dialog is on screen, so the report goes to the
        // parent.
        reportError(parentWidget(), e);
    }
}

void TExpertItem::SpeedButton1Click()
{
    QListWidgetItem* picked = expertPicked(ListBox1);
    if (!picked)
        return;
    // Copied before the item is deleted. takeItem() hands the item over to the caller, hence the
    // delete.
    const QString caption = picked->text();
    delete ListBox1->takeItem(ListBox1->row(picked));
    // After 全选 a caption may already be chosen: it is chosen once only.
    if (ListBox2->findItems(caption, Qt::MatchExactly).isEmpty())
        ListBox2->addItem(caption);
}

// A caption that ListBox1 lacks returns at its end, not at its former place.
void TExpertItem::SpeedButton5Click()
{
    QListWidgetItem* picked = expertPicked(ListBox2);
    if (!picked)
        return;
    const QString caption = picked->text();
    delete ListBox2->takeItem(ListBox2->row(picked));
    // The same for the offered ones, or 全选 would choose a caption twice.
    if (ListBox1->findItems(caption, Qt::MatchExactly).isEmpty())
        ListBox1->addItem(caption);
}

// Copies instead of moving: with A and B offered, both lists then hold A and B. ListBox2 is
// cleared first, so a second click does not double the captions.
void TExpertItem::SpeedButton4Click()
{
    ListBox2->clear();
    ListBox2->addItems(expertItemTexts(ListBox1));
}

// The negative step moves the caption towards the top, and so to an earlier column of the file.
void TExpertItem::SpeedButton2Click()
{
    moveSelectedItem(ListBox2, -1);
}

void TExpertItem::SpeedButton3Click()
{
    moveSelectedItem(ListBox2, 1);
}

void TExpertItem::SpeedButton6Click()
{
    ListBox2->clear();
}

// Replaces the caller's list as a whole, so confirming with nothing chosen empties it. Without a
// list the dialog just closes.
void TExpertItem::Button1Click()
{
    if (chosen_) {
        chosen_->clear();
        chosen_->addItems(expertItemTexts(ListBox2));
    }
    accept();
}

// exec() returns once the dialog is closed, so after a confirmation chosen already holds the new
// captions. The dialog has deleted itself by then, and its pointer must not be used after that
// call.
void openExportChooser(QWidget* parent, Database& db, int tag, QListWidget* chosen)
{
    auto* dialog = new TExpertItem(parent, db, tag, chosen);
    dialog->setModal(true);
    dialog->exec();
}

} // namespace orb
