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
    list.ends_.reserve(std::size_t(texts.size()));
    for (const QString& text : texts)
        list.append(text);
    return list;
}

QStringView FlatTextList::at(qsizetype i) const
{
    const qsizetype start = i == 0 ? 0 : ends_[std::size_t(i - 1)];
    return QStringView(chars_.data() + start, ends_[std::size_t(i)] - start);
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
    chars_.insert(chars_.end(), text.utf16(), text.utf16() + text.size());
    ends_.push_back(qsizetype(chars_.size()));
}

void FlatTextList::appendTrimmedUtf8(QByteArrayView utf8)
{
    // Decoded in place: UTF-8 never takes fewer bytes than UTF-16 takes code units.
    const std::size_t start = chars_.size();
    chars_.resize(start + std::size_t(utf8.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar* const first = reinterpret_cast<QChar*>(chars_.data() + start);
    const QChar* const end = decoder.appendToBuffer(first, utf8);
    char16_t* from = chars_.data() + start;
    char16_t* to = chars_.data() + start + (end - first);
    while (from < to && trimmedAway(*from))
        ++from;
    while (to > from && trimmedAway(to[-1]))
        --to;
    const std::size_t length = std::size_t(to - from);
    if (from != chars_.data() + start)
        std::memmove(chars_.data() + start, from, length * sizeof(char16_t));
    chars_.resize(start + length);
    ends_.push_back(qsizetype(chars_.size()));
}

} // namespace orb
