/*
 * Shows one message in a modal dialog and lets its sender change subject and text. The id given to
 * the constructor serves both loading and saving, whatever row a grid stands on by then. The mode
 * matters only after a save, where it selects what is brought up to date: the inbox or the row
 * already loaded in ADOQuery36.
 */
#include "teamwork/messages/Tsendtextinfo.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/session/Inbox.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/messages/MessageService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

Tsendtextinfo::Tsendtextinfo(AppContext& context, MessageInfoMode mode, qint64 id,
                             QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , mode_(mode)
    , id_(id)
{
    setObjectName(QStringLiteral("Tsendtextinfo"));
    setWindowTitle(QStringLiteral("查看消息"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    form->addRow(QStringLiteral("主题："), makeNamed(Edit1, QStringLiteral("Edit1"), this));
    form->addRow(QStringLiteral("发布人："), makeNamed(Edit2, QStringLiteral("Edit2"), this));
    form->addRow(QStringLiteral("发送日期："), makeNamed(Edit3, QStringLiteral("Edit3"), this));
    form->addRow(QStringLiteral("时间"), makeNamed(Edit4, QStringLiteral("Edit4"), this));
    form->addRow(QStringLiteral("接收人："), makeNamed(Edit5, QStringLiteral("Edit5"), this));
    form->addRow(QStringLiteral("具体内容："), makeNamed(Memo1, QStringLiteral("Memo1"), this));
    Memo1->setMinimumSize(360, 160);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), this);
    root->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, &Tsendtextinfo::BitBtn1Click);
    FormShow();
}

void Tsendtextinfo::FormShow()
{
    // Stays empty without a database, after a failed read and when the row is gone. The default
    // Message then leaves the fields blank, and own becomes false, so nothing can be edited or
    // saved.
    std::optional<Message> message;
    if (Database* db = context_.database()) {
        try {
            message = MessageService(*db).find(id_);
        } catch (const std::exception& e) {
            reportError(this, e);
        }
    }
    const Message shown = message.value_or(Message{});
    Edit1->setText(shown.subject);
    Edit2->setText(shown.sender);
    Edit3->setText(shown.senddate.toString(QStringLiteral("yyyy-MM-dd")));
    Edit4->setText(shown.sendtime);
    Edit5->setText(shown.receiver);
    Memo1->setPlainText(shown.body);
    // Only the sender changes a message, and only its subject and body.
    const bool own = message && shown.sender == context_.session().currentRep();
    // These four are fixed even for the sender, as update takes only subject and body.
    for (QLineEdit* edit : {Edit2, Edit3, Edit4, Edit5})
        edit->setReadOnly(true);
    Edit1->setReadOnly(!own);
    Memo1->setReadOnly(!own);
    BitBtn1->setEnabled(own);
}

void Tsendtextinfo::BitBtn1Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        const QString rep = context_.session().currentRep();
        // The statement checks the sender again, so saving does not rest on the button's state
        // alone. A refusal throws and leaves the loaded rows unchanged.
        MessageService(*db).update(id_, Edit1->text(), Memo1->toPlainText(), rep);
        TDataModule1& data = context_.dataModule1();
        // The inbox is queried again as a whole, and the return leaves ADOQuery36 untouched in
        // this mode.
        if (mode_ == MessageInfoMode::Inbox) {
            reloadInbox(data, rep);
            return;
        }
        // The list's row shows what was stored, without a query.
        Dataset& list = data.ADOQuery36();
        // The row is looked up by id because the dataset may be closed or hold other rows; a
        // negative result means there is nothing to update.
        const int row = list.isOpen() ? list.rowOf(QStringLiteral("id"), id_) : -1;
        if (row >= 0) {
            // Trimmed because update stores both texts trimmed, and the grid should match the
            // table.
            list.setLoadedValue(row, QStringLiteral("sendtitle"), Edit1->text().trimmed());
            list.setLoadedValue(row, QStringLiteral("sendtext"), Memo1->toPlainText().trimmed());
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void openMessageInfo(QWidget* parent, AppContext& context, MessageInfoMode mode, qint64 id)
{
    // Callers pass 0 when their dataset has no current row, and that ends here.
    if (!context.database() || id <= 0)
        return;
    Tsendtextinfo dialog(context, mode, id, parent);
    dialog.exec();
}

} // namespace orb
