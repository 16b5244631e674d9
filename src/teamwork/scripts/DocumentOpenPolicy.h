#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace orb {

// What may open a sales document's `root`. Documents are written by any rep and shared with
// every rep, so a root opens only as a web page or as an existing document file, never as a
// program or script the desktop would run.
struct DocumentOpening {
    enum class Kind { WebPage, LocalFile, Refused };
    Kind kind = Kind::Refused;
    QUrl url;        // WebPage: the http/https address
    QString path;    // LocalFile: the file
    QString refusal; // Refused: 不能打开这个文件：<root>
};

class DocumentOpenPolicy {
public:
    // The verdict on a root (trimmed here). The caller opens a web page through Shell::openUrl
    // (or a pane) and a local file through Shell::openLocalFile (or a pane that shows its kind).
    static DocumentOpening judge(const QString& root);

    // pdf, doc, docx, … : the suffixes a local document may have (lower case).
    static const QStringList& documentSuffixes();
    static QString refusal(const QString& root);
};

} // namespace orb
