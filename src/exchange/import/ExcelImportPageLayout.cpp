#include "exchange/import/ExcelImportPage.h"

#include "exchange/import/RawDataImport.h"
#include "platform/ui/FormBuilder.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

QLabel* importStep(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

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

    QWidget* tab = rawDataTab;
    auto* grid = new QGridLayout(tab);
    grid->setColumnStretch(1, 1);
    int row = 0;
    grid->addWidget(importStep(tab, "1.选择导入的EXCEL文件："), row++, 0, 1, 3);
    Edit141 = named(new QLineEdit(tab), QStringLiteral("Edit141"));
    SpeedButton36 = namedToolButton(QStringLiteral("SpeedButton36"), QStringLiteral("..."), tab);
    grid->addWidget(Edit141, row, 0, 1, 2);
    grid->addWidget(SpeedButton36, row++, 2);

    grid->addWidget(importStep(tab, "2.导入项的设置:"), row++, 0, 1, 3);
    RadioButton34 = named(new QRadioButton(QStringLiteral("按模板中的项"), tab), QStringLiteral("RadioButton34"));
    Edit177 = named(new QLineEdit(RawDataImport::templateText(), tab), QStringLiteral("Edit177"));
    Edit177->setReadOnly(true);
    grid->addWidget(RadioButton34, row, 0);
    grid->addWidget(Edit177, row++, 1, 1, 2);
    RadioButton35 = named(new QRadioButton(QStringLiteral("自定导入项"), tab), QStringLiteral("RadioButton35"));
    Edit178 = named(new QLineEdit(tab), QStringLiteral("Edit178"));
    Edit178->setReadOnly(true);
    SpeedButton5 = namedToolButton(QStringLiteral("SpeedButton5"), QStringLiteral("设置"), tab);
    grid->addWidget(RadioButton35, row, 0);
    grid->addWidget(Edit178, row, 1);
    grid->addWidget(SpeedButton5, row++, 2);
    auto* layouts = new QButtonGroup(tab);
    layouts->addButton(RadioButton34);
    layouts->addButton(RadioButton35);
    RadioButton34->setChecked(true);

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

    grid->addWidget(importStep(tab, "4.确定导入："), row, 0);
    SpeedButton254 = namedToolButton(QStringLiteral("SpeedButton254"), QStringLiteral("导入数据"), tab);
    grid->addWidget(SpeedButton254, row++, 1, Qt::AlignLeft);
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
