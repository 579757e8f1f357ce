/*
 * Saves, loads, posts and deletes stock transfers between two warehouses, and builds their list
 * and report SQL. SimpanMutasi first validates with CheckMutasi and then, inside one transaction,
 * takes one of two routes. A new transfer is posted before it is numbered (simpanBaru). An edit,
 * or a new transfer on a database where simpanBaru wrote nothing, goes through tulisHeader,
 * tulisBaris and PostDokumenStok instead. Both routes finish by recording the target warehouse as
 * a place for each item. Lines are read by bacaBaris from queries whose columns come in one fixed
 * order, and posting, locking and deletion go through the shared stock-document helpers keyed by
 * dsMutasi.
 */
#include "MutasiStok.h"

#include "DokumenStok.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include "ArColumnLimits.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

const QString kTidakDitemukan = QStringLiteral("Data tidak ditemukan");

// The document name passed to the shared posting and deletion helpers.
const QString kNama = QStringLiteral("Mutasi");

// For a new number, this inserts an unposted header. For an existing one, it rewrites the header,
// deletes the lines and the card rows, and leaves posting at 0, so the caller has to write the
// lines and post again.
void tulisHeader(const TMutasiStok &d, const QString &nomor, bool baru, TArConnection *c)
{
    // The memo is cut to 100 characters. nilai[0..6] fill %1..%7 in both statements in the same
    // order.
    const TSqlText nilai[] = {SqlStr(nomor), SqlDate(d.tanggal), SqlInt(d.idgudangAsal), SqlInt(d.idgudangTujuan),
                              SqlStr(d.memo.left(100)), SqlKey(d.idkaryawan), SqlKey(d.iduser)};
    if (baru) {
        c->exec(SqlFormat("INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, memo, "
                          "idkaryawan, iduser, posting) VALUES (%1,%2,%3,%4,%5,%6,%7,0)",
                          {nilai[0], nilai[1], nilai[2], nilai[3], nilai[4], nilai[5], nilai[6]}));
        return;
    }
    // Another workstation may have posted or deleted it since it was loaded.
    CekDokumenBelumPosting(dsMutasi, nomor, kNama, c);
    // The header is marked unposted because the card rows of the old lines are removed just after
    // this.
    c->exec(SqlFormat("UPDATE mutasistok SET tanggal=%2, idgudang_asal=%3, idgudang_tujuan=%4, memo=%5, "
                      "idkaryawan=%6, iduser=%7, posting=0 WHERE nomutasistok=%1",
                      {nilai[0], nilai[1], nilai[2], nilai[3], nilai[4], nilai[5], nilai[6]}));
    // The old lines are removed as a whole; tulisBaris then inserts the complete new set.
    c->exec(SqlFormat("DELETE FROM mutasistok_detail WHERE nomutasistok=%1", {SqlStr(nomor)}));
    HapusKartuStok(nomor, 0, c);
}

void tulisBaris(const TMutasiStok &d, const QList<TBarisMutasi> &baris, const QString &nomor, TArConnection *c)
{
    // No lines means no statement at all, so an empty VALUES list is never sent.
    if (baris.isEmpty())
        return;
    // The stock rows at both ends are locked before the lines hold the
    // items' rows.
    TDokumenStok kunciDok;
    kunciDok.jenis = dsMutasi;
    QList<TSqlText> rows;
    for (const TBarisMutasi &b : baris) {
        // One lock entry per item, covering both the source and the target warehouse.
        kunciDok.baris.append(BarisKunci(b.kodebarang, d.idgudangAsal, d.idgudangTujuan));
        // A unit id of 0 or below is stored as NULL.
        rows.append(SqlFormat("(%1,%2,%3,%4)", {SqlStr(nomor), SqlStr(b.kodebarang), SqlDec(b.qty),
                                                b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull()}));
    }
    KunciBarang(kunciDok, c);
    c->exec("INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES " + SqlJoin(rows, ","));
}

// Every transferred item is kept at the target from now on.
void tulisTempat(const QList<TBarisMutasi> &baris, int idgudangTujuan, TArConnection *c)
{
    // INSERT IGNORE leaves an item-warehouse pair that already exists untouched, so transferring
    // to a warehouse that already holds the item does not fail.
    QList<TSqlText> places;
    for (const TBarisMutasi &b : baris)
        places.append(SqlFormat("(%1,%2)", {SqlStr(b.kodebarang), SqlInt(idgudangTujuan)}));
    if (!places.isEmpty())
        c->execLater("INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES " + SqlJoin(places, ","));
}

// A new transfer, posted before it takes its number: every node's transfers
// draw from one number series, and a number another node takes meanwhile
// costs the save an attempt. From the number on only its writes and the
// COMMIT go to the server, in one round trip. Returns the number; empty on a
// database without kept card balances, where nothing was written.
QString simpanBaru(const TMutasiStok &d, const QList<TBarisMutasi> &baris, TArConnection *c)
{
    // Every line draws from the source warehouse. A unit id of 0 or below is passed as an invalid
    // QVariant.
    QList<TBarisStokBaru> stok;
    for (const TBarisMutasi &b : baris)
        stok.append({0, b.kodebarang, d.idgudangAsal, b.qty, b.idsatuan > 0 ? QVariant(b.idsatuan) : QVariant()});
    TDokumenStok dokumen = BarisDokumenStokBaru(dsMutasi, d.tanggal, stok, c);
    // The lines are built against the source warehouse; the target is set on each one afterwards.
    for (TBarisStok &b : dokumen.baris)
        b.idgudangTujuan = d.idgudangTujuan;
    // As the stored lines are read.
    std::stable_sort(dokumen.baris.begin(), dokumen.baris.end(), [](const TBarisStok &x, const TBarisStok &y) {
        // Lines are compared by their KodeBanding form, and stable_sort keeps lines with equal
        // codes in their input order.
        return KodeBanding(x.kodebarang) < KodeBanding(y.kodebarang);
    });
    const TSqlText iduser = SqlKey(d.iduser);
    // The posting time is midnight at the start of the transfer's date.
    const TPostingMutasi posting =
        SiapkanPostingMutasi(dokumen, SqlDateTime(QDateTime(d.tanggal, QTime(0, 0))), iduser, {}, c);
    // At this point nothing has been written, so returning empty lets SimpanMutasi number and post
    // the transfer the ordinary way inside the same transaction.
    if (!posting.kartuSiap)
        return {};
    const QString nomor =
        GetNomorTransaksi(4, QStringLiteral("mutasistok"), QStringLiteral("nomutasistok"), d.tanggal,
                          QStringLiteral("tanggal"), c);
    // The header is written as already posted (posting 1), unlike tulisHeader's 0, because
    // SelesaikanPostingMutasi completes the posting under this number.
    c->execLater(SqlFormat("INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, memo, "
                           "idkaryawan, iduser, posting) VALUES (%1,%2,%3,%4,%5,%6,%7,1)",
                           {SqlStr(nomor), SqlDate(d.tanggal), SqlInt(d.idgudangAsal), SqlInt(d.idgudangTujuan),
                            SqlStr(d.memo.left(100)), SqlKey(d.idkaryawan), iduser}));
    QList<TSqlText> rows;
    for (const TBarisMutasi &b : baris)
        rows.append(SqlFormat("(%1,%2,%3,%4)", {SqlStr(nomor), SqlStr(b.kodebarang), SqlDec(b.qty),
                                                b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull()}));
    if (!rows.isEmpty())
        c->execLater("INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES "
                     + SqlJoin(rows, ","));
    // Only after this call do the card, the stock and the place rows agree with the header and the
    // lines just queued.
    SelesaikanPostingMutasi(posting, nomor, c);
    tulisTempat(baris, d.idgudangTujuan, c);
    return nomor;
}

// A line from item, code, name, unit id and name, available and (when
// there is one) the quantity.
TBarisMutasi bacaBaris(const QSqlQuery &q)
{
    // Columns 0 to 5 are fixed: item key, code, name, unit id, unit name and available stock.
    TBarisMutasi b;
    b.kodebarang = q.value(0).toString();
    b.kode = q.value(1).toString();
    b.namabarang = q.value(2).toString();
    b.idsatuan = q.value(3).toInt();
    b.satuan = q.value(4).toString();
    b.qtyada = TDecimal::fromVariant(q.value(5));
    // BacaBarangMutasi returns only six columns, which leaves qty at its default. MuatMutasi adds
    // the saved quantity as a seventh.
    if (q.record().count() > 6)
        b.qty = TDecimal::fromVariant(q.value(6));
    return b;
}

} // namespace

// The stock test runs before the sign test. Qty 12 with 10 available gives 10 and the stock
// message; qty -1 with 10 available gives 0 and the minus message; qty 10 gives 10 and no message.
TQtyMutasi BatasiQtyMutasi(const TDecimal &qty, const TDecimal &qtyada)
{
    if (qty > qtyada)
        return {qtyada, QStringLiteral("Qty melebihi stok persediaan")};
    if (qty.isNegative())
        return {TDecimal(), QStringLiteral("Qty tidak boleh minus.")};
    return {qty, {}};
}

// Stops at the first failure and fills in the message, the field name and the line index, which is
// -1 for header fields. A result with no message means every check passed. The header checks come
// first, then a lookup of what exists on file, then each line in order.
TCheckMutasi CheckMutasi(const TMutasiStok &d, TArConnection *connection)
{
    TCheckMutasi r;
    // tolak fills r and returns a copy of it, so each rejection is a single return.
    auto tolak = [&](const QString &message, const QString &field, int baris = -1) {
        r.message = message;
        r.field = field;
        r.baris = baris;
        return r;
    };
    if (KunciKosong(d.idkaryawan))
        return tolak(QStringLiteral("Karyawan harus diisi"), QStringLiteral("idkaryawan"));
    if (d.idgudangAsal <= 0)
        return tolak(QStringLiteral("Gudang Asal harus diisi"), QStringLiteral("idgudang_asal"));
    if (d.idgudangTujuan <= 0)
        return tolak(QStringLiteral("Gudang Tujuan harus diisi"), QStringLiteral("idgudang_tujuan"));
    if (d.idgudangAsal == d.idgudangTujuan)
        return tolak(QStringLiteral("Gudang asal dan gudang tujuan tidak boleh sama."),
                     QStringLiteral("idgudang_tujuan"));
    if (!d.tanggal.isValid())
        return tolak(QStringLiteral("Tanggal harus diisi"), QStringLiteral("tanggal"));
    // Warehouses and items on file, told in words before the save meets
    // their keys.
    QStringList kode;
    for (const TBarisMutasi &b : d.baris)
        kode.append(b.kodebarang);
    // A single lookup answers for every item code and for both warehouses.
    const TAdaDiFile ada = AdaDiFile(kode, {d.idgudangAsal, d.idgudangTujuan}, connection);
    if (!ada.gudang.contains(d.idgudangAsal))
        return tolak(QStringLiteral("Gudang Asal tidak ditemukan"), QStringLiteral("idgudang_asal"));
    if (!ada.gudang.contains(d.idgudangTujuan))
        return tolak(QStringLiteral("Gudang Tujuan tidak ditemukan"), QStringLiteral("idgudang_tujuan"));
    QSet<QString> dipakai;
    for (int i = 0; i < d.baris.size(); ++i) {
        const TBarisMutasi &b = d.baris.at(i);
        if (b.kodebarang.trimmed().isEmpty())
            continue;
        // Item codes are compared in KodeBanding form, both here and in the duplicate check below.
        if (!ada.barang.contains(KodeBanding(b.kodebarang)))
            return tolak(QStringLiteral("Barang dengan kode %1 tidak ditemukan").arg(b.kode.trimmed().isEmpty()
                                                                                           ? b.kodebarang
                                                                                           : b.kode),
                         QStringLiteral("baris"), i);
        const TQtyMutasi qty = BatasiQtyMutasi(b.qty, b.qtyada);
        // Any quantity the cap would change is rejected, not corrected: over stock or negative
        // both stop the check.
        if (!qty.message.isEmpty())
            return tolak(qty.message + QStringLiteral(" (barang %1)").arg(b.kode), QStringLiteral("baris"), i);
        // The quantity reaches the target's stock on hand.
        const QString batas = CekBatasKolom(
            {{QStringLiteral("Qty barang %1").arg(b.kode), b.qty, QStringLiteral("stokakhir"), QStringLiteral("stok")},
             {QStringLiteral("Qty barang %1").arg(b.kode), b.qty, QStringLiteral("mutasistok_detail"),
              QStringLiteral("qty")}},
            connection);
        // The first non-empty limit message rejects the line.
        if (!batas.isEmpty())
            return tolak(batas, QStringLiteral("baris"), i);
        const QString key = KodeBanding(b.kodebarang);
        // The duplicate test comes after the line's other checks. When two lines hold the same
        // item, the later one is reported.
        if (dipakai.contains(key))
            return tolak(QStringLiteral("Barang %1 sudah ada di baris lain").arg(b.kode), QStringLiteral("baris"), i);
        dipakai.insert(key);
    }
    return r;
}

// Throws EArError with the check's message before any transaction starts; otherwise returns the
// transfer's number.
QString SimpanMutasi(const TMutasiStok &dokumen, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TCheckMutasi check = CheckMutasi(dokumen, c);
    if (!check.ok())
        throw EArError(check.message);
    const QList<TBarisMutasi> baris = BarisBerisi(dokumen.baris);
    QString hasil;
    RunTransaction([&] {
        const bool baru = dokumen.nomor.isEmpty();
        if (baru) {
            hasil = simpanBaru(dokumen, baris, c);
            // simpanBaru returns empty only when it has written nothing. In that case the code
            // falls through to the ordinary route and takes a number there.
            if (!hasil.isEmpty())
                return;
        }
        const QString nomor = baru ? GetNomorTransaksi(4, QStringLiteral("mutasistok"), QStringLiteral("nomutasistok"),
                                                       dokumen.tanggal, QStringLiteral("tanggal"), c)
                                   : dokumen.nomor;
        // The order matters. The header check and clearing come first, then the locks and the
        // lines, then the posting of the stored lines, and last the place rows.
        tulisHeader(dokumen, nomor, baru, c);
        tulisBaris(dokumen, baris, nomor, c);
        PostDokumenStok(dsMutasi, nomor, {}, c);
        tulisTempat(baris, dokumen.idgudangTujuan, c);
        hasil = nomor;
    }, c);
    return hasil;
}

// Throws when the header is not found. Each line's available stock sums every card row of the item
// in the source warehouse, with no date limit.
TMutasiStok MuatMutasi(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery h = c->query(SqlFormat(
        "SELECT m.nomutasistok, m.tanggal, m.idkaryawan, k.nama, m.idgudang_asal, g1.asalgudang, "
        "m.idgudang_tujuan, g2.asalgudang, m.memo FROM mutasistok m "
        "LEFT JOIN karyawan k ON k.idkaryawan=m.idkaryawan LEFT JOIN gudang g1 ON g1.idgudang=m.idgudang_asal "
        "LEFT JOIN gudang g2 ON g2.idgudang=m.idgudang_tujuan WHERE m.nomutasistok=%1",
        {SqlStr(nomor)}));
    if (!h.next())
        throw EArError(kTidakDitemukan);
    TMutasiStok d;
    d.nomor = h.value(0).toString();
    d.tanggal = h.value(1).toDate();
    d.idkaryawan = h.value(2);
    d.namakaryawan = h.value(3).toString();
    d.idgudangAsal = h.value(4).toInt();
    d.gudangAsal = h.value(5).toString();
    d.idgudangTujuan = h.value(6).toInt();
    d.gudangTujuan = h.value(7).toString();
    d.memo = h.value(8).toString();
    QSqlQuery q = c->query(SqlFormat(
        "SELECT md.kodebarang, b.kode, b.nama, md.idsatuan, s.satuan, "
        "(SELECT COALESCE(SUM(stok_in-stok_out),0) FROM kartu_stok WHERE kodebarang=md.kodebarang AND idgudang=%2), "
        "md.qty FROM mutasistok_detail md LEFT JOIN barang b ON b.kodebarang=md.kodebarang "
        "LEFT JOIN satuan s ON s.idsatuan=md.idsatuan WHERE md.nomutasistok=%1 ORDER BY b.kode, md.kodebarang",
        {SqlStr(nomor), SqlInt(d.idgudangAsal)}));
    while (q.next())
        d.baris.append(bacaBaris(q));
    return d;
}

// Matches the trimmed text against either the code or the key, goods only. When the two match
// different items, the ORDER BY puts the key match first. The available stock here comes from
// stokakhir, not from the card. Returns nullopt when nothing matches.
std::optional<TBarisMutasi> BacaBarangMutasi(const QString &kode, int idgudangAsal, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.kodebarang, b.kode, b.nama, b.idsatuan, s.satuan, "
        "(SELECT COALESCE(SUM(sa.stok),0) FROM stokakhir sa WHERE sa.kodebarang=b.kodebarang AND sa.idgudang=%2) "
        "FROM barang b LEFT JOIN satuan s ON s.idsatuan=b.idsatuan "
        "WHERE (b.kode=%1 OR b.kodebarang=%1) AND b.grup='Barang' ORDER BY b.kodebarang=%1 DESC LIMIT 1",
        {SqlStr(kode.trimmed()), SqlInt(idgudangAsal)}));
    if (!q.next())
        return std::nullopt;
    return bacaBaris(q);
}

TSqlText SyaratCariBarangMutasi(int idgudangAsal)
{
    // The fragment assumes the enclosing search already has aliases bs and b, the column idharga
    // and a totalstok column for the HAVING. It keeps only goods stocked in the source warehouse
    // at price level 1 with stock above 0.
    return SqlFormat(" and bs.idgudang=%1 and idharga=1 and b.grup=\"barang\" having totalstok>0",
                     {SqlInt(idgudangAsal)});
}

bool BolehUbahMutasi(const QString &nomor, TArConnection *connection)
{
    return DokumenBolehDiubah(dsMutasi, nomor, connection);
}

void UbahPostingMutasi(const QString &nomor, bool posting, TArConnection *connection)
{
    UbahPostingDokumenStok(dsMutasi, nomor, posting, {}, kNama, connection);
}

void HapusMutasi(const QString &nomor, TArConnection *connection)
{
    // A posted transfer is refused with this message until its posting is cancelled.
    HapusDokumenStok(dsMutasi, nomor, kNama,
                     QStringLiteral("Mutasi %1 sudah diposting.\r\nBatalkan posting dulu sebelum menghapusnya."),
                     connection);
}

TSqlText SqlDaftarMutasi(const QDate &dari, const QDate &sampai)
{
    // Both ends of the range count, and the rows come in date and then number order.
    return SqlFormat("select m.*, g1.asalgudang gudangasal,g2.asalgudang gudangtujuan, k.nama namakaryawan "
                     "from mutasistok m left join gudang g1 on g1.idgudang=m.idgudang_asal "
                     "left join gudang g2 on g2.idgudang=m.idgudang_tujuan "
                     "left join karyawan k on k.idkaryawan=m.idkaryawan "
                     "where m.tanggal between %1 and %2 order by m.tanggal, m.nomutasistok",
                     {SqlDate(dari), SqlDate(sampai)});
}

TSqlText SqlDetailMutasi(const QString &nomor)
{
    return SqlFormat("select b.kode,md.*, b.nama namabarang,s.satuan from mutasistok_detail md "
                     "left join barang b on b.kodebarang=md.kodebarang left join satuan s on s.idsatuan=md.idsatuan "
                     "where md.nomutasistok=%1 order by b.kode, md.kodebarang",
                     {SqlStr(nomor)});
}

TSqlText SqlLaporanMutasi(const QDate &dari, const QDate &sampai)
{
    // One row per line. The LEFT join keeps a transfer with no lines as a single row whose line
    // columns are Null.
    return SqlFormat("select m.*, g1.asalgudang gudangasal,g2.asalgudang gudangtujuan, k.nama namakaryawan, "
                     "md.kodebarang, md.qty, md.idsatuan, b.kode, b.nama namabarang,s.satuan "
                     "from mutasistok m left join mutasistok_detail md on md.nomutasistok=m.nomutasistok "
                     "left join gudang g1 on g1.idgudang=m.idgudang_asal "
                     "left join gudang g2 on g2.idgudang=m.idgudang_tujuan "
                     "left join karyawan k on k.idkaryawan=m.idkaryawan "
                     "left join barang b on b.kodebarang=md.kodebarang left join satuan s on s.idsatuan=md.idsatuan "
                     "where m.tanggal between %1 and %2 order by m.tanggal, m.nomutasistok, b.kode",
                     {SqlDate(dari), SqlDate(sampai)});
}
