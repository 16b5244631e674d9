#include "customers/telephony/Tcallcome.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/reminders/ReminderService.h"
#include "customers/console/CustomerConsole.h"
#include "customers/console/FoundCustomersGrid.h"
#include "customers/desk/ContactPlatform.h"
#include "customers/telephony/CallLookup.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace orb {

namespace {

QColor focusedColour() { return colourFromBgr(15724510); }

void paint(QWidget* field, const QColor& colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    field->setPalette(palette);
}

} // namespace

QString Tcallcome::caption() { return QStringLiteral("来电处理"); }

Tcallcome::Tcallcome(AppContext& context, CallcomeActions actions, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , actions_(std::move(actions))
{
    setObjectName(QStringLiteral("callcome"));
    setWindowTitle(caption());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(scaledWindowSize({640, 420}, this));

    auto* heading = new QLabel(caption(), this);
    QFont big = scaledFont(heading->font(), 1.6);
    big.setBold(true);
    heading->setFont(big);

    Edit21 = named(new QLineEdit(this), "Edit21");
    Edit134 = named(new QLineEdit(this), "Edit134");
    SpeedButton1 = named(new QToolButton(this), "SpeedButton1");
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton1->setIconSize(QSize(24, 24));
    SpeedButton1->setAutoRaise(true);
    DBGridEh2 = named(new DataGrid(this), "DBGridEh2");
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    BitBtn1 = named(new QPushButton(QStringLiteral("提醒"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("跟踪"), this), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral("新建客户"), this), "BitBtn3");
    BitBtn4 = named(new QPushButton(QStringLiteral("新建商机"), this), "BitBtn4");

    auto* lookup = new QGroupBox(QStringLiteral("来电查询"), this);
    auto* grid = new QGridLayout(lookup);
    grid->addWidget(new QLabel(QStringLiteral("电话："), lookup), 0, 0);
    grid->addWidget(Edit21, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("客户："), lookup), 0, 2);
    grid->addWidget(Edit134, 0, 3);
    grid->addWidget(SpeedButton1, 0, 4);
    grid->addWidget(DBGridEh2, 1, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("提醒留言："), lookup), 2, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 2, 1, 2, 3);
    grid->addWidget(BitBtn1, 2, 4);
    grid->addWidget(BitBtn2, 3, 4, Qt::AlignTop);
    grid->setRowStretch(1, 1);
    Memo1->setFixedHeight(70);

    auto* create = new QGroupBox(QStringLiteral("新建"), this);
    auto* createLayout = new QVBoxLayout(create);
    createLayout->addWidget(BitBtn4);
    createLayout->addWidget(BitBtn3);
    createLayout->addStretch(1);

    auto* body = new QGridLayout(this);
    body->addWidget(heading, 0, 0, 1, 2);
    body->addWidget(lookup, 1, 0);
    body->addWidget(create, 1, 1);
    body->setColumnStretch(0, 1);

    DBGridEh2->setColumns({foundRowNumberColumn(30), unsortedColumn("namefull", "客户全称", 200),
                           unsortedColumn("nameshort", "客户简称", 120), unsortedColumn("city", "地区", 50),
                           unsortedColumn("nowman", "跟踪人", 60)});
    markOwnCustomers(*DBGridEh2, context_.session().currentRep());

    for (QWidget* field : std::initializer_list<QWidget*>{Edit21, Edit134, Memo1}) {
        InputBehaviour::keepColours(field);
        field->installEventFilter(this);
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &Tcallcome::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tcallcome::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tcallcome::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tcallcome::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tcallcome::BitBtn4Click);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &Tcallcome::BitBtn2Click);
    centreOnDesktop(this);
}

Dataset& Tcallcome::found() const
{
    return context_.dataModule1().ADOQuery33();
}

bool Tcallcome::hasSelection() const
{
    const Dataset& rows = found();
    return rows.isOpen() && !rows.isEmpty() && rows.currentRow() >= 0;
}

void Tcallcome::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tcallcome::FormShow()
{
    found().close();
    DBGridEh2->setDataModel(&found());
    Memo1->clear();
    Edit21->setFocus();
}

bool Tcallcome::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QWidget*>(watched);
    if (field && event->type() == QEvent::FocusIn) {
        paint(field, focusedColour());
        // One field at a time: the search uses the one being typed into.
        if (field == Edit21)
            Edit134->clear();
        else if (field == Edit134)
            Edit21->clear();
    } else if (field && event->type() == QEvent::FocusOut) {
        paint(field, Qt::white);
    }
    return QDialog::eventFilter(watched, event);
}

void Tcallcome::SpeedButton1Click()
{
    try {
        Database* db = context_.database();
        if (!db)
            return;
        const std::optional<BoundSql> search =
            CallLookup(*db, context_.session().currentRep()).search(Edit21->text(), Edit134->text());
        if (!search)
            return;
        found().open(search->sql, search->params);
        DBGridEh2->setDataModel(&found());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcallcome::onSelectedCustomer(const std::function<void(CallLookup&, qint64)>& act)
{
    if (!hasSelection())
        return;
    try {
        Database* db = context_.database();
        if (!db)
            return;
        CallLookup lookup(*db, context_.session().currentRep());
        act(lookup, found().field(QStringLiteral("custID")).toLongLong());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcallcome::BitBtn1Click()
{
    onSelectedCustomer([this](CallLookup& lookup, qint64 custID) {
        const QDateTime now = Clock::now();
        const QString memo = CallLookup::memoWithCallLine(Memo1->toPlainText(), now.date(),
                                                          context_.session().currentRep());
        lookup.remind(custID, memo, now);
        Memo1->setPlainText(memo);
        reloadOpenReminders(context_.dataModule1(), context_.session().currentRep());
        if (MessageBox::askOkCancel(this, CallLookup::closeQuestion(), CallLookup::closeCaption(),
                                    MessageBox::Icon::Information))
            accept();
    });
}

void Tcallcome::BitBtn2Click()
{
    onSelectedCustomer([this](CallLookup& lookup, qint64 custID) {
        const CallLookup::Track target =
            lookup.track(found().field(QStringLiteral("nowman")).toString(),
                         found().field(QStringLiteral("followstate")).toString());
        if (target == CallLookup::Track::ContactPlatform && actions_.contactPlatform)
            actions_.contactPlatform(custID);
        else if (target == CallLookup::Track::OpportunityPlatform && actions_.opportunityPlatform)
            actions_.opportunityPlatform(custID);
        accept();
    });
}

void Tcallcome::BitBtn3Click()
{
    if (actions_.newCustomer)
        actions_.newCustomer(this);
}

void Tcallcome::BitBtn4Click()
{
    if (actions_.newOpportunity)
        actions_.newOpportunity(this);
}

void openCallcome(QWidget* parent, AppContext& context, const CallcomeActions& actions)
{
    Tcallcome window(context, actions, parent);
    window.exec();
}

QString opportunityPlatformName() { return QStringLiteral("opportunityPlatform"); }

void installCallcome(Tmain& main, CustomerConsole& console, ContactPlatform& platform,
                     AppContext& context)
{
    CallcomeActions actions;
    actions.newCustomer = [&main](QWidget* owner) {
        main.navigator().openDialog(QStringLiteral("Tnewcustomer"), owner, 3);
    };
    actions.newOpportunity = [&main](QWidget* owner) {
        main.navigator().openDialog(QStringLiteral("Tnewoppty"), owner, 4);
    };
    actions.contactPlatform = [&console, &platform](qint64 custID) {
        if (console.jumpToRecord({ConsoleJump::Kind::FollowUp, custID, {}}))
            platform.SpeedButton45Click();
    };
    actions.opportunityPlatform = [&main](qint64 custID) {
        main.navigator().openForCustomer(opportunityPlatformName(), custID);
    };
    main.connectStripPicture(QStringLiteral("Image_tel"), &main, [&main, &context, actions] {
        openCallcome(&main, context, actions);
    });
}

} // namespace orb
