// One of the client library's calls that wait for the server, defined here and passed on to the
// client library: preloaded, this library is searched before the program's own, and takes that
// one call past the program's watch.

#include <dlfcn.h>

struct pg_conn;
struct pg_result;

extern "C" pg_result* PQgetResult(pg_conn* connection)
{
    using Call = pg_result* (*)(pg_conn*);
    static const auto next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "PQgetResult"));
    return next(connection);
}
