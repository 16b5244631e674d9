/*
 * Runs the modal dialog that adds a contact person to one fixed customer or edits one of that
 * customer's persons. FormShow fills the controls, formValues() reads them back, and
 * SpeedButton1Click sends the result to ContactPersonService. An edit may also concern the
 * customer's key man; the detail window behind the optional sink then gets the new numbers at
 * once. The customer cannot be changed here: its id comes from the context throughout.
 */
#include "customers/contacts/TcontactmanForm.h"

#include "core/baseinfo/OptionLists.h"
#include "customers/contacts/ContactForms.h"
#include "customers/contacts/CustomerDetailSink.h"
#include "customers/records/CustomerService.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

int openContactMan(QWidget* parent, const ContactManContext& context, ContactManMode mode)
{
    return openPreparedDialog<TcontactmanForm>(parent, context, mode);
}

QString TcontactmanForm::caption() { return QStringLiteral("联系人详情"); }

TcontactmanForm::TcontactmanForm(const ContactManContext& context, ContactManMode mode,
                                 QWidget* parent)
    : PreparedDialog(QStringLiteral("contactmanForm"), caption(), parent)
    , context_(context)
    , mode_(mode)
{
    buildForm();
}

TcontactmanForm::~TcontactmanForm() = default;

void TcontactmanForm::buildForm()
{
    FormBuilder make(this);
    auto* root = new QVBoxLayout(this);
    // One panel: 姓名, 职务, 电话, 传真 on the first line, 手机 and e-mail on the second, 备注 on the
    // third.
    auto* grid = new QGridLayout;
    // The grid has eight columns, captions in the even ones and fields in the odd ones. On the
    // later lines the fields span several: 手机 takes columns 1 to 3, e-mail 5 to 7 and 备注 1 to 7,
    // so a new column on the first line means adjusting these spans.
    grid->addWidget(make.caption("姓名："), 0, 0);
    grid->addWidget(make.edit(Edit1, "Edit1"), 0, 1);
    grid->addWidget(make.caption("职务："), 0, 2);
    grid->addWidget(make.combo(ComboBox1, "ComboBox1", true), 0, 3);
    grid->addWidget(make.caption("电话："), 0, 4);
    grid->addWidget(make.edit(Edit2, "Edit2"), 0, 5);
    grid->addWidget(make.caption("传真："), 0, 6);
    grid->addWidget(make.edit(Edit3, "Edit3"), 0, 7);
    grid->addWidget(make.caption("手机："), 1, 0);
    grid->addWidget(make.edit(Edit4, "Edit4"), 1, 1, 1, 3);
    grid->addWidget(make.caption("e-mail："), 1, 4);
    grid->addWidget(make.edit(Edit5, "Edit5"), 1, 5, 1, 3);
    grid->addWidget(make.caption("备注："), 2, 0);
    grid->addWidget(make.edit(Edit6, "Edit6"), 2, 1, 1, 7);
    root->addLayout(grid);
    root->addLayout(make.buttonRow(SpeedButton1, "SpeedButton1", "保存"));
    make.hidden(Label_custID, "Label_custID");

    connect(SpeedButton1, &QPushButton::clicked, this, &TcontactmanForm::SpeedButton1Click);
}

void TcontactmanForm::FormShow()
{
    // A failed look-up is reported without leaving the method, so the fields below are filled even
    // when the title list could not be loaded.
    try {
        replaceComboItems(ComboBox1, loadOptionList(*context_.db, QStringLiteral("职务")));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    const ContactPerson blank;
    // Both choices are existing objects, so p is a reference and not a copy. In mode Add every
    // field is therefore overwritten with the values of an empty person.
    const ContactPerson& p = mode_ == ContactManMode::Edit ? context_.person : blank;
    Edit1->setText(p.ctcname);
    setComboText(ComboBox1, p.keytitle);
    Edit2->setText(p.tel);
    Edit3->setText(p.fax);
    Edit4->setText(p.mobile);
    Edit5->setText(p.email);
    Edit6->setText(p.remark);
    // For the record only: saving takes the id from the context, not from this label.
    Label_custID->setText(QString::number(context_.custID));
}

// Leaves custID unset. The caller fills it in for an add and passes it as a separate argument for
// an edit.
ContactPerson TcontactmanForm::formValues() const
{
    ContactPerson p;
    p.ctcID = context_.person.ctcID;
    p.ctcname = Edit1->text();
    p.keytitle = ComboBox1->currentText();
    p.tel = Edit2->text();
    p.fax = Edit3->text();
    p.mobile = Edit4->text();
    p.email = Edit5->text();
    p.remark = Edit6->text();
    return p;
}

void TcontactmanForm::SpeedButton1Click()
{
    try {
        ContactPersonService persons(*context_.db);
        ContactPerson p = formValues();
        if (mode_ == ContactManMode::Add) {
            p.custID = context_.custID;
            persons.add(p, context_.customerFullName);
        } else {
            // The key man as the window shows him now: a name just changed away from his no
            // longer matches.
            const QString keyman = context_.sink ? context_.sink->shownKeyman() : QString();
            // The update must stay the left operand of &&: it has to run even without a sink, and
            // only the display depends on both conditions. With the operands swapped, a null sink
            // would skip the write itself.
            if (persons.updateWithKeymanLink(p, context_.custID, keyman) && context_.sink) {
                // The values are matched by position: phone, fax, mobile, e-mail, title.
                context_.sink->showKeymanPhones({trimmedText(p.tel), trimmedText(p.fax),
                                                 trimmedText(p.mobile), trimmedText(p.email),
                                                 trimmedText(p.keytitle)});
            }
        }
    } catch (const std::exception& e) {
        // Nothing was written; the dialog stays open with what was typed.
        reportError(this, e);
        // Leaves before the refresh and accept() below, which would close the dialog on a failed
        // save.
        return;
    }
    refreshOpener(this, context_.refreshOpener);
    accept();
}

} // namespace orb
