/*
 * Runs the product-line grid and its entry panel over a list owned by someone else. After
 * showStaging, edits change only that list; after showLines, they go through ProductLineService to
 * the database and the list is read again. addClick and editClick fill the panel and record what
 * is being edited in lineEditMode and editedLineId_, which saveClick uses later to choose between
 * adding and changing. Picking a type or a name looks up matching names or prices. One of the two
 * show methods must come before saving or deleting, which otherwise do nothing to any line.
 */
#include "opportunities/records/ProductLineEditor.h"

#include "core/session/ListRegistry.h"
#include "core/session/ListSources.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <stdexcept>

namespace orb {

QString ProductLineEditor::deleteQuestion() { return QStringLiteral("确定要删除当前记录吗"); }
QString ProductLineEditor::deleteCaption() { return QStringLiteral("删除记录"); }

// Turns a missing database into an exception. The callers here run it inside a try block, so the
// user gets a report instead of a null dereference.
Database& ProductLineEditor::database() const
{
    if (!db_)
        throw std::logic_error("the product-line editor has no database");
    return *db_;
}

// Errors end here, so a dialog that calls this can go on loading its other lists. If the type list
// fails, the name list is not tried.
void ProductLineEditor::fillLists()
{
    try {
        Database& db = database();
        ListRegistry::fillBox(typeBox,
                              loadList(db, ListSource::options(QStringLiteral("产品分类")), {}, {}),
                              {}, {});
        ListRegistry::fillBox(
            nameBox,
            loadList(db, ListSource::distinctValues(DistinctValues::ProductName), {}, {}), {},
            {});
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Keeps a pointer to the list, which must stay alive as long as the editor uses it.
void ProductLineEditor::showStaging(Dataset& stagingList)
{
    list_ = &stagingList;
    staging_ = true;
    grid->setDataModel(&stagingList);
}

// The members and the grid are set before the read. If that fails, the editor is still bound to
// the list, and a later save or delete can have it read again.
void ProductLineEditor::showLines(Dataset& lines, qint64 parentId)
{
    list_ = &lines;
    staging_ = false;
    parentId_ = parentId;
    grid->setDataModel(&lines);
    try {
        ProductLineService(database()).openLines(lines, look_.family, parentId);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Takes the texts as typed, without checking or converting numbers; saveClick passes the result
// through computeLine.
ProductLine ProductLineEditor::enteredLine() const
{
    ProductLine line;
    line.producttype = typeBox->currentText();
    line.productname = nameBox->currentText();
    line.remark = remarkEdit->text();
    line.sellprice = priceEdit->text();
    line.sellnum = quantityEdit->text();
    line.lessmoney = discountEdit->text();
    line.sellmoney = amountEdit->text();
    line.baseprice = costEdit->text();
    line.leftmoney = profitEdit->text();
    line.moneykind = currencyEdit->text();
    return line;
}

void ProductLineEditor::showLine(const ProductLine& line)
{
    // The program's own filling runs no look-up.
    const QSignalBlocker quietType(typeBox);
    // Both blockers lift by themselves when the function returns, so choices the user makes
    // afterwards start look-ups again.
    const QSignalBlocker quietName(nameBox);
    typeBox->setEditText(line.producttype);
    nameBox->setEditText(line.productname);
    remarkEdit->setText(line.remark);
    priceEdit->setText(line.sellprice);
    quantityEdit->setText(line.sellnum);
    discountEdit->setText(line.lessmoney);
    amountEdit->setText(line.sellmoney);
    costEdit->setText(line.baseprice);
    profitEdit->setText(line.leftmoney);
    currencyEdit->setText(line.moneykind);
}

void ProductLineEditor::addClick()
{
    // Mode 0 adds a line and mode 1, set in editClick, changes one. The id is cleared so that none
    // from an earlier edit lingers.
    lineEditMode = 0;
    editedLineId_ = 0;
    showLine({});
    entryPanel->show();
}

void ProductLineEditor::editClick()
{
    // The null test must come first, since the other conditions use the pointer.
    if (!list_ || list_->currentRow() < 0 || !list_->isOpen() || list_->isEmpty())
        return;
    lineEditMode = 1;
    // The line is pinned now: the grid stays usable while the panel is open.
    editedLineId_ = list_->field(QStringLiteral("id")).toLongLong();
    showLine(ProductLine::fromRow(*list_, list_->currentRow()));
    entryPanel->show();
}

// Leaves the boxes and the edit mode as they are; the next add or edit sets both anew before the
// panel shows.
void ProductLineEditor::cancelClick()
{
    entryPanel->hide();
}

// Reads the lines again and puts the cursor on the line with the given id, or failing that on the
// old position, limited to the last row. After deleting row 4 of five, four remain and min(4, 3)
// selects row 3; an emptied list gives -1.
void ProductLineEditor::reopenAt(qint64 lineId, int row)
{
    ProductLineService(database()).openLines(*list_, look_.family, parentId_);
    for (int r = 0; r < list_->count(); ++r) {
        if (list_->fieldValue(r, QStringLiteral("id")).toLongLong() == lineId) {
            list_->setCurrentRow(r);
            return;
        }
    }
    list_->setCurrentRow(std::min(row, list_->count() - 1));
}

void ProductLineEditor::saveClick()
{
    // A blank product name ends the click without a message. If the list's earlier read had
    // failed, this click only has it read again, and the panel stays open with its entries.
    if (trimmedText(nameBox->currentText()).isEmpty() || !list_
        || list_->readAgainIfFailed() || !list_->isOpen())
        return;
    try {
        // The computed line is shown before it is stored, so the user sees the resulting figures
        // even when storing fails. The panel is hidden last and therefore stays open after an
        // error.
        const ProductLine line = computeLine(enteredLine());
        showLine(line);
        if (lineEditMode == 0) {
            if (staging_) {
                staging::add(*list_, look_.family, parentId_, line);
            } else {
                ProductLineService(database()).addLine(look_.family, parentId_, line);
                ProductLineService(database()).openLines(*list_, look_.family, parentId_);
            }
        } else if (staging_) {
            // The pinned line may have left the list while the panel was open; a false result
            // becomes a refusal shown to the user.
            if (!staging::change(*list_, editedLineId_, line))
                throw UserRefusal(ProductLineService::lineGoneMessage());
        } else {
            const qint64 cursorLine = list_->field(QStringLiteral("id")).toLongLong();
            const int cursorRow = list_->currentRow();
            ProductLineService(database()).changeLine(look_.family, editedLineId_, line);
            reopenAt(cursorLine, cursorRow);
        }
        entryPanel->hide();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void ProductLineEditor::deleteClick()
{
    // A list whose read failed is read again: nothing is asked about a row nobody sees.
    if (list_ && list_->readAgainIfFailed())
        return;
    if (!MessageBox::askYesNo(this, deleteQuestion(), deleteCaption(), MessageBox::Icon::Warning))
        return;
    // The question runs an event loop of its own, so the row is checked and read after the answer.
    if (!list_ || !list_->isOpen() || list_->isEmpty() || list_->currentRow() < 0)
        return;
    try {
        if (staging_) {
            // Removes the row from the list alone; no database call or reread follows.
            list_->remove();
            return;
        }
        const int row = list_->currentRow();
        ProductLineService(database())
            .deleteLine(look_.family, list_->field(QStringLiteral("id")).toLongLong());
        // The deleted line cannot be found again, so 0 is passed as the id and the cursor falls
        // back to the row position.
        reopenAt(0, row);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void ProductLineEditor::typeChanged()
{
    try {
        const std::optional<QStringList> names =
            ProductLineService(database()).namesOfType(typeBox->currentText());
        // No value leaves the present names in place, whereas an empty list of names is still
        // handed to the box.
        if (names)
            ListRegistry::fillBox(nameBox, *names, {}, {});
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void ProductLineEditor::nameChanged()
{
    try {
        const std::optional<ProductLineService::Prices> prices =
            ProductLineService(database()).pricesOf(nameBox->currentText());
        // A name without known prices leaves the boxes alone, so figures typed by hand survive.
        // When prices are found, only price, cost and currency are replaced; amount and profit
        // wait for computeLine in saveClick.
        if (!prices)
            return;
        priceEdit->setText(prices->sellprice);
        costEdit->setText(prices->baseprice);
        currencyEdit->setText(prices->moneykind);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
