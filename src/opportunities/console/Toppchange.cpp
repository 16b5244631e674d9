/*
 * Asks which tracking state a customer is to have and stores the answer at once. The constructor
 * builds the box with two choices, the first one set. The button passes the choice to the customer
 * service, and the box closes as accepted once that call has returned. An error is reported and
 * leaves the box open.
 */
#include "opportunities/console/Toppchange.h"

#include "customers/records/CustomerService.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/WindowPlacement.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orb {

Toppchange::Toppchange(Database& db, qint64 custID, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , db_(db)
    , custID_(custID)
{
    setObjectName(QStringLiteral("oppchange"));
    // Without a title bar the box needs an edge of its own.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setObjectName(QStringLiteral("Panel1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    Label1 = new QLabel(QStringLiteral("请确认商机删除后客户的跟踪状态:"), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(followStateText(FollowState::Lead), frame);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // With one choice set from the start, the button can be pressed straight away.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(followStateText(FollowState::Paused), frame);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Button1 = new QPushButton(QStringLiteral("确定"), frame);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Label3 = new QLabel(QString::number(custID), frame);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Shows nothing and decides nothing: Button1Click() uses custID_, not this text.
    Label3->hide();

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    auto* choices = new QHBoxLayout;
    choices->addSpacing(12);
    choices->addWidget(RadioButton1);
    choices->addSpacing(16);
    choices->addWidget(RadioButton2);
    choices->addStretch(1);
    layout->addLayout(choices);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // This layout belongs to the frame, so it is the frame that is held at its preferred size; the
    // outer layout without margins wraps around it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &Toppchange::Button1Click);
}

Toppchange::~Toppchange() = default;

void Toppchange::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base class has handled the event, and again at each later showing.
    centreOnDesktop(this);
}

void Toppchange::Button1Click()
{
    try {
        // Only the second button is asked; whatever else is the case counts as Lead.
        const FollowState choice =
            RadioButton2->isChecked() ? FollowState::Paused : FollowState::Lead;
        CustomerService(db_).opportunitiesEnded(custID_, choice);
        accept();
    } catch (const std::exception& e) {
        // The choice stays; the user may try again.
        reportError(this, e);
    }
}

} // namespace orb
