/*
 * Empties transaction tables for the partial restores. Each entry point resolves a connection and
 * returns at once when there is none. It then runs a fixed list of statements inside a
 * ForeignKeyChecksOff scope, so the checks are switched back on however the function leaves. Both
 * lists start with the shared sales statements, with line tables ahead of their headers.
 * KosongkanTransaksi passes over failed statements unless the connection is lost, while
 * KosongkanPenjualan lets the first failure propagate.
 */
#include "RestoreData.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"

#include <QStringList>

namespace {

// Switches the checks off for its lifetime.
class ForeignKeyChecksOff
{
public:
    explicit ForeignKeyChecksOff(TArConnection *c)
        : m_c(c)
    {
        // If this exec throws, no object exists and the destructor never runs, so checks that were
        // not switched off are not switched on again.
        m_c->exec(QStringLiteral(" SET FOREIGN_KEY_CHECKS := 0; "));
    }
    ~ForeignKeyChecksOff()
    {
        // Nothing may leave the destructor: it can run during unwinding from a failed statement,
        // and a second exception there would end the program.
        try {
            m_c->exec(QStringLiteral(" SET FOREIGN_KEY_CHECKS := 1; "));
        } catch (const EDatabaseError &) {
            // A lost connection takes the setting with it.
        }
    }

private:
    TArConnection *m_c;
};

// Sales and sales returns, lines before headers.
const QStringList &salesStatements()
{
    // Built once, on the first call; each caller below concatenates it into its own static list.
    static const QStringList statements{
        QStringLiteral(" TRUNCATE `jualdetail`; "),
        QStringLiteral(" TRUNCATE `jualstaff`; "),
        QStringLiteral(" TRUNCATE `returjual_detail`; "),
        QStringLiteral(" TRUNCATE `returjual`; "),
        QStringLiteral(" TRUNCATE `jual`; "),
    };
    return statements;
}

} // namespace

void KosongkanTransaksi(TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return;
    // Static, so the concatenation runs once per process. The final statement keeps the stokakhir
    // rows and only sets their stok to 0.
    static const QStringList statements = salesStatements() + QStringList{
        QStringLiteral(" TRUNCATE `belidetail`; "),
        QStringLiteral(" TRUNCATE `returbeli_detail`; "),
        QStringLiteral(" TRUNCATE `returbeli`; "),
        QStringLiteral(" TRUNCATE `beli`; "),
        QStringLiteral(" TRUNCATE `mutasistok_detail`; "),
        QStringLiteral(" TRUNCATE `mutasistok`; "),
        QStringLiteral(" TRUNCATE `penukaran_pelanggan_standart`; "),
        QStringLiteral(" TRUNCATE `penukaran_pelanggan_bs`; "),
        QStringLiteral(" TRUNCATE `penukaran_pelanggan`; "),
        QStringLiteral(" TRUNCATE `penukaran_supplier_standart`; "),
        QStringLiteral(" TRUNCATE `penukaran_supplier_bs`; "),
        QStringLiteral(" TRUNCATE `penukaran_supplier`; "),
        QStringLiteral(" TRUNCATE `stoktaking_detail`; "),
        QStringLiteral(" TRUNCATE `stoktaking`; "),
        QStringLiteral(" TRUNCATE `barang_hpp_pakai`; "),
        QStringLiteral(" TRUNCATE `barang_hpp_minus`; "),
        QStringLiteral(" TRUNCATE `barang_hpp`; "),
        QStringLiteral(" TRUNCATE `rewardpoin_penukaran`; "),
        QStringLiteral(" TRUNCATE `rewardpoin`; "),
        QStringLiteral(" TRUNCATE kartu_stok; "),
        QStringLiteral(" TRUNCATE kartu_stok_saldo; "),
        QStringLiteral(" UPDATE `stokakhir` SET `stok`=0; "),
    };
    // Created after the null check and before the loop, so checks are off for every statement and
    // back on whichever way the loop ends.
    ForeignKeyChecksOff off(c);
    for (const QString &sql : statements) {
        try {
            c->exec(sql);
        } catch (const EDatabaseError &e) {
            // Any other database error is dropped and the loop continues; a lost connection is
            // rethrown, since later statements could not reach the server either.
            if (e.isLostConnection())
                throw;
        }
    }
}

void KosongkanPenjualan(TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return;
    // Runs after the sales truncates; it keeps the kartu_stok rows and only changes jenistransaksi
    // 1 or 6 into 4.
    static const QStringList statements = salesStatements() + QStringList{
        QStringLiteral(" UPDATE `kartu_stok` SET jenistransaksi=4 WHERE jenistransaksi IN (1,6); "),
    };
    ForeignKeyChecksOff off(c);
    // Nothing is caught here, so the first failing exec ends the loop, and the destructor of off
    // still restores the checks.
    for (const QString &sql : statements)
        c->exec(sql);
}
