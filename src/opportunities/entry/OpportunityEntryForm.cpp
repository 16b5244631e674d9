/*
 * Builds, fills and reads the block of opportunity fields that the entry dialogs share, with free
 * helpers for their layout, customer search and assignee lists. A dialog first calls
 * buildOpportunityFields, since the other form methods use the controls it creates; loadLists then
 * fills the choices, presetFields the starting values, and startStaging empties the list of
 * product lines. On saving, fieldInput gathers the texts, showSavedId records the id the save
 * returned, and commitStaged moves the staged lines to that id. The hidden Label28 holds this id
 * between the steps, with 0 for an opportunity not yet saved.
 */
#include "opportunities/entry/OpportunityEntryForm.h"

#include "core/baseinfo/FieldCaption.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/session/Rights.h"
#include "customers/entry/Tnewcustomer.h"
#include "opportunities/records/OpportunityService.h"
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orb {

namespace {

// The user-defined fields s1 … s10: caption label, combo, colon label.
constexpr EntryFieldNames userFieldNames[10] = {
    {"Label146", "ComboBox6", "Label14"},  {"Label131", "ComboBox8", "Label15"},
    {"Label133", "ComboBox9", "Label16"},  {"Label147", "ComboBox10", "Label17"},
    {"Label139", "ComboBox11", "Label18"}, {"Label135", "ComboBox12", "Label19"},
    {"Label150", "ComboBox13", "Label20"}, {"Label149", "ComboBox14", "Label22"},
    {"Label148", "ComboBox15", "Label23"}, {"Label151", "ComboBox7", "Label21"},
};

// The fixed height keeps a memo from taking the vertical space that the product line editor is
// meant to get.
QPlainTextEdit* entryMemo(const QString& name, QWidget* parent, int height)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setFixedHeight(height);
    return memo;
}

} // namespace

// Database and data module are passed on as plain pointers, not owned, so they must outlive the
// dialog that uses the context.
OpportunityEntryContext opportunityEntryContext(AppContext& context)
{
    OpportunityEntryContext c;
    c.db = context.database();
    c.session = context.session();
    c.dataModule = &context.dataModule1();
    return c;
}

// The layout installs itself on the dialog, which must not have one yet. The new heading label is
// handed back through the reference. Since the stretch comes right after it, buttons added to
// `top` later end up at the right edge.
EntryPage entryPage(QWidget* dialog, QLabel*& heading, const QString& text)
{
    EntryPage out;
    out.page = new QVBoxLayout(dialog);
    out.page->setContentsMargins(10, 8, 10, 8);
    out.page->setSpacing(6);
    out.top = new QHBoxLayout;
    heading = headingLabel(QStringLiteral("Label1"), text, dialog);
    out.top->addWidget(heading);
    out.top->addStretch(1);
    out.page->addLayout(out.top);
    return out;
}

QGridLayout* entryGrid(QWidget* block)
{
    auto* grid = new QGridLayout(block);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return grid;
}

// Adding the edit to the row makes `pair` its parent, so the returned widget is the one to place
// in a grid, and showing or hiding it takes the edit along.
QWidget* entryAmountPair(QLineEdit* edit, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QStringLiteral("元"), pair));
    return pair;
}

QPushButton* entryButton(const char* name, const QString& text, QWidget* parent, QHBoxLayout* row)
{
    QPushButton* b = clickOnlyButton(QLatin1String(name), text, parent);
    row->addWidget(b);
    return b;
}

// Takes two grid cells, `column` for the caption pair and `column` + 1 for the combo. One entry
// goes onto each of the three lists per call, which keeps them parallel: index i means the same
// field in captions, boxes and colons, as applyUserFieldCaptions relies on.
void addEntryField(const EntryFieldNames& names, QWidget* parent, QGridLayout* grid, int row,
                   int column, QList<QLabel*>& captions, QList<QComboBox*>& boxes,
                   QList<QLabel*>& colons)
{
    auto* caption = new QLabel(parent);
    caption->setObjectName(QLatin1String(names.caption));
    auto* colon = new QLabel(QStringLiteral("："), parent);
    colon->setObjectName(QLatin1String(names.colon));
    QComboBox* box = namedComboBox(QLatin1String(names.box), parent);
    captions.append(caption);
    colons.append(colon);
    boxes.append(box);
    grid->addWidget(captionPair(caption, colon, parent), row, column);
    grid->addWidget(box, row, column + 1);
}

QList<FoundCustomer> searchCustomerNames(CustomerLookup lookup, const QString& part,
                                         QComboBox* names)
{
    // The lookup brings its own scope. The returned list holds the customers in the order their
    // names were gathered, so a caller can get from a chosen name back to the id without another
    // query.
    const QList<FoundCustomer> found = lookup.findByNamePart(part);
    QStringList list;
    for (const FoundCustomer& c : found)
        list.append(c.namefull);
    names->clear();
    replaceComboItems(names, list);
    return found;
}

// The callback keeps the dialog, database and combo as pointers, so they must still exist when it
// runs; the rep is copied. newCustomerMode must be the number of a NewCustomerMode value, as it is
// cast without a check.
void openEntryNewCustomer(QWidget* dialog, Database* db, const QString& rep, TDataModule1* module,
                          int newCustomerMode, QComboBox* names)
{
    NewCustomerContext c;
    c.db = db;
    c.currentRep = rep;
    c.dataModule = module;
    // The names of the entry dialog's scope, in which a rep of neither scope counts as 个人.
    c.refillCustomerNames = [dialog, db, rep, names](const QStringList&) {
        // The names passed to the callback are ignored and read afresh. A failure is reported on
        // the entry dialog here, so it does not travel up through the new-customer dialog that
        // made the call.
        try {
            replaceComboItems(names, CustomerLookup(*db, rep, LookupScope::Own).names());
        } catch (const std::exception& e) {
            reportError(dialog, e);
        }
    };
    openNewCustomer(dialog, c, static_cast<NewCustomerMode>(newCustomerMode));
}

// The right decides just whether the combo is enabled. The list is filled either way, so a rep
// without the right still sees the assignee but cannot change it.
void loadAssigneeList(Database& db, const QString& rep, QComboBox* assignees, const QString& right)
{
    replaceComboItems(assignees, GroupScope::ofRep(db, rep).reps(db));
    assignees->setEnabled(repHasFlag(db, rep, right));
}

void loadSellerList(Database& db, const QString& rep, QComboBox* sellers)
{
    loadAssigneeList(db, rep, sellers, QStringLiteral("new9"));
}

void applyOpportunityFieldCaptions(Database& db, const QList<QLabel*>& captions,
                                   const QList<QComboBox*>& boxes,
                                   const QList<QLabel*>& colons)
{
    applyUserFieldCaptions(db, QStringLiteral("s"), captions, boxes, colons);
}

// captions and colons must be at least as long as boxes, because one index runs through the three
// lists. A caption's parent is hidden just when it is not a window: for a label placed straight on
// a dialog, hiding the parent would hide the dialog itself.
void applyUserFieldCaptions(Database& db, const QString& prefix, const QList<QLabel*>& captions,
                            const QList<QComboBox*>& boxes, const QList<QLabel*>& colons)
{
    const UserCaptions userCaptions = readUserCaptions(db);
    for (int i = 0; i < boxes.size(); ++i) {
        // The text is kept aside because emptying the combo for its new value list drops it; it is
        // put back once the list is in place.
        const QString value = boxes[i]->currentText();
        boxes[i]->clear();
        FieldCompanions companions;
        companions.controls = {boxes[i], colons[i]};
        companions.valueList = boxes[i];
        // List positions start at 0 and field names at 1, so with the prefix s, box 0 takes the
        // caption of s1 and box 9 that of s10. Combo and colon are passed as companions of the
        // caption.
        applyFieldCaption(db, userCaptions, prefix + QString::number(i + 1), captions[i],
                          companions);
        setComboText(boxes[i], value);
        // A field without a caption takes no room: its caption pair goes too.
        if (QWidget* pair = captions[i]->parentWidget(); pair && !pair->isWindow())
            pair->setVisible(!captions[i]->text().isEmpty());
    }
}

QString OpportunityEntryForm::heading() { return QStringLiteral("创建新商机"); }

// Creates no controls; their pointers stay null until buildOpportunityFields. `copy` is stored
// because the line editor that needs it is made there.
OpportunityEntryForm::OpportunityEntryForm(const QString& objectName, const QString& caption,
                                           const OpportunityEntryContext& context,
                                           LineEditorWindow copy, bool sharedInput,
                                           QWidget* parent)
    : PreparedDialog(objectName, caption, sharedInput, parent)
    , context_(context)
    , copy_(copy)
{
}

// Creates the controls first and places them afterwards, so the order of creation and the order in
// the grid are independent. The block is returned without being put into a layout; that is left to
// the dialog.
QWidget* OpportunityEntryForm::buildOpportunityFields()
{
    auto* block = new QWidget(this);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    Memo4 = entryMemo(QStringLiteral("Memo4"), block, 54);
    Edit4 = namedLineEdit(QStringLiteral("Edit4"), block);
    // The dates are read-only and change through the buttons beside them, so their texts keep the
    // form that the save parses.
    Edit4->setReadOnly(true);
    DateTimePicker10 = named(new DateButton(block), QStringLiteral("DateTimePicker10"));
    Edit3 = namedLineEdit(QStringLiteral("Edit3"), block);
    Edit3->setReadOnly(true);
    DateTimePicker1 = named(new DateButton(block), QStringLiteral("DateTimePicker1"));
    ComboBox2 = namedComboBox(QStringLiteral("ComboBox2"), block);
    ComboBox16 = namedComboBox(QStringLiteral("ComboBox16"), block);
    ComboBox17 = namedComboBox(QStringLiteral("ComboBox17"), block);
    ComboBox4 = namedComboBox(QStringLiteral("ComboBox4"), block);
    ComboBox5 = namedComboBox(QStringLiteral("ComboBox5"), block);
    // Shows the creator but cannot be changed; presetFields puts the current rep in.
    ComboBox5->setEnabled(false);
    ComboBox19 = namedComboBox(QStringLiteral("ComboBox19"), block);
    Memo5 = entryMemo(QStringLiteral("Memo5"), block, 40);
    ComboBox18 = namedComboBox(QStringLiteral("ComboBox18"), block, false);
    Edit1 = namedLineEdit(QStringLiteral("Edit1"), block);
    Label28 = hiddenLabel(QStringLiteral("Label28"), QStringLiteral("0"), block);

    // r is the current grid row, and the last cell of a row moves it on with r++. Captions stand
    // in columns 0, 2 and 4, their fields in 1, 3 and 5.
    int r = 0;
    grid->addWidget(captionLabel(QStringLiteral("商机描述："), block), r, 0);
    grid->addWidget(Memo4, r++, 1, 1, 5);
    grid->addWidget(captionLabel(QStringLiteral("回访日期："), block), r, 0);
    grid->addWidget(fieldWithButton(Edit4, DateTimePicker10, block), r, 1);
    grid->addWidget(captionLabel(QStringLiteral("创建日期："), block), r, 2);
    grid->addWidget(fieldWithButton(Edit3, DateTimePicker1, block), r, 3);
    grid->addWidget(captionLabel(QStringLiteral("销售进程："), block), r, 4);
    grid->addWidget(ComboBox2, r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("重要程度："), block), r, 0);
    grid->addWidget(ComboBox16, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("预测成功率："), block), r, 2);
    grid->addWidget(ComboBox17, r, 3);
    grid->addWidget(captionLabel(QStringLiteral("商机来源："), block), r, 4);
    grid->addWidget(ComboBox19, r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("正在销售人："), block), r, 0);
    grid->addWidget(ComboBox4, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("创建人："), block), r, 2);
    grid->addWidget(ComboBox5, r, 3);
    grid->addWidget(captionLabel(QStringLiteral("预测总金额："), block), r, 4);
    grid->addWidget(entryAmountPair(Edit1, block), r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("销售产品："), block), r, 0);
    grid->addWidget(Memo5, r, 1, 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("产品选项："), block), r, 4);
    grid->addWidget(ComboBox18, r++, 5);

    // Two user-defined fields a row: caption with its colon, then the combo.
    for (int i = 0; i < 10; ++i) {
        // i / 3 picks the row and i % 3 the column pair, so three fields share a row. With r at 5,
        // field i = 4 lands in row 6, column 2, and the last, i = 9, in row 8, column 0.
        addEntryField(userFieldNames[i], block, grid, r + i / 3, (i % 3) * 2, fieldCaptions,
                      fieldBoxes, fieldColons);
    }
    // Ten fields at three a row fill four rows, so the line editor starts at row 9, below them. A
    // change in the number of fields or in fields per row must change this step too.
    r += 4;
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    lineEditor = new ProductLineEditor(copy_, block);
    grid->addWidget(lineEditor, r, 0, 1, 6);
    // The line editor's row takes the spare height when the dialog grows.
    grid->setRowStretch(r, 1);

    DateTimePicker1->pickInto(Edit3);
    DateTimePicker10->pickInto(Edit4);
    return block;
}

void OpportunityEntryForm::loadLists()
{
    Database& d = db();
    replaceComboItems(ComboBox19, loadOptionList(d, QStringLiteral("商机来源")));
    replaceComboItems(ComboBox2, loadOptionList(d, QStringLiteral("销售进程")));
    replaceComboItems(ComboBox18, loadOptionList(d, QStringLiteral("产品")));
    replaceComboItems(ComboBox16, loadOptionList(d, QStringLiteral("重要程度")));
    replaceComboItems(ComboBox17, loadOptionList(d, QStringLiteral("成功率")));
    // Filling a combo can select its first entry; -1 leaves the product choice open until the user
    // picks one.
    ComboBox18->setCurrentIndex(-1);
    // The editor needs its database before fillLists can read from it.
    lineEditor->setDatabase(&d);
    lineEditor->fillLists();

    loadSellerList(d, rep(), ComboBox4);
    applyOpportunityFieldCaptions(d, fieldCaptions, fieldBoxes, fieldColons);
}

// Seller, product choice, saved id and product lines are not touched here; the last two are reset
// by startStaging.
void OpportunityEntryForm::presetFields(bool clearSource)
{
    // Read once, so both dates count from the same day even around midnight.
    const QDate today = Clock::today();
    DateTimePicker1->setDate(today);
    DateTimePicker10->setDate(today);
    Edit3->setText(dateText(today));
    // The call-back text starts one day after today although its button stands on today. addDays
    // carries over month and year ends.
    Edit4->setText(dateText(today.addDays(1)));
    setComboText(ComboBox2, OpportunityService::defaultSellStep());
    setComboText(ComboBox5, rep());
    setComboText(ComboBox16, OpportunityService::defaultImportance());
    setComboText(ComboBox17, OpportunityService::defaultSuccessRate());
    if (clearSource)
        setComboText(ComboBox19, QString());
    Edit1->clear();
    Memo4->clear();
    Memo5->clear();
    for (QComboBox* box : std::as_const(fieldBoxes))
        setComboText(box, QString());
}

// Needs a data module in the context, since the staged lines live in its midproduct dataset and
// not in the form. Setting the id to 0 makes the next save an insert.
void OpportunityEntryForm::startStaging()
{
    staging::load(context_.dataModule->midproduct());
    lineEditor->showStaging(context_.dataModule->midproduct());
    showSavedId(0);
}

// Label and line editor must hold the same id, so changes go through here and not straight to the
// label.
void OpportunityEntryForm::showSavedId(qint64 optyID)
{
    Label28->setText(QString::number(optyID));
    lineEditor->setParentId(optyID);
}

// Text that is not a number also gives 0, which NewOpportunityEntry::save takes as "insert".
qint64 OpportunityEntryForm::savedId() const
{
    return Label28->text().trimmed().toLongLong();
}

// Takes the id from the label, so after a first save showSavedId must run before this; otherwise
// the lines would be committed under 0.
void OpportunityEntryForm::commitStaged()
{
    ProductLineService(db()).commit(context_.dataModule->midproduct(), LineTable::Opportunity,
                                    savedId());
}

// Customer id, names, city, industry and contact person keep their defaults for the dialog to fill
// in. The creator box is not read. Texts are taken untrimmed, and the ten user-defined values
// follow the order of fieldBoxes, which makes box 0 field1 and box 9 field10.
NewOpportunityInput OpportunityEntryForm::fieldInput() const
{
    NewOpportunityInput in;
    in.sellsum = Edit1->text();
    in.setdate = Edit3->text();
    in.backdate = Edit4->text();
    in.sellstep = ComboBox2->currentText();
    in.sellman = ComboBox4->currentText();
    in.importance = ComboBox16->currentText();
    in.sussrate = ComboBox17->currentText();
    in.source = ComboBox19->currentText();
    in.description = Memo4->toPlainText();
    in.product = Memo5->toPlainText();
    for (QComboBox* box : fieldBoxes)
        in.fields.append(box->currentText());
    return in;
}

} // namespace orb
