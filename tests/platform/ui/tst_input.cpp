/*
 * Drives real key presses and focus changes through small windows to check how input fields
 * behave: Enter moving on, the focused field's colour, Enter on a login panel, number entry and a
 * date that may be empty. The tests for Enter and colour share Form, whose behaviour comes from
 * attaching InputBehaviour to its window; the others build the widgets they need. Message boxes
 * run in test mode around each test, so refusals can be counted. Focus checks need an active
 * window, so those tests show theirs and wait first.
 */
#include "platform/Clock.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/OptionalDateEdit.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace tst_input {

using orb::InputBehaviour;
using orb::MessageBox;

namespace {

// A dialog with the usual kinds of fields, in tab order.
struct Form {
    // The window is a value and the parent of the fields, so the plain pointers below stay valid
    // as long as the Form lives and need no delete.
    QDialog window;
    QLineEdit* edit;
    QComboBox* combo;
    QPlainTextEdit* memo;
    QLineEdit* last;
    QDateEdit* date;

    // With attach set to false the same fields are built without InputBehaviour, which gives a
    // window to compare against.
    explicit Form(bool attach = true)
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("潜在"), QStringLiteral("成交")});
        memo = new QPlainTextEdit(&window);
        last = new QLineEdit(&window);
        date = new QDateEdit(&window);
        // Qt's default tab order is the order of creation, and the list repeats it so that the
        // layout matches. StrongFocus lets each field take focus by Tab as well as by click.
        for (QWidget* w : std::initializer_list<QWidget*>{edit, combo, memo, last, date}) {
            w->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(w);
        }
        if (attach)
            InputBehaviour::attach(&window);
    }

    // The result must be checked: without an active window QApplication::focusWidget() does not
    // report the field that setFocus() chose.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Reads the widget's own current palette, so a colour set on that one widget shows up here, unlike
// in QApplication::palette().
QColor base(const QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

} // namespace

class TestInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { MessageBox::setTestMode(true); }
    // Runs after a failed test too, so neither test mode nor a clock fixed by a test carries over
    // into the next one.
    void cleanup()
    {
        MessageBox::setTestMode(false);
        orb::Clock::release();
    }

    void focusColourIsTheStoredLightGreen()
    {
        QCOMPARE(InputBehaviour::focusColour(), QColor(0x8C, 0xFF, 0xC6));
    }

    void enterMovesToTheNextFieldExceptInMemos()
    {
        Form form;
        QVERIFY(form.show());
        form.edit->setFocus();
        QTest::keyClick(form.edit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.combo);
        // Keypad Enter is a key code of its own in Qt, apart from Return, so both are tried.
        QTest::keyClick(form.combo, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), form.memo);

        QTest::keyClicks(form.memo, QStringLiteral("first"));
        QTest::keyClick(form.memo, Qt::Key_Return);
        QTest::keyClicks(form.memo, QStringLiteral("second"));
        QCOMPARE(QApplication::focusWidget(), form.memo);
        QCOMPARE(form.memo->toPlainText(), QStringLiteral("first\nsecond"));

        // Focus is set by hand because Return in the memo adds a line and does not leave it.
        form.last->setFocus();
        QTest::keyClick(form.last, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.date);
        // The key itself never reaches the field it left.
        QVERIFY(form.last->text().isEmpty());
    }

    void enterIsLeftAloneInOtherWindows()
    {
        Form form(false);
        QVERIFY(form.show());
        form.edit->setFocus();
        QTest::keyClick(form.edit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.edit);
        QCOMPARE(base(form.edit), QApplication::palette(form.edit).color(QPalette::Base));
    }

    // Covers fields that turn green, two that do not (the date field and one passed to
    // keepColours), and the restoring of the earlier colour when focus leaves.
    void focusedFieldTurnsGreenAndBack()
    {
        Form form;
        QLineEdit* own = new QLineEdit(&form.window);
        InputBehaviour::keepColours(own);
        form.window.layout()->addWidget(own);
        QVERIFY(form.show());
        const QColor green = InputBehaviour::focusColour();
        const QColor plain = QApplication::palette(form.edit).color(QPalette::Base);
        // Were the two colours equal, the checks below could not tell a focused field from an
        // unfocused one.
        QVERIFY(plain != green);

        for (QWidget* field : std::initializer_list<QWidget*>{form.edit, form.combo, form.memo}) {
            field->setFocus();
            QCOMPARE(base(field), green);
        }
        // Only the focused field is green.
        QCOMPARE(base(form.edit), plain);
        // Focus now rests on the memo, the last field in the loop, so the edit and the combo must
        // both have gone back.
        QCOMPARE(base(form.combo), plain);

        form.date->setFocus();
        QVERIFY(base(form.date) != green);
        QCOMPARE(base(form.memo), plain);
        own->setFocus();
        QVERIFY(base(own) != green);

        // A field with a colour of its own gets that colour back.
        QPalette yellow = form.last->palette();
        // The colour is set while the field is unfocused, after attach has run, so the restored
        // value has to be the one in place when focus arrived and not the application's default.
        yellow.setColor(QPalette::Base, QColor(0xFE, 0xFB, 0xCF));
        form.last->setPalette(yellow);
        form.last->setFocus();
        QCOMPARE(base(form.last), green);
        form.edit->setFocus();
        QCOMPARE(base(form.last), QColor(0xFE, 0xFB, 0xCF));
    }

    // Login needs both texts; a user name of two spaces counts as missing, as the last row shows.
    void enterOnTheLoginPanel_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("logsIn");
        QTest::newRow("both filled") << QStringLiteral("张三") << QStringLiteral("pw") << true;
        QTest::newRow("no user name") << QString() << QStringLiteral("pw") << false;
        QTest::newRow("no password") << QStringLiteral("张三") << QString() << false;
        QTest::newRow("blanks only") << QStringLiteral("  ") << QStringLiteral("pw") << false;
    }
    void enterOnTheLoginPanel()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, logsIn);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* Edit10 = new QLineEdit(user, &window);
        auto* Edit26 = new QLineEdit(password, &window);
        auto* SpeedButton100 = new QPushButton(QStringLiteral(" 登 陆 "), &window);
        layout->addWidget(Edit10);
        layout->addWidget(Edit26);
        layout->addWidget(SpeedButton100);
        InputBehaviour::attach(&window);
        // The hook decides what Enter does in this window: it clicks the button when both fields
        // are filled, and otherwise moves focus to the second field.
        InputBehaviour::setEnterHook(&window,
                                     InputBehaviour::loginOnEnter(Edit10, Edit26, SpeedButton100));
        QSignalSpy clicked(SpeedButton100, &QPushButton::clicked);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Edit10->setFocus();
        QTest::keyClick(Edit10, Qt::Key_Return);
        QCOMPARE(clicked.size(), logsIn ? 1 : 0);
        // Focus stays in the first field after a login. In the refused cases it lands in Edit26,
        // even when that field is filled and the user name is what is missing.
        QCOMPARE(QApplication::focusWidget(), logsIn ? Edit10 : Edit26);
    }

    // Refused counts the rejected keystrokes, one message each: "-1,5" loses the minus and the
    // comma, leaving "15" with 2 refusals, while "1.2.3" loses just its second point and becomes
    // "1.23".
    void numberFieldsTakeDigitsAndOnePoint_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("refused");
        QTest::newRow("integer") << "1200" << "1200" << 0;
        QTest::newRow("decimal") << "12.50" << "12.50" << 0;
        QTest::newRow("letter") << "1a2" << "12" << 1;
        QTest::newRow("minus and comma") << "-1,5" << "15" << 2;
        QTest::newRow("second point") << "1.2.3" << "1.23" << 1;
        QTest::newRow("leading point") << ".5." << ".5" << 1;
    }
    void numberFieldsTakeDigitsAndOnePoint()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, refused);
        QLineEdit edit;
        orb::attachNumberInput(&edit);
        // Empties the record of messages so that the count below covers this row's typing alone.
        MessageBox::clearShown();
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), text);
        QCOMPARE(MessageBox::shown().size(), refused);
        for (const MessageBox::Shown& shown : MessageBox::shown())
            QCOMPARE(shown.text, QStringLiteral("只能输入整数或小数."));
        // What is left always reads as a number.
        bool ok = false;
        edit.text().toDouble(&ok);
        QVERIFY(ok);
    }

    // Text that arrives in one piece is taken or refused whole: ".3" after "12.5" would make a
    // second point, so nothing of it is inserted.
    void numberFieldRefusesPastedText()
    {
        QLineEdit edit;
        orb::attachNumberInput(&edit);
        edit.insert(QStringLiteral("12.5"));
        edit.insert(QStringLiteral(".3"));
        QCOMPARE(edit.text(), QStringLiteral("12.5"));
        // validate() takes its text and position by non-const reference, so both have to be
        // variables.
        int pos = 0;
        QString pasted = QStringLiteral("3.1.4");
        QCOMPARE(edit.validator()->validate(pasted, pos), QValidator::Invalid);
    }

    void dateFieldMayBeEmpty()
    {
        // A fixed today makes the results of stepping and of typing into the empty field
        // predictable.
        orb::Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        orb::OptionalDateEdit edit;
        QVERIFY(edit.isEmpty());
        QVERIFY(edit.date().isNull());
        QVERIFY(edit.text().trimmed().isEmpty());

        QSignalSpy changed(&edit, &orb::OptionalDateEdit::optionalDateChanged);
        edit.setDate(QDate(2024, 3, 5));
        QCOMPARE(edit.date(), QDate(2024, 3, 5));
        QCOMPARE(edit.text(), QStringLiteral("2024-03-05"));
        // Reading through the property system checks the route that code binding to a property by
        // name would take.
        QCOMPARE(edit.property("date").toDate(), QDate(2024, 3, 5));

        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QVERIFY(edit.isEmpty());
        QVERIFY(edit.date().isNull());
        // One signal came from setDate and one from the deletion; the second carries a null date,
        // which is how a listener learns that the field was emptied.
        QCOMPARE(changed.size(), 2);
        QVERIFY(changed.last().first().toDate().isNull());

        // Stepping from nothing starts at today.
        edit.stepBy(1);
        QCOMPARE(edit.date(), QDate(2024, 6, 15));

        edit.setDate(QDate());
        QVERIFY(edit.isEmpty());
        // Typing into the empty field starts from today, 2024-06-15: the four digits replace the
        // year, and month and day stay, giving 2023-06-15.
        QTest::keyClicks(&edit, QStringLiteral("2023"));
        QCOMPARE(edit.date(), QDate(2023, 6, 15));
    }
};

ORB_TEST(TestInput)
} // namespace tst_input
#include "tst_input.moc"
