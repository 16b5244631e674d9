#pragma once

#include "harvester/process/PageStep.h"
#include "platform/UserRefusal.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace orb {

// A saved page could not be written: "保存 HTML 文件失败    ".
class PageFileError : public UserRefusal {
public:
    PageFileError();
};

// The task folder's file of the n-th address: "HTML/" + n + ".Htm".
QString htmlPageFile(const QString& taskFolder, int number);
// Writes a page as the browser holds it: UTF-8 behind a byte-order mark (which outranks the
// page's own charset declaration when the file is opened again), atomically, replacing an older
// file. Throws PageFileError.
void saveHtmlPage(const QString& file, const QString& html);

// "保存网页": the pages of a task's address list, each loaded in the page source and saved as
// its numbered file, from the one after `SaveCurrent` to the last address (the list's summary
// line is never fetched).
//
// `SaveCurrent` moves after each page: a saved one, or one that could not be loaded (failed,
// timed out, refused), which is left unsaved so that one dead page cannot block the task; the
// step names those at its end. A stop ends the step without saving or counting the page in
// hand; a page that cannot be written ends it with PageFileError, the page not counted.
class PageSaver : public PageStep {
    Q_OBJECT
public:
    // Writes `SaveCurrent` into the task row; false when the database refused it.
    using CounterPost = std::function<bool(int saveCurrent)>;

    struct UnsavedPage {
        int number;
        QString address;
    };

    explicit PageSaver(PageSource& pages, QObject* parent = nullptr);
    ~PageSaver() override;

    // Whether a list of `lines` lines (its summary included) has pages after `saveCurrent`.
    static bool hasPagesLeft(int lines, int saveCurrent);

    // Starts saving the pages of the list's `lines` after `saveCurrent`; `finished` follows.
    void start(const QStringList& lines, int saveCurrent, const QString& taskFolder,
               CounterPost post);

    // The pages of the last run that could not be loaded, and so were not saved.
    const QList<UnsavedPage>& unsavedPages() const { return unsaved_; }

    static QString savingStatus(); // " 正在保存网页到文件，请稍候... "

Q_SIGNALS:
    // `SaveCurrent` has moved to `number`.
    void progressed(int number);

protected:
    void pageLoaded(PageSource::LoadEnd end) override;

private:
    void nextPage();
    void save(const QString& html);
    void counted();

    QStringList addresses_;
    QString folder_;
    CounterPost post_;
    int page_ = 0; // the page in hand, from 1
    QList<UnsavedPage> unsaved_;
};

} // namespace orb
