#include "HargaPokok.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <algorithm>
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

using TKunci = std::pair<QString, int>; // item, warehouse

// Row conditions for a list of item and warehouse keys: the rows of any of
// them, and which of them a row belongs to (its index), compared by the
// server as it compares codes.
struct TSaringan
{
    TSqlText where;
    TSqlText index;
};

TSaringan saring(const QList<TKunci> &keys)
{
    QList<TSqlText> cases;
    for (qsizetype i = 0; i < keys.size(); ++i)
        cases.append(SqlFormat("WHEN (kodebarang=%1 AND idgudang=%2) THEN %3",
                               {SqlStr(keys[i].first), SqlInt(keys[i].second), SqlInt(i)}));
    return {KunciBarangGudangIn(keys), "CASE " + SqlJoin(cases, " ") + " END"};
}

// The distinct keys, in the order first met.
class TDaftarKunci
{
public:
    qsizetype tambah(const QString &kode, int gudang)
    {
        const TKunci folded{KodeBanding(kode), gudang};
        const auto it = m_index.constFind(folded);
        if (it != m_index.cend())
            return *it;
        m_index.insert(folded, m_keys.size());
        m_keys.append({kode, gudang});
        return m_keys.size() - 1;
    }
    const QList<TKunci> &keys() const { return m_keys; }
    qsizetype indexOf(const QString &kode, int gudang) const { return m_index.value({KodeBanding(kode), gudang}, -1); }

private:
    QList<TKunci> m_keys;
    QHash<TKunci, qsizetype> m_index;
};

// Changes of rows of barang_hpp or barang_hpp_minus, gathered per row and
// written in one statement.
class TUbahBaris
{
public:
    // qty: the quantity column; qty2: a second one (layers: qtypakaidulu);
    // flag and date: closed (habis, disesuaikan) and since when.
    struct TKolom
    {
        TSqlText table;
        TSqlText qty;
        TSqlText qty2;
        TSqlText flag;
        TSqlText date;
    };

    explicit TUbahBaris(TKolom columns) : m_columns(std::move(columns)) {}

    void tambah(const QString &notrans, const QString &kode, int gudang, const TDecimal &qty,
                const TDecimal &qty2 = TDecimal())
    {
        TBaris &row = baris(notrans, kode, gudang);
        row.qty += qty;
        row.qty2 += qty2;
    }
    // Closed on tanggal; a null date opens it again.
    void tutup(const QString &notrans, const QString &kode, int gudang, const QDate &tanggal)
    {
        TBaris &row = baris(notrans, kode, gudang);
        row.closing = tanggal.isValid() ? 1 : 0;
        row.tanggal = tanggal;
    }

    void tulis(TArConnection *c) const
    {
        if (m_rows.isEmpty())
            return;
        if (m_columns.qty != m_columns.qty2 && std::all_of(m_rows.cbegin(), m_rows.cend(), [](const TBaris &row) {
                return !row.qty.isZero() || !row.qty2.isZero();
            })) {
            tulisPerKunci(c);
            return;
        }
        QList<QList<TSqlText>> where;
        QList<TSqlText> qty, qty2, flag, date;
        for (const TBaris &row : m_rows) {
            const TSqlText key = SqlFormat("(notrans=%1 AND kodebarang=%2 AND idgudang=%3)",
                                           {SqlStr(row.notrans), SqlStr(row.kode), SqlInt(row.gudang)});
            where.append({SqlStr(row.notrans), SqlStr(row.kode), SqlInt(row.gudang)});
            if (!row.qty.isZero())
                qty.append(SqlFormat("WHEN %1 THEN %2", {key, SqlDec(row.qty)}));
            if (!row.qty2.isZero())
                qty2.append(SqlFormat("WHEN %1 THEN %2", {key, SqlDec(row.qty2)}));
            if (row.closing >= 0) {
                flag.append(SqlFormat("WHEN %1 THEN %2", {key, SqlInt(row.closing)}));
                date.append(SqlFormat("WHEN %1 THEN %2", {key, SqlDate(row.tanggal)}));
            }
        }
        QList<TSqlText> set;
        auto add = [&](const TSqlText &column, const QList<TSqlText> &cases) {
            if (!cases.isEmpty())
                set.append(SqlFormat("%1=%1+CASE %2 ELSE 0 END", {column, SqlJoin(cases, " ")}));
        };
        add(m_columns.qty, qty);
        add(m_columns.qty2, qty2);
        if (!flag.isEmpty()) {
            set.append(SqlFormat("%1=CASE %2 ELSE %1 END", {m_columns.flag, SqlJoin(flag, " ")}));
            set.append(SqlFormat("%1=CASE %2 ELSE %1 END", {m_columns.date, SqlJoin(date, " ")}));
        }
        if (set.isEmpty())
            return;
        // By the primary key alone: the other indexes that start with the
        // item cost the planner more than the rows cost to change.
        c->execLater(SqlFormat("UPDATE `%1` USE INDEX (PRIMARY) SET %2 WHERE %3",
                          {m_columns.table, SqlJoin(set, ", "),
                           SqlKunciIn({"notrans", "kodebarang", "idgudang"}, where)}));
    }

private:
    // Every row's quantity changes: the rows written by key with their
    // changes as values, which the server plans as cheaply as an INSERT.
    // Each row read under the stock rows' lock is there, and changes, so
    // the server counts 2 per row; a row gone missing would be inserted:
    // the save is refused instead, and rolled back.
    void tulisPerKunci(TArConnection *c) const
    {
        QList<TSqlText> values;
        for (const TBaris &row : m_rows)
            values.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7)",
                                    {SqlStr(row.notrans), SqlStr(row.kode), SqlInt(row.gudang), SqlDec(row.qty),
                                     SqlDec(row.qty2), row.closing >= 0 ? SqlInt(row.closing) : SqlNull(),
                                     SqlDate(row.tanggal)}));
        const TSqlText &qty = m_columns.qty, &qty2 = m_columns.qty2, &flag = m_columns.flag, &date = m_columns.date;
        c->execLater(SqlFormat(
            "INSERT INTO `%1` (notrans, kodebarang, idgudang, %2, %3, %4, %5) VALUES %6 ON DUPLICATE KEY UPDATE "
            "%2=%2+VALUES(%2), %3=%3+VALUES(%3), %5=IF(VALUES(%4) IS NULL, %5, VALUES(%5)), %4=IFNULL(VALUES(%4), %4)",
            {m_columns.table, qty, qty2, flag, date, SqlJoin(values, ",")}), int(2 * m_rows.size()),
            QStringLiteral("Lapisan harga pokok berubah di komputer lain. Silakan simpan sekali lagi."));
    }

    struct TBaris
    {
        QString notrans;
        QString kode;
        int gudang = 0;
        TDecimal qty;
        TDecimal qty2;
        int closing = -1; // 1 closed, 0 opened again, -1 as it is
        QDate tanggal;
    };

    TBaris &baris(const QString &notrans, const QString &kode, int gudang)
    {
        const QString key = notrans + u'\x1f' + kode + u'\x1f' + QString::number(gudang);
        const auto it = m_index.constFind(key);
        if (it != m_index.cend())
            return m_rows[*it];
        m_index.insert(key, m_rows.size());
        m_rows.append({notrans, kode, gudang, {}, {}, -1, {}});
        return m_rows.last();
    }

    TKolom m_columns;
    QList<TBaris> m_rows;
    QHash<QString, qsizetype> m_index;
};

TUbahBaris ubahLayer()
{
    return TUbahBaris({"barang_hpp", "qtypakai", "qtypakaidulu", "habis", "tglhabis"});
}

TUbahBaris ubahMinus()
{
    return TUbahBaris({"barang_hpp_minus", "qtydisesuaikan", "qtydisesuaikan", "disesuaikan", "tgldisesuaikan"});
}

struct TLayer
{
    QString notrans;
    QString kode;
    QDate tanggal;
    TDecimal sisa;
    TDecimal hpp;
};

// Runs an operation, turning a lock conflict into the message of a
// cancelled save.
template<class F>
void jalankan(F &&operation)
{
    try {
        operation();
    } catch (const EDatabaseError &e) {
        if (e.isLockConflict())
            RethrowLockConflict(e);
        throw;
    }
}

// Takes the outgoing lines from the open layers of their items and
// warehouses, all read in one statement, and writes the layers' changes in
// one statement; the slices, shortfalls and a transfer's target layers are
// returned to be written under the document's number.
// The distinct items and warehouses of the outgoing lines, and each line's
// index among them (-1: not outgoing).
TDaftarKunci kunciKeluar(const TDokumenStok &dokumen, QList<qsizetype> &lineKey)
{
    TDaftarKunci daftar;
    for (const TBarisStok &baris : dokumen.baris)
        lineKey.append(baris.keluar(dokumen.jenis) > TDecimal() ? daftar.tambah(baris.kodebarang, baris.idgudang) : -1);
    return daftar;
}

TSqlText layerSQL(const QList<TKunci> &keys)
{
    return SqlFormat("SELECT idgudang, notrans, kodebarang, tanggal, qtybrg-qtypakai-qtypakaidulu, hpp FROM `barang_hpp` "
                     "WHERE habis=0 AND %1", {KunciBarangGudangIn(keys)});
}

TLayerTerbaca bacaLayer(const QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDate(),
            TDecimal::fromVariant(q.value(4)), TDecimal::fromVariant(q.value(5))};
}

TPakaiTertunda ambil(const TDokumenStok &dokumen, const TOpsiPakai &opsi, TArConnection *c,
                     const QList<TLayerTerbaca> *terbaca = nullptr)
{
    const bool mutasi = dokumen.jenis == dsMutasi;
    if (opsi.modeJual && dokumen.jenis != dsPenjualan)
        throw EArError(QStringLiteral("Harga pokok baris hanya untuk penjualan"));
    KunciBarang(dokumen, c);
    TPakaiTertunda hasil;
    hasil.tanggal = opsi.tanggal.isValid() ? opsi.tanggal : dokumen.tanggal;
    hasil.tanggalDokumen = dokumen.tanggal;
    hasil.jenis = mutasi ? int(jtPenjualan) : opsi.jenisTransaksi;

    QList<qsizetype> lineKey;
    const TDaftarKunci daftar = kunciKeluar(dokumen, lineKey);
    QList<QList<TLayer>> layers(daftar.keys().size());
    // Each line's item and warehouse take the layers in date and number order.
    const auto tambahLayer = [&](const TLayerTerbaca &l) {
        const qsizetype k = daftar.indexOf(l.kode, l.gudang);
        if (k >= 0)
            layers[k].append({l.notrans, l.kode, l.tanggal, l.sisa, l.hpp});
    };
    if (terbaca) {
        for (const TLayerTerbaca &l : *terbaca)
            tambahLayer(l);
    } else if (!daftar.keys().isEmpty()) {
        // Planned by probing each key: planned from the indexes' statistics
        // instead, it made the cost replay's time per document grow with the
        // shop.
        QSqlQuery q = c->query(layerSQL(daftar.keys()) + TSqlText(" ORDER BY tanggal ASC, notrans"));
        while (q.next())
            tambahLayer(bacaLayer(q));
    }

    TUbahBaris layerChanges = ubahLayer();
    int nourut = 0;
    for (qsizetype i = 0; i < dokumen.baris.size(); ++i) {
        const TBarisStok &baris = dokumen.baris[i];
        TDecimal qty = baris.keluar(dokumen.jenis);
        const TDecimal keluar = qty;
        TNilai nilai;
        if (lineKey[i] >= 0) {
            for (TLayer &layer : layers[lineKey[i]]) {
                if (qty.isZero())
                    break;
                if (layer.sisa <= TDecimal())
                    continue;
                const TDecimal take = qty < layer.sisa ? qty : layer.sisa;
                layer.sisa -= take;
                layerChanges.tambah(layer.notrans, layer.kode, baris.idgudang, take);
                if (layer.sisa.isZero())
                    layerChanges.tutup(layer.notrans, layer.kode, baris.idgudang, hasil.tanggal);
                hasil.irisan.append({baris.kodebarang, baris.idgudang, ++nourut, layer.notrans, take, layer.tanggal});
                nilai.tambah(take, layer.hpp);
                qty -= take;
            }
            // What no layer covered becomes the document's shortfall of the
            // item and warehouse, at the item's cost per base unit.
            if (qty > TDecimal()) {
                hasil.kurang.append({baris.kodebarang, baris.idgudang, qty, baris.hargapokok});
                nilai.tambah(qty, baris.hargapokok);
            }
            // The target's layer holds the whole line at the value that left
            // the source.
            if (mutasi)
                hasil.tujuan.append({baris.kodebarang, baris.idgudangTujuan, keluar, nilai.perSatuan(keluar)});
        }
        // Each line its own cost: two lines of one item may differ in unit
        // and in the layers they took.
        if (opsi.modeJual)
            hasil.hargapokok.insert(baris.nourut, opsi.metode == mhFIFO && keluar > TDecimal()
                                                      ? nilai.perSatuan(keluar, baris.faktor)
                                                      : baris.hargapokok * baris.faktor);
    }
    layerChanges.tulis(c);
    return hasil;
}

void tulisPakai(const TPakaiTertunda &pakai, const QString &nomor, TArConnection *c)
{
    const TSqlText no = SqlStr(nomor);
    const TSqlText tanggal = SqlDate(pakai.tanggal);
    QList<TSqlText> slices, shortfalls, targets;
    for (const TPakaiTertunda::TIrisan &r : pakai.irisan)
        slices.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7,%8,%9)",
                                {no, SqlStr(r.kodebarang), SqlInt(r.nourut), tanggal, SqlStr(r.notrans),
                                 SqlInt(pakai.jenis), SqlDec(r.qty), SqlInt(r.idgudang), SqlDate(r.tanggalLayer)}));
    for (const TPakaiTertunda::TKurang &r : pakai.kurang)
        shortfalls.append(SqlFormat("(%1,%2,%3,%4,%5,%6,0,NULL,0)", {no, SqlStr(r.kodebarang), tanggal, SqlDec(r.qty),
                                                                     SqlDec(r.hpp), SqlInt(r.idgudang)}));
    for (const TPakaiTertunda::TKurang &r : pakai.tujuan)
        targets.append(SqlFormat("(%1,%2,%3,%4,0,0,%5,0,NULL,%6)", {no, SqlStr(r.kodebarang),
                                                                   SqlDate(pakai.tanggalDokumen), SqlDec(r.qty),
                                                                   SqlDec(r.hpp), SqlInt(r.idgudang)}));
    if (!slices.isEmpty())
        c->execLater("INSERT INTO `barang_hpp_pakai` (notranspakai, kodebarang, nourut, tanggal, notrans, jenistransaksi, "
                "qtypakai, idgudang, tglbrgmasuk) VALUES " + SqlJoin(slices, ","));
    if (!shortfalls.isEmpty())
        c->execLater("INSERT INTO `barang_hpp_minus` (notrans, kodebarang, tanggal, qtypakai, hpp, idgudang, disesuaikan, "
                "tgldisesuaikan, qtydisesuaikan) VALUES " + SqlJoin(shortfalls, ",")
                + " ON DUPLICATE KEY UPDATE qtypakai=qtypakai+VALUES(qtypakai), disesuaikan=0, tgldisesuaikan=NULL");
    if (!targets.isEmpty())
        c->execLater("INSERT INTO `barang_hpp` (notrans, kodebarang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, habis, "
                "tglhabis, idgudang) VALUES " + SqlJoin(targets, ",")
                + " ON DUPLICATE KEY UPDATE hpp=(hpp*qtybrg+VALUES(hpp)*VALUES(qtybrg))/(qtybrg+VALUES(qtybrg)), "
                  "qtybrg=qtybrg+VALUES(qtybrg), habis=0, tglhabis=NULL");
}

void tulisHargaPokokJual(const TPakaiTertunda &hasil, const QString &nomor, bool posting, TArConnection *c)
{
    QList<TSqlText> cases, numbers;
    for (auto it = hasil.hargapokok.cbegin(); it != hasil.hargapokok.cend(); ++it) {
        cases.append(SqlFormat("WHEN %1 THEN %2", {SqlInt(it.key()), SqlDec(it.value())}));
        numbers.append(SqlInt(it.key()));
    }
    if (cases.isEmpty()) {
        if (posting)
            c->execLater(SqlFormat("UPDATE `jual` SET posting=1 WHERE `nonota`=%1", {SqlStr(nomor)}));
    } else if (posting) {
        c->execLater(SqlFormat("UPDATE `jual` h JOIN `jualdetail` d ON d.`nonota`=h.`nonota` AND d.`nourut` IN (%3) "
                          "SET h.posting=1, d.`hargapokok`=CASE d.`nourut` %1 END WHERE h.`nonota`=%2",
                          {SqlJoin(cases, " "), SqlStr(nomor), SqlJoin(numbers, ",")}));
    } else {
        c->execLater(SqlFormat("UPDATE `jualdetail` SET `hargapokok`=CASE `nourut` %1 END WHERE `nonota`=%2 AND `nourut` IN (%3)", {SqlJoin(cases, " "), SqlStr(nomor), SqlJoin(numbers, ",")}));
    }
}

void pakai(const TDokumenStok &dokumen, const TOpsiPakai &opsi, TArConnection *c)
{
    const TPakaiTertunda hasil = ambil(dokumen, opsi, c);
    tulisPakai(hasil, dokumen.nomor, c);
    tulisHargaPokokJual(hasil, dokumen.nomor, false, c);
}

// Reads rows whose first two columns are item and warehouse, again after
// locking their stock rows when the transaction did not hold them yet.
template<class Row, class Read>
QList<Row> bacaTerkunci(TArConnection *c, const TSqlText &sql, Read read)
{
    auto once = [&] {
        QList<Row> rows;
        QSqlQuery q = c->query(sql);
        while (q.next())
            rows.append(read(q));
        return rows;
    };
    QList<Row> rows = once();
    QList<TKunci> keys;
    for (const Row &row : rows)
        keys.append({row.kode, row.gudang});
    return KunciStokAkhir(keys, c) ? once() : rows;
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

TPakaiTertunda AmbilLayerHargaPokok(const TDokumenStok &dokumen, const TOpsiPakai &opsi, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TPakaiTertunda hasil;
    jalankan([&] { hasil = ambil(dokumen, opsi, c); });
    return hasil;
}

bool AmbilDariLayer(const TDokumenStok &dokumen)
{
    return std::any_of(dokumen.baris.cbegin(), dokumen.baris.cend(),
                       [&](const TBarisStok &b) { return b.keluar(dokumen.jenis) > TDecimal(); });
}

TPakaiTertunda AmbilLayerHargaPokok(const TDokumenStok &dokumen, const TOpsiPakai &opsi,
                                    const QList<TLayerTerbaca> &terbaca, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TPakaiTertunda hasil;
    jalankan([&] { hasil = ambil(dokumen, opsi, c, &terbaca); });
    return hasil;
}

void TulisPakaiHargaPokok(const TPakaiTertunda &pakai, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] { tulisPakai(pakai, nomor, c); });
}

void TulisHargaPokokJual(const TPakaiTertunda &pakai, const QString &nomor, bool posting, TArConnection *connection)
{
    tulisHargaPokokJual(pakai, nomor, posting, RequireConnection(connection));
}

void PostPakaiHargaPokokMutasi(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        KunciBarang(BacaDokumenStok(dsMutasi, nomor, c), c);
        pakai(BacaDokumenStok(dsMutasi, nomor, c), TOpsiPakai(), c);
    });
}

namespace {

// A document's layer (or the part of it a row is about) beside a shortfall
// of its item and warehouse; no shortfall: empty notrans.
struct TLayerMinus
{
    QString kode;
    int gudang = 0;
    TDecimal layer;
    QString notrans;
    QString kodeMinus;
    TDecimal minus;
};

TLayerMinus bacaLayerMinus(const QSqlQuery &q)
{
    return {q.value(0).toString(), q.value(1).toInt(), TDecimal::fromVariant(q.value(2)), q.value(3).toString(),
            q.value(4).toString(), TDecimal::fromVariant(q.value(5))};
}

// Walks rows grouped by item and warehouse: f(first, end) per group.
template<class Row, class F>
void perKunci(const QList<Row> &rows, F &&f)
{
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype end = first + 1;
        while (end < rows.size() && rows[end].kode == rows[first].kode && rows[end].gudang == rows[first].gudang)
            ++end;
        f(first, end);
        first = end;
    }
}

} // namespace

void PostPenyesuaianMinus(const QString &nomor, const QDate &tanggalSesuai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        // The document's layers with something left, each with the open
        // shortfalls of its item and warehouse, oldest first.
        const QList<TLayerMinus> rows = bacaTerkunci<TLayerMinus>(c, SqlFormat(
            "SELECT h.kodebarang, h.idgudang, h.qtybrg-h.qtypakai-h.qtypakaidulu, m.notrans, m.kodebarang, "
            "m.qtypakai-m.qtydisesuaikan FROM `barang_hpp` h JOIN `barang_hpp_minus` m ON m.kodebarang=h.kodebarang "
            "AND m.idgudang=h.idgudang AND m.disesuaikan=0 WHERE h.notrans=%1 AND h.qtybrg-h.qtypakai-h.qtypakaidulu>0 "
            "ORDER BY h.kodebarang, h.idgudang, m.tanggal, m.notrans", {SqlStr(nomor)}), bacaLayerMinus);
        TUbahBaris layers = ubahLayer();
        TUbahBaris shortfalls = ubahMinus();
        perKunci(rows, [&](qsizetype first, qsizetype end) {
            const TLayerMinus &layer = rows[first];
            TDecimal rest = layer.layer;
            for (qsizetype i = first; i < end && !rest.isZero(); ++i) {
                const TDecimal open = rows[i].minus;
                const TDecimal take = rest < open ? rest : open;
                shortfalls.tambah(rows[i].notrans, rows[i].kodeMinus, layer.gudang, take);
                if (take == open)
                    shortfalls.tutup(rows[i].notrans, rows[i].kodeMinus, layer.gudang, tanggalSesuai);
                rest -= take;
            }
            const TDecimal settled = layer.layer - rest;
            if (settled.isZero())
                return;
            layers.tambah(nomor, layer.kode, layer.gudang, TDecimal(), settled);
            if (rest.isZero())
                layers.tutup(nomor, layer.kode, layer.gudang, tanggalSesuai);
        });
        shortfalls.tulis(c);
        layers.tulis(c);
    });
}

TSqlText MinusTerbukaSQL(const QList<std::pair<QString, int>> &keys)
{
    return SqlFormat("SELECT kodebarang, idgudang, notrans, qtypakai-qtydisesuaikan "
                     "FROM `barang_hpp_minus` WHERE disesuaikan=0 AND %1 "
                     "ORDER BY kodebarang, idgudang, tanggal, notrans",
                     {KunciBarangGudangIn(keys)});
}

QList<TMinusTerbuka> BacaMinusTerbuka(QSqlQuery &q)
{
    QList<TMinusTerbuka> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), TDecimal::fromVariant(q.value(3))});
    return rows;
}

void SesuaikanMinusLayerBaru(QList<TLayerBaru> &layer, const QDate &tanggalSesuai, TArConnection *connection,
                             const QList<TMinusTerbuka> *minus)
{
    TArConnection *c = RequireConnection(connection);
    TDaftarKunci daftar;
    QList<qsizetype> urutan; // each key's layer
    for (qsizetype i = 0; i < layer.size(); ++i) {
        if (!(layer[i].qty > TDecimal()))
            continue;
        if (daftar.tambah(layer[i].kodebarang, layer[i].idgudang) == urutan.size())
            urutan.append(i);
    }
    if (daftar.keys().isEmpty())
        return;
    jalankan([&] {
        // The open shortfalls of the layers' items and warehouses, oldest
        // first, as PostPenyesuaianMinus reads them beside the layers.
        QList<TMinusTerbuka> dibaca;
        if (!minus) {
            QSqlQuery q = c->query(MinusTerbukaSQL(daftar.keys()));
            dibaca = BacaMinusTerbuka(q);
            minus = &dibaca;
        }
        QList<QList<TLayerMinus>> perKunciMinus(daftar.keys().size());
        for (const TMinusTerbuka &m : *minus) {
            const qsizetype k = daftar.indexOf(m.kodebarang, m.idgudang);
            if (k >= 0)
                perKunciMinus[k].append({{}, m.idgudang, {}, m.notrans, m.kodebarang, m.sisa});
        }
        TUbahBaris shortfalls = ubahMinus();
        for (qsizetype k = 0; k < perKunciMinus.size(); ++k) {
            TLayerBaru &l = layer[urutan[k]];
            TDecimal rest = l.qty;
            for (const TLayerMinus &m : std::as_const(perKunciMinus[k])) {
                if (rest.isZero())
                    break;
                const TDecimal take = rest < m.minus ? rest : m.minus;
                shortfalls.tambah(m.notrans, m.kodeMinus, m.gudang, take);
                if (take == m.minus)
                    shortfalls.tutup(m.notrans, m.kodeMinus, m.gudang, tanggalSesuai);
                rest -= take;
            }
            l.dulu = l.qty - rest;
            l.habis = !l.dulu.isZero() && rest.isZero();
        }
        shortfalls.tulis(c);
    });
}

void UnpostPenyesuaianMinus(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        // What the document's layers settled, each beside the shortfalls of
        // its item and warehouse that carry settlements, newest first.
        const QList<TLayerMinus> rows = bacaTerkunci<TLayerMinus>(c, SqlFormat(
            "SELECT h.kodebarang, h.idgudang, h.qtypakaidulu, m.notrans, m.kodebarang, m.qtydisesuaikan "
            "FROM `barang_hpp` h JOIN `barang_hpp_minus` m ON m.kodebarang=h.kodebarang AND m.idgudang=h.idgudang "
            "AND m.qtydisesuaikan>0 WHERE h.notrans=%1 AND h.qtypakaidulu>0 "
            "ORDER BY h.kodebarang, h.idgudang, m.tanggal DESC, m.notrans DESC", {SqlStr(nomor)}), bacaLayerMinus);
        TUbahBaris layers = ubahLayer();
        TUbahBaris shortfalls = ubahMinus();
        perKunci(rows, [&](qsizetype first, qsizetype end) {
            const TLayerMinus &layer = rows[first];
            TDecimal rest = layer.layer;
            for (qsizetype i = first; i < end && rest > TDecimal(); ++i) {
                const TDecimal amount = rows[i].minus < rest ? rows[i].minus : rest;
                shortfalls.tambah(rows[i].notrans, rows[i].kodeMinus, layer.gudang, -amount);
                shortfalls.tutup(rows[i].notrans, rows[i].kodeMinus, layer.gudang, QDate());
                rest -= amount;
            }
            const TDecimal given = layer.layer - rest;
            if (!given.isZero()) {
                layers.tambah(nomor, layer.kode, layer.gudang, TDecimal(), -given);
                layers.tutup(nomor, layer.kode, layer.gudang, QDate());
            }
        });
        shortfalls.tulis(c);
        layers.tulis(c);
    });
}

namespace {

// What a document took from layers and what later stock settled of its
// shortfalls, per item and warehouse.
struct TDiambil
{
    QString kode;
    int gudang = 0;
    TDecimal taken;
    TDecimal settled;
    int slices = 0;
    int shortfalls = 0;
    TDecimal shortfall; // the document's own shortfall quantity
};

// A layer that carries taken or settled pieces.
struct TLayerPakai
{
    int index = 0;
    QString notrans;
    QString kode;
    TDecimal dulu;
    TDecimal pakai;
};

// Gives back what the document took. With its lines (`dokumen`), a line
// whose slices are gone, partly or wholly, gives back its quantity less its
// own shortfall all the same, to the newest used layers; what no layer can
// take back refuses the unposting.
void unpostPakai(const QString &nomor, const TDokumenStok *dokumen, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        const TSqlText no = SqlStr(nomor);
        if (dokumen)
            KunciBarang(*dokumen, c);
        QList<TDiambil> rows = bacaTerkunci<TDiambil>(c, SqlFormat(
            "SELECT kodebarang, idgudang, SUM(t), SUM(s), SUM(np), SUM(nm), SUM(m) FROM ("
            "SELECT kodebarang, idgudang, qtypakai t, 0 s, 1 np, 0 nm, 0 m FROM `barang_hpp_pakai` WHERE notranspakai=%1 "
            "UNION ALL SELECT kodebarang, idgudang, 0, qtydisesuaikan, 0, 1, qtypakai FROM `barang_hpp_minus` "
            "WHERE notrans=%1) x GROUP BY kodebarang, idgudang", {no}), [](const QSqlQuery &q) {
                return TDiambil{q.value(0).toString(), q.value(1).toInt(), TDecimal::fromVariant(q.value(2)),
                                TDecimal::fromVariant(q.value(3)), q.value(4).toInt(), q.value(5).toInt(),
                                TDecimal::fromVariant(q.value(6))};
            });
        if (std::any_of(rows.cbegin(), rows.cend(), [](const TDiambil &r) { return r.shortfalls > 0; }))
            c->exec(SqlFormat("DELETE FROM `barang_hpp_minus` WHERE notrans=%1", {no}));
        if (std::any_of(rows.cbegin(), rows.cend(), [](const TDiambil &r) { return r.slices > 0; }))
            c->exec(SqlFormat("DELETE FROM `barang_hpp_pakai` WHERE notranspakai=%1", {no}));

        // What the lines took out, per item and warehouse, against the slices
        // and the shortfall found: a missing part is given back all the same.
        QList<bool> missing(rows.size(), false);
        if (dokumen) {
            TDaftarKunci daftar;
            for (const TDiambil &r : rows)
                daftar.tambah(r.kode, r.gudang);
            QList<TDecimal> need(rows.size());
            for (const TBarisStok &baris : dokumen->baris) {
                const TDecimal out = baris.keluar(dokumen->jenis);
                if (out <= TDecimal())
                    continue;
                const qsizetype i = daftar.tambah(baris.kodebarang, baris.idgudang);
                if (i >= rows.size()) {
                    rows.append(TDiambil{baris.kodebarang, baris.idgudang, {}, {}, 0, 0, {}});
                    need.append(TDecimal());
                    missing.append(false);
                }
                need[i] += out;
            }
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const TDecimal expected = need[i] - rows[i].shortfall;
                if (rows[i].taken < expected) {
                    rows[i].taken = expected;
                    missing[i] = true;
                }
            }
        }

        // Later stock that settled the deleted shortfalls gets it back, and
        // the layers get back what was taken: the newest layers first.
        QList<TKunci> keys;
        QList<TDecimal> settled, taken;
        QList<bool> mustReturn;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const TDiambil &r = rows[i];
            if (r.taken > TDecimal() || r.settled > TDecimal()) {
                keys.append({r.kode, r.gudang});
                settled.append(r.settled);
                taken.append(r.taken);
                mustReturn.append(missing[i]);
            }
        }
        if (keys.isEmpty())
            return;
        const TSaringan s = saring(keys);
        QSqlQuery q = c->query(SqlFormat(
            "SELECT %1, notrans, kodebarang, qtypakaidulu, qtypakai FROM `barang_hpp` "
            "WHERE (qtypakaidulu>0 OR qtypakai>0) AND %2 ORDER BY 1, tanggal DESC, notrans DESC", {s.index, s.where}));
        TUbahBaris layers = ubahLayer();
        while (q.next()) {
            const int i = q.value(0).toInt();
            const QString notrans = q.value(1).toString();
            const QString kode = q.value(2).toString();
            const TDecimal dulu = TDecimal::fromVariant(q.value(3));
            const TDecimal pakai = TDecimal::fromVariant(q.value(4));
            const TDecimal backDulu = dulu < settled[i] ? dulu : settled[i];
            const TDecimal backPakai = pakai < taken[i] ? pakai : taken[i];
            if (backDulu.isZero() && backPakai.isZero())
                continue;
            settled[i] -= backDulu;
            taken[i] -= backPakai;
            layers.tambah(notrans, kode, keys[i].second, -backPakai, -backDulu);
            layers.tutup(notrans, kode, keys[i].second, QDate());
        }
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (mustReturn[i] && taken[i] > TDecimal())
                throw EArError(QStringLiteral("Pemakaian stok barang %1 oleh dokumen %2 tidak tercatat lengkap; "
                                              "dokumen tidak dapat di unposting.").arg(keys[i].first, nomor));
        }
        layers.tulis(c);
    });
}

} // namespace

void UnpostPakaiHargaPokok(const QString &nomor, TArConnection *connection)
{
    unpostPakai(nomor, nullptr, connection);
}

void UnpostPakaiHargaPokok(const TDokumenStok &dokumen, TArConnection *connection)
{
    unpostPakai(dokumen.nomor, &dokumen, connection);
}

void CekUnposting(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    jalankan([&] {
        struct TLayerDokumen
        {
            QString kode;
            int gudang;
            TDecimal pakai;
        };
        const QList<TLayerDokumen> rows = bacaTerkunci<TLayerDokumen>(c, SqlFormat(
            "SELECT kodebarang, idgudang, qtypakai FROM `barang_hpp` WHERE notrans=%1", {SqlStr(nomor)}),
            [](const QSqlQuery &q) {
                return TLayerDokumen{q.value(0).toString(), q.value(1).toInt(), TDecimal::fromVariant(q.value(2))};
            });
        TDecimal taken;
        for (const TLayerDokumen &r : rows)
            taken += r.pakai;
        if (taken > TDecimal())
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
