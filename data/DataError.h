#pragma once

#include <QString>
#include <stdexcept>

// The one error of the data layer: what failed (alias, path, table, statement or value), the engine's own text,
// and the kind of cause, so that the window can say in plain words what happened and what the planner can do.
class DataError : public std::runtime_error
{
public:
    enum class Kind
    {
        General,
        Busy,             // another user holds a lock past the wait allowed
        DiskFull,         // the disk holding a database file is full
        ReadOnly,         // a file or database that cannot be written
        PermissionDenied, // the server refused the user's role
        ConnectionLost,   // the server went away
        Serialization,    // the server aborted a transaction that may be run again
        Stopped,          // the user stopped the wait
    };

    explicit DataError(const QString& what, const QString& engineText = {}, Kind kind = Kind::General);
    // The same error with a sentence in front saying what it meant for the command.
    DataError(const QString& context, const DataError& cause);

    // The full text: what failed, then the engine's reason when there is one.
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};
