#include "StockDocs.h"

#include "RetailSchema.h"

#include "ArConnection.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "DatabaseScripts.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "SqlScript.h"

#include <QSqlQuery>

namespace {

QString dec(const QVariant &v)
{
    return TDecimal::fromVariant(v).toSql();
}

QString day(const QDate &d)
{
    return QuoteDate(QStringLiteral("yyyy-mm-dd"), d);
}

QStringList items(const QList<StockDocs::Line> &lines)
{
    QStringList codes;
    for (const StockDocs::Line &l : lines)
        codes.append(l.item);
    return codes;
}

} // namespace

QString PrepareStockDatabase(const ScratchDatabase &scratch, TArConnection *connection)
{
    const QString error = BuildRetailSchema(scratch.db());
    return error.isEmpty() ? ConnectToScratch(scratch, connection) : error;
}

StockDocs::StockDocs(TArConnection *connection, const QString &tag)
    : m_c(connection)
    , m_tag(tag)
{
}

void StockDocs::seed()
{
    m_c->exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok'),(3,'Cabang')"));
    m_c->exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
}

void StockDocs::addItem(const QString &kode, const QString &hargapokok, const QString &grup)
{
    m_c->exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                             "VALUES (%1,%1,%1,%2,1,%3)").arg(QuoteSQL(kode), QuoteSQL(grup), hargapokok));
    m_c->exec(QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
                             "VALUES (%1,1,2,12,1)").arg(QuoteSQL(kode)));
}

void StockDocs::clear()
{
    for (const char *table : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                              "returjual_detail", "returjual", "returbeli_detail", "returbeli", "jualdetail", "jual",
                              "belidetail", "beli", "stoktaking_detail", "stoktaking", "mutasistok_detail",
                              "mutasistok"})
        m_c->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(table)));
    m_counter = 0;
    m_kinds.clear();
}

QString StockDocs::next(const QString &prefix)
{
    return prefix + m_tag + QString::number(++m_counter).rightJustified(4, u'0');
}

void StockDocs::writeLayers(const QString &nomor, const QDate &date, const QList<Line> &lines, int gudang)
{
    // What the stock-card routine of an incoming document writes: a layer per
    // positive line in base units at the price per base unit.
    for (const Line &l : lines) {
        const TDecimal qty = TDecimal::fromString(l.qty);
        if (qty <= TDecimal())
            continue;
        const TDecimal factor = FaktorSatuan(l.item, l.satuan, m_c);
        const int wh = gudang ? gudang : l.gudang;
        m_c->exec(QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, habis, idgudang) "
                                 "VALUES (%1,%2,%3,%4,0,%5,0,%6) ON DUPLICATE KEY UPDATE qtybrg=qtybrg+VALUES(qtybrg)")
                      .arg(QuoteSQL(nomor), QuoteSQL(l.item), day(date), (qty * factor).toSql(),
                           (TDecimal::fromString(l.harga) / factor).toSql(), QString::number(wh)));
    }
}

QString StockDocs::post(NDokumenStok jenis, const QString &nomor, const std::function<void()> &write,
                        const QList<Line> &lines, const std::function<void(const TDokumenStok &)> &apply)
{
    TArTransaction tx(m_c);
    KunciBarang(items(lines), m_c);
    write();
    apply(BacaDokumenStok(jenis, nomor, m_c));
    tx.commit();
    m_kinds.insert(nomor, jenis);
    return nomor;
}

QString StockDocs::adjustment(const QDate &date, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("ST"));
    return post(dsPenyesuaian, no, [&] {
        m_c->exec(QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, posting) VALUES (%1,%2,2,1)")
                      .arg(QuoteSQL(no), day(date)));
        int nourut = 0;
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, "
                                     "idsatuan, harga) VALUES (%1,%2,%3,%4,%5,%6,%7)")
                          .arg(QuoteSQL(no), QString::number(++nourut), QuoteSQL(l.item), QString::number(l.gudang),
                               l.qty, QString::number(l.satuan), l.harga));
        writeLayers(no, date, lines, 0);
    }, lines, [&](const TDokumenStok &doc) {
        PostStokAkhir(doc, m_c);
        PostPenyesuaianMinus(no, date, m_c);
        PostPakaiHargaPokok(doc, TOpsiPakai(jtPenyesuaian), m_c);
    });
}

QString StockDocs::purchase(const QDate &date, int gudang, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("BL"));
    return post(dsPembelian, no, [&] {
        m_c->exec(QStringLiteral("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, posting) VALUES (%1,%2,1,%3,1)")
                      .arg(QuoteSQL(no), day(date), QString::number(gudang)));
        int nourut = 0;
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli) "
                                     "VALUES (%1,%2,%3,%4,%5,%6)")
                          .arg(QuoteSQL(no), QString::number(++nourut), QuoteSQL(l.item), l.qty,
                               QString::number(l.satuan), l.harga));
        writeLayers(no, date, lines, gudang);
    }, lines, [&](const TDokumenStok &doc) {
        PostStokAkhir(doc, m_c);
        PostPenyesuaianMinus(no, date, m_c);
    });
}

QString StockDocs::sale(const QDate &date, int gudang, const QList<Line> &lines, NMetodeHPP metode)
{
    const QString no = next(QStringLiteral("JL"));
    return post(dsPenjualan, no, [&] {
        m_c->exec(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, posting) VALUES (%1,%2,%3,1)")
                      .arg(QuoteSQL(no), QuoteSQL(date.toString(Qt::ISODate) + QStringLiteral(" 10:15:00")),
                           QString::number(gudang)));
        int nourut = 0;
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                                     "VALUES (%1,%2,%3,%4,%5,%6)")
                          .arg(QuoteSQL(no), QString::number(++nourut), QuoteSQL(l.item), l.qty,
                               QString::number(l.satuan), l.harga));
    }, lines, [&](const TDokumenStok &doc) {
        PostStokAkhir(doc, m_c);
        PostPakaiHargaPokok(doc, TOpsiPakai(jtPenjualan, true, metode), m_c);
    });
}

QString StockDocs::transfer(const QDate &date, int from, int to, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("MT"));
    return post(dsMutasi, no, [&] {
        m_c->exec(QStringLiteral("INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, posting) "
                                 "VALUES (%1,%2,%3,%4,1)")
                      .arg(QuoteSQL(no), day(date), QString::number(from), QString::number(to)));
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) "
                                     "VALUES (%1,%2,%3,%4)").arg(QuoteSQL(no), QuoteSQL(l.item), l.qty, QString::number(l.satuan)));
    }, lines, [&](const TDokumenStok &doc) {
        PostPakaiHargaPokokMutasi(no, m_c);
        PostStokAkhir(doc, m_c);
    });
}

QString StockDocs::purchaseReturn(const QDate &date, int gudang, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("RB"));
    return post(dsReturBeli, no, [&] {
        m_c->exec(QStringLiteral("INSERT INTO returbeli (noreturbeli, tanggal, idgudang, posting) VALUES (%1,%2,%3,1)")
                      .arg(QuoteSQL(no), day(date), QString::number(gudang)));
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) "
                                     "VALUES (%1,%2,%3,%4)").arg(QuoteSQL(no), QuoteSQL(l.item), l.qty, QString::number(l.satuan)));
    }, lines, [&](const TDokumenStok &doc) {
        PostStokAkhir(doc, m_c);
        PostPakaiHargaPokok(doc, TOpsiPakai(jtReturBeli), m_c);
    });
}

void StockDocs::unpost(const QString &nomor)
{
    const NDokumenStok jenis = m_kinds.value(nomor);
    TArTransaction tx(m_c);
    const TDokumenStok doc = BacaDokumenStok(jenis, nomor, m_c);
    KunciBarang(doc, m_c);
    switch (jenis) {
    case dsPenyesuaian:
    case dsPembelian:
    case dsReturJual:
        CekUnposting(nomor, m_c);
        HapusKartuStok(nomor, jenis == dsPenyesuaian ? jtPenyesuaian : 0, m_c);
        UnpostStokAkhir(doc, m_c);
        UnpostPenyesuaianMinus(nomor, m_c);
        HapusLayerHargaPokok(nomor, m_c);
        UnpostPakaiHargaPokok(nomor, m_c);
        break;
    case dsMutasi:
        UnpostPakaiHargaPokokMutasi(nomor, m_c);
        UnpostStokAkhir(doc, m_c);
        break;
    case dsPenjualan:
    case dsReturBeli:
        UnpostPakaiHargaPokok(nomor, m_c);
        UnpostStokAkhir(doc, m_c);
        break;
    }
    tx.commit();
    m_kinds.remove(nomor);
}

QStringList StockDocs::state() const
{
    QStringList lines;
    QSqlQuery q = m_c->query(QStringLiteral(
        "SELECT notrans, kodebarang, idgudang, qtybrg, qtypakai, qtypakaidulu, hpp, habis, tglhabis FROM barang_hpp "
        "ORDER BY kodebarang, idgudang, tanggal, notrans"));
    while (q.next()) {
        QString line = QStringLiteral("L %1 %2@%3 %4 -%5 -%6 hpp %7")
                           .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), dec(q.value(3)),
                                dec(q.value(4)), dec(q.value(5)), dec(q.value(6)));
        if (q.value(7).toInt())
            line += QStringLiteral(" habis ") + q.value(8).toDate().toString(Qt::ISODate);
        lines.append(line);
    }
    q = m_c->query(QStringLiteral("SELECT notranspakai, nourut, kodebarang, idgudang, qtypakai, notrans, jenistransaksi "
                                  "FROM barang_hpp_pakai ORDER BY notranspakai, nourut"));
    while (q.next())
        lines.append(QStringLiteral("S %1#%2 %3@%4 %5 <- %6 k%7")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                              dec(q.value(4)), q.value(5).toString(), q.value(6).toString()));
    q = m_c->query(QStringLiteral("SELECT notrans, kodebarang, idgudang, tanggal, qtypakai, qtydisesuaikan, hpp, disesuaikan, "
                                  "tgldisesuaikan FROM barang_hpp_minus ORDER BY notrans, kodebarang, idgudang"));
    while (q.next()) {
        QString line = QStringLiteral("M %1 %2@%3 %4 %5/%6 hpp %7")
                           .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toDate().toString(Qt::ISODate), dec(q.value(4)), dec(q.value(5)),
                                dec(q.value(6)));
        if (q.value(7).toInt())
            line += QStringLiteral(" lunas ") + q.value(8).toDate().toString(Qt::ISODate);
        lines.append(line);
    }
    q = m_c->query(QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir WHERE stok<>0 ORDER BY kodebarang, idgudang"));
    while (q.next())
        lines.append(QStringLiteral("K %1@%2 %3").arg(q.value(0).toString(), q.value(1).toString(), dec(q.value(2))));
    q = m_c->query(QStringLiteral("SELECT nonota, nourut, hargapokok FROM jualdetail ORDER BY nonota, nourut"));
    while (q.next())
        lines.append(QStringLiteral("C %1#%2 %3").arg(q.value(0).toString(), q.value(1).toString(), dec(q.value(2))));
    return lines;
}
