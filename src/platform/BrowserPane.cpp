#include "platform/BrowserPane.h"

#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#ifdef ORBWELL_WITH_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

namespace orb {

namespace {

bool& testModeFlag()
{
    static bool on = false;
    return on;
}

void fill(QWidget* pane, QWidget* view)
{
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

#ifdef ORBWELL_WITH_WEBENGINE
class WebEnginePane : public BrowserPane {
public:
    WebEnginePane(QWidget* parent, ProfileSource profile)
        : BrowserPane(parent)
        , view_(new QWebEngineView(this))
    {
        // The page is the view's child: it goes with the pane, before its profile may.
        if (profile)
            view_->setPage(new QWebEnginePage(profile(), view_));
        fill(this, view_);
    }

    void navigate(const QUrl& url) override
    {
        url_ = url;
        view_->load(url);
    }

    void showHtml(const QString& html, const QUrl& baseUrl) override
    {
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
        return kinds.contains(suffix);
    }

private:
    QWebEngineView* view_;
    QUrl url_;
};
#endif

} // namespace

BrowserPane::BrowserPane(QWidget* parent)
    : QWidget(parent)
{
}

BrowserPane::~BrowserPane() = default;

BrowserPane* BrowserPane::create(QWidget* parent, ProfileSource profile)
{
#ifdef ORBWELL_WITH_WEBENGINE
    if (!testModeFlag())
        return new WebEnginePane(parent, profile);
#else
    Q_UNUSED(profile)
#endif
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
    history_.append(url);
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            view_->document()->setBaseUrl(url);
            view_->setHtml(QString::fromUtf8(file.readAll()));
            return;
        }
    }
    view_->clear();
}

bool LightBrowserPane::showsFileKind(const QString& suffix) const
{
    return suffix == u"htm" || suffix == u"html";
}

void LightBrowserPane::showHtml(const QString& html, const QUrl& baseUrl)
{
    url_.clear();
    html_ = html;
    view_->document()->setBaseUrl(baseUrl);
    view_->setHtml(html);
}

} // namespace orb
