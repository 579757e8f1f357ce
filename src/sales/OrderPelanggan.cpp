/*
 * Keeps customer orders: saving, loading, posting and deleting them, and moving their lines
 * through statuses. Each call to the shared order code passes jenisOrder, which names the
 * orderpelanggan table, its idpelanggan column and tolakJual for refusals. Totals and checks reuse
 * the sale code by treating the order as a sale without an invoice (sebagaiJual).
 * SimpanStatusOrderPelanggan locks the changed lines and skips any that another user changed. It
 * then groups arriving lines into one purchase per supplier and delivered lines into one sale per
 * customer, and stamps each line with the document's number so that a later save does not buy or
 * sell it again. The last functions return SQL text for the order list, its details and the
 * report.
 */
#include "OrderPelanggan.h"

#include "DokumenStok.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "DiskonABC.h"
#include "StokBarang.h"
#include "TypeUnit.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// Never returns: each refusal that the shared order code raises through this callback becomes an
// EJualDitolak.
[[noreturn]] void tolakJual(const QString &pesan)
{
    throw EJualDitolak(pesan);
}

// Describes this kind of order to the shared order code: the orderpelanggan table keyed to
// customers by idpelanggan, refusals through tolakJual, the line columns listed, and the status
// "Belum Siap", which SimpanOrderPelanggan's INSERT also gives to new lines.
const TJenisOrder jenisOrder{QStringLiteral("orderpelanggan"), QStringLiteral("idpelanggan"), true, tolakJual, {},
                             {QStringLiteral("status"), QStringLiteral("tgldatang"), QStringLiteral("tgldikirim"),
                              QStringLiteral("idsupplier"), QStringLiteral("nofakturbeli"), QStringLiteral("nonotajual")},
                             QStringLiteral("Belum Siap")};

// The order as a sale without invoice number, term or warehouse.
TPenjualanBarang sebagaiJual(const TOrderPelanggan &o)
{
    TPenjualanBarang d;
    d.adaFaktur = false;
    // An order without a valid date is checked and totalled as dated 2000-01-01, so the sale code
    // always receives a valid date.
    d.tanggal = o.tanggal.date().isValid() ? o.tanggal.date() : QDate(2000, 1, 1);
    d.idpelanggan = o.idpelanggan;
    d.idkaryawan = o.idkaryawan;
    // The order has no term and no warehouse of its own, so the same fixed ids go to the sale
    // code's checks and totals for every order.
    d.idtermin = 1;
    d.idgudang = 1;
    d.diskpersen = o.diskpersen;
    d.disknilai = o.disknilai;
    d.diskabcnominal = o.diskabcnominal;
    d.pajakpersen = o.pajakpersen;
    for (const TBarisOrderJual &b : o.baris)
        d.baris.append(b);
    return d;
}

void cekBatasPiutang(const TOrderPelanggan &o, const TDecimal &total, TArConnection *c)
{
    // FOR UPDATE locks the customer's row, so two orders saved at the same time for one customer
    // are checked one after the other rather than both against the same old debt.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT COALESCE(maxpiutang,0), nama FROM pelanggan WHERE idpelanggan=%1 FOR UPDATE", {SqlKey(o.idpelanggan)}));
    // An unknown customer is not refused here.
    if (!q.next())
        return;
    const TDecimal batas = TDecimal::fromVariant(q.value(0));
    // A limit of zero or below, or NULL (which COALESCE turns into 0), means no limit. Example:
    // limit 1,000,000, existing debt 900,000 and order total 150,000 give 1,050,000, which exceeds
    // the limit, so the order is refused with the customer's name.
    if (batas <= TDecimal())
        return;
    if (total + PiutangPelanggan(o.idpelanggan, {}, c) > batas)
        throw EJualDitolak(PesanBatasPiutang(q.value(1).toString()));
}

} // namespace

TTotalOrderPelanggan HitungTotalOrderPelanggan(const TOrderPelanggan &o)
{
    // Works on a copy: every line gets its amounts from HitungBarisJual before HitungTotalJual, so
    // the totals start from computed lines.
    TPenjualanBarang d = sebagaiJual(o);
    for (TBarisJual &b : d.baris)
        HitungBarisJual(b);
    const TTotalJual t = HitungTotalJual(d);
    TTotalOrderPelanggan r;
    r.subtotal = t.subtotal;
    r.disknominal = t.disknominal;
    r.pajaknominal = t.pajaknominal;
    r.total = t.total;
    // The change never goes below zero. Paying 100,000 on a total of 85,000 gives 15,000; paying
    // 80,000 gives 0.
    r.kembalian = o.bayar > t.total ? o.bayar - t.total : TDecimal();
    return r;
}

TCheckJual CheckOrderPelanggan(const TOrderPelanggan &o)
{
    // Checked by the same rules as a sale, through the sale view of the order.
    return CheckJual(sebagaiJual(o));
}

std::pair<QVariant, QString> SupplierBarangOrder(const QString &kodebarang, TArConnection *connection)
{
    // Takes the supplier of the item's newest purchase, ordered by purchase date and then invoice
    // number, both descending. When the item was never bought, returns a null id with an empty
    // name.
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat(
        "SELECT b.idsupplier, s.nama FROM belidetail bd JOIN beli b ON b.nofaktur=bd.nofaktur "
        "JOIN supplier s ON s.idsupplier=b.idsupplier WHERE bd.kodebarang=%1 "
        "ORDER BY b.tanggal DESC, b.nofaktur DESC LIMIT 1", {SqlStr(kodebarang)}));
    if (!q.next())
        return {QVariant(), QString()};
    return {q.value(0), q.value(1).toString()};
}

QString SimpanOrderPelanggan(const TOrderPelanggan &order, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Runs on the order exactly as the caller passed it, before any empty line is dropped.
    const TCheckJual check = CheckOrderPelanggan(order);
    if (!check.ok())
        throw EArError(check.message);
    TOrderPelanggan o = order;
    o.baris.clear();
    // Lines without an item code are dropped, and each kept line gets its amounts computed. The
    // totals below therefore come from the kept lines only.
    for (TBarisOrderJual b : order.baris) {
        if (b.kodebarang.trimmed().isEmpty())
            continue;
        HitungBarisJual(b);
        o.baris.append(b);
    }
    const TTotalOrderPelanggan t = HitungTotalOrderPelanggan(o);
    QString hasil;
    // The checks, the numbering and all the writes run together as one RunTransaction on c.
    RunTransaction([&] {
        // An empty number means a new order. An existing order must still pass CekOrderBolehDiubah
        // before anything is written.
        const bool baru = o.nomor.isEmpty();
        if (!baru)
            CekOrderBolehDiubah(jenisOrder, o.nomor, c);
        // The credit limit is checked inside the transaction, under the customer lock, against the
        // total of the kept lines.
        cekBatasPiutang(o, t.total, c);
        // A new number is drawn inside the transaction, for the order's date.
        const QString nomor = baru ? GetNomorTransaksi(22, QStringLiteral("orderpelanggan"), QStringLiteral("nomor"),
                                                       o.tanggal.date(), QStringLiteral("tanggal"), c)
                                   : o.nomor;
        // The header takes the totals worked out before the transaction, including the change as
        // kembalian.
        TulisKepalaOrder(jenisOrder, nomor, o, o.idpelanggan, {t.subtotal, t.disknominal, t.pajaknominal, t.kembalian},
                         c);

        // rows and kode are built side by side, one entry per kept line and in the same order.
        QList<TSqlText> rows;
        QStringList kode;
        // Lines are renumbered from 1 in their kept order, so dropped empty lines leave no gaps in
        // nourut.
        int nourut = 0;
        for (const TBarisOrderJual &b : o.baris) {
            // For each value row, names and memos are cut to 50 characters, and a unit id of 0 or
            // below or an empty supplier is stored as NULL. The cost price is the item's current
            // hargapokok (0 for an unknown item), konsinyasi is 0 and the status starts as "Belum
            // Siap". %3 appears twice, so the item code feeds both its own column and the cost
            // lookup.
            rows.append(SqlFormat(
                "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,"
                "COALESCE((SELECT hargapokok FROM barang WHERE kodebarang=%3),0),0,'Belum Siap',%14)",
                {SqlStr(nomor), SqlInt(++nourut), SqlStr(b.kodebarang), SqlStr(b.namabarang.left(50)), SqlDec(b.qty),
                 b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull(), SqlDec(b.hargajual), SqlDec(b.diskpersen),
                 SqlDec(b.disknominal), SqlDec(b.disknilai),
                 SqlStr(DiskonABCTersimpan(b.diskabc)),
                 SqlDec(b.diskabcnominal), SqlStr(b.memo.left(50)),
                 KunciKosong(b.idsupplier) ? SqlNull() : SqlKey(b.idsupplier)}));
            kode.append(b.kodebarang);
        }
        // The status of each item's line is kept.
        GantiBarisOrder(jenisOrder, nomor,
                        rows.isEmpty() ? TSqlText()
                                       : TSqlText("INSERT INTO orderpelanggandetail (nomor, nourut, kodebarang, "
                                                  "namabarang, qty, idsatuan, hargajual, diskpersen, disknominal, "
                                                  "disknilai, diskabc, diskabcnominal, memo, hargapokok, konsinyasi, "
                                                  "status, idsupplier) VALUES ")
                                             + SqlJoin(rows, TSqlText(",")),
                        kode, c);
        // hasil is set only as the last step, after every write in the body has succeeded.
        hasil = nomor;
    }, c);
    return hasil;
}

TOrderPelanggan MuatOrderPelanggan(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // idbank and idjenisbayar of 0 are read as NULL. BacaKepalaOrder reads the columns from index
    // 8 on in exactly this order, so this SELECT list and that function must stay in step.
    QSqlQuery h = c->query(SqlFormat(
        "SELECT o.tanggal, o.perkiraantglsiap, o.idpelanggan, p.nama, p.alamat, p.idharga, o.idkaryawan, k.nama, "
        "o.diskpersen, o.disknilai, o.diskabc, o.diskabcnominal, o.pajakpersen, o.bayar, o.jenisbayar, o.nokartu, "
        "NULLIF(o.idbank,0), NULLIF(o.idjenisbayar,0), o.memo, o.iduser FROM orderpelanggan o "
        "LEFT JOIN pelanggan p ON p.idpelanggan=o.idpelanggan LEFT JOIN karyawan k ON k.idkaryawan=o.idkaryawan "
        "WHERE o.nomor=%1", {SqlStr(nomor)}));
    if (!h.next())
        TolakOrderTidakAda(jenisOrder, nomor);
    TOrderPelanggan o;
    o.nomor = nomor;
    o.tanggal = h.value(0).toDateTime();
    o.perkiraantglsiap = h.value(1).toDateTime();
    o.idpelanggan = h.value(2);
    o.namapelanggan = h.value(3).toString();
    o.alamat = h.value(4).toString();
    o.idharga = h.value(5);
    o.idkaryawan = h.value(6);
    o.namakaryawan = h.value(7).toString();
    BacaKepalaOrder(h, 8, o);
    // Reads the lines in nourut order. %2 is the unit-factor expression from FaktorSatuanSQL,
    // built over the line's unit, the item's base unit and the barang_satuan row bs.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT d.kodebarang, br.kode, d.namabarang, d.qty, d.idsatuan, st.satuan, "
        "%2, d.hargajual, d.diskpersen, d.disknilai, "
        "d.diskabc, d.diskabcnominal, d.memo, d.idsupplier, COALESCE(s.nama,'') FROM orderpelanggandetail d "
        "LEFT JOIN barang br ON br.kodebarang=d.kodebarang LEFT JOIN satuan st ON st.idsatuan=d.idsatuan "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=d.kodebarang AND bs.idsatuan_konv=d.idsatuan "
        "LEFT JOIN supplier s ON s.idsupplier=d.idsupplier WHERE d.nomor=%1 ORDER BY d.nourut",
        {SqlStr(nomor), FaktorSatuanSQL("d.idsatuan", "br.idsatuan", "bs")}));
    while (q.next()) {
        TBarisOrderJual b;
        b.kodebarang = q.value(0).toString();
        b.kode = q.value(1).toString();
        b.namabarang = q.value(2).toString();
        b.qty = TDecimal::fromVariant(q.value(3));
        b.idsatuan = q.value(4).toInt();
        b.satuan = q.value(5).toString();
        b.faktor = TDecimal::fromVariant(q.value(6));
        // A missing or non-positive factor becomes 1, which also keeps the division below from
        // dividing by zero.
        if (b.faktor <= TDecimal())
            b.faktor = 1;
        b.hargajual = TDecimal::fromVariant(q.value(7));
        // The price per base unit a later unit change prices the line from.
        b.hargajualtemp = b.hargajual / b.faktor;
        b.diskpersen = TDecimal::fromVariant(q.value(8));
        b.disknilai = TDecimal::fromVariant(q.value(9));
        b.diskabc = q.value(10).toString();
        b.diskabcnominal = TDecimal::fromVariant(q.value(11));
        b.memo = q.value(12).toString();
        b.idsupplier = q.value(13);
        b.supplier = q.value(14).toString();
        // The line's derived amounts are recomputed from the stored fields rather than read back
        // from the table.
        HitungBarisJual(b);
        o.baris.append(b);
    }
    return o;
}

// Posting, unposting and deleting are left to the shared order code, run with this kind of order.
void PostingOrderPelanggan(const QString &nomor, bool posting, TArConnection *connection)
{
    PostingOrder(jenisOrder, nomor, posting, connection);
}

void HapusOrderPelanggan(const QString &nomor, TArConnection *connection)
{
    HapusOrder(jenisOrder, nomor, connection);
}

QList<TBarisStatusOrderPelanggan> MuatStatusOrderPelanggan(const QDate &dari, const QDate &sampai,
                                                           const QString &status, TArConnection *connection)
{
    // Returns the lines of orders dated within the range whose status exactly equals status. The
    // cost price comes back as hargabeli, and NULL document numbers come back as empty strings.
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat(
        "SELECT otd.nomor, otd.nourut, ot.idpelanggan, otd.idsupplier, otd.kodebarang, otd.namabarang, otd.qty, "
        "otd.hargapokok, otd.hargajual, COALESCE(otd.nofakturbeli,''), COALESCE(otd.nonotajual,''), otd.status, "
        "COALESCE(s.nama,''), COALESCE(st.satuan,'') "
        "FROM orderpelanggandetail otd JOIN orderpelanggan ot ON ot.nomor=otd.nomor "
        "LEFT JOIN supplier s ON s.idsupplier=otd.idsupplier LEFT JOIN satuan st ON st.idsatuan=otd.idsatuan "
        "WHERE DATE(ot.tanggal) BETWEEN %1 AND %2 AND otd.status=%3 ORDER BY otd.nomor, otd.nourut",
        {SqlDate(dari), SqlDate(sampai), SqlStr(status)}));
    QList<TBarisStatusOrderPelanggan> list;
    while (q.next()) {
        TBarisStatusOrderPelanggan b;
        b.nomor = q.value(0).toString();
        b.nourut = q.value(1).toInt();
        b.idpelanggan = q.value(2);
        b.idsupplier = q.value(3);
        b.kodebarang = q.value(4).toString();
        b.namabarang = q.value(5).toString();
        b.qty = TDecimal::fromVariant(q.value(6));
        b.hargabeli = TDecimal::fromVariant(q.value(7));
        b.hargajual = TDecimal::fromVariant(q.value(8));
        b.nofakturbeli = q.value(9).toString();
        b.nonotajual = q.value(10).toString();
        // statusSblm keeps the status as read. SimpanStatusOrderPelanggan skips the line when the
        // stored status no longer equals it.
        b.status = b.statusSblm = q.value(11).toString();
        b.supplier = q.value(12).toString();
        b.satuan = q.value(13).toString();
        list.append(b);
    }
    return list;
}

TCheckResult CheckPengirimanOrder(const TPengirimanOrder &k)
{
    // Only the receiving employee and the warehouse are checked.
    return CheckPenerima(k.idkaryawan, k.idgudang);
}

namespace {

// An order line as stored, read under lock.
struct TBarisOrderTerkunci
{
    int idpelanggan = 0;
    QVariant idsupplier;
    QString kodebarang;
    QString namabarang;
    TDecimal qty;
    int idsatuan = 0;
    TDecimal hargapokok;
    QString status;
    QString nofakturbeli;
    QString nonotajual;
};

// Locks every changed line with FOR UPDATE in a single query. A line that is no longer stored is
// simply absent from the map. An empty input returns an empty map without querying.
QMap<TKunciBaris, TBarisOrderTerkunci> kunciBaris(const QList<TBarisStatusOrderPelanggan> &baris, TArConnection *c)
{
    QMap<TKunciBaris, TBarisOrderTerkunci> hasil;
    if (baris.isEmpty())
        return hasil;
    QSqlQuery q = c->query(
        TSqlText("SELECT otd.nomor, otd.nourut, ot.idpelanggan, otd.idsupplier, otd.kodebarang, otd.namabarang, "
                 "otd.qty, otd.idsatuan, otd.hargapokok, otd.status, COALESCE(otd.nofakturbeli,''), "
                 "COALESCE(otd.nonotajual,'') FROM orderpelanggandetail otd "
                 "JOIN orderpelanggan ot ON ot.nomor=otd.nomor WHERE ")
        + SyaratKunciBaris(KunciBarisOrder(baris), QStringLiteral("otd"))
        + TSqlText(" ORDER BY otd.nomor, otd.nourut FOR UPDATE"));
    while (q.next()) {
        TBarisOrderTerkunci b;
        b.idpelanggan = q.value(2).toInt();
        b.idsupplier = q.value(3);
        b.kodebarang = q.value(4).toString();
        b.namabarang = q.value(5).toString();
        b.qty = TDecimal::fromVariant(q.value(6));
        b.idsatuan = q.value(7).toInt();
        b.hargapokok = TDecimal::fromVariant(q.value(8));
        b.status = q.value(9).toString();
        b.nofakturbeli = q.value(10).toString();
        b.nonotajual = q.value(11).toString();
        // Keyed by order number and line number, the same key the caller builds from each changed
        // row.
        hasil.insert({q.value(0).toString(), q.value(1).toInt()}, b);
    }
    return hasil;
}

// Statuses where the goods came from a supplier and need a purchase. "Dikirim Langsung" is not
// among them, so it needs no supplier.
bool dibeli(const QString &s)
{
    return s == QLatin1String("Datang") || s == QLatin1String("Dikirim");
}

// Statuses where the goods reached the customer and need a sale: both kinds of delivery.
bool dijual(const QString &s)
{
    return s == QLatin1String("Dikirim") || s == QLatin1String("Dikirim Langsung");
}

// A delivered order line as a sale line: the order's unit with its factor
// and the window's selling price.
TBarisJual barisJual(const TBarisOrderTerkunci &o, const TDecimal &hargajual, TArConnection *c)
{
    // The unit, its name and its factor come from the purchase-line builder. A zero price is
    // passed because only the unit is used here.
    const TBarisBeli dasar = BarisBeliDariOrder(o.kodebarang, o.namabarang, o.qty, o.idsatuan, TDecimal(), c);
    TBarisJual b;
    b.kodebarang = b.kode = o.kodebarang;
    b.namabarang = o.namabarang;
    b.qty = o.qty;
    b.idsatuan = dasar.idsatuan;
    b.satuan = dasar.satuan;
    b.faktor = dasar.faktor;
    b.hargajual = b.hargaasli = hargajual;
    // Example: a price of 30,000 for a unit with factor 6 gives a base-unit price of 5,000.
    b.hargajualtemp = hargajual / dasar.faktor;
    b.diskabc = QStringLiteral("0+0+0");
    b.memo = QStringLiteral("penjualan dari order pelanggan");
    return b;
}

} // namespace

THasilStatusOrderPelanggan SimpanStatusOrderPelanggan(const QList<TBarisStatusOrderPelanggan> &baris,
                                                      const TPengirimanOrder &kirim, const QDate &tanggalSesuai,
                                                      const TOpsiSimpanJual &opsi, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The receiver is checked before the transaction. Only rows whose berubah() is true are read
    // or written.
    const TCheckResult check = CheckPengirimanOrder(kirim);
    if (!check.ok())
        throw EArError(check.message);
    QList<TBarisStatusOrderPelanggan> berubah;
    for (const TBarisStatusOrderPelanggan &b : baris) {
        if (b.berubah())
            berubah.append(b);
    }
    THasilStatusOrderPelanggan hasil;
    // hasil is emptied at the start of the body, so each run of the body starts without numbers
    // from an earlier run.
    RunTransaction([&] {
        hasil = {};
        const QMap<TKunciBaris, TBarisOrderTerkunci> tersimpan = kunciBaris(berubah, c);
        // Lines are grouped first and documents written afterwards, so each save makes one
        // purchase per supplier and one sale per customer.
        QMap<int, QList<TKunciBaris>> beli;                          // per supplier
        QMap<int, QList<std::pair<TKunciBaris, TDecimal>>> jual;     // per customer, with the price
        for (const TBarisStatusOrderPelanggan &b : berubah) {
            const TKunciBaris kunci{b.nomor, b.nourut};
            const auto it = tersimpan.constFind(kunci);
            // A line that is gone, or that someone else changed since it was read, is counted in
            // dilewati and left as stored. Example: a line read as "Belum Siap" that another user
            // has meanwhile set to "Datang" is skipped.
            if (it == tersimpan.constEnd() || it->status != b.statusSblm) {
                ++hasil.dilewati;
                continue;
            }
            const bool datang = dibeli(b.status);
            const bool kirimBarang = dijual(b.status);
            // tgldatang is set only for "Datang" and "Dikirim", and tgldikirim only for the two
            // delivered statuses. Every other status writes NULL to the date it does not need.
            c->exec(SqlFormat("UPDATE orderpelanggandetail SET status=%1, tgldatang=%2, tgldikirim=%3 "
                              "WHERE nomor=%4 AND nourut=%5",
                              {SqlStr(b.status), datang ? SqlDateTime(kirim.tglditerima) : SqlNull(),
                               kirimBarang ? SqlDateTime(kirim.tgldikirim) : SqlNull(),
                               SqlStr(b.nomor), SqlInt(b.nourut)}));
            // A line is bought only once: a line that already has nofakturbeli keeps it, even when
            // set to an arriving status again. An arriving line without a known supplier stops the
            // whole save with EJualDitolak.
            if (datang && it->nofakturbeli.isEmpty()) {
                if (KunciKosong(it->idsupplier))
                    throw EJualDitolak(QStringLiteral("Barang %1 (order %2 baris %3) belum pernah dibeli, "
                                                      "pemasoknya tidak diketahui. Beli barang ini dari pemasok "
                                                      "atau pilih status \"Dikirim Langsung\".")
                                           .arg(it->namabarang, b.nomor)
                                           .arg(b.nourut));
                beli[it->idsupplier.toInt()].append(kunci);
            }
            // Likewise a line is sold only once. The price is the one from the window's row, not a
            // stored one.
            if (kirimBarang && it->nonotajual.isEmpty())
                jual[it->idpelanggan].append({kunci, b.hargajual});
        }
        // All purchases in this save are received with the same employee, warehouse, arrival time
        // and user.
        const TTerimaOrder diterima{kirim.idkaryawan, kirim.idgudang, kirim.tglditerima, kirim.iduser};
        for (auto g = beli.constBegin(); g != beli.constEnd(); ++g) {
            QList<TBarisBeli> barisBeli;
            for (const TKunciBaris &k : g.value()) {
                const TBarisOrderTerkunci &o = tersimpan.value(k);
                // Purchase lines take the order line's unit and its stored cost price.
                barisBeli.append(BarisBeliDariOrder(o.kodebarang, o.namabarang, o.qty, o.idsatuan, o.hargapokok, c));
            }
            const QString nofaktur = SimpanBeliDariOrder(g.key(), barisBeli, diterima, {false, tanggalSesuai}, c);
            // Stamping each purchase's number on its lines is what makes a later save skip buying
            // them again.
            TandaiBarisOrder(jenisOrder, QStringLiteral("nofakturbeli"), nofaktur, g.value(), c);
            hasil.nofakturbeli.append(nofaktur);
        }
        for (auto g = jual.constBegin(); g != jual.constEnd(); ++g) {
            TPenjualanBarang d;
            d.adaFaktur = false;
            // The sale is dated at the delivery time and falls due the same day, with term 1 and
            // the delivery's employee, warehouse and user.
            d.tanggal = kirim.tgldikirim.date();
            d.jam = kirim.tgldikirim.time();
            d.jatuhtempo = d.tanggal;
            d.idkaryawan = kirim.idkaryawan;
            d.idpelanggan = g.key();
            d.idtermin = 1;
            d.idgudang = kirim.idgudang;
            d.memo = MemoJualDariOrder;
            d.iduser = kirim.iduser;
            QList<TKunciBaris> kunci;
            for (const auto &[k, harga] : g.value()) {
                d.baris.append(barisJual(tersimpan.value(k), harga, c));
                kunci.append(k);
            }
            // Each sale uses its own copy of the caller's options, with tanggalSesuai taken from
            // this call.
            TOpsiSimpanJual o = opsi;
            o.tanggalSesuai = tanggalSesuai;
            // Delivered goods may take the stock below zero.
            o.batasStok = false;
            const QString nonota = SimpanJual(d, o, c).nonota;
            // Stamping the sale's number on the sold lines keeps a later save from selling them
            // again.
            TandaiBarisOrder(jenisOrder, QStringLiteral("nonotajual"), nonota, kunci, c);
            hasil.nonotajual.append(nonota);
        }
    }, c);
    return hasil;
}

namespace {

// Shared WHERE for the order list and the report: the calendar date of op.tanggal within dari to
// sampai inclusive.
TSqlText rentangOrder(const QDate &dari, const QDate &sampai)
{
    return SqlFormat(" WHERE DATE(op.tanggal) BETWEEN %1 AND %2", {SqlDate(dari), SqlDate(sampai)});
}

} // namespace

// Here total is the subtotal less the three discounts, without tax, and bayar is the payment less
// the change. Orders are listed newest first.
QString DataOrderPelangganSQL(const QDate &dari, const QDate &sampai)
{
    return (TSqlText("SELECT op.nomor, op.tanggal, op.perkiraantglsiap, op.posting, op.posting_ak, op.nojurnal, "
                     "op.memo, op.brgsiap, op.tglbrgsiap, op.brgdijual, op.tglbrgdijual, p.nama AS namapelanggan, "
                     "p.alamat AS alamatpelanggan, p.telp AS telppelanggan, "
                     "op.diskabcnominal+op.disknilai+op.disknominal AS disktotal, op.subtotal, "
                     "op.subtotal-(op.diskabcnominal+op.disknilai+op.disknominal) AS total, "
                     "op.bayar-op.kembalian AS bayar, op.jenisbayar "
                     "FROM orderpelanggan op LEFT JOIN pelanggan p ON p.idpelanggan=op.idpelanggan")
            + rentangOrder(dari, sampai) + TSqlText(" ORDER BY op.tanggal DESC, op.nomor DESC"))
        .text();
}

// The line subtotal is qty times the price after the three line discounts. NULL document numbers
// stay NULL here, unlike in MuatStatusOrderPelanggan.
QString DetailOrderPelangganSQL(const QString &nomor)
{
    return SqlFormat("SELECT d.nomor, d.nourut, br.kode, d.kodebarang, d.namabarang, d.qty, st.satuan, d.hargajual, "
                     "d.qty*(d.hargajual-d.disknilai-d.diskabcnominal-d.disknominal) AS subtotal, d.status, "
                     "d.nofakturbeli, d.nonotajual FROM orderpelanggandetail d "
                     "LEFT JOIN barang br ON br.kodebarang=d.kodebarang "
                     "LEFT JOIN satuan st ON st.idsatuan=d.idsatuan WHERE d.nomor=%1 ORDER BY d.nourut",
                     {SqlStr(nomor)})
        .text();
}

QString LaporanOrderPelangganSQL(const QDate &dari, const QDate &sampai)
{
    // Returns one row per order line with the header repeated. total here adds tax, unlike the
    // list's total. The inner JOIN leaves out orders that have no lines.
    return (TSqlText("SELECT op.nomor, op.tanggal, op.perkiraantglsiap, op.subtotal, op.diskpersen, op.disknominal, "
                     "op.disknilai, op.diskabc, op.diskabcnominal, op.pajakpersen, op.pajaknominal, "
                     "op.subtotal-(op.diskabcnominal+op.disknilai+op.disknominal)+op.pajaknominal AS total, "
                     "op.bayar, op.kembalian, op.jenisbayar, op.memo, op.posting, p.nama AS namapelanggan, "
                     "p.noktp, p.alamat AS alamatpelanggan, k.nama AS namakaryawan, br.kode, d.namabarang, d.qty, "
                     "st.satuan, d.hargajual, d.diskpersen AS diskpersendtl, d.disknilai AS disknilaidtl, "
                     "d.diskabc AS diskabcdtl, d.disknominal AS disknominaldtl, "
                     "d.diskabcnominal AS diskabcnominaldtl, "
                     "d.qty*(d.hargajual-d.disknilai-d.diskabcnominal-d.disknominal) AS subtotaldtl "
                     "FROM orderpelanggan op JOIN orderpelanggandetail d ON d.nomor=op.nomor "
                     "LEFT JOIN pelanggan p ON p.idpelanggan=op.idpelanggan "
                     "LEFT JOIN karyawan k ON k.idkaryawan=op.idkaryawan "
                     "LEFT JOIN barang br ON br.kodebarang=d.kodebarang "
                     "LEFT JOIN satuan st ON st.idsatuan=d.idsatuan")
            + rentangOrder(dari, sampai) + TSqlText(" ORDER BY op.tanggal, op.nomor, d.nourut"))
        .text();
}
