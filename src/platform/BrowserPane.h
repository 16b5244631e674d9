#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QWebEnginePage;
class QWebEngineProfile;

namespace orb {

// A web page shown inside a window (the start page, the online pages, sales documents).
//
// The program shows pages with Qt WebEngine. In test mode, and in builds without the engine,
// panes are light panes: they render local HTML files with Qt's rich-text browser, never reach
// the network, and remember where they were sent.
class BrowserPane : public QWidget {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent = nullptr);
    ~BrowserPane() override;

    virtual void navigate(const QUrl& url) = 0;
    // Shows a page made here (a short note) instead of an address.
    virtual void showHtml(const QString& html, const QUrl& baseUrl = {}) = 0;
    // The address last navigated to; empty while a page made here is shown.
    virtual QUrl url() const = 0;
    // Whether a local file with this suffix (lower case: "html", "pdf") shows in the pane; other
    // local documents go to the desktop's program.
    virtual bool showsFileKind(const QString& suffix) const = 0;

    // Gives the engine profile a pane's pages live on; asked only when an engine pane is made.
    using ProfileSource = QWebEngineProfile* (*)();

    // Whose pages a pane shows. The program's own (the start page, the help) may run their
    // scripts. Documents and pages from elsewhere (a sales document any rep can register) are
    // shown as they are written and nothing more: no script, no access to local files or from
    // a local page to the web, every permission request denied, no new windows, no downloads.
    enum class Pages { Own, Outside };

    // The pane this run uses: the engine's, or a light pane in test mode and without the engine.
    // An engine pane's pages live on `profile`'s profile, else on the engine's default one.
    static BrowserPane* create(QWidget* parent = nullptr, ProfileSource profile = nullptr);
    static BrowserPane* create(QWidget* parent, Pages pages);

    static void setTestMode(bool on);
    static bool testMode();
};

// Turns away everything a page of the engine asks of the user's machine: permissions (camera,
// location, notifications, …), access to its files, protocol handlers. (Builds with the engine.)
void refusePageRequests(QWebEnginePage* page);

// The light pane: local files and pages made here only.
class LightBrowserPane : public BrowserPane {
    Q_OBJECT
public:
    explicit LightBrowserPane(QWidget* parent = nullptr);

    void navigate(const QUrl& url) override;
    void showHtml(const QString& html, const QUrl& baseUrl = {}) override;
    QUrl url() const override { return url_; }
    // Its rich-text view shows HTML pages only.
    bool showsFileKind(const QString& suffix) const override;

    // Every address navigated to, in order, and the last page made here.
    const QList<QUrl>& history() const { return history_; }
    QString shownHtml() const { return html_; }
    QTextBrowser* view() const { return view_; }

private:
    QTextBrowser* view_;
    QUrl url_;
    QList<QUrl> history_;
    QString html_;
};

} // namespace orb
