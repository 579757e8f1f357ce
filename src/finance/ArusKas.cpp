/*
 * Saves, deletes and unposts cash-book entries in table aruskas, each through
 * UnpostingDenganJurnal with journal kind sjArusKas. Inside the work handed to that call,
 * bacaPosted reads the posted flag with FOR UPDATE, so the check and the change act on a locked
 * row. A missing entry is an error when saving or unposting, but it is ignored when deleting.
 */
#include "ArusKas.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "Jurnal.h"
#include "TypeUnit.h"

#include <QSqlQuery>

#include <optional>

const QString PesanArusKasDiposting = QStringLiteral("Data sudah diposting, lakukan unposting terlebih dahulu");

namespace {

constexpr int kNomorKas = 19;

[[noreturn]] void tidakAda(const QString &nomor)
{
    throw EArError(QStringLiteral("Data arus kas %1 tidak ditemukan, mungkin sudah dihapus di komputer lain.")
                       .arg(nomor));
}

// The entry's posted flag, read under a lock; none when the entry is gone.
std::optional<int> bacaPosted(const QString &nomor, TArConnection *c)
{
    // COALESCE makes a null flag read as 0, that is, unposted.
    QSqlQuery q = c->query(
        SqlFormat("SELECT COALESCE(posted,0) FROM aruskas WHERE nomor=%1 FOR UPDATE", {SqlStr(nomor)}));
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

} // namespace

QString CekArusKas(const TArusKas &entry)
{
    // Only zero is refused; a negative amount passes.
    if (entry.nominal == TDecimal(0))
        return QStringLiteral("Nominal harus diisi");
    if (entry.keterangan.trimmed().isEmpty())
        return QStringLiteral("Keterangan harus diisi");
    // Checks run in order, and the first failing one's message is returned.
    if (entry.iditemtransaksi.isNull() || entry.iditemtransaksi.toString().trimmed().isEmpty())
        return QStringLiteral("ItemTransaksi harus diisi");
    return {};
}

QString SimpanArusKas(const TArusKas &entry, int iduser, TArConnection *connection)
{
    if (const QString gagal = CekArusKas(entry); !gagal.isEmpty())
        throw EArError(gagal);
    TArConnection *c = RequireConnection(connection);
    const TDecimal nol(0);
    // The amount goes to one column only: keluar with 50000 gives masuk 0 and keluar 50000.
    const TSqlText masuk = SqlDec(entry.masuk ? entry.nominal : nol);
    const TSqlText keluar = SqlDec(entry.masuk ? nol : entry.nominal);
    const TSqlText item = SqlInt(entry.iditemtransaksi.toLongLong());
    QString nomor;
    // A posted entry is refused; an unposted one's journal that a failed
    // removal left goes with the change.
    UnpostingDenganJurnal(sjArusKas, entry.nomor, [&] {
        nomor = entry.nomor;
        // An empty number means a new row, numbered on its own date and stored with posted 0.
        if (nomor.isEmpty()) {
            nomor = GetNomorTransaksi(kNomorKas, QStringLiteral("aruskas"), QStringLiteral("nomor"),
                                      entry.tanggal.date(), QStringLiteral("tanggal"), c);
            c->exec(SqlFormat("INSERT INTO aruskas (nomor,tanggal,masuk,keluar,nobukti,keterangan,iduser,"
                              "iditemtransaksi,idbank,posted) VALUES (%1,%2,%3,%4,%5,%6,%7,%8,%9,0)",
                              {SqlStr(nomor), SqlDateTime(entry.tanggal), masuk, keluar, SqlStr(entry.nobukti),
                               SqlStr(entry.keterangan), SqlInt(iduser), item, SqlInt(entry.idbank)}));
            return;
        }
        const auto posted = bacaPosted(nomor, c);
        if (!posted)
            tidakAda(nomor);
        if (*posted != 0)
            throw EArError(PesanArusKasDiposting);
        // idbank is not in the list, so a changed entry keeps its bank.
        c->exec(SqlFormat("UPDATE aruskas SET tanggal=%2,masuk=%3,keluar=%4,nobukti=%5,keterangan=%6,iduser=%7,"
                          "iditemtransaksi=%8 WHERE nomor=%1",
                          {SqlStr(nomor), SqlDateTime(entry.tanggal), masuk, keluar, SqlStr(entry.nobukti),
                           SqlStr(entry.keterangan), SqlInt(iduser), item}));
    }, c);
    return nomor;
}

void HapusArusKas(const QString &nomor, TArConnection *connection)
{
    // An entry without a number was never saved, so there is nothing to delete.
    if (nomor.isEmpty())
        return;
    TArConnection *c = RequireConnection(connection);
    UnpostingDenganJurnal(sjArusKas, nomor, [&] {
        const auto posted = bacaPosted(nomor, c);
        if (!posted)
            return;
        if (*posted != 0)
            throw EArError(PesanArusKasDiposting);
        c->exec(SqlFormat("DELETE FROM aruskas WHERE nomor=%1", {SqlStr(nomor)}));
    }, c);
}

void UnpostingArusKas(const QString &nomor, TArConnection *retail, TArConnection *akuntansi)
{
    TArConnection *c = RequireConnection(retail);
    // The work here only checks the flag; the journal removal itself is left to
    // UnpostingDenganJurnal with the akuntansi connection.
    UnpostingDenganJurnal(sjArusKas, nomor, [&] {
        const auto posted = bacaPosted(nomor, c);
        if (!posted)
            tidakAda(nomor);
        if (*posted == 0)
            throw EArError(QStringLiteral("Data arus kas %1 belum diposting").arg(nomor));
    }, c, akuntansi);
}
