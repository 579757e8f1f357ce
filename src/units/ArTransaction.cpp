#include "ArTransaction.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"

#include <QRandomGenerator>
#include <QThread>

TArTransaction::TArTransaction(TArConnection *connection)
    : m_connection(RequireConnection(connection))
{
    if (m_connection->inTransaction())
        return;
    m_connection->startTransaction();
    m_owner = true;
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
}

void TArTransaction::commit()
{
    // Done only once COMMIT went through: after a failed one the destructor
    // still rolls back.
    if (m_owner)
        m_connection->commit();
    m_done = true;
}

int RunTransaction(const std::function<void()> &save, TArConnection *connection)
{
    constexpr int attempts = 5;
    TArConnection *c = RequireConnection(connection);
    if (c->inTransaction()) {
        save();
        return 1;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            TArTransaction transaction(c);
            save();
            transaction.commit();
            return attempt;
        } catch (const EDatabaseError &e) {
            if (!e.runAgain() || attempt == attempts)
                throw;
        }
        // The other save holds its locks a little longer; both must not
        // come back at the same moment.
        QThread::msleep(quint32(QRandomGenerator::global()->bounded(10, 40 * attempt)));
    }
}
