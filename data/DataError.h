#pragma once

#include <QString>
#include <stdexcept>

// The one error of the data layer: what failed (alias, path, table, statement or value) and the engine's own text,
// the kind of cause, and what it meant for the planner's command, so that the window can say in plain words what
// happened and what the planner can do, with the technical text beside it for support staff.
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
        Stopped,          // the user stopped the work or the wait
        FileReplaced,     // a database file was removed or replaced while it was open
    };

    explicit DataError(const QString& what, const QString& engineText = {}, Kind kind = Kind::General);
    // The same error with a sentence in front saying, in the planner's words, what it meant for the command.
    DataError(const QString& outcome, const DataError& cause);

    // The full technical text: what failed, then the engine's reason when there is one.
    QString message() const { return m_message; }
    // The planner's sentences, outermost first; empty for an error no command has explained.
    QString outcome() const { return m_outcome; }
    // The technical text apart: what failed, in our words, and the engine's (or the system's) own reason.
    QString failure() const { return m_failure; }
    QString engineText() const { return m_engineText; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    QString m_outcome;
    QString m_failure;
    QString m_engineText;
    Kind m_kind;
};
