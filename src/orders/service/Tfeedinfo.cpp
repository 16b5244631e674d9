/*
 * Runs the feedback dialog, which adds a new record or edits the current row of the list
 * ADOQuery37. FormShow fills the choice lists and then either presets a new record or copies the
 * row into the controls; saving gathers the controls into one FeedbackRecord, writes it through
 * FeedbackService and brings the list up to date. The customer's name and id are kept together
 * through setCustomer and the name box's change handler. Customer names may arrive later from a
 * background read, and a counter decides whether that result is still wanted.
 */
#include "orders/service/Tfeedinfo.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "customers/records/CustomerLookup.h"
#include "orders/service/Torderselect.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/ListReads.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/OptionalDateEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace orb {

// The opener keeps a reference to the navigator, so the navigator must outlive every copy of this
// context.
FeedbackDialogContext feedbackDialogContext(AppContext& context, Navigator& navigator)
{
    FeedbackDialogContext c;
    c.db = context.database();
    c.session = context.session();
    c.dataModule = &context.dataModule1();
    c.openDialog = [&navigator](const QString& dialog, QWidget* owner, int tag) {
        return navigator.openDialog(dialog, owner, tag);
    };
    return c;
}

QString Tfeedinfo::caption() { return QStringLiteral("客户反馈"); }
QString Tfeedinfo::addHeading() { return QStringLiteral("添加客户反馈信息"); }
QString Tfeedinfo::editHeading() { return QStringLiteral("修改客户反馈信息"); }

Tfeedinfo::Tfeedinfo(const FeedbackDialogContext& context, FeedbackMode mode, QWidget* parent)
    : PreparedDialog(QStringLiteral("feedinfo"), caption(), parent)
    , context_(context)
    , mode_(mode)
{
    // The controls must exist before the connections below can use them.
    buildForm();
    connect(SpeedButton55, &QPushButton::clicked, this, &Tfeedinfo::SpeedButton55Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfeedinfo::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfeedinfo::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tfeedinfo::SpeedButton3Click);
    // textEdited and activated fire for the user's actions only. Filling the box from code
    // therefore starts no customer look-up and cannot overwrite the id that setCustomer has just
    // stored.
    connect(ComboBox_nameshort->lineEdit(), &QLineEdit::textEdited, this,
            &Tfeedinfo::ComboBox_nameshortChange);
    connect(ComboBox_nameshort, &QComboBox::activated, this, &Tfeedinfo::ComboBox_nameshortChange);
}

Tfeedinfo::~Tfeedinfo() = default;

namespace {

// A rep whose look-up scope is neither 个人 nor 全部 sees the own customers, as in the other
// entry dialogs.
CustomerLookup feedbackLookup(Database& db, const QString& rep)
{
    return CustomerLookup(db, rep, LookupScope::Own);
}

} // namespace

// Built anew on each call, so it follows the session's current rep.
CustomerLookup Tfeedinfo::lookup() const
{
    return feedbackLookup(*context_.db, context_.session.currentRep());
}

void Tfeedinfo::FormShow()
{
    try {
        // The lists are filled before the values, so that filling a box does not disturb the text
        // shown for the record.
        loadLists();
        if (mode_ == FeedbackMode::Add) {
            presetNew();
            return;
        }
        Label1->setText(editHeading());
        Dataset& list = context_.dataModule->ADOQuery37();
        // A closed list counts as having no row. The fields are then left unfilled, and no record
        // id is taken from the list.
        const int row = list.isOpen() ? list.currentRow() : -1;
        if (row >= 0 && row < list.count())
            showRow(row);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tfeedinfo::loadLists()
{
    Database& db = *context_.db;
    const std::pair<QComboBox*, const char*> options[] = {{ComboBox_feedkind, "反馈类型"},
                                                          {ComboBox_handlekind, "处理类型"},
                                                          {ComboBox_handleresult, "处理结果"},
                                                          {ComboBox_product, "产品"}};
    for (const auto& [box, category] : options)
        replaceComboItems(box, loadOptionList(db, QString::fromUtf8(category)));
    readNames();
    // One read of the users serves both boxes.
    const QStringList users = feedbackUserNames(db);
    replaceComboItems(ComboBox_setman, users);
    replaceComboItems(ComboBox_handleman, users);
}

void Tfeedinfo::readNames()
{
    Database& db = *context_.db;
    // Inside a transaction only this connection sees what it wrote.
    if (db.inTransaction()) {
        // The background read would use another connection and miss uncommitted customers, so here
        // the names are read at once on this connection.
        replaceComboItems(ComboBox_nameshort, lookup().nameList());
        return;
    }
    // A manager's box holds every customer's name, a million in a large team: they are read
    // beside the window, which shows at once and is used meanwhile, and fill the box when
    // they arrive.
    const quint64 read = ++namesReads_;
    // Each read gets its own number, and the dialog remembers the one it is waiting for. A newer
    // read replaces that number, and 0 means that no result is wanted.
    namesAwaited_ = read;
    // Both callbacks share ownership of this list: the first fills it through the connection it is
    // handed, the second moves it into the box. The rep is copied for the first callback, which
    // then does not touch the dialog.
    auto names = std::make_shared<FlatTextList>();
    ListReads::start(
        this, db,
        [names, rep = context_.session.currentRep()](Database& own) {
            *names = feedbackLookup(own, rep).nameList();
        },
        [this, read, names](std::exception_ptr failure) {
            namesArrived(read, std::move(*names), failure);
        });
}

// Takes the result of a background read if it is still awaited. For example, read 1 is running
// when 查找 fills the box and sets the awaited number to 0; when read 1 arrives, 1 differs from 0
// and its names are dropped, so the search result stays.
void Tfeedinfo::namesArrived(quint64 read, FlatTextList names, std::exception_ptr failure)
{
    if (read != namesAwaited_)
        return;
    // Cleared before the result is examined, so a failed read is finished as well.
    namesAwaited_ = 0;
    try {
        // Rethrowing here lets a failed read and a failure while filling the box end in the same
        // report.
        if (failure)
            std::rethrow_exception(failure);
        // What the user has typed meanwhile stays, the cursor where it was.
        QLineEdit* typed = ComboBox_nameshort->lineEdit();
        const int cursor = typed->cursorPosition();
        replaceComboItems(ComboBox_nameshort, std::move(names));
        typed->setCursorPosition(cursor);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Puts every field into the state of a new record, including those a user might have filled
// before. The feedback and creation dates start as today, while the handling and closing dates
// start null, since neither has happened yet.
void Tfeedinfo::presetNew()
{
    Label1->setText(addHeading());
    for (QLineEdit* edit : {Edit_title, Edit_feedman, Edit_product, Edit_orderid, Edit1})
        edit->clear();
    const QDate today = Clock::today();
    Edit_feeddate->setDate(today);
    Edit_setdate->setDate(today);
    Edit_handledate->setDate(QDate());
    Edit_closedate->setDate(QDate());
    // Clears the remembered customer together with the visible one, so that no earlier id can come
    // back with a name.
    setCustomer(QString(), 0);
    for (QComboBox* box : {ComboBox_feedkind, ComboBox_handleman, ComboBox_handlekind,
                           ComboBox_handleresult, ComboBox_product})
        setComboText(box, QString());
    setComboText(ComboBox_state, FeedbackService::runningState());
    setComboText(ComboBox_setman, context_.session.currentRep());
    Memo_content->clear();
    Memo_handleresume->clear();
}

// Copies a row already loaded in the list, without a new query. The ID is kept in editedId_, which
// later tells a save which record to rewrite and which list row to refresh.
void Tfeedinfo::showRow(int row)
{
    const Dataset& list = context_.dataModule->ADOQuery37();
    auto text = [&](const char* column) {
        return trimmedValue(list.fieldValue(row, QLatin1String(column)));
    };
    auto date = [&](const char* column) {
        return toDate(list.fieldValue(row, QLatin1String(column)));
    };
    editedId_ = list.fieldValue(row, QStringLiteral("ID")).toLongLong();
    Edit_title->setText(text("title"));
    Edit_product->setText(text("product"));
    // Name and id go in together, so a record keeps its stored custID even if another customer has
    // the same name.
    setCustomer(text("nameshort"), text("custID").toLongLong());
    Edit_feedman->setText(text("feedman"));
    Memo_content->setPlainText(text("content"));
    Edit_orderid->setText(text("orderid"));
    Edit_feeddate->setDate(date("feeddate"));
    setComboText(ComboBox_feedkind, text("feedkind"));
    setComboText(ComboBox_handleman, text("handleman"));
    Edit_handledate->setDate(date("handledate"));
    setComboText(ComboBox_handlekind, text("handlekind"));
    setComboText(ComboBox_handleresult, text("handleresult"));
    Memo_handleresume->setPlainText(text("handleresume"));
    setComboText(ComboBox_state, text("state"));
    Edit_closedate->setDate(date("closedate"));
    setComboText(ComboBox_setman, text("setman"));
    Edit_setdate->setDate(date("setdate"));
}

// Shows the customer and remembers the pair. ComboBox_nameshortChange compares against the trimmed
// name, which is why it is stored trimmed here.
void Tfeedinfo::setCustomer(const QString& name, qint64 custID)
{
    setComboText(ComboBox_nameshort, name);
    Edit_custid->setText(QString::number(custID));
    foundName_ = name.trimmed();
    foundId_ = custID;
}

// Takes the controls as they stand; trimming and leaving out null dates is the work of
// feedbackColumns. Blank or non-numeric text in the customer id or order number becomes 0.
FeedbackRecord Tfeedinfo::record() const
{
    FeedbackRecord r;
    r.custID = Edit_custid->text().trimmed().toLongLong();
    r.nameshort = ComboBox_nameshort->currentText();
    r.title = Edit_title->text();
    r.feedman = Edit_feedman->text();
    r.content = Memo_content->toPlainText();
    r.product = Edit_product->text();
    // No linked order: 0.
    r.orderid = Edit_orderid->text().trimmed().toLongLong();
    r.feeddate = Edit_feeddate->date();
    r.feedkind = ComboBox_feedkind->currentText();
    r.handleman = ComboBox_handleman->currentText();
    r.handledate = Edit_handledate->date();
    r.handlekind = ComboBox_handlekind->currentText();
    r.handleresult = ComboBox_handleresult->currentText();
    r.handleresume = Memo_handleresume->toPlainText();
    r.state = ComboBox_state->currentText();
    r.closedate = Edit_closedate->date();
    r.setman = ComboBox_setman->currentText();
    r.setdate = Edit_setdate->date();
    return r;
}

// Finds the row by ID instead of relying on the row number from when the dialog opened, which a
// reordered list would make wrong. The result is -1 while no record is being edited.
int Tfeedinfo::listRow() const
{
    const Dataset& list = context_.dataModule->ADOQuery37();
    return editedId_ == 0 ? -1 : list.rowOf(QStringLiteral("ID"), editedId_);
}

void Tfeedinfo::showSavedInList(int row, const FeedbackRecord& saved)
{
    // The list shows the record as saved, without a query.
    Dataset& list = context_.dataModule->ADOQuery37();
    if (row < 0)
        return;
    // Uses the same pairs as the UPDATE, so the row receives the trimmed texts that were stored,
    // and a date left out of the write keeps its old value here too. Columns the list did not load
    // are skipped.
    for (const auto& [column, value] : feedbackColumns(saved))
        if (list.hasField(column))
            list.setLoadedValue(row, column, value);
}

void Tfeedinfo::SpeedButton55Click()
{
    // Tag 2 edits a record the list showed; without one there is nothing to save.
    if (mode_ == FeedbackMode::Edit && editedId_ == 0)
        return;
    // Read once, so the database and the list receive the same values.
    const FeedbackRecord saved = record();
    Dataset& list = context_.dataModule->ADOQuery37();
    try {
        FeedbackService service(*context_.db);
        if (mode_ == FeedbackMode::Add)
            service.insert(saved);
        else
            service.update(editedId_, saved);
    } catch (const std::exception& e) {
        // A refused write: the dialog stays open with what the user typed.
        reportError(this, e);
        return;
    }
    // The record is stored by now, so a failure in refreshing the list is reported but the dialog
    // still closes. Keeping it open after an insert would let a second click add the record again.
    try {
        if (mode_ == FeedbackMode::Add) {
            // The new record among the rep's own, whatever the view.
            FeedbackQueryInput own;
            // Everything but the rep keeps its default: team is false and the search is empty, so
            // the query asks for all records whose setman is this rep.
            own.rep = context_.session.currentRep();
            const BoundSql sql = feedbackQuery(context_.db->dialect(), own);
            list.close();
            list.open(sql.sql, sql.params);
        } else {
            showSavedInList(listRow(), saved);
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    accept();
}

// Works by mode: when adding, it picks the order to link; when editing, it opens the order already
// linked. Leaving the picker without a choice keeps the present order number.
void Tfeedinfo::SpeedButton1Click()
{
    if (mode_ == FeedbackMode::Add) {
        if (const std::optional<qint64> order = pickFeedbackOrder(this, context_))
            Edit_orderid->setText(QString::number(*order));
        return;
    }
    // Blank text reads as 0, which stands for no linked order, so there is nothing to open.
    const qint64 order = Edit_orderid->text().trimmed().toLongLong();
    if (order == 0)
        return;
    try {
        // The order is loaded into the shared dataset before the dialog is opened. If loading
        // fails, the return below keeps the dialog from opening over a closed dataset.
        Dataset& linked = context_.dataModule->ADOQuery_feedorder();
        const BoundSql sql = linkedOrderQuery(order);
        linked.close();
        linked.open(sql.sql, sql.params);
    } catch (const std::exception& e) {
        reportError(this, e);
        return;
    }
    if (context_.openDialog)
        context_.openDialog(QStringLiteral("Torder"), this, 6);
}

void Tfeedinfo::SpeedButton2Click()
{
    // The chosen product is added to the text instead of replacing it, so repeated clicks collect
    // a list such as "A,B".
    Edit_product->setText(appendFeedbackProduct(Edit_product->text(), ComboBox_product->currentText()));
}

// With no search text the box gets the full name list again and the customer is cleared. With
// text, the box gets the matches and the first one becomes the customer.
void Tfeedinfo::SpeedButton3Click()
{
    const QString part = Edit1->text().trimmed();
    try {
        if (part.isEmpty()) {
            FlatTextList names = lookup().nameList();
            if (names.isEmpty())
                return;
            // A background read still under way is dropped from here on, or its late result would
            // replace the list filled below. This comes after the check for an empty result, so
            // that a search without names leaves that read awaited.
            namesAwaited_ = 0;
            replaceComboItems(ComboBox_nameshort, std::move(names));
            setCustomer(QString(), 0);
            return;
        }
        // No match leaves the customer and the list as they were.
        const QList<FoundCustomer> found = lookup().findByNamePart(part);
        if (found.isEmpty())
            return;
        QStringList names;
        for (const FoundCustomer& c : found)
            names << c.namefull;
        namesAwaited_ = 0;
        replaceComboItems(ComboBox_nameshort, names);
        // This must follow the filling of the box, so that the name shown is the one whose id is
        // stored.
        setCustomer(found.first().namefull, found.first().custID);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Keeps the customer id in step with the name the user types or picks. Suppose 查找 found "A" with
// id 7: typing on to "AB" looks that name up and gives 0 if there is no such customer, and going
// back to "A" restores 7 without a query.
void Tfeedinfo::ComboBox_nameshortChange()
{
    const QString name = ComboBox_nameshort->currentText().trimmed();
    if (name.isEmpty())
        return;
    // The customer 查找 found keeps its id while its name stands.
    if (name == foundName_) {
        Edit_custid->setText(QString::number(foundId_));
        return;
    }
    try {
        // The match is on the full name, so a partly typed name normally gives 0 until it is
        // complete.
        const std::optional<FoundCustomer> found = lookup().byFullName(name);
        Edit_custid->setText(QString::number(found ? found->custID : 0));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

int openFeedinfo(QWidget* parent, const FeedbackDialogContext& context, FeedbackMode mode)
{
    // Editing needs a current row in an open list. Without one the dialog is not created, and the
    // caller gets the same result as from a cancelled dialog.
    if (mode == FeedbackMode::Edit) {
        const Dataset& list = context.dataModule->ADOQuery37();
        if (!list.isOpen() || list.currentRow() < 0)
            return QDialog::Rejected;
    }
    return openPreparedDialog<Tfeedinfo>(parent, context, mode);
}

} // namespace orb
