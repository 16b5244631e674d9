/*
 * Fills a console's search box row by row: each method sets up its controls, hands them back
 * through the caller's pointer references and appends them to one form layout. Rows therefore
 * stand in the order of the calls, and find() has to come last for its button to be at the foot.
 * The controls end up as children of the box, which frees them; SearchRows keeps plain pointers
 * and can go once the rows are built.
 */
#include "platform/ui/SearchRows.h"

#include "platform/ui/FontScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <tuple>

namespace orb {

void styleConsoleTabs(QTabWidget* pages)
{
    pages->setDocumentMode(true);
    pages->tabBar()->setDrawBase(false);
    // On the tab bar alone: a style sheet on the tab widget would restyle every widget of its
    // pages, and each widget added later, which makes building a console several times dearer.
    pages->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid transparent; border-radius: 2px; padding: 3px 8px;"
        " margin-right: 2px; background: transparent; }"
        "QTabBar::tab:hover { border-color: #9BB7E0; }"
        "QTabBar::tab:selected { background: #FFE38A; border-color: #D9A400; font-weight: bold; }"));
}

SearchRows::SearchRows(QGroupBox* box)
    : box_(box)
    , form_(new QFormLayout(box))
{
    form_->setContentsMargins(4, 6, 4, 4);
    form_->setHorizontalSpacing(2);
    form_->setVerticalSpacing(4);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

QLineEdit* SearchRows::edit(const char* label, QLineEdit*& member, const char* name)
{
    form_->addRow(QString::fromUtf8(label), makeNamed(member, name, box_));
    return member;
}

QComboBox* SearchRows::list(const char* label, QComboBox*& member, const char* name,
                            const QStringList& items)
{
    makeNamed(member, name, box_);
    member->setEditable(true);
    // Typed text stays a filter value; with the default policy, pressing Enter would add it to the
    // list as a new item.
    member->setInsertPolicy(QComboBox::NoInsert);
    member->addItems(items);
    // A combo box selects its first item when items are added to an empty one, which would start
    // the console with a filter already set.
    member->setCurrentIndex(-1);
    form_->addRow(QString::fromUtf8(label), member);
    return member;
}

// The list starts without items here. A caller that adds some later gets the first one selected,
// as list() would without its index reset, and has to clear the index itself.
QComboBox* SearchRows::captionedList(QLabel*& caption, const char* captionName, const char* text,
                                     QComboBox*& member, const char* name)
{
    makeNamed(caption, captionName, box_)->setText(QString::fromUtf8(text));
    makeNamed(member, name, box_);
    member->setEditable(true);
    member->setInsertPolicy(QComboBox::NoInsert);
    form_->addRow(caption, member);
    return member;
}

void SearchRows::dateRange(QCheckBox*& tick, const char* tickName, QComboBox*& kind,
                           const char* kindName, QDateEdit*& from, const char* fromName,
                           QDateEdit*& to, const char* toName, const QStringList& kinds)
{
    auto* row = new QWidget(box_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(makeNamed(tick, tickName, row));
    layout->addWidget(makeNamed(kind, kindName, row), 1);
    kind->addItems(kinds);
    // Added without a label, the row spans both columns of the form.
    form_->addRow(row);
    // The tuples carry the addresses of from and to, so *member is the caller's own variable. With
    // the pointers themselves in the tuples, popupDateEdit would be given a copy local to the
    // loop.
    for (auto [member, name, label] : {std::tuple{&from, fromName, "从："},
                                       std::tuple{&to, toName, "到："}}) {
        form_->addRow(QString::fromUtf8(label),
                      popupDateEdit(*member, QLatin1String(name), box_));
    }
}

void SearchRows::custom(QComboBox*& item, const char* itemName, QLineEdit*& text,
                        const char* textName)
{
    form_->addRow(QStringLiteral("自定查询项："), makeNamed(item, itemName, box_));
    form_->addRow(QStringLiteral("内容："), makeNamed(text, textName, box_));
}

void SearchRows::find(QToolButton*& member, const char* name)
{
    makeBarButton(member, name, "查找", box_);
    member->setAutoRaise(false);
    member->setMinimumWidth(scaledWidth(70, member));
    auto* row = new QHBoxLayout;
    // The stretch takes the free width and pushes the button to the right edge.
    row->addStretch(1);
    row->addWidget(member);
    form_->addRow(row);
}

} // namespace orb
