/*
 * Holds the run state that steps sharing one page source rely on. Each begin() and finish() moves
 * generation_ on, and a read's continuation keeps the value it started with, so an answer arriving
 * after its run has ended is dropped. Loads are filtered by running_ alone.
 */
#include "harvester/process/PageStep.h"

#include <QPointer>

namespace orb {

PageStep::PageStep(PageSource& pages, QObject* parent)
    : QObject(parent)
    , pages_(pages)
{
    // The window's steps share one browser; only the running one hears its loads.
    connect(&pages_, &PageSource::loadEnded, this, [this](PageSource::LoadEnd end) {
        if (running_)
            guarded([&] { pageLoaded(end); });
    });
}

PageStep::~PageStep() = default;

QString PageStep::openingStatus(const QString& address)
{
    return QStringLiteral(" 正在打开网页 - ") + address + QStringLiteral(" 请稍候... ");
}

void PageStep::begin()
{
    stop();
    ++generation_;
    running_ = true;
    error_ = nullptr;
}

void PageStep::stop()
{
    // An idle step emits no second finished().
    if (running_)
        finish();
}

void PageStep::finish()
{
    // Cleared before pages_.stop(), so that a loadEnded sent from inside that call is ignored.
    running_ = false;
    ++generation_;
    pages_.stop();
    Q_EMIT finished();
}

void PageStep::guarded(const std::function<void()>& piece)
{
    try {
        piece();
    } catch (...) {
        // Stored before finish(), because listeners to finished() read error() at once.
        error_ = std::current_exception();
        finish();
    }
}

void PageStep::loadPage(const QString& address)
{
    Q_EMIT statusChanged(openingStatus(address));
    pages_.load(address);
}

template <typename T>
std::function<void(const T&)> PageStep::forThisRun(std::function<void(const T&)> then)
{
    const quint64 generation = generation_;
    const QPointer<PageStep> self(this);
    return [self, generation, then = std::move(then)](const T& read) {
        // The step may have been deleted while the read was pending, so self is tested before its
        // members.
        if (!self || !self->running_ || self->generation_ != generation)
            return;
        self->guarded([&] { then(read); });
    };
}

void PageStep::readLinks(std::function<void(const QStringList&)> then)
{
    pages_.readLinks(forThisRun(std::move(then)));
}

void PageStep::readHtml(std::function<void(const QString&)> then)
{
    pages_.readHtml(forThisRun(std::move(then)));
}

} // namespace orb
