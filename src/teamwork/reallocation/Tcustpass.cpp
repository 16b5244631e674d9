#include "teamwork/reallocation/Tcustpass.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/reminders/ReminderService.h"
#include "customers/console/CustomerConsole.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"
#include "teamwork/reallocation/HandoverService.h"
#include "teamwork/reallocation/ReallocationConsole.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orb {

QString Tcustpass::caption() { return QStringLiteral("客户流转记录"); }

Tcustpass::Tcustpass(Database& db, const Session& session, int tag, CustpassOpening opening,
                     QWidget* parent)
    : PreparedDialog(QStringLiteral("custpass"), caption(), parent)
    , db_(db)
    , session_(session)
    , tag_(tag)
    , opening_(std::move(opening))
{
    auto* form = new QFormLayout(this);
    ComboBox1 = namedComboBox(QStringLiteral("ComboBox1"), this);
    ComboBox3 = namedComboBox(QStringLiteral("ComboBox3"), this);
    makeNamed(Memo1, QStringLiteral("Memo1"), this);
    Memo1->setFixedHeight(60);
    Edit1 = namedLineEdit(QStringLiteral("Edit1"), this);
    DateTimePicker1 = named(new DateButton(this), QStringLiteral("DateTimePicker1"));
    DateTimePicker1->pickInto(Edit1);
    Edit3 = namedLineEdit(QStringLiteral("Edit3"), this);
    Edit3->setReadOnly(true);
    Edit4 = namedLineEdit(QStringLiteral("Edit4"), this);
    Edit2 = namedLineEdit(QStringLiteral("Edit2"), this);
    makeNamed(ListBox1, QStringLiteral("ListBox1"), this);
    SpeedButton1 = clickOnlyButton(QStringLiteral("SpeedButton1"), QStringLiteral("确   定"), this);

    auto* when = new QWidget(this);
    auto* whenRow = new QHBoxLayout(when);
    whenRow->setContentsMargins(0, 0, 0, 0);
    whenRow->addWidget(fieldWithButton(Edit1, DateTimePicker1, when));
    whenRow->addWidget(captionLabel(QStringLiteral("时间"), when));
    whenRow->addWidget(Edit4);
    form->addRow(QStringLiteral("流转分类："), ComboBox1);
    form->addRow(QStringLiteral("转  给："), ComboBox3);
    form->addRow(QStringLiteral("流转原因："), Memo1);
    form->addRow(QStringLiteral("操作日期："), when);
    form->addRow(QStringLiteral("流转操作人："), Edit3);
    form->addRow(QStringLiteral("状态："), Edit2);
    form->addRow(QStringLiteral("客户列表："), ListBox1);
    form->addRow(SpeedButton1);

    connect(SpeedButton1, &QPushButton::clicked, this, &Tcustpass::SpeedButton1Click);
}

Tcustpass::~Tcustpass() = default;

void Tcustpass::FormShow()
{
    Edit4->setText(Clock::time().toString(QStringLiteral("H:mm")));
    DateTimePicker1->setDate(Clock::today());
    Edit1->setText(dateText(Clock::today()));
    Edit3->setText(session_.currentRep());

    QString state = HandoverService::requestState();
    QString receiver;
    QString type;
    if (tag_ == HandoverService::reallocationTag) {
        state = HandoverService::executedState();
        receiver = opening_.target;
    } else if (tag_ >= HandoverService::claimFirstTag) {
        receiver = session_.currentRep();
    } else if (tag_ < HandoverService::releaseFirstTag + 3) {
        receiver = poolText(CustomerPool::Reserve);
        type = QStringLiteral("释放");
    } else {
        type = QStringLiteral("转向");
    }
    Edit2->setText(state);
    setComboText(ComboBox1, type);
    try {
        HandoverService service(db_, session_);
        replaceComboItems(ComboBox3, service.receivers());
        setComboText(ComboBox3, receiver);
        ListBox1->clear();
        ListBox1->addItems(service.customerNames(opening_.listed));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcustpass::SpeedButton1Click()
{
    HandoverForm form;
    form.changetype = ComboBox1->currentText();
    form.nextman = ComboBox3->currentText();
    form.reason = Memo1->toPlainText();
    form.date = Edit1->text();
    form.time = Edit4->text();
    form.state = Edit2->text();
    try {
        {
            HandoverService service(db_, session_);
            // A long list goes in parts; the windows paint between them.
            WorkProgress progress(this, caption(), opening_.moved.size());
            const auto step = [&progress](qint64 done, qint64) { progress.step(done); };
            if (tag_ == HandoverService::reallocationTag)
                service.reallocate(opening_.moved, form.nextman, form, step);
            else
                service.fileRequests(tag_, opening_.moved, form, step);
        }
        if (opening_.done)
            opening_.done();
        MessageBox::information(this, HandoverService::doneMessage());
        accept();
    } catch (const std::exception& e) {
        // Nothing was written; the dialog keeps what the user typed.
        reportError(this, e);
    }
}

namespace {

// The customers selected in the reallocation console's list, in grid order.
QList<qint64> custpassSelectedInConsole(ReallocationConsole& console)
{
    QList<qint64> ids;
    DataGrid* grid = console.grid(ReallocationTab::Customers);
    Dataset& rows = console.list(ReallocationTab::Customers);
    if (grid->dataModel() != &rows)
        return ids;
    for (const int row : grid->selectedSourceRows())
        ids.append(rows.fieldValue(row, QStringLiteral("custID")).toLongLong());
    return ids;
}

} // namespace

void installCustpass(Tmain& main, AppContext& context, CustomerConsole& customers,
                     ReallocationConsole& reallocation)
{
    main.navigator().setDialogOpener(
        QStringLiteral("Tcustpass"),
        [&main, &context, &customers, &reallocation](QWidget* owner, int tag) {
            Database* db = context.database();
            if (!db)
                return;
            CustpassOpening opening;
            if (tag == HandoverService::reallocationTag) {
                opening.listed = custpassSelectedInConsole(reallocation);
                opening.moved = reallocation.rowsToMove(ReallocationTab::Customers);
                opening.target = reallocation.ComboBox116->currentText().trimmed();
                opening.done = [&reallocation] { reallocation.SpeedButton233Click(); };
            } else {
                const std::optional<ConsoleTab> tab = CustomerConsole::poolRequestTab(tag);
                if (!tab)
                    return;
                opening.listed = opening.moved = customers.selectedCustomerIds(*tab);
                opening.done = [&context] {
                    reloadOpenReminders(context.dataModule1(), context.session().currentRep());
                };
            }
            if (opening.moved.isEmpty()) {
                MessageBox::information(owner, HandoverService::noCustomerMessage());
                return;
            }
            Tcustpass dialog(*db, context.session(), tag, std::move(opening), &main);
            dialog.exec();
        });
}

} // namespace orb
