/*
 * Runs the platform where a rep types in one prospect, checks it for duplicates, saves it and sees
 * today's list load again. The constructor builds the controls and connects them; every show that
 * the program itself causes then resets the form through FormShow. Handlers that use the database
 * catch exceptions and report them on the dialog, so a failed query leaves it open. The list on
 * the first tab is the data module's own ADOQuery30, whereas each check opens separate datasets
 * that live only as long as the check.
 */
#include "prospects/collection/Tcollection.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/rawdata/RawDataService.h"
#include "prospects/collection/TchecksameM.h"
#include "prospects/records/RawDataEditing.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

CollectionContext collectionContext(Tmain& main, AppContext& context)
{
    CollectionContext c;
    c.db = context.database();
    c.session = context.session();
    c.dataModule = &context.dataModule1();
    // The function keeps a reference to the main window object, so the context must not be used
    // after that object is gone.
    c.openDialog = [&main](const QString& dialog, QWidget* owner, int tag) {
        return main.navigator().openDialog(dialog, owner, tag);
    };
    return c;
}

int openCollectionPlatform(QWidget* mainWindow, const CollectionContext& context)
{
    // Checked before the window is hidden, and it is what lets the dialog use both pointers
    // without testing them again.
    if (!context.db || !context.dataModule)
        return QDialog::Rejected;
    // The main window comes back however the platform ends, a failure included.
    struct ShowAgain {
        // QPointer turns null if the window is destroyed while the platform is open, so the
        // destructor does not touch a dead widget.
        QPointer<QWidget> window;
        ~ShowAgain()
        {
            if (window)
                window->show();
        }
    } showAgain{mainWindow};
    if (mainWindow)
        mainWindow->hide();
    // Declared after showAgain and therefore destroyed before it: the dialog is gone by the time
    // the main window shows again.
    Tcollection platform(context, mainWindow);
    return platform.exec();
}

QString Tcollection::caption() { return QStringLiteral("Tessaly电话销售系统 ZELVO!"); }
QString Tcollection::busyCaption() { return caption() + QStringLiteral("----正在查找......"); }
QString Tcollection::heading() { return QStringLiteral("原始资料收集平台"); }
QString Tcollection::listPage() { return QStringLiteral("原始资料收集列表"); }

Tcollection::Tcollection(const CollectionContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("collection"));
    setWindowTitle(caption());
    // Has to come before the connections, since the control pointers are null until it has run.
    buildForm();
    InputBehaviour::attach(this);
    DBGridEh1->setDataModel(&list());

    // activated fires for a choice by the user only, so filling and resetting the box in FormShow
    // starts no address lookup.
    connect(ComboBox9, &QComboBox::activated, this, &Tcollection::ComboBox9Change);
    onUserChange(ComboBox10, this, &Tcollection::ComboBox10Change);
    connect(Image2, &QToolButton::clicked, this, &Tcollection::Image2Click);
    connect(Image100, &QToolButton::clicked, this, &Tcollection::Image100Click);
    // Both arrows share one handler, which goes by the current height and not by the button
    // clicked.
    connect(Image_down, &QToolButton::clicked, this, &Tcollection::Image_downClick);
    connect(Image_up, &QToolButton::clicked, this, &Tcollection::Image_downClick);
    connect(SpeedButton23, &QPushButton::clicked, this, &Tcollection::SpeedButton23Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tcollection::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tcollection::SpeedButton1Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &Tcollection::SpeedButton6Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &Tcollection::SpeedButton4Click);
    connect(SpeedButton_email, &QToolButton::clicked, this, &Tcollection::SpeedButton_emailClick);
    connect(DBGridEh1, &DataGrid::doubleClicked, this, &Tcollection::DBGridEh1DblClick);
}

Tcollection::~Tcollection() = default;

Dataset& Tcollection::list() const { return context_.dataModule->ADOQuery30(); }

RawDataCollection Tcollection::collection() const
{
    return RawDataCollection(*context_.db, context_.session.currentRep());
}

BrowserPane* Tcollection::paneOf(int page) const
{
    // With three tabs, pages 1 and 2 pass, while 0 (the list), -1 and 3 give null.
    if (page <= 0 || page >= PageControl1->count())
        return nullptr;
    return PageControl1->widget(page)->findChild<BrowserPane*>();
}

void Tcollection::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Resetting then would wipe a half-typed entry.
    if (!event->spontaneous())
        FormShow();
}

void Tcollection::placeAtTop(int height)
{
    QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = shown->availableGeometry();
    move(available.topLeft());
    resize(available.width(), height);
    // Exactly one arrow shows: down at 173, up at any other height.
    const bool collapsed = height == collapsedHeight;
    Image_down->setVisible(collapsed);
    Image_up->setVisible(!collapsed);
}

void Tcollection::FormShow()
{
    // These first steps need no database, so the form is collapsed and empty even when loading the
    // lists below fails.
    placeAtTop(collapsedHeight);
    clearEntry();
    Edit10->clear();
    ComboBox9->clear();
    PageControl1->setCurrentIndex(0);
    try {
        Database& db = *context_.db;
        const QString rep = context_.session.currentRep();
        ComboBox9->addItems(RawDataService(db).collectableSources(rep));
        // Qt selects the first item when an empty box is filled; -1 leaves no source chosen until
        // the user picks one.
        ComboBox9->setCurrentIndex(-1);
        replaceComboItems(ComboBox3, loadProvinceList(db));
        replaceComboItems(ComboBox10, loadRegionList(db));
        replaceComboItems(ComboBox1, loadOptionList(db, QStringLiteral("相关行业")));
        // Repeated because the region and industry boxes have just been refilled, and whatever
        // text that left in them must go.
        clearEntry();
        listToday(0);
        proposeByCollector();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    Edit3->setFocus();
}

void Tcollection::clearEntry()
{
    // The source, the page address, the proposed developer and the 个人/共享 choice are left alone, so
    // after a save they are still there for the next prospect.
    for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        field->clear();
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox10})
        setComboText(box, QString());
    Memo1->clear();
}

void Tcollection::listToday(qint64 current)
{
    const BoundSql today = RawDataService(*context_.db)
                               .todaysCollection(context_.session.currentRep(), Clock::today());
    Dataset& rows = list();
    rows.open(today.sql, today.params);
    // A positive id looks for that row; 0 means the last one. Twelve rows give index 11, and an
    // empty list gives -1, which sets no current row.
    const int row = current > 0 ? rows.rowOf(QStringLiteral("matlID"), current) : rows.count() - 1;
    if (row >= 0)
        rows.setCurrentRow(row);
}

void Tcollection::proposeByCollector()
{
    devpman->setText(collection().proposeByCollector());
}

void Tcollection::ComboBox9Change()
{
    try {
        Edit10->setText(collection().sourceAddress(ComboBox9->currentText()));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcollection::ComboBox10Change()
{
    try {
        const QString region = trimmedText(ComboBox10->currentText());
        setComboText(ComboBox2, provinceOfRegion(*context_.db, region));
        // When the region yields no developer, the label keeps the earlier proposal.
        if (const std::optional<QString> developer = collection().proposeByRegion(region))
            devpman->setText(*developer);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcollection::Image2Click()
{
    const QString address = trimmedText(Edit10->text());
    if (address.isEmpty())
        return;
    // The tabs lie below the collapsed part, so the dialog takes the full height first or the new
    // page would stay out of sight.
    placeAtTop(screen()->availableGeometry().height());
    const QString title = trimmedText(ComboBox9->currentText());
    // paneOf searches the children of a tab page, so the browser has to sit inside a page widget
    // and not be the tab itself.
    auto* page = new QWidget(PageControl1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    BrowserPane* pane = BrowserPane::create(page);
    layout->addWidget(pane);
    PageControl1->setCurrentIndex(PageControl1->addTab(page, title.isEmpty() ? address : title));
    // fromUserInput adds a scheme when the typed address has none.
    pane->navigate(QUrl::fromUserInput(address));
}

void Tcollection::Image100Click()
{
    // The list page stays.
    const int current = PageControl1->currentIndex();
    if (current <= 0)
        return;
    QWidget* page = PageControl1->widget(current);
    // removeTab only takes the page out of the tabs and does not delete it, hence the pointer
    // fetched beforehand and the delete afterwards, which takes the browser along.
    PageControl1->removeTab(current);
    delete page;
}

void Tcollection::Image_downClick()
{
    // Only a height of exactly 173 expands; any other height, even one between the two, collapses.
    placeAtTop(height() == collapsedHeight ? screen()->availableGeometry().height()
                                           : collapsedHeight);
}

RawDataEntry Tcollection::entry() const
{
    RawDataEntry e;
    e.namefull = Edit3->text();
    e.city = ComboBox10->currentText();
    e.tel = Edit1->text();
    e.fax = Edit2->text();
    e.website = Edit5->text();
    e.email = Edit4->text();
    e.resume = Memo1->toPlainText();
    e.keyman = Edit6->text();
    e.addr = Edit7->text();
    e.calling = ComboBox1->currentText();
    e.postcode = Edit8->text();
    e.add1 = Edit9->text();
    // 共享 overrides the proposed developer with the shared pool; otherwise the hidden label
    // decides.
    e.devpman = RadioButton2->isChecked() ? RawDataService::sharedPool() : devpman->text();
    return e;
}

void Tcollection::SpeedButton23Click()
{
    try {
        // If saving throws, nothing below runs and the typed text stays in the fields. On success
        // the returned id makes the new row the current one.
        const qint64 id = collection().save(entry(), Clock::today());
        listToday(id);
        clearEntry();
        Edit3->setFocus();
        // Proposes afresh, so a developer proposed for the saved prospect's region does not carry
        // over to the next.
        proposeByCollector();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcollection::runCheck(CollectionCheck check, QLineEdit* field)
{
    try {
        Database& db = *context_.db;
        const CollectionCheckPlan plan = RawDataCollection::plan(db, check, field->text());
        // A silent plan ends the check without a word, a refused one shows its reason, and only
        // the remaining outcome reaches the queries.
        if (plan.outcome == CollectionCheckPlan::Outcome::Silent)
            return;
        if (plan.outcome == CollectionCheckPlan::Outcome::Refused) {
            MessageBox::information(this, plan.message);
            return;
        }
        // Lists of its own: the lead platform's and the incoming calls' lists keep their rows.
        Dataset rawData(&db, QStringLiteral("checkRawData"));
        Dataset customers(&db, QStringLiteral("checkCustomers"));
        {
            // The inner block ends the busy state before a message or the result window opens, and
            // also when a query throws.
            BusyCaption busy(this, busyCaption());
            rawData.open(plan.rawData.sql, plan.rawData.params);
            customers.open(plan.customers.sql, plan.customers.params);
        }
        // One hit in either list is enough: no raw data and two customers still open the window,
        // with the upper grid empty.
        if (rawData.isEmpty() && customers.isEmpty()) {
            MessageBox::information(this, RawDataCollection::noMatchMessage(check));
            return;
        }
        // Created after both datasets and so destroyed before them, which keeps the lists alive as
        // long as the grids use them.
        TchecksameM results(rawData, customers, check, context_.session.currentRep(), this);
        results.exec();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcollection::SpeedButton1Click() { runCheck(CollectionCheck::Name, Edit3); }
void Tcollection::SpeedButton6Click() { runCheck(CollectionCheck::Telephone, Edit1); }
void Tcollection::SpeedButton4Click() { runCheck(CollectionCheck::Website, Edit5); }
void Tcollection::SpeedButton_emailClick() { runCheck(CollectionCheck::Email, Edit4); }

void Tcollection::DBGridEh1DblClick()
{
    try {
        // An empty std::function would throw when called, so without an opener a double click does
        // nothing.
        if (list().isEmpty() || !context_.openDialog)
            return;
        // The editor's opener lists the rep's rows of today again when it closes.
        context_.openDialog(QStringLiteral("Tmaterialform"), this, int(MaterialMode::Collection));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcollection::SpeedButton2Click() { close(); }

} // namespace orb
