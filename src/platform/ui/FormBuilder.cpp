#include "platform/ui/FormBuilder.h"

#include "platform/ui/ComboBoxes.h"
#include "platform/ui/FontScale.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget* captionPair(QLabel* caption, QLabel* colon, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addStretch(1);
    caption->setParent(pair);
    colon->setParent(pair);
    line->addWidget(caption);
    line->addWidget(colon);
    return pair;
}

QLabel* headingLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = named(new QLabel(text, parent), name);
    // Four points above the 9-point text, in the unit the font is sized in.
    QFont big = scaledFont(label->font(), 13.0 / 9);
    big.setBold(true);
    label->setFont(big);
    return label;
}

QLabel* hiddenLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = named(new QLabel(text, parent), name);
    label->hide();
    return label;
}

QLineEdit* namedLineEdit(const QString& name, QWidget* parent)
{
    return named(new QLineEdit(parent), name);
}

QComboBox* namedComboBox(const QString& name, QWidget* parent, bool editable)
{
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent)
{
    return named(new QPushButton(text, parent), name);
}

QPushButton* clickOnlyButton(const QString& name, const QString& text, QWidget* parent)
{
    QPushButton* button = namedButton(name, text, parent);
    button->setAutoDefault(false);
    return button;
}

QToolButton* namedToolButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(text);
    return button;
}

QToolButton* NavigationColumn::addButton(const QString& name, const QString& text) const
{
    QToolButton* button = namedToolButton(name, text, widget);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(button);
    return button;
}

NavigationColumn navigationColumn(const QString& name, const QString& heading, int width,
                                  QWidget* parent)
{
    NavigationColumn column;
    column.widget = named(new QWidget(parent), name);
    column.widget->setFixedWidth(scaledWidth(width, column.widget));
    column.layout = new QVBoxLayout(column.widget);
    column.layout->setContentsMargins(0, 0, 0, 0);
    column.layout->setSpacing(4);
    auto* title = new QLabel(heading, column.widget);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column.layout->addWidget(title);
    return column;
}

QStackedWidget* pageStack(const QString& name, const QString& emptyPage, QWidget* parent)
{
    auto* stack = named(new QStackedWidget(parent), name);
    stack->addWidget(named(new QWidget(stack), emptyPage));
    return stack;
}

QToolButton* makeBarButton(QToolButton*& member, const char* name, const char* caption,
                           QWidget* parent)
{
    member = namedToolButton(QLatin1String(name), QString::fromUtf8(caption), parent);
    member->setAutoRaise(true);
    member->setCursor(Qt::PointingHandCursor);
    return member;
}

QToolButton* appendButton(const QString& name, QWidget* parent)
{
    return namedToolButton(name, QStringLiteral("<<"), parent);
}

QWidget* fieldWithButton(QWidget* field, QWidget* button, QWidget* parent, int spacing)
{
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(field, 1);
    row->addWidget(button);
    return pair;
}

QDateEdit* popupDateEdit(QDateEdit*& member, const QString& name, QWidget* parent)
{
    makeNamed(member, name, parent);
    member->setCalendarPopup(true);
    member->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return member;
}

QLabel* FormBuilder::heading(QLabel*& member, const char* name, const char* text)
{
    member = headingLabel(QLatin1String(name), QString::fromUtf8(text), form_);
    return member;
}

QLabel* FormBuilder::caption(const char* text)
{
    return new QLabel(QString::fromUtf8(text), form_);
}

QPushButton* FormBuilder::button(QPushButton*& member, const char* name, const char* text)
{
    member = clickOnlyButton(QLatin1String(name), QString::fromUtf8(text), form_);
    return member;
}

QToolButton* FormBuilder::tool(QToolButton*& member, const char* name, const char* text)
{
    member = namedToolButton(QLatin1String(name), QString::fromUtf8(text), form_);
    return member;
}

QLineEdit* FormBuilder::edit(QLineEdit*& member, const char* name)
{
    return makeNamed(member, QLatin1String(name), form_);
}

QLabel* FormBuilder::field(QLabel*& member, const char* name)
{
    makeNamed(member, QLatin1String(name), form_);
    member->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    member->setMinimumWidth(scaledWidth(160, member));
    member->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return member;
}

QComboBox* FormBuilder::combo(QComboBox*& member, const char* name, bool editable)
{
    member = namedComboBox(QLatin1String(name), form_, editable);
    sizeComboByLetters(member, 8);
    return member;
}

QPlainTextEdit* FormBuilder::memo(QPlainTextEdit*& member, const char* name)
{
    return makeNamed(member, QLatin1String(name), form_);
}

QLabel* FormBuilder::hidden(QLabel*& member, const char* name)
{
    member = hiddenLabel(QLatin1String(name), QString(), form_);
    return member;
}

QHBoxLayout* FormBuilder::buttonRow(QPushButton*& member, const char* name, const char* text)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button(member, name, text));
    return row;
}

} // namespace orb
