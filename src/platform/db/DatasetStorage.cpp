#include "platform/db/DatasetStorage.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace orb {

namespace {

// Moves each element of every array to newPosition[its position]: one array after the other, each
// into a new array of its size that then takes its place. The moves do not depend on each other,
// so the processor fetches their memory together; following the permutation's cycles in place
// would find each next place only from the one before.
template <typename... Arrays>
void permuteIntoNewArrays(const QVector<int>& newPosition, Arrays&... arrays)
{
    const auto permute = [&newPosition](auto& array) {
        std::remove_reference_t<decltype(array)> moved(array.size());
        for (qsizetype from = 0; from < newPosition.size(); ++from)
            moved[size_t(newPosition[from])] = std::move(array[size_t(from)]);
        array = std::move(moved);
    };
    (permute(arrays), ...);
}

} // namespace

// ---- rows --------------------------------------------------------------------------------------

void DatasetRows::holdByPlace()
{
    if (!inPlace_)
        return;
    slot_.resize(size_t(values_.size()));
    std::iota(slot_.begin(), slot_.end(), 0);
    inPlace_ = false;
}

void DatasetRows::set(int row, Row values)
{
    if (inPlace_) {
        values_[row] = std::move(values);
        return;
    }
    int& slot = slot_[size_t(row)];
    if (slot >= 0) {
        values_[slot] = std::move(values);
        return;
    }
    if (free_.empty()) {
        slot = int(values_.size());
        values_.append(std::move(values));
    } else {
        slot = free_.back();
        free_.pop_back();
        values_[slot] = std::move(values);
    }
}

void DatasetRows::release(int row)
{
    holdByPlace();
    int& slot = slot_[size_t(row)];
    if (slot < 0)
        return;
    values_[slot] = Row();
    free_.push_back(slot);
    slot = -1;
}

void DatasetRows::append(Row values)
{
    if (inPlace_) {
        values_.append(std::move(values));
        return;
    }
    slot_.push_back(-1);
    set(size() - 1, std::move(values));
}

void DatasetRows::remove(int first, int count)
{
    if (inPlace_) {
        values_.remove(first, count);
        return;
    }
    for (int row = first; row < first + count; ++row)
        release(row);
    slot_.erase(slot_.begin() + first, slot_.begin() + first + count);
    if (slot_.empty())
        clear();
}

void DatasetRows::assign(QVector<Row> rows)
{
    clear();
    values_ = std::move(rows);
}

void DatasetRows::assign(int count, QVector<Row> first)
{
    clear();
    inPlace_ = false;
    slot_.assign(size_t(count), -1);
    std::iota(slot_.begin(), slot_.begin() + std::min<qsizetype>(count, first.size()), 0);
    first.resize(std::min<qsizetype>(count, first.size()));
    values_ = std::move(first);
}

void DatasetRows::clear()
{
    // The arrays keep their room for the next open, whose rows then go into memory the program
    // already uses rather than into fresh pages.
    inPlace_ = true;
    slot_.clear();
    values_.clear();
    free_.clear();
}

// ---- keys --------------------------------------------------------------------------------------

bool DatasetKeys::isWholeNumber(const QVariant& key)
{
    switch (key.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return !key.isNull();
    case QMetaType::ULongLong:
        return !key.isNull() && key.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

QVariant DatasetKeys::at(int row) const
{
    if (asValues_)
        return values_.at(row);
    const qint64 number = numbers_[size_t(row)];
    if (number == unknown)
        return {};
    QVariant key(qlonglong{number});
    if (numberType_.isValid() && numberType_.id() != QMetaType::LongLong)
        key.convert(numberType_);
    return key;
}

void DatasetKeys::holdValues()
{
    if (asValues_)
        return;
    QVector<QVariant> values;
    values.reserve(qsizetype(numbers_.size()));
    for (size_t row = 0; row < numbers_.size(); ++row)
        values.append(at(int(row)));
    values_ = std::move(values);
    numbers_ = {};
    asValues_ = true;
}

void DatasetKeys::set(int row, const QVariant& key)
{
    if (!asValues_) {
        if (key.isNull()) {
            numbers_[size_t(row)] = unknown;
            return;
        }
        if (isWholeNumber(key) && key.toLongLong() != unknown) {
            if (!numberType_.isValid())
                numberType_ = key.metaType();
            numbers_[size_t(row)] = key.toLongLong();
            return;
        }
        holdValues();
    }
    values_[row] = key;
}

void DatasetKeys::append(const QVariant& key)
{
    resize(size() + 1);
    set(size() - 1, key);
}

void DatasetKeys::resize(int count)
{
    if (asValues_)
        values_.resize(count);
    else
        numbers_.resize(size_t(count), unknown);
}

void DatasetKeys::remove(int first, int count)
{
    if (asValues_)
        values_.remove(first, count);
    else
        numbers_.erase(numbers_.begin() + first, numbers_.begin() + first + count);
}

void DatasetKeys::clear()
{
    numbers_.clear();
    values_.clear();
    asValues_ = false;
    numberType_ = QMetaType();
}

bool DatasetKeys::distinct(int count) const
{
    if (asValues_) {
        // Keys of other kinds: few lists have them; compared as text.
        QSet<QString> seen;
        for (int row = 0; row < count; ++row) {
            const QVariant& key = values_.at(row);
            if (key.isNull())
                return false;
            const QString text = key.toString();
            if (seen.contains(text))
                return false;
            seen.insert(text);
        }
        return true;
    }
    if (count <= 0)
        return true;
    const auto first = numbers_.cbegin();
    const auto last = numbers_.cbegin() + count;
    if (std::find(first, last, unknown) != last)
        return false;
    const auto [low, high] = std::minmax_element(first, last);
    // Keys close together (a table's ids usually are): one bit for each number between them.
    // Others: sorted, a repeated key stands beside itself.
    if (quint64(*high) - quint64(*low) < 8 * quint64(count)) {
        std::vector<bool> seen(size_t(quint64(*high) - quint64(*low)) + 1, false);
        for (auto it = first; it != last; ++it) {
            const size_t at = size_t(quint64(*it) - quint64(*low));
            if (seen[at])
                return false;
            seen[at] = true;
        }
        return true;
    }
    std::vector<qint64> sorted(first, last);
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.cbegin(), sorted.cend()) == sorted.cend();
}

// ---- both ------------------------------------------------------------------------------------

void permuteRows(DatasetRows& rows, DatasetKeys& keys, const QVector<int>& newPosition)
{
    const auto withKeys = [&](auto& rowArray) {
        if (keys.size() != rows.size())
            permuteIntoNewArrays(newPosition, rowArray);
        else if (keys.asValues_)
            permuteIntoNewArrays(newPosition, rowArray, keys.values_);
        else
            permuteIntoNewArrays(newPosition, rowArray, keys.numbers_);
    };
    if (rows.inPlace_)
        withKeys(rows.values_);
    else
        withKeys(rows.slot_);
}

} // namespace orb
