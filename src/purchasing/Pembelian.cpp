/*
 * Saves, checks, loads, posts, unposts and deletes purchases, and builds the SQL for their lists,
 * report and detail. SimpanBeli runs CheckBeli, recomputes each line's percent discount and the
 * totals, then checks the credit limit under the supplier's row lock. A new purchase goes through
 * simpanBaru, which posts its stock before it takes a number and writes the rows as held writes. A
 * changed purchase, or a new one where that path returns empty, locks its items' stock rows, takes
 * or keeps its number, writes the header and lines and posts them. Each change of status first
 * reads and locks the beli row through bacaStatus and refuses it on TT lines, on posting, or where
 * returns or payments exist.
 */
#include "Pembelian.h"

#include "DokumenStok.h"
#include "Jurnal.h"
#include "Pelunasan.h"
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

// The purchase's flags, read and locked for the rest of the transaction.
struct TStatusBeli
{
    // False when no beli row has the number, and then every other field keeps its default.
    bool ada = false;
    int posting = 0;
    int retur = 0;
    int pembayaran = 0;
    int postingAk = 0;
    // True when any line of the purchase has status 'TT', which bars changing, posting, unposting
    // and deleting it.
    bool tt = false;
    // Set from returbeli and pembayaran_penyelesaian rows, apart from the retur and pembayaran
    // flags on the header, so callers can test both.
    bool adaRetur = false;
    bool adaBayar = false;
};

// FOR UPDATE keeps the beli row locked until the surrounding transaction ends, so the flags read
// here stay true while the caller acts on them.
TStatusBeli bacaStatus(const QString &nofaktur, TArConnection *c)
{
    QSqlQuery q = c->query(SqlFormat(
        "SELECT COALESCE(posting,0), COALESCE(retur,0), COALESCE(pembayaran,0), COALESCE(posting_ak,0), "
        "EXISTS(SELECT 1 FROM belidetail d WHERE d.nofaktur=b.nofaktur AND d.status='TT'), "
        "EXISTS(SELECT 1 FROM returbeli r WHERE r.nofaktur=b.nofaktur), "
        "EXISTS(SELECT 1 FROM pembayaran_penyelesaian p WHERE p.nofaktur=b.nofaktur) "
        "FROM beli b WHERE b.nofaktur=%1 FOR UPDATE", {SqlStr(nofaktur)}));
    TStatusBeli s;
    // An unknown number returns the default status, with ada false; each caller turns that into
    // tidakAda.
    if (!q.next())
        return s;
    s.ada = true;
    s.posting = q.value(0).toInt();
    s.retur = q.value(1).toInt();
    s.pembayaran = q.value(2).toInt();
    s.postingAk = q.value(3).toInt();
    s.tt = q.value(4).toInt() != 0;
    s.adaRetur = q.value(5).toInt() != 0;
    s.adaBayar = q.value(6).toInt() != 0;
    return s;
}

[[noreturn]] void tidakAda(const QString &nofaktur)
{
    throw EBeliDitolak(QStringLiteral("Pembelian %1 tidak ditemukan, mungkin sudah dihapus di komputer lain.")
                           .arg(nofaktur));
}

// The credit limit, under the supplier's lock so that two workstations
// buying on credit from one supplier are counted one after the other.
void cekBatasHutang(const TPembelian &d, const TDecimal &total, TArConnection *c)
{
    // Only credit purchases with a supplier are checked: an empty term, term 1 (the list counts it
    // as cash, "tunai") or no supplier skips the check.
    if (KunciKosong(d.idtermin) || d.idtermin.toInt() == 1 || KunciKosong(d.idsupplier))
        return;
    QSqlQuery q = c->query(SqlFormat("SELECT COALESCE(maxhutang,0), nama FROM supplier WHERE idsupplier=%1 FOR UPDATE",
                                     {SqlKey(d.idsupplier)}));
    // A supplier row that cannot be found is let through, not refused.
    if (!q.next())
        return;
    const TDecimal batas = TDecimal::fromVariant(q.value(0));
    // A limit of zero or less counts as no limit.
    if (batas <= TDecimal())
        return;
    const QString nama = q.value(1).toString();
    // The purchase's own number is left out of the outstanding debt, so a changed purchase is not
    // counted twice. For example, with a limit of 1000, 700 still owed on other credit invoices
    // and a total of 400, 1100 exceeds 1000 and the save is refused.
    if (total + HutangSupplier(d.idsupplier, d.nofaktur, c) > batas)
        throw EBeliDitolak(PesanBatasHutang(nama));
}

// A new purchase posted already (`diposting`) is written with the held
// writes, after its number.
void tulisHeader(const TPembelian &d, const QString &nomor, bool baru, const TTotalBeli &t,
                 const TOpsiSimpanBeli &opsi, TArConnection *c, bool diposting = false)
{
    // With a time of day set, the date is written as a datetime; otherwise it is written as a
    // plain date. Both tanggal and jatuhtempo go through this.
    const auto waktu = [&d](const QDate &tanggal) {
        return d.jam.isValid() ? SqlDateTime(QDateTime(tanggal, d.jam)) : SqlDate(tanggal);
    };
    // These values are shared by INSERT and UPDATE in this order; the placeholders %2 to %18 of
    // both statements index into it.
    const TSqlText nilai[] = {
        d.adaNoNota ? SqlStr(d.nonota) : SqlNull(), waktu(d.tanggal), SqlKey(d.idsupplier), SqlKey(d.idkaryawan),
        SqlKey(d.idgudang), SqlKey(d.idtermin), waktu(d.jatuhtempo), SqlDec(t.subtotal), SqlDec(d.diskpersen),
        SqlDec(t.disknominal), SqlDec(d.disknilai), SqlStr(d.diskabc.trimmed()), SqlDec(d.diskabcnominal),
        SqlDec(d.pajakpersen), SqlDec(t.pajaknominal), SqlStr(d.memo), SqlKey(d.iduser)};
    // Freight is written as zero unless the entry may set it. On UPDATE the stored freight is kept
    // then, because biayaangkut is only added to SET when denganAngkut.
    const TSqlText angkut = SqlDec(opsi.denganAngkut ? d.biayaangkut : TDecimal());
    if (baru) {
        // Note the placeholder order at the end: posting takes %20 (the 0/1 flag) and biayaangkut
        // takes %19 (angkut), matching the argument list.
        const TSqlText sql = SqlFormat(
            "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idkaryawan, idgudang, idtermin, jatuhtempo, "
            "subtotal, diskpersen, disknominal, disknilai, diskabc, diskabcnominal, pajakpersen, pajaknominal, memo, "
            "iduser, posting, biayaangkut) VALUES (%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,%18,%20,%19)",
            {SqlStr(nomor), nilai[0], nilai[1], nilai[2], nilai[3], nilai[4], nilai[5], nilai[6], nilai[7], nilai[8],
             nilai[9], nilai[10], nilai[11], nilai[12], nilai[13], nilai[14], nilai[15], nilai[16], angkut,
             SqlInt(diposting ? 1 : 0)});
        // A purchase posted before its number was taken only queues its writes; they go to the
        // server together with the COMMIT.
        if (diposting)
            c->execLater(sql);
        else
            c->exec(sql);
        return;
    }
    // A changed purchase is read again under lock before it is overwritten, so a post or delete
    // made on another workstation since loading is caught here.
    const TStatusBeli s = bacaStatus(nomor, c);
    if (!s.ada)
        tidakAda(nomor);
    if (s.tt)
        throw EBeliDitolak(PesanBeli::TT);
    if (s.posting == 1)
        throw EBeliDitolak(QStringLiteral("Pembelian %1 sudah diposting di komputer lain.\r\n"
                                          "Lakukan unposting di daftar pembelian dulu sebelum mengubahnya.")
                               .arg(nomor));
    // The header is always reset to unposted; SimpanBeli posts it again right after the lines are
    // written.
    c->exec(SqlFormat(
        "UPDATE beli SET nonota=%2, tanggal=%3, idsupplier=%4, idkaryawan=%5, idgudang=%6, idtermin=%7, "
        "jatuhtempo=%8, subtotal=%9, diskpersen=%10, disknominal=%11, disknilai=%12, diskabc=%13, diskabcnominal=%14, "
        "pajakpersen=%15, pajaknominal=%16, memo=%17, iduser=%18, posting=0",
        {SqlStr(nomor), nilai[0], nilai[1], nilai[2], nilai[3], nilai[4], nilai[5], nilai[6], nilai[7], nilai[8],
         nilai[9], nilai[10], nilai[11], nilai[12], nilai[13], nilai[14], nilai[15], nilai[16]})
            + (opsi.denganAngkut ? SqlFormat(", biayaangkut=%1", {angkut}) : TSqlText())
            + SqlFormat(" WHERE nofaktur=%1", {SqlStr(nomor)}));
    // The old lines and stock card rows are removed, and tulisBaris then rewrites every line with
    // new numbers.
    c->exec(SqlFormat("DELETE FROM belidetail WHERE nofaktur=%1", {SqlStr(nomor)}));
    HapusKartuStok(nomor, 0, c);
}

// The items' rows and their stock rows of the lines; once held, not asked
// for again.
void kunciBaris(const QList<TBarisBeli> &baris, int idgudang, TArConnection *c)
{
    // A stock document of the purchase kind is built only to lock its items with the lines'
    // warehouse; it writes nothing.
    TDokumenStok kunciDok;
    kunciDok.jenis = dsPembelian;
    for (const TBarisBeli &b : baris)
        kunciDok.baris.append(BarisKunci(b.kodebarang, idgudang));
    KunciBarang(kunciDok, c);
}

void tulisBaris(const QList<TBarisBeli> &baris, const QString &nomor, int idgudang, TArConnection *c,
                bool nanti = false)
{
    // A purchase with no lines writes no belidetail rows, and no lock is taken here.
    if (baris.isEmpty())
        return;
    // The stock rows are locked before the lines hold the items' rows; held
    // writes come after the posting, which locked both.
    if (!nanti)
        kunciBaris(baris, idgudang, c);
    // Lines are numbered from 1 in list order, so nourut follows the entry grid, not any stored
    // order.
    QList<TSqlText> rows;
    int nourut = 0;
    for (const TBarisBeli &b : baris) {
        // Item name and memo are cut to 50 characters, a unit id of 0 or less becomes NULL, the
        // selling price is rounded half-even to a whole number and an empty status is stored as
        // "-".
        rows.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17)",
                              {SqlStr(nomor), SqlInt(++nourut), SqlStr(b.kodebarang), SqlStr(b.namabarang.left(50)),
                               SqlDec(b.qty), b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull(), SqlDec(b.hargabeli),
                               SqlDec(b.diskpersen), SqlDec(b.disknominal), SqlDec(b.disknilai),
                               SqlStr(DiskonABCTersimpan(b.diskabc)),
                               SqlDec(b.diskabcnominal), SqlDec(b.hargajual.roundHalfEven(0)), SqlStr(b.memo.left(50)),
                               SqlDec(b.hargajual_lama), SqlStr(b.status.isEmpty() ? QStringLiteral("-") : b.status),
                               SqlDate(b.kadaluarsa)}));
    }
    const TSqlText sql = TSqlText("INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, "
                                  "hargabeli, diskpersen, disknominal, disknilai, diskabc, diskabcnominal, hargajual, "
                                  "memo, hargajual_lama, status, kadaluarsa) VALUES ")
                         + SqlJoin(rows, TSqlText(","));
    // nanti queues the insert behind the header as a held write, as tulisHeader does for a posted
    // new purchase.
    if (nanti)
        c->execLater(sql);
    else
        c->exec(sql);
}

// Only the matching-date option is carried over; every other posting option keeps its default.
TOpsiPosting opsiPosting(const QDate &tanggalSesuai)
{
    TOpsiPosting opsi;
    opsi.tanggalSesuai = tanggalSesuai;
    return opsi;
}

// A new purchase, posted before it takes its number: its items, then their
// stock rows, then the number, as every stock document takes its locks, and
// no wait on another node's save of the same items holds the number. From
// the number on only its writes and the COMMIT go to the server. Returns the
// number; empty on a database without kept card balances, where only the
// items were locked.
QString simpanBaru(const TPembelian &d, const TTotalBeli &total, const TOpsiSimpanBeli &opsi, TArConnection *c)
{
    const int idgudang = d.idgudang.toInt();
    QList<TBarisStokBaru> stok;
    TKartuMasuk kartu;
    kartu.tanggal = SqlDate(d.tanggal);
    kartu.iduser = SqlKey(d.iduser);
    int nourut = 0;
    // Each stock line takes the same nourut that tulisBaris later gives the stored line, so the
    // posting and the lines agree.
    for (const TBarisBeli &b : d.baris) {
        const QVariant satuan = b.idsatuan > 0 ? QVariant(b.idsatuan) : QVariant();
        // The quantity stays in the line's own unit, with its unit id (or none), for the stock
        // document to convert.
        stok.append({++nourut, b.kodebarang, idgudang, b.qty, satuan});
        // As the routine reads the stored line.
        kartu.baris.append({b.hargabeli - b.disknominal - b.disknilai - b.diskabcnominal,
                            b.hargajual.roundHalfEven(0), satuan});
    }
    // Building the document and preparing the posting take the item and stock-row locks before
    // GetNomorTransaksi.
    const TDokumenStok dokumen = BarisDokumenStokBaru(dsPembelian, d.tanggal, stok, c);
    const TPostingMasuk posting = SiapkanPostingMasuk(dokumen, kartu, opsiPosting(opsi.tanggalSesuai), c);
    // Where the card balances cannot be prepared, nothing has been written yet; SimpanBeli then
    // saves the purchase the ordinary way.
    if (!posting.kartuSiap)
        return {};
    const QString nomor = GetNomorTransaksi(2, QStringLiteral("beli"), QStringLiteral("nofaktur"), d.tanggal,
                                            QStringLiteral("tanggal"), c);
    // Header and lines are only queued here; SelesaikanPostingMasuk then finishes the posting
    // under the new number.
    tulisHeader(d, nomor, true, total, opsi, c, true);
    tulisBaris(d.baris, nomor, idgudang, c, true);
    SelesaikanPostingMasuk(posting, nomor, c);
    return nomor;
}

// The list's columns over beli bl with supplier s and gudang g.
TSqlText kolomDaftar()
{
    // disknominal is recomputed here from diskpersen and subtotal, not read from the stored
    // column. The total is split into tempo (term other than 1) and tunai (term 1), so one of the
    // two is always zero.
    return TSqlText(
    "SELECT bl.nofaktur, bl.nonota, bl.idgudang, g.asalgudang, g.asalgudang AS namagudang, bl.idsupplier, "
    "s.nama, s.nama AS namasupplier, s.alamat, bl.tanggal, bl.diskpersen, "
    "bl.diskpersen/100*bl.subtotal AS disknominal, bl.disknilai, "
    "bl.disknominal+bl.disknilai+bl.diskabcnominal AS disktotal, "
    "COALESCE(bl.subtotal-bl.disknominal-bl.disknilai-bl.diskabcnominal+bl.pajaknominal+bl.biayaangkut,0) AS total, "
    "IF(bl.idtermin<>1,COALESCE(bl.subtotal-bl.disknominal-bl.disknilai-bl.diskabcnominal+bl.pajaknominal"
    "+bl.biayaangkut,0),0) AS tempo, "
    "IF(bl.idtermin=1,COALESCE(bl.subtotal-bl.disknominal-bl.disknilai-bl.diskabcnominal+bl.pajaknominal"
    "+bl.biayaangkut,0),0) AS tunai, "
    "bl.posting, bl.pembayaran, bl.retur, bl.posting_ak, bl.nojurnal, bl.biayaangkut, bl.pajaknominal, "
    "EXISTS(SELECT 1 FROM belidetail t WHERE t.nofaktur=bl.nofaktur AND t.status='TT') AS tt "
    "FROM beli bl LEFT JOIN supplier s ON s.idsupplier=bl.idsupplier LEFT JOIN gudang g ON g.idgudang=bl.idgudang");
}

} // namespace

void HitungBarisBeli(TBarisBeli &b)
{
    // Only the percent discount's amount is derived; the line's other discounts are kept as
    // entered. For example, a price of 10000 with 5 percent gives 500.
    b.disknominal = PersenDari(b.hargabeli, b.diskpersen);
}

void GantiSatuanBeli(TBarisBeli &b, int idsatuan, const QString &satuan, const TDecimal &faktor)
{
    b.idsatuan = idsatuan;
    b.satuan = satuan;
    b.faktor = faktor;
    // hargabelitemp holds the price per base unit. With 1000 in it, switching to a unit of factor
    // 12 sets the price to 12000, and the percent discount follows.
    b.hargabeli = faktor * b.hargabelitemp;
    HitungBarisBeli(b);
}

TTotalBeli HitungTotalBeli(const TPembelian &d, bool denganAngkut)
{
    TTotalBeli t;
    // Lines with a blank item code do not count, as in CheckBeli.
    for (const TBarisBeli &b : d.baris) {
        if (!b.kodebarang.trimmed().isEmpty())
            t.subtotal += b.subtotal();
    }
    // The header percent applies to the subtotal; the value and ABC discounts are then taken off,
    // and tax is reckoned on what is left. For example, 100000 with 10 percent and a 5000 value
    // discount leaves 85000, and 10 percent tax makes 93500 before freight.
    t.disknominal = PersenDari(t.subtotal, d.diskpersen);
    const TDecimal setelahDiskon = t.subtotal - (t.disknominal + d.disknilai + d.diskabcnominal);
    t.pajaknominal = PersenDari(setelahDiskon, d.pajakpersen);
    t.total = setelahDiskon + t.pajaknominal + (denganAngkut ? d.biayaangkut : TDecimal());
    return t;
}

QDate JatuhTempoBeli(const QDate &tanggal, int hari, int bulan, int tahun)
{
    // Years first, then months, then days. The order matters because addMonths moves a month-end
    // to the last day of a shorter month before the days are added.
    return AddYears(tahun, tanggal).addMonths(bulan).addDays(hari);
}

TCheckBeli CheckBeli(const TPembelian &d, TArConnection *connection)
{
    TCheckBeli r;
    // Returns the first failure only. baris is the index in d.baris, blank lines included, so the
    // grid can select the offending row.
    auto tolak = [&](const TCheckResult &check, int baris = -1) {
        r.message = check.message;
        r.field = check.field;
        r.baris = baris;
        return r;
    };
    // Header fields are checked in this fixed order, before any line.
    if (KunciKosong(d.idsupplier))
        return tolak(RequiredCheck(QStringLiteral("idsupplier"), QStringLiteral("Supplier")));
    if (KunciKosong(d.idkaryawan))
        return tolak(RequiredCheck(QStringLiteral("idkaryawan"), QStringLiteral("Karyawan")));
    if (KunciKosong(d.idtermin))
        return tolak(RequiredCheck(QStringLiteral("idtermin"), QStringLiteral("Termin Pembayaran")));
    if (KunciKosong(d.idgudang))
        return tolak(RequiredCheck(QStringLiteral("idgudang"), QStringLiteral("Gudang")));
    if (!d.tanggal.isValid())
        return tolak(RequiredCheck(QStringLiteral("tanggal"), QStringLiteral("Tanggal Beli")));
    QSet<QString> ada;
    for (int i = 0; i < d.baris.size(); ++i) {
        const TBarisBeli &b = d.baris.at(i);
        // A blank row is skipped entirely, so it is neither checked nor taken as a duplicate.
        if (b.kodebarang.trimmed().isEmpty())
            continue;
        const QString baris = QStringLiteral("baris");
        if (b.qty <= TDecimal())
            return tolak({QStringLiteral("Qty barang %1 harus lebih dari 0").arg(b.kode), baris}, i);
        if (b.hargabeli.isNegative() || b.diskpersen.isNegative() || b.disknilai.isNegative()
            || b.hargajual.isNegative())
            return tolak({QStringLiteral("Harga dan diskon barang %1 tidak boleh minus").arg(b.kode), baris}, i);
        // disktotal is the line's discounts together; a discount above the unit price would make
        // the line negative.
        if (b.disktotal() > b.hargabeli)
            return tolak({QStringLiteral("Diskon barang %1 melebihi harga belinya").arg(b.kode), baris}, i);
        // The quantity reaches the stock on hand.
        const QString batas = CekBatasKolom(
            {{QStringLiteral("Qty barang %1").arg(b.kode), b.qty, QStringLiteral("stokakhir"), QStringLiteral("stok")},
             {QStringLiteral("Harga beli barang %1").arg(b.kode), b.hargabeli, QStringLiteral("belidetail"),
              QStringLiteral("hargabeli")},
             {QStringLiteral("Harga jual barang %1").arg(b.kode), b.hargajual, QStringLiteral("belidetail"),
              QStringLiteral("hargajual")}},
            connection);
        if (!batas.isEmpty())
            return tolak({batas, baris}, i);
        // Duplicates are found through KodeBanding of the item code, so two codes that differ only
        // in ways KodeBanding ignores are refused as the same item.
        const QString k = KodeBanding(b.kodebarang);
        if (ada.contains(k))
            return tolak({QStringLiteral("Barang %1 sudah ada di baris lain").arg(b.kode), baris}, i);
        ada.insert(k);
    }
    // Discounts above the subtotal would lower the supplier's payables.
    if (HitungTotalBeli(d, false).total.isNegative() || HitungTotalBeli(d).total.isNegative())
        return tolak({PesanTotalBeliMinus, QStringLiteral("diskpersen")});
    const TTotalBeli total = HitungTotalBeli(d);
    // Both subtotal and total are measured against the width of beli.subtotal.
    const QString batas = CekBatasKolom(
        {{QStringLiteral("Subtotal"), total.subtotal, QStringLiteral("beli"), QStringLiteral("subtotal")},
         {QStringLiteral("Total"), total.total, QStringLiteral("beli"), QStringLiteral("subtotal")}},
        connection);
    if (!batas.isEmpty())
        return tolak({batas, QStringLiteral("diskpersen")});
    // r has an empty message here; ok() tells the caller that nothing was refused.
    return r;
}

QString PesanBatasHutang(const QString &namasupplier)
{
    return QStringLiteral("Hutang anda terhadap supplier ") + namasupplier
           + QStringLiteral(" sudah mencapai batas, Silakan anda bayar tagihan terlebih dahulu");
}

// Sums the unpaid remainder of every credit invoice of the supplier (term other than 1) except
// kecuali. A new purchase passes its empty number, so nothing is left out.
TDecimal HutangSupplier(const QVariant &idsupplier, const QString &kecuali, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT COALESCE(SUM(%1),0) FROM beli b WHERE b.idsupplier=%2 AND b.idtermin<>1 AND b.nofaktur<>%3",
        {SqlSisaFaktur(NPelunasan::Hutang, QStringLiteral("b")), SqlKey(idsupplier), SqlStr(kecuali)}));
    return q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal();
}

QString SimpanBeli(const TPembelian &dokumen, const TOpsiSimpanBeli &opsi, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The check runs on the lines as entered, before BarisBerisi, so its row indexes match the
    // entry grid.
    const TCheckBeli check = CheckBeli(dokumen, c);
    if (!check.ok())
        throw EArError(check.message);
    TPembelian d = dokumen;
    // From here on only the lines BarisBerisi keeps are saved and totalled.
    d.baris = BarisBerisi(dokumen.baris);
    for (TBarisBeli &b : d.baris)
        HitungBarisBeli(b);
    const TTotalBeli total = HitungTotalBeli(d, opsi.denganAngkut);
    QString hasil;
    // A changed purchase loses a journal it still has.
    UnpostingDenganJurnal(sjPembelian, d.nofaktur, [&] {
        // The restricted entry keeps a changed purchase's stored freight,
        // which its total owes all the same.
        TDecimal angkut;
        // Without freight in the total, the stored freight of a changed purchase is read and added
        // for the limit check. A new purchase has none.
        if (!opsi.denganAngkut && !d.nofaktur.isEmpty()) {
            QSqlQuery q = c->query(SqlFormat("SELECT COALESCE(biayaangkut,0) FROM beli WHERE nofaktur=%1",
                                             {SqlStr(d.nofaktur)}));
            if (q.next())
                angkut = TDecimal::fromVariant(q.value(0));
        }
        cekBatasHutang(d, total.total + angkut, c);
        const bool baru = d.nofaktur.isEmpty();
        if (baru) {
            hasil = simpanBaru(d, total, opsi, c);
            // An empty result means the early-posting path could not run; the code then falls
            // through and saves the new purchase below.
            if (!hasil.isEmpty())
                return;
        }
        // A changed purchase, or a new one on a database without kept card
        // balances: its items and their stock rows before the number.
        kunciBaris(d.baris, d.idgudang.toInt(), c);
        const QString nomor = baru ? GetNomorTransaksi(2, QStringLiteral("beli"), QStringLiteral("nofaktur"),
                                                       d.tanggal, QStringLiteral("tanggal"), c)
                                   : d.nofaktur;
        tulisHeader(d, nomor, baru, total, opsi, c);
        tulisBaris(d.baris, nomor, d.idgudang.toInt(), c);
        // Posting runs after the header and lines are written, so it reads the stored lines.
        PostDokumenStok(dsPembelian, nomor, opsiPosting(opsi.tanggalSesuai), c);
        hasil = nomor;
    }, c);
    return hasil;
}

TPembelian MuatBeli(const QString &nofaktur, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery h = c->query(SqlFormat(
        "SELECT b.nofaktur, b.nonota, b.tanggal, b.idsupplier, s.nama, s.alamat, s.telp, b.idkaryawan, k.nama, "
        "b.idgudang, g.asalgudang, b.idtermin, t.termin, b.jatuhtempo, b.diskpersen, b.disknilai, b.diskabc, "
        "b.diskabcnominal, b.pajakpersen, b.biayaangkut, b.memo, b.iduser FROM beli b "
        "LEFT JOIN supplier s ON s.idsupplier=b.idsupplier LEFT JOIN karyawan k ON k.idkaryawan=b.idkaryawan "
        "LEFT JOIN gudang g ON g.idgudang=b.idgudang LEFT JOIN termin t ON t.idtermin=b.idtermin "
        "WHERE b.nofaktur=%1", {SqlStr(nofaktur)}));
    if (!h.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    TPembelian d;
    d.nofaktur = h.value(0).toString();
    // A NULL nonota is kept apart from an empty one, so tulisHeader can write NULL back.
    d.adaNoNota = !h.value(1).isNull();
    d.nonota = h.value(1).toString();
    d.tanggal = h.value(2).toDate();
    d.idsupplier = h.value(3);
    d.namasupplier = h.value(4).toString();
    d.alamat = h.value(5).toString();
    d.telp = h.value(6).toString();
    d.idkaryawan = h.value(7);
    d.namakaryawan = h.value(8).toString();
    d.idgudang = h.value(9);
    d.asalgudang = h.value(10).toString();
    d.idtermin = h.value(11);
    d.termin = h.value(12).toString();
    d.jatuhtempo = h.value(13).toDate();
    d.diskpersen = TDecimal::fromVariant(h.value(14));
    d.disknilai = TDecimal::fromVariant(h.value(15));
    d.diskabc = h.value(16).toString();
    d.diskabcnominal = TDecimal::fromVariant(h.value(17));
    d.pajakpersen = TDecimal::fromVariant(h.value(18));
    d.biayaangkut = TDecimal::fromVariant(h.value(19));
    d.memo = h.value(20).toString();
    d.iduser = h.value(21);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT d.kodebarang, br.kode, d.namabarang, d.qty, d.idsatuan, st.satuan, "
        "%2, d.hargabeli, d.diskpersen, d.disknilai, "
        "d.diskabc, d.diskabcnominal, d.hargajual, d.hargajual_lama, d.memo, d.status, d.kadaluarsa "
        "FROM belidetail d LEFT JOIN barang br ON br.kodebarang=d.kodebarang "
        "LEFT JOIN satuan st ON st.idsatuan=d.idsatuan "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=d.kodebarang AND bs.idsatuan_konv=d.idsatuan "
        "WHERE d.nofaktur=%1 ORDER BY d.nourut", {SqlStr(nofaktur), FaktorSatuanSQL("d.idsatuan", "br.idsatuan", "bs")}));
    while (q.next()) {
        TBarisBeli b = BacaBarisBeli(q);
        // The stored selling price is rounded half-even to a whole number, as it is when saved.
        b.hargajual = TDecimal::fromVariant(q.value(12)).roundHalfEven(0);
        b.hargajual_lama = TDecimal::fromVariant(q.value(13));
        b.memo = q.value(14).toString();
        b.status = q.value(15).toString();
        b.kadaluarsa = q.value(16).toDate();
        // disknominal is derived from the stored percent rather than read from the line.
        HitungBarisBeli(b);
        d.baris.append(b);
    }
    return d;
}

TBarisBeli BacaBarisBeli(const QSqlQuery &q)
{
    TBarisBeli b;
    b.kodebarang = q.value(0).toString();
    b.kode = q.value(1).toString();
    b.namabarang = q.value(2).toString();
    b.qty = TDecimal::fromVariant(q.value(3));
    b.idsatuan = q.value(4).toInt();
    b.satuan = q.value(5).toString();
    b.faktor = TDecimal::fromVariant(q.value(6));
    // A missing or non-positive factor counts as 1, which also keeps the division below from
    // dividing by zero.
    if (b.faktor <= TDecimal())
        b.faktor = 1;
    b.hargabeli = TDecimal::fromVariant(q.value(7));
    // For example, 12000 stored for a unit of factor 12 gives 1000 per base unit, which
    // GantiSatuanBeli multiplies back.
    b.hargabelitemp = b.hargabeli / b.faktor;
    b.diskpersen = TDecimal::fromVariant(q.value(8));
    b.disknilai = TDecimal::fromVariant(q.value(9));
    b.diskabc = q.value(10).toString();
    b.diskabcnominal = TDecimal::fromVariant(q.value(11));
    return b;
}

TBarisBeli BarisBarangBeli(const QString &kodebarang, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The level-1 selling price is divided by the factor of its price row's unit, so it is a price
    // per base unit, like the cost price.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.kodebarang, b.kode, b.nama, b.idsatuan, s.satuan, b.hargapokok, "
        "(SELECT h.hargajual / %2 FROM barang_harga h WHERE h.kodebarang=b.kodebarang AND h.idharga=1) "
        "FROM barang b LEFT JOIN satuan s ON s.idsatuan=b.idsatuan WHERE b.kodebarang=%1",
        {SqlStr(kodebarang), FaktorSatuanBarangSQL("b.kodebarang", "h.idsatuan", "b.idsatuan")}));
    TBarisBeli b;
    // An unknown item returns a default line with an empty code, which HitungTotalBeli and
    // CheckBeli skip.
    if (!q.next())
        return b;
    b.kodebarang = q.value(0).toString();
    b.kode = q.value(1).toString();
    b.namabarang = q.value(2).toString();
    b.idsatuan = q.value(3).toInt();
    b.satuan = q.value(4).toString();
    // A fresh line starts at quantity 1 with the item's cost price, and keeps the current selling
    // price in both hargajual and hargajual_lama.
    b.qty = 1;
    b.hargabeli = b.hargabelitemp = TDecimal::fromVariant(q.value(5));
    b.hargajual = b.hargajual_lama = TDecimal::fromVariant(q.value(6));
    HitungBarisBeli(b);
    return b;
}

QList<TSatuanBeli> SatuanBarangBeli(const QString &kodebarang, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The base unit comes first with factor 1. The null-safe <=> leaves out a conversion row for
    // the base unit itself, so it does not appear twice.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.idsatuan, s.satuan, 1 FROM barang b JOIN satuan s ON s.idsatuan=b.idsatuan WHERE b.kodebarang=%1 "
        "UNION ALL SELECT bs.idsatuan_konv, s.satuan, %2 FROM barang_satuan bs "
        "JOIN barang b ON b.kodebarang=bs.kodebarang JOIN satuan s ON s.idsatuan=bs.idsatuan_konv "
        "WHERE bs.kodebarang=%1 AND NOT (bs.idsatuan_konv <=> b.idsatuan)",
        {SqlStr(kodebarang), FaktorSatuanSQL("bs.idsatuan_konv", "b.idsatuan", "bs")}));
    QList<TSatuanBeli> list;
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString(), TDecimal::fromVariant(q.value(2))});
    return list;
}

void UnpostBeli(const QString &nofaktur, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    UnpostingDenganJurnal(sjPembelian, nofaktur, [&] {
        // The refusals are checked in this order: gone, TT lines, not posted, returned, paid. The
        // first that applies is reported.
        const TStatusBeli s = bacaStatus(nofaktur, c);
        if (!s.ada)
            tidakAda(nofaktur);
        if (s.tt)
            throw EBeliDitolak(PesanBeli::TT);
        if (s.posting != 1)
            throw EBeliDitolak(QStringLiteral("Pembelian %1 belum diposting").arg(nofaktur));
        if (s.retur == 1 || s.adaRetur)
            throw EBeliDitolak(PesanBeli::Retur);
        if (s.pembayaran == 1 || s.adaBayar)
            throw EBeliDitolak(PesanBeli::Bayar);
        // An empty options value is passed; only posting takes a matching date.
        UnpostDokumenStok(dsPembelian, nofaktur, {}, c);
    }, c);
}

void PostBeli(const QString &nofaktur, const QDate &tanggalSesuai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Posting runs in a plain transaction, not through UnpostingDenganJurnal, because an unposted
    // purchase has no journal to drop.
    RunTransaction([&] {
        const TStatusBeli s = bacaStatus(nofaktur, c);
        if (!s.ada)
            tidakAda(nofaktur);
        if (s.tt)
            throw EBeliDitolak(PesanBeli::TT);
        if (s.posting == 1)
            throw EBeliDitolak(QStringLiteral("Pembelian %1 sudah diposting").arg(nofaktur));
        PostDokumenStok(dsPembelian, nofaktur, opsiPosting(tanggalSesuai), c);
    }, c);
}

void HapusBeli(const QString &nofaktur, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    UnpostingDenganJurnal(sjPembelian, nofaktur, [&] {
        const TStatusBeli s = bacaStatus(nofaktur, c);
        if (!s.ada)
            tidakAda(nofaktur);
        if (s.tt)
            throw EBeliDitolak(PesanBeli::TT);
        // Only unposted purchases can be deleted, and never one with returns or payments recorded
        // against it.
        if (s.posting == 1)
            throw EBeliDitolak(PesanBeli::HapusPosting);
        if (s.adaRetur || s.adaBayar)
            throw EBeliDitolak(PesanBeli::Dipakai);
        // Lines go before the header, then the purchase's stock card rows are removed.
        c->exec(SqlFormat("DELETE FROM belidetail WHERE nofaktur=%1", {SqlStr(nofaktur)}));
        c->exec(SqlFormat("DELETE FROM beli WHERE nofaktur=%1", {SqlStr(nofaktur)}));
        HapusKartuStok(nofaktur, jtPembelian, c);
    }, c);
}

namespace {

// The item criteria on a line bd joined to its item b.
TSqlText kriteriaBarang(const TFilterBeli &f)
{
    // Each criterion is added only when set. The ids are compared as quoted text, and the item
    // code is matched on the line's own code.
    TSqlText where;
    if (!KunciKosong(f.idkategori))
        where += SqlFormat(" AND b.idkategori=%1", {SqlStr(f.idkategori.toString())});
    if (!KunciKosong(f.idmerk))
        where += SqlFormat(" AND b.idmerk=%1", {SqlStr(f.idmerk.toString())});
    if (!KunciKosong(f.idtipe))
        where += SqlFormat(" AND b.idtipe=%1", {SqlStr(f.idtipe.toString())});
    if (!f.kodebarang.isEmpty())
        where += SqlFormat(" AND bd.kodebarang=%1", {SqlStr(f.kodebarang)});
    return where;
}

TSqlText kriteriaHeader(const TFilterBeli &f)
{
    // Both ends of the range are inclusive; no date filter is optional here.
    TSqlText where = SqlFormat(" WHERE bl.tanggal BETWEEN %1 AND %2", {SqlDate(f.dari), SqlDate(f.sampai)});
    if (!KunciKosong(f.idgudang))
        where += SqlFormat(" AND bl.idgudang=%1", {SqlStr(f.idgudang.toString())});
    if (!KunciKosong(f.idsupplier))
        where += SqlFormat(" AND bl.idsupplier=%1", {SqlStr(f.idsupplier.toString())});
    return where;
}

} // namespace

QString DataBeliSQL(const TFilterBeli &f)
{
    TSqlText sql = kolomDaftar() + kriteriaHeader(f);
    const TSqlText barang = kriteriaBarang(f);
    // EXISTS keeps one list row per purchase even when several of its lines match the item
    // criteria.
    if (!barang.isEmpty())
        sql += TSqlText(" AND EXISTS (SELECT 1 FROM belidetail bd JOIN barang b ON b.kodebarang=bd.kodebarang "
                        "WHERE bd.nofaktur=bl.nofaktur") + barang + TSqlText(")");
    return (sql + TSqlText(" ORDER BY bl.tanggal DESC, bl.nofaktur DESC")).text();
}

QString LaporanBeliSQL(const TFilterBeli &f)
{
    // One row per line, with the header repeated. Item criteria filter the lines themselves, so a
    // purchase shows only its matching lines.
    return (TSqlText(
                "SELECT bl.nofaktur, bl.nonota, bl.idsupplier, bl.tanggal, bl.subtotal, bl.diskpersen, bl.disknominal, "
                "bl.disknilai, bl.diskabc, bl.diskabcnominal, bl.disknominal+bl.disknilai+bl.diskabcnominal AS disktotal, "
                "bl.pajakpersen, bl.pajaknominal, COALESCE(bl.subtotal-bl.disknominal-bl.disknilai-bl.diskabcnominal"
                "+bl.pajaknominal+bl.biayaangkut,0) AS total, s.nama AS namasupplier, s.alamat, bl.posting, "
                "bl.pembayaran, bl.retur, bl.idgudang, g.asalgudang AS namagudang, bl.jatuhtempo, bl.biayaangkut, "
                "t.termin, t.hari, t.bulan, t.tahun, bd.nourut, bd.kodebarang, bd.namabarang, bd.qty, bd.idsatuan, "
                "bd.hargabeli, bd.diskpersen AS diskpersendetail, bd.disknominal AS disknominaldetail, "
                "bd.disknilai AS disknilaidetail, bd.diskabc AS diskabcdetail, bd.diskabcnominal AS diskabcnominaldetail, "
                "bd.hargajual, bd.memo, bd.status, bd.kadaluarsa, "
                "bd.qty*(bd.hargabeli-bd.disknominal-bd.disknilai-bd.diskabcnominal) AS subtotalDetail, b.kode, "
                "st.satuan FROM beli bl JOIN belidetail bd ON bd.nofaktur=bl.nofaktur "
                "LEFT JOIN barang b ON b.kodebarang=bd.kodebarang LEFT JOIN satuan st ON st.idsatuan=bd.idsatuan "
                "LEFT JOIN supplier s ON s.idsupplier=bl.idsupplier LEFT JOIN gudang g ON g.idgudang=bl.idgudang "
                "LEFT JOIN termin t ON t.idtermin=bl.idtermin")
            + kriteriaHeader(f) + kriteriaBarang(f) + TSqlText(" ORDER BY bl.tanggal, bl.nofaktur, bd.nourut"))
        .text();
}

QString DataBeliSQL(const QDate &dari, const QDate &sampai)
{
    // The plain date range without any other filter, newest first.
    return (kolomDaftar()
            + SqlFormat(" WHERE bl.tanggal BETWEEN %1 AND %2 ORDER BY bl.tanggal DESC, bl.nofaktur DESC",
                        {SqlDate(dari), SqlDate(sampai)}))
        .text();
}

QString DataBeliSemuaSQL()
{
    return (kolomDaftar() + TSqlText(" ORDER BY bl.tanggal DESC, bl.nofaktur DESC")).text();
}

QString DetailBeliSQL(const QString &nofaktur)
{
    // nomorbaris counts 1, 2, 3 in nourut order, so it has no gaps even where nourut does.
    return SqlFormat(
               "SELECT ROW_NUMBER() OVER (ORDER BY d.nourut) AS nomorbaris, d.nofaktur, d.nourut, br.kode, "
               "d.kodebarang, d.namabarang, d.qty, st.satuan, d.hargabeli, "
               "d.diskpersen, d.disknominal, d.disknilai, d.diskabc, d.diskabcnominal, d.hargajual, d.memo, "
               "d.status, d.kadaluarsa, m.merk, t.tipe, "
               "d.qty*(d.hargabeli-d.disknominal-d.disknilai-d.diskabcnominal) AS subtotalDetail "
               "FROM belidetail d LEFT JOIN barang br ON br.kodebarang=d.kodebarang "
               "LEFT JOIN satuan st ON st.idsatuan=d.idsatuan LEFT JOIN merk m ON m.idmerk=br.idmerk "
               "LEFT JOIN tipe t ON t.idtipe=br.idtipe WHERE d.nofaktur=%1 ORDER BY d.nourut",
               {SqlStr(nofaktur)})
        .text();
}
