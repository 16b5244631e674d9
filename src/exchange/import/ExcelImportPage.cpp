#include "exchange/import/ExcelImportPage.h"

#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/mainwindow/ImportPage.h"
#include "core/mainwindow/Tmain.h"
#include "core/rawdata/RawDataService.h"
#include "core/session/Rights.h"
#include "core/session/ListRegistry.h"
#include "customers/records/CustomerService.h"
#include "exchange/import/CustomerImport.h"
#include "exchange/import/ImportProgress.h"
#include "exchange/import/ImportRunRecord.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/RawDataImport.h"
#include "exchange/import/Texcelcust.h"
#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/db/SilentServerBound.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OffWindowThread.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace orb {

namespace {

const QString customerImportRight = QStringLiteral("aa7");
const QString importRight = QStringLiteral("aa13");
const QString tidyRight = QStringLiteral("aa14");
// Where no import went on from a later row.
constexpr int rowAfterCaptions = 2;

} // namespace

ExcelImportPage::ExcelImportPage(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("ExcelImportPage"));
    buildLayout();
    connect(SpeedButton35, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton35Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton4Click);
    connect(DateTimePicker36, &QDateEdit::dateChanged, this, &ExcelImportPage::DateTimePicker36Change);
    connect(SpeedButton252, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton252Click);
    connect(SpeedButton36, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton36Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton5Click);
    connect(SpeedButton254, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton254Click);
    connect(SpeedButton255, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton255Click);
    // The row belongs to the file: another file, typed or picked, is read from its start. A row
    // set after the file holds, and is the user's; a told row stays told while the box may
    // still hold it (a wheel turned up and down, the row typed back).
    for (const ImportTag tag : {ImportTag::Customers, ImportTag::RawData}) {
        const ImportTabState tab = tabState(tag);
        connect(tab.file, &QLineEdit::textEdited, this, [this, tag] {
            const ImportTabState typed = tabState(tag);
            typed.told = {};
            typed.firstRow->setValue(rowAfterCaptions);
        });
    }
}

ExcelImportPage::ImportTabState ExcelImportPage::tabState(ImportTag tag)
{
    if (tag == ImportTag::Customers)
        return {Edit109, SpinEditFirstRow1, toldCustomers_};
    return {Edit141, SpinEditFirstRow2, toldRawData_};
}

void ExcelImportPage::tellRow(ImportTag tag, const QString& file, int row, const ImportToldRow& told)
{
    const ImportTabState tab = tabState(tag);
    tab.firstRow->setValue(row);
    tab.told = {file, row, told};
}

ImportToldRow ExcelImportPage::toldRow(ImportTag tag)
{
    const ImportTabState tab = tabState(tag);
    const bool told = tab.told.row > 0 && tab.told.row == tab.firstRow->value() && tab.told.file == tab.file->text();
    return told ? tab.told.carried : ImportToldRow{};
}

void ExcelImportPage::filePicked(ImportTag tag, const QString& file)
{
    const ImportTabState tab = tabState(tag);
    // The same file picked again keeps the row told for it; 导入数据 takes it for the same
    // bytes only.
    const bool keep = !toldRow(tag).digest.isEmpty() && file == tab.file->text();
    tab.file->setText(file);
    if (!keep) {
        tab.told = {};
        tab.firstRow->setValue(rowAfterCaptions);
    }
}

bool ExcelImportPage::afterImport(ImportTag tag, const ImportCount& count, bool done, const ImportToldRow& used)
{
    const ImportTabState tab = tabState(tag);
    // The message about to be shown tells this stop: a later look tells its record as such.
    if (count.record.runId != 0) {
        toldStops_.append(count.record);
        markToldStops();
    }
    if (done) {
        tab.told = {};
        tab.firstRow->setValue(rowAfterCaptions);
    } else if (count.committed > 0 || count.record.runId != 0) {
        // Stopped part-way: 导入数据 goes on from the first row no committed part surely wrote,
        // in the bytes this import read, and retires the record that stayed. Where the last
        // commit went unanswered (the first part's too), that record first tells whether the
        // part in doubt went in.
        tellRow(tag, tab.file->text(), count.nextRow, {count.digest, count.record});
    } else if (count.toldRecordFurther) {
        // The told row's record says its rows are written up to its own row: the box holds that
        // row, with the record; at the end of the file, row 2.
        if (count.toldRecordFurther->nextRow == ImportRunRecord::endedRow) {
            tab.told = {};
            tab.firstRow->setValue(rowAfterCaptions);
        } else {
            tellRow(tag, tab.file->text(), count.toldRecordFurther->nextRow, used);
        }
    } else if (count.toldRecordGone
               || (!used.digest.isEmpty() && !count.digest.isEmpty() && count.digest != used.digest)) {
        // The told row refused: the file holds other bytes now, whose rows are read from the
        // start; or its record is gone, and the rows from it on may be written. A row the user
        // set is his, refused or not.
        tab.told = {};
        tab.firstRow->setValue(rowAfterCaptions);
        return true;
    }
    // An import that wrote nothing otherwise keeps its row as it was set.
    return false;
}

void ExcelImportPage::markToldStops()
{
    Database* db = context_.database();
    if (!db || toldStops_.isEmpty())
        return;
    // Waited for no longer than a close waits for the server: right after a stop on a server
    // gone silent, the stop's message comes at once, and the mark at the next look.
    std::optional<ServerWaitBound> briefly;
    if (db->engine() == SqlEngine::PostgreSQL)
        briefly.emplace(closingWait);
    try {
        while (!toldStops_.isEmpty()) {
            markStopTold(*db, toldStops_.first());
            toldStops_.removeFirst();
        }
    } catch (const std::exception& e) {
        qWarning("import: a stop's record is not marked as told yet: %s", e.what());
    }
}

QString ExcelImportPage::tidyUpAdvice(ImportTag tag) const
{
    return tag == ImportTag::RawData && context_.session().hasRight(tidyRight) ? importTidyUpAdvice() : QString();
}

void ExcelImportPage::reportImportFailure(ImportTag tag, const std::exception& error, const ImportCount& count,
                                          bool toldRowRefused)
{
    QString advice;
    if (toldRowRefused) {
        advice = tidyUpAdvice(tag);
    } else if (count.committed > 0 && !count.askedToStop && !count.rowsUncertain) {
        // Rows are written: whatever the failure advises (another try, another file), the user
        // goes on from the row in the box, not from row 2.
        advice = QLatin1Char('\n') + importGoOnAdvice(count.nextRow) + tidyUpAdvice(tag);
    } else if (count.rowsUncertain && count.record.runId != 0) {
        // The last commit went unanswered: the record that stayed tells at the next 导入数据.
        advice = QLatin1Char('\n') + importInDoubtAdvice(count.nextRow);
    }
    if (advice.isEmpty()) {
        reportError(&main_, error);
    } else if (const auto* failed = dynamic_cast<const DbError*>(&error)) {
        MessageBox::error(&main_, databaseFailureText(*failed) + advice);
    } else if (const auto* refusal = dynamic_cast<const UserRefusal*>(&error)) {
        reportError(&main_, UserRefusal(refusal->message() + advice, refusal->tone()));
    } else {
        reportError(&main_, error);
    }
}

void ExcelImportPage::runImport(QWidget* panel, QProgressBar* bar, const Import& import, ImportCount& last)
{
    const ConnectionSettings settings = context_.database()->settings();
    // Where the stop asks the server whether it answers: the address the window's connection
    // reaches, read now, so that no name is looked up on the window's thread.
    const QByteArray server = context_.database()->serverAddress();
    const Session session = context_.session();
    // The user's 停止 stops the import as the program's end does: at the next piece copied or row
    // checked, or after the part being written. On a team server the stop waits for a server that
    // answers to finish the part, and the dialog says so; a server that says nothing has the
    // part given up as a close gives it up, and so does a second 是 where the part does not end
    // (its session hangs on a server that still answers).
    const bool team = settings.engine == SqlEngine::PostgreSQL;
    std::optional<SilentServerBound> stopping;
    ImportProgress progress(
        &main_, panel, bar,
        [&stopping, &settings, &server, team] {
            if (team && !stopping)
                stopping.emplace(settings, server);
            stopOffWindowWork();
        },
        [&stopping] { return stopping && stopping->serverAnswers(); },
        team ? std::function<void()>([&stopping] {
            if (stopping)
                stopping->giveUp();
        })
             : std::function<void()>());
    // A long import reads and writes on a thread of its own, with a connection of its own; the
    // window repaints meanwhile and the dialog shows how far it is.
    runOffWindowThread([&] {
        const std::unique_ptr<Database> own = openWorkConnection(settings);
        import(*own, session, [&](const ImportCount& count) {
            progress.note(count);
            last = count;
        });
    });
}

QStringList ExcelImportPage::chosenList(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

void ExcelImportPage::SpeedButton35Click()
{
    const QString file = FileDialog::openFileName(&main_, QStringLiteral("打开"));
    if (!file.isEmpty())
        filePicked(ImportTag::Customers, file);
}

void ExcelImportPage::SpeedButton4Click()
{
    RadioButton49->setChecked(true);
    Database* db = context_.database();
    if (!db)
        return;
    openImportChooser(&main_, *db, ImportTag::Customers, {Edit109->text(), ListBox1, Edit176});
}

void ExcelImportPage::DateTimePicker36Change()
{
    Edit108->setText(DateTimePicker36->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void ExcelImportPage::SpeedButton252Click()
{
    Database* db = context_.database();
    if (!db || !context_.session().hasRight(customerImportRight))
        return;
    ImportCount done;
    const ImportToldRow told = toldRow(ImportTag::Customers);
    try {
        CustomerImportStates states;
        states.closed = RadioGroup1Closed->isChecked();
        if (RadioGroup2Shared->isChecked())
            states.pool = poolText(CustomerPool::Shared);
        else if (RadioGroup2Reserve->isChecked())
            states.pool = poolText(CustomerPool::Reserve);
        states.followstep = ComboBox18->currentText();
        states.relation = ComboBox27->currentText();
        states.sort = ComboBox46->currentText();
        states.lateset = ComboBox28->currentText();
        states.followset = ComboBox29->currentText();
        states.backdate = QDate::fromString(Edit108->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
        const CustomerImportRequest request{
            Edit109->text(),
            RadioButton49->isChecked() ? ImportLayout::Chosen : ImportLayout::Template,
            chosenList(ListBox1), states, SpinEditFirstRow1->value(), told};
        runImport(Panel28, ProgressBar1, [&request](Database& own, const Session& session, const ImportRowProgress& progress) {
            CustomerImport(own, session).run(request, progress);
        }, done);
        // Gone on to the end: the next import begins at row 2 again.
        afterImport(ImportTag::Customers, done, true, told);
        MessageBox::information(&main_, importDoneMessage(done, request.firstRow));
    } catch (const std::exception& e) {
        reportImportFailure(ImportTag::Customers, e, done, afterImport(ImportTag::Customers, done, false, told));
    }
}

void ExcelImportPage::SpeedButton36Click()
{
    const QString file = FileDialog::openFileName(&main_, QStringLiteral("打开"));
    if (!file.isEmpty())
        filePicked(ImportTag::RawData, file);
}

void ExcelImportPage::SpeedButton5Click()
{
    RadioButton35->setChecked(true);
    Database* db = context_.database();
    if (!db)
        return;
    openImportChooser(&main_, *db, ImportTag::RawData, {Edit141->text(), ListBox2, Edit178});
}

void ExcelImportPage::SpeedButton254Click()
{
    Database* db = context_.database();
    if (!db || !context_.session().hasRight(importRight))
        return;
    ImportCount done;
    const ImportToldRow told = toldRow(ImportTag::RawData);
    try {
        const RawDataImportRequest request{
            Edit141->text(),
            RadioButton35->isChecked() ? ImportLayout::Chosen : ImportLayout::Template,
            chosenList(ListBox2), RadioButton51->isChecked(), SpinEditFirstRow2->value(), told};
        runImport(Panel67, ProgressBar2, [&request](Database& own, const Session& session, const ImportRowProgress& progress) {
            RawDataImport(own, session).run(request, progress);
        }, done);
        afterImport(ImportTag::RawData, done, true, told);
        MessageBox::information(&main_, importDoneMessage(done, request.firstRow));
    } catch (const std::exception& e) {
        reportImportFailure(ImportTag::RawData, e, done, afterImport(ImportTag::RawData, done, false, told));
    }
}

void ExcelImportPage::SpeedButton255Click()
{
    Database* db = context_.database();
    if (!db || !context_.session().hasRight(tidyRight))
        return;
    try {
        RawDataService rawData(*db);
        const QString rep = context_.session().currentRep();
        const int repeated = rawData.countRepeatedNames(rep);
        if (repeated > 0) {
            if (!MessageBox::askYesNo(&main_, QStringLiteral("将删除你的原始资料中客户全称重复的 %1 条记录"
                                                             "（每个名称保留最早的一条），确定吗？")
                                                  .arg(repeated)))
                return;
            rawData.removeRepeatedNames(rep);
        }
        MessageBox::information(&main_, QStringLiteral("数据整理完毕。"));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ExcelImportPage::tellNeverEndedImports()
{
    Database* db = context_.database();
    // A look that the page's showing starts while another look waits for its boxes or its file
    // check would tell the records the first one is telling, each of which stays until answered.
    if (!db || !context_.session().loggedIn() || looking_)
        return;
    looking_ = true;
    const auto looked = qScopeGuard([this] { looking_ = false; });
    markToldStops();
    try {
        // A record whose row to go on from a tab still holds is told there, by that row.
        QList<ImportRecordKey> held;
        for (const ImportTag tag : {ImportTag::Customers, ImportTag::RawData}) {
            const ImportRecordKey record = tabState(tag).told.carried.record;
            if (record.runId != 0)
                held.append(record);
        }
        const QList<NeverEndedImport> imports = takeNeverEndedImports(*db, context_.session().userId(), held);
        for (const NeverEndedImport& import : imports) {
            const QString told = neverEndedImportsMessage({import});
            const QString right = import.tag == ImportTag::Customers ? customerImportRight : importRight;
            if (!context_.session().hasRight(right)) {
                MessageBox::information(&main_, told);
                retireNeverEndedImport(*db, import.record);
                continue;
            }
            // Offered for the very bytes the import read, on the machine that read it: the rows
            // of any other file are not the rows counted. The file is read through beside the
            // window, which keeps painting (clicks wait), however large it is.
            ImportFileNow file = ImportFileNow::Unknown;
            runOffWindowThread([&] { file = importFileNow(import); }, QEventLoop::ExcludeUserInputEvents);
            if (file == ImportFileNow::Unknown) {
                MessageBox::information(&main_, told);
                retireNeverEndedImport(*db, import.record);
                continue;
            }
            if (file != ImportFileNow::Same) {
                MessageBox::information(&main_, goOnRefusedMessage(import, file) + tidyUpAdvice(import.tag));
                retireNeverEndedImport(*db, import.record);
                continue;
            }
            // 是 hands the record to the row: going on from it retires it, and a row left
            // unused leaves it for the next look. 否 ends it.
            if (MessageBox::askYesNo(&main_, told + QStringLiteral("\n\n") + goOnQuestion(import)))
                fillGoOn(import);
            else
                retireNeverEndedImport(*db, import.record);
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ExcelImportPage::fillGoOn(const NeverEndedImport& import)
{
    const bool customers = import.tag == ImportTag::Customers;
    // The tab's column settings and states are the user's to set as they were: the record keeps
    // the file and the row alone.
    showExcelImport(main_, customers ? ExcelImportTab::Customers : ExcelImportTab::RawData);
    (customers ? Edit109 : Edit141)->setText(import.file);
    // The row belongs to the bytes the import read: 导入数据 takes it for those only, and retires
    // the record with its first part.
    tellRow(import.tag, import.file, import.nextRow, {import.stamp ? import.stamp->digest : QByteArray(), import.record});
}

void ExcelImportPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page opened (its tab chosen, or 我的设置 brought up on it), not the window restored;
    // told once the page is up, not in the middle of its showing.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &ExcelImportPage::tellNeverEndedImports);
}

void ExcelImportPage::clearChoices()
{
    ListBox1->clear();
    ListBox2->clear();
    Edit176->clear();
    Edit178->clear();
}

ExcelImportPage* installExcelImportPage(Tmain& main, AppContext& context)
{
    QWidget* holder = main.settingsPage(Tmain::excelImportPage);
    auto* page = new ExcelImportPage(main, context, holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    main.setExcelImportHooks({[page](ExcelImportTab tab) {
                                  page->PageControl2->setCurrentWidget(tab == ExcelImportTab::Customers ? page->customerTab
                                                                                                        : page->rawDataTab);
                              },
                              [page] { page->clearChoices(); }});
    const auto options = [&context](const char* list, QComboBox* box) {
        context.lists().add(ListSource::options(QString::fromUtf8(list)), box);
    };
    options("跟踪进程", page->ComboBox18);
    options("客户关系", page->ComboBox27);
    options("客户分类", page->ComboBox46);
    options("迟访设定", page->ComboBox28);
    addRightBindings({{customerImportRight, QStringLiteral("SpeedButton252"), Governs::Enabled},
                      {importRight, QStringLiteral("SpeedButton254"), Governs::Enabled},
                      {tidyRight, QStringLiteral("SpeedButton255"), Governs::ShownHidden},
                      {tidyRight, QStringLiteral("Label_SpeedButton255"), Governs::ShownHidden}});
    return page;
}

} // namespace orb
