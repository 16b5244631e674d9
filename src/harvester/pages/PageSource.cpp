/*
 * Runs one page load at a time under a time-out and reports how it ended. load checks the address
 * and starts the timer before the subclass's startLoad; the subclass answers through reportLoaded,
 * and whichever of answer and timer comes first ends the load.
 */
#include "harvester/pages/PageSource.h"

namespace orb {

PageSource::PageSource(QObject* parent)
    : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!loading_)
            return;
        abortLoad();
        end(LoadEnd::TimedOut);
    });
}

PageSource::~PageSource() = default;

bool PageSource::isWebPage(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool PageSource::isLoadable(const QUrl& url)
{
    return isWebPage(url) || url == QUrl(QStringLiteral("about:blank"));
}

void PageSource::load(const QString& address)
{
    stop();
    ++generation_;
    address_ = address;
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!isLoadable(url)) {
        const quint64 refused = generation_;
        // Queued, so that the caller gets the refusal after load has returned; a later load or
        // stop changes the number and drops it.
        QMetaObject::invokeMethod(
            this,
            [this, refused] {
                if (refused == generation_)
                    Q_EMIT loadEnded(LoadEnd::Refused);
            },
            Qt::QueuedConnection);
        return;
    }
    loading_ = true;
    timer_.start(timeoutMs_);
    startLoad(url);
}

void PageSource::stop()
{
    ++generation_;
    if (!loading_)
        return;
    // Cleared before the abort, so that a report the abort sets off is ignored.
    loading_ = false;
    timer_.stop();
    abortLoad();
}

void PageSource::reportLoaded(bool ok)
{
    if (loading_)
        end(ok ? LoadEnd::Finished : LoadEnd::Failed);
}

void PageSource::end(LoadEnd how)
{
    // The state is settled before the signal, so a slot may start the next load at once.
    loading_ = false;
    timer_.stop();
    Q_EMIT loadEnded(how);
}

} // namespace orb
