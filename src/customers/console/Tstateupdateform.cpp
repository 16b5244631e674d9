#include "customers/console/Tstateupdateform.h"

#include "core/baseinfo/OptionLists.h"
#include "customers/entry/Tnewcustomer.h" // DateButton
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orb {

namespace {

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

QString Tstateupdateform::caption() { return QStringLiteral("客户状态"); }

Tstateupdateform::Tstateupdateform(Database& db, int tag, QList<qint64> custIDs, Written written,
                                   QWidget* parent)
    : PreparedDialog(QStringLiteral("stateupdateform"), caption(), parent)
    , db_(db)
    , tag_(tag)
    , custIDs_(std::move(custIDs))
    , written_(std::move(written))
{
    auto heading = [this](const char* name, const char* text) {
        auto* label = named(new QLabel(QString::fromUtf8(text), this), name);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };
    Label1 = heading("Label1", "更新项");
    Label2 = heading("Label2", "更新内容");

    auto tick = [this](const char* name, const char* text) {
        return named(new QCheckBox(QString::fromUtf8(text), this), name);
    };
    auto list = [this](const char* name, const QStringList& items) {
        auto* box = named(new QComboBox(this), name);
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setMinimumWidth(180);
        return box;
    };
    CheckBox1 = tick("CheckBox1", "回访日期");
    Edit1 = named(new QLineEdit(this), "Edit1");
    DateTimePicker1 = named(new DateButton(this), "DateTimePicker1");
    CheckBox2 = tick("CheckBox2", "跟踪进程");
    ComboBox1 = list("ComboBox1", {});
    CheckBox3 = tick("CheckBox3", "跟踪状态");
    ComboBox2 = list("ComboBox2", {followStateText(FollowState::Lead),
                                   followStateText(FollowState::Opportunity),
                                   followStateText(FollowState::Paused)});
    CheckBox4 = tick("CheckBox4", "交易状态");
    ComboBox3 = list("ComboBox3", {stepText(CustomerStep::Potential),
                                   stepText(CustomerStep::Closed)});
    SpeedButton1 = named(new QPushButton(QStringLiteral("确定"), this), "SpeedButton1");
    SpeedButton1->setMinimumWidth(80);

    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(8);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(0);
    dateRow->addWidget(Edit1, 1);
    dateRow->addWidget(DateTimePicker1);
    layout->addWidget(CheckBox1, 1, 0);
    layout->addLayout(dateRow, 1, 1);
    layout->addWidget(CheckBox2, 2, 0);
    layout->addWidget(ComboBox1, 2, 1);
    layout->addWidget(CheckBox3, 3, 0);
    layout->addWidget(ComboBox2, 3, 1);
    layout->addWidget(CheckBox4, 4, 0);
    layout->addWidget(ComboBox3, 4, 1);
    layout->addWidget(SpeedButton1, 5, 1, Qt::AlignRight);
    layout->setColumnMinimumWidth(0, 100);

    connect(DateTimePicker1, &DateButton::datePicked, this,
            &Tstateupdateform::DateTimePicker1Change);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tstateupdateform::SpeedButton1Click);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

Tstateupdateform::~Tstateupdateform() = default;

void Tstateupdateform::FormShow()
{
    DateTimePicker1->setDate(Clock::today());
    try {
        replaceComboItems(ComboBox1, loadOptionList(db_, QStringLiteral("跟踪进程")));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tstateupdateform::DateTimePicker1Change()
{
    Edit1->setText(dateText(DateTimePicker1->date()));
}

StateUpdateInput Tstateupdateform::input() const
{
    StateUpdateInput in;
    in.backdateTicked = CheckBox1->isChecked();
    in.backdate = Edit1->text();
    in.followStepTicked = CheckBox2->isChecked();
    in.followStep = ComboBox1->currentText();
    in.followStateTicked = CheckBox3->isChecked();
    in.followState = ComboBox2->currentText();
    in.stepTicked = CheckBox4->isChecked();
    in.step = ComboBox3->currentText();
    return in;
}

void Tstateupdateform::SpeedButton1Click()
{
    try {
        const CustomerStateChange change = updateCustomerStates(db_, custIDs_, input());
        if (written_)
            written_(change);
        MessageBox::information(this, stateUpdatedMessage());
        accept();
    } catch (const std::exception& e) {
        // Nothing was written; the dialog keeps the user's choices.
        reportError(this, e);
    }
}

} // namespace orb
