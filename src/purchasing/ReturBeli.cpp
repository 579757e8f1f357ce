/*
 * Records purchase returns against a purchase invoice: checks the form, loads, saves and posts the
 * return, toggles its posting, deletes it, and builds its list, detail and report statements.
 * Quantities are compared in base units, as a line's quantity times its unit's factor. An item's
 * remaining quantity is what the invoice bought of it, less what the invoice's other returns took
 * (diretur). SimpanReturBeli first locks the invoice, then checks each line against that remainder
 * (cekSisa), then locks the stock rows, writes the return, posts its stock effects and sets the
 * invoice's `retur` flag again. Items are matched everywhere through their KodeBanding key.
 */
#include "ReturBeli.h"

#include "DokumenStok.h"
#include "Jurnal.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

// The document's name, passed to the shared stock-document helpers on check, posting and delete.
const QString kNama = QStringLiteral("Retur beli");

// What every other return of the invoice took of each item, in base units.
QHash<QString, TDecimal> diretur(const QString &nofaktur, const QString &kecuali, TArConnection *c)
{
    // Sums each item's returned quantity in base units over the invoice's returns, except
    // `kecuali`. The LEFT JOINs let a line with no conversion row still count. Example: one return
    // of 2 boxes of factor 12 and another of 5 pieces give 29 for that item.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT rbd.kodebarang, SUM(rbd.qty * %3) FROM returbeli_detail rbd "
        "JOIN returbeli rb ON rb.noreturbeli=rbd.noreturbeli "
        "LEFT JOIN barang b ON b.kodebarang=rbd.kodebarang "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=rbd.kodebarang AND bs.idsatuan_konv=rbd.idsatuan "
        "WHERE rb.nofaktur=%1 AND rb.noreturbeli<>%2 GROUP BY rbd.kodebarang",
        {SqlStr(nofaktur), SqlStr(kecuali), FaktorSatuanSQL("rbd.idsatuan", "b.idsatuan", "bs")}));
    QHash<QString, TDecimal> hasil;
    // Keys go through KodeBanding, as every lookup into this map does, so both sides compare
    // alike.
    while (q.next())
        hasil.insert(KodeBanding(q.value(0).toString()), TDecimal::fromVariant(q.value(1)));
    return hasil;
}

// The invoice's lock: the invoice is read FOR UPDATE, so that two
// workstations returning of one invoice count each other's lines.
TFakturReturBeli kunciFaktur(const QString &nofaktur, TArConnection *c)
{
    // FOR UPDATE holds the invoice row until the transaction ends. A second save of a return on
    // the same invoice waits here, then counts the first one's lines in cekSisa.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT nofaktur, EXISTS(SELECT 1 FROM belidetail d WHERE d.nofaktur=b.nofaktur AND d.status='TT') "
        "FROM beli b WHERE b.nofaktur=%1 FOR UPDATE", {SqlStr(nofaktur)}));
    // Left empty when the invoice does not exist; the caller reads an empty nofaktur as deleted.
    TFakturReturBeli f;
    if (q.next()) {
        f.nofaktur = q.value(0).toString();
        // True when at least one line of the invoice has status 'TT'.
        f.tt = q.value(1).toInt() != 0;
    }
    return f;
}

// `retur` of an invoice: 1 while a return names it.
void cekRetur(const QString &nofaktur, TArConnection *c)
{
    // An empty number comes from HapusReturBeli when the return row was not found; nothing to
    // update then.
    if (nofaktur.isEmpty())
        return;
    // Computed from the returns that exist now, so the flag drops back to 0 after the last return
    // is deleted or moved to another invoice. It must run after the return rows are written or
    // deleted in the same transaction.
    c->exec(SqlFormat("UPDATE beli SET retur=EXISTS(SELECT 1 FROM returbeli r WHERE r.nofaktur=%1) "
                      "WHERE nofaktur=%1", {SqlStr(nofaktur)}));
}

// Every line against the invoice as it stands under lock.
void cekSisa(const QList<TBarisReturBeli> &baris, const QString &nofaktur, const QString &kecuali,
             TArConnection *c)
{
    // The invoice's remainders leave out the return being saved, so its own earlier lines do not
    // count against it. Example: 24 base units bought and 10 taken by another return leave 14. One
    // box of 12 passes; two boxes (24) are refused.
    QHash<QString, TBarisReturBeli> faktur;
    for (const TBarisReturBeli &b : BarisFakturReturBeli(nofaktur, kecuali, c))
        faktur.insert(KodeBanding(b.kodebarang), b);
    for (const TBarisReturBeli &b : baris) {
        const auto it = faktur.constFind(KodeBanding(b.kodebarang));
        if (it == faktur.constEnd())
            throw EReturBeliDitolak(QStringLiteral("Barang %1 tidak ada di faktur pembelian %2")
                                        .arg(b.kode.isEmpty() ? b.kodebarang : b.kode, nofaktur));
        // The factor is read from the line's unit id through FaktorSatuan, not taken from the
        // line's `faktor`. A line without a unit passes a null unit.
        const TDecimal faktor = FaktorSatuan(b.kodebarang, b.idsatuan > 0 ? QVariant(b.idsatuan) : QVariant(), c);
        if (b.qty * faktor > it->sisaDasar)
            throw EReturBeliDitolak(QStringLiteral("%1 (barang %2)").arg(PesanReturBeli::QtyMelebihi, it->kode));
    }
}

// A new return is inserted unposted. A changed one is updated and set unposted again, and its
// lines and stock-card rows are deleted, so that tulisBaris and PostDokumenStok write them anew.
// The memo is cut to 100 characters.
void tulisHeader(const TReturBeli &d, const QString &nomor, bool baru, TArConnection *c)
{
    const TSqlText nilai[] = {SqlStr(nomor), SqlDate(d.tanggal), SqlStr(d.nofaktur), SqlKey(d.idkaryawan),
                              SqlKey(d.idgudang), SqlStr(d.memo.left(100)), SqlKey(d.iduser)};
    if (baru) {
        c->exec(SqlFormat("INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idkaryawan, idgudang, memo, iduser, "
                          "posting) VALUES (%1,%2,%3,%4,%5,%6,%7,0)",
                          {nilai[0], nilai[1], nilai[2], nilai[3], nilai[4], nilai[5], nilai[6]}));
        return;
    }
    c->exec(SqlFormat("UPDATE returbeli SET tanggal=%2, nofaktur=%3, idkaryawan=%4, idgudang=%5, memo=%6, iduser=%7, "
                      "posting=0 WHERE noreturbeli=%1",
                      {nilai[0], nilai[1], nilai[2], nilai[3], nilai[4], nilai[5], nilai[6]}));
    c->exec(SqlFormat("DELETE FROM returbeli_detail WHERE noreturbeli=%1", {SqlStr(nomor)}));
    HapusKartuStok(nomor, 0, c);
}

// Writes all lines in one multi-row INSERT. A unit id of 0 is stored as NULL and the memo is cut
// to 50 characters. An empty list returns before any lock or insert.
void tulisBaris(const QList<TBarisReturBeli> &baris, const QString &nomor, int idgudang, TArConnection *c)
{
    if (baris.isEmpty())
        return;
    // The stock rows are locked before the lines hold the items' rows.
    TDokumenStok kunciDok;
    kunciDok.jenis = dsReturBeli;
    QList<TSqlText> rows;
    for (const TBarisReturBeli &b : baris) {
        kunciDok.baris.append(BarisKunci(b.kodebarang, idgudang));
        rows.append(SqlFormat("(%1,%2,%3,%4,%5)", {SqlStr(nomor), SqlStr(b.kodebarang), SqlDec(b.qty),
                                                   b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull(),
                                                   SqlStr(b.memo.left(50))}));
    }
    KunciBarang(kunciDok, c);
    c->exec("INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan, memo) VALUES "
            + SqlJoin(rows, ","));
}

} // namespace

// The remainder in the line's unit, truncated toward zero: 29 base units at factor 12 give 2, not
// 2.41. A factor of 0 or below returns the base-unit remainder unchanged.
TDecimal TBarisReturBeli::qtybeli() const
{
    if (faktor <= TDecimal())
        return sisaDasar;
    return TDecimal::mulDiv(sisaDasar, 1, faktor, TDecimal::Rounding::Truncate);
}

// Returns the quantity to keep and a message. A negative quantity becomes 0. A quantity above the
// limit becomes the limit, or 0 when the limit is negative, with QtyMelebihi. Anything else is
// kept with no message. Example: 3 against a limit of 2 gives 2 and QtyMelebihi.
TQtyReturBeli BatasiQtyReturBeli(const TDecimal &qty, const TDecimal &batas)
{
    if (qty.isNegative())
        return {TDecimal(), QStringLiteral("Qty tidak boleh minus.")};
    if (qty > batas)
        return {batas.isNegative() ? TDecimal() : batas, PesanReturBeli::QtyMelebihi};
    return {qty, {}};
}

// The form's checks in their order: invoice number, employee, warehouse, date, then each line. The
// first refusal sets message, field and, for a line, its index. Lines without an item code are
// skipped. A zero quantity passes. The limit is the line's own sisaDasar as loaded;
// SimpanReturBeli checks it again against the locked invoice.
TCheckReturBeli CheckReturBeli(const TReturBeli &d)
{
    TCheckReturBeli r;
    // Fills the result and returns a copy of it, so each refusal is one return statement.
    auto tolak = [&](const QString &message, const QString &field, int baris = -1) {
        r.message = message;
        r.field = field;
        r.baris = baris;
        return r;
    };
    if (d.nofaktur.trimmed().isEmpty())
        return tolak(QStringLiteral("Nomor Faktur Pembelian harus diisi"), QStringLiteral("nofaktur"));
    if (KunciKosongSpasi(d.idkaryawan))
        return tolak(QStringLiteral("Karyawan harus diisi"), QStringLiteral("idkaryawan"));
    if (KunciKosongSpasi(d.idgudang))
        return tolak(QStringLiteral("Gudang harus diisi"), QStringLiteral("idgudang"));
    if (!d.tanggal.isValid())
        return tolak(QStringLiteral("Tanggal Retur harus diisi"), QStringLiteral("tanggal"));
    QSet<QString> ada;
    for (int i = 0; i < d.baris.size(); ++i) {
        const TBarisReturBeli &b = d.baris.at(i);
        if (b.kodebarang.trimmed().isEmpty())
            continue;
        const TQtyReturBeli qty = BatasiQtyReturBeli(b.qty, b.qtybeli());
        if (!qty.message.isEmpty())
            return tolak(qty.message + QStringLiteral(" (barang %1)").arg(b.kode), QStringLiteral("baris"), i);
        const QString key = KodeBanding(b.kodebarang);
        if (ada.contains(key))
            return tolak(QStringLiteral("Barang %1 sudah ada di baris lain").arg(b.kode), QStringLiteral("baris"), i);
        ada.insert(key);
    }
    return r;
}

// Reads the invoice's header for the form without a lock. An unknown number gives a result with an
// empty nofaktur.
TFakturReturBeli BacaFakturReturBeli(const QString &nofaktur, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.nofaktur, b.tanggal, s.nama, s.alamat, b.idgudang, g.asalgudang, "
        "EXISTS(SELECT 1 FROM belidetail d WHERE d.nofaktur=b.nofaktur AND d.status='TT') "
        "FROM beli b LEFT JOIN supplier s ON s.idsupplier=b.idsupplier LEFT JOIN gudang g ON g.idgudang=b.idgudang "
        "WHERE b.nofaktur=%1", {SqlStr(nofaktur)}));
    TFakturReturBeli f;
    if (!q.next())
        return f;
    f.nofaktur = q.value(0).toString();
    f.tanggal = q.value(1).toDate();
    f.namasupplier = q.value(2).toString();
    f.alamat = q.value(3).toString();
    f.idgudang = q.value(4);
    f.asalgudang = q.value(5).toString();
    f.tt = q.value(6).toInt() != 0;
    return f;
}

// Items bought on several lines become one row, ordered by their first line. The row's base
// quantity is summed over those lines. Example: 1 box of 12 and 6 pieces give 18 base units, less
// the other returns' 29 clamps to 0.
QList<TBarisReturBeli> BarisFakturReturBeli(const QString &nofaktur, const QString &kecuali,
                                            TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const QHash<QString, TDecimal> sudah = diretur(nofaktur, kecuali, c);
    // An item bought on two lines is one returnable quantity.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT bd.kodebarang, b.kode, COALESCE(b.nama, MIN(bd.namabarang)), MIN(bd.idsatuan), "
        "(SELECT s.satuan FROM satuan s WHERE s.idsatuan=MIN(bd.idsatuan)), MIN(%2), SUM(bd.qty * %2) "
        "FROM belidetail bd LEFT JOIN barang b ON b.kodebarang=bd.kodebarang "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=bd.kodebarang AND bs.idsatuan_konv=bd.idsatuan "
        "WHERE bd.nofaktur=%1 GROUP BY bd.kodebarang ORDER BY MIN(bd.nourut)",
        {SqlStr(nofaktur), FaktorSatuanSQL("bd.idsatuan", "b.idsatuan", "bs")}));
    QList<TBarisReturBeli> hasil;
    while (q.next()) {
        TBarisReturBeli b;
        b.kodebarang = q.value(0).toString();
        b.kode = q.value(1).toString();
        b.namabarang = q.value(2).toString();
        // The Beli copies keep the invoice's unit after the user changes the line's unit, so
        // SatuanReturBeli can still offer it.
        b.idsatuan = b.idsatuanBeli = q.value(3).toInt();
        b.satuan = b.satuanBeli = q.value(4).toString();
        b.faktor = b.faktorBeli = TDecimal::fromVariant(q.value(5));
        // Other returns may have taken more than the invoice now holds; the remainder is then kept
        // at 0.
        b.sisaDasar = TDecimal::fromVariant(q.value(6)) - sudah.value(KodeBanding(b.kodebarang));
        if (b.sisaDasar.isNegative())
            b.sisaDasar = TDecimal();
        hasil.append(b);
    }
    return hasil;
}

// Text appended to an item picker's statement. Its leading comparison with NULL is never true, so
// the picker's own rows drop out and only this invoice's lines come through the UNION. The column
// list must match the picker's columns in count and order.
TSqlText PilihBarangReturBeliSQL(const QString &nofaktur, const QString &kecuali)
{
    // The returned quantities of the invoice's other returns, in base units,
    // brought back to the line's unit; summed, so two earlier returns of one
    // item are one quantity.
    const TSqlText faktorBaris = FaktorSatuanSQL("bd.idsatuan", "b.idsatuan", "lbs");
    // NULL when no other return took the item; COALESCE then makes it 0.
    const TSqlText sudah = SqlFormat(
        "(SELECT SUM(rbd.qty * %1) FROM returbeli_detail rbd JOIN returbeli rb ON rb.noreturbeli=rbd.noreturbeli "
        "LEFT JOIN barang rbb ON rbb.kodebarang=rbd.kodebarang "
        "LEFT JOIN barang_satuan rbs ON rbs.kodebarang=rbd.kodebarang AND rbs.idsatuan_konv=rbd.idsatuan "
        "WHERE rb.nofaktur=bd.nofaktur AND rbd.kodebarang=bd.kodebarang AND rb.noreturbeli<>%2)",
        {FaktorSatuanSQL("rbd.idsatuan", "rbb.idsatuan", "rbs"), SqlStr(kecuali)});
    // The stock column carries each invoice line's remainder in its own unit, and the price column
    // carries its purchase price. Example: a line of 2 boxes of 12, with 6 pieces returned
    // elsewhere, gives 2 − 6/12 = 1.5. A negative result gives 0.
    return SqlFormat(
        " AND b.kodebarang=NULL UNION SELECT b.kodebarang,b.kode,b.Barcode,b.nama,b.memo,b.grup,b.idkategori,"
        "b.idtipe,b.idmerk,bd.idsatuan,b.hargapokok,b.berpajak,b.multisatuan,b.konsinyasi,b.tutup,b.iduser,b.tgledit,"
        "b.bonus,m.merk,t.tipe,s.satuan,k.kategori,be.idgudang,NULL idharga,g.asalgudang,bd.hargabeli hargajual,"
        "GREATEST(bd.qty-COALESCE(%1,0)/%2,0) totalstok,w.warna,u.ukuran "
        "FROM belidetail bd JOIN beli be ON be.nofaktur=bd.nofaktur "
        "LEFT JOIN barang b ON b.kodebarang=bd.kodebarang "
        "LEFT JOIN barang_satuan lbs ON lbs.kodebarang=bd.kodebarang AND lbs.idsatuan_konv=bd.idsatuan "
        "LEFT JOIN satuan s ON s.idsatuan=bd.idsatuan LEFT JOIN kategori k ON k.idkategori=b.idkategori "
        "LEFT JOIN gudang g ON g.idgudang=be.idgudang LEFT JOIN merk m ON m.idmerk=b.idmerk "
        "LEFT JOIN tipe t ON t.idtipe=b.idtipe LEFT JOIN warna w ON w.idwarna=b.idwarna "
        "LEFT JOIN ukuran u ON u.idukuran=b.idukuran WHERE bd.nofaktur=%3",
        {sudah, faktorBaris, SqlStr(nofaktur)});
}

// The item's base unit with factor 1 comes first. The invoice's unit follows when it is set and
// differs from it. An unknown item gives the invoice's unit only.
QList<TSatuanReturBeli> SatuanReturBeli(const TBarisReturBeli &baris, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(SqlFormat("SELECT b.idsatuan, s.satuan FROM barang b LEFT JOIN satuan s "
                                     "ON s.idsatuan=b.idsatuan WHERE b.kodebarang=%1", {SqlStr(baris.kodebarang)}));
    QList<TSatuanReturBeli> hasil;
    if (q.next())
        hasil.append({q.value(0).toInt(), q.value(1).toString(), TDecimal(1)});
    if (baris.idsatuanBeli > 0 && (hasil.isEmpty() || hasil.first().idsatuan != baris.idsatuanBeli))
        hasil.append({baris.idsatuanBeli, baris.satuanBeli, baris.faktorBeli});
    return hasil;
}

// A factor of 0 or below is taken as 1. The quantity is not converted, only clamped to the
// remainder in the new unit, and the message is dropped. Example: 20 pieces with 29 left, switched
// to boxes of 12, becomes 2.
void GantiSatuanReturBeli(TBarisReturBeli &baris, const TSatuanReturBeli &satuan)
{
    baris.idsatuan = satuan.idsatuan;
    baris.satuan = satuan.satuan;
    baris.faktor = satuan.faktor <= TDecimal() ? TDecimal(1) : satuan.faktor;
    baris.qty = BatasiQtyReturBeli(baris.qty, baris.qtybeli()).qty;
}

// Refuses the form first with CheckReturBeli's message. Only the lines BarisBerisi keeps are
// checked further and written. The number is set inside the transaction and returned after it
// commits.
QString SimpanReturBeli(const TReturBeli &dokumen, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TCheckReturBeli check = CheckReturBeli(dokumen);
    if (!check.ok())
        throw EArError(check.message);
    const QList<TBarisReturBeli> baris = BarisBerisi(dokumen.baris);
    QString hasil;
    // A changed return loses a journal it still has.
    UnpostingDenganJurnal(sjReturBeli, dokumen.noreturbeli, [&] {
        const bool baru = dokumen.noreturbeli.isEmpty();
        QString fakturLama;
        if (!baru) {
            // Another workstation may have posted or deleted it since it was loaded.
            CekDokumenBelumPosting(dsReturBeli, dokumen.noreturbeli, kNama, c);
            // The invoice the stored return named, so its flag can be reset when the return moves
            // to another invoice.
            QSqlQuery q = c->query(SqlFormat("SELECT nofaktur FROM returbeli WHERE noreturbeli=%1",
                                             {SqlStr(dokumen.noreturbeli)}));
            if (q.next())
                fakturLama = q.value(0).toString();
        }
        // The lock comes before cekSisa, so no other return of this invoice can be saved between
        // the check and the write.
        const TFakturReturBeli f = kunciFaktur(dokumen.nofaktur, c);
        if (f.nofaktur.isEmpty())
            throw EReturBeliDitolak(QStringLiteral("Pembelian %1 tidak ditemukan, mungkin sudah dihapus di komputer lain.")
                                        .arg(dokumen.nofaktur));
        if (f.tt)
            throw EReturBeliDitolak(PesanReturBeli::TT);
        cekSisa(baris, f.nofaktur, dokumen.noreturbeli, c);
        // The items and their stock rows before the number, as every stock
        // document takes them.
        TDokumenStok kunci;
        kunci.jenis = dsReturBeli;
        for (const TBarisReturBeli &b : baris)
            kunci.baris.append(BarisKunci(b.kodebarang, dokumen.idgudang.toInt()));
        KunciBarang(kunci, c);
        // Only a new return draws a number, after the locks; a changed one keeps its own.
        const QString nomor = baru ? GetNomorTransaksi(6, QStringLiteral("returbeli"), QStringLiteral("noreturbeli"),
                                                       dokumen.tanggal, QStringLiteral("tanggal"), c)
                                   : dokumen.noreturbeli;
        TReturBeli d = dokumen;
        // The invoice number as the locked row stores it.
        d.nofaktur = f.nofaktur;
        tulisHeader(d, nomor, baru, c);
        tulisBaris(baris, nomor, d.idgudang.toInt(), c);
        PostDokumenStok(dsReturBeli, nomor, {}, c);
        cekRetur(f.nofaktur, c);
        // The old invoice is compared through KodeBanding; it is only set again when the return
        // moved to another invoice.
        if (!fakturLama.isEmpty() && KodeBanding(fakturLama) != KodeBanding(f.nofaktur))
            cekRetur(fakturLama, c);
        hasil = nomor;
    }, c);
    return hasil;
}

// Loads a return for a change. Each stored line is merged onto the invoice's row for its item,
// with this return left out, so sisaDasar and the invoice's unit come from there. A line whose
// item is no longer on the invoice keeps default values for those fields.
TReturBeli MuatReturBeli(const QString &noreturbeli, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery h = c->query(SqlFormat(
        "SELECT rb.noreturbeli, rb.tanggal, rb.nofaktur, bl.tanggal, s.nama, s.alamat, rb.idkaryawan, k.nama, "
        "rb.idgudang, g.asalgudang, rb.memo, rb.iduser FROM returbeli rb "
        "LEFT JOIN beli bl ON bl.nofaktur=rb.nofaktur LEFT JOIN supplier s ON s.idsupplier=bl.idsupplier "
        "LEFT JOIN karyawan k ON k.idkaryawan=rb.idkaryawan LEFT JOIN gudang g ON g.idgudang=rb.idgudang "
        "WHERE rb.noreturbeli=%1", {SqlStr(noreturbeli)}));
    if (!h.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    TReturBeli d;
    d.noreturbeli = h.value(0).toString();
    d.tanggal = h.value(1).toDate();
    d.nofaktur = h.value(2).toString();
    d.tanggalbeli = h.value(3).toDate();
    d.namasupplier = h.value(4).toString();
    d.alamat = h.value(5).toString();
    d.idkaryawan = h.value(6);
    d.namakaryawan = h.value(7).toString();
    d.idgudang = h.value(8);
    d.asalgudang = h.value(9).toString();
    d.memo = h.value(10).toString();
    d.iduser = h.value(11);
    QHash<QString, TBarisReturBeli> faktur;
    for (const TBarisReturBeli &b : BarisFakturReturBeli(d.nofaktur, d.noreturbeli, c))
        faktur.insert(KodeBanding(b.kodebarang), b);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT rbd.kodebarang, b.kode, b.nama, rbd.qty, rbd.idsatuan, st.satuan, %2, rbd.memo "
        "FROM returbeli_detail rbd LEFT JOIN barang b ON b.kodebarang=rbd.kodebarang "
        "LEFT JOIN satuan st ON st.idsatuan=rbd.idsatuan "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=rbd.kodebarang AND bs.idsatuan_konv=rbd.idsatuan "
        "WHERE rbd.noreturbeli=%1 ORDER BY b.kode, rbd.kodebarang",
        {SqlStr(noreturbeli), FaktorSatuanSQL("rbd.idsatuan", "b.idsatuan", "bs")}));
    while (q.next()) {
        TBarisReturBeli b = faktur.value(KodeBanding(q.value(0).toString()));
        b.kodebarang = q.value(0).toString();
        b.kode = q.value(1).toString();
        b.namabarang = q.value(2).toString();
        b.qty = TDecimal::fromVariant(q.value(3));
        b.idsatuan = q.value(4).toInt();
        b.satuan = q.value(5).toString();
        b.faktor = TDecimal::fromVariant(q.value(6));
        b.memo = q.value(7).toString();
        d.baris.append(b);
    }
    return d;
}

// Asks the shared stock-document rule whether this return may still be changed.
bool BolehUbahReturBeli(const QString &noreturbeli, TArConnection *connection)
{
    return DokumenBolehDiubah(dsReturBeli, noreturbeli, connection);
}

// Posting needs no journal step. Unposting runs through UnpostingDenganJurnal, so a journal the
// return has is removed with it.
void UbahPostingReturBeli(const QString &noreturbeli, bool posting, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (posting) {
        UbahPostingDokumenStok(dsReturBeli, noreturbeli, true, {}, kNama, c);
        return;
    }
    UnpostingDenganJurnal(sjReturBeli, noreturbeli, [&] {
        UbahPostingDokumenStok(dsReturBeli, noreturbeli, false, {}, kNama, c);
    }, c);
}

// The invoice number is read before the delete, because the return's row is gone afterwards. The
// invoice's flag is then computed again without it.
void HapusReturBeli(const QString &noreturbeli, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The return goes first, its journal after the retail commit.
    UnpostingDenganJurnal(sjReturBeli, noreturbeli, [&] {
        QSqlQuery q = c->query(SqlFormat("SELECT nofaktur FROM returbeli WHERE noreturbeli=%1",
                                         {SqlStr(noreturbeli)}));
        const QString nofaktur = q.next() ? q.value(0).toString() : QString();
        HapusDokumenStok(dsReturBeli, noreturbeli, kNama, PesanReturBeli::HapusPosting, c);
        cekRetur(nofaktur, c);
    }, c);
}

namespace {

// Shared columns of the list. The supplier is reached through the invoice, since the return row
// holds no supplier.
constexpr char kKolomDaftar[] =
    "SELECT rb.noreturbeli, rb.tanggal, rb.nofaktur, bl.tanggal AS tanggalbeli, k.nama AS namakaryawan, "
    "s.nama AS namasupplier, s.alamat, g.asalgudang, rb.memo, rb.posting, rb.idkaryawan, rb.idgudang, rb.iduser, "
    "rb.posting_ak, rb.nojurnal FROM returbeli rb LEFT JOIN beli bl ON bl.nofaktur=rb.nofaktur "
    "LEFT JOIN supplier s ON s.idsupplier=bl.idsupplier LEFT JOIN karyawan k ON k.idkaryawan=rb.idkaryawan "
    "LEFT JOIN gudang g ON g.idgudang=rb.idgudang";

} // namespace

// The range is inclusive at both ends, newest first, with the number breaking ties within a day.
QString DataReturBeliSQL(const QDate &dari, const QDate &sampai)
{
    return (TSqlText(kKolomDaftar)
            + SqlFormat(" WHERE rb.tanggal BETWEEN %1 AND %2 ORDER BY rb.tanggal DESC, rb.noreturbeli DESC",
                        {SqlDate(dari), SqlDate(sampai)}))
        .text();
}

// The lines of one return, in item-code order.
QString DetailReturBeliSQL(const QString &noreturbeli)
{
    return SqlFormat("SELECT rbd.noreturbeli, rbd.kodebarang, b.kode, b.nama AS namabarang, rbd.qty, rbd.idsatuan, "
                     "st.satuan, rbd.memo FROM returbeli_detail rbd LEFT JOIN barang b ON b.kodebarang=rbd.kodebarang "
                     "LEFT JOIN satuan st ON st.idsatuan=rbd.idsatuan WHERE rbd.noreturbeli=%1 "
                     "ORDER BY b.kode, rbd.kodebarang",
                     {SqlStr(noreturbeli)})
        .text();
}

// One row per return line; the inner join leaves out a return with no lines. Ordered by date, then
// return, then item code.
QString LaporanReturBeliSQL(const QDate &dari, const QDate &sampai)
{
    return (TSqlText("SELECT rb.noreturbeli, rb.tanggal, rb.nofaktur, bl.tanggal AS tanggalbeli, "
                     "k.nama AS namakaryawan, s.nama AS namasupplier, s.alamat, g.asalgudang, rb.memo, rb.posting, "
                     "rbd.kodebarang, b.kode, b.nama AS namabarang, rbd.qty, rbd.idsatuan, st.satuan "
                     "FROM returbeli rb JOIN returbeli_detail rbd ON rbd.noreturbeli=rb.noreturbeli "
                     "LEFT JOIN barang b ON b.kodebarang=rbd.kodebarang LEFT JOIN satuan st ON st.idsatuan=rbd.idsatuan "
                     "LEFT JOIN beli bl ON bl.nofaktur=rb.nofaktur LEFT JOIN supplier s ON s.idsupplier=bl.idsupplier "
                     "LEFT JOIN karyawan k ON k.idkaryawan=rb.idkaryawan LEFT JOIN gudang g ON g.idgudang=rb.idgudang")
            + SqlFormat(" WHERE rb.tanggal BETWEEN %1 AND %2 ORDER BY rb.tanggal, rb.noreturbeli, b.kode",
                        {SqlDate(dari), SqlDate(sampai)}))
        .text();
}
