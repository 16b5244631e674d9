#pragma once

#include "platform/report/ReportData.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace orb {

class Database;

// A report's rows read beside the window: on the thread of the lists' reads (ListReads), on a
// connection like the one given, a stretch at a time as the layout reaches them, the stretch
// after it asked for along. The window never waits for them: a layout that reaches rows not come
// yet stops where it stands (ReportRowsPending), to be made again once settled() says they came,
// unless a ReportRowsAwaited lives, which waits for them with the window's events handled. A read
// that fails ends the rows: every row asked for from then on throws what it threw (a DbError), and
// nothing more is read for them. The totals of the columns named at the start are added up on the
// reads' thread as the rows are read in order (the rows not read so are read there for them); the
// total of another column reads every row there once more. Lives on the window's thread.
class ReportRowsBeside final : public QObject, public ReportRowSource {
    Q_OBJECT
public:
    // `like` (the window's connection) outlives the rows' use. `totalled`: the columns whose totals
    // a report wants (a list's sums). `ahead` are rows already read, by the first row of their
    // stretch (ReportData::stretchOf).
    ReportRowsBeside(const Database& like, std::shared_ptr<ReportRowReader> reader,
                     QList<int> totalled = {}, QList<std::pair<int, QVector<QVariantList>>> ahead = {});
    ~ReportRowsBeside() override;

    int rowCount() const override { return count_; }
    QVector<QVariantList> rows(int first, int count) const override;
    std::optional<QVariant> total(int column) const override;

Q_SIGNALS:
    // Rows asked for came, or a read failed.
    void settled();

private:
    struct Reading;
    // Ask for the stretch from `first`, or a column's total, unless it is held or asked for
    // already.
    void ask(int first, int count) const;
    void askTotal(int column) const;
    void failed(std::exception_ptr failure) const;
    // Until `ready`: waits (a ReportRowsAwaited lives), `askFor` asking for what it waits for
    // again when need be, or throws ReportRowsPending.
    void await(const std::function<bool()>& ready, const std::function<void()>& askFor) const;
    int heldAt(int first) const;

    const Database* like_;
    std::shared_ptr<Reading> reading_;
    int count_ = 0;
    // Set once the rows are no longer wanted: the reads not begun by then are not made.
    std::shared_ptr<std::atomic<bool>> dropped_;
    // The stretches come and not yet taken by the layout, the one come last at the end.
    mutable QList<std::pair<int, QVector<QVariantList>>> held_;
    mutable QSet<int> asked_;
    // The totals known, by column, and those asked for.
    mutable QHash<int, QVariant> totals_;
    mutable QSet<int> totalsAsked_;
    mutable std::exception_ptr failure_;
};

// Thrown by rows read beside the window that a layout reached before they came: the layout
// stops where it stands; `rows` says settled() once they have come (or their read failed).
class ReportRowsPending : public std::runtime_error {
public:
    explicit ReportRowsPending(const ReportRowsBeside* beside);
    QPointer<const ReportRowsBeside> rows;
};

// While one lives (on the window's thread), a layout that reaches rows read beside the window
// before they came waits for them, the window's events but the user's input handled meanwhile
// and `between` heard: for a pass over the pages that does not stop half-way (printing, saving,
// exporting, finding).
class ReportRowsAwaited {
public:
    explicit ReportRowsAwaited(std::function<void()> between = {});
    ~ReportRowsAwaited();
    ReportRowsAwaited(const ReportRowsAwaited&) = delete;
    ReportRowsAwaited& operator=(const ReportRowsAwaited&) = delete;

    // The one living now; none outside them.
    static ReportRowsAwaited* current();
    void between() const;

private:
    std::function<void()> between_;
    ReportRowsAwaited* outer_;
};

} // namespace orb
