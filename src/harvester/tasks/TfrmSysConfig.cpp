/*
 * Edits three default settings in a modal dialog. The constructor builds the controls and loads
 * the current settings into them; browsing and restoring defaults then change only the controls.
 * The settings object is written in one call when the user confirms with a usable separator, so
 * cancelling needs no undo.
 */
#include "harvester/tasks/TfrmSysConfig.h"

#include "harvester/tasks/FormParts.h"
#include "harvester/tasks/HarvesterMessages.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace orb {

QString TfrmSysConfig::caption()
{
    return QStringLiteral("默认选项 ");
}

TfrmSysConfig::TfrmSysConfig(HarvesterSettings& settings, QWidget* parent)
    : QDialog(parent)
    , settings_(settings)
{
    buildLayout();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Comes last because it fills controls that buildLayout creates. The values are loaded once
    // for each dialog object, not at each showing.
    FormCreate();
}

TfrmSysConfig::~TfrmSysConfig() = default;

void TfrmSysConfig::buildLayout()
{
    setObjectName(QStringLiteral("frmSysConfig"));
    setWindowTitle(caption());
    withoutSystemButtons(this);
    resize(scaledWindowSize({440, 230}, this));
    PageControl1 = onePageControl(this, " 常规设置 ", &TabSheet1);

    edtWorkPath = new QLineEdit(TabSheet1);
    edtWorkPath->setObjectName(QStringLiteral("edtWorkPath"));
    // The path changes only through the folder picker or the defaults button, not by typing.
    edtWorkPath->setReadOnly(true);
    Button1 = namedButton(QStringLiteral("Button1"), QStringLiteral("浏览..."), TabSheet1);

    // The count is stepped, never typed: 10 to 100 in tens, without wrapping round.
    udTest = new QSpinBox(TabSheet1);
    udTest->setObjectName(QStringLiteral("udTest"));
    // setValue clamps to this range, so a stored 250 would appear as 100. A stored 35 stays 35 and
    // steps to 45, 55 and so on up to 95, then stops at 100.
    udTest->setRange(10, 100);
    udTest->setSingleStep(10);
    udTest->setWrapping(false);
    // This is the spin box's own inner edit, owned by it. Making just the edit read-only blocks
    // typing but leaves the arrows working; a read-only spin box would refuse stepping too.
    eTestValue = udTest->findChild<QLineEdit*>();
    eTestValue->setObjectName(QStringLiteral("eTestValue"));
    eTestValue->setReadOnly(true);

    edtSeparator = new QLineEdit(TabSheet1);
    edtSeparator->setObjectName(QStringLiteral("edtSeparator"));

    auto* page = new QGridLayout(TabSheet1);
    page->addWidget(captionLabel(QStringLiteral("默认工作文件夹："), TabSheet1), 0, 0);
    page->addWidget(edtWorkPath, 0, 1);
    page->addWidget(Button1, 0, 2);
    page->addWidget(captionLabel(QStringLiteral("默认提取测试数："), TabSheet1), 1, 0);
    page->addWidget(udTest, 1, 1, Qt::AlignLeft);
    page->addWidget(captionLabel(QStringLiteral("默认文本分隔符："), TabSheet1), 2, 0);
    page->addWidget(edtSeparator, 2, 1);
    page->setColumnStretch(1, 1);
    // Row 3 is empty and takes the spare height, so the three settings stay at the top.
    page->setRowStretch(3, 1);

    btnOK = namedButton(QStringLiteral("btnOK"), QStringLiteral("确定(&O)"), this);
    btnCancel = namedButton(QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"), this);
    Button2 = namedButton(QStringLiteral("Button2"), QStringLiteral("恢复默认设置(&D)"), this);
    layOutPageAndButtons(this, PageControl1, btnOK, btnCancel, Button2);
}

void TfrmSysConfig::FormCreate()
{
    edtWorkPath->setText(settings_.workPath());
    udTest->setValue(settings_.testValue());
    edtSeparator->setText(settings_.separator());
}

void TfrmSysConfig::Button1Click()
{
    const QString folder =
        FileDialog::existingDirectory(this, QStringLiteral("请选择一个目录："), edtWorkPath->text());
    // An empty result means no folder was chosen, and the present path is kept.
    if (!folder.isEmpty())
        edtWorkPath->setText(withTrailingSlash(folder));
}

// Puts the defaults into the controls only. They take effect when the user confirms, and
// cancelling still leaves the stored settings unchanged.
void TfrmSysConfig::Button2Click()
{
    edtWorkPath->setText(settings_.defaultWorkPath());
    udTest->setValue(HarvesterSettings::defaultTestValue);
    edtSeparator->setText(HarvesterSettings::defaultSeparator());
}

void TfrmSysConfig::btnOKClick()
{
    // Without a separator the result columns would run together.
    if (edtSeparator->text().trimmed().isEmpty()) {
        MessageBox::information(this, QStringLiteral("文本分隔符不能为空。"), hintCaption());
        edtSeparator->setFocus();
        return;
    }
    try {
        settings_.writeSysConfig(edtWorkPath->text(), udTest->value(), edtSeparator->text());
        // Reached only if the write did not throw; after an error the dialog stays open with the
        // entered values.
        accept();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmSysConfig::btnCancelClick()
{
    // Nothing has been written at this point, so closing is enough.
    reject();
}

} // namespace orb
