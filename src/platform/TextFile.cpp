#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>

namespace orb {

namespace {

const char* const gb18030 = "GB18030";

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        // The decoder drops the mark itself.
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb(gb18030);
    return gb.decode(bytes);
}

QByteArray encodeGb18030(const QString& text)
{
    QStringEncoder encoder(gb18030);
    // The encoder does its work when its result becomes a byte array.
    const QByteArray bytes = encoder.encode(text);
    return bytes;
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TextFileError(QStringLiteral("文件读取失败：") + shownPath(path));
    return decodeText(file.readAll());
}

QStringList splitTextLines(const QString& text)
{
    QString joined = text;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    joined.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (joined.endsWith(QLatin1Char('\n')))
        joined.chop(1);
    if (joined.isEmpty())
        return {};
    return joined.split(QLatin1Char('\n'));
}

QStringList readTextLines(const QString& path)
{
    return splitTextLines(readTextFile(path));
}

void writeTextLines(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    if (!writeFileAtomically(path, encodeGb18030(text)))
        throw TextFileError(QStringLiteral("文件写入失败：") + shownPath(path));
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace orb
