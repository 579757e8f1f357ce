#include "ArTransaction.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"

TArTransaction::TArTransaction(TArConnection *connection)
    : m_connection(RequireConnection(connection))
{
    if (m_connection->inTransaction())
        return;
    m_connection->setAutoCommit(false);
    m_owner = true;
    try {
        m_connection->startTransaction();
    } catch (...) {
        try {
            m_connection->setAutoCommit(true);
        } catch (const EDatabaseError &) {
        }
        throw;
    }
}

TArTransaction::~TArTransaction()
{
    if (!m_owner)
        return;
    // Nothing may escape a destructor; a lost connection has ended the
    // transaction on the server anyway.
    if (!m_done && m_connection->inTransaction()) {
        try {
            m_connection->rollback();
        } catch (const EDatabaseError &) {
        }
    }
    if (m_connection->isConnected()) {
        try {
            m_connection->setAutoCommit(true);
        } catch (const EDatabaseError &) {
        }
    }
}

void TArTransaction::commit()
{
    // Done only once COMMIT went through: after a failed one the destructor
    // still rolls back before auto-commit is switched on again.
    if (m_owner)
        m_connection->commit();
    m_done = true;
}
