#include "platform/ui/OptionalDateEdit.h"

#include "platform/Clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace orb {

QDate OptionalDateEdit::emptyMarker()
{
    return QDate(1899, 12, 30);
}

OptionalDateEdit::OptionalDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(emptyMarker());
    // Shown instead of the marker; it has to be non-empty to take effect.
    setSpecialValueText(QStringLiteral(" "));
    QDateEdit::setDate(emptyMarker());
    connect(this, &QDateEdit::dateChanged, this, [this](QDate value) {
        Q_EMIT optionalDateChanged(value == emptyMarker() ? QDate() : value);
    });
}

QDate OptionalDateEdit::date() const
{
    const QDate value = QDateEdit::date();
    return value == emptyMarker() ? QDate() : value;
}

void OptionalDateEdit::setDate(const QDate& date)
{
    QDateEdit::setDate(date.isValid() && date > emptyMarker() ? date : emptyMarker());
}

bool OptionalDateEdit::isEmpty() const
{
    return QDateEdit::date() == emptyMarker();
}

void OptionalDateEdit::clear()
{
    QDateEdit::setDate(emptyMarker());
}

void OptionalDateEdit::startFromToday()
{
    QDateEdit::setDate(Clock::today());
    setCurrentSectionIndex(0);
}

void OptionalDateEdit::stepBy(int steps)
{
    // Stepping from nothing starts at today rather than at the marker.
    if (isEmpty()) {
        startFromToday();
        return;
    }
    QDateEdit::stepBy(steps);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !isEmpty()
        && lineEdit()->selectedText() == lineEdit()->text()) {
        clear();
        event->accept();
        return;
    }
    if (isEmpty() && !event->text().isEmpty() && event->text().front().isDigit()) {
        // Typing into an empty field fills it from today; the digits then overwrite the year.
        startFromToday();
        lineEdit()->setSelection(0, 4);
    }
    QDateEdit::keyPressEvent(event);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent* event)
{
    const bool wasEmpty = isEmpty();
    QDateEdit::mousePressEvent(event);
    // The calendar of an empty field opens on this month, not on the marker's.
    if (wasEmpty && calendarWidget()) {
        const QDate today = Clock::today();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

} // namespace orb
