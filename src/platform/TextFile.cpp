/*
 * Finds out the encoding of text it reads and writes text back in GB18030. Detection works on
 * bytes held whole or on a device read in pieces, with the same order of tests, so that both reach
 * the same choice. For writing, lines are joined and encoded, and the bytes go into a temporary
 * file that takes the target's place once complete. The functions for lines report a failure as
 * TextFileError, while writeFileAtomically answers false.
 */
#include "platform/TextFile.h"

#include "platform/FailureCause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orb {

namespace {

// Given to Qt by name, since QStringConverter's own list of encodings has no value for it.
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
    // Stateless makes a character cut off at the end an error; otherwise the decoder would keep
    // its bytes for a next call and report none.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb(gb18030);
    return gb.decode(bytes);
}

namespace {

// The length of the bytes up to an incomplete UTF-8 sequence at their end (all of them when
// there is none): a piece of a file may end inside a character.
qsizetype completeUtf8Length(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    // Three steps back are enough: a UTF-8 character has at most four bytes, so an incomplete one
    // has at most three.
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const uchar byte = uchar(bytes.at(n - back));
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype needs = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // The lead byte tells the length. With E4 BD at the end, E4 is found at back = 2 and needs
        // 3, so both bytes are left off; with E4 BD A0 it is found at back = 3 and nothing is.
        return needs > back ? n - back : n;
    }
    return n;
}

} // namespace

QStringDecoder textDecoderFor(QIODevice& device, const std::function<void(QByteArrayView piece)>& look)
{
    constexpr qint64 pieceBytes = 1 << 20;
    // Peeking leaves the bytes in the device, so the first piece read below still begins with
    // them.
    const auto marked = QStringConverter::encodingForData(device.peek(4));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    bool isUtf8 = !marked;
    QByteArray carried; // an incomplete character at a piece's end, decoded with the next piece
    QString scratch;
    auto check = [&](QByteArrayView bytes) {
        // The decoded text is thrown away; the buffer is there because decoding is what sets the
        // error flag.
        scratch.resize(utf8.requiredSpace(bytes.size()));
        utf8.appendToBuffer(scratch.data(), bytes);
        isUtf8 = !utf8.hasError();
    };
    for (;;) {
        const QByteArray piece = device.read(pieceBytes);
        if (piece.isEmpty())
            break;
        if (look)
            look(piece);
        // One error settles it against UTF-8, but reading goes on to the end because `look` is to
        // see every piece.
        if (!isUtf8)
            continue;
        carried += piece;
        const qsizetype complete = completeUtf8Length(carried);
        check(QByteArrayView(carried).first(complete));
        carried.remove(0, complete);
    }
    // Bytes still carried here are a character the text ends inside, which the stateless check
    // counts as an error, as decodeText does.
    if (isUtf8 && !carried.isEmpty())
        check(carried);
    if (marked)
        return QStringDecoder(*marked);
    // A new decoder is returned, free of any state from the check, so it can start at the
    // beginning of the text.
    return isUtf8 ? QStringDecoder(QStringConverter::Utf8) : QStringDecoder(gb18030);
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
    // CR LF goes first; replacing lone CRs before it would turn each CR LF into two line breaks.
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    joined.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One break is taken off, so "a\n\n" still gives "a" and an empty line.
    if (joined.endsWith(QLatin1Char('\n')))
        joined.chop(1);
    // Splitting an empty text would give one empty line instead of none.
    if (joined.isEmpty())
        return {};
    return joined.split(QLatin1Char('\n'));
}

QStringList readTextLines(const QString& path)
{
    return splitTextLines(readTextFile(path));
}

namespace {

QByteArray linesText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return encodeGb18030(text);
}

[[noreturn]] void failedWrite(const QString& path)
{
    throw TextFileError(QStringLiteral("文件写入失败：") + shownPath(path));
}

// What a new file gets from the process's umask, as QSaveFile would give it.
QFileDevice::Permissions newFilePermissions()
{
    // The umask can be read only by setting it, so the next call puts it back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this is 0644: the owner reads and writes, the others read.
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    if (mode & S_IRUSR) permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) permissions |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) permissions |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) permissions |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) permissions |= QFileDevice::WriteOther;
    return permissions;
}

} // namespace

void writeTextLines(const QString& path, const QStringList& lines)
{
    if (!writeFileAtomically(path, linesText(lines)))
        failedWrite(path);
}

void writeTextFilesTogether(const QList<TextFileLines>& files)
{
    // Until they are renamed, the new files remove themselves on every way out.
    std::vector<std::unique_ptr<QTemporaryFile>> written;
    for (const TextFileLines& file : files) {
        // Beside the target, so that the rename stays within one file system.
        auto next = std::make_unique<QTemporaryFile>(file.path + QStringLiteral(".XXXXXX"));
        const QByteArray bytes = linesText(file.lines);
        // flush hands Qt's buffer to the system and fsync has it put on the disk before the file
        // takes its final name. A failure here throws before the first rename, with the older
        // files untouched.
        if (!next->open() || next->write(bytes) != bytes.size() || !next->flush()
            || ::fsync(next->handle()) != 0)
            failedWrite(file.path);
        // QTemporaryFile creates its file for the owner alone; the new file takes over the rights
        // of the one it replaces.
        next->setPermissions(QFileInfo::exists(file.path) ? QFile::permissions(file.path)
                                                          : newFilePermissions());
        written.push_back(std::move(next));
    }
    for (size_t i = 0; i < written.size(); ++i) {
        const QString& path = files.at(qsizetype(i)).path;
        // The system's rename replaces an existing target in one step, where QFile::rename refuses
        // one.
        if (::rename(QFile::encodeName(written[i]->fileName()).constData(),
                     QFile::encodeName(path).constData())
            != 0)
            failedWrite(path);
        written[i]->setAutoRemove(false);
    }
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // A failed open or write skips the commit, and a QSaveFile destroyed uncommitted leaves the
    // older file in place.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && commitSaveFile(file);
}

} // namespace orb
