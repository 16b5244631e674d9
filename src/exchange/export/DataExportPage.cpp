/*
 * Runs the export tab: it turns the state of the widgets into an ExportRequest and lets DataExport
 * write the file off the window's thread. The constructor builds the widgets first, then presets
 * them, then connects the buttons; setUp() and a change of record kind refill the caption lists
 * with the user captions read from the database. The chosen columns live in ListBox3, which the
 * chooser dialog fills, and chosenInDialog_ links the save dialog to the later question about
 * replacing a file.
 */
#include "exchange/export/DataExportPage.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/ListRegistry.h"
#include "core/session/ListSources.h"
#include "exchange/export/TExpertItem.h"
#include "platform/Clock.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// Checked in SpeedButton264Click() alone, so the other steps of the page work without it.
const QString dataExportRight = QStringLiteral("e3");

// Swaps the offered items but keeps the text in the box, even when the new items lack it. The text
// is saved before clear(), and the index goes to -1 because addItems() on an empty box makes the
// first item current; setEditText() then puts the text back.
void refillExportBox(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void setExportBoxText(QComboBox* box, const QString& text)
{
    const QSignalBlocker quiet(box);
    box->setEditText(text);
}

} // namespace

DataExportPage::DataExportPage(QWidget* tabPage, AppContext& context)
    : QWidget(tabPage)
    , context_(context)
{
    setObjectName(QStringLiteral("DataExportPage"));
    // Creates the widgets that the list registration, the presets and the connections below need.
    buildLayout();
    auto* holder = tabPage->layout();
    // A tab page without a layout gets one with no margins, so this page fills it; an existing
    // layout just takes the page in.
    if (!holder) {
        auto* fill = new QVBoxLayout(tabPage);
        fill->setContentsMargins(0, 0, 0, 0);
        holder = fill;
    }
    holder->addWidget(this);
    context_.lists().add(ListSource::reps(), ComboBox174);
    RadioGroup3Items->button(int(ExportKind::Orders))->setChecked(true);
    presetConditions();
    // idClicked comes from clicks, not from setChecked(), so setUp() has to call
    // RadioGroup3Click() itself.
    connect(RadioGroup3Items, &QButtonGroup::idClicked, this, &DataExportPage::RadioGroup3Click);
    connect(SpeedButton366, &QToolButton::clicked, this, &DataExportPage::SpeedButton366Click);
    connect(SpeedButton365, &QToolButton::clicked, this, &DataExportPage::SpeedButton365Click);
    connect(SpeedButton264, &QToolButton::clicked, this, &DataExportPage::SpeedButton264Click);
}

QString DataExportPage::busyCaption()
{
    return Tmain::title() + QStringLiteral("----正在导出数据......");
}

// A name typed without a directory is shown as the full path it resolves to against the working
// directory.
QString DataExportPage::doneMessage(const QString& file)
{
    return QStringLiteral("数据已成功导出,导出的数据文件在")
        + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

// The button ids are the ExportKind values, so the checked id converts directly. checkedId() is -1
// when nothing is checked, and that counts as orders.
ExportKind DataExportPage::kind() const
{
    const int id = RadioGroup3Items->checkedId();
    return id < 0 ? ExportKind::Orders : ExportKind(id);
}

ExportFormat DataExportPage::format() const
{
    if (RadioButton13->isChecked())
        return ExportFormat::Html;
    if (RadioButton14->isChecked())
        return ExportFormat::Txt;
    return ExportFormat::Excel;
}

// Copies the widgets' state into plain values, so the export thread needs no widget.
ExportConditions DataExportPage::conditions() const
{
    ExportConditions c;
    c.dateOn = CheckBox20->isChecked();
    c.dateCaption = ComboBox148->currentText();
    c.from = DateTimePicker83->date();
    c.to = DateTimePicker84->date();
    c.personCaption = ComboBox283->currentText();
    c.person = ComboBox174->currentText();
    c.queryItem = ComboBox152->currentText();
    c.content = Edit184->text();
    return c;
}

// The date condition off on the creation date, the creator as person column, and the range
// from the first of this month to today.
void DataExportPage::presetConditions()
{
    CheckBox20->setChecked(false);
    setExportBoxText(ComboBox148, QStringLiteral("创建日期"));
    setExportBoxText(ComboBox283, QStringLiteral("创建人"));
    // Read once, so both ends come from the same day: on the 17th the range runs from the 1st to
    // the 17th.
    const QDate today = Clock::today();
    DateTimePicker83->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker84->setDate(today);
}

void DataExportPage::refillLists(const UserCaptions& captions)
{
    const ExportKind k = kind();
    refillExportBox(ComboBox152, exportQueryItems(k, captions));
    refillExportBox(ComboBox148, exportDateCaptions(k));
    refillExportBox(ComboBox283, exportPersonCaptions(k));
}

void DataExportPage::setUp()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // Read before anything changes, so a failed read leaves the page as it was.
        const UserCaptions captions = readUserCaptions(*db);
        QAbstractButton* orders = RadioGroup3Items->button(int(ExportKind::Orders));
        if (!orders->isChecked()) {
            orders->setChecked(true);
            RadioGroup3Click();
        }
        presetConditions();
        refillLists(captions);
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void DataExportPage::RadioGroup3Click()
{
    // The old kind's choices go before the database is read, so they are gone even when the read
    // fails. The query item has to be emptied here because refillLists() would keep its text.
    presetConditions();
    ListBox3->clear();
    Edit185->clear();
    chosenInDialog_.clear();
    setExportBoxText(ComboBox152, QString());
    setExportBoxText(ComboBox174, QString());
    Edit184->clear();
    Database* db = context_.database();
    if (!db)
        return;
    try {
        refillLists(readUserCaptions(*db));
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void DataExportPage::SpeedButton366Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    openExportChooser(window(), *db, int(kind()) + 1, ListBox3);
}

void DataExportPage::SpeedButton365Click()
{
    const QString chosen = FileDialog::saveFileName(window(), QStringLiteral("数据导出")).trimmed();
    // A cancelled dialog gives an empty name, and the earlier one stays.
    if (chosen.isEmpty())
        return;
    Edit185->setText(chosen);
    chosenInDialog_ = chosen;
}

void DataExportPage::SpeedButton264Click()
{
    // Without a database or the right the click does nothing; missing columns or a missing file
    // name get a message instead.
    Database* db = context_.database();
    if (!db || !context_.session().hasRight(dataExportRight))
        return;
    if (ListBox3->count() == 0) {
        MessageBox::information(window(), QStringLiteral("请选择导出的数据项!"));
        return;
    }
    const QString name = Edit185->text().trimmed();
    if (name.isEmpty()) {
        MessageBox::information(window(), QStringLiteral("请确定数据导出的目录和文件名!"));
        return;
    }
    try {
        ExportRequest request;
        request.kind = kind();
        request.conditions = conditions();
        for (int i = 0; i < ListBox3->count(); ++i)
            request.columns.append(ListBox3->item(i)->text());
        request.format = format();
        // With Excel chosen, a dialog name "a" becomes "a.xlsx" and no longer equals
        // chosenInDialog_, so an existing file is asked about below; "a.xlsx" stays equal and is
        // not asked about twice.
        request.file = exportFileName(name, request.format);
        // The save dialog asked already about the very name it gave; anything else is asked here.
        if (QFileInfo::exists(request.file) && request.file != chosenInDialog_
            && !MessageBox::askYesNo(window(), QStringLiteral("文件已存在，要替换吗？")))
            return;
        {
            // This block ends the busy caption and the progress before the done message opens.
            const BusyCaption busy(window(), busyCaption());
            // The count runs on the page's own connection, before the export thread starts.
            WorkProgress progress(window(), QStringLiteral("数据导出"), DataExport(*db).count(request));
            // Read and written on a connection of its own: the window keeps painting meanwhile.
            const ConnectionSettings settings = db->settings();
            // settings and request are captured by reference, so both must stay alive until the
            // work has ended.
            progress.runOffThread([&settings, &request](const WorkProgress::Done& done) {
                const WorkConnection own(settings);
                DataExport(*own).run(request, done);
            });
        }
        MessageBox::information(window(), doneMessage(request.file));
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

} // namespace orb
