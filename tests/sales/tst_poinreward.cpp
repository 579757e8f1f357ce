/*
 * Tests the point redemption functions against the scratch database, with no windows. initTestCase
 * seeds the cashier data and items A, whose cost reads back as 500 and price as 900, and T; init
 * then empties redemptions and the reward catalogue, gives customer 2 fifty points and every other
 * customer none, and runs BuatKeranjangPOS. Rewards waiting to be saved go into
 * rewardpoin_penukaran_temp through fill(), and SimpanPenukaranPoin moves them into
 * rewardpoin_penukaran under a number while charging the balance that saldo() reads.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "KasirFixture.h"
#include "KeranjangPOS.h"
#include "PenjualanPOS.h"
#include "PoinReward.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TypeUnit.h"

#include <QSqlQuery>
#include <QTest>

// Points and rewards against a real database: redemptions made from the
// list with the balance under lock, their delete, the reward picker's
// condition, the catalogue and the barter settings.
class TestPoinReward : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void redemptionTakesThePoints_data();
    void redemptionTakesThePoints();
    void changeGivesTheOldPointsBackFirst();
    void saleRedemptionsBelongToTheSale();
    void pickerOffersWhatThePointsReach();
    void rewardCostFollowsTheSetting_data();
    void rewardCostFollowsTheSetting();
    void catalogueSaveRenumbers();
    void freeItemBecomesABasketLine();
    void barterSettingsReplaced();
    void listTakesWholeDays();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    // Rewards into the reward table: "kind:points:pieces", ...
    void fill(const QString &rewards);
    // Customer 2's balance, the one each redemption here charges unless it is moved to customer 1.
    QString saldo() const { return value(QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2")); }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
};

void TestPoinReward::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("T"), QStringLiteral("300"));
    m_db.exec(QStringLiteral("UPDATE barang SET nama=CONCAT('Barang ',kodebarang)"));
    // Item A's selling price 900 for price level 1, which BacaItemPoin reads back.
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('A',1,900,1)"));
}

void TestPoinReward::init()
{
    // m_docs is set only once initTestCase got that far; without it there is nothing to reset.
    if (!m_docs)
        return;
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin_penukaran"));
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin"));
    // Customer 2 starts each test with 50 points, every other customer with 0.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=IF(idpelanggan=2,50,0)"));
    BuatKeranjangPOS(con());
}

void TestPoinReward::fill(const QString &rewards)
{
    // "Gratis:10:3" becomes jenisreward Gratis, 10 points and 3 pieces, always of item A; empty
    // parts between commas are skipped.
    for (const QString &r : rewards.split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = r.split(u':');
        con()->exec(SqlFormat("INSERT INTO rewardpoin_penukaran_temp (jenisreward, jumlahpoin, jmlbarang, kodebarang) "
                              "VALUES (%1,%2,%3,'A')",
                              {SqlStr(p.at(0)), SqlInt(p.at(1).toInt()), SqlInt(p.at(2).toInt())}));
    }
}

void TestPoinReward::redemptionTakesThePoints_data()
{
    QTest::addColumn<QString>("rewards");
    QTest::addColumn<QString>("after");       // balance after the save, or the refusal
    QTest::addColumn<QString>("afterDelete"); // balance after its delete
    // 10 points × 3 pieces takes 30 of 50, leaving 20; the delete returns them.
    QTest::newRow("10 points x 3 pieces") << "Gratis:10:3" << "20" << "50";
    // Taken once, given back never.
    QTest::newRow("10 points x 0 pieces") << "Gratis:10:0" << "40" << "40";
    // 20 for the discount plus 5 × 2 takes 30; all of it comes back on delete.
    QTest::newRow("a discount and a free item") << "Diskon Nominal:20:0,Gratis:5:2" << "20" << "50";
    // 25 × 2 is the whole 50 and is allowed.
    QTest::newRow("exactly the balance") << "Gratis:25:2" << "0" << "50";
    // 17 × 3 = 51 exceeds 50; no afterDelete is needed as nothing is saved.
    QTest::newRow("more than the balance") << "Gratis:17:3" << "refused" << "";
}

void TestPoinReward::redemptionTakesThePoints()
{
    QFETCH(QString, rewards);
    QFETCH(QString, after);
    QFETCH(QString, afterDelete);
    fill(rewards);
    QString nomor;
    // A refusal throws EPoinKurang naming the balance and must leave balance and table untouched.
    try {
        nomor = SimpanPenukaranPoin(QString(), 2, 1, con());
    } catch (const EPoinKurang &e) {
        QCOMPARE(after, QStringLiteral("refused"));
        QVERIFY(e.message().contains(QStringLiteral("Saldo poin : 50")));
        QCOMPARE(saldo(), QStringLiteral("50"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM rewardpoin_penukaran")), QStringLiteral("0"));
        return;
    }
    QCOMPARE(saldo(), after);
    // One number, with no sale nota, for customer 2 and user 1.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT nomor) FROM rewardpoin_penukaran WHERE nonota IS NULL "
                                  "AND idpelanggan=2 AND iduser=1")),
             QStringLiteral("1"));
    // One saved row per reward: commas plus one.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM rewardpoin_penukaran")),
             QString::number(rewards.count(u',') + 1));
    HapusPenukaranPoin(nomor, con());
    QCOMPARE(saldo(), afterDelete);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM rewardpoin_penukaran")), QStringLiteral("0"));
}

// A change loads the redemption with its points added to the balance and
// replaces its rows under the same number.
void TestPoinReward::changeGivesTheOldPointsBackFirst()
{
    fill(QStringLiteral("Gratis:10:4"));
    const QString nomor = SimpanPenukaranPoin(QString(), 2, 1, con());
    QCOMPARE(saldo(), QStringLiteral("10"));
    // Loading shows the balance as before this redemption: 10 left plus 40 taken gives 50.
    const TPenukaranPoin p = MuatPenukaranPoin(nomor, con());
    QCOMPARE(p.totalpoin, 50);
    QCOMPARE(p.pelanggan, QStringLiteral("Budi"));
    con()->exec(TSqlText("UPDATE rewardpoin_penukaran_temp SET jmlbarang=5"));
    // 5 × 10 = 50 against the 50 loaded, and the same number comes back.
    QCOMPARE(SimpanPenukaranPoin(nomor, 2, 1, con()), nomor);
    QCOMPARE(saldo(), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(COUNT(*),' ',SUM(jmlbarang)) FROM rewardpoin_penukaran")),
             QStringLiteral("1 5"));
    // Six pieces would need 60 of the 50.
    con()->exec(TSqlText("UPDATE rewardpoin_penukaran_temp SET jmlbarang=6"));
    QVERIFY_THROWS_EXCEPTION(EPoinKurang, SimpanPenukaranPoin(nomor, 2, 1, con()));
    QCOMPARE(saldo(), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT SUM(jmlbarang) FROM rewardpoin_penukaran")), QStringLiteral("5"));
    // Moved to another customer: Budi gets his 50 back, the other pays 10.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=15 WHERE idpelanggan=1"));
    con()->exec(TSqlText("UPDATE rewardpoin_penukaran_temp SET jmlbarang=1"));
    // Customer 1 had 15 and pays 1 × 10, leaving 5; customer 2's balance goes back from 0 to 50.
    QCOMPARE(SimpanPenukaranPoin(nomor, 1, 1, con()), nomor);
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(totalpoin ORDER BY idpelanggan) FROM pelanggan")),
             QStringLiteral("5,50"));
    QCOMPARE(value(QStringLiteral("SELECT DISTINCT idpelanggan FROM rewardpoin_penukaran")), QStringLiteral("1"));
}

void TestPoinReward::saleRedemptionsBelongToTheSale()
{
    // A redemption carrying a sale nota, PST.JP1: neither a change nor a delete may touch it.
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin_penukaran (nomor, idx, idpelanggan, nonota, jenisreward, "
                             "jumlahpoin, jmlbarang) VALUES ('RP1',1,2,'PST.JP1','Gratis',5,1)"));
    fill(QStringLiteral("Gratis:1:1"));
    try {
        SimpanPenukaranPoin(QStringLiteral("RP1"), 2, 1, con());
        QFAIL("changed");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), PesanPoin::UbahJual);
    }
    try {
        HapusPenukaranPoin(QStringLiteral("RP1"), con());
        QFAIL("deleted");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), PesanPoin::HapusJual);
    }
    QCOMPARE(saldo(), QStringLiteral("50"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM rewardpoin_penukaran")), QStringLiteral("1"));
}

void TestPoinReward::pickerOffersWhatThePointsReach()
{
    // Two free items of A at 30 and 45 points and a discount at 20.
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin (id, jumlahpoin, jenisreward, kodebarang, kode, namabarang) VALUES "
                             "(1,30,'Gratis','A','A','Barang A'),(2,45,'Gratis','A','A','Barang A'),"
                             "(3,20,'Diskon Nominal',NULL,NULL,NULL)"));
    const auto offered = [this](const QString &kind, qint64 points) {
        QStringList ids;
        // Builds the picker query from SyaratItemPoin's condition for the kind and the points,
        // ordered by id.
        QSqlQuery q = con()->query(SqlItemPoin(SyaratItemPoin(kind, points)) + TSqlText(" ORDER BY id"));
        while (q.next())
            ids.append(q.value(0).toString());
        return ids;
    };
    QCOMPARE(offered(QStringLiteral("Gratis"), 40), QStringList{"1"});
    // Items at or below the points are offered: 40 reaches only id 1, 45 reaches both.
    QCOMPARE(offered(QStringLiteral("Gratis"), 45), (QStringList{"1", "2"}));
    // The 10 points the table already takes are spent: 30 are left.
    fill(QStringLiteral("Gratis:5:2"));
    QCOMPARE(offered(QStringLiteral("Gratis"), 40), QStringList{"1"});
    fill(QStringLiteral("Diskon Nominal:1:0"));
    // With a discount row in the table too, no free item is offered at 40, but the discount id 3
    // still is.
    QCOMPARE(offered(QStringLiteral("Gratis"), 40), QStringList{});
    QCOMPARE(offered(QStringLiteral("Diskon Nominal"), 40), QStringList{"3"});
    const TDataItemPoin item = BacaItemPoin(1, con());
    QCOMPARE(item.jumlahpoin, 30);
    QCOMPARE(item.hargapokok.toSql(), QStringLiteral("500"));
    QCOMPARE(item.hargajual.toSql(), QStringLiteral("900"));
    // An unknown id gives an item with a null id.
    QVERIFY(BacaItemPoin(99, con()).id.isNull());
}

void TestPoinReward::rewardCostFollowsTheSetting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("cost");
    // FIFO takes 400 from the January layer, not 450.
    QTest::newRow("FIFO: the oldest open layer") << "Gratis" << "FIFO" << "400";
    // Last cost is the 500 set on barang after the purchases.
    QTest::newRow("last cost") << "Gratis" << "HPPTerakhir" << "500";
    // An empty setting gives a cost of 0.
    QTest::newRow("another setting") << "Gratis" << "" << "0";
    QTest::newRow("a discount costs nothing") << "Diskon Nominal" << "FIFO" << "0";
}

void TestPoinReward::rewardCostFollowsTheSetting()
{
    QFETCH(QString, kind);
    QFETCH(QString, setting);
    QFETCH(QString, cost);
    // Stock documents are cleared so only the two purchases below form layers.
    m_docs->clear();
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "2", "400"}});
    m_docs->purchase(QDate(2026, 2, 5), 1, {{"A", "2", "450"}});
    m_db.exec(QStringLiteral("UPDATE barang SET hargapokok=500 WHERE kodebarang='A'"));
    TDataItemPoin item;
    item.id = 1;
    item.jumlahpoin = 10;
    item.jenisreward = kind;
    item.kodebarang = QStringLiteral("A");
    item.hargapokok = 500;
    item.hargajual = 900;
    TambahRewardPOS(item, setting, con());
    // One row with one piece, the item's price and the cost chosen by the setting.
    QSqlQuery q = con()->query(TSqlText("SELECT jmlbarang, hargajual+0, hargapokok+0 FROM rewardpoin_penukaran_temp"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(TDecimal::fromVariant(q.value(1)).toSql(), QStringLiteral("900"));
    QCOMPARE(TDecimal::fromVariant(q.value(2)).toSql(), cost);
}

void TestPoinReward::catalogueSaveRenumbers()
{
    // ids 4, 9 and 12 have gaps; the 20-point row is removed from the temp copy and a 40-point
    // discount added.
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin (id, jumlahpoin, jenisreward) VALUES (4,10,'Gratis'),"
                             "(9,20,'Diskon Nominal'),(12,30,'Gratis')"));
    BuatRewardTemp(con());
    con()->exec(TSqlText("DELETE FROM reward_temp WHERE jumlahpoin=20"));
    con()->exec(TSqlText("INSERT INTO reward_temp (jumlahpoin, jenisreward, diskonnominal) VALUES (40,'Diskon Nominal',5000)"));
    // The save numbers the rows 1, 3 and 4: the deleted row's place, 2, stays unused.
    SimpanRewardPoin(con());
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT(id,' ',jumlahpoin,' ',jenisreward) FROM rewardpoin "
                                               "ORDER BY id")),
             (QStringList{"1 10 Gratis", "3 30 Gratis", "4 40 Diskon Nominal"}));
}

void TestPoinReward::barterSettingsReplaced()
{
    m_db.exec(QStringLiteral("DELETE FROM barang_barter_default"));
    m_db.exec(QStringLiteral("DELETE FROM barang_barter"));
    m_db.exec(QStringLiteral("INSERT INTO barang_barter (kodebarang) VALUES ('T')"));
    m_db.exec(QStringLiteral("INSERT INTO barang_barter_default (kodebarangjual, kodebarangbarter) VALUES ('A','T')"));
    BuatBarterTemp(con());
    // The default row comes back with both items' codes and names: sale item A, barter item T.
    QCOMPARE(SqlRows(con()->database(), QStringLiteral("SELECT * FROM barangbarterdefault_temp")),
             QStringList{"A|A|Barang A|T|T|Barang T"});
    // INSERT IGNORE adds A to the barter list unless it is there already.
    con()->exec(TSqlText("INSERT IGNORE INTO barangbarter_temp (kodebarang, kode, namabarang) VALUES ('A','A','Barang A')"));
    con()->exec(TSqlText("UPDATE barangbarterdefault_temp SET kodebarangbarter='A'"));
    // The save replaces both tables with the temp contents: barter items A and T, default A>A.
    SimpanBarter(con());
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang FROM barang_barter ORDER BY 1")),
             (QStringList{"A", "T"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT(kodebarangjual,'>',kodebarangbarter) FROM "
                                               "barang_barter_default")),
             QStringList{"A>A"});
}

// At the register the first free item of the redemption goes into the basket
// as a free line in the item's base unit; a discount reward does not.
void TestPoinReward::freeItemBecomesABasketLine()
{
    fill(QStringLiteral("Diskon Nominal:5:0"));
    // A discount reward alone puts no line in the basket and returns false.
    QVERIFY(!TambahRewardKeranjang(con()));
    con()->exec(TSqlText("INSERT INTO rewardpoin_penukaran_temp (jenisreward, jumlahpoin, jmlbarang, kodebarang, "
                         "namabarang, hargajual) VALUES ('Gratis',10,2,'A','Barang A',900),"
                         "('Gratis',10,1,'T','Barang T',300)"));
    // Two free items are waiting; only the first, A with 2 pieces, becomes a line.
    QVERIFY(TambahRewardKeranjang(con()));
    const QList<TBarisKeranjang> basket = BacaKeranjang(con());
    QCOMPARE(basket.size(), 1);
    const TBarisKeranjang &b = basket.first();
    QCOMPARE(b.namabarang, QStringLiteral("(Reward) Barang A"));
    QCOMPARE(b.qty.toSql(), QStringLiteral("2"));
    QCOMPARE(b.satuan, QStringLiteral("Pcs"));
    QCOMPARE(b.status, QStringLiteral("Bonus"));
    QCOMPARE(b.hargajual.toSql(), QStringLiteral("900"));
    // The discount equals the price 900, so the line's subtotal is 0.
    QCOMPARE(b.diskon.nilai.toSql(), QStringLiteral("900"));
    QCOMPARE(b.subtotal.toSql(), QStringLiteral("0"));
    QCOMPARE(b.grup, QStringLiteral("Barang"));
    // Once only.
    QVERIFY(!TambahRewardKeranjang(con()));
    QCOMPARE(BacaKeranjang(con()).size(), 1);
    // Redeemed again: the earlier reward line goes, a bonus line stays.
    con()->exec(TSqlText("DELETE FROM rewardpoin_penukaran_temp WHERE kodebarang='A'"));
    // With A gone, the reward line is replaced by T's.
    QVERIFY(GantiRewardKeranjang(con()));
    TBarisBaru bonus;
    bonus.kodebarang = QStringLiteral("A");
    bonus.namabarang = QStringLiteral("Barang A");
    bonus.bonus = bonus.qty = TDecimal(1);
    bonus.idsatuan = 1;
    TambahBarisKeranjang(bonus, con());
    // The bonus line added through TambahBarisKeranjang survives the replace; only the reward line
    // is swapped.
    QVERIFY(GantiRewardKeranjang(con()));
    QStringList names;
    for (const TBarisKeranjang &line : BacaKeranjang(con()))
        names.append(line.namabarang + u' ' + line.qty.toSql());
    names.sort();
    QCOMPARE(names, (QStringList{"(Bonus) Barang A 1", "(Reward) Barang T 1"}));
    con()->exec(TSqlText("DELETE FROM rewardpoin_penukaran_temp"));
    // With nothing to redeem the reward line goes and false is returned; the bonus line stays.
    QVERIFY(!GantiRewardKeranjang(con()));
    QCOMPARE(BacaKeranjang(con()).size(), 1);
}

// The list's range takes the end date whole: redemptions carry their time.
void TestPoinReward::listTakesWholeDays()
{
    // R2 is at 18:00 on the end date; R0 sits one second before the start and R3 at midnight after
    // the end.
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin_penukaran (nomor, idx, tanggal) VALUES "
                             "('R1',1,'2026-01-01 00:00:00'),('R2',1,'2026-01-31 18:00:00'),"
                             "('R3',1,'2026-02-01 00:00:00'),('R0',1,'2025-12-31 23:59:59')"));
    QSqlQuery q = con()->query(SqlDaftarPenukaranPoin(QDate(2026, 1, 1), QDate(2026, 1, 31)));
    QStringList nomor;
    while (q.next())
        nomor.append(q.value(QStringLiteral("nomor")).toString());
    QCOMPARE(nomor, (QStringList{"R1", "R2"}));
}

// No windows are built, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPoinReward)
#include "tst_poinreward.moc"
