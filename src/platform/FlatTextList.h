#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace orb {

// A long list of texts in one buffer: a team's every customer name, a million of them, where a
// list of strings allocated, copied and later freed each name on its own.
class FlatTextList {
public:
    FlatTextList() = default;
    static FlatTextList of(const QStringList& texts);

    qsizetype size() const { return qsizetype(ends_.size()); }
    bool isEmpty() const { return ends_.empty(); }
    // Valid until the list changes.
    QStringView at(qsizetype i) const;
    QString text(qsizetype i) const { return at(i).toString(); }
    QStringList toStringList() const;

    void append(QStringView text);
    // The text of UTF-8 bytes, trimmed as trimmedText() trims.
    void appendTrimmedUtf8(QByteArrayView utf8);

    friend bool operator==(const FlatTextList& a, const FlatTextList& b)
    {
        return a.ends_ == b.ends_ && a.chars_ == b.chars_;
    }

private:
    std::vector<char16_t> chars_;
    std::vector<qsizetype> ends_; // where each text ends in chars_; it starts where the one before ends
};

} // namespace orb
