#include "core/baseinfo/TfieldcontentForm.h"

#include "platform/db/Dataset.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orb {

TfieldcontentForm::TfieldcontentForm(Dataset& values, QWidget* parent)
    : QDialog(parent)
    , values_(values)
{
    setObjectName(QStringLiteral("fieldcontentForm"));
    setWindowTitle(QStringLiteral("选项内容"));

    Label1 = new QLabel(QStringLiteral("选项内容："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(scaledWidth(220, Edit1));
    Button1 = new QPushButton(QStringLiteral("保存"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TfieldcontentForm::Button1Click);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1, 1);
    layout->addWidget(Button1);
    setFixedSize(sizeHint());
    InputBehaviour::attach(this);
}

TfieldcontentForm::~TfieldcontentForm() = default;

void TfieldcontentForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnDesktop(this);
    Edit1->setText(values_.field(QStringLiteral("fielditem")).toString().trimmed());
}

void TfieldcontentForm::Button1Click()
{
    if (!values_.edit())
        return;
    values_.setField(QStringLiteral("fielditem"), Edit1->text().trimmed());
    if (!values_.post()) {
        // The refusal has been shown; the list keeps the stored value.
        values_.cancel();
        return;
    }
    accept();
}

} // namespace orb
