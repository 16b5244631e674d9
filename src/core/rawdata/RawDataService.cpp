/*
 * Keeps the rows of the material table: entering and importing them, editing, developing, claiming
 * from a shared pool, converting and deleting. List queries are only built here and returned as
 * BoundSql, while the writing methods of the service each run in their own Transaction and take
 * effect at commit(). The state of a row lies in the words stored in devpman, handleman and
 * tocust, which the queries and the conditional updates both test. Bulk import goes through
 * RawDataImportWriter, which opens no transaction itself and needs takeIds(), then add() per row,
 * then finish(). The twin helpers at the end build SQL per engine for finding repeated values.
 */
#include "core/rawdata/RawDataService.h"

#include "core/baseinfo/OptionLists.h"
#include "core/schema/Schema.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

namespace {

// read() and develop() both loop to this number, so raising it needs further clue columns in the
// table.
constexpr int clueCount = 12;

// Turns a zero-based list index into the one-based column name: 0 gives clue1 and 11 gives clue12.
QString clueColumn(int i) { return QStringLiteral("clue%1").arg(i + 1); }

// A statement over material with its bound rep and the caller's further conditions.
BoundSql rawDataWhere(const QString& condition, const QVariantList& params, const BoundSql& more)
{
    BoundSql out{QStringLiteral("SELECT * FROM material WHERE ") + condition, params};
    if (!more.sql.trimmed().isEmpty()) {
        // The parentheses keep an OR among the caller's conditions from widening the result beyond
        // the first condition. The caller's values are appended last because their placeholders
        // come last.
        out.sql += QStringLiteral(" AND (") + more.sql + QLatin1Char(')');
        out.params += more.params;
    }
    out.sql += QStringLiteral(" ORDER BY matlID");
    return out;
}

// The rep's rows with a non-blank full name that an earlier such row of the rep repeats.
const QString repeatedNames = QStringLiteral(
    "FROM material WHERE xsdb = ? AND TRIM(namefull) <> '' AND EXISTS (SELECT 1 FROM material x "
    "WHERE x.xsdb = material.xsdb AND x.namefull = material.namefull AND x.matlID < material.matlID)");

} // namespace

// The order is binding: RawDataImportWriter::add() supplies matlID first and then the values of
// common_, which the constructor lists in the order of the remaining names. A change here needs
// the same change there.
QStringList RawDataService::importFixedColumns()
{
    return {QStringLiteral("matlID"),     QStringLiteral("collectdate"), QStringLiteral("devpstate"),
            QStringLiteral("devpresult"), QStringLiteral("tocust"),      QStringLiteral("handleman"),
            QStringLiteral("xsdb"),       QStringLiteral("collectman"),  QStringLiteral("devpman")};
}

// The keys go straight into the UPDATE of update() as column names. xsdb, handleman, devpsay and
// the clues are absent, so an edit leaves them as they are.
QVariantMap RawDataEdit::columns() const
{
    return {{QStringLiteral("namefull"), trimmedText(namefull)},
            {QStringLiteral("city"), trimmedText(city)},
            {QStringLiteral("province"), trimmedText(province)},
            {QStringLiteral("calling"), trimmedText(calling)},
            {QStringLiteral("postcode"), trimmedText(postcode)},
            {QStringLiteral("add1"), trimmedText(add1)},
            {QStringLiteral("website"), trimmedText(website)},
            {QStringLiteral("addr"), trimmedText(addr)},
            {QStringLiteral("email"), trimmedText(email)},
            {QStringLiteral("keyman"), trimmedText(keyman)},
            {QStringLiteral("keytitle"), trimmedText(keytitle)},
            {QStringLiteral("tel"), trimmedText(tel)},
            {QStringLiteral("fax"), trimmedText(fax)},
            {QStringLiteral("collectman"), trimmedText(collectman)},
            {QStringLiteral("collectdate"), boundDate(collectdate)},
            {QStringLiteral("devpman"), trimmedText(devpman)},
            {QStringLiteral("devpdate"), boundDate(devpdate)},
            {QStringLiteral("devpstate"), trimmedText(devpstate)},
            {QStringLiteral("devpresult"), trimmedText(devpresult)},
            {QStringLiteral("tocust"), trimmedText(tocust)},
            {QStringLiteral("resume"), trimmedText(resume)}};
}

// This word and the next three are stored in the rows and compared in SQL, so rows already written
// stop matching if a text is changed.
QString RawDataService::sharedPool() { return QStringLiteral("共享"); }
QString RawDataService::nobody() { return QStringLiteral("未有"); }
QString RawDataService::unconverted() { return QStringLiteral("未生成"); }
QString RawDataService::converted() { return QStringLiteral("已生成"); }
QString RawDataService::goneMessage() { return QStringLiteral("原始资料已不存在。"); }

// Selects by xsdb, which collect() and the import set to the rep, and not by collectman, which an
// edit can change.
BoundSql RawDataService::todaysCollection(const QString& rep, const QDate& today) const
{
    return rawDataWhere(QStringLiteral("xsdb = ? AND collectdate = ?"),
                        {rep.trimmed(), boundDate(today)}, {});
}

BoundSql RawDataService::byCollector(const QString& rep, const BoundSql& more) const
{
    return rawDataWhere(QStringLiteral("collectman = ?"), {rep.trimmed()}, more);
}

BoundSql RawDataService::byDeveloper(const QString& rep, const BoundSql& more) const
{
    return rawDataWhere(QStringLiteral("devpman = ?"), {rep.trimmed()}, more);
}

// A row is free only when all three columns agree; claim() repeats the same test in its UPDATE.
BoundSql RawDataService::freePool(const BoundSql& more) const
{
    return rawDataWhere(QStringLiteral("devpman = ? AND tocust = ? AND handleman = ?"),
                        {sharedPool(), unconverted(), nobody()}, more);
}

// A held row keeps the pool's word in devpman; only handleman names the holder. Converted rows
// drop out.
BoundSql RawDataService::heldBy(const QString& rep) const
{
    return rawDataWhere(QStringLiteral("devpman = ? AND handleman = ? AND tocust = ?"),
                        {sharedPool(), rep.trimmed(), unconverted()}, {});
}

// Gives the rep's own sources and those whose add1 holds the pool's word, in the order of
// sourceID.
QStringList RawDataService::collectableSources(const QString& rep)
{
    QueryRows rows = db_.query(QStringLiteral("SELECT title FROM source "
                                              "WHERE collectman = ? OR add1 = ? ORDER BY sourceID"),
                               {rep.trimmed(), sharedPool()});
    QStringList titles;
    while (rows.next())
        titles.append(trimmedValue(rows.value(0)));
    return titles;
}

std::optional<RawDataRecord> RawDataService::read(qint64 matlID)
{
    QueryRows row =
        db_.query(QStringLiteral("SELECT * FROM material WHERE matlID = ?"), {matlID});
    // An unknown id gives nullopt, so the caller can tell a vanished row from one with blank
    // fields.
    if (!row.next())
        return std::nullopt;
    // Captures the result set by reference and reads its current row, so it works only after
    // next() has succeeded.
    auto text = [&row](const char* column) { return trimmedValue(row.value(QLatin1String(column))); };
    RawDataRecord r;
    r.matlID = matlID;
    RawDataEdit& e = r.edit;
    e.namefull = text("namefull");
    e.city = text("city");
    e.province = text("province");
    e.calling = text("calling");
    e.postcode = text("postcode");
    e.add1 = text("add1");
    e.website = text("website");
    e.addr = text("addr");
    e.email = text("email");
    e.keyman = text("keyman");
    e.keytitle = text("keytitle");
    e.tel = text("tel");
    e.fax = text("fax");
    e.collectman = text("collectman");
    e.collectdate = toDate(row.value(QStringLiteral("collectdate")));
    e.devpman = text("devpman");
    e.devpdate = toDate(row.value(QStringLiteral("devpdate")));
    e.devpstate = text("devpstate");
    e.devpresult = text("devpresult");
    e.tocust = text("tocust");
    e.resume = text("resume");
    r.xsdb = text("xsdb");
    r.handleman = text("handleman");
    r.devpsay = text("devpsay");
    // The list gets twelve entries even where columns are blank, so the entry at index i belongs
    // to clue column i + 1.
    for (int i = 0; i < clueCount; ++i)
        r.clues.append(trimmedValue(row.value(clueColumn(i))));
    return r;
}

// Enters a new unconverted, unheld row. The rep becomes both collectman and xsdb, while the
// developer comes from the entry, and the new id is returned.
qint64 RawDataService::collect(const QString& rep, const RawDataEntry& entry, const QDate& today)
{
    const QString me = rep.trimmed();
    // Trimmed once because the same text is stored as the city and used to look up the province.
    const QString city = trimmedText(entry.city);
    Transaction tx(db_);
    // The id is drawn inside the transaction that inserts the row, so both belong to one unit of
    // work.
    const qint64 id = IdAllocator::next(db_, QStringLiteral("material"), QStringLiteral("matlID"));
    // Values are bound by position, so a column added to the list needs its placeholder and its
    // value at the same place. keytitle has no counterpart in the entry and starts as QString().
    db_.exec(QStringLiteral(
                 "INSERT INTO material (matlID, namefull, keyman, keytitle, calling, city, province, "
                 "tel, fax, add1, email, website, addr, postcode, resume, collectman, collectdate, "
                 "xsdb, devpman, devpstate, devpresult, tocust, handleman) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, trimmedText(entry.namefull), trimmedText(entry.keyman), QString(),
              trimmedText(entry.calling), city, provinceOfRegion(db_, city),
              trimmedText(entry.tel), trimmedText(entry.fax), trimmedText(entry.add1),
              trimmedText(entry.email), trimmedText(entry.website), trimmedText(entry.addr),
              trimmedText(entry.postcode), trimmedText(entry.resume), me, boundDate(today), me,
              trimmedText(entry.devpman), QStringLiteral("未联系"), QStringLiteral("未知线索"),
              unconverted(), nobody()});
    tx.commit();
    return id;
}

// Writes all columns of the edit, so a field left blank by the caller overwrites the stored value.
void RawDataService::update(qint64 matlID, const RawDataEdit& edit)
{
    const QVariantMap columns = edit.columns();
    QStringList assignments;
    QVariantList params;
    // Names and values are gathered in one pass and therefore pair up whatever order the map
    // yields; the id follows last for the WHERE clause.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        assignments.append(it.key() + QStringLiteral(" = ?"));
        params.append(it.value());
    }
    params.append(matlID);
    // The column names are the fixed ones of columns().
    Transaction tx(db_);
    const int touched = db_.exec(QStringLiteral("UPDATE material SET %1 WHERE matlID = ?")
                                     .arg(assignments.join(QStringLiteral(", "))),
                                 params);
    // No row touched means the id is gone. The throw leaves before commit().
    if (touched == 0)
        throw UserRefusal(goneMessage());
    tx.commit();
}

// Stores the outcome of working on a row. The statement and its parameters grow side by side, so
// each added piece of SQL must append its value at once.
void RawDataService::develop(qint64 matlID, const RawDataDevelopment& d, const QDate& today)
{
    QString sql = QStringLiteral("UPDATE material SET keyman = ?, keytitle = ?, devpstate = ?, "
                                 "devpresult = ?, devpsay = ?");
    QVariantList params = {trimmedText(d.keyman), trimmedText(d.keytitle),
                           trimmedText(d.devpstate), trimmedText(d.devpresult),
                           trimmedText(d.devpsay)};
    // All twelve columns are written each time: with three clues given, clue4 to clue12 are
    // overwritten with QString(), and entries beyond the twelfth are ignored.
    for (int i = 0; i < clueCount; ++i) {
        sql += QStringLiteral(", %1 = ?").arg(clueColumn(i));
        params.append(i < d.clues.size() ? trimmedText(d.clues.at(i)) : QString());
    }
    // The day development began is kept once set; without a day it is not touched.
    if (today.isValid()) {
        sql += QStringLiteral(", devpdate = COALESCE(devpdate, ?)");
        params << boundDate(today);
    }
    // Comes after the optional date so that the id is the last value bound in either case.
    sql += QStringLiteral(" WHERE matlID = ?");
    params << matlID;
    Transaction tx(db_);
    if (db_.exec(sql, params) == 0)
        throw UserRefusal(goneMessage());
    tx.commit();
}

// Marks the row as converted and reports a missing id by returning false, where update() and
// develop() throw. devpdate is set to the given day even if it held one, unlike in develop().
bool RawDataService::markConverted(qint64 matlID, const QString& rep, const QDate& today,
                                   bool developerToo)
{
    QString sql = QStringLiteral("UPDATE material SET tocust = ?, devpstate = ?, devpresult = ?, "
                                 "devpdate = ?");
    QVariantList params = {converted(), QStringLiteral("已联系"), QStringLiteral("获得线索"),
                           boundDate(today)};
    if (developerToo) {
        // Only a row still developed by the pool passes to the rep; one with another developer
        // keeps it. The pool's word is bound first, for the comparison, and the rep second, for
        // the result.
        sql += QStringLiteral(", devpman = CASE WHEN TRIM(devpman) = ? THEN ? ELSE devpman END");
        params << sharedPool() << rep.trimmed();
    }
    sql += QStringLiteral(" WHERE matlID = ?");
    params << matlID;
    Transaction tx(db_);
    const bool found = db_.exec(sql, params) > 0;
    tx.commit();
    return found;
}

// The ids travel as one bound value that keyListTable() turns into rows with an id column, so the
// statement has the same number of placeholders for 3 ids as for 3000. handleman is not changed.
int RawDataService::reassign(const QList<qint64>& ids, const QString& developer)
{
    const Dialect& dialect = db_.dialect();
    Transaction tx(db_);
    const int moved = db_.exec(QStringLiteral("UPDATE material SET devpman = ? WHERE matlID IN "
                                              "(SELECT id FROM %1 k)")
                                   .arg(dialect.keyListTable()),
                               {developer.trimmed(), dialect.keyListValue(ids)});
    tx.commit();
    return moved;
}

// The limit of 50 is written out in the text, while claim() compares with holdLimit, so the two
// must be changed together. With 48 held and 5 wanted, the message names 48 and 5.
QString RawDataService::holdLimitMessage(int held, int wanted)
{
    return QStringLiteral("你原已占有原始资料%1条,现想占有原始资料%2条,总数已超50条!请重新选择.")
        .arg(held)
        .arg(wanted);
}

QString RawDataService::takenByOthersMessage(int skipped)
{
    return QStringLiteral("有%1条原始资料已被他人占有,未能占有.").arg(skipped);
}

// Covers the holders of all reps, as any handleman other than nobody() counts.
BoundSql RawDataService::allHeld() const
{
    return rawDataWhere(QStringLiteral("devpman = ? AND handleman <> ? AND tocust = ?"),
                        {sharedPool(), nobody(), unconverted()}, {});
}

// Counts by the same three conditions as heldBy(), so the number agrees with that list.
int RawDataService::heldCount(const QString& rep)
{
    // Sought by the holder: by the pool's developer or the conversion, SQLite without
    // statistics read every row of the pool or every unconverted row (hundreds of thousands in
    // a large team) for a rep's few thousand.
    const Dialect& dialect = db_.dialect();
    return db_
        .scalar(QStringLiteral("SELECT COUNT(*) FROM material "
                               "WHERE %1 = ? AND handleman = ? AND %2 = ?")
                    .arg(dialect.unindexed(QStringLiteral("devpman")),
                         dialect.unindexed(QStringLiteral("tocust"))),
                {sharedPool(), rep.trimmed(), unconverted()})
        .toInt();
}

// Takes free pool rows for the rep. The limit is all or nothing for the request, whereas rows that
// are no longer free are merely skipped and counted.
PoolClaim RawDataService::claim(const QString& rep, const QList<qint64>& ids)
{
    PoolClaim result;
    // An empty request returns zero counts without opening a transaction or locking the table.
    if (ids.isEmpty())
        return result;
    const QString me = rep.trimmed();
    Transaction tx(db_);
    // The lock must come before the count; otherwise two claims for one rep could each count
    // before the other's rows were taken and together pass the limit.
    db_.lockTableForWrite(QStringLiteral("material"));
    const int held = heldCount(me);
    // Reaching holdLimit exactly is allowed. Each requested id counts, even one that would be
    // skipped later, and the refusal comes before any row has changed.
    if (held + ids.size() > holdLimit)
        throw UserRefusal(holdLimitMessage(held, int(ids.size())));
    for (qint64 id : ids) {
        // Only a row that is still free changes hands.
        const int taken = db_.exec(QStringLiteral("UPDATE material SET handleman = ? WHERE matlID = ? "
                                                  "AND devpman = ? AND tocust = ? AND handleman = ?"),
                                   {me, id, sharedPool(), unconverted(), nobody()});
        // An id listed twice is claimed the first time and skipped the second, since handleman
        // then names the rep. For ids 7 and 9 with 9 already held, the result is one claimed and
        // one skipped.
        if (taken > 0)
            ++result.claimed;
        else
            ++result.skipped;
    }
    tx.commit();
    return result;
}

// Returns the rows to the pool whoever holds them. Rows already free or already converted do not
// match and are left out of the returned count.
int RawDataService::release(const QList<qint64>& ids)
{
    Transaction tx(db_);
    int released = 0;
    for (qint64 id : ids)
        released += db_.exec(QStringLiteral("UPDATE material SET handleman = ? WHERE matlID = ? "
                                            "AND devpman = ? AND tocust = ? AND handleman <> ?"),
                             {nobody(), id, sharedPool(), unconverted(), nobody()});
    tx.commit();
    return released;
}

// Deletes by id whatever the state of the row; ids without a row simply do not add to the count.
int RawDataService::remove(const QList<qint64>& ids)
{
    const Dialect& dialect = db_.dialect();
    Transaction tx(db_);
    const int removed = db_.exec(QStringLiteral("DELETE FROM material WHERE matlID IN (SELECT id FROM %1 k)")
                                     .arg(dialect.keyListTable()),
                                 {dialect.keyListValue(ids)});
    tx.commit();
    return removed;
}

// Checks the import's columns and prepares the values that are the same in each row. Nothing is
// numbered yet: takeIds() must run before the first add().
RawDataImportWriter::RawDataImportWriter(Database& db, const RawDataImportShape& shape,
                                         std::function<void(qint64 written)> written)
    : db_(db)
    , columns_(shape.columns.size())
{
    const QStringList fixed = RawDataService::importFixedColumns();
    QStringList known;
    for (const QString& column : db.tableColumns(QStringLiteral("material")))
        known.append(column.toLower());
    // A column must exist in the table and must not be a fixed one, which would otherwise stand
    // twice in the insert. Case is ignored, so TEL is accepted and MatlID is refused.
    for (const QString& column : shape.columns) {
        if (!known.contains(column.toLower()) || fixed.contains(column, Qt::CaseInsensitive))
            throw DbError(QStringLiteral("not an import column of material: ") + column);
    }
    const QString rep = shape.rep.trimmed();
    // In the order of importFixedColumns() without matlID: the two rep entries are xsdb and
    // collectman, and the last value is devpman, which is the pool or the rep.
    common_ = {boundDate(shape.today), QStringLiteral("未联系"), QStringLiteral("未知线索"),
               RawDataService::unconverted(), RawDataService::nobody(), rep, rep,
               shape.shared ? RawDataService::sharedPool() : rep};
    insert_ = std::make_unique<BatchInsert>(db, QStringLiteral("material"), fixed + shape.columns,
                                            std::move(written));
}

// Defined here, where BatchInsert.h is included, because destroying insert_ needs the complete
// type.
RawDataImportWriter::~RawDataImportWriter() = default;

// Call it inside the transaction that does the inserts: the lock keeps other writers from using
// ids above the maximum read here. For an empty table MAX gives NULL, which becomes 0.
void RawDataImportWriter::takeIds()
{
    db_.lockTableForWrite(QStringLiteral("material"));
    base_ = db_.scalar(QStringLiteral("SELECT MAX(matlID) FROM material")).toLongLong();
}

// The id is the base plus the row's offset: base 500 and offset 3 give 503. Offsets must be
// distinct and start at 1 or more, as 0 would repeat the highest existing id.
void RawDataImportWriter::add(qint64 offset, const QStringList& values)
{
    QVariantList params{base_ + offset};
    params.reserve(1 + common_.size() + columns_);
    params += common_;
    // Each row must fill all import columns: a short one is padded with QString() and surplus
    // values are dropped.
    for (qsizetype i = 0; i < columns_; ++i)
        params.append(i < values.size() ? values.at(i) : QString());
    insert_->add(std::move(params));
}

// Call it after the last add() and before the commit; the number it returns comes from the batch.
int RawDataImportWriter::finish()
{
    return int(insert_->finish());
}

// Inserts all rows in one transaction, so an exception on the way leaves before the commit. The
// writer is declared after the transaction and is therefore destroyed before it.
int RawDataService::insertImported(const ImportedRawData& data,
                                   const std::function<void(int done, int total)>& done)
{
    const int total = int(data.rows.size());
    Transaction tx(db_);
    // The wrapper adds the total to each progress report and allows for an empty done function.
    RawDataImportWriter writer(db_, data, [&](qint64 written) {
        if (done)
            done(int(written), total);
    });
    writer.takeIds();
    for (const ImportedRawData::Row& row : data.rows)
        writer.add(row.offset, row.values);
    const int inserted = writer.finish();
    tx.commit();
    return inserted;
}

// Uses the same FROM and WHERE text as removeRepeatedNames(), so it tells beforehand how many rows
// that would delete.
int RawDataService::countRepeatedNames(const QString& rep)
{
    return db_.scalar(QStringLiteral("SELECT COUNT(*) ") + repeatedNames, {rep.trimmed()}).toInt();
}

// Keeps the row with the lowest matlID: if rows 3, 8 and 12 of the rep share a name, 8 and 12 go.
// TRIM only excludes blank names; the comparison itself uses the untrimmed text and stays within
// the rep.
int RawDataService::removeRepeatedNames(const QString& rep)
{
    Transaction tx(db_);
    const int removed = db_.exec(QStringLiteral("DELETE ") + repeatedNames, {rep.trimmed()});
    tx.commit();
    return removed;
}

namespace {

// "EXISTS a row x of `table` with the same non-empty `column` whose `key` is `comparison` this
// row's". lower() on both sides so that the lowered index of the column serves the look-up;
// NULL and '' never match anything.
QString sameValueRowExists(const QString& table, const QString& key, const QString& column,
                           const char* comparison)
{
    // Inside the subquery the alias x is the other row and the plain table name is the outer one,
    // so the enclosing statement must use the table without an alias.
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 x WHERE lower(x.%3) = lower(%1.%3) AND "
                          "x.%3 <> '' AND x.%2 %4 %1.%2)")
        .arg(table, key, column, QLatin1String(comparison));
}

} // namespace

// Builds a condition that holds for all rows of a group with the same value, the oldest included:
// if rows 3 and 8 hold "Ab" and "AB", both match. olderTwinKeys() would give only 8.
QString hasTwinCondition(SqlEngine engine, const QString& table, const QString& key,
                         const QString& column)
{
    if (engine == SqlEngine::PostgreSQL) {
        const QString shared = QStringLiteral("SELECT lower(%1) FROM %2 WHERE %1 <> '' "
                                              "GROUP BY lower(%1) HAVING count(*) > 1")
                                   .arg(column, table);
        // Where the index of the lowered value and the key carries the list's columns, the
        // list joins it, read alone in its order, with the shared values it gives.
        const TableDef* def = findTable(table);
        if (def && def->loweredCarried.contains(column))
            return QStringLiteral("lower(%1) IN (%2)").arg(column, shared);
        // Elsewhere such a join reads every row out of turn (a third of a second for 200 000
        // rows): the index gives the shared values from the index alone, and their rows are
        // sought in it, in a list's order.
        return QStringLiteral("lower(%1) = ANY (ARRAY(%2))").arg(column, shared);
    }
    // The unequal key keeps a row from counting as its own twin.
    return sameValueRowExists(table, key, column, "<>");
}

// Builds a query for the keys of all but the lowest-keyed row of each group. With keys 3, 8 and 12
// sharing a value, lag() gives 3 a different value or NULL as its predecessor, so only 8 and 12
// come out.
QString olderTwinKeys(SqlEngine engine, const QString& table, const QString& key,
                      const QString& column)
{
    if (engine == SqlEngine::PostgreSQL) {
        // One read of the index of (lower(column), key) alone, in its order: a row whose
        // predecessor has its value has an older twin. Each row sought against the others (as
        // on SQLite) is planned there as a join of the whole table with itself, several times
        // slower on 200 000 rows.
        return QStringLiteral("SELECT %2 FROM (SELECT %2, lower(%1) AS v, lag(lower(%1)) "
                              "OVER (ORDER BY lower(%1), %2) AS previous FROM %3 "
                              "WHERE %1 <> '') orb_twins WHERE v = previous")
            .arg(column, key, table);
    }
    // Asking for a smaller key gives the same rows as the window query: the first of each group
    // finds none and stays out.
    return QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(key, table) +
           sameValueRowExists(table, key, column, "<");
}

// Any key other than Phone falls back to the full name.
QString RawDataService::keyColumn(RawDataKey key)
{
    return key == RawDataKey::Phone ? QStringLiteral("tel") : QStringLiteral("namefull");
}

QString RawDataService::duplicateIds(SqlEngine engine, RawDataKey key)
{
    return olderTwinKeys(engine, QStringLiteral("material"), QStringLiteral("matlID"), keyColumn(key));
}

// Counts over the same query that removeDuplicates() deletes by, so both follow one rule.
int RawDataService::countDuplicates(RawDataKey key)
{
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) orb_twins")
                          .arg(duplicateIds(db_.engine(), key)))
        .toInt();
}

// Keeps the lowest matlID of each phone or name, ignoring case and looking across all reps, unlike
// removeRepeatedNames(). The lock is taken before the search so that the rows found stay valid
// until they are deleted.
int RawDataService::removeDuplicates(RawDataKey key)
{
    Transaction tx(db_);
    db_.lockTableForWrite(QStringLiteral("material"));
    // The ids are found first: that scan reads the key's narrow index instead of the whole
    // table (four times faster on 200 000 rows).
    const int removed = db_.exec(QStringLiteral("DELETE FROM material WHERE matlID IN (%1)")
                                     .arg(duplicateIds(db_.engine(), key)));
    tx.commit();
    return removed;
}

} // namespace orb
