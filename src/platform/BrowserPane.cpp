/*
 * Shows HTML pages and addresses in a widget, either with Qt WebEngine or with a plain
 * QTextBrowser. The create functions choose: the engine when it is built in and test mode is off,
 * otherwise the light pane. The test flag is shared by the whole process and read at creation, so
 * it has to be set before a pane is made; existing panes keep their kind. Callers then use
 * navigate or showHtml through the base class; navigate records the address and showHtml clears
 * it. Pages from outside get an engine page with scripts, plugins, new windows and downloads
 * turned off.
 */
#include "platform/BrowserPane.h"

#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#ifdef ORBWELL_WITH_WEBENGINE
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace orb {

namespace {

// Returns a reference, so setTestMode writes through the same function that the create calls read.
// The flag starts as false.
bool& testModeFlag()
{
    static bool on = false;
    return on;
}

// The layout makes the view follow the pane's size, and without margins it covers the pane
// completely.
void fill(QWidget* pane, QWidget* view)
{
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

#ifdef ORBWELL_WITH_WEBENGINE
// A page from outside: shown, never run.
class OutsidePage : public QWebEnginePage {
public:
    // The settings belong to this page alone, so other pages on the same profile keep theirs.
    OutsidePage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent)
    {
        QWebEngineSettings* s = settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        refusePageRequests(this);
        // Downloads are the profile's; only this page's are turned away here.
        connect(profile, &QWebEngineProfile::downloadRequested, this,
                [this](QWebEngineDownloadRequest* download) {
                    // The profile reports the downloads of all its pages, so the comparison leaves
                    // those of other pages alone. With the page as the connection's context, the
                    // handler goes when the page does.
                    if (download->page() == this)
                        download->cancel();
                });
    }

protected:
    // With no page to put it in, a link or script that asks for a new window opens nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override
    {
        // An empty list means no file was chosen, so an upload field on the page gets nothing.
        return {};
    }
};

class WebEnginePane : public BrowserPane {
public:
    WebEnginePane(QWidget* parent, ProfileSource profile, Pages pages)
        : BrowserPane(parent)
        , view_(new QWebEngineView(this))
    {
        // The page is the view's child: it goes with the pane, before its profile may.
        QWebEngineProfile* on = profile ? profile() : QWebEngineProfile::defaultProfile();
        // Three cases: an outside page is always an OutsidePage, on the default profile if none
        // was given; an own page with a profile source gets a plain page on that profile; an own
        // page without one keeps the page the view makes for itself.
        if (pages == Pages::Outside)
            view_->setPage(new OutsidePage(on, view_));
        else if (profile)
            view_->setPage(new QWebEnginePage(on, view_));
        fill(this, view_);
    }

    void navigate(const QUrl& url) override
    {
        // Holds the address that was asked for. Redirects and links followed inside the view don't
        // change it.
        url_ = url;
        view_->load(url);
    }

    void showHtml(const QString& html, const QUrl& baseUrl) override
    {
        // Content handed over as text has no address of its own; `baseUrl` only serves to resolve
        // its relative links.
        url_.clear();
        view_->setHtml(html, baseUrl);
    }

    QUrl url() const override { return url_; }

    bool showsFileKind(const QString& suffix) const override
    {
        // Pages, text and pictures. PDF goes to the desktop's viewer: the engine's own viewer
        // depends on its plugin settings, and a PDF it does not show is silently downloaded.
        static const QStringList kinds{QStringLiteral("htm"), QStringLiteral("html"),
                                       QStringLiteral("txt"), QStringLiteral("jpg"),
                                       QStringLiteral("jpeg"), QStringLiteral("png"),
                                       QStringLiteral("gif"), QStringLiteral("bmp")};
        // The comparison is exact, so the suffix must be in lower case and without a dot: "png"
        // matches, "PNG" and ".png" don't.
        return kinds.contains(suffix);
    }

private:
    QWebEngineView* view_;
    QUrl url_;
};
#endif

} // namespace

#ifdef ORBWELL_WITH_WEBENGINE
// Answers permission, file system and protocol handler requests with a refusal, without asking the
// user. The page is both sender and context, so the captured pointer can't outlive it.
void refusePageRequests(QWebEnginePage* page)
{
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature,
                                                    QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
}
#endif

BrowserPane::BrowserPane(QWidget* parent)
    : QWidget(parent)
{
}

BrowserPane::~BrowserPane() = default;

BrowserPane* BrowserPane::create(QWidget* parent, ProfileSource profile)
{
#ifdef ORBWELL_WITH_WEBENGINE
    if (!testModeFlag())
        return new WebEnginePane(parent, profile, Pages::Own);
#else
    Q_UNUSED(profile)
#endif
    return new LightBrowserPane(parent);
}

BrowserPane* BrowserPane::create(QWidget* parent, Pages pages)
{
#ifdef ORBWELL_WITH_WEBENGINE
    if (!testModeFlag())
        return new WebEnginePane(parent, nullptr, pages);
#else
    Q_UNUSED(pages)
#endif
    // The light pane runs no script and reads only the file it is sent to.
    return new LightBrowserPane(parent);
}

void BrowserPane::setTestMode(bool on)
{
    testModeFlag() = on;
}

bool BrowserPane::testMode()
{
    return testModeFlag();
}

LightBrowserPane::LightBrowserPane(QWidget* parent)
    : BrowserPane(parent)
    , view_(new QTextBrowser(this))
{
    view_->setFrameShape(QFrame::NoFrame);
    // Stops the browser from loading a clicked link by itself; the handler below decides where it
    // goes.
    view_->setOpenLinks(false);
    fill(this, view_);
    // Links inside a local page: local pages stay here, web and mail addresses go to the desktop.
    connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = url_.resolved(link);
        if (target.isLocalFile())
            navigate(target);
        else
            Shell::openUrl(target);
    });
}

void LightBrowserPane::navigate(const QUrl& url)
{
    url_ = url;
    html_.clear();
    // Each request is recorded, even one that ends in an empty pane.
    history_.append(url);
    // Web addresses, folders and missing files fail this test and fall through to the clear below.
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            // Set before the HTML, so that relative picture paths are looked up beside the page.
            view_->document()->setBaseUrl(url);
            view_->setHtml(QString::fromUtf8(file.readAll()));
            return;
        }
    }
    // Drops the previous page, so it can't be taken for the new address, which url_ already holds.
    view_->clear();
}

bool LightBrowserPane::showsFileKind(const QString& suffix) const
{
    // Narrower than the engine's list: text files and pictures are not claimed here.
    return suffix == u"htm" || suffix == u"html";
}

void LightBrowserPane::showHtml(const QString& html, const QUrl& baseUrl)
{
    url_.clear();
    // Kept beside the view as it was handed in; the next navigate empties it. No history entry is
    // added for such content.
    html_ = html;
    view_->document()->setBaseUrl(baseUrl);
    view_->setHtml(html);
}

} // namespace orb
