#include "HargaPokok.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <utility>

namespace {

const QString kDitolak = QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting");

// Sum of quantity x price, exact (both have four places, the products eight),
// so that a cost divided back by its quantity gives the price again.
class TNilai
{
public:
    void tambah(const TDecimal &qty, const TDecimal &harga) { m_sum += qty * (harga * kSkala); }

    // The sum times faktor divided by qty, to four places, halves away from zero.
    TDecimal perSatuan(const TDecimal &qty, const TDecimal &faktor = TDecimal(1)) const
    {
        return TDecimal::mulDiv(m_sum, faktor, qty * kSkala, TDecimal::Rounding::HalfUp);
    }

private:
    // The sum is kept times 10^4, so that its eight places fit in four.
    static constexpr TDecimal kSkala = TDecimal(TDecimal::Scale);
    TDecimal m_sum;
};

struct TLayer
{
    QString notrans;
    QDate tanggal;
    TDecimal sisa;
    TDecimal hpp;
};

using TKunci = std::pair<QString, int>; // item, warehouse

TSqlText layerWhere(const QString &notrans, const QString &kode, int gudang)
{
    return SqlFormat(" WHERE notrans=%1 AND kodebarang=%2 AND idgudang=%3", {SqlStr(notrans), SqlStr(kode), SqlInt(gudang)});
}

QList<TLayer> bacaLayerTerbuka(TArConnection *c, const QString &kode, int gudang)
{
    QSqlQuery q = c->query(SqlFormat(
        "SELECT notrans, tanggal, qtybrg-qtypakai-qtypakaidulu, hpp FROM `barang_hpp` "
        "WHERE habis=0 AND kodebarang=%1 AND idgudang=%2 ORDER BY tanggal ASC, notrans", {SqlStr(kode), SqlInt(gudang)}));
    QList<TLayer> layers;
    while (q.next())
        layers.append({q.value(0).toString(), q.value(1).toDate(), TDecimal::fromVariant(q.value(2)),
                       TDecimal::fromVariant(q.value(3))});
    return layers;
}

// Runs an operation, turning a lock conflict into the message of a
// cancelled save.
template<class F>
void jalankan(F &&operation)
{
    try {
        operation();
    } catch (const EDatabaseError &e) {
        if (IsLockConflict(e))
            RethrowLockConflict(e);
        throw;
    }
}

// Locks the items a query lists (first column). Quantities are read only
// after this, since another workstation may have changed them until then.
void kunciDari(TArConnection *c, const TSqlText &sql)
{
    QStringList codes;
    QSqlQuery q = c->query(sql);
    while (q.next())
        codes.append(q.value(0).toString());
    KunciBarang(codes, c);
}

// Walks the open layers of one item and warehouse, oldest first.
class TPengambil
{
public:
    TPengambil(TArConnection *c, const QString &nomor, int jenis, const QDate &tanggal)
        : m_c(c), m_nomor(nomor), m_jenis(jenis), m_tanggal(tanggal)
    {
        QSqlQuery q = c->query(SqlFormat("SELECT IFNULL(MAX(nourut),0) FROM `barang_hpp_pakai` WHERE notranspakai=%1", {SqlStr(nomor)}));
        m_nourut = q.next() ? q.value(0).toInt() : 0;
    }

    // Takes qty; returns what no layer covered. `diambil` gets the value of
    // the pieces taken.
    TDecimal ambil(const QString &kode, int gudang, TDecimal qty, TNilai &diambil)
    {
        auto it = m_layers.find({kode, gudang});
        if (it == m_layers.end())
            it = m_layers.insert({kode, gudang}, bacaLayerTerbuka(m_c, kode, gudang));
        for (TLayer &layer : *it) {
            if (qty.isZero())
                break;
            if (layer.sisa <= TDecimal())
                continue;
            const TDecimal take = qty < layer.sisa ? qty : layer.sisa;
            layer.sisa -= take;
            TSqlText set = SqlFormat("qtypakai=qtypakai+%1", {SqlDec(take)});
            if (layer.sisa.isZero())
                set += SqlFormat(", habis=1, tglhabis=%1", {SqlDate(m_tanggal)});
            m_c->exec("UPDATE `barang_hpp` SET " + set + layerWhere(layer.notrans, kode, gudang));
            m_c->exec(SqlFormat(
                "INSERT INTO `barang_hpp_pakai` (notranspakai, kodebarang, nourut, tanggal, notrans, "
                "jenistransaksi, qtypakai, idgudang, tglbrgmasuk) VALUES (%1,%2,%3,%4,%5,%6,%7,%8,%9)", {SqlStr(m_nomor), SqlStr(kode), SqlInt(++m_nourut), SqlDate(m_tanggal), SqlStr(layer.notrans), SqlInt(m_jenis), SqlDec(take), SqlInt(gudang), SqlDate(layer.tanggal)}));
            diambil.tambah(take, layer.hpp);
            qty -= take;
        }
        return qty;
    }

    // What no layer covered becomes the document's shortfall of the item and
    // warehouse, at the item's cost per base unit.
    void kurang(const QString &kode, int gudang, const TDecimal &qty, const TDecimal &hargapokok)
    {
        m_c->exec(SqlFormat(
            "INSERT INTO `barang_hpp_minus` (notrans, kodebarang, tanggal, qtypakai, hpp, idgudang, disesuaikan, "
            "tgldisesuaikan, qtydisesuaikan) VALUES (%1,%2,%3,%4,%5,%6,0,NULL,0) "
            "ON DUPLICATE KEY UPDATE qtypakai=qtypakai+VALUES(qtypakai), disesuaikan=0, tgldisesuaikan=NULL", {SqlStr(m_nomor), SqlStr(kode), SqlDate(m_tanggal), SqlDec(qty), SqlDec(hargapokok), SqlInt(gudang)}));
    }

private:
    TArConnection *m_c;
    QString m_nomor;
    int m_jenis;
    QDate m_tanggal;
    int m_nourut = 0;
    QHash<TKunci, QList<TLayer>> m_layers;
};

// Lowers a column of the newest layers of an item and warehouse that carry
// it by qty in all, reopening them; returns what could not be lowered.
TDecimal turunkanLayerTerbaru(TArConnection *c, const TSqlText &column, const QString &kode, int gudang, TDecimal qty)
{
    while (qty > TDecimal()) {
        QSqlQuery q = c->query(SqlFormat(
            "SELECT notrans, %1 FROM `barang_hpp` WHERE %1>0 AND kodebarang=%2 AND idgudang=%3 "
            "ORDER BY tanggal DESC, notrans DESC LIMIT 0,1", {column, SqlStr(kode), SqlInt(gudang)}));
        if (!q.next())
            break;
        const QString notrans = q.value(0).toString();
        const TDecimal has = TDecimal::fromVariant(q.value(1));
        const TDecimal amount = has < qty ? has : qty;
        c->exec(SqlFormat("UPDATE `barang_hpp` SET %1=%1-%2, habis=0, tglhabis=NULL", {column, SqlDec(amount)}) + layerWhere(notrans, kode, gudang));
        qty -= amount;
    }
    return qty;
}

QMap<TKunci, TDecimal> jumlahPerBarang(TArConnection *c, const TSqlText &sql)
{
    QMap<TKunci, TDecimal> sums;
    QSqlQuery q = c->query(sql);
    while (q.next())
        sums[{q.value(0).toString(), q.value(1).toInt()}] += TDecimal::fromVariant(q.value(2));
    return sums;
}

void pakai(const TDokumenStok &dokumen, const TOpsiPakai &opsi, TArConnection *c)
{
    const bool mutasi = dokumen.jenis == dsMutasi;
    if (opsi.modeJual && dokumen.jenis != dsPenjualan)
        throw EArError(QStringLiteral("Harga pokok baris hanya untuk penjualan"));
    KunciBarang(dokumen, c);
    const QDate tanggal = opsi.tanggal.isValid() ? opsi.tanggal : dokumen.tanggal;
    TPengambil pengambil(c, dokumen.nomor, mutasi ? int(jtPenjualan) : opsi.jenisTransaksi, tanggal);

    for (const TBarisStok &baris : dokumen.baris) {
        const TDecimal qty = baris.keluar(dokumen.jenis);
        TNilai nilai;
        if (qty > TDecimal()) {
            const TDecimal sisa = pengambil.ambil(baris.kodebarang, baris.idgudang, qty, nilai);
            if (sisa > TDecimal()) {
                pengambil.kurang(baris.kodebarang, baris.idgudang, sisa, baris.hargapokok);
                nilai.tambah(sisa, baris.hargapokok);
            }
            if (mutasi) {
                // The target's layer holds the whole line at the value that
                // left the source.
                c->exec(SqlFormat(
                    "INSERT INTO `barang_hpp` (notrans, kodebarang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, "
                    "habis, tglhabis, idgudang) VALUES (%1,%2,%3,%4,0,0,%5,0,NULL,%6) "
                    "ON DUPLICATE KEY UPDATE hpp=(hpp*qtybrg+VALUES(hpp)*VALUES(qtybrg))/(qtybrg+VALUES(qtybrg)), "
                    "qtybrg=qtybrg+VALUES(qtybrg), habis=0, tglhabis=NULL", {SqlStr(dokumen.nomor), SqlStr(baris.kodebarang), SqlDate(dokumen.tanggal), SqlDec(qty), SqlDec(nilai.perSatuan(qty)), SqlInt(baris.idgudangTujuan)}));
            }
        }
        if (opsi.modeJual) {
            // Each line its own cost: two lines of one item may differ in
            // unit and in the layers they took.
            const TDecimal cost = opsi.metode == mhFIFO && qty > TDecimal()
                ? nilai.perSatuan(qty, baris.faktor)
                : baris.hargapokok * baris.faktor;
            c->exec(SqlFormat("UPDATE `jualdetail` SET `hargapokok`=%1 WHERE `nonota`=%2 AND `nourut`=%3", {SqlDec(cost), SqlStr(dokumen.nomor), SqlInt(baris.nourut)}));
        }
    }
}

} // namespace

EUnpostingDitolak::EUnpostingDitolak()
    : EArError(kDitolak)
{
}

NMetodeHPP MetodeHPP(const QString &pgHPP)
{
    return pgHPP == QStringLiteral("FIFO") ? mhFIFO : mhHargaPokokTerakhir;
}

void PostPakaiHargaPokok(const TDokumenStok &dokumen, const TOpsiPakai &opsi, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] { pakai(dokumen, opsi, c); });
}

void PostPakaiHargaPokok(NDokumenStok jenis, const QString &nomor, const TOpsiPakai &opsi,
                         TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        KunciBarang(BacaDokumenStok(jenis, nomor, c), c);
        pakai(BacaDokumenStok(jenis, nomor, c), opsi, c);
    });
}

void PostPakaiHargaPokokMutasi(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        KunciBarang(BacaDokumenStok(dsMutasi, nomor, c), c);
        pakai(BacaDokumenStok(dsMutasi, nomor, c), TOpsiPakai(), c);
    });
}

void PostPenyesuaianMinus(const QString &nomor, const QDate &tanggalSesuai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        kunciDari(c, SqlFormat("SELECT kodebarang FROM `barang_hpp` WHERE notrans=%1", {SqlStr(nomor)}));
        const QMap<TKunci, TDecimal> layers = jumlahPerBarang(c, SqlFormat(
            "SELECT h.kodebarang, h.idgudang, h.qtybrg-h.qtypakai-h.qtypakaidulu FROM `barang_hpp` h "
            "WHERE h.notrans=%1 AND h.qtybrg-h.qtypakai-h.qtypakaidulu>0 AND EXISTS (SELECT 1 FROM "
            "`barang_hpp_minus` m WHERE m.kodebarang=h.kodebarang AND m.idgudang=h.idgudang AND m.disesuaikan=0)", {SqlStr(nomor)}));
        const TSqlText date = SqlDate(tanggalSesuai);
        for (auto it = layers.cbegin(); it != layers.cend(); ++it) {
            const QString &kode = it.key().first;
            const int gudang = it.key().second;
            const TDecimal available = it.value();
            TDecimal rest = available;
            QSqlQuery q = c->query(SqlFormat(
                "SELECT notrans, qtypakai-qtydisesuaikan AS qtypakaibelumsesuai FROM `barang_hpp_minus` "
                "WHERE kodebarang=%1 AND idgudang=%2 AND disesuaikan=0 ORDER BY `tanggal`,`notrans`", {SqlStr(kode), SqlInt(gudang)}));
            QList<std::pair<QString, TDecimal>> rows;
            while (q.next())
                rows.append({q.value(0).toString(), TDecimal::fromVariant(q.value(1))});
            for (const auto &[notrans, open] : rows) {
                if (rest.isZero())
                    break;
                const TDecimal take = rest < open ? rest : open;
                TSqlText set = SqlFormat("qtydisesuaikan=qtydisesuaikan+%1", {SqlDec(take)});
                if (take == open)
                    set += SqlFormat(", disesuaikan=1, tgldisesuaikan=%1", {date});
                c->exec("UPDATE `barang_hpp_minus` SET " + set
                        + SqlFormat(" WHERE kodebarang=%1 AND notrans=%2 AND idgudang=%3", {SqlStr(kode), SqlStr(notrans), SqlInt(gudang)}));
                rest -= take;
            }
            const TDecimal settled = available - rest;
            if (settled.isZero())
                continue;
            TSqlText set = SqlFormat("qtypakaidulu=qtypakaidulu+%1", {SqlDec(settled)});
            if (rest.isZero())
                set += SqlFormat(", habis=1, tglhabis=%1", {date});
            c->exec("UPDATE `barang_hpp` SET " + set + layerWhere(nomor, kode, gudang));
        }
    });
}

void UnpostPenyesuaianMinus(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        kunciDari(c, SqlFormat("SELECT kodebarang FROM `barang_hpp` WHERE notrans=%1", {SqlStr(nomor)}));
        const QMap<TKunci, TDecimal> layers = jumlahPerBarang(c, SqlFormat(
            "SELECT kodebarang, idgudang, qtypakaidulu FROM `barang_hpp` WHERE notrans=%1 AND qtypakaidulu>0", {SqlStr(nomor)}));
        for (auto it = layers.cbegin(); it != layers.cend(); ++it) {
            const QString &kode = it.key().first;
            const int gudang = it.key().second;
            TDecimal rest = it.value();
            while (rest > TDecimal()) {
                QSqlQuery q = c->query(SqlFormat(
                    "SELECT notrans, qtydisesuaikan FROM `barang_hpp_minus` WHERE qtydisesuaikan>0 AND idgudang=%1 "
                    "AND kodebarang=%2 ORDER BY tanggal DESC, notrans DESC LIMIT 0,1", {SqlInt(gudang), SqlStr(kode)}));
                if (!q.next())
                    break;
                const QString notrans = q.value(0).toString();
                const TDecimal settled = TDecimal::fromVariant(q.value(1));
                const TDecimal amount = settled < rest ? settled : rest;
                c->exec(SqlFormat("UPDATE `barang_hpp_minus` SET qtydisesuaikan=qtydisesuaikan-%1, disesuaikan=0, "
                                       "tgldisesuaikan=NULL WHERE kodebarang=%2 AND notrans=%3 AND idgudang=%4", {SqlDec(amount), SqlStr(kode), SqlStr(notrans), SqlInt(gudang)}));
                rest -= amount;
            }
            const TDecimal given = it.value() - rest;
            if (!given.isZero())
                c->exec(SqlFormat("UPDATE `barang_hpp` SET qtypakaidulu=qtypakaidulu-%1, habis=0, tglhabis=NULL", {SqlDec(given)}) + layerWhere(nomor, kode, gudang));
        }
    });
}

void UnpostPakaiHargaPokok(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        const TSqlText no = SqlStr(nomor);
        kunciDari(c, SqlFormat("SELECT kodebarang FROM `barang_hpp_pakai` WHERE notranspakai=%1 UNION "
                                    "SELECT kodebarang FROM `barang_hpp_minus` WHERE notrans=%1", {no}));
        const QMap<TKunci, TDecimal> taken = jumlahPerBarang(c, SqlFormat(
            "SELECT kodebarang, idgudang, SUM(qtypakai) FROM `barang_hpp_pakai` WHERE notranspakai=%1 "
            "GROUP BY kodebarang, idgudang", {no}));
        const QMap<TKunci, TDecimal> settled = jumlahPerBarang(c, SqlFormat(
            "SELECT kodebarang, idgudang, SUM(qtydisesuaikan) FROM `barang_hpp_minus` WHERE notrans=%1 "
            "GROUP BY kodebarang, idgudang", {no}));
        QMap<TKunci, bool> keys;
        for (const TKunci &k : taken.keys())
            keys.insert(k, true);
        for (const TKunci &k : settled.keys())
            keys.insert(k, true);
        c->exec(SqlFormat("DELETE FROM `barang_hpp_minus` WHERE notrans=%1", {no}));
        c->exec(SqlFormat("DELETE FROM `barang_hpp_pakai` WHERE notranspakai=%1", {no}));
        for (const TKunci &k : keys.keys()) {
            // Later stock that settled the deleted shortfalls gets it back,
            // then the layers get back what was taken.
            turunkanLayerTerbaru(c, "qtypakaidulu", k.first, k.second, settled.value(k));
            turunkanLayerTerbaru(c, "qtypakai", k.first, k.second, taken.value(k));
        }
    });
}

void CekUnposting(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        kunciDari(c, SqlFormat("SELECT kodebarang FROM `barang_hpp` WHERE notrans=%1", {SqlStr(nomor)}));
        QSqlQuery q = c->query(SqlFormat("SELECT IFNULL(SUM(qtypakai),0) FROM `barang_hpp` WHERE notrans=%1", {SqlStr(nomor)}));
        if (q.next() && TDecimal::fromVariant(q.value(0)) > TDecimal())
            throw EUnpostingDitolak();
    });
}

void HapusLayerHargaPokok(const QString &nomor, TArConnection *connection)
{
    RequireConnection(connection)->exec(SqlFormat("DELETE FROM `barang_hpp` WHERE notrans=%1", {SqlStr(nomor)}));
}

void UnpostPakaiHargaPokokMutasi(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    CekUnposting(nomor, c);
    UnpostPenyesuaianMinus(nomor, c);
    UnpostPakaiHargaPokok(nomor, c);
    HapusLayerHargaPokok(nomor, c);
}
