/*
 * Builds the widgets of the export page in code, from top to bottom as five numbered steps and the
 * export button. buildLayout() gives the widget pointers of the page their values, so it must run
 * once before other methods use them. It leaves the condition lists empty and connects nothing;
 * the constructor and refillLists() do that afterwards.
 */
#include "exchange/export/DataExportPage.h"

#include "platform/ui/FormBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// The text is decoded by fromUtf8(), so the Chinese literals must reach it as UTF-8. The font is
// copied, made bold and set back, so family and size stay the label's own.
QLabel* exportStep(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

void DataExportPage::buildLayout()
{
    auto* column = new QVBoxLayout(this);

    column->addWidget(exportStep(this, "1.选择要导出的数据表:"));
    RadioGroup3 = named(new QGroupBox(this), QStringLiteral("RadioGroup3"));
    // The group box only frames the buttons; this group tracks which one is checked and gives
    // kind() its id.
    RadioGroup3Items = new QButtonGroup(RadioGroup3);
    auto* kinds = new QGridLayout(RadioGroup3);
    // The index is at once the caption's place, the button id and the ExportKind value, so
    // exportKindTexts() must hold exportKindCount entries in the order of the enum: index 2 is the
    // third caption and ExportKind::Customers.
    for (int i = 0; i < exportKindCount; ++i) {
        auto* item = named(new QRadioButton(exportKindTexts()[i], RadioGroup3),
                           QStringLiteral("RadioGroup3Item%1").arg(i));
        RadioGroup3Items->addButton(item, i);
        kinds->addWidget(item, 0, i);
    }
    column->addWidget(RadioGroup3);

    column->addWidget(exportStep(this, "2.输入导出数据的条件:"));
    // Four columns: the date range spans them all in row 0, the person pair takes two in row 1,
    // and row 2 holds caption, box, caption and edit. The local name hides the method conditions()
    // in this function.
    auto* conditions = new QGridLayout;
    CheckBox20 = named(new QCheckBox(this), QStringLiteral("CheckBox20"));
    ComboBox148 = namedComboBox(QStringLiteral("ComboBox148"), this);
    popupDateEdit(DateTimePicker83, QStringLiteral("DateTimePicker83"), this);
    popupDateEdit(DateTimePicker84, QStringLiteral("DateTimePicker84"), this);
    auto* range = new QHBoxLayout;
    range->addWidget(CheckBox20);
    range->addWidget(ComboBox148);
    range->addWidget(DateTimePicker83);
    range->addWidget(new QLabel(QStringLiteral("至"), this));
    range->addWidget(DateTimePicker84);
    range->addStretch(1);
    conditions->addLayout(range, 0, 0, 1, 4);
    ComboBox283 = namedComboBox(QStringLiteral("ComboBox283"), this);
    ComboBox174 = namedComboBox(QStringLiteral("ComboBox174"), this);
    conditions->addWidget(ComboBox283, 1, 0);
    conditions->addWidget(ComboBox174, 1, 1);
    ComboBox152 = namedComboBox(QStringLiteral("ComboBox152"), this);
    Edit184 = namedLineEdit(QStringLiteral("Edit184"), this);
    conditions->addWidget(captionLabel(QStringLiteral("查询项："), this), 2, 0);
    conditions->addWidget(ComboBox152, 2, 1);
    conditions->addWidget(captionLabel(QStringLiteral("内容："), this), 2, 2);
    conditions->addWidget(Edit184, 2, 3);
    // Spare width goes to the column of Edit184.
    conditions->setColumnStretch(3, 1);
    // The boxes are still empty here, so their width cannot yet follow from their items.
    for (QComboBox* box : {ComboBox148, ComboBox283, ComboBox174, ComboBox152})
        box->setMinimumWidth(130);
    column->addLayout(conditions);

    column->addWidget(exportStep(this, "3.选择要导出的数据项:"));
    ListBox3 = named(new QListWidget(this), QStringLiteral("ListBox3"));
    ListBox3->setMinimumHeight(90);
    SpeedButton366 = namedToolButton(QStringLiteral("SpeedButton366"), QStringLiteral("..."), this);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(ListBox3, 1);
    chosen->addWidget(SpeedButton366, 0, Qt::AlignTop);
    column->addLayout(chosen);

    column->addWidget(exportStep(this, "4.选择要导出的格式:"));
    auto* formats = new QHBoxLayout;
    // Keeps the format buttons exclusive among themselves. The kind buttons have a group of their
    // own, so a choice in one step leaves the other alone.
    auto* formatGroup = new QButtonGroup(this);
    // Takes the member by reference, because the pointer is still null here and gets its value
    // inside.
    const auto format = [this, formats, formatGroup](QRadioButton*& member, const char* name,
                                                     const char* text) {
        member = named(new QRadioButton(QString::fromUtf8(text), this), QLatin1String(name));
        formatGroup->addButton(member);
        formats->addWidget(member);
    };
    format(RadioButton12, "RadioButton12", "Excel");
    format(RadioButton13, "RadioButton13", "Html");
    format(RadioButton14, "RadioButton14", "Txt");
    // The same format that DataExportPage::format() falls back to.
    RadioButton12->setChecked(true);
    formats->addStretch(1);
    column->addLayout(formats);

    column->addWidget(exportStep(this, "5.确定数据导出的目录和文件名:"));
    Edit185 = namedLineEdit(QStringLiteral("Edit185"), this);
    SpeedButton365 = namedToolButton(QStringLiteral("SpeedButton365"), QStringLiteral("..."), this);
    column->addWidget(fieldWithButton(Edit185, SpeedButton365, this));

    SpeedButton264 = namedToolButton(QStringLiteral("SpeedButton264"), QStringLiteral("确定导出"), this);
    SpeedButton264->setMinimumWidth(100);
    column->addWidget(SpeedButton264, 0, Qt::AlignRight);
    // Takes the spare height, so the steps stay together at the top.
    column->addStretch(1);
}

} // namespace orb
