#include "platform/db/RoundTrips.h"

#include "platform/db/Database.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QThread>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace orb {

namespace {

struct Watched {
    const void* owner = nullptr;
    ConnectionSettings settings;
    QByteArray address; // where the connection's socket is connected, read once
    std::atomic<bool>* cut = nullptr;
};

std::mutex watchedMutex;
std::unordered_map<const pg_conn*, Watched>& watchedConnections()
{
    // Never destroyed: a thread may still finish a statement while the program's statics go.
    static auto* const connections = new std::unordered_map<const pg_conn*, Watched>;
    return *connections;
}

thread_local const ConnectionOpening* connectionOpening = nullptr;
// Calls of the client library inside one that is watched already (it calls its own functions
// through the same definitions): the outer watch covers them.
thread_local int roundTripDepth = 0;

// One call of the client library that may wait for the server, watched where the connection is
// the program's.
class RoundTrip {
public:
    explicit RoundTrip(PGconn* connection, bool waits = true)
    {
        if (roundTripDepth++ > 0 || !connection || !waits)
            return;
        std::optional<Watched> found;
        {
            const std::lock_guard lock(watchedMutex);
            const auto it = watchedConnections().find(connection);
            if (it != watchedConnections().end())
                found = it->second;
        }
        const int socket = found || connectionOpening ? PQsocket(connection) : -1;
        if (socket < 0)
            return;
        if (!found)
            found = Watched{nullptr, connectionOpening->settings(), peerAddress(socket), &connectionOpening->cut()};
        try {
            watch_.emplace(found->settings, socket, found->address, *found->cut);
        } catch (...) {
            // Left to the system's time-outs, as a statement that could not get a descriptor.
        }
    }
    ~RoundTrip() { --roundTripDepth; }
    RoundTrip(const RoundTrip&) = delete;
    RoundTrip& operator=(const RoundTrip&) = delete;

private:
    std::optional<StatementWatch> watch_;
};

// The client library's own definition, the next one after this library's.
template <typename Function>
Function libraryFunction(const char* name)
{
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "orbwell: the PostgreSQL client library has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

#define ORB_LIBRARY(name) static const auto library = orb::libraryFunction<decltype(&::name)>(#name)

} // namespace

void watchRoundTrips(pg_conn* handle, const ConnectionSettings& settings, const QByteArray& address,
                     std::atomic<bool>& cut, const void* owner)
{
    if (!handle)
        return;
    const std::lock_guard lock(watchedMutex);
    watchedConnections()[handle] = Watched{owner, settings, address, &cut};
}

void stopWatchingRoundTrips(const void* owner)
{
    const std::lock_guard lock(watchedMutex);
    std::erase_if(watchedConnections(), [owner](const auto& entry) { return entry.second.owner == owner; });
}

ConnectionOpening::ConnectionOpening(const ConnectionSettings& settings, std::atomic<bool>& cut)
    : settings_(settings)
    , cut_(cut)
    , before_(connectionOpening)
{
    connectionOpening = this;
}

ConnectionOpening::~ConnectionOpening()
{
    connectionOpening = before_;
}

namespace {

// A library of the process as the loader mapped it: its program headers lead to its dynamic
// section, and through it to its relocations.
struct LoadedObject {
    ElfW(Addr) bias = 0;
    const ElfW(Phdr)* headers = nullptr;
    ElfW(Half) headerCount = 0;
};

// The loaded object that holds `address`.
std::optional<LoadedObject> objectHolding(const void* address)
{
    struct Search {
        ElfW(Addr) address = 0;
        std::optional<LoadedObject> found;
    } search{reinterpret_cast<ElfW(Addr)>(address), {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& looking = *static_cast<Search*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                const ElfW(Addr) start = info->dlpi_addr + header.p_vaddr;
                if (header.p_type == PT_LOAD && looking.address >= start && looking.address < start + header.p_memsz) {
                    looking.found = LoadedObject{info->dlpi_addr, info->dlpi_phdr, info->dlpi_phnum};
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.found;
}

// A symbol an object's relocations bind (its calls through its procedure linkage table, the
// addresses it takes), and the slot where the loader put the definition it found.
struct Binding {
    const char* name = nullptr;
    void* const* slot = nullptr;
};

template <typename Relocation>
void addBindings(ElfW(Addr) table, ElfW(Addr) bytes, const LoadedObject& object, const ElfW(Sym)* symbols,
                 const char* names, std::vector<Binding>& bindings)
{
    const auto* const relocations = reinterpret_cast<const Relocation*>(table);
    for (ElfW(Addr) i = 0; table && i < bytes / sizeof(Relocation); ++i) {
#if __ELF_NATIVE_CLASS == 64
        const auto symbol = ELF64_R_SYM(relocations[i].r_info);
#else
        const auto symbol = ELF32_R_SYM(relocations[i].r_info);
#endif
        if (symbol != 0)
            bindings.push_back({names + symbols[symbol].st_name,
                                reinterpret_cast<void* const*>(object.bias + relocations[i].r_offset)});
    }
}

std::vector<Binding> bindingsOf(const LoadedObject& object)
{
    const ElfW(Dyn)* dynamic = nullptr;
    for (ElfW(Half) i = 0; i < object.headerCount; ++i) {
        if (object.headers[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(object.bias + object.headers[i].p_vaddr);
    }
    if (!dynamic)
        return {};
    // Where the loader did not make the section's addresses absolute (it does on x86-64).
    const auto at = [&object](ElfW(Addr) address) { return address < object.bias ? object.bias + address : address; };
    ElfW(Addr) symbols = 0, names = 0, rela = 0, relaBytes = 0, rel = 0, relBytes = 0, plt = 0, pltBytes = 0;
    ElfW(Sxword) pltKind = DT_RELA;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB: symbols = at(entry->d_un.d_ptr); break;
        case DT_STRTAB: names = at(entry->d_un.d_ptr); break;
        case DT_RELA: rela = at(entry->d_un.d_ptr); break;
        case DT_RELASZ: relaBytes = entry->d_un.d_val; break;
        case DT_REL: rel = at(entry->d_un.d_ptr); break;
        case DT_RELSZ: relBytes = entry->d_un.d_val; break;
        case DT_JMPREL: plt = at(entry->d_un.d_ptr); break;
        case DT_PLTRELSZ: pltBytes = entry->d_un.d_val; break;
        case DT_PLTREL: pltKind = ElfW(Sxword)(entry->d_un.d_val); break;
        default: break;
        }
    }
    std::vector<Binding> bindings;
    if (!symbols || !names)
        return bindings;
    const auto* const symbolTable = reinterpret_cast<const ElfW(Sym)*>(symbols);
    const auto* const nameTable = reinterpret_cast<const char*>(names);
    addBindings<ElfW(Rela)>(rela, relaBytes, object, symbolTable, nameTable, bindings);
    addBindings<ElfW(Rel)>(rel, relBytes, object, symbolTable, nameTable, bindings);
    if (pltKind == DT_RELA)
        addBindings<ElfW(Rela)>(plt, pltBytes, object, symbolTable, nameTable, bindings);
    else
        addBindings<ElfW(Rel)>(plt, pltBytes, object, symbolTable, nameTable, bindings);
    return bindings;
}

// The definition a binding reaches: the one its slot holds once the loader has bound it. A call
// bound lazily and not made yet is bound at its first call, to the first definition in the
// program's libraries (before a plugin's own dependencies), which this library's RTLD_DEFAULT
// finds as well.
void* reachedDefinition(const Binding& binding)
{
    void* const target = *binding.slot;
    Dl_info found{};
    if (::dladdr(target, &found) != 0 && found.dli_saddr == target && found.dli_sname
        && std::strcmp(found.dli_sname, binding.name) == 0)
        return target;
    return ::dlsym(RTLD_DEFAULT, binding.name);
}

QString fileOf(const void* address)
{
    Dl_info found{};
    if (::dladdr(address, &found) == 0 || !found.dli_fname || !*found.dli_fname)
        return QStringLiteral("the program");
    return QString::fromLocal8Bit(found.dli_fname);
}

// The definitions here of the client library's calls that wait for the server.
class WatchedCalls {
public:
    WatchedCalls()
    {
        Dl_info here{};
        if (::dladdr(&watchedMutex, &here) == 0)
            return;
        base_ = here.dli_fbase;
        file_ = QString::fromLocal8Bit(here.dli_fname);
        // Looked up from this library on: its own definition first, the client library's after it.
        handle_ = ::dlopen(here.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    }
    ~WatchedCalls()
    {
        if (handle_)
            ::dlclose(handle_);
    }
    WatchedCalls(const WatchedCalls&) = delete;
    WatchedCalls& operator=(const WatchedCalls&) = delete;

    // This library's definition of `name`, null where it has none (a call that does not wait).
    void* definition(const char* name) const
    {
        if (!handle_ || std::strncmp(name, "PQ", 2) != 0)
            return nullptr;
        void* const found = ::dlsym(handle_, name);
        Dl_info where{};
        return found && ::dladdr(found, &where) != 0 && where.dli_fbase == base_ ? found : nullptr;
    }
    const QString& file() const { return file_; }

    // Which of the calls defined here `object` binds elsewhere, and where: "PQexec, PQgetResult in
    // /lib/libpq.so.5". `bound` counts the calls it binds.
    QStringList boundElsewhere(const LoadedObject& object, int& bound) const
    {
        QMap<QString, QStringList> elsewhere; // the calls that reach each other library
        for (const Binding& binding : bindingsOf(object)) {
            void* const ours = definition(binding.name);
            if (!ours)
                continue;
            ++bound;
            if (void* const target = reachedDefinition(binding); target != ours) {
                QStringList& calls = elsewhere[target ? fileOf(target) : QStringLiteral("no library")];
                if (!calls.contains(QLatin1String(binding.name)))
                    calls << QLatin1String(binding.name);
            }
        }
        QStringList found;
        for (auto it = elsewhere.cbegin(); it != elsewhere.cend(); ++it)
            found << it.value().join(QStringLiteral(", ")) + QStringLiteral(" in ") + it.key();
        return found;
    }

private:
    void* handle_ = nullptr;
    void* base_ = nullptr;
    QString file_;
};

} // namespace

QString roundTripsUnwatched()
{
    const QString driverName = QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driverName))
        return {};
    std::optional<LoadedObject> driver;
    QString driverFile;
    const QString probe = QStringLiteral("orbwell-round-trips-%1").arg(quintptr(QThread::currentThreadId()));
    {
        const QSqlDatabase connection = QSqlDatabase::addDatabase(driverName, probe);
        // The driver's class is the plugin's own.
        if (const QSqlDriver* const loaded = connection.driver()) {
            driver = objectHolding(loaded->metaObject());
            driverFile = fileOf(loaded->metaObject());
        }
    }
    QSqlDatabase::removeDatabase(probe);
    const WatchedCalls watched;
    const std::optional<LoadedObject> here = objectHolding(&watchedMutex);
    if (!driver || !here)
        return QStringLiteral("the loaded driver or %1 cannot be found among the program's libraries").arg(watched.file());
    int driverBound = 0;
    const QStringList driverCalls = watched.boundElsewhere(*driver, driverBound);
    if (driverBound == 0)
        return QStringLiteral("%1 binds none of the client library's calls that wait for the server: it holds a "
                              "client library of its own").arg(driverFile);
    // The program's own calls (a long list read in one exchange) go through this library's bindings.
    int ownBound = 0;
    const QStringList ownCalls = watched.boundElsewhere(*here, ownBound);
    QStringList calls;
    if (!driverCalls.isEmpty())
        calls << driverFile + QStringLiteral(" calls ") + driverCalls.join(QStringLiteral(", "));
    if (!ownCalls.isEmpty())
        calls << watched.file() + QStringLiteral(" calls ") + ownCalls.join(QStringLiteral(", "));
    if (calls.isEmpty())
        return {};
    return QStringLiteral("%1, not the watched definitions in %2: a library loaded ahead of it (the client "
                          "library linked into the program before it, or preloaded) defines them")
        .arg(calls.join(QStringLiteral("; ")), watched.file());
}

} // namespace orb

// The client library's calls that wait for the server. Each passes the call on under a watch.
extern "C" {

PGresult* PQexec(PGconn* conn, const char* query)
{
    ORB_LIBRARY(PQexec);
    const orb::RoundTrip trip(conn);
    return library(conn, query);
}

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat)
{
    ORB_LIBRARY(PQexecParams);
    const orb::RoundTrip trip(conn);
    return library(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    ORB_LIBRARY(PQprepare);
    const orb::RoundTrip trip(conn);
    return library(conn, stmtName, query, nParams, paramTypes);
}

PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat)
{
    ORB_LIBRARY(PQexecPrepared);
    const orb::RoundTrip trip(conn);
    return library(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

PGresult* PQdescribePrepared(PGconn* conn, const char* stmt)
{
    ORB_LIBRARY(PQdescribePrepared);
    const orb::RoundTrip trip(conn);
    return library(conn, stmt);
}

PGresult* PQdescribePortal(PGconn* conn, const char* portal)
{
    ORB_LIBRARY(PQdescribePortal);
    const orb::RoundTrip trip(conn);
    return library(conn, portal);
}

// Sending waits too where the server takes nothing more (its socket's buffer full).
int PQsendQuery(PGconn* conn, const char* query)
{
    ORB_LIBRARY(PQsendQuery);
    const orb::RoundTrip trip(conn);
    return library(conn, query);
}

int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat)
{
    ORB_LIBRARY(PQsendQueryParams);
    const orb::RoundTrip trip(conn);
    return library(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    ORB_LIBRARY(PQsendPrepare);
    const orb::RoundTrip trip(conn);
    return library(conn, stmtName, query, nParams, paramTypes);
}

int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat)
{
    ORB_LIBRARY(PQsendQueryPrepared);
    const orb::RoundTrip trip(conn);
    return library(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

// The next result, or the next row in single-row mode: a wait only where what came so far does
// not hold it (most rows of a long list are read from what came with the one before).
PGresult* PQgetResult(PGconn* conn)
{
    ORB_LIBRARY(PQgetResult);
    const orb::RoundTrip trip(conn, conn && PQisBusy(conn));
    return library(conn);
}

} // extern "C"

#undef ORB_LIBRARY
