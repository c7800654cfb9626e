/*
 * Resolves the libpq functions at run time: load() fills one pointer for each name in the header's
 * list, and get() does this once for the whole program and shares the result.
 */
#include "LibPq.h"

#include <QCoreApplication>
#include <QLibrary>

std::optional<LibPq> LibPq::load(const QString& name, int version, QString* why)
{
    // Never unloaded: the connections keep using it until the program ends.
    QLibrary library(name, version);
    if (!library.load()) {
        *why = QCoreApplication::translate("Database", "the PostgreSQL client library could not be loaded: %1")
                   .arg(library.errorString());
        return std::nullopt;
    }
    LibPq functions;
    QString missing;
// Each name in the list becomes one lookup; only the first name not found is kept, for the message
// below.
#define PLANNER_LIBPQ_RESOLVE(function)                                                                                \
    functions.function = reinterpret_cast<decltype(&::function)>(library.resolve(#function));                          \
    if (!functions.function && missing.isEmpty())                                                                      \
        missing = QStringLiteral(#function);
    PLANNER_LIBPQ_FUNCTIONS(PLANNER_LIBPQ_RESOLVE)
#undef PLANNER_LIBPQ_RESOLVE
    if (!missing.isEmpty()) {
        *why = QCoreApplication::translate("Database", "the PostgreSQL client library %1 lacks the function %2 (a "
                                                       "release before PostgreSQL 14?)")
                   .arg(library.fileName(), missing);
        return std::nullopt;
    }
    return functions;
}

const LibPq* LibPq::get(QString* why)
{
    struct Loaded
    {
        // Declared before functions: members are initialised in order, and load() writes its
        // reason into why.
        QString why;
        std::optional<LibPq> functions = LibPq::load(QStringLiteral("pq"), 5, &why);
    };
    // Initialised once, even with several threads calling; a failure is kept too, so later calls
    // repeat its reason without trying again.
    static const Loaded loaded;
    if (!loaded.functions && why)
        *why = loaded.why;
    return loaded.functions ? &*loaded.functions : nullptr;
}
