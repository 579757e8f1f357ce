#include "ArTransaction.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>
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
    // Nothing may escape a destructor. A lost connection has ended the
    // transaction on the server; a refused ROLLBACK closes the session,
    // which ends it (TArConnection::rollback), so that no later statement
    // continues or commits it.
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

namespace {

// A duplicate key names the entry as 'value' or, for a key of several
// columns, 'value-next column'.
bool onDrawnNumber(const EDatabaseError &e, TArConnection *c)
{
    if (e.code() != 1062)
        return false;
    for (const QString &number : std::as_const(c->drawnNumbers())) {
        if (e.message().contains(u'\'' + number + u'\'') || e.message().contains(u'\'' + number + u'-'))
            return true;
    }
    return false;
}

// Whether the rollback of the failed attempt closed the session, and with it
// the temporary tables (the lines in entry). A session lost at the ROLLBACK
// is opened again now, so that the windows make theirs again; a failure that
// is itself a lost connection is reopened by the one who tells it.
bool linesLost(TArConnection *c, const std::exception &error)
{
    const auto *db = dynamic_cast<const EDatabaseError *>(&error);
    if (!c->isConnected() && !(db && db->isLostConnection()))
        c->reconnect();
    return !c->takeLostTemporaryTables().isEmpty();
}

} // namespace

void NoteDrawnNumber(TArConnection *connection, const QString &number)
{
    RequireConnection(connection)->drawnNumbers().append(number);
}

int RunTransaction(const std::function<void()> &save, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (c->inTransaction()) {
        save();
        return 1;
    }
    for (int attempt = 1;; ++attempt) {
        c->drawnNumbers().clear();
        try {
            TArTransaction transaction(c);
            save();
            transaction.commit();
            c->drawnNumbers().clear();
            return attempt;
        } catch (EDatabaseError &e) {
            const bool again = e.runAgain() || onDrawnNumber(e, c);
            c->drawnNumbers().clear();
            // The failure that lost the lines tells it; another attempt
            // would not find them.
            if (linesLost(c, e)) {
                e.setLinesLost(true);
                e.setRunAgain(again);
                throw;
            }
            if (!again)
                throw;
            if (attempt == RunTransactionAttempts) {
                EDatabaseError last(e);
                last.setRunAgain(true);
                throw last;
            }
        } catch (EArError &e) {
            if (linesLost(c, e))
                e.addNote(LinesLostText());
            throw;
        } catch (const SilentAbort &e) {
            if (linesLost(c, e))
                throw EArError(LinesLostText());
            throw;
        } catch (const std::exception &e) {
            if (linesLost(c, e))
                throw EArError(QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\n") + LinesLostText());
            throw;
        }
        // The other save holds its locks a little longer; both must not
        // come back at the same moment. The pause stops growing: on a
        // cluster a save keeps contending with fresh saves of other nodes.
        QThread::msleep(quint32(QRandomGenerator::global()->bounded(10, 40 * qMin(attempt, 5))));
        // On a cluster the save that won may not be applied here yet: the
        // next attempt would draw its number again and lose once more.
        try {
            c->catchUpWithCluster();
        } catch (const EDatabaseError &e) {
            if (e.isLostConnection())
                throw;
        }
    }
}
