/*
 * Scrolls short text labels to the left on one shared timer and turns mouse clicks on them into
 * stop, restart and hide. A fixed table of lanes, looked up by a label's objectName, gives the
 * positions; addLabel pairs a label with its lane and installs the event filter that feeds
 * labelClick and labelDblClick. Nothing moves until openLine or a click starts the timer, and
 * openLine reaches only labels added before it.
 */
#include "core/mainwindow/Marquee.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace orb {

const QList<MarqueeLane>& marqueeLanes()
{
    static const QList<MarqueeLane> lanes = {
        {QStringLiteral("Label261"), QStringLiteral("opportunity"), 350, -329, 350, 10},
        {QStringLiteral("Label262"), QStringLiteral("custfollow"), 350, -329, 350, 20},
        {QStringLiteral("Label263"), QStringLiteral("develope"), 350, -329, 350, 10},
        {QStringLiteral("Label268"), QStringLiteral("collection"), 350, -329, 350, 10},
        {QStringLiteral("Label269"), QStringLiteral("source"), 310, -289, 310, 10},
        {QStringLiteral("Label3"), QStringLiteral("opportunity"), 350, -289, 310, 10},
        {QStringLiteral("Label1"), QStringLiteral("custfollow"), 350, -289, 310, 20},
        {QStringLiteral("Label2"), QStringLiteral("orders"), 350, -289, 310, 20},
    };
    return lanes;
}

const MarqueeLane* marqueeLane(const QString& labelName)
{
    for (const MarqueeLane& lane : marqueeLanes()) {
        if (lane.label == labelName)
            return &lane;
    }
    return nullptr;
}

int marqueeStep(int left, const MarqueeLane& lane)
{
    const int moved = left - 10;
    // The test comes after the move, so the edge itself is still reached: with wrapBelow -329 a
    // label at -319 goes to -329 and stays there, while one at -320 would get to -330 and jumps to
    // wrapTo, 350.
    return moved < lane.wrapBelow ? lane.wrapTo : moved;
}

QString Marquee::defaultLine()
{
    return QStringLiteral("商机多多，订单也多多呵，各位努力呵。");
}

Marquee::Marquee(QObject* parent)
    : QObject(parent)
    , timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(interval);
    connect(timer_, &QTimer::timeout, this, &Marquee::Timer1Timer);
}

Marquee::~Marquee() = default;

bool Marquee::addLabel(QLabel* label)
{
    const MarqueeLane* lane = label ? marqueeLane(label->objectName()) : nullptr;
    // Refuses a null label, a name without a lane and a name label() already finds. The this-> is
    // needed because the parameter hides the method.
    if (!lane || this->label(lane->label))
        return false;
    if (label->text().isEmpty())
        label->setText(defaultLine());
    label->installEventFilter(this);
    entries_.append({label, lane});
    return true;
}

QLabel* Marquee::label(const QString& labelName) const
{
    for (const Entry& entry : entries_) {
        if (entry.lane->label == labelName)
            return entry.label;
    }
    return nullptr;
}

void Marquee::openLine(const QString& labelName, const QString& text)
{
    for (const Entry& entry : entries_) {
        if (entry.lane->label != labelName || !entry.label)
            continue;
        entry.label->setText(text.trimmed());
        entry.label->adjustSize();
        entry.label->move(entry.lane->start, entry.label->y());
        entry.label->show();
        timer_->start();
    }
}

bool Marquee::running() const
{
    return timer_->isActive();
}

void Marquee::Timer1Timer()
{
    for (const Entry& entry : entries_) {
        // The QPointer turns null when the label is deleted elsewhere; its entry stays in the list
        // and is skipped.
        if (entry.label)
            entry.label->move(marqueeStep(entry.label->x(), *entry.lane), entry.label->y());
    }
}

void Marquee::labelClick(QLabel* label)
{
    const Entry* entry = find(label);
    if (!entry)
        return;
    if (!timer_->isActive()) {
        timer_->start();
        return;
    }
    timer_->stop();
    // Only the clicked label is parked; the others stop where they are and go on from there at the
    // next start.
    label->move(entry->lane->park, label->y());
}

void Marquee::labelDblClick(QLabel* label)
{
    if (find(label))
        label->hide();
}

const Marquee::Entry* Marquee::find(const QLabel* label) const
{
    for (const Entry& entry : entries_) {
        if (entry.label && entry.label == label)
            return &entry;
    }
    return nullptr;
}

bool Marquee::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A new press ends the wait for a double click's release, so a release that got lost
        // cannot swallow the next click.
        releaseAfterDoubleClick_ = nullptr;
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (releaseAfterDoubleClick_ == label)
                releaseAfterDoubleClick_ = nullptr;
            else if (label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                labelClick(label);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            releaseAfterDoubleClick_ = label;
            // The first click's release has already gone through labelClick, so the timer has been
            // toggled once before the label is hidden.
            labelDblClick(label);
        }
        break;
    default:
        break;
    }
    // False lets the label handle the event as well.
    return false;
}

} // namespace orb
