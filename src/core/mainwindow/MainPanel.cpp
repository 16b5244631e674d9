#include "core/mainwindow/MainPanel.h"

#include "core/mainwindow/MainPictures.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orb {

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

QList<PanelSpec> buildSpecs()
{
    using H = HoverCloses;
    const auto all = H::AllPopups;
    const auto pipeline = H::PipelinePopup;
    // name, title, close button, title picture, marquee label, marquee strip,
    // hover over title, over picture, over the panel
    return {
        {s("ScrollBox13"), s("商机销售总台"), s("SpeedButton61"), s("Image_ScrollBox13"), s("Label3"),
         s("Panel_Label3"), all, all, H::Nothing},
        {s("ScrollBox15"), s("商机销售平台"), {}, s("Image_ScrollBox15"), s("Label261"),
         s("Panel_Label261"), all, all, H::Nothing},
        {s("ScrollBox7"), s("客户跟踪总台"), s("SpeedButton47"), s("Image_ScrollBox7"), s("Label1"),
         s("Panel_Label1"), all, all, H::Nothing},
        {s("ScrollBox8"), s("客户跟踪平台"), {}, s("Image6"), s("Label262"), s("Panel_Label262"),
         all, pipeline, H::Nothing},
        {s("ScrollBox4"), s("客户线索开发平台"), s("SpeedButton29"), s("Image4"), s("Label263"),
         s("Panel18"), all, pipeline, H::Nothing},
        {s("ScrollBox2"), s("原始资料收集总台"), s("SpeedButton26"), s("Image2"), s("Label268"),
         s("Panel19"), all, pipeline, H::Nothing},
        {s("ScrollBox3"), s("资源库管理"), s("SpeedButton19"), s("Image3"), s("Label269"),
         s("Panel_Label269"), all, pipeline, H::Nothing},
        {s("ScrollBox20"), s("订单跟踪总台"), s("SpeedButton74"), s("Image_ScrollBox20"), s("Label2"),
         s("Panel57"), all, all, H::Nothing},
        {s("ScrollBox100"), s("售后服务管理"), s("SpeedButton350"), s("Image_ScrollBox100"), {}, {},
         H::Nothing, H::Nothing, H::Nothing},
        {s("ScrollBox101"), s("产品管理"), s("SpeedButton321"), s("Image_ScrollBox101"), {}, {},
         H::Nothing, H::Nothing, H::Nothing},
        {s("ScrollBox102"), s("消息管理"), s("SpeedButton360"), s("Image_ScrollBox102"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox22"), s("My Office"), {}, s("Image_ScrollBox22"), {}, {}, H::Nothing,
         H::Nothing, H::Nothing},
        {s("ScrollBox28"), s("销售信息管理"), s("SpeedButton87"), s("Image_ScrollBox28"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox29"), s("销售话术管理"), s("SpeedButton90"), s("Image_ScrollBox29"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox30"), s("自我激励管理"), s("SpeedButton97"), s("Image_ScrollBox30"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox34"), s("我的设置"), s("SpeedButton109"), s("Image_ScrollBox34"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox35"), s("图形分析"), s("SpeedButton127"), s("Image_ScrollBox35"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox36"), s("统计报表"), s("SpeedButton113"), s("Image_ScrollBox36"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox43"), s("基础信息"), s("SpeedButton122"), s("Image_ScrollBox43"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox47"), s("系统管理"), s("SpeedButton202"), s("Image_ScrollBox47"), {}, {}, all,
         all, H::Nothing},
        {s("ScrollBox70"), s("资源调配"), s("SpeedButton92"), s("Image_ScrollBox70"), {}, {}, all, all,
         pipeline},
        {s("ScrollBox71"), s("流程定义"), s("SpeedButton_close_ScrollBox71"), s("Image_ScrollBox71"),
         {}, {}, all, all, pipeline},
        {s("ScrollBox73"), s("团队工作监控"), {}, s("Image_ScrollBox73"), {}, {}, all, all, pipeline},
        {s("ScrollBox99"), s("团队工作计划监控"), {}, s("Image_ScrollBox99"), {}, {}, all, all,
         H::Nothing},
    };
}

} // namespace

const QList<PanelSpec>& mainPanelSpecs()
{
    static const QList<PanelSpec> specs = buildSpecs();
    return specs;
}

const PanelSpec* findPanelSpec(const QString& name)
{
    for (const PanelSpec& panelDef : mainPanelSpecs()) {
        if (panelDef.name == name)
            return &panelDef;
    }
    return nullptr;
}

MainPanel::MainPanel(const PanelSpec& panelDef, QWidget* parent)
    : QWidget(parent)
    , spec_(panelDef)
    , header_(new QWidget(this))
    , body_(new QWidget(this))
    , picture_(new QLabel(header_))
    , title_(new QLabel(panelDef.title, header_))
{
    setObjectName(panelDef.name);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    header_->setObjectName(panelDef.name + QStringLiteral("_header"));
    header_->setFixedHeight(30);
    header_->setAutoFillBackground(true);
    QPalette headerPal = header_->palette();
    headerPal.setColor(QPalette::Window, menuCaption);
    header_->setPalette(headerPal);

    picture_->setObjectName(panelDef.picture);
    picture_->setPixmap(glyph(Glyph::Panel, QSize(22, 22)));
    picture_->setFixedSize(22, 22);
    title_->setObjectName(panelDef.name + QStringLiteral("_title"));
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    title_->setFont(titleFont);
    QPalette titlePal = title_->palette();
    titlePal.setColor(QPalette::WindowText, menuBlue);
    title_->setPalette(titlePal);

    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(4, 2, 4, 2);
    headerLayout->setSpacing(6);
    headerLayout->addWidget(picture_);
    headerLayout->addWidget(title_);
    headerLayout->addSpacing(16);

    if (!panelDef.marqueeLabel.isEmpty()) {
        // The line moves inside its strip and is clipped at the strip's edges.
        marqueePanel_ = new QWidget(header_);
        marqueePanel_->setObjectName(panelDef.marqueePanel);
        marqueePanel_->setFixedSize(360, 20);
        marquee_ = new QLabel(marqueePanel_);
        marquee_->setObjectName(panelDef.marqueeLabel);
        const bool platform = panelDef.marqueeLabel == QLatin1String("Label261");
        QPalette linePal = marquee_->palette();
        linePal.setColor(QPalette::WindowText,
                         platform ? QColor(0xFF, 0x80, 0x00) : QColor(0xFF, 0x80, 0x40));
        marquee_->setPalette(linePal);
        marquee_->move(0, 3);
        headerLayout->addWidget(marqueePanel_);
    }
    headerLayout->addStretch(1);

    if (!panelDef.closeButton.isEmpty()) {
        close_ = new QToolButton(header_);
        close_->setObjectName(panelDef.closeButton);
        close_->setAutoRaise(true);
        close_->setFixedSize(25, 25);
        close_->setIcon(QIcon(glyph(Glyph::Close, QSize(21, 21))));
        close_->setIconSize(QSize(21, 21));
        close_->setCursor(Qt::PointingHandCursor);
        headerLayout->addWidget(close_);
        connect(close_, &QToolButton::clicked, this, &MainPanel::closeClicked);
    }

    body_->setObjectName(panelDef.name + QStringLiteral("_body"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    // Like the original scroll boxes: a module larger than the client area scrolls instead of
    // growing the main window.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(panelDef.name + QStringLiteral("_scroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(body_);
    layout->addWidget(scroller, 1);
}

MainPanel::~MainPanel() = default;

void MainPanel::addTeamOnly(QWidget* control)
{
    if (control && !teamOnly_.contains(control))
        teamOnly_.append(control);
}

QList<QWidget*> MainPanel::teamOnly() const
{
    QList<QWidget*> controls;
    for (const QPointer<QWidget>& control : teamOnly_) {
        if (control)
            controls.append(control);
    }
    return controls;
}

void MainPanel::setTeamView(bool team)
{
    for (QWidget* control : teamOnly())
        control->setVisible(team);
}

} // namespace orb
