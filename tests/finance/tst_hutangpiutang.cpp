/*
 * Checks the SQL behind the outstanding payables and receivables list, the reminder of invoices
 * due, the list of items under their stock limit and the list of lines about to expire. Each built
 * query is wrapped in a CONCAT_WS select, and its "|"-joined rows are compared with figures worked
 * out by hand. initTestCase opens one scratch retail database and takes today from the server's
 * CURDATE, so every fixture date and filter is an offset from the day the SQL itself sees. It then
 * seeds parties, invoices, settlements, items, stock and expiry layers with foreign-key checks
 * off. Every test only selects, so all data rows share that single fixture.
 */
#include "ArDB.h"
#include "ArSqlText.h"
#include "HutangPiutang.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"

#include <QTest>

// Registers NPelunasan with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(NPelunasan)

// The outstanding lists and the reminder over invoices due around today,
// items about their stock limit and lines about to expire. Every figure is
// worked out here from the fixture.
class TestHutangPiutang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void outstandingList_data();
    void outstandingList();
    void reminderDue_data();
    void reminderDue();
    void stockLimit_data();
    void stockLimit();
    void expiringLinesOnce();

private:
    // Each result row comes back as one string, which is why every query here folds its columns
    // into one with CONCAT_WS.
    QStringList rows(const TSqlText &sql) const { return SqlRows(m_db.db(), sql.text()); }
    void exec(const TSqlText &sql) const { m_db.exec(sql.text()); }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Today as the database server reports it, so the invoice offsets and the CURDATE-dated
    // payment and receipt fall on the same day whatever the client's clock says.
    QDate m_hari;
};

namespace {

// Invoices around today; the purchase has 100 freight on X1. Day offsets
// from today: X1 due -1, X2 due +1, X3 due -10 settled in full, X4 cash
// due -1, X5 due +2, X6 of party 2 due -3.
void isiFaktur(const ScratchDatabase &db, const QDate &hari)
{
    // d(-1) gives the SQL date of yesterday; every date of the invoices is such an offset from
    // m_hari.
    const auto d = [&](int days) { return SqlDate(hari.addDays(days)); };
    // The same six invoices go into beli and then jual, so both sides share numbers, dates and
    // amounts. A purchase also carries freight, 100 on X1 and 0 (from nol) on the rest, which is
    // why the payable X1 totals 1100 while the receivable X1 totals 1000.
    for (const bool beli : {true, false}) {
        // The column list is left open so the shared tail "tanggal,jatuhtempo,..." completes it;
        // for a sale the first value X1 lands in nonota and N1 in nofaktur, the other way round
        // from a purchase.
        const TSqlText tabel = beli ? TSqlText("beli (nofaktur,nonota,idsupplier,biayaangkut,")
                                    : TSqlText("jual (nonota,nofaktur,idpelanggan,");
        const TSqlText angkut = beli ? TSqlText("100,") : TSqlText();
        const TSqlText nol = beli ? TSqlText("0,") : TSqlText();
        // %3 and %4 are forty days back and yesterday (X1, X4); %6 and %7 five days back and
        // tomorrow (X2); %8 and %9 thirty and ten days back (X3); %10 is in two days (X5) and %11
        // three days back (X6). %2 and %5 add the freight value only for purchases. X4 alone has
        // idtermin 1, the cash invoice none of the lists shows.
        db.exec(SqlFormat("INSERT INTO %1tanggal,jatuhtempo,idtermin,subtotal,disknominal,disknilai,diskabcnominal,"
                          "pajaknominal,posting) VALUES "
                          "('X1','N1',1,%2%3,%4,2,1000,0,0,0,0,1),('X2','N2',1,%5%6,%7,2,500,0,0,0,0,1),"
                          "('X3','N3',1,%5%8,%9,2,300,0,0,0,0,1),('X4','N4',1,%5%3,%4,1,700,0,0,0,0,1),"
                          "('X5','N5',1,%5%6,%10,2,250,50,0,0,20,1),('X6','N6',2,%5%8,%11,2,900,0,0,0,0,1)",
                          {tabel, angkut, d(-40), d(-1), nol, d(-5), d(1), d(-30), d(-10), d(2), d(-3)})
                    .text());
    }
    // Payment B1 settles X3's 300 in full and 400 of X1, leaving the 700 that the payable X1 shows
    // as remaining.
    db.exec(QStringLiteral("INSERT INTO pembayaran (idpembayaran,tanggal,idsupplier,posting) VALUES ('B1',CURDATE(),1,1)"));
    db.exec(QStringLiteral("INSERT INTO pembayaran_penyelesaian (idpembayaran,nourut,nofaktur,saldo,bayar,sisa) "
                           "VALUES ('B1',1,'X3',300,300,0),('B1',2,'X1',400,400,700)"));
    // Receipt T1 does the same on the sales side, leaving 600 of the receivable X1's 1000.
    db.exec(QStringLiteral("INSERT INTO penerimaan (idpenerimaan,tanggal,idpelanggan,posting) VALUES ('T1',CURDATE(),1,1)"));
    db.exec(QStringLiteral("INSERT INTO penerimaan_penyelesaian (idpenerimaan,nourut,nonota,saldo,bayar,sisa) "
                           "VALUES ('T1',1,'X3',300,300,0),('T1',2,'X1',400,400,600)"));
}

} // namespace

void TestHutangPiutang::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // CURDATE comes back as an ISO date string; a failed parse would shift every offset, so it is
    // checked before any row is written.
    m_hari = QDate::fromString(SqlValue(m_db.db(), QStringLiteral("SELECT CURDATE()")), Qt::ISODate);
    QVERIFY(m_hari.isValid());
    // Foreign-key checks are off for this session so the invoices, stock and layers can go in
    // without every row they refer to.
    m_db.exec(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS=0"));
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier,nama) VALUES (1,'Satu'),(2,'Dua')"));
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan,nama,noktp) VALUES (1,'Satu','K1'),(2,'Dua','K2')"));
    isiFaktur(m_db, m_hari);
    // Items: K1 limit 10 with 2+3 in two warehouses, K2 limit 10 with 10,
    // K3 no limit with -1, K4 no limit with 3, K5 closed, K6 limit 1 and no
    // stock row at all.
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang,kode,nama,limitstok,tutup) VALUES "
                             "('K1','K1','Apel',10,0),('K2','K2','Beras',10,0),('K3','K3','Cabai',0,0),"
                             "('K4','K4','Duku',0,0),('K5','K5','Emping',10,1),('K6','K6','Fanta',1,0)"));
    // K1's two warehouse rows, 2 and 3, are summed to the 5 the stock-limit list shows; K6 has no
    // row and reads 0 there.
    m_db.exec(QStringLiteral("INSERT INTO stokakhir (kodebarang,idgudang,stok) VALUES ('K1',1,2),('K1',2,3),"
                             "('K2',1,10),('K3',1,-1),('K4',1,3),('K5',1,0)"));
    // Purchase P1: K1 expires in 10 days, K2 in 10 days but its layer is
    // used up, K3 in 60 days, K4 expired 5 days ago; stock-taking S1: K6
    // tomorrow. P1 has four open layers, two of them K1's.
    const auto d = [&](int days) { return SqlDate(m_hari.addDays(days)); };
    exec(SqlFormat("INSERT INTO beli (nofaktur,tanggal,idtermin,idsupplier) VALUES ('P1',%1,1,1)", {d(-20)}));
    // The four P1 lines share three dates: %1 is ten days on (K1, K2), %2 sixty days on (K3), %3
    // five days back (K4).
    exec(SqlFormat("INSERT INTO belidetail (nofaktur,nourut,kodebarang,namabarang,qty,kadaluarsa) VALUES "
                   "('P1',1,'K1','Apel',5,%1),('P1',2,'K2','Beras',5,%1),('P1',3,'K3','Cabai',5,%2),"
                   "('P1',4,'K4','Duku',5,%3)",
                   {d(10), d(60), d(-5)}));
    exec(SqlFormat("INSERT INTO stoktaking (nostoktaking,tanggal) VALUES ('S1',%1)", {d(-2)}));
    exec(SqlFormat("INSERT INTO stoktaking_detail (nostoktaking,nourut,kodebarang,idgudang,namabarang,qty,kadaluarsa) "
                   "VALUES ('S1',1,'K6',1,'Fanta',2,%1)",
                   {d(1)}));
    // These layer rows decide which expiry lines are still live. K2's layer has habis 1, which
    // keeps K2 out of the expiring list although its line expires in ten days. S1's layer brings
    // in the stock-taking's K6.
    m_db.exec(QStringLiteral("INSERT INTO barang_hpp (notrans,kodebarang,idgudang,habis) VALUES ('P1','K1',1,0),"
                             "('P1','K1',2,0),('P1','K2',1,1),('P1','K3',1,0),('P1','K4',1,0),('S1','K6',1,0)"));
}

void TestHutangPiutang::outstandingList_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::addColumn<bool>("gunakanTanggal");
    QTest::addColumn<bool>("semua");
    QTest::addColumn<QVariant>("pihak");
    QTest::addColumn<bool>("lunas");
    QTest::addColumn<QStringList>("expected");
    // faktur|total|terbayar|sisa|bataswaktulengkap; X1 of a purchase owes its
    // freight; X5 is 250-50+20.
    const QStringList hutang{"X3|300|300|0|", "X6|900|0|900|+3", "X1|1100|400|700|+1", "X2|500|0|500|-1",
                             "X5|220|0|220|-2"};
    // With tampilkanLunas off the settled X3 drops out, and the cash X4 is never listed. That
    // leaves X6, X1, X2, X5 in due-date order: three days back, yesterday, tomorrow, in two days.
    // The last field counts days past due: +3 for X6, -1 for X2, empty for the settled X3.
    QTest::newRow("payables, all") << NPelunasan::Hutang << false << true << QVariant() << false
                                   << QStringList{hutang[1], hutang[2], hutang[3], hutang[4]};
    // With tampilkanLunas on, X3 comes first, being due ten days back, with nothing remaining.
    QTest::newRow("payables with the settled") << NPelunasan::Hutang << false << true << QVariant() << true << hutang;
    // Party 1 only, so X6 of party 2 drops out; the receivable X1 owes 1000 less the receipt's
    // 400.
    QTest::newRow("receivables of party 1") << NPelunasan::Piutang << false << false << QVariant(1) << false
                                            << QStringList{"X1|1000|400|600|+1", "X2|500|0|500|-1",
                                                           "X5|220|0|220|-2"};
    // Neither all parties nor one chosen gives an empty list rather than every party's invoices.
    QTest::newRow("no party chosen") << NPelunasan::Piutang << false << false << QVariant() << false << QStringList{};
    // Invoice dates (not due dates) within the last week: X2, X5.
    QTest::newRow("by invoice date") << NPelunasan::Hutang << true << true << QVariant() << false
                                     << QStringList{hutang[3], hutang[4]};
}

void TestHutangPiutang::outstandingList()
{
    QFETCH(NPelunasan, jenis);
    QFETCH(bool, gunakanTanggal);
    QFETCH(bool, semua);
    QFETCH(QVariant, pihak);
    QFETCH(bool, lunas);
    QFETCH(QStringList, expected);
    TFilterHutang f;
    f.jenis = jenis;
    f.gunakanTanggal = gunakanTanggal;
    // The window counts only when gunakanTanggal is set: the last seven days up to today. X2 and
    // X5, invoiced five days back, fall in; X1, forty days back, does not.
    f.dari = m_hari.addDays(-7);
    f.sampai = m_hari;
    f.semuaPihak = semua;
    f.idpihak = pihak;
    f.tampilkanLunas = lunas;
    // Purchases and sales name their invoice and their remaining amount by different columns, so
    // the outer select picks them per side.
    const TSqlText kunci = jenis == NPelunasan::Hutang ? TSqlText("nofaktur") : TSqlText("nonota");
    const TSqlText sisa = jenis == NPelunasan::Hutang ? TSqlText("sisaHutang") : TSqlText("sisapiutang");
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',%1,CAST(total AS DOUBLE),CAST(terbayar AS DOUBLE),"
                            "CAST(%2 AS DOUBLE),bataswaktulengkap) FROM (%3) l ORDER BY l.jatuhtempo",
                            {kunci, sisa, SqlDataHutang(f)})),
             expected);
}

void TestHutangPiutang::reminderDue_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::addColumn<int>("lama");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("total");
    // Due before today + lama days, with something open; never the cash one.
    QTest::newRow("payables, 0 days") << NPelunasan::Hutang << 0 << QStringList{"X6|Dua|900|+3", "X1|Satu|700|+1"}
                                      << "1600";
    // Due strictly before today + lama. With 0 days that is X6 (-3) and X1 (-1), not the cash X4
    // or the settled X3: 900 + 700 = 1600. With 3 days X2 (+1) and X5 (+2) join: 1600 + 500 + 220
    // = 2320.
    QTest::newRow("payables, 3 days")
        << NPelunasan::Hutang << 3 << QStringList{"X6|Dua|900|+3", "X1|Satu|700|+1", "X2|Satu|500|-1", "X5|Satu|220|-2"}
        << "2320";
    // With 2 days X5, due exactly at the limit, stays out: 900 + 600 + 500 = 2000, the receivable
    // X1 owing 600.
    QTest::newRow("receivables, 2 days") << NPelunasan::Piutang << 2
                                         << QStringList{"X6|Dua|900|+3", "X1|Satu|600|+1", "X2|Satu|500|-1"} << "2000";
}

void TestHutangPiutang::reminderDue()
{
    QFETCH(NPelunasan, jenis);
    QFETCH(int, lama);
    QFETCH(QStringList, expected);
    QFETCH(QString, total);
    // The reminder's limit date; lama 3 makes it three days after today.
    const QDate batas = m_hari.addDays(lama);
    const TSqlText kunci = jenis == NPelunasan::Hutang ? TSqlText("nofaktur") : TSqlText("nonota");
    const TSqlText nama = jenis == NPelunasan::Hutang ? TSqlText("namasupplier") : TSqlText("namapelanggan");
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',%1,%2,CAST(sisaHutang AS DOUBLE),bataswaktu) FROM (%3) r ORDER BY r.jatuhtempo",
                            {kunci, nama, SqlReminderHutang(jenis, batas)})),
             expected);
    // SqlTotalReminder's single figure must equal the sum of the remaining amounts just listed.
    QCOMPARE(rows(SqlFormat("SELECT CAST((%1) AS DOUBLE)", {SqlTotalReminder(jenis, batas)})), QStringList{total});
}

void TestHutangPiutang::stockLimit_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("expected");
    // Each item once: its own limit, else the setting's.
    QTest::newRow("no setting") << "0" << QStringList{"K1|5", "K3|-1", "K6|0"};
    // Without a setting: K1 (5 under its own 10), K3 (-1 under 0), and K6 with no stock row read
    // as 0 under its limit 1. K2, at exactly its limit 10, stays out. K4's stock of 3 needs the
    // setting 5 to appear, and the closed K5 never does.
    QTest::newRow("setting 5") << "5" << QStringList{"K1|5", "K3|-1", "K4|3", "K6|0"};
}

void TestHutangPiutang::stockLimit()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, expected);
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',kode,CAST(totalstok AS DOUBLE)) FROM (%1) s ORDER BY kode",
                            {SqlStokLimit(TDecimal::fromString(setting))})),
             expected);
}

// Rows come in expiry order. tanggal is the date of the document the layer came from (P1 twenty
// days back, S1 two days back), and harisebelumexp counts the days left, negative once expired, as
// K4's -5 shows.
void TestHutangPiutang::expiringLinesOnce()
{
    // K1 once although P1 has four open layers, two of them its own; K2's goods are gone; K3 is
    // far off; the expired K4 is shown; the stock-taking's K6 too.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',kode,tanggal,kadaluarsa,harisebelumexp) FROM (%1) x ORDER BY x.kadaluarsa",
                            {SqlBarangKadaluarsa()})),
             (QStringList{QStringLiteral("K4|%1|%2|-5").arg(m_hari.addDays(-20).toString(Qt::ISODate),
                                                            m_hari.addDays(-5).toString(Qt::ISODate)),
                          QStringLiteral("K6|%1|%2|1").arg(m_hari.addDays(-2).toString(Qt::ISODate),
                                                           m_hari.addDays(1).toString(Qt::ISODate)),
                          QStringLiteral("K1|%1|%2|10").arg(m_hari.addDays(-20).toString(Qt::ISODate),
                                                           m_hari.addDays(10).toString(Qt::ISODate))}));
}

QTEST_MAIN(TestHutangPiutang)
#include "tst_hutangpiutang.moc"
