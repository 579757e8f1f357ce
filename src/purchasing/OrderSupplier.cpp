/*
 * Stores supplier orders on top of the purchase rules. sebagaiBeli maps an order onto a
 * TPembelian, so line figures, totals and checks reuse the purchase routines. SimpanOrderSupplier
 * checks and totals the order. Then, in one transaction, it refuses a posted order, tests the
 * supplier's credit limit, numbers a new order and writes the header and lines through the shared
 * order steps, keeping each item's arrival state. MuatStatusOrder loads lines with a second copy
 * of their flags. SimpanStatusOrder writes back only the lines whose stored flags still match, and
 * turns newly arrived lines into one purchase per supplier. The other functions build list, report
 * and search SQL or look up units, prices and stock.
 */
#include "OrderSupplier.h"

#include "DokumenStok.h"
#include "StokBarang.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "DiskonABC.h"
#include "TypeUnit.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// The order as a purchase without freight, term or warehouse: its figures
// and line checks are the purchase's.
TPembelian sebagaiBeli(const TOrderSupplier &o)
{
    TPembelian d;
    // An order without a valid date is given 2000-01-01 so the purchase routines get a valid date.
    // idtermin and idgudang 1 only fill fields an order does not have, and bayar is left to
    // HitungTotalOrder.
    d.tanggal = o.tanggal.date().isValid() ? o.tanggal.date() : QDate(2000, 1, 1);
    d.idsupplier = o.idsupplier;
    d.idkaryawan = o.idkaryawan;
    d.idtermin = 1;
    d.idgudang = 1;
    d.diskpersen = o.diskpersen;
    d.disknilai = o.disknilai;
    d.diskabcnominal = o.diskabcnominal;
    d.pajakpersen = o.pajakpersen;
    d.baris = o.baris;
    return d;
}

[[noreturn]] void tolakBeli(const QString &pesan)
{
    // This is the order document's refusal, so every refusal from the shared order steps surfaces
    // as EBeliDitolak.
    throw EBeliDitolak(pesan);
}

// Every old line keeps batal, datang and its arrival data (date, receiver, sender, purchase
// invoice), because statusAwal is empty. Re-saving an order therefore never undoes an arrival. The
// header has no goods flags.
const TJenisOrder jenisOrder{QStringLiteral("ordersupplier"), QStringLiteral("idsupplier"), false, tolakBeli,
                             {QStringLiteral("batal"), QStringLiteral("datang")},
                             {QStringLiteral("tgldatang"), QStringLiteral("karyawanpenerima"),
                              QStringLiteral("pengirim"), QStringLiteral("nofakturbeli")}, QString()};

// The credit limit of a purchase, for every order whatever its payment.
void cekBatasHutang(const TOrderSupplier &o, const TDecimal &total, TArConnection *c)
{
    // The supplier row is locked so two saves for one supplier are checked one after the other. An
    // unknown supplier, or a limit of zero or less, means no check.
    QSqlQuery q = c->query(SqlFormat("SELECT COALESCE(maxhutang,0), nama FROM supplier WHERE idsupplier=%1 FOR UPDATE",
                                     {SqlKey(o.idsupplier)}));
    if (!q.next())
        return;
    const TDecimal batas = TDecimal::fromVariant(q.value(0));
    if (batas <= TDecimal())
        return;
    // Reaching the limit exactly still passes. Example: a limit of 1,000,000 with a debt of
    // 800,000 refuses a total of 250,000 (1,050,000) but accepts 200,000.
    if (total + HutangSupplier(o.idsupplier, {}, c) > batas)
        throw EBeliDitolak(PesanBatasHutang(q.value(1).toString()));
}

} // namespace

TTotalOrder HitungTotalOrder(const TOrderSupplier &o)
{
    // Lines are computed on a purchase copy, so the order itself is left unchanged.
    TPembelian d = sebagaiBeli(o);
    for (TBarisBeli &b : d.baris)
        HitungBarisBeli(b);
    const TTotalBeli t = HitungTotalBeli(d, false);
    TTotalOrder r;
    r.subtotal = t.subtotal;
    r.disknominal = t.disknominal;
    r.pajaknominal = t.pajaknominal;
    r.total = t.total;
    // Change is only the excess of bayar over the total, and kurangBayar is what the kept payment
    // leaves open. Example: a total of 100 with bayar 120 gives change 20 and shortfall 0; bayar
    // 70 gives change 0 and shortfall 30.
    r.kembalian = o.bayar > t.total ? o.bayar - t.total : TDecimal();
    r.kurangBayar = t.total - (o.bayar - r.kembalian);
    return r;
}

TCheckBeli CheckOrder(const TOrderSupplier &o)
{
    return CheckBeli(sebagaiBeli(o));
}

QString SimpanOrderSupplier(const TOrderSupplier &order, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The check runs on the lines as entered, before BarisBerisi narrows them. The kept lines are
    // then computed, so the stored line figures match the totals.
    const TCheckBeli check = CheckOrder(order);
    if (!check.ok())
        throw EArError(check.message);
    TOrderSupplier o = order;
    o.baris = BarisBerisi(order.baris);
    for (TBarisBeli &b : o.baris)
        HitungBarisBeli(b);
    const TTotalOrder t = HitungTotalOrder(o);
    QString hasil;
    RunTransaction([&] {
        // An empty number marks a new order. Only an existing order is checked, under lock, for
        // being deleted or posted on another computer.
        const bool baru = o.nomor.isEmpty();
        if (!baru)
            CekOrderBolehDiubah(jenisOrder, o.nomor, c);
        cekBatasHutang(o, t.total, c);
        // A new order's number is taken from its date inside the transaction, on the same
        // connection as the writes.
        const QString nomor = baru ? GetNomorTransaksi(21, QStringLiteral("ordersupplier"), QStringLiteral("nomor"),
                                                       o.tanggal.date(), QStringLiteral("tanggal"), c)
                                   : o.nomor;
        TulisKepalaOrder(jenisOrder, nomor, o, o.idsupplier, {t.subtotal, t.disknominal, t.pajaknominal, t.kembalian},
                         c);

        QList<TSqlText> rows;
        QStringList kode;
        int nourut = 0;
        for (const TBarisBeli &b : o.baris) {
            // Lines are numbered from 1 in their current order. Name and memo are cut to 50
            // characters, and a unit id of 0 or less becomes NULL. hargapokok is copied from the
            // item's current cost, or 0 when there is none. konsinyasi and batal start at 0 until
            // GantiBarisOrder restores the kept state.
            rows.append(SqlFormat(
                "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,"
                "COALESCE((SELECT hargapokok FROM barang WHERE kodebarang=%3),0),0,0)",
                {SqlStr(nomor), SqlInt(++nourut), SqlStr(b.kodebarang), SqlStr(b.namabarang.left(50)), SqlDec(b.qty),
                 b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull(), SqlDec(b.hargabeli), SqlDec(b.diskpersen),
                 SqlDec(b.disknominal), SqlDec(b.disknilai),
                 SqlStr(DiskonABCTersimpan(b.diskabc)),
                 SqlDec(b.diskabcnominal), SqlStr(b.memo.left(50))}));
            kode.append(b.kodebarang);
        }
        // The arrival state per item is kept.
        GantiBarisOrder(jenisOrder, nomor,
                        rows.isEmpty() ? TSqlText()
                                       : TSqlText("INSERT INTO ordersupplierdetail (nomor, nourut, kodebarang, "
                                                  "namabarang, qty, idsatuan, hargabeli, diskpersen, disknominal, "
                                                  "disknilai, diskabc, diskabcnominal, memo, hargapokok, konsinyasi, "
                                                  "batal) VALUES ")
                                             + SqlJoin(rows, TSqlText(",")),
                        kode, c);
        hasil = nomor;
    }, c);
    return hasil;
}

QList<TSatuanHargaOrder> SatuanHargaOrder(const QString &kodebarang, const TDecimal &hargaDasar,
                                          TArConnection *connection)
{
    // The base unit comes first with factor 1 and sort key 0, then the item's other conversion
    // units by name. Each conversion unit takes the first barang_harga price for it by idharga.
    // <=> keeps the comparison correct when the base unit is NULL.
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat(
        "SELECT b.idsatuan, s.satuan, 1, NULL, 0 AS urutan FROM barang b JOIN satuan s ON s.idsatuan=b.idsatuan "
        "WHERE b.kodebarang=%1 "
        "UNION ALL SELECT bs.idsatuan_konv, s.satuan, %2, "
        "(SELECT h.hargajual FROM barang_harga h WHERE h.kodebarang=bs.kodebarang AND h.idsatuan=bs.idsatuan_konv "
        "ORDER BY h.idharga LIMIT 1), 1 FROM barang_satuan bs "
        "JOIN barang b ON b.kodebarang=bs.kodebarang JOIN satuan s ON s.idsatuan=bs.idsatuan_konv "
        "WHERE bs.kodebarang=%1 AND NOT (bs.idsatuan_konv <=> b.idsatuan) ORDER BY urutan, satuan",
        {SqlStr(kodebarang), FaktorSatuanSQL("bs.idsatuan_konv", "b.idsatuan", "bs")}));
    QList<TSatuanHargaOrder> list;
    while (q.next()) {
        const TDecimal faktor = TDecimal::fromVariant(q.value(2));
        // A conversion unit uses its own stored price when it has one. Otherwise, and always for
        // the base unit, the price is faktor times hargaDasar: for example, 12 x 1,000 = 12,000
        // for a unit of factor 12 with no price.
        const bool sendiri = q.value(4).toInt() != 0 && !q.value(3).isNull();
        list.append({q.value(0).toInt(), q.value(1).toString(), faktor,
                     sendiri ? TDecimal::fromVariant(q.value(3)) : faktor * hargaDasar});
    }
    return list;
}

TDecimal StokSemuaGudang(const QString &kodebarang, TArConnection *connection)
{
    // Sums the item's stock rows over all warehouses. An item with no rows gives 0.
    QSqlQuery q = RequireConnection(connection)->query(
        SqlFormat("SELECT COALESCE(SUM(stok),0) FROM stokakhir WHERE kodebarang=%1", {SqlStr(kodebarang)}));
    return q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal();
}

TOrderSupplier MuatOrderSupplier(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The LEFT JOINs keep an order whose supplier or employee is gone, with empty names. NULLIF
    // turns a stored 0 bank or payment type back into Null.
    QSqlQuery h = c->query(SqlFormat(
        "SELECT o.nomor, o.tanggal, o.perkiraantglsiap, o.idsupplier, s.nama, s.alamat, o.idkaryawan, k.nama, "
        "o.diskpersen, o.disknilai, o.diskabc, o.diskabcnominal, o.pajakpersen, o.bayar, o.jenisbayar, o.nokartu, "
        "NULLIF(o.idbank,0), NULLIF(o.idjenisbayar,0), o.memo, o.iduser FROM ordersupplier o "
        "LEFT JOIN supplier s ON s.idsupplier=o.idsupplier LEFT JOIN karyawan k ON k.idkaryawan=o.idkaryawan "
        "WHERE o.nomor=%1", {SqlStr(nomor)}));
    if (!h.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    TOrderSupplier o;
    o.nomor = h.value(0).toString();
    o.tanggal = h.value(1).toDateTime();
    o.perkiraantglsiap = h.value(2).toDateTime();
    o.idsupplier = h.value(3);
    o.namasupplier = h.value(4).toString();
    o.alamat = h.value(5).toString();
    o.idkaryawan = h.value(6);
    o.namakaryawan = h.value(7).toString();
    // Columns 8 to 19 follow the order BacaKepalaOrder expects.
    BacaKepalaOrder(h, 8, o);
    // Column 6 comes from FaktorSatuanSQL over the line unit, the item's base unit and the
    // matching barang_satuan row. Memo is read separately from column 12.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT d.kodebarang, br.kode, d.namabarang, d.qty, d.idsatuan, st.satuan, "
        "%2, d.hargabeli, d.diskpersen, d.disknilai, "
        "d.diskabc, d.diskabcnominal, d.memo FROM ordersupplierdetail d "
        "LEFT JOIN barang br ON br.kodebarang=d.kodebarang LEFT JOIN satuan st ON st.idsatuan=d.idsatuan "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=d.kodebarang AND bs.idsatuan_konv=d.idsatuan "
        "WHERE d.nomor=%1 ORDER BY d.nourut", {SqlStr(nomor), FaktorSatuanSQL("d.idsatuan", "br.idsatuan", "bs")}));
    while (q.next()) {
        TBarisBeli b = BacaBarisBeli(q);
        b.memo = q.value(12).toString();
        // Figures that are not selected, such as disknominal, are recomputed here.
        HitungBarisBeli(b);
        o.baris.append(b);
    }
    return o;
}

void PostingOrderSupplier(const QString &nomor, bool posting, TArConnection *connection)
{
    PostingOrder(jenisOrder, nomor, posting, connection);
}

void HapusOrderSupplier(const QString &nomor, TArConnection *connection)
{
    HapusOrder(jenisOrder, nomor, connection);
}

namespace {

TSqlText rentang(const QDate &dari, const QDate &sampai)
{
    // Both ends are inclusive and only the date part is compared. The query this is added to must
    // alias the order header as os.
    return SqlFormat(" WHERE DATE(os.tanggal) BETWEEN %1 AND %2", {SqlDate(dari), SqlDate(sampai)});
}

} // namespace

QString DataOrderSupplierSQL(const QDate &dari, const QDate &sampai)
{
    // Here the total leaves out tax, unlike the report, and bayar is the payment less change.
    // Newest orders come first.
    return (TSqlText("SELECT os.nomor, os.tanggal, os.perkiraantglsiap, os.posting, os.posting_ak, os.nojurnal, "
                     "os.memo, s.nama AS namasupplier, s.alamat AS alamatsupplier, s.telp AS telpsupplier, "
                     "os.diskabcnominal+os.disknilai+os.disknominal AS disktotal, os.subtotal, "
                     "os.subtotal-(os.diskabcnominal+os.disknilai+os.disknominal) AS total, "
                     "os.bayar-os.kembalian AS bayar, os.jenisbayar "
                     "FROM ordersupplier os LEFT JOIN supplier s ON s.idsupplier=os.idsupplier")
            + rentang(dari, sampai) + TSqlText(" ORDER BY os.tanggal DESC, os.nomor DESC"))
        .text();
}

QString DetailOrderSupplierSQL(const QString &nomor)
{
    // The line subtotal is qty times the price after its value, ABC and nominal discounts.
    return SqlFormat("SELECT d.nomor, d.nourut, br.kode, d.kodebarang, d.namabarang, d.qty, st.satuan, d.hargabeli, "
                     "d.qty*(d.hargabeli-d.disknilai-d.diskabcnominal-d.disknominal) AS subtotal, "
                     "d.batal, d.datang, d.nofakturbeli FROM ordersupplierdetail d "
                     "LEFT JOIN barang br ON br.kodebarang=d.kodebarang "
                     "LEFT JOIN satuan st ON st.idsatuan=d.idsatuan WHERE d.nomor=%1 ORDER BY d.nourut",
                     {SqlStr(nomor)})
        .text();
}

QString LaporanOrderSupplierSQL(const QDate &dari, const QDate &sampai)
{
    // Gives one row per line with its header repeated. The inner join drops orders without lines,
    // and the total here includes tax.
    return (TSqlText("SELECT os.nomor, os.tanggal, os.perkiraantglsiap, os.subtotal, os.diskpersen, os.disknominal, "
                     "os.disknilai, os.diskabc, os.diskabcnominal, os.pajakpersen, os.pajaknominal, "
                     "os.subtotal-(os.diskabcnominal+os.disknilai+os.disknominal)+os.pajaknominal AS total, "
                     "os.bayar, os.kembalian, os.jenisbayar, os.memo, os.posting, s.nama AS namasupplier, "
                     "s.alamat AS alamatsupplier, k.nama AS namakaryawan, br.kode, d.namabarang, d.qty, st.satuan, "
                     "d.hargabeli, d.diskpersen AS diskpersendtl, d.disknilai AS disknilaidtl, "
                     "d.diskabc AS diskabcdtl, d.disknominal AS disknominaldtl, "
                     "d.diskabcnominal AS diskabcnominaldtl, "
                     "d.qty*(d.hargabeli-d.disknilai-d.diskabcnominal-d.disknominal) AS subtotaldtl "
                     "FROM ordersupplier os JOIN ordersupplierdetail d ON d.nomor=os.nomor "
                     "LEFT JOIN supplier s ON s.idsupplier=os.idsupplier "
                     "LEFT JOIN karyawan k ON k.idkaryawan=os.idkaryawan "
                     "LEFT JOIN barang br ON br.kodebarang=d.kodebarang "
                     "LEFT JOIN satuan st ON st.idsatuan=d.idsatuan")
            + rentang(dari, sampai) + TSqlText(" ORDER BY os.tanggal, os.nomor, d.nourut"))
        .text();
}

QString DaftarBarangOrderSQL(const QString &teks, const QVariant &idharga)
{
    // Matches the trimmed text anywhere in code, barcode or name, and skips bonus and closed
    // items. When a price level is given, only items priced at that level are kept. At most 50
    // rows are returned, by name.
    const TSqlText pola = SqlLikeContains(teks.trimmed());
    const bool level = !KunciKosong(idharga);
    return SqlFormat("SELECT b.kodebarang, b.kode, b.barcode, b.nama FROM barang b "
                     "WHERE COALESCE(b.bonus,0)=0 AND COALESCE(b.tutup,0)=0 "
                     "AND (b.kode LIKE %1 OR b.barcode LIKE %1 OR b.nama LIKE %1)%2 ORDER BY b.nama LIMIT 50",
                     {pola, level ? SqlFormat(" AND EXISTS (SELECT 1 FROM barang_harga bh WHERE "
                                              "bh.kodebarang=b.kodebarang AND bh.idharga=%1)", {SqlKey(idharga)})
                                  : TSqlText()})
        .text();
}

QList<TBarisStatusOrder> MuatStatusOrder(const QDate &dari, const QDate &sampai, NStatusDatang filter,
                                         TArConnection *connection)
{
    TSqlText kondisi;
    // sdBelumDatang treats NULL as not arrived and also lists cancelled lines that never arrived.
    // sdDatang and sdBatal need the flag to be exactly 1.
    switch (filter) {
    case sdSemua: break;
    case sdBelumDatang: kondisi = TSqlText(" AND COALESCE(osd.datang,0)=0"); break;
    case sdDatang: kondisi = TSqlText(" AND osd.datang=1"); break;
    case sdBatal: kondisi = TSqlText(" AND osd.batal=1"); break;
    }
    QSqlQuery q = RequireConnection(connection)->query(
        TSqlText("SELECT osd.nomor, osd.nourut, os.idsupplier, osd.kodebarang, br.kode, osd.namabarang, osd.qty, "
                 "st.satuan, osd.hargabeli, COALESCE(osd.batal,0), COALESCE(osd.datang,0), "
                 "COALESCE(osd.nofakturbeli,'') FROM ordersupplierdetail osd "
                 "JOIN ordersupplier os ON os.nomor=osd.nomor LEFT JOIN barang br ON br.kodebarang=osd.kodebarang "
                 "LEFT JOIN satuan st ON st.idsatuan=osd.idsatuan")
        + rentang(dari, sampai) + kondisi + TSqlText(" ORDER BY osd.nomor, osd.nourut"));
    QList<TBarisStatusOrder> list;
    while (q.next()) {
        TBarisStatusOrder b;
        b.nomor = q.value(0).toString();
        b.nourut = q.value(1).toInt();
        b.idsupplier = q.value(2);
        b.kodebarang = q.value(3).toString();
        b.kode = q.value(4).toString();
        b.namabarang = q.value(5).toString();
        b.qty = TDecimal::fromVariant(q.value(6));
        b.satuan = q.value(7).toString();
        b.hargabeli = TDecimal::fromVariant(q.value(8));
        // The *Sblm copies keep the loaded flags, so SimpanStatusOrder can compare them with the
        // stored row.
        b.batal = b.batalSblm = q.value(9).toInt() != 0;
        b.datang = b.datangSblm = q.value(10).toInt() != 0;
        b.nofakturbeli = q.value(11).toString();
        list.append(b);
    }
    return list;
}

TCheckResult CheckPenerimaan(const TPenerimaanBarang &t)
{
    return CheckPenerima(t.idkaryawan, t.idgudang);
}

namespace {

// An order line as stored, read under lock.
struct TBarisTerkunci
{
    int idsupplier = 0;
    QString kodebarang;
    QString namabarang;
    TDecimal qty;
    int idsatuan = 0;
    TDecimal hargabeli;
    bool batal = false;
    bool datang = false;
    QString nofakturbeli;
};

QMap<TKunciBaris, TBarisTerkunci> kunciBaris(const QList<TBarisStatusOrder> &baris, TArConnection *c)
{
    QMap<TKunciBaris, TBarisTerkunci> hasil;
    // No lines means no query, which also avoids a WHERE with no condition.
    if (baris.isEmpty())
        return hasil;
    // Every listed line is locked until the transaction ends. Lines deleted in the meantime are
    // simply missing from the map.
    QSqlQuery q = c->query(
        TSqlText("SELECT osd.nomor, osd.nourut, os.idsupplier, osd.kodebarang, osd.namabarang, osd.qty, "
                 "osd.idsatuan, osd.hargabeli, COALESCE(osd.batal,0), COALESCE(osd.datang,0), "
                 "COALESCE(osd.nofakturbeli,'') FROM ordersupplierdetail osd "
                 "JOIN ordersupplier os ON os.nomor=osd.nomor WHERE ")
        + SyaratKunciBaris(KunciBarisOrder(baris), QStringLiteral("osd"))
        + TSqlText(" ORDER BY osd.nomor, osd.nourut FOR UPDATE"));
    while (q.next()) {
        TBarisTerkunci b;
        b.idsupplier = q.value(2).toInt();
        b.kodebarang = q.value(3).toString();
        b.namabarang = q.value(4).toString();
        b.qty = TDecimal::fromVariant(q.value(5));
        b.idsatuan = q.value(6).toInt();
        b.hargabeli = TDecimal::fromVariant(q.value(7));
        b.batal = q.value(8).toInt() != 0;
        b.datang = q.value(9).toInt() != 0;
        b.nofakturbeli = q.value(10).toString();
        hasil.insert({q.value(0).toString(), q.value(1).toInt()}, b);
    }
    return hasil;
}

} // namespace

TBarisBeli BarisBeliDariOrder(const QString &kodebarang, const QString &namabarang, const TDecimal &qty,
                              int idsatuan, const TDecimal &hargabeli, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Starts from the item's purchase-line defaults. An empty code means the item was not found.
    TBarisBeli b = BarisBarangBeli(kodebarang, c);
    if (b.kodebarang.isEmpty())
        throw EArError(QStringLiteral("Barang %1 tidak ditemukan").arg(kodebarang));
    b.namabarang = namabarang;
    b.qty = qty;
    // A different positive unit is taken from the item's purchase units, and a factor of 0 or less
    // is read as 1. A unit that is not among them leaves the default unit in place, while the
    // price stays the order's.
    if (idsatuan > 0 && idsatuan != b.idsatuan) {
        for (const TSatuanBeli &s : SatuanBarangBeli(kodebarang, c)) {
            if (s.idsatuan == idsatuan) {
                b.idsatuan = s.idsatuan;
                b.satuan = s.satuan;
                b.faktor = s.faktor > TDecimal() ? s.faktor : TDecimal(1);
            }
        }
    }
    b.hargabeli = hargabeli;
    // This is the price per base unit: 12,000 for a unit of factor 12 gives 1,000. The order
    // line's discounts are not carried over.
    b.hargabelitemp = hargabeli / b.faktor;
    b.diskabc = QStringLiteral("0+0+0");
    HitungBarisBeli(b);
    return b;
}

THasilStatusOrder SimpanStatusOrder(const QList<TBarisStatusOrder> &baris, const TPenerimaanBarang &terima,
                                    const QDate &tanggalSesuai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The receipt's employee and warehouse are required even when no line arrives.
    const TCheckResult check = CheckPenerimaan(terima);
    if (!check.ok())
        throw EArError(check.message);
    QList<TBarisStatusOrder> berubah;
    // Only the lines the user changed are locked and written.
    for (const TBarisStatusOrder &b : baris) {
        if (b.berubah())
            berubah.append(b);
    }
    THasilStatusOrder hasil;
    RunTransaction([&] {
        // Cleared at the start of each run of the body, so it holds only that run's counts and
        // numbers.
        hasil = {};
        const QMap<TKunciBaris, TBarisTerkunci> tersimpan = kunciBaris(berubah, c);
        // Per supplier the lines that arrive now, in key order.
        QMap<int, QList<TKunciBaris>> datang;
        for (const TBarisStatusOrder &b : berubah) {
            const TKunciBaris kunci{b.nomor, b.nourut};
            const auto it = tersimpan.constFind(kunci);
            // A line that was deleted, or whose stored flags no longer equal the loaded ones, was
            // changed elsewhere. It is counted in dilewati and left as stored.
            if (it == tersimpan.constEnd() || it->batal != b.batalSblm || it->datang != b.datangSblm) {
                ++hasil.dilewati;
                continue;
            }
            // Every written line, whether cancelled or arrived, gets this receipt's employee,
            // sender (cut to 50 characters) and date.
            c->exec(SqlFormat("UPDATE ordersupplierdetail SET batal=%1, datang=%2, karyawanpenerima=%3, "
                              "pengirim=%4, tgldatang=%5 WHERE nomor=%6 AND nourut=%7",
                              {SqlBool(b.batal), SqlBool(b.datang), SqlKey(terima.idkaryawan),
                               SqlStr(terima.pengirim.left(50)), SqlDateTime(terima.tanggal), SqlStr(b.nomor),
                               SqlInt(b.nourut)}));
            // A purchase is made only for a line that now arrives uncancelled, had not arrived in
            // the stored row and has no purchase invoice yet, so no line is bought twice.
            if (b.datang && !b.batal && !it->datang && it->nofakturbeli.isEmpty())
                datang[it->idsupplier].append(kunci);
        }
        const TTerimaOrder diterima{terima.idkaryawan, terima.idgudang, terima.tanggal, terima.iduser};
        // The QMap gives one purchase per supplier in ascending id order. Example: two lines from
        // supplier 5 and one from supplier 7 make two purchases, supplier 5 first.
        for (auto g = datang.constBegin(); g != datang.constEnd(); ++g) {
            QList<TBarisBeli> beli;
            for (const TKunciBaris &k : g.value()) {
                // Quantity, unit and price come from the locked stored row, not from the screen.
                const TBarisTerkunci &o = tersimpan.value(k);
                beli.append(BarisBeliDariOrder(o.kodebarang, o.namabarang, o.qty, o.idsatuan, o.hargabeli, c));
            }
            const QString nofaktur = SimpanBeliDariOrder(g.key(), beli, diterima, {true, tanggalSesuai}, c);
            // Each line is stamped with its purchase number, which also stops a later save from
            // buying it again.
            TandaiBarisOrder(jenisOrder, QStringLiteral("nofakturbeli"), nofaktur, g.value(), c);
            hasil.nofaktur.append(nofaktur);
        }
    }, c);
    return hasil;
}
