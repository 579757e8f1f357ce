#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "DataJual.h"
#include "KasirFixture.h"
#include "LapKasir.h"
#include "PenjualanBarang.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TypeUnit.h"

#include <QTest>

// Shift closes of the cash register against a real database.
class TestLapKasir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void closesOfTwoCashiersOnOneDay();
    void invoiceFallsIntoOneClose_data();
    void invoiceFallsIntoOneClose();
    void aReceiverIsRequired();
    void anIdTakenMeanwhileRunsTheSaveAgain();
    void todaysCloseIsShownAgain();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    // A sale of the user: "hh:mm:ss", jenisbayar, term, total, paid, change.
    void sale(const QString &no, int iduser, const QString &waktu, const QString &jenis, int termin,
              const QString &total, const QString &bayar, const QString &kembalian) const;
    QString figures(const TLapKasir &l) const;
    QDateTime at(const QString &waktu) const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
};

void TestLapKasir::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("J"), QStringLiteral("0"), QStringLiteral("Jasa"));
}

void TestLapKasir::init()
{
    for (const char *t : {"jualdetail", "jualstaff", "kartu_stok", "jual", "lapkasir"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    con()->setBeforeStatement({});
}

QDateTime TestLapKasir::at(const QString &waktu) const
{
    return QDateTime(QDate(2026, 3, 10), QTime::fromString(waktu, QStringLiteral("HH:mm:ss")));
}

void TestLapKasir::sale(const QString &no, int iduser, const QString &waktu, const QString &jenis, int termin,
                        const QString &total, const QString &bayar, const QString &kembalian) const
{
    // Discounts of 1,000, 500 and 500 and a tax of 2,000 on the subtotal:
    // the credit sum, which takes each of them, is the subtotal again.
    const QString tanggal = waktu.contains(u' ') ? waktu : QStringLiteral("2026-03-10 ") + waktu;
    m_db.exec(QStringLiteral(
                  "INSERT INTO jual (nonota, tanggal, iduser, idkaryawan, idpelanggan, idtermin, subtotal, disknominal, "
                  "disknilai, pajaknominal, diskabcnominal, pembulatan, bayar, kembalian, jenisbayar, posting, dari) "
                  "VALUES ('%1','%2',%3,%3,1,%4,%5,1000,500,2000,500,0,%6,%7,'%8',1,1)")
                  .arg(no, tanggal).arg(iduser).arg(termin).arg(total, bayar, kembalian, jenis));
}

QString TestLapKasir::figures(const TLapKasir &l) const
{
    return QStringList{l.saldosebelumcash.toSql(),    l.saldosebelumnoncash.toSql(), l.saldosebelumpiutang.toSql(),
                       l.saldocash.toSql(),           l.saldononcash.toSql(),        l.saldopiutang.toSql(),
                       l.saldosebenarnya.toSql()}
        .join(u'|');
}

void TestLapKasir::closesOfTwoCashiersOnOneDay()
{
    // Ani (user 1): a cash sale at midnight (10,000 paid with 20,000), a
    // non-cash one of 15,000, a credit sale of 30,000 (its subtotal 30,000
    // less 1,000, 500 and 500 plus 2,000 tax), then 7,000 cash in the
    // afternoon; one sale the day before, one after her second close.
    sale("A0", 1, "2026-03-09 23:59:59", "cash", 1, "1000", "1000", "0");
    sale("A1", 1, "00:00:00", "cash", 1, "10000", "20000", "10000");
    sale("A2", 1, "08:00:00", "non cash", 1, "15000", "15000", "0");
    sale("A3", 1, "09:00:00", "cash", 2, "30000", "0", "0");
    sale("A4", 1, "13:00:00", "cash", 1, "7000", "10000", "3000");
    sale("A6", 1, "19:00:00", "cash", 1, "4000", "4000", "0");
    // Sari (user 2): 5,000 cash, 8,000 non-cash, 1,000 cash after her close.
    sale("S1", 2, "10:00:00", "cash", 1, "5000", "5000", "0");
    sale("S2", 2, "14:00:00", "non cash", 1, "8000", "8000", "0");
    sale("S3", 2, "15:00:01", "cash", 1, "1000", "1000", "0");

    // Ani closes at noon: nothing before; cash 10,000 - 0 of the credit sale.
    TLapKasir ani1 = LapKasirBaru(1, at("12:00:00"), con());
    QCOMPARE(figures(ani1), QStringLiteral("0|0|0|10000|15000|30000|10000"));
    // While she enters it, a sale of 2,000 cash at 12:00:00 is saved: it
    // belongs to this close, whose takings are worked out again, and the
    // cash handed over with them.
    sale("A5", 1, "12:00:00", "cash", 1, "2000", "2000", "0");
    ani1.userdiberi = 2;
    QCOMPARE(SimpanLapKasir(ani1, con()), 1);
    QCOMPARE(figures(ani1), QStringLiteral("0|0|0|12000|15000|30000|12000"));

    // Sari at 15:00: all her sales of the day; the balances of Ani's close.
    TLapKasir sari = LapKasirBaru(2, at("15:00:00"), con());
    QCOMPARE(figures(sari), QStringLiteral("12000|15000|30000|5000|8000|0|17000"));
    sari.userdiberi = 1;
    sari.saldosebenarnya = TDecimal(14500);
    QCOMPARE(SimpanLapKasir(sari, con()), 2);

    // Ani's second close: only what came after her first one.
    TLapKasir ani2 = LapKasirBaru(1, at("18:00:00"), con());
    QCOMPARE(figures(ani2), QStringLiteral("14500|8000|0|7000|0|0|21500"));
    ani2.userdiberi = 2;
    QCOMPARE(SimpanLapKasir(ani2, con()), 3);

    QCOMPARE(SqlRows(m_db.db(), QStringLiteral(
                 "SELECT id, iduser, tanggal, saldosebelumcash, saldocash, saldononcash, saldopiutang, saldosebenarnya, "
                 "userdiberi FROM lapkasir ORDER BY id")),
             (QStringList{"1|1|2026-03-10 12:00:00|0.0000|12000.0000|15000.0000|30000.0000|12000.0000|2",
                          "2|2|2026-03-10 15:00:00|12000.0000|5000.0000|8000.0000|0.0000|14500.0000|1",
                          "3|1|2026-03-10 18:00:00|14500.0000|7000.0000|0.0000|0.0000|21500.0000|2"}));

    // Saved again, a close keeps its own sales.
    SimpanLapKasir(ani1, con());
    QCOMPARE(figures(ani1), QStringLiteral("0|0|0|12000|15000|30000|12000"));
}

void TestLapKasir::invoiceFallsIntoOneClose_data()
{
    // Events in time order: C a close of Ani, S her credit invoice of
    // 2,000 saved, E the invoice unposted and saved again unchanged; then
    // "Tempo (Piutang)" of each close.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("piutang");
    QTest::newRow("saved between two closes") << "C10:00 S14:00 C18:00" << "0|2000";
    QTest::newRow("saved before the first close") << "S09:00 C10:00 C18:00" << "2000|0";
    QTest::newRow("edited after its close keeps its time") << "C10:00 S14:00 C18:00 E19:00 C20:00" << "0|2000|0";
    QTest::newRow("edited before its close") << "S09:00 E09:30 C10:00 C18:00" << "2000|0";
}

// An invoice keeps the server's time of its first save on its day, so it
// counts in exactly one close of its cashier.
void TestLapKasir::invoiceFallsIntoOneClose()
{
    QFETCH(QString, events);
    QFETCH(QString, piutang);
    TPenjualanBarang d;
    d.adaFaktur = false;
    d.tanggal = d.jatuhtempo = at("00:00:00").date();
    d.idkaryawan = d.idgudang = d.iduser = d.idpelanggan = 1;
    d.idtermin = 2;
    TBarisJual j;
    j.kodebarang = j.kode = QStringLiteral("J");
    j.grup = QStringLiteral("Jasa");
    j.qty = 1;
    j.idsatuan = 1;
    j.hargajual = 2000;
    d.baris = {j};
    QStringList closes;
    for (const QString &e : events.split(u' ')) {
        const QDateTime t = at(e.mid(1) + QStringLiteral(":00"));
        if (e.startsWith(u'C')) {
            TLapKasir l = LapKasirBaru(1, t, con());
            l.userdiberi = 2;
            SimpanLapKasir(l, con());
            closes.append(QString::number(l.saldopiutang.toInt64()));
            continue;
        }
        // The save reads the server's clock.
        con()->exec(SqlFormat("SET timestamp=UNIX_TIMESTAMP(%1)", {SqlDateTime(t)}));
        if (e.startsWith(u'E'))
            UnpostJual(d.nonota, con());
        d.nonota = SimpanJual(d, {}, con()).nonota;
        con()->exec(TSqlText("SET timestamp=DEFAULT"));
    }
    QCOMPARE(closes.join(u'|'), piutang);
}

void TestLapKasir::aReceiverIsRequired()
{
    TLapKasir l = LapKasirBaru(1, at("12:00:00"), con());
    try {
        SimpanLapKasir(l, con());
        QFAIL("saved without a receiver");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Diberikan kepada harus diisi"));
    }
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM lapkasir")), QStringList{"0"});
}

void TestLapKasir::anIdTakenMeanwhileRunsTheSaveAgain()
{
    TLapKasir l = LapKasirBaru(1, at("12:00:00"), con());
    l.userdiberi = 2;
    bool taken = false;
    con()->setBeforeStatement([&](const QString &sql) {
        if (!taken && sql.startsWith(u"INSERT INTO lapkasir")) {
            taken = true;
            m_db.exec(QStringLiteral("INSERT INTO lapkasir (id, iduser, tanggal, saldocash, userdiberi) "
                                     "VALUES (1,2,'2026-03-10 11:00:00',99,1)"));
        }
    });
    QCOMPARE(SimpanLapKasir(l, con()), 2);
    con()->setBeforeStatement({});
    // The other workstation's close is not overwritten.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT id, iduser, saldocash FROM lapkasir ORDER BY id")),
             (QStringList{"1|2|99.0000", "2|1|0.0000"}));
}

void TestLapKasir::todaysCloseIsShownAgain()
{
    // Found only while more than one close before now belongs to users
    // other than its receiver.
    m_db.exec(QStringLiteral("INSERT INTO lapkasir (id, iduser, tanggal, saldocash, saldosebenarnya, userdiberi) VALUES "
                             "(1,1,NOW()-INTERVAL 2 SECOND,500,600,2)"));
    QVERIFY(!MuatLapKasir(1, con()));
    m_db.exec(QStringLiteral("INSERT INTO lapkasir (id, iduser, tanggal, userdiberi) VALUES "
                             "(2,1,NOW()-INTERVAL 3 SECOND,2)"));
    const std::optional<TLapKasir> l = MuatLapKasir(1, con());
    QVERIFY(l);
    QCOMPARE(l->id.toInt(), 1);
    QCOMPARE(l->saldocash, TDecimal(500));
    QCOMPARE(l->saldosebenarnya, TDecimal(600));
    QCOMPARE(l->userdiberi.toInt(), 2);
    QCOMPARE(l->namauserdiberi, QStringLiteral("Sari Kasir"));
    QVERIFY(!MuatLapKasir(2, con()));
}

QTEST_GUILESS_MAIN(TestLapKasir)
#include "tst_lapkasir.moc"
