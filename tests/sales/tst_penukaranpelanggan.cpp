/*
 * Tests the customer exchange by saving documents through the real save, posting-toggle and delete
 * calls, then reading the header and stock-card rows back from a scratch database. The database is
 * opened and seeded once in initTestCase, and init clears the shared state before each test.
 * dokumen builds one valid document that each test changes as it needs. kartu and header turn
 * database rows into plain strings, so each test compares exact expected text.
 */
#include "ArConnection.h"
#include "ArErrors.h"
#include "PenukaranPelanggan.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QSqlQuery>
#include <QTest>

using L = StockDocs::Line;

// The customer exchange's checks and save, read back from the database.
class TestPenukaranPelanggan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void refusesInTheWindowsOrder_data();
    void refusesInTheWindowsOrder();
    void receivedThenReplacedWritesEachPhaseOnce();
    void receivedOnlyExchangesOfOnePeriodGetTheirOwnNumbers();
    void replacementOfAnUnpostedExchangeWritesBothPhases();
    void toggleRestoresTheCardAndRefusesAStaleFlag_data();
    void toggleRestoresTheCardAndRefusesAStaleFlag();
    void deleteTakesTheCardRowsWithIt();

private:
    TPenukaranPelanggan dokumen(bool penukaran) const;
    QStringList kartu(const QString &nomor);
    QString header(const QString &nomor);

    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

void TestPenukaranPelanggan::initTestCase()
{
    // Seeds items A and B, customer 1 and employee 1, all of which dokumen refers to.
    STOCK_OPEN(m_db, &m_con, m_docs);
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("5"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("10"));
    m_con.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (1,'1','Budi')"));
    m_con.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'1','Sari')"));
    // Numbering row for TukarPelanggan with prefix PBB; ON DUPLICATE KEY keeps the insert from
    // failing when the row already exists, and still forces the prefix the tests look for.
    m_con.exec(QStringLiteral("INSERT INTO tempnomor (idnomor, tabel, noakhir, prefix) VALUES (12,'TukarPelanggan',0,'PBB') "
                              "ON DUPLICATE KEY UPDATE prefix='PBB'"));
}

void TestPenukaranPelanggan::init()
{
    // Each test starts with no exchange headers, so header counts and the unfiltered UPDATE in the
    // unposting test touch only that test's document.
    m_docs.clear();
    m_con.exec(QStringLiteral("DELETE FROM penukaran_pelanggan"));
}

// Valid document: one returned line, item A qty 2 at 1250.6 into warehouse 3, and one replacement
// line, item B qty 3 at the same price out of warehouse 1. pakaiNota is false so no sales note is
// needed, and penukaran decides whether the replacement phase is included.
TPenukaranPelanggan TestPenukaranPelanggan::dokumen(bool penukaran) const
{
    TPenukaranPelanggan d;
    d.pakaiNota = false;
    d.idpelanggan = 1;
    d.idkaryawan = 1;
    d.idgudangbs = 3;
    d.tglpengembalian = QDate(2026, 1, 5);
    d.penukaran = penukaran;
    d.idgudangstandart = 1;
    d.tglpenukaran = QDate(2026, 1, 7);
    TBarisPenukaran a;
    a.kodebarang = QStringLiteral("A");
    a.idsatuan = 1;
    a.qty = TDecimal::fromString(QStringLiteral("2"));
    a.harga = TDecimal::fromString(QStringLiteral("1250.6"));
    d.bs = {a};
    TBarisPenukaran b = a;
    b.kodebarang = QStringLiteral("B");
    b.qty = TDecimal::fromString(QStringLiteral("3"));
    d.standart = {b};
    return d;
}

// One string per card row, "jenistransaksi kodebarang idgudang stok_in stok_out harga_in
// harga_out", ordered by type so 9 (received) comes before 10 (replacement). Decimals go through
// TDecimal::toSql, so 2 prints as "2" and a rounded price as "1251".
QStringList TestPenukaranPelanggan::kartu(const QString &nomor)
{
    QStringList out;
    QSqlQuery q = m_con.query(QStringLiteral("SELECT jenistransaksi, kodebarang, idgudang, stok_in, stok_out, harga_in, "
                                             "harga_out FROM kartu_stok WHERE kodetransaksi='%1' "
                                             "ORDER BY jenistransaksi").arg(nomor));
    while (q.next()) {
        QStringList row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        for (int i = 3; i < 7; ++i)
            row.append(TDecimal::fromVariant(q.value(i)).toSql());
        out.append(row.join(u' '));
    }
    return out;
}

// Gives "penukaran idgudangstandart posting nopenjualan" with '-' for NULL, or "none" when no
// header exists. An empty nopenjualan leaves a trailing space, as in "0 - 1 ".
QString TestPenukaranPelanggan::header(const QString &nomor)
{
    QSqlQuery q = m_con.query(QStringLiteral("SELECT penukaran, IFNULL(idgudangstandart,'-'), posting, "
                                             "IFNULL(nopenjualan,'-') FROM penukaran_pelanggan "
                                             "WHERE nopenukaranpelanggan='%1'").arg(nomor));
    if (!q.next())
        return QStringLiteral("none");
    return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString()}.join(u' ');
}

// Each row breaks exactly one field of the valid document and gives the exact message expected for
// it.
void TestPenukaranPelanggan::refusesInTheWindowsOrder_data()
{
    QTest::addColumn<QString>("salah");
    QTest::addColumn<QString>("pesan");
    QTest::newRow("pelanggan") << "pelanggan" << "Pelanggan harus diisi";
    QTest::newRow("karyawan") << "karyawan" << "Karyawan harus diisi";
    QTest::newRow("gudang bs") << "gudangbs" << "Gudang BS harus diisi";
    // Turns on pakaiNota without supplying a sales note number.
    QTest::newRow("nota") << "nota" << "No Nota Jual harus diisi";
    QTest::newRow("gudang standard") << "gudangstandart" << "Gudang Standard harus diisi";
    QTest::newRow("no returned line")
        << "bs" << "Maaf, data barang yang ingin ditukar masih kosong.silakan inputkan data terlebih dahulu";
    QTest::newRow("no replacement line")
        << "standart" << "Maaf, data barang pengganti kosong.silakan inputkan data terlebih dahulu";
}

void TestPenukaranPelanggan::refusesInTheWindowsOrder()
{
    QFETCH(QString, salah);
    QFETCH(QString, pesan);
    TPenukaranPelanggan d = dokumen(true);
    if (salah == QLatin1String("pelanggan"))
        d.idpelanggan = QVariant();
    else if (salah == QLatin1String("karyawan"))
        d.idkaryawan = QVariant();
    else if (salah == QLatin1String("gudangbs"))
        d.idgudangbs = QVariant();
    else if (salah == QLatin1String("nota"))
        d.pakaiNota = true;
    else if (salah == QLatin1String("gudangstandart"))
        d.idgudangstandart = QVariant();
    else if (salah == QLatin1String("bs"))
        d.bs = {TBarisPenukaran()}; // a row without an item does not count
    else
        d.standart.clear();
    // The save must throw the same message the check returns, and the failed save must leave no
    // header row behind.
    QCOMPARE(CheckPenukaranPelanggan(d).message, pesan);
    try {
        SimpanPenukaranPelanggan(d, mpPenerimaan, &m_con);
        QFAIL("saved");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), pesan);
    }
    QSqlQuery n = m_con.query(QStringLiteral("SELECT COUNT(*) FROM penukaran_pelanggan"));
    n.next();
    QCOMPARE(n.value(0).toInt(), 0);
}

// Received phase first, then the replacement phase on the same number, then a plain edit.
void TestPenukaranPelanggan::receivedThenReplacedWritesEachPhaseOnce()
{
    TPenukaranPelanggan d = dokumen(false);
    d.nomor = SimpanPenukaranPelanggan(d, mpPenerimaan, &m_con);
    QVERIFY2(d.nomor.contains(QLatin1String("PBB")), qPrintable(d.nomor));
    // Not yet an exchange, no standard warehouse, posted, empty sales note. The price 1250.6
    // appears as 1251 on the type 9 row: A in 2 into warehouse 3.
    QCOMPARE(header(d.nomor), QStringLiteral("0 - 1 "));
    // The price is stored rounded to a whole number.
    QCOMPARE(kartu(d.nomor), QStringList{"9 A 3 2 0 1251 0"});

    d.penukaran = true;
    // Saving the replacement returns the existing number rather than a new one.
    QCOMPARE(SimpanPenukaranPelanggan(d, mpPenukaran, &m_con), d.nomor);
    QCOMPARE(header(d.nomor), QStringLiteral("1 1 1 "));
    // The type 10 row is B out 3 from warehouse 1 at 1251, added next to the unchanged type 9 row.
    QCOMPARE(kartu(d.nomor), (QStringList{"9 A 3 2 0 1251 0", "10 B 1 0 3 0 1251"}));
    // Saved again (twice): the same rows, never a phase twice.
    SimpanPenukaranPelanggan(d, mpUbah, &m_con);
    QCOMPARE(kartu(d.nomor), (QStringList{"9 A 3 2 0 1251 0", "10 B 1 0 3 0 1251"}));
    // Nothing on the stock on hand or the layers.
    QVERIFY(m_docs.state().isEmpty());
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestPenukaranPelanggan::receivedOnlyExchangesOfOnePeriodGetTheirOwnNumbers()
{
    // Two received-only saves in the same period must get different numbers, and each keeps only
    // its own card row.
    const QString a = SimpanPenukaranPelanggan(dokumen(false), mpPenerimaan, &m_con);
    const QString b = SimpanPenukaranPelanggan(dokumen(false), mpPenerimaan, &m_con);
    QVERIFY2(a != b, qPrintable(a));
    QCOMPARE(kartu(b), QStringList{"9 A 3 2 0 1251 0"});
}

void TestPenukaranPelanggan::replacementOfAnUnpostedExchangeWritesBothPhases()
{
    TPenukaranPelanggan d = dokumen(false);
    d.nomor = SimpanPenukaranPelanggan(d, mpPenerimaan, &m_con);
    // As an unposting leaves it: flag 0, no card rows.
    m_con.exec(QStringLiteral("UPDATE penukaran_pelanggan SET posting=0"));
    m_con.exec(QStringLiteral("DELETE FROM kartu_stok"));
    d.penukaran = true;
    // Both phases must be written even though the received phase was already saved once, because
    // its card rows are gone.
    SimpanPenukaranPelanggan(d, mpPenukaran, &m_con);
    QCOMPARE(header(d.nomor), QStringLiteral("1 1 1 "));
    QCOMPARE(kartu(d.nomor), (QStringList{"9 A 3 2 0 1251 0", "10 B 1 0 3 0 1251"}));
}

void TestPenukaranPelanggan::toggleRestoresTheCardAndRefusesAStaleFlag_data()
{
    QTest::addColumn<bool>("penukaran");
    QTest::newRow("received only") << false;
    QTest::newRow("both phases") << true;
}

void TestPenukaranPelanggan::toggleRestoresTheCardAndRefusesAStaleFlag()
{
    QFETCH(bool, penukaran);
    // Saved in mpPenerimaan mode, a document with penukaran true still writes both phases, so the
    // expected card row count is 2.
    const QString nomor = SimpanPenukaranPelanggan(dokumen(penukaran), mpPenerimaan, &m_con);
    const QStringList rows = kartu(nomor);
    QCOMPARE(rows.size(), penukaran ? 2 : 1);
    const QString h = header(nomor);

    // The flag is the posting state the caller last saw. Passing true unposts, returns false,
    // removes the card rows and sets the third header field to 0.
    QCOMPARE(TogglePostingPenukaranPelanggan(nomor, true, &m_con), false);
    QVERIFY(kartu(nomor).isEmpty());
    QCOMPARE(header(nomor).section(u' ', 2, 2), QStringLiteral("0"));
    // A second workstation that still shows it posted: refused, nothing changes.
    QVERIFY_THROWS_EXCEPTION(EArError, TogglePostingPenukaranPelanggan(nomor, true, &m_con));
    QVERIFY(kartu(nomor).isEmpty());

    // Reposting must restore exactly the saved card rows and header. Repeating it with the stale
    // false throws and leaves the rows as they are.
    QCOMPARE(TogglePostingPenukaranPelanggan(nomor, false, &m_con), true);
    QCOMPARE(kartu(nomor), rows);
    QCOMPARE(header(nomor), h);
    QVERIFY_THROWS_EXCEPTION(EArError, TogglePostingPenukaranPelanggan(nomor, false, &m_con));
    QCOMPARE(kartu(nomor), rows);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestPenukaranPelanggan::deleteTakesTheCardRowsWithIt()
{
    const QString nomor = SimpanPenukaranPelanggan(dokumen(true), mpPenerimaan, &m_con);
    // Deleting must remove the header, the card rows, and the lines in both line tables.
    HapusPenukaranPelanggan(nomor, &m_con);
    QCOMPARE(header(nomor), QStringLiteral("none"));
    QVERIFY(kartu(nomor).isEmpty());
    // Sums the rows of both line tables so that a single zero covers both.
    QSqlQuery n = m_con.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM penukaran_pelanggan_bs) + "
                                             "(SELECT COUNT(*) FROM penukaran_pelanggan_standart)"));
    n.next();
    QCOMPARE(n.value(0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestPenukaranPelanggan)
#include "tst_penukaranpelanggan.moc"
