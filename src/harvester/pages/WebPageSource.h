#pragma once

#include "harvester/pages/PageSource.h"

#include <QUrl>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;

namespace orb {

// The profile every page of Fernhook uses: off the record, so that a site login lasts for the
// program run and nothing of it is written to disk. Made on first use (the main window needs no
// engine); every page must be gone before it is released.
QWebEngineProfile* harvesterWebProfile();
void releaseHarvesterWebProfile();

// The hidden browser of the run window: a web engine page that is never shown. The page may
// not lead anywhere but to web pages: it opens no windows, downloads nothing, is granted no
// permission and shows no script dialog (one would stall the walk).
class WebPageSource : public PageSource {
    Q_OBJECT
public:
    explicit WebPageSource(QObject* parent = nullptr);
    ~WebPageSource() override;

    void readLinks(std::function<void(const QStringList&)> done) override;
    void readHtml(std::function<void(const QString&)> done) override;

    QWebEnginePage* page() const { return page_; }

protected:
    void startLoad(const QUrl& url) override;
    void abortLoad() override;

private:
    // The page's own load (inner frames never report here) as the run sees it.
    void loadingChanged(const QWebEngineLoadingInfo& info);
    // Hands the address waiting to the engine once it is not loading anything else.
    void sendWaiting();

    QWebEnginePage* page_;
    QUrl waiting_;          // asked for, not yet handed to the engine
    bool sent_ = false;     // what the engine says now is of the load handed to it
    bool loadedOk_ = false; // the page holds a loaded document
    quint64 loads_ = 0;
};

} // namespace orb
