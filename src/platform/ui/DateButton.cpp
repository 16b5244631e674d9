#include "platform/ui/DateButton.h"

#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/FormBuilder.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

namespace orb {

DateButton::DateButton(QWidget* parent)
    : QToolButton(parent)
    , date_(Clock::today())
{
    setText(QStringLiteral("▼"));
    setFixedWidth(22);
    connect(this, &QToolButton::clicked, this, &DateButton::dropCalendar);
}

void DateButton::pick(const QDate& date)
{
    date_ = date;
    Q_EMIT datePicked(date);
}

void DateButton::pickInto(QLineEdit* edit)
{
    connect(this, &DateButton::datePicked, edit,
            [edit](const QDate& day) { edit->setText(dateText(day)); });
}

void DateButton::dropCalendar()
{
    QMenu menu(this);
    auto* calendar = new QCalendarWidget(&menu);
    calendar->setSelectedDate(date_);
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(calendar);
    menu.addAction(action);
    connect(calendar, &QCalendarWidget::clicked, &menu, [this, &menu](const QDate& date) {
        menu.close();
        pick(date);
    });
    menu.exec(mapToGlobal(QPoint(0, height())));
}

QWidget* dateField(QLineEdit*& edit, const QString& editName, DateButton*& button,
                   const QString& buttonName, QWidget* parent, int spacing)
{
    edit = namedLineEdit(editName, parent);
    edit->setReadOnly(true);
    button = named(new DateButton(parent), buttonName);
    button->pickInto(edit);
    return fieldWithButton(edit, button, parent, spacing);
}

} // namespace orb
