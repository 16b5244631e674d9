#pragma once

#include "platform/UserRefusal.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <functional>

class QIODevice;

namespace orb {

// A text file that could not be read or written; the text names the file.
class TextFileError : public UserRefusal {
public:
    using UserRefusal::UserRefusal;
};

// Text files exchanged with the user's other programs (address lists, result files, imports).
// They are read in whatever encoding they come in: a byte-order mark says it, else text that is
// valid UTF-8 is UTF-8, else it is GB18030 (which covers GBK and GB2312). They are written in
// GB18030 with CR LF after every line, the last included.
QString decodeText(const QByteArray& bytes);
// The decoder decodeText would take for the whole of a text too large to hold: the device is read
// once to its end, in pieces that `look` sees first (a caller's own checks on the same read). The
// caller then decodes the text from its start with it, piece by piece.
QStringDecoder textDecoderFor(QIODevice& device,
                              const std::function<void(QByteArrayView piece)>& look = {});
QByteArray encodeGb18030(const QString& text);

// The whole text of a file; throws TextFileError when it cannot be read.
QString readTextFile(const QString& path);
// The lines of a file, split at CR LF, LF or a lone CR; a line break at the very end ends the
// last line and adds no empty one.
QStringList splitTextLines(const QString& text);
QStringList readTextLines(const QString& path);

// Writes the lines atomically: the old file stays whole until the new one is complete. Throws
// TextFileError when the file cannot be written.
void writeTextLines(const QString& path, const QStringList& lines);

// Writes the bytes as the whole file, atomically, replacing an older one; false when it cannot.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// Files that belong together (a result and its copy for the spreadsheet), written as
// writeTextLines does: each is written in full beside its place first, and only when every one
// is complete do they replace the older ones. A failure (a full disk) leaves the older files as
// they were. Throws TextFileError.
struct TextFileLines {
    QString path;
    QStringList lines;
};
void writeTextFilesTogether(const QList<TextFileLines>& files);

} // namespace orb
