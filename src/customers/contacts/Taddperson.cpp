/*
 * Runs the modal dialog that adds a contact person or edits an existing one, as the mode passed at
 * opening decides. The constructor builds the controls, FormShow blanks them or fills them from
 * the context, and SpeedButton1Click gathers them into a ContactPerson for ContactPersonService.
 * The customer is held twice, as the name in ComboBox2 and as the id in the hidden Label_custID;
 * the id is what gets stored, so code that sets the name has to set the id with it. After a
 * successful save the opener is refreshed and the dialog closes.
 */
#include "customers/contacts/Taddperson.h"

#include "core/baseinfo/OptionLists.h"
#include "customers/contacts/ContactForms.h"
#include "customers/contacts/ContactService.h"
#include "customers/records/CustomerLookup.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

int openAddPerson(QWidget* parent, const AddPersonContext& context, AddPersonMode mode)
{
    return openPreparedDialog<Taddperson>(parent, context, mode);
}

QString Taddperson::caption() { return QStringLiteral("联系人数据维护"); }

Taddperson::Taddperson(const AddPersonContext& context, AddPersonMode mode, QWidget* parent)
    : PreparedDialog(QStringLiteral("addperson"), caption(), parent)
    , context_(context)
    , mode_(mode)
{
    buildForm();
}

Taddperson::~Taddperson() = default;

// Sets the control pointers that FormShow and the handlers dereference, so it has to run in the
// constructor, before the dialog is shown.
void Taddperson::buildForm()
{
    FormBuilder make(this);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("姓名："), make.edit(Edit1, "Edit1"));
    form->addRow(QStringLiteral("职务："), make.combo(ComboBox1, "ComboBox1", true));
    form->addRow(QStringLiteral("客户全称："), make.combo(ComboBox2, "ComboBox2", true));
    form->addRow(QStringLiteral("电话："), make.edit(Edit2, "Edit2"));
    form->addRow(QStringLiteral("传真："), make.edit(Edit3, "Edit3"));
    form->addRow(QStringLiteral("手机："), make.edit(Edit4, "Edit4"));
    form->addRow(QStringLiteral("e-mail："), make.edit(Edit5, "Edit5"));
    form->addRow(QStringLiteral("备注："), make.edit(Edit6, "Edit6"));
    root->addLayout(form);
    root->addLayout(make.buttonRow(SpeedButton1, "SpeedButton1", "保存"));
    make.hidden(Label_custID, "Label_custID");
    make.hidden(Label_scope, "Label_scope");
    resize(scaledWindowSize({380, 300}, this));

    connect(SpeedButton1, &QPushButton::clicked, this, &Taddperson::SpeedButton1Click);
    onUserChange(ComboBox2, this, &Taddperson::ComboBox2Change);
}

void Taddperson::FormShow()
{
    if (mode_ == AddPersonMode::Add) {
        for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
            edit->clear();
        setComboText(ComboBox1, QString());
        setComboText(ComboBox2, QString());
        Label_custID->clear();
        Label_scope->setText(context_.viewScope);
    } else {
        const ContactPerson& p = context_.person;
        Edit1->setText(p.ctcname);
        setComboText(ComboBox1, p.keytitle);
        setComboText(ComboBox2, p.title);
        Edit2->setText(p.tel);
        Edit3->setText(p.fax);
        Edit4->setText(p.mobile);
        Edit5->setText(p.email);
        Edit6->setText(p.remark);
        // custID is optional: a person with customer 42 gives "42", one without a customer gives
        // an empty label.
        Label_custID->setText(p.custID ? QString::number(*p.custID) : QString());
    }
    // The look-ups have their own try after the fields are set: if one fails, the error is
    // reported and the dialog still opens with the person's data.
    try {
        Database& db = *context_.db;
        replaceComboItems(ComboBox2, CustomerLookup(db, context_.currentRep).names());
        replaceComboItems(ComboBox1, loadOptionList(db, QStringLiteral("职务")));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Resolves the name again after a change by the user. A name that matches no customer empties the
// label, so the id of the previous name cannot be stored with the new one.
void Taddperson::ComboBox2Change()
{
    try {
        const std::optional<qint64> custID =
            ContactPersonService(*context_.db).customerIdByFullName(ComboBox2->currentText());
        Label_custID->setText(custID ? QString::number(*custID) : QString());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Taddperson::SpeedButton1Click()
{
    try {
        const std::optional<qint64> custID = idOrNone(Label_custID->text());
        // Gets the id as well as the name, because a typed name may belong to no customer. It
        // returns nothing that is used here, so a refusal has to arrive as an exception, which
        // skips the write below.
        ContactPersonService::checkConsoleInput(Edit1->text(), ComboBox2->currentText(), custID);
        ContactPerson p;
        // No control carries the person's id; it comes from the row the opener passed in.
        p.ctcID = context_.person.ctcID;
        p.custID = custID;
        p.ctcname = Edit1->text();
        p.keytitle = ComboBox1->currentText();
        p.tel = Edit2->text();
        p.fax = Edit3->text();
        p.mobile = Edit4->text();
        p.email = Edit5->text();
        p.remark = Edit6->text();
        ContactPersonService persons(*context_.db);
        if (mode_ == AddPersonMode::Add)
            persons.add(p);
        else
            persons.update(p);
    } catch (const std::exception& e) {
        // Nothing was written; the dialog stays open with what was typed.
        reportError(this, e);
        // Without this return a failed save would go on to refresh the opener and close the
        // dialog, losing the input.
        return;
    }
    // Stands outside the try, since the person is already stored at this point.
    refreshOpener(this, context_.refreshOpener);
    accept();
}

} // namespace orb
