/*
 * Checks the stored routines of a freshly created retail database by running each one against a
 * small fixture and comparing the rows it leaves behind. initTestCase creates the database once
 * and seeds units, items, a box conversion and a supplier. Before every test row, init empties the
 * transaction, stock and cost tables and restores item costs, so each row starts from that seed
 * alone. Data functions supply setup statements, one CALL and the expected rows, written as
 * SqlRows renders them: fields joined by '|' and NULL spelled out. The test functions run setup,
 * then the call, then query the affected tables in a fixed order.
 */
#include "DatabaseCreation.h"
#include "RecordingPrompter.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// The routines of a new retail database on a small fixture: the stock-card
// rows and cost layers each stock-card routine writes, the codes of sp_kode
// and the lists of datajurnalpending.
class TestRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void stockCard_data();
    void stockCard();
    void keptBalances_data();
    void keptBalances();
    void noRoutineNamesADefiner();
    void kodeIssuesSuccessiveCodes();
    void jurnalPending_data();
    void jurnalPending();

private:
    // Returns one string per result row of sql; every expected list in the data functions is
    // compared against this form.
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }
    // Runs the statements one after another on the scratch connection; setup lists rely on this
    // order, e.g. a document header before its detail lines.
    void exec(const QStringList &statements) const;

    // One scratch database serves every test function; it is built and seeded in initTestCase, and
    // only the tables named in init are cleared between rows.
    ScratchDatabase m_db;
};

// Items A, B and C in pieces (unit 1); a box (unit 2) of A holds 12 pieces;
// unit 3 has no conversion row.
void TestRoutines::initTestCase()
{
    SCRATCH_OPEN(m_db);
    RecordingPrompter prompter;
    try {
        // Creating the schema and routines may throw EArError; turning it into QFAIL reports its
        // message and ends the class, since every later test needs these routines.
        CreateRetailDatabase(m_db.db(), m_db.name());
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // The conversion row reads 1 of unit 2 equals 12 of unit 1, which the routines use to turn
    // boxes into pieces; item A's cost of 7 is the value init restores. These seed tables are not
    // in init's delete list, so they persist across all rows.
    exec({"INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pieces'), (2, 'BOX', 'Box'), "
          "(3, 'LSN', 'Lusin')",
          "INSERT INTO barang (kodebarang, kode, nama, idsatuan, hargapokok) VALUES "
          "('A', 'A', 'Barang A', 1, 7), ('B', 'B', 'Barang B', 1, 0), ('C', 'C', 'Barang C', 1, 0)",
          "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
          "VALUES ('A', 1, 2, 12, 1)",
          "INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')"});
}

void TestRoutines::exec(const QStringList &statements) const
{
    for (const QString &sql : statements)
        m_db.exec(sql);
}

void TestRoutines::init()
{
    // Foreign key checks are off while deleting so the header and detail tables can be emptied in
    // this order despite references between them.
    QStringList statements{"SET FOREIGN_KEY_CHECKS=0"};
    for (const char *table : {"kartu_stok", "kartu_stok_saldo", "barang_hpp", "barang_stok", "barang_harga", "beli", "belidetail", "jual",
                              "jualdetail", "mutasistok", "mutasistok_detail", "penukaran_pelanggan",
                              "penukaran_pelanggan_bs", "penukaran_pelanggan_standart", "penukaran_supplier",
                              "penukaran_supplier_bs", "penukaran_supplier_standart", "returbeli", "returbeli_detail",
                              "returjual", "returjual_detail", "stoktaking", "stoktaking_detail", "pembayaran",
                              "pembayaran_terbayar", "penerimaan", "penerimaan_terbayar", "aruskas"})
        statements.append(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Checks go back on; the cost reset undoes hargapokok writes made by the purchase and
    // stock-taking routines, restoring the A 7, B 0, C 0 state that untouched expects.
    statements += {"SET FOREIGN_KEY_CHECKS=1", "UPDATE barang SET hargapokok = IF(kodebarang = 'A', 7, 0)"};
    exec(statements);
}

void TestRoutines::stockCard_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("cards");  // kodebarang|idgudang|nourut|kodetransaksi|tanggal|stok_in|harga_in|stok_out|harga_out|jenis|harga_saldo|iduser
    QTest::addColumn<QStringList>("layers"); // notrans|kodebarang|idgudang|tanggal|qtybrg|qtypakai|qtypakaidulu|hpp|habis|tglhabis
    QTest::addColumn<QStringList>("items");  // barang_stok, level-1 prices and item costs afterwards

    // A prior stock-card row for A in place 1 with %1 pieces in; the routines start the quantity
    // balance from it, and its harga_saldo of 0 shows they do not rewrite earlier rows.
    const QString earlier = QStringLiteral(
        "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
        "jenistransaksi, harga_saldo, iduser) VALUES ('A', 1, 1, 'X0', '2019-07-01', %1, 7, 2, 0, 1)");
    // The same earlier row as read back; it must come out unchanged in every case that inserts it.
    const QString earlierCard = QStringLiteral("A|1|1|X0|2019-07-01 00:00:00|%1.0000|7.0000|0.0000|0.0000|2|0.0000|1");
    // Purchase header F1; its 50% and 1000 discounts are there to show the header does not enter.
    // In "beli in boxes" the piece price is (125 − 2 − 2 − 1) / 12 = 10, and harga_saldo is the
    // quantity balance times that price, (6 + 24) × 10 = 300. Over an existing layer, 3 × 50.6 =
    // 151.8 while the item cost reads 51, a whole number; B in unit 3, which has no conversion,
    // counts 2 × 30 = 60.
    const QString beli = QStringLiteral(
        "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, diskpersen, disknilai, iduser) "
        "VALUES ('F1', '2019-08-01', 1, 1, 50, 1000, 1)");
    // Sale header J1 with %1 subtotal, %2 header percent and %3 header amount; the amount enters
    // as its share of the subtotal, 20 / 200 in the discount case. With 12 pieces out at 72 after
    // a balance of 10, harga_saldo is (10 − 12) × 72 = −144. With a kept balance, (100 + 5 − 2) ×
    // 10 = 1030 and (100 + 5 − 3) × 10 = 1020.
    const QString jual = QStringLiteral(
        "INSERT INTO jual (nonota, tanggal, idgudang, subtotal, diskpersen, disknilai, iduser) "
        "VALUES ('J1', '2019-08-01 10:30:00', 1, %1, %2, %3, 1)");
    // Item costs when a routine does not set them; cases add the barang_stok and barang_harga
    // lines the routine creates.
    const QStringList untouched{"pokok A 7", "pokok B 0", "pokok C 0"};

    // Purchase: price less the line's discounts, per piece; the header's
    // discounts do not enter. Balance 6 before: (6 + 24) x 10. The selling
    // price is per piece: the level-1 row made in boxes holds 12 x 15.
    QTest::newRow("beli in boxes")
        << QStringList{earlier.arg(6), beli,
                       "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, disknominal, "
                       "disknilai, diskabcnominal, hargajual) VALUES ('F1', 1, 'A', 2, 2, 125, 2, 2, 1, 15)"}
        << "CALL sp_kartu_stok_beli('F1')"
        << QStringList{earlierCard.arg(6), "A|1|2|F1|2019-08-01 00:00:00|24.0000|10.0000|0.0000|0.0000|2|300.0000|1"}
        << QStringList{"F1|A|1|2019-08-01|24.0000|0.0000|0.0000|10.0000|0|NULL"}
        << QStringList{"harga A 1 180.0000 2", "pokok A 10", "pokok B 0", "pokok C 0", "stok A 1"};
    // An existing layer is replaced but keeps qtypakaidulu and tglhabis; an
    // existing price row keeps its unit; a unit without conversion counts 1.
    QTest::newRow("beli over an existing layer")
        << QStringList{beli,
                       "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('A', 1, 900, 1)",
                       "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, qtypakaidulu, "
                       "hpp, habis, tglhabis) VALUES ('F1', 'A', 1, '2019-01-01', 5, 3, 2, 99, 1, '2019-02-01')",
                       "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, hargajual) "
                       "VALUES ('F1', 1, 'A', 3, 1, 50.6, 60), ('F1', 2, 'B', 2, 3, 30, 40)"}
        << "CALL sp_kartu_stok_beli('F1')"
        << QStringList{"A|1|1|F1|2019-08-01 00:00:00|3.0000|50.6000|0.0000|0.0000|2|151.8000|1",
                       "B|1|1|F1|2019-08-01 00:00:00|2.0000|30.0000|0.0000|0.0000|2|60.0000|1"}
        << QStringList{"F1|A|1|2019-08-01|3.0000|0.0000|2.0000|50.6000|0|2019-02-01",
                       "F1|B|1|2019-08-01|2.0000|0.0000|0.0000|30.0000|0|NULL"}
        << QStringList{"harga A 1 60.0000 1", "harga B 1 40.0000 3", "pokok A 51", "pokok B 30", "pokok C 0",
                       "stok A 1", "stok B 1"};

    // A box price whose piece price reads as the line's selling price (125 /
    // 12 rounds to 10) stays; another selling price sets the box to 12 x it.
    for (const auto &[jual, box] : {std::pair{"10", "125.0000"}, std::pair{"11", "132.0000"}})
        QTest::addRow("beli over a box price, selling %s", jual)
            << QStringList{beli,
                           "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('A', 1, 125, 2)",
                           QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, "
                                          "hargabeli, hargajual) VALUES ('F1', 1, 'A', 1, 1, 8, %1)").arg(jual)}
            << "CALL sp_kartu_stok_beli('F1')"
            << QStringList{"A|1|1|F1|2019-08-01 00:00:00|1.0000|8.0000|0.0000|0.0000|2|8.0000|1"}
            << QStringList{"F1|A|1|2019-08-01|1.0000|0.0000|0.0000|8.0000|0|NULL"}
            << QStringList{QStringLiteral("harga A 1 %1 2").arg(box), "pokok A 8", "pokok B 0", "pokok C 0",
                           "stok A 1"};

    // Sale: (1200 - 10% - 0) x (1 - (10% + 20 / 200)) = 864 a box, 72 a piece.
    QTest::newRow("jual with line and header discounts")
        << QStringList{earlier.arg(10), jual.arg(200).arg(10).arg(20),
                       "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, diskpersen) "
                       "VALUES ('J1', 1, 'A', 1, 2, 1200, 10)"}
        << "CALL sp_kartu_stok_jual('J1')"
        << QStringList{earlierCard.arg(10), "A|1|2|J1|2019-08-01 10:30:00|0.0000|0.0000|12.0000|72.0000|1|-144.0000|1"}
        << QStringList{}
        << untouched + QStringList{"stok A 1"};
    // Both lines see the balance before the call.
    QTest::newRow("jual with the item on two lines")
        << QStringList{earlier.arg(10), jual.arg(50).arg(0).arg(0),
                       "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                       "VALUES ('J1', 1, 'A', 2, 1, 10), ('J1', 2, 'A', 3, 1, 10)"}
        << "CALL sp_kartu_stok_jual('J1')"
        << QStringList{earlierCard.arg(10), "A|1|2|J1|2019-08-01 10:30:00|0.0000|0.0000|2.0000|10.0000|1|80.0000|1",
                       "A|1|3|J1|2019-08-01 10:30:00|0.0000|0.0000|3.0000|10.0000|1|70.0000|1"}
        << QStringList{}
        << untouched + QStringList{"stok A 1"};
    // The balance kept up to row 1 stands for the rows up to it (100 here,
    // not row 1's 10, to show it is read instead of them); row 2 after it
    // is added, the sale's own first line is not.
    QTest::newRow("jual after a kept balance")
        << QStringList{earlier.arg(10),
                       "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
                       "harga_in, jenistransaksi, iduser) VALUES ('A', 1, 2, 'X1', '2019-07-02', 5, 7, 2, 1)",
                       "INSERT INTO kartu_stok_saldo (kodebarang, idgudang, nourut, saldo) VALUES ('A', 1, 1, 100)",
                       jual.arg(50).arg(0).arg(0),
                       "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                       "VALUES ('J1', 1, 'A', 2, 1, 10), ('J1', 2, 'A', 3, 1, 10)"}
        << "CALL sp_kartu_stok_jual('J1')"
        << QStringList{earlierCard.arg(10), "A|1|2|X1|2019-07-02 00:00:00|5.0000|7.0000|0.0000|0.0000|2|0.0000|1",
                       "A|1|3|J1|2019-08-01 10:30:00|0.0000|0.0000|2.0000|10.0000|1|1030.0000|1",
                       "A|1|4|J1|2019-08-01 10:30:00|0.0000|0.0000|3.0000|10.0000|1|1020.0000|1"}
        << QStringList{}
        << untouched + QStringList{"stok A 1"};
    // With subtotal 0 the header share divides by zero, and the expected row carries NULL for
    // harga_out and harga_saldo while the quantity 1 is still written.
    QTest::newRow("jual with subtotal 0")
        << QStringList{jual.arg(0).arg(0).arg(0),
                       "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                       "VALUES ('J1', 1, 'A', 1, 1, 0)"}
        << "CALL sp_kartu_stok_jual('J1')"
        << QStringList{"A|1|1|J1|2019-08-01 10:30:00|0.0000|0.0000|1.0000|NULL|1|NULL|1"}
        << QStringList{}
        << untouched + QStringList{"stok A 1"};

    // Transfer: a row in each place, valued at the item's cost.
    QTest::newRow("mutasi")
        << QStringList{"INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal) "
                       "VALUES ('A', 2, 4, 'X0', '2019-07-01')",
                       "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, iduser) "
                       "VALUES ('M1', '2019-08-01', 1, 2, 1)",
                       "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES ('M1', 'A', 1, 2)"}
        << "CALL sp_kartu_stok_mutasi('M1')"
        << QStringList{"A|1|1|M1|2019-08-01 00:00:00|0.0000|0.0000|12.0000|7.0000|3|-84.0000|1",
                       "A|2|4|X0|2019-07-01 00:00:00|0.0000|0.0000|0.0000|0.0000|NULL|0.0000|NULL",
                       "A|2|5|M1|2019-08-01 00:00:00|12.0000|7.0000|0.0000|0.0000|3|84.0000|1"}
        << QStringList{}
        << untouched;

    // Exchanges: a box of A taken back into place 2, two B given from place 1.
    const QStringList exchanges{
        "INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, idpelanggan, tglpengembalian, tglpenukaran, "
        "idgudangstandart, idgudangbs, iduser) VALUES ('P1', 1, '2019-08-01', '2019-08-02', 1, 2, 1)",
        "INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, qty, idsatuan, harga) "
        "VALUES ('P1', 'A', 1, 2, 120)",
        "INSERT INTO penukaran_pelanggan_standart (nopenukaranpelanggan, kodebarang, qty, idsatuan, harga) "
        "VALUES ('P1', 'B', 2, 1, 30)",
        "INSERT INTO penukaran_supplier (nopenukaransupplier, idsupplier, tglpengembalian, tglpenukaran, "
        "idgudangstandart, idgudangbs, iduser) VALUES ('S1', 1, '2019-08-01', '2019-08-02', 1, 2, 1)",
        "INSERT INTO penukaran_supplier_bs (nopenukaransupplier, kodebarang, qty, idsatuan, harga) "
        "VALUES ('S1', 'A', 1, 2, 120)",
        "INSERT INTO penukaran_supplier_standart (nopenukaransupplier, kodebarang, qty, idsatuan, harga) "
        "VALUES ('S1', 'B', 2, 1, 30)"};
    // Every exchange case expects barang_stok rows for A in place 2 and B in place 1, including
    // the 'x' part that writes no card rows, and leaves item costs alone.
    const QStringList bothPlaces = untouched + QStringList{"stok A 2", "stok B 1"};
    // A box of 12 taken back into place 2 at 120 / 12 = 10 a piece, dated the return day, type 9,
    // balance 12 × 10 = 120.
    const QString customerBack = QStringLiteral("A|2|1|P1|2019-08-01 00:00:00|12.0000|10.0000|0.0000|0.0000|9|120.0000|1");
    // Two B given out of place 1 at 30, dated the exchange day, type 10, balance −2 × 30 = −60.
    const QString customerOut = QStringLiteral("B|1|1|P1|2019-08-02 00:00:00|0.0000|0.0000|2.0000|30.0000|10|-60.0000|1");
    // 'semua' writes both the return and the outgoing row.
    QTest::newRow("tukar pelanggan semua") << exchanges << "CALL sp_kartu_stok_penukaran_pelanggan('P1', 'semua')"
                                           << QStringList{customerBack, customerOut} << QStringList{} << bothPlaces;
    // 'pengembalian' writes only the row for goods taken back.
    QTest::newRow("tukar pelanggan pengembalian")
        << exchanges << "CALL sp_kartu_stok_penukaran_pelanggan('P1', 'pengembalian')" << QStringList{customerBack}
        << QStringList{} << bothPlaces;
    // 'penukaran' writes only the row for goods given out.
    QTest::newRow("tukar pelanggan penukaran")
        << exchanges << "CALL sp_kartu_stok_penukaran_pelanggan('P1', 'penukaran')" << QStringList{customerOut}
        << QStringList{} << bothPlaces;
    // Any other part writes no card rows.
    QTest::newRow("tukar pelanggan other part") << exchanges << "CALL sp_kartu_stok_penukaran_pelanggan('P1', 'x')"
                                                << QStringList{} << QStringList{} << bothPlaces;
    // The supplier side runs the other way: A leaves place 2 with type 7 and B enters place 1 with
    // type 8, at the same piece prices.
    QTest::newRow("tukar supplier semua")
        << exchanges << "CALL sp_kartu_stok_penukaran_supplier('S1', 'semua')"
        << QStringList{"A|2|1|S1|2019-08-01 00:00:00|0.0000|0.0000|12.0000|10.0000|7|-120.0000|1",
                       "B|1|1|S1|2019-08-02 00:00:00|2.0000|30.0000|0.0000|0.0000|8|60.0000|1"}
        << QStringList{} << bothPlaces;

    // Purchase return: the invoice line's price before its discounts.
    QTest::newRow("returbeli")
        << QStringList{beli,
                       "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, disknominal) "
                       "VALUES ('F1', 1, 'A', 2, 2, 120, 20)",
                       "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idgudang, iduser) "
                       "VALUES ('R1', '2019-08-03', 'F1', 1, 1)",
                       "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES ('R1', 'A', 1, 2)"}
        << "CALL sp_kartu_stok_returbeli('R1')"
        << QStringList{"A|1|1|R1|2019-08-03 00:00:00|0.0000|0.0000|12.0000|10.0000|5|120.0000|1"}
        << QStringList{} << untouched;

    // Sales return: the sale line's price; an item on two sale lines counts once.
    const QString returjual = QStringLiteral(
        "INSERT INTO returjual (noreturjual, tanggal, nonota, idgudangretur, iduser) "
        "VALUES ('RJ1', '2019-08-03', 'J1', 2, 1)");
    // The return goes into place 2 from idgudangretur, not the sale's place 1. A was sold as 2
    // pieces at 10 and a box at 110; returning 3 pieces gives one card row and one layer at 10 a
    // piece, 3 × 10 = 30.
    QTest::newRow("returjual of an item on two sale lines")
        << QStringList{jual.arg(0).arg(0).arg(0),
                       "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                       "VALUES ('J1', 1, 'A', 2, 1, 10), ('J1', 2, 'A', 1, 2, 110)",
                       returjual,
                       "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('RJ1', 'A', 3, 1)"}
        << "CALL sp_kartu_stok_returjual('RJ1')"
        << QStringList{"A|2|1|RJ1|2019-08-03 00:00:00|3.0000|10.0000|0.0000|0.0000|6|30.0000|1"}
        << QStringList{"RJ1|A|2|2019-08-03|3.0000|0.0000|0.0000|10.0000|0|NULL"}
        << untouched;
    // The box sold for 1200 is 100 a piece, so 12 pieces come in at 12 × 100 = 1200. Unlike a
    // purchase, the existing layer's qtybrg grows, 5 + 12 = 17, while qtypakai and habis reset to
    // 0 and hpp becomes 100.
    QTest::newRow("returjual in boxes over an existing layer")
        << QStringList{jual.arg(0).arg(0).arg(0),
                       "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                       "VALUES ('J1', 1, 'A', 1, 2, 1200)",
                       returjual,
                       "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('RJ1', 'A', 1, 2)",
                       "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, hpp, habis) "
                       "VALUES ('RJ1', 'A', 2, '2019-01-01', 5, 4, 1, 1)"}
        << "CALL sp_kartu_stok_returjual('RJ1')"
        << QStringList{"A|2|1|RJ1|2019-08-03 00:00:00|12.0000|100.0000|0.0000|0.0000|6|1200.0000|1"}
        << QStringList{"RJ1|A|2|2019-08-03|17.0000|0.0000|0.0000|100.0000|0|NULL"}
        << untouched;
    // A zero quantity still writes a card row, priced 10, but no cost layer.
    QTest::newRow("returjual of nothing")
        << QStringList{jual.arg(0).arg(0).arg(0),
                       "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                       "VALUES ('J1', 1, 'A', 1, 1, 10)",
                       returjual,
                       "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('RJ1', 'A', 0, 1)"}
        << "CALL sp_kartu_stok_returjual('RJ1')"
        << QStringList{"A|2|1|RJ1|2019-08-03 00:00:00|0.0000|10.0000|0.0000|0.0000|6|0.0000|1"}
        << QStringList{} << untouched;

    // Adjustment: in, out and nothing; every line sets the item's cost.
    const QString taking = QStringLiteral(
        "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, iduser) VALUES ('T1', '2019-08-04', 2, 1)");
    // The quantity's sign picks the direction: A's +1 box is 12 in at 120 / 12 = 10, B's −2 is 2
    // out at 30, C's 0 writes a row of zeros. Only A gets a layer; each line's price sets the
    // item's cost, C's 25 included, and each item gets a barang_stok row in its place.
    QTest::newRow("taking in, out and zero")
        << QStringList{taking,
                       "INSERT INTO stoktaking_detail (nostoktaking, kodebarang, idgudang, qty, idsatuan, harga) VALUES "
                       "('T1', 'A', 1, 1, 2, 120), ('T1', 'B', 2, -2, 1, 30), ('T1', 'C', 1, 0, 1, 25)"}
        << "CALL sp_kartu_stok_taking('T1')"
        << QStringList{"A|1|1|T1|2019-08-04 00:00:00|12.0000|10.0000|0.0000|0.0000|4|120.0000|1",
                       "B|2|1|T1|2019-08-04 00:00:00|0.0000|0.0000|2.0000|30.0000|4|60.0000|1",
                       "C|1|1|T1|2019-08-04 00:00:00|0.0000|0.0000|0.0000|0.0000|4|0.0000|1"}
        << QStringList{"T1|A|1|2019-08-04|12.0000|0.0000|0.0000|10.0000|0|NULL"}
        << QStringList{"pokok A 10", "pokok B 30", "pokok C 25", "stok A 1", "stok B 2", "stok C 1"};
    // The counted pieces are added to the layer, 5 + 6 = 11, qtypakai and habis reset to 0, and
    // hpp takes the line's 11.
    QTest::newRow("taking over an existing layer")
        << QStringList{taking,
                       "INSERT INTO stoktaking_detail (nostoktaking, kodebarang, idgudang, qty, idsatuan, harga) VALUES "
                       "('T1', 'A', 1, 6, 1, 11)",
                       "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, hpp, habis) "
                       "VALUES ('T1', 'A', 1, '2019-01-01', 5, 2, 3, 1)"}
        << "CALL sp_kartu_stok_taking('T1')"
        << QStringList{"A|1|1|T1|2019-08-04 00:00:00|6.0000|11.0000|0.0000|0.0000|4|66.0000|1"}
        << QStringList{"T1|A|1|2019-08-04|11.0000|0.0000|0.0000|11.0000|0|NULL"}
        << QStringList{"pokok A 11", "pokok B 0", "pokok C 0", "stok A 1"};
}

// Runs setup, then the single call, then checks stock-card rows, cost layers and item state; ORDER
// BY keeps the comparison independent of insert order.
void TestRoutines::stockCard()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, call);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, layers);
    QFETCH(QStringList, items);

    exec(setup);
    exec({call});
    QCOMPARE(rows(QStringLiteral(
                 "SELECT kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out, harga_out, "
                 "jenistransaksi, harga_saldo, iduser FROM kartu_stok ORDER BY kodebarang, idgudang, nourut")),
             cards);
    QCOMPARE(rows(QStringLiteral("SELECT notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, "
                                 "habis, tglhabis FROM barang_hpp ORDER BY notrans, kodebarang, idgudang")),
             layers);
    // ORDER BY 1 sorts the combined text, so harga lines come before pokok lines and those before
    // stok lines, the order the expected lists use; CONCAT of a NULL column would give a NULL
    // line.
    QCOMPARE(rows(QStringLiteral(
                 "SELECT CONCAT('stok ', kodebarang, ' ', idgudang) FROM barang_stok "
                 "UNION ALL SELECT CONCAT('harga ', kodebarang, ' ', idharga, ' ', hargajual, ' ', idsatuan) FROM barang_harga "
                 "UNION ALL SELECT CONCAT('pokok ', kodebarang, ' ', hargapokok) FROM barang ORDER BY 1")),
             items);
}

// The purchase and the sale read the kept balance (100 here, not row 1's 10,
// to show it is read instead of the rows up to it) and the rows after it
// but their own, and leave each item's balance at its last row.
void TestRoutines::keptBalances_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("saldo"); // harga_saldo of the document's rows, by item and row
    QTest::addColumn<QStringList>("kept");  // kodebarang|idgudang|nourut|saldo afterwards

    // A has rows 1 and 2 with 10 and 5 in, B has row 1 with 4; only A has a kept balance, 100 at
    // row 1, which stands in for row 1's 10.
    const QStringList history{
        "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
        "jenistransaksi, iduser) VALUES ('A', 1, 1, 'X0', '2019-07-01', 10, 7, 2, 1), "
        "('A', 1, 2, 'X1', '2019-07-02', 5, 7, 2, 1), ('B', 1, 1, 'X1', '2019-07-02', 4, 7, 2, 1)",
        "INSERT INTO kartu_stok_saldo (kodebarang, idgudang, nourut, saldo) VALUES ('A', 1, 1, 100)"};
    // A: 100 + 5 + 2 = 107 pieces, × 10 = 1070 on row 3, and A's kept balance moves to row 3 with
    // 107. B has no kept row, so it sums 4 + 1 = 5, × 10 = 50, and a kept row 2 with 5 is created.
    QTest::newRow("beli")
        << history + QStringList{
               "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, iduser) VALUES ('F1', '2019-08-01', 1, 1, 1)",
               "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, hargajual) VALUES "
               "('F1', 1, 'A', 2, 1, 10, 12), ('F1', 2, 'B', 1, 1, 10, 12)"}
        << "CALL sp_kartu_stok_beli('F1')"
        << QStringList{"A|3|1070.0000", "B|2|50.0000"}
        << QStringList{"A|1|3|107.0000", "B|1|2|5.0000"};
    // Each A line starts from the 105 before the call: (105 − 2) × 10 = 1030 and (105 − 3) × 10 =
    // 1020, yet the kept balance at row 4 is 105 − 2 − 3 = 100, counting both lines. B: 4 − 1 = 3.
    QTest::newRow("jual")
        << history + QStringList{
               "INSERT INTO jual (nonota, tanggal, idgudang, subtotal, iduser) VALUES ('J1', '2019-08-01', 1, 50, 1)",
               "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES "
               "('J1', 1, 'A', 2, 1, 10), ('J1', 2, 'A', 3, 1, 10), ('J1', 3, 'B', 1, 1, 10)"}
        << "CALL sp_kartu_stok_jual('J1')"
        << QStringList{"A|3|1030.0000", "A|4|1020.0000", "B|2|30.0000"}
        << QStringList{"A|1|4|100.0000", "B|1|2|3.0000"};
}

void TestRoutines::keptBalances()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, call);
    QFETCH(QStringList, saldo);
    QFETCH(QStringList, kept);

    exec(setup);
    exec({call});
    // Only the document's own rows; the history rows are not rewritten.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, nourut, harga_saldo FROM kartu_stok "
                                 "WHERE kodetransaksi IN ('F1', 'J1') ORDER BY kodebarang, nourut")),
             saldo);
    // One kept row per item and place, pointing at the item's last row.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, idgudang, nourut, saldo FROM kartu_stok_saldo "
                                 "ORDER BY kodebarang, idgudang")),
             kept);
}

void TestRoutines::noRoutineNamesADefiner()
{
    // A definer missing on the server makes every CALL fail.
    static const QRegularExpression definer(QStringLiteral("\\bDEFINER\\s*="), QRegularExpression::CaseInsensitiveOption);
    // The routine creation text and every upgrade script are scanned, since both create routines.
    QStringList texts{TDatabaseScripts::BuiltIn().createProcedure};
    for (const TUpgradeStep &step : UpgradeSteps())
        texts.append(step.script);
    for (const QString &text : std::as_const(texts))
        QVERIFY(!definer.match(text).hasMatch());
    // Routines created without DEFINER belong to the connecting user, so this counts the 11
    // routines that user owns in the schema.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() "
                                 "AND DEFINER = CURRENT_USER()")),
             QStringList{QStringLiteral("11")});
}

void TestRoutines::kodeIssuesSuccessiveCodes()
{
    const QString next = QStringLiteral("CALL sp_kode('Barang', @k)");
    const QString code = QStringLiteral("SELECT @k");
    // Each call raises the counter in tempnomor row 11 and gives B followed by it in seven digits.
    exec({next});
    QCOMPARE(SqlValue(m_db.db(), code), QStringLiteral("B0000001"));
    exec({next});
    QCOMPARE(SqlValue(m_db.db(), code), QStringLiteral("B0000002"));
    // The row holds the last number issued.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor = 11")), QStringLiteral("2"));

    // The digits wrap after seven places.
    exec({"UPDATE tempnomor SET noakhir = 9999999 WHERE idnomor = 11", next});
    // 9999999 + 1 keeps only its last seven digits, 0000000.
    QCOMPARE(SqlValue(m_db.db(), code), QStringLiteral("B0000000"));

    // A series without a row gives NULL and changes nothing.
    const QStringList before = rows(QStringLiteral("SELECT * FROM tempnomor"));
    exec({"CALL sp_kode('TidakAda', @k)"});
    QCOMPARE(SqlValue(m_db.db(), code), QStringLiteral("NULL"));
    QCOMPARE(rows(QStringLiteral("SELECT * FROM tempnomor")), before);
    // init does not clear tempnomor, so its counters are zeroed here for later runs on this
    // database; a failed comparison above returns early and skips this.
    exec({"UPDATE tempnomor SET noakhir = 0"});
}

void TestRoutines::jurnalPending_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("expected"); // id|tanggal|nomor|posted|nojurnal|keterangan|nominal

    // Only stock-taking T1 of type 2 is listed: 2 × 5 + 0 × 9 = 10; T0 of type 1 is left out.
    QTest::newRow("penyesuaianstok") << "CALL datajurnalpending('penyesuaianstok', 0, 0, NULL, NULL)"
                                     << QStringList{"T1|2019-08-01|T1|0|NULL|Penyesuaian stok barang|10.00000000"};
    // Freight enters the amount but not the test for a zero amount.
    QTest::newRow("pembelian") << "CALL datajurnalpending('pembelian', 0, 0, NULL, NULL)"
                               << QStringList{"F1|2019-08-01|N-F1|0|NULL|Pembelian barang dagang|107.0000"};
    // Posted 1 lists F3 and F5, whose posting_ak is 1, with their journal numbers; F3 has no
    // nonota, so nomor is NULL. The unposted list gives F1 100 + 10 − 5 − 5 + 7 = 107 and leaves
    // out F2, whose only amount is freight 5.
    QTest::newRow("pembelian posted") << "CALL datajurnalpending('pembelian', 1, 0, NULL, NULL)"
                                      << QStringList{"F3|2019-08-01|NULL|1|JU-1|Pembelian barang dagang|10.0000",
                                                     "F5|2019-08-01|N-F5|1|JU-3|Pembelian barang dagang|360.0000"};
    // Every purchase falls on the day before the range, so none is listed.
    QTest::newRow("pembelian outside the dates") << "CALL datajurnalpending('pembelian', 0, 1, '2019-08-02', '2019-08-02')"
                                                 << QStringList{};
    // J1's time of day does not keep it out of a range of whole days; a NULL posted flag lists
    // like 0, and the amount is the subtotal 50.
    QTest::newRow("penjualan by date part, NULL flags")
        << "CALL datajurnalpending('penjualan', NULL, 1, '2019-08-02', '2019-08-02')"
        << QStringList{"J1|2019-08-02 10:00:00|FJ-1|0|NULL|Penjualan barang dagang|50.0000"};
    // The same row comes out although both dates lie long before J1.
    QTest::newRow("penjualan NULL date switch ignores dates")
        << "CALL datajurnalpending('penjualan', 0, NULL, '2000-01-01', '2000-01-01')"
        << QStringList{"J1|2019-08-02 10:00:00|FJ-1|0|NULL|Penjualan barang dagang|50.0000"};
    // One row per paid line of PH1 with a non-zero saldo: 30 and 20, while the 0 line is left out.
    QTest::newRow("pembayaranhutang, two means") << "CALL datajurnalpending('pembayaranhutang', 0, 0, NULL, NULL)"
                                                 << QStringList{"PH1|2019-08-01|REF1|0|NULL|Pembayaran hutang dagang|30.0000",
                                                                "PH1|2019-08-01|REF1|0|NULL|Pembayaran hutang dagang|20.0000"};
    // Only PP1 with its single paid line of 40.
    QTest::newRow("penerimaanpiutang") << "CALL datajurnalpending('penerimaanpiutang', 0, 0, NULL, NULL)"
                                       << QStringList{"PP1|2019-08-01|REF2|0|NULL|Penerimaan piutang|40.0000"};
    // R1 is priced from F1's lines, 1 × 12 + 2 × 3 = 18; R2 is 6 pieces of a line bought at 120 a
    // box of 12, 6 × 10 = 60.
    QTest::newRow("returbeli") << "CALL datajurnalpending('returbeli', 0, 0, NULL, NULL)"
                               << QStringList{"R1|2019-08-03|R1|0|NULL|Retur beli nomor R1|18.0000",
                                              "R2|2019-08-03|R2|0|NULL|Retur beli nomor R2|60.0000"};
    // RJ1 returns 2 of A sold on J1 lines costing 7 and 9; the amount 14 is 2 × 7, one line, not
    // both.
    QTest::newRow("returjual, item on two sale lines") << "CALL datajurnalpending('returjual', 0, 0, NULL, NULL)"
                                                       << QStringList{"RJ1|2019-08-03|RJ1|0|NULL|Retur jual nomor RJ1|14.00000000"};
    // K1 pays out 25; K2, whose in and out are both 5, is not listed.
    QTest::newRow("aruskas") << "CALL datajurnalpending('aruskas', 0, 0, NULL, NULL)"
                             << QStringList{"K1|2019-08-05 08:00:00|BK-1|0|NULL|Bayar listrik|25.0000"};
    // An unknown source gives no rows and a different column set, which jurnalPending checks
    // separately.
    QTest::newRow("unknown source") << "CALL datajurnalpending('lain', 0, 0, NULL, NULL)" << QStringList{};
}

void TestRoutines::jurnalPending()
{
    QFETCH(QString, call);
    QFETCH(QStringList, expected);

    // The fixture is inserted here, within the row, since init clears these tables before every
    // row.
    exec({"INSERT INTO stoktaking (nostoktaking, tanggal, idtipe) VALUES ('T0', '2019-08-01', 1), ('T1', '2019-08-01', 2)",
          "INSERT INTO stoktaking_detail (nostoktaking, kodebarang, idgudang, qty, harga) VALUES "
          "('T0', 'A', 1, 5, 5), ('T1', 'A', 1, 2, 5), ('T1', 'B', 1, 0, 9)",
          // Documents unposted in their own lists (F4, J2, PH2, PP2, R3, RJ2)
          // are not offered.
          "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idgudang, subtotal, pajaknominal, disknilai, "
          "diskabcnominal, biayaangkut, posting, posting_ak, nojurnal) VALUES "
          "('F1', 'N-F1', '2019-08-01', 1, 1, 100, 10, 5, 5, 7, 1, 0, NULL), "
          "('F2', 'N-F2', '2019-08-01', 1, 1, 0, 0, 0, 0, 5, 1, 0, NULL), "
          "('F3', NULL, '2019-08-01', 1, 1, 10, 0, 0, 0, 0, 1, 1, 'JU-1'), "
          "('F4', 'N-F4', '2019-08-01', 1, 1, 100, 0, 0, 0, 0, 0, 0, 'JU-2'), "
          "('F5', 'N-F5', '2019-08-01', 1, 1, 360, 0, 0, 0, 0, 1, 1, 'JU-3')",
          "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli) VALUES "
          "('F1', 1, 'A', 1, NULL, 12), ('F1', 2, 'B', 1, NULL, 3), ('F5', 1, 'A', 3, 2, 120)",
          "INSERT INTO jual (nonota, nofaktur, tanggal, idgudang, subtotal, posting) VALUES "
          "('J1', 'FJ-1', '2019-08-02 10:00:00', 1, 50, 1), ('J2', 'FJ-2', '2019-08-02 11:00:00', 1, 60, 0)",
          "INSERT INTO jualdetail (nonota, nourut, kodebarang, hargapokok) VALUES ('J1', 1, 'A', 7), ('J1', 2, 'A', 9), "
          "('J2', 1, 'A', 7)",
          "INSERT INTO pembayaran (idpembayaran, tanggal, noreferensi, posting) VALUES ('PH1', '2019-08-01', 'REF1', 1), "
          "('PH2', '2019-08-01', 'REF3', 0)",
          "INSERT INTO pembayaran_terbayar (idpembayaran, nourut, saldo) VALUES ('PH1', 1, 30), ('PH1', 2, 20), ('PH1', 3, 0), "
          "('PH2', 1, 15)",
          "INSERT INTO penerimaan (idpenerimaan, tanggal, noreferensi, posting) VALUES ('PP1', '2019-08-01', 'REF2', 1), "
          "('PP2', '2019-08-01', 'REF4', 0)",
          "INSERT INTO penerimaan_terbayar (idpenerimaan, nourut, saldo) VALUES ('PP1', 1, 40), ('PP2', 1, 45)",
          // R2: 6 PCS of a line bought as 3 BOX of 12 at 120: 60.
          "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, posting) VALUES ('R1', '2019-08-03', 'F1', 1), "
          "('R2', '2019-08-03', 'F5', 1), ('R3', '2019-08-03', 'F1', 0)",
          "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES ('R1', 'A', 1, NULL), "
          "('R1', 'B', 2, NULL), ('R2', 'A', 6, 1), ('R3', 'A', 1, NULL)",
          "INSERT INTO returjual (noreturjual, tanggal, nonota, posting) VALUES ('RJ1', '2019-08-03', 'J1', 1), "
          "('RJ2', '2019-08-03', 'J1', 0)",
          "INSERT INTO returjual_detail (noreturjual, kodebarang, qty) VALUES ('RJ1', 'A', 2), ('RJ2', 'A', 1)",
          "INSERT INTO aruskas (nomor, tanggal, masuk, keluar, nobukti, keterangan, iduser) VALUES "
          "('K1', '2019-08-05 08:00:00', 0, 25, 'BK-1', 'Bayar listrik', 1), "
          "('K2', '2019-08-05 09:00:00', 5, 5, 'BK-2', 'Nihil', 1)"});

    QSqlQuery q(m_db.db());
    // This first run of the call only reads the result's column names.
    QVERIFY2(q.exec(call), qPrintable(q.lastError().text()));
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names.append(q.record().fieldName(i));
    // Releases the procedure's result before rows() runs the same call again on this connection.
    q.finish();
    // The unknown-source branch returns keterangan before posted and has no nominal column.
    const QStringList columns = call.contains(QStringLiteral("'lain'"))
        ? QStringList{"id", "tanggal", "nomor", "keterangan", "posted", "nojurnal"}
        : QStringList{"id", "tanggal", "nomor", "posted", "nojurnal", "keterangan", "nominal"};
    QCOMPARE(names, columns);
    QCOMPARE(rows(call), expected);
}

QTEST_GUILESS_MAIN(TestRoutines)
#include "tst_routines.moc"
