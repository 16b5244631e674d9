#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace orb {

class Database;

// Makes the controls of the contact dialogs: each gets its member and its original name as
// objectName, parented to the dialog.
class FormBuilder {
public:
    explicit FormBuilder(QWidget* form) : form_(form) {}

    QLabel* heading(QLabel*& member, const char* name, const char* text);
    QLabel* caption(const char* text);
    QPushButton* button(QPushButton*& member, const char* name, const char* text);
    QToolButton* tool(QToolButton*& member, const char* name, const char* text);
    // A dial button beside a number; the telephony part gives it its handler.
    QToolButton* dialButton(QToolButton*& member, const char* name);
    QLineEdit* edit(QLineEdit*& member, const char* name);
    // A read-only value drawn like a field.
    QLabel* field(QLabel*& member, const char* name);
    QComboBox* combo(QComboBox*& member, const char* name, bool editable);
    // 通话时长: the call lengths, free text allowed.
    QComboBox* callLengths(QComboBox*& member, const char* name);
    QPlainTextEdit* memo(QPlainTextEdit*& member, const char* name);
    QLabel* hidden(QLabel*& member, const char* name);

    // The rows of a contact-record entry, in a grid of three columns: 内容记录 with the phrase
    // list ComboBox40 and the memo Memo3, 联系结果 Edit20 with "<<" SpeedButton53 and the result
    // list ComboBox41, and 通话时长 ComboBox42 分钟.
    struct EntryControls {
        QComboBox*& phrases;
        QPlainTextEdit*& memo;
        QLineEdit*& result;
        QToolButton*& append;
        QComboBox*& results;
        QComboBox*& callLength;
    };
    void entryRows(QGridLayout* grid, int& row, const EntryControls& controls);
    // A row with one button on the right.
    QHBoxLayout* buttonRow(QPushButton*& member, const char* name, const char* text);

private:
    QWidget* form_;
};

// Runs `handler` when the user types into an editable drop-down or chooses one of its items.
template <typename Receiver, typename Handler>
void onUserChange(QComboBox* box, Receiver* receiver, Handler handler)
{
    QObject::connect(box, &QComboBox::activated, receiver, handler);
    if (QLineEdit* typed = box->lineEdit())
        QObject::connect(typed, &QLineEdit::textEdited, receiver, handler);
}

// Runs an opener's refresh after a save; a failure is shown over the dialog (the save stands).
void refreshOpener(QWidget* dialog, const std::function<void()>& refresh);

// The lists of a contact-record entry, read when the window opens: the rep's phrases and the
// option list 联系结果.
void loadEntryLists(Database& db, const QString& rep, QComboBox* phrases, QComboBox* results);

} // namespace orb
