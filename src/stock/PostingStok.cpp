#include "PostingStok.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "StokBarang.h"

#include "ArDBError.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>

namespace {

QString rutinKartuStok(NDokumenStok jenis)
{
    switch (jenis) {
    case dsPenjualan:
        return QStringLiteral("sp_kartu_stok_jual");
    case dsPembelian:
        return QStringLiteral("sp_kartu_stok_beli");
    case dsPenyesuaian:
        return QStringLiteral("sp_kartu_stok_taking");
    case dsMutasi:
        return QStringLiteral("sp_kartu_stok_mutasi");
    case dsReturBeli:
        return QStringLiteral("sp_kartu_stok_returbeli");
    case dsReturJual:
        return QStringLiteral("sp_kartu_stok_returjual");
    }
    return {};
}

// Documents whose stock-card routine writes layers.
bool masuk(NDokumenStok jenis)
{
    return jenis == dsPembelian || jenis == dsPenyesuaian || jenis == dsReturJual;
}

// Documents with lines that take from the layers.
bool keluar(NDokumenStok jenis)
{
    return jenis != dsPembelian && jenis != dsReturJual;
}

TArConnection *dalamTransaksi(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (!c->inTransaction())
        throw EArError(QStringLiteral("Posting stok hanya boleh berjalan di dalam transaksi"));
    return c;
}

int jenisKartu(NDokumenStok jenis, const TOpsiPosting &opsi)
{
    return opsi.jenisTransaksi ? opsi.jenisTransaksi : JenisTransaksiDokumen(jenis);
}

} // namespace

int JenisTransaksiDokumen(NDokumenStok jenis)
{
    switch (jenis) {
    case dsPenjualan:
        return jtPenjualan;
    case dsPembelian:
        return jtPembelian;
    case dsPenyesuaian:
        return jtPenyesuaian;
    case dsMutasi:
        return jtMutasiBarang;
    case dsReturBeli:
        return jtReturBeli;
    case dsReturJual:
        return jtReturJual;
    }
    return 0;
}

namespace {
void postJual(const QString &nomor, const TOpsiPosting &opsi, TArConnection *c);
void postMutasi(const QString &nomor, const TOpsiPosting &opsi, TArConnection *c);
} // namespace

void PostDokumenStok(NDokumenStok jenis, const QString &nomor, const TOpsiPosting &opsi, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    if (jenis == dsPenjualan && !opsi.rutinKartu) {
        postJual(nomor, opsi, c);
        return;
    }
    // The header first: a save of the same document holds it until its lines
    // are written, so the lines read after it are the ones to post.
    UbahPostingDokumen(jenis, nomor, true, c);
    if (jenis == dsMutasi && !opsi.rutinKartu) {
        postMutasi(nomor, opsi, c);
        return;
    }
    TDokumenStok dokumen = BacaBarisDokumenStok(jenis, nomor, c);
    // Also the item lock, before any layer is read.
    PostStokAkhir(dokumen, c);

    c->exec(SqlFormat("CALL %1(%2)", {SqlName(rutinKartuStok(jenis)), SqlStr(nomor)}));
    if (masuk(jenis))
        PostPenyesuaianMinus(nomor, opsi.tanggalSesuai.isValid() ? opsi.tanggalSesuai : dokumen.tanggal, c);
    if (keluar(jenis)) {
        // An adjustment's routine makes each line's price the item's cost,
        // which its shortfalls carry.
        if (jenis == dsPenyesuaian)
            dokumen = BacaBarisDokumenStok(jenis, nomor, c);
        PostPakaiHargaPokok(dokumen, TOpsiPakai(jenisKartu(jenis, opsi), opsi.tulisHargaPokok, opsi.metode, opsi.tanggal),
                            c);
    }
}

namespace {

// An item and warehouse as the database compares them.
QString kunciKartu(const QString &kode, int gudang)
{
    return KodeBanding(kode) + u'\x1f' + QString::number(gudang);
}

TSqlText desimal(const TDecimal &value)
{
    return SqlFormat("CAST(%1 AS DECIMAL(19,4))", {SqlDec(value)});
}

// Card rows (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in,
// harga_in, stok_out, harga_out, jenistransaksi, harga_saldo, iduser) in one
// statement.
void tulisKartu(const QList<TSqlText> &rows, TArConnection *c)
{
    if (!rows.isEmpty())
        c->execLater("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
                     "harga_in, stok_out, harga_out, jenistransaksi, harga_saldo, iduser) VALUES " + SqlJoin(rows, ","));
}

// Each key's card after its kept balance, summed; for the keys whose card
// has rows past the kept one (a card written by a routine that keeps no
// balance), so rarely a second statement. A range of the card's key from
// the kept row's number, which the subquery makes a constant to the server.
TSqlText kartuSesudahSQL(const QList<std::pair<QString, int>> &kunci)
{
    QList<TSqlText> ranges;
    for (const auto &[kodebarang, idgudang] : kunci)
        ranges.append(SqlFormat("(kodebarang=%1 AND idgudang=%2 AND nourut>IFNULL((SELECT s.nourut FROM "
                                "kartu_stok_saldo s WHERE s.kodebarang=%1 AND s.idgudang=%2), 0))",
                                {SqlStr(kodebarang), SqlInt(idgudang)}));
    return SqlFormat("SELECT kodebarang, idgudang, MAX(nourut), SUM(stok_in - stok_out) "
                     "FROM kartu_stok WHERE %1 GROUP BY kodebarang, idgudang",
                     {SqlJoin(ranges, " OR ")});
}

void bacaBarisSesudah(QSqlQuery &q, QHash<QString, std::pair<int, TDecimal>> &akhir)
{
    while (q.next()) {
        std::pair<int, TDecimal> &k = akhir[kunciKartu(q.value(0).toString(), q.value(1).toInt())];
        k.first = q.value(2).toInt();
        k.second += TDecimal::fromVariant(q.value(3));
    }
}

void bacaKartuSesudah(const QList<std::pair<QString, int>> &kunci, QHash<QString, std::pair<int, TDecimal>> &akhir,
                      TArConnection *c)
{
    QSqlQuery q = c->query(kartuSesudahSQL(kunci));
    bacaBarisSesudah(q, akhir);
}

// The columns of the card read over a stock row: the kept balance ("nourut
// saldo"), the card's last number and, with layers, the open layers in date
// and number order (codes in hex). Being read by an INSERT, their rows are
// read with shared locks: rows that only a holder of the stock row writes.
// The items' rows and their places (barang_stok), which item saves and
// purchases write before they lock stock rows, are read apart.
TSqlText kolomKartu(bool layers)
{
    TSqlText kolom(
        "stokakhir.kodebarang, stokakhir.idgudang, "
        "(SELECT CONCAT(s.nourut, ' ', s.saldo) FROM kartu_stok_saldo s "
        "WHERE s.kodebarang=stokakhir.kodebarang AND s.idgudang=stokakhir.idgudang), "
        "(SELECT k.nourut FROM kartu_stok k WHERE k.kodebarang=stokakhir.kodebarang AND k.idgudang=stokakhir.idgudang "
        "ORDER BY k.nourut DESC LIMIT 1)");
    if (layers)
        kolom += TSqlText(", (SELECT GROUP_CONCAT(CONCAT_WS(',', HEX(h.notrans), HEX(h.kodebarang), "
                          "IFNULL(h.tanggal, ''), IFNULL(h.qtybrg-h.qtypakai-h.qtypakaidulu, 0), IFNULL(h.hpp, '')) "
                          "ORDER BY h.tanggal, h.notrans SEPARATOR ';') FROM barang_hpp h WHERE h.habis=0 "
                          "AND h.kodebarang=stokakhir.kodebarang AND h.idgudang=stokakhir.idgudang)");
    return kolom;
}

// The rows of the card read (kolomKartu) into `hasil`; the keys whose card
// goes past the kept balance into `sesudah`. With `stok`, the read is a
// sale's (kolomKartuJual).
void bacaKolomKartu(QSqlQuery &q, bool layers, TKartuTerbaca &hasil, QList<std::pair<QString, int>> &sesudah,
                    bool stok = false)
{
    while (q.next()) {
        const QString kode = q.value(0).toString();
        const int gudang = q.value(1).toInt();
        if (stok)
            hasil.stok.insert({KodeBanding(kode), gudang}, TDecimal::fromVariant(q.value(4)));
        int kept = 0;
        if (!q.isNull(2)) {
            const QString saldo = q.value(2).toString();
            const qsizetype spasi = saldo.indexOf(u' ');
            kept = saldo.left(spasi).toInt();
            hasil.akhir.insert(kunciKartu(kode, gudang),
                               {kept, TDecimal::fromString(QStringView(saldo).mid(spasi + 1))});
        }
        if (!q.isNull(3) && q.value(3).toInt() > kept)
            sesudah.append({kode, gudang});
        if (!layers || q.isNull(4))
            continue;
        const QString semua = q.value(4).toString();
        for (const QStringView layer : QStringView(semua).tokenize(u';')) {
            QStringView f[5];
            qsizetype n = 0;
            for (const QStringView field : layer.tokenize(u',', Qt::KeepEmptyParts)) {
                if (n < 5)
                    f[n] = field;
                ++n;
            }
            if (n != 5)
                throw EArError(QStringLiteral("Lapisan harga pokok tidak terbaca: ") + layer.toString());
            hasil.layer.append({gudang, QString::fromUtf8(QByteArray::fromHex(f[0].toLatin1())),
                                QString::fromUtf8(QByteArray::fromHex(f[1].toLatin1())),
                                QDate::fromString(f[2], Qt::ISODate), TDecimal::fromString(f[3]),
                                f[4].isEmpty() ? TDecimal() : TDecimal::fromString(f[4])});
        }
    }
}

// A sale's card read: kolomKartu without layers, and the stock on hand as
// the statement left the row.
TSqlText kolomKartuJual()
{
    return kolomKartu(false) + TSqlText(", stokakhir.stok");
}

// The open layers a sale may take of an item in a warehouse: `batas` of
// them after the first `dari`, for `perlu` (base units) still to cover.
struct TLayerPerlu
{
    QString kode;
    int gudang = 0;
    TDecimal perlu;
    qsizetype dari = 0;
    qsizetype batas = 0;
};

// The most layers a key's first read takes.
constexpr qsizetype kBatasLayer = 16;

// Layers read at first for a quantity in base units: as many as whole
// pieces, so that layers of a piece or more cover it, and a few at most.
qsizetype batasLayer(const TDecimal &perlu)
{
    const TDecimal bulat = perlu.ceil(0);
    return bulat >= TDecimal(kBatasLayer) ? kBatasLayer : qMax<qsizetype>(1, bulat.toInt64());
}

// The lines' quantities going out, per item and warehouse as compared, in
// the order first met.
QList<TLayerPerlu> perluLayer(const QList<std::tuple<QString, int, TDecimal>> &keluar)
{
    QList<TLayerPerlu> perlu;
    QHash<QString, qsizetype> index;
    for (const auto &[kode, gudang, qty] : keluar) {
        if (!(qty > TDecimal()))
            continue;
        const QString k = kunciKartu(kode, gudang);
        const auto it = index.constFind(k);
        if (it == index.cend()) {
            index.insert(k, perlu.size());
            perlu.append({kode, gudang, qty});
        } else {
            perlu[*it].perlu += qty;
        }
    }
    for (TLayerPerlu &p : perlu)
        p.batas = batasLayer(p.perlu);
    return perlu;
}

QList<TLayerPerlu> perluLayer(const TDokumenStok &dokumen)
{
    QList<std::tuple<QString, int, TDecimal>> keluar;
    for (const TBarisStok &b : dokumen.baris)
        keluar.append({b.kodebarang, b.idgudang, b.keluar(dsPenjualan)});
    return perluLayer(keluar);
}

// The open layers with something left (a layer without any is passed over
// by the taking) in date and number order, each key's by a statement of
// its own that stops on the index after its limit, so that the read does not
// grow with the layers it does not reach. Empty without keys.
TSqlText layerJualSQL(const QList<TLayerPerlu> &perlu)
{
    QList<TSqlText> bagian;
    for (qsizetype i = 0; i < perlu.size(); ++i) {
        const TLayerPerlu &p = perlu.at(i);
        bagian.append(SqlFormat("(SELECT %1 i, idgudang, notrans, kodebarang, tanggal, qtybrg-qtypakai-qtypakaidulu sisa, "
                                "hpp FROM barang_hpp WHERE kodebarang=%2 AND idgudang=%3 AND habis=0 "
                                "AND qtybrg-qtypakai-qtypakaidulu>0 ORDER BY tanggal, notrans LIMIT %4 OFFSET %5)",
                                {SqlInt(int(i)), SqlStr(p.kode), SqlInt(p.gudang), SqlInt(p.batas),
                                 SqlInt(p.dari)}));
    }
    if (bagian.isEmpty())
        return {};
    return "SELECT idgudang, notrans, kodebarang, tanggal, sisa, hpp, i FROM (" + SqlJoin(bagian, " UNION ALL ")
           + ") l ORDER BY i, tanggal, notrans";
}

// The rows of layerJualSQL into `hasil`, noting the keys whose read
// stopped at its limit.
void bacaLayerJual(QSqlQuery &q, const QList<TLayerPerlu> &perlu, TKartuTerbaca &hasil)
{
    QList<qsizetype> dibaca(perlu.size(), 0);
    while (q.next()) {
        hasil.layer.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDate(),
                            TDecimal::fromVariant(q.value(4)), TDecimal::fromVariant(q.value(5))});
        ++dibaca[q.value(6).toInt()];
    }
    for (qsizetype i = 0; i < perlu.size(); ++i) {
        const TLayerPerlu &p = perlu.at(i);
        const QString k = kunciKartu(p.kode, p.gudang);
        hasil.layerDibaca.insert(k, dibaca.at(i) == p.batas ? p.dari + p.batas : -1);
    }
}

// The layers a sale's lines take read on where its first read stopped
// short of what they take (a line in a unit of many pieces, many small
// layers), until they are covered or none is left. The layers read stay
// in order per key: the new ones come after.
void lengkapiLayer(const TDokumenStok &dokumen, TKartuTerbaca &terbaca, TArConnection *c)
{
    const QList<TLayerPerlu> perlu = perluLayer(dokumen);
    for (;;) {
        QHash<QString, TDecimal> ada;
        for (const TLayerTerbaca &l : std::as_const(terbaca.layer))
            ada[kunciKartu(l.kode, l.gudang)] += l.sisa;
        QList<TLayerPerlu> lagi;
        for (const TLayerPerlu &p : perlu) {
            const QString k = kunciKartu(p.kode, p.gudang);
            const TDecimal kurang = p.perlu - ada.value(k);
            const qsizetype dari = terbaca.layerDibaca.value(k, 0);
            if (dari < 0 || !(kurang > TDecimal()))
                continue;
            // Twice as many as read so far, or as whole pieces are missing.
            const qsizetype batas = qMax<qsizetype>(2 * dari, qMin<qint64>(kurang.ceil(0).toInt64(), 1 << 20));
            lagi.append({p.kode, p.gudang, kurang, dari, batas});
        }
        if (lagi.isEmpty())
            return;
        const TSqlText sql = layerJualSQL(lagi);
        QSqlQuery q = c->queryAfterHeld(sql.text());
        bacaLayerJual(q, lagi, terbaca);
        c->finish(q, sql.text());
    }
}

// A sale's stock rows posted as `dokumen` moves them and read under their
// locks (kolomKartuJual), with the open layers its lines take (`perlu`),
// behind `select` (empty: none), whose rows `baca` gets, in one round trip.
// Returns false, having posted nothing, on a database without kept
// balances; true with nothing posted when there are no stock rows.
bool postStokBacaJual(const TSqlText &select, const TDokumenStok &dokumen, const QList<TLayerPerlu> &perlu,
                      const std::function<void(QSqlQuery &)> &baca, TKartuTerbaca &hasil, bool &terkirim,
                      TArConnection *c)
{
    terkirim = false;
    const TSqlText posting = PostStokAkhirBacaSQL(dokumen, kolomKartuJual());
    const TSqlText layer = posting.isEmpty() ? TSqlText() : layerJualSQL(perlu);
    // The items' rows shared before their stock rows, as every stock
    // document takes them.
    QStringList items;
    const TSqlText kunci = posting.isEmpty() ? TSqlText() : KunciBarangSQL(dokumen, items, c);
    const QString sql = SqlSatuPerintah({select, kunci, posting, layer}).text();
    if (sql.isEmpty())
        return true;
    QList<std::pair<QString, int>> sesudah;
    try {
        QSqlQuery q = c->query(sql);
        if (!select.isEmpty()) {
            baca(q);
            if (posting.isEmpty())
                return true;
            c->nextResult(q, sql);
        }
        if (!kunci.isEmpty()) {
            while (q.next()) {
            }
            c->nextResult(q, sql);
        }
        bacaKolomKartu(q, false, hasil, sesudah, true);
        if (!layer.isEmpty()) {
            c->nextResult(q, sql);
            bacaLayerJual(q, perlu, hasil);
        }
        c->finish(q, sql);
    } catch (const EDatabaseError &e) {
        if (TanpaSaldoKartu(e))
            return false;
        if (e.isLockConflict())
            RethrowLockConflict(e);
        throw;
    }
    CatatKunciBarang(dokumen, items, c);
    CatatPostStokAkhir(dokumen, c);
    if (!sesudah.isEmpty())
        bacaKartuSesudah(sesudah, hasil.akhir, c);
    terkirim = true;
    return true;
}

// Posts the document's stock rows and reads, under their locks, what its
// card rows are computed from. Returns false, having written nothing, on a
// database without kept balances.
bool postStokBacaKartu(const TDokumenStok &dokumen, TKartuTerbaca &hasil, TArConnection *c,
                       const TSqlText &lagi = {}, const std::function<void(QSqlQuery &)> &bacaLagi = {})
{
    const bool layers = AmbilDariLayer(dokumen);
    // The card past its kept balance read in the same round trip, for every
    // key: a key whose card has no row past it gives no row. Then `lagi`,
    // whose rows `bacaLagi` gets.
    const QList<std::pair<QString, int>> kunci = KunciStokDokumen(dokumen);
    QList<TSqlText> sesudahnya;
    if (!kunci.isEmpty())
        sesudahnya = {kartuSesudahSQL(kunci), lagi};
    QList<std::pair<QString, int>> sesudah;
    try {
        QString text;
        QSqlQuery q = PostStokAkhirBaca(dokumen, kolomKartu(layers), c, sesudahnya, &text, &hasil.hargapokok);
        bacaKolomKartu(q, layers, hasil, sesudah);
        if (!kunci.isEmpty() && q.isActive()) {
            c->nextResult(q, text);
            bacaBarisSesudah(q, hasil.akhir);
            if (!lagi.isEmpty()) {
                c->nextResult(q, text);
                bacaLagi(q);
            }
            c->finish(q, text);
        }
    } catch (const EDatabaseError &e) {
        if (TanpaSaldoKartu(e))
            return false;
        throw;
    }
    return true;
}

// The items and warehouses of the lines that have their barang_stok row, as
// the lines were read or, for lines read without it, read now; without a
// lock, as item saves write these rows before they lock stock rows.
QSet<QString> adaTempat(const TDokumenStok &dokumen, TArConnection *c)
{
    QSet<QString> ada;
    QList<std::pair<QString, int>> baca;
    for (const TBarisStok &b : dokumen.baris) {
        if (b.adaTempat > 0)
            ada.insert(kunciKartu(b.kodebarang, b.idgudang));
        else if (b.adaTempat < 0)
            baca.append({b.kodebarang, b.idgudang});
    }
    if (!baca.isEmpty()) {
        QSqlQuery q = c->query("SELECT kodebarang, idgudang FROM barang_stok USE INDEX (PRIMARY) WHERE "
                               + KunciBarangGudangIn(baca));
        while (q.next())
            ada.insert(kunciKartu(q.value(0).toString(), q.value(1).toInt()));
    }
    return ada;
}

// The kept card balances a document brings past its card rows: per item and
// warehouse, its last row and balance, in the order first met.
class TSaldoBaru
{
public:
    struct TSaldo
    {
        QString kode;
        int gudang = 0;
        int nourut = 0;
        TDecimal saldo;
    };
    // The key's balance, started at the card's last row and balance when the
    // key is new (`baru`).
    TSaldo &ambil(const QString &kode, int gudang, int nourut, const TDecimal &saldo, bool *baru = nullptr)
    {
        const QString key = kunciKartu(kode, gudang);
        auto it = m_index.constFind(key);
        if (baru)
            *baru = it == m_index.cend();
        if (it == m_index.cend()) {
            it = m_index.insert(key, m_saldo.size());
            m_saldo.append({kode, gudang, nourut, saldo});
        }
        return m_saldo[*it];
    }
    TSqlText sql() const
    {
        QList<TSqlText> rows;
        for (const TSaldo &s : m_saldo)
            rows.append(SqlFormat("(%1,%2,%3,%4)", {SqlStr(s.kode), SqlInt(s.gudang), SqlInt(s.nourut), SqlDec(s.saldo)}));
        return "INSERT INTO kartu_stok_saldo (kodebarang, idgudang, nourut, saldo) VALUES " + SqlJoin(rows, ",")
               + " ON DUPLICATE KEY UPDATE nourut=VALUES(nourut), saldo=VALUES(saldo)";
    }

private:
    QList<TSaldo> m_saldo;
    QHash<QString, qsizetype> m_index;
};

// Digits, with a point and more digits after them or not: at most
// `bulat` before the point and `pecahan` after it.
bool angkaPolos(QStringView text, qsizetype bulat = std::numeric_limits<qsizetype>::max(),
                qsizetype pecahan = std::numeric_limits<qsizetype>::max())
{
    const qsizetype titik = text.indexOf(u'.');
    const auto digits = [](QStringView part) {
        return !part.isEmpty()
            && std::all_of(part.cbegin(), part.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    };
    if (titik < 0)
        return digits(text) && text.size() <= bulat;
    return digits(text.left(titik)) && titik <= bulat && digits(text.mid(titik + 1))
        && text.size() - titik - 1 <= pecahan;
}

// The sale's card rows as sp_kartu_stok_jual writes them, from the values
// its header and lines are written with. The statement that posts the
// stock rows reads, under their locks, by simple key look-ups: the kept
// balances of the lines' items and warehouses and the card rows after each
// kept balance. Each line's balance is the item's card before the sale.
// Then the kept balances are brought past the sale's rows and missing
// barang_stok rows added. Returns
// false, having written nothing, on a database without kept balances, whose
// routine sums the whole card.
// Each line goes out by its base quantity and factor as the document was
// read with them, the ones its stock on hand and layers take, so that a
// conversion changed meanwhile cannot part the card from them.
// A stored sale's lines carry each one's price per sale unit as its
// routine rounds it (hargaTersimpan, by line number; NULL where the header's
// subtotal is 0) instead of the values it is computed from.
bool hitungKartuJual(TDokumenStok &dokumen, const TKartuJual &kartu, const QHash<int, TSqlText> *hargaTersimpan,
                     const TStokDiMuka *diMuka, TPostingJual &posting, QList<TLayerTerbaca> &layer,
                     QList<TSqlText> &tulisan, TArConnection *c)
{
    if (dokumen.baris.isEmpty())
        return true;
    TKartuTerbaca terbaca;
    if (diMuka && diMuka->tanpaSaldo)
        return false;
    if (diMuka && diMuka->terkirim) {
        terbaca = diMuka->kartu;
        KoreksiStokAkhir(diMuka->dikira, dokumen, c);
    } else {
        bool terkirim = false;
        if (!postStokBacaJual({}, dokumen, perluLayer(dokumen), {}, terbaca, terkirim, c))
            return false;
    }
    lengkapiLayer(dokumen, terbaca, c);
    layer = terbaca.layer;
    const auto &kept = terbaca.akhir;
    const QSet<QString> adaStok = adaTempat(dokumen, c);

    const TSqlText diskonNota = SqlFormat("(1 - (%1 / 100 + %2 / NULLIF(%3, 0)))",
                                          {desimal(kartu.diskpersen), desimal(kartu.disknilai),
                                           desimal(kartu.subtotal)});
    struct TBacaan
    {
        TDecimal qty;
        TSqlText harga;
        int nourut = 0;
        TDecimal saldo;
        bool adaStok = true;
    };
    QList<TBacaan> bacaan;
    for (TBarisStok &b : dokumen.baris) {
        const TKartuJual::TBaris l = kartu.baris.value(b.nourut);
        TBacaan r;
        r.qty = b.qtyDasar;
        // The routine's factor (DECIMAL(38,8)), exact as the database gave it.
        const QString faktor = angkaPolos(b.faktorTeks) ? b.faktorTeks : b.faktor.toSql();
        std::optional<TDecimal> nilai;
        if (!hargaTersimpan && HargaKartuJual(kartu, l, faktor, nilai)) {
            r.harga = nilai ? SqlDec(*nilai) : SqlNull();
        } else {
            const TSqlText f = SqlFormat("CAST(%1 AS DECIMAL(38,8))", {TSqlText::Raw(faktor)});
            const TSqlText harga = hargaTersimpan
                ? hargaTersimpan->value(b.nourut, SqlNull())
                : SqlFormat("CAST((%1 - %2 / 100 * %1 - %3) * %4 AS DECIMAL(19,4))",
                            {desimal(l.hargajual), desimal(l.diskpersen), desimal(l.disknilai), diskonNota});
            r.harga = SqlFormat("CAST(%1 / %2 AS DECIMAL(19,4))", {harga, f});
        }
        const auto k = kept.value(kunciKartu(b.kodebarang, b.idgudang));
        r.nourut = k.first;
        r.saldo = k.second;
        r.adaStok = adaStok.contains(kunciKartu(b.kodebarang, b.idgudang));
        bacaan.append(r);
    }

    // Each line the next number of its item's card; every line's balance is
    // the card before the sale.
    TSaldoBaru akhir;
    QList<TSqlText> stokBaru;
    for (qsizetype i = 0; i < dokumen.baris.size(); ++i) {
        const TBarisStok &b = dokumen.baris[i];
        const TBacaan &r = bacaan[i];
        bool baru = false;
        TSaldoBaru::TSaldo &s = akhir.ambil(b.kodebarang, b.idgudang, r.nourut, r.saldo, &baru);
        if (baru && !r.adaStok)
            stokBaru.append(SqlFormat("(%1,%2)", {SqlStr(b.kodebarang), SqlInt(b.idgudang)}));
        TPostingJual::TBarisKartu k;
        k.kodebarang = b.kodebarang;
        k.idgudang = b.idgudang;
        k.nourut = ++s.nourut;
        k.qty = r.qty;
        k.saldo = r.saldo;
        k.harga = r.harga;
        s.saldo -= r.qty;
        posting.kartu.append(k);
    }
    tulisan.append(akhir.sql());
    if (!stokBaru.isEmpty())
        tulisan.append("INSERT INTO barang_stok (kodebarang, idgudang) VALUES " + SqlJoin(stokBaru, ",")
                       + " ON DUPLICATE KEY UPDATE idgudang=idgudang");
    return true;
}

// The items' costs (by KodeBanding; NULL ones absent) and the items on
// file, read under the stock rows' locks: a purchase posted meanwhile has
// changed an item's cost while holding its row.
struct THargaBarang
{
    QHash<QString, TDecimal> harga;
    QSet<QString> ada;
};

THargaBarang bacaHargaBarang(const TDokumenStok &dokumen, TArConnection *c)
{
    QList<TSqlText> kode;
    for (const TBarisStok &b : dokumen.baris)
        kode.append(SqlStr(b.kodebarang));
    THargaBarang h;
    if (kode.isEmpty())
        return h;
    QSqlQuery q = c->query(SqlFormat("SELECT kodebarang, hargapokok FROM barang WHERE kodebarang IN (%1)",
                                     {SqlJoin(kode, ",")}));
    while (q.next()) {
        const QString k = KodeBanding(q.value(0).toString());
        h.ada.insert(k);
        if (!q.isNull(1))
            h.harga.insert(k, TDecimal::fromVariant(q.value(1)));
    }
    return h;
}

// The costs the lines were read with, before the stock rows' locks,
// checked under them with the save's writes: a purchase posted meanwhile
// changed an item's cost while holding its row, and the save runs again.
void cekHargaPokok(const TDokumenStok &dokumen, TArConnection *c)
{
    QList<TSqlText> beda;
    QSet<QString> kode;
    for (const TBarisStok &b : dokumen.baris) {
        if (!kode.contains(KodeBanding(b.kodebarang))) {
            kode.insert(KodeBanding(b.kodebarang));
            beda.append(SqlFormat("(kodebarang=%1 AND NOT IFNULL(hargapokok,0)=%2)",
                                  {SqlStr(b.kodebarang), SqlDec(b.hargapokok)}));
        }
    }
    if (!beda.isEmpty())
        c->checkLater(SqlFormat("NOT EXISTS(SELECT 1 FROM barang WHERE %1)", {SqlJoin(beda, " OR ")}),
                      QStringLiteral("Harga pokok barang berubah di komputer lain."));
}

void bacaHargaPokok(TDokumenStok &dokumen, TArConnection *c)
{
    const THargaBarang h = bacaHargaBarang(dokumen, c);
    for (TBarisStok &b : dokumen.baris)
        b.hargapokok = h.harga.value(KodeBanding(b.kodebarang));
}

// Whether a sale's lines need their items' costs: unless, under FIFO, each
// goes out of stock and its item's open layers cover it, a line's cost or
// its shortfall's is its item's.
bool perluHargaPokok(const TDokumenStok &dokumen, const QList<TLayerTerbaca> &layer, NMetodeHPP metode)
{
    if (metode != mhFIFO)
        return true;
    QHash<QString, TDecimal> sisa;
    for (const TLayerTerbaca &l : layer) {
        if (l.sisa > TDecimal())
            sisa[kunciKartu(l.kode, l.gudang)] += l.sisa;
    }
    for (const TBarisStok &b : dokumen.baris) {
        const TDecimal keluar = b.keluar(dsPenjualan);
        TDecimal &s = sisa[kunciKartu(b.kodebarang, b.idgudang)];
        if (keluar <= TDecimal() || s < keluar)
            return true;
        s -= keluar;
    }
    return false;
}

TPostingJual siapkanJual(TDokumenStok dokumen, const TKartuJual *kartu, const TOpsiPosting &opsi,
                         TArConnection *connection, const QHash<int, TSqlText> *hargaTersimpan = nullptr,
                         const TStokDiMuka *diMuka = nullptr)
{
    TArConnection *c = dalamTransaksi(connection);
    if (dokumen.jenis != dsPenjualan)
        throw EArError(QStringLiteral("Posting sebelum nomor hanya untuk penjualan"));
    TPostingJual posting;
    QList<TLayerTerbaca> layer;
    if (kartu) {
        posting.tanggal = kartu->tanggal;
        posting.iduser = kartu->iduser;
        // Posts the stock rows as it reads (or, given them posted with the
        // lines' read, holds their correction); the kept balances it brings
        // on go with the later writes, after the costs are read.
        QList<TSqlText> tulisan;
        posting.kartuSiap = hitungKartuJual(dokumen, *kartu, hargaTersimpan, diMuka, posting, layer, tulisan, c);
        if (posting.kartuSiap && perluHargaPokok(dokumen, layer, opsi.metode)) {
            if (dokumen.hargaTerbaca)
                cekHargaPokok(dokumen, c);
            else
                bacaHargaPokok(dokumen, c);
        }
        for (const TSqlText &sql : tulisan)
            c->execLater(sql);
    }
    if (!posting.kartuSiap) {
        PostStokAkhir(dokumen, c);
        if (kartu)
            bacaHargaPokok(dokumen, c);
        QList<std::pair<QString, int>> items;
        for (const TBarisStok &b : dokumen.baris)
            items.append({b.kodebarang, b.idgudang});
        PerbaruiSaldoKartuStok(items, c);
    }
    const TOpsiPakai pakai(jenisKartu(dsPenjualan, opsi), opsi.tulisHargaPokok, opsi.metode, opsi.tanggal);
    // The card read brought the open layers along.
    posting.pakai = posting.kartuSiap ? AmbilLayerHargaPokok(dokumen, pakai, layer, c)
                                      : AmbilLayerHargaPokok(dokumen, pakai, c);
    return posting;
}

// A stored sale posted as the register posts one, from the values its
// header and lines hold, read with its lines: the time, the user and each
// line's price per sale unit with the routine's expression,
// rounded as the routine's variable takes it. The posting flag is turned to
// 1 with the lines' costs, at the end.
void postJual(const QString &nomor, const TOpsiPosting &opsi, TArConnection *c)
{
    TKartuJual kartu;
    QHash<int, TSqlText> harga;
    QHash<int, int> tempat;
    const TSqlText kolom(
        "h.tanggal, h.iduser, "
        "CAST((d.hargajual - COALESCE(d.diskpersen, 0) / 100 * d.hargajual - COALESCE(d.disknilai, 0)) "
        "* (1 - (COALESCE(h.diskpersen, 0) / 100 + COALESCE(h.disknilai, 0) / NULLIF(h.subtotal, 0))) "
        "AS DECIMAL(19,4)), "
        "EXISTS(SELECT 1 FROM barang_stok x WHERE x.kodebarang=d.kodebarang AND x.idgudang=h.idgudang)");
    // The header and lines locked first: a save of the same sale holds them
    // until its lines are written, so the lines read are the ones to post.
    TDokumenStok dokumen = BacaDokumenStokUntukPosting(dsPenjualan, nomor, kolom, [&](const QSqlQuery &q, int k) {
        kartu.tanggal = q.value(k).toDateTime();
        kartu.iduser = q.value(k + 1);
        harga.insert(q.value(0).toInt(), q.isNull(k + 2) ? SqlNull() : desimal(TDecimal::fromVariant(q.value(k + 2))));
        tempat.insert(q.value(0).toInt(), q.value(k + 3).toInt());
    }, c);
    for (TBarisStok &b : dokumen.baris)
        b.adaTempat = tempat.value(b.nourut, -1);
    const TPostingJual posting = siapkanJual(dokumen, &kartu, opsi, c, &harga);
    SelesaikanPostingJual(posting, nomor, c);
    TulisHargaPokokJual(posting.pakai, nomor, true, c);
}

// A transfer's card rows as sp_kartu_stok_mutasi writes them, in line order:
// out of the source, then into the target, each the next number of its
// item and warehouse, at the item's cost; the layer taking follows from the
// same read. A database without kept balances calls the routine.
TPostingMutasi siapkanMutasi(const TDokumenStok &dokumen, const TSqlText &tanggal, const TSqlText &iduser,
                             const TOpsiPosting &opsi, TArConnection *c)
{
    TPostingMutasi posting;
    posting.tanggal = tanggal;
    posting.iduser = iduser;
    // The stock rows posted as the card is read: also the item lock, before
    // any layer is read.
    TKartuTerbaca terbaca;
    if (!dokumen.baris.isEmpty() && !postStokBacaKartu(dokumen, terbaca, c))
        return posting;
    posting.kartuSiap = true;
    const THargaBarang barang = bacaHargaBarang(dokumen, c);
    for (const TBarisStok &b : dokumen.baris) {
        // The routine joins the item: a line without one writes nothing.
        const QString item = KodeBanding(b.kodebarang);
        if (!barang.ada.contains(item))
            continue;
        const TSqlText harga = barang.harga.contains(item) ? desimal(barang.harga.value(item)) : SqlNull();
        const TSqlText qty = desimal(b.qtyDasar);
        posting.kartu.append({b.kodebarang, b.idgudang, ++terbaca.akhir[kunciKartu(b.kodebarang, b.idgudang)].first,
                              false, qty, harga});
        posting.kartu.append({b.kodebarang, b.idgudangTujuan,
                              ++terbaca.akhir[kunciKartu(b.kodebarang, b.idgudangTujuan)].first, true, qty, harga});
    }
    posting.pakai = AmbilLayerHargaPokok(
        dokumen, TOpsiPakai(jenisKartu(dsMutasi, opsi), opsi.tulisHargaPokok, opsi.metode, opsi.tanggal),
        terbaca.layer, c);
    return posting;
}

void postMutasi(const QString &nomor, const TOpsiPosting &opsi, TArConnection *c)
{
    TSqlText tanggal = SqlNull(), user = SqlNull();
    const TDokumenStok dokumen = BacaBarisDokumenStok(dsMutasi, nomor, TSqlText("CAST(h.tanggal AS DATETIME), h.iduser"),
                                                      [&](const QSqlQuery &q, int k) {
                                                          tanggal = SqlValue(q.value(k));
                                                          user = SqlValue(q.value(k + 1));
                                                      }, c);
    const TPostingMutasi posting = siapkanMutasi(dokumen, tanggal, user, opsi, c);
    if (!posting.kartuSiap) {
        PostStokAkhir(dokumen, c);
        c->exec(SqlFormat("CALL %1(%2)", {SqlName(rutinKartuStok(dsMutasi)), SqlStr(nomor)}));
        PostPakaiHargaPokok(dokumen, TOpsiPakai(jenisKartu(dsMutasi, opsi), opsi.tulisHargaPokok, opsi.metode,
                                                opsi.tanggal), c);
        return;
    }
    SelesaikanPostingMutasi(posting, nomor, c);
}

} // namespace

bool HargaKartuJual(const TKartuJual &kartu, const TKartuJual::TBaris &baris, const QString &faktor,
                    std::optional<TDecimal> &harga)
{
    // Scaled integers; each name ends with its decimals.
    const __int128 h4 = baris.hargajual.scaled(), dp4 = baris.diskpersen.scaled(), dn4 = baris.disknilai.scaled();
    const __int128 np4 = kartu.diskpersen.scaled(), nn4 = kartu.disknilai.scaled(), st4 = kartu.subtotal.scaled();
    const auto besar = [](__int128 v, __int128 batas) { return v >= batas || v <= -batas; };
    const __int128 batas = Pow10(15);
    if (besar(h4, batas) || besar(dn4, batas) || besar(nn4, batas) || besar(st4, batas)
        || besar(dp4, Pow10(9)) || besar(np4, Pow10(9)))
        return false;
    // The factor as DECIMAL(38,8) keeps it: at most 8 decimals, above 0.
    if (!angkaPolos(faktor, 18, 8))
        return false;
    const qsizetype titik = faktor.indexOf(u'.');
    const __int128 f8 = __int128(QStringView(faktor).left(titik < 0 ? faktor.size() : titik).toLongLong()) * Pow10(8)
                        + (titik < 0 ? 0 : faktor.mid(titik + 1).leftJustified(8, u'0').toLongLong());
    if (f8 <= 0 || besar(f8, Pow10(28)))
        return false;
    if (st4 == 0) {
        harga.reset();
        return true;
    }
    // price - percent / 100 * price - amount: exact, 12 decimals.
    const __int128 a12 = h4 * Pow10(8) - dp4 * 100 * h4 - dn4 * Pow10(8);
    // 1 - (percent / 100 + amount / subtotal). The server keeps a quotient
    // of two DECIMAL(19,4) to 18 decimals and drops the rest.
    const __int128 b18 = Pow10(18) - (np4 * Pow10(12) + nn4 * Pow10(18) / st4);
    if (besar(b18, Pow10(20)))
        return false;
    // Their product (30 decimals) as DECIMAL(19,4): a12 * b18 / 10^26
    // rounded, b18 taken in two halves so that nothing overflows.
    const __int128 x = a12 * (b18 / Pow10(9)), y = a12 * (b18 % Pow10(9));
    const __int128 h = x / Pow10(17) + DivideHalfUp(x % Pow10(17) * Pow10(9) + y, Pow10(26));
    // Over the factor, as DECIMAL(19,4).
    const __int128 r4 = DivideHalfUp(h * Pow10(8), f8);
    // Beyond DECIMAL(19,4), or beyond what TDecimal holds.
    if (besar(h, Pow10(19)) || besar(r4, std::numeric_limits<std::int64_t>::max()))
        return false;
    harga = TDecimal::fromScaled(static_cast<std::int64_t>(r4));
    return true;
}

TPostingJual SiapkanPostingJual(const TDokumenStok &dokumen, const TOpsiPosting &opsi, TArConnection *connection)
{
    return siapkanJual(dokumen, nullptr, opsi, connection);
}

TPostingJual SiapkanPostingJual(const TDokumenStok &dokumen, const TKartuJual &kartu, const TOpsiPosting &opsi,
                                TArConnection *connection, const TStokDiMuka *diMuka)
{
    return siapkanJual(dokumen, &kartu, opsi, connection, nullptr, diMuka);
}

TStokDiMuka PostStokBersamaBacaan(const TSqlText &select, const QList<TBarisStokBaru> &baris,
                                  const std::function<void(QSqlQuery &)> &baca, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    TStokDiMuka d;
    d.dikira.jenis = dsPenjualan;
    QList<std::tuple<QString, int, TDecimal>> keluar;
    for (const TBarisStokBaru &b : baris) {
        TBarisStok s;
        s.nourut = b.nourut;
        s.kodebarang = b.kodebarang;
        s.idgudang = b.idgudang;
        s.qty = b.qty;
        s.faktor = TDecimal(1);
        // A line of many small units (grams of a kilo item, a service) is
        // left to the correction, so that the stock row's interim value
        // stays within its column.
        if (b.qty.abs() < TDecimal(1000))
            s.qtyDasar = b.qty;
        d.dikira.baris.append(s);
        // A factor is above 0: a line that goes out in its own unit is
        // the only kind that can take from the layers.
        keluar.append({b.kodebarang, b.idgudang, b.qty});
    }
    // What a line takes in base units is not known yet: one layer more
    // than its pieces in its own unit, so that a box seldom reads on.
    QList<TLayerPerlu> perlu = perluLayer(keluar);
    for (TLayerPerlu &p : perlu)
        p.batas = qMin(p.batas + 1, kBatasLayer);
    d.tanpaSaldo = !postStokBacaJual(select, d.dikira, perlu, baca, d.kartu, d.terkirim, c);
    return d;
}

TPostingJual SiapkanPostingJualBaru(const QDate &tanggal, const QList<TBarisStokBaru> &baris, const TKartuJual &kartu,
                                    const TOpsiPosting &opsi, TArConnection *connection)
{
    TBarisBaruBlok blok(baris);
    TStokDiMuka diMuka;
    if (!baris.isEmpty())
        diMuka = PostStokBersamaBacaan(blok.select(), baris, [&](QSqlQuery &q) {
            while (q.next())
                blok.baca(q, 0);
        }, connection);
    return siapkanJual(blok.dokumen(dsPenjualan, tanggal), &kartu, opsi, connection, nullptr, &diMuka);
}

void SelesaikanPostingJual(const TPostingJual &posting, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    if (!posting.kartuSiap) {
        c->exec(SqlFormat("CALL %1(%2)", {SqlName(rutinKartuStok(dsPenjualan)), SqlStr(nomor)}));
    } else if (!posting.kartu.isEmpty()) {
        const TSqlText no = SqlStr(nomor);
        const TSqlText tanggal = SqlDateTime(posting.tanggal);
        const TSqlText user = SqlValue(posting.iduser);
        // The balance's value takes the price from the row's own harga_out
        // (the same DECIMAL(19,4)), instead of working it out again.
        QList<TSqlText> rows;
        for (const TPostingJual::TBarisKartu &k : posting.kartu)
            rows.append(SqlFormat("(%1,%2,%3,%4,%5,0,0,%6,%7,1,(%8 - %6) * harga_out,%9)",
                                  {SqlStr(k.kodebarang), SqlInt(k.idgudang), SqlInt(k.nourut), no, tanggal,
                                   SqlDec(k.qty), k.harga, SqlDec(k.saldo), user}));
        tulisKartu(rows, c);
    }
    TulisPakaiHargaPokok(posting.pakai, nomor, c);
}

TPostingMutasi SiapkanPostingMutasi(const TDokumenStok &dokumen, const TSqlText &tanggal, const TSqlText &iduser,
                                    const TOpsiPosting &opsi, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    if (dokumen.jenis != dsMutasi)
        throw EArError(QStringLiteral("Posting sebelum nomor ini hanya untuk mutasi"));
    return siapkanMutasi(dokumen, tanggal, iduser, opsi, c);
}

void SelesaikanPostingMutasi(const TPostingMutasi &posting, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    const TSqlText no = SqlStr(nomor);
    QList<TSqlText> rows;
    for (const TPostingMutasi::TBarisKartu &k : posting.kartu) {
        const TSqlText syntax = k.masuk ? TSqlText("(%1,%2,%3,%4,%5,%6,%7,0,0,3,%6 * %7,%8)")
                                        : TSqlText("(%1,%2,%3,%4,%5,0,0,%6,%7,3,-%6 * %7,%8)");
        rows.append(SqlFormat(syntax, {SqlStr(k.kodebarang), SqlInt(k.idgudang), SqlInt(k.nourut), no, posting.tanggal,
                                       k.qty, k.harga, posting.iduser}));
    }
    tulisKartu(rows, c);
    TulisPakaiHargaPokok(posting.pakai, nomor, c);
}

namespace {

// A line's unit factor times 10^8, as DECIMAL(38,8) holds it; 0 when it is
// not plain digits of that kind.
qint64 faktor8(const TBarisStok &b)
{
    const QString f = b.faktorTeks.isEmpty() ? b.faktor.toSql() : b.faktorTeks;
    if (!angkaPolos(f, 10, 8))
        return 0;
    const qsizetype titik = f.indexOf(u'.');
    const qint64 bulat = QStringView(f).left(titik < 0 ? f.size() : titik).toLongLong();
    const qint64 pecahan = titik < 0 ? 0 : f.mid(titik + 1).leftJustified(8, u'0').toLongLong();
    return bulat * 100000000LL + pecahan;
}

} // namespace

TPostingMasuk SiapkanPostingMasuk(const TDokumenStok &dokumen, const TKartuMasuk &kartu, const TOpsiPosting &opsi,
                                  TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    const NDokumenStok jenis = dokumen.jenis;
    if ((jenis != dsPembelian && jenis != dsPenyesuaian) || kartu.baris.size() != dokumen.baris.size())
        throw EArError(QStringLiteral("Posting sebelum nomor ini hanya untuk pembelian dan penyesuaian"));
    TPostingMasuk posting;
    posting.jenis = jenis;
    posting.tanggal = kartu.tanggal;
    posting.iduser = kartu.iduser;
    posting.tanggalLayer = dokumen.tanggal;
    posting.tanggalSesuai = opsi.tanggalSesuai.isValid() ? opsi.tanggalSesuai : dokumen.tanggal;
    // Each line's price per base unit, as the routine divides it: rounded
    // half away from zero to 4 places. A factor beyond what is worked out
    // here leaves the document to its routine.
    QList<TDecimal> harga;
    for (qsizetype i = 0; i < dokumen.baris.size(); ++i) {
        const qint64 f8 = faktor8(dokumen.baris[i]);
        if (f8 <= 0) {
            KunciBarang(dokumen, c);
            return posting;
        }
        harga.append(TDecimal::mulDiv(kartu.baris[i].harga, TDecimal(100000000LL), TDecimal(f8),
                                      TDecimal::Rounding::HalfUp));
    }
    // Each item's cost is the rounded price of its last line as the routine
    // walks them: by item, then warehouse.
    struct TBiaya
    {
        QString kode;
        int gudang = 0;
        TDecimal harga;
    };
    QList<TBiaya> biaya;
    QHash<QString, qsizetype> indexBiaya;
    for (qsizetype i = 0; i < dokumen.baris.size(); ++i) {
        const TBarisStok &b = dokumen.baris[i];
        const QString item = KodeBanding(b.kodebarang);
        const auto k = indexBiaya.constFind(item);
        if (k == indexBiaya.cend()) {
            indexBiaya.insert(item, biaya.size());
            biaya.append({b.kodebarang, b.idgudang, harga[i].roundHalfUp(0)});
        } else if (b.idgudang >= biaya[*k].gudang) {
            biaya[*k] = {b.kodebarang, b.idgudang, harga[i].roundHalfUp(0)};
        }
    }
    // Where every cost stays as the lines read it, the items' rows are held
    // shared: another node's document of the same items, applied here, then
    // does not abort this one.
    TDokumenStok kunci = dokumen;
    kunci.barangBersama = dokumen.hargaTerbaca
        && std::all_of(dokumen.baris.cbegin(), dokumen.baris.cend(), [&](const TBarisStok &b) {
               return b.hargapokok == biaya.at(indexBiaya.value(KodeBanding(b.kodebarang))).harga;
           });
    // The items' rows, then the stock rows posted as the card is read, with
    // the open shortfalls the new layers settle; with an adjustment's
    // outgoing lines, also their open layers.
    TKartuTerbaca terbaca;
    QList<std::pair<QString, int>> masuk;
    for (const TBarisStok &b : dokumen.baris) {
        if (!b.kodebarang.isEmpty() && b.qtyDasar > TDecimal())
            masuk.append({b.kodebarang, b.idgudang});
    }
    std::optional<QList<TMinusTerbuka>> minus;
    if (!dokumen.baris.isEmpty()
        && !postStokBacaKartu(kunci, terbaca, c, masuk.isEmpty() ? TSqlText() : MinusTerbukaSQL(masuk),
                              [&](QSqlQuery &q) { minus = BacaMinusTerbuka(q); }))
        return posting;
    posting.kartuSiap = true;

    TSaldoBaru saldo;
    QList<TSqlText> tempat;
    for (qsizetype i = 0; i < dokumen.baris.size(); ++i) {
        const TBarisStok &b = dokumen.baris[i];
        const QString key = kunciKartu(b.kodebarang, b.idgudang);
        std::pair<int, TDecimal> &akhir = terbaca.akhir[key];
        posting.kartu.append({b.kodebarang, b.idgudang, ++akhir.first, b.qtyDasar, harga[i], akhir.second});
        TSaldoBaru::TSaldo &s = saldo.ambil(b.kodebarang, b.idgudang, 0, akhir.second);
        s.nourut = akhir.first;
        s.saldo += b.qtyDasar;
        if (b.adaTempat != 1)
            tempat.append(SqlFormat("(%1,%2)", {SqlStr(b.kodebarang), SqlInt(b.idgudang)}));
        // The layer of an incoming line.
        if (jenis == dsPembelian || b.qtyDasar > TDecimal()) {
            posting.layer.append({b.kodebarang, b.idgudang, b.qtyDasar, {}, false});
            posting.hargaLayer.append(harga[i]);
        }
    }
    if (dokumen.baris.isEmpty())
        return posting;
    SesuaikanMinusLayerBaru(posting.layer, posting.tanggalSesuai, c, minus ? &*minus : nullptr);
    // An adjustment's outgoing lines take from the layers read with the
    // card; what no layer covers is short at the item's new cost.
    if (jenis == dsPenyesuaian && AmbilDariLayer(dokumen)) {
        TDokumenStok keluar = dokumen;
        for (TBarisStok &b : keluar.baris)
            b.hargapokok = biaya.at(indexBiaya.value(KodeBanding(b.kodebarang))).harga;
        posting.pakai = AmbilLayerHargaPokok(
            keluar, TOpsiPakai(jenisKartu(jenis, opsi), opsi.tulisHargaPokok, opsi.metode, opsi.tanggal),
            terbaca.layer, c);
    }

    if (!tempat.isEmpty())
        c->execLater("INSERT INTO barang_stok (kodebarang, idgudang) VALUES " + SqlJoin(tempat, ",")
                     + " ON DUPLICATE KEY UPDATE idgudang=idgudang");
    // The costs that change, as the items' locked rows hold them.
    QList<TSqlText> kasus, kode, berubah;
    for (const TBiaya &b : biaya) {
        kode.append(SqlStr(b.kode));
        const QVariant lama = terbaca.hargapokok.value(KodeBanding(b.kode));
        if (!lama.isNull() && TDecimal::fromVariant(lama) == b.harga)
            continue;
        kasus.append(SqlFormat("WHEN %1 THEN %2", {SqlStr(b.kode), SqlDec(b.harga)}));
        berubah.append(SqlStr(b.kode));
    }
    if (!berubah.isEmpty())
        c->execLater(SqlFormat("UPDATE barang SET hargapokok=CASE kodebarang %1 END WHERE kodebarang IN (%2)",
                               {SqlJoin(kasus, " "), SqlJoin(berubah, ",")}));
    if (jenis != dsPembelian)
        return posting;
    // A purchase's selling prices of level 1, as its routine writes them,
    // and the kept card balances brought past its rows.
    // The rows in the items' order, as every lock is taken: purchases that
    // hold their items shared meet here.
    QList<std::pair<QString, TSqlText>> harga1;
    QList<TSqlText> jual;
    for (qsizetype i = 0; i < dokumen.baris.size(); ++i) {
        const TBarisStok &b = dokumen.baris[i];
        const TKartuMasuk::TBaris &l = kartu.baris[i];
        harga1.append({KodeBanding(b.kodebarang),
                       SqlFormat("(%1,1,%2,%3)", {SqlStr(b.kodebarang), desimal(l.hargajual), SqlValue(l.idsatuan)})});
        jual.append(SqlFormat("WHEN %1 THEN %2", {SqlStr(b.kodebarang), desimal(l.hargajual)}));
    }
    std::stable_sort(harga1.begin(), harga1.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    QList<TSqlText> baris1;
    for (const auto &h : std::as_const(harga1))
        baris1.append(h.second);
    c->execLater("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES " + SqlJoin(baris1, ",")
                 + " ON DUPLICATE KEY UPDATE idharga=idharga");
    // The selling price is per base unit; a level-1 row kept in another unit
    // gets the price of that unit, and keeps its own when that reads as the
    // same whole price.
    const TSqlText v = "(CASE h.kodebarang " + SqlJoin(jual, " ") + " END)";
    c->execLater(SqlFormat(
        "UPDATE barang_harga h JOIN barang g ON g.kodebarang=h.kodebarang "
        "LEFT JOIN barang_satuan s ON s.kodebarang=h.kodebarang AND s.idsatuan_konv=h.idsatuan "
        "SET h.hargajual=IF(h.idsatuan <=> g.idsatuan OR COALESCE(s.jumlahasli, 0) <= 0, %1, "
        "IF(ROUND(h.hargajual / s.jumlahasli) <=> %1, h.hargajual, %1 * s.jumlahasli)) "
        "WHERE h.kodebarang IN (%2) AND h.idharga=1",
        {v, SqlJoin(kode, ",")}));
    c->execLater(saldo.sql());
    return posting;
}

void SelesaikanPostingMasuk(const TPostingMasuk &posting, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    if (!posting.kartuSiap)
        return;
    const TSqlText no = SqlStr(nomor);
    const bool beli = posting.jenis == dsPembelian;
    QList<TSqlText> rows;
    for (const TPostingMasuk::TBarisKartu &k : posting.kartu) {
        const TSqlText qty = desimal(k.qty), harga = desimal(k.harga);
        TSqlText masuk, hargaMasuk, keluar, hargaKeluar, nilai;
        if (beli) {
            masuk = qty;
            hargaMasuk = harga;
            keluar = hargaKeluar = TSqlText("0");
            nilai = SqlFormat("(%1 + %2) * %3", {desimal(k.saldo), qty, harga});
        } else {
            const bool naik = k.qty > TDecimal(), turun = k.qty.isNegative();
            masuk = naik ? qty : TSqlText("0");
            hargaMasuk = naik ? harga : TSqlText("0");
            keluar = turun ? desimal(-k.qty) : TSqlText("0");
            hargaKeluar = turun ? harga : TSqlText("0");
            nilai = SqlFormat("ABS(%1) * %2", {qty, harga});
        }
        rows.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12)",
                              {SqlStr(k.kodebarang), SqlInt(k.idgudang), SqlInt(k.nourut), no, posting.tanggal, masuk,
                               hargaMasuk, keluar, hargaKeluar, SqlInt(beli ? jtPembelian : jtPenyesuaian), nilai,
                               posting.iduser}));
    }
    tulisKartu(rows, c);
    QList<TSqlText> layers;
    for (qsizetype i = 0; i < posting.layer.size(); ++i) {
        const TLayerBaru &l = posting.layer[i];
        layers.append(SqlFormat("(%1,%2,%3,%4,0,%5,%6,%7,%8,%9)",
                                {SqlStr(l.kodebarang), no, SqlDate(posting.tanggalLayer), SqlDec(l.qty),
                                 SqlDec(l.dulu), SqlDec(posting.hargaLayer[i]), SqlInt(l.habis ? 1 : 0),
                                 l.habis ? SqlDate(posting.tanggalSesuai) : SqlNull(), SqlInt(l.idgudang)}));
    }
    if (!layers.isEmpty())
        c->execLater("INSERT INTO barang_hpp (kodebarang, notrans, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, habis, "
                     "tglhabis, idgudang) VALUES " + SqlJoin(layers, ",")
                     + (beli ? TSqlText(" ON DUPLICATE KEY UPDATE tanggal=VALUES(tanggal), qtybrg=VALUES(qtybrg), ")
                             : TSqlText(" ON DUPLICATE KEY UPDATE qtybrg=qtybrg+VALUES(qtybrg), tanggal=VALUES(tanggal), "))
                     + "qtypakai=0, qtypakaidulu=VALUES(qtypakaidulu), hpp=VALUES(hpp), habis=VALUES(habis), "
                       "tglhabis=VALUES(tglhabis), idgudang=VALUES(idgudang)");
    TulisPakaiHargaPokok(posting.pakai, nomor, c);
}

void UnpostDokumenStok(NDokumenStok jenis, const QString &nomor, const TOpsiPosting &opsi, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    UbahPostingDokumen(jenis, nomor, false, c);
    const TDokumenStok dokumen = BacaBarisDokumenStok(jenis, nomor, c);
    // Also the item lock, before any layer is read.
    UnpostStokAkhir(dokumen, c);

    if (jenis == dsMutasi) {
        // Refused when its target layers were taken from; gives back at the
        // source and deletes the target layers.
        UnpostPakaiHargaPokokMutasi(nomor, c);
    } else {
        if (masuk(jenis))
            CekUnposting(nomor, c);
        if (keluar(jenis))
            UnpostPakaiHargaPokok(dokumen, c);
        if (masuk(jenis)) {
            UnpostPenyesuaianMinus(nomor, c);
            HapusLayerHargaPokok(nomor, c);
        }
    }
    HapusKartuStok(nomor, jenisKartu(jenis, opsi), c);
}

void UbahPostingDokumenStok(NDokumenStok jenis, const QString &nomor, bool posting, const TOpsiPosting &opsi,
                            const QString &nama, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] {
        if (PostingDokumenTerkunci(jenis, nomor, nama, c) == posting)
            throw EArError(posting ? QStringLiteral("%1 %2 sudah diposting di komputer lain.").arg(nama, nomor)
                                   : QStringLiteral("Posting %1 %2 sudah dibatalkan di komputer lain.")
                                         .arg(nama.toLower(), nomor));
        if (posting)
            PostDokumenStok(jenis, nomor, opsi, c);
        else
            UnpostDokumenStok(jenis, nomor, opsi, c);
    }, c);
}
