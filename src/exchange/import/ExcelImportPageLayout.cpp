#include "exchange/import/ExcelImportPage.h"

#include "exchange/import/CustomerImport.h"
#include "exchange/import/RawDataImport.h"
#include "platform/Clock.h"
#include "platform/excel/SpreadsheetReader.h"
#include "platform/ui/FormBuilder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace orb {

namespace {

QLabel* importStep(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// Steps 1 and 2 of both tabs: the file with its "...", and the template's or the chosen column
// order (the template selected).
struct ImportOrderSteps {
    QLineEdit* file;
    QToolButton* browse;
    QRadioButton* templateOrder;
    QLineEdit* templateText;
    QRadioButton* chosenOrder;
    QLineEdit* chosenText;
    QToolButton* choose;
};

ImportOrderSteps addImportOrderSteps(QGridLayout* grid, int& row, QWidget* tab,
                                     const std::array<const char*, 7>& names,
                                     const QString& templateText)
{
    auto name = [&names](int i) { return QLatin1String(names[std::size_t(i)]); };
    ImportOrderSteps w{};
    grid->addWidget(importStep(tab, "1.选择导入的EXCEL文件："), row++, 0, 1, 3);
    w.file = named(new QLineEdit(tab), name(0));
    w.browse = namedToolButton(name(1), QStringLiteral("..."), tab);
    grid->addWidget(w.file, row, 0, 1, 2);
    grid->addWidget(w.browse, row++, 2);

    grid->addWidget(importStep(tab, "2.导入项的设置:"), row++, 0, 1, 3);
    w.templateOrder = named(new QRadioButton(QStringLiteral("按模板中的项"), tab), name(2));
    w.templateText = named(new QLineEdit(templateText, tab), name(3));
    w.templateText->setReadOnly(true);
    grid->addWidget(w.templateOrder, row, 0);
    grid->addWidget(w.templateText, row++, 1, 1, 2);
    w.chosenOrder = named(new QRadioButton(QStringLiteral("自定导入项"), tab), name(4));
    w.chosenText = named(new QLineEdit(tab), name(5));
    w.chosenText->setReadOnly(true);
    w.choose = namedToolButton(name(6), QStringLiteral("设置"), tab);
    grid->addWidget(w.chosenOrder, row, 0);
    grid->addWidget(w.chosenText, row, 1);
    grid->addWidget(w.choose, row++, 2);
    auto* layouts = new QButtonGroup(tab);
    layouts->addButton(w.templateOrder);
    layouts->addButton(w.chosenOrder);
    w.templateOrder->setChecked(true);
    return w;
}

// A titled row of radio buttons, the first one selected.
QGroupBox* importRadioGroup(QWidget* parent, const QString& name, const QString& title,
                            const QList<QRadioButton*>& buttons)
{
    auto* group = named(new QGroupBox(title, parent), name);
    auto* row = new QHBoxLayout(group);
    for (QRadioButton* button : buttons) {
        button->setParent(group);
        row->addWidget(button);
    }
    row->addStretch(1);
    buttons.first()->setChecked(true);
    return group;
}

// An editable option box behind its caption.
QComboBox* importOptionBox(QGridLayout* grid, int row, int column, const QString& name,
                           const char* caption, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    grid->addWidget(new QLabel(QString::fromUtf8(caption), parent), row, column, Qt::AlignRight);
    grid->addWidget(box, row, column + 1);
    return box;
}

// Step 4: the sheet row the import begins at (row 2, a later one to go on after an import that
// never ended) before the import's button.
QSpinBox* addImportButtonRow(QGridLayout* grid, int& row, QWidget* tab, const QString& firstRowName,
                             QToolButton* button)
{
    grid->addWidget(importStep(tab, "4.确定导入："), row, 0);
    auto* firstRow = named(new QSpinBox(tab), firstRowName);
    // Up to the row after the grid's last: an import of which nothing is left writes nothing.
    firstRow->setRange(2, ReadLimits{}.maxRows + 1);
    firstRow->setValue(2);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("从第"), tab));
    line->addWidget(firstRow);
    line->addWidget(new QLabel(QStringLiteral("行起"), tab));
    line->addWidget(button);
    line->addStretch(1);
    grid->addLayout(line, row++, 1, 1, 2);
    return firstRow;
}

} // namespace

void ExcelImportPage::buildCustomerTab()
{
    QWidget* tab = customerTab;
    auto* grid = new QGridLayout(tab);
    grid->setColumnStretch(1, 1);
    int row = 0;
    const ImportOrderSteps steps = addImportOrderSteps(
        grid, row, tab,
        {"Edit109", "SpeedButton35", "RadioButton48", "Edit175", "RadioButton49", "Edit176", "SpeedButton4"},
        CustomerImport::templateText());
    Edit109 = steps.file;
    SpeedButton35 = steps.browse;
    RadioButton48 = steps.templateOrder;
    Edit175 = steps.templateText;
    RadioButton49 = steps.chosenOrder;
    Edit176 = steps.chosenText;
    SpeedButton4 = steps.choose;

    grid->addWidget(importStep(tab, "3.导入客户的各种状态设定:"), row++, 0, 1, 3);
    RadioGroup1Potential = named(new QRadioButton(QStringLiteral("潜在")), QStringLiteral("RadioGroup1Potential"));
    RadioGroup1Closed = named(new QRadioButton(QStringLiteral("成交")), QStringLiteral("RadioGroup1Closed"));
    RadioGroup1 = importRadioGroup(tab, QStringLiteral("RadioGroup1"), QString(),
                                   {RadioGroup1Potential, RadioGroup1Closed});
    RadioGroup2Own = named(new QRadioButton(QStringLiteral("个人跟踪")), QStringLiteral("RadioGroup2Own"));
    RadioGroup2Shared = named(new QRadioButton(QStringLiteral("协同跟踪")), QStringLiteral("RadioGroup2Shared"));
    RadioGroup2Reserve = named(new QRadioButton(QStringLiteral("储备")), QStringLiteral("RadioGroup2Reserve"));
    RadioGroup2 = importRadioGroup(tab, QStringLiteral("RadioGroup2"), QString(),
                                   {RadioGroup2Own, RadioGroup2Shared, RadioGroup2Reserve});
    auto* groups = new QHBoxLayout;
    groups->addWidget(RadioGroup1);
    groups->addWidget(RadioGroup2);
    groups->addStretch(1);
    grid->addLayout(groups, row++, 0, 1, 3);

    auto* states = new QGridLayout;
    ComboBox18 = importOptionBox(states, 0, 0, QStringLiteral("ComboBox18"), "跟踪进程：", tab);
    ComboBox27 = importOptionBox(states, 0, 2, QStringLiteral("ComboBox27"), "客户关系：", tab);
    ComboBox46 = importOptionBox(states, 1, 0, QStringLiteral("ComboBox46"), "客户分类：", tab);
    ComboBox28 = importOptionBox(states, 1, 2, QStringLiteral("ComboBox28"), "迟访设定：", tab);
    ComboBox29 = importOptionBox(states, 2, 0, QStringLiteral("ComboBox29"), "跟踪曲线：", tab);
    states->addWidget(new QLabel(QStringLiteral("回访日期："), tab), 2, 2, Qt::AlignRight);
    auto* backdate = new QHBoxLayout;
    Edit108 = named(new QLineEdit(tab), QStringLiteral("Edit108"));
    Edit108->setReadOnly(true);
    DateTimePicker36 = named(new QDateEdit(Clock::today(), tab), QStringLiteral("DateTimePicker36"));
    DateTimePicker36->setCalendarPopup(true);
    DateTimePicker36->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    backdate->addWidget(Edit108, 1);
    backdate->addWidget(DateTimePicker36);
    states->addLayout(backdate, 2, 3);
    states->setColumnStretch(1, 1);
    states->setColumnStretch(3, 1);
    grid->addLayout(states, row++, 0, 1, 3);

    SpeedButton252 = namedToolButton(QStringLiteral("SpeedButton252"), QStringLiteral("导入数据"), tab);
    SpinEditFirstRow1 = addImportButtonRow(grid, row, tab, QStringLiteral("SpinEditFirstRow1"), SpeedButton252);

    Panel28 = named(new QWidget(tab), QStringLiteral("Panel28"));
    auto* panelLayout = new QHBoxLayout(Panel28);
    ProgressBar1 = named(new QProgressBar(Panel28), QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    panelLayout->addWidget(ProgressBar1);
    grid->addWidget(Panel28, row++, 0, 1, 3);
    Panel28->hide();
    grid->setRowStretch(row, 1);
}

void ExcelImportPage::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    PageControl2 = named(new QTabWidget(this), QStringLiteral("PageControl2"));
    customerTab = new QWidget;
    rawDataTab = new QWidget;
    PageControl2->addTab(customerTab, QStringLiteral("  客户资料导入  "));
    PageControl2->addTab(rawDataTab, QStringLiteral("  原始资料导入  "));
    outer->addWidget(PageControl2, 1);
    // Where the chooser hands its lists back; the tabs show them as text.
    ListBox1 = named(new QListWidget(this), QStringLiteral("ListBox1"));
    ListBox2 = named(new QListWidget(this), QStringLiteral("ListBox2"));
    ListBox1->hide();
    ListBox2->hide();
    buildCustomerTab();

    QWidget* tab = rawDataTab;
    auto* grid = new QGridLayout(tab);
    grid->setColumnStretch(1, 1);
    int row = 0;
    const ImportOrderSteps steps = addImportOrderSteps(
        grid, row, tab,
        {"Edit141", "SpeedButton36", "RadioButton34", "Edit177", "RadioButton35", "Edit178", "SpeedButton5"},
        RawDataImport::templateText());
    Edit141 = steps.file;
    SpeedButton36 = steps.browse;
    RadioButton34 = steps.templateOrder;
    Edit177 = steps.templateText;
    RadioButton35 = steps.chosenOrder;
    Edit178 = steps.chosenText;
    SpeedButton5 = steps.choose;

    grid->addWidget(importStep(tab, "3.导入原始资料的跟踪状态设置："), row++, 0, 1, 3);
    auto* owners = new QHBoxLayout;
    RadioButton50 = named(new QRadioButton(QStringLiteral("个人"), tab), QStringLiteral("RadioButton50"));
    RadioButton51 = named(new QRadioButton(QStringLiteral("共享"), tab), QStringLiteral("RadioButton51"));
    auto* ownerGroup = new QButtonGroup(tab);
    ownerGroup->addButton(RadioButton50);
    ownerGroup->addButton(RadioButton51);
    RadioButton50->setChecked(true);
    owners->addWidget(RadioButton50);
    owners->addWidget(RadioButton51);
    owners->addStretch(1);
    grid->addLayout(owners, row++, 0, 1, 3);

    SpeedButton254 = namedToolButton(QStringLiteral("SpeedButton254"), QStringLiteral("导入数据"), tab);
    SpinEditFirstRow2 = addImportButtonRow(grid, row, tab, QStringLiteral("SpinEditFirstRow2"), SpeedButton254);
    Label_SpeedButton255 = named(importStep(tab, "4.如果有重复的数据导入可把重复的删除："), QStringLiteral("Label_SpeedButton255"));
    SpeedButton255 = namedToolButton(QStringLiteral("SpeedButton255"), QStringLiteral("数据删重"), tab);
    grid->addWidget(Label_SpeedButton255, row, 0);
    grid->addWidget(SpeedButton255, row++, 1, Qt::AlignLeft);
    Label_SpeedButton255->hide();
    SpeedButton255->hide();

    Panel67 = named(new QWidget(tab), QStringLiteral("Panel67"));
    auto* panelLayout = new QHBoxLayout(Panel67);
    ProgressBar2 = named(new QProgressBar(Panel67), QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setValue(0);
    panelLayout->addWidget(ProgressBar2);
    grid->addWidget(Panel67, row++, 0, 1, 3);
    Panel67->hide();
    grid->setRowStretch(row, 1);
}

} // namespace orb
