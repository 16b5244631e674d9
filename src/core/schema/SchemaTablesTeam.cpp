#include "core/schema/SchemaTables.h"
#include "platform/TextList.h"

#include <initializer_list>

// Tables of team work (reminders, messages, hand-over log, plans, My Office, sales knowledge),
// of the statistics reports, of the per-rep settings and of the imports under way.

namespace orb::schema {

namespace {

struct Column {
    const char* name;
    ColumnType type;
};

TableDef table(const char* name, std::initializer_list<Column> columns,
               std::initializer_list<const char*> indexed, bool temporary = false)
{
    TableDef def;
    def.name = QString::fromLatin1(name);
    for (const Column& c : columns)
        def.columns.append(ColumnDef{QString::fromLatin1(c.name), c.type});
    for (const char* c : indexed)
        def.indexed.append(QString::fromLatin1(c));
    def.temporary = temporary;
    return def;
}

constexpr ColumnType Integer = ColumnType::Integer;
constexpr ColumnType Real = ColumnType::Real;
constexpr ColumnType Text = ColumnType::Text;
constexpr ColumnType Memo = ColumnType::Memo;
constexpr ColumnType Date = ColumnType::Date;

} // namespace

void appendTeamAndReportTables(QList<TableDef>& tables)
{
    // Reminders. tstime stays text "HH:MM": the alarm matches it character for character.
    // The ids are 0 where the kind names no customer, opportunity or order. A rep's reminders
    // are listed and counted by their state: the rep and the state together give the count of a
    // manager's tens of thousands of open ones from the index alone (on PostgreSQL a read of the
    // whole table, 60-70 ms of his login, with the index of the rep alone).
    TableDef& reminders = tables.emplace_back(table("mywarn",
                        {
                            {"id", Integer},
                            {"tsdate", Date},
                            {"tstime", Text},
                            {"tstext", Text},
                            {"custID", Integer},
                            {"optyID", Integer},
                            {"orderID", Integer},
                            {"namefull", Text},
                            {"state", Text},
                            {"xsdb", Text},
                            {"warntext", Memo},
                        },
                        {"xsdb,state", "tsdate", "custID", "optyID", "orderID"}));
    reminders.retired = textList({"xsdb"});

    // Internal messages: one row for all readers; inder is a rep or "所有人".
    tables.append(table("sendtext",
                        {
                            {"id", Integer},
                            {"senddate", Date},
                            {"sendtime", Text},
                            {"sender", Text},
                            {"inder", Text},
                            {"sendtitle", Text},
                            {"sendtext", Memo},
                        },
                        {"sender", "inder", "senddate"}));

    // Customer hand-over log: pending requests ("申请") and executed reallocations ("调配").
    // Holders may be a rep or one of the pools, so they are plain text like every owner column.
    tables.append(table("custchange",
                        {
                            {"id", Integer},
                            {"custID", Integer},
                            {"namefull", Text},
                            {"nowman", Text},
                            {"nextman", Text},
                            {"changestate", Text},
                            {"changetype", Text},
                            {"reason", Memo},
                            {"wantman", Text},
                            {"wantdate", Date},
                            {"wanttime", Text},
                            {"actman", Text},
                            {"actdate", Date},
                            {"acttime", Text},
                        },
                        {"custID", "changestate", "nowman", "nextman", "wantman", "actman",
                         "wantdate", "actdate"}));

    // Daily work plans. "newmaterail" keeps the spelling the screens and reports use.
    tables.append(table("plans",
                        {
                            {"planID", Integer},
                            {"setdate", Date},
                            {"xsdb", Text},
                            {"neworders", Integer},
                            {"newopty", Integer},
                            {"newcust", Integer},
                            {"newmaterail", Integer},
                            {"newsource", Integer},
                            {"morning", Memo},
                            {"afternoon", Memo},
                        },
                        {"xsdb", "setdate"}));

    // The single team row: the connection probe selects its id, My Office keeps the monthly
    // sales target in it.
    tables.append(table("flow",
                        {
                            {"id", Integer},
                            {"ordertop", Real},
                        },
                        {}));

    // Calendar of the sales progress curve, one row per day. Nothing else identifies a day row,
    // so code serves as its key.
    tables.append(table("zzb",
                        {
                            {"code", Integer},
                            {"ayear", Integer},
                            {"amonth", Integer},
                            {"xnum", Date},
                        },
                        {"ayear", "amonth"}));

    // Sales scripts, private ("自用") or shared ("共享"); the trees group them by sort, then title.
    tables.append(table("saleswords",
                        {
                            {"wordsID", Integer},
                            {"sort", Text},
                            {"title", Text},
                            {"source", Text},
                            {"powertype", Text},
                            {"content", Memo},
                            {"xsdb", Text},
                        },
                        {"xsdb", "sort"}));

    // Sales documents: where a document lies (path or web address), not the document itself.
    // field1…field3 are captioned by p1…p3 of fieldinfo.
    tables.append(table("productinfo",
                        {
                            {"productID", Integer},
                            {"title", Text},
                            {"root", Text},
                            {"setdate", Date},
                            {"sort", Text},
                            {"remarks", Memo},
                            {"field1", Text},
                            {"field2", Text},
                            {"field3", Text},
                            {"powertype", Text},
                            {"xsdb", Text},
                        },
                        // The lists go by title: read along its index instead of sorted.
                        {"xsdb", "sort", "title,productID"}));

    // One row per rep: the start page document and the moving line of each selling scene.
    tables.append(table("powerwords",
                        {
                            {"powerID", Integer},
                            {"start", Text},
                            {"root", Text},
                            {"opportunity", Text},
                            {"custfollow", Text},
                            {"develope", Text},
                            {"collection", Text},
                            {"source", Text},
                            {"orders", Text},
                            {"xsdb", Text},
                        },
                        {"xsdb"}));

    // Scratch table of the customer deal ranking: emptied, filled with customer names, measured.
    // Per connection, so two users' rankings never mix; the fill names only kh.
    tables.append(table("dyb",
                        {
                            {"id", Integer},
                            {"kh", Text},
                        },
                        {}, true));

    // Call-back curves: days to the next call-back after the 1st, 2nd, 3rd, 4th and later
    // contact days. Rows titled "系统默认" are shared by every rep.
    tables.append(table("curve",
                        {
                            {"curveID", Integer},
                            {"title", Text},
                            {"xsdb", Text},
                            {"times2", Integer},
                            {"times3", Integer},
                            {"times4", Integer},
                            {"times5", Integer},
                            {"later", Integer},
                            {"stop", Integer},
                            {"remarks", Text},
                        },
                        {"xsdb", "title"}));

    // Each rep's stock phrases for contact records.
    tables.append(table("ctcwords",
                        {
                            {"wordsID", Integer},
                            {"words", Text},
                            {"xsdb", Text},
                        },
                        {"xsdb"}));

    // The Excel imports writing now, and those a program's end cut short: one row per import,
    // written in the commit of each of its parts (the rows written and the sheet row the next
    // part begins at) and deleted when the import ends. A running import holds a lock numbered
    // by lockkey; a row whose lock nobody holds tells its user at his next login. kind is the
    // import's (1 customers, 2 raw data); userID the importing user's users row.
    tables.append(table("importrun",
                        {
                            {"runID", Integer},
                            {"userID", Integer},
                            {"kind", Integer},
                            {"filename", Memo},
                            {"written", Integer},
                            {"nextrow", Integer},
                            {"lockkey", Integer},
                        },
                        {"userID"}));
    // What the program before this one kept beside each importrun row, by runID alone: the
    // sheet row its import began at, and its file's size, time and machine. Its rows are no
    // longer read, since a number alone does not tell whose row it is after a server's restore
    // of an older dump (see importstamp). The table stays, empty in time, so that databases and
    // backups made with it stay as they are, which the backup check asks for.
    tables.append(table("importfile",
                        {
                            {"runID", Integer},
                            {"firstrow", Integer},
                            {"filesize", Text},
                            {"filetime", Text},
                            {"machine", Text},
                        },
                        {}));
    // Beside each importrun row, made with it and belonging to it by both its runID and its
    // lockkey: the sheet row its import began at, and the file as the import read it (the
    // digest of its bytes, hex BLAKE2b; size in bytes and modification time in milliseconds
    // since 1970, as text: both outgrow a server's INTEGER) with the machine that read it, so
    // that going on is offered, and a told row taken, for those bytes only. A row that no
    // record owns by both (its record gone, or brought back by a restore) is never read, and is
    // swept when a record is made. A record without one was left by an older program.
    tables.append(table("importstamp",
                        {
                            {"runID", Integer},
                            {"lockkey", Integer},
                            {"firstrow", Integer},
                            {"filesize", Text},
                            {"filetime", Text},
                            {"machine", Text},
                            {"digest", Text},
                        },
                        {}));
    // Beside an importrun row, by both its runID and its lockkey: its import is over, and no part
    // of it writes the row any more, whatever comes back of it (a look told its user of it, or a
    // stop whose delete failed told him at the stop). The row waits for its user to go on from
    // it or to decline. cause is how the import ended: 1 its program ended in the middle, 2 it
    // stopped and its user was told so at the stop. A record without one is its import's own.
    tables.append(table("importstop",
                        {
                            {"runID", Integer},
                            {"lockkey", Integer},
                            {"cause", Integer},
                        },
                        {}));
}

} // namespace orb::schema
