#pragma once

#include "Database.h"

// A transaction as a scope: what happens to it when the scope is left without commit() is chosen up front.
class Transaction
{
public:
    enum class Unfinished
    {
        RollBack, // all or nothing
        Commit,   // keep what was done before a failure, at the cost of one commit
    };

    // Throws DataError when the transaction cannot begin (for a write transaction on SQLite: the write lock stayed
    // taken past the busy timeout).
    Transaction(Database& database, Database::Access access, Unfinished unfinished);
    // Finishes an unfinished transaction as chosen; never throws, since a failure is already on its way.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DataError; the transaction is then rolled back.
    void commit();
    // Whether the work done so far is kept: committed, or left unfinished as a commit that succeeded.
    bool isOpen() const { return m_open; }

private:
    Database& m_database;
    Unfinished m_unfinished;
    bool m_open = true;
};
