#pragma once

#include "platform/ui/FormBuilder.h"

#include <QString>

#include <functional>

class QGridLayout;

namespace orb {

class Database;

// The contact dialogs' own pieces beside the common controls: dial buttons, call lengths and the
// rows the contact forms share.
class ContactFormBuilder : public FormBuilder {
public:
    using FormBuilder::FormBuilder;

    // A dial button beside a number; the telephony part gives it its handler.
    QToolButton* dialButton(QToolButton*& member, const char* name);
    // 通话时长: the call lengths, free text allowed.
    QComboBox* callLengths(QComboBox*& member, const char* name);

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
    // The customer with its contact person and numbers, in a grid of three columns: 客户 in bold,
    // 联系人, 电话 with its dial button and the dial mode, 手机 with its dial button, 传真 and
    // e-mail. The platforms give their own control names.
    template <typename T>
    struct Named {
        T*& member;
        const char* name;
    };
    struct PartyControls {
        Named<QLabel> customer;
        Named<QComboBox> person;
        Named<QLineEdit> tel;
        Named<QToolButton> dialTel;
        Named<QComboBox> dialMode;
        Named<QLabel> mobile;
        Named<QToolButton> dialMobile;
        Named<QLabel> fax;
        Named<QLabel> email;
    };
    void partyRows(QGridLayout* grid, int& row, const PartyControls& controls);
    // The whole form of a platform's leave confirmation: its heading, 回访日期 (read-only) with
    // its date picker, the step box under its caption, and 确认 and 取消.
    struct LeaveControls {
        Named<QLabel> heading;
        Named<QLineEdit> date;
        Named<QDateEdit> picker;
        Named<QComboBox> step;
        Named<QPushButton> confirm;
        Named<QPushButton> skip;
    };
    void leaveConfirmation(const char* heading, const char* stepCaption,
                           const LeaveControls& controls);
};

// A leave confirmation's fields as it opens: the platform's call-back date, the picker on today,
// the step box with its option list (category) and the platform's step.
void showLeaveFields(QWidget* dialog, Database& db, const QString& category, QLineEdit* date,
                     QDateEdit* picker, QComboBox* step, const QString& backdate,
                     const QString& stepText);

// Runs an opener's refresh after a save; a failure is shown over the dialog (the save stands).
void refreshOpener(QWidget* dialog, const std::function<void()>& refresh);

// The lists of a contact-record entry, read when the window opens: the rep's phrases and the
// option list 联系结果.
void loadEntryLists(Database& db, const QString& rep, QComboBox* phrases, QComboBox* results);

} // namespace orb
