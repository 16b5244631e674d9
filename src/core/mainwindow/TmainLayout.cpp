// Building the main window's controls; the handlers are in Tmain.cpp.
#include "core/mainwindow/Tmain.h"

#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/MainPictures.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/PageArea.h"
#include "core/session/FirstAdminPanel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/InputBehaviour.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace orb {

namespace {

// Builds the whole control tree of the main window in code: a narrow strip at the left, a
// fixed-height menu band, and a stack of pages below the band. The constructor makes the frame and
// then runs the build steps in a fixed order, since later steps use widgets that earlier ones
// stored in the member pointers. Small helpers make the named pictures, flat buttons and bars.
// Clicks go to the navigator by the button's object name or to handlers of the window, and hover
// and resize events reach the window through event filters. Band items are placed by hand, while
// pages use layouts.
void fillWith(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

// The pixmap is shown at its own size, so callers ask for the picture in the size of the rectangle
// they pass. The rectangle counts only for labels outside a layout; a label later added to one is
// placed by that layout instead. Without a hint no tooltip is set.
QLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap, const QRect& at,
                const QString& hint = {})
{
    auto* label = named(new QLabel(parent), name);
    label->setPixmap(pixmap);
    label->setGeometry(at);
    if (!hint.isEmpty())
        label->setToolTip(hint);
    return label;
}

// A flat button of the menu band: no frame until the mouse is over it, and the mouse moving
// over it is its own business, not that of the bar beneath it.
QToolButton* flatButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(caption);
    // Auto-raise leaves the button see-through at rest, so a slot picture or icon lying beneath it
    // shows until the mouse raises the button.
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Clicking a menu button leaves the keyboard focus where it was, for instance in the field
    // being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAttribute(Qt::WA_NoMousePropagation);
    // Raised under the mouse in a lighter blue, so the light captions stay readable.
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, QColor(0x2E, 0x7B, 0xD0));
    button->setPalette(pal);
    return button;
}

// The menu band's background picture: the product's name over the blue of the band.
class BandPicture : public QWidget {
public:
    explicit BandPicture(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    // The gradient is stretched over the widget's current height: with the band's 135 pixels the
    // 0.6 stop falls at y = 81. The text boxes are fixed in pixels instead; the first ends at y =
    // 8 + 40 = 48, exactly where the second begins, so the lines do not overlap.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(0x1C, 0x78, 0xD2));
        sky.setColorAt(0.6, menuBlue);
        sky.setColorAt(1, QColor(0x03, 0x3F, 0x7E));
        p.fillRect(rect(), sky);

        QFont big(QStringLiteral("WenQuanYi Micro Hei"));
        big.setPixelSize(30);
        big.setBold(true);
        p.setFont(big);
        p.setPen(linkYellow);
        p.drawText(QRect(24, 8, 260, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("ZELVO!"));
        QFont small(QStringLiteral("WenQuanYi Micro Hei"));
        small.setPixelSize(15);
        p.setFont(small);
        p.setPen(Qt::white);
        p.drawText(QRect(26, 48, 320, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Tessaly电话销售系统"));
    }
};

} // namespace

// The navigator is made in the initialiser list because buildModulePanels already registers a hook
// with it. The frame widgets, the timers and the marquee must exist before the build steps, which
// use them as parents or add to them. FormCreate runs last, when the control pointers are filled
// in.
Tmain::Tmain(AppContext& context, QWidget* parent)
    : QMainWindow(parent)
    , context_(context)
    , navigator_(std::make_unique<Navigator>(*this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(title());
    // The font is set before any control is made. Children of the window inherit it, and across
    // passes this window to scaledWidth when it turns original pixels into widths.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    // The root holds the strip and Panel_zelvo side by side. The team pop-ups also become its
    // children but stay out of its layout, so they can float over both band and pages.
    auto* root = named(new QWidget(this), "Panel_client");
    auto* rootLayout = new QHBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);
    setCentralWidget(root);

    buildStrip(root);
    rootLayout->addWidget(Label7);

    Panel_zelvo = named(new QWidget(root), "Panel_zelvo");
    auto* frame = new QVBoxLayout(Panel_zelvo);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    rootLayout->addWidget(Panel_zelvo, 1);

    Panel_menu = named(new QWidget(Panel_zelvo), "Panel_menu");
    // The sub-menu bars are 21 high from subMenuTop: 112 + 21 = 133, just inside this height.
    // Changing one of the three numbers means checking the others.
    Panel_menu->setFixedHeight(135);
    Panel_menu->installEventFilter(this);
    frame->addWidget(Panel_menu);

    // Takes all the height the band leaves. A QStackedWidget makes the first page added the
    // current one, which is the login panel as long as buildLoginPanel runs before the other page
    // builders.
    Panel_main = named(new QStackedWidget(Panel_zelvo), "Panel_main");
    frame->addWidget(Panel_main, 1);

    verson = named(new QLabel(root), "verson");
    verson->hide();
    // Both timers only get their intervals here, one second and half a second; creating them does
    // not start them.
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(1000);
    Timer3 = named(new QTimer(this), "Timer3");
    Timer3->setInterval(500);
    // Must exist before buildModulePanels, which hands it the scrolling labels of the panels.
    marquee_ = new Marquee(this);

    // The order matters: buildSubMenus puts its bars on top of the band made just before, and
    // buildPageLists fills the bodies of ScrollBox43 and ScrollBox47, which are null until
    // buildModulePanels has run.
    buildMenuBand();
    buildSubMenus(root);
    buildLoginPanel();
    buildStartPage();
    buildModulePanels();
    buildPageLists();
    FormCreate();
}

// --- Building -------------------------------------------------------------------------------

void Tmain::buildStrip(QWidget* root)
{
    // The strip pictures are children of this label with fixed positions. An icon of 19 pixels at
    // x = 2 ends at 21, leaving the same 2 pixels free at the right of the 23-pixel strip.
    Label7 = named(new QLabel(root), "Label7");
    Label7->setFixedWidth(stripWidth);
    fillWith(Label7, menuBlue);

    const QSize icon(19, 19);
    using G = Glyph;
    Image1 = picture(Label7, "Image1", glyph(G::Logo, QSize(23, 23)), {0, 4, 23, 23});
    watchHover(Image1);
    // Image_up and Image_down share one spot, and so do the two bells further down. The one made
    // later lies on top, so what the user sees and can click depends on which of a pair is hidden.
    Image_up = picture(Label7, "Image_up", glyph(G::ArrowUp, icon), {2, 40, 19, 19},
                       QStringLiteral("上移"));
    Image_down = picture(Label7, "Image_down", glyph(G::ArrowDown, icon),
                         {2, 40, 19, 19}, QStringLiteral("下移"));
    Image_tel = picture(Label7, "Image_tel", glyph(G::Telephone, icon), {2, 72, 19, 19},
                        QStringLiteral("来电处理"));
    Image_task = picture(Label7, "Image_task", glyph(G::Task, icon), {2, 100, 19, 19},
                         QStringLiteral("今日任务"));
    Image_newwarn = picture(Label7, "Image_newwarn", glyph(G::Message, icon),
                            {2, 128, 19, 19}, QStringLiteral("留言提醒"));
    Image_mywarn1 = picture(Label7, "Image_mywarn1", glyph(G::Bell, icon),
                            {2, 156, 19, 19}, QStringLiteral("提醒列表"));
    Image_mywarn2 = picture(Label7, "Image_mywarn2", glyph(G::BellLit, icon),
                            {2, 156, 19, 19}, QStringLiteral("提醒列表"));
    // A QLabel has no clicked signal, so a click on the arrows has to be picked up by the window's
    // event filter.
    for (QLabel* clickable : {Image_up, Image_down}) {
        clickable->setCursor(Qt::PointingHandCursor);
        clickable->installEventFilter(this);
    }
}

void Tmain::buildMenuBand()
{
    auto* band = new BandPicture(Panel_menu);
    band->setObjectName(QStringLiteral("Image143"));
    Image143 = band;
    watchHover(Image143);

    using G = Glyph;
    // My Office
    const QRect officeSlot(across(85), 92, across(70), 19);
    // Stacking follows creation: slot picture, icon, caption, and last the captionless button
    // covering them all, so it receives the click wherever the slot is hit. The caption ends at
    // 104 + 51 = 155, the slot's right edge at 85 + 70.
    Image33 = picture(Panel_menu, "Image33", groupSlot(officeSlot.size()), officeSlot);
    Image28 = picture(Panel_menu, "Image28", glyph(G::Office, QSize(15, 15)),
                      {across(87), 94, 15, 15});
    Label607 = named(new QLabel(QStringLiteral("MyOffice"), Panel_menu), "Label607");
    Label607->setGeometry(across(104), 94, across(51), 15);
    setCaptionColour(Label607, Qt::white);
    SpeedButton7 = flatButton(Panel_menu, "SpeedButton7", {});
    SpeedButton7->setGeometry(officeSlot);
    connect(SpeedButton7, &QToolButton::clicked, this,
            [this] { navigator_->open(QStringLiteral("SpeedButton7")); });

    // Group buttons over their slot pictures; the login shows and packs them.
    const char* slotNames[] = {"Image_1", "Image_2", "Image_3", "Image_4", "Image_5", "Image_6"};
    // The arrays of slot names, button names, captions, picture members and button members run in
    // parallel. Index i in each belongs to group i + 1, so a reordering has to be made in all of
    // them alike.
    const char* buttonNames[] = {"SpeedButton_1", "SpeedButton_2", "SpeedButton_3",
                                 "SpeedButton_4", "SpeedButton_5", "SpeedButton_6"};
    const QString captions[] = {QStringLiteral("销售管道"), QStringLiteral("我的助理"),
                                QStringLiteral("分析决策"), QStringLiteral("基础信息"),
                                QStringLiteral("系统管理"), QStringLiteral("团队管理")};
    QLabel** slotPictures[] = {&Image_1, &Image_2, &Image_3, &Image_4, &Image_5, &Image_6};
    QToolButton** buttons[] = {&SpeedButton_1, &SpeedButton_2, &SpeedButton_3,
                               &SpeedButton_4, &SpeedButton_5, &SpeedButton_6};
    for (int i = 0; i < 6; ++i) {
        // Slots are 70 wide at a pitch of 72, which leaves a gap of 2: the first starts at 161,
        // the last at 161 + 72 * 5 = 521. The whole left edge is scaled at once, so rounding does
        // not add up from slot to slot.
        const QRect at(across(161 + 72 * i), 92, across(70), 19);
        *slotPictures[i] = picture(Panel_menu, slotNames[i], groupSlot(at.size()), at);
        (*slotPictures[i])->hide();
        QToolButton* button = flatButton(Panel_menu, buttonNames[i], captions[i]);
        button->setGeometry(at);
        setCaptionColour(button, Qt::white);
        button->hide();
        // The index is captured by value, since the loop variable is gone when the click comes.
        // Groups are counted from 1, hence i + 1.
        connect(button, &QToolButton::clicked, this, [this, i] { groupClick(i + 1); });
        *buttons[i] = button;
    }

    // Quick buttons and the search button, over their pictures.
    struct Quick {
        // The double pointers let the loop below store each new widget straight into the member of
        // the window it belongs to.
        QLabel** picture;
        const char* pictureName;
        QToolButton** button;
        const char* buttonName;
        G glyph;
    };
    const Quick quick[] = {
        {&Image29, "Image29", &SpeedButton244, "SpeedButton244", G::Contact},
        {&Image30, "Image30", &SpeedButton245, "SpeedButton245", G::Opportunity},
        {&Image31, "Image31", &SpeedButton246, "SpeedButton246", G::Order},
        {&Image32, "Image32", &SpeedButton247, "SpeedButton247", G::Customer},
        {&Image137, "Image137", &SpeedButton263, "SpeedButton263", G::Search},
    };
    // The left edge 0 is only a placeholder; layoutMenuBand sets the final places, which depend on
    // the band's width.
    for (const Quick& q : quick) {
        *q.picture = picture(Panel_menu, q.pictureName, glyph(q.glyph, QSize(20, 20)),
                             {0, subMenuTop, 20, 20});
        QToolButton* button = flatButton(Panel_menu, q.buttonName, {});
        // The click handler needs a name of its own: it outlives this function, while the table
        // that q refers to does not.
        const QString name = QLatin1String(q.buttonName);
        // A button without an entry among the toolbar openers merely gets no tooltip; its click is
        // still connected.
        if (const ToolbarOpener* opener = findToolbarOpener(name))
            button->setToolTip(opener->hint);
        connect(button, &QToolButton::clicked, this,
                [this, name] { navigator_->openToolbarDialog(name); });
        *q.button = button;
    }

    // The rep's messages, without a title row and underlined; the login binds the message list.
    DBGridEh_sendtext = named(new DataGrid(Panel_menu), "DBGridEh_sendtext");
    DBGridEh_sendtext->setFrameShape(QFrame::NoFrame);
    // The list is for reading only: no user action opens a cell editor.
    DBGridEh_sendtext->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh_sendtext->horizontalHeader()->hide();
    QFont underlined = DBGridEh_sendtext->font();
    underlined.setUnderline(true);
    DBGridEh_sendtext->setFont(underlined);
    QList<GridColumn> inbox;
    // The widths add up to 70 + 40 + 150 + 60 = 320, within the 336 that layoutMenuBand gives the
    // grid before scaling.
    for (const auto& [field, title, width] :
         {std::tuple{"senddate", "日期", 70}, std::tuple{"sendtime", "时间", 40},
          std::tuple{"sendtitle", "主题", 150}, std::tuple{"sender", "发布人", 60}}) {
        GridColumn column;
        column.field = QLatin1String(field);
        // The titles hold Chinese text and must be read as UTF-8; the field names are plain ASCII,
        // for which Latin-1 is enough.
        column.title = QString::fromUtf8(title);
        column.width = width;
        inbox.append(column);
    }
    DBGridEh_sendtext->setColumns(inbox);

    Label_user = named(new QLabel(Panel_menu), "Label_user");
    setCaptionColour(Label_user, Qt::white);
    Label_user->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    struct Link {
        QToolButton** button;
        const char* name;
        QString caption;
        void (Tmain::*handler)();
    };
    // The last two names differ only in their middle, SpeedButn251 for help and SpeedButton251 for
    // about. Their order here has no effect on the screen, as layoutMenuBand keeps its own list of
    // the links.
    const Link linkButtons[] = {
        {&SpeedButton248, "SpeedButton248", QStringLiteral("[ Tessaly行动 ]"),
         &Tmain::SpeedButton248Click},
        {&SpeedButton249, "SpeedButton249", QStringLiteral("[ 现场培训 ]"),
         &Tmain::SpeedButton249Click},
        {&SpeedButton250, "SpeedButton250", QStringLiteral("[ 在线问答 ]"),
         &Tmain::SpeedButton250Click},
        {&SpeedButn251, "SpeedButn251", QStringLiteral("[  帮  助  ]"), &Tmain::SpeedButn251Click},
        {&SpeedButton251, "SpeedButton251", QStringLiteral("[  关  于  ]"),
         &Tmain::SpeedButton251Click},
    };
    for (const Link& link : linkButtons) {
        QToolButton* button = flatButton(Panel_menu, link.name, link.caption);
        setCaptionColour(button, linkYellow);
        // A pointer to a member function is copied into the connection, so nothing refers to the
        // local table after the loop.
        connect(button, &QToolButton::clicked, this, link.handler);
        *link.button = button;
    }
    // Has to come after everything above, because it uses the pointers of the quick buttons, the
    // links, the message grid and the user label without checking them. The panel has not been
    // laid out yet, so the width it works with is provisional.
    layoutMenuBand();
}

// The object name does double duty: it identifies the widget and is the key given to the navigator
// on a click. Renaming an entry therefore changes what it opens. The index is the starting slot,
// so index 2 begins at original pixel 144.
QToolButton* Tmain::menuEntry(QWidget* bar, const char* name, const char* caption, int index)
{
    QToolButton* button = flatButton(bar, name, QString::fromUtf8(caption));
    button->setGeometry(across(72 * index), 1, across(70), 19);
    setCaptionColour(button, menuCaption);
    const QString objectName = QLatin1String(name);
    connect(button, &QToolButton::clicked, this,
            [this, objectName] { navigator_->open(objectName); });
    return button;
}

void Tmain::buildSubMenus(QWidget* root)
{
    // Gives a bar its size but no position. For seven entries that is 72 * 7 = 504 original
    // pixels; the last entry ends at 72 * 6 + 70 = 502. An entry of 19 pixels at y = 1 leaves one
    // pixel above and below in the height of 21.
    auto bar = [this](QWidget* parent, const char* name, int entries, const QColor& colour) {
        auto* panel = named(new QWidget(parent), name);
        panel->resize(across(72 * entries), 21);
        fillWith(panel, colour);
        return panel;
    };
    Panel1 = bar(Panel_menu, "Panel1", 7, menuBlue);
    SpeedButton1 = menuEntry(Panel1, "SpeedButton1", "[ 商机销售 ]", 0);
    SpeedButton_a2 = menuEntry(Panel1, "SpeedButton_a2", "[ 客户跟踪 ]", 1);
    SpeedButton3 = menuEntry(Panel1, "SpeedButton3", "[ 线索开发 ]", 2);
    SpeedButton14 = menuEntry(Panel1, "SpeedButton14", "[ 原料收集 ]", 3);
    SpeedButton15 = menuEntry(Panel1, "SpeedButton15", "[  资源库  ]", 4);
    SpeedButton21 = menuEntry(Panel1, "SpeedButton21", "[ 订单跟踪 ]", 5);
    SpeedButton348 = menuEntry(Panel1, "SpeedButton348", "[ 售后服务 ]", 6);

    Panel2 = bar(Panel_menu, "Panel2", 6, menuBlue);
    SpeedButton11 = menuEntry(Panel2, "SpeedButton11", "[ 销售信息 ]", 0);
    SpeedButton12 = menuEntry(Panel2, "SpeedButton12", "[ 销售话术 ]", 1);
    SpeedButton13 = menuEntry(Panel2, "SpeedButton13", "[ 自我激励 ]", 2);
    SpeedButton99 = menuEntry(Panel2, "SpeedButton99", "[ 我的设置 ]", 3);
    SpeedButton318 = menuEntry(Panel2, "SpeedButton318", "[ 产品 ]", 4);
    SpeedButton359 = menuEntry(Panel2, "SpeedButton359", "[ 消息 ]", 5);

    Panel12 = bar(Panel_menu, "Panel12", 2, menuBlue);
    SpeedButton207 = menuEntry(Panel12, "SpeedButton207", "[ 图形分析 ]", 0);
    SpeedButton208 = menuEntry(Panel12, "SpeedButton208", "[ 统计报表 ]", 1);

    Panel13 = bar(Panel_menu, "Panel13", 7, menuBlue);
    SpeedButton206 = menuEntry(Panel13, "SpeedButton206", "[每日监控]", 0);
    SpeedButton107 = menuEntry(Panel13, "SpeedButton107", "[管道监控]", 1);
    SpeedButton108 = menuEntry(Panel13, "SpeedButton108", "[助理监控]", 2);
    SpeedButton132 = menuEntry(Panel13, "SpeedButton132", "[分析决策]", 3);
    SpeedButton133 = menuEntry(Panel13, "SpeedButton133", "[资源调配]", 4);
    SpeedButton232 = menuEntry(Panel13, "SpeedButton232", "[流程定义]", 5);
    SpeedButton38 = menuEntry(Panel13, "SpeedButton38", "[工作计划]", 6);

    // The pop-ups open below the team bar and lie over the client area.
    const QColor popupColour(0x1E, 0x6F, 0xBF);
    // The parent is the root and not Panel_menu because a child is clipped to its parent: from
    // popupTop 131 a bar reaches down to 152, past the band's 135. Being created after
    // Panel_zelvo, the pop-ups also lie above it.
    Panel14 = bar(root, "Panel14", 7, popupColour);
    SpeedButton134 = menuEntry(Panel14, "SpeedButton134", "[ 商机销售 ]", 0);
    SpeedButton_f2b = menuEntry(Panel14, "SpeedButton_f2b", "[ 客户跟踪 ]", 1);
    SpeedButton32 = menuEntry(Panel14, "SpeedButton32", "[ 线索开发 ]", 2);
    SpeedButton211 = menuEntry(Panel14, "SpeedButton211", "[ 原料收集 ]", 3);
    SpeedButton212 = menuEntry(Panel14, "SpeedButton212", "[  资源库  ]", 4);
    SpeedButton213 = menuEntry(Panel14, "SpeedButton213", "[ 订单跟踪 ]", 5);
    SpeedButton349 = menuEntry(Panel14, "SpeedButton349", "[ 售后服务 ]", 6);

    Panel61 = bar(root, "Panel61", 4, popupColour);
    SpeedButton269 = menuEntry(Panel61, "SpeedButton269", "[ 销售信息 ]", 0);
    SpeedButton270 = menuEntry(Panel61, "SpeedButton270", "[ 销售话术 ]", 1);
    SpeedButton271 = menuEntry(Panel61, "SpeedButton271", "[ 自我激励 ]", 2);
    SpeedButton367 = menuEntry(Panel61, "SpeedButton367", "[ 消息 ]", 3);

    Panel62 = bar(root, "Panel62", 2, popupColour);
    SpeedButton272 = menuEntry(Panel62, "SpeedButton272", "[ 图形分析]", 0);
    SpeedButton273 = menuEntry(Panel62, "SpeedButton273", "[ 统计报表 ]", 1);

    // Entries governed by rights start hidden; the login shows and packs them.
    for (QWidget* governed : {Panel1, Panel2, Panel12, Panel13, Panel14}) {
        // Panel61 and Panel62 are not in this list, so their entries show whenever the bar itself
        // does. Hiding an entry explicitly keeps it hidden when its bar is shown later.
        for (QToolButton* entry : governed->findChildren<QToolButton*>())
            entry->hide();
    }

    // Hovering over the three team entries opens their pop-ups; the bar itself and its other
    // entries close them.
    for (QWidget* hover : {static_cast<QWidget*>(Panel13), static_cast<QWidget*>(SpeedButton107),
                           static_cast<QWidget*>(SpeedButton108),
                           static_cast<QWidget*>(SpeedButton132),
                           static_cast<QWidget*>(SpeedButton206),
                           static_cast<QWidget*>(SpeedButton133),
                           static_cast<QWidget*>(SpeedButton232)})
        watchHover(hover);
}

void Tmain::buildLoginPanel()
{
    // Made without a parent; adding it to Panel_main at the end of this method gives it its parent
    // and owner.
    ScrollBox27 = named(new QWidget, "ScrollBox27");
    fillWith(ScrollBox27, Qt::white);
    auto* outer = new QVBoxLayout(ScrollBox27);
    outer->setContentsMargins(16, 12, 16, 12);

    // Five small pictures along the top: the stages a prospect goes through.
    Panel_loginstages = named(new QWidget(ScrollBox27), "Panel_loginstages");
    auto* stages = new QHBoxLayout(Panel_loginstages);
    stages->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        // Stretches go only between pictures: five pictures get four of them, so the first and the
        // last sit at the panel's edges and the free width is shared evenly.
        if (i > 0)
            stages->addStretch(1);
        auto* stage = new QLabel(Panel_loginstages);
        // Object names count from 1 to 5, while loginStage is asked for 0 to 4.
        stage->setObjectName(QStringLiteral("Image_login%1").arg(i + 1));
        stage->setPixmap(loginStage(i, QSize(72, 54)));
        stages->addWidget(stage);
    }
    outer->addWidget(Panel_loginstages);
    outer->addStretch(1);

    // The large picture lies in the bottom right corner, behind the boxes (placed on resize).
    Image_logincorner = picture(ScrollBox27, "Image_logincorner", loginCorner(QSize(200, 150)),
                                {0, 0, 200, 150});
    // The picture stays out of the layout so that it may overlap the boxes. Lowering it puts it
    // beneath its siblings, and the filter set next lets the window see the panel's size changes.
    Image_logincorner->lower();
    ScrollBox27->installEventFilter(this);

    auto* box = named(new QWidget(ScrollBox27), "Panel_login");
    loginBox_ = box;
    // As wide as the banner's 320 pixels, so the banner and the box line up in their column.
    box->setFixedWidth(320);
    auto* boxLayout = new QVBoxLayout(box);
    auto* caption = named(new QLabel(QStringLiteral("登陆系统"), box), "Label_login");
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    boxLayout->addWidget(caption);

    auto* form = new QFormLayout;
    Edit10 = named(new QLineEdit(box), "Edit10");
    Edit26 = named(new QLineEdit(box), "Edit26");
    InputBehaviour::maskPassword(Edit26);
    form->addRow(QStringLiteral("用户名："), Edit10);
    form->addRow(QStringLiteral("密  码："), Edit26);
    boxLayout->addLayout(form);
    SpeedButton100 = named(new QPushButton(QStringLiteral(" 登 陆 "), box), "SpeedButton100");
    boxLayout->addWidget(SpeedButton100, 0, Qt::AlignRight);

    // The first start asks for the administrator in the login box's place.
    firstAdmin_ = new FirstAdminPanel(ScrollBox27);
    // The layout gives a hidden widget no room, so the login box and this panel can share one
    // column: whichever is shown sits directly under the banner.
    firstAdmin_->hide();

    // The banner above the box.
    Image_loginbanner = picture(ScrollBox27, "Image_loginbanner", loginBanner(QSize(320, 56)),
                                {0, 0, 320, 56});
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(Image_loginbanner);
    column->addWidget(box);
    column->addWidget(firstAdmin_);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addLayout(column);
    centre->addStretch(1);
    outer->addLayout(centre);
    // Together with the stretch of 1 above, this puts the boxes a third of the way down the free
    // height: with 300 pixels to spare, 100 lie above and 200 below.
    outer->addStretch(2);

    // Enter anywhere in the window logs in once both login fields are filled in.
    InputBehaviour::attach(this);
    // The hook is built from these three pointers, so it can only be set after the two fields and
    // the button have been made.
    InputBehaviour::setEnterHook(this, InputBehaviour::loginOnEnter(Edit10, Edit26, SpeedButton100));

    // The session fields live on the login panel but are never seen by the user.
    Edit25 = named(new QLineEdit(ScrollBox27), "Edit25");
    Edit123 = named(new QLineEdit(ScrollBox27), "Edit123");
    Edit124 = named(new QLineEdit(ScrollBox27), "Edit124");
    for (QLineEdit* hidden : {Edit25, Edit123, Edit124})
        hidden->hide();

    // Being the first page added to the stack, the login panel is the one in front until another
    // is chosen.
    Panel_main->addWidget(ScrollBox27);
}

void Tmain::buildStartPage()
{
    ScrollBox24 = named(new QWidget, "ScrollBox24");
    fillWith(ScrollBox24, Qt::white);
    auto* layout = new QVBoxLayout(ScrollBox24);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = named(new QWidget(ScrollBox24), "ScrollBox24_header");
    header->setFixedHeight(30);
    fillWith(header, menuCaption);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 2, 8, 2);
    auto* titlePicture = picture(header, "Image_ScrollBox24",
                                 glyph(Glyph::Panel, QSize(22, 22)), {});
    // The picture was made with an empty rectangle, as the header's layout positions it; the fixed
    // size keeps the layout from stretching or squeezing it.
    titlePicture->setFixedSize(22, 22);
    auto* titleLabel = named(new QLabel(QStringLiteral("自我激励"), header), "ScrollBox24_title");
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    titleLabel->setFont(titleFont);
    setCaptionColour(titleLabel, menuBlue);
    SpeedButton94 = named(new QToolButton(header), "SpeedButton94");
    SpeedButton94->setText(QStringLiteral("进入 My Office"));
    SpeedButton94->setCursor(Qt::PointingHandCursor);
    connect(SpeedButton94, &QToolButton::clicked, this,
            [this] { navigator_->open(QStringLiteral("SpeedButton94")); });
    headerLayout->addWidget(titlePicture);
    headerLayout->addWidget(titleLabel);
    headerLayout->addStretch(1);
    headerLayout->addWidget(SpeedButton94);
    layout->addWidget(header);

    // The browser itself is made when the page is first shown (the engine is slow to start).
    startBody_ = named(new QWidget(ScrollBox24), "ScrollBox24_body");
    // Without margins, a widget put into this layout fills the body right up to its edges.
    auto* bodyLayout = new QVBoxLayout(startBody_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(startBody_, 1);

    watchHover(ScrollBox24);
    Panel_main->addWidget(ScrollBox24);
}

void Tmain::buildModulePanels()
{
    // Maps a panel's name to the address of the member that is to point to it. A new member panel
    // needs an entry here as well as a spec, or its pointer stays null.
    const QHash<QString, MainPanel**> members = {
        {QStringLiteral("ScrollBox13"), &ScrollBox13},   {QStringLiteral("ScrollBox15"), &ScrollBox15},
        {QStringLiteral("ScrollBox7"), &ScrollBox7},     {QStringLiteral("ScrollBox8"), &ScrollBox8},
        {QStringLiteral("ScrollBox4"), &ScrollBox4},     {QStringLiteral("ScrollBox2"), &ScrollBox2},
        {QStringLiteral("ScrollBox3"), &ScrollBox3},     {QStringLiteral("ScrollBox20"), &ScrollBox20},
        {QStringLiteral("ScrollBox100"), &ScrollBox100}, {QStringLiteral("ScrollBox101"), &ScrollBox101},
        {QStringLiteral("ScrollBox102"), &ScrollBox102}, {QStringLiteral("ScrollBox22"), &ScrollBox22},
        {QStringLiteral("ScrollBox28"), &ScrollBox28},   {QStringLiteral("ScrollBox29"), &ScrollBox29},
        {QStringLiteral("ScrollBox30"), &ScrollBox30},   {QStringLiteral("ScrollBox34"), &ScrollBox34},
        {QStringLiteral("ScrollBox35"), &ScrollBox35},   {QStringLiteral("ScrollBox36"), &ScrollBox36},
        {QStringLiteral("ScrollBox43"), &ScrollBox43},   {QStringLiteral("ScrollBox47"), &ScrollBox47},
        {QStringLiteral("ScrollBox70"), &ScrollBox70},   {QStringLiteral("ScrollBox71"), &ScrollBox71},
        {QStringLiteral("ScrollBox73"), &ScrollBox73},   {QStringLiteral("ScrollBox99"), &ScrollBox99},
    };
    // Every spec becomes a page of the stack, also one without a member in the map. ScrollBox34,
    // ScrollBox43 and ScrollBox47 must be among the specs, because their bodies are used without a
    // null check afterwards.
    for (const PanelSpec& panelDef : mainPanelSpecs()) {
        auto* panel = new MainPanel(panelDef);
        if (MainPanel** member = members.value(panelDef.name))
            *member = panel;
        Panel_main->addWidget(panel);
        // Only the parts of a panel whose spec names something to close on hover are watched; the
        // title, the picture and the panel itself are decided separately.
        if (panelDef.overTitle != HoverCloses::Nothing)
            watchHover(panel->titleLabel());
        if (panelDef.overPicture != HoverCloses::Nothing)
            watchHover(panel->titlePicture());
        if (panelDef.overPanel != HoverCloses::Nothing)
            watchHover(panel);
        // A panel without a scrolling label returns null here and is left out of the marquee.
        if (panel->marqueeLabel())
            marquee_->addLabel(panel->marqueeLabel());
        // Copied so that the close handler holds its own name and does not depend on the loop's
        // reference.
        const QString name = panelDef.name;
        connect(panel, &MainPanel::closeClicked, this,
                [this, name] { navigator_->closeModule(name); });
    }

    // 我的设置: eight pages, filled by the modules that own them; the opener shows page 0 without
    // running any page's work.
    PageControl11 = named(new QTabWidget(ScrollBox34->body()), "PageControl11");
    // The order of the captions fixes the page numbers used elsewhere: index 3 is the picture page
    // filled below, index 4 is excelImportPage. A page inserted before them would shift both.
    for (const char* caption : {"密码设置", "客户跟踪曲线", "联系常用语", "Office 主图片", "EXCEL导入数据",
                                "提醒管理", "自动拨号设置", "其它"})
        PageControl11->addTab(new QWidget, QString::fromUtf8(caption));
    // Connected after the tabs are in, since adding the first tab to an empty QTabWidget already
    // emits currentChanged and would run the handler during the build.
    connect(PageControl11, &QTabWidget::currentChanged, this, &Tmain::PageControl11Change);
    navigator_->hooks(QStringLiteral("ScrollBox34")).addOpened<Tmain>(this, [](Tmain& main) {
        // Blocks only the tab widget's own signals: the page still switches, but
        // PageControl11Change and other listeners to currentChanged do not run. The block ends
        // when the hook returns.
        const QSignalBlocker quiet(main.PageControl11);
        main.PageControl11->setCurrentIndex(0);
    });
    auto* settingsLayout = new QVBoxLayout(ScrollBox34->body());
    settingsLayout->addWidget(PageControl11, 1);

    // My Office picture setting: the login sets it, closing the window saves it.
    QWidget* picturePage = PageControl11->widget(3);
    auto* pictureRow = named(new QWidget(picturePage), "Panel_officepicture");
    auto* rowLayout = new QHBoxLayout(pictureRow);
    // Radio buttons with the same parent exclude one another, so the two share pictureRow and
    // checking one unchecks the other.
    RadioButton1 = named(new QRadioButton(QStringLiteral("系统默认"), pictureRow), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("自定义"), pictureRow), "RadioButton2");
    Edit11 = named(new QLineEdit(pictureRow), "Edit11");
    rowLayout->addWidget(RadioButton1);
    rowLayout->addWidget(RadioButton2);
    rowLayout->addWidget(Edit11, 1);
    auto* pictureLayout = new QVBoxLayout(picturePage);
    pictureLayout->addWidget(pictureRow);
    pictureLayout->addStretch(1);
}

void Tmain::buildPageLists()
{
    // 基础信息 and 系统管理 list their pages in a column at the left; the rights stack the
    // granted ones from the top.
    auto list = [this](MainPanel* panel, const char* name) {
        auto* column = named(new QWidget(panel->body()), name);
        column->setFixedWidth(across(104));
        fillWith(column, menuCaption);
        // The body's layout consists of exactly two items, the column and then a stretch that
        // holds it at the left. The code for ScrollBox47 below relies on the stretch being the
        // last one.
        auto* layout = new QHBoxLayout(panel->body());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(column);
        layout->addStretch(1);
        return column;
    };
    // The entries are placed by hand at a pitch of 24, below a top margin of 24 that leaves room
    // for a title: index 2 sits at y = 72 and ends at 94. They start hidden and get no click
    // handler here; connectEntry attaches one by name.
    auto entry = [this](QWidget* column, const char* name, const char* caption, int index) {
        auto* button = named(new QToolButton(column), name);
        button->setText(QString::fromUtf8(caption));
        button->setGeometry(2, 24 + 24 * index, across(100), 22);
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
        return button;
    };
    Panel_list43 = list(ScrollBox43, "Panel_list43");
    SpeedButton_d1 = entry(Panel_list43, "SpeedButton_d1", "分类选项", 0);
    SpeedButton_d2 = entry(Panel_list43, "SpeedButton_d2", "自定义字段", 1);
    SpeedButton_d3 = entry(Panel_list43, "SpeedButton_d3", "显视列设置", 2);
    Panel_list47 = list(ScrollBox47, "Panel_list47");
    auto* navigationTitle = named(new QLabel(QStringLiteral("项目导航"), Panel_list47), "Label_list47");
    navigationTitle->setGeometry(6, 4, across(96), 18);
    // The page area takes the stretch's place: the pages lie on top of one another in it.
    auto* pagesLayout = static_cast<QBoxLayout*>(ScrollBox47->body()->layout());
    // With the column and the stretch in the layout, count() - 1 is 1, the stretch. takeAt hands
    // the item over to the caller, so it has to be deleted here. The title label is a child of the
    // column, not an item of this layout, and does not change the count.
    delete pagesLayout->takeAt(pagesLayout->count() - 1);
    ScrollBox49 = named(new PageArea(ScrollBox47->body()), "ScrollBox49");
    pagesLayout->addWidget(ScrollBox49, 1);
    // Tells the panel about its page area.
    ScrollBox47->setPageArea(ScrollBox49);
    SpeedButton203 = entry(Panel_list47, "SpeedButton203", "用户与权限", 0);
    SpeedButton204 = entry(Panel_list47, "SpeedButton204", "报表设计", 1);
    SpeedButton205 = entry(Panel_list47, "SpeedButton205", "数据处理", 2);
}

// Places the items that hang on the band's right edge, counted back from its current width. It has
// to run again whenever that width changes, as no layout moves them.
void Tmain::layoutMenuBand()
{
    const int w = Panel_menu->width();
    Image143->setGeometry(0, 0, w, Panel_menu->height());
    // Keeps the background beneath the other children of the band; on top, it would cover them and
    // take their mouse events.
    Image143->lower();

    // The links are 92 wide and start 96 from the edge, leaving 4 free at the right. Five rows of
    // 17 from y = 2 end at 87, above the group buttons at 92.
    const int linkLeft = w - across(96);
    const QList<QToolButton*> links = {SpeedButton248, SpeedButton249, SpeedButton250,
                                       SpeedButn251, SpeedButton251};
    for (int i = 0; i < links.size(); ++i)
        links[i]->setGeometry(linkLeft, 2 + 17 * i, across(92), 17);

    // Before scaling, the grid ends 440 - 336 = 104 from the right edge, 8 short of the link
    // column.
    DBGridEh_sendtext->setGeometry(w - across(440), 6, across(336), 80);
    Label_user->setGeometry(w - across(300), 93, across(190), 17);

    const QList<QLabel*> quickPictures = {Image29, Image30, Image31, Image32};
    const QList<QToolButton*> quickButtons = {SpeedButton244, SpeedButton245, SpeedButton246,
                                              SpeedButton247};
    for (int i = 0; i < 4; ++i) {
        // These offsets are not scaled, because the icons have a fixed pixel size. The fourth
        // button starts at w - 82 and ends at w - 60, clear of the search button at w - 43.
        const QRect at(w - 160 + 26 * i, subMenuTop, 22, 21);
        // Trims the 22 × 21 button area to 20 × 20, the size the glyphs were drawn in, centred
        // from left to right.
        quickPictures[i]->setGeometry(at.adjusted(1, 0, -1, -1));
        quickButtons[i]->setGeometry(at);
    }
    Image137->setGeometry(w - 42, subMenuTop, 20, 20);
    SpeedButton263->setGeometry(w - 43, subMenuTop, 22, 21);
}

int Tmain::across(int originalPixels) const
{
    return scaledWidth(originalPixels, this);
}

// Without mouse tracking a widget gets move events only while a button is held down. The flat
// buttons of a bar must be watched one by one, because they do not pass their mouse events on to
// it. Watching a widget twice does no harm: Qt keeps a filter object installed once.
void Tmain::watchHover(QWidget* widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

} // namespace orb
