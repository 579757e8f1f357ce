/*
 * Test helpers that save and post stock documents through the stock engine, each in one
 * transaction, so that tests can compare the cost and stock tables afterwards. Every document
 * method takes a number from next(), then hands post() a closure that writes the header and line
 * rows with posting 0; post() locks items when the kind needs it, runs the closure, posts, and
 * records the number's kind in m_kinds for unpost(). saleNumberedLate() instead prepares the
 * posting before its rows exist. clear() resets the tables, the costs and the numbering between
 * cases, and state() renders the results as sorted text lines. RunWhileHeld() runs work on a
 * second connection while a transaction holds its locks.
 */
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

#include <atomic>
#include <thread>

namespace {

QString dec(const QVariant &v)
{
    // Every decimal in state() goes through TDecimal's SQL text, so the same amount always prints
    // the same way whatever type the column returns.
    return TDecimal::fromVariant(v).toSql();
}

// A sale's subtotal as SQL: the card's prices need one that is not 0.
QString subtotal(const QList<StockDocs::Line> &lines)
{
    // The leading "0" keeps the sum valid when there are no lines: an empty list gives "(0)".
    // Lines {2, 1500} and {1, empty} give "(0+2*1500+1*0)".
    QStringList terms{QStringLiteral("0")};
    for (const StockDocs::Line &l : lines)
        terms.append(l.qty + u'*' + (l.harga.isEmpty() ? QStringLiteral("0") : l.harga));
    return u'(' + terms.join(u'+') + u')';
}

QString day(const QDate &d)
{
    // Quoted by QuoteDate with the "yyyy-mm-dd" pattern, for the date-only header columns; sales
    // write a full timestamp instead.
    return QuoteDate(QStringLiteral("yyyy-mm-dd"), d);
}

QStringList items(const QList<StockDocs::Line> &lines)
{
    QStringList codes;
    for (const StockDocs::Line &l : lines)
        codes.append(l.item);
    return codes;
}

// The rows a document's lock needs, before its lines are written; gudang 0:
// each line's own.
TDokumenStok kunciDokumen(NDokumenStok jenis, int gudang, const QList<StockDocs::Line> &lines)
{
    TDokumenStok dokumen;
    dokumen.jenis = jenis;
    for (const StockDocs::Line &l : lines)
        dokumen.baris.append(BarisKunci(l.item, gudang ? gudang : l.gudang));
    return dokumen;
}

} // namespace

TBlocked RunWhileHeld(const ScratchDatabase &scratch, TArTransaction &held, int waitMs,
                      const std::function<void(TArConnection *)> &work)
{
    // r, done and the caller's work are shared with the thread by reference. This is sound only
    // because the thread is joined before r is returned.
    TBlocked r;
    std::atomic_bool done = false;
    std::thread second([&] {
        TArConnection con;
        r.error = ConnectToScratch(scratch, &con);
        if (r.error.isEmpty()) {
            try {
                work(&con);
            } catch (const std::exception &e) {
                r.error = QString::fromUtf8(e.what());
            }
        }
        done = true;
    });
    QTest::qWait(waitMs);
    // If the work is still running after waitMs, it is taken to have been blocked by the held
    // locks.
    r.waited = !done;
    // Commit comes before join so that a worker blocked on held's locks can go on. Joining first
    // would wait on it while those locks are still held.
    held.commit();
    second.join();
    return r;
}

QString PrepareStockDatabase(const ScratchDatabase &scratch, TArConnection *connection)
{
    const QString error = BuildRetailSchema(scratch.db());
    // The connection is made only when the schema was built; otherwise the schema's error is
    // returned and the connection is left untouched.
    return error.isEmpty() ? ConnectToScratch(scratch, connection) : error;
}

StockDocs::StockDocs(TArConnection *connection, const QString &tag)
    : m_c(connection)
    , m_tag(tag)
{
}

void StockDocs::seed()
{
    // Unlike the kinds below, these inserts have no duplicate clause, so seed() expects empty
    // gudang and satuan tables.
    m_c->exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok'),(3,'Cabang')"));
    m_c->exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    // The stock card's movement kinds.
    m_c->exec(QStringLiteral("INSERT INTO jenistransaksi (id, jenistransaksi) SELECT seq, CONCAT('Jenis ',seq) "
                             "FROM seq_1_to_10 ON DUPLICATE KEY UPDATE id=id"));
}

// kode fills the key, the code and the name. hargapokok is spliced in unquoted, so it must be an
// SQL numeric literal such as "1500.00".
void StockDocs::addItem(const QString &kode, const QString &hargapokok, const QString &grup)
{
    m_c->exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES (")
              + QuoteSQL(kode) + u',' + QuoteSQL(kode) + u',' + QuoteSQL(kode) + u',' + QuoteSQL(grup)
              + QStringLiteral(",1,") + hargapokok + u')');
    // The conversion row states that 1 of unit 2 equals 12 of unit 1, which is the BOX of 12 PCS.
    m_c->exec(QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
                             "VALUES (") + QuoteSQL(kode) + QStringLiteral(",1,2,12,1)"));
    // QMap::insert replaces an existing entry, so adding a code twice keeps its later cost for
    // clear() to restore.
    m_costs.insert(kode, hargapokok);
}

void StockDocs::clear()
{
    // Each detail table is emptied before its header, and the cost and stock tables before the
    // documents.
    for (const char *table : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                              "barang_stok", "returjual_detail", "returjual", "returbeli_detail", "returbeli",
                              "jualdetail", "jual", "belidetail", "beli", "stoktaking_detail", "stoktaking",
                              "mutasistok_detail", "mutasistok", "kartu_stok_saldo"})
        m_c->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(table)));
    // Purchases and adjustments make their price the item's cost.
    for (auto it = m_costs.cbegin(); it != m_costs.cend(); ++it)
        m_c->exec(QStringLiteral("UPDATE barang SET hargapokok=") + it.value()
                  + QStringLiteral(" WHERE kodebarang=") + QuoteSQL(it.key()));
    // Numbering restarts, so the first purchase after clear() is again "BL" + tag + "0001".
    m_counter = 0;
    m_kinds.clear();
}

QString StockDocs::next(const QString &prefix)
{
    // With tag "A", the third call with "JL" gives "JLA0003". rightJustified pads but never
    // truncates, so call 10000 gives "JLA10000".
    return prefix + m_tag + QString::number(++m_counter).rightJustified(4, u'0');
}

// The entry windows offer the item's cost as a line's price.
QString StockDocs::price(const Line &line) const
{
    if (!line.harga.isEmpty())
        return line.harga;
    // An unknown item reads as a default TDecimal, which then goes through the unit factor like
    // any cost.
    QSqlQuery q = m_c->query(QStringLiteral("SELECT hargapokok FROM barang WHERE kodebarang=") + QuoteSQL(line.item));
    const TDecimal cost = q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal();
    // The cost is per base unit; FaktorSatuan scales it to the line's unit, so a BOX line is
    // priced by that factor times the PCS cost.
    return (cost * FaktorSatuan(line.item, line.satuan, m_c)).toSql();
}

QString StockDocs::post(NDokumenStok jenis, const QString &nomor, int gudang, const QList<Line> &lines,
                        const std::function<void()> &write, const TOpsiPosting &opsi)
{
    // Purchases and adjustments write the item's cost: their lock comes
    // before their lines; the others are locked by the posting.
    RunTransaction([&] {
        // UbahBarang decides by kind whether items are locked here, before write() inserts any
        // line.
        if (UbahBarang(jenis))
            KunciBarang(kunciDokumen(jenis, gudang, lines), m_c);
        write();
        PostDokumenStok(jenis, nomor, opsi, m_c);
    }, m_c);
    // This is reached only when RunTransaction returns, so a document whose posting threw is not
    // recorded for unpost().
    m_kinds.insert(nomor, jenis);
    return nomor;
}

QString StockDocs::adjustment(const QDate &date, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("ST"));
    // Warehouse 0 makes kunciDokumen lock each line in its own gudang, since adjustment lines may
    // span warehouses.
    return post(dsPenyesuaian, no, 0, lines, [&] {
        m_c->exec(QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, posting) VALUES (")
                  + QuoteSQL(no) + u',' + day(date) + QStringLiteral(",2,0)"));
        // nourut numbers the detail rows from 1 in list order.
        int nourut = 0;
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, "
                                     "idsatuan, harga) VALUES (")
                      + QuoteSQL(no) + u',' + QString::number(++nourut) + u',' + QuoteSQL(l.item) + u','
                      + QString::number(l.gudang) + u',' + l.qty + u',' + QString::number(l.satuan) + u','
                      + price(l) + u')');
    });
}

QString StockDocs::purchase(const QDate &date, int gudang, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("BL"));
    // gudang goes both into the header and into the lock rows; the lines' own gudang is ignored.
    return post(dsPembelian, no, gudang, lines, [&] {
        m_c->exec(QStringLiteral("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, posting) VALUES (")
                  + QuoteSQL(no) + u',' + day(date) + QStringLiteral(",1,") + QString::number(gudang)
                  + QStringLiteral(",0)"));
        int nourut = 0;
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli) "
                                     "VALUES (")
                      + QuoteSQL(no) + u',' + QString::number(++nourut) + u',' + QuoteSQL(l.item) + u',' + l.qty
                      + u',' + QString::number(l.satuan) + u',' + price(l) + u')');
    });
}

QString StockDocs::sale(const QDate &date, int gudang, const QList<Line> &lines, NMetodeHPP metode)
{
    const QString no = next(QStringLiteral("JL"));
    TOpsiPosting opsi;
    // tulisHargaPokok makes the posting fill jualdetail's cost, which state() lists as the C
    // lines.
    opsi.tulisHargaPokok = true;
    opsi.metode = metode;
    // The sale price is the line's harga or 0. Unlike price(), it never falls back to the item's
    // cost.
    return post(dsPenjualan, no, gudang, lines, [&] {
        m_c->exec(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, subtotal, posting) VALUES (")
                  + QuoteSQL(no) + u',' + QuoteSQL(date.toString(Qt::ISODate) + QStringLiteral(" 10:15:00")) + u','
                  + QString::number(gudang) + u',' + subtotal(lines) + QStringLiteral(",0)"));
        int nourut = 0;
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                                     "VALUES (")
                      + QuoteSQL(no) + u',' + QString::number(++nourut) + u',' + QuoteSQL(l.item) + u',' + l.qty
                      + u',' + QString::number(l.satuan) + u',' + (l.harga.isEmpty() ? QStringLiteral("0") : l.harga)
                      + u')');
    }, opsi);
}

QString StockDocs::saleNumberedLate(const QDate &date, int gudang, const QList<Line> &lines, NMetodeHPP metode)
{
    const QString no = next(QStringLiteral("JL"));
    TOpsiPosting opsi;
    opsi.tulisHargaPokok = true;
    opsi.metode = metode;
    // The posting is prepared from in-memory lines before any jual row exists; the rows are then
    // written already marked posting 1, and SelesaikanPostingJual completes it under the number.
    RunTransaction([&] {
        QList<TBarisStokBaru> baris;
        TKartuJual kartu;
        kartu.tanggal = QDateTime(date, QTime(10, 15));
        int nourut = 0;
        for (const Line &l : lines) {
            const TDecimal harga = l.harga.isEmpty() ? TDecimal() : TDecimal::fromString(l.harga);
            // The nourut given here is the key that the second loop uses to look up each line's
            // cost, so both loops must count the same way from 1.
            baris.append({++nourut, l.item, gudang, TDecimal::fromString(l.qty), l.satuan});
            kartu.baris.insert(nourut, {harga, {}, {}});
            kartu.subtotal += TDecimal::fromString(l.qty) * harga;
        }
        const TPostingJual posting =
            SiapkanPostingJualBaru(date, baris, kartu, opsi, m_c);
        m_c->exec(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, subtotal, posting) VALUES (")
                  + QuoteSQL(no) + u',' + QuoteSQL(date.toString(Qt::ISODate) + QStringLiteral(" 10:15:00")) + u','
                  + QString::number(gudang) + u',' + subtotal(lines) + QStringLiteral(",1)"));
        // Reset so that the rows' nourut matches the keys handed to SiapkanPostingJualBaru.
        nourut = 0;
        for (const Line &l : lines) {
            ++nourut;
            m_c->exec(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, "
                                     "hargapokok) VALUES (")
                      + QuoteSQL(no) + u',' + QString::number(nourut) + u',' + QuoteSQL(l.item) + u',' + l.qty
                      + u',' + QString::number(l.satuan) + u',' + (l.harga.isEmpty() ? QStringLiteral("0") : l.harga)
                      + u',' + posting.pakai.hargapokok.value(nourut).toSql() + u')');
        }
        SelesaikanPostingJual(posting, no, m_c);
    }, m_c);
    // Recorded by hand because this path bypasses post(); unpost() then treats the sale like any
    // other.
    m_kinds.insert(no, dsPenjualan);
    return no;
}

QString StockDocs::transfer(const QDate &date, int from, int to, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("MT"));
    // The source warehouse is what kunciDokumen locks for every line.
    return post(dsMutasi, no, from, lines, [&] {
        m_c->exec(QStringLiteral("INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, posting) "
                                 "VALUES (")
                  + QuoteSQL(no) + u',' + day(date) + u',' + QString::number(from) + u',' + QString::number(to)
                  + QStringLiteral(",0)"));
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES (")
                      + QuoteSQL(no) + u',' + QuoteSQL(l.item) + u',' + l.qty + u',' + QString::number(l.satuan)
                      + u')');
    });
}

QString StockDocs::purchaseReturn(const QDate &date, int gudang, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("RB"));
    // Looked up before the transaction. When no purchase holds all the items, the header's
    // nofaktur is written as SQL NULL.
    const QString faktur = purchaseHolding(lines);
    return post(dsReturBeli, no, gudang, lines, [&] {
        m_c->exec(QStringLiteral("INSERT INTO returbeli (noreturbeli, nofaktur, tanggal, idgudang, posting) VALUES (")
                  + QuoteSQL(no) + u',' + (faktur.isEmpty() ? QStringLiteral("NULL") : QuoteSQL(faktur))
                  + u',' + day(date) + u',' + QString::number(gudang) + QStringLiteral(",0)"));
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES (")
                      + QuoteSQL(no) + u',' + QuoteSQL(l.item) + u',' + l.qty + u',' + QString::number(l.satuan)
                      + u')');
    });
}

QString StockDocs::salesReturn(const QDate &date, int gudang, const QString &nonota, const QList<Line> &lines)
{
    const QString no = next(QStringLiteral("RJ"));
    // nonota is written as given; it is not checked against the jual table here.
    return post(dsReturJual, no, gudang, lines, [&] {
        m_c->exec(QStringLiteral("INSERT INTO returjual (noreturjual, nonota, tanggal, idgudangretur, posting) VALUES (")
                  + QuoteSQL(no) + u',' + QuoteSQL(nonota) + u',' + day(date) + u',' + QString::number(gudang)
                  + QStringLiteral(",0)"));
        for (const Line &l : lines)
            m_c->exec(QStringLiteral("INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES (")
                      + QuoteSQL(no) + u',' + QuoteSQL(l.item) + u',' + l.qty + u',' + QString::number(l.satuan)
                      + u')');
    });
}

QString StockDocs::purchaseHolding(const QList<Line> &lines) const
{
    QStringList codes = items(lines);
    // Duplicates are dropped so that the HAVING count compares with distinct codes. Lines A, A, B
    // need an invoice with both A and B, giving a count of 2.
    codes.removeDuplicates();
    QStringList quoted;
    for (const QString &code : codes)
        quoted.append(QuoteSQL(code));
    // DESC on nofaktur counts as newest because next() zero-pads, so "BL0002" sorts above "BL0001"
    // within one tag.
    QSqlQuery q = m_c->query(QStringLiteral("SELECT nofaktur FROM belidetail WHERE kodebarang IN (") + quoted.join(u',')
                             + QStringLiteral(") GROUP BY nofaktur HAVING COUNT(DISTINCT kodebarang)=")
                             + QString::number(codes.size()) + QStringLiteral(" ORDER BY nofaktur DESC LIMIT 1"));
    return q.next() ? q.value(0).toString() : QString();
}

void StockDocs::unpost(const QString &nomor)
{
    // The kind comes from m_kinds, which only documents posted through this instance fill.
    RunTransaction([&] { UnpostDokumenStok(m_kinds.value(nomor), nomor, {}, m_c); }, m_c);
    // The entry is dropped only after the reversal committed, so a failed unpost can be retried
    // with the same kind.
    m_kinds.remove(nomor);
}

QStringList StockDocs::state() const
{
    QStringList lines;
    // The ordering fixes the output so tests can compare whole lists. Layers sort by item,
    // warehouse, date and then document.
    QSqlQuery q = m_c->query(QStringLiteral(
        "SELECT notrans, kodebarang, idgudang, qtybrg, qtypakai, qtypakaidulu, hpp, habis, tglhabis FROM barang_hpp "
        "ORDER BY kodebarang, idgudang, tanggal, notrans"));
    while (q.next()) {
        QString line = QStringLiteral("L %1 %2@%3 %4 -%5 -%6 hpp %7")
                           .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), dec(q.value(3)),
                                dec(q.value(4)), dec(q.value(5)), dec(q.value(6)));
        // The exhausted date is appended only when the habis flag is non-zero.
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
    // Zero balances are skipped, so an item sold down to nothing leaves no K line.
    q = m_c->query(QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir WHERE stok<>0 ORDER BY kodebarang, idgudang"));
    while (q.next())
        lines.append(QStringLiteral("K %1@%2 %3").arg(q.value(0).toString(), q.value(1).toString(), dec(q.value(2))));
    // Every sale line appears, including those of sales written with cost omitted, as dec() of
    // whatever the column holds.
    q = m_c->query(QStringLiteral("SELECT nonota, nourut, hargapokok FROM jualdetail ORDER BY nonota, nourut"));
    while (q.next())
        lines.append(QStringLiteral("C %1#%2 %3").arg(q.value(0).toString(), q.value(1).toString(), dec(q.value(2))));
    return lines;
}
