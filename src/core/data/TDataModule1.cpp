#include "core/data/TDataModule1.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace orb {

namespace {

struct DatasetDef {
    QStringView name;
    QStringView table;      // where posts go; empty: a read-only list
    bool postInTransaction; // the main lists, whose posts are rolled back as a whole
    bool keepEditsLocal;    // the staging list, never written to its table
    // The lists that reach a whole team's records: fetched a page at a time as they are read.
    bool fetchInPages = false;
    // The key a read-only list is paged by (a list with a table pages by the table's key).
    QStringView pageKey = {};
};

// clang-format off
const DatasetDef definitions[] = {
    {u"ADOQuery2", u"customer", true, false, true},
    {u"ADOQuery3", u"contact", true, false},
    {u"ADOQuery4", u"opportunity", true, false, true},
    {u"ADOQuery5", u"orders", true, false, true},
    {u"ADOQuery6", u"source", false, false},
    {u"ADOQuery7", u"material", true, false, true},
    {u"ADOQuery8", u"ctcperson", true, false, true},
    {u"ADOQuery9", u"saleswords", true, false},
    {u"ADOQuery10", u"productinfo", true, false},
    {u"ADOQuery11", u"powerwords", true, false},
    {u"ADOQuery12", u"plans", true, false},
    {u"ADOQuery13", u"items", false, false},
    {u"ADOQuery14", u"fieldinfo", false, false},
    {u"ADOQuery15", u"fielditem", false, false},
    {u"ADOQuery16", u"dyb", false, false},
    {u"ADOQuery17", u"flb", false, false},
    {u"ADOQuery18", u"zzb", false, false},
    {u"ADOQuery19", u"ctcwords", false, false},
    {u"ADOQuery20", u"users", false, false},
    {u"ADOQuery22", u"curve", false, false},
    {u"ADOQuery23", u"floworder", false, false},
    {u"ADOQuery24", u"flow", false, false},
    {u"ADOQuery25", u"contact", true, false},
    {u"ADOQuery26", u"opportunity", true, false},
    {u"ADOQuery27", u"orders", true, false},
    {u"ADOQuery28", u"ctcperson", true, false},
    {u"ADOQuery29", u"customer", true, false},
    {u"ADOQuery30", u"material", true, false},
    {u"ADOQuery31", u"mywarn", false, false},
    {u"ADOQuery32", u"material", true, false, true},
    {u"ADOQuery33", u"customer", false, false},
    {u"ADOQuery34", u"custchange", false, false, true}, // the team's whole hand-over log
    {u"ADOQuery35", u"product", false, false},
    {u"ADOQuery36", u"sendtext", false, false, true},
    {u"ADOQuery37", u"feedback", false, false},
    {u"ADOQuery38", u"material", false, false, true},
    // The order a feedback links, for the order tracking dialog; the console's list stays put.
    {u"ADOQuery_feedorder", u"orders", true, false},
    // The rep's open reminders and his inbox: a manager's run to tens of thousands.
    {u"timewarn", u"mywarn", false, false, true},
    {u"sendtext", u"", false, false, true, u"id"},
    {u"midproduct", u"midproduct", false, true},
    {u"orderproduct", u"orderproduct", false, false},
    {u"oppproduct", u"oppproduct", false, false},
    {u"customer", u"", false, false},
    {u"opportunity", u"", false, false},
    {u"orders", u"", false, false},
    {u"contact", u"", false, false},
    {u"material", u"", false, false},
    {u"source", u"", false, false},
    {u"Expert", u"", false, false},
    {u"ADOQuery_display", u"", false, false},
    {u"waitopportunity", u"opportunity", false, false},
    {u"waitcustomer", u"customer", false, false},
    {u"waitmaterial", u"material", false, false},
    {u"waitmywarn", u"mywarn", false, false},
};
// clang-format on

const DatasetDef* findDefinition(QStringView name)
{
    for (const DatasetDef& def : definitions) {
        if (def.name == name)
            return &def;
    }
    return nullptr;
}

} // namespace

TDataModule1::TDataModule1(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
}

TDataModule1::~TDataModule1()
{
    // The lists go before the connection they read from.
    qDeleteAll(datasets_);
    datasets_.clear();
}

void TDataModule1::setConnection(std::unique_ptr<Database> connection)
{
    for (Dataset* ds : std::as_const(datasets_))
        ds->setDatabase(connection.get());
    connection_ = std::move(connection);
}

void TDataModule1::closeConnection()
{
    setConnection(nullptr);
}

void TDataModule1::closeDatasets()
{
    for (Dataset* ds : std::as_const(datasets_))
        ds->close();
}

QStringList TDataModule1::datasetNames()
{
    QStringList names;
    for (const DatasetDef& def : definitions)
        names.append(def.name.toString());
    return names;
}

Dataset& TDataModule1::dataset(const QString& name)
{
    return named(name);
}

Dataset& TDataModule1::named(QStringView name)
{
    const QString key = name.toString();
    if (Dataset* existing = datasets_.value(key))
        return *existing;
    const DatasetDef* def = findDefinition(name);
    if (!def)
        throw DbError(QStringLiteral("no dataset named %1").arg(key));

    auto* ds = new Dataset(connection_.get(), key, this);
    if (!def->table.isEmpty()) {
        ds->setTable(def->table.toString());
        // The placeholder statement; every user sets its own before opening.
        ds->setSql(QStringLiteral("SELECT * FROM %1").arg(def->table));
    }
    ds->setPostInTransaction(def->postInTransaction);
    ds->setKeepEditsLocal(def->keepEditsLocal);
    ds->setFetchInPages(def->fetchInPages);
    if (!def->pageKey.isEmpty())
        ds->setKeyField(def->pageKey.toString());
    datasets_.insert(key, ds);
    return *ds;
}

} // namespace orb
