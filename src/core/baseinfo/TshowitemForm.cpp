#include "core/baseinfo/TshowitemForm.h"

#include "platform/db/Dataset.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/WindowPlacement.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orb {

TshowitemForm::TshowitemForm(Dataset& items, QWidget* parent)
    : QDialog(parent)
    , items_(items)
{
    setObjectName(QStringLiteral("showitemForm"));
    setWindowTitle(QStringLiteral("设置选项修改"));

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("分类字段："));
    Label_fields = label("Label_fields", {});
    Label2 = label("Label2", QStringLiteral("选项："));
    Label3 = label("Label3", QStringLiteral("备注："));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1->setMinimumWidth(scaledWidth(200, Edit1));
    Button1 = new QPushButton(QStringLiteral("确认"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TshowitemForm::Button1Click);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label_fields, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(Edit1, 1, 1);
    layout->addWidget(Label3, 2, 0);
    layout->addWidget(Edit2, 2, 1);
    layout->addWidget(Button1, 3, 1, Qt::AlignRight);
    setFixedSize(sizeHint());
    InputBehaviour::attach(this);
}

TshowitemForm::~TshowitemForm() = default;

void TshowitemForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnDesktop(this);
    FormShow();
}

void TshowitemForm::FormShow()
{
    Label_fields->setText(items_.field(QStringLiteral("fields")).toString().trimmed());
    Edit1->setText(items_.field(QStringLiteral("items")).toString().trimmed());
    Edit2->setText(items_.field(QStringLiteral("remarks")).toString().trimmed());
}

void TshowitemForm::Button1Click()
{
    if (!items_.edit())
        return;
    items_.setField(QStringLiteral("items"), Edit1->text().trimmed());
    items_.setField(QStringLiteral("remarks"), Edit2->text().trimmed());
    if (!items_.post()) {
        // The refusal has been shown; the list keeps the stored texts and the dialog the typed
        // ones, so the user can try again or close.
        items_.cancel();
        return;
    }
    accept();
}

} // namespace orb
