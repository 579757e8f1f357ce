/*
 * Checks how a cash-register basket is held and recalled against a real scratch database.
 * SimpanPending(user, customer, name) copies the basket's lines and point redemptions into
 * pending, pending_dtl and pending_reward, empties the basket and returns the hold number.
 * AmbilPending(number) puts a hold back into the basket and returns its customer. The database is
 * seeded once per run, and init clears every hold and the basket before each case. The basket()
 * and holds() helpers turn the tables into "a|b|c" rows so that a whole state can be compared at
 * once.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "KasirFixture.h"
#include "KeranjangPOS.h"
#include "PendingPOS.h"
#include "PenjualanPOS.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TypeUnit.h"

#include <QTest>

// Held baskets of the cash register against a real connection.
class TestPendingPOS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void holdAnotherSaleAndRecallMakesTwoSales();
    void recallDiscardsTheBasketAndRefusesAnEmptyHold();
    void failureLeavesBasketAndHoldsAsTheyWere_data();
    void failureLeavesBasketAndHoldsAsTheyWere();
    void aNumberTakenMeanwhileRunsTheHoldAgain();
    void deletingAllTakesOnlyTheUsersHolds();

private:
    // The register's own connection; statement hooks and the basket tables are reached through it.
    TArConnection *con() const { return m_arDB->FDBCon; }
    void addLine(const QString &kode, const QString &qty, const QString &harga) const;
    void addReward(int poin, const QString &nominal) const;
    QStringList basket() const;
    QStringList holds() const;
    QString save(int idpelanggan) const;

    // Provides its own connection, which holds() and the helper inserts use.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Seeds items and records purchases; init clears its documents before each case.
    std::unique_ptr<StockDocs> m_docs;
};

void TestPendingPOS::initTestCase()
{
    // Opens the scratch database, or skips the run when none is available.
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("1000"));
    // Gives each item the name "Barang <code>", so it matches what addLine sends.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=CONCAT('Barang ',kodebarang)"));
}

void TestPendingPOS::init()
{
    // If initTestCase failed there is nothing to reset.
    if (!m_docs)
        return;
    // Removes any statement hook a previous case left behind.
    con()->setBeforeStatement({});
    m_docs->clear();
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin_penukaran"));
    m_db.exec(QStringLiteral("DELETE FROM pending_reward"));
    m_db.exec(QStringLiteral("DELETE FROM pending_dtl"));
    m_db.exec(QStringLiteral("DELETE FROM pending"));
    // Only customer 2 starts with points, 10 of them, so the redemption test can count them down.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=IF(idpelanggan=2,10,0)"));
    // Ten of each item at cost, enough for every quantity the cases add.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "10", "400"}, {"B", "10", "800"}});
    BuatKeranjangPOS(con());
}

// Adds one basket line in unit 1 (PCS) at the given price; qtyada matches the 10 in stock.
void TestPendingPOS::addLine(const QString &kode, const QString &qty, const QString &harga) const
{
    TBarisBaru b;
    b.kodebarang = kode;
    b.namabarang = QStringLiteral("Barang ") + kode;
    b.grup = QStringLiteral("Barang");
    b.qty = TDecimal::fromString(qty);
    b.idsatuan = 1;
    b.satuan = QStringLiteral("PCS");
    b.hargajual = TDecimal::fromString(harga);
    b.hargajualtemp = b.hargajual;
    b.qtyada = 10;
    TambahBarisKeranjang(b, con());
}

void TestPendingPOS::addReward(int poin, const QString &nominal) const
{
    // A redemption of poin points for a fixed discount, stored straight into the basket's reward
    // table.
    con()->exec(SqlFormat("INSERT INTO rewardpoin_penukaran_temp (jumlahpoin, jenisreward, diskonnominal) "
                          "VALUES (%1,'Diskon Nominal',%2)",
                          {SqlInt(poin), SqlDec(TDecimal::fromString(nominal))}).text());
}

QStringList TestPendingPOS::basket() const
{
    // Read through the register's connection. Reward rows start with 'reward' so they can be told
    // apart from item lines.
    return SqlRows(con()->database(), QStringLiteral("SELECT kodebarang, qty, hargajual FROM jualdetailtempPOS "
                                                     "ORDER BY nourut"))
           + SqlRows(con()->database(),
                     QStringLiteral("SELECT 'reward', jumlahpoin, diskonnominal FROM rewardpoin_penukaran_temp"));
}

QStringList TestPendingPOS::holds() const
{
    // Headers, then lines, then rewards, each ordered by hold number, all read through the scratch
    // database's connection.
    return SqlRows(m_db.db(), QStringLiteral("SELECT pendingke, iduser, idpelanggan, atasnama FROM pending "
                                             "ORDER BY pendingke"))
           + SqlRows(m_db.db(), QStringLiteral("SELECT pendingke, kodebarang, qty FROM pending_dtl "
                                               "ORDER BY pendingke, nourut"))
           + SqlRows(m_db.db(), QStringLiteral("SELECT pendingke, jumlahpoin, diskonnominal FROM pending_reward "
                                               "ORDER BY pendingke, idx"));
}

// The basket paid in full and saved for the customer; the basket emptied.
QString TestPendingPOS::save(int idpelanggan) const
{
    TPenjualanPOS p;
    p.idpelanggan = idpelanggan;
    p.idkaryawan = 1;
    p.iduser = 1;
    BacaKeranjangPOS(p, con());
    // Pays exactly the subtotal, so the sale saves with no change due.
    TPembayaranPOS bayar(p.subtotal());
    p.bayar = bayar.hasilBayar();
    TOpsiSimpanPOS o;
    const QString nonota = SimpanPenjualanPOS(p, o, con()).nonota;
    KosongkanKeranjangPOS(con());
    return nonota;
}

void TestPendingPOS::holdAnotherSaleAndRecallMakesTwoSales()
{
    // Budi's basket with a redemption is held ...
    addLine(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("1000"));
    addReward(3, QStringLiteral("500"));
    // The first hold gets number 1, for user 1 and customer 2.
    QCOMPARE(SimpanPending(1, 2, QStringLiteral("Budi"), con()), 1);
    QCOMPARE(basket(), QStringList());
    // Header "number|user|customer|name", then the line's quantity, then the redemption's points
    // and discount.
    QCOMPARE(holds(), (QStringList{"1|1|2|Budi", "1|A|2.0000", "1|3|500.0000"}));

    // ... another customer's sale is rung up and saved ...
    addLine(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("2000"));
    // Saved while Budi's basket is parked, so it takes the first sale number.
    const QString kedua = save(1);

    // ... and Budi's comes back with its customer and redemption.
    const QVariant pelanggan = AmbilPending(1, con());
    // The recalled customer is the one given when the basket was held.
    QCOMPARE(pelanggan.toInt(), 2);
    QCOMPARE(basket(), (QStringList{"A|2.0000|1000.0000", "reward|3|500.0000"}));
    QCOMPARE(holds(), QStringList());
    const QString pertama = save(pelanggan.toInt());

    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT j.nonota, j.idpelanggan, d.kodebarang, d.qty FROM jual j "
                                               "JOIN jualdetail d ON d.nonota=j.nonota ORDER BY j.nonota")),
             (QStringList{kedua + "|1|B|1.0000", pertama + "|2|A|2.0000"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT nonota, idpelanggan FROM rewardpoin_penukaran")),
             QStringList{pertama + "|2"});
    // The 3 points are taken only when the recalled sale is saved: 10 − 3 = 7.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2")),
             QStringList{"7"});
}

void TestPendingPOS::recallDiscardsTheBasketAndRefusesAnEmptyHold()
{
    // Nothing to hold.
    try {
        // An empty basket is refused before any hold row is written.
        SimpanPending(1, 1, QStringLiteral("X"), con());
        QFAIL("an empty basket was held");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), PesanPendingKosongKeranjang);
    }
    QCOMPARE(holds(), QStringList());

    addLine(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1000"));
    // Held as number 1, which empties the basket for the B line and reward that follow.
    QCOMPARE(SimpanPending(1, 1, QStringLiteral("Satu"), con()), 1);
    addLine(QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("2000"));
    addReward(2, QStringLiteral("100"));
    // The basket's lines and rewards go without a question.
    QCOMPARE(AmbilPending(1, con()).toInt(), 1);
    QCOMPARE(basket(), QStringList{"A|1.0000|1000.0000"});

    // A hold whose lines are gone.
    m_db.exec(QStringLiteral("INSERT INTO pending (pendingke, iduser, idpelanggan, atasnama) VALUES (7,1,1,'Kosong')"));
    try {
        AmbilPending(7, con());
        QFAIL("a hold without lines was recalled");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), PesanPendingKosong);
    }
    QCOMPARE(basket(), QStringList{"A|1.0000|1000.0000"});
    // The refused recall leaves both the hold and the basket in place.
    QCOMPARE(holds(), QStringList{"7|1|1|Kosong"});
}

void TestPendingPOS::failureLeavesBasketAndHoldsAsTheyWere_data()
{
    QTest::addColumn<bool>("hold");       // else recall
    QTest::addColumn<QString>("failAt");  // the start of the statement that fails
    // Each prefix is compared with startsWith against the statement text, so its leading space and
    // backticks must match exactly.
    QTest::newRow("hold, emptying the basket") << true << "DELETE FROM `rewardpoin_penukaran_temp`";
    QTest::newRow("hold, parking the rewards") << true << " INSERT INTO pending_reward";
    QTest::newRow("recall, deleting the hold") << false << " DELETE FROM pending WHERE";
    QTest::newRow("recall, the rewards") << false << " INSERT INTO `rewardpoin_penukaran_temp`";
}

void TestPendingPOS::failureLeavesBasketAndHoldsAsTheyWere()
{
    QFETCH(bool, hold);
    QFETCH(QString, failAt);
    addLine(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1000"));
    addReward(1, QStringLiteral("50"));
    // In the recall cases, hold 1 exists first and the basket gets another line, so the recall
    // must also replace a basket that is not empty.
    if (!hold) {
        QCOMPARE(SimpanPending(1, 2, QStringLiteral("Budi"), con()), 1);
        addLine(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("2000"));
    }
    const QStringList basketBefore = basket();
    const QStringList holdsBefore = holds();
    bool seen = false;
    // Throws MySQL error 1146 just before the chosen statement runs. seen proves that statement
    // was reached.
    con()->setBeforeStatement([&](const QString &sql) {
        if (sql.startsWith(failAt)) {
            seen = true;
            throw EDatabaseError(1146, QStringLiteral("gagal"), sql, nullptr);
        }
    });
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, hold ? void(SimpanPending(1, 2, QStringLiteral("Budi"), con()))
                                                  : void(AmbilPending(1, con())));
    con()->setBeforeStatement({});
    QVERIFY(seen);
    // Both the basket and the holds match their state before the call, so nothing the call did
    // before the failure remains.
    QCOMPARE(basket(), basketBefore);
    QCOMPARE(holds(), holdsBefore);
}

void TestPendingPOS::aNumberTakenMeanwhileRunsTheHoldAgain()
{
    addLine(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1000"));
    bool taken = false;
    con()->setBeforeStatement([&](const QString &sql) {
        // Fires once only, so the retried insert can go through.
        if (!taken && sql.startsWith(u" INSERT INTO pending (")) {
            taken = true;
            // Another register holds under number 1 first.
            m_db.exec(QStringLiteral("INSERT INTO pending (pendingke, iduser, idpelanggan, atasnama) "
                                     "VALUES (1,2,1,'Lain')"));
            // This line has no qty, which holds() shows as NULL.
            m_db.exec(QStringLiteral("INSERT INTO pending_dtl (pendingke, kodebarang, nourut, satuan) "
                                     "VALUES (1,'B',1,'PCS')"));
        }
    });
    // Number 1 is taken between choosing it and inserting it, so the hold is done again under
    // number 2.
    QCOMPARE(SimpanPending(1, 1, QStringLiteral("Saya"), con()), 2);
    con()->setBeforeStatement({});
    QCOMPARE(holds(), (QStringList{"1|2|1|Lain", "2|1|1|Saya", "1|B|NULL", "2|A|1.0000"}));
    QCOMPARE(basket(), QStringList());
}

void TestPendingPOS::deletingAllTakesOnlyTheUsersHolds()
{
    addLine(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1000"));
    addReward(1, QStringLiteral("50"));
    // User 1 holds "Satu" (with a reward) and "Tiga", and user 2 holds "Dua".
    SimpanPending(1, 1, QStringLiteral("Satu"), con());
    addLine(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("1000"));
    SimpanPending(2, 1, QStringLiteral("Dua"), con());
    addLine(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("1000"));
    SimpanPending(1, 2, QStringLiteral("Tiga"), con());
    // The list for user 1 shows only that user's two holds.
    QCOMPARE(SqlRows(m_db.db(), DaftarPendingSQL(1).text() + QStringLiteral("")).size(), 2);

    HapusSemuaPending(1, con());
    // Hold 1's reward goes as well; only user 2's header and line remain.
    QCOMPARE(holds(), (QStringList{"2|2|1|Dua", "2|B|1.0000"}));
}

// A main with no GUI, since this suite opens no windows.
QTEST_GUILESS_MAIN(TestPendingPOS)
#include "tst_pendingpos.moc"
