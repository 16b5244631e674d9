/*
 * Lists the pooled rows held by reps and lets the user claim or release them. Refreshes run
 * through listHeld, which reopens the data module's list and gives it to the grid. Entering the
 * tab and releasing rows go through listForView, which follows the session's view scope, while a
 * claim goes through listMine. installPoolHoldPage joins the page to the lead platform with two
 * callbacks.
 */
#include "prospects/pool/PoolHoldPage.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "prospects/leads/LeadPlatform.h"
#include "prospects/pool/PoolService.h"
#include "prospects/pool/TmaterialShare.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

PoolHoldPage::PoolHoldPage(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    // Must come before the connects and the cell styler, which use the controls it creates.
    buildForm();
    connect(SpeedButton355, &QToolButton::clicked, this, &PoolHoldPage::SpeedButton355Click);
    connect(SpeedButton356, &QToolButton::clicked, this, &PoolHoldPage::SpeedButton356Click);
    connect(DBGridEh64, &DataGrid::doubleClicked, this, &PoolHoldPage::DBGridEh64DblClick);
    DBGridEh64->setCellStyler(paintDevelopedToday);
}

void PoolHoldPage::buildForm()
{
    setObjectName(QStringLiteral("PoolHoldPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    Label_held = named(new QLabel(QStringLiteral("已占有的共享资料"), this), QStringLiteral("Label_held"));
    bar->addWidget(Label_held);
    bar->addStretch(1);
    bar->addWidget(makeBarButton(SpeedButton355, "SpeedButton355", "占有", this));
    bar->addWidget(makeBarButton(SpeedButton356, "SpeedButton356", "释放", this));
    layout->addLayout(bar);
    DBGridEh64 = new DataGrid(this);
    DBGridEh64->setObjectName(QStringLiteral("DBGridEh64"));
    DBGridEh64->setColumns(poolHeldColumns());
    applyConsoleGridLook(*DBGridEh64);
    DBGridEh64->setFrozenColumns(2);
    layout->addWidget(DBGridEh64, 1);
}

Dataset& PoolHoldPage::list() const
{
    return context_.dataModule1().ADOQuery32();
}

// Without a database the list stays as it was. Standard exceptions end here in reportError, so the
// button handlers and the platform's tab callback need no handling of their own.
void PoolHoldPage::listHeld(bool everybody)
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        RawDataService service(*db);
        const BoundSql statement =
            everybody ? service.allHeld() : service.heldBy(context_.session().currentRep());
        Dataset& rows = list();
        rows.close();
        // Shown before the read: a list whose read fails is read again by the next action.
        DBGridEh64->setDataModel(&rows);
        rows.open(statement.sql, statement.params);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void PoolHoldPage::listForView()
{
    // Only scope "2" lists everybody's rows; any other value falls back to the current rep's.
    listHeld(context_.session().viewScope() == QStringLiteral("2"));
}

void PoolHoldPage::listMine()
{
    listHeld(false);
}

void PoolHoldPage::SpeedButton355Click()
{
    // The dialog runs this callback itself after a claim, so the result of exec is not needed: a
    // cancelled dialog leaves the list unread.
    TmaterialShare dialog(context_, [this] { listMine(); }, &main_);
    dialog.exec();
}

void PoolHoldPage::SpeedButton356Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    // Declared outside the try block so that it exists while reportError runs and can still be
    // asked afterwards. After any other failure the list is read again.
    const OutOfReachTold serverGone;
    try {
        PoolService(*db).release(selectedRawDataIds(*DBGridEh64, list()));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
    // A server found gone ends the action there, the list as it was.
    if (!serverGone.told())
        listForView();
}

void PoolHoldPage::DBGridEh64DblClick()
{
    Dataset& rows = list();
    if (rows.currentRow() < 0 || !rows.isOpen() || rows.isEmpty())
        return;
    main_.navigator().openDialog(QStringLiteral("Tmaterialform"), &main_, 2);
}

// The page is a child of TabSheet_shared, so Qt deletes it with the tab and the caller does not
// own the returned pointer. The platform's buildForm must have run, since it creates the tab and
// its layout. Both callbacks hold the raw page pointer and must not be called once the page is
// gone.
PoolHoldPage* installPoolHoldPage(LeadPlatform& platform, Tmain& main, AppContext& context)
{
    auto* page = new PoolHoldPage(main, context, platform.TabSheet_shared);
    platform.TabSheet_shared->layout()->addWidget(page);
    platform.setSharedTabShown([page] { page->listForView(); },
                               [page] { return page->DBGridEh64; });
    return page;
}

} // namespace orb
