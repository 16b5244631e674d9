#pragma once

#include <QDate>
#include <QToolButton>

class QLineEdit;

namespace orb {

// A small button that drops a calendar and reports the picked day.
class DateButton : public QToolButton {
    Q_OBJECT
public:
    explicit DateButton(QWidget* parent = nullptr);
    QDate date() const { return date_; }
    void setDate(const QDate& date) { date_ = date; }
    // As if the user picked `date` from the calendar.
    void pick(const QDate& date);
    // Each picked day is written into `edit` as the program shows dates.
    void pickInto(QLineEdit* edit);

Q_SIGNALS:
    void datePicked(const QDate& date);

private:
    void dropCalendar();
    QDate date_;
};

// A read-only date field with its button beside it, the button picking into the field.
QWidget* dateField(QLineEdit*& edit, const QString& editName, DateButton*& button,
                   const QString& buttonName, QWidget* parent, int spacing = 2);

} // namespace orb
