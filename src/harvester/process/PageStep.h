#pragma once

#include "harvester/pages/PageSource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace orb {

// A step of the run window that walks pages in the hidden browser, one page at a time, on the
// GUI thread: nothing waits, every page's end comes back as a call, so the window stays
// responsive and a stop takes effect at once. A step ends exactly once with `finished`, and
// keeps what ended it early.
class PageStep : public QObject {
    Q_OBJECT
public:
    explicit PageStep(PageSource& pages, QObject* parent = nullptr);
    ~PageStep() override;

    // Ends a running step where it is: the page being loaded or read gives nothing.
    void stop();
    bool isRunning() const { return running_; }
    // What ended the last run early (a folder or file that cannot be written), or null.
    std::exception_ptr error() const { return error_; }

    static QString openingStatus(const QString& address); // " 正在打开网页 - " …

Q_SIGNALS:
    void statusChanged(const QString& text);
    void finished();

protected:
    // Marks a new run; a running one is stopped first.
    void begin();
    void finish();
    // Runs a piece of the step; a failure ends it with its error.
    void guarded(const std::function<void()>& piece);
    // Loads a page; its end comes to pageLoaded() while this run lasts.
    void loadPage(const QString& address);
    virtual void pageLoaded(PageSource::LoadEnd end) = 0;
    // The loaded page's links or HTML, handed on (guarded) only while this run lasts.
    void readLinks(std::function<void(const QStringList&)> then);
    void readHtml(std::function<void(const QString&)> then);

    PageSource& pages_;

private:
    // Wraps a read's continuation so that it reaches only the run that asked for it.
    template <typename T>
    std::function<void(const T&)> forThisRun(std::function<void(const T&)> then);

    bool running_ = false;
    quint64 generation_ = 0;
    std::exception_ptr error_;
};

} // namespace orb
