#pragma once

#include "harvester/extract/FieldExtraction.h"

#include <QObject>
#include <QStringList>

#include <exception>

namespace orb {

// "3. 进行提取" on the GUI thread: one page file per turn of the event loop, so the window
// stays usable and a stop (or the window closing) ends the walk between two pages. The fields
// and the separator are those of the start. A run ends exactly once with `finished`.
class ExtractionRun : public QObject {
    Q_OBJECT
public:
    explicit ExtractionRun(QObject* parent = nullptr);
    ~ExtractionRun() override;

    static QString processingStatus(const QString& file); // " 正在处理 - " … "，请稍候..."

    // Starts with the header line; each of `files` adds its row.
    void start(const QStringList& files, const QList<ExtractField>& fields,
               const QString& separator);
    void stop();
    bool isRunning() const { return running_; }
    // Whether the last run went through all its files.
    bool completed() const { return completed_; }
    // The result rows, the header first.
    const QStringList& rows() const { return rows_; }
    // What ended the last run early (a page that cannot be read), or null.
    std::exception_ptr error() const { return error_; }

Q_SIGNALS:
    void statusChanged(const QString& text);
    void finished();

private:
    void next();
    void finish();

    QStringList files_;
    QList<ExtractField> fields_;
    QString separator_;
    QStringList rows_;
    int file_ = 0;
    bool running_ = false;
    bool completed_ = false;
    quint64 generation_ = 0;
    std::exception_ptr error_;
};

} // namespace orb
