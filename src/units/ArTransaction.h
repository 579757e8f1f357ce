#pragma once

#include <QString>

#include <functional>

class TArConnection;

// The transaction of a save: a transaction started when none is open;
// commit() ends it. Without commit() the destructor rolls back. Inside a
// transaction that is already open the guard joins it and leaves the outcome
// to its owner.
//
// Show messages only after the guard is gone: a transaction holds row locks.
class TArTransaction
{
public:
    explicit TArTransaction(TArConnection *connection = nullptr);
    ~TArTransaction();
    TArTransaction(const TArTransaction &) = delete;
    TArTransaction &operator=(const TArTransaction &) = delete;

    // Throws EDatabaseError; a lost connection during it is marked as uncertain.
    void commit();
    bool owns() const { return m_owner; }

private:
    TArConnection *m_connection;
    bool m_owner = false;
    bool m_done = false;
};

// Runs a save: `save` inside a transaction of its own, committed when it
// returns. A deadlock or a lock wait time-out (in the save or at its COMMIT;
// on a cluster also another node's commit that won certification) is no
// fault of the user, nor is a document number that another workstation or
// node took first (a duplicate key on a number the save drew, see
// NoteDrawnNumber, or an error the save marks with setRunAgain): the
// transaction is rolled back and the whole save runs again, up to
// RunTransactionAttempts attempts with a short random pause, before the error
// is thrown, marked runAgain (HandleDBError tells it as not saved, to be
// repeated). Any other error is thrown
// at once, after the rollback. Inside an open transaction the save joins it
// and the owner's runner retries. A rollback that closed the session (a
// refused ROLLBACK, or the connection lost at it) took the lines in entry
// with it: the error is thrown at once and says so (EDatabaseError::linesLost,
// or a note on the message).
//
// `save` is a function of its inputs: it may run more than once, so it
// shows nothing and changes nothing outside the database; messages, prints
// and cleared windows come after RunTransaction returned. Returns the
// attempts it took.
int RunTransaction(const std::function<void()> &save, TArConnection *connection = nullptr);

// On three cluster nodes saving one number series at once a save wins its
// number about one time in three: 30 attempts leave about one save in
// 200,000 unsaved.
constexpr int RunTransactionAttempts = 30;

// A document number drawn inside the running save on this connection: a
// duplicate key naming it means another workstation or node committed the
// same number first, and the runner runs the save again, which draws the
// next one. Called by GetNomorTransaksi.
void NoteDrawnNumber(TArConnection *connection, const QString &number);
