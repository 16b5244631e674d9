/*
 * Lays out a dialog as a two-column grid: the headings take row 0, each addRow the next row, and
 * finish the row after the last. A value widget is made first, by valueList or by the caller, and
 * then handed to addRow. finish has to be the last call: it does not advance the row counter, so a
 * later addRow would land on the button's row.
 */
#include "platform/ui/TickedUpdateLayout.h"

#include "platform/ui/FontScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace orb {

namespace {

QLabel* tickedUpdateHeading(QDialog* dialog, const char* name, const QString& text)
{
    auto* label = new QLabel(text, dialog);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TickedUpdateLayout::TickedUpdateLayout(QDialog* dialog, const char* leftName, const char* rightName)
    : dialog_(dialog)
    , grid_(new QGridLayout(dialog))
    , left_(tickedUpdateHeading(dialog, leftName, QStringLiteral("更新项")))
    , right_(tickedUpdateHeading(dialog, rightName, QStringLiteral("更新内容")))
{
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(8);
    grid_->addWidget(left_, 0, 0);
    grid_->addWidget(right_, 0, 1);
    grid_->setColumnMinimumWidth(0, 100);
}

QCheckBox* TickedUpdateLayout::addRow(const char* name, const char* caption, QWidget* value,
                                      QWidget* picker)
{
    auto* tick = new QCheckBox(QString::fromUtf8(caption), dialog_);
    tick->setObjectName(QLatin1String(name));
    grid_->addWidget(tick, rows_, 0);
    if (picker) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(0);
        // The value takes all the spare width, and with no spacing the picker sits directly
        // against it.
        pair->addWidget(value, 1);
        pair->addWidget(picker);
        grid_->addLayout(pair, rows_, 1);
    } else {
        grid_->addWidget(value, rows_, 1);
    }
    // The value was made before its box: the Tab key still goes from box to value.
    QWidget::setTabOrder(tick, value);
    // Continues the chain, so that Tab goes from box to value to picker.
    if (picker)
        QWidget::setTabOrder(value, picker);
    ++rows_;
    return tick;
}

QComboBox* TickedUpdateLayout::valueList(const char* name, const QStringList& items, bool editable)
{
    auto* box = new QComboBox(dialog_);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Adding items to an empty combo box selects the first; this undoes it, so a value is set only
    // by a choice.
    box->setCurrentIndex(-1);
    box->setMinimumWidth(scaledWidth(180, box));
    return box;
}

void TickedUpdateLayout::finish(QPushButton* button)
{
    button->setMinimumWidth(scaledWidth(80, button));
    grid_->addWidget(button, rows_, 1, Qt::AlignRight);
    // Holds the dialog at the layout's size hint: the user cannot resize it, and it follows when a
    // row is shown or hidden.
    grid_->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace orb
