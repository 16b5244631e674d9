#include "platform/FlatTextList.h"

#include <QStringDecoder>

#include <cstring>

namespace orb {

namespace {

bool trimmedAway(char16_t c)
{
    return c <= 0x20 || QChar(c).isSpace();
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
    // Decoded in place: UTF-8 never takes fewer bytes than UTF-16 takes code units.
    char16_t* const start = chars_.room(utf8.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar* const first = reinterpret_cast<QChar*>(start);
    char16_t* from = start;
    char16_t* to = start + (decoder.appendToBuffer(first, utf8) - first);
    while (from < to && trimmedAway(*from))
        ++from;
    while (to > from && trimmedAway(to[-1]))
        --to;
    if (from != start)
        std::memmove(start, from, std::size_t(to - from) * sizeof(char16_t));
    chars_.grow(to - from);
    ends_.append(chars_.size());
}

} // namespace orb
