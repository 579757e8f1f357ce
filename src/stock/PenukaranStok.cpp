/*
 * Writes and removes the stock-card rows of customer and supplier exchanges, one phase or both.
 * Both public functions first require an open transaction, then lock the stock rows of the
 * exchange's lines through kunci before touching the card. TabelPenukaran gives a party's table,
 * key and routine names. JenisKartuPenukaran gives the movement kind that the duplicate check and
 * the deletion both match on.
 */
#include "PenukaranStok.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "StokBarang.h"

#include <QSqlQuery>

#include <utility>

namespace {

// Refuses to run outside a transaction, so the locks taken afterwards are held until the caller
// commits.
TArConnection *dalamTransaksi(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (!c->inTransaction())
        throw EArError(QStringLiteral("Kartu stok penukaran hanya boleh ditulis di dalam transaksi"));
    return c;
}

// Locks the stock rows of the exchange's lines of the phases, in key order.
void kunci(NPihakPenukaran pihak, const QString &nomor, int fase, TArConnection *c)
{
    const TTabelPenukaran t = TabelPenukaran(pihak);
    const QString h = QString::fromLatin1(t.header);
    const QString k = QString::fromLatin1(t.kunci);
    QList<TSqlText> bagian;
    // Each requested phase adds one SELECT; lines whose header has no warehouse for that phase are
    // never locked.
    if (fase & fpPengembalian)
        bagian.append(SqlFormat("SELECT d.kodebarang, p.idgudangbs FROM %1 d JOIN %2 p ON p.%3=d.%3 "
                                "WHERE d.%3=%4 AND p.idgudangbs IS NOT NULL",
                                {SqlName(h + QStringLiteral("_bs")), SqlName(h), SqlName(k), SqlStr(nomor)}));
    if (fase & fpPenukaran)
        bagian.append(SqlFormat("SELECT d.kodebarang, p.idgudangstandart FROM %1 d JOIN %2 p ON p.%3=d.%3 "
                                "WHERE d.%3=%4 AND p.idgudangstandart IS NOT NULL",
                                {SqlName(h + QStringLiteral("_standart")), SqlName(h), SqlName(k), SqlStr(nomor)}));
    // A mask with no phase bits has nothing to lock, and an empty UNION would not be valid SQL.
    if (bagian.isEmpty())
        return;
    QList<std::pair<QString, int>> rows;
    // UNION drops duplicate item and warehouse pairs across lines and phases.
    QSqlQuery q = c->query(SqlJoin(bagian, " UNION "));
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toInt()});
    KunciStokAkhir(rows, c);
}

} // namespace

TTabelPenukaran TabelPenukaran(NPihakPenukaran pihak)
{
    if (pihak == ppPelanggan)
        return {"penukaran_pelanggan", "nopenukaranpelanggan", "nopenjualan", "idpelanggan", "pelanggan",
                "sp_kartu_stok_penukaran_pelanggan", 12};
    return {"penukaran_supplier", "nopenukaransupplier", "nopembelian", "idsupplier", "supplier",
            "sp_kartu_stok_penukaran_supplier", 13};
}

int JenisKartuPenukaran(NPihakPenukaran pihak, NFasePenukaran fase)
{
    if (pihak == ppPelanggan)
        return fase == fpPenukaran ? jtPenukaranKePelanggan : jtPengembalianDariPelanggan;
    return fase == fpPenukaran ? jtPenukaranDariSupplier : jtPengembalianKeSupplier;
}

void TulisKartuPenukaran(NPihakPenukaran pihak, const QString &nomor, int fase, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    // Bits outside fpSemua are dropped; for example, 7 becomes 3, meaning both phases.
    fase &= fpSemua;
    if (fase == 0)
        return;
    kunci(pihak, nomor, fase, c);
    // Every requested phase is checked before the routine runs, so a refusal writes nothing.
    for (NFasePenukaran f : {fpPengembalian, fpPenukaran}) {
        if (!(fase & f))
            continue;
        QSqlQuery q = c->query(SqlFormat("SELECT 1 FROM kartu_stok WHERE kodetransaksi=%1 AND jenistransaksi=%2 LIMIT 1",
                                         {SqlStr(nomor), SqlInt(JenisKartuPenukaran(pihak, f))}));
        if (q.next())
            throw EArError(QStringLiteral("Kartu stok %1 %2 sudah tercatat")
                               .arg(f == fpPengembalian ? QStringLiteral("pengembalian") : QStringLiteral("penukaran"),
                                    nomor));
    }
    // For example, fase 1 passes "pengembalian", 2 passes "penukaran", and 3 passes "semua".
    const QString jenis = fase == fpSemua ? QStringLiteral("semua")
                          : fase == fpPengembalian ? QStringLiteral("pengembalian")
                                                   : QStringLiteral("penukaran");
    c->exec(SqlFormat("CALL %1(%2,%3)",
                      {SqlName(QString::fromLatin1(TabelPenukaran(pihak).rutin)), SqlStr(nomor), SqlStr(jenis)}));
}

void HapusKartuPenukaran(NPihakPenukaran pihak, const QString &nomor, int fase, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    // There is no early return here: a zero mask locks nothing and deletes nothing.
    fase &= fpSemua;
    kunci(pihak, nomor, fase, c);
    for (NFasePenukaran f : {fpPengembalian, fpPenukaran}) {
        if (fase & f)
            HapusKartuStok(nomor, JenisKartuPenukaran(pihak, f), c);
    }
}
