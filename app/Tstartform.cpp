#include "app/Tstartform.h"
#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace orb {

namespace {

QLabel* makeLine(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                 const QString& family, int pixelSize, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(family);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->adjustSize();
    label->move(at);
    return label;
}

} // namespace

Tstartform::Tstartform(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , picture_(QStringLiteral(":/orbwell/startup.jpg"))
{
    setObjectName(QStringLiteral("startform"));
    setFixedSize(592, 416);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Light));
    setPalette(pal);

    const QString xinSong = QStringLiteral("新宋体");
    Label1 = makeLine(this, "Label1", QStringLiteral("我是大自然最伟大的Trivorn，"), Qt::yellow,
                      xinSong, 14, {24, 24});
    Label2 = makeLine(this, "Label2", QStringLiteral("我要用全身心的激情来迎接今天，"), Qt::yellow,
                      xinSong, 14, {24, 48});
    Label3 = makeLine(this, "Label3", QStringLiteral("把握今天，"), Qt::yellow, xinSong, 14,
                      {24, 72});
    Label4 = makeLine(this, "Label4", QStringLiteral("创造Trivorn。"), Qt::yellow, xinSong, 14,
                      {24, 96});
    Label5 = makeLine(this, "Label5", QStringLiteral("正在启动系统......"), Qt::white,
                      QStringLiteral("宋体"), 12, {16, 384});

    centreOnDesktop(this);
}

void Tstartform::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawPixmap(rect(), picture_);
}

} // namespace orb
