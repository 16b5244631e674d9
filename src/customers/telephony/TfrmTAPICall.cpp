/*
 * Dials a number on a telephone line and shows how long the call lasts, or hands the number to the
 * network-phone program. dialNumber chooses between the two by mode; for the local one it creates
 * the dial window or reuses the open one, and the user starts the call there. The line answers
 * through signals, which start and stop the timer and switch the two buttons. An enabled
 * btnDropCall doubles as the mark of a call in progress.
 */
#include "customers/telephony/TfrmTAPICall.h"

#include "customers/telephony/DialMode.h"
#include "platform/telephony/DialLine.h"
#include "platform/telephony/DialRules.h"
#include "platform/telephony/OutsideProgram.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace orb {

namespace {

QPointer<TfrmTAPICall>& openWindow()
{
    // A QPointer turns null by itself when the window is destroyed, so current() needs no cleanup
    // in the destructor.
    static QPointer<TfrmTAPICall> window;
    return window;
}

} // namespace

QString TfrmTAPICall::emptyNumberText() { return QStringLiteral("电话号码不能为空"); }

TfrmTAPICall* TfrmTAPICall::current() { return openWindow().data(); }

TfrmTAPICall::TfrmTAPICall(const DialContext& context, QWidget* owner)
    : QDialog(owner)
    , context_(context)
    , line_(DialLine::fromSettings())
{
    setObjectName(QStringLiteral("frmTAPICall"));
    // Closing frees the window, so it has to be created with new, as dialNumber does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("自动拨号"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    LabelTime = named(new QLabel(QStringLiteral("00:00:00"), this), "LabelTime");
    QFont big = scaledFont(LabelTime->font(), 2);
    big.setBold(true);
    LabelTime->setFont(big);
    LabelTime->setAlignment(Qt::AlignCenter);
    EditPhone = named(new QLineEdit(this), "EditPhone");
    EditPhone->setMaxLength(30);
    CheckLine = named(new QCheckBox(QStringLiteral("外线"), this), "CheckLine");
    CheckLine->setChecked(true);
    EditLine = named(new QLineEdit(this), "EditLine");
    CheckIP = named(new QCheckBox(QStringLiteral("IP"), this), "CheckIP");
    EditIP = named(new QLineEdit(this), "EditIP");
    btnCall = named(new QPushButton(QStringLiteral("拨出"), this), "btnCall");
    btnDropCall = named(new QPushButton(QStringLiteral("挂断"), this), "btnDropCall");
    btnDropCall->setEnabled(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setVerticalSpacing(8);
    grid->addWidget(LabelTime, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("电话号码"), this), 1, 0);
    grid->addWidget(EditPhone, 1, 1, 1, 3);
    grid->addWidget(CheckLine, 2, 0);
    grid->addWidget(EditLine, 2, 1);
    grid->addWidget(CheckIP, 2, 2);
    grid->addWidget(EditIP, 2, 3);
    grid->addWidget(btnCall, 3, 0, 1, 2);
    grid->addWidget(btnDropCall, 3, 2, 1, 2);
    // Taken after every widget is in the grid, since the size hint depends on them. The hint sets
    // the height and scaledWidth(320) is the least width: if that gives 320, a hint of 280 by 150
    // becomes 320 by 150.
    setFixedSize(sizeHint().expandedTo(QSize(scaledWidth(320, this), 0)));

    connect(btnCall, &QPushButton::clicked, this, &TfrmTAPICall::btnCallClick);
    connect(btnDropCall, &QPushButton::clicked, this, &TfrmTAPICall::btnDropCallClick);
    connect(Timer1, &QTimer::timeout, this, &TfrmTAPICall::Timer1Timer);
    connect(line_.get(), &DialLine::connected, this, &TfrmTAPICall::lineConnected);
    connect(line_.get(), &DialLine::failed, this, &TfrmTAPICall::lineFailed);
    connect(line_.get(), &DialLine::ended, this, &TfrmTAPICall::callOver);

    openWindow() = this;
    // Needs the widgets created above. dialNumber does not call it for a window already open, so a
    // running call time is not reset.
    FormShow();
    centreOnDesktop(this);
}

TfrmTAPICall::~TfrmTAPICall()
{
    // A call still going is hung up with the window.
    if (btnDropCall->isEnabled())
        line_->drop();
}

void TfrmTAPICall::FormShow()
{
    Timer1->stop();
    seconds_ = 0;
    LabelTime->setText(callTimeText(0));
    try {
        // Without a database, or when reading fails, the code fields keep their text and the
        // window still opens.
        if (context_.db) {
            const DialSettings settings = dialSettings(*context_.db, context_.rep);
            EditLine->setText(settings.outline);
            EditIP->setText(settings.outip);
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmTAPICall::setNumber(const QString& digits)
{
    // The field holds 30 characters, so longer text is cut, while wantsIpCode sees all the digits.
    // The IP tick is overwritten either way; the outside-line tick stays as the user left it.
    EditPhone->setText(digits);
    CheckIP->setChecked(wantsIpCode(digits));
}

void TfrmTAPICall::btnCallClick()
{
    const QString number = EditPhone->text().trimmed();
    if (number.isEmpty()) {
        MessageBox::information(this, emptyNumberText());
        return;
    }
    // 挂断 can cancel a call that is still being dialled.
    btnCall->setEnabled(false);
    // Both buttons switch before dial, so if the line signals a failure from within that call, the
    // state set by lineFailed stands.
    btnDropCall->setEnabled(true);
    line_->dial(dialString(number, CheckLine->isChecked(), EditLine->text(), CheckIP->isChecked(),
                           EditIP->text()));
}

void TfrmTAPICall::lineConnected()
{
    seconds_ = 0;
    LabelTime->setText(callTimeText(0));
    // Counting starts only here, so the time spent dialling is not part of the call time.
    Timer1->start();
}

void TfrmTAPICall::lineFailed(const QString& reason)
{
    Timer1->stop();
    // The buttons are reset before the message box, which blocks until it is answered.
    btnCall->setEnabled(true);
    btnDropCall->setEnabled(false);
    MessageBox::warning(this, reason, windowTitle());
}

void TfrmTAPICall::btnDropCallClick()
{
    // If drop makes the line signal its end, callOver runs a second time, which changes nothing.
    callOver();
    line_->drop();
}

void TfrmTAPICall::callOver()
{
    // The last call time stays shown.
    seconds_ = 0;
    Timer1->stop();
    btnCall->setEnabled(true);
    btnDropCall->setEnabled(false);
}

void TfrmTAPICall::Timer1Timer()
{
    // Counts ticks rather than reading a clock: the first tick shows second 1, the 75th second 75.
    LabelTime->setText(callTimeText(++seconds_));
}

void dialNumber(const QString& text, const QString& modeText, QWidget* owner,
                const DialContext& context)
{
    const QString digits = dialDigits(text);
    const QString mode = modeText.trimmed();
    try {
        if (mode == localDialMode()) {
            TfrmTAPICall* window = TfrmTAPICall::current();
            if (!window) {
                window = new TfrmTAPICall(context, owner);
            } else if (window->parentWidget() != owner) {
                // The window belongs to whoever dialled last and closes with it.
                window->setParent(owner, window->windowFlags());
            }
            // Only fills in the number; dialling waits for the call button, and a call in progress
            // goes on.
            window->setNumber(digits);
            window->show();
            window->raise();
            window->activateWindow();
        } else if (mode == networkDialMode()) {
            // Without a database the program still starts, with default settings and the digits.
            const DialSettings settings =
                context.db ? dialSettings(*context.db, context.rep) : DialSettings{};
            startNetworkPhone({settings.phoneuser, settings.phonepass, digits});
        }
    } catch (const std::exception& e) {
        reportError(owner, e);
    }
}

void topUpNetworkPhone(QWidget* owner)
{
    try {
        startNetworkPhone({});
    } catch (const std::exception& e) {
        reportError(owner, e);
    }
}

} // namespace orb
