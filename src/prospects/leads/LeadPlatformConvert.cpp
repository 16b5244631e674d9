// ">>" of the lead platform: the current raw-data row into a customer, an opportunity or an
// order, and the selected rows into customers at once.
#include "prospects/leads/LeadPlatform.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "customers/entry/Tnewcustomer.h"
#include "opportunities/entry/OpportunityEntryForm.h"
#include "opportunities/entry/Tnewoppty1.h"
#include "orders/entry/Tneworder.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "prospects/leads/RawDataConversion.h"
#include "prospects/pool/TmaterialShare.h"

#include <QComboBox>
#include <QTabWidget>

namespace orb {

DataGrid* LeadPlatform::activeGrid() const
{
    // Tab 1 is 共享占有. Until its grid function is set the personal grid stands in; the function
    // itself may return null, which makeCustomers allows for.
    if (PageControl23->currentIndex() == 1 && sharedGrid_)
        return sharedGrid_();
    return DBGridEh8;
}

// Called after a conversion, so that the filter on converted rows is applied anew.
void LeadPlatform::listActiveTab()
{
    // Both sub-tabs show ADOQuery32: each lists its own rows again.
    if (PageControl23->currentIndex() == 1 && sharedShown_)
        sharedShown_();
    else
        SpeedButton30Click();
}

// Brings one row up to date after a form has worked on it, without running the list's query again.
void LeadPlatform::rereadCurrentRow(qint64 matlID)
{
    Database* db = context_.database();
    Dataset& rows = list();
    const int row = rows.isOpen() ? rows.rowOf(QStringLiteral("matlID"), matlID) : -1;
    if (!db || row < 0)
        return;
    RawDataService service(*db);
    const std::optional<RawDataRecord> stored = service.read(matlID);
    if (!stored) {
        // The record no longer exists in the database, so its row leaves the list too.
        rows.forgetRow(row);
    } else {
        const QVariantMap columns = stored->edit.columns();
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            rows.setLoadedValue(row, it.key(), it.value());
    }
    showCurrentRow();
}

void LeadPlatform::SpeedButton31Click()
{
    // The right is tested here as well as on the button, so a call from elsewhere is also stopped.
    if (!hasRight("aa10") || list().currentRow() < 0 || !hasRow())
        return;
    // The forms are given just the matlID, so what was typed must be stored before they open.
    if (!writePending())
        return;
    const QString choice = ComboBox290->currentText().trimmed();
    // Taken before a form opens, so the later reread still means this row even if the current row
    // has changed by then.
    const qint64 matlID = list().field(QStringLiteral("matlID")).toLongLong();
    try {
        if (choice == QStringLiteral("生成商机")) {
            openNewOppty1(this, opportunityEntryContext(context_), matlID);
            rereadCurrentRow(matlID);
        } else if (choice == QStringLiteral("生成订单")) {
            NewOrderContext opener;
            opener.matlID = matlID;
            openNewOrder(main_, context_, this, 7, opener);
            rereadCurrentRow(matlID);
        } else if (choice == QStringLiteral("生成客户")) {
            makeCustomers();
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void LeadPlatform::makeCustomers()
{
    // Looks at the current row alone; the other selected rows are left to the batch, whose result
    // counts duplicates.
    if (rowText("tocust") == RawDataService::converted()) {
        MessageBox::information(&main_, RawDataConversion::alreadyMessage());
        return;
    }
    DataGrid* grid = activeGrid();
    Dataset& rows = list();
    const QList<qint64> ids = grid ? selectedRawDataIds(*grid, rows) : QList<qint64>();
    const int n = int(ids.size());
    // Exactly batchLimit rows are still accepted.
    if (n > RawDataConversion::batchLimit) {
        MessageBox::warning(&main_, RawDataConversion::tooManyMessage());
        return;
    }
    // A single row goes through the entry form instead of the batch, and the form receives a
    // callback for listing the active tab again.
    if (n == 1) {
        NewCustomerContext ctx = newCustomerContext(context_);
        ctx.matlID = list().field(QStringLiteral("matlID")).toLongLong();
        ctx.refreshOpener = [this] { listActiveTab(); };
        openNewCustomer(this, ctx, NewCustomerMode::RawData);
        return;
    }
    // With nothing selected, or no grid, the command ends without a message.
    if (n < 2)
        return;
    if (!MessageBox::askYesNo(&main_, RawDataConversion::confirmQuestion(),
                              RawDataConversion::confirmCaption(), MessageBox::Icon::Warning))
        return;
    Database* db = context_.database();
    if (!db)
        return;
    RawDataConversion::Result result;
    {
        // The inner block takes the busy caption away before a message box appears.
        const BusyCaption busy(&main_, RawDataConversion::busyCaption());
        result = RawDataConversion(*db).batch(context_.session().currentRep(), ids, Clock::today());
    }
    // The batch hands its failure back as a stored exception instead of throwing; it is rethrown
    // here just to be reported. The summary and the new listing still follow, because customers
    // may have been made before the failure.
    if (result.failure) {
        try {
            std::rethrow_exception(result.failure);
        } catch (const std::exception& e) {
            reportError(&main_, e);
        }
    }
    MessageBox::information(&main_, RawDataConversion::summary(result.made, result.duplicates));
    listActiveTab();
}

} // namespace orb
