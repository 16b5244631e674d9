/*
 * Walks the address list through callbacks, not a blocking loop: nextPage() requests a load,
 * pageLoaded() asks for the HTML, save() writes it, and counted() posts the number and calls
 * nextPage() again. page_ carries the page in hand between them. The walk ends when the addresses
 * run out, the post is refused, or an exception reaches guarded().
 */
#include "harvester/process/PageSaver.h"

#include "harvester/process/TaskFolder.h"
#include "platform/TextFile.h"

namespace orb {

PageFileError::PageFileError()
    : UserRefusal(QStringLiteral("保存 HTML 文件失败    "))
{
}

QString htmlPageFile(const QString& taskFolder, int number)
{
    // The extension is spelt so: names are case-sensitive here.
    return htmlFolder(taskFolder) + QString::number(number) + QStringLiteral(".Htm");
}

void saveHtmlPage(const QString& file, const QString& html)
{
    if (!writeFileAtomically(file, QByteArray("\xEF\xBB\xBF") + html.toUtf8()))
        throw PageFileError();
}

PageSaver::PageSaver(PageSource& pages, QObject* parent)
    : PageStep(pages, parent)
{
}

PageSaver::~PageSaver() = default;

bool PageSaver::hasPagesLeft(int lines, int saveCurrent)
{
    // Of 6 lines the last is the summary, so a counter of 4 leaves page 5 and a counter of 5
    // leaves nothing.
    return saveCurrent < lines - 1;
}

QString PageSaver::savingStatus()
{
    return QStringLiteral(" 正在保存网页到文件，请稍候... ");
}

void PageSaver::start(const QStringList& lines, int saveCurrent, const QString& taskFolder,
                      CounterPost post)
{
    begin();
    addresses_ = lines.mid(0, lines.size() - 1);
    folder_ = taskFolder;
    post_ = std::move(post);
    page_ = std::max(saveCurrent, 0);
    unsaved_.clear();
    guarded([this] { nextPage(); });
}

void PageSaver::nextPage()
{
    if (page_ >= addresses_.size()) {
        finish();
        return;
    }
    // Until here page_ is the number of pages done: after 3 the next is page 4, at index 3.
    ++page_;
    loadPage(addresses_.at(page_ - 1));
}

void PageSaver::pageLoaded(PageSource::LoadEnd end)
{
    if (end != PageSource::LoadEnd::Finished) {
        unsaved_.append({page_, addresses_.at(page_ - 1)});
        counted();
        return;
    }
    Q_EMIT statusChanged(savingStatus());
    readHtml([this](const QString& html) { save(html); });
}

void PageSaver::save(const QString& html)
{
    ensureFolder(htmlFolder(folder_));
    saveHtmlPage(htmlPageFile(folder_, page_), html);
    counted();
}

void PageSaver::counted()
{
    // The file is written before its number is posted, so a refused post means the next run
    // fetches that page again.
    if (!post_(page_)) {
        finish();
        return;
    }
    Q_EMIT progressed(page_);
    nextPage();
}

} // namespace orb
