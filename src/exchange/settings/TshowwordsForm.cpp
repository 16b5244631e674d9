/*
 * A small dialog that edits one phrase, identified by the id it was given, and saves it through
 * PhraseStore. After a successful save it calls the opener's callback and then closes. A refused
 * or failed save is reported and leaves the dialog open with the typed text.
 */
#include "exchange/settings/TshowwordsForm.h"

#include "core/data/AppContext.h"
#include "exchange/settings/PhraseStore.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

TshowwordsForm::TshowwordsForm(AppContext& context, qint64 wordsID, const QString& phrase,
                               std::function<void()> saved, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , wordsID_(wordsID)
    , saved_(std::move(saved))
{
    setObjectName(QStringLiteral("showwordsForm"));
    setWindowTitle(QStringLiteral("联系常用语_修改"));
    // The dialog frees itself on closing, so it has to be created with new, and the opener must
    // not use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    Edit1 = namedLineEdit(QStringLiteral("Edit1"), this);
    Edit1->setText(phrase.trimmed());
    Edit1->setMinimumWidth(360);
    Button1 = namedButton(QStringLiteral("Button1"), QStringLiteral("保存"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("联系常用语:"), this));
    row->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TshowwordsForm::Button1Click);
}

void TshowwordsForm::Button1Click()
{
    try {
        Database* db = context_.database();
        // Without a connection nothing is saved, and the dialog stays open without a message.
        if (!db)
            return;
        PhraseStore(*db, context_.session()).edit(wordsID_, Edit1->text());
    } catch (const std::exception& e) {
        reportError(this, e);
        return;
    }
    // Runs only after the store accepted the change, and before accept, so the opener's list is
    // renewed while the dialog still exists.
    if (saved_)
        saved_();
    accept();
}

} // namespace orb
