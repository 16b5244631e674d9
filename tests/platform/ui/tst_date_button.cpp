#include "platform/Clock.h"
#include "platform/ui/DateButton.h"
#include "support/ModalDialogs.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace tst_date_button {

using orb::Clock;
using orb::DateButton;
using orb::test::whenPopupShown;

namespace {

const QDate today(2024, 6, 15);

// A date field with its button, the button picking into the field.
struct DateField {
    QWidget window;
    QLineEdit* edit;
    DateButton* button;

    DateField()
    {
        auto* row = new QHBoxLayout(&window);
        edit = new QLineEdit(&window);
        button = new DateButton(&window);
        button->pickInto(edit);
        row->addWidget(edit);
        row->addWidget(button);
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// The calendar of a dropped pop-up.
QCalendarWidget* calendarOf(QWidget* popup)
{
    return popup ? popup->findChild<QCalendarWidget*>() : nullptr;
}

// Clicks `day` in the calendar as the user does: it is brought to the page, then its cell is
// clicked.
void clickDay(QCalendarWidget* calendar, const QDate& day)
{
    calendar->setSelectedDate(day);
    auto* cells = calendar->findChild<QTableView*>();
    QVERIFY(cells);
    const QRect cell = cells->visualRect(cells->currentIndex());
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestDateButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(today, QTime(9, 0))); }
    void cleanup() { Clock::release(); }

    void pickedDayLandsInTheField_data()
    {
        QTest::addColumn<QDate>("shownOn"); // invalid: the button keeps its own day, today
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QString>("text");
        QTest::newRow("from today") << QDate() << QDate(2024, 6, 20) << QStringLiteral("2024-06-20");
        QTest::newRow("earlier month") << QDate(2024, 3, 9) << QDate(2024, 3, 2)
                                       << QStringLiteral("2024-03-02");
        QTest::newRow("into the next year") << QDate(2023, 12, 31) << QDate(2024, 1, 1)
                                            << QStringLiteral("2024-01-01");
    }

    // The calendar drops on the button's day; a day clicked there closes it, lands in the field
    // as the program writes dates, and is where the next drop opens.
    void pickedDayLandsInTheField()
    {
        QFETCH(QDate, shownOn);
        QFETCH(QDate, picked);
        QFETCH(QString, text);
        DateField field;
        QVERIFY(field.show());
        if (shownOn.isValid())
            field.button->setDate(shownOn);
        QSignalSpy reported(field.button, &DateButton::datePicked);

        QDate opened;
        bool closedByClick = false;
        whenPopupShown([&](QWidget* popup) {
            if (QCalendarWidget* calendar = calendarOf(popup)) {
                opened = calendar->selectedDate();
                clickDay(calendar, picked);
                closedByClick = !popup->isVisible();
            }
            popup->close(); // a failed click must not leave the test waiting
        });
        QTest::mouseClick(field.button, Qt::LeftButton);

        QCOMPARE(opened, shownOn.isValid() ? shownOn : today);
        QVERIFY(closedByClick);
        QCOMPARE(field.edit->text(), text);
        QCOMPARE(field.button->date(), picked);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().toDate(), picked);

        opened = {};
        whenPopupShown([&](QWidget* popup) {
            if (QCalendarWidget* calendar = calendarOf(popup))
                opened = calendar->selectedDate();
            popup->close();
        });
        QTest::mouseClick(field.button, Qt::LeftButton);
        QCOMPARE(opened, picked);
    }

    // Closing the calendar without a click picks nothing: the field keeps its text.
    void closedCalendarLeavesTheField()
    {
        DateField field;
        QVERIFY(field.show());
        field.edit->setText(QStringLiteral("2024-01-05"));
        QSignalSpy reported(field.button, &DateButton::datePicked);

        bool dropped = false;
        bool closedByEscape = false;
        whenPopupShown([&](QWidget* popup) {
            dropped = calendarOf(popup) != nullptr;
            QTest::keyClick(popup, Qt::Key_Escape);
            closedByEscape = !popup->isVisible();
            popup->close();
        });
        QTest::mouseClick(field.button, Qt::LeftButton);

        QVERIFY(dropped);
        QVERIFY(closedByEscape);
        QCOMPARE(field.edit->text(), QStringLiteral("2024-01-05"));
        QCOMPARE(field.button->date(), today);
        QVERIFY(reported.isEmpty());
    }

    // Every field a button picks into takes the day; pick() is the user's click.
    void pickWritesEveryField()
    {
        DateField field;
        auto* second = new QLineEdit(&field.window);
        field.button->pickInto(second);
        field.button->pick(QDate(2025, 2, 28));
        QCOMPARE(field.edit->text(), QStringLiteral("2025-02-28"));
        QCOMPARE(second->text(), QStringLiteral("2025-02-28"));
        QCOMPARE(field.button->date(), QDate(2025, 2, 28));
    }
};

ORB_TEST(TestDateButton)
} // namespace tst_date_button
#include "tst_date_button.moc"
