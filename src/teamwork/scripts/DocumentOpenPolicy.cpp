#include "teamwork/scripts/DocumentOpenPolicy.h"

#include <QFileInfo>

namespace orb {

namespace {

bool isOpenableDocumentFile(const QFileInfo& file)
{
    return file.isFile()
           && DocumentOpenPolicy::documentSuffixes().contains(file.suffix().toLower());
}

} // namespace

const QStringList& DocumentOpenPolicy::documentSuffixes()
{
    static const QStringList suffixes{
        QStringLiteral("pdf"),  QStringLiteral("doc"),  QStringLiteral("docx"),
        QStringLiteral("xls"),  QStringLiteral("xlsx"), QStringLiteral("ppt"),
        QStringLiteral("pptx"), QStringLiteral("wps"),  QStringLiteral("et"),
        QStringLiteral("dps"),  QStringLiteral("txt"),  QStringLiteral("rtf"),
        QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("gif"),
        QStringLiteral("bmp")};
    return suffixes;
}

QString DocumentOpenPolicy::refusal(const QString& root)
{
    return QStringLiteral("不能打开这个文件：") + root;
}

DocumentOpening DocumentOpenPolicy::judge(const QString& rawRoot)
{
    const QString root = rawRoot.trimmed();
    DocumentOpening out;
    out.refusal = refusal(root);
    if (root.isEmpty())
        return out;

    const QUrl url(root, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https")) {
        if (!url.host().isEmpty()) {
            out.kind = DocumentOpening::Kind::WebPage;
            out.url = url;
        }
        return out;
    }

    // A local path, written as a path or as a file: address; any other scheme (javascript:,
    // a Windows drive) names nothing here.
    QString path;
    if (root.startsWith(u'/'))
        path = root;
    else if (scheme == u"file" && url.isValid())
        path = url.toLocalFile();
    if (path.isEmpty())
        return out;
    // The name and, for a link, the file it leads to must both be documents: the desktop picks
    // the program by either.
    const QFileInfo named(path);
    if (!isOpenableDocumentFile(named))
        return out;
    if (named.isSymLink() && !isOpenableDocumentFile(QFileInfo(named.canonicalFilePath())))
        return out;
    out.kind = DocumentOpening::Kind::LocalFile;
    out.path = named.absoluteFilePath();
    return out;
}

} // namespace orb
