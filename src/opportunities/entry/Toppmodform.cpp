/*
 * Shows the opportunity on the current row of ADOQuery26 in a modal dialog and writes edits back
 * to the database and then to that same list. Controls are filled from the list row; contact
 * history and drop-down lists are loaded as the dialog is shown, product lines only when their tab
 * is opened. The hidden Label5 carries the opportunity id between these steps: showRow fills it,
 * the tab switch and the save read it back, and 0 means no opportunity. The three handlers report
 * a std::exception to the user, so a failed step leaves the dialog open.
 */
#include "opportunities/entry/Toppmodform.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/TDataModule1.h"
#include "opportunities/entry/OpportunityDetail.h"
#include "platform/NumberText.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace orb {

// The check comes before the dialog is built because its constructor passes the database on and
// loadLists dereferences it. The dialog is a stack object, so its control values are gone once
// this returns; only the result code survives.
int openOppModForm(QWidget* parent, const OpportunityEntryContext& context, OppModMode mode)
{
    if (!context.db)
        return QDialog::Rejected;
    Toppmodform dialog(context, mode, parent);
    return dialog.exec();
}

QString Toppmodform::heading() { return QStringLiteral("商机详细信息"); }
QString Toppmodform::savedMessage() { return QStringLiteral("已保存了最新的商机信息."); }

// No window caption; the shared Enter and focus behaviour is not this dialog's.
Toppmodform::Toppmodform(const OpportunityEntryContext& context, OppModMode mode, QWidget* parent)
    : PreparedDialog(QStringLiteral("oppmodform"), QString(), false, parent)
    , context_(context)
    , mode_(mode)
    , contacts_(new Dataset(context.db, QStringLiteral("opportunityContacts"), this))
{
    contacts_->setTable(QStringLiteral("contact"));
    // Needs contacts_, which it binds to the history grid. Connecting only afterwards also keeps
    // the currentChanged signal that Qt emits for the first added tab from reaching
    // PageControl1Change.
    buildForm();
    connect(SpeedButton67, &QPushButton::clicked, this, &Toppmodform::SpeedButton67Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, &Toppmodform::PageControl1Change);
}

Toppmodform::~Toppmodform() = default;

// Reads the id back from the label text. toLongLong gives 0 for empty or non-numeric text, so a
// label not yet filled counts as no opportunity: "42" gives 42, "" gives 0.
qint64 Toppmodform::optyID() const
{
    return Label5->text().trimmed().toLongLong();
}

// The order matters: showRow sets the id that the contact query needs, and the line editor gets
// its database before loadLists asks it to fill its boxes. An exception in one step skips the ones
// after it.
void Toppmodform::FormShow()
{
    PageControl1->setCurrentIndex(0);
    try {
        showRow();
        lineEditor->setDatabase(context_.db);
        if (optyID() != 0)
            openOpportunityContacts(*contacts_, optyID());
        loadLists();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Toppmodform::showRow()
{
    Dataset& list = context_.dataModule->ADOQuery26();
    // A closed list gives -1, which fails the range check below just like a list without a current
    // row.
    const int row = list.isOpen() ? list.currentRow() : -1;
    // Without a row there is nothing to save: 保存 must not create an opportunity.
    SpeedButton67->setEnabled(row >= 0 && row < list.count());
    if (!SpeedButton67->isEnabled()) {
        Label5->setText(QStringLiteral("0"));
        return;
    }
    auto text = [&](const char* column) {
        return trimmedValue(list.fieldValue(row, QLatin1String(column)));
    };
    auto number = [&](const char* column) {
        // The save handler formats the stored sellsum with the same function, so the amount looks
        // alike before and after saving.
        return numberFieldText(list.fieldValue(row, QLatin1String(column)));
    };
    auto date = [&](const char* column) {
        return dateText(toDate(list.fieldValue(row, QLatin1String(column))));
    };
    Label128->setText(text("nameshort"));
    Label5->setText(text("optyID"));
    Edit27->setText(number("sellsum"));
    Edit28->setText(date("closedate"));
    setComboText(ComboBox1, text("source"));
    setComboText(ComboBox53, text("sellstep"));
    setComboText(ComboBox54, text("importance"));
    setComboText(ComboBox55, number("sussrate"));
    setComboText(ComboBox56, text("state"));
    setComboText(ComboBox57, text("result"));
    setComboText(ComboBox58, text("reason"));
    setComboText(ComboBox59, text("sellman"));
    setComboText(ComboBox60, text("lastman"));
    setComboText(ComboBox61, text("setman"));
    Memo4->setPlainText(text("description"));
    Memo5->setPlainText(text("product"));
    // Columns count from 1 and the list from 0: fieldBoxes[0] shows field1, fieldBoxes[9] shows
    // field10. The temporary byte array lives until the end of the statement, so the pointer stays
    // valid during the call.
    for (int i = 0; i < fieldBoxes.size(); ++i)
        setComboText(fieldBoxes[i], text(QStringLiteral("field%1").arg(i + 1).toLatin1().constData()));
    Edit7->setText(date("setdate"));
    Edit6->setText(date("backdate"));
}

// Runs after showRow, when the boxes already carry the row's values. ComboBox56 is absent because
// its two states are fixed in buildSellingBox; ComboBox60 and ComboBox61 are disabled and get no
// list.
void Toppmodform::loadLists()
{
    Database& db = *context_.db;
    const QString rep = context_.session.currentRep();
    replaceComboItems(ComboBox53, loadOptionList(db, QStringLiteral("销售进程")));
    replaceComboItems(ComboBox1, loadOptionList(db, QStringLiteral("商机来源")));
    replaceComboItems(ComboBox54, loadOptionList(db, QStringLiteral("重要程度")));
    replaceComboItems(ComboBox55, loadOptionList(db, QStringLiteral("成功率")));
    replaceComboItems(ComboBox57, loadOptionList(db, QStringLiteral("销售结果")));
    replaceComboItems(ComboBox58, loadOptionList(db, QStringLiteral("原因分析")));
    // Catches its own errors, so a failure here does not keep the seller list and the field
    // captions from loading.
    lineEditor->fillLists();
    loadSellerList(db, rep, ComboBox59);
    applyOpportunityFieldCaptions(db, fieldCaptions, fieldBoxes, fieldColons);
}

void Toppmodform::PageControl1Change(int page)
{
    // Index 1 is the 销售明细 tab. The lines are read at each switch to it, not once per dialog.
    if (page != 1 || optyID() == 0)
        return;
    try {
        lineEditor->showLines(context_.dataModule->oppproduct(), optyID());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Collects the controls into a column map, saves it, then copies the stored values back. Both the
// amount box and the opener's list are updated after the save call, so an exception from it leaves
// them as they were.
void Toppmodform::SpeedButton67Click()
{
    if (optyID() == 0)
        return;
    try {
        // Read-only dates and the disabled lastman and setman boxes are sent too, with the values
        // showRow put there. Numbers travel as text, dates through dateFromText.
        QVariantMap columns = {
            {QStringLiteral("sellsum"), Edit27->text()},
            {QStringLiteral("closedate"), dateFromText(Edit28->text())},
            {QStringLiteral("source"), ComboBox1->currentText()},
            {QStringLiteral("sellstep"), ComboBox53->currentText()},
            {QStringLiteral("importance"), ComboBox54->currentText()},
            {QStringLiteral("sussrate"), ComboBox55->currentText()},
            {QStringLiteral("state"), ComboBox56->currentText()},
            {QStringLiteral("result"), ComboBox57->currentText()},
            {QStringLiteral("reason"), ComboBox58->currentText()},
            {QStringLiteral("sellman"), ComboBox59->currentText()},
            {QStringLiteral("lastman"), ComboBox60->currentText()},
            {QStringLiteral("setman"), ComboBox61->currentText()},
            {QStringLiteral("description"), Memo4->toPlainText()},
            {QStringLiteral("product"), Memo5->toPlainText()},
            {QStringLiteral("setdate"), dateFromText(Edit7->text())},
            {QStringLiteral("backdate"), dateFromText(Edit6->text())},
        };
        for (int i = 0; i < fieldBoxes.size(); ++i)
            columns.insert(QStringLiteral("field%1").arg(i + 1), fieldBoxes[i]->currentText());
        const QVariantMap stored =
            saveOpportunityDetail(*context_.db, context_.session, optyID(), columns);
        Edit27->setText(numberFieldText(stored.value(QStringLiteral("sellsum"))));

        // The opener's grid shows the row as stored, without a query. The row is found from the
        // current one: a paged list of a whole team is not read through for it.
        Dataset& list = context_.dataModule->ADOQuery26();
        // The lookup goes by id. If the list does not hold it, only this copying is skipped; the
        // save stands and the message still appears.
        if (const int row = list.rowOf(QStringLiteral("optyID"), optyID()); row >= 0) {
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                // The opener's query may select fewer columns than were saved, so the others are
                // passed over.
                if (list.hasField(it.key()))
                    list.setLoadedValue(row, it.key(), it.value());
            }
        }
        MessageBox::information(this, savedMessage());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
