#pragma once

#include <QString>
#include <libpq-fe.h>
#include <optional>

// The functions of libpq that the server backend calls. The list names each once; LibPq holds a pointer of the same
// name and type for each.
#define PLANNER_LIBPQ_FUNCTIONS(F)                                                                                     \
    F(PQclear)                                                                                                         \
    F(PQcmdStatus)                                                                                                     \
    F(PQcmdTuples)                                                                                                     \
    F(PQconnectdbParams)                                                                                               \
    F(PQconsumeInput)                                                                                                  \
    F(PQenterPipelineMode)                                                                                             \
    F(PQerrorMessage)                                                                                                  \
    F(PQexec)                                                                                                          \
    F(PQexitPipelineMode)                                                                                              \
    F(PQfinish)                                                                                                        \
    F(PQfname)                                                                                                         \
    F(PQftype)                                                                                                         \
    F(PQgetisnull)                                                                                                     \
    F(PQgetlength)                                                                                                     \
    F(PQgetResult)                                                                                                     \
    F(PQgetvalue)                                                                                                      \
    F(PQnfields)                                                                                                       \
    F(PQpipelineSync)                                                                                                  \
    F(PQprepare)                                                                                                       \
    F(PQputCopyData)                                                                                                   \
    F(PQputCopyEnd)                                                                                                    \
    F(PQresultErrorField)                                                                                              \
    F(PQresultErrorMessage)                                                                                            \
    F(PQresultStatus)                                                                                                  \
    F(PQsendQuery)                                                                                                     \
    F(PQsendQueryPrepared)                                                                                             \
    F(PQsetNoticeProcessor)                                                                                            \
    F(PQsetSingleRowMode)                                                                                              \
    F(PQsocket)                                                                                                        \
    F(PQstatus)                                                                                                        \
    F(PQtransactionStatus)

// The PostgreSQL client library, loaded when a server is first used rather than linked: a desktop on SQLite files
// then never loads it, nor the twenty libraries it needs in turn, which took a quarter of a bare window's start-up.
struct LibPq
{
#define PLANNER_LIBPQ_POINTER(name) decltype(&::name) name = nullptr;
    PLANNER_LIBPQ_FUNCTIONS(PLANNER_LIBPQ_POINTER)
#undef PLANNER_LIBPQ_POINTER

    // The system's libpq (libpq.so.5), loaded on the first call and kept; nothing when it cannot be loaded, with
    // the reason in why when given.
    static const LibPq* get(QString* why = nullptr);
    // A library of that file name (or base name and major version) with every function above; nothing when it
    // cannot be loaded or lacks one of them, with the reason, naming the library and the function, in why.
    static std::optional<LibPq> load(const QString& name, int version, QString* why);
};
