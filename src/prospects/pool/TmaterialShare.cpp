/*
 * Runs the claim dialog: a search of the free pool and a claim of the selected rows. The first
 * show sets the default search and runs it, so no click is needed to fill the list.
 * SpeedButton33Click reopens the list from the controls; SpeedButton1Click claims the selection,
 * informs the opener through claimed_ and closes the dialog.
 */
#include "prospects/pool/TmaterialShare.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace orb {

QList<qint64> selectedRawDataIds(const DataGrid& grid, const Dataset& rows)
{
    QList<qint64> ids;
    // Row numbers from the grid fit only the dataset it shows; applied to another one they would
    // yield the wrong ids.
    if (!rows.isOpen() || grid.dataModel() != &rows)
        return ids;
    for (const int row : grid.selectedSourceRows())
        ids.append(rows.fieldValue(row, QStringLiteral("matlID")).toLongLong());
    return ids;
}

QString TmaterialShare::caption() { return QStringLiteral("共享原始资料"); }

TmaterialShare::TmaterialShare(AppContext& context, std::function<void()> claimed, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , claimed_(std::move(claimed))
{
    buildForm();
    connect(SpeedButton33, &QToolButton::clicked, this, &TmaterialShare::SpeedButton33Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TmaterialShare::SpeedButton1Click);
}

Dataset& TmaterialShare::list() const
{
    return context_.dataModule1().ADOQuery38();
}

void TmaterialShare::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time a hidden dialog is shown again; the flag keeps later shows
    // from resetting the search.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    setDefaults();
    SpeedButton33Click();
}

void TmaterialShare::setDefaults()
{
    const QDate today = Clock::today();
    CheckBox16->setChecked(false);
    // On 17 May the range is 1 May to 17 May. It has no effect until CheckBox16 is checked,
    // because freePool skips the dates while dateOn is false.
    DateTimePicker59->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker60->setDate(today);
    Edit140->clear();
    const QSignalBlocker quiet(ComboBox24);
    ComboBox24->clear();
    ComboBox24->addItems(poolItemCaptions());
}

PoolSearch TmaterialShare::search() const
{
    PoolSearch s;
    s.dateOn = CheckBox16->isChecked();
    s.from = DateTimePicker59->date();
    s.to = DateTimePicker60->date();
    s.item = ComboBox24->currentText();
    s.text = Edit140->text();
    return s;
}

void TmaterialShare::SpeedButton33Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        const BoundSql statement = PoolService(*db).freePool(search(), readUserCaptions(*db));
        Dataset& rows = list();
        rows.close();
        rows.open(statement.sql, statement.params);
        // Reached only after a successful read. If the first search fails, the grid has no list
        // yet and selectedRawDataIds returns no ids.
        DBGridEh4->setDataModel(&rows);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TmaterialShare::SpeedButton1Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        const QList<qint64> ids = selectedRawDataIds(*DBGridEh4, list());
        // Over the limit the service refuses and the dialog stays with its selection.
        const PoolClaim result = PoolService(*db).claim(context_.session().currentRep(), ids);
        // Rows counted as skipped do not stop the claim: the user is told how many, and the dialog
        // still closes.
        if (result.skipped > 0)
            MessageBox::information(this, RawDataService::takenByOthersMessage(result.skipped));
        // Calling an empty std::function would throw, so an opener may pass none.
        if (claimed_)
            claimed_();
        accept();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
