#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace orb {

// A text written as a UTF-8 literal in the source, for the tables of captions and names.
inline QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// A list of texts written as UTF-8 literals in the source: captions, column names.
inline QStringList textList(std::initializer_list<const char*> utf8)
{
    QStringList list;
    list.reserve(qsizetype(utf8.size()));
    for (const char* text : utf8)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace orb
