/*
 * Shows a small dialog that faxes one file to one number. The constructor fills in the customer
 * and the number it is given, the user picks or types a file, and SEND checks the input, asks for
 * confirmation and hands both to FaxSender. A check that fails ends the attempt with a message and
 * leaves the dialog open, so the fields can be corrected and SEND pressed again.
 */
#include "customers/telephony/Tfaxform.h"

#include "platform/TrimmedText.h"
#include "platform/fax/FaxSender.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace orb {

QString Tfaxform::noFileText() { return QStringLiteral("请先选取要发送的WORD或EXCEL文件。"); }
QString Tfaxform::confirmText() { return QStringLiteral("请确认发送"); }
QString Tfaxform::confirmCaption() { return QStringLiteral("确认"); }
QString Tfaxform::sentText() { return QStringLiteral("已发送完毕。"); }

Tfaxform::Tfaxform(int tag, const QString& customer, const QString& faxNumber, QWidget* parent)
    : QDialog(parent)
    , tag_(tag)
{
    setObjectName(QStringLiteral("faxform"));
    setWindowTitle(QStringLiteral("Fax"));
    setFixedSize(scaledWindowSize({400, 170}, this));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    LabelCustomer = named(new QLabel(this), "LabelCustomer");
    EditFaxNo = named(new QLineEdit(this), "EditFaxNo");
    EditFile = named(new QLineEdit(this), "EditFile");
    SpeedButton1 = named(new QToolButton(this), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton6 = named(new QPushButton(QStringLiteral("SEND"), this), "SpeedButton6");
    SpeedButton6->setMinimumSize(scaledWidth(80, SpeedButton6), 60);
    QFont big = scaledFont(SpeedButton6->font(), 1.4);
    big.setBold(true);
    SpeedButton6->setFont(big);

    grid->addWidget(new QLabel(QStringLiteral("客户："), this), 0, 0);
    grid->addWidget(LabelCustomer, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("传真号码："), this), 1, 0);
    grid->addWidget(EditFaxNo, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("文件："), this), 2, 0);
    grid->addWidget(EditFile, 2, 1);
    grid->addWidget(SpeedButton1, 2, 2);
    // SEND fills the right edge across rows 0 to 2, while the stretch on column 1 gives spare
    // width to the input fields.
    grid->addWidget(SpeedButton6, 0, 3, 3, 1);
    grid->setColumnStretch(1, 1);

    // The order window and the lead platform hand over their fields as typed.
    const bool trim = tag == 3 || tag == 4;
    // With other tags both texts go in exactly as passed, outer spaces included.
    LabelCustomer->setText(trim ? trimmedText(customer) : customer);
    EditFaxNo->setText(trim ? trimmedText(faxNumber) : faxNumber);

    connect(SpeedButton1, &QToolButton::clicked, this, &Tfaxform::SpeedButton1Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &Tfaxform::SpeedButton6Click);
}

void Tfaxform::SpeedButton1Click()
{
    const QString file = FileDialog::openFileName(this, windowTitle());
    // An empty name leaves the file entered earlier in place.
    if (!file.isEmpty())
        EditFile->setText(file);
}

void Tfaxform::SpeedButton6Click()
{
    try {
        const QString file = trimmedText(EditFile->text());
        if (file.isEmpty()) {
            MessageBox::information(this, noFileText());
            return;
        }
        // Trimmed only for the emptiness test; dialNumber and send both get the text as it stands
        // in the field.
        const QString number = EditFaxNo->text();
        if (trimmedText(number).isEmpty()) {
            MessageBox::information(this, FaxSender::emptyNumberText());
            return;
        }
        if (!FaxSender::dialNumber(number)) {
            MessageBox::information(this, FaxSender::badNumberText());
            return;
        }
        // Asked last, so the user confirms only once file and number have passed the checks.
        if (!MessageBox::askYesNo(this, confirmText(), confirmCaption(), MessageBox::Icon::Warning))
            return;
        QString report;
        {
            // The inner block ends the busy caption before the result box opens. If send throws,
            // unwinding destroys it before reportError runs.
            BusyCaption busy(this, windowTitle() + QStringLiteral("----正在发送......"));
            report = FaxSender::send({number, file});
        }
        MessageBox::information(this, report.isEmpty() ? sentText()
                                                       : sentText() + QLatin1Char('\n') + report);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void openFaxForm(QWidget* parent, int tag, const QString& customer, const QString& faxNumber)
{
    // exec blocks until the dialog closes, so the form can live on the stack.
    Tfaxform form(tag, customer, faxNumber, parent);
    form.exec();
}

} // namespace orb
