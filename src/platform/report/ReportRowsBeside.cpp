#include "platform/report/ReportRowsBeside.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/ListReads.h"

#include <QCoreApplication>

namespace orb {

namespace {

// Stretches come and held at once for the layout to take: the one it reached, the one after it
// read ahead, and one another pass (the page on show beside the count) reached meanwhile.
constexpr int stretchesHeld = 4;

ReportRowsAwaited* awaitedNow = nullptr;

} // namespace

// What the reads use, on the reads' thread only: they run there one after another.
struct ReportRowsBeside::Reading {
    std::shared_ptr<ReportRowReader> reader;
    int count = 0;
    // The columns added up as the rows are read in order from the first, and how far.
    QList<int> totalled;
    QVector<ColumnTotal> totals;
    int addedUpTo = 0;
    // A read failed: the others are not made.
    std::atomic<bool> failed = false;

    // Adds `rows` up when they are the next in order; true once every row is added up.
    bool addUp(int first, const QVector<QVariantList>& rows)
    {
        if (first == addedUpTo && !totalled.isEmpty()) {
            for (const QVariantList& row : rows)
                for (int i = 0; i < totalled.size(); ++i)
                    totals[i].add(row.value(totalled.at(i)));
            addedUpTo += int(rows.size());
        }
        return !totalled.isEmpty() && addedUpTo >= count;
    }
    QHash<int, QVariant> totalsNow() const
    {
        QHash<int, QVariant> out;
        for (int i = 0; i < totalled.size(); ++i)
            out.insert(totalled.at(i), totals.at(i).value());
        return out;
    }

    // The rows from `from` to the last, a stretch at a time.
    template <typename Take>
    void readOn(Database& own, int from, const Take& take)
    {
        while (from < count) {
            const QVector<QVariantList> rows =
                reader->rows(own, from, qMin(ReportData::longestStretch, count - from));
            if (rows.isEmpty())
                return;
            take(from, rows);
            from += int(rows.size());
        }
    }
};

ReportRowsBeside::ReportRowsBeside(const Database& like, std::shared_ptr<ReportRowReader> reader,
                                   QList<int> totalled, QList<std::pair<int, QVector<QVariantList>>> ahead)
    : like_(&like)
    , reading_(std::make_shared<Reading>())
    , count_(reader->rowCount())
    , dropped_(std::make_shared<std::atomic<bool>>(false))
    , held_(std::move(ahead))
{
    reading_->reader = std::move(reader);
    reading_->count = count_;
    reading_->totals.resize(totalled.size());
    reading_->totalled = std::move(totalled);
}

ReportRowsBeside::~ReportRowsBeside()
{
    *dropped_ = true;
}

int ReportRowsBeside::heldAt(int first) const
{
    for (int i = 0; i < held_.size(); ++i)
        if (held_.at(i).first == first)
            return i;
    return -1;
}

QVector<QVariantList> ReportRowsBeside::rows(int first, int count) const
{
    const auto ready = [this, first] { return failure_ || heldAt(first) >= 0; };
    const auto askFor = [this, first, count] { ask(first, count); };
    askFor();
    // The next stretch is read while the layout works through this one.
    const int next = first + count;
    if (next < count_) {
        const auto [from, size] = ReportData::stretchOf(next);
        ask(from, qMin(size, count_ - from));
    }
    await(ready, askFor);
    if (failure_)
        std::rethrow_exception(failure_);
    QVector<QVariantList> out = std::move(held_[heldAt(first)].second);
    held_.removeAt(heldAt(first));
    return out;
}

std::optional<QVariant> ReportRowsBeside::total(int column) const
{
    if (count_ == 0)
        return ColumnTotal().value();
    const auto ready = [this, column] { return failure_ || totals_.contains(column); };
    const auto askFor = [this, column] { askTotal(column); };
    askFor();
    await(ready, askFor);
    if (failure_)
        std::rethrow_exception(failure_);
    return totals_.value(column);
}

void ReportRowsBeside::ask(int first, int count) const
{
    if (failure_ || first >= count_ || asked_.contains(first) || heldAt(first) >= 0)
        return;
    asked_.insert(first);
    struct Got {
        QVector<QVariantList> rows;
        std::optional<QHash<int, QVariant>> totals;
    };
    auto got = std::make_shared<Got>();
    ListReads::start(
        const_cast<ReportRowsBeside*>(this), *like_,
        [reading = reading_, got, first, count](Database& own) {
            if (reading->failed)
                return;
            try {
                got->rows = reading->reader->rows(own, first, count);
            } catch (...) {
                reading->failed = true;
                throw;
            }
            if (reading->addUp(first, got->rows))
                got->totals = reading->totalsNow();
        },
        [this, got, first](std::exception_ptr failure) {
            asked_.remove(first);
            if (failure) {
                failed(failure);
                return;
            }
            if (failure_)
                return;
            held_.append({first, std::move(got->rows)});
            if (held_.size() > stretchesHeld)
                held_.removeFirst();
            if (got->totals)
                totals_.insert(*got->totals);
            emit const_cast<ReportRowsBeside*>(this)->settled();
        },
        dropped_);
}

void ReportRowsBeside::askTotal(int column) const
{
    if (failure_ || totalsAsked_.contains(column))
        return;
    totalsAsked_.insert(column);
    auto got = std::make_shared<QHash<int, QVariant>>();
    ListReads::start(
        const_cast<ReportRowsBeside*>(this), *like_,
        [reading = reading_, got, column](Database& own) {
            if (reading->failed)
                return;
            try {
                if (reading->totalled.contains(column)) {
                    // The rows not added up yet, read for their totals only.
                    reading->readOn(own, reading->addedUpTo, [&](int first, const QVector<QVariantList>& rows) {
                        reading->addUp(first, rows);
                    });
                    *got = reading->totalsNow();
                } else {
                    ColumnTotal total;
                    reading->readOn(own, 0, [&](int, const QVector<QVariantList>& rows) {
                        for (const QVariantList& row : rows)
                            total.add(row.value(column));
                    });
                    got->insert(column, total.value());
                }
            } catch (...) {
                reading->failed = true;
                throw;
            }
        },
        [this, got](std::exception_ptr failure) {
            if (failure) {
                failed(failure);
                return;
            }
            if (failure_)
                return;
            totals_.insert(*got);
            emit const_cast<ReportRowsBeside*>(this)->settled();
        },
        dropped_);
}

void ReportRowsBeside::failed(std::exception_ptr failure) const
{
    if (failure_)
        return;
    failure_ = std::move(failure);
    held_.clear();
    *dropped_ = true;
    emit const_cast<ReportRowsBeside*>(this)->settled();
}

void ReportRowsBeside::await(const std::function<bool()>& ready, const std::function<void()>& askFor) const
{
    if (ready())
        return;
    const ReportRowsAwaited* awaited = ReportRowsAwaited::current();
    if (!awaited)
        throw ReportRowsPending(this);
    while (!ready()) {
        // Asked for again when what came was let go before it was taken.
        askFor();
        // Nothing under way will bring them: the reads ended with the program.
        if (ListReads::underWay() == 0)
            throw DbError(QStringLiteral("the reads beside the window have ended"));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        awaited->between();
    }
}

ReportRowsPending::ReportRowsPending(const ReportRowsBeside* beside)
    : std::runtime_error("a report's rows are still being read")
    , rows(beside)
{
}

ReportRowsAwaited::ReportRowsAwaited(std::function<void()> between)
    : between_(std::move(between))
    , outer_(awaitedNow)
{
    awaitedNow = this;
}

ReportRowsAwaited::~ReportRowsAwaited()
{
    awaitedNow = outer_;
}

ReportRowsAwaited* ReportRowsAwaited::current()
{
    return awaitedNow;
}

void ReportRowsAwaited::between() const
{
    if (between_)
        between_();
}

} // namespace orb
