#include "Transaction.h"

#include "DataError.h"

Transaction::Transaction(Database& database, Database::Lock lock, Unfinished unfinished)
    : m_database(database)
    , m_unfinished(unfinished)
{
    m_database.begin(lock);
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        if (m_unfinished == Unfinished::Commit)
            m_database.commit();
        else
            m_database.rollback();
    } catch (const DataError&) {
        // The error that left the scope is the one to report; SQLite rolls back a failed commit itself.
    }
}

void Transaction::commit()
{
    try {
        m_database.commit();
        m_open = false;
    } catch (const DataError&) {
        m_open = false;
        try {
            m_database.rollback();
        } catch (const DataError&) {
            // Already rolled back by the engine.
        }
        throw;
    }
}
