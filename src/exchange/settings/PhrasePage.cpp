/*
 * Lets a rep add, change and delete contact phrases over a dataset model shown in a grid. Text
 * typed in the grid is stored by the model's post handler, while the add and delete buttons call
 * PhraseStore themselves and the edit button opens a dialog that does so. Before the page uses a
 * store, settingsPageDatabase binds the model to the current database and throws when there is
 * none. The page's handlers catch such errors and report them; reload does not, so its callers
 * need a try block around it.
 */
#include "exchange/settings/PhrasePage.h"

#include "core/data/AppContext.h"
#include "exchange/settings/PhraseStore.h"
#include "exchange/settings/SettingsListModels.h"
#include "exchange/settings/SettingsPages.h"
#include "exchange/settings/TshowwordsForm.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// buildLayout creates the grid and the buttons, so it has to run before setDataModel and the
// connects, which would otherwise get null pointers.
PhrasePage::PhrasePage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , list_(new PhraseListModel(context.database(), this))
{
    setObjectName(QStringLiteral("PhrasePage"));
    buildLayout();
    // Runs when a pending in-place edit is posted. PhraseStore::edit trims the text and refuses an
    // empty or duplicate one; the handler reports that and returns false, so the exception does
    // not travel on into the model and the edit counts as not stored.
    list_->setPostHandler([this](const Dataset& list) {
        try {
            PhraseStore(settingsPageDatabase(context_, *list_), context_.session())
                .edit(list.field(QStringLiteral("wordsID")).toLongLong(),
                      list.field(QStringLiteral("words")).toString());
            return true;
        } catch (const std::exception& e) {
            reportError(this, e);
            return false;
        }
    });
    DBGridEh18->setDataModel(list_);
    connect(SpeedButton119, &QToolButton::clicked, this, &PhrasePage::SpeedButton119Click);
    connect(Speetton119, &QToolButton::clicked, this, &PhrasePage::Speetton119Click);
    connect(SpeedButton121, &QToolButton::clicked, this, &PhrasePage::SpeedButton121Click);
    connect(DBGridEh18, &QAbstractItemView::doubleClicked, this, &PhrasePage::DBGridEh18DblClick);
}

PhrasePage::~PhrasePage() = default;

void PhrasePage::buildLayout()
{
    auto* adding = new QGroupBox(QStringLiteral("添加联系用语"), this);
    Edit103 = namedLineEdit(QStringLiteral("Edit103"), adding);
    SpeedButton119 = namedToolButton(QStringLiteral("SpeedButton119"), QStringLiteral("保存"), adding);
    auto* addRow = new QHBoxLayout(adding);
    addRow->addWidget(Edit103, 1);
    addRow->addWidget(SpeedButton119);

    auto* listBox = new QGroupBox(QStringLiteral("联系常用语列表"), this);
    DBGridEh18 = named(new DataGrid(listBox), "DBGridEh18");
    GridColumn number;
    number.field = QStringLiteral("wordsID");
    number.title = QStringLiteral("序号");
    number.width = 50;
    number.alignment = Qt::AlignCenter;
    GridColumn words;
    words.field = QStringLiteral("words");
    words.title = QStringLiteral("常用语内容");
    words.width = 550;
    DBGridEh18->setColumns({number, words});
    DBGridEh18->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click opens the editing window; typing edits in place.
    DBGridEh18->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Speetton119 = namedToolButton(QStringLiteral("Speetton119"), QStringLiteral("修改"), listBox);
    SpeedButton121 = namedToolButton(QStringLiteral("SpeedButton121"), QStringLiteral("删除"), listBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Speetton119);
    buttons->addWidget(SpeedButton121);
    buttons->addStretch(1);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(DBGridEh18, 1);
    listLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(adding);
    layout->addWidget(listBox, 1);
}

// The store is made inside the try because settingsPageDatabase already throws when there is no
// connection, before any query runs.
void PhrasePage::load()
{
    try {
        PhraseStore(settingsPageDatabase(context_, *list_), context_.session()).openList(*list_);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void PhrasePage::closeList()
{
    list_->close();
}

// Re-reads the list and makes the row with this id current. Row numbers from before the read no
// longer count, hence the search by id. If the id is gone, the last row is taken; on an empty list
// that is 0 - 1 = -1, no row. Errors go to the caller.
void PhrasePage::reload(qint64 wordsID)
{
    PhraseStore(settingsPageDatabase(context_, *list_), context_.session()).openList(*list_);
    const int row = list_->rowOf(QStringLiteral("wordsID"), wordsID);
    list_->setCurrentRow(row >= 0 ? row : list_->count() - 1);
}

void PhrasePage::SpeedButton119Click()
{
    try {
        const qint64 id =
            PhraseStore(settingsPageDatabase(context_, *list_), context_.session()).add(Edit103->text());
        // Blank input stores nothing, so the list stays as it is. A refused duplicate arrives as
        // an exception instead and skips the clear below, which leaves the typed phrase in the box
        // to be corrected.
        if (id == 0)
            return;
        reload(id);
        Edit103->clear();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void PhrasePage::Speetton119Click()
{
    // The fields below are read from the current row, so there has to be one in an open, filled
    // list.
    if (list_->currentRow() < 0 || !list_->isOpen() || list_->isEmpty())
        return;
    // The id is copied into the callback because another row may be current by the time the dialog
    // saves.
    const qint64 id = list_->field(QStringLiteral("wordsID")).toLongLong();
    // The form deletes itself when closed, so nothing here keeps or frees the pointer. open()
    // returns at once, which is why the reload has to come through the callback. The callback
    // catches its own errors: Button1Click calls it outside its try block, and an exception there
    // would also skip closing the dialog.
    auto* form = new TshowwordsForm(context_, id, list_->field(QStringLiteral("words")).toString(),
                                    [this, id] {
                                        try {
                                            reload(id);
                                        } catch (const std::exception& e) {
                                            reportError(this, e);
                                        }
                                    },
                                    window());
    form->open();
}

void PhrasePage::DBGridEh18DblClick()
{
    Speetton119Click();
}

void PhrasePage::SpeedButton121Click()
{
    try {
        // A list whose read failed is read again: nothing is asked about a row nobody sees.
        if (list_->readAgainIfFailed()
            || !MessageBox::askYesNo(this, deleteRowQuestion(), deleteRowCaption(),
                                     MessageBox::Icon::Warning))
            return;
        // Checked after the question has been answered, so the row deleted is the one current at
        // that moment.
        if (!list_->isOpen() || list_->isEmpty() || list_->currentRow() < 0)
            return;
        // Row and id are both taken before the list is reopened: the id names the record to
        // delete, the row tells where to stand afterwards.
        const int row = list_->currentRow();
        const qint64 id = list_->field(QStringLiteral("wordsID")).toLongLong();
        // Drops unposted typing before the delete, so that it is not saved for a row that is about
        // to go.
        list_->cancel();
        PhraseStore(settingsPageDatabase(context_, *list_), context_.session()).remove(id);
        PhraseStore(settingsPageDatabase(context_, *list_), context_.session()).openList(*list_);
        // Stays at the same position, which now holds the following phrase. Deleting row 1 of 4
        // leaves 3 rows and min(1, 2) = 1; deleting the last row, 3 of 0–3, gives min(3, 2) = 2;
        // deleting the only row gives min(0, -1) = -1, no current row.
        list_->setCurrentRow(std::min(row, list_->count() - 1));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
