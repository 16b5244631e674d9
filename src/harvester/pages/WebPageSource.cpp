#include "harvester/pages/WebPageSource.h"

#include "platform/BrowserPane.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <utility>

namespace orb {

namespace {

QPointer<QWebEngineProfile>& profileHolder()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

// The links as the page's own document lists them, read in a world of our own so that the
// page's scripts cannot change what the walk sees.
const char* const linksScript =
    "Array.prototype.map.call(document.links, function (link) { return String(link.href); })";

class HiddenPage : public QWebEnginePage {
public:
    HiddenPage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent)
    {
        refusePageRequests(this);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (PageSource::isLoadable(url))
            return true;
        // Inner frames may show their own inline documents; nothing else leaves the web.
        return !isMainFrame && url == QUrl(QStringLiteral("about:srcdoc"));
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override
    {
        return false;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override
    {
        return {};
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {
    }
};

} // namespace

QWebEngineProfile* harvesterWebProfile()
{
    QPointer<QWebEngineProfile>& profile = profileHolder();
    if (!profile) {
        // A profile without a storage name keeps everything in memory.
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        QWebEngineSettings* settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
    }
    return profile;
}

void releaseHarvesterWebProfile()
{
    delete profileHolder().data();
}

WebPageSource::WebPageSource(QObject* parent)
    : PageSource(parent)
    , page_(new HiddenPage(harvesterWebProfile(), this))
{
    connect(page_, &QWebEnginePage::loadingChanged, this, &WebPageSource::loadingChanged);
}

WebPageSource::~WebPageSource()
{
    // The page goes before its profile may.
    delete page_;
}

void WebPageSource::loadingChanged(const QWebEngineLoadingInfo& info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (sent_) {
        // The page stopping itself leaves the load to its time-out.
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
            return;
        sent_ = false;
        const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        loadedOk_ = ok;
        if (ok && isLoading())
            QApplication::beep();
        reportLoaded(ok);
        return;
    }
    // The end of a load that was stopped or replaced: the engine may be free for the address
    // waiting (handed over from the event loop, not from inside the engine's own report).
    if (!waiting_.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, load = loads_] {
                if (load == loads_)
                    sendWaiting();
            },
            Qt::QueuedConnection);
    }
}

void WebPageSource::startLoad(const QUrl& url)
{
    const quint64 load = ++loads_;
    sent_ = false;
    waiting_.clear();
    // Another place in the loaded document is no new load, and the engine says nothing of it.
    if (loadedOk_ && url.hasFragment()
        && url.adjusted(QUrl::RemoveFragment) == page_->url().adjusted(QUrl::RemoveFragment)) {
        QMetaObject::invokeMethod(
            this,
            [this, load] {
                if (load == loads_)
                    reportLoaded(true);
            },
            Qt::QueuedConnection);
        return;
    }
    loadedOk_ = false;
    waiting_ = url;
    sendWaiting();
}

void WebPageSource::sendWaiting()
{
    if (waiting_.isEmpty())
        return;
    // A load begun while the engine is still busy with an earlier one (the run window's empty
    // page at the engine's first start, a page still fetching its pictures) shares that load's
    // one start and one end: the end may be the earlier page's, and the page asked for then
    // goes on without a word. So the earlier load is stopped, and its end awaited if need be.
    if (page_->isLoading()) {
        page_->triggerAction(QWebEnginePage::Stop);
        if (page_->isLoading())
            return;
    }
    // The engine's word on its loads comes through the event queue: what it said of earlier
    // loads is queued before this mark, what it says of this one after it.
    // (A zero timer, as the engine's own reports use.)
    QTimer::singleShot(0, this, [this, load = loads_] {
        if (load == loads_)
            sent_ = true;
    });
    page_->load(std::exchange(waiting_, QUrl()));
}

void WebPageSource::abortLoad()
{
    ++loads_;
    sent_ = false;
    waiting_.clear();
    loadedOk_ = false;
    page_->triggerAction(QWebEnginePage::Stop);
}

void WebPageSource::readLinks(std::function<void(const QStringList&)> done)
{
    const QPointer<WebPageSource> self(this);
    page_->runJavaScript(QString::fromLatin1(linksScript), QWebEngineScript::ApplicationWorld,
                         [self, done = std::move(done)](const QVariant& result) {
                             if (self)
                                 done(result.toStringList());
                         });
}

void WebPageSource::readHtml(std::function<void(const QString&)> done)
{
    const QPointer<WebPageSource> self(this);
    page_->toHtml([self, done = std::move(done)](const QString& html) {
        if (self)
            done(html);
    });
}

} // namespace orb
