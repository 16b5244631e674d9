#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace orb {

// An array of plain values that grows in place: a large block grows by the system's realloc,
// which moves its pages rather than copying them (a vector copies every value and touches fresh
// memory twice at each growth).
template<typename T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray& other) { append(other.data(), other.size()); }
    GrowingArray(GrowingArray&& other) noexcept
        : values_(std::move(other.values_))
        , size_(std::exchange(other.size_, 0))
        , capacity_(std::exchange(other.capacity_, 0))
    {
    }
    GrowingArray& operator=(const GrowingArray& other)
    {
        if (this != &other) {
            size_ = 0;
            append(other.data(), other.size());
        }
        return *this;
    }
    GrowingArray& operator=(GrowingArray&& other) noexcept
    {
        values_ = std::move(other.values_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    qsizetype size() const { return size_; }
    T* data() { return values_.get(); }
    const T* data() const { return values_.get(); }
    const T& operator[](qsizetype i) const { return values_.get()[i]; }

    // Room for `count` more values past the end, not yet counted (see grow()).
    T* room(qsizetype count)
    {
        if (size_ + count > capacity_) {
            qsizetype capacity = capacity_ > 0 ? capacity_ : qsizetype(4096 / sizeof(T));
            while (capacity < size_ + count)
                capacity *= 2;
            void* grown = std::realloc(values_.get(), std::size_t(capacity) * sizeof(T));
            if (!grown)
                throw std::bad_alloc();
            values_.release();
            values_.reset(static_cast<T*>(grown));
            capacity_ = capacity;
        }
        return values_.get() + size_;
    }
    // Counts `count` values written into room().
    void grow(qsizetype count) { size_ += count; }
    void append(const T* values, qsizetype count)
    {
        if (count > 0) {
            std::copy(values, values + count, room(count));
            grow(count);
        }
    }
    void append(T value) { append(&value, 1); }

    friend bool operator==(const GrowingArray& a, const GrowingArray& b)
    {
        return a.size_ == b.size_ && std::equal(a.data(), a.data() + a.size_, b.data());
    }

private:
    struct Free {
        void operator()(T* values) const { std::free(values); }
    };
    std::unique_ptr<T, Free> values_;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

// A long list of texts in one buffer (a team's every customer name, a million of them): no text
// is allocated, copied or freed on its own.
class FlatTextList {
public:
    FlatTextList() = default;
    static FlatTextList of(const QStringList& texts);

    qsizetype size() const { return ends_.size(); }
    bool isEmpty() const { return ends_.size() == 0; }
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
    GrowingArray<char16_t> chars_;
    GrowingArray<qsizetype> ends_; // where each text ends in chars_; it starts where the one before ends
};

} // namespace orb
