#include "platform/FlatTextList.h"

#include "platform/TrimmedText.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace orb {

namespace {

// Decodes well-formed UTF-8 into `out` and returns the end of what it wrote; null at a malformed
// sequence, which the caller leaves to Qt's decoder. It writes straight into the list's buffer,
// in one plain loop with no decoder state kept from one text to the next.
char16_t* decodeWellFormed(const unsigned char* in, const unsigned char* end, char16_t* out)
{
    const auto follower = [](unsigned byte) { return (byte & 0xC0) == 0x80; };
    while (in < end) {
        const unsigned c = *in;
        const std::ptrdiff_t left = end - in;
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++in;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (left < 2 || !follower(in[1]))
                return nullptr;
            *out++ = char16_t(((c & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // Neither overlong nor a surrogate.
            if (left < 3)
                return nullptr;
            const unsigned b1 = in[1];
            const unsigned b2 = in[2];
            if (!follower(b1) || !follower(b2) || (c == 0xE0 && b1 < 0xA0) || (c == 0xED && b1 > 0x9F))
                return nullptr;
            *out++ = char16_t(((c & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
            in += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // Neither overlong nor beyond U+10FFFF.
            if (left < 4)
                return nullptr;
            const unsigned b1 = in[1];
            if (!follower(b1) || !follower(in[2]) || !follower(in[3]) || (c == 0xF0 && b1 < 0x90)
                || (c == 0xF4 && b1 > 0x8F))
                return nullptr;
            const char32_t u = ((c & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((in[2] & 0x3F) << 6)
                | (in[3] & 0x3F);
            *out++ = QChar::highSurrogate(u);
            *out++ = QChar::lowSurrogate(u);
            in += 4;
        } else {
            return nullptr;
        }
    }
    return out;
}

} // namespace

FlatTextList FlatTextList::of(const QStringList& texts)
{
    FlatTextList list;
    list.ends_.room(texts.size());
    for (const QString& text : texts)
        list.append(text);
    return list;
}

QStringView FlatTextList::at(qsizetype i) const
{
    const qsizetype start = i == 0 ? 0 : ends_[i - 1];
    return QStringView(chars_.data() + start, ends_[i] - start);
}

QStringList FlatTextList::toStringList() const
{
    QStringList texts;
    texts.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        texts.append(text(i));
    return texts;
}

void FlatTextList::append(QStringView text)
{
    chars_.append(text.utf16(), text.size());
    ends_.append(chars_.size());
}

void FlatTextList::appendTrimmedUtf8(QByteArrayView utf8)
{
    // Decoded in place: UTF-8 never takes fewer bytes than UTF-16 takes code units, and a
    // malformed byte becomes one replacement character.
    char16_t* const start = chars_.room(utf8.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    char16_t* to = decodeWellFormed(bytes, bytes + utf8.size(), start);
    if (!to) {
        const QString decoded = QString::fromUtf8(utf8);
        to = std::copy(decoded.utf16(), decoded.utf16() + decoded.size(), start);
    }
    char16_t* from = start;
    while (from < to && trimmedAway(QChar(*from)))
        ++from;
    while (to > from && trimmedAway(QChar(to[-1])))
        --to;
    if (from != start)
        std::memmove(start, from, std::size_t(to - from) * sizeof(char16_t));
    chars_.grow(to - from);
    ends_.append(chars_.size());
}

} // namespace orb
