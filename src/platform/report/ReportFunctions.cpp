/*
 * Keeps one program-wide list in which names differing only in letter case count as the same, so
 * adding "sum" drops an earlier "SUM".
 */
#include "platform/report/ReportFunctions.h"

namespace orb {

namespace {

QList<ReportFunction>& registry()
{
    // Built on first use, so even static initialisers elsewhere can register.
    static QList<ReportFunction> functions;
    return functions;
}

} // namespace

void ReportFunctions::add(ReportFunction function)
{
    remove(function.name);
    registry().append(std::move(function));
}

void ReportFunctions::remove(const QString& name)
{
    registry().removeIf([&](const ReportFunction& f) {
        return f.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// The pointer leads into the shared list; a later add or remove can invalidate it.
const ReportFunction* ReportFunctions::find(const QString& name)
{
    for (const ReportFunction& f : registry())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QList<ReportFunction> ReportFunctions::all()
{
    return registry();
}

} // namespace orb
