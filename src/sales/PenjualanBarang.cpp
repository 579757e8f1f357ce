/*
 * Checks, totals, saves and loads sales in jual and jualdetail, and prices and vets single lines
 * for the sales windows. SimpanJual checks with CheckJual, computes lines and totals, then inside
 * UnpostingDenganJurnal locks items and stock rows, gives back the stored sale's points, locks the
 * customer for credit limit and points, rebuilds the lines, prepares the posting, numbers the sale
 * and writes header, lines, staff, points, redemptions and trade-in purchase. Lines with status TT
 * are stored not in jualdetail but as lines of a purchase in beli carrying the sale's number;
 * MuatJual reads both back into one list.
 */
#include "PenjualanBarang.h"
#include "Jurnal.h"

#include "DokumenStok.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include "ArColumnLimits.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "DiskonABC.h"
#include "TypeUnit.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The sale's stored customer, points and redemptions, read under the sale's
// lock; refused when it is gone or posted.
struct TJualLama
{
    // A blank key here means kembalikanPoin has nothing to give back.
    QVariant idpelanggan;
    // Points the stored sale earned, 0 when its column is Null.
    qint64 poin = 0;
    // Stored date and time; SimpanJual keeps this time when the sale stays on the same day.
    QDateTime tanggal;
};

// CekDokumenBelumPosting runs first; when the row is then not found the value stays default, with
// a Null customer and 0 points.
TJualLama bacaJualLama(const QString &nonota, TArConnection *c)
{
    CekDokumenBelumPosting(dsPenjualan, nonota, QStringLiteral("Penjualan"), c);
    QSqlQuery q = c->query(SqlFormat("SELECT idpelanggan, COALESCE(poin,0), tanggal FROM jual WHERE nonota=%1",
                                     {SqlStr(nonota)}));
    TJualLama l;
    if (q.next()) {
        l.idpelanggan = q.value(0);
        l.poin = q.value(1).toLongLong();
        l.tanggal = q.value(2).toDateTime();
    }
    return l;
}

// Gives back what the stored sale booked on its customer: its earned points
// and the points of its earlier redemptions, which are deleted (the entry
// carries them and they are booked again).
void kembalikanPoin(const QString &nonota, const TJualLama &lama, TArConnection *c)
{
    if (KunciKosongSpasi(lama.idpelanggan))
        return;
    // Each redemption counts its points times its item count, a count of 0 or less as 1: 50 points
    // for 3 items is 150, 50 points with count 0 is 50.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT COALESCE(SUM(jumlahpoin*IF(jmlbarang<=0,1,jmlbarang)),0) FROM rewardpoin_penukaran WHERE nonota=%1",
        {SqlStr(nonota)}));
    const qint64 ditukar = q.next() ? q.value(0).toLongLong() : 0;
    // Earned points are taken off and redeemed ones put back: totalpoin 100, earned 20, redeemed
    // 150 gives 230. Skipped when both are 0.
    if (lama.poin != 0 || ditukar != 0)
        c->exec(SqlFormat("UPDATE pelanggan SET totalpoin=totalpoin-%1+%2 WHERE idpelanggan=%3",
                          {SqlInt(lama.poin), SqlInt(ditukar), SqlKey(lama.idpelanggan)}));
    // The old redemptions go whenever the sale had a customer; SimpanJual inserts the current ones
    // under a new number.
    c->exec(SqlFormat("DELETE FROM rewardpoin_penukaran WHERE nonota=%1", {SqlStr(nonota)}));
}

// The header, written posted: the sale's stock moves are made in its save.
void tulisHeader(const TPenjualanBarang &d, const QString &nonota, bool baru, const QDateTime &waktu,
                 const TTotalJual &t, qint64 poin, TArConnection *c)
{
    // One list yields the insert's names and values and the update's col=value pairs, so the two
    // statements carry the same columns. Without an invoice number nofaktur is Null, which
    // MuatJual reads back as adaFaktur false; a cash sale stores an empty card number and bank 0.
    const QList<std::pair<const char *, TSqlText>> kolom = {
        {"nofaktur", d.adaFaktur ? SqlStr(d.nofaktur.trimmed()) : SqlNull()},
        {"tanggal", SqlDateTime(waktu)},
        {"idkaryawan", SqlKey(d.idkaryawan)},
        {"idpelanggan", SqlKey(d.idpelanggan)},
        {"idtermin", SqlKey(d.idtermin)},
        {"jatuhtempo", SqlDate(d.jatuhtempo)},
        {"subtotal", SqlDec(t.subtotal)},
        {"diskpersen", SqlDec(d.diskpersen)},
        {"disknominal", SqlDec(t.disknominal)},
        {"disknilai", SqlDec(d.disknilai)},
        {"pajakpersen", SqlDec(d.pajakpersen)},
        {"pajaknominal", SqlDec(t.pajaknominal)},
        {"diskabc", SqlStr(DiskonABCTersimpan(d.diskabc))},
        {"diskabcnominal", SqlDec(d.diskabcnominal)},
        {"memo", SqlStr(d.memo)},
        {"iduser", SqlKey(d.iduser)},
        {"idgudang", SqlKey(d.idgudang)},
        {"posting", SqlInt(1)},
        {"poin", SqlInt(poin)},
        {"jenisbayar", SqlStr(d.nonCash ? QStringLiteral("non cash") : QStringLiteral("cash"))},
        {"nokartu", SqlStr(d.nonCash ? d.nokartu : QString())},
        {"idbank", SqlInt(d.nonCash ? d.idbank : 0)},
        {"idjenisbayar", SqlInt(d.idjenisbayar)},
    };
    QList<TSqlText> nama, nilai, set;
    for (const auto &[k, v] : kolom) {
        nama.append(SqlName(QString::fromLatin1(k)));
        nilai.append(v);
        set.append(SqlName(QString::fromLatin1(k)) + TSqlText("=") + v);
    }
    if (baru) {
        // A new sale also gets dari 2; both statements go through execLater, unlike the exec of
        // the line deletes.
        c->execLater(SqlFormat("INSERT INTO jual (nonota, dari, %1) VALUES (%2, 2, %3)",
                               {SqlJoin(nama, ","), SqlStr(nonota), SqlJoin(nilai, ",")}));
        return;
    }
    // An edit leaves nonota and dari as stored.
    c->execLater(SqlFormat("UPDATE jual SET %1 WHERE nonota=%2", {SqlJoin(set, ","), SqlStr(nonota)}));
}

// A stored sale's lines and card rows, gone before it is written again.
void hapusBaris(const QString &nonota, TArConnection *c)
{
    // HapusKartuStok removes the card rows under the sale's number, so the rewrite does not leave
    // a second set.
    c->exec(SqlFormat("DELETE FROM jualdetail WHERE nonota=%1", {SqlStr(nonota)}));
    HapusKartuStok(nonota, 0, c);
}

// The sale's lines as they are stored: without the trade-in lines,
// numbered from 1, each price rounded to whole rupiah.
QList<TBarisJual> barisTersimpan(const QList<TBarisJual> &baris)
{
    // The same list feeds cekStokPersediaan, siapkanPosting and tulisBaris; the last two number it
    // from 1 by position, so the posting's keys match the stored nourut.
    QList<TBarisJual> r;
    for (const TBarisJual &b : baris) {
        if (b.tt())
            continue;
        r.append(b);
        // Rounded half up to whole units: 12345.5 becomes 12346, 12345.4 becomes 12345.
        r.last().hargajual = b.hargajual.roundHalfUp(0);
    }
    return r;
}

// The goods of the stored lines within the stock on hand of the warehouse,
// read under the stock rows' locks after an edited sale gave its own back:
// of two workstations selling the last pieces, the second is refused with
// the window's message.
void cekStokPersediaan(const QList<TBarisJual> &baris, const QVariant &idgudang, TArConnection *c)
{
    // Base units needed per item, keyed by KodeBanding's form of the code so lines of one item add
    // up: 2 boxes of 12 and 5 pieces need 29. kode holds each item once for the IN list.
    QMap<QString, TDecimal> perlu;
    QList<TSqlText> kode;
    for (const TBarisJual &b : baris) {
        // Zero and negative quantities take no stock and are skipped.
        if (b.qty.isZero() || b.qty.isNegative())
            continue;
        const QString kunci = KodeBanding(b.kodebarang);
        if (!perlu.contains(kunci))
            kode.append(SqlStr(b.kodebarang));
        perlu[kunci] += b.qty * FaktorSatuan(b.kodebarang, b.idsatuan > 0 ? QVariant(b.idsatuan) : QVariant(), c);
    }
    // No positive quantity: no query.
    if (kode.isEmpty())
        return;
    // Service items (grup 'Jasa') are left out; an item without stock rows in the warehouse counts
    // 0.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.kodebarang, b.kode, COALESCE((SELECT SUM(sa.stok) FROM stokakhir sa WHERE "
        "sa.kodebarang=b.kodebarang AND sa.idgudang=%1),0) FROM barang b WHERE b.grup<>'Jasa' AND b.kodebarang IN (%2) "
        "ORDER BY b.kodebarang",
        {SqlKey(idgudang), SqlJoin(kode, ",")}));
    while (q.next()) {
        // Refused on the first item whose need exceeds the warehouse total, named by its kode.
        if (perlu.value(KodeBanding(q.value(0).toString())) > TDecimal::fromVariant(q.value(2)))
            throw EArError(QStringLiteral("Qty melebihi stok persediaan (%1)").arg(q.value(1).toString()));
    }
}

// The stock lines and card values of the lines as they are stored, so that
// the posting prepared from them is the one their stored rows give.
TPostingJual siapkanPosting(const TPenjualanBarang &d, const QDateTime &waktu, const QList<TBarisJual> &baris,
                            const TTotalJual &total, const TOpsiSimpanJual &opsi, TArConnection *c)
{
    TKartuJual kartu;
    kartu.tanggal = waktu;
    // A Null or invalid user stays Null; otherwise it is stored as a 64-bit integer.
    kartu.iduser = d.iduser.isNull() || !d.iduser.isValid() ? QVariant() : QVariant(d.iduser.toLongLong());
    kartu.diskpersen = d.diskpersen;
    kartu.disknilai = d.disknilai;
    kartu.subtotal = total.subtotal;
    QList<TBarisStokBaru> stok;
    int nourut = 0;
    for (const TBarisJual &b : baris) {
        ++nourut;
        // nourut counts from 1 in the same order as tulisBaris, which reads each line's cost back
        // by this number.
        stok.append({nourut, b.kodebarang, d.idgudang.toInt(), b.qty,
                     b.idsatuan > 0 ? QVariant(b.idsatuan) : QVariant()});
        kartu.baris.insert(nourut, {b.hargajual, b.diskpersen, b.disknilai});
    }
    // The posting writes cost and uses the options' costing method; the stock lines take the
    // sale's date while the card carries the full time.
    TOpsiPosting posting;
    posting.tulisHargaPokok = true;
    posting.metode = opsi.metode;
    return SiapkanPostingJualBaru(d.tanggal, stok, kartu, posting, c);
}

// The stored lines, each with the cost its posting gave it.
void tulisBaris(const QList<TBarisJual> &baris, const QString &nonota, const TPostingJual &posting,
                TArConnection *c)
{
    QList<TSqlText> rows;
    int nourut = 0;
    for (const TBarisJual &b : baris) {
        const TSqlText kode = SqlStr(b.kodebarang);
        ++nourut;
        // konsinyasi comes from the item by subquery, 0 when the item is gone; hargapokok is the
        // cost the posting gave this nourut; an empty status is stored as "-"; name and memo are
        // cut to 50 characters.
        rows.append(SqlFormat(
            "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,"
            "COALESCE((SELECT konsinyasi FROM barang WHERE kodebarang=%3),0))",
            {SqlStr(nonota), SqlInt(nourut), kode, SqlStr(b.namabarang.left(50)), SqlDec(b.qty),
             b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull(), SqlDec(b.hargajual), SqlDec(b.diskpersen),
             SqlDec(b.disknominal), SqlDec(b.disknilai), SqlStr(DiskonABCTersimpan(b.diskabc)), SqlDec(b.diskabcnominal),
             SqlStr(b.memo.left(50)), SqlDec(posting.pakai.hargapokok.value(nourut)),
             SqlStr(b.status.isEmpty() ? QStringLiteral("-") : b.status)}));
    }
    // A sale of trade-in lines only stores no lines and runs no insert.
    if (rows.isEmpty())
        return;
    c->execLater("INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, "
                 "diskpersen, disknominal, disknilai, diskabc, diskabcnominal, memo, hargapokok, status, konsinyasi) "
                 "VALUES " + SqlJoin(rows, ","));
}

// The trade-in purchase of the sale: kept under its number, unposted and
// replaced; removed when the sale has no trade-in line left. A new sale
// has none: a purchase that carries its number is not its own.
QString tulisTukarTambah(const TPenjualanBarang &d, const QString &nonota, bool baruJual, const TOpsiSimpanJual &opsi,
                         TArConnection *c)
{
    QList<TBarisJual> tt;
    for (const TBarisJual &b : d.baris) {
        if (b.tt())
            tt.append(b);
    }
    QString nofaktur;
    bool posted = false;
    // Only an existing sale looks for its purchase: the first of SqlBeliTukarTambah's numbers,
    // locked for the rewrite.
    if (!baruJual) {
        QSqlQuery q = c->query(SqlFormat("SELECT nofaktur, COALESCE(posting,0) FROM beli WHERE nofaktur IN (%1) "
                                         "ORDER BY nofaktur LIMIT 1 FOR UPDATE", {SqlBeliTukarTambah(nonota)}));
        if (q.next()) {
            nofaktur = q.value(0).toString();
            posted = q.value(1).toInt() == 1;
        }
    }
    // A posted purchase is unposted before its lines change, so its stock moves are undone first.
    if (posted)
        UnpostDokumenStok(dsPembelian, nofaktur, {}, c);
    // No TT line left: the purchase's lines, header and card rows are deleted and no number is
    // returned.
    if (tt.isEmpty()) {
        if (!nofaktur.isEmpty()) {
            c->exec(SqlFormat("DELETE FROM belidetail WHERE nofaktur=%1", {SqlStr(nofaktur)}));
            c->exec(SqlFormat("DELETE FROM beli WHERE nofaktur=%1", {SqlStr(nofaktur)}));
            HapusKartuStok(nofaktur, 0, c);
        }
        return {};
    }
    // Purchase subtotal from the trade-in prices: 2 at 150000 gives 300000.
    TDecimal subtotal;
    for (const TBarisJual &b : tt)
        subtotal += b.qty * b.hargajual;
    const bool baru = nofaktur.isEmpty();
    // Numbered under kind 2 on the sale's date only when no purchase exists yet.
    if (baru)
        nofaktur = GetNomorTransaksi(2, QStringLiteral("beli"), QStringLiteral("nofaktur"), d.tanggal,
                                     QStringLiteral("tanggal"), c);
    const TSqlText no = SqlStr(nofaktur);
    if (baru) {
        // The new purchase links to the sale through nonota, with supplier 0, term 1 and posting 0
        // until PostDokumenStok below.
        c->exec(SqlFormat("INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idkaryawan, idgudang, idtermin, "
                          "subtotal, memo, iduser, posting) VALUES (%1,%2,%3,0,%4,%5,1,%6,%7,%8,0)",
                          {no, SqlStr(nonota), SqlDate(d.tanggal), SqlKey(d.idkaryawan), SqlKey(d.idgudang),
                           SqlDec(subtotal), SqlStr(d.memo), SqlKey(d.iduser)}));
    } else {
        // An existing purchase keeps its number and nonota; its header is rewritten and marked
        // unposted, its old lines and card rows removed.
        c->exec(SqlFormat("UPDATE beli SET tanggal=%2, idkaryawan=%3, idgudang=%4, idtermin=1, subtotal=%5, "
                          "memo=%6, iduser=%7, posting=0 WHERE nofaktur=%1",
                          {no, SqlDate(d.tanggal), SqlKey(d.idkaryawan), SqlKey(d.idgudang), SqlDec(subtotal),
                           SqlStr(d.memo), SqlKey(d.iduser)}));
        c->exec(SqlFormat("DELETE FROM belidetail WHERE nofaktur=%1", {no}));
        HapusKartuStok(nofaktur, 0, c);
    }
    QList<TSqlText> rows;
    int nourut = 0;
    // Each line stores the trade-in price as hargabeli and, rounded, as hargajual, with status
    // 'TT', the status MuatJual reads trade-in lines by.
    for (const TBarisJual &b : tt)
        rows.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7,ROUND(%7),%8,'TT')",
                              {no, SqlInt(++nourut), SqlStr(b.kodebarang), SqlStr(b.namabarang.left(50)),
                               SqlDec(b.qty), b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull(), SqlDec(b.hargajual),
                               SqlStr(b.memo.left(50))}));
    c->exec(TSqlText("INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli, "
                     "hargajual, memo, status) VALUES ")
            + SqlJoin(rows, TSqlText(",")));
    // Posted with the caller's tanggalSesuai; the number goes back to THasilSimpanJual.
    TOpsiPosting p;
    p.tanggalSesuai = opsi.tanggalSesuai;
    PostDokumenStok(dsPembelian, nofaktur, p, c);
    return nofaktur;
}

} // namespace

// Only the nominal discount is derived: diskpersen of the line's hargajual.
void HitungBarisJual(TBarisJual &b)
{
    b.disknominal = PersenDari(b.hargajual, b.diskpersen);
}

// Trade-in lines lower the subtotal. Example: lines of 100000 and 50000 with a 30000 trade-in give
// 120000; a 10% header discount is 12000, disknilai 8000 leaves 100000, tax 11% adds 11000, total
// 111000.
TTotalJual HitungTotalJual(const TPenjualanBarang &d)
{
    TTotalJual t;
    for (const TBarisJual &b : d.baris) {
        // Rows without an item code count nothing.
        if (b.kodebarang.trimmed().isEmpty())
            continue;
        if (b.tt())
            t.subtotal -= b.subtotal();
        else
            t.subtotal += b.subtotal();
    }
    t.disknominal = PersenDari(t.subtotal, d.diskpersen);
    const TDecimal setelahDiskon = t.subtotal - (t.disknominal + d.disknilai + d.diskabcnominal);
    t.pajaknominal = PersenDari(setelahDiskon, d.pajakpersen);
    t.total = setelahDiskon + t.pajaknominal;
    return t;
}

// Returns the first refusal with its field and, for a line, the line's index; the default result,
// baris -1, passes. Header keys come first, then each line, then the header percentages and
// totals.
TCheckJual CheckJual(const TPenjualanBarang &d, TArConnection *connection)
{
    TCheckJual r;
    auto tolak = [&](const TCheckResult &check, int baris = -1) {
        r.message = check.message;
        r.field = check.field;
        r.baris = baris;
        return r;
    };
    if (d.adaFaktur && d.nofaktur.trimmed().isEmpty())
        return tolak(RequiredCheck(QStringLiteral("nofaktur"), QStringLiteral("nofaktur")));
    if (KunciKosongSpasi(d.idpelanggan))
        return tolak(RequiredCheck(QStringLiteral("idpelanggan"), QStringLiteral("Pelanggan")));
    if (KunciKosongSpasi(d.idkaryawan))
        return tolak(RequiredCheck(QStringLiteral("idkaryawan"), QStringLiteral("Karyawan")));
    if (KunciKosongSpasi(d.idtermin))
        return tolak(RequiredCheck(QStringLiteral("idtermin"), QStringLiteral("Termin Pembayaran")));
    if (KunciKosongSpasi(d.idgudang))
        return tolak(RequiredCheck(QStringLiteral("idgudang"), QStringLiteral("Gudang")));
    if (!d.tanggal.isValid())
        return tolak(RequiredCheck(QStringLiteral("tanggal"), QStringLiteral("Tanggal Jual")));
    QSet<QString> tt;
    const QString baris = QStringLiteral("baris");
    for (int i = 0; i < d.baris.size(); ++i) {
        const TBarisJual &b = d.baris.at(i);
        if (b.kodebarang.trimmed().isEmpty())
            continue;
        if (b.qty.isNegative())
            return tolak({QStringLiteral("Qty barang %1 tidak boleh minus").arg(b.kode), baris}, i);
        if (b.hargajual.isNegative() || b.diskpersen.isNegative() || b.disknilai.isNegative()
            || b.diskabcnominal.isNegative())
            return tolak({QStringLiteral("Harga dan diskon barang %1 tidak boleh minus").arg(b.kode), baris}, i);
        // Line discounts are checked on a computed copy, the caller's line untouched; a total
        // discount may equal the price but not exceed it.
        TBarisJual h = b;
        HitungBarisJual(h);
        if (h.disktotal() > h.hargajual)
            return tolak({QStringLiteral("Diskon barang %1 melebihi harga jualnya").arg(b.kode), baris}, i);
        // The quantity reaches the stock on hand, a trade-in's price its purchase line.
        const QString batas = CekBatasKolom(
            {{QStringLiteral("Qty barang %1").arg(b.kode), b.qty, QStringLiteral("stokakhir"), QStringLiteral("stok")},
             {QStringLiteral("Harga jual barang %1").arg(b.kode), b.hargajual, QStringLiteral("jualdetail"),
              QStringLiteral("hargajual")},
             {QStringLiteral("Diskon % barang %1").arg(b.kode), b.diskpersen, QStringLiteral("jualdetail"),
              QStringLiteral("diskpersen")},
             {QStringLiteral("Diskon nilai barang %1").arg(b.kode), b.disknilai, QStringLiteral("jualdetail"),
              QStringLiteral("disknilai")}},
            connection);
        // CekBatasKolom's message, non-empty when a value does not fit the named column, refuses
        // the line.
        if (!batas.isEmpty())
            return tolak({batas, baris}, i);
        if (b.tt()) {
            // The trade-in purchase holds one line per item.
            const QString k = KodeBanding(b.kodebarang);
            if (tt.contains(k))
                return tolak({QStringLiteral("Barang TT %1 sudah ada di baris lain").arg(b.kode), baris}, i);
            tt.insert(k);
        }
    }
    // Both ends pass: 0 and 100 are allowed, 100.01 is refused.
    const auto persen = [](const TDecimal &v) { return v.isNegative() || v > TDecimal(100); };
    if (persen(d.diskpersen))
        return tolak({QStringLiteral("Disk % harus antara 0,00 dan 100,00"), QStringLiteral("diskpersen")});
    if (d.disknilai.isNegative() || d.diskabcnominal.isNegative())
        return tolak({QStringLiteral("Disk Nilai tidak boleh minus"), QStringLiteral("disknilai")});
    if (persen(d.pajakpersen))
        return tolak({QStringLiteral("Pajak harus antara 0,00 dan 100,00"), QStringLiteral("pajakpersen")});
    // Totals need the lines' nominal discounts, so these are computed on a copy first.
    TPenjualanBarang dihitung = d;
    for (TBarisJual &b : dihitung.baris)
        HitungBarisJual(b);
    // Example of the rule below: a 500000 trade-in against 300000 of goods totals -200000 and
    // passes without header discounts; with disknilai 1 it is refused.
    const TTotalJual total = HitungTotalJual(dihitung);
    // The header discounts may not take the sale below 0 (trade-in lines
    // alone may: the shop then pays the customer).
    if (total.total.isNegative() && total.disknominal + d.disknilai + d.diskabcnominal > TDecimal())
        return tolak({PesanTotalJualMinus, QStringLiteral("diskpersen")});
    // Subtotal and total are both held to the limits of jual.subtotal.
    const QString batas = CekBatasKolom(
        {{QStringLiteral("Subtotal"), total.subtotal, QStringLiteral("jual"), QStringLiteral("subtotal")},
         {QStringLiteral("Total"), total.total, QStringLiteral("jual"), QStringLiteral("subtotal")}},
        connection);
    if (!batas.isEmpty())
        return tolak({batas, QStringLiteral("diskpersen")});
    return r;
}

QString PesanBatasPiutang(const QString &namapelanggan)
{
    return QStringLiteral("Jumlah hutang pelanggan ") + namapelanggan
           + QStringLiteral(" telah mencapai batas, silakan ingatkan pelanggan yang dimaksud");
}

// Open credit: each of the customer's sales with a term other than 1, except the one named, adds
// its net total minus its settled amounts in penerimaan_penyelesaian; a 1000000 sale with 400000
// received adds 600000. SimpanJual names the edited sale so its stored amount is not counted
// beside its new one.
TDecimal PiutangPelanggan(const QVariant &idpelanggan, const QString &kecuali, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT COALESCE(SUM(COALESCE(j.subtotal-j.disknominal-j.disknilai-j.diskabcnominal+j.pajaknominal,0) "
        "- COALESCE((SELECT SUM(p.saldo) FROM penerimaan_penyelesaian p WHERE p.nonota=j.nonota),0)),0) "
        "FROM jual j WHERE j.idpelanggan=%1 AND j.idtermin<>1 AND j.nonota<>%2",
        {SqlKey(idpelanggan), SqlStr(kecuali)}));
    return q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal();
}

// Copies metode, batasPoin, pengali and batasStok from the POS settings.
TOpsiSimpanJual OpsiSimpanJualDariSetting()
{
    const TOpsiSimpanPOS pos = OpsiSimpanPOSDariSetting();
    TOpsiSimpanJual o;
    o.metode = pos.metode;
    o.batasPoin = pos.batasPoin;
    o.pengali = pos.pengali;
    o.batasStok = pos.batasStok;
    return o;
}

THasilSimpanJual SimpanJual(const TPenjualanBarang &dokumen, const TOpsiSimpanJual &opsi, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Checked before the transaction; the refusal's message is thrown as EArError.
    const TCheckJual check = CheckJual(dokumen, c);
    if (!check.ok())
        throw EArError(check.message);
    // Lines are narrowed by BarisBerisi and get their nominal discounts before the totals.
    TPenjualanBarang d = dokumen;
    d.baris = BarisBerisi(dokumen.baris);
    for (TBarisJual &b : d.baris)
        HitungBarisJual(b);
    const TTotalJual total = HitungTotalJual(d);
    qint64 ditukar = 0;
    // Points the redemptions spend, summed once for the balance check and the update.
    for (const TRewardPOS &r : d.reward)
        ditukar += r.poin();
    THasilSimpanJual h;
    // A changed sale loses a journal it or its trade-in purchase still has.
    UnpostingDenganJurnal(sjPenjualan, d.nonota, [&] {
        // Reset at the top of the body, so a repeated run of it starts from an empty result.
        h = THasilSimpanJual();
        const bool baru = d.nonota.isEmpty();
        // The items' rows and then the stock rows, in key order, as every
        // sale takes them; for update when a trade-in purchase writes the
        // items' cost.
        TDokumenStok kunci;
        for (const TBarisJual &b : d.baris) {
            kunci.baris.append(BarisKunci(b.kodebarang, d.idgudang.toInt()));
            if (b.tt())
                kunci.jenis = dsPembelian;
        }
        KunciBarang(kunci, c);
        TJualLama lama;
        // An edited sale first gives back its earned and redeemed points, so the balance read
        // below already holds them.
        if (!baru) {
            lama = bacaJualLama(d.nonota, c);
            kembalikanPoin(d.nonota, lama, c);
        }
        // The customer under lock: credit limit and points one sale after
        // the other.
        QSqlQuery pel = c->query(SqlFormat("SELECT COALESCE(maxpiutang,0), nama, COALESCE(hitungpoin,0), "
                                           "COALESCE(totalpoin,0), NOW() FROM pelanggan WHERE idpelanggan=%1 "
                                           "FOR UPDATE",
                                           {SqlKey(d.idpelanggan)}));
        // A customer deleted since the window loaded refuses the save.
        if (!pel.next())
            throw EJualDitolak(QStringLiteral("Pelanggan tidak ditemukan, mungkin sudah dihapus di komputer lain."));
        const TDecimal batas = TDecimal::fromVariant(pel.value(0));
        const QString nama = pel.value(1).toString();
        const bool hitungPoin = pel.value(2).toInt() == 1;
        // Read after the points given back above, so an edited sale counts its own old points.
        const qint64 saldo = pel.value(3).toLongLong();
        // The sale keeps the time it was first saved on its day, so that it
        // falls into one shift close of its cashier; a time given is kept.
        const QDateTime waktu = d.jam.isValid()                            ? QDateTime(d.tanggal, d.jam)
                                : !baru && lama.tanggal.date() == d.tanggal ? lama.tanggal
                                    : QDateTime(d.tanggal, pel.value(4).toDateTime().time());
        // Only a term other than 1 with a positive limit is held: limit 5000000, open 4500000 and
        // a 600000 sale make 5100000 and are refused.
        if (d.idtermin.toInt() != 1 && batas > TDecimal()
            && total.total + PiutangPelanggan(d.idpelanggan, d.nonota, c) > batas)
            throw EJualDitolak(PesanBatasPiutang(nama));
        // Earned points come from the subtotal through PoinPenjualan with the customer's
        // hitungpoin flag and the options.
        h.poin = PoinPenjualan(hitungPoin, total.subtotal, opsi.batasPoin, opsi.pengali);
        // Only a sale with redemptions is held to the balance: 40 on hand plus 10 earned against
        // 60 redeemed is refused.
        if (!d.reward.isEmpty() && saldo + h.poin - ditukar < 0)
            throw EPoinKurang(saldo, h.poin, ditukar);

        // Posted as it is written: the stock rows, layers and card values
        // before the number, from the lines as they are stored.
        if (!baru)
            hapusBaris(d.nonota, c);
        const QList<TBarisJual> baris = barisTersimpan(d.baris);
        // The stock check runs only when the options set batasStok.
        if (opsi.batasStok)
            cekStokPersediaan(baris, d.idgudang, c);
        const TPostingJual posting = siapkanPosting(d, waktu, baris, total, opsi, c);
        // Only a new sale takes a number, kind 1 on its date, after the posting is prepared.
        h.nonota = baru ? GetNomorTransaksi(1, QStringLiteral("jual"), QStringLiteral("nonota"), d.tanggal,
                                            QStringLiteral("tanggal"), c)
                        : d.nonota;
        tulisHeader(d, h.nonota, baru, waktu, total, h.poin, c);
        tulisBaris(baris, h.nonota, posting, c);
        SelesaikanPostingJual(posting, h.nonota, c);
        SimpanStaffJual(h.nonota, d.staff, c);
        // Net change of the balance: 30 earned and 100 redeemed lower it by 70.
        if (h.poin != 0 || ditukar != 0)
            c->execLater(SqlFormat("UPDATE pelanggan SET totalpoin=totalpoin+%1 WHERE idpelanggan=%2",
                                   {SqlInt(h.poin - ditukar), SqlKey(d.idpelanggan)}));
        // All redemptions of the sale share one number of kind 18 and point back to it by nonota.
        if (!d.reward.isEmpty()) {
            h.nomorReward = GetNomorTransaksi(18, QStringLiteral("rewardpoin_penukaran"), QStringLiteral("nomor"),
                                              d.tanggal, QStringLiteral("tanggal"), c);
            QList<TSqlText> rows;
            for (const TRewardPOS &r : d.reward)
                rows.append(SqlFormat("(%1,%2,%3,%4,%5,%6)", {SqlStr(h.nomorReward), NilaiRewardSQL(r),
                                                             SqlStr(h.nonota), SqlDateTime(waktu), SqlKey(d.iduser),
                                                             SqlKey(d.idpelanggan)}));
            c->exec("INSERT INTO rewardpoin_penukaran (nomor, " + KolomRewardSQL()
                    + ", nonota, tanggal, iduser, idpelanggan) VALUES " + SqlJoin(rows, ","));
        }
        // Written last, once the sale's number exists.
        h.nofakturBeli = tulisTukarTambah(d, h.nonota, baru, opsi, c);
    }, [&] { return JurnalTukarTambah(d.nonota, c); }, c);
    return h;
}

namespace {

// Stock of the item in the warehouse, its cost per base unit and the base
// units in the line's unit (FaktorSatuan's rule).
TSqlText stokFaktorSQL(const TSqlText &kode, const TSqlText &gudang, const TSqlText &satuan)
{
    // Three columns: stock in the warehouse (0 without rows), the item's cost (0 when missing) and
    // the factor (1 when the item row is missing).
    return SqlFormat(
        "COALESCE((SELECT SUM(sa.stok) FROM stokakhir sa WHERE sa.kodebarang=%1 AND sa.idgudang=%2),0), "
        "COALESCE((SELECT bb.hargapokok FROM barang bb WHERE bb.kodebarang=%1),0), "
        "COALESCE((SELECT %4 FROM barang bk WHERE bk.kodebarang=%1),1)",
        {kode, gudang, satuan, FaktorSatuanBarangSQL(kode, satuan, "bk.idsatuan")});
}

// The customer's price level, the first one without a customer or level.
TSqlText levelHargaSQL(const TSqlText &idpelanggan)
{
    // A missing customer or a Null level gives level 1.
    return SqlFormat("COALESCE((SELECT p.idharga FROM pelanggan p WHERE p.idpelanggan=%1),1)", {idpelanggan});
}

// Reads the three stokFaktorSQL columns from kolom on. A factor of 0 becomes 1 so the division
// cannot fail; the price per base unit is hargajual over the factor, rounded half up: 120000 for a
// box of 12 gives 10000.
void isiStokFaktor(TBarisJual &b, const QSqlQuery &q, int kolom)
{
    b.qtyada = TDecimal::fromVariant(q.value(kolom));
    b.hargapokok = TDecimal::fromVariant(q.value(kolom + 1));
    b.faktor = TDecimal::fromVariant(q.value(kolom + 2));
    if (b.faktor.isZero())
        b.faktor = 1;
    b.hargajualtemp = TDecimal::mulDiv(b.hargajual, 1, b.faktor, TDecimal::Rounding::HalfUp);
}

} // namespace

TBarisJual BarisBarangJual(const QString &kodebarang, const QVariant &idpelanggan, const QVariant &idgudang,
                           bool hargaPelanggan, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // A blank customer is sent as key 0.
    const TSqlText pelanggan = KunciKosongSpasi(idpelanggan) ? SqlInt(0) : SqlKey(idpelanggan);
    // Both prices per base unit, as the pickers list them: a row kept for a
    // box is divided by its pieces.
    const TSqlText level = SqlFormat(
        "(SELECT %2 FROM barang_harga h LEFT JOIN barang_satuan hs ON hs.kodebarang=h.kodebarang AND "
        "hs.idsatuan_konv=h.idsatuan WHERE h.kodebarang=b.kodebarang AND h.idharga=%1 LIMIT 1)",
        {levelHargaSQL(pelanggan), HargaDasarSQL("h.hargajual", "h.idsatuan", "b.idsatuan", "hs")});
    const TSqlText sendiri = SqlFormat(
        "(SELECT %2 FROM barang_harga_pelanggan hp LEFT JOIN barang_satuan ps ON ps.kodebarang=hp.kodebarang AND "
        "ps.idsatuan_konv=hp.idsatuan WHERE hp.kodebarang=b.kodebarang AND hp.idpelanggan=%1 LIMIT 1)",
        {pelanggan, HargaDasarSQL("hp.hargajual", "hp.idsatuan", "b.idsatuan", "ps")});
    // With hargaPelanggan the customer's own price comes first, then the level price, then 0;
    // without it the level price or 0. The stock columns use unit 0 and, for a blank warehouse,
    // warehouse 0.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.kodebarang, b.kode, b.nama, b.grup, b.idsatuan, s.satuan, COALESCE(%2, 0), %3 "
        "FROM barang b LEFT JOIN satuan s ON s.idsatuan=b.idsatuan WHERE b.kodebarang=%1",
        {SqlStr(kodebarang), hargaPelanggan ? SqlFormat("%1, %2", {sendiri, level}) : level,
         stokFaktorSQL(TSqlText("b.kodebarang"), KunciKosongSpasi(idgudang) ? SqlInt(0) : SqlKey(idgudang), SqlInt(0))}));
    TBarisJual b;
    // An unknown code returns a default line with an empty kodebarang.
    if (!q.next())
        return b;
    b.kodebarang = q.value(0).toString();
    b.kode = q.value(1).toString();
    b.namabarang = q.value(2).toString();
    b.grup = q.value(3).toString();
    b.idsatuan = q.value(4).toInt();
    b.satuan = q.value(5).toString();
    // A new line starts at quantity 1, with hargaasli keeping the looked-up price.
    b.qty = 1;
    b.hargajual = b.hargaasli = TDecimal::fromVariant(q.value(6));
    isiStokFaktor(b, q, 7);
    HitungBarisJual(b);
    return b;
}

TSqlText SyaratBarangJual(const QVariant &idgudang, bool tanpaStok, int idpelanggan)
{
    // Bonus items are left out in every case; without a warehouse nothing else is added.
    TSqlText syarat(" AND IFNULL(b.bonus,0)=0");
    if (KunciKosong(idgudang))
        return syarat;
    TSqlText barang = SqlFormat("bs.idgudang=%1", {SqlKey(idgudang)});
    // A negative idpelanggan skips the price-level condition.
    if (idpelanggan >= 0)
        barang += SqlFormat(" AND bh.idharga=IFNULL((SELECT idharga FROM pelanggan WHERE idpelanggan=%1),1)",
                            {SqlInt(idpelanggan)});
    if (!tanpaStok)
        barang += TSqlText(" AND IFNULL((SELECT sa.stok FROM stokakhir sa WHERE sa.kodebarang=b.kodebarang "
                           "AND sa.idgudang=bs.idgudang),0)>0");
    // Service items pass whatever the warehouse, level and stock conditions say.
    return syarat + SqlFormat(" AND (b.grup='Jasa' OR (%1))", {barang});
}

QString TolakBarangJual(const QString &kodebarang, const QVariant &idgudang, bool tanpaStok,
                        const QVariant &idpelanggan, bool hargaPelanggan, TArConnection *connection)
{
    const TSqlText gudang = KunciKosong(idgudang) ? SqlNull() : SqlKey(idgudang);
    const TSqlText pelanggan = KunciKosongSpasi(idpelanggan) ? SqlInt(0) : SqlKey(idpelanggan);
    // Columns: kode, bonus, service flag, stored in the warehouse, stock above 0, the warehouse's
    // asalgudang, the price level, and whether a price exists at that level or, with
    // hargaPelanggan, for the customer.
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat(
        "SELECT b.kode, IFNULL(b.bonus,0), b.grup='Jasa', "
        "EXISTS(SELECT 1 FROM barang_stok bs WHERE bs.kodebarang=b.kodebarang AND bs.idgudang=%2), "
        "IFNULL((SELECT sa.stok FROM stokakhir sa WHERE sa.kodebarang=b.kodebarang AND sa.idgudang=%2),0) > 0, "
        "(SELECT g.asalgudang FROM gudang g WHERE g.idgudang=%2), %3, "
        "EXISTS(SELECT 1 FROM barang_harga h WHERE h.kodebarang=b.kodebarang AND h.idharga=%3) "
        "OR (%4 AND EXISTS(SELECT 1 FROM barang_harga_pelanggan hp WHERE hp.kodebarang=b.kodebarang "
        "AND hp.idpelanggan=%5)) FROM barang b WHERE b.kodebarang=%1",
        {SqlStr(kodebarang), gudang, levelHargaSQL(pelanggan), SqlInt(hargaPelanggan ? 1 : 0),
         pelanggan}));
    // Checks run in order and return the first message; an empty string accepts the item.
    if (!q.next())
        return QStringLiteral("Barang dengan kode %1 tidak ditemukan").arg(kodebarang);
    const QString kode = q.value(0).toString();
    if (q.value(1).toInt() != 0)
        return QStringLiteral("Barang %1 adalah barang bonus, tidak bisa dijual").arg(kode);
    // Services are accepted before the price and warehouse checks.
    if (q.value(2).toInt() == 1)
        return {};
    if (q.value(7).toInt() == 0)
        return hargaPelanggan ? QStringLiteral("Barang %1 tidak punya harga pelanggan maupun harga jual level %2")
                                    .arg(kode, q.value(6).toString())
                              : QStringLiteral("Barang %1 tidak punya harga jual level %2").arg(kode, q.value(6).toString());
    // Without a warehouse a priced item is accepted.
    if (KunciKosong(idgudang))
        return {};
    if (q.value(3).toInt() == 0)
        return QStringLiteral("Barang %1 tidak disimpan di gudang %2").arg(kode, q.value(5).toString());
    // tanpaStok lets an item without stock through.
    if (!tanpaStok && q.value(4).toInt() == 0)
        return QStringLiteral("Stok barang %1 di gudang %2 habis").arg(kode, q.value(5).toString());
    return {};
}

THasilUbah PeriksaBarisJual(TBarisJual &baris, const TAturanJual &aturan)
{
    THasilUbah hasil;
    // HargaMinimal may raise the price from cost, factor and jualRugi; the caller learns it
    // through hargaDinaikkan.
    const TDecimal harga = HargaMinimal(baris.hargajual, baris.faktor, baris.hargapokok, aturan.jualRugi);
    if (harga != baris.hargajual) {
        baris.hargajual = harga;
        hasil.hargaDinaikkan = true;
    }
    // Services and jualStokNol skip the limit; otherwise the quantity is cut to qtyada over the
    // factor, rounded down, and never below 0.
    if (!aturan.jualStokNol && !baris.jasa() && MelebihiStok(baris.qty, baris.faktor, baris.qtyada)) {
        baris.qty = TDecimal::mulDiv(baris.qtyada, 1, baris.faktor, TDecimal::Rounding::Floor);
        if (baris.qty.isNegative())
            baris.qty = TDecimal();
        hasil.qtyDipotong = true;
    }
    // The nominal discount follows the possibly changed price.
    HitungBarisJual(baris);
    return hasil;
}

THasilUbah GantiSatuanJual(TBarisJual &baris, int idsatuan, const QString &satuan, const TDecimal &faktor,
                           const TAturanJual &aturan)
{
    baris.idsatuan = idsatuan;
    baris.satuan = satuan;
    baris.faktor = faktor.isZero() ? TDecimal(1) : faktor;
    // The new unit's price is the per-base-unit price times the factor: 10000 with a factor of 12
    // gives 120000; a factor of 0 counts as 1.
    baris.hargajual = baris.hargajualtemp * baris.faktor;
    TAturanJual a = aturan;
    // The stock limit is always checked after a unit change, whatever the rules say.
    a.jualStokNol = false;
    return PeriksaBarisJual(baris, a);
}

TPenjualanBarang MuatJual(const QString &nonota, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT nofaktur, tanggal, idkaryawan, idpelanggan, idtermin, jatuhtempo, idgudang, diskpersen, disknilai, "
        "diskabc, diskabcnominal, pajakpersen, memo, jenisbayar, nokartu, idbank, idjenisbayar FROM jual "
        "WHERE nonota=%1",
        {SqlStr(nonota)}));
    if (!q.next())
        throw EJualDitolak(QStringLiteral("Penjualan %1 tidak ditemukan").arg(nonota));
    TPenjualanBarang d;
    d.nonota = nonota;
    d.nofaktur = q.value(0).toString();
    // adaFaktur is true exactly when nofaktur is not Null, as tulisHeader stores it.
    d.adaFaktur = !q.value(0).isNull();
    d.tanggal = q.value(1).toDate();
    d.idkaryawan = q.value(2);
    d.idpelanggan = q.value(3);
    d.idtermin = q.value(4);
    d.jatuhtempo = q.value(5).toDate();
    d.idgudang = q.value(6);
    d.diskpersen = TDecimal::fromVariant(q.value(7));
    d.disknilai = TDecimal::fromVariant(q.value(8));
    d.diskabc = q.value(9).toString();
    d.diskabcnominal = TDecimal::fromVariant(q.value(10));
    d.pajakpersen = TDecimal::fromVariant(q.value(11));
    d.memo = q.value(12).toString();
    // Any casing of "non cash" counts as non-cash.
    d.nonCash = q.value(13).toString().compare(QLatin1String("non cash"), Qt::CaseInsensitive) == 0;
    d.nokartu = q.value(14).toString();
    d.idbank = q.value(15).toInt();
    d.idjenisbayar = q.value(16).toInt();

    // Stock and factor for each loaded line, in the sale's warehouse and the line's own unit.
    const TSqlText stok = stokFaktorSQL(TSqlText("d.kodebarang"), SqlKey(d.idgudang), TSqlText("d.idsatuan"));
    // Reads one result set into lines; a non-empty status replaces the stored one. hargajualtemp
    // starts as the price and isiStokFaktor then turns it into the price per base unit.
    const auto baris = [&](const TSqlText &sql, const QString &status) {
        QSqlQuery r = c->query(sql);
        while (r.next()) {
            TBarisJual b;
            b.kodebarang = r.value(0).toString();
            b.kode = r.value(1).toString();
            b.namabarang = r.value(2).toString();
            b.grup = r.value(3).toString();
            b.qty = TDecimal::fromVariant(r.value(4));
            b.idsatuan = r.value(5).toInt();
            b.satuan = r.value(6).toString();
            b.hargajual = b.hargajualtemp = b.hargaasli = TDecimal::fromVariant(r.value(7));
            b.diskpersen = TDecimal::fromVariant(r.value(8));
            b.disknilai = TDecimal::fromVariant(r.value(9));
            b.diskabc = r.value(10).toString();
            b.diskabcnominal = TDecimal::fromVariant(r.value(11));
            b.memo = r.value(12).toString();
            b.status = status.isEmpty() ? r.value(13).toString() : status;
            isiStokFaktor(b, r, 14);
            HitungBarisJual(b);
            d.baris.append(b);
        }
    };
    // Stored lines first, in nourut order; the inner join on barang drops a line whose item row is
    // gone.
    baris(SqlFormat("SELECT d.kodebarang, b.kode, d.namabarang, b.grup, d.qty, d.idsatuan, s.satuan, d.hargajual, "
                    "d.diskpersen, d.disknilai, d.diskabc, d.diskabcnominal, d.memo, d.status, %2 FROM jualdetail d "
                    "JOIN barang b ON b.kodebarang=d.kodebarang LEFT JOIN satuan s ON s.idsatuan=d.idsatuan "
                    "WHERE d.nonota=%1 ORDER BY d.nourut",
                    {SqlStr(nonota), stok}),
          {});
    // Then the trade-in lines of the sale's purchase: their purchase price becomes hargajual, with
    // no discounts and status TT, so CheckJual and SimpanJual treat them as trade-ins again.
    baris(SqlFormat("SELECT d.kodebarang, b.kode, b.nama, b.grup, d.qty, d.idsatuan, s.satuan, d.hargabeli, "
                    "0, 0, '0', 0, '', 'TT', %2 FROM belidetail d JOIN beli h ON h.nofaktur=d.nofaktur "
                    "JOIN barang b ON b.kodebarang=d.kodebarang LEFT JOIN satuan s ON s.idsatuan=d.idsatuan "
                    "WHERE h.nofaktur IN (%1) AND d.status='TT' ORDER BY d.nourut",
                    {SqlBeliTukarTambah(nonota), stok}),
          QStringLiteral("TT"));

    // Staff with role and name; a missing role is 0.
    q = c->query(SqlFormat("SELECT s.idkaryawan, COALESCE(s.idjabatan,0), j.nama, k.nama FROM jualstaff s "
                           "LEFT JOIN karyawan k ON k.idkaryawan=s.idkaryawan "
                           "LEFT JOIN jabatan j ON j.id=s.idjabatan WHERE s.nonota=%1",
                           {SqlStr(nonota)}));
    while (q.next())
        d.staff.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    // Redemptions in their idx order.
    d.reward = BacaRewardDari(SqlFormat("rewardpoin_penukaran WHERE nonota=%1 ORDER BY idx", {SqlStr(nonota)}), c);
    return d;
}
