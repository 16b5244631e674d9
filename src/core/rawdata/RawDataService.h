#pragma once

#include "platform/db/BoundSql.h"
#include "platform/db/SqlEngine.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace orb {

class Database;

// The values of a raw-data row that the raw-data editor shows and writes (its 21 columns).
struct RawDataEdit {
    QString namefull;
    QString city;
    QString province;
    QString calling;
    QString postcode;
    QString add1; // mobile
    QString website;
    QString addr;
    QString email;
    QString keyman;
    QString keytitle;
    QString tel;
    QString fax;
    QString collectman;
    QDate collectdate;
    QString devpman;
    QDate devpdate;
    QString devpstate;
    QString devpresult;
    QString tocust;
    QString resume;

    // The columns as they are stored: trimmed texts, dates bound (an empty one as NULL).
    QVariantMap columns() const;
};

// One stored raw-data row, trimmed.
struct RawDataRecord {
    qint64 matlID = 0;
    RawDataEdit edit;
    QString xsdb;
    QString handleman;
    QString devpsay;
    QStringList clues; // clue1 … clue12
};

// What the collection platform enters for a new row; the rest are the creation values.
struct RawDataEntry {
    QString namefull;
    QString keyman;
    QString calling;
    QString city; // a region, or a province line of the region list
    QString tel;
    QString fax;
    QString add1;
    QString email;
    QString website;
    QString addr;
    QString postcode;
    QString resume;
    QString devpman; // the proposed developer, or "共享"
};

// What the lead platform writes while a row is developed.
struct RawDataDevelopment {
    QString keyman;
    QString keytitle;
    QString devpstate;
    QString devpresult;
    QString devpsay;
    QStringList clues; // clue1 … clue12; missing ones are written empty
};

// What an import writes into the raw data of one rep besides its rows.
struct RawDataImportShape {
    // Columns of material that the sheet fills, in value order: names from the program's own
    // tables (the import's template, fieldtoM), never a user's text.
    QStringList columns;
    QString rep;         // owner and collector
    bool shared = false; // into the shared pool (devpman 共享) instead of the rep's own
    QDate today;         // collectdate
};

// Sheet rows that an import turns into raw data of one rep.
struct ImportedRawData : RawDataImportShape {
    struct Row {
        qint64 offset = 0;  // the row's id is the largest id before the import + offset
        QStringList values; // as in the sheet, untrimmed
    };
    QList<Row> rows;
};

class BatchInsert;

// Writes an import's raw data as its rows come, inside the caller's transactions: made once, it
// checks the columns and prepares its statement; takeIds() then locks the table for writing and
// reads the id base inside each transaction that writes rows, so that another user's insert
// waits instead of taking the same ids; rows go in many to a statement. `written(n)` hears the
// rows written so far, in all, after each statement. Throws DbError.
class RawDataImportWriter {
public:
    RawDataImportWriter(Database& db, const RawDataImportShape& shape,
                        std::function<void(qint64 written)> written = {});
    ~RawDataImportWriter();
    RawDataImportWriter(const RawDataImportWriter&) = delete;
    RawDataImportWriter& operator=(const RawDataImportWriter&) = delete;

    // Inside the transaction the next rows are written in: locks the table and reads the id base.
    void takeIds();
    // The row whose id is the base + `offset`: one value per column of the shape, as in the
    // sheet (missing ones empty).
    void add(qint64 offset, const QStringList& values);
    // Writes what is still held (before the transaction ends); the rows written in all.
    int finish();

private:
    Database& db_;
    qsizetype columns_ = 0;
    qint64 base_ = 0;
    QVariantList common_;
    std::unique_ptr<BatchInsert> insert_;
};

// What a claim did: the rows now held by the claimer, and the rows another rep took first.
struct PoolClaim {
    int claimed = 0;
    int skipped = 0;
};

// A column raw-data duplicates are looked for by.
enum class RawDataKey { FullName, Phone };

// The duplicate checks and deletes of raw data and customers. Rows are twins when they share a
// non-empty `column`, letter case ignored. Every argument is one of the program's own names,
// never a user's text.
// "<this row of `table` has a twin>", a condition on the table's own rows.
QString hasTwinCondition(SqlEngine engine, const QString& table, const QString& key,
                         const QString& column);
// "SELECT <key> …" of the rows that have an older twin (a smaller key): what a clean-up that
// keeps each group's oldest deletes.
QString olderTwinKeys(SqlEngine engine, const QString& table, const QString& key,
                      const QString& column);

// The one writer of `material` (raw data), which the prospect windows and the customer,
// opportunity and order entries all change, and the record sets several windows list. Every
// write is one statement in one transaction; values are stored trimmed.
class RawDataService {
public:
    explicit RawDataService(Database& db) : db_(db) {}

    static QString sharedPool();        // 共享: the developer of a pooled row
    static QString nobody();            // 未有: the holder of a free pooled row
    static QString unconverted();       // 未生成
    static QString converted();         // 已生成
    static QString goneMessage();       // 原始资料已不存在。
    // The columns insertImported fills itself (id, owner, states): no sheet column fills them.
    static QStringList importFixedColumns();

    // Record sets, in matlID order (sourceID for sources).
    BoundSql todaysCollection(const QString& rep, const QDate& today) const;
    // A rep's rows by collector or by developer, with the console's further conditions (ANDed).
    BoundSql byCollector(const QString& rep, const BoundSql& more = {}) const;
    BoundSql byDeveloper(const QString& rep, const BoundSql& more = {}) const;
    BoundSql freePool(const BoundSql& more = {}) const;
    BoundSql heldBy(const QString& rep) const;
    // The titles of the sources a rep may collect from: his own and the shared ones.
    QStringList collectableSources(const QString& rep);

    // The stored row; nothing when it is gone.
    std::optional<RawDataRecord> read(qint64 matlID);

    // A new collected row with the creation values; returns its id.
    qint64 collect(const QString& rep, const RawDataEntry& entry, const QDate& today);
    // Writes the editor's columns; refuses with goneMessage() when the row is gone.
    void update(qint64 matlID, const RawDataEdit& edit);
    // Writes the lead platform's columns; devpdate becomes today when it is empty (an invalid
    // today leaves devpdate alone). Refuses with goneMessage() when the row is gone.
    void develop(qint64 matlID, const RawDataDevelopment& development, const QDate& today);
    // Marks the row converted; with `developerToo` a pooled row's developer becomes `rep`.
    // False when there is no such row.
    bool markConverted(qint64 matlID, const QString& rep, const QDate& today, bool developerToo);
    // Hands the rows to another developer (or 共享, back to the pool), all or none; returns how
    // many there were.
    int reassign(const QList<qint64>& ids, const QString& developer);
    // --- The shared pool ---
    static constexpr int holdLimit = 50; // unconverted pooled rows one rep may hold
    static QString holdLimitMessage(int held, int wanted); // 你原已占有原始资料…总数已超50条!请重新选择.
    static QString takenByOthersMessage(int skipped);      // 有k条原始资料已被他人占有,未能占有.
    BoundSql allHeld() const;
    // The unconverted pooled rows the rep holds.
    int heldCount(const QString& rep);
    // Claims the rows that are still free for the rep, in one transaction under the table's
    // write lock: the holding is counted there, so two claims at once cannot pass the limit
    // together, and a row another rep took since it was listed is skipped. Refuses with
    // holdLimitMessage() when held + ids would pass holdLimit; then nothing is written.
    PoolClaim claim(const QString& rep, const QList<qint64>& ids);
    // Returns the rows that are still held to the pool, in one transaction; returns how many.
    int release(const QList<qint64>& ids);

    // Deletes the rows; returns how many went.
    int remove(const QList<qint64>& ids);

    // Inserts imported rows in one transaction through a RawDataImportWriter. `done(n, total)`
    // hears after each statement. Returns the rows inserted.
    int insertImported(const ImportedRawData& data,
                       const std::function<void(int done, int total)>& done = {});
    // Of the rep's own rows with a non-blank full name, those for which another of them with
    // exactly the same full name has a smaller id: counted, and deleted. Other reps' rows
    // neither go nor count.
    int countRepeatedNames(const QString& rep);
    int removeRepeatedNames(const QString& rep);
    // Of all raw data, the rows for which an older row (smaller id) has the same non-empty value
    // of the key, letter case ignored, so that each group keeps its oldest: counted, and deleted
    // in one transaction under the table's write lock.
    static QString keyColumn(RawDataKey key);
    // "SELECT matlID …" of those rows, as the engine finds them fastest.
    static QString duplicateIds(SqlEngine engine, RawDataKey key);
    int countDuplicates(RawDataKey key);
    int removeDuplicates(RawDataKey key);

private:
    Database& db_;
};

} // namespace orb
