/*
 * Builds the rows that the contact dialogs share and fills their lists. The builder methods create
 * controls through references to the dialog's own pointers, so a member can be used only after the
 * call that makes it. The row methods take the grid row by reference and leave it at the next free
 * row, which lets a dialog stack several blocks in one grid. The free functions work on finished
 * controls, when a dialog opens or after it has saved.
 */
#include "customers/contacts/ContactForms.h"

#include "core/baseinfo/OptionLists.h"
#include "core/session/ListSources.h"
#include "customers/contacts/ContactRules.h"
#include "customers/telephony/DialMode.h"
#include "platform/Clock.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

QToolButton* ContactFormBuilder::dialButton(QToolButton*& member, const char* name)
{
    tool(member, name, "☎");
    member->setCursor(Qt::PointingHandCursor);
    return member;
}

// Adding items to an empty combo box selects the first one. The text is therefore cleared at the
// end, so that no call length stands there unless the user enters it.
QComboBox* ContactFormBuilder::callLengths(QComboBox*& member, const char* name)
{
    combo(member, name, true);
    member->addItems(callLengthItems());
    member->setMinimumContentsLength(4);
    setComboText(member, QString());
    return member;
}

// Takes six grid rows: started at row 0, the telephone lands in row 2 and `row` ends at 6. Where
// several cells share a row, only the last one added advances it.
void ContactFormBuilder::partyRows(QGridLayout* grid, int& row, const PartyControls& c)
{
    grid->addWidget(caption("客户："), row, 0);
    grid->addWidget(field(c.customer.member, c.customer.name), row++, 1, 1, 2);
    // field() on the line before has just set the member. The font is changed on a copy and set
    // back, which keeps its family and size.
    QFont bold = c.customer.member->font();
    bold.setBold(true);
    c.customer.member->setFont(bold);
    grid->addWidget(caption("联系人："), row, 0);
    grid->addWidget(combo(c.person.member, c.person.name, true), row++, 1, 1, 2);
    grid->addWidget(caption("电话："), row, 0);
    grid->addWidget(edit(c.tel.member, c.tel.name), row, 1);
    auto* dial = new QHBoxLayout;
    dial->addWidget(dialButton(c.dialTel.member, c.dialTel.name));
    dial->addWidget(combo(c.dialMode.member, c.dialMode.name, false));
    c.dialMode.member->addItems(dialModeTexts());
    grid->addLayout(dial, row++, 2);
    grid->addWidget(caption("手机："), row, 0);
    grid->addWidget(field(c.mobile.member, c.mobile.name), row, 1);
    auto* dialMobile = new QHBoxLayout;
    dialMobile->addWidget(dialButton(c.dialMobile.member, c.dialMobile.name));
    // The stretch takes the spare width, so the button stays at the left, next to the number.
    dialMobile->addStretch(1);
    grid->addLayout(dialMobile, row++, 2);
    grid->addWidget(caption("传真："), row, 0);
    grid->addWidget(field(c.fax.member, c.fax.name), row++, 1, 1, 2);
    grid->addWidget(caption("e-mail："), row, 0);
    grid->addWidget(field(c.email.member, c.email.name), row++, 1, 1, 2);
    // The values keep one line's height whatever the rows beside them need.
    for (QLabel* value : {c.customer.member, c.mobile.member, c.fax.member, c.email.member})
        value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ContactFormBuilder::leaveConfirmation(const char* heading, const char* stepCaption,
                                           const LeaveControls& c)
{
    auto* root = new QVBoxLayout(form());
    // `this->` is needed because the parameter `heading` hides the method of that name.
    root->addWidget(this->heading(c.heading.member, c.heading.name, heading));
    auto* grid = new QGridLayout;
    grid->addWidget(caption("回访日期："), 0, 0);
    grid->addWidget(edit(c.date.member, c.date.name), 0, 1);
    // Read-only, so the user cannot type a date here.
    c.date.member->setReadOnly(true);
    grid->addWidget(popupDateEdit(c.picker.member, QLatin1String(c.picker.name), form()), 0, 2);
    grid->addWidget(caption(stepCaption), 1, 0);
    grid->addWidget(combo(c.step.member, c.step.name, true), 1, 1, 1, 2);
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button(c.confirm.member, c.confirm.name, "确认"));
    buttons->addWidget(button(c.skip.member, c.skip.name, "取消"));
    root->addLayout(buttons);
}

void showLeaveFields(QWidget* dialog, Database& db, const QString& category, QLineEdit* date,
                     QDateEdit* picker, QComboBox* step, const QString& backdate,
                     const QString& stepText)
{
    date->setText(backdate.trimmed());
    {
        // Without the blocker, setting today would emit the picker's change signal, and a handler
        // connected to it could replace the call-back date just put into the edit.
        const QSignalBlocker quiet(picker);
        picker->setDate(Clock::today());
    }
    try {
        replaceComboItems(step, loadOptionList(db, category));
    } catch (const std::exception& e) {
        reportError(dialog, e);
    }
    // Set after the list has been replaced, so that the new items cannot displace it, and outside
    // the try, so the step still appears when the list could not be read.
    setComboText(step, stepText.trimmed());
}

// Takes four grid rows: phrases, memo across all three columns, result, and call length. The
// control names are fixed here, unlike in partyRows.
void ContactFormBuilder::entryRows(QGridLayout* grid, int& row, const EntryControls& c)
{
    grid->addWidget(caption("内容记录："), row, 0);
    grid->addWidget(combo(c.phrases, "ComboBox40", false), row++, 1, 1, 2);
    grid->addWidget(memo(c.memo, "Memo3"), row++, 0, 1, 3);

    grid->addWidget(caption("联系结果："), row, 0);
    grid->addWidget(edit(c.result, "Edit20"), row, 1);
    auto* results = new QHBoxLayout;
    results->addWidget(tool(c.append, "SpeedButton53", "<<"));
    results->addWidget(combo(c.results, "ComboBox41", false), 1);
    grid->addLayout(results, row++, 2);

    grid->addWidget(caption("通话时长："), row, 0);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(callLengths(c.callLength, "ComboBox42"));
    minutes->addWidget(caption("分钟"));
    minutes->addStretch(1);
    grid->addLayout(minutes, row++, 1);
}

void refreshOpener(QWidget* dialog, const std::function<void()>& refresh)
{
    if (!refresh)
        return;
    // The exception stops here, so the caller carries on after its save as if the refresh had
    // worked.
    try {
        refresh();
    } catch (const std::exception& e) {
        reportError(dialog, e);
    }
}

// Exceptions are left to the caller. The phrases come first, so if reading them fails, the results
// box keeps what it had.
void loadEntryLists(Database& db, const QString& rep, QComboBox* phrases, QComboBox* results)
{
    replaceComboItems(phrases, loadList(db, ListSource::contactPhrases(), rep, {}));
    replaceComboItems(results, loadOptionList(db, QStringLiteral("联系结果")));
}

} // namespace orb
