// The run window's second tab: the task's extraction fields and "3. 进行提取".

#include "harvester/extract/ExtractFields.h"
#include "harvester/extract/ExtractionRun.h"
#include "harvester/extract/FieldExtraction.h"
#include "harvester/extract/TfrmTest.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/TfrmProcess.h"
#include "harvester/tasks/GridLayout.h"
#include "harvester/tasks/HarvesterMessages.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

// A stored column layout is found by these two names, which are also the object names set in the
// layout code. With another name, openFieldList() would no longer pick up a layout kept under the
// old one.
QString TfrmProcess::fieldGridSection()
{
    return gridLayoutSection(QStringLiteral("frmProcess"), QStringLiteral("dbGrid1"));
}

QString TfrmProcess::resultUnopenedMessage(const QString& file)
{
    return QStringLiteral("结果文件在：") + QDir::toNativeSeparators(file)
         + QStringLiteral("，但没有找到能打开它的程序。");
}

// Needs connectFieldTab() to have run, since that is where extraction_ is created.
bool TfrmProcess::isExtracting() const
{
    return extraction_->isRunning();
}

QString TfrmProcess::fieldStatusText() const
{
    return StatusBar2->currentMessage();
}

void TfrmProcess::showFieldStatus(const QString& text)
{
    StatusBar2->showMessage(text);
}

// Creates the dataset and the extraction run, both owned by the window as their parent, and wires
// the tab's signals. The widgets from buildFieldTab() must exist by now, and this must run before
// openFieldList() or a button handler touches descs_ or extraction_.
void TfrmProcess::connectFieldTab()
{
    descs_ = new Dataset(this);
    extraction_ = new ExtractionRun(this);

    // Each tab shows its own status bar.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // currentChanged reports later switches only, so the starting state, with the second bar
        // hidden, is set by buildFieldTab().
        StatusBar1->setVisible(index == 0);
        StatusBar2->setVisible(index == 1);
    });
    connect(dbGrid1, &QAbstractItemView::doubleClicked, this, [this] { dbGrid1DblClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    // The position in navigator_ is turned straight into a NavigateButton, so the buttons must
    // have been appended in the order of the enum's values.
    for (int b = 0; b < navigator_.size(); ++b) {
        connect(navigator_.at(b), &QToolButton::clicked, this,
                [this, b] { DBNavigator1Click(NavigateButton(b)); });
    }
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });

    connect(descs_, &Dataset::currentRowChanged, this, [this] {
        showCurrentField();
        updateNavigator();
    });
    connect(descs_, &Dataset::stateChanged, this, [this](Dataset::State state) {
        // A post or a cancel: the editors show what the row holds now.
        if (state == Dataset::State::Browse)
            showCurrentField();
        updateNavigator();
    });
    connect(descs_, &QAbstractItemModel::modelReset, this, [this] {
        showCurrentField();
        updateNavigator();
    });
    // Removing a row lowers count(), so Next and Last may have to go off even when the current row
    // keeps its number.
    connect(descs_, &QAbstractItemModel::rowsRemoved, this, [this] { updateNavigator(); });
    // textEdited comes from typing only, while the memos' textChanged below also fires on
    // setPlainText(). That is why fieldEdited() has to check showingField_.
    connect(DBEdit1, &QLineEdit::textEdited, this,
            [this](const QString& text) { fieldEdited(QStringLiteral("DescName"), text); });
    connect(DBMemo2, &QPlainTextEdit::textChanged, this,
            [this] { fieldEdited(QStringLiteral("DescStart"), DBMemo2->toPlainText()); });
    connect(DBMemo3, &QPlainTextEdit::textChanged, this,
            [this] { fieldEdited(QStringLiteral("DescEnd"), DBMemo3->toPlainText()); });

    connect(extraction_, &ExtractionRun::statusChanged, this, &TfrmProcess::showFieldStatus);
    connect(extraction_, &ExtractionRun::finished, this, [this] { extracted(); });
}

// Binds the tab to the current task: its fields are opened by TaskID, then shown in the grid. The
// grid's columns were already set by buildFieldTab(), so the stored layout has something to apply
// to.
void TfrmProcess::openFieldList()
{
    openExtractFields(*descs_, db_, tasks_.field(QStringLiteral("TaskID")));
    dbGrid1->setDataModel(descs_);
    loadGridLayout(settings_, fieldGridSection(), *dbGrid1);
    showFieldStatus(idleStatus());
}

// Copies the current row into the three editors and disables them when there is no row. It
// replaces their whole text, so it must not run on each keystroke, or the cursor would jump while
// the user types.
void TfrmProcess::showCurrentField()
{
    // Filling the memos emits textChanged. Without this flag, merely moving to a row would write
    // its own text back through setField().
    showingField_ = true;
    const bool any = descs_->currentRow() >= 0;
    DBEdit1->setText(descs_->field(QStringLiteral("DescName")).toString());
    DBMemo2->setPlainText(descs_->field(QStringLiteral("DescStart")).toString());
    DBMemo3->setPlainText(descs_->field(QStringLiteral("DescEnd")).toString());
    for (QWidget* editor : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBMemo2),
                            static_cast<QWidget*>(DBMemo3)})
        editor->setEnabled(any);
    showingField_ = false;
}

// Passes a user's edit on to the current row. The change stays in the dataset as an open edit
// until it is posted or cancelled, by the navigator or by the post at the start of Button3Click().
void TfrmProcess::fieldEdited(const QString& field, const QString& text)
{
    if (showingField_ || descs_->currentRow() < 0)
        return;
    descs_->setField(field, text);
}

// Derives each button's state from the current row, the row count and the dataset's state. With
// three rows, last is 2: on row 0 First and Prior are off, on row 2 Next and Last are off. With a
// single row all four are off.
void TfrmProcess::updateNavigator()
{
    const int row = descs_->currentRow();
    const int last = descs_->count() - 1;
    const bool editing = descs_->state() == Dataset::State::Edit
                      || descs_->state() == Dataset::State::Insert;
    navigatorButton(NavigateButton::First)->setEnabled(row > 0);
    navigatorButton(NavigateButton::Prior)->setEnabled(row > 0);
    navigatorButton(NavigateButton::Next)->setEnabled(row >= 0 && row < last);
    navigatorButton(NavigateButton::Last)->setEnabled(row >= 0 && row < last);
    navigatorButton(NavigateButton::Insert)->setEnabled(descs_->isOpen());
    navigatorButton(NavigateButton::Delete)->setEnabled(row >= 0);
    navigatorButton(NavigateButton::Post)->setEnabled(editing);
    navigatorButton(NavigateButton::Cancel)->setEnabled(editing);
}

void TfrmProcess::dbGrid1DblClick()
{
    // Dataset errors are caught in each handler, because Qt does not support exceptions that leave
    // a slot and pass through its event loop.
    try {
        toggleFieldNeeded(*descs_);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::SpeedButton1Click()
{
    try {
        setEveryFieldNeeded(*descs_, true);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::SpeedButton2Click()
{
    try {
        setEveryFieldNeeded(*descs_, false);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::DBNavigator1Click(NavigateButton button)
{
    try {
        const int row = descs_->currentRow();
        switch (button) {
        case NavigateButton::First:
            descs_->setCurrentRow(0);
            break;
        case NavigateButton::Prior:
            // The clamps keep the target inside the list: from row 0 Prior stays at 0, and from
            // row 4 of five rows Next computes min(5, 4) and stays at 4.
            descs_->setCurrentRow(std::max(row - 1, 0));
            break;
        case NavigateButton::Next:
            descs_->setCurrentRow(std::min(row + 1, descs_->count() - 1));
            break;
        case NavigateButton::Last:
            descs_->setCurrentRow(descs_->count() - 1);
            break;
        case NavigateButton::Insert: {
            // The starting values are fetched before the row is inserted, so an error here leaves
            // no half-filled row behind.
            const QVariantMap values
                = newExtractFieldValues(db_, tasks_.field(QStringLiteral("TaskID")));
            if (!descs_->insert())
                break;
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                descs_->setField(it.key(), it.value());
            // Setting fields by code is not one of the events that refresh the editors, so the new
            // values are shown by hand. This must come before selectAll(), which selects the name
            // just put in.
            showCurrentField();
            // The proposed name is there to be typed over.
            DBEdit1->setFocus();
            DBEdit1->selectAll();
            break;
        }
        case NavigateButton::Delete:
            // Deleting asks nothing; a field not yet saved is simply dropped.
            if (descs_->state() == Dataset::State::Insert)
                descs_->cancel();
            else
                descs_->remove();
            break;
        case NavigateButton::Post:
            descs_->post();
            break;
        case NavigateButton::Cancel:
            descs_->cancel();
            break;
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    // Also reached after a reported error, so the buttons match whatever state the failed action
    // left the dataset in.
    updateNavigator();
}

// Starts an extraction over the saved pages; the result arrives later in extracted(). An open edit
// is posted first, so the run uses the markers as the user sees them, and a refused post ends the
// attempt.
void TfrmProcess::Button3Click()
{
    if (extraction_->isRunning())
        return;
    try {
        const bool editing = descs_->state() == Dataset::State::Edit
                          || descs_->state() == Dataset::State::Insert;
        if (editing && !descs_->post())
            return;
        const QList<ExtractField> fields = selectedFields(*descs_);
        const QString pages = htmlFolder(taskFolder());
        ensureFolder(pages);
        // Kept in a member because extracted() needs it after the run, when the user may have
        // changed the check box.
        testRun_ = cbTest->isChecked();
        // The test count is read each time, so a changed setting counts at once.
        const QStringList files = pageFiles(pages, testRun_ ? settings_.testValue() + 2 : 0);
        // A second start would clear the rows under the running walk.
        Button3->setEnabled(false);
        extraction_->start(files, fields, separator_);
    } catch (const std::exception& e) {
        // A failed start does not lead to extracted(), so the button is given back here. For
        // errors raised before it was disabled this changes nothing.
        Button3->setEnabled(true);
        reportError(this, e);
    }
}

// Handles the end of every run, whether complete, stopped or failed. The button and status are
// restored first, so each early return below leaves the tab ready for another start.
void TfrmProcess::extracted()
{
    Button3->setEnabled(true);
    showFieldStatus(idleStatus());
    if (closing_)
        return;
    restoreWindows();
    try {
        // An error kept by the run is rethrown here, so that it is reported by the same handler as
        // a failure to write the result files. It is checked before completed(), because otherwise
        // a failed run could return without a message.
        if (const std::exception_ptr error = extraction_->error())
            std::rethrow_exception(error);
        if (!extraction_->completed())
            return;
        // A test run shows its rows in a window and leaves the result files untouched; a full run
        // writes the files and opens no window.
        if (testRun_) {
            auto* view = new TfrmTest(this);
            view->fill(extraction_->rows(), separator_);
            view->centreOn(mainWindow() ? mainWindow() : this);
            view->show();
        } else {
            writeResultFiles(taskFolder(), extraction_->rows(), separator_);
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::Button5Click()
{
    // Without a result there is nothing to open, and nothing is said.
    const QString file = QDir::cleanPath(QFileInfo(infosXlsFile(taskFolder())).absoluteFilePath());
    // The file check comes first, so a missing result stays silent and the message appears only
    // for an existing file that could not be opened.
    if (QFileInfo(file).isFile() && !Shell::openLocalFile(file))
        MessageBox::information(this, resultUnopenedMessage(file), hintCaption());
}

void TfrmProcess::Button4Click()
{
    close();
}

} // namespace orb
