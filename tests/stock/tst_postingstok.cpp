#include "ArConnection.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "PostingStok.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "StokBarang.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

#include <functional>

#include <optional>

namespace {

QDate d(int day)
{
    return QDate(2026, 1, day);
}

using L = StockDocs::Line;

} // namespace

// The posting of a whole document: stock card, stock on hand and layers in
// one call per kind, reversed by its unposting.
class TestPostingStok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void everyKindWritesAndRemovesItsCard();
    void refusedPostingChangesNothing_data();
    void refusedPostingChangesNothing();
    void roundTripsOfAFiveLineDocument_data();
    void roundTripsOfAFiveLineDocument();
    void rowsReadDoNotGrow_data();
    void rowsReadDoNotGrow();
    void manyOpenLayersTakeAsTheFullRead();
    void unpostingKeepsTheKeptBalances();
    void oneItemUnderTwoSpellings();
    void saleNumberedLateIsTheSameSale();
    void conversionChangedAfterTheLinesWereRead();
    void saleLeavesItsItemsPlacesUnlocked();
    void layerWithoutQuantity();
    void cardRowsBeforeTheNumberAreTheRoutines();
    void cardPriceAsTheServerWorksItOut();
    void storedDocumentsPostAsTheirRoutines();
    void newPurchasesAndAdjustmentsPostAsTheirRoutines();
    void unchangedCostsHoldTheItemsShared_data();
    void unchangedCostsHoldTheItemsShared();
    void databaseWithoutKeptBalances();

private:
    QString card() const;
    void expectConsistent();
    // What a posting leaves: the stock state, every card row, the kept
    // balances, barang_stok, the items' costs, then what `more` reads.
    QStringList posted(const QList<TSqlText> &more);
    // A pack (unit 3) of C: 1.5 x 1.2345 pieces.
    void addPack();
    // What `rows` reads after `routine` posted document X1 (rolled back)
    // and after `computed` posted it, equal.
    void sameAsRoutine(const char *name, const std::function<void()> &routine, const std::function<void()> &computed,
                       const std::function<QStringList()> &rows);

    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

void TestPostingStok::initTestCase()
{
    STOCK_OPEN(m_db, &m_con, m_docs);
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("9"));
    for (const char *item : {"C", "D", "E"})
        m_docs.addItem(QString::fromLatin1(item), QStringLiteral("3"));
    m_docs.addItem(QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("Jasa"));
}

void TestPostingStok::init()
{
    m_docs.clear();
}

// document:kind@warehouse +in/-out, in document order.
QString TestPostingStok::card() const
{
    return m_db.value(QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT(kodetransaksi,':',kodebarang,jenistransaksi,'@',idgudang,' +',CAST(stok_in AS SIGNED),'-',"
        "CAST(stok_out AS SIGNED)) ORDER BY kodetransaksi, kodebarang, idgudang SEPARATOR ', ') FROM kartu_stok")).toString();
}

void TestPostingStok::expectConsistent()
{
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

QStringList TestPostingStok::posted(const QList<TSqlText> &more)
{
    QStringList r = m_docs.state();
    QList<TSqlText> queries{
        TSqlText("SELECT CONCAT_WS('|',kodebarang,idgudang,nourut,kodetransaksi,tanggal,stok_in,"
                 "IFNULL(harga_in,'-'),stok_out,IFNULL(harga_out,'-'),jenistransaksi,IFNULL(harga_saldo,'-'),"
                 "IFNULL(iduser,'-')) FROM kartu_stok ORDER BY kodebarang, idgudang, nourut"),
        TSqlText("SELECT CONCAT_WS('|',kodebarang,idgudang,nourut,saldo) FROM kartu_stok_saldo "
                 "ORDER BY kodebarang, idgudang"),
        TSqlText("SELECT CONCAT_WS('|',kodebarang,idgudang) FROM barang_stok ORDER BY 1"),
        TSqlText("SELECT CONCAT_WS('|',kodebarang,hargapokok) FROM barang ORDER BY 1")};
    queries += more;
    for (const TSqlText &sql : std::as_const(queries)) {
        QSqlQuery q = m_con.query(sql);
        while (q.next())
            r.append(q.value(0).toString());
    }
    return r;
}

void TestPostingStok::sameAsRoutine(const char *name, const std::function<void()> &routine,
                                    const std::function<void()> &computed, const std::function<QStringList()> &rows)
{
    struct TBatal
    {
    };
    QStringList viaRoutine;
    try {
        RunTransaction([&] {
            routine();
            viaRoutine = rows();
            throw TBatal();
        }, &m_con);
    } catch (const TBatal &) {
    }
    RunTransaction(computed, &m_con);
    const QStringList written = rows();
    QVERIFY2(viaRoutine.join(u' ').contains(QStringLiteral("X1|1")), name);
    QVERIFY2(written == viaRoutine, qPrintable(QString::fromLatin1(name) + QStringLiteral(":\n  ")
                                                + written.join(QStringLiteral("\n  ")) + QStringLiteral("\nrather than\n  ")
                                                + viaRoutine.join(QStringLiteral("\n  "))));
}

void TestPostingStok::addPack()
{
    m_con.exec(QStringLiteral("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (3,'PAK','Pak')"));
    m_con.exec(QStringLiteral("INSERT IGNORE INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                              "idsatuan_asli) VALUES ('C',1.5,3,1.2345,1)"));
}

void TestPostingStok::everyKindWritesAndRemovesItsCard()
{
    const QStringList docs{
        m_docs.purchase(d(1), 1, {L{"A", "10", "5"}, L{"B", "1", "24", 2}}),
        m_docs.sale(d(2), 1, {L{"A", "2"}}),
        m_docs.transfer(d(3), 1, 2, {L{"A", "3"}}),
        m_docs.adjustment(d(4), {L{"A", "-1", {}, 1, 2}, L{"B", "4", "8", 1, 3}}),
        m_docs.purchaseReturn(d(5), 1, {L{"B", "2"}}),
        m_docs.salesReturn(d(6), 3, QStringLiteral("JL0002"), {L{"A", "1"}}),
    };
    QCOMPARE(card(), QStringLiteral(
        "BL0001:A2@1 +10-0, BL0001:B2@1 +12-0, JL0002:A1@1 +0-2, MT0003:A3@1 +0-3, MT0003:A3@2 +3-0, "
        "RB0005:B5@1 +0-2, RJ0006:A6@3 +1-0, ST0004:A4@2 +0-1, ST0004:B4@3 +4-0"));
    // The sales return's layer, at the sale's price per piece.
    QVERIFY(m_docs.state().contains(QStringLiteral("L RJ0006 A@3 1 -0 -0 hpp 0")));
    QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(posting+0) FROM (SELECT posting FROM beli UNION ALL "
                                       "SELECT posting FROM jual UNION ALL SELECT posting FROM mutasistok UNION ALL "
                                       "SELECT posting FROM stoktaking UNION ALL SELECT posting FROM returbeli "
                                       "UNION ALL SELECT posting FROM returjual) p")).toString(),
             QStringLiteral("1,1,1,1,1,1"));
    expectConsistent();

    for (qsizetype i = docs.size() - 1; i >= 0; --i) {
        m_docs.unpost(docs.at(i));
        expectConsistent();
    }
    QCOMPARE(card(), QString());
    QCOMPARE(m_docs.state(), QStringList{"C JL0002#1 5"});
}

void TestPostingStok::refusedPostingChangesNothing_data()
{
    QTest::addColumn<bool>("transaction");
    QTest::addColumn<bool>("unpost");
    QTest::addColumn<QString>("message");
    QTest::newRow("posted twice") << true << false << "Dokumen BL0001 sudah diposting";
    QTest::newRow("unposted while not posted") << true << true << "Dokumen BL0002 belum diposting";
    QTest::newRow("outside a transaction") << false << false
                                           << "Posting stok hanya boleh berjalan di dalam transaksi";
}

void TestPostingStok::refusedPostingChangesNothing()
{
    QFETCH(bool, transaction);
    QFETCH(bool, unpost);
    QFETCH(QString, message);

    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    QString nomor = QStringLiteral("BL0001");
    if (unpost || !transaction) {
        nomor = m_docs.purchase(d(2), 1, {L{"A", "4", "6"}});
        m_docs.unpost(nomor);
    }
    const QStringList state = m_docs.state();
    const QString before = card();
    try {
        std::optional<TArTransaction> tx;
        if (transaction)
            tx.emplace(&m_con);
        if (unpost)
            UnpostDokumenStok(dsPembelian, nomor, {}, &m_con);
        else
            PostDokumenStok(dsPembelian, nomor, {}, &m_con);
        QFAIL("not refused");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(m_docs.state(), state);
    QCOMPARE(card(), before);
    expectConsistent();
}

void TestPostingStok::roundTripsOfAFiveLineDocument_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<QString>("lines"); // a sale's (nourut, item, qty)
    QTest::addColumn<int>("post");
    QTest::addColumn<int>("unpost");
    QTest::addColumn<QString>("costs"); // a sale's line costs
    // Sale: takes across layers, two shortfalls (at their items' costs,
    // read apart), five line costs.
    QTest::newRow("sale") << true << "(1,'A',22),(2,'B',3),(3,'C',3),(4,'D',3),(5,'E',1)" << 4 << 11
                          << "5.5455,5.0000,5.0000,5.0000,3.0000";
    // Covered by its layers: no item's cost is read.
    QTest::newRow("sale within its layers") << true << "(1,'A',12),(2,'B',3),(3,'C',3),(4,'D',3),(5,'A',2)" << 3
                                            << 10 << "5.1667,5.0000,5.0000,5.0000,6.0000";
    // Purchase: settles a shortfall, writes the items' cost.
    QTest::newRow("purchase") << false << QString() << 7 << 11 << QString();
}

// Round trips of a posting and its COMMIT, whatever the number of lines: a
// statement per line or layer shows here.
void TestPostingStok::roundTripsOfAFiveLineDocument()
{
    QFETCH(bool, sale);
    QFETCH(QString, lines);
    QFETCH(int, post);
    QFETCH(int, unpost);
    QFETCH(QString, costs);

    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}, L{"B", "10", "5"}, L{"C", "10", "5"}, L{"D", "10", "5"}});
    m_docs.purchase(d(2), 1, {L{"A", "10", "6"}});
    m_docs.sale(d(3), 1, {L{"E", "2"}});
    const QStringList before = m_docs.state();
    const NDokumenStok jenis = sale ? dsPenjualan : dsPembelian;
    const QString nomor = QStringLiteral("X1");
    auto measure = [&](const std::function<void()> &posting) {
        TArTransaction tx(&m_con);
        const qint64 start = m_con.roundTrips();
        posting();
        // Writes held back go with the COMMIT.
        tx.commit();
        return int(m_con.roundTrips() - start);
    };

    {
        TArTransaction tx(&m_con);
        if (sale) {
            m_con.exec(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, posting) VALUES ('X1','2026-01-04',1,0)"));
            m_con.exec(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                                      "SELECT 'X1', l.*, 1, 0 FROM (VALUES %1) l").arg(lines));
        } else {
            m_con.exec(QStringLiteral("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, posting) VALUES "
                                      "('X1','2026-01-04',1,1,0)"));
            m_con.exec(QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli) VALUES "
                                      "('X1',1,'A',5,1,4),('X1',2,'B',5,1,4),('X1',3,'C',5,1,4),('X1',4,'D',5,1,4),"
                                      "('X1',5,'E',5,1,4)"));
        }
        tx.commit();
    }
    TOpsiPosting opsi;
    opsi.tulisHargaPokok = sale;
    QCOMPARE(measure([&] { PostDokumenStok(jenis, nomor, opsi, &m_con); }), post);
    expectConsistent();
    if (sale) {
        QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(hargapokok+0 ORDER BY nourut) FROM jualdetail "
                                           "WHERE nonota='X1'")).toString(),
                 costs);
    }
    QCOMPARE(measure([&] { UnpostDokumenStok(jenis, nomor, opsi, &m_con); }), unpost);
    expectConsistent();
    QStringList after = m_docs.state();
    after.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("C X1#")); });
    QCOMPARE(after, before);
}

// The rows a sale reads do not grow with the layers of other items (taking
// from a layer changes its row by its key), nor with the item's own card.
void TestPostingStok::rowsReadDoNotGrow_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("cleanup");
    QTest::newRow("3000 closed layers of other items")
        << QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, habis) "
                          "SELECT CONCAT('ZZ', seq), CONCAT('Z', seq), 1, '2026-01-01', 1, 1, 1 FROM seq_1_to_3000")
        << QStringLiteral("DELETE FROM barang_hpp WHERE notrans LIKE 'ZZ%'");
    // The item's own card: 3000 rows without a move, its kept balance on
    // the last of them.
    QTest::newRow("3000 card rows of the item")
        << QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
                          "stok_out, jenistransaksi) SELECT 'A', 1, seq + 1, CONCAT('ZZ', seq), '2026-01-01', 0, 0, 3 "
                          "FROM seq_1_to_3000; UPDATE kartu_stok_saldo SET nourut=3001 "
                          "WHERE kodebarang='A' AND idgudang=1")
        << QString();
    // The item's own open layers after the one the sale takes from.
    QTest::newRow("3000 open layers of the item")
        << QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, habis) "
                          "SELECT CONCAT('ZY', seq), 'A', 1, '2026-01-01', 1, 0, 0 FROM seq_1_to_3000")
        << QStringLiteral("DELETE FROM barang_hpp WHERE notrans LIKE 'ZY%'");
}

void TestPostingStok::rowsReadDoNotGrow()
{
    QFETCH(QString, history);
    QFETCH(QString, cleanup);
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    for (const QString &sql : history.split(QStringLiteral("; ")))
        m_con.exec(sql);
    auto rowsRead = [&] {
        QSqlQuery q = m_con.query(QStringLiteral("SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS "
                                                 "WHERE VARIABLE_NAME IN ('HANDLER_READ_NEXT','HANDLER_READ_RND_NEXT')"));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    const qint64 before = rowsRead();
    m_docs.sale(d(2), 1, {L{"A", "3"}});
    const qint64 read = rowsRead() - before;
    if (!cleanup.isEmpty())
        m_con.exec(cleanup);
    QVERIFY2(read < 1000, qPrintable(QString::number(read)));
    QCOMPARE(m_db.value(QStringLiteral("SELECT CAST(qtypakai AS SIGNED) FROM barang_hpp WHERE notrans='BL0001'")).toInt(), 3);
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(MAX(nourut),'/',CAST(SUM(stok_in-stok_out) AS SIGNED)) "
                                       "FROM kartu_stok WHERE kodebarang='A'")).toString(),
             history.contains(QStringLiteral("kartu_stok")) ? QStringLiteral("3002/7") : QStringLiteral("2/7"));
    expectConsistent();
}

// An item with 60 open layers in each of two warehouses, of half a piece
// to two and a quarter, several on one day and numbered out of their order
// of arrival: a sale reads only the layers it reaches, yet takes them as the
// full read of the open layers does (the posting through the card routine),
// stored or at the register, whether it covers a few, a box's worth of many
// or all of them and a shortfall.
void TestPostingStok::manyOpenLayersTakeAsTheFullRead()
{
    struct TKasus
    {
        const char *name;
        int gudang;
        QList<L> lines;
    };
    const QList<TKasus> cases{
        {"a few layers", 1, {L{"A", "3", "10"}}},
        {"the other warehouse, one item on two lines", 2, {L{"A", "2", "10"}, L{"a ", "1.5", "10"}}},
        {"three boxes over many small layers", 1, {L{"A", "3", "10", 2}, L{"C", "1", "10"}}},
        {"all of them and a shortfall", 2, {L{"A", "100", "10"}, L{"C", "1", "10"}}},
    };
    const auto layers = [&] {
        m_docs.clear();
        for (int gudang : {1, 2}) {
            m_con.exec(QStringLiteral(
                "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, "
                "habis) SELECT CONCAT('P', LPAD(MOD(seq * 37, 61), 2, '0')), 'A', %1, '2025-12-01' + INTERVAL seq DIV 7 DAY, "
                "ELT(MOD(seq, 3) + 1, 0.5, 1, 2.25), 0, 0, 1 + MOD(seq, 7) + %1 / 8, 0 FROM seq_1_to_60").arg(gudang));
            m_con.exec(QStringLiteral(
                "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
                "stok_out, harga_out, jenistransaksi) SELECT kodebarang, idgudang, ROW_NUMBER() OVER (ORDER BY tanggal, "
                "notrans), notrans, tanggal, qtybrg, hpp, 0, 0, 2 FROM barang_hpp WHERE idgudang=%1").arg(gudang));
        }
        m_con.exec(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, idgudang, "
                                  "SUM(qtybrg) FROM barang_hpp GROUP BY kodebarang, idgudang"));
    };
    const auto rows = [&] {
        QStringList r = m_docs.state();
        QSqlQuery q = m_con.query(QStringLiteral(
            "SELECT CONCAT_WS('|', kodebarang, idgudang, nourut, kodetransaksi, stok_in + 0, stok_out + 0) FROM kartu_stok "
            "ORDER BY kodebarang, idgudang, nourut"));
        while (q.next())
            r.append(q.value(0).toString());
        return r;
    };
    struct TBatal
    {
    };
    for (const TKasus &k : cases) {
        layers();
        QStringList full;
        try {
            RunTransaction([&] {
                m_con.exec(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, subtotal, posting) VALUES "
                                          "('JL0001','2026-01-02 10:15:00',%1,100,0)").arg(k.gudang));
                for (qsizetype i = 0; i < k.lines.size(); ++i)
                    m_con.exec(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, "
                                              "hargajual) VALUES ('JL0001',%1,%2,%3,%4,10)")
                                   .arg(i + 1).arg(QuoteSQL(k.lines.at(i).item), k.lines.at(i).qty)
                                   .arg(k.lines.at(i).satuan));
                TOpsiPosting opsi;
                opsi.tulisHargaPokok = true;
                opsi.rutinKartu = true;
                PostDokumenStok(dsPenjualan, QStringLiteral("JL0001"), opsi, &m_con);
                full = rows();
                throw TBatal();
            }, &m_con);
        } catch (const TBatal &) {
        }
        QVERIFY2(full.join(u' ').contains(QStringLiteral("C JL0001#1")), k.name);

        QCOMPARE(m_docs.sale(d(2), k.gudang, k.lines), QStringLiteral("JL0001"));
        QVERIFY2(rows() == full, qPrintable(QString::fromLatin1(k.name) + QStringLiteral(" (stored):\n  ")
                                            + rows().join(QStringLiteral("\n  ")) + QStringLiteral("\nrather than\n  ")
                                            + full.join(QStringLiteral("\n  "))));
        expectConsistent();

        layers();
        m_docs.saleNumberedLate(d(2), k.gudang, k.lines);
        QVERIFY2(rows() == full, qPrintable(QString::fromLatin1(k.name) + QStringLiteral(" (register):\n  ")
                                            + rows().join(QStringLiteral("\n  ")) + QStringLiteral("\nrather than\n  ")
                                            + full.join(QStringLiteral("\n  "))));
        expectConsistent();
    }
}

// Unposting takes its rows out of the kept balances instead of dropping
// them: each stays on the last row left at or before its own.
void TestPostingStok::unpostingKeepsTheKeptBalances()
{
    auto kept = [&] {
        return m_db.value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(kodebarang,'@',idgudang,':',nourut,'=',"
                                         "CAST(saldo AS SIGNED)) ORDER BY kodebarang, idgudang) FROM kartu_stok_saldo"))
            .toString();
    };
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}, L{"B", "10", "5"}});
    const QString first = m_docs.sale(d(2), 1, {L{"A", "2"}, L{"B", "1"}});
    const QString second = m_docs.sale(d(3), 1, {L{"A", "3"}});
    QCOMPARE(kept(), QStringLiteral("A@1:3=5,B@1:2=9"));
    m_docs.unpost(first);       // rows under the balance
    QCOMPARE(kept(), QStringLiteral("A@1:3=7,B@1:1=10"));
    expectConsistent();
    m_docs.unpost(second);      // the balance's own row
    QCOMPARE(kept(), QStringLiteral("A@1:1=10,B@1:1=10"));
    expectConsistent();
    // A kept item beside one without a card yet.
    m_docs.sale(d(4), 1, {L{"A", "4"}, L{"C", "1"}});
    QCOMPARE(kept(), QStringLiteral("A@1:2=6,B@1:1=10,C@1:1=-1"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(nourut,'/',CAST(stok_out AS SIGNED)) FROM kartu_stok "
                                       "WHERE kodebarang='A' ORDER BY nourut DESC LIMIT 1")).toString(),
             QStringLiteral("2/4"));
    expectConsistent();
}

// The database reads "a " as item A: both lines take from A's layers, and
// nothing is short while the layer has pieces.
void TestPostingStok::oneItemUnderTwoSpellings()
{
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    const QString sale = m_docs.sale(d(2), 1, {L{"A", "3"}, L{"a ", "3"}});
    QCOMPARE(m_db.value(QStringLiteral("SELECT CAST(qtypakai AS SIGNED) FROM barang_hpp WHERE notrans='BL0001'")).toInt(), 6);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang_hpp_minus")).toInt(), 0);
    expectConsistent();
    // Given back, both lines' pieces return to the layer.
    m_docs.unpost(sale);
    QCOMPARE(m_db.value(QStringLiteral("SELECT CAST(qtypakai AS SIGNED) FROM barang_hpp WHERE notrans='BL0001'")).toInt(), 0);
    expectConsistent();
}

// The cash register posts a sale before it has its number and its rows, and
// keeps the items' card balances up to date to write the card: the same
// card (with its balance values), stock, layers, slices and line costs as
// the posting of the stored sale, in every case, also after an earlier
// sale's card rows were deleted under a kept balance.
void TestPostingStok::saleNumberedLateIsTheSameSale()
{
    using TSale = QString (StockDocs::*)(const QDate &, int, const QList<L> &, NMetodeHPP);
    const std::pair<const char *, std::function<void(TSale)>> cases[] = {
        {"two layers, a box and a service", [&](TSale sale) {
             m_docs.purchase(d(1), 1, {L{"A", "10", "5"}, L{"B", "2", "9"}});
             m_docs.purchase(d(2), 1, {L{"A", "10", "6"}});
             (m_docs.*sale)(d(3), 1, {L{"A", "1", "80", 2}, L{"S", "1", "50"}, L{"B", "1", "20"}}, mhFIFO);
         }},
        {"beyond the stock, last cost", [&](TSale sale) {
             m_docs.purchase(d(1), 1, {L{"A", "3", "5"}});
             (m_docs.*sale)(d(2), 1, {L{"A", "5", "10"}, L{"C", "2", "10"}}, mhHargaPokokTerakhir);
         }},
        {"one item on two lines and spellings", [&](TSale sale) {
             m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
             (m_docs.*sale)(d(2), 1, {L{"A", "3", "10"}, L{"a ", "4", "10"}}, mhFIFO);
         }},
        {"sales in a row, one unposted between", [&](TSale sale) {
             m_docs.purchase(d(1), 1, {L{"A", "20", "5"}});
             const QString first = (m_docs.*sale)(d(2), 1, {L{"A", "2", "10"}}, mhFIFO);
             (m_docs.*sale)(d(3), 1, {L{"A", "3", "10"}}, mhFIFO);
             m_docs.unpost(first);
             (m_docs.*sale)(d(4), 1, {L{"A", "4", "10"}}, mhFIFO);
             m_docs.purchase(d(5), 1, {L{"A", "1", "7"}});
             (m_docs.*sale)(d(6), 1, {L{"A", "1", "10"}}, mhFIFO);
         }},
    };
    const auto cardWithValues = [&] {
        return m_db.value(QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT_WS(' ',kodetransaksi,kodebarang,idgudang,nourut,stok_in+0,stok_out+0,"
            "IFNULL(harga_out+0,'-'),IFNULL(harga_saldo+0,'-')) ORDER BY kodebarang, idgudang, nourut SEPARATOR ', ') "
            "FROM kartu_stok")).toString();
    };
    for (const auto &[name, run] : cases) {
        m_docs.clear();
        run(&StockDocs::sale);
        const QStringList stored = m_docs.state() << cardWithValues();
        m_docs.clear();
        run(&StockDocs::saleNumberedLate);
        QVERIFY2(m_db.value(QStringLiteral("SELECT COUNT(*) FROM kartu_stok_saldo")).toInt() > 0, name);
        QCOMPARE(m_docs.state() << cardWithValues(), stored);
        expectConsistent();
    }
}

// A unit's conversion changed on another workstation after the sale read
// its lines and before it locked their stock rows: the card takes each
// line's base quantity as the stock on hand and the layers take it.
void TestPostingStok::conversionChangedAfterTheLinesWereRead()
{
    m_docs.purchase(d(1), 1, {L{"A", "30", "5"}});
    TOpsiPosting opsi;
    opsi.tulisHargaPokok = true;
    bool changed = false;
    RunTransaction([&] {
        TKartuJual kartu;
        kartu.tanggal = QDateTime(d(2), QTime(9, 0));
        kartu.subtotal = TDecimal(100);
        kartu.baris.insert(1, {TDecimal(100), {}, {}});
        // One box of A, 12 pieces when read.
        const TDokumenStok lines = BarisDokumenStokBaru(dsPenjualan, d(2), {{1, QStringLiteral("A"), 1, TDecimal(1), 2}},
                                                        &m_con);
        if (!changed) {
            m_db.exec(QStringLiteral("UPDATE barang_satuan SET jumlahasli=10 WHERE kodebarang='A' AND idsatuan_konv=2"));
            changed = true;
        }
        const TPostingJual posting = SiapkanPostingJual(lines, kartu, opsi, &m_con);
        m_con.exec(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, subtotal, posting) "
                                  "VALUES ('JX1','2026-01-02 09:00:00',1,100,1)"));
        m_con.exec(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, "
                                  "hargapokok) VALUES ('JX1',1,'A',1,2,100,%1)")
                       .arg(posting.pakai.hargapokok.value(1).toSql()));
        SelesaikanPostingJual(posting, QStringLiteral("JX1"), &m_con);
    }, &m_con);
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT_WS('/', CAST(stok_out AS SIGNED), harga_out+0) FROM kartu_stok "
                                       "WHERE kodetransaksi='JX1'")).toString(),
             QStringLiteral("12/8.3333"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT CAST(stok AS SIGNED) FROM stokakhir WHERE kodebarang='A'")).toInt(), 18);
    expectConsistent();
}

// A sale between its stock statement and its commit holds no lock on its
// items' places, which an item save rewrites before it locks stock rows.
void TestPostingStok::saleLeavesItsItemsPlacesUnlocked()
{
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES ('A',1)"));
    TKartuJual kartu;
    kartu.tanggal = QDateTime(d(2), QTime(9, 0));
    kartu.baris.insert(1, {TDecimal(), {}, {}});
    TOpsiPosting opsi;
    opsi.tulisHargaPokok = true;
    TArTransaction tx(&m_con);
    SiapkanPostingJual(BarisDokumenStokBaru(dsPenjualan, d(2), {{1, QStringLiteral("A"), 1, TDecimal(2), 1}}, &m_con),
                       kartu, opsi, &m_con);
    m_db.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1"));
    m_db.exec(QStringLiteral("START TRANSACTION"));
    m_db.exec(QStringLiteral("DELETE FROM barang_stok WHERE kodebarang='A'"));
    m_db.exec(QStringLiteral("ROLLBACK"));
    m_db.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=DEFAULT"));
}

// A layer whose quantity is NULL counts as empty: the sale takes from the
// next one.
void TestPostingStok::layerWithoutQuantity()
{
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    m_docs.purchase(d(2), 1, {L{"A", "10", "6"}});
    m_db.exec(QStringLiteral("UPDATE barang_hpp SET qtypakai=NULL WHERE notrans='BL0001'"));
    const QString sale = m_docs.sale(d(3), 1, {L{"A", "3"}});
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(notrans, ' ', CAST(qtypakai AS SIGNED)) FROM barang_hpp_pakai WHERE "
                                       "notranspakai='%1'").arg(sale)).toString(),
             QStringLiteral("BL0002 3"));
}

// The card rows a sale computes before its number carry what the card
// routine writes for the stored sale, to the last digit: line and header
// discounts, a box, a header subtotal of 0 (no price), one item on two
// lines, an item without a card, a factor of 5 decimals, and the kept
// balances after them; the stock on hand agrees with the card.
void TestPostingStok::cardRowsBeforeTheNumberAreTheRoutines()
{
    struct TBaris
    {
        const char *item;
        const char *qty;
        int satuan;
        const char *harga, *diskpersen, *disknilai;
    };
    struct TKasus
    {
        const char *name;
        const char *subtotal, *diskpersen, *disknilai;
        QList<TBaris> baris;
        bool keptBalances = true;
    };
    const QList<TKasus> cases{
        {"discounts on line and header", "50000", "7.5", "333",
         {{"A", "3", 1, "12345", "12.5", "100"}, {"B", "1", 1, "9999.9999", "33.3333", "0.0001"}}},
        {"a box, a third off the header", "199999", "33.3333", "1000", {{"B", "2", 2, "100000", "0", "7"}}},
        // The routine rounds the price to 4 places before dividing it by the
        // factor: 0.00055 -> 0.0006 -> 0.0001 a piece, not 0.0000.
        {"a box at a fraction of a rupiah", "1", "50", "0", {{"B", "1", 2, "0.0011", "0", "0"}}},
        // A pack of 1.5 x 1.2345: the factor has 5 decimals, 3 packs are
        // 5.55525 pieces, 5.5553 on the card and off the stock on hand.
        {"a pack with a factor of 5 decimals", "3000", "0", "0", {{"C", "3", 3, "1000", "0", "0"}}},
        {"header subtotal 0", "0", "0", "0", {{"A", "1", 1, "0", "0", "0"}, {"C", "2", 1, "0", "0", "0"}}},
        {"one item on two lines, a service", "700", "0", "1",
         {{"A", "1", 1, "300", "0", "0"}, {"S", "1", 1, "100", "0", "0"}, {"a ", "2", 2, "150", "5", "0"}}},
        // The card's rows after the kept balance are read in a second statement.
        {"cards without kept balances", "600", "0", "0", {{"A", "1", 1, "300", "0", "0"}, {"B", "1", 1, "300", "0", "0"}},
         false},
    };
    const TSqlText no = SqlStr(QStringLiteral("JX1"));
    const auto rows = [&] {
        QStringList r;
        for (const TSqlText &sql : {
                 TSqlText("SELECT CONCAT_WS('|',kodebarang,idgudang,nourut,kodetransaksi,tanggal,stok_in,harga_in,"
                          "stok_out,IFNULL(harga_out,'-'),jenistransaksi,IFNULL(harga_saldo,'-'),iduser) "
                          "FROM kartu_stok ORDER BY kodebarang, idgudang, nourut"),
                 TSqlText("SELECT CONCAT_WS('|',kodebarang,idgudang,nourut,saldo) FROM kartu_stok_saldo "
                          "ORDER BY kodebarang, idgudang"),
                 TSqlText("SELECT CONCAT_WS('|',kodebarang,idgudang) FROM barang_stok ORDER BY 1")}) {
            QSqlQuery q = m_con.query(sql);
            while (q.next())
                r.append(q.value(0).toString());
        }
        return r;
    };
    m_con.exec(QStringLiteral("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (3,'PAK','Pak')"));
    m_con.exec(QStringLiteral("INSERT IGNORE INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                              "idsatuan_asli) VALUES ('C',1.5,3,1.2345,1)"));
    struct TBatal
    {
    };
    const auto dec = [](const char *text) { return TDecimal::fromString(QString::fromLatin1(text)); };
    for (const TKasus &k : cases) {
        m_docs.clear();
        m_docs.purchase(d(1), 1, {L{"A", "10", "5"}, L{"B", "30", "9"}});
        m_docs.sale(d(2), 1, {L{"A", "1", "8"}});
        if (!k.keptBalances)
            m_con.exec(QStringLiteral("DELETE FROM kartu_stok_saldo"));
        const auto header = [&](int posting) {
            return SqlFormat("INSERT INTO jual (nonota, tanggal, idgudang, subtotal, diskpersen, disknilai, iduser, "
                             "posting) VALUES (%1,'2026-01-03 11:12:13',1,%2,%3,%4,NULL,%5)",
                             {no, TSqlText::Raw(QString::fromLatin1(k.subtotal)),
                              TSqlText::Raw(QString::fromLatin1(k.diskpersen)),
                              TSqlText::Raw(QString::fromLatin1(k.disknilai)), SqlInt(posting)});
        };
        QList<TSqlText> lines;
        int nourut = 0;
        for (const TBaris &b : k.baris)
            lines.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7,%8)",
                                   {no, SqlInt(++nourut), SqlStr(QString::fromLatin1(b.item)),
                                    TSqlText::Raw(QString::fromLatin1(b.qty)), SqlInt(b.satuan),
                                    TSqlText::Raw(QString::fromLatin1(b.harga)),
                                    TSqlText::Raw(QString::fromLatin1(b.diskpersen)),
                                    TSqlText::Raw(QString::fromLatin1(b.disknilai))}));
        const TSqlText detail = "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, "
                                "diskpersen, disknilai) VALUES " + SqlJoin(lines, ",");
        TOpsiPosting opsi;
        opsi.tulisHargaPokok = true;

        QStringList routine;
        try {
            RunTransaction([&] {
                m_con.exec(header(0));
                m_con.exec(detail);
                PostDokumenStok(dsPenjualan, QStringLiteral("JX1"), opsi, &m_con);
                routine = rows();
                throw TBatal();
            }, &m_con);
        } catch (const TBatal &) {
        }

        RunTransaction([&] {
            TKartuJual kartu;
            kartu.tanggal = QDateTime(d(3), QTime(11, 12, 13));
            kartu.subtotal = dec(k.subtotal);
            kartu.diskpersen = dec(k.diskpersen);
            kartu.disknilai = dec(k.disknilai);
            QList<TBarisStokBaru> baris;
            int n = 0;
            for (const TBaris &b : k.baris) {
                baris.append({++n, QString::fromLatin1(b.item), 1, dec(b.qty),
                              b.satuan});
                kartu.baris.insert(n, {dec(b.harga), dec(b.diskpersen), dec(b.disknilai)});
            }
            const TPostingJual posting = SiapkanPostingJualBaru(d(3), baris, kartu, opsi, &m_con);
            m_con.exec(header(1));
            m_con.exec(detail);
            SelesaikanPostingJual(posting, QStringLiteral("JX1"), &m_con);
        }, &m_con);
        const QStringList written = rows();
        QVERIFY2(routine.join(u' ').contains(QStringLiteral("JX1")), k.name);
        QVERIFY2(written == routine, qPrintable(QString::fromLatin1(k.name) + QStringLiteral(":\n  ")
                                                 + written.join(QStringLiteral("\n  ")) + QStringLiteral("\nrather than\n  ")
                                                 + routine.join(QStringLiteral("\n  "))));
        expectConsistent();
    }
}

// A stored document posted with card rows the posting computes leaves what
// the kind's card routine leaves, to the last digit: every card row, the
// kept balances, barang_stok, the items' costs, layers, slices, shortfalls,
// stock on hand and line costs. Each case is posted through the routine and
// rolled back, then posted the new way on the same history (a purchase, a
// sale, and for some a card without kept balance or a warehouse without a
// barang_stok row).
void TestPostingStok::storedDocumentsPostAsTheirRoutines()
{
    struct TKasus
    {
        const char *name;
        NDokumenStok jenis;
        const char *header;   // %1 the number
        const char *lines;    // %1 the number
        NMetodeHPP metode = mhFIFO;
        bool keptBalances = true;
        const char *before = nullptr; // a statement run before the document is written
    };
    const QList<TKasus> cases{
        {"sale: discounts on line and header", dsPenjualan,
         "INSERT INTO jual (nonota, tanggal, idgudang, subtotal, diskpersen, disknilai, posting) VALUES "
         "(%1,'2026-01-03 11:12:13',1,50000,7.5,333,0)",
         "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, diskpersen, disknilai) VALUES "
         "(%1,1,'A',3,1,12345,12.5,100),(%1,2,'B',1,1,9999.9999,33.3333,0.0001)"},
        {"sale: a box and a pack of factor 1.5 x 1.2345, beyond the stock", dsPenjualan,
         "INSERT INTO jual (nonota, tanggal, idgudang, subtotal, diskpersen, disknilai, posting) VALUES "
         "(%1,'2026-01-03 11:12:13',1,199999,33.3333,1000,0)",
         "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, diskpersen, disknilai) VALUES "
         "(%1,1,'B',2,2,100000,0,7),(%1,2,'C',3,3,1000,0,0),(%1,3,'A',12,1,0.0011,50,0)"},
        {"sale: one item on two lines, a service, last cost", dsPenjualan,
         "INSERT INTO jual (nonota, tanggal, idgudang, subtotal, disknilai, posting) VALUES "
         "(%1,'2026-01-03 11:12:13',1,700,1,0)",
         "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES "
         "(%1,1,'A',1,1,300),(%1,2,'S',1,1,100),(%1,3,'a ',2,2,150)", mhHargaPokokTerakhir},
        {"sale: no price, no subtotal, a warehouse without rows, no kept balance", dsPenjualan,
         "INSERT INTO jual (nonota, tanggal, idgudang, subtotal, posting) VALUES (%1,'2026-01-03 11:12:13',3,NULL,0)",
         "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES "
         "(%1,1,'A',1,1,NULL),(%1,2,'D',2,1,5)", mhFIFO, false},
        {"sale: header subtotal 0", dsPenjualan,
         "INSERT INTO jual (nonota, tanggal, idgudang, subtotal, posting) VALUES (%1,'2026-01-03 11:12:13',1,0,0)",
         "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES (%1,1,'B',1,1,300)"},
        {"sale without lines", dsPenjualan,
         "INSERT INTO jual (nonota, tanggal, idgudang, subtotal, posting) VALUES (%1,'2026-01-03 11:12:13',1,0,0)",
         nullptr},
        {"transfer: pieces and a box into a warehouse without rows", dsMutasi,
         "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, iduser, posting) VALUES "
         "(%1,'2026-01-03',1,3,7,0)",
         "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES (%1,'A',2,1),(%1,'B',1,2)"},
        {"transfer: a pack, beyond the stock, an item without cost, no kept balance", dsMutasi,
         "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, posting) VALUES "
         "(%1,'2026-01-03',1,2,0)",
         "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES "
         "(%1,'C',3,3),(%1,'A',12,1),(%1,'D',1,1)", mhFIFO, false, "UPDATE barang SET hargapokok=NULL WHERE kodebarang='D'"},
        {"transfer without lines", dsMutasi,
         "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, posting) VALUES "
         "(%1,'2026-01-03',1,2,0)", nullptr},
    };
    const auto rows = [&] {
        return posted({TSqlText("SELECT CONCAT_WS('|',nonota,posting) FROM jual UNION ALL "
                                "SELECT CONCAT_WS('|',nomutasistok,posting) FROM mutasistok ORDER BY 1")});
    };
    addPack();
    const TSqlText no = SqlStr(QStringLiteral("X1"));
    for (const TKasus &k : cases) {
        m_docs.clear();
        m_docs.purchase(d(1), 1, {L{"A", "10", "5"}, L{"B", "30", "9"}, L{"C", "4", "2"}});
        m_docs.sale(d(2), 1, {L{"A", "1", "8"}, L{"C", "1", "3"}});
        if (!k.keptBalances)
            m_con.exec(QStringLiteral("DELETE FROM kartu_stok_saldo"));
        if (k.before)
            m_con.exec(QString::fromLatin1(k.before));
        const auto post = [&](bool rutin) {
            m_con.exec(SqlFormat(TSqlText::Raw(QString::fromLatin1(k.header)), {no}));
            if (k.lines)
                m_con.exec(SqlFormat(TSqlText::Raw(QString::fromLatin1(k.lines)), {no}));
            TOpsiPosting opsi;
            opsi.tulisHargaPokok = k.jenis == dsPenjualan;
            opsi.metode = k.metode;
            opsi.rutinKartu = rutin;
            PostDokumenStok(k.jenis, QStringLiteral("X1"), opsi, &m_con);
        };
        sameAsRoutine(k.name, [&] { post(true); }, [&] { post(false); }, rows);
        if (QTest::currentTestFailed())
            return;
        expectConsistent();
    }
}

// A new purchase or adjustment posted before its number (its card rows,
// costs, prices, layers and settlements worked out in the program) leaves
// what its stored lines posted through the kind's routine leave, to the
// last digit. The history has a shortfall of A (sold beyond its stock) and
// layers of A, B and C in warehouse 1.
void TestPostingStok::newPurchasesAndAdjustmentsPostAsTheirRoutines()
{
    struct TBaris
    {
        const char *item;
        int gudang;        // an adjustment's; a purchase's is its header's
        const char *qty;   // stored, signed for adjustments
        int satuan;
        const char *harga; // a purchase's price, or an adjustment's
        const char *diskon = "0";
        const char *hargajual = "0";
    };
    struct TKasus
    {
        const char *name;
        NDokumenStok jenis;
        int gudang;
        QList<TBaris> baris;
        bool keptBalances = true;
    };
    const QList<TKasus> cases{
        // Settles A's shortfall and is left with some; a box of 12 with a
        // price per piece that rounds, a pack of factor 1.5 x 1.2345; a
        // level-1 price kept per box.
        {"purchase: shortfall settled, a box and a pack, discounts", dsPembelian, 1,
         {{"A", 0, "5", 1, "7.3333", "0.3333", "9000"},
          {"B", 0, "2", 2, "100.0001", "1.5", "1250"},
          {"C", 0, "3", 3, "1000", "0", "1500"},
          {"S", 0, "1", 1, "50", "0", "75"}}},
        {"purchase: its layer used up by the shortfall", dsPembelian, 1, {{"A", 0, "1", 1, "4", "0", "0"}}},
        {"purchase: a warehouse without rows, no kept balance", dsPembelian, 3,
         {{"a ", 0, "2", 2, "55", "5", "10"}, {"D", 0, "1", 1, "3", "0", "4"}}, false},
        // Up with a pack, down below what is on hand, down within its
        // layers, one item in two warehouses at two prices.
        {"adjustment: up and down, shortfalls, one item in two places", dsPenyesuaian, 0,
         {{"C", 1, "2", 3, "300", "0"},
          {"B", 1, "-40", 1, "9.5"},
          {"A", 2, "3", 1, "6.6667"},
          {"A", 1, "-2", 1, "5.5"},
          {"S", 1, "-1", 1, "0"},
          {"D", 3, "0", 1, "1"}}},
        {"adjustment: settles the shortfall in part, a box out", dsPenyesuaian, 0,
         {{"A", 1, "1", 1, "8"}, {"B", 1, "-1", 2, "120"}}, false},
    };
    const auto rows = [&] {
        return posted({TSqlText("SELECT CONCAT_WS('|',kodebarang,idharga,IFNULL(hargajual,'-'),IFNULL(idsatuan,'-')) "
                                "FROM barang_harga ORDER BY 1"),
                       TSqlText("SELECT CONCAT_WS('|',notrans,kodebarang,idgudang,tanggal,IFNULL(tglhabis,'-')) "
                                "FROM barang_hpp ORDER BY 1"),
                       TSqlText("SELECT CONCAT_WS('|',nofaktur,posting) FROM beli UNION ALL "
                                "SELECT CONCAT_WS('|',nostoktaking,posting) FROM stoktaking ORDER BY 1")});
    };
    addPack();
    const auto dec = [](const char *text) { return TDecimal::fromString(QString::fromLatin1(text)); };
    const auto raw = [](const char *text) { return TSqlText::Raw(QString::fromLatin1(text)); };
    const TSqlText no = SqlStr(QStringLiteral("X1"));
    for (const TKasus &k : cases) {
        m_docs.clear();
        m_docs.purchase(d(1), 1, {L{"A", "10", "5"}, L{"B", "30", "9"}, L{"C", "4", "2"}});
        m_docs.sale(d(2), 1, {L{"A", "13", "8"}, L{"C", "1", "3"}});
        m_con.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                                  "('B',1,1000,2) ON DUPLICATE KEY UPDATE hargajual=1000, idsatuan=2"));
        if (!k.keptBalances)
            m_con.exec(QStringLiteral("DELETE FROM kartu_stok_saldo"));
        const bool beli = k.jenis == dsPembelian;
        const auto tulis = [&](int posting) {
            QList<TSqlText> lines;
            int nourut = 0;
            for (const TBaris &b : k.baris)
                lines.append(beli ? SqlFormat("(%1,%2,%3,%4,%5,%6,%7,%8)",
                                              {no, SqlInt(++nourut), SqlStr(QString::fromLatin1(b.item)), raw(b.qty),
                                               SqlInt(b.satuan), raw(b.harga), raw(b.diskon), raw(b.hargajual)})
                                  : SqlFormat("(%1,%2,%3,%4,%5,%6,%7)",
                                              {no, SqlInt(++nourut), SqlStr(QString::fromLatin1(b.item)),
                                               SqlInt(b.gudang), raw(b.qty), SqlInt(b.satuan), raw(b.harga)}));
            if (beli) {
                m_con.exec(SqlFormat("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, iduser, posting) "
                                     "VALUES (%1,'2026-01-03',1,%2,7,%3)", {no, SqlInt(k.gudang), SqlInt(posting)}));
                m_con.exec("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, disknilai, "
                           "hargajual) VALUES " + SqlJoin(lines, ","));
            } else {
                m_con.exec(SqlFormat("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, iduser, posting) "
                                     "VALUES (%1,'2026-01-03',2,7,%2)", {no, SqlInt(posting)}));
                m_con.exec("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, idsatuan, "
                           "harga) VALUES " + SqlJoin(lines, ","));
            }
        };
        TOpsiPosting opsi;
        opsi.tanggalSesuai = d(5);
        const auto routine = [&] {
            tulis(0);
            PostDokumenStok(k.jenis, QStringLiteral("X1"), opsi, &m_con);
        };
        sameAsRoutine(k.name, routine, [&] {
            QList<TBarisStokBaru> baris;
            TKartuMasuk kartu;
            kartu.tanggal = SqlDate(d(3));
            kartu.iduser = SqlInt(7);
            int n = 0;
            for (const TBaris &b : k.baris) {
                baris.append({++n, QString::fromLatin1(b.item), beli ? k.gudang : b.gudang, dec(b.qty), b.satuan});
                kartu.baris.append({dec(b.harga) - dec(b.diskon), dec(b.hargajual), b.satuan});
            }
            const TPostingMasuk posting =
                SiapkanPostingMasuk(BarisDokumenStokBaru(k.jenis, d(3), baris, &m_con), kartu, opsi, &m_con);
            QVERIFY(posting.kartuSiap);
            tulis(1);
            SelesaikanPostingMasuk(posting, QStringLiteral("X1"), &m_con);
        }, rows);
        if (QTest::currentTestFailed())
            return;
        expectConsistent();
    }
}

void TestPostingStok::unchangedCostsHoldTheItemsShared_data()
{
    QTest::addColumn<int>("unit");      // 2: a box of 12
    QTest::addColumn<QString>("price"); // per unit
    QTest::addColumn<QString>("costMeanwhile"); // written by another workstation after the lines were read
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("cost");
    QTest::newRow("at the item's cost") << 1 << "5" << "" << true << "5";
    QTest::newRow("a box at the item's cost") << 2 << "60" << "" << true << "5";
    QTest::newRow("at a new price") << 1 << "6" << "" << false << "6";
    QTest::newRow("a box at a new price") << 2 << "66" << "" << false << "6";
    QTest::newRow("cost changed after the lines were read") << 1 << "5" << "7" << true << "5";
}

// A new purchase that leaves its items' costs as they are holds their rows
// shared, so that another document's lines (or, on a cluster, another
// node's applied document) do not wait on it; a cost changed meanwhile is
// still written as the purchase has it.
void TestPostingStok::unchangedCostsHoldTheItemsShared()
{
    QFETCH(int, unit);
    QFETCH(QString, price);
    QFETCH(QString, costMeanwhile);
    QFETCH(bool, shared);
    QFETCH(QString, cost);
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    m_db.exec(QStringLiteral("UPDATE barang_satuan SET jumlahasli=12 WHERE kodebarang='A' AND idsatuan_konv=2"));
    const QString costOfA = QStringLiteral("SELECT hargapokok+0 FROM barang WHERE kodebarang='A'");
    QCOMPARE(m_db.value(costOfA).toString(), QStringLiteral("5"));
    TArTransaction tx(&m_con);
    const TDokumenStok lines =
        BarisDokumenStokBaru(dsPembelian, d(3), {{1, QStringLiteral("A"), 1, TDecimal(4), unit}}, &m_con);
    if (!costMeanwhile.isEmpty())
        m_db.exec(QStringLiteral("UPDATE barang SET hargapokok=%1 WHERE kodebarang='A'").arg(costMeanwhile));
    TKartuMasuk kartu;
    kartu.tanggal = SqlDate(d(3));
    kartu.iduser = SqlInt(7);
    kartu.baris.append({TDecimal::fromString(price), TDecimal(), unit});
    const TPostingMasuk posting = SiapkanPostingMasuk(lines, kartu, {}, &m_con);
    QVERIFY(posting.kartuSiap);
    // Another workstation's shared hold on A: granted, or it times out.
    QSqlDatabase other = m_db.db();
    QSqlQuery q(other);
    QVERIFY(q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")));
    const bool granted = q.exec(QStringLiteral("SELECT kodebarang FROM barang WHERE kodebarang='A' LOCK IN SHARE MODE"));
    QCOMPARE(granted, shared);
    QVERIFY(q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=DEFAULT")));
    SelesaikanPostingMasuk(posting, QStringLiteral("X1"), &m_con);
    QSqlQuery mine = m_con.query(costOfA);
    QVERIFY(mine.next());
    QCOMPARE(mine.value(0).toString(), cost);
}

// A database whose upgrade has not made the kept balances yet (a backup
// of an older version just restored): bringing balances up to date,
// unposting and posting a transfer (through its routine) go on without
// them; another missing table is still an error.
// A sale's card price, worked out in the program, is what the server's
// expression gives for the same values: hand-picked roundings and
// overflows, then random prices, discounts, subtotals and factors.
void TestPostingStok::cardPriceAsTheServerWorksItOut()
{
    struct TKasus
    {
        QString h, dp, dn, np, nn, st, f;
    };
    QList<TKasus> cases{
        {"50000", "0", "0", "0", "250", "84000.75", "1"},
        {"0.0011", "0", "0", "50", "0", "1", "12.00000000"},
        {"9999.9999", "33.3333", "0.0001", "7.5", "333", "50000", "1"},
        {"1000", "0", "0", "0", "0", "3000", "1.85175000"},
        {"0.0001", "0", "0", "0", "0.0001", "0.0003", "0.00000001"},
        {"12345.6789", "150", "0", "0", "0", "1", "3"},       // a discount beyond the price
        {"-2500.5", "10", "1", "0", "100", "7000", "0.5"},    // a negative price
        {"922337203685.4775", "0", "0", "0", "1", "3", "1"},   // near the largest amount
        {"1", "0", "0", "0", "1", "0", "1"},                   // subtotal 0: NULL
    };
    QRandomGenerator random(20261213);
    const auto amount = [&](int digits) {
        const qint64 whole = random.bounded(qint64(1), qint64(std::pow(10, random.bounded(1, digits + 1))));
        switch (random.bounded(4)) {
        case 0: return QString::number(whole);
        case 1: return QString::number(whole) + QStringLiteral(".5");
        default: return QStringLiteral("%1.%2").arg(whole).arg(random.bounded(10000), 4, 10, QChar(u'0'));
        }
    };
    const QStringList factors{"1", "12", "0.5", "1.5", "0.33333333", "1.23456789", "24", "1000", "0.00000001",
                              "7.00000000"};
    for (int i = 0; i < 3000; ++i) {
        const bool diskon = random.bounded(3) == 0;
        cases.append({amount(9), diskon ? amount(2) : QStringLiteral("0"), diskon ? amount(4) : QStringLiteral("0"),
                      random.bounded(4) == 0 ? amount(2) : QStringLiteral("0"),
                      random.bounded(2) == 0 ? amount(5) : QStringLiteral("0"),
                      random.bounded(5) == 0 ? QStringLiteral("0.%1").arg(random.bounded(1, 10000)) : amount(10),
                      factors.at(random.bounded(factors.size()))});
    }
    const auto dec = [](const QString &text) { return TDecimal::fromString(text); };
    const auto sql = [](const QString &v) { return SqlFormat("CAST(%1 AS DECIMAL(19,4))", {TSqlText::Raw(v)}); };
    int worked = 0;
    for (qsizetype from = 0; from < cases.size(); from += 100) {
        QList<TSqlText> columns;
        QList<std::optional<TDecimal>> ours;
        for (qsizetype i = from; i < qMin(from + 100, cases.size()); ++i) {
            const TKasus &k = cases.at(i);
            TKartuJual kartu;
            kartu.diskpersen = dec(k.np);
            kartu.disknilai = dec(k.nn);
            kartu.subtotal = dec(k.st);
            std::optional<TDecimal> harga = TDecimal(-424242);
            if (!HargaKartuJual(kartu, {dec(k.h), dec(k.dp), dec(k.dn)}, k.f, harga))
                continue;
            ++worked;
            ours.append(harga);
            columns.append(SqlFormat("CAST(CAST((%1 - %2 / 100 * %1 - %3) * (1 - (%4 / 100 + %5 / NULLIF(%6, 0))) "
                                     "AS DECIMAL(19,4)) / CAST(%7 AS DECIMAL(38,8)) AS DECIMAL(19,4))",
                                     {sql(k.h), sql(k.dp), sql(k.dn), sql(k.np), sql(k.nn), sql(k.st),
                                      TSqlText::Raw(k.f)}));
        }
        QSqlQuery q = m_con.query("SELECT " + SqlJoin(columns, ","));
        QVERIFY(q.next());
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString server = q.isNull(int(c)) ? QStringLiteral("NULL") : q.value(int(c)).toString();
            const QString program = ours.at(c) ? ours.at(c)->toSql() : QStringLiteral("NULL");
            if (server == u"NULL" || program == u"NULL")
                QCOMPARE(program, server);
            else
                QVERIFY2(dec(server) == *ours.at(c), qPrintable(columns.at(c).text() + " = " + server + ", not " + program));
        }
    }
    // The rest lie beyond the range worked out here (a factor of 0.00000001
    // on a large price, a discount of many times the subtotal): for those the
    // expression goes to the server.
    QVERIFY2(worked * 10 >= cases.size() * 8, qPrintable(QString::number(worked)));
}

void TestPostingStok::databaseWithoutKeptBalances()
{
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    const QString sale = m_docs.sale(d(2), 1, {L{"A", "2", "10"}});
    m_con.exec(QStringLiteral("RENAME TABLE kartu_stok_saldo TO kartu_stok_saldo_away"));
    QString error;
    QString routed, mutasi;
    try {
        RunTransaction([&] { PerbaruiSaldoKartuStok({{QStringLiteral("A"), 1}}, &m_con); }, &m_con);
        m_docs.unpost(sale);
        mutasi = m_docs.transfer(d(3), 1, 2, {L{"A", "4"}});
        routed = card();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // The upgrade makes the table again; the balances kept before it went
    // away (the sale's) are not those of the card now.
    m_con.exec(QStringLiteral("RENAME TABLE kartu_stok_saldo_away TO kartu_stok_saldo"));
    m_con.exec(QStringLiteral("DELETE FROM kartu_stok_saldo"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(routed, QStringLiteral("BL0001:A2@1 +10-0, %1:A3@1 +0-4, %1:A3@2 +4-0").arg(mutasi));
    expectConsistent();

    // Only that table: a transfer whose posting misses another table fails.
    m_con.exec(QStringLiteral("RENAME TABLE barang_hpp TO barang_hpp_away"));
    error.clear();
    try {
        m_docs.transfer(d(5), 1, 2, {L{"A", "1"}});
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    m_con.exec(QStringLiteral("RENAME TABLE barang_hpp_away TO barang_hpp"));
    QVERIFY2(error.contains(QStringLiteral("barang_hpp")), qPrintable(error));
    QCOMPARE(card(), routed);
    expectConsistent();
}

QTEST_GUILESS_MAIN(TestPostingStok)
#include "tst_postingstok.moc"
