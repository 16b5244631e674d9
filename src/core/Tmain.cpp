/*
 * Builds the main window's frame, a menu band of fixed height above a stack of pages, and the
 * login page that is the first entry of that stack. The constructor makes the frame first, because
 * buildLoginPanel adds its page to Panel_main, and runs FormCreate last, because it clears edits
 * and shows a page that buildLoginPanel made. Both data modules are kept as references and stay
 * owned by the caller.
 */
#include "core/Tmain.h"

#include "core/TDataModule1.h"
#include "core/TDataModule2.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Hands the widget back with its own type, so creating, naming and storing it fit in one
// expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

Tmain::Tmain(TDataModule1& dataModule1, TDataModule2& dataModule2, QWidget* parent)
    : QMainWindow(parent)
    , dataModule1_(dataModule1)
    , dataModule2_(dataModule2)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(title());
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    Panel_zelvo = named(new QWidget(this), "Panel_zelvo");
    auto* frame = new QVBoxLayout(Panel_zelvo);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    Panel_menu = named(new QWidget(Panel_zelvo), "Panel_menu");
    Panel_menu->setFixedHeight(135);
    frame->addWidget(Panel_menu);

    Panel_main = named(new QStackedWidget(Panel_zelvo), "Panel_main");
    frame->addWidget(Panel_main, 1);
    setCentralWidget(Panel_zelvo);

    buildLoginPanel();
    FormCreate();
}

Tmain::~Tmain() = default;

QString Tmain::title()
{
    return QStringLiteral("Tessaly电话销售系统 ZELVO!");
}

void Tmain::buildLoginPanel()
{
    ScrollBox27 = named(new QWidget, "ScrollBox27");
    auto* outer = new QVBoxLayout(ScrollBox27);
    // This stretch of 1 and the closing one of 2 share the spare height: of 300 spare pixels, 100
    // go above the box and 200 below.
    outer->addStretch(1);

    auto* box = named(new QWidget(ScrollBox27), "Panel_login");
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
    Edit26->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名："), Edit10);
    form->addRow(QStringLiteral("密  码："), Edit26);
    boxLayout->addLayout(form);
    SpeedButton100 = named(new QPushButton(QStringLiteral(" 登 陆 "), box), "SpeedButton100");
    boxLayout->addWidget(SpeedButton100, 0, Qt::AlignRight);

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(box);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(2);

    // The session fields live on the login panel but are never seen by the user.
    Edit25 = named(new QLineEdit(ScrollBox27), "Edit25");
    Edit123 = named(new QLineEdit(ScrollBox27), "Edit123");
    Edit124 = named(new QLineEdit(ScrollBox27), "Edit124");
    // These children sit in no layout; without an explicit hide they would appear together with
    // the page.
    for (QLineEdit* hidden : {Edit25, Edit123, Edit124})
        hidden->hide();

    // The page was created without a parent; addWidget makes it a child of Panel_main, which then
    // owns it.
    Panel_main->addWidget(ScrollBox27);
}

void Tmain::FormCreate()
{
    Edit123->clear();
    Edit124->clear();
    showPanel(ScrollBox27);

    // 800 × 577: at the top left on an 800 × 600 screen, centred on any other.
    resize(800, 577);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        // Centring needs the resize done first: with 1920 × 1040 pixels available from the origin,
        // the centre (959, 519) less the window's own (399, 288) moves it to (560, 231).
        if (desktop.width() == 800 && desktop.height() == 600)
            move(0, 0);
        else
            move(screen->availableGeometry().center() - rect().center());
    }
}

// The panel must already be a page of Panel_main, since setCurrentWidget does not add it.
void Tmain::showPanel(QWidget* panel)
{
    panel->show();
    Panel_main->setCurrentWidget(panel);
}

QWidget* Tmain::panelInFront() const
{
    return Panel_main->currentWidget();
}
