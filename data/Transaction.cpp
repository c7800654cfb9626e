#include "Transaction.h"

#include "DataError.h"

Transaction::Transaction(Database& database, Database::Access access, Unfinished unfinished)
    : m_database(database)
    , m_unfinished(unfinished)
{
    m_database.begin(access);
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
        // The error that left the scope is the one to report; the engine rolls back a failed commit itself.
        try {
            m_database.rollback();
        } catch (const DataError&) {
        }
    }
}

void Transaction::commit()
{
    m_open = false;
    try {
        m_database.commit();
    } catch (const DataError&) {
        try {
            m_database.rollback();
        } catch (const DataError&) {
            // Already rolled back by the engine.
        }
        throw;
    }
}
