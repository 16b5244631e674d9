/*
 * Builds result rows from a list of page files without blocking the event loop. start resets the
 * state and calls next, which handles one file and queues itself again, until the files run out, a
 * page throws or stop is called. With no files, finished is emitted before start returns.
 */
#include "harvester/extract/ExtractionRun.h"

#include <QDir>
#include <QTimer>

namespace orb {

ExtractionRun::ExtractionRun(QObject* parent)
    : QObject(parent)
{
}

ExtractionRun::~ExtractionRun() = default;

QString ExtractionRun::processingStatus(const QString& file)
{
    return QStringLiteral(" 正在处理 - ") + QDir::toNativeSeparators(file)
         + QStringLiteral("，请稍候...");
}

void ExtractionRun::start(const QStringList& files, const QList<ExtractField>& fields,
                          const QString& separator)
{
    stop();
    files_ = files;
    fields_ = fields;
    separator_ = separator;
    rows_ = QStringList{headerRow(fields, separator)};
    file_ = 0;
    error_ = nullptr;
    completed_ = false;
    running_ = true;
    ++generation_;
    next();
}

void ExtractionRun::stop()
{
    if (running_)
        finish();
}

void ExtractionRun::next()
{
    if (file_ >= files_.size()) {
        completed_ = true;
        finish();
        return;
    }
    const QString file = files_.at(file_++);
    Q_EMIT statusChanged(processingStatus(file));
    try {
        addPageRow(rows_, readPageText(file), fields_, separator_);
    } catch (...) {
        error_ = std::current_exception();
        finish();
        return;
    }
    // The next page after the events that came meanwhile; a stop in between ends the run.
    const quint64 generation = generation_;
    QTimer::singleShot(0, this, [this, generation] {
        // A new run may have started before this timer fires, and running_ is then true again;
        // only the generation number tells the old run's timer from the new one's.
        if (running_ && generation == generation_)
            next();
    });
}

void ExtractionRun::finish()
{
    running_ = false;
    ++generation_;
    Q_EMIT finished();
}

} // namespace orb
