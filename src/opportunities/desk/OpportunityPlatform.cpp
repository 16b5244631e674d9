/*
 * Drives the desk on which one opportunity is viewed, edited, ended and left. SpeedButton59Click()
 * opens the current row of the shared list: it remembers the two ids, fills the boxes and reads
 * the contact records. Saving, resetting and ending then work on those ids, not on the grid's row,
 * and refreshOpportunityRow() copies the stored row back into the list. Leaving and stepping go
 * through step(), which may ask first, and performStep(), which opens a neighbour by the same path
 * as the first opening.
 */
#include "opportunities/desk/OpportunityPlatform.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/ListRegistry.h"
#include "core/session/Rights.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/telephony/DialMode.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "opportunities/desk/OpportunityPlatformService.h"
#include "opportunities/desk/Tback_opp.h"
#include "opportunities/desk/Toppend.h"
#include "opportunities/records/ProductLineEditor.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "platform/Shell.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/ReportExpression.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

namespace {

// The panel that performStep() shows again on leaving.
const QString opportunityConsolePanel = QStringLiteral("ScrollBox13");
const QString opportunityPlatformPanel = QStringLiteral("ScrollBox15");
const QString opportunityMarqueeLabel = QStringLiteral("Label261");

// These are page indexes of PageControl5, so they must follow the order of its tabs.
enum OpportunityPlatformTab { OpportunityContentTab = 0, OpportunityLinesTab = 1, OpportunityProcessTab = 2 };

QString opportunityFieldText(const Dataset& list, int row, const char* field)
{
    return trimmedValue(list.fieldValue(row, QLatin1String(field)));
}

// Used for the amount and the success rate, so that they are shown as numbers are elsewhere and
// not as raw values.
QString opportunityFieldNumber(const Dataset& list, int row, const char* field)
{
    return numberFieldText(list.fieldValue(row, QLatin1String(field)));
}

// A stored date into its read-only edit, and its picker on that day (today for none).
void showOpportunityDate(QLineEdit* edit, QDateEdit* picker, const Dataset& list, int row, const char* field)
{
    // Saving reads the edit and not the picker, so the day the picker shows for a missing date is
    // not stored.
    const QDate date = toDate(list.fieldValue(row, QLatin1String(field)));
    edit->setText(dateText(date));
    // Setting the picker from code must not look like a choice by the user, which would copy its
    // date into the edit.
    const QSignalBlocker quiet(picker);
    picker->setDate(date.isValid() ? date : Clock::today());
}

// The option lists the opening refills, by their boxes.
struct OpportunityOptionBox {
    // A pointer to member lets one constant table serve whichever platform object is opening; it
    // is resolved with this->*option.box.
    QComboBox* OpportunityPlatform::*box;
    const char* category;
};

// ComboBox16 is a chooser for Memo5 and has no stored column of its own. The other boxes here show
// a column of the opportunity.
const OpportunityOptionBox opportunityOptionBoxes[] = {
    {&OpportunityPlatform::ComboBox53, "销售进程"}, {&OpportunityPlatform::ComboBox54, "重要程度"},
    {&OpportunityPlatform::ComboBox55, "成功率"},   {&OpportunityPlatform::ComboBox57, "销售结果"},
    {&OpportunityPlatform::ComboBox58, "原因分析"}, {&OpportunityPlatform::ComboBox16, "产品"},
};

} // namespace

QString OpportunityPlatform::emptyListMessage() { return QStringLiteral("还没有记录"); }
QString OpportunityPlatform::savedMessage() { return QStringLiteral("已保存了最新的商机信息."); }
QString OpportunityPlatform::resetMessage() { return QStringLiteral("已设商机状态为正进行!"); }
QString OpportunityPlatform::noCustomerMessage() { return QStringLiteral("没有客户。"); }
QString OpportunityPlatform::deleteQuestion() { return QStringLiteral("确定要删除当前记录吗？"); }
QString OpportunityPlatform::deleteCaption() { return QStringLiteral("删除记录"); }
QString OpportunityPlatform::reportName() { return QStringLiteral("opportunity_detail"); }

// The list is shared through the data module. The desk takes its row from it and writes fresh
// values back into it, so it keeps no copy of the rows.
Dataset& OpportunityPlatform::opportunities() const
{
    return context_.dataModule1().ADOQuery4();
}

Dataset& OpportunityPlatform::contacts() const
{
    return context_.dataModule1().ADOQuery3();
}

void OpportunityPlatform::listMovedAway()
{
    // Saving stays off until SpeedButton59Click() opens an opportunity and enables the button
    // again.
    SpeedButton67->setEnabled(false);
}

// A snapshot of the screen, so edits not yet saved are included. The ids are those of the last
// opening and are empty before it.
OpportunityPlatformContext OpportunityPlatform::opportunityPlatformContext() const
{
    OpportunityPlatformContext c;
    c.custID = custID_;
    c.optyID = optyID_;
    c.nameshort = Label128->text().trimmed();
    c.contactman = ComboBox45->currentText().trimmed();
    c.tel = Edit181->text().trimmed();
    c.fax = Label186->text().trimmed();
    c.mobile = Label187->text().trimmed();
    c.email = Label188->text().trimmed();
    c.sellsum = Edit27->text().trimmed();
    c.product = Memo5->toPlainText().trimmed();
    return c;
}

// --- Opening --------------------------------------------------------------------------------------

void OpportunityPlatform::SpeedButton59Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    Dataset& list = opportunities();
    // After a failed read this click only reads the list again. It does not open a row as well.
    if (list.readAgainIfFailed())
        return;
    if (!list.isOpen() || list.isEmpty() || list.currentRow() < 0) {
        MessageBox::information(&main_, emptyListMessage());
        return;
    }
    try {
        OpportunityPlatformService service(*db, context_.session());
        const int row = list.currentRow();
        const qint64 optyID = list.fieldValue(row, QStringLiteral("optyID")).toLongLong();
        const qint64 custID = list.fieldValue(row, QStringLiteral("custID")).toLongLong();
        // From here on the desk stands for this opportunity, also if a later step throws.
        // openContacts() below depends on optyID_ being set.
        optyID_ = optyID;
        custID_ = custID;

        main_.showPanel(main_.modulePanel(opportunityPlatformPanel));
        SpeedButton67->setEnabled(true);
        {
            // An opening starts on the content tab, and the blocker keeps this switch from being
            // handled as a tab change by the user.
            const QSignalBlocker quiet(PageControl5);
            PageControl5->setCurrentIndex(OpportunityContentTab);
        }
        main_.marquee().openLine(opportunityMarqueeLabel, main_.motivationLine(QStringLiteral("opportunity")));

        Label438->setText(QString::number(optyID));
        Label184->setText(QString::number(custID));
        Label128->setText(opportunityFieldText(list, row, "nameshort"));
        // The service settles whom to show from the customer and the stored name. The numbers are
        // looked up for the person it returns, so that name and numbers belong together.
        const QString person =
            service.contactPerson(custID, opportunityFieldText(list, row, "contactman"));
        setComboText(ComboBox45, person);
        showNumbers(service.numbersFor(custID, person));

        Edit27->setText(opportunityFieldNumber(list, row, "sellsum"));
        showOpportunityDate(Edit28, DateTimePicker12, list, row, "closedate");
        setComboText(ComboBox53, opportunityFieldText(list, row, "sellstep"));
        setComboText(ComboBox54, opportunityFieldText(list, row, "importance"));
        setComboText(ComboBox55, opportunityFieldNumber(list, row, "sussrate"));
        const QString state = opportunityFieldText(list, row, "state");
        setComboText(ComboBox56, state);
        setComboText(ComboBox57, opportunityFieldText(list, row, "result"));
        setComboText(ComboBox58, opportunityFieldText(list, row, "reason"));
        setComboText(ComboBox59, opportunityFieldText(list, row, "sellman"));
        setComboText(ComboBox60, opportunityFieldText(list, row, "lastman"));
        setComboText(ComboBox61, opportunityFieldText(list, row, "setman"));
        setComboText(ComboBox286, opportunityFieldText(list, row, "source"));
        Memo4->setPlainText(opportunityFieldText(list, row, "description"));
        Memo5->setPlainText(opportunityFieldText(list, row, "product"));
        const QList<UserField> fields = userFields();
        // The boxes are matched by position: entry 0 holds field1, entry 1 holds field2. Saving
        // and loadUserFields() count the same way, so the order of userFields() must not change on
        // its own.
        for (int n = 0; n < fields.size(); ++n)
            setComboText(fields[n].box,
                         trimmedValue(list.fieldValue(row, QStringLiteral("field%1").arg(n + 1))));
        showOpportunityDate(Edit7, DateTimePicker9, list, row, "setdate");
        showOpportunityDate(Edit6, DateTimePicker10, list, row, "backdate");
        // Setting back to running applies to ended opportunities, so the button is hidden for the
        // others.
        SpeedButton331->setVisible(state == opportunityStateText(OpportunityState::Ended));

        // A valid date is put into the loaded row directly, which spares reading the whole list
        // again. Without one the row stays as loaded.
        const QDate newest = service.healLastdate(optyID);
        if (newest.isValid())
            list.setLoadedValue(row, QStringLiteral("lastdate"), newest);
        openContacts();

        replaceComboItems(ComboBox45, ContactPersonService(*db).personNames(custID));
        for (const OpportunityOptionBox& option : opportunityOptionBoxes)
            replaceComboItems(this->*option.box,
                              loadOptionList(*db, QString::fromUtf8(option.category)));
        setComboText(ComboBox287, defaultDialMode(*db, context_.session().currentRep()));
        loadUserFields();
        showDialogButtons();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// The four texts set here are also what the dial, mail and print actions use, so they must change
// together when the person changes.
void OpportunityPlatform::showNumbers(const PersonPhones& phones)
{
    Edit181->setText(phones.tel);
    Label186->setText(phones.fax);
    Label187->setText(phones.mobile);
    Label188->setText(phones.email);
}

void OpportunityPlatform::openContacts()
{
    Dataset& records = contacts();
    // Shown before the read: a list whose read fails is read again by the next action.
    DBGridEh17->setDataModel(&records);
    // Without an open opportunity the statement runs for id 0 instead of failing on an empty
    // optional.
    records.open(OpportunityPlatformService::contactsStatement(), {optyID_.value_or(0)});
}

// Caption s1 names the first box, s2 the second, and so on.
void OpportunityPlatform::loadUserFields()
{
    Database& db = *context_.database();
    const UserCaptions captions = readUserCaptions(db);
    const QList<UserField> fields = userFields();
    for (int n = 0; n < fields.size(); ++n) {
        const QString column = QStringLiteral("s%1").arg(n + 1);
        const QString caption = captions.value(column).trimmed();
        const UserField& field = fields[n];
        field.caption->setText(caption);
        // A blank caption hides the label, the colon and the box and saves reading its value list.
        // The hidden box still holds the text set at opening, and saving writes it back with the
        // others.
        const bool shown = !caption.isEmpty();
        field.caption->setVisible(shown);
        field.colon->setVisible(shown);
        field.box->setVisible(shown);
        if (shown)
            replaceComboItems(field.box, fieldValueList(db, column));
    }
}

// Dialogs that other modules register later: their buttons wait for them.
void OpportunityPlatform::showDialogButtons()
{
    const Navigator& navigator = main_.navigator();
    SpeedButton135->setVisible(navigator.hasDialog(QStringLiteral("Tmywarn")));
    SpeedButton68->setVisible(navigator.hasDialog(QStringLiteral("Tproductinfo")));
    SpeedButton69->setVisible(navigator.hasDialog(QStringLiteral("Tsaleswords")));
}

// Brings the loaded row up to date without running the list's query again, so order and selection
// stay. Errors go to the callers, which all call it inside a try block.
void OpportunityPlatform::refreshOpportunityRow()
{
    Database* db = context_.database();
    Dataset& list = opportunities();
    if (!db || !optyID_ || !list.isOpen())
        return;
    // The open opportunity is the current row unless the list has moved on since.
    const int row = list.rowOf(QStringLiteral("optyID"), *optyID_);
    // The list may no longer hold this opportunity, for instance after another query was run; then
    // there is nothing to update.
    if (row < 0)
        return;
    const QVariantMap stored = OpportunityPlatformService(*db, context_.session()).storedRow(*optyID_);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // The stored row may have columns that the list was not read with; they are passed over.
        if (list.hasField(it.key()))
            list.setLoadedValue(row, it.key(), it.value());
    }
}

// --- Editing and saving ---------------------------------------------------------------------------

void OpportunityPlatform::ComboBox45Change()
{
    // The numbers depend on the customer as well as on the name, so nothing is looked up before an
    // opportunity has been opened. This only changes the display.
    Database* db = context_.database();
    if (!db || !custID_)
        return;
    try {
        showNumbers(OpportunityPlatformService(*db, context_.session())
                        .numbersFor(*custID_, ComboBox45->currentText()));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void OpportunityPlatform::ComboBox16Change()
{
    // Replaces the whole text of Memo5 instead of adding to it. Memo5 is what gets saved.
    Memo5->setPlainText(ComboBox16->currentText().trimmed());
}

// In all three handlers a picked date counts only once it is in the edit, because saving reads the
// edits.
void OpportunityPlatform::DateTimePicker10Change() { Edit6->setText(dateText(DateTimePicker10->date())); }
void OpportunityPlatform::DateTimePicker9Change() { Edit7->setText(dateText(DateTimePicker9->date())); }
void OpportunityPlatform::DateTimePicker12Change() { Edit28->setText(dateText(DateTimePicker12->date())); }

void OpportunityPlatform::PageControl5Change()
{
    Database* db = context_.database();
    // The product lines are read only when their tab is turned to, so an opening does not wait for
    // them.
    if (PageControl5->currentIndex() != OpportunityLinesTab || !db || !optyID_)
        return;
    try {
        // The editor gets its database first, since the two calls after it need one to read from.
        lineEditor->setDatabase(db);
        lineEditor->fillLists();
        lineEditor->showLines(context_.dataModule1().oppproduct(), *optyID_);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void OpportunityPlatform::SpeedButton67Click()
{
    // A blank amount is saved as 0, and the box shows that 0 too.
    if (Edit27->text().trimmed().isEmpty())
        Edit27->setText(QStringLiteral("0"));
    Database* db = context_.database();
    Dataset& list = opportunities();
    if (!db || !optyID_ || !custID_ || list.isEmpty() || !list.isOpen())
        return;
    // The keys are column names. lastdate is not among them, so saving here does not hand over a
    // contact date.
    QVariantMap fields = {
        {QStringLiteral("sellsum"), Edit27->text()},
        {QStringLiteral("closedate"), Edit28->text()},
        {QStringLiteral("contactman"), ComboBox45->currentText()},
        {QStringLiteral("sellstep"), ComboBox53->currentText()},
        {QStringLiteral("importance"), ComboBox54->currentText()},
        {QStringLiteral("sussrate"), ComboBox55->currentText()},
        {QStringLiteral("source"), ComboBox286->currentText()},
        {QStringLiteral("state"), ComboBox56->currentText()},
        {QStringLiteral("result"), ComboBox57->currentText()},
        {QStringLiteral("reason"), ComboBox58->currentText()},
        {QStringLiteral("sellman"), ComboBox59->currentText()},
        {QStringLiteral("lastman"), ComboBox60->currentText()},
        {QStringLiteral("setman"), ComboBox61->currentText()},
        {QStringLiteral("description"), Memo4->toPlainText()},
        {QStringLiteral("product"), Memo5->toPlainText()},
        {QStringLiteral("setdate"), Edit7->text()},
        {QStringLiteral("backdate"), Edit6->text()},
    };
    const QList<UserField> userBoxes = userFields();
    for (int n = 0; n < userBoxes.size(); ++n)
        fields.insert(QStringLiteral("field%1").arg(n + 1), userBoxes[n].box->currentText());
    // Every value leaves here as trimmed text, the amounts and dates included.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        *it = trimmedText(it->toString());
    try {
        // save() gets the customer's id as well as the opportunity's and returns the amount as
        // text. The box then shows that result in place of what was typed.
        const QString total = OpportunityPlatformService(*db, context_.session())
                                  .save(*optyID_, *custID_, fields);
        Edit27->setText(total);
        refreshOpportunityRow();
        MessageBox::information(&main_, savedMessage());
    } catch (const std::exception& e) {
        // Nothing was written; the platform keeps what was typed.
        reportError(&main_, e);
    }
}

void OpportunityPlatform::SpeedButton331Click()
{
    Database* db = context_.database();
    if (!db || !optyID_)
        return;
    try {
        // The database comes first: if this call throws, the box keeps its old state and the
        // button stays visible for another try.
        OpportunityPlatformService(*db, context_.session()).resetRunning(*optyID_);
        setComboText(ComboBox56, opportunityStateText(OpportunityState::Running));
        refreshOpportunityRow();
        MessageBox::information(&main_, resetMessage());
        // The opportunity is running again, so there is nothing left to reset.
        SpeedButton331->hide();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// --- Contact records ------------------------------------------------------------------------------

void OpportunityPlatform::SpeedButton63Click()
{
    // A dialog that was not completed ends the action here, without reading anything again.
    if (!optyID_ || !openDialog("Tnewcontact1", 2))
        return;
    try {
        openContacts();
        // The dialog may have changed the opportunity's stored columns too, so its row is read
        // again along with the contact list.
        refreshOpportunityRow();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void OpportunityPlatform::SpeedButton261Click()
{
    Dataset& records = contacts();
    // Without a record there is nothing to correct.
    if (!optyID_ || records.currentRow() < 0 || !records.isOpen() || records.isEmpty())
        return;
    // Taken before the dialog opens, because openContacts() reloads the list and the row number
    // may then point to another record.
    const qint64 contactID = records.field(QStringLiteral("contactID")).toLongLong();
    if (!openDialog("Tcontactform", 1))
        return;
    try {
        openContacts();
        // Puts the selection back on the corrected record by its id. If the record is no longer
        // listed, the selection stays where the reload left it.
        const int row = contacts().rowOf(QStringLiteral("contactID"), contactID);
        if (row >= 0)
            contacts().setCurrentRow(row);
        refreshOpportunityRow();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void OpportunityPlatform::SpeedButton262Click()
{
    Database* db = context_.database();
    // A list whose read failed is read again: nothing is asked about a row nobody sees.
    if (!db || !optyID_ || contacts().readAgainIfFailed())
        return;
    if (!MessageBox::askYesNo(&main_, deleteQuestion(), deleteCaption(), MessageBox::Icon::Warning))
        return;
    const Dataset& records = contacts();
    if (!records.isOpen() || records.isEmpty() || records.currentRow() < 0)
        return;
    try {
        // The id is read from the current row after the question has been answered, directly
        // before the removal.
        const qint64 contactID = records.field(QStringLiteral("contactID")).toLongLong();
        OpportunityPlatformService(*db, context_.session()).removeContact(contactID);
        openContacts();
        refreshOpportunityRow();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// --- Other windows -------------------------------------------------------------------------------

bool OpportunityPlatform::openDialog(const char* dialog, int tag)
{
    // Has to exist before the dialog runs, since told() is asked once the dialog has returned. The
    // result is true only if the dialog succeeded and told() stayed false, and callers read their
    // lists again only then.
    const OutOfReachTold serverGone;
    return main_.navigator().openDialog(QLatin1String(dialog), &main_, tag) && !serverGone.told();
}

void OpportunityPlatform::SpeedButton66Click()
{
    // The label is filled at opening, so a blank one means that no customer has been loaded yet.
    if (Label184->text().trimmed().isEmpty()) {
        MessageBox::information(&main_, noCustomerMessage());
        return;
    }
    openDialog("Tcustinfo", 2);
}

void OpportunityPlatform::SpeedButton89Click()
{
    Shell::openUrl(Shell::mailtoWithEmptyFields(Label188->text()));
}

// This and the next two ignore the dialog's result, as nothing on the desk is read again after
// them.
void OpportunityPlatform::SpeedButton239Click() { openDialog("Tfaxform", 1); }
void OpportunityPlatform::SpeedButton68Click() { openDialog("Tproductinfo", 0); }
void OpportunityPlatform::SpeedButton69Click() { openDialog("Tsaleswords", 0); }

void OpportunityPlatform::SpeedButton135Click()
{
    Database* db = context_.database();
    if (!db || !optyID_)
        return;
    try {
        OpportunityPlatformService service(*db, context_.session());
        const QString key = QStringLiteral("backdate");
        // The stored date is read before and after the dialog, and the two are compared.
        const QVariant before = service.storedRow(*optyID_).value(key);
        if (!openDialog("Tmywarn", 3))
            return;
        // A stored reminder has set the call-back date; 保存 must not write the old one back.
        const QVariant after = service.storedRow(*optyID_).value(key);
        // If 2 May became 9 May, Edit6 shows 9 May and the next save keeps it. If the date is the
        // same, an unsaved entry in Edit6 is left alone.
        if (toDate(after) != toDate(before)) {
            Edit6->setText(dateText(toDate(after)));
            refreshOpportunityRow();
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void OpportunityPlatform::SpeedButton344Click()
{
    // Dials the number as it stands in the box, so one typed by hand works without saving.
    // ComboBox287 supplies the dial mode.
    dialNumber(Edit181->text(), ComboBox287->currentText(), &main_,
               {context_.database(), context_.session().currentRep()});
}

void OpportunityPlatform::SpeedButton357Click()
{
    // The same call for the mobile number, which stands in a label and so cannot be typed over.
    dialNumber(Label187->text(), ComboBox287->currentText(), &main_,
               {context_.database(), context_.session().currentRep()});
}

void OpportunityPlatform::SpeedButton257Click()
{
    // The button is disabled without the right; the action checks it again.
    Database* db = context_.database();
    if (!db || !optyID_ || !context_.session().hasRight(QStringLiteral("print6")))
        return;
    try {
        OpportunityPlatformService service(*db, context_.session());
        TDataModule2& reports = context_.dataModule2();
        // The report takes its rows from these two tables of the data module, so both must be
        // filled before the preview opens.
        reports.table.setData(service.reportTable(*optyID_));
        reports.table_contact.setData(service.reportContacts(*optyID_));
        ObjectTexts texts = service.reportLabels();
        // The four numbers come from the screen because they belong to the person picked there,
        // who may differ from the stored one. The texts are report expressions, hence literal()
        // around plain text.
        texts.insert(QStringLiteral("tel"), ReportExpression::literal(Edit181->text().trimmed()));
        texts.insert(QStringLiteral("fax"), ReportExpression::literal(Label186->text().trimmed()));
        texts.insert(QStringLiteral("mobile"), ReportExpression::literal(Label187->text().trimmed()));
        texts.insert(QStringLiteral("email"), ReportExpression::literal(Label188->text().trimmed()));
        reports.preview(reportName(), texts, &main_);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// --- Ending ----------------------------------------------------------------------------------------

void OpportunityPlatform::SpeedButton72Click()
{
    Database* db = context_.database();
    if (!db || !optyID_ || !custID_)
        return;
    // The dialog receives the texts on screen, so an unsaved result, reason or closing date
    // reaches it as typed.
    ToppendContext c;
    c.db = db;
    c.session = &context_.session();
    c.optyID = *optyID_;
    c.state = ComboBox56->currentText().trimmed();
    c.closedate = Edit28->text().trimmed();
    c.result = ComboBox57->currentText().trimmed();
    c.reason = ComboBox58->currentText().trimmed();
    // The dialog reports back through callbacks, and its exec() result is not used. Capturing this
    // is sound because the dialog runs modally and ends within this method.
    c.ended = [this](const OpportunityEnding& ending, const QString& closedateText) {
        showEnding(ending, closedateText);
    };
    c.newOrder = [this] { openDialog("Tneworder", 2); };
    Toppend dialog(c, &main_);
    dialog.exec();
}

void OpportunityPlatform::showEnding(const OpportunityEnding& ending, const QString& closedateText)
{
    // The boxes take over the ending at once; otherwise the next save would write the old state,
    // result and reason back.
    Edit28->setText(closedateText.trimmed());
    setComboText(ComboBox56, opportunityStateText(OpportunityState::Ended));
    setComboText(ComboBox57, ending.result);
    setComboText(ComboBox58, ending.reason);
    // A failed refresh is caught here so that showAll_ below still runs.
    try {
        refreshOpportunityRow();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
    // The callback is optional; an empty one must not be called.
    if (showAll_)
        showAll_();
}

// --- Leaving and stepping ------------------------------------------------------------------------

void OpportunityPlatform::SpeedButton65Click() { step(OpportunityStep::Leave); }
void OpportunityPlatform::SpeedButton_nextSClick() { step(OpportunityStep::Next); }
// Goes back one row, not to the first one, whatever the name suggests.
void OpportunityPlatform::SpeedButton_firstSClick() { step(OpportunityStep::Previous); }

// Common path of leaving, next and previous: ask if needed, refresh the row, then move.
void OpportunityPlatform::step(OpportunityStep where)
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // Without an open opportunity, or when the service does not call for a confirmation, the
        // move happens at once. An error in this check is reported and cancels the move.
        if (!optyID_ || !OpportunityPlatformService(*db, context_.session()).confirmsLeaving()) {
            performStep(where);
            return;
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
        return;
    }
    // The call-back date and the sales step are passed as they stand on screen, not as stored.
    BackOppContext c{db, &context_.session(), *optyID_, Edit6->text(), ComboBox53->currentText()};
    Tback_opp confirm(c, int(where), &main_);
    const int result = confirm.exec();
    // Confirming may have changed the stored row. It has to be refreshed before the move, because
    // the next opening replaces optyID_.
    if (result == Tback_opp::Confirmed) {
        try {
            refreshOpportunityRow();
        } catch (const std::exception& e) {
            reportError(&main_, e);
        }
    }
    // Any other result keeps the user on this opportunity. A refresh that failed above does not
    // hold up the move.
    if (result == Tback_opp::Confirmed || result == Tback_opp::Skipped)
        performStep(where);
}

void OpportunityPlatform::performStep(OpportunityStep where)
{
    Dataset& list = opportunities();
    switch (where) {
    case OpportunityStep::Leave:
        // The two ids are not cleared on leaving, so opportunityPlatformContext() goes on
        // describing the opportunity opened last.
        main_.showPanel(main_.modulePanel(opportunityConsolePanel));
        return;
    case OpportunityStep::Next:
        // At either end the row stays and the same opportunity opens again.
        list.setCurrentRow(list.currentRow() + 1);
        break;
    case OpportunityStep::Previous:
        list.setCurrentRow(list.currentRow() - 1);
        break;
    }
    // Both directions end in the normal opening, which loads whatever row is now current and
    // replaces unsaved entries in the boxes.
    SpeedButton59Click();
}

// --- Installation ----------------------------------------------------------------------------------

OpportunityPlatform* installOpportunityPlatform(Tmain& main, AppContext& context)
{
    auto* platform = new OpportunityPlatform(main, context, main.moduleHost(opportunityPlatformPanel));
    main.mountModule(opportunityPlatformPanel, platform);
    // The lambda reads the boxes anew at each call through a plain pointer, so the platform must
    // live as long as the main window may ask.
    main.setOpportunityPlatformSource([platform] { return platform->opportunityPlatformContext(); });
    // The source list of ComboBox286 is tied to the list registry here, which is why this box is
    // not in opportunityOptionBoxes.
    context.lists().add(ListSource::options(QStringLiteral("商机来源")), platform->ComboBox286);
    // The button is named by a string, so renaming it means changing this text too. The right
    // print6 governs whether it is enabled, not whether it is visible.
    addRightBindings({{QStringLiteral("print6"), QStringLiteral("SpeedButton257"), Governs::Enabled}});
    return platform;
}

} // namespace orb
