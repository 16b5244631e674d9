// The run window's controls: the page control with its first tab, the status bars and the gauge.

#include "harvester/process/TfrmProcess.h"
#include "harvester/tasks/FormParts.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orb {

// Creates the window's controls and arranges them, without connecting any signals. The order
// counts: the page control comes first, then its tabs, and the outer layout last, when both status
// bars exist.
void TfrmProcess::buildLayout()
{
    setObjectName(QStringLiteral("frmProcess"));
    // A fixed border with a minimise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(scaledWindowSize({684, 453}, this));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // Added first and so index 0, which the status bar switch in connectFieldTab() takes as this
    // tab. The page control also becomes the parent of the page, which was created without one.
    PageControl1->addTab(TabSheet1, QStringLiteral(" 搜索并保存网页 "));

    ListBox1 = new QListWidget(TabSheet1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Lets the view measure one item and reuse its size, which keeps long lists quick. It holds
    // only while all items have the same height.
    ListBox1->setUniformItemSizes(true);

    btnCreateLst = namedButton(QStringLiteral("btnCreateLst"), QStringLiteral("生成列表"), TabSheet1);
    btnSaveHtml = namedButton(QStringLiteral("btnSaveHtml"), QStringLiteral("保存网页"), TabSheet1);
    Button1 = namedButton(QStringLiteral("Button1"), QStringLiteral("打开工作文件夹"), TabSheet1);
    Button2 = namedButton(QStringLiteral("Button2"), QStringLiteral("关闭窗口"), TabSheet1);
    for (QPushButton* b : {btnCreateLst, btnSaveHtml, Button1, Button2})
        b->setMinimumHeight(30);

    Edit1 = new QLineEdit(TabSheet1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(TabSheet1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Button6 = namedButton(QStringLiteral("Button6"), QStringLiteral("代替"), TabSheet1);

    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(captionLabel(QStringLiteral("原字符串:"), TabSheet1));
    replaceRow->addWidget(Edit1, 1);
    replaceRow->addWidget(captionLabel(QStringLiteral("新字符串:"), TabSheet1));
    replaceRow->addWidget(Edit2, 1);
    replaceRow->addWidget(Button6);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnCreateLst);
    buttons->addWidget(btnSaveHtml);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* page = new QGridLayout(TabSheet1);
    page->addWidget(ListBox1, 0, 0);
    // The button column spans both rows, so the replace row at the bottom is only as wide as the
    // list above it.
    page->addLayout(buttons, 0, 1, 2, 1);
    page->addLayout(replaceRow, 1, 0);
    page->setColumnMinimumWidth(1, scaledWidth(128, this));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    gHint = new QProgressBar(StatusBar1);
    gHint->setObjectName(QStringLiteral("gHint"));
    gHint->setFixedSize(160, 14);
    // A range of 0 to 1 with value 0 shows an empty gauge; a range of 0 to 0 would make Qt show a
    // moving busy bar instead.
    gHint->setRange(0, 1);
    gHint->setValue(0);

    // Must stay between the creation of PageControl1, which it adds a tab to, and the outer layout
    // below, which needs the StatusBar2 it creates.
    buildFieldTab();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(PageControl1, 1);
    // Both bars are in the layout, but a hidden widget takes no room there, so the visible one
    // sits directly below the tabs.
    layout->addWidget(StatusBar1);
    layout->addWidget(StatusBar2);
}

} // namespace orb
