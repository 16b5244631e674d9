#pragma once

#include <QDate>
#include <QDateEdit>

namespace orb {

// A date field whose value may be absent: it shows nothing while empty, and Delete or Backspace
// over the whole text empties it. Dates show as yyyy-MM-dd.
//
// date() and setDate() stand in for QDateEdit's own: a null QDate means "no date".
class OptionalDateEdit : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY optionalDateChanged USER true)
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& date);
    bool isEmpty() const;
    void clear() override;
    void stepBy(int steps) override;

Q_SIGNALS:
    // The date, null when the field was emptied.
    void optionalDateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Held while the field is empty; shown as blank.
    static QDate emptyMarker();
    void startFromToday();
};

} // namespace orb
