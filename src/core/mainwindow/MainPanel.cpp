/*
 * Builds the frame that a module of the client area sits in, from a fixed table of rows. A caller
 * takes a row, by walking the table or by name, and passes it to the panel's constructor, which
 * copies it and derives the object names of header, body and scroll area from the row's name. An
 * empty string in a row leaves the matching part unbuilt, and its accessor then gives null. A
 * click on the close button is only passed on as a signal; the panel does not hide itself. Modules
 * fill the body and register their team-only controls, which one call then shows or hides
 * together.
 */
#include "core/mainwindow/MainPanel.h"

#include "core/mainwindow/MainPictures.h"
#include "platform/TextList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orb {

namespace {

// The rows are filled by position, so their values must keep the order of PanelSpec's fields; two
// neighbouring strings swapped would still compile. {} stands for an empty string: ScrollBox15 has
// a marquee but no close button, ScrollBox22 has neither.
QList<PanelSpec> buildSpecs()
{
    using H = HoverCloses;
    // Where the two differ within a row, as in ScrollBox8, the title asks for AllPopups and the
    // picture for PipelinePopup alone.
    const auto all = H::AllPopups;
    const auto pipeline = H::PipelinePopup;
    // name, title, close button, title picture, marquee label, marquee strip,
    // hover over title, over picture, over the panel
    return {
        {utf8("ScrollBox13"), utf8("商机销售总台"), utf8("SpeedButton61"), utf8("Image_ScrollBox13"), utf8("Label3"),
         utf8("Panel_Label3"), all, all, H::Nothing},
        {utf8("ScrollBox15"), utf8("商机销售平台"), {}, utf8("Image_ScrollBox15"), utf8("Label261"),
         utf8("Panel_Label261"), all, all, H::Nothing},
        {utf8("ScrollBox7"), utf8("客户跟踪总台"), utf8("SpeedButton47"), utf8("Image_ScrollBox7"), utf8("Label1"),
         utf8("Panel_Label1"), all, all, H::Nothing},
        {utf8("ScrollBox8"), utf8("客户跟踪平台"), {}, utf8("Image6"), utf8("Label262"), utf8("Panel_Label262"),
         all, pipeline, H::Nothing},
        {utf8("ScrollBox4"), utf8("客户线索开发平台"), utf8("SpeedButton29"), utf8("Image4"), utf8("Label263"),
         utf8("Panel18"), all, pipeline, H::Nothing},
        {utf8("ScrollBox2"), utf8("原始资料收集总台"), utf8("SpeedButton26"), utf8("Image2"), utf8("Label268"),
         utf8("Panel19"), all, pipeline, H::Nothing},
        {utf8("ScrollBox3"), utf8("资源库管理"), utf8("SpeedButton19"), utf8("Image3"), utf8("Label269"),
         utf8("Panel_Label269"), all, pipeline, H::Nothing},
        {utf8("ScrollBox20"), utf8("订单跟踪总台"), utf8("SpeedButton74"), utf8("Image_ScrollBox20"), utf8("Label2"),
         utf8("Panel57"), all, all, H::Nothing},
        {utf8("ScrollBox100"), utf8("售后服务管理"), utf8("SpeedButton350"), utf8("Image_ScrollBox100"), {}, {},
         H::Nothing, H::Nothing, H::Nothing},
        {utf8("ScrollBox101"), utf8("产品管理"), utf8("SpeedButton321"), utf8("Image_ScrollBox101"), {}, {},
         H::Nothing, H::Nothing, H::Nothing},
        {utf8("ScrollBox102"), utf8("消息管理"), utf8("SpeedButton360"), utf8("Image_ScrollBox102"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox22"), utf8("My Office"), {}, utf8("Image_ScrollBox22"), {}, {}, H::Nothing,
         H::Nothing, H::Nothing},
        {utf8("ScrollBox28"), utf8("销售信息管理"), utf8("SpeedButton87"), utf8("Image_ScrollBox28"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox29"), utf8("销售话术管理"), utf8("SpeedButton90"), utf8("Image_ScrollBox29"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox30"), utf8("自我激励管理"), utf8("SpeedButton97"), utf8("Image_ScrollBox30"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox34"), utf8("我的设置"), utf8("SpeedButton109"), utf8("Image_ScrollBox34"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox35"), utf8("图形分析"), utf8("SpeedButton127"), utf8("Image_ScrollBox35"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox36"), utf8("统计报表"), utf8("SpeedButton113"), utf8("Image_ScrollBox36"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox43"), utf8("基础信息"), utf8("SpeedButton122"), utf8("Image_ScrollBox43"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox47"), utf8("系统管理"), utf8("SpeedButton202"), utf8("Image_ScrollBox47"), {}, {}, all,
         all, H::Nothing},
        {utf8("ScrollBox70"), utf8("资源调配"), utf8("SpeedButton92"), utf8("Image_ScrollBox70"), {}, {}, all, all,
         pipeline},
        {utf8("ScrollBox71"), utf8("流程定义"), utf8("SpeedButton_close_ScrollBox71"), utf8("Image_ScrollBox71"),
         {}, {}, all, all, pipeline},
        {utf8("ScrollBox73"), utf8("团队工作监控"), {}, utf8("Image_ScrollBox73"), {}, {}, all, all, pipeline},
        {utf8("ScrollBox99"), utf8("团队工作计划监控"), {}, utf8("Image_ScrollBox99"), {}, {}, all, all,
         H::Nothing},
    };
}

} // namespace

const QList<PanelSpec>& mainPanelSpecs()
{
    // Built on the first call and kept until the program ends. The list is const and not rebuilt,
    // so pointers to its rows stay valid.
    static const QList<PanelSpec> specs = buildSpecs();
    return specs;
}

// Compares names exactly, case included. The result points into the shared table, so the caller
// must not delete it; an unknown name gives null.
const PanelSpec* findPanelSpec(const QString& name)
{
    for (const PanelSpec& panelDef : mainPanelSpecs()) {
        if (panelDef.name == name)
            return &panelDef;
    }
    return nullptr;
}

// spec_ is a copy, so the caller's row need not outlive the panel. Members are initialised in the
// order the class declares them: header_ has to stay declared before picture_ and title_, which
// take it as their parent.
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
    // A plain child widget paints no ground of its own; without this the Window colour set below
    // would not show.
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
        // No layout manages the strip, so the label stays where move() puts it. In a layout, each
        // new layout pass would put it back and undo the movement.
        marquee_ = new QLabel(marqueePanel_);
        marquee_->setObjectName(panelDef.marqueeLabel);
        // The label's name picks the shade: Label261 gets FF8000, the other lines the slightly
        // paler FF8040.
        const bool platform = panelDef.marqueeLabel == QLatin1String("Label261");
        QPalette linePal = marquee_->palette();
        linePal.setColor(QPalette::WindowText,
                         platform ? QColor(0xFF, 0x80, 0x00) : QColor(0xFF, 0x80, 0x40));
        marquee_->setPalette(linePal);
        marquee_->move(0, 3);
        headerLayout->addWidget(marqueePanel_);
    }
    // The stretch takes up the spare width, so the parts before it stay at the left and the close
    // button, added after it, sits at the right edge.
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
        // Signal to signal: the panel has no slot of its own here, so without a listener on
        // closeClicked a click changes nothing.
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
    // The scroll area takes over the body as its child, so body_ must not be deleted apart from
    // it. With setWidgetResizable(true) the body grows to fill the view, and scroll bars appear
    // only when its minimum size is larger.
    scroller->setWidget(body_);
    layout->addWidget(scroller, 1);
}

MainPanel::~MainPanel() = default;

void MainPanel::addTeamOnly(QWidget* control)
{
    // Null and repeated controls are dropped. The list holds QPointers and does not own the
    // controls, so a module may delete one without telling the panel.
    if (control && !teamOnly_.contains(control))
        teamOnly_.append(control);
}

QList<QWidget*> MainPanel::teamOnly() const
{
    // Entries whose control has been deleted have turned null and are skipped here, though they
    // stay in teamOnly_.
    QList<QWidget*> controls;
    for (const QPointer<QWidget>& control : teamOnly_) {
        if (control)
            controls.append(control);
    }
    return controls;
}

void MainPanel::setTeamView(bool team)
{
    // Works on a fresh list of plain pointers, so a control registered during the loop does not
    // disturb it. The state is not stored: a control added later keeps its own visibility until
    // the next call.
    for (QWidget* control : teamOnly())
        control->setVisible(team);
}

} // namespace orb
