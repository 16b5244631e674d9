/*
 * Runs the customer detail window, from resolving the opener's customer id to saving, printing and
 * the list pages. installCustinfo() registers an opener that finds the id for the mode, and
 * openCustinfo() checks the customer before showing the window modally. One map from fields to
 * columns drives showing, saving and refreshing, while stored_ remembers the last loaded values so
 * that user edits can be told apart from stale ones. The list pages work on datasets of the shared
 * data module, and their add, change and delete actions end in afterListAction(), which reloads
 * the list and refreshes the related fields.
 */
#include "customers/detail/Tcustinfo.h"

#include "core/baseinfo/FieldCaption.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/handover/Handover.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/ContactService.h"
#include "customers/detail/CustomerDetailReport.h"
#include "customers/detail/CustomerDetailService.h"
#include "customers/entry/Tnewcustomer.h"
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

CustinfoContext custinfoContext(AppContext& context, Navigator& navigator)
{
    // The module and navigator members point at objects owned elsewhere, so those must outlive a
    // window using this context.
    CustinfoContext c;
    c.db = context.database();
    c.currentRep = context.session().currentRep();
    c.session = context.session();
    c.dataModule = &context.dataModule1();
    c.reportModule = &context.dataModule2();
    c.navigator = &navigator;
    return c;
}

QString Tcustinfo::caption() { return QStringLiteral("Tessaly电话销售系统 ZELVO!"); }

// These accessors return the live field texts, so a dialog opened from the window sees edits that
// are not saved yet.
QString Tcustinfo::fullName() const { return Edit1->text(); }
QString Tcustinfo::shortName() const { return Edit2->text(); }
QString Tcustinfo::keyMan() const { return Edit3->text(); }
QString Tcustinfo::region() const { return ComboBox1->currentText(); }
QString Tcustinfo::trade() const { return ComboBox34->currentText(); }

void Tcustinfo::showKeymanPhones(const KeymanPhones& phones)
{
    // Leaves stored_ alone. If the same values are in the database, reloadListActionFields() later
    // finds the fields equal to them and accepts them as unchanged. The mobile number goes to
    // Edit25, the field of column add1.
    Edit17->setText(phones.tel);
    Edit4->setText(phones.fax);
    Edit25->setText(phones.mobile);
    Edit18->setText(phones.email);
    setComboText(ComboBox42, phones.keytitle);
}

void Tcustinfo::setStep(const QString& step)
{
    setComboText(ComboBox3, step);
}

// Prepares the window in a fixed order: the customer's values first, then the drop-down lists,
// then the captions, because the later steps keep the text they find in a box. The database work
// shares one try block, so a failure is reported and the remaining steps are skipped while the
// window stays open.
void Tcustinfo::FormShow()
{
    for (DateButton* picker : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4})
        picker->setDate(Clock::today());
    ComboBox35->setCurrentText(QString());
    {
        // Keeps the switch to the first page from sending a change signal.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    Label184->setText(QString::number(custID_));
    SpeedButton1->setEnabled(detailSaves(mode_));
    for (QComboBox* box : clueBoxes)
        box->setCurrentText(QString());
    try {
        // Set before the customer is shown; the click handler checks the right again.
        SpeedButton10->setEnabled(detail_->mayPrint());
        // The opener checked the customer; one deleted since then shows empty fields.
        showCustomer(detail_->customer(custID_).value_or(CustomerTexts{}));
        fillLists();
        ComboBox4->setEnabled(detail_->mayChooseTrackingRep());
        applyCaptions();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

namespace {

QString custinfoFieldText(const QWidget* field)
{
    // A field of another widget kind falls through to an empty text, and saving would then clear
    // its column. A new kind needs a branch here and in showCustinfoField().
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(field))
        return box->currentText();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(field))
        return memo->toPlainText();
    return {};
}

// Puts a stored value into a field; no change handler runs.
void showCustinfoField(QWidget* field, const QString& text)
{
    // The blocker covers all three branches, so loading a step, for example, does not overwrite
    // the relation through ComboBox3Change().
    const QSignalBlocker quiet(field);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(field))
        setComboText(box, text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        memo->setPlainText(text);
}

} // namespace

// The single place that ties fields to columns; fieldTexts(), showCustomer() and
// reloadListActionFields() all go through it. A column listed in savedColumns() but missing here
// would reach save() without a value and be stored empty.
QList<std::pair<QWidget*, QString>> Tcustinfo::pageFields() const
{
    QList<std::pair<QWidget*, QString>> fields;
    const std::pair<QWidget*, const char*> named[] = {
        {Edit1, "namefull"},     {Edit2, "nameshort"},      {Edit3, "keyman"},
        {ComboBox42, "keytitle"}, {ComboBox1, "city"},       {ComboBox34, "calling"},
        {Edit17, "tel"},         {Edit4, "fax"},            {Edit25, "add1"},
        {Edit23, "postcode"},    {Edit18, "email"},         {Edit20, "website"},
        {Edit19, "address"},     {ComboBox3, "step"},       {ComboBox12, "relation"},
        {ComboBox13, "sort"},    {ComboBox18, "followstate"}, {ComboBox8, "followstep"},
        {ComboBox9, "followset"}, {Edit21, "collectdate"},  {ComboBox6, "collectman"},
        {Edit22, "devpdate"},    {ComboBox7, "devpman"},    {ComboBox11, "lateset"},
        {Edit26, "lastdate"},    {ComboBox4, "nowman"},     {Edit5, "backdate"},
        {ComboBox5, "lastman"},  {Edit27, "add2"},          {Memo6, "devpsay"},
        {Memo1, "resume"}};
    for (const auto& [field, column] : named)
        fields.append({field, QString::fromLatin1(column)});
    // Lists count from 0 and columns from 1: the first box is field1.
    for (int i = 0; i < fieldBoxes.size(); ++i)
        fields.append({fieldBoxes[i], QStringLiteral("field%1").arg(i + 1)});
    // The stored clue is the edit's text; the boxes in clueBoxes are not mapped to a column.
    for (int i = 0; i < clueEdits.size(); ++i)
        fields.append({clueEdits[i], QStringLiteral("clue%1").arg(i + 1)});
    return fields;
}

CustomerTexts Tcustinfo::fieldTexts() const
{
    CustomerTexts texts;
    // Texts are passed as typed; save() does the trimming.
    for (const auto& [field, column] : pageFields())
        texts.insert(column, custinfoFieldText(field));
    return texts;
}

void Tcustinfo::showCustomer(const CustomerTexts& texts)
{
    // A column missing from the map shows as empty, so an empty map clears the whole page.
    for (const auto& [field, column] : pageFields())
        showCustinfoField(field, texts.value(column));
    // The starting point for telling user edits apart: reloadListActionFields() compares each
    // field with this copy.
    stored_ = texts;
}

namespace {

// Replaces a drop-down's list and keeps the text it shows; no change handler runs.
void refill(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker quiet(box);
    // Read before the items are replaced, since replacing them can change what the box shows.
    const QString shown = box->currentText();
    replaceComboItems(box, items);
    setComboText(box, shown);
}

} // namespace

void Tcustinfo::fillLists()
{
    Database& db = *context_.db;
    refill(ComboBox9, detail_->curveTitles());
    refill(ComboBox1, loadOptionList(db, regionCategory()));
    refill(ComboBox34, loadOptionList(db, QStringLiteral("相关行业")));
    refill(ComboBox8, loadOptionList(db, QStringLiteral("跟踪进程")));
    refill(ComboBox11, loadOptionList(db, QStringLiteral("迟访设定")));
    refill(ComboBox12, loadOptionList(db, QStringLiteral("客户关系")));
    refill(ComboBox13, loadOptionList(db, QStringLiteral("客户分类")));
    refill(ComboBox35, detail_->productNames());
    // This box only supplies products for SpeedButton9Click() to append to Edit27, so it starts
    // blank instead of on some product.
    ComboBox35->setCurrentText(QString());
    refill(ComboBox4, detail_->trackingReps());
}

void Tcustinfo::applyCaptions()
{
    Database& db = *context_.db;
    // Read once for the whole pass and shared by the calls below.
    const UserCaptions captions = readUserCaptions(db);
    auto apply = [&](const QString& key, QLabel* caption, QList<QWidget*> controls,
                     QComboBox* values) {
        // For a clue without a drop-down, values is null; QSignalBlocker accepts that, and the
        // other uses are guarded.
        const QSignalBlocker quiet(values);
        // The box is emptied before the caption step gets it, so its text is saved here and put
        // back afterwards. For the user fields that text is the customer's stored value, and
        // losing it would blank the column at the next save.
        const QString shown = values ? values->currentText() : QString();
        if (values)
            values->clear();
        applyFieldCaption(db, captions, key, caption, {controls, values});
        if (values)
            values->setCurrentText(shown);
    };
    // Here the box is both the field itself and the holder of the choices, so it is passed twice.
    // Index 0 takes caption c1.
    for (int i = 0; i < fieldBoxes.size(); ++i) {
        apply(QStringLiteral("c%1").arg(i + 1), fieldCaptions[i], {fieldBoxes[i], fieldColons[i]},
              fieldBoxes[i]);
    }
    for (int i = 0; i < clueEdits.size(); ++i) {
        QList<QWidget*> controls = {clueEdits[i], clueColons[i]};
        QComboBox* values = nullptr;
        // Only the leading clues have a drop-down and a button; the rest pass a null values box
        // and just get their caption applied to the edit and colon.
        if (i < clueBoxes.size()) {
            controls << clueBoxes[i] << clueButtons[i];
            values = clueBoxes[i];
        }
        apply(QStringLiteral("m%1").arg(i + 1), clueCaptions[i], controls, values);
    }
}

// Gives the page's widgets, and pageList() the matching dataset. Both return null for the customer
// and resume pages, which callers take as having no list.
Tcustinfo::ListPage* Tcustinfo::listPage(DetailPage page)
{
    switch (page) {
    case DetailPage::Persons: return &persons;
    case DetailPage::Contacts: return &contacts;
    case DetailPage::Opportunities: return &opportunities;
    case DetailPage::Orders: return &orders;
    case DetailPage::History: return &history;
    case DetailPage::Customer:
    case DetailPage::Resume: break;
    }
    return nullptr;
}

Dataset* Tcustinfo::pageList(DetailPage page)
{
    // The datasets are shared with the dialogs: the person dialog reads the current row of
    // ADOQuery28 and the contact dialog that of ADOQuery25. Page and dialog therefore agree on the
    // record only while these pairs stay the same in both places.
    if (!context_.dataModule)
        return nullptr;
    TDataModule1& data = *context_.dataModule;
    switch (page) {
    case DetailPage::Persons: return &data.ADOQuery28();
    case DetailPage::Contacts: return &data.ADOQuery25();
    case DetailPage::Opportunities: return &data.ADOQuery26();
    case DetailPage::Orders: return &data.ADOQuery27();
    case DetailPage::History: return &data.ADOQuery34();
    case DetailPage::Customer:
    case DetailPage::Resume: break;
    }
    return nullptr;
}

void Tcustinfo::PageControl1Change()
{
    const auto page = DetailPage(PageControl1->currentIndex());
    Dataset* dataset = pageList(page);
    ListPage* list = listPage(page);
    if (!dataset || !list)
        return;
    try {
        // Shown before the read: a list whose read fails is read again by the next action.
        if (list->grid->dataModel() != dataset)
            list->grid->setDataModel(dataset);
        // Runs at each switch to a list page, so the rows are read anew and not kept from the last
        // visit.
        loadDetailPage(*dataset, page, custID_);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcustinfo::ComboBox3Change()
{
    // A text that names no known step leaves the relation as it is.
    if (const std::optional<CustomerStep> step = stepFromText(ComboBox3->currentText()))
        setComboText(ComboBox12, relationForStep(*step));
}

void Tcustinfo::SpeedButton1Click()
{
    // Repeats the rule that disables the button in FormShow(), so a direct call cannot write in a
    // read-only mode either.
    if (!detailSaves(mode_))
        return;
    try {
        {
            // The inner block destroys the busy caption before the customer is read again and the
            // message appears.
            BusyCaption busy(this, Tnewcustomer::savingCaption());
            CustomerDetailService(*context_.db).save(custID_, fieldTexts());
        }
        // The fields keep what the user typed; what is stored now is the new starting point.
        stored_ = detail_->customer(custID_).value_or(CustomerTexts{});
        // Must follow the save, as it copies what the database now holds into the list. An
        // exception in any of these steps skips the success message.
        showInCustomerList();
        MessageBox::information(this, CustomerDetailService::savedMessage());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Does nothing to the list when it holds no row of this customer, as can happen when the window
// was opened from elsewhere.
void Tcustinfo::showInCustomerList()
{
    if (context_.dataModule)
        showStoredCustomer(*context_.db, context_.dataModule->ADOQuery2(), custID_);
}

void Tcustinfo::repick(CustomerCriterion criterion, const QComboBox* field)
{
    // Only the drop-down changes here; the new rep is stored with the next save. When no rule
    // yields a rep, or the lookup fails, the current choice stays.
    try {
        // Whatever the rep's hand-over participation says: the window always applies the rules.
        const std::optional<QString> rep = Handover(*context_.db).pickByCriterion(
            HandoverKind::Customer, context_.currentRep, field->currentText(), criterion);
        if (rep)
            setComboText(ComboBox4, *rep);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcustinfo::ComboBox1Change() { repick(CustomerCriterion::Region, ComboBox1); }
void Tcustinfo::ComboBox13Change() { repick(CustomerCriterion::Category, ComboBox13); }
void Tcustinfo::ComboBox34Change() { repick(CustomerCriterion::Industry, ComboBox34); }

namespace {

// The dialogs of a list page, by the class names their modules register, with their modes.
struct CustinfoListDialogs {
    DetailPage page;
    const char* key; // the list's id field
    const char* add;
    int addTag;
    const char* change;
    int changeTag;
};

// One row per page that can be edited. The tags are the target dialog's own mode numbers, so they
// differ between dialogs: contacts add through Tnewcontact1 with 1 and change through Tcontactform
// with 2. The history page has no row, which makes add, change and delete do nothing there.
constexpr CustinfoListDialogs custinfoListDialogs[] = {
    {DetailPage::Persons, "ctcID", "TcontactmanForm", 1, "TcontactmanForm", 2},
    {DetailPage::Contacts, "contactID", "Tnewcontact1", 1, "Tcontactform", 2},
    {DetailPage::Opportunities, "optyID", "Tnewoppty1", 1, "Toppmodform", 1},
    {DetailPage::Orders, "orderID", "Tneworder", 4, "Torder", 2},
};

// The pages whose records belong to later subsystems: their modules register the delete.
std::optional<RecordKind> custinfoRecordKind(DetailPage page)
{
    switch (page) {
    case DetailPage::Opportunities: return RecordKind::Opportunity;
    case DetailPage::Orders: return RecordKind::Order;
    // Persons and contacts are deleted by this window itself and need no registered remover.
    default: return std::nullopt;
    }
}

const CustinfoListDialogs* custinfoDialogsOf(DetailPage page)
{
    for (const CustinfoListDialogs& d : custinfoListDialogs) {
        if (d.page == page)
            return &d;
    }
    return nullptr;
}

bool custinfoHasRow(const Dataset* list)
{
    // The null test comes first, so callers may pass the result of pageList() directly.
    return list && list->isOpen() && !list->isEmpty() && list->currentRow() >= 0;
}

const char* const custinfoRecordQuestion = "确定要删除当前记录？";
const char* const custinfoRecordCaption = "删除记录";
const char* const custinfoOpportunityQuestion =
    "确定要删除当前商机？提醒:相关的商机联系记录也同被删除.";
const char* const custinfoOrderQuestion = "确定要删除当前订单吗";
const char* const custinfoOrderCaption = "删除订单";

} // namespace

void Tcustinfo::listAddClick(DetailPage page)
{
    const CustinfoListDialogs* dialogs = custinfoDialogsOf(page);
    if (!dialogs || !context_.navigator)
        return;
    // A dialog whose module is not there yet opens nothing, and nothing changed. One that told
    // the server out of reach ended the action, the list as it was.
    const OutOfReachTold serverGone;
    // The openers give no word on whether the user confirmed, so the list is reloaded after a
    // cancelled dialog too. Passing true selects the record with the largest id.
    if (context_.navigator->openDialog(QString::fromLatin1(dialogs->add), this, dialogs->addTag)
        && !serverGone.told())
        afterListAction(page, true);
}

void Tcustinfo::listChangeClick(DetailPage page)
{
    const CustinfoListDialogs* dialogs = custinfoDialogsOf(page);
    // The dialog edits the list's current row: with none there is nothing to change.
    Dataset* list = pageList(page);
    if (!dialogs || !context_.navigator || !list || list->currentRow() < 0
        || !custinfoHasRow(list))
        return;
    const OutOfReachTold serverGone;
    // Passing false makes the reload return to the record that was current, found by its id
    // because an edit can move it within the order.
    if (context_.navigator->openDialog(QString::fromLatin1(dialogs->change), this,
                                       dialogs->changeTag)
        && !serverGone.told())
        afterListAction(page, false);
}

void Tcustinfo::listRemoveClick(DetailPage page)
{
    const CustinfoListDialogs* dialogs = custinfoDialogsOf(page);
    Dataset* list = pageList(page);
    if (!dialogs || !list || list->currentRow() < 0 || !custinfoHasRow(list))
        return;
    // A record whose module is not there yet is not deleted, and nothing is asked.
    const std::optional<RecordKind> kind = custinfoRecordKind(page);
    // Checked before the question, so the user is never asked to confirm a delete that cannot run.
    // Passing it also guarantees a navigator for the removeRecord() call below.
    if (kind && !(context_.navigator && context_.navigator->hasRecordRemover(*kind)))
        return;
    // Persons and contacts share the general question.
    const char* question = page == DetailPage::Opportunities ? custinfoOpportunityQuestion
                           : page == DetailPage::Orders      ? custinfoOrderQuestion
                                                             : custinfoRecordQuestion;
    // Opportunities have their own question but use the general caption.
    const char* caption = page == DetailPage::Orders ? custinfoOrderCaption : custinfoRecordCaption;
    if (!MessageBox::askYesNo(this, QString::fromUtf8(question), QString::fromUtf8(caption),
                              MessageBox::Icon::Warning))
        return;
    const OutOfReachTold serverGone;
    try {
        // Taken from the current row before the delete, which may remove that row from the list.
        const qint64 id = list->field(QString::fromLatin1(dialogs->key)).toLongLong();
        Database& db = *context_.db;
        // Three ways to delete: opportunities and orders through their registered remover, persons
        // through the dataset, contacts through ContactService. Only a remover that returns true
        // resets the step; an empty or false result leaves it alone.
        if (kind) {
            // The last order gone: the customer is 潜在 again.
            if (context_.navigator->removeRecord(*kind, db, context_.session, id).value_or(false))
                setStep(stepText(CustomerStep::Potential));
        } else if (page == DetailPage::Persons) {
            // A refused delete is shown by the list itself and leaves the row.
            list->remove();
        } else {
            ContactService(db, context_.currentRep).remove(id);
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    // Outside the try block, so a delete that failed is followed by a reload too and the list
    // shows what is really stored. It is skipped once the server was reported out of reach, as
    // another read would be pointless.
    if (!serverGone.told())
        afterListAction(page, false);
}

void Tcustinfo::afterListAction(DetailPage page, bool added)
{
    const CustinfoListDialogs* dialogs = custinfoDialogsOf(page);
    Dataset* list = pageList(page);
    if (!dialogs || !list)
        return;
    try {
        const QString key = QString::fromLatin1(dialogs->key);
        // Has to be read before the reload, which closes the dataset. After a contact is deleted
        // this can still be the deleted id; no row matches it then, row stays -1 and no row is
        // selected here.
        const QVariant current = custinfoHasRow(list) ? list->field(key) : QVariant();
        loadDetailPage(*list, page, custID_);
        // Ids grow: after an add the newest record has the largest.
        int row = -1;
        // The scan is needed because contacts are sorted by date, so the newest need not be last.
        // With ids 4, 9, 7 after an add, row goes from -1 to 0, then to 1 for 9, and 7 changes
        // nothing.
        for (int r = 0; r < list->count(); ++r) {
            const QVariant id = list->fieldValue(r, key);
            if (added ? (row < 0 || id.toLongLong() > list->fieldValue(row, key).toLongLong())
                      : (!current.isNull() && id.toLongLong() == current.toLongLong()))
                row = r;
        }
        if (row >= 0)
            list->setCurrentRow(row);
        // Comes after the list action has been stored, since it and the next call read the
        // customer back from the database.
        reloadListActionFields();
        showInCustomerList();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Brings the fields that list actions can change up to date without losing typed text. Say tel was
// loaded as 100 and is now 300 in the database: a field still showing 100 becomes 300, while one
// the user changed to 200 differs from both and is kept.
void Tcustinfo::reloadListActionFields()
{
    const std::optional<CustomerTexts> now = detail_->customer(custID_);
    // A customer deleted meanwhile leaves the fields and stored_ untouched.
    if (!now)
        return;
    const QStringList& followed = CustomerDetailService::listActionColumns();
    for (const auto& [field, column] : pageFields()) {
        if (!followed.contains(column))
            continue;
        // Stored texts come trimmed from customer(), so the shown text is trimmed as well;
        // otherwise a stray blank would count as an edit.
        const QString shown = trimmedText(custinfoFieldText(field));
        const QString stored = now->value(column);
        // A field the user has changed since it was loaded keeps the user's text; one that a
        // dialog has just filled with the stored value counts as unchanged.
        if (shown != stored_.value(column) && shown != stored)
            continue;
        showCustinfoField(field, stored);
        // The baseline moves only for fields refreshed here. A field that kept the user's text
        // keeps its old baseline and still counts as edited next time.
        stored_.insert(column, stored);
    }
}

void Tcustinfo::SpeedButton9Click()
{
    // Trims the existing text first, so "A " and "B" become "A,B"; with nothing chosen the text
    // stays as it is.
    Edit27->setText(appendChoice(Edit27->text(), ComboBox35->currentText(), true));
}

void Tcustinfo::Image1Click()
{
    // websiteUrl() returns nothing for both an empty and a refused address. Testing for empty
    // first lets a click on an empty field pass silently, while a refused address gets the
    // message.
    if (trimmedText(Edit20->text()).isEmpty())
        return;
    const std::optional<QUrl> url = websiteUrl(Edit20->text());
    if (!url) {
        MessageBox::information(this, CustomerDetail::websiteRefusedMessage());
        return;
    }
    Shell::openUrl(*url);
}

void Tcustinfo::SpeedButton10Click()
{
    if (!context_.reportModule)
        return;
    try {
        // Asked again at the click, because the right may have changed since FormShow() set the
        // button.
        if (!detail_->mayPrint())
            return;
        CustomerDetailReport::Print print = CustomerDetailReport(*context_.db).prepare(custID_);
        // The rows are handed over before the preview starts, as the report prints from this
        // table. Only the rows member is moved from, so the labels are still intact for the next
        // call.
        context_.reportModule->table.setData(std::move(print.rows));
        context_.reportModule->preview(QLatin1String(CustomerDetailReport::templateName),
                                       print.labels, this);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// --- Opening ---------------------------------------------------------------------------------

bool openCustinfo(QWidget* parent, const CustinfoContext& context, CustomerDetailMode mode,
                  const QString& custID)
{
    if (!context.db)
        return false;
    const std::optional<qint64> id = CustomerDetail::customerId(custID);
    // Only modes in which the user picked a customer on a platform or order explain the missing
    // id; for the others the call ends quietly.
    if (!id) {
        if (detailRefusesEmptyId(mode))
            MessageBox::information(parent, CustomerDetail::noCustomerMessage());
        return false;
    }
    try {
        // Confirms that the customer exists before a window is built. The result is dropped, since
        // FormShow() reads the customer afresh.
        if (!CustomerDetail(*context.db, context.currentRep).customer(*id)) {
            MessageBox::information(parent, CustomerDetail::customerGoneMessage());
            return false;
        }
        // The window lives on the stack and exec() blocks until it closes, so context and parent
        // stay valid throughout. The true result says that the window was shown, not that anything
        // was saved.
        Tcustinfo window(context, mode, *id, parent);
        window.exec();
        return true;
    } catch (const std::exception& e) {
        reportError(parent, e);
        return false;
    }
}

namespace {

// The custID of a list's current row; empty for a closed or empty list.
QString currentCustomer(Dataset& list)
{
    // Yields an empty text when there is no current row, which openCustinfo() treats as a missing
    // id.
    if (!list.isOpen() || list.isEmpty() || list.currentRow() < 0)
        return {};
    return trimmedValue(list.field(QStringLiteral("custID")));
}

} // namespace

void installCustinfo(Tmain& main, AppContext& context)
{
    // The opener keeps references to main and context, so both must outlive the navigator's
    // registration. It reads their state when it is called, so the id belongs to the customer
    // selected at that moment.
    main.navigator().setDialogOpener(
        QStringLiteral("Tcustinfo"), [&main, &context](QWidget* owner, int tag) {
            // Tested before the cast, so the switch below sees only modes the enum defines.
            if (!isCustomerDetailMode(tag))
                return;
            const auto mode = CustomerDetailMode(tag);
            QString id;
            switch (mode) {
            case CustomerDetailMode::ContactPlatform:
                // With no customer on the platform the id stays empty, and openCustinfo() decides
                // whether that calls for a message.
                if (const std::optional<qint64> custID = main.contactPlatformContext().custID)
                    id = QString::number(*custID);
                break;
            case CustomerDetailMode::OpportunityPlatform:
                if (const std::optional<qint64> custID = main.opportunityPlatformContext().custID)
                    id = QString::number(*custID);
                break;
            case CustomerDetailMode::Order:
                if (const std::optional<OrderDialogContext> order = main.orderDialogContext())
                    id = order->custID;
                break;
            case CustomerDetailMode::HandoverHistory:
                // This mode takes the customer from the hand-over rows, not from the customer list
                // that the default case uses.
                id = currentCustomer(context.dataModule1().ADOQuery34());
                break;
            default:
                // The console, monitor, office and reallocation modes share this list with the
                // plain customer list mode.
                id = currentCustomer(context.dataModule1().ADOQuery2());
                break;
            }
            openCustinfo(owner ? owner : &main, custinfoContext(context, main.navigator()), mode,
                         id);
        });
    // Registers the person and contact dialogs too, which the list pages here open by name.
    installCustinfoDialogs(main, context);
}

} // namespace orb
