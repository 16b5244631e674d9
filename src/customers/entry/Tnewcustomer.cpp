/*
 * Runs the new-customer dialog from opening to closing. An opener checks the connection and, for
 * some modes, the right to add; the first showing then loads lists, captions and presets into the
 * controls. From there the controls hold the data: showFormValues writes a NewCustomerForm into
 * them and formValues reads one back for the save. newCustomerInsertMode and inserted_ decide
 * together whether a save inserts or updates, while two hidden edits carry a review request from
 * the duplicate list to the save. Closing goes through done, which lets the opener refresh itself
 * once.
 */
#include "customers/entry/Tnewcustomer.h"

#include "core/baseinfo/FieldCaption.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/reminders/ReminderService.h"
#include "customers/entry/Tchecksame.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

namespace {

QDate dateOf(const QLineEdit* edit)
{
    return dateFromText(edit->text());
}

} // namespace

// --- Openers ----------------------------------------------------------------------------------

int openNewCustomer(QWidget* parent, const NewCustomerContext& context, NewCustomerMode mode)
{
    // The dialog dereferences the connection without testing it, so a context lacking one is
    // turned away before anything is built.
    if (!context.db)
        return QDialog::Rejected;
    // The dialog lives on the stack: exec blocks until it closes, and it is destroyed on return
    // together with its query and entry object.
    Tnewcustomer dialog(context, mode, parent);
    return dialog.exec();
}

// matlID stays 0 and both callbacks stay empty here; an opener that needs them has to set them on
// the returned context.
NewCustomerContext newCustomerContext(AppContext& appContext)
{
    NewCustomerContext context;
    context.db = appContext.database();
    context.currentRep = appContext.session().currentRep();
    context.dataModule = &appContext.dataModule1();
    return context;
}

int openNewCustomer(QWidget* parent, AppContext& appContext, NewCustomerMode mode,
                    std::function<void()> refreshOpener)
{
    NewCustomerContext context = newCustomerContext(appContext);
    context.refreshOpener = std::move(refreshOpener);
    Database* db = context.db;
    // This test has to come before the rights check, which dereferences the pointer.
    if (!db)
        return QDialog::Rejected;
    try {
        // The button is disabled without the right; the action checks it again.
        if ((mode == NewCustomerMode::Toolbar || mode == NewCustomerMode::Console)
            && !NewCustomerEntry(*db, context.currentRep).mayAddCustomer())
            return QDialog::Rejected;
    } catch (const std::exception& e) {
        // If the right can't be read, the dialog stays closed, just as when the right is missing.
        reportError(parent, e);
        return QDialog::Rejected;
    }
    // The NewCustomerContext argument selects the other overload, so this isn't a recursive call.
    return openNewCustomer(parent, context, mode);
}

// --- Dialog -----------------------------------------------------------------------------------

QString Tnewcustomer::caption() { return MessageBox::defaultCaption(); }
QString Tnewcustomer::savingCaption() { return caption() + QStringLiteral("----正在存入数据......"); }
QString Tnewcustomer::searchingCaption() { return caption() + QStringLiteral("----正在查找......"); }

// exec shows the dialog through this override, which makes it the place for first-show work. The
// flag limits that work to the first showing, so hiding and showing again keeps what was typed.
void Tnewcustomer::setVisible(bool visible)
{
    // The presets go in before the window appears, so that its first layout fits them.
    if (visible && !shown_) {
        shown_ = true;
        FormShow();
        centreOnDesktop(this);
    }
    QDialog::setVisible(visible);
}

// The order matters: lists and captions first, then the form values, then the rep picks.
// applyCaptions clears the field drop-downs and showFormValues overwrites ComboBox4, so running
// either later would lose values already set. An error is reported and the dialog stays open with
// whatever was filled by then.
void Tnewcustomer::FormShow()
{
    const QDate today = Clock::today();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    DateTimePicker3->setDate(today);
    try {
        fillLists();
        applyCaptions();
        if (mode_ == NewCustomerMode::RawData) {
            Label_matlID->setText(QString::number(context_.matlID));
            const std::optional<NewCustomerForm> raw = entry_->fromRawData(context_.matlID, today);
            // The blank form goes in even for a raw-data record. It resets the save state and the
            // boxes showFormValues doesn't touch, and it is what remains when the record doesn't
            // exist.
            clearForAnotherCustomer();
            if (raw) {
                NewCustomerForm form = *raw;
                // The first call-back is counted from today along the default curve, replacing any
                // date in the copied form.
                form.backdate = entry_->backdateFor(defaultCurve(), today);
                showFormValues(form);
            }
        } else {
            clearForAnotherCustomer();
        }
        ComboBox4->setEnabled(entry_->mayChooseTrackingRep());
        // This sets the rep by creator first; in raw-data mode a matching region or industry rule
        // below may then replace that choice.
        pickByCreator();
        if (mode_ == NewCustomerMode::RawData) {
            // Which copied value the rules test depends on the kind the rules were set up with;
            // the category is still empty here.
            Handover handover(*context_.db);
            const std::optional<CustomerCriterion> kind = handover.customerCriterionKind();
            if (kind == CustomerCriterion::Region)
                pickByCriterion(*kind, ComboBox1->currentText());
            else if (kind == CustomerCriterion::Industry)
                pickByCriterion(*kind, ComboBox34->currentText());
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    if (mode_ != NewCustomerMode::RawData)
        Edit1->setFocus();
}

// ComboBox3, 5, 6 and 7 get no list here; only showFormValues sets their text in this code.
void Tnewcustomer::fillLists()
{
    Database& db = *context_.db;
    replaceComboItems(ComboBox9, entry_->curveTitles());
    replaceComboItems(ComboBox1, loadRegionList(db));
    replaceComboItems(ComboBox42, loadOptionList(db, QStringLiteral("职务")));
    replaceComboItems(ComboBox8, loadOptionList(db, QStringLiteral("跟踪进程")));
    replaceComboItems(ComboBox11, loadOptionList(db, QStringLiteral("迟访设定")));
    replaceComboItems(ComboBox12, loadOptionList(db, QStringLiteral("客户关系")));
    replaceComboItems(ComboBox13, loadOptionList(db, QStringLiteral("客户分类")));
    replaceComboItems(ComboBox34, loadOptionList(db, QStringLiteral("相关行业")));
    replaceComboItems(ComboBox35, entry_->productNames());
    replaceComboItems(ComboBox4, entry_->trackingReps());
}

// Field captions use the keys c1, c2 and so on, and clue captions m1, m2 and so on, counted from 1
// while the lists count from 0: fieldBoxes[0] belongs to "c1". The caption, colon and input
// widgets of one field are handed over together, so they are treated as a unit.
void Tnewcustomer::applyCaptions()
{
    Database& db = *context_.db;
    const UserCaptions captions = readUserCaptions(db);
    for (int i = 0; i < fieldBoxes.size(); ++i) {
        // Emptied first, so that entries from an earlier fill can't mix with the ones loaded now.
        fieldBoxes[i]->clear();
        FieldCompanions companions;
        companions.controls = {fieldBoxes[i], fieldColons[i]};
        companions.valueList = fieldBoxes[i];
        applyFieldCaption(db, captions, QStringLiteral("c%1").arg(i + 1), fieldCaptions[i],
                          companions);
        // Filling a drop-down may select its first entry; index -1 leaves the field without a
        // preset choice.
        fieldBoxes[i]->setCurrentIndex(-1);
    }
    for (int i = 0; i < clueEdits.size(); ++i) {
        FieldCompanions companions;
        companions.controls = {clueEdits[i], clueColons[i]};
        // There is one drop-down fewer than there are clue edits. For the twelfth clue (i = 11)
        // this test fails, which keeps the code from reading past the end of clueBoxes and
        // clueButtons.
        if (i < clueBoxes.size()) {
            clueBoxes[i]->clear();
            companions.controls.append(clueBoxes[i]);
            companions.controls.append(clueButtons[i]);
            companions.valueList = clueBoxes[i];
        }
        applyFieldCaption(db, captions, QStringLiteral("m%1").arg(i + 1), clueCaptions[i],
                          companions);
        if (i < clueBoxes.size())
            clueBoxes[i]->setCurrentIndex(-1);
    }
}

// Returns the dialog to the state for entering a new customer; used by the first showing and by
// SpeedButton7Click. It doesn't apply the creator pick, so callers run pickByCreator afterwards.
void Tnewcustomer::clearForAnotherCustomer()
{
    // Both parts of the save state are reset together, so the next save inserts instead of
    // changing the previous customer.
    newCustomerInsertMode = 1;
    inserted_.reset();
    // A review request belongs to one customer, so the mark and the name it was made for are
    // dropped before the next one.
    Edit_checksame->setText(QStringLiteral("0"));
    Edit_key->clear();
    const QDate today = Clock::today();
    NewCustomerForm form = entry_->blankForm(today);
    form.backdate = entry_->backdateFor(defaultCurve(), today);
    showFormValues(form);
    // These drop-downs only feed other edits and aren't part of NewCustomerForm, so showFormValues
    // leaves them alone and they are reset here.
    ComboBox35->setCurrentIndex(-1);
    for (QComboBox* box : std::as_const(clueBoxes))
        box->setCurrentIndex(-1);
    PageControl1->setCurrentIndex(0);
}

// The counterpart of formValues: a form member added to one has to be added to the other, or its
// value is lost between preset and save.
void Tnewcustomer::showFormValues(const NewCustomerForm& form)
{
    Edit1->setText(form.namefull);
    Edit2->setText(form.nameshort);
    Edit3->setText(form.keyman);
    setComboText(ComboBox42, form.keytitle);
    Edit17->setText(form.tel);
    Edit4->setText(form.fax);
    Edit25->setText(form.mobile);
    Edit23->setText(form.postcode);
    Edit18->setText(form.email);
    Edit20->setText(form.website);
    Edit19->setText(form.address);
    setComboText(ComboBox1, form.city);
    setComboText(ComboBox34, form.calling);
    // value(i) gives an empty string past the end of the list, so a short or empty list blanks the
    // remaining boxes. The clue loop below relies on the same.
    for (int i = 0; i < fieldBoxes.size(); ++i)
        setComboText(fieldBoxes[i], form.fields.value(i));
    setComboText(ComboBox3, form.step);
    setComboText(ComboBox8, form.followstep);
    Edit21->setText(dateText(form.collectdate));
    Edit22->setText(dateText(form.devpdate));
    setComboText(ComboBox7, form.devpman);
    setComboText(ComboBox6, form.collectman);
    setComboText(ComboBox9, form.followset);
    Edit5->setText(dateText(form.backdate));
    setComboText(ComboBox11, form.lateset);
    setComboText(ComboBox4, form.trackingRep);
    setComboText(ComboBox12, form.relation);
    setComboText(ComboBox13, form.sort);
    setComboText(ComboBox5, form.lastman);
    Edit27->setText(form.products);
    RadioButton1->setChecked(form.tracking == TrackingType::Personal);
    RadioButton2->setChecked(form.tracking == TrackingType::Shared);
    RadioButton3->setChecked(form.tracking == TrackingType::Reserve);
    Memo6->setPlainText(form.devpsay);
    for (int i = 0; i < clueEdits.size(); ++i)
        clueEdits[i]->setText(form.clues.value(i));
    Memo1->setPlainText(form.resume);
}

// Texts are returned untrimmed. Fields and clues are appended in list order, so position 0 is
// field1 or clue1, and changing the order of the widget lists would move values to other columns.
NewCustomerForm Tnewcustomer::formValues() const
{
    NewCustomerForm form;
    form.namefull = Edit1->text();
    form.nameshort = Edit2->text();
    form.keyman = Edit3->text();
    form.keytitle = ComboBox42->currentText();
    form.tel = Edit17->text();
    form.fax = Edit4->text();
    form.mobile = Edit25->text();
    form.postcode = Edit23->text();
    form.email = Edit18->text();
    form.website = Edit20->text();
    form.address = Edit19->text();
    form.city = ComboBox1->currentText();
    form.calling = ComboBox34->currentText();
    for (QComboBox* box : fieldBoxes)
        form.fields.append(box->currentText());
    form.step = ComboBox3->currentText();
    form.followstep = ComboBox8->currentText();
    // Dates are read from the edits, not from the date buttons, so the text the user sees is what
    // gets saved.
    form.collectdate = dateOf(Edit21);
    form.devpdate = dateOf(Edit22);
    form.devpman = ComboBox7->currentText();
    form.collectman = ComboBox6->currentText();
    form.followset = ComboBox9->currentText();
    form.backdate = dateOf(Edit5);
    form.lateset = ComboBox11->currentText();
    form.trackingRep = ComboBox4->currentText();
    form.relation = ComboBox12->currentText();
    form.sort = ComboBox13->currentText();
    form.lastman = ComboBox5->currentText();
    form.products = Edit27->text();
    // Personal is the fallback: it is used when neither of the other two buttons is checked.
    form.tracking = RadioButton2->isChecked()   ? TrackingType::Shared
                    : RadioButton3->isChecked() ? TrackingType::Reserve
                                                : TrackingType::Personal;
    form.devpsay = Memo6->toPlainText();
    for (QLineEdit* edit : clueEdits)
        form.clues.append(edit->text());
    form.resume = Memo1->toPlainText();
    return form;
}

// Overwrites the tracking rep without a condition and lets exceptions pass, so each caller wraps
// it in its own try block.
void Tnewcustomer::pickByCreator()
{
    Handover handover(*context_.db);
    setComboText(ComboBox4,
                 handover.pickByCreator(HandoverKind::Customer, context_.currentRep.trimmed()));
}

// Unlike pickByCreator, this reports its own errors, because the change handlers call it with no
// try block around them. `changed` tells the rules which kind of value was altered.
void Tnewcustomer::pickByCriterion(CustomerCriterion changed, const QString& value)
{
    try {
        Handover handover(*context_.db);
        const std::optional<QString> target = handover.pickByCriterion(
            HandoverKind::Customer, context_.currentRep.trimmed(), trimmedText(value), changed);
        // Without a target from the rules, the rep already shown stays.
        if (target)
            setComboText(ComboBox4, *target);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcustomer::ComboBox1Change()
{
    pickByCriterion(CustomerCriterion::Region, ComboBox1->currentText());
}

void Tnewcustomer::ComboBox34Change()
{
    pickByCriterion(CustomerCriterion::Industry, ComboBox34->currentText());
}

void Tnewcustomer::ComboBox13Change()
{
    pickByCriterion(CustomerCriterion::Category, ComboBox13->currentText());
}

void Tnewcustomer::ComboBox3Change()
{
    // Only a text that stepFromText recognises changes the relation; with other text the present
    // relation stays.
    if (const std::optional<CustomerStep> step = stepFromText(ComboBox3->currentText()))
        setComboText(ComboBox12, relationForStep(*step));
}

// Recomputes the call-back date from today for the chosen curve, replacing a date typed by hand.
void Tnewcustomer::ComboBox9Change()
{
    try {
        Edit5->setText(dateText(entry_->backdateFor(ComboBox9->currentText(), Clock::today())));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Builds a comma-separated list: with an empty edit, choosing "A" gives "A", and choosing "B" next
// gives "A,B". Choices aren't compared with the text already there, so picking "B" again gives
// "A,B,B".
void Tnewcustomer::appendChoice(QComboBox* from, QLineEdit* to)
{
    // The trimmed copy only serves to skip blank choices; the text is added as the drop-down shows
    // it.
    const QString choice = trimmedText(from->currentText());
    if (choice.isEmpty())
        return;
    if (to->text().isEmpty())
        to->setText(from->currentText());
    else
        to->setText(trimmedText(to->text()) + QStringLiteral(",") + from->currentText());
}

void Tnewcustomer::SpeedButton9Click()
{
    appendChoice(ComboBox35, Edit27);
}

void Tnewcustomer::SpeedButton1Click()
{
    try {
        NewCustomerEntry::SaveResult result;
        {
            // The plain caption is back before any message of the save shows.
            const BusyCaption busy(this, savingCaption());
            // The request travels as text in the hidden edits: "1" means it was made, and Edit_key
            // holds the full name at that moment, so the save receives both that name and the one
            // now in the form.
            ReviewRequest review;
            review.requested = Edit_checksame->text() == QStringLiteral("1");
            review.namefull = Edit_key->text();
            // The customer id is passed only in update state. In insert state nullopt goes in,
            // which makes the save run its checks and insert.
            result = entry_->save(formValues(), mode_, context_.matlID, review,
                                  newCustomerInsertMode == 0 ? inserted_ : std::nullopt, Clock::now());
            if (result.outcome == NewCustomerEntry::SaveResult::Outcome::Inserted) {
                // From here on a further save updates this customer. A refused save changes
                // neither value, so the next try is still an insert.
                inserted_ = result.custID;
                newCustomerInsertMode = 0;
                // The open reminders are reloaded only when the save wrote some and the opener
                // supplied a data module.
                if (result.reminders > 0 && context_.dataModule)
                    reloadOpenReminders(*context_.dataModule, context_.currentRep);
            }
        }
        // An update of the customer inserted before ends without a word.
        if (result.outcome != NewCustomerEntry::SaveResult::Outcome::Updated)
            MessageBox::information(this, result.message);
    } catch (const std::exception& e) {
        // Nothing was written; the form keeps what was typed for another try.
        reportError(this, e);
    }
}

// Clearing has to come first, because it rewrites ComboBox4 and would undo the creator pick.
void Tnewcustomer::SpeedButton7Click()
{
    clearForAnotherCustomer();
    try {
        pickByCreator();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    Edit1->setFocus();
}

void Tnewcustomer::SpeedButton8Click()
{
    // QDialog turns closing a visible dialog into reject, which calls done, so the opener's
    // refresh runs on this path too.
    close();
}

// Shared by the five check buttons. The plan decides the outcome: a refusal shows its message, a
// silent plan ends without one, and a search shows either the no-match message or the list of
// customers found.
void Tnewcustomer::checkDuplicates(DuplicateField field, QLineEdit* edit)
{
    try {
        DuplicateCheckPlan plan;
        {
            BusyCaption busy(this, searchingCaption());
            plan = DuplicateCheck::plan(*context_.db, field, edit->text());
            // The pattern is passed as a query parameter, separate from the SQL text. The query is
            // opened only for a search, so the outcomes without one return before its rows are
            // looked at.
            if (plan.outcome == DuplicateCheckPlan::Outcome::Search)
                ADOQuery33->open(plan.sql, {plan.pattern});
            if (plan.outcome == DuplicateCheckPlan::Outcome::Refused) {
                MessageBox::information(this, plan.message);
                return;
            }
            if (plan.outcome == DuplicateCheckPlan::Outcome::Silent)
                return;
            if (ADOQuery33->isEmpty()) {
                MessageBox::information(this, DuplicateCheck::noMatchMessage(field));
                return;
            }
        }
        // Built after the inner block ends, so the searching caption is gone while the list is
        // open. The list reads ADOQuery33, a member of this dialog, which therefore outlives it.
        Tchecksame list(*ADOQuery33, field, context_.currentRep, this);
        // Capturing `this` works because the handler belongs to a list that lives only within this
        // call. It just records the request; nothing is written until the save.
        list.setApplyHandler([this] {
            Edit_checksame->setText(QStringLiteral("1"));
            // The name is taken when the button is clicked, not when the search ran, and is stored
            // trimmed.
            Edit_key->setText(trimmedText(Edit1->text()));
        });
        list.exec();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcustomer::SpeedButton2Click() { checkDuplicates(DuplicateField::FullName, Edit1); }
void Tnewcustomer::SpeedButton3Click() { checkDuplicates(DuplicateField::ShortName, Edit2); }
void Tnewcustomer::SpeedButton4Click() { checkDuplicates(DuplicateField::Telephone, Edit17); }
void Tnewcustomer::SpeedButton5Click() { checkDuplicates(DuplicateField::Email, Edit18); }
void Tnewcustomer::SpeedButton6Click() { checkDuplicates(DuplicateField::Website, Edit20); }

// Accepting, rejecting and closing the dialog all end here. The flag keeps a repeated call from
// refreshing the opener twice, and FormClose runs before the base class ends the dialog.
void Tnewcustomer::done(int result)
{
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

// Notifies the opener by mode, whether or not a customer was saved. Either callback may be empty,
// so each is tested before the call. An exception is reported and goes no further, so done can
// still finish closing the dialog.
void Tnewcustomer::FormClose()
{
    try {
        switch (mode_) {
        case NewCustomerMode::RawData:
        case NewCustomerMode::Console:
            if (context_.refreshOpener)
                context_.refreshOpener();
            break;
        case NewCustomerMode::Contact:
        case NewCustomerMode::Opportunity:
        case NewCustomerMode::Order:
            // The names are queried only when someone will take them, which spares the database
            // call otherwise.
            if (context_.refillCustomerNames)
                context_.refillCustomerNames(entry_->lookupScopeNames());
            break;
        case NewCustomerMode::Toolbar:
            break;
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
