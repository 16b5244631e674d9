#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace orb {

// The hidden browser that fetches the pages of a task: one page at a time, loaded, then read.
//
// Only web pages are loaded (http and https, and the empty page "about:blank"); any other
// address is refused without loading. A load that has not ended after the time-out is stopped
// and reported as timed out, so one dead server cannot hold a walk for ever.
class PageSource : public QObject {
    Q_OBJECT
public:
    enum class LoadEnd { Finished, Failed, TimedOut, Refused };
    Q_ENUM(LoadEnd)

    static constexpr int defaultTimeoutMs = 60000;

    explicit PageSource(QObject* parent = nullptr);
    ~PageSource() override;

    // A web page's address: http or https with a host.
    static bool isWebPage(const QUrl& url);
    // The addresses the source loads: web pages and the empty page.
    static bool isLoadable(const QUrl& url);

    // Starts loading an address; a load still running is stopped first and reports nothing.
    // Exactly one loadEnded follows, never from inside this call, unless stop() or another
    // load() comes first.
    void load(const QString& address);
    // Stops a running load; it reports nothing.
    void stop();
    bool isLoading() const { return loading_; }
    // The address of the last load asked for.
    QString address() const { return address_; }

    void setTimeout(int ms) { timeoutMs_ = ms; }
    int timeout() const { return timeoutMs_; }

    // The links of the loaded page (`<a>` and `<area>` with an address, scripts' ones included),
    // as absolute addresses in document order.
    virtual void readLinks(std::function<void(const QStringList&)> done) = 0;
    // The loaded document as HTML, as the page holds it after its scripts ran.
    virtual void readHtml(std::function<void(const QString&)> done) = 0;

Q_SIGNALS:
    void loadEnded(orb::PageSource::LoadEnd end);

protected:
    virtual void startLoad(const QUrl& url) = 0;
    virtual void abortLoad() = 0;
    // The browser's word on the running load; nothing happens when no load is running (a late
    // word on a load that was stopped or replaced).
    void reportLoaded(bool ok);

private:
    void end(LoadEnd how);

    QTimer timer_;
    QString address_;
    bool loading_ = false;
    int timeoutMs_ = defaultTimeoutMs;
    // Counts the loads, so that a queued refusal of an earlier one is dropped.
    quint64 generation_ = 0;
};

} // namespace orb
