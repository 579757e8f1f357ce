#include "PenyesuaianHargaPokok.h"

#include "DokumenStok.h"
#include "StokBarang.h"

#include "ArColumnLimits.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "ArTransaction.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The unit factor of line d as the stock-card routines convert it when they
// write layers (so that a replayed layer equals the posted one).
TSqlText faktor()
{
    return FaktorSatuanSQL("d.idsatuan", "b.idsatuan", "s");
}
const TSqlText kSatuan("LEFT JOIN barang b ON b.kodebarang=d.kodebarang "
                       "LEFT JOIN barang_satuan s ON s.kodebarang=d.kodebarang AND s.idsatuan_konv=d.idsatuan");

// Upserts layers (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) from
// a SELECT: a layer that exists grows by the quantity at the quantity-
// weighted mean cost (hpp is set before qtybrg, which it reads).
void tulisLayer(const TSqlText &select, TArConnection *c)
{
    c->exec("INSERT INTO `barang_hpp` (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang, qtypakai, qtypakaidulu, "
            "habis, tglhabis) SELECT x.*, 0, 0, 0, NULL FROM (" + select + ") x "
            "ON DUPLICATE KEY UPDATE hpp=IFNULL((hpp*qtybrg+VALUES(hpp)*VALUES(qtybrg))/NULLIF(qtybrg+VALUES(qtybrg),0), "
            "VALUES(hpp)), "
            "qtybrg=qtybrg+VALUES(qtybrg), habis=0, tglhabis=NULL");
}

QDate tanggalTerakhir(TArConnection *c)
{
    QSqlQuery q = c->query(TSqlText(
        "SELECT DATE(GREATEST(IFNULL((SELECT MAX(tanggal) FROM jual WHERE posting=1),'1000-01-01'), "
        "IFNULL((SELECT MAX(tanggal) FROM beli WHERE posting=1),'1000-01-01'), "
        "IFNULL((SELECT MAX(tanggal) FROM stoktaking WHERE posting=1),'1000-01-01'), "
        "IFNULL((SELECT MAX(tanggal) FROM mutasistok WHERE posting=1),'1000-01-01'), "
        "IFNULL((SELECT MAX(tanggal) FROM returjual WHERE posting=1),'1000-01-01'), "
        "IFNULL((SELECT MAX(tanggal) FROM returbeli WHERE posting=1),'1000-01-01'), "
        "IFNULL((SELECT MAX(tanggal) FROM barang_hpp),'1000-01-01'), "
        "IFNULL((SELECT MAX(tanggal) FROM barang_hpp_pakai),'1000-01-01'), "
        "IFNULL((SELECT MAX(tanggal) FROM barang_hpp_minus),'1000-01-01')))"));
    return q.next() ? q.value(0).toDate() : QDate();
}

// A quantity per item and warehouse.
struct TJumlahBarang
{
    QString kode;
    int gudang;
    TDecimal jumlah;
};

// The rows (item, warehouse, quantity) of a query.
QList<TJumlahBarang> bacaJumlah(const TSqlText &sql, TArConnection *c)
{
    QList<TJumlahBarang> rows;
    QSqlQuery q = c->query(sql);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toInt(), TDecimal::fromVariant(q.value(2))});
    return rows;
}

// Hands `jumlah` back to the rows (notrans, quantity held) of a query, in
// its order, each up to what it holds: what each gives back.
QList<std::pair<QString, TDecimal>> bagiKembali(const TSqlText &sql, TDecimal jumlah, TArConnection *c)
{
    QList<std::pair<QString, TDecimal>> rows;
    QSqlQuery q = c->query(sql);
    while (q.next() && jumlah > TDecimal()) {
        const TDecimal had = TDecimal::fromVariant(q.value(1));
        const TDecimal back = had < jumlah ? had : jumlah;
        rows.append({q.value(0).toString(), back});
        jumlah -= back;
    }
    return rows;
}

// Per item and warehouse the layers' settled quantity equals the
// shortfalls' settled part. After the range's layers and shortfalls are
// gone, what the rest carries of settlements with them is handed back,
// newest first: shortfalls before the range open again (the replay settles
// them anew with the range's stock), layers stop carrying settlements of
// shortfalls the replay writes again.
void lepasPelunasan(TArConnection *c)
{
    // Each: the layers' settled quantity less the shortfalls'.
    const QList<TJumlahBarang> keys = bacaJumlah(TSqlText(
        "SELECT kodebarang, idgudang, SUM(l)-SUM(m) FROM ("
        "SELECT kodebarang, idgudang, qtypakaidulu l, 0 m FROM `barang_hpp` WHERE qtypakaidulu<>0 "
        "UNION ALL SELECT kodebarang, idgudang, 0, qtydisesuaikan FROM `barang_hpp_minus` WHERE qtydisesuaikan<>0"
        ") x GROUP BY kodebarang, idgudang HAVING SUM(l)<>SUM(m)"), c);
    for (const TJumlahBarang &k : keys) {
        const bool layer = k.jumlah > TDecimal();
        const TSqlText sql = layer
            ? SqlFormat("SELECT notrans, qtypakaidulu FROM `barang_hpp` WHERE kodebarang=%1 AND idgudang=%2 AND "
                        "qtypakaidulu>0 ORDER BY tanggal DESC, notrans DESC", {SqlStr(k.kode), SqlInt(k.gudang)})
            : SqlFormat("SELECT notrans, qtydisesuaikan FROM `barang_hpp_minus` WHERE kodebarang=%1 AND idgudang=%2 "
                        "AND qtydisesuaikan>0 ORDER BY tanggal DESC, notrans DESC", {SqlStr(k.kode), SqlInt(k.gudang)});
        for (const auto &[notrans, back] : bagiKembali(sql, layer ? k.jumlah : -k.jumlah, c)) {
            const TSqlText where = SqlFormat(" WHERE notrans=%1 AND kodebarang=%2 AND idgudang=%3",
                                             {SqlStr(notrans), SqlStr(k.kode), SqlInt(k.gudang)});
            c->exec(layer ? SqlFormat("UPDATE `barang_hpp` SET qtypakaidulu=qtypakaidulu-%1, habis=0, tglhabis=NULL",
                                      {SqlDec(back)}) + where
                          : SqlFormat("UPDATE `barang_hpp_minus` SET qtydisesuaikan=qtydisesuaikan-%1, disesuaikan=0, "
                                      "tgldisesuaikan=NULL", {SqlDec(back)}) + where);
        }
    }
}

// Per item and warehouse the layers' taken quantity equals the slices'.
// Unposting gives back to the newest used layers rather than to those its
// slices name, so a slice of the range may name a layer that no longer
// holds what it took while another does: after the range's slices are gone
// and given back to the layers they name, what the layers still carry
// beyond the slices left goes back to the newest used layers.
void lepasPemakaian(TArConnection *c)
{
    const QList<TJumlahBarang> keys = bacaJumlah(TSqlText(
        "SELECT kodebarang, idgudang, SUM(l)-SUM(s) FROM ("
        "SELECT kodebarang, idgudang, qtypakai l, 0 s FROM `barang_hpp` WHERE qtypakai<>0 "
        "UNION ALL SELECT kodebarang, idgudang, 0, qtypakai FROM `barang_hpp_pakai`"
        ") x GROUP BY kodebarang, idgudang HAVING SUM(l)>SUM(s)"), c);
    for (const TJumlahBarang &k : keys) {
        const TSqlText sql = SqlFormat("SELECT notrans, qtypakai FROM `barang_hpp` WHERE kodebarang=%1 AND "
                                       "idgudang=%2 AND qtypakai>0 ORDER BY tanggal DESC, notrans DESC",
                                       {SqlStr(k.kode), SqlInt(k.gudang)});
        for (const auto &[notrans, back] : bagiKembali(sql, k.jumlah, c))
            c->exec(SqlFormat("UPDATE `barang_hpp` SET qtypakai=qtypakai-%1, habis=0, tglhabis=NULL WHERE notrans=%2 "
                              "AND kodebarang=%3 AND idgudang=%4",
                              {SqlDec(back), SqlStr(notrans), SqlStr(k.kode), SqlInt(k.gudang)}));
    }
}

// The posted documents of one day, each kind in the order of its replay.
struct THari
{
    QStringList taking;
    QStringList beli;
    QStringList mutasi;
    QStringList returjual;
    QStringList jual;
    QStringList returbeli;

    bool operator==(const THari &) const = default;
};

TSqlText daftar(const QStringList &numbers)
{
    QList<TSqlText> quoted;
    for (const QString &n : numbers)
        quoted.append(SqlStr(n));
    return "(" + SqlJoin(quoted, ",") + ")";
}

class TReplay
{
public:
    TReplay(const QDate &dari, const QDate &sampai, NMetodeHPP metode, const TLaporHargaPokok &lapor,
            TArConnection *c)
        : m_dari(dari), m_sampai(sampai), m_metode(metode), m_lapor(lapor), m_c(c)
    {
    }

    void jalankan()
    {
        kunciSemua();
        const QDate batas = BatasRentangHargaPokok(m_dari, m_sampai, m_c);
        if (batas.isValid())
            throw ERentangHargaPokok(batas);
        const QDate awal = AwalRentangHargaPokok(m_dari, m_sampai, m_c);
        if (awal.isValid())
            throw ERentangHargaPokok::mulai(awal);
        if (m_dari <= m_sampai) {
            // A document posted elsewhere while the range is cleared (one
            // whose stock rows did not exist to be locked) may have kept its
            // layers and would be replayed on top of them: the documents are
            // read before and after, and the run stops when they differ.
            muat();
            const QHash<QDate, THari> sebelum = m_hari;
            kosongkan();
            lapor(0, 0);
            m_hari.clear();
            muat();
            if (m_hari != sebelum)
                throw EArError(QStringLiteral("Dokumen stok baru tersimpan di komputer lain selama penyesuaian. "
                                              "Silakan ulangi penyesuaian."));
            m_progres.jumlahHari = int(m_dari.daysTo(m_sampai)) + 1;
            for (QDate hari = m_dari; hari <= m_sampai; hari = hari.addDays(1)) {
                ++m_progres.hari;
                ulangHari(hari, m_hari.value(hari));
            }
        }
        BangunStokAkhir(m_c);
    }

private:
    // Every stock row, so that no workstation posts into what is rebuilt.
    void kunciSemua()
    {
        QList<std::pair<QString, int>> rows;
        QSqlQuery q = m_c->query(TSqlText("SELECT kodebarang, idgudang FROM stokakhir UNION "
                                          "SELECT kodebarang, idgudang FROM barang_stok"));
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toInt()});
        KunciStokAkhir(rows, m_c);
    }

    void kosongkan()
    {
        const TSqlText range = SqlFormat("tanggal BETWEEN %1 AND %2", {SqlDate(m_dari), SqlDate(m_sampai)});
        m_c->exec("DELETE FROM `barang_hpp` WHERE " + range);
        m_c->exec("DELETE FROM `barang_hpp_minus` WHERE " + range);
        // What the range's slices took from layers outside it goes back to
        // those layers.
        m_c->exec("UPDATE `barang_hpp` bh JOIN (SELECT notrans, kodebarang, idgudang, SUM(qtypakai) qty "
                  "FROM `barang_hpp_pakai` WHERE " + range + " GROUP BY notrans, kodebarang, idgudang) bhp "
                  "ON bh.notrans=bhp.notrans AND bh.kodebarang=bhp.kodebarang AND bh.idgudang=bhp.idgudang "
                  "SET bh.qtypakai=GREATEST(bh.qtypakai-bhp.qty, 0), bh.habis=0, bh.tglhabis=NULL");
        m_c->exec("DELETE FROM `barang_hpp_pakai` WHERE " + range);
        lepasPemakaian(m_c);
        lepasPelunasan(m_c);
    }

    // The posted documents of the range by day, one query per kind.
    void muat()
    {
        const TSqlText range = SqlFormat("h.tanggal >= %1 AND h.tanggal < %2 + INTERVAL 1 DAY AND h.posting=1",
                                         {SqlDate(m_dari), SqlDate(m_sampai)});
        const auto read = [&](const TSqlText &key, const TSqlText &table, QStringList THari::*list) {
            QSqlQuery q = m_c->query(SqlFormat("SELECT h.%1, DATE(h.tanggal) FROM %2 h WHERE ", {key, table}) + range
                                     + SqlFormat(" ORDER BY h.tanggal, h.%1", {key}));
            while (q.next())
                (m_hari[q.value(1).toDate()].*list).append(q.value(0).toString());
        };
        read("nostoktaking", "stoktaking", &THari::taking);
        read("nofaktur", "beli", &THari::beli);
        read("nomutasistok", "mutasistok", &THari::mutasi);
        read("noreturjual", "returjual", &THari::returjual);
        read("nonota", "jual", &THari::jual);
        read("noreturbeli", "returbeli", &THari::returbeli);
    }

    void lapor(int dokumen, int jumlah)
    {
        m_progres.dokumen = dokumen;
        m_progres.jumlahDokumen = jumlah;
        if (m_lapor)
            m_lapor(m_progres);
    }

    // Runs f for each number, reporting the step's progress.
    template<class F>
    void langkah(const QStringList &numbers, F &&f)
    {
        for (int i = 0; i < numbers.size(); ++i) {
            f(numbers.at(i));
            lapor(i + 1, int(numbers.size()));
        }
    }

    void ambil(NDokumenStok jenis, const QString &no, const TOpsiPakai &opsi)
    {
        const TDokumenStok dokumen = BacaBarisDokumenStok(jenis, no, m_c);
        if (!dokumen.baris.isEmpty())
            PostPakaiHargaPokok(dokumen, opsi, m_c);
    }

    void ulangHari(const QDate &hari, const THari &h)
    {
        lapor(0, 0);

        // Stock-takings: layers of the positive lines, settlements, then the
        // negative lines taken from the layers.
        if (!h.taking.isEmpty()) {
            tulisLayer("SELECT d.nostoktaking, d.kodebarang, DATE(h.tanggal), d.qty*" + faktor() + ", d.harga/"
                       + faktor() + ", d.idgudang FROM stoktaking_detail d JOIN stoktaking h "
                       "ON h.nostoktaking=d.nostoktaking " + kSatuan + " WHERE d.qty>0 AND d.nostoktaking IN "
                       + daftar(h.taking), m_c);
            langkah(h.taking, [&](const QString &no) { PostPenyesuaianMinus(no, hari, m_c); });
            langkah(h.taking, [&](const QString &no) { ambil(dsPenyesuaian, no, TOpsiPakai(jtPenyesuaian)); });
        }

        // Purchases: layers at the net price.
        if (!h.beli.isEmpty()) {
            tulisLayer("SELECT h.nofaktur, d.kodebarang, DATE(h.tanggal), d.qty*" + faktor()
                       + ", (d.hargabeli-IFNULL(d.disknominal,0)-IFNULL(d.disknilai,0)-IFNULL(d.diskabcnominal,0))/"
                       + faktor() + ", h.idgudang FROM belidetail d JOIN beli h ON h.nofaktur=d.nofaktur " + kSatuan
                       + " WHERE d.nofaktur IN " + daftar(h.beli), m_c);
        }

        langkah(h.mutasi, [&](const QString &no) { ambil(dsMutasi, no, TOpsiPakai()); });
        langkah(h.beli, [&](const QString &no) { PostPenyesuaianMinus(no, hari, m_c); });

        // Sales returns: layers at the net price of the sold lines of the
        // item, weighted by their quantity (per base unit); without such a
        // line at the item's cost. Each then settles shortfalls, as its
        // posting does.
        if (!h.returjual.isEmpty()) {
            tulisLayer("SELECT h.noreturjual, d.kodebarang, DATE(h.tanggal), d.qty*" + faktor()
                       + ", IFNULL((SELECT SUM(j.qty*(j.hargajual-IFNULL(j.disknominal,0)-IFNULL(j.disknilai,0)"
                         "-IFNULL(j.diskabcnominal,0))) / NULLIF(SUM(j.qty*"
                       + FaktorSatuanSQL("j.idsatuan", "b.idsatuan", "js")
                       + "), 0) FROM jualdetail j "
                         "LEFT JOIN barang_satuan js ON js.kodebarang=j.kodebarang AND js.idsatuan_konv=j.idsatuan "
                         "WHERE j.nonota=h.nonota AND j.kodebarang=d.kodebarang), b.hargapokok), h.idgudangretur "
                         "FROM returjual_detail d JOIN returjual h ON h.noreturjual=d.noreturjual " + kSatuan
                       + " WHERE d.noreturjual IN " + daftar(h.returjual), m_c);
            langkah(h.returjual, [&](const QString &no) { PostPenyesuaianMinus(no, hari, m_c); });
        }

        langkah(h.jual, [&](const QString &no) { ambil(dsPenjualan, no, TOpsiPakai(jtPenjualan, true, m_metode)); });
        langkah(h.returbeli, [&](const QString &no) { ambil(dsReturBeli, no, TOpsiPakai(jtReturBeli)); });
    }

    QDate m_dari;
    QDate m_sampai;
    NMetodeHPP m_metode;
    const TLaporHargaPokok &m_lapor;
    TArConnection *m_c;
    TProgresHargaPokok m_progres;
    QHash<QDate, THari> m_hari;
};

} // namespace

ERentangHargaPokok::ERentangHargaPokok(const QDate &sampai)
    : EArError(QStringLiteral("Dokumen setelah tanggal akhir sudah memakai atau melunasi stok dari rentang ini.\r\n"
                              "Rentang harus diperpanjang sampai ")
               + sampai.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("."))
    , m_sampai(sampai)
{
}

ERentangHargaPokok::ERentangHargaPokok(const QString &message, const QDate &dari)
    : EArError(message)
    , m_dari(dari)
{
}

ERentangHargaPokok ERentangHargaPokok::mulai(const QDate &dari)
{
    return ERentangHargaPokok(QStringLiteral("Dokumen sebelum tanggal awal sudah memakai stok dari rentang ini.\r\n"
                                             "Rentang harus dimulai dari ")
                                  + dari.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("."),
                              dari);
}

QDate BatasRentangHargaPokok(const QDate &dari, const QDate &sampai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (dari > sampai)
        return {};
    const TSqlText d1 = SqlDate(dari);
    const TSqlText d2 = SqlDate(sampai);
    // Slices after the range from layers of the range; settlements between
    // layers and shortfalls of one item and warehouse of which one lies in
    // the range and the other after it.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT EXISTS(SELECT 1 FROM `barang_hpp_pakai` p WHERE p.tanggal > %2 AND p.tglbrgmasuk BETWEEN %1 AND %2) "
        "OR EXISTS(SELECT 1 FROM `barang_hpp_pakai` p JOIN `barang_hpp` h ON h.notrans=p.notrans AND "
        "h.kodebarang=p.kodebarang AND h.idgudang=p.idgudang WHERE p.tanggal > %2 AND h.tanggal BETWEEN %1 AND %2) "
        "OR EXISTS(SELECT 1 FROM `barang_hpp` h JOIN `barang_hpp_minus` m ON m.kodebarang=h.kodebarang AND "
        "m.idgudang=h.idgudang WHERE h.qtypakaidulu>0 AND m.qtydisesuaikan>0 AND "
        "((h.tanggal BETWEEN %1 AND %2 AND m.tanggal > %2) OR (h.tanggal > %2 AND m.tanggal BETWEEN %1 AND %2)))",
        {d1, d2}));
    if (!q.next() || q.value(0).toInt() == 0)
        return {};
    const QDate last = tanggalTerakhir(c);
    return last > sampai ? last : QDate();
}

QDate AwalRentangHargaPokok(const QDate &dari, const QDate &sampai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (dari > sampai)
        return {};
    // Slices dated before the range from its layers; each earlier start
    // brings older layers in, whose slices are looked for again.
    QDate awal = dari;
    for (;;) {
        QSqlQuery q = c->query(SqlFormat(
            "SELECT LEAST(IFNULL((SELECT MIN(p.tanggal) FROM `barang_hpp_pakai` p WHERE p.tanggal < %1 AND "
            "p.tglbrgmasuk BETWEEN %1 AND %2),'9999-12-31'), IFNULL((SELECT MIN(p.tanggal) FROM `barang_hpp_pakai` p "
            "JOIN `barang_hpp` h ON h.notrans=p.notrans AND h.kodebarang=p.kodebarang AND h.idgudang=p.idgudang "
            "WHERE p.tanggal < %1 AND h.tanggal BETWEEN %1 AND %2),'9999-12-31'))",
            {SqlDate(awal), SqlDate(sampai)}));
        const QDate earlier = q.next() ? q.value(0).toDate() : QDate();
        if (!earlier.isValid() || earlier >= awal)
            break;
        awal = earlier;
    }
    return awal < dari ? awal : QDate();
}

void PenyesuaianHargaPokok(const QDate &dari, const QDate &sampai, NMetodeHPP metode, const TLaporHargaPokok &lapor,
                           TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] { TReplay(dari, sampai, metode, lapor, c).jalankan(); }, c);
}

void BangunStokAkhir(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    c->exec(TSqlText(
        "INSERT INTO stokakhir (kodebarang, idgudang, stok) "
        "SELECT kodebarang, idgudang, 0 FROM barang_stok "
        "UNION SELECT kodebarang, idgudang, 0 FROM `barang_hpp` WHERE habis=0 "
        "UNION SELECT kodebarang, idgudang, 0 FROM `barang_hpp_minus` WHERE disesuaikan=0 "
        "ON DUPLICATE KEY UPDATE stok=stokakhir.stok"));
    const TSqlText sumber(
        "stokakhir sa LEFT JOIN barang b ON b.kodebarang=sa.kodebarang "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(qtybrg-qtypakai-qtypakaidulu) qty FROM `barang_hpp` "
        "WHERE habis=0 GROUP BY kodebarang, idgudang) h ON h.kodebarang=sa.kodebarang AND h.idgudang=sa.idgudang "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(qtypakai-qtydisesuaikan) qty FROM `barang_hpp_minus` "
        "WHERE disesuaikan=0 GROUP BY kodebarang, idgudang) m ON m.kodebarang=sa.kodebarang AND m.idgudang=sa.idgudang ");
    const TSqlText stok("IF(b.grup='Barang', IFNULL(h.qty,0)-IFNULL(m.qty,0), 0)");
    // A stock the column cannot hold is named before the server refuses it.
    const TColumnLimits batas = ColumnLimits(QStringLiteral("stokakhir"), QStringLiteral("stok"), c);
    if (batas.numeric) {
        QSqlQuery q = c->query(SqlFormat("SELECT b.kode, g.asalgudang, %1 FROM %2 LEFT JOIN gudang g ON "
                                         "g.idgudang=sa.idgudang WHERE %1 > %3 OR %1 < %4 LIMIT 1",
                                         {stok, sumber, SqlDec(batas.maximum), SqlDec(batas.minimum)}));
        if (q.next())
            throw EArError(CekBatasKolom({{QStringLiteral("Stok barang %1 di gudang %2")
                                               .arg(q.value(0).toString(), q.value(1).toString()),
                                           TDecimal::fromVariant(q.value(2)), QStringLiteral("stokakhir"),
                                           QStringLiteral("stok")}},
                                         c));
    }
    c->exec("UPDATE " + sumber + "SET sa.stok=" + stok);
}
