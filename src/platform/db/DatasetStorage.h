#pragma once

#include <QMetaType>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace orb {

class DatasetKeys;

// The rows of a list by position. A list loaded at once holds every row's values in place; a
// paged list holds a row's values while it is read, and for each other row one int. A reference
// to a row's values holds until another row's are held.
class DatasetRows {
public:
    using Row = QVector<QVariant>;

    int size() const { return inPlace_ ? int(values_.size()) : int(slot_.size()); }
    bool isEmpty() const { return size() == 0; }
    bool isHeld(int row) const { return inPlace_ || slot_[size_t(row)] >= 0; }
    // The values of a held row.
    const Row& at(int row) const { return values_.at(inPlace_ ? row : slot_[size_t(row)]); }
    Row& at(int row) { return values_[inPlace_ ? row : slot_[size_t(row)]]; }

    // Holds the row's values (replacing any it held).
    void set(int row, Row values);
    // Lets the row's values go.
    void release(int row);
    void append(Row values);
    void remove(int first, int count = 1);

    // A list loaded at once: every row held, in place.
    void assign(QVector<Row> rows);
    // `count` rows, the first of them held with the given values.
    void assign(int count, QVector<Row> first);
    void clear();

private:
    friend void permuteRows(DatasetRows& rows, DatasetKeys& keys, const QVector<int>& newPosition);
    // From here on each row's values are found through its place.
    void holdByPlace();

    bool inPlace_ = true;   // values_ holds every row, in order
    std::vector<int> slot_; // otherwise each row's place in values_, -1 while not held
    QVector<Row> values_;
    std::vector<int> free_; // places in values_ to use again
};

// The keys of a paged list by position. The tables' keys are whole numbers: held in one array of
// them; a list with a key of another kind holds every key as a value. A row whose key is not
// known (not read yet, an insert not posted) has a null key.
class DatasetKeys {
public:
    int size() const { return asValues_ ? int(values_.size()) : int(numbers_.size()); }
    // The key as the database gave it; null when not known.
    QVariant at(int row) const;
    bool isNull(int row) const
    {
        return asValues_ ? values_.at(row).isNull() : numbers_[size_t(row)] == unknown;
    }
    // Every key is a whole number (or not known): numbers() and number() give them.
    bool areNumbers() const { return !asValues_; }
    qint64 number(int row) const { return numbers_[size_t(row)]; }
    // The first `count` keys as numbers (a key not known is unknownNumber).
    std::span<const qint64> numbers(int count) const { return {numbers_.data(), size_t(count)}; }
    static constexpr qint64 unknownNumber = std::numeric_limits<qint64>::min();

    void set(int row, const QVariant& key);
    void append(const QVariant& key);
    // Grows (with keys not known) or shrinks to `count` keys.
    void resize(int count);
    void remove(int first, int count = 1);
    void clear();
    // Whether the first `count` keys are all known and different from each other.
    bool distinct(int count) const;

private:
    friend void permuteRows(DatasetRows& rows, DatasetKeys& keys, const QVector<int>& newPosition);
    static constexpr qint64 unknown = unknownNumber;
    static bool isWholeNumber(const QVariant& key);
    // From here on every key is held as a value.
    void holdValues();

    std::vector<qint64> numbers_;
    QVector<QVariant> values_;
    bool asValues_ = false;
    QMetaType numberType_; // the type the database gives the whole numbers as
};

// Moves each row to newPosition[its row], its key along when `keys` holds one for every row. The
// rows' values (or places) and the keys move in a pass each, into new arrays that replace them.
void permuteRows(DatasetRows& rows, DatasetKeys& keys, const QVector<int>& newPosition);

} // namespace orb
