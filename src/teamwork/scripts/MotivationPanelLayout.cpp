// Building the motivation panel's controls; the handlers are in MotivationPanel.cpp.
#include "teamwork/scripts/MotivationPanel.h"

#include "platform/BrowserPane.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/SearchRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// The tab indexes come from the order of the addTab calls and have to agree with the Page enum:
// settings 0, document 1, online 2. A tab inserted between them would make showPage open the wrong
// page. The control members are null until this has run, so nothing may connect to them or fill
// them earlier.
void MotivationPanel::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_powerwords"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    makeNamed(Image79, QStringLiteral("Image79"), bar)->setText(QStringLiteral("★"));
    buttons->addWidget(Image79);
    buttons->addWidget(makeBarButton(SpeedButton96, "SpeedButton96", "增加", bar));
    buttons->addWidget(makeBarButton(SpeedButton95, "SpeedButton95", "保存", bar));
    buttons->addWidget(makeBarButton(SpeedButton98, "SpeedButton98", "浏览", bar));
    buttons->addStretch(1);
    root->addWidget(bar);

    PageControl10 = named(new QTabWidget(this), QStringLiteral("PageControl10"));
    styleConsoleTabs(PageControl10);
    PageControl10->addTab(buildSettingsPage(), QStringLiteral("   场景激励设置  "));
    // The pane is created without a parent. addTab below reparents it, and from then on the tab
    // widget owns it and deletes it.
    WebBrowser3 = named(BrowserPane::create(), QStringLiteral("WebBrowser3"));
    PageControl10->addTab(WebBrowser3, QStringLiteral("  浏览核心激励    "));
    WebBrowser6 = named(BrowserPane::create(), QStringLiteral("WebBrowser6"));
    PageControl10->addTab(WebBrowser6, QStringLiteral("在线激励"));
    // The stretch factor 1 gives the spare height to the tabs, while the button bar keeps its own
    // height.
    root->addWidget(PageControl10, 1);
}

// The page is returned without a parent, and the addTab call in buildForm gives it its owner. The
// controls are children of the page or of one of its two group boxes, so they go when the page
// goes.
QWidget* MotivationPanel::buildSettingsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);

    // The label and the rep list are made whichever view is opened, because the panel is built
    // once, before opened() says which view it is.
    auto* repRow = new QHBoxLayout;
    makeNamed(Label_rep, QStringLiteral("Label_rep"), page)->setText(QStringLiteral("用户："));
    repRow->addWidget(Label_rep);
    ComboBox77 = namedComboBox(QStringLiteral("ComboBox77"), page);
    ComboBox77->setMinimumWidth(140);
    repRow->addWidget(ComboBox77);
    repRow->addStretch(1);
    column->addLayout(repRow);

    column->addWidget(new QLabel(QStringLiteral("[ 设置进入系统开始页的自我激励文档 ]"), page));
    auto* core = new QGroupBox(QStringLiteral("核心激励文档"), page);
    auto* coreGrid = new QGridLayout(core);
    coreGrid->addWidget(captionLabel(QStringLiteral("激励主题："), core), 0, 0);
    coreGrid->addWidget(Edit39 = namedLineEdit(QStringLiteral("Edit39"), core), 0, 1);
    coreGrid->addWidget(captionLabel(QStringLiteral("文档存放目录/网址："), core), 1, 0);
    Edit40 = namedLineEdit(QStringLiteral("Edit40"), core);
    SpeedButton48 = namedToolButton(QStringLiteral("SpeedButton48"), QStringLiteral("..."), core);
    coreGrid->addWidget(fieldWithButton(Edit40, SpeedButton48, core), 1, 1);
    column->addWidget(core);

    column->addWidget(
        new QLabel(QStringLiteral(" [ 设置销售过程中各个场景界面上的自我激励语句 ]"), page));
    auto* scenes = new QGroupBox(QStringLiteral("销售场景激励语句"), page);
    auto* grid = new QGridLayout(scenes);
    grid->addWidget(new QLabel(QStringLiteral("销售过程场景"), scenes), 0, 0, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("激  励  语  句"), scenes), 0, 1, Qt::AlignHCenter);
    // Row 0 holds the two headings, so the scene lines start at 1: Edit41 lands in row 1 and
    // Edit46 in row 6.
    int line = 1;
    // Each tuple carries the address of the member, not its value, which is still null here. The
    // loop can therefore store the new edit in the panel's own field through *member.
    for (auto [member, name, caption] :
         {std::tuple{&Edit41, "Edit41", "商机销售平台："}, std::tuple{&Edit42, "Edit42", "客户跟踪平台："},
          std::tuple{&Edit43, "Edit43", "客户线索开发平台："},
          std::tuple{&Edit44, "Edit44", "原始资料收集平台："},
          std::tuple{&Edit45, "Edit45", "资源库建立界面："},
          std::tuple{&Edit46, "Edit46", "订单跟踪平台："}}) {
        // The captions are narrow strings with Chinese text and must be read as UTF-8. The object
        // names are plain ASCII, so Latin-1 is enough for them.
        grid->addWidget(captionLabel(QString::fromUtf8(caption), scenes), line, 0);
        *member = namedLineEdit(QLatin1String(name), scenes);
        grid->addWidget(*member, line, 1);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(scenes);
    column->addStretch(1);
    // The width limit keeps the two boxes from stretching across a wide window.
    for (QWidget* box : {static_cast<QWidget*>(core), static_cast<QWidget*>(scenes)})
        box->setMaximumWidth(720);
    return page;
}

} // namespace orb
