/*
 * Runs the main window from its login state through daily work to closing. FormCreate hides what
 * the login shows later, applyRights then adjusts controls by name, and enterWorkingState swaps
 * the login panel for the menu band and the start page. Menu clicks pass the navigator's rights
 * check, and group clicks also a connection probe, before a page of the stack Panel_main comes to
 * the front. Modules hook in from outside: they mount pages, connect menu entries and register
 * functions that deliver the context of their open record. The browser of the start page is
 * created after the first paint, and closing goes through closeEvent, which asks, saves and
 * accepts in that order.
 */
#include "core/mainwindow/Tmain.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/mainwindow/MainLinks.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/MainPresets.h"
#include "core/mainwindow/MainServices.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Taboutform.h"
#include "core/session/FirstAdminPanel.h"
#include "core/session/Login.h"
#include "core/session/Rights.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerSilence.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ChildIndex.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace orb {

Tmain::~Tmain() = default;

QString Tmain::title()
{
    return QStringLiteral("Tessaly电话销售系统 ZELVO!");
}

// The full screen size picks the case, but centring uses the desktop area, which leaves out a task
// bar. A desktop of 1920 by 1040 at the origin has its centre at (959, 519), which puts the
// window's top left at (560, 231).
QRect Tmain::startGeometry(const QRect& screen, const QRect& desktop)
{
    const QSize size(800, 577);
    if (screen.width() == 800 && screen.height() == 600)
        return QRect(QPoint(0, 0), size);
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(desktop.center());
    return placed;
}

// --- Creation ---------------------------------------------------------------------------------

void Tmain::FormCreate()
{
    Edit123->clear();
    Edit124->clear();
    // Both timers stand still with their counts at zero until a session exists; startSessionTimers
    // starts Timer2 then.
    Timer2->stop();
    Timer3->stop();
    timer2Count = 0;
    timer3Count = 0;

    showPanel(ScrollBox27);

    // Without a primary screen there is nothing to centre on, so just the size is set.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect placed = startGeometry(screen->geometry(), screen->availableGeometry());
        resize(placed.size());
        move(placed.topLeft());
    } else {
        resize(800, 577);
    }

    // What the login shows later.
    for (QWidget* later : std::initializer_list<QWidget*>{
             SpeedButton7, Image28, Image33, Label607, Panel1, Panel2, Panel12, Panel13, Panel14,
             Panel61, Panel62, Image_up, Image_down, Image_tel, Image_task, Image_newwarn,
             Image_mywarn1, Image_mywarn2, DBGridEh_sendtext, SpeedButton263, Image137,
             SpeedButton244, SpeedButton245, SpeedButton246, SpeedButton247, Image29, Image30,
             Image31, Image32})
        later->hide();
    Label_user->clear();
    // The four sub-menu bars share one position, so showing one of them calls for hiding the
    // others, as groupClick does.
    for (QWidget* bar : subMenus())
        bar->move(across(subMenuLeft), subMenuTop);
    // These left positions are provisional: placeTeamPopups moves the pop-ups under their entries
    // later but keeps the height set here.
    Panel14->move(across(184), popupTop);
    Panel61->move(across(256), popupTop);
    Panel62->move(across(328), popupTop);

    applyPresets(this, formCreatePresets(), Clock::today());
}

// --- Session ----------------------------------------------------------------------------------

QString Tmain::currentRep() const
{
    return context_.session().currentRep();
}

QString Tmain::viewScope() const
{
    return context_.session().viewScope();
}

// The scope lives in the session and is mirrored in the field verson. Changes go through here so
// that the two don't drift apart; showSession copies the session's value into the same field.
void Tmain::setViewScope(const QString& scope)
{
    context_.session().setViewScope(scope);
    verson->setText(scope);
}

// The result can be null, as before a login, so callers test it before use.
Database* Tmain::database() const
{
    return context_.database();
}

// --- Login ------------------------------------------------------------------------------------

QString Tmain::loginName() const
{
    return Edit10->text();
}

QString Tmain::loginPassword() const
{
    return Edit26->text();
}

// The password is cleared along with the change of name, so one typed for another name is not sent
// with this one.
void Tmain::setLoginName(const QString& name)
{
    Edit10->setText(name);
    Edit26->clear();
}

void Tmain::clearLoginInputs()
{
    Edit10->clear();
    Edit26->clear();
}

void Tmain::showSession(const Session& session)
{
    Edit25->setText(session.currentRep());
    Edit123->setText(session.group1());
    Edit124->setText(session.group2());
    verson->setText(session.viewScope());
    Label_user->setText(session.userName());
}

// Turns the granted rights into a plan of control changes and carries it out by object name. Each
// part of a change is optional, and an absent part leaves that property of the control as it was.
void Tmain::applyRights(const QSet<QString>& granted)
{
    const RightsPlan plan = planRights(granted);
    const QHash<QString, QWidget*> controls = childrenByName<QWidget>(*this);
    for (const ControlChange& change : plan.changes) {
        QWidget* control = controls.value(change.control);
        if (!control)
            continue; // built by a later module, or not at all
        // Each move reads the other coordinate from the control itself, so a change with both left
        // and top ends at the right place. The left value passes through across(), the top value
        // is used as it is.
        if (change.left)
            control->move(across(*change.left), control->y());
        if (change.top)
            control->move(control->x(), *change.top);
        if (change.enabled)
            control->setEnabled(*change.enabled);
        if (change.visible)
            control->setVisible(*change.visible);
    }
    // This comes after the loop because the plan may have moved the entries from which the pop-ups
    // take their position.
    placeTeamPopups();
}

// Mirrors what FormClose saves: "0" stands for the first choice without a path, "1" for the second
// with its path. Another tag leaves the choice and the path untouched.
void Tmain::showOfficePicture(const QString& pictag, const QString& picpath)
{
    if (pictag == QStringLiteral("0")) {
        RadioButton1->setChecked(true);
        Edit11->clear();
    } else if (pictag == QStringLiteral("1")) {
        RadioButton2->setChecked(true);
        Edit11->setText(picpath);
    }
}

void Tmain::layoutConsoleGrids(const QHash<int, QStringList>& captions,
                               const UserCaptions& userCaptions)
{
    // The grids are looked up once by object name. A grid that is not in the window is skipped,
    // and a kind without captions gets an empty list.
    const QHash<QString, DataGrid*> views = childrenByName<DataGrid>(*this);
    for (const ConsoleGrid& grid : consoleGrids()) {
        if (DataGrid* view = views.value(QLatin1String(grid.control)))
            buildDisplayGrid(*view, grid.kind, captions.value(int(grid.kind)), userCaptions);
    }
}

void Tmain::showMessages(Dataset& messages)
{
    // The model is attached and its signals are connected on the first call alone; later calls
    // just reopen the list. Without this test each call would add another set of connections.
    if (!DBGridEh_sendtext->dataModel()) {
        DBGridEh_sendtext->setDataModel(&messages);
        connect(&messages, &QAbstractItemModel::modelReset, this, &Tmain::updateInbox);
        connect(&messages, &QAbstractItemModel::rowsInserted, this, &Tmain::updateInbox);
        connect(&messages, &QAbstractItemModel::rowsRemoved, this, &Tmain::updateInbox);
    }
    inboxOpen_ = true;
    updateInbox();
}

// The list shows while it is open and has rows. As this runs on resets, insertions and removals,
// the list disappears with its last message and returns with the next one.
void Tmain::updateInbox()
{
    const QAbstractItemModel* messages = DBGridEh_sendtext->dataModel();
    DBGridEh_sendtext->setVisible(inboxOpen_ && messages && messages->rowCount() > 0);
}

void Tmain::startSessionTimers()
{
    Timer2->start();
}

FirstAdminPanel* Tmain::firstAdminPanel()
{
    return firstAdmin_;
}

void Tmain::showFirstAdminStep(const QString& typedName)
{
    // The panel is reset before it is shown, so the user never sees an earlier attempt, and the
    // focus is set once the field is visible.
    firstAdmin_->reset(typedName);
    loginBox_->hide();
    firstAdmin_->show();
    firstAdmin_->Edit_adminName->setFocus();
}

void Tmain::showLoginBox()
{
    firstAdmin_->reset({});
    firstAdmin_->hide();
    loginBox_->show();
}

// --- Working state, groups, pop-ups -------------------------------------------------------------

void Tmain::enterWorkingState()
{
    // This panel is still the current page of the stack when it is hidden; the start page replaces
    // it at the end of the method.
    ScrollBox27->hide();
    for (QWidget* shown : std::initializer_list<QWidget*>{
             SpeedButton7, Image28, Image33, Label607, SpeedButton244, SpeedButton245,
             SpeedButton246, SpeedButton247, Image29, Image30, Image31, Image32, SpeedButton263,
             Image137, Image_up, Image_tel, Image_task, Image_newwarn, Image_mywarn1,
             Image_mywarn2})
        shown->show();
    // The menu band starts unfolded, so the picture that folds it is shown and its counterpart
    // stays hidden.
    Image_down->hide();
    Panel1->show();
    Panel1->raise();
    // raise() lifts a widget above its siblings, so these calls must follow the one for Panel1, or
    // the bar could cover the buttons.
    for (QWidget* button : std::initializer_list<QWidget*>{SpeedButton7, SpeedButton244,
                                                           SpeedButton245, SpeedButton246,
                                                           SpeedButton247, SpeedButton263})
        button->raise();
    bringStartPageToFront();
}

QList<QToolButton*> Tmain::groupButtons() const
{
    return {SpeedButton_1, SpeedButton_2, SpeedButton_3, SpeedButton_4, SpeedButton_5, SpeedButton_6};
}

QList<QWidget*> Tmain::subMenus() const
{
    return {Panel1, Panel2, Panel12, Panel13};
}

// Groups count from 1 and the list from 0: group 3 turns the button at index 2 yellow and the
// other five white. A number outside 1 to 6 turns them all white.
void Tmain::selectGroup(int group)
{
    const QList<QToolButton*> buttons = groupButtons();
    for (int i = 0; i < buttons.size(); ++i)
        setCaptionColour(buttons[i], i + 1 == group ? Qt::yellow : Qt::white);
}

void Tmain::groupClick(int group)
{
    // The cheap tests come first: the range, then the right, and the trip to the server last. If
    // one fails, the menu and the panel in front stay as they were.
    if (group < 1 || group > 6 || !navigator_->allows(QStringLiteral("SpeedButton_%1").arg(group))
        || !probeConnection())
        return;

    QWidget* own = nullptr;
    switch (group) {
    case 1: own = Panel1; break;
    case 2: own = Panel2; break;
    case 3: own = Panel12; break;
    case 6: own = Panel13; break;
    default: break; // 基础信息 and 系统管理 open their panel directly
    }
    // For groups 4 and 5 there is no own bar, so this loop hides all four.
    for (QWidget* bar : subMenus()) {
        if (bar != own)
            bar->hide();
    }
    Panel14->hide();
    if (own) {
        own->show();
        own->raise();
    }
    selectGroup(group);

    // Groups 4 and 5 go through the navigator like an ordinary entry; the others return to the
    // start page until the user picks an entry from the bar.
    if (group == 4)
        navigator_->open(QStringLiteral("SpeedButton_4"));
    else if (group == 5)
        navigator_->open(QStringLiteral("SpeedButton_5"));
    else
        bringStartPageToFront();
}

void Tmain::placeTeamPopups()
{
    // An entry's x counts from its parent, so the x of Panel13 is added before the strip width.
    // With Panel13 at 100 and an entry at 50, the pop-up lands at 150 plus stripWidth.
    const QList<QPair<QWidget*, QToolButton*>> popups = {
        {Panel14, SpeedButton107}, {Panel61, SpeedButton108}, {Panel62, SpeedButton132}};
    for (const auto& [popup, entry] : popups)
        popup->move(Panel13->x() + entry->x() + stripWidth, popup->y());
}

void Tmain::showPopup(QWidget* popup)
{
    // The other two are hidden first, so at most one of the three pop-ups is open after this call.
    for (QWidget* other : {Panel14, Panel61, Panel62}) {
        if (other != popup)
            other->hide();
    }
    popup->show();
    popup->raise();
}

void Tmain::hideAllPopups()
{
    Panel14->hide();
    Panel61->hide();
    Panel62->hide();
}

void Tmain::hidePopup(Popup popup)
{
    switch (popup) {
    case Popup::Pipeline: Panel14->hide(); break;
    case Popup::Assistant: Panel61->hide(); break;
    case Popup::Analysis: Panel62->hide(); break;
    case Popup::None: break;
    }
}

// Marks an entry as the chosen one within its own bar. An unknown name, or a button that does not
// sit directly on one of the four bars, is ignored, and the other bars keep their marks.
void Tmain::colourEntry(const QString& entry)
{
    auto* button = Panel_menu->findChild<QToolButton*>(entry);
    QWidget* bar = button ? button->parentWidget() : nullptr;
    if (!bar || !subMenus().contains(bar))
        return;
    for (QToolButton* sibling : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        // These keep the colour they have. If the chosen entry is itself one of them, the
        // remaining siblings still turn white and none turns yellow.
        if (neverColouredEntries().contains(sibling->objectName()))
            continue;
        setCaptionColour(sibling, sibling == button ? Qt::yellow : Qt::white);
    }
}

void Tmain::clearAddFlag(AddFlag flag)
{
    switch (flag) {
    case AddFlag::Resource: resourceAddMode = 0; break;
    case AddFlag::SalesInfo: salesInfoAddMode = 0; break;
    case AddFlag::Product: productAddMode = 0; break;
    case AddFlag::None: break;
    }
}

// --- Panels and the start page ----------------------------------------------------------------

void Tmain::showPanel(QWidget* panel)
{
    // QStackedWidget does nothing when asked for the page that is already current, so show() is
    // what brings back such a page after it was hidden directly, as enterWorkingState does with
    // ScrollBox27.
    panel->show();
    Panel_main->setCurrentWidget(panel);
}

QWidget* Tmain::panelInFront() const
{
    return Panel_main->currentWidget();
}

// The search stops at direct children, so a nested widget of the same name is not taken for a
// panel. Null means there is no such panel, and moduleHost and mountModule both test for it.
MainPanel* Tmain::modulePanel(const QString& name) const
{
    return Panel_main->findChild<MainPanel*>(name, Qt::FindDirectChildrenOnly);
}

void Tmain::selectExcelImportTab(ExcelImportTab tab) const
{
    if (excelImport_.selectTab)
        excelImport_.selectTab(tab);
}

void Tmain::setExcelImportHooks(ExcelImportHooks hooks)
{
    excelImport_ = std::move(hooks);
}

QWidget* Tmain::settingsPage(int index) const
{
    return PageControl11->widget(index);
}

void Tmain::PageControl11Change(int index)
{
    // The signal goes out first, so directly connected slots run before the import choices are
    // cleared.
    emit settingsPageSelected(index);
    if (index == excelImportPage)
        clearExcelImportChoices();
}

void Tmain::clearExcelImportChoices() const
{
    if (excelImport_.clearChoices)
        excelImport_.clearChoices();
}

// Gives the widget that a module's page should have as parent: the page area where pages overlap,
// otherwise the panel's body. It matches the place mountModule puts the page, and is null for an
// unknown panel.
QWidget* Tmain::moduleHost(const QString& panel) const
{
    MainPanel* owner = modulePanel(panel);
    if (!owner)
        return nullptr;
    if (PageArea* area = owner->pageArea())
        return area;
    return owner->body();
}

void Tmain::mountModule(const QString& panel, QWidget* page)
{
    MainPanel* owner = modulePanel(panel);
    if (!owner)
        return;
    // A page area sizes and stacks its pages itself, so the page needs no layout there.
    if (PageArea* area = owner->pageArea()) {
        area->addPage(page);
        return;
    }
    QWidget* body = owner->body();
    if (page->parentWidget() != body)
        page->setParent(body);
    if (auto* layout = qobject_cast<QBoxLayout*>(body->layout())) {
        // The stretch that kept the page list at the left gives way to the page.
        for (int i = layout->count() - 1; i >= 0; --i) {
            // Going backwards keeps the remaining indexes valid while items are taken out.
            // takeAt() hands the item over to the caller, hence the delete.
            if (layout->itemAt(i)->spacerItem())
                delete layout->takeAt(i);
        }
        layout->addWidget(page, 1);
    } else {
        auto* own = new QVBoxLayout(body);
        own->setContentsMargins(0, 0, 0, 0);
        own->addWidget(page, 1);
    }
}

// The right is checked at each click, not when connecting, so entries can be connected before
// anyone has logged in. The connection ends when context is destroyed, and a name without a button
// connects nothing.
void Tmain::connectEntry(const QString& button, QObject* context, std::function<void()> handler)
{
    // An entry a right shows acts only for a session that holds the right.
    if (auto* entry = findChild<QAbstractButton*>(button))
        connect(entry, &QAbstractButton::clicked, context,
                [this, button, handler = std::move(handler)] {
                    if (navigator_->allows(button))
                        handler();
                });
}

void Tmain::connectStripPicture(const QString& picture, QObject* context,
                                std::function<void()> handler)
{
    auto* label = Label7->findChild<QLabel*>(picture);
    if (!label)
        return;
    // A QLabel has no clicked signal, so the window filters its events, and eventFilter looks up
    // the handler stored here when the mouse button is released.
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    stripClicks_.insert(label, {context, std::move(handler)});
}

// Creates the browser on the first call and returns the same one afterwards. A caller who needs it
// before the first paint simply gets it created earlier.
BrowserPane* Tmain::WebBrowser2()
{
    if (!startBrowser_) {
        startBrowser_ = BrowserPane::create(startBody_);
        startBrowser_->setObjectName(QStringLiteral("WebBrowser2"));
        startBody_->layout()->addWidget(startBrowser_);
        // The engine's page swallows mouse moves; entering the pane still counts as the page.
        startBrowser_->installEventFilter(this);
        // exchange() empties the pending address as it is used, so it is loaded once.
        if (!startPagePending_.isEmpty())
            startBrowser_->navigate(std::exchange(startPagePending_, QUrl()));
    }
    return startBrowser_;
}

void Tmain::showStartPage(const QUrl& url)
{
    if (startBrowser_) {
        startBrowser_->navigate(url);
        return;
    }
    // Until the browser exists the address is just remembered, and a later call replaces it. The
    // first paint of startBody_ then makes eventFilter queue the creation, which loads the address
    // remembered last.
    startPagePending_ = url;
    startBody_->installEventFilter(this);
}

QUrl Tmain::startPageUrl() const
{
    QString root;
    // An exception from this read passes on to the caller, unlike in motivationLine, which reports
    // it. Without a database the root stays empty and startPageFor decides from the data folder.
    if (Database* db = database())
        root = powerwordsText(*db, currentRep(), QStringLiteral("root"));
    return startPageFor(root, DataFolder::path());
}

void Tmain::bringStartPageToFront()
{
    showPanel(ScrollBox24);
}

ContactPlatformContext Tmain::contactPlatformContext() const
{
    // With no source registered the caller gets a default context, whose customer id is unset.
    return platformSource_ ? platformSource_() : ContactPlatformContext{};
}

void Tmain::setContactPlatformSource(std::function<ContactPlatformContext()> source)
{
    platformSource_ = std::move(source);
}

OpportunityPlatformContext Tmain::opportunityPlatformContext() const
{
    return opportunitySource_ ? opportunitySource_() : OpportunityPlatformContext{};
}

void Tmain::setOpportunityPlatformSource(std::function<OpportunityPlatformContext()> source)
{
    opportunitySource_ = std::move(source);
}

std::optional<OrderDialogContext> Tmain::orderDialogContext() const
{
    // No source gives no value at all, so callers can tell a missing order dialog from one whose
    // texts are empty.
    if (!orderDialogSource_)
        return std::nullopt;
    return orderDialogSource_();
}

void Tmain::setOrderDialogSource(std::function<OrderDialogContext()> source)
{
    orderDialogSource_ = std::move(source);
}

// An empty line is returned both without a database and after a failed read; the failure has then
// already been reported, so callers need no handling of their own.
QString Tmain::motivationLine(const QString& column)
{
    Database* db = database();
    if (!db)
        return {};
    try {
        return powerwordsText(*db, currentRep(), column);
    } catch (const std::exception& e) {
        reportError(this, e);
        return {};
    }
}

// --- Connection probe -------------------------------------------------------------------------

namespace {

// A close that meets a server gone or silent says so on stderr only: no box holds the end up.
bool closingWithoutServer(const DbError& e)
{
    // The result tells the caller whether the failure is dealt with: true once the line is
    // written, false for another cause or engine, which leaves the message box to the caller.
    if (e.cause() != DbError::Cause::ConnectionLost || e.engine() != SqlEngine::PostgreSQL)
        return false;
    qWarning("closing without the server: %s", qPrintable(e.message()));
    return true;
}

} // namespace

// Returns true when the server answered. On false the user or stderr has already been told, so
// callers just stop.
bool Tmain::probeConnection(LostConnection lost)
{
    Database* db = database();
    if (db) {
        try {
            // A lost connection is replaced here when the server is back.
            probeDatabase(*db);
            return true;
        } catch (const DbError& e) {
            // The program goes on: the next action tries the server again.
            if (e.cause() == DbError::Cause::ConnectionLost) {
                // The order of the tests matters: with Tell the second is not evaluated and no
                // stderr line is written. With Quiet the box appears only if closingWithoutServer
                // declines the error.
                if (lost == LostConnection::Tell || !closingWithoutServer(e))
                    reportError(this, e);
                return false;
            }
        } catch (const std::exception&) {
            // any other failure of the probe gets the probe's own message
        }
    }
    // This point is reached without a database or after a failure other than a lost connection,
    // with Quiet as well.
    MessageBox::warning(this, QStringLiteral(
        "连接服务器已中断,原因可能如下:(1)网络连接太忙;(2)你现在同时运行的程序太多,内存运转困难;"
        "(3)其它系统意外故障. 请关闭本系统再重新进入."));
    return false;
}

// --- Menu band collapse, links, about ---------------------------------------------------------

void Tmain::Image_upClick()
{
    // The two pictures swap places with each click, so one of them is always there to fold or
    // unfold the band.
    Panel_menu->hide();
    Image_down->show();
    Image_up->hide();
}

void Tmain::Image_downClick()
{
    Panel_menu->show();
    Image_up->show();
    Image_down->hide();
}

namespace {

void openOrNote(QWidget* parent, const QUrl& url)
{
    if (url.isEmpty())
        MessageBox::information(parent, vendorNote());
    else
        Shell::openUrl(url);
}

} // namespace

void Tmain::SpeedButton248Click()
{
    openOrNote(this, vendorBase());
}

void Tmain::SpeedButton249Click()
{
    // A missing page is the desktop's to report.
    const QUrl page = trainingPage(DataFolder::path());
    if (page.isLocalFile())
        Shell::openLocalFile(page.toLocalFile());
    else
        Shell::openUrl(page);
}

void Tmain::SpeedButton250Click()
{
    openOrNote(this, vendorPage(QLatin1String(faqPath)));
}

void Tmain::SpeedButn251Click()
{
    // A missing help page is the desktop's to report.
    Shell::openLocalFile(helpPage(DataFolder::path()));
}

void Tmain::SpeedButton251Click()
{
    auto* about = new Taboutform(this);
    // exec() returns once the dialog is closed. It is deleted at once because its parent, the main
    // window, would otherwise keep every opened copy until the end.
    about->exec();
    delete about;
}

// --- Closing ----------------------------------------------------------------------------------

bool Tmain::FormCloseQuery()
{
    return MessageBox::askOkCancel(this, QStringLiteral(" 你确认要退出ZELVO!吗 ？"),
                                   QStringLiteral("提示"), MessageBox::Icon::Information);
}

void Tmain::FormClose()
{
    // probeConnection shows its warning when there is no database, so this test comes first and a
    // close before the login stays silent.
    Database* db = database();
    if (!db)
        return; // no login yet: nothing to save
    // Closing waits for the server a moment at most: a server that does not answer by then keeps
    // the office picture it had. A connection the server ended (overnight, say) is made again
    // once, to a server that answers at once.
    const ServerWaitBound bound;
    if (!probeConnection(LostConnection::Quiet))
        return;
    try {
        // If neither button is checked, nothing is written. The first choice is saved with an
        // empty path, whatever Edit11 still holds.
        if (RadioButton1->isChecked())
            saveOfficePicture(*db, currentRep(), false, {});
        else if (RadioButton2->isChecked())
            saveOfficePicture(*db, currentRep(), true, Edit11->text());
    } catch (const DbError& e) {
        if (!closingWithoutServer(e))
            reportError(this, e);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tmain::setCaptionColour(QWidget* widget, const QColor& colour)
{
    // Buttons draw their text in ButtonText and labels in WindowText, so setting both roles serves
    // either kind of widget.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::ButtonText, colour);
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

void Tmain::closeWithoutAsking()
{
    // close() runs closeEvent before it returns, so the flag can be restored right after. Saving
    // still takes place.
    askBeforeClosing_ = false;
    close();
    askBeforeClosing_ = true;
}

void Tmain::endWithoutSaving()
{
    // Neither flag is restored because the program ends here. quit() is called explicitly, so the
    // end does not depend on this having been the last open window.
    askBeforeClosing_ = false;
    saveOnClose_ = false;
    close();
    QCoreApplication::quit();
}

bool Tmain::event(QEvent* event)
{
    // The start page's web view draws through a surface of another kind, for which Qt makes the
    // window's native window anew, right after the login and often before the window manager has
    // answered the login's maximize: the new window then opens in the size it had before, and the
    // window manager says so a moment later. A window made anew while it was maximized is
    // maximized again, whichever comes first: the window's next turn or that word. The window
    // manager's first word on the new window ends it, whatever it says: any change after it is
    // the user's own.
    switch (event->type()) {
    case QEvent::WinIdChange:
        if (windowState() & Qt::WindowMaximized) {
            // The timer marks the start of the waiting period. The queued call covers the case in
            // which the window opened in normal size, the WindowStateChange branch the case in
            // which that is learned later.
            maximizeAgain_.start();
            QMetaObject::invokeMethod(this, &Tmain::maximizeAgainIfNormal, Qt::QueuedConnection);
        }
        break;
    case QEvent::WindowStateChange:
        if (maximizeAgain_.isValid()) {
            // The age is read before invalidate(), which wipes the start time. A state change
            // after that finds the timer invalid and is left alone.
            const bool fresh = !maximizeAgain_.hasExpired(madeAnewMs);
            maximizeAgain_.invalidate();
            if (fresh)
                QMetaObject::invokeMethod(this, [this] { maximizeIfNormal(); }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void Tmain::maximizeAgainIfNormal()
{
    // Only in the moments after the window was made anew and before the window manager's word on
    // it; a window still maximized waits for that word.
    if (!maximizeAgain_.isValid() || maximizeAgain_.hasExpired(madeAnewMs)) {
        maximizeAgain_.invalidate();
        return;
    }
    if (maximizeIfNormal())
        maximizeAgain_.invalidate();
}

// Returns true only if it maximized the window itself. A minimized or full-screen window is left
// as it is, so this correction does not override such a state.
bool Tmain::maximizeIfNormal()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return false;
    showMaximized();
    return true;
}

void Tmain::closeEvent(QCloseEvent* event)
{
    // Refusing the question ignores the event: the window stays open and nothing is saved. After
    // consent the window closes even if saving fails, since FormClose reports the failure itself.
    if (askBeforeClosing_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (saveOnClose_)
        FormClose();
    event->accept();
}

// --- Events -----------------------------------------------------------------------------------

bool Tmain::eventFilter(QObject* watched, QEvent* event)
{
    // Every path returns false, so the watched widgets still handle their events themselves; the
    // filter just adds reactions.
    const QEvent::Type type = event->type();
    if (watched == startBody_ && type == QEvent::Paint) {
        // After the paint that put the window on screen, not inside it.
        startBody_->removeEventFilter(this);
        // The flag keeps a later paint from queuing the creation again, should showStartPage have
        // installed the filter once more in the meantime.
        if (!startBrowserQueued_) {
            startBrowserQueued_ = true;
            QMetaObject::invokeMethod(this, [this] { WebBrowser2(); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (watched == Panel_menu && type == QEvent::Resize) {
        layoutMenuBand();
        return false;
    }
    if (watched == ScrollBox27 && type == QEvent::Resize) {
        const int margin = 8;
        // Keeps the picture in the lower right corner, 8 pixels from both edges. In an area of 800
        // by 500 a picture of 100 by 40 goes to (692, 452).
        Image_logincorner->move(ScrollBox27->width() - Image_logincorner->width() - margin,
                                ScrollBox27->height() - Image_logincorner->height() - margin);
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        if (watched == Image_up)
            Image_upClick();
        else if (watched == Image_down)
            Image_downClick();
        else if (const auto click = stripClicks_.constFind(watched);
                 click != stripClicks_.constEnd() && click->context && click->handler) {
            // The handler is copied before the call because it may itself connect another picture,
            // which changes the table and could invalidate the iterator.
            const std::function<void()> handler = click->handler;
            handler();
        }
        return false;
    }
    // From here on only hovering counts. Enter is needed beside MouseMove because Qt sends moves
    // without a pressed button only to widgets with mouse tracking.
    if (type != QEvent::MouseMove && type != QEvent::Enter)
        return false;

    // Pointing at one of these three entries opens its pop-up; the widgets in the following
    // branches close pop-ups when the mouse reaches them.
    if (watched == SpeedButton107)
        showPopup(Panel14);
    else if (watched == SpeedButton108)
        showPopup(Panel61);
    else if (watched == SpeedButton132)
        showPopup(Panel62);
    else if (watched == Panel13 || watched == SpeedButton206 || watched == SpeedButton133
             || watched == SpeedButton232 || watched == Image143 || watched == Image1)
        hideAllPopups();
    else if (watched == ScrollBox24 || (startBrowser_ && watched == startBrowser_))
        Panel14->hide();
    else if (auto* widget = qobject_cast<QWidget*>(watched)) {
        // A module panel, its title picture or its title label.
        MainPanel* panel = qobject_cast<MainPanel*>(widget);
        // A widget that turns out to be none of the three keeps this value and leaves the pop-ups
        // alone.
        HoverCloses rule = HoverCloses::Nothing;
        if (panel) {
            rule = panel->panelDef().overPanel;
        } else if (auto* owner = qobject_cast<MainPanel*>(widget->parentWidget()
                                                                   ? widget->parentWidget()->parentWidget()
                                                                   : nullptr)) {
            // Title label and picture sit two levels below their panel, hence the parent's parent
            // above. Other widgets can sit at that depth too, so the panel is asked whether this
            // is really one of its two.
            if (widget == owner->titleLabel())
                rule = owner->panelDef().overTitle;
            else if (widget == owner->titlePicture())
                rule = owner->panelDef().overPicture;
        }
        if (rule == HoverCloses::AllPopups)
            hideAllPopups();
        else if (rule == HoverCloses::PipelinePopup)
            Panel14->hide();
    }
    return false;
}

} // namespace orb
