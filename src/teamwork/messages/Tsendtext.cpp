/*
 * Takes a subject, a receiver and a text and posts them as a message from the current rep. The
 * constructor builds the controls and fills them through FormShow, so the dialog is ready for exec
 * once constructed. A successful send refills the shared dataset ADOQuery36 before closing, and
 * the message panel picks the rows up from there.
 */
#include "teamwork/messages/Tsendtext.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/session/Inbox.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/messages/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orb {

Tsendtext::Tsendtext(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("Tsendtext"));
    setWindowTitle(QStringLiteral("发布消息"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    form->addRow(QStringLiteral("主题："), makeNamed(Edit1, QStringLiteral("Edit1"), this));
    makeNamed(ComboBox1, QStringLiteral("ComboBox1"), this)->setEditable(true);
    form->addRow(QStringLiteral("接收人："), ComboBox1);
    form->addRow(QStringLiteral("内容："), makeNamed(Memo1, QStringLiteral("Memo1"), this));
    Memo1->setMinimumSize(360, 160);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("发送"), this);
    root->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, &Tsendtext::BitBtn1Click);
    FormShow();
}

void Tsendtext::FormShow()
{
    Edit1->clear();
    Memo1->clear();
    // Keeps the combo box silent while it is cleared and refilled.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    // Added before the database is read, so a message to everybody can still be chosen when the
    // reps cannot be loaded.
    ComboBox1->addItem(everybodyReceiver());
    if (Database* db = context_.database()) {
        try {
            ComboBox1->addItems(MessageService(*db).receivers());
        } catch (const std::exception& e) {
            reportError(this, e);
        }
    }
    ComboBox1->setEditText(everybodyReceiver());
}

void Tsendtext::BitBtn1Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        const QString rep = context_.session().currentRep();
        // A blank subject makes post throw, which skips the steps below and leaves the typed text
        // in the open dialog.
        MessageService(*db).post(rep, ComboBox1->currentText(), Edit1->text(),
                                 Memo1->toPlainText());
        TDataModule1& data = context_.dataModule1();
        const BoundSql sent = MessageService::sentBy(rep);
        data.ADOQuery36().close();
        data.ADOQuery36().open(sent.sql, sent.params);
        reloadInbox(data, rep);
        // Closing comes last, so an error in any step above keeps the dialog open.
        accept();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
