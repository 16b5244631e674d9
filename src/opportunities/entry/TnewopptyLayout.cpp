/*
 * Builds the widgets of the Tnewoppty dialog: a button row, a customer group and an opportunity
 * group whose inner fields come from the base form. It only creates and places controls; signals
 * are connected afterwards and the contents are filled when the dialog is shown. Object names
 * repeat the member names.
 */
#include "opportunities/entry/Tnewoppty.h"

#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/NumberInput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

void Tnewoppty::buildForm()
{
    const auto [page, top] = entryPage(this, Label1, heading());
    SpeedButton70 = entryButton("SpeedButton70", QStringLiteral("添加"), this, top);
    SpeedButton67 = entryButton("SpeedButton67", QStringLiteral("保存"), this, top);
    SpeedButton65 = entryButton("SpeedButton65", QStringLiteral("关闭"), this, top);

    // The customer.
    auto* customer = new QGroupBox(QStringLiteral("客户信息"), this);
    auto* grid = entryGrid(customer);
    Edit2 = namedLineEdit(QStringLiteral("Edit2"), customer);
    SpeedButton1 = new QToolButton(customer);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral(">>"));
    ComboBox1 = new QComboBox(customer);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed text serves as a look-up key, so Enter must not add it to the entries.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Label12 = new QLabel(customer);
    Label12->setObjectName(QStringLiteral("Label12"));
    // Label12 and Label13 are never shown. They carry the customer id and short name from the
    // look-up to the save.
    Label12->hide();
    Label13 = new QLabel(customer);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->hide();
    ComboBox3 = new QComboBox(customer);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    // The region follows from the chosen customer and is not open to the user. The box is still
    // editable so that it can show a region missing from its list.
    ComboBox3->setEnabled(false);
    ComboBox45 = new QComboBox(customer);
    ComboBox45->setObjectName(QStringLiteral("ComboBox45"));
    ComboBox45->setEditable(true);
    ComboBox45->setInsertPolicy(QComboBox::NoInsert);
    // Builds the four contact labels alike. The minimum width is scaled and keeps the columns from
    // collapsing while the labels are empty; the text can be selected with the mouse for copying.
    auto number = [customer](const char* name) {
        auto* label = new QLabel(customer);
        label->setObjectName(QLatin1String(name));
        label->setMinimumWidth(scaledWidth(110, label));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    Label2 = number("Label2");
    Label7 = number("Label7");
    Label8 = number("Label8");
    Label9 = number("Label9");
    SpeedButton3 = new QToolButton(customer);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("添加新客户"));

    auto* search = new QHBoxLayout;
    search->setSpacing(2);
    search->addWidget(Edit2, 1);
    search->addWidget(SpeedButton1);
    grid->addWidget(captionLabel(QStringLiteral("客户查找："), customer), 0, 0);
    grid->addLayout(search, 0, 1);
    grid->addWidget(captionLabel(QStringLiteral("客户全称："), customer), 0, 2);
    // The grid has eight columns. The full name spans columns 3 to 5 and the button 6 and 7, so
    // this row ends level with the phone fields below.
    grid->addWidget(ComboBox1, 0, 3, 1, 3);
    grid->addWidget(SpeedButton3, 0, 6, 1, 2);
    grid->addWidget(captionLabel(QStringLiteral("地区："), customer), 1, 0);
    grid->addWidget(ComboBox3, 1, 1);
    grid->addWidget(captionLabel(QStringLiteral("联系人："), customer), 1, 2);
    grid->addWidget(ComboBox45, 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("电话："), customer), 1, 4);
    grid->addWidget(Label2, 1, 5);
    grid->addWidget(captionLabel(QStringLiteral("传真："), customer), 1, 6);
    grid->addWidget(Label7, 1, 7);
    grid->addWidget(captionLabel(QStringLiteral("手机："), customer), 2, 4);
    grid->addWidget(Label8, 2, 5);
    grid->addWidget(captionLabel(QStringLiteral("e-mail："), customer), 2, 6);
    grid->addWidget(Label9, 2, 7);
    // Hidden widgets take up no space, so these two cells of the third row look empty.
    grid->addWidget(Label12, 2, 0);
    grid->addWidget(Label13, 2, 1);
    // Extra width goes to columns 1 and 3 in the ratio 1 to 2, favouring the full name and
    // contact; captions keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    page->addWidget(customer);

    auto* opportunity = new QGroupBox(QStringLiteral("商机信息"), this);
    auto* box = new QVBoxLayout(opportunity);
    box->addWidget(buildOpportunityFields());
    // The stretch of 1 gives this group the spare height when the window grows.
    page->addWidget(opportunity, 1);

    // The amount is handled as it is typed here, whereas Tnewoppty1 accepts any text and checks it
    // on saving.
    attachNumberInput(Edit1);
    resize(scaledWindowSize({780, 700}, this));
}

} // namespace orb
