#pragma once

#include "core/baseinfo/GridColumns.h"
#include "core/mainwindow/ImportPage.h"
#include "core/mainwindow/OpenerTable.h"
#include "core/mainwindow/PlatformContext.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>

class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QStackedWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace orb {

class AppContext;
class BrowserPane;
class Database;
class DataGrid;
class Dataset;
class FirstAdminPanel;
class MainPanel;
class PageArea;
class Marquee;
class Navigator;
class Session;

// The main window: the left strip, the menu band with its group buttons, sub-menus and team
// pop-ups, and the client area in which every module is a page of its own. Showing a module
// brings its page to the front. The session lives in the application context; the hidden
// session controls show it for the windows that read them.
class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(AppContext& context, QWidget* parent = nullptr);
    ~Tmain() override;

    AppContext& context() const { return context_; }

    static QString title();
    // Where the window starts: at the top left of an 800 × 600 screen, else centred on the
    // desktop; always 800 × 577.
    static QRect startGeometry(const QRect& screen, const QRect& desktop);

    // --- Session ------------------------------------------------------------------------------
    QString currentRep() const;           // the session's rep
    QString viewScope() const;            // "1" personal, "2" team
    // The openers write the view scope into the session and into verson.
    void setViewScope(const QString& scope);
    Database* database() const;           // null before the login

    // --- For the login ------------------------------------------------------------------------
    // What was typed into the login panel.
    QString loginName() const;
    QString loginPassword() const;
    // The login panel with this user name and an empty password.
    void setLoginName(const QString& name);
    void clearLoginInputs();
    // The session's hidden controls (Edit25, Edit123, Edit124, verson) and the user's name.
    void showSession(const Session& session);
    // The menus and actions these rights allow (the rights pass), with the team pop-ups placed
    // under their entries afterwards.
    void applyRights(const QSet<QString>& granted);
    // The My Office picture setting of 我的设置: "0" the default picture, "1" the rep's own file.
    void showOfficePicture(const QString& pictag, const QString& picpath);
    // Lays out the console grids that exist from their configured captions (by GridKind).
    void layoutConsoleGrids(const QHash<int, QStringList>& captions,
                            const UserCaptions& userCaptions);
    // The message strip shows this list from now on, whenever it holds messages.
    void showMessages(Dataset& messages);
    // The reminder timer runs from the login on.
    void startSessionTimers();
    // The first start: the login panel asks for the administrator instead; the box is made once.
    FirstAdminPanel* firstAdminPanel();
    void showFirstAdminStep(const QString& typedName);
    // Back to the plain login box.
    void showLoginBox();
    // The login's last step: login panel away, the working menu band and the start page shown.
    void enterWorkingState();
    // Marks a group (1 … 6) as the selected one: its caption yellow, the five others white.
    void selectGroup(int group);
    // Places the three team pop-ups under their entries of the team sub-menu.
    void placeTeamPopups();
    // Sends the start page's browser to an address (the panel in front does not change). The
    // browser, and with it the web engine, is made once the page has been painted on screen: the
    // working window shows before the engine starts.
    void showStartPage(const QUrl& url);
    // The start page of the current rep: powerwords.root, else the data folder's page. A failed
    // read throws DbError (the login reports it).
    QUrl startPageUrl() const;
    void bringStartPageToFront();

    // --- Frame operations used by the openers -------------------------------------------------
    // The connection probe shared by the group buttons, the marked openers and the close
    // handler. On failure it tells the user (a lost connection as every database action does,
    // anything else with the probe message) and returns false; the program goes on. While
    // closing (Quiet), a team server gone or silent is written to stderr only: no box holds the
    // end up.
    enum class LostConnection { Tell, Quiet };
    bool probeConnection(LostConnection lost = LostConnection::Tell);

    void showPanel(QWidget* panel);
    QWidget* panelInFront() const;
    MainPanel* modulePanel(const QString& name) const;
    // A page of 我的设置 (PageControl11), for the module that fills it.
    QWidget* settingsPage(int index) const;
    // The page of 我的设置 that the settings module fills with the Excel import (EXCEL导入数据).
    static constexpr int excelImportPage = 4;
    // Page 4 (EXCEL导入数据) selected: both imports' chosen column lists and their texts are
    // emptied, so a list is chosen again after the page was left.
    void PageControl11Change(int index);
    // Both imports' chosen column lists and their texts emptied (PageControl11Change,
    // showExcelImport); nothing until the settings module has built the page.
    void clearExcelImportChoices() const;

signals:
    // A page of 我的设置 was chosen by the user: the modules that fill the pages load them.
    void settingsPageSelected(int index);

public:
    Navigator& navigator() { return *navigator_; }
    Marquee& marquee() { return *marquee_; }
    // Puts a module's page into the body of a module panel, right of the panel's page list when
    // it has one; the page takes the free room (in 系统管理 every page takes all of the page area).
    void mountModule(const QString& panel, QWidget* page);
    // Where mountModule puts a page of the panel: a module builds its page there from the start,
    // since moving a built page costs a pass over all of its widgets (null for no such panel).
    QWidget* moduleHost(const QString& panel) const;
    // Runs `handler` when the menu or page-list entry (a button of this window, by its name) is
    // clicked; `context` ends the connection when it goes.
    void connectEntry(const QString& button, QObject* context, std::function<void()> handler);
    // Runs `handler` when a picture of the left strip (Image_tel, Image_task, …, by its name) is
    // clicked; `context` ends the connection when it goes.
    void connectStripPicture(const QString& picture, QObject* context, std::function<void()> handler);
    void hidePopup(Popup popup);
    void hideAllPopups();
    void showPopup(QWidget* popup);
    // Colours a sub-menu entry yellow and its siblings white (entries never coloured stay).
    void colourEntry(const QString& entry);
    void clearAddFlag(AddFlag flag);
    // The rep's motivation line of a powerwords column; empty without a row or a connection.
    QString motivationLine(const QString& column);
    // The customer open on the contact platform; empty until the platform module provides it.
    ContactPlatformContext contactPlatformContext() const;
    void setContactPlatformSource(std::function<ContactPlatformContext()> source);
    // The opportunity open on the opportunity platform; empty until that module provides it.
    OpportunityPlatformContext opportunityPlatformContext() const;
    void setOpportunityPlatformSource(std::function<OpportunityPlatformContext()> source);
    // The order open in the order tracking dialog; none while no such dialog is open.
    std::optional<OrderDialogContext> orderDialogContext() const;
    void setOrderDialogSource(std::function<OrderDialogContext()> source);
    // Brings a tab of the Excel import page to the front of its page (showExcelImport); nothing
    // until the settings module has built the page.
    void selectExcelImportTab(ExcelImportTab tab) const;
    void setExcelImportHooks(ExcelImportHooks hooks);
    // The start page's browser, made on first use.
    BrowserPane* WebBrowser2();

    // --- Handlers -----------------------------------------------------------------------------
    void groupClick(int group);  // SpeedButton_1Click … SpeedButton_6Click
    void Image_upClick();
    void Image_downClick();
    void SpeedButton248Click();  // [ Tessaly行动 ]
    void SpeedButton249Click();  // [ 现场培训 ]
    void SpeedButton250Click();  // [ 在线问答 ]
    void SpeedButn251Click();    // [  帮  助  ]
    void SpeedButton251Click();  // [  关  于  ]
    bool FormCloseQuery();
    void FormClose();
    // Closes the window as the user's close does, without the question: the program has been
    // told to end (a signal).
    void closeWithoutAsking();
    // Ends the program without the question and without what closing saves: after the data
    // were replaced underneath, the window's settings must not be written into them.
    void endWithoutSaving();

    // --- Controls (the original's names) ------------------------------------------------------
    QWidget* Panel_zelvo = nullptr;
    QWidget* Panel_menu = nullptr;
    QStackedWidget* Panel_main = nullptr;

    // Left strip
    QLabel* Label7 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image_up = nullptr;
    QLabel* Image_down = nullptr;
    QLabel* Image_tel = nullptr;
    QLabel* Image_task = nullptr;
    QLabel* Image_newwarn = nullptr;
    QLabel* Image_mywarn1 = nullptr;
    QLabel* Image_mywarn2 = nullptr;

    // Menu band
    QWidget* Image143 = nullptr;  // the band's background picture
    QToolButton* SpeedButton7 = nullptr;
    QLabel* Image28 = nullptr;
    QLabel* Image33 = nullptr;
    QLabel* Label607 = nullptr;
    QToolButton* SpeedButton_1 = nullptr;
    QToolButton* SpeedButton_2 = nullptr;
    QToolButton* SpeedButton_3 = nullptr;
    QToolButton* SpeedButton_4 = nullptr;
    QToolButton* SpeedButton_5 = nullptr;
    QToolButton* SpeedButton_6 = nullptr;
    QLabel* Image_1 = nullptr;
    QLabel* Image_2 = nullptr;
    QLabel* Image_3 = nullptr;
    QLabel* Image_4 = nullptr;
    QLabel* Image_5 = nullptr;
    QLabel* Image_6 = nullptr;

    // Sub-menus: 销售管道, 我的助理, 分析决策, 团队管理
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel12 = nullptr;
    QWidget* Panel13 = nullptr;
    // Team pop-ups: 管道监控, 助理监控, 分析决策
    QWidget* Panel14 = nullptr;
    QWidget* Panel61 = nullptr;
    QWidget* Panel62 = nullptr;

    QToolButton* SpeedButton1 = nullptr;    // [ 商机销售 ]
    QToolButton* SpeedButton_a2 = nullptr;  // [ 客户跟踪 ]
    QToolButton* SpeedButton3 = nullptr;    // [ 线索开发 ]
    QToolButton* SpeedButton14 = nullptr;   // [ 原料收集 ]
    QToolButton* SpeedButton15 = nullptr;   // [  资源库  ]
    QToolButton* SpeedButton21 = nullptr;   // [ 订单跟踪 ]
    QToolButton* SpeedButton348 = nullptr;  // [ 售后服务 ]
    QToolButton* SpeedButton11 = nullptr;   // [ 销售信息 ]
    QToolButton* SpeedButton12 = nullptr;   // [ 销售话术 ]
    QToolButton* SpeedButton13 = nullptr;   // [ 自我激励 ]
    QToolButton* SpeedButton99 = nullptr;   // [ 我的设置 ]
    QToolButton* SpeedButton318 = nullptr;  // [ 产品 ]
    QToolButton* SpeedButton359 = nullptr;  // [ 消息 ]
    QToolButton* SpeedButton207 = nullptr;  // [ 图形分析 ]
    QToolButton* SpeedButton208 = nullptr;  // [ 统计报表 ]
    QToolButton* SpeedButton206 = nullptr;  // [每日监控]
    QToolButton* SpeedButton107 = nullptr;  // [管道监控]
    QToolButton* SpeedButton108 = nullptr;  // [助理监控]
    QToolButton* SpeedButton132 = nullptr;  // [分析决策]
    QToolButton* SpeedButton133 = nullptr;  // [资源调配]
    QToolButton* SpeedButton232 = nullptr;  // [流程定义]
    QToolButton* SpeedButton38 = nullptr;   // [工作计划]
    QToolButton* SpeedButton134 = nullptr;  // 管道监控 › [ 商机销售 ]
    QToolButton* SpeedButton_f2b = nullptr; // 管道监控 › [ 客户跟踪 ]
    QToolButton* SpeedButton32 = nullptr;   // 管道监控 › [ 线索开发 ]
    QToolButton* SpeedButton211 = nullptr;  // 管道监控 › [ 原料收集 ]
    QToolButton* SpeedButton212 = nullptr;  // 管道监控 › [  资源库  ]
    QToolButton* SpeedButton213 = nullptr;  // 管道监控 › [ 订单跟踪 ]
    QToolButton* SpeedButton349 = nullptr;  // 管道监控 › [ 售后服务 ]
    QToolButton* SpeedButton269 = nullptr;  // 助理监控 › [ 销售信息 ]
    QToolButton* SpeedButton270 = nullptr;  // 助理监控 › [ 销售话术 ]
    QToolButton* SpeedButton271 = nullptr;  // 助理监控 › [ 自我激励 ]
    QToolButton* SpeedButton367 = nullptr;  // 助理监控 › [ 消息 ]
    QToolButton* SpeedButton272 = nullptr;  // 分析决策 › [ 图形分析]
    QToolButton* SpeedButton273 = nullptr;  // 分析决策 › [ 统计报表 ]

    // Quick buttons, search, messages, user, links
    QToolButton* SpeedButton244 = nullptr;  // 新联系
    QToolButton* SpeedButton245 = nullptr;  // 新商机
    QToolButton* SpeedButton246 = nullptr;  // 新订单
    QToolButton* SpeedButton247 = nullptr;  // 新客户
    QLabel* Image29 = nullptr;
    QLabel* Image30 = nullptr;
    QLabel* Image31 = nullptr;
    QLabel* Image32 = nullptr;
    QToolButton* SpeedButton263 = nullptr;  // 万能查询
    QLabel* Image137 = nullptr;
    DataGrid* DBGridEh_sendtext = nullptr;
    QLabel* Label_user = nullptr;
    QToolButton* SpeedButton248 = nullptr;
    QToolButton* SpeedButton249 = nullptr;
    QToolButton* SpeedButton250 = nullptr;
    QToolButton* SpeedButn251 = nullptr;
    QToolButton* SpeedButton251 = nullptr;

    // Session fields
    QLabel* verson = nullptr;  // view scope, never shown

    // Login panel, with its pictures
    QWidget* ScrollBox27 = nullptr;
    QWidget* Panel_loginstages = nullptr;  // the five small pictures along the top
    QLabel* Image_loginbanner = nullptr;   // above the login box
    QLabel* Image_logincorner = nullptr;   // the large one at the bottom right
    QLineEdit* Edit10 = nullptr;        // user name
    QLineEdit* Edit26 = nullptr;        // password
    QPushButton* SpeedButton100 = nullptr;
    QLineEdit* Edit25 = nullptr;        // current rep, never seen
    QLineEdit* Edit123 = nullptr;       // first group level, never seen
    QLineEdit* Edit124 = nullptr;       // second group level, never seen

    // Start page
    QWidget* ScrollBox24 = nullptr;
    QToolButton* SpeedButton94 = nullptr;  // 进入 My Office

    // Module panels
    MainPanel* ScrollBox13 = nullptr;   // 商机销售总台
    MainPanel* ScrollBox15 = nullptr;   // 商机销售平台
    MainPanel* ScrollBox7 = nullptr;    // 客户跟踪总台
    MainPanel* ScrollBox8 = nullptr;    // 客户跟踪平台
    MainPanel* ScrollBox4 = nullptr;    // 客户线索开发平台
    MainPanel* ScrollBox2 = nullptr;    // 原始资料收集总台
    MainPanel* ScrollBox3 = nullptr;    // 资源库管理
    MainPanel* ScrollBox20 = nullptr;   // 订单跟踪总台
    MainPanel* ScrollBox100 = nullptr;  // 售后服务管理
    MainPanel* ScrollBox101 = nullptr;  // 产品管理
    MainPanel* ScrollBox102 = nullptr;  // 消息管理
    MainPanel* ScrollBox22 = nullptr;   // My Office
    MainPanel* ScrollBox28 = nullptr;   // 销售信息管理
    MainPanel* ScrollBox29 = nullptr;   // 销售话术管理
    MainPanel* ScrollBox30 = nullptr;   // 自我激励管理
    MainPanel* ScrollBox34 = nullptr;   // 我的设置
    MainPanel* ScrollBox35 = nullptr;   // 图形分析
    MainPanel* ScrollBox36 = nullptr;   // 统计报表
    MainPanel* ScrollBox43 = nullptr;   // 基础信息
    MainPanel* ScrollBox47 = nullptr;   // 系统管理
    MainPanel* ScrollBox70 = nullptr;   // 资源调配
    MainPanel* ScrollBox71 = nullptr;   // 流程定义
    MainPanel* ScrollBox73 = nullptr;   // 团队工作监控
    MainPanel* ScrollBox99 = nullptr;   // 团队工作计划监控

    // The page lists of 基础信息 and 系统管理
    QWidget* Panel_list43 = nullptr;
    QWidget* Panel_list47 = nullptr;
    PageArea* ScrollBox49 = nullptr; // 系统管理's pages
    QToolButton* SpeedButton_d1 = nullptr;  // 分类选项
    QToolButton* SpeedButton_d2 = nullptr;  // 自定义字段
    QToolButton* SpeedButton_d3 = nullptr;  // 显视列设置
    QToolButton* SpeedButton203 = nullptr;  // 用户与权限
    QToolButton* SpeedButton204 = nullptr;  // 报表设计
    QToolButton* SpeedButton205 = nullptr;  // 数据处理

    // 我的设置's pages, in the order of SettingsPage; later modules fill theirs
    QTabWidget* PageControl11 = nullptr;
    // My Office picture setting (page 3 of 我的设置), written back when the window closes
    QRadioButton* RadioButton1 = nullptr;  // 系统默认
    QRadioButton* RadioButton2 = nullptr;  // 自定义
    QLineEdit* Edit11 = nullptr;           // the own picture's path

    // Reminder timer and reminder-icon blink timer, with their tick counters
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    int timer2Count = 0;
    int timer3Count = 0;

    // The add flags of the resource, sales-information and product editors
    int resourceAddMode = 0;
    int salesInfoAddMode = 0;
    int productAddMode = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void maximizeAgainIfNormal();
    // Maximized unless it is so, minimized or full screen; true when it was shown maximized.
    bool maximizeIfNormal();
    void buildStrip(QWidget* root);
    void buildMenuBand();
    void buildSubMenus(QWidget* root);
    void buildLoginPanel();
    void buildStartPage();
    void buildModulePanels();
    void buildPageLists();
    void layoutMenuBand();
    void FormCreate();
    void watchHover(QWidget* widget);
    QToolButton* menuEntry(QWidget* bar, const char* name, const char* caption, int index);
    QList<QToolButton*> groupButtons() const;
    QList<QWidget*> subMenus() const;
    static void setCaptionColour(QWidget* widget, const QColor& colour);
    // A left edge or width of the menu band or the page lists, given in pixels of the original's
    // 9-point font: they widen with the captions (FontScale.h); heights stay.
    int across(int originalPixels) const;
    // The message strip is on the band while the login's inbox lists messages: empty, it would
    // be a blank white box.
    void updateInbox();

    // Where the sub-menus and the team pop-ups sit in the menu band, and the left strip's width.
    static constexpr int subMenuTop = 112;
    static constexpr int subMenuLeft = 89;
    static constexpr int popupTop = 131;
    static constexpr int stripWidth = 23;

    AppContext& context_;
    std::unique_ptr<Navigator> navigator_;
    Marquee* marquee_ = nullptr;
    QPointer<BrowserPane> startBrowser_;
    QUrl startPagePending_; // where the browser goes once it is made
    bool startBrowserQueued_ = false;
    struct StripClick {
        QPointer<QObject> context;
        std::function<void()> handler;
    };
    QHash<QObject*, StripClick> stripClicks_;
    QWidget* startBody_ = nullptr;
    QWidget* loginBox_ = nullptr;
    FirstAdminPanel* firstAdmin_ = nullptr;
    std::function<ContactPlatformContext()> platformSource_;
    std::function<OpportunityPlatformContext()> opportunitySource_;
    std::function<OrderDialogContext()> orderDialogSource_;
    ExcelImportHooks excelImport_;
    // Since the native window was made anew while maximized (invalid: not so, or done with), for
    // at most madeAnewMs: a window manager that never says a word leaves the user's changes alone.
    static constexpr qint64 madeAnewMs = 10000;
    QElapsedTimer maximizeAgain_;
    bool askBeforeClosing_ = true;
    bool saveOnClose_ = true;
    bool inboxOpen_ = false;
};

} // namespace orb
