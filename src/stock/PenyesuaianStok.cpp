/*
 * Saves, loads, validates, posts and deletes stock adjustment documents, kept as a `stoktaking`
 * header with `stoktaking_detail` lines, and builds the SQL for their list, detail and report.
 * SimpanPenyesuaian runs CheckPenyesuaian first and then works inside one transaction. A new
 * document first tries simpanBaru, which prepares the posting before drawing a number and holds
 * its writes. Otherwise it locks, numbers, rewrites and then posts through PostDokumenStok. Lines
 * store the difference between the count and the stock on hand, and MuatPenyesuaian rebuilds the
 * count by adding the card balance back.
 */
#include "PenyesuaianStok.h"

#include "DokumenStok.h"
#include "HargaPokok.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include "ArColumnLimits.h"
#include "ArConnection.h"
#include "ArDBError.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The document's name handed to the shared stock-document helpers for the under-lock check, the
// posting toggle and the delete.
const QString kNama = QStringLiteral("Penyesuaian");

// A new document posted already (`diposting`) is written with the held
// writes, after its number.
void tulisHeader(const TPenyesuaianStok &d, const QString &nomor, bool baru, TArConnection *c, bool diposting = false)
{
    // A consignment document always stores type kTipeKonsinyasi, whatever `idtipe` holds; any
    // other document stores its chosen type as a key.
    const TSqlText tipe = d.konsinyasi ? SqlInt(kTipeKonsinyasi) : SqlKey(d.idtipe);
    // One value list serves both the INSERT and the UPDATE, so both write the same columns. The
    // total is recomputed from the lines and never taken from the caller.
    const TSqlText nilai[] = {SqlDate(d.tanggal), tipe, SqlStr(d.memo), SqlDec(TotalPenyesuaian(d)),
                              SqlKey(d.idkaryawan), SqlKey(d.iduser)};
    if (baru) {
        const TSqlText sql = SqlFormat("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, total, idkaryawan, "
                                       "iduser, posting) VALUES (%1,%2,%3,%4,%5,%6,%7,%8)",
                                       {SqlStr(nomor), nilai[0], nilai[1], nilai[2], nilai[3], nilai[4], nilai[5],
                                        SqlInt(diposting ? 1 : 0)});
        if (diposting)
            c->execLater(sql);
        else
            c->exec(sql);
        return;
    }
    // Another workstation may have posted or deleted the document since it
    // was loaded: read its flag under lock before replacing anything.
    CekDokumenBelumPosting(dsPenyesuaian, nomor, kNama, c);
    // The flag is reset to 0 because the lines and card rows are rebuilt below and the caller
    // posts again afterwards.
    c->exec(SqlFormat("UPDATE stoktaking SET tanggal=%2, idtipe=%3, memo=%4, total=%5, idkaryawan=%6, iduser=%7, "
                      "posting=0 WHERE nostoktaking=%1",
                      {SqlStr(nomor), nilai[0], nilai[1], nilai[2], nilai[3], nilai[4], nilai[5]}));
    // Old lines and this number's stock-card rows go before tulisBaris inserts again from `nourut`
    // 1. Without this, a re-save would add the lines a second time.
    c->exec(SqlFormat("DELETE FROM stoktaking_detail WHERE nostoktaking=%1", {SqlStr(nomor)}));
    HapusKartuStok(nomor, 0, c);
}

// The items' stock rows of the lines; once held, not asked for again.
void kunciBaris(const QList<TBarisPenyesuaian> &baris, TArConnection *c)
{
    // A throwaway stock document whose only purpose is to carry the item/place keys of the lines
    // to KunciBarang.
    TDokumenStok kunciDok;
    kunciDok.jenis = dsPenyesuaian;
    for (const TBarisPenyesuaian &b : baris)
        kunciDok.baris.append(BarisKunci(b.kodebarang, b.idgudang));
    KunciBarang(kunciDok, c);
}

// Lines are numbered 1..n in list order, the order MuatPenyesuaian and SqlDetailPenyesuaian read
// them back in.
void tulisBaris(const QList<TBarisPenyesuaian> &baris, const QString &nomor, TArConnection *c, bool nanti = false)
{
    // The stock rows are locked before the lines hold the items' rows; held
    // writes come after the posting, which locked both.
    if (!nanti)
        kunciBaris(baris, c);
    QList<TSqlText> rows;
    int nourut = 0;
    for (const TBarisPenyesuaian &b : baris) {
        // The stored quantity is qtyadj(): a count of 7 against 10 on hand stores -3. A unit id of
        // 0 or less is stored as NULL.
        rows.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)",
                              {SqlStr(nomor), SqlInt(++nourut), SqlStr(b.kodebarang), SqlInt(b.idgudang),
                               SqlStr(b.namabarang), SqlDec(b.qtyadj()),
                               b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull(), SqlDec(b.harga), SqlStr(b.memo),
                               SqlDate(b.kadaluarsa)}));
    }
    // All lines go in one multi-row INSERT rather than one statement per line.
    const TSqlText sql = TSqlText("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, "
                                  "namabarang, qty, idsatuan, harga, memo, kadaluarsa) VALUES ")
                         + SqlJoin(rows, TSqlText(","));
    if (nanti)
        c->execLater(sql);
    else
        c->exec(sql);
}

// Declared ahead because simpanBaru calls it before its definition.
void cekKonsinyasi(const QList<TBarisPenyesuaian> &baris, TArConnection *c);

// A new adjustment, posted before it takes its number: its items, then
// their stock rows, then the number, as every stock document takes its
// locks, and no wait on another node's save of the same items holds the
// number. From the number on only its writes and the COMMIT go to the
// server. Returns the number; empty on a database without kept card
// balances, where only the items were locked.
QString simpanBaru(const TPenyesuaianStok &d, const QList<TBarisPenyesuaian> &baris, const TOpsiPosting &opsi,
                   TArConnection *c)
{
    // The posting lines are numbered exactly as tulisBaris numbers the stored lines, so both share
    // each line's `nourut`.
    QList<TBarisStokBaru> stok;
    TKartuMasuk kartu;
    kartu.tanggal = SqlDate(d.tanggal);
    kartu.iduser = SqlKey(d.iduser);
    int nourut = 0;
    for (const TBarisPenyesuaian &b : baris) {
        stok.append({++nourut, b.kodebarang, b.idgudang, b.qtyadj(), b.idsatuan > 0 ? QVariant(b.idsatuan) : QVariant()});
        // Each incoming card line carries the line's price; the other two fields are left empty.
        kartu.baris.append({b.harga, {}, {}});
    }
    const TDokumenStok dokumen = BarisDokumenStokBaru(dsPenyesuaian, d.tanggal, stok, c);
    const TPostingMasuk posting = SiapkanPostingMasuk(dokumen, kartu, opsi, c);
    // Nothing has been written here yet, so the caller can fall back to the lock-number-write path
    // in the same transaction.
    if (!posting.kartuSiap)
        return {};
    // The consignment check runs before a number is drawn, so a refusal throws while no number is
    // taken.
    if (d.konsinyasi)
        cekKonsinyasi(baris, c);
    const QString nomor = GetNomorTransaksi(3, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"), d.tanggal,
                                            QStringLiteral("tanggal"), c);
    // Header and lines are queued with posting=1 rather than run at once; SelesaikanPostingMasuk
    // then completes the prepared posting under the new number.
    tulisHeader(d, nomor, true, c, true);
    tulisBaris(baris, nomor, c, true);
    SelesaikanPostingMasuk(posting, nomor, c);
    return nomor;
}

// Consignment stock-in takes only consignment items.
void cekKonsinyasi(const QList<TBarisPenyesuaian> &baris, TArConnection *c)
{
    // Codes are compared through KodeBanding on both sides, the same form CheckPenyesuaian uses
    // for its duplicate and on-file checks.
    QList<TSqlText> kode;
    for (const TBarisPenyesuaian &b : baris)
        kode.append(SqlStr(b.kodebarang));
    QSqlQuery q = c->query(SqlFormat("SELECT kodebarang FROM barang WHERE kodebarang IN (%1) AND konsinyasi=1",
                                     {SqlJoin(kode, TSqlText(","))}));
    QSet<QString> ada;
    while (q.next())
        ada.insert(KodeBanding(q.value(0).toString()));
    for (const TBarisPenyesuaian &b : baris) {
        if (!ada.contains(KodeBanding(b.kodebarang)))
            throw EArError(QStringLiteral("Barang %1 bukan barang konsinyasi").arg(b.kode.isEmpty() ? b.kodebarang : b.kode));
    }
}

// An item row as a new line; `tanggal` valid: on hand from the card up to that day.
std::optional<TBarisPenyesuaian> bacaBarang(const QString &kode, int idgudang, bool konsinyasi, const QDate &tanggal,
                                            TArConnection *c)
{
    // For consignment the balance is the card's in minus out up to the end of `tanggal`: a row
    // later that same day counts, one from the next day does not. Otherwise it is the current
    // `stokakhir` total, whatever the date.
    const TSqlText ada = konsinyasi
        ? SqlFormat("(SELECT COALESCE(SUM(ks.stok_in-ks.stok_out),0) FROM kartu_stok ks WHERE ks.kodebarang=b.kodebarang "
                    "AND ks.idgudang=%1 AND ks.tanggal < %2 + INTERVAL 1 DAY)", {SqlInt(idgudang), SqlDate(tanggal)})
        : SqlFormat("(SELECT COALESCE(SUM(sa.stok),0) FROM stokakhir sa WHERE sa.kodebarang=b.kodebarang "
                    "AND sa.idgudang=%1)", {SqlInt(idgudang)});
    // The input matches either the key or the typed code. Sorting on `kodebarang=input` first
    // makes a key match win when another item has that text as its code, and LIMIT 1 keeps one
    // row. The place name comes from a subquery, so an unknown place still returns the item with
    // an empty name.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.kodebarang, b.kode, b.nama, b.idsatuan, s.satuan, b.hargapokok, %3, "
        "(SELECT g.asalgudang FROM gudang g WHERE g.idgudang=%2) "
        "FROM barang b LEFT JOIN satuan s ON s.idsatuan=b.idsatuan "
        "WHERE (b.kode=%1 OR b.kodebarang=%1) AND b.grup='Barang'%4 ORDER BY b.kodebarang=%1 DESC LIMIT 1",
        {SqlStr(kode.trimmed()), SqlInt(idgudang), ada,
         konsinyasi ? TSqlText(" AND b.konsinyasi=1") : TSqlText()}));
    if (!q.next())
        return std::nullopt;
    // The count is left at the struct's default; the unit is the item's base unit and the price is
    // its cost.
    TBarisPenyesuaian b;
    b.kodebarang = q.value(0).toString();
    b.kode = q.value(1).toString();
    b.namabarang = q.value(2).toString();
    b.idsatuan = q.value(3).toInt();
    b.satuan = q.value(4).toString();
    b.harga = TDecimal::fromVariant(q.value(5));
    b.qtyada = TDecimal::fromVariant(q.value(6));
    b.idgudang = idgudang;
    b.asalgudang = q.value(7).toString();
    return b;
}

} // namespace

// Sums the counted `qty` times `harga` over every line in `dokumen.baris`, blank lines included.
// For example, 5 at 2000 plus 3 at 1000 gives 13000.
TDecimal TotalPenyesuaian(const TPenyesuaianStok &dokumen)
{
    TDecimal total;
    for (const TBarisPenyesuaian &b : dokumen.baris)
        total += b.qty * b.harga;
    return total;
}

TCheckPenyesuaian CheckPenyesuaian(const TPenyesuaianStok &d, TArConnection *connection)
{
    TCheckPenyesuaian r;
    // Each refusal fills `r` and returns a copy, so the first failing check ends the function.
    auto tolak = [&](const QString &message, const QString &field, int baris = -1) {
        r.message = message;
        r.field = field;
        r.baris = baris;
        return r;
    };
    // The type checks are skipped for consignment because tulisHeader stores kTipeKonsinyasi for
    // it anyway.
    if (!d.konsinyasi) {
        if (d.idtipe.isNull() || !d.idtipe.isValid())
            return tolak(QStringLiteral("Tipe harus diisi"), QStringLiteral("idtipe"));
        if (d.idtipe.toInt() == kTipeKonsinyasi)
            return tolak(QStringLiteral("Tipe konsinyasi tidak bisa disimpan sebagai penyesuaian stok"),
                         QStringLiteral("idtipe"));
    }
    if (d.idkaryawan.isNull() || !d.idkaryawan.isValid())
        return tolak(QStringLiteral("Karyawan harus diisi"), QStringLiteral("idkaryawan"));
    if (!d.tanggal.isValid())
        return tolak(QStringLiteral("Tanggal harus diisi"), QStringLiteral("tanggal"));
    // Items and places on file, told in words before the save meets their
    // keys.
    QStringList kode;
    QList<int> gudang;
    for (const TBarisPenyesuaian &b : d.baris) {
        kode.append(b.kodebarang);
        gudang.append(b.idgudang);
    }
    // One lookup covers every line's item and place instead of one query per line.
    const TAdaDiFile diFile = AdaDiFile(kode, gudang, connection);
    QSet<QPair<QString, int>> ada;
    bool adaBaris = false;
    for (int i = 0; i < d.baris.size(); ++i) {
        const TBarisPenyesuaian &b = d.baris.at(i);
        // A line without an item key is skipped entirely: it is neither checked nor counted as a
        // line.
        if (b.kodebarang.trimmed().isEmpty())
            continue;
        adaBaris = true;
        if (!diFile.barang.contains(KodeBanding(b.kodebarang)))
            return tolak(QStringLiteral("Barang dengan kode %1 tidak ditemukan")
                             .arg(b.kode.trimmed().isEmpty() ? b.kodebarang : b.kode),
                         QStringLiteral("baris"), i);
        // A place id of zero or less means no place was chosen.
        if (b.idgudang <= 0)
            return tolak(QStringLiteral("Penyimpanan barang %1 harus diisi").arg(b.kode), QStringLiteral("baris"), i);
        if (!diFile.gudang.contains(b.idgudang))
            return tolak(QStringLiteral("Penyimpanan barang %1 tidak ditemukan").arg(b.kode), QStringLiteral("baris"),
                         i);
        if (b.qty.isNegative())
            return tolak(QStringLiteral("Qty Sekarang barang %1 tidak boleh minus").arg(b.kode), QStringLiteral("baris"),
                         i);
        if (b.harga.isNegative())
            return tolak(QStringLiteral("Harga pokok barang %1 tidak boleh minus").arg(b.kode), QStringLiteral("baris"),
                         i);
        // The count becomes the stock on hand and the price the item's cost.
        const QString batas = CekBatasKolom(
            {{QStringLiteral("Qty Sekarang barang %1").arg(b.kode), b.qty, QStringLiteral("stokakhir"),
              QStringLiteral("stok")},
             {QStringLiteral("Harga pokok barang %1").arg(b.kode), b.harga, QStringLiteral("barang"),
              QStringLiteral("hargapokok")}},
            connection);
        // An empty string means both values fit; anything else is already the message to show.
        if (!batas.isEmpty())
            return tolak(batas, QStringLiteral("baris"), i);
        // The duplicate key is (normalised item, place), so one item may appear at two different
        // places but not twice at one place.
        const QPair<QString, int> kunciBaris{KodeBanding(b.kodebarang), b.idgudang};
        if (ada.contains(kunciBaris))
            return tolak(QStringLiteral("Barang %1 di penyimpanan %2 sudah ada di baris lain")
                             .arg(b.kode, b.asalgudang),
                         QStringLiteral("baris"), i);
        ada.insert(kunciBaris);
    }
    if (!adaBaris)
        return tolak(QStringLiteral("Detail data barang belum diisi"), QStringLiteral("baris"));
    // The total is checked only after every line has passed, and it is reported without a line
    // index (-1).
    const QString total = CekBatasKolom(
        {{QStringLiteral("Total"), TotalPenyesuaian(d), QStringLiteral("stoktaking"), QStringLiteral("total")}},
        connection);
    if (!total.isEmpty())
        return tolak(total, QStringLiteral("baris"));
    // Reaching here leaves `r` as first built, which callers read as ok().
    return r;
}

QString SimpanPenyesuaian(const TPenyesuaianStok &dokumen, const QDate &tanggalSesuai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Validation runs before the transaction, so a refusal throws before anything is opened or
    // written.
    const TCheckPenyesuaian check = CheckPenyesuaian(dokumen, c);
    if (!check.ok())
        throw EArError(check.message);
    const QList<TBarisPenyesuaian> baris = BarisBerisi(dokumen.baris);
    TOpsiPosting opsi;
    opsi.tanggalSesuai = tanggalSesuai;
    QString hasil;
    // The body may run again after a deadlock, so `hasil` is set afresh on each run.
    RunTransaction([&] {
        const bool baru = dokumen.nomor.isEmpty();
        if (baru) {
            hasil = simpanBaru(dokumen, baris, opsi, c);
            // A non-empty number means the new document is already written and posted; returning
            // ends the transaction body.
            if (!hasil.isEmpty())
                return;
        }
        // A changed document, or a new one on a database without kept card
        // balances: its items and their stock rows before the number.
        kunciBaris(baris, c);
        // A changed document keeps its number; tulisHeader then repeats the posted/deleted check
        // under lock before replacing anything.
        const QString nomor = baru ? GetNomorTransaksi(3, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"),
                                                       dokumen.tanggal, QStringLiteral("tanggal"), c)
                                   : dokumen.nomor;
        tulisHeader(dokumen, nomor, baru, c);
        if (dokumen.konsinyasi)
            cekKonsinyasi(baris, c);
        tulisBaris(baris, nomor, c);
        // The header was written with posting=0, and this posts the freshly written lines.
        PostDokumenStok(dsPenyesuaian, nomor, opsi, c);
        hasil = nomor;
    }, c);
    return hasil;
}

TPenyesuaianStok MuatPenyesuaian(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery h = c->query(SqlFormat(
        "SELECT s.nostoktaking, s.tanggal, s.idtipe, st.tipe, s.memo, s.idkaryawan, k.nama FROM stoktaking s "
        "LEFT JOIN stoktaking_tipe st ON st.id=s.idtipe LEFT JOIN karyawan k ON k.idkaryawan=s.idkaryawan "
        "WHERE s.nostoktaking=%1",
        {SqlStr(nomor)}));
    if (!h.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    TPenyesuaianStok d;
    d.nomor = h.value(0).toString();
    d.tanggal = h.value(1).toDate();
    d.idtipe = h.value(2);
    // The consignment flag is not stored; it is derived from the stored type being
    // kTipeKonsinyasi.
    d.konsinyasi = d.idtipe.toInt() == kTipeKonsinyasi;
    d.tipe = h.value(3).toString();
    d.memo = h.value(4).toString();
    d.idkaryawan = h.value(5);
    d.namakaryawan = h.value(6).toString();
    // On hand as the card has it to the end of the document's day, in the
    // line's unit like the line's quantity.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT sd.kodebarang, b.kode, COALESCE(sd.namabarang, b.nama), sd.idgudang, g.asalgudang, sd.qty, "
        "sd.idsatuan, ss.satuan, sd.harga, sd.memo, "
        "(SELECT COALESCE(SUM(ks.stok_in-ks.stok_out),0) FROM kartu_stok ks WHERE ks.kodebarang=sd.kodebarang "
        " AND ks.idgudang=sd.idgudang AND ks.tanggal < %2 + INTERVAL 1 DAY) / "
        "COALESCE((SELECT %3 FROM barang_satuan bs WHERE bs.kodebarang=sd.kodebarang "
        " AND bs.idsatuan_konv=sd.idsatuan LIMIT 1),1), sd.kadaluarsa "
        "FROM stoktaking_detail sd LEFT JOIN barang b ON b.kodebarang=sd.kodebarang "
        "LEFT JOIN gudang g ON g.idgudang=sd.idgudang LEFT JOIN satuan ss ON ss.idsatuan=sd.idsatuan "
        "WHERE sd.nostoktaking=%1 ORDER BY sd.nourut",
        {SqlStr(nomor), SqlDate(d.tanggal), FaktorSatuanSQL("sd.idsatuan", "b.idsatuan", "bs")}));
    while (q.next()) {
        TBarisPenyesuaian b;
        b.kodebarang = q.value(0).toString();
        b.kode = q.value(1).toString();
        b.namabarang = q.value(2).toString();
        b.idgudang = q.value(3).toInt();
        b.asalgudang = q.value(4).toString();
        b.idsatuan = q.value(6).toInt();
        b.satuan = q.value(7).toString();
        b.harga = TDecimal::fromVariant(q.value(8));
        b.memo = q.value(9).toString();
        // The card balance is divided by the unit's conversion factor, or by 1 when there is no
        // conversion row. A balance of 24 with a factor of 12 gives 2.
        b.qtyada = TDecimal::fromVariant(q.value(10));
        // The count is rebuilt from the stored difference: with 2 on hand and a stored -1, the
        // count reads 1.
        b.qty = b.qtyada + TDecimal::fromVariant(q.value(5));
        b.kadaluarsa = q.value(11).toDate();
        d.baris.append(b);
    }
    return d;
}

std::optional<TBarisPenyesuaian> BacaBarangPenyesuaian(const QString &kode, int idgudang, TArConnection *connection)
{
    // No date is passed, because the non-consignment path reads the current `stokakhir` and never
    // uses one.
    return bacaBarang(kode, idgudang, false, {}, RequireConnection(connection));
}

std::optional<TBarisPenyesuaian> BacaBarangKonsinyasi(const QString &kode, int idgudang, const QDate &tanggal,
                                                      TArConnection *connection)
{
    return bacaBarang(kode, idgudang, true, tanggal, RequireConnection(connection));
}

TSqlText SaringBarangKonsinyasi()
{
    // These are the same item conditions bacaBarang adds for consignment, written against the item
    // alias `b`.
    return TSqlText(" AND b.konsinyasi=1 AND b.grup='Barang' ");
}

bool BolehUbahPenyesuaian(const QString &nomor, TArConnection *connection)
{
    return DokumenBolehDiubah(dsPenyesuaian, nomor, connection);
}

// The result is not read back. UbahPostingDokumenStok refuses by throwing, so returning at all
// means the flag was flipped.
bool TogglePostingPenyesuaian(const QString &nomor, bool postingTampil, const QDate &tanggalSesuai,
                              TArConnection *connection)
{
    TOpsiPosting opsi;
    opsi.tanggalSesuai = tanggalSesuai;
    UbahPostingDokumenStok(dsPenyesuaian, nomor, !postingTampil, opsi, kNama, connection);
    return !postingTampil;
}

QList<TPostingGagal> PostingSemuaPenyesuaian(const QList<std::pair<QString, bool>> &daftar, bool posting,
                                             const QDate &tanggalSesuai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QList<TPostingGagal> gagal;
    for (const auto &[nomor, tampil] : daftar) {
        // Blank numbers and documents already in the wanted state are skipped. With `posting`
        // true, ("A", true) is passed over while ("B", false) is posted.
        if (nomor.isEmpty() || tampil == posting)
            continue;
        // Every toggle runs on the same connection `c`, each in its own transaction, so one
        // failure leaves the others as they are.
        try {
            TogglePostingPenyesuaian(nomor, tampil, tanggalSesuai, c);
        } catch (const EDatabaseError &e) {
            // A lost connection is no refusal of one row: the walk stops.
            if (e.isLostConnection())
                throw;
            // Any other database error is recorded against its document, and the walk moves on.
            gagal.append({nomor, e.message()});
        } catch (const EArError &e) {
            gagal.append({nomor, e.message()});
        }
    }
    return gagal;
}

void HapusPenyesuaian(const QString &nomor, TArConnection *connection)
{
    // The shared helper does the delete; this passes the name and the message shown for a posted
    // document.
    HapusDokumenStok(dsPenyesuaian, nomor, kNama,
                     QStringLiteral("Penyesuaian %1 sudah diposting. Batalkan posting dulu sebelum menghapusnya."),
                     connection);
}

int HapusPenyesuaianKosong(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    int n = 0;
    RunTransaction([&] {
        // `n` is the row count exec reports for the single DELETE.
        n = c->exec(TSqlText("DELETE FROM stoktaking WHERE NOT EXISTS "
                             "(SELECT 1 FROM stoktaking_detail sd WHERE sd.nostoktaking=stoktaking.nostoktaking)"));
    }, c);
    return n;
}

QString PesanHapusGagal(int code, const QString &text)
{
    // 1451 is the database's error for deleting a row that another row's foreign key still refers
    // to.
    if (code == 1451)
        return QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus");
    return QStringLiteral("Terjadi kesalahan\r\n") + text + QStringLiteral("\r\nError Code : ") + QString::number(code);
}

namespace {

TSqlText kondisiPenyesuaian(const TFilterPenyesuaian &f, const TSqlText &baris)
{
    // The literal 8 matches kTipeKonsinyasi. BETWEEN includes both the `dari` and `sampai` days.
    TSqlText where = SqlFormat(" WHERE st.idtipe%1 AND st.tanggal BETWEEN %2 AND %3",
                               {f.konsinyasi ? TSqlText("=8") : TSqlText("<>8"), SqlDate(f.dari), SqlDate(f.sampai)});
    if (!f.saring)
        return where;
    // A filter counts as given when it is valid, non-null and non-empty as text, so a value of 0
    // still filters.
    const auto ada = [](const QVariant &v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); };
    if (ada(f.idtipePenyesuaian))
        where += SqlFormat(" AND st.idtipe=%1", {SqlInt(f.idtipePenyesuaian.toLongLong())});
    QList<TSqlText> item;
    if (ada(f.idgudang))
        item.append(SqlFormat("%1.idgudang=%2", {baris, SqlStr(f.idgudang.toString())}));
    if (ada(f.idmerk))
        item.append(SqlFormat("b.idmerk=%1", {SqlStr(f.idmerk.toString())}));
    if (ada(f.idtipe))
        item.append(SqlFormat("b.idtipe=%1", {SqlStr(f.idtipe.toString())}));
    if (!f.kodebarang.isEmpty())
        item.append(SqlFormat("b.kodebarang=%1", {SqlStr(f.kodebarang)}));
    if (ada(f.idkategori))
        item.append(SqlFormat("b.idkategori=%1", {SqlStr(f.idkategori.toString())}));
    if (item.isEmpty())
        return where;
    // Every item condition uses the alias `b`, which both the report's join and the EXISTS
    // subquery below provide.
    const TSqlText cocok = SqlJoin(item, TSqlText(" AND "));
    // The report's rows are the lines themselves; the list asks for one.
    if (baris.text() == QLatin1String("sd"))
        return where + " AND " + cocok;
    return where + SqlFormat(" AND EXISTS (SELECT 1 FROM stoktaking_detail stde LEFT JOIN barang b "
                             "ON b.kodebarang=stde.kodebarang WHERE stde.nostoktaking=st.nostoktaking AND %1)", {cocok});
}

// Sums the stored detail `qty`, which is the adjustment difference and not the count, times
// `harga` for the outer header `st`.
const TSqlText kTotal1("(SELECT SUM(d.qty*d.harga) FROM stoktaking_detail d WHERE d.nostoktaking=st.nostoktaking) total1");

} // namespace

TSqlText SqlDaftarPenyesuaian(const TFilterPenyesuaian &filter)
{
    // The list reads headers only; item filters reach it through the EXISTS subquery on the `stde`
    // alias.
    return SqlFormat("SELECT st.*, tp.tipe, %1 FROM stoktaking st LEFT JOIN stoktaking_tipe tp ON tp.id=st.idtipe",
                     {kTotal1})
        + kondisiPenyesuaian(filter, TSqlText("stde")) + " ORDER BY st.tanggal, st.nostoktaking";
}

TSqlText SqlDetailPenyesuaian(const QString &nomor)
{
    // A line's stored name is preferred, with the item's current name used only when the stored
    // one is NULL.
    return SqlFormat("SELECT sd.nostoktaking, sd.nourut, sd.kodebarang, b.kode, COALESCE(sd.namabarang, b.nama) namabarang, "
                     "sd.idgudang, g.asalgudang, sd.qty, sd.idsatuan, s.satuan, sd.harga, sd.memo, sd.kadaluarsa "
                     "FROM stoktaking_detail sd "
                     "LEFT JOIN barang b ON b.kodebarang=sd.kodebarang LEFT JOIN gudang g ON g.idgudang=sd.idgudang "
                     "LEFT JOIN satuan s ON s.idsatuan=sd.idsatuan WHERE sd.nostoktaking=%1 ORDER BY sd.nourut",
                     {SqlStr(nomor)});
}

TSqlText SqlLaporanPenyesuaian(const TFilterPenyesuaian &filter)
{
    // The inner join with the lines leaves out documents that have none. The selling price comes
    // from price row 1 through a LEFT JOIN, so items without that row are still listed.
    return SqlFormat("SELECT st.nostoktaking, st.tanggal, st.idtipe, tp.tipe, st.memo, st.posting, %1, sd.nourut, "
                     "sd.kodebarang, b.kode, COALESCE(sd.namabarang, b.nama) namabarang, sd.idgudang, g.asalgudang, "
                     "sd.qty, s.satuan, sd.harga, sd.qty*sd.harga nilai, sd.memo memobaris, bh.hargajual "
                     "FROM stoktaking st JOIN stoktaking_detail sd ON sd.nostoktaking=st.nostoktaking "
                     "LEFT JOIN gudang g ON g.idgudang=sd.idgudang LEFT JOIN satuan s ON s.idsatuan=sd.idsatuan "
                     "LEFT JOIN stoktaking_tipe tp ON tp.id=st.idtipe LEFT JOIN barang b ON b.kodebarang=sd.kodebarang "
                     "LEFT JOIN barang_harga bh ON bh.kodebarang=b.kodebarang AND bh.idharga=1",
                     {kTotal1})
        + kondisiPenyesuaian(filter, TSqlText("sd")) + " ORDER BY st.tanggal, st.nostoktaking, sd.nourut";
}
