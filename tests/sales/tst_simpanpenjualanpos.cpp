/*
 * Checks the cash register's payment arithmetic and point earning on their own, then its sale save
 * SimpanPenjualanPOS against a scratch MySQL-style database. initTestCase opens the database once
 * and seeds items A, B (consignment), the service J and the barter item T, plus report settings.
 * init runs before each test, and is also called again inside some tests: it reconnects, empties
 * the documents and rebuilds two purchase layers of A and one of B. Tests build sales with
 * saleOfTheIssue or oneLineSale and compare the result with explicit rows, with whole-database
 * checksums from snapshot and with the basket rows from basket. Concurrency tests run a second
 * save in a thread through OtherRegister, ordered with waitForALockWait, and failure tests hook
 * con()->setBeforeStatement to kill the session at a chosen statement.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArReportView.h"
#include "ArTransaction.h"
#include "DatabaseScripts.h"
#include "ArReports.h"
#include "KasirFixture.h"
#include "KeranjangPOS.h"
#include "PenjualanPOS.h"
#include "PrintNota.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"
#include "RetailSchema.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QSqlQuery>
#include <algorithm>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <latch>
#include <mutex>
#include <thread>

// The payment arithmetic of the cash register and the save of its sales
// against a real database.
class TestSimpanPenjualanPOS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void payment_data();
    void payment();
    void points_data();
    void points();
    void savedSaleOfTheIssue();
    void header_data();
    void header();
    void barter_data();
    void barter();
    void redeemingMoreThanTheBalanceIsRefused();
    void aNumberTakenMeanwhileRunsTheSaveAgain();
    void aCostChangedMeanwhileRunsTheSaveAgain();
    void gramsOfAKiloItem();
    void connectionKilledAtEachStatement();
    void lockTimeOutLeavesNothing();
    void commitWhoseAnswerWasLostIsFound();
    void uncertainSaveIsLookedUpBeforeTheNext_data();
    void uncertainSaveIsLookedUpBeforeTheNext();
    void receiptCarriesTheRounding_data();
    void receiptCarriesTheRounding();
    void staffLeftUnderTheNumberIsReplaced();
    void costPostedWhileTheSaleWaits();
    void barterBesideASaleOfItsItemElsewhere();
    void linesTakeTheirItemsAndUnits_data();
    void linesTakeTheirItemsAndUnits();
    void twoRegistersSellTheLastPieces_data();
    void twoRegistersSellTheLastPieces();
    void stockLimitReadsWithTheLines_data();
    void stockLimitReadsWithTheLines();

private:
    // The connection every save in this class runs on, unless a test gives OtherRegister its own.
    TArConnection *con() const { return m_arDB->FDBCon; }
    TPenjualanPOS saleOfTheIssue() const;
    TPenjualanPOS oneLineSale(int idgudang, const TBarisKeranjang &b) const;
    void waitForALockWait() const;
    TOpsiSimpanPOS options() const;
    QStringList basket() const;
    QStringList snapshot() const;
    QString connectionId() const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    // Holds the receipt PDFs; it is checked in initTestCase and removed with the test object.
    QTemporaryDir m_dir;
};

namespace {

// Builds decimals from text so the table data keeps exact values such as 3345.495.
TDecimal dec(const QString &s)
{
    return TDecimal::fromString(s);
}

// Another register: a save on a connection of its own, in a thread.
class OtherRegister
{
public:
    // Joining here means the thread never outlives the error and result fields it writes to.
    // Destroying a std::thread that is still joinable would terminate the program.
    ~OtherRegister() { join(); }

    // db is captured by reference and must outlive the thread; the sale and options are copied, so
    // the caller may change its own copies. The thread opens its own connection, so this save
    // takes its locks in a separate session from con(). A failed connect or a thrown exception
    // leaves its text in error, and result stays at notSaved.
    void start(const ScratchDatabase &db, const TPenjualanPOS &p, const TOpsiSimpanPOS &o)
    {
        m_thread = std::thread([this, &db, p, o] {
            TArConnection c;
            error = ConnectToScratch(db, &c);
            if (!error.isEmpty())
                return;
            try {
                result = SimpanPenjualanPOS(p, o, &c);
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        });
    }
    // Can be called more than once: after the first join the thread is no longer joinable.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Empty only when the connection opened and the save returned without throwing.
    QString error;
    // Starts with ulang −1, so a run that never saved cannot pass for a first-attempt save, which
    // reports 0.
    THasilSimpanPOS result = notSaved();

private:
    static THasilSimpanPOS notSaved()
    {
        THasilSimpanPOS h;
        h.ulang = -1;
        return h;
    }

    std::thread m_thread;
};

} // namespace

void TestSimpanPenjualanPOS::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    // A and B get purchase layers in init. J is in the service group and is never purchased.
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("1000"));
    m_docs->addItem(QStringLiteral("J"), QStringLiteral("0"), QStringLiteral("Jasa"));
    // T, the barter item, is left out of the fixture's reset of costs: no
    // save may change its cost of 300.
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                             "VALUES ('T','T','T','Barang',1,300)"));
    // T's box: 1 of unit 2 is 12 of unit 1, so a box of T is 12 pieces.
    m_db.exec(QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                             "idsatuan_asli) VALUES ('T',1,2,12,1)"));
    // The boolean kodebarang='B' is 1 only for B, so B is the one consignment item; every item is
    // named "Barang" plus its code.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=CONCAT('Barang ',kodebarang), konsinyasi=(kodebarang='B')"));
    // Marks T as an item that can be handed in against a sale.
    m_db.exec(QStringLiteral("INSERT INTO barang_barter (kodebarang) VALUES ('T')"));

    // Report setup for the receipt test. The recording view captures rendered pages instead of
    // showing them.
    SetAppPaths(QStringLiteral(KALVONTE_REPORT_DIR "/.."));
    ClearSetting();
    SettingCompany[cpNama] = QStringLiteral("Toko Sinar");
    InstallReportCompanyFromSettings();
    SetReportViewFactory([](TArReport &) { return std::make_unique<TRecordingView>(); });
    CurrentUser.hakakses[19] = haStatus;   // amounts on cash-register receipts
}

// Takes away the global report hooks, user and settings that initTestCase installed.
void TestSimpanPenjualanPOS::cleanupTestCase()
{
    SetReportViewFactory({});
    SetReportCompanySource({});
    CurrentUser = TUser();
    ClearSetting();
}

void TestSimpanPenjualanPOS::init()
{
    // With no fixture there is nothing to reset.
    if (!m_docs)
        return;
    // Removes any statement hook a failed test left behind, so the resets below are not killed.
    con()->setBeforeStatement({});
    // A test that killed the session may leave the connection closed.
    if (!con()->isConnected())
        QVERIFY(con()->reconnect());
    m_docs->clear();
    m_db.exec(QStringLiteral("DELETE FROM jualstaff"));
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin_penukaran"));
    m_db.exec(QStringLiteral("DELETE FROM stoktaking_detail"));
    m_db.exec(QStringLiteral("DELETE FROM stoktaking"));
    // Customer 2 is the member with 10 points; every other customer is back at 0.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=IF(idpelanggan=2,10,0)"));
    // Layers of A: 10 at 400, then 20 at 450; of B: 5 at 1000.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "10", "400"}, {"B", "5", "1000"}});
    m_docs->purchase(QDate(2026, 2, 5), 1, {{"A", "20", "450"}});
}

// ---------------------------------------------------------------------------
// Payment arithmetic

void TestSimpanPenjualanPOS::payment_data()
{
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("steps");      // in the cashier's order
    // percent amount|a+b+c amount|tax|total discount|result|rounding|total|paid|change
    QTest::addColumn<QString>("expected");

    QTest::newRow("12,345 rounds down") << "12345" << "" << "0|0|0|0|12345|-45|12300|12300|0";
    // Rounding goes to whole hundreds with halves to the even hundred: 12,350 goes up to 12,400
    // and 12,250 down to 12,200.
    QTest::newRow("12,350 half to the even 124") << "12350" << "" << "0|0|0|0|12350|50|12400|12400|0";
    QTest::newRow("12,250 half to the even 122") << "12250" << "" << "0|0|0|0|12250|-50|12200|12200|0";
    // The cascade works on the subtotal: 10 % of 100,000 is 10,000, then 5 % of the 90,000 left is
    // 4,500, so 14,500. With the 10,000 and the 2,500 the discounts total 27,000, leaving 73,000.
    QTest::newRow("percent, nominal and cascade together")
        << "100000" << "persen 10; nilai 2500; abc 10 5 0" << "10000|14500|0|27000|73000|0|73000|73000|0";
    // 1,234.5 + 1,111.05 + 999.945 = 3,345.495 off, leaving 8,999.505, which rounds to 9,000 with
    // a rounding of 0.495.
    QTest::newRow("cascade on an odd total")
        << "12345" << "abc 10 10 10" << "0|3345.495|0|3345.495|8999.505|0.495|9000|9000|0";
    // Tax is taken on what is left when its percent is set: 10 % of 90,000. Set before the
    // discount, it stays at 10 % of 100,000 until the percent is set again, as in the next two
    // rows.
    QTest::newRow("tax after a discount") << "100000" << "persen 10; pajak 10"
                                          << "10000|0|9000|10000|99000|0|99000|99000|0";
    QTest::newRow("tax before a discount keeps its amount")
        << "100000" << "pajak 10; persen 10" << "10000|0|10000|10000|100000|0|100000|100000|0";
    QTest::newRow("tax changed after the discount")
        << "100000" << "pajak 10; persen 10; pajak 11" << "10000|0|9900|10000|99900|0|99900|99900|0";
    // The change is the paid amount less the rounded total: 20,000 − 12,300 = 7,700. Paying too
    // little gives a negative change.
    QTest::newRow("change") << "12345" << "bayar 20000" << "0|0|0|0|12345|-45|12300|20000|7700";
    QTest::newRow("paid too small") << "12345" << "bayar 10000" << "0|0|0|0|12345|-45|12300|10000|-2300";
    // A discount set after payment makes the paid amount the new total of 12,000, so the change is
    // 0.
    QTest::newRow("a new total is paid again in full")
        << "12345" << "bayar 20000; nilai 345" << "0|0|0|345|12000|0|12000|12000|0";
}

void TestSimpanPenjualanPOS::payment()
{
    QFETCH(QString, subtotal);
    QFETCH(QString, steps);
    QFETCH(QString, expected);

    TPembayaranPOS p(dec(subtotal));
    // Each step is a verb and its numbers, applied in the listed order; a verb not listed is
    // skipped.
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
        const QStringList w = step.split(u' ', Qt::SkipEmptyParts);
        if (w.at(0) == u"persen")
            p.setDiskonPersen(dec(w.at(1)));
        else if (w.at(0) == u"nilai")
            p.setDiskonNilai(dec(w.at(1)));
        else if (w.at(0) == u"abc")
            p.setDiskonABC(dec(w.at(1)), dec(w.at(2)), dec(w.at(3)));
        else if (w.at(0) == u"pajak")
            p.setPajakPersen(dec(w.at(1)));
        else if (w.at(0) == u"bayar")
            p.setBayar(dec(w.at(1)));
    }
    const QStringList got{p.diskonPersenNominal().toSql(), p.abcNominal().toSql(), p.pajakNominal().toSql(),
                          p.totalDiskon().toSql(), p.hasil().toSql(), p.pembulatan().toSql(), p.total().toSql(),
                          p.bayar().toSql(), p.kembali().toSql()};
    QCOMPARE(got.join(u'|'), expected);
    // kurang is true exactly when the change is below zero.
    QCOMPARE(p.kurang(), p.kembali().isNegative());
    // What the save writes: the paid total less the change is the total.
    const THasilPembayaranPOS h = p.hasilBayar();
    QCOMPARE(h.bayar - h.kembali, p.total());
    // For example 100,000 − 10,000 + 9,000 + 0 = 99,000, the total of the tax-after-discount row.
    QCOMPARE(dec(subtotal) - h.totalDiskon + h.pajakNominal + h.pembulatan, p.total());
}

void TestSimpanPenjualanPOS::points_data()
{
    QTest::addColumn<bool>("counts");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("perStep");
    QTest::addColumn<int>("points");

    // Only whole steps count: 149,999 / 50,000 is 2 steps × 2 = 4 points, and 150,000 is 3 steps,
    // so 6.
    QTest::newRow("just below three steps") << true << "149999" << "50000" << 2 << 4;
    QTest::newRow("three steps") << true << "150000" << "50000" << 2 << 6;
    QTest::newRow("customer who counts no points") << false << "150000" << "50000" << 2 << 0;
    QTest::newRow("step option 0 or empty earns nothing") << true << "150000" << "0" << 2 << 0;
    QTest::newRow("no points per step") << true << "150000" << "50000" << 0 << 0;
    // 99.99 / 0.5 = 199.98, which gives 199 whole steps of 1 point.
    QTest::newRow("fractional step") << true << "99.99" << "0.5" << 1 << 199;
}

void TestSimpanPenjualanPOS::points()
{
    QFETCH(bool, counts);
    QFETCH(QString, amount);
    QFETCH(QString, step);
    QFETCH(int, perStep);
    QFETCH(int, points);
    QCOMPARE(PoinPenjualan(counts, dec(amount), dec(step), perStep), points);
}

// ---------------------------------------------------------------------------
// The save

// 2 BOX of A (12 PCS each, from both layers) with T handed in, a bonus B, a
// service, a reward of 3 points as a nominal discount, 5 % off, served by
// Sari, paid 70,000 by a member with 10 points.
TPenjualanPOS TestSimpanPenjualanPOS::saleOfTheIssue() const
{
    TPenjualanPOS p;
    p.idgudang = 1;
    p.idpelanggan = 2;
    p.idtermin = 1;
    p.idkaryawan = 1;
    p.iduser = 1;
    // 2 boxes at 30,000. With the free B and the 5,000 service, the subtotal is 65,000.
    TBarisKeranjang a = BarisKasir(1, QStringLiteral("A"), QStringLiteral("2"), 2, QStringLiteral("30000"));
    a.kodebarangbarter = QStringLiteral("T");
    a.namabarangbarter = QStringLiteral("Barang T");
    TBarisKeranjang bonus = BarisKasir(2, QStringLiteral("B"), QStringLiteral("1"), 1, QStringLiteral("1000"));
    bonus.namabarang = QStringLiteral("(Bonus) Barang B");
    bonus.status = QStringLiteral("Bonus");
    // The bonus line is priced at 1,000 and discounted by the same 1,000, so it adds nothing to
    // the subtotal.
    bonus.diskon.nilai = 1000;
    bonus.disktotal = 1000;
    bonus.subtotal = 0;
    p.baris = {a, bonus, BarisKasir(3, QStringLiteral("J"), QStringLiteral("1"), 1, QStringLiteral("5000"))};
    TRewardPOS r;
    r.idx = 1;
    r.jumlahpoin = 3;
    r.jenisreward = QStringLiteral("Diskon Nominal");
    r.diskonnominal = 1000;
    p.reward = {r};
    p.staff = {{2, 1, QStringLiteral("Pramuniaga"), QStringLiteral("Sari")}};
    // 5 % of 65,000 is 3,250; with the 1,000 off, 60,750 rounds to 60,800, so 70,000 paid leaves
    // 9,200 change.
    TPembayaranPOS bayar(p.subtotal());
    bayar.setDiskonPersen(5);
    bayar.setDiskonNilai(1000);
    bayar.setBayar(70000);
    p.bayar = bayar.hasilBayar();
    p.bayar.diterima = true;
    return p;
}

// One line paid exactly by the general customer, on cash.
TPenjualanPOS TestSimpanPenjualanPOS::oneLineSale(int idgudang, const TBarisKeranjang &b) const
{
    TPenjualanPOS p;
    p.idgudang = idgudang;
    p.idpelanggan = 1;
    p.idtermin = 1;
    p.idkaryawan = 1;
    p.iduser = 1;
    p.baris = {b};
    p.bayar = TPembayaranPOS(p.subtotal()).hasilBayar();
    p.bayar.diterima = true;
    return p;
}

// Until a transaction on this test's database waits for a lock (5 s at
// most).
void TestSimpanPenjualanPOS::waitForALockWait() const
{
    QVERIFY(ScratchDatabase::waitForLockWait(m_db.db()));
}

TOpsiSimpanPOS TestSimpanPenjualanPOS::options() const
{
    TOpsiSimpanPOS o;
    // A point step of 50,000 and 2 points a step, so 130,000 earns 4 points.
    o.batasPoin = 50000;
    o.pengali = 2;
    return o;
}

// The basket, reward and staff tables as rows.
QStringList TestSimpanPenjualanPOS::basket() const
{
    // A missing basket is reported as its own marker, so a lost basket never equals an empty one.
    if (!AdaKeranjangPOS(con()))
        return {QStringLiteral("no basket")};
    QStringList rows = SqlRows(con()->database(), QStringLiteral("SELECT * FROM jualdetailtempPOS ORDER BY nourut"));
    rows += SqlRows(con()->database(), QStringLiteral("SELECT * FROM rewardpoin_penukaran_temp ORDER BY idx"));
    rows += SqlRows(con()->database(), QStringLiteral("SELECT * FROM staffjual_temp ORDER BY idkaryawan"));
    return rows;
}

// A checksum of every table of the database.
QStringList TestSimpanPenjualanPOS::snapshot() const
{
    // CHECKSUM TABLE over every base table, in name order. Two equal snapshots mean no table's
    // contents changed in between.
    const QStringList tables = SqlRows(m_db.db(), QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema=DATABASE() "
        "AND table_type='BASE TABLE' ORDER BY table_name"));
    return SqlRows(m_db.db(), QStringLiteral("CHECKSUM TABLE ") + tables.join(u','));
}

// The server's id for con()'s current session, used for KILL CONNECTION. A reconnect gives a new
// id, so callers read it again after each reconnect.
QString TestSimpanPenjualanPOS::connectionId() const
{
    QSqlQuery q = con()->query(TSqlText("SELECT CONNECTION_ID()"));
    return q.next() ? q.value(0).toString() : QString();
}

void TestSimpanPenjualanPOS::savedSaleOfTheIssue()
{
    const TPenjualanPOS p = saleOfTheIssue();
    // 65,000 less 5 % (3,250) and 1,000: 60,750, rounded to the even 60,800.
    QCOMPARE(p.bayar.pembulatan.toSql(), QStringLiteral("50"));
    QCOMPARE(p.bayar.kembali.toSql(), QStringLiteral("9200"));
    // The basket is written from the sale and read back, to show all three lines, the reward and
    // the staff survive the round trip.
    PulihkanKeranjangPOS(p, con());
    TPenjualanPOS dibaca;
    dibaca.idgudang = p.idgudang;
    BacaKeranjangPOS(dibaca, con());
    QCOMPARE(dibaca.baris.size(), 3);
    QCOMPARE(dibaca.subtotal(), TDecimal(65000));
    QCOMPARE(dibaca.reward.size(), 1);
    QCOMPARE(dibaca.staff.size(), 1);

    const THasilSimpanPOS h = SimpanPenjualanPOS(p, options(), con());
    const QString year = QString::number(h.tanggal.date().year());
    // Number made of a prefix, the year and an eight-digit counter; the first sale in the emptied
    // database gets 00000001.
    const QString no = QStringLiteral("PST.JP") + year + QStringLiteral("00000001");
    QCOMPARE(h.nonota, no);
    // 65,000 holds one whole 50,000 step, at 2 points a step.
    QCOMPARE(h.poin, 2);
    // 0 re-runs: the save went through on its first attempt.
    QCOMPARE(h.ulang, 0);
    const QSqlDatabase db = con()->database();

    // Header: subtotal 65,000, 5 % as 3,250, the 1,000 discount, rounding 50, paid 70,000, change
    // 9,200, 2 points.
    QCOMPARE(SqlRows(db, QStringLiteral(
                 "SELECT nonota, DATE(tanggal)=CURDATE(), idkaryawan, idpelanggan, idtermin, DATE(jatuhtempo), "
                 "subtotal, diskpersen, disknominal, disknilai, diskabc, diskabcnominal, pajakpersen, pajaknominal, "
                 "pembulatan, iduser, idgudang, posting, bayar, jenisbayar, nokartu, idbank, poin, kembalian, "
                 "idjenisbayar, dari FROM jual")),
             QStringList{no + QStringLiteral("|1|1|2|1|1899-12-30|65000.0000|5.0000|3250.0000|1000.0000|0+0+0|"
                                             "0.0000|0.0000|0.0000|50.0000|1|1|1|70000.0000|cash||0|2|9200.0000|0|1")});
    // A's cost: 10 at 400 and 14 at 450 for 24 PCS, per BOX; B from its layer.
    QCOMPARE(SqlRows(db, QStringLiteral(
                 "SELECT nourut, kodebarang, namabarang, qty, idsatuan, hargajual, disknilai, status, hargapokok, "
                 "konsinyasi FROM jualdetail ORDER BY nourut")),
             (QStringList{"1|A|Barang A|2.0000|2|30000.0000|0.0000|-|5150.0000|0",
                          "2|B|(Bonus) Barang B|1.0000|1|1000.0000|1000.0000|Bonus|1000.0000|1",
                          "3|J|Barang J|1.0000|1|5000.0000|0.0000|-|0.0000|0"}));
    // Stock on hand: A 30 - 24, B 5 - 1, and the 2 BOX of T handed in.
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir WHERE stok<>0 "
                                        "ORDER BY kodebarang")),
             (QStringList{"A|1|6.0000", "B|1|4.0000", "T|1|24.0000"}));
    // Movements other than purchases: the sale takes A out in base units (24 pieces), B and J out
    // by 1. T comes in by 24 under the adjustment's number.
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT kodetransaksi, kodebarang, stok_in, stok_out, jenistransaksi "
                                        "FROM kartu_stok WHERE kodetransaksi NOT LIKE 'BL%' "
                                        "ORDER BY jenistransaksi, kodebarang")),
             (QStringList{no + "|A|0.0000|24.0000|1", no + "|B|0.0000|1.0000|1", no + "|J|0.0000|1.0000|1",
                          "PST.ST" + year + "00000001|T|24.0000|0.0000|4"}));
    // Layers are used oldest first: all 10 at 400, then 14 of the 20 at 450. (4,000 + 6,300) / 24
    // × 12 gives the box cost of 5,150 on the sale line above.
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT notrans, kodebarang, qtybrg, qtypakai, hpp, habis FROM barang_hpp "
                                        "ORDER BY kodebarang, tanggal, notrans")),
             (QStringList{"BL0001|A|10.0000|10.0000|400.0000|1", "BL0002|A|20.0000|14.0000|450.0000|0",
                          "BL0001|B|5.0000|1.0000|1000.0000|0",
                          "PST.ST" + year + "00000001|T|24.0000|0.0000|300.0000|0"}));
    // The slices the sale took from each layer, in the order they were used.
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT notranspakai, kodebarang, notrans, qtypakai, jenistransaksi "
                                        "FROM barang_hpp_pakai ORDER BY nourut")),
             (QStringList{no + "|A|BL0001|10.0000|1", no + "|A|BL0002|14.0000|1", no + "|B|BL0001|1.0000|1"}));
    // Every line is costed, the service too: it has no layer.
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT notrans, kodebarang, qtypakai FROM barang_hpp_minus")),
             QStringList{no + "|J|1.0000"});
    // 10 + 2 earned - 3 redeemed.
    QCOMPARE(SqlValue(db, QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2")), QStringLiteral("9"));
    // The redemption gets its own number and points back to the sale.
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT nomor, idx, nonota, jumlahpoin, jenisreward, diskonnominal, iduser, "
                                        "idpelanggan FROM rewardpoin_penukaran")),
             QStringList{"PST.RW" + year + "00000001|1|" + no + "|3|Diskon Nominal|1000.0000|1|2"});
    // The adjustment is posted at once: 2 boxes of T at 3,600 each (12 × 300), 7,200 in all.
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT nostoktaking, idtipe, memo, total, idkaryawan, iduser, posting "
                                        "FROM stoktaking")),
             QStringList{"PST.ST" + year + "00000001|2|penyesuaian karena penjualan barter|7200.0000|1|1|1"});
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT kodebarang, idgudang, namabarang, qty, idsatuan, harga, memo, "
                                        "kadaluarsa FROM stoktaking_detail")),
             QStringList{"T|1|Barang T|2.0000|2|3600.0000||NULL"});
    // T comes in at its cost of 300 a piece, which it keeps.
    QCOMPARE(SqlValue(db, QStringLiteral("SELECT hargapokok FROM barang WHERE kodebarang='T'")), QStringLiteral("300"));
    QCOMPARE(SqlRows(db, QStringLiteral("SELECT nonota, idkaryawan, idjabatan FROM jualstaff")),
             QStringList{no + "|2|1"});
    VERIFY_STOCK_INVARIANTS(db);
    // The save leaves the basket to its caller.
    QCOMPARE(JumlahBarisKeranjang(con()), 3);
}

void TestSimpanPenjualanPOS::header_data()
{
    QTest::addColumn<int>("pelanggan");
    QTest::addColumn<int>("termin");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("expected");   // bayar|kembalian|poin|totalpoin

    // 130,000 earns 2 steps of 2 points.
    QTest::newRow("cash sale to a member") << 2 << 1 << "50000" << "20000.0000|7000.0000|4|14";
    // 10 of B at 13,000 is 130,000; less 117,000 leaves 13,000, so 20,000 paid gives 7,000 change.
    // Points come from the 130,000, and 10 + 4 = 14. On a term the stored payment is 0 but the
    // change is kept.
    QTest::newRow("a term stores no payment, keeps the change") << 2 << 2 << "50000" << "0.0000|7000.0000|4|14";
    QTest::newRow("points option 0 earns nothing") << 2 << 1 << "0" << "20000.0000|7000.0000|0|10";
    QTest::newRow("customer without points") << 1 << 1 << "50000" << "20000.0000|7000.0000|0|0";
}

void TestSimpanPenjualanPOS::header()
{
    QFETCH(int, pelanggan);
    QFETCH(int, termin);
    QFETCH(QString, step);
    QFETCH(QString, expected);

    TPenjualanPOS p;
    p.idpelanggan = pelanggan;
    p.idtermin = termin;
    p.idkaryawan = 1;
    p.iduser = 1;
    p.baris = {BarisKasir(1, QStringLiteral("B"), QStringLiteral("10"), 1, QStringLiteral("13000"))};
    TPembayaranPOS bayar(p.subtotal());
    bayar.setDiskonNilai(117000);
    bayar.setBayar(20000);
    p.bayar = bayar.hasilBayar();
    TOpsiSimpanPOS o = options();
    o.batasPoin = dec(step);
    const THasilSimpanPOS h = SimpanPenjualanPOS(p, o, con());
    QCOMPARE(SqlRows(con()->database(), QStringLiteral(
                 "SELECT j.bayar, j.kembalian, j.poin, p.totalpoin FROM jual j "
                 "JOIN pelanggan p ON p.idpelanggan=j.idpelanggan WHERE j.nonota='%1'").arg(h.nonota)),
             QStringList{expected});
}

void TestSimpanPenjualanPOS::barter_data()
{
    QTest::addColumn<QString>("handedIn");   // barter item per line: A 1 BOX, B 2 PCS
    QTest::addColumn<QStringList>("lines");  // of the adjustment
    QTest::addColumn<QString>("stock");      // of T and U afterwards

    QTest::newRow("no barter item, no adjustment") << "-,-" << QStringList{} << "";
    // Each at its cost for the line's unit: T 300 a piece, U 100.
    QTest::newRow("two items, two lines") << "T,U" << QStringList{"T|1.0000|2|3600.0000", "U|2.0000|1|100.0000"}
                                          << "T 12, U 2";
    // The item once, in its base unit: 12 + 2.
    QTest::newRow("one item on two lines") << "T,T" << QStringList{"T|14.0000|1|300.0000"} << "T 14";
}

void TestSimpanPenjualanPOS::barter()
{
    QFETCH(QString, handedIn);
    QFETCH(QStringList, lines);
    QFETCH(QString, stock);

    // INSERT IGNORE, because this runs once per data row and U already exists after the first.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                             "VALUES ('U','U','Barang U','Barang',1,100)"));
    TPenjualanPOS p;
    p.idkaryawan = 1;
    p.iduser = 1;
    p.baris = {BarisKasir(1, QStringLiteral("A"), QStringLiteral("1"), 2, QStringLiteral("30000")),
               BarisKasir(2, QStringLiteral("B"), QStringLiteral("2"), 1, QStringLiteral("1000"))};
    // "-" means the line hands nothing in.
    const QStringList barter = handedIn.split(u',');
    for (int i = 0; i < 2; ++i) {
        if (barter.at(i) != u"-") {
            p.baris[i].kodebarangbarter = barter.at(i);
            p.baris[i].namabarangbarter = QStringLiteral("Barang ") + barter.at(i);
        }
    }
    p.bayar = TPembayaranPOS(p.subtotal()).hasilBayar();
    const THasilSimpanPOS h = SimpanPenjualanPOS(p, options(), con());
    // An adjustment number comes back only when some line handed an item in.
    QCOMPARE(h.nomorPenyesuaian.isEmpty(), lines.isEmpty());
    QCOMPARE(SqlRows(con()->database(), QStringLiteral("SELECT kodebarang, qty, idsatuan, harga FROM stoktaking_detail "
                                                       "ORDER BY kodebarang")),
             lines);
    // The items handed in keep their cost, so their later sales are costed.
    QCOMPARE(SqlRows(con()->database(), QStringLiteral("SELECT kodebarang, hargapokok FROM barang "
                                                       "WHERE kodebarang IN ('T','U') ORDER BY kodebarang")),
             (QStringList{"T|300", "U|100"}));
    QStringList onHand;
    // FLOOR drops the decimals, and the columns are joined as "T 12" for the comparison.
    for (const QString &r : SqlRows(con()->database(), QStringLiteral(
             "SELECT kodebarang, FLOOR(stok) FROM stokakhir WHERE kodebarang IN ('T','U') AND stok<>0 "
             "ORDER BY kodebarang")))
        onHand.append(QString(r).replace(u'|', u' '));
    QCOMPARE(onHand.join(QStringLiteral(", ")), stock);
    VERIFY_STOCK_INVARIANTS(con()->database());
}

void TestSimpanPenjualanPOS::redeemingMoreThanTheBalanceIsRefused()
{
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=0 WHERE idpelanggan=2"));
    TPenjualanPOS p = saleOfTheIssue();
    // 2 items of a 3-point reward take 6 points against a balance of 0 plus the 2 this sale earns.
    p.reward.first().jmlbarang = 2;   // 6 points; the sale earns 2
    PulihkanKeranjangPOS(p, con());
    const QStringList before = snapshot();
    const QStringList keranjang = basket();
    try {
        SimpanPenjualanPOS(p, options(), con());
        QFAIL("saved");
    } catch (const EPoinKurang &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Poin pelanggan tidak mencukupi.\r\nSaldo poin : 0, poin dari penjualan ini : 2, "
                                "poin yang ditukar : 6.\r\nUbah penukaran poin, lalu simpan lagi."));
    }
    // The refusal leaves every table and the basket exactly as they were.
    QCOMPARE(snapshot(), before);
    QCOMPARE(basket(), keranjang);
}

void TestSimpanPenjualanPOS::aNumberTakenMeanwhileRunsTheSaveAgain()
{
    TPenjualanPOS p = saleOfTheIssue();
    // Without a reward no points are checked, so only the number clash can make the save run
    // again.
    p.reward.clear();
    TOpsiSimpanPOS o = options();
    QStringList taken;
    // Another program takes the number between our reading and our insert,
    // without the number's lock.
    o.setelahNomor = [&](int attempt, const QString &nonota) {
        taken.append(nonota);
        if (attempt == 1)
            m_db.exec(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, posting, dari) "
                                     "VALUES ('%1', NOW(), 1, 1, 2)").arg(nonota));
    };
    const THasilSimpanPOS h = SimpanPenjualanPOS(p, o, con());
    // One re-run, under a later number; only the second attempt's 3 lines remain.
    QCOMPARE(h.ulang, 1);
    QCOMPARE(taken.size(), 2);
    QVERIFY(taken.at(1) > taken.at(0));
    QCOMPARE(h.nonota, taken.at(1));
    QCOMPARE(SqlValue(con()->database(), QStringLiteral("SELECT COUNT(*) FROM jualdetail")), QStringLiteral("3"));
    QCOMPARE(SqlValue(con()->database(), QStringLiteral("SELECT dari FROM jual WHERE nonota='%1'").arg(h.nonota)),
             QStringLiteral("1"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// A purchase posted between the first read and the stock rows' lock changed
// the cost of an item that runs short: the shortfall and the line take the
// new cost, in a second attempt. The purchase holds the item's stock row
// with the new cost written when the register reads the lines, and commits
// while the register waits for that row.
void TestSimpanPenjualanPOS::aCostChangedMeanwhileRunsTheSaveAgain()
{
    const TPenjualanPOS p = oneLineSale(1, BarisKasir(1, QStringLiteral("B"), QStringLiteral("8"), 1,
                                                      QStringLiteral("1500")));
    // The purchase transaction on con() holds B's stock row. B has 5 on hand, so a sale of 8 runs
    // 3 short.
    TArTransaction purchase(con());
    UbahStokAkhir(QStringLiteral("B"), 1, TDecimal(), con());
    con()->exec(QStringLiteral("UPDATE barang SET hargapokok=1300 WHERE kodebarang='B'"));
    OtherRegister kasir;
    // This save is on its own connection, so it blocks on the row the open purchase holds.
    kasir.start(m_db, p, options());
    waitForALockWait();
    purchase.commit();
    kasir.join();
    QVERIFY2(kasir.error.isEmpty(), qPrintable(kasir.error));
    const THasilSimpanPOS &h = kasir.result;
    QCOMPARE(h.ulang, 1);
    // The 3 short take the new cost of 1,300. The line costs (5 × 1,000 + 3 × 1,300) / 8 = 8,900 /
    // 8 = 1,112.5.
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(qtypakai+0, '@', hpp+0) FROM barang_hpp_minus WHERE notrans='%1'")
                            .arg(h.nonota)).toString(),
             QStringLiteral("3.0000@1300.0000"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT hargapokok+0 FROM jualdetail WHERE nonota='%1'").arg(h.nonota)).toString(),
             QStringLiteral("1112.5000"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// A line in grams of an item kept in kilos, of more grams than the stock
// column holds: the stock rows are posted before the lines' units are
// known, and never hold more than their column takes meanwhile.
void TestSimpanPenjualanPOS::gramsOfAKiloItem()
{
    m_db.exec(QStringLiteral("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (4,'GR','Gram')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                             "VALUES ('G','G','Barang G','Barang',1,20000)"));
    // 1 gram is 0.001 of the base kilo, so 1,200,000 grams is 1,200 kilos out, leaving −1,200.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                             "idsatuan_asli) VALUES ('G',1,4,0.001,1)"));
    const TPenjualanPOS p =
        oneLineSale(1, BarisKasir(1, QStringLiteral("G"), QStringLiteral("1200000"), 4, QStringLiteral("25")));
    // Catching the exception turns a failed save into a test failure that shows its message.
    THasilSimpanPOS h;
    try {
        h = SimpanPenjualanPOS(p, options(), con());
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QCOMPARE(m_db.value(QStringLiteral("SELECT stok+0 FROM stokakhir WHERE kodebarang='G' AND idgudang=1")).toString(),
             QStringLiteral("-1200.0000"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT stok_out+0 FROM kartu_stok WHERE kodetransaksi='%1'").arg(h.nonota))
                 .toString(),
             QStringLiteral("1200.0000"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// The connection killed before each statement of the save in turn (COMMIT
// included): nothing of the sale anywhere, and the basket back as it was.
void TestSimpanPenjualanPOS::connectionKilledAtEachStatement()
{
    const TPenjualanPOS p = saleOfTheIssue();
    int statements = 0;
    int killAt = 0;
    // Counts every statement the save sends and kills the session on the one numbered killAt.
    con()->setBeforeStatement([&](const QString &) {
        if (++statements == killAt)
            m_db.exec(QStringLiteral("KILL CONNECTION ") + connectionId());
    });
    // A clean run to count the statements, then given back.
    PulihkanKeranjangPOS(p, con());
    const QStringList keranjang = basket();
    statements = 0;
    // −1 never matches, so this run counts statements without killing any.
    killAt = -1;
    SimpanPenjualanPOS(p, options(), con());
    const int total = statements;
    QVERIFY2(total > 10, qPrintable(QString::number(total)));
    qInfo("the save sends %d statements", total);
    // The hook is removed and init undoes the counting run's sale; the basket is rebuilt before
    // the reference snapshot is taken.
    con()->setBeforeStatement({});
    init();
    PulihkanKeranjangPOS(p, con());
    const QStringList start = snapshot();

    // Taken by reference, because each reconnect changes the session id that has to be killed.
    QString id;
    con()->setBeforeStatement([&](const QString &) {
        if (++statements == killAt)
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
    });
    // Every position is tried, the last statement (the COMMIT) included; each must fail with a
    // lost connection and leave the database as it started.
    for (int k = 1; k <= total; ++k) {
        id = connectionId();
        statements = 0;
        killAt = k;
        bool failed = false;
        try {
            SimpanPenjualanPOS(p, options(), con());
        } catch (const EDatabaseError &e) {
            failed = e.isLostConnection();
            QVERIFY2(failed, e.what());
        }
        QVERIFY2(failed, qPrintable(QStringLiteral("saved when killed at statement %1 of %2").arg(k).arg(total)));
        killAt = 0;
        if (!con()->isConnected())
            QVERIFY(con()->reconnect());
        QCOMPARE(snapshot(), start);
        // The basket is rebuilt when it did not survive the new session; either way it must match
        // the one from before the save.
        if (!AdaKeranjangPOS(con()))
            PulihkanKeranjangPOS(p, con());
        QCOMPARE(basket(), keranjang);
    }
    killAt = 0;
    // With no kill planned the same basket saves, which shows the loop left nothing in the way.
    const THasilSimpanPOS h = SimpanPenjualanPOS(p, options(), con());
    QVERIFY(!h.nonota.isEmpty());
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// Another register holds a stock row longer than every attempt waits.
void TestSimpanPenjualanPOS::lockTimeOutLeavesNothing()
{
    const TPenjualanPOS p = saleOfTheIssue();
    PulihkanKeranjangPOS(p, con());
    const QStringList before = snapshot();
    const QStringList keranjang = basket();
    // The save gives up after 1 second of waiting instead of the 50 restored below.
    con()->exec(TSqlText("SET SESSION innodb_lock_wait_timeout=1"));
    m_db.exec(QStringLiteral("START TRANSACTION"));
    // Another connection locks A's stock row in warehouse 1 and keeps it until the ROLLBACK.
    m_db.exec(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1 FOR UPDATE"));
    bool conflict = false;
    try {
        SimpanPenjualanPOS(p, options(), con());
    } catch (const EDatabaseError &e) {
        conflict = e.isLockConflict();
    }
    m_db.exec(QStringLiteral("ROLLBACK"));
    con()->exec(TSqlText("SET SESSION innodb_lock_wait_timeout=50"));
    QVERIFY(conflict);
    QCOMPARE(snapshot(), before);
    QCOMPARE(basket(), keranjang);
}

// The COMMIT reached the server, its answer did not: the save opens the
// connection again, finds the sale and reports it saved.
void TestSimpanPenjualanPOS::commitWhoseAnswerWasLostIsFound()
{
    TPenjualanPOS p = saleOfTheIssue();
    const QString id = connectionId();
    bool done = false;
    // On the first COMMIT only, the test sends it itself on the same connection and then kills the
    // session, so the server commits but the save never gets the answer.
    con()->setBeforeStatement([&](const QString &sql) {
        if (!TArConnection::endsWithCommit(sql) || done)
            return;
        done = true;
        // The server runs what was sent, the answer is lost.
        QSqlQuery commit(con()->database());
        QVERIFY(commit.exec(sql));
        m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
    });
    const THasilSimpanPOS h = SimpanPenjualanPOS(p, options(), con());
    con()->setBeforeStatement({});
    QVERIFY(done);
    // The save reconnected, found its sale and returned normally; exactly one sale exists.
    QVERIFY(con()->isConnected());
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual WHERE nonota='%1'").arg(h.nonota)).toInt(), 1);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 1);
    // A sale that was not committed is not taken for one that was.
    p.baris.first().qty = 3;
    p.baris.first().subtotal = 90000;
    const QString id2 = connectionId();
    // Killed before the COMMIT reaches the server: the save reports the connection lost with the
    // commit uncertain, and nothing more is stored.
    con()->setBeforeStatement([&](const QString &sql) {
        if (TArConnection::endsWithCommit(sql))
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id2);
    });
    bool lost = false;
    try {
        SimpanPenjualanPOS(p, options(), con());
    } catch (const EDatabaseError &e) {
        lost = e.isLostConnection() && e.commitUncertain();
    }
    con()->setBeforeStatement({});
    QVERIFY(lost);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 1);
    // Committed, and the connection lost again while looking for it: still
    // "maybe saved", never "not saved, do it again".
    p.baris.first().qty = 4;
    p.baris.first().subtotal = 120000;
    // The commit goes through, then the look-up is killed too; the save must still report
    // "uncertain", and a second sale is there.
    KillAtCommitAndLookUp(con(), m_db, true);
    bool uncertain = false;
    try {
        SimpanPenjualanPOS(p, options(), con());
    } catch (const EDatabaseError &e) {
        uncertain = e.commitUncertain();
    }
    con()->setBeforeStatement({});
    QVERIFY(uncertain);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 2);
}

void TestSimpanPenjualanPOS::uncertainSaveIsLookedUpBeforeTheNext_data()
{
    QTest::addColumn<bool>("committed");   // the COMMIT reached the server before the connection died
    QTest::newRow("committed") << true;
    QTest::newRow("not committed") << false;
}

// The connection dies at the COMMIT and again at the look-up: the save ends
// with the number it may be under. The next save of the basket looks that
// number up first (a look-up failing again writes nothing): stored, it is
// refused; not stored, the sale is saved, once.
void TestSimpanPenjualanPOS::uncertainSaveIsLookedUpBeforeTheNext()
{
    QFETCH(bool, committed);
    TPenjualanPOS p = saleOfTheIssue();
    KillAtCommitAndLookUp(con(), m_db, committed);
    TSimpanRagu ragu;
    try {
        SimpanPenjualanPOS(p, options(), con());
    } catch (const EPenjualanMungkinTersimpan &e) {
        QVERIFY(e.isLostConnection() && e.commitUncertain());
        // The exception carries the number the sale may be stored under.
        ragu = e.ragu;
    }
    con()->setBeforeStatement({});
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(ragu.nonota, QStringLiteral("PST.JP") + year + QStringLiteral("00000001"));
    QCOMPARE(PesanPenjualanMungkinTersimpan(ragu.nonota),
             QStringLiteral("Koneksi ke database terputus saat menyimpan penjualan. Penjualan mungkin sudah "
                            "tersimpan dengan nomor PST.JP%1.\r\nTekan F11 lagi: nomor itu diperiksa "
                            "dulu sehingga penjualan tidak tersimpan dua kali.").arg(year + QStringLiteral("00000001")));
    if (!con()->isConnected())
        QVERIFY(con()->reconnect());
    const QStringList after = snapshot();
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), committed ? 1 : 0);

    // Handing the doubtful number to the next save makes that save look it up before writing
    // anything.
    p.ragu = ragu;
    // The look-up of the next save fails too: nothing is written.
    const QString id2 = connectionId();
    // Kills the session on the look-up query itself.
    con()->setBeforeStatement([&](const QString &sql) {
        if (sql.startsWith(u"SELECT COUNT(*) FROM jual"))
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id2);
    });
    bool lost = false;
    try {
        SimpanPenjualanPOS(p, options(), con());
    } catch (const EDatabaseError &e) {
        lost = e.isLostConnection();
    }
    con()->setBeforeStatement({});
    QVERIFY(lost);
    if (!con()->isConnected())
        QVERIFY(con()->reconnect());
    QCOMPARE(snapshot(), after);

    // If the sale was committed, the save is refused with the stored number. If not, the save runs
    // and refused stays empty.
    QString refused;
    try {
        SimpanPenjualanPOS(p, options(), con());
    } catch (const EPenjualanSudahTersimpan &e) {
        refused = e.message();
    }
    QCOMPARE(refused, committed ? QStringLiteral("Penjualan ini sudah tersimpan dengan nomor %1 dan tidak disimpan "
                                                 "lagi.\r\nCetak ulang notanya dengan F9 bila perlu.")
                                      .arg(ragu.nonota)
                                : QString());
    // Either way there is exactly one sale and one barter adjustment, never two.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 1);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM stoktaking")).toInt(), 1);
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// ---------------------------------------------------------------------------
// Receipt

void TestSimpanPenjualanPOS::receiptCarriesTheRounding_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("width");
    // The receipt file for size "5" is the 58 mm layout.
    QTest::newRow("58 mm") << "5" << 58;
    QTest::newRow("80 mm") << "80" << 80;
}

void TestSimpanPenjualanPOS::receiptCarriesTheRounding()
{
    QFETCH(QString, size);
    QFETCH(int, width);

    TPenjualanPOS p;
    p.idkaryawan = 1;
    p.iduser = 1;
    // One piece of A at 12,345, paid 15,000: the total 12,300 leaves 2,700 change.
    p.baris = {BarisKasir(1, QStringLiteral("A"), QStringLiteral("1"), 1, QStringLiteral("12345"))};
    p.staff = {{2, 1, QStringLiteral("Pramuniaga"), QStringLiteral("Sari")}};
    TPembayaranPOS bayar(p.subtotal());
    bayar.setBayar(15000);
    p.bayar = bayar.hasilBayar();
    const THasilSimpanPOS h = SimpanPenjualanPOS(p, options(), con());

    QList<TRenderedReport> previewed;
    // Captures the rendered report instead of showing it.
    TRecordingView::onPreview = [&](const TRenderedReport &r) { previewed.append(r); };
    PrintNota(7, h.nonota, srPreview, GetNotaPOSFile(size));
    TRecordingView::onPreview = {};
    QCOMPARE(previewed.size(), 1);
    const TRenderedReport &report = previewed.first();
    // The page width, rounded, must equal the paper width of the chosen layout.
    QCOMPARE(qRound(report.pages.first().size.width()), width);
    const QString pdf = m_dir.filePath(QStringLiteral("nota%1.pdf").arg(size));
    QVERIFY(ReportExport::toPdf(report, pdf));
    // Keeps a copy of the PDF next to the pictures when KALVONTE_SHOTS is set.
    if (qEnvironmentVariableIsSet("KALVONTE_SHOTS"))
        QFile::copy(pdf, qEnvironmentVariable("KALVONTE_SHOTS") + QStringLiteral("/nota%1.pdf").arg(size));
    const QString text = pdfText(pdf).simplified();
    // The line, the total paid (12,345 rounded), the payment and the change.
    for (const QString &s : {QStringLiteral("Barang A"), QStringLiteral("12.345"), QStringLiteral("-45"), QStringLiteral("12.300"),
                             QStringLiteral("15.000"), QStringLiteral("2.700"), h.nonota, QStringLiteral("Sari")})
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in\n") + text));
}


// Staff rows left under the number the sale takes (an earlier version kept
// them when sales were deleted or emptied): the upgrade step removes them,
// keeping the staff of sales that are there, and the sale has its own only.
void TestSimpanPenjualanPOS::staffLeftUnderTheNumberIsReplaced()
{
    TPenjualanPOS p = saleOfTheIssue();
    p.reward.clear();
    // The number the sale will take, built from the server's year rather than the local clock.
    const QString no = QStringLiteral("PST.JP") + m_db.value(QStringLiteral("SELECT YEAR(NOW())")).toString()
                       + QStringLiteral("00000001");
    // LAMA1 is a sale that exists, so its staff row must survive; the two rows under the coming
    // number have no sale.
    m_db.exec(QStringLiteral("INSERT INTO jual (nonota, tanggal) VALUES ('LAMA1', NOW())"));
    m_db.exec(QStringLiteral("INSERT INTO jualstaff (nonota, idkaryawan, idjabatan) VALUES ('%1',2,1),('%1',1,1),"
                             "('LAMA1',1,1)")
                  .arg(no));
    // The upgrade step is picked out by its date field, and its statements are run directly on the
    // test connection.
    const auto step = std::find_if(UpgradeSteps().cbegin(), UpgradeSteps().cend(),
                                   [](const TUpgradeStep &s) { return s.date == QDate(2026, 12, 29); });
    QVERIFY(step != UpgradeSteps().cend());
    for (const TSqlStatement &st : step->statements())
        m_db.exec(st.sql);
    THasilSimpanPOS h;
    try {
        h = SimpanPenjualanPOS(p, options(), con());
    } catch (const EDatabaseError &e) {
        QFAIL(e.what());
    }
    QCOMPARE(h.nonota, no);
    // LAMA1 keeps its staff; under the new number only the sale's own staff row (2, 1) remains.
    QCOMPARE(SqlRows(con()->database(),
                     QStringLiteral("SELECT nonota, idkaryawan, idjabatan FROM jualstaff ORDER BY nonota")),
             (QStringList{QStringLiteral("LAMA1|1|1"), no + "|2|1"}));
}

// A purchase posted on another workstation while the sale waits for the
// item's stock row: the line costs what the purchase left as the item's
// last cost.
void TestSimpanPenjualanPOS::costPostedWhileTheSaleWaits()
{
    const TPenjualanPOS p =
        oneLineSale(1, BarisKasir(1, QStringLiteral("A"), QStringLiteral("1"), 1, QStringLiteral("1000")));
    TOpsiSimpanPOS o = options();
    // Costs each line at the item's last cost rather than from the layers.
    o.metode = mhHargaPokokTerakhir;

    // The purchase of 5 at 600 stays uncommitted on con() while the other register waits for A's
    // stock row.
    TArTransaction purchase(con());
    m_docs->purchase(QDate(2026, 3, 5), 1, {{"A", "5", "600"}});
    OtherRegister kasir;
    kasir.start(m_db, p, o);
    waitForALockWait();
    purchase.commit();
    kasir.join();
    QVERIFY2(kasir.error.isEmpty(), qPrintable(kasir.error));
    const QString nonota = kasir.result.nonota;
    // Both the item and the sale line show the 600 the purchase left.
    QCOMPARE(SqlValue(con()->database(), QStringLiteral("SELECT hargapokok FROM barang WHERE kodebarang='A'")),
             QStringLiteral("600"));
    QCOMPARE(SqlValue(con()->database(), QStringLiteral("SELECT hargapokok FROM jualdetail WHERE nonota='%1'")
                                             .arg(nonota)),
             QStringLiteral("600.0000"));
}

// A barter sale holding the number hands in T while another register, in
// another warehouse, sells T and waits for the number: neither save has to
// run again.
void TestSimpanPenjualanPOS::barterBesideASaleOfItsItemElsewhere()
{
    // Gives T stock in warehouse 2 for the second register to sell.
    m_docs->purchase(QDate(2026, 2, 6), 2, {{"T", "5", "300"}});
    TPenjualanPOS p = saleOfTheIssue();
    p.reward.clear();
    const TPenjualanPOS q =
        oneLineSale(2, BarisKasir(1, QStringLiteral("T"), QStringLiteral("1"), 1, QStringLiteral("500")));
    TOpsiSimpanPOS o = options();
    OtherRegister kasir2;
    // On the first attempt only, after the number is taken, the second register starts and the
    // hook waits until it blocks on that number.
    o.setelahNomor = [&](int attempt, const QString &) {
        if (attempt != 1)
            return;
        kasir2.start(m_db, q, options());
        // The second register waits for the number.
        waitForALockWait();
    };
    THasilSimpanPOS h;
    QString first;
    try {
        h = SimpanPenjualanPOS(p, o, con());
    } catch (const EDatabaseError &e) {
        first = QString::fromUtf8(e.what());
    }
    kasir2.join();
    QVERIFY2(first.isEmpty(), qPrintable(first));
    QVERIFY2(kasir2.error.isEmpty(), qPrintable(kasir2.error));
    // Neither save had to run again.
    QCOMPARE(h.ulang, 0);
    QCOMPARE(kasir2.result.ulang, 0);
    VERIFY_STOCK_INVARIANTS(con()->database());
}

void TestSimpanPenjualanPOS::linesTakeTheirItemsAndUnits_data()
{
    QTest::addColumn<QString>("lines");   // item qty unit; unit - for none
    QTest::addColumn<QString>("out");     // the stock card's base units out, per item and line

    // F: a BOX of 1.5 x 0.3333 and a conversion to its own base unit of 5;
    // Z: a BOX of factor 0.
    QTest::newRow("one item in a box and in pieces") << "A 1 2, A 3 1" << "A|12.0000 A|3.0000";
    // Item codes are matched whatever their case or trailing spaces, yet the card keeps each
    // line's own spelling: "a " and "b" beside "B".
    QTest::newRow("one item under two spellings") << "b 1 2, B 2 1, a  1 1" << "a |1.0000 b|12.0000 B|2.0000";
    // 3 x 0.49995 is 1.49985, rounded half up.
    QTest::newRow("a factor's fraction; the base unit's own conversion")
        << "F 3 2, F 2 1" << "F|1.4999 F|2.0000";
    // A has no conversion for unit 3, Z's box factor is 0, and B has no unit: each is counted 1
    // for 1 in base units.
    QTest::newRow("a unit without conversion, a factor 0, no unit")
        << "A 2 3, Z 4 2, B 1 -" << "A|2.0000 B|1.0000 Z|4.0000";
    // J's box counts 12, so 2 boxes are 24 out; the consignment B takes 1.
    QTest::newRow("a service by the box, a consignment item") << "J 2 2, B 1 1" << "B|1.0000 J|24.0000";
    QTest::newRow("an item not on file") << "A 1 1, X 1 1" << "error Barang dengan kode X tidak ditemukan";
    QTest::newRow("a line of quantity 0") << "A 1 1, B 0 1" << "error Jumlah Barang Barang B harus diisi";
}

// A sale without barter reads its lines' items and units with its first
// read; one with barter reads them under its stock locks, line by line.
// Both leave the same lines, card, layers, slices, shortfalls, stock and
// costs for the items sold.
void TestSimpanPenjualanPOS::linesTakeTheirItemsAndUnits()
{
    QFETCH(QString, lines);
    QFETCH(QString, out);

    m_db.exec(QStringLiteral("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (3,'PAK','Pak')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                             "('F','F','Barang F','Barang',1,200),('Z','Z','Barang Z','Barang',1,50)"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                             "idsatuan_asli) VALUES ('F',1.5,2,0.3333,1),('F',5,1,1,1),('Z',1,2,0,1)"));
    const QSqlDatabase db = con()->database();
    // Each run starts from init, restores F and Z's costs and buys 1 F at 210, so both runs see
    // the same layers.
    const auto save = [&](bool barter) {
        init();
        m_db.exec(QStringLiteral("UPDATE barang SET hargapokok=IF(kodebarang='F',200,50) WHERE kodebarang IN ('F','Z')"));
        m_docs->purchase(QDate(2026, 2, 5), 1, {{"F", "1", "210"}});
        TPenjualanPOS p = oneLineSale(1, BarisKasir(1, QStringLiteral("A"), QStringLiteral("1"), 1,
                                                    QStringLiteral("1000")));
        p.baris.clear();
        for (const QString &line : lines.split(QStringLiteral(", "))) {
            // The code is everything before the last two words, so a code with spaces survives.
            const QString kode = line.section(u' ', 0, -3);
            const QString satuan = line.section(u' ', -1);
            TBarisKeranjang b = BarisKasir(int(p.baris.size()) + 1, kode, line.section(u' ', -2, -2),
                                           satuan == u"-" ? 1 : satuan.toInt(), QStringLiteral("1000"));
            // "-" leaves the line without a unit.
            if (satuan == u"-")
                b.idsatuan = QVariant();
            p.baris.append(b);
        }
        if (barter) {
            p.baris[0].kodebarangbarter = QStringLiteral("T");
            p.baris[0].namabarangbarter = QStringLiteral("Barang T");
        }
        p.bayar = TPembayaranPOS(p.subtotal()).hasilBayar();
        QString nonota;
        try {
            nonota = SimpanPenjualanPOS(p, options(), con()).nonota;
        } catch (const EDatabaseError &e) {
            // Errors become one text row, so both runs can be compared the same way.
            return QStringList{QStringLiteral("error %1").arg(e.code())};
        } catch (const EArError &e) {
            return QStringList{QStringLiteral("error ") + e.message()};
        }
        QStringList rows;
        // T is left out so that the barter run's adjustment does not differ; the sale number is
        // replaced by N so that the two runs' rows compare without regard to the number each save
        // was given.
        for (const char *sql : {
                 "SELECT nourut, kodebarang, qty, idsatuan, hargapokok, konsinyasi FROM jualdetail ORDER BY nourut",
                 "SELECT kodebarang, idgudang, nourut, kodetransaksi, DATE(tanggal), stok_in, harga_in, stok_out, "
                 "harga_out, jenistransaksi, harga_saldo FROM kartu_stok WHERE kodebarang<>'T' "
                 "ORDER BY kodebarang, idgudang, nourut",
                 "SELECT * FROM kartu_stok_saldo WHERE kodebarang<>'T' ORDER BY kodebarang, idgudang",
                 "SELECT * FROM barang_hpp WHERE kodebarang<>'T' ORDER BY kodebarang, notrans",
                 "SELECT * FROM barang_hpp_pakai WHERE kodebarang<>'T' ORDER BY notranspakai, kodebarang, nourut",
                 "SELECT * FROM barang_hpp_minus WHERE kodebarang<>'T' ORDER BY kodebarang",
                 "SELECT * FROM stokakhir WHERE kodebarang<>'T' ORDER BY kodebarang, idgudang",
                 "SELECT kodebarang, hargapokok FROM barang WHERE kodebarang<>'T' ORDER BY kodebarang"}) {
            for (const QString &r : SqlRows(db, QString::fromLatin1(sql)))
                rows.append(QString(r).replace(nonota, QStringLiteral("N")));
            // Marks where each table's rows end, so rows cannot shift from one table into another.
            rows.append(QStringLiteral("--"));
        }
        return rows;
    };

    const QStringList withoutBarter = save(false);
    VERIFY_STOCK_INVARIANTS(db);
    if (out == u"error") {
        QVERIFY2(withoutBarter.first().startsWith(u"error"), qPrintable(withoutBarter.join(u'\n')));
    } else if (out.startsWith(u"error")) {
        QCOMPARE(withoutBarter, QStringList{out});
        QCOMPARE(SqlValue(db, QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("0"));
    } else {
        QStringList taken;
        for (const QString &r : SqlRows(db, QStringLiteral("SELECT kodebarang, stok_out FROM kartu_stok "
                                                           "WHERE jenistransaksi=1 ORDER BY kodebarang, nourut")))
            taken.append(r);
        QCOMPARE(taken.join(u' '), out);
    }
    const QStringList withBarter = save(true);
    VERIFY_STOCK_INVARIANTS(db);
    // With and without barter, the rows for the items sold must be identical.
    QCOMPARE(withoutBarter, withBarter);
}

void TestSimpanPenjualanPOS::twoRegistersSellTheLastPieces_data()
{
    QTest::addColumn<bool>("limit");     // selling without stock off
    QTest::addColumn<QString>("qty");    // of B (5 on hand) at each register
    QTest::addColumn<int>("saved");      // sales saved of the two
    QTest::addColumn<QString>("left");   // B's stock on hand afterwards
    QTest::newRow("3 and 3 of 5: the second refused") << true << "3" << 1 << "2.0000";
    QTest::newRow("2 and 2 of 5: both saved") << true << "2" << 2 << "1.0000";
    // Without the limit, 3 + 3 of 5 leaves −1.
    QTest::newRow("without the limit: both saved") << false << "3" << 2 << "-1.0000";
}

// Two registers, each on its own connection, save a sale of B released at
// the same moment, in several rounds: with the limit exactly the sales the
// stock covers are saved and the other is refused with the register's
// message; the stock never goes below 0.
void TestSimpanPenjualanPOS::twoRegistersSellTheLastPieces()
{
    QFETCH(bool, limit);
    QFETCH(QString, qty);
    QFETCH(int, saved);
    QFETCH(QString, left);
    TOpsiSimpanPOS o = options();
    o.batasStok = limit;
    const TPenjualanPOS p =
        oneLineSale(1, BarisKasir(1, QStringLiteral("B"), qty, 1, QStringLiteral("2000")));
    // Five rounds, because how the two saves interleave differs from run to run.
    for (int round = 0; round < 5; ++round) {
        init();
        // Neither save starts until both connections are open.
        std::latch start(2);
        QString error[2];
        int ok = 0;
        std::mutex m;
        std::thread registers[2];
        for (int i = 0; i < 2; ++i) {
            registers[i] = std::thread([&, i] {
                TArConnection c;
                const QString opened = ConnectToScratch(m_db, &c);
                // Arrives even when its connection failed, so the other thread is not left waiting
                // at the latch.
                start.arrive_and_wait();
                if (!opened.isEmpty()) {
                    error[i] = opened;
                    return;
                }
                try {
                    SimpanPenjualanPOS(p, o, &c);
                    // ok is shared by both threads, so it is counted under the mutex.
                    const std::lock_guard<std::mutex> g(m);
                    ++ok;
                } catch (const std::exception &e) {
                    error[i] = QString::fromUtf8(e.what());
                }
            });
        }
        for (std::thread &t : registers)
            t.join();
        QCOMPARE(ok, saved);
        QStringList errors;
        for (const QString &e : error) {
            if (!e.isEmpty())
                errors.append(e);
        }
        // The one refused save names item B in the register's message.
        QCOMPARE(errors, saved == 2 ? QStringList()
                                    : QStringList{PesanMelebihiStokKasir + QStringLiteral(" (Barang B)")});
        QCOMPARE(SqlValue(con()->database(), QStringLiteral("SELECT COUNT(*) FROM jual")), QString::number(saved));
        QCOMPARE(SqlValue(con()->database(),
                          QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='B' AND idgudang=1")),
                 left);
        VERIFY_STOCK_INVARIANTS(con()->database());
    }
}

void TestSimpanPenjualanPOS::stockLimitReadsWithTheLines_data()
{
    QTest::addColumn<QString>("lines");   // item qty unit; ...
    QTest::addColumn<QString>("refused"); // the item named, empty: saved
    QTest::newRow("a box and pieces within the stock") << "A 1 2; B 5 1" << QString();
    // A box of B is 12 pieces against 5 on hand; 1 box of A is 12 of A's 30.
    QTest::newRow("a box beyond the stock") << "A 1 1; B 1 2" << "Barang B";
    // 3 + 3 = 6 of B, read over both lines, exceeds the 5 on hand.
    QTest::newRow("one item on two lines beyond it") << "B 3 1; B 3 1" << "Barang B";
    // The service J counts against no stock, so all 5 B pieces can still be sold.
    QTest::newRow("a service beside the last pieces") << "J 4 1; B 5 1" << QString();
}

// The stock limit is checked on what the save's first read, which posts and
// locks the stock rows, brought back: with it the save sends no more round
// trips than without it, and refuses what the stock does not cover.
void TestSimpanPenjualanPOS::stockLimitReadsWithTheLines()
{
    QFETCH(QString, lines);
    QFETCH(QString, refused);
    // Only the header of the one-line sale is kept; its lines are replaced by the parsed ones.
    TPenjualanPOS p = oneLineSale(1, {});
    p.baris.clear();
    for (const QString &line : lines.split(QStringLiteral("; "))) {
        const QStringList f = line.split(u' ');
        p.baris.append(BarisKasir(int(p.baris.size()) + 1, f.at(0), f.at(1), f.at(2).toInt(), QStringLiteral("2000")));
    }
    p.bayar = TPembayaranPOS(p.subtotal()).hasilBayar();
    p.bayar.diterima = true;
    TOpsiSimpanPOS o = options();
    // Each run starts from init and counts the round trips of one save.
    const auto trips = [&](bool limit) {
        init();
        o.batasStok = limit;
        const qint64 before = con()->roundTrips();
        SimpanPenjualanPOS(p, o, con());
        return con()->roundTrips() - before;
    };
    const qint64 without = trips(false);
    if (refused.isEmpty()) {
        // Turning the limit on sends no extra round trips when the stock covers the sale.
        QCOMPARE(trips(true), without);
        return;
    }
    init();
    const QStringList before = snapshot();
    o.batasStok = true;
    try {
        SimpanPenjualanPOS(p, o, con());
        QFAIL("not refused");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), PesanMelebihiStokKasir + QStringLiteral(" (%1)").arg(refused));
    }
    // The refusal writes nothing.
    QCOMPARE(snapshot(), before);
}

QTEST_MAIN(TestSimpanPenjualanPOS)
#include "tst_simpanpenjualanpos.moc"
