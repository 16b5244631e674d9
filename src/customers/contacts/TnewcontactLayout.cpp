// Building the stand-alone contact-record window's controls; the handlers are in Tnewcontact.cpp.
#include "customers/contacts/Tnewcontact.h"

#include "customers/contacts/ContactForms.h"
#include "customers/telephony/DialMode.h"
#include "platform/ui/FontScale.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// The controls are built first because connectHandlers passes their pointers to connect, and those
// are set by buildForm.
Tnewcontact::Tnewcontact(const ContactEntryContext& context, NewContactMode mode, QWidget* parent)
    : PreparedDialog(QStringLiteral("newcontact"), caption(), parent)
    , context_(context)
    , mode_(mode)
{
    buildForm();
    connectHandlers();
}

Tnewcontact::~Tnewcontact() = default;

void Tnewcontact::buildForm()
{
    ContactFormBuilder make(this);
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(make.heading(Label1, "Label1", "添加联系记录"));
    top->addStretch(1);
    top->addWidget(make.button(SpeedButton58, "SpeedButton58", "添加"));
    top->addWidget(make.button(SpeedButton55, "SpeedButton55", "关闭"));
    root->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Puts a caption into column 0 of the current row without moving on. The row is captured by
    // reference, so the caption follows the counter, and the last item placed in a row advances it
    // with row++.
    auto caption = [&](const char* text) { grid->addWidget(make.caption(text), row, 0); };

    caption("客户查找：");
    grid->addWidget(make.edit(Edit1, "Edit1"), row, 1);
    // A grid cell takes one item, so the two buttons share a layout of their own in column 2. The
    // dialling controls below are grouped the same way.
    auto* findButtons = new QHBoxLayout;
    findButtons->addWidget(make.tool(SpeedButton4, "SpeedButton4", ">>"));
    findButtons->addWidget(make.tool(SpeedButton3, "SpeedButton3", "添加新客户"));
    grid->addLayout(findButtons, row++, 2);

    caption("客户全称：");
    // Spans columns 1 and 2, as this row has no buttons beside the field; a long company name gets
    // that width too.
    grid->addWidget(make.combo(ComboBox1, "ComboBox1", true), row++, 1, 1, 2);
    caption("联系人：");
    grid->addWidget(make.combo(ComboBox39, "ComboBox39", true), row++, 1);

    caption("电话：");
    grid->addWidget(make.edit(Edit180, "Edit180"), row, 1);
    auto* dial = new QHBoxLayout;
    dial->addWidget(make.dialButton(SpeedButton224, "SpeedButton224"));
    dial->addWidget(make.combo(ComboBox288, "ComboBox288", false));
    // Filled at once, since the modes are a fixed list that needs no database here.
    ComboBox288->addItems(dialModeTexts());
    dial->addStretch(1);
    // The stretch before this keeps the dial button and the mode box together at the left of the
    // cell.
    grid->addLayout(dial, row++, 2);

    caption("手机：");
    grid->addWidget(make.field(Label106, "Label106"), row, 1);
    auto* dialMobile = new QHBoxLayout;
    dialMobile->addWidget(make.dialButton(SpeedButton5, "SpeedButton5"));
    dialMobile->addStretch(1);
    grid->addLayout(dialMobile, row++, 2);
    caption("传真：");
    grid->addWidget(make.field(Label104, "Label104"), row++, 1);
    caption("e-mail：");
    grid->addWidget(make.field(Label111, "Label111"), row++, 1);

    // The rows above run from 0 for the customer search to 6 for the e-mail, so the shared entry
    // rows start at row 7. A row added above moves them down by itself as long as it advances the
    // counter.
    make.entryRows(grid, row, {ComboBox40, Memo3, Edit20, SpeedButton53, ComboBox41, ComboBox42});
    // The grid has the stretch factor and the button row has none, so extra window height goes to
    // the entry fields.
    root->addLayout(grid, 1);
    root->addLayout(make.buttonRow(SpeedButton1, "SpeedButton1", "保存"));

    // These labels are not placed in a layout; they belong to the form as holders of values, not
    // as something to read.
    make.hidden(Label182, "Label182");
    make.hidden(Label438, "Label438");
    make.hidden(Label99, "Label99");
    resize(scaledWindowSize({560, 520}, this));
}

void Tnewcontact::connectHandlers()
{
    connect(SpeedButton1, &QPushButton::clicked, this, &Tnewcontact::SpeedButton1Click);
    connect(SpeedButton58, &QPushButton::clicked, this, &Tnewcontact::SpeedButton58Click);
    connect(SpeedButton55, &QPushButton::clicked, this, &Tnewcontact::SpeedButton55Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &Tnewcontact::SpeedButton4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tnewcontact::SpeedButton3Click);
    connect(SpeedButton53, &QToolButton::clicked, this, &Tnewcontact::SpeedButton53Click);
    connect(SpeedButton224, &QToolButton::clicked, this, &Tnewcontact::SpeedButton224Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &Tnewcontact::SpeedButton5Click);
    // The look-ups answer the user's typing and choosing only, never the program's own writes.
    onUserChange(ComboBox1, this, &Tnewcontact::ComboBox1Change);
    onUserChange(ComboBox39, this, &Tnewcontact::ComboBox39Change);
    // Plain activated is enough here: a phrase is picked from the list, and picking the same one
    // twice in a row signals twice.
    connect(ComboBox40, &QComboBox::activated, this, &Tnewcontact::ComboBox40Change);
}

} // namespace orb
