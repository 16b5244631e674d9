/*
 * Turns the filter controls into a bound SELECT that fills the shared dataset ADOQuery36, which
 * DBGridEh62 then shows. View and delete work on that dataset's current or selected rows, and the
 * post dialog refills the same dataset, so the handlers look at its state before they use it.
 * Errors from a query or a delete are reported on the main window. installMessages creates the
 * panel, mounts it and connects it to the navigator and the inbox grid.
 */
#include "teamwork/messages/MessagePanel.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/MainPresets.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Inbox.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "teamwork/messages/MessageService.h"
#include "teamwork/messages/Tsendtext.h"
#include "teamwork/messages/Tsendtextinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace orb {

namespace {

const QString messagePanelName = QStringLiteral("ScrollBox102");

// Returns 0 when the dataset is closed or has no current row; openMessageInfo ignores ids of 0 and
// below, so no dialog opens then.
qint64 currentId(const Dataset& rows)
{
    if (!rows.isOpen() || rows.currentRow() < 0)
        return 0;
    return rows.field(QStringLiteral("id")).toLongLong();
}

} // namespace

MessagePanel::MessagePanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("MessagePanel"));
    // The control pointers are null until buildForm has run, so the presets and the connections
    // have to come after it.
    buildForm();
    applyPresets(this, formCreatePresets(), Clock::today());
    connect(SpeedButton364, &QToolButton::clicked, this, &MessagePanel::SpeedButton364Click);
    connect(SpeedButton361, &QToolButton::clicked, this, &MessagePanel::SpeedButton361Click);
    connect(SpeedButton362, &QToolButton::clicked, this, &MessagePanel::SpeedButton362Click);
    connect(SpeedButton363, &QToolButton::clicked, this, &MessagePanel::SpeedButton363Click);
    connect(DBGridEh62, &DataGrid::doubleClicked, this, &MessagePanel::SpeedButton362Click);
}

Dataset& MessagePanel::list() const
{
    return context_.dataModule1().ADOQuery36();
}

bool MessagePanel::teamView() const
{
    return context_.session().viewScope() == QStringLiteral("2");
}

MessageFilters MessagePanel::filters() const
{
    // Texts are passed on as typed, because MessageService::list trims them. Both dates are filled
    // in even when the box is unchecked; byDate alone decides whether they count.
    MessageFilters f;
    f.byDate = CheckBox19->isChecked();
    f.from = DateTimePicker81->date();
    f.to = DateTimePicker82->date();
    f.subject = Edit183->text();
    f.receiver = ComboBox284->currentText();
    f.sender = ComboBox285->currentText();
    return f;
}

void MessagePanel::SpeedButton364Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // The statement is built before the dataset closes, so an error while building it leaves
        // the listed rows in place.
        const BoundSql sql = MessageService(*db).list(
            teamView() ? MessageView::Team : MessageView::Personal,
            context_.session().currentRep(), filters());
        Dataset& rows = list();
        rows.close();
        // Shown before the read: a list whose read fails is read again by the next action.
        DBGridEh62->setDataModel(&rows);
        rows.open(sql.sql, sql.params);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void MessagePanel::SpeedButton361Click()
{
    if (!context_.database())
        return;
    Tsendtext dialog(context_, &main_);
    // exec returns once the dialog is closed. By then a successful post has refilled ADOQuery36,
    // and the grid only has to be attached to it.
    dialog.exec();
    // A post lists the rep's sent messages.
    if (list().isOpen())
        DBGridEh62->setDataModel(&list());
}

void MessagePanel::SpeedButton362Click()
{
    if (list().currentRow() < 0)
        return;
    openMessageInfo(&main_, context_, MessageInfoMode::List, currentId(list()));
}

void MessagePanel::SpeedButton363Click()
{
    Database* db = context_.database();
    // The selected row numbers are used as positions in list(), so deleting is possible only while
    // the grid shows that very dataset.
    if (!db || DBGridEh62->dataModel() != &list())
        return;
    try {
        const Session& session = context_.session();
        bool othersLeft = false;
        // The callback turns row numbers into ids and returns the rows that were really deleted;
        // ids and selected run in parallel. For rows 2, 5, 7 with ids 40, 37, 35, where 37 may not
        // be deleted, it returns rows 2 and 7 and sets othersLeft.
        const int removed = deleteSelectedRows(*DBGridEh62, [&](const QList<int>& selected) {
            QList<qint64> ids;
            for (const int row : selected)
                ids.append(list().fieldValue(row, QStringLiteral("id")).toLongLong());
            std::optional<GroupScope> scope;
            if (teamView())
                scope = GroupScope::ofRep(*db, session.currentRep());
            const QList<qint64> deleted =
                MessageService(*db).remove(ids, session.currentRep(), scope);
            QList<int> gone;
            for (int i = 0; i < selected.size(); ++i) {
                if (deleted.contains(ids.at(i)))
                    gone.append(selected.at(i));
            }
            othersLeft = gone.size() < selected.size();
            return gone;
        });
        // A deleted message may also stand in the inbox, which has a dataset of its own and is
        // therefore read again.
        if (removed > 0)
            reloadInbox(context_.dataModule1(), session.currentRep());
        if (othersLeft)
            MessageBox::information(&main_, notOwnMessageRefusal());
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

MessagePanel* installMessages(Tmain& main, AppContext& context)
{
    auto* panel = new MessagePanel(main, context, main.moduleHost(messagePanelName));
    main.mountModule(messagePanelName, panel);
    MainPanel* owner = main.modulePanel(messagePanelName);
    owner->addTeamOnly(panel->Label_sender);
    owner->addTeamOnly(panel->ComboBox285);
    // The hook keeps a bare pointer, so the panel has to live as long as the navigator can call
    // it.
    main.navigator().hooks(messagePanelName).query = [panel](const Opener&) {
        panel->SpeedButton364Click();
    };
    // The inbox's double click shows its current message.
    QObject::connect(main.DBGridEh_sendtext, &DataGrid::doubleClicked, &main, [&main, &context] {
        openMessageInfo(&main, context, MessageInfoMode::Inbox,
                        currentId(context.dataModule1().sendtext()));
    });
    return panel;
}

} // namespace orb
