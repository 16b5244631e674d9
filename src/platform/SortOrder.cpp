/*
 * Sorts positions instead of values: each value is reduced once to a small key, the positions 0,
 * 1, 2 and so on are sorted by comparing those keys, and that list is returned. Collation keys of
 * texts sit in a second list, which a text's key points into by index.
 */
#include "platform/SortOrder.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <numeric>

namespace orb {

namespace {

// One value reduced to something cheap to compare.
struct SortKey {
    int kind = 0;  // 0 empty, 1 number, 2 date or time, 3 text
    double number = 0;
    int text = -1; // index into the collation keys
};

} // namespace

// The variant's type decides, not its content: the text "12" is no number and sorts among the
// texts.
bool isNumberValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::vector<int> sortedOrder(const QList<QVariant>& values, Qt::SortOrder order)
{
    std::vector<SortKey> keys(static_cast<size_t>(values.size()));
    // Collation keys are made once per value, not once per comparison.
    std::vector<QCollatorSortKey> texts;
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype r = 0; r < values.size(); ++r) {
        const QVariant& value = values.at(r);
        SortKey& key = keys[size_t(r)];
        if (!value.isValid() || value.isNull()) {
            key.kind = 0;
        } else if (isNumberValue(value)) {
            key.kind = 1;
            key.number = value.toDouble();
        } else if (value.typeId() == QMetaType::QDate) {
            key.kind = 2;
            // Dates and date-times share one scale, milliseconds from Julian day 0: a date equals
            // midnight of its day, and 10:00 on that day lies 36000000 higher.
            key.number = double(value.toDate().toJulianDay()) * 86400000.0;
        } else if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime moment = value.toDateTime();
            key.kind = 2;
            key.number = double(moment.date().toJulianDay()) * 86400000.0
                + moment.time().msecsSinceStartOfDay();
        } else if (value.typeId() == QMetaType::QTime) {
            key.kind = 2;
            // A time alone stays below 86400000, the value of Julian day 1, so it sorts before
            // dates from that day on.
            key.number = double(value.toTime().msecsSinceStartOfDay());
        } else {
            key.kind = 3;
            key.text = int(texts.size());
            texts.push_back(collator.sortKey(value.toString()));
        }
    }
    auto less = [&](int a, int b) {
        const SortKey& x = keys[size_t(a)];
        const SortKey& y = keys[size_t(b)];
        // The kind decides first, so the number 5 comes before the text "3". Two empty values
        // count as equal.
        if (x.kind != y.kind)
            return x.kind < y.kind;
        switch (x.kind) {
        case 1:
        case 2:
            return x.number < y.number;
        case 3:
            return texts[size_t(x.text)].compare(texts[size_t(y.text)]) < 0;
        default:
            return false;
        }
    };
    std::vector<int> sorted(keys.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    // Descending swaps the arguments instead of reversing the finished list, so equal values keep
    // their loaded order both ways: 2, 1, 2 gives the positions 1, 0, 2 ascending and 0, 2, 1
    // descending.
    if (order == Qt::AscendingOrder)
        std::stable_sort(sorted.begin(), sorted.end(), less);
    else
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return less(b, a); });
    return sorted;
}

} // namespace orb
