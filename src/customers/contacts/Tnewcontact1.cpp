/*
 * Shows a small form for one contact record, prefilled with the customer and contact person its
 * opener supplies, and stores what the user enters. The constructor builds the controls, FormShow
 * fills them and loads the choice lists, and the save handler collects the fields into a record
 * for ContactService. The ids travel through two hidden labels that FormShow writes and the save
 * reads back, so FormShow has to run before a save. A failed save leaves the dialog open; a
 * successful one refreshes the opener and then accepts.
 */
#include "customers/contacts/Tnewcontact1.h"

#include "customers/contacts/ContactForms.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/contacts/ContactRules.h"
#include "customers/contacts/ContactService.h"
#include "platform/Clock.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

int openNewContact1(QWidget* parent, const NewContact1Context& context, NewContact1Mode mode)
{
    return openPreparedDialog<Tnewcontact1>(parent, context, mode);
}

QString Tnewcontact1::caption() { return QStringLiteral("新联系记录"); }

Tnewcontact1::Tnewcontact1(const NewContact1Context& context, NewContact1Mode mode,
                           QWidget* parent)
    : PreparedDialog(QStringLiteral("newcontact1"), caption(), parent)
    , context_(context)
    , mode_(mode)
{
    buildForm();
}

Tnewcontact1::~Tnewcontact1() = default;

void Tnewcontact1::buildForm()
{
    ContactFormBuilder make(this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(make.heading(Label1, "Label1", "添加联系记录"));

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    grid->addWidget(make.caption("客户："), row, 0);
    // The row counter moves on with the last widget of a row, so the caption before it lands
    // beside its field. The builder also sets the member handed to it, which is why Edit1 can be
    // used straight afterwards.
    grid->addWidget(make.edit(Edit1, "Edit1"), row++, 1, 1, 2);
    Edit1->setReadOnly(true);
    grid->addWidget(make.caption("联系人："), row, 0);
    grid->addWidget(make.combo(ComboBox39, "ComboBox39", true), row++, 1);
    // Two rows are taken by now, so the shared entry rows start at row 2.
    make.entryRows(grid, row, {ComboBox40, Memo3, Edit20, SpeedButton53, ComboBox41, ComboBox42});
    root->addLayout(grid, 1);
    root->addLayout(make.buttonRow(SpeedButton1, "SpeedButton1", "保存"));
    make.hidden(Label182, "Label182");
    make.hidden(Label438, "Label438");
    resize(scaledWindowSize({480, 400}, this));

    connect(SpeedButton1, &QPushButton::clicked, this, &Tnewcontact1::SpeedButton1Click);
    connect(SpeedButton53, &QToolButton::clicked, this, &Tnewcontact1::SpeedButton53Click);
    // activated comes from a choice by the user, so the text FormShow puts into the box does not
    // add a phrase to the note.
    connect(ComboBox40, &QComboBox::activated, this, &Tnewcontact1::ComboBox40Change);
}

void Tnewcontact1::FormShow()
{
    // The texts are set before the database is read: if the lists cannot be loaded, the error is
    // reported over a form that already shows its customer and preset contact person.
    Label182->setText(QString::number(context_.custID));
    if (mode_ == NewContact1Mode::Opportunity && context_.optyID)
        Label438->setText(QString::number(*context_.optyID));
    Edit1->setText(context_.customer.trimmed());
    setComboText(ComboBox39, context_.contactman.trimmed());
    setComboText(ComboBox40, QString());
    setComboText(ComboBox41, QString());
    setComboText(ComboBox42, QString());
    Edit20->clear();
    Memo3->clear();
    Memo3->setFocus();
    try {
        Database& db = *context_.db;
        replaceComboItems(ComboBox39, ContactPersonService(db).personNames(context_.custID));
        loadEntryLists(db, context_.currentRep, ComboBox40, ComboBox41);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcontact1::ComboBox40Change()
{
    Memo3->setPlainText(contentAfterPhrase(Memo3->toPlainText(), ComboBox40->currentText()));
}

void Tnewcontact1::SpeedButton53Click()
{
    Edit20->setText(appendResult(Edit20->text(), ComboBox41->currentText()));
}

void Tnewcontact1::SpeedButton1Click()
{
    try {
        NewContactRecord record;
        record.custID = idOrNone(Label182->text()).value_or(0);
        // The opportunity id is read back in the same mode in which FormShow wrote it; in the
        // other mode the record carries none.
        if (mode_ == NewContact1Mode::Opportunity)
            record.optyID = idOrNone(Label438->text());
        record.nameshort = Edit1->text();
        record.contactman = ComboBox39->currentText();
        record.saywords = Memo3->toPlainText();
        record.result = Edit20->text();
        record.calltime = ComboBox42->currentText();
        ContactService(*context_.db, context_.currentRep).insert(record, Clock::now());
    } catch (const std::exception& e) {
        // Nothing was written; the dialog stays open with what was typed.
        reportError(this, e);
        return;
    }
    // Reached after the insert has returned, since the error path leaves above. The opener is
    // refreshed while this dialog still exists, because accept ends it.
    refreshOpener(this, context_.refreshOpener);
    accept();
}

} // namespace orb
