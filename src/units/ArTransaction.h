#pragma once

class TArConnection;

// The transaction of a save: auto-commit off and a transaction started when
// none is open; commit() ends it. Without commit() the destructor rolls back.
// Auto-commit is switched on again at the end. Inside a transaction that is
// already open the guard joins it and leaves the outcome to its owner.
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
