/*
 * Tests TulisKartuPenukaran and HapusKartuPenukaran, which write and remove the stock-card rows of
 * an exchange's return phase, replacement phase or both, for either party. Exchanges are inserted
 * directly into the header and line tables by tulis, so only the card functions are exercised.
 * kartu reads rows back with line number, date and harga_saldo. Calls must run inside a
 * TArTransaction: an already written phase is refused, a call outside a transaction throws, and
 * the stock state kept by StockDocs must not change.
 */
#include "ArConnection.h"
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "PenukaranStok.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using L = StockDocs::Line;

// Table and key-column names of one party, so tulis and the tests can build the same SQL for
// either.
struct TPihak
{
    NPihakPenukaran pihak;
    const char *header;
    const char *kunci;
};

TPihak pihakUji(NPihakPenukaran pihak)
{
    return pihak == ppPelanggan ? TPihak{pihak, "penukaran_pelanggan", "nopenukaranpelanggan"}
                                : TPihak{pihak, "penukaran_supplier", "nopenukaransupplier"};
}

} // namespace

// The phases of both exchanges on the stock card, through the shared
// machinery of src/stock.
class TestPenukaranStok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void phasesWriteAndTakeBackTheirOwnRows_data();
    void phasesWriteAndTakeBackTheirOwnRows();
    void aPhaseIsNeverWrittenTwice();
    void runsOnlyInsideATransaction();

private:
    // An exchange: returned A (2 PCS at 5) into warehouse 3, replacement B
    // (1 BOX of 12 at 120) out of warehouse 1.
    void tulis(const TPihak &p, const QString &nomor);
    QStringList kartu(const QString &nomor);

    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

void TestPenukaranStok::initTestCase()
{
    STOCK_OPEN(m_db, &m_con, m_docs);
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("5"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("10"));
}

void TestPenukaranStok::init()
{
    m_docs.clear();
    for (const char *t : {"penukaran_pelanggan", "penukaran_supplier"})
        m_con.exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
}

// Inserts a posted exchange with both phases ticked, returned date 2026-01-05 and replacement date
// 2026-01-07, through string-built SQL with the number pasted in.
void TestPenukaranStok::tulis(const TPihak &p, const QString &nomor)
{
    const QString h = QLatin1String(p.header), k = QLatin1String(p.kunci);
    m_con.exec(QStringLiteral("INSERT INTO %1 (%2, pengembalian, tglpengembalian, penukaran, tglpenukaran, "
                              "idgudangbs, idgudangstandart, posting) VALUES ('%3',1,'2026-01-05',1,'2026-01-07',3,1,1)")
                   .arg(h, k, nomor));
    m_con.exec(QStringLiteral("INSERT INTO %1_bs (%2, kodebarang, nourut, idsatuan, qty, harga) VALUES ('%3','A',1,1,2,5)")
                   .arg(h, k, nomor));
    // Unit 2 is the BOX of the description above: qty 1 at 120 is carried on the card as 12 base
    // units at 10 each.
    m_con.exec(QStringLiteral("INSERT INTO %1_standart (%2, kodebarang, nourut, idsatuan, qty, harga) "
                              "VALUES ('%3','B',1,2,1,120)").arg(h, k, nomor));
}

// The first five columns are compared as text and the amounts through TDecimal::toSql, so e.g.
// "-120" compares regardless of stored scale.
QStringList TestPenukaranStok::kartu(const QString &nomor)
{
    QStringList out;
    QSqlQuery q = m_con.query(QStringLiteral(
        "SELECT jenistransaksi, kodebarang, idgudang, nourut, DATE(tanggal), stok_in, harga_in, stok_out, "
        "harga_out, harga_saldo FROM kartu_stok WHERE kodetransaksi='%1' ORDER BY jenistransaksi").arg(nomor));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 10; ++i)
            row.append(i < 5 ? q.value(i).toString() : TDecimal::fromVariant(q.value(i)).toSql());
        out.append(row.join(u' '));
    }
    return out;
}

void TestPenukaranStok::phasesWriteAndTakeBackTheirOwnRows_data()
{
    // The party travels as an int and is cast back at 506; this file registers no meta-type for
    // the enum.
    QTest::addColumn<int>("pihak");
    QTest::addColumn<QString>("kembali"); // the return phase's row
    QTest::addColumn<QString>("tukar");   // the replacement phase's row
    // Customer: the damaged goods come in, the replacement goes out; supplier
    // the other way. The BOX line is carried in base units.
    QTest::newRow("pelanggan") << int(ppPelanggan) << "9 A 3 2 2026-01-05 2 5 0 0 10"
                               << "10 B 1 2 2026-01-07 0 0 12 10 -120";
    QTest::newRow("supplier") << int(ppSupplier) << "7 A 3 2 2026-01-05 0 0 2 5 -10"
                              << "8 B 1 2 2026-01-07 12 10 0 0 120";
}

void TestPenukaranStok::phasesWriteAndTakeBackTheirOwnRows()
{
    QFETCH(int, pihak);
    QFETCH(QString, kembali);
    QFETCH(QString, tukar);
    const TPihak p = pihakUji(NPihakPenukaran(pihak));
    // Earlier movements of A in warehouse 3: the exchange's row follows them.
    m_docs.adjustment(QDate(2026, 1, 1), {L{"A", "4", {}, 1, 3}, L{"B", "1", {}, 1, 1}});
    // Snapshot taken after the adjustment, so the later comparisons show the card functions change
    // nothing but the card.
    const QStringList sebelum = m_docs.state();
    tulis(p, QStringLiteral("PX1"));

    // The card functions refuse to run without a transaction, so each step opens and commits its
    // own.
    auto jalan = [&](auto f) {
        TArTransaction tx(&m_con);
        f();
        tx.commit();
    };
    jalan([&] { TulisKartuPenukaran(p.pihak, QStringLiteral("PX1"), fpPengembalian, &m_con); });
    QCOMPARE(kartu(QStringLiteral("PX1")), QStringList{kembali});
    jalan([&] { TulisKartuPenukaran(p.pihak, QStringLiteral("PX1"), fpPenukaran, &m_con); });
    QCOMPARE(kartu(QStringLiteral("PX1")), (QStringList{kembali, tukar}));
    // Nothing but the card: stock on hand, layers and costs stay.
    QCOMPARE(m_docs.state(), sebelum);

    // One phase taken back leaves the other; written again it is the same.
    jalan([&] { HapusKartuPenukaran(p.pihak, QStringLiteral("PX1"), fpPengembalian, &m_con); });
    QCOMPARE(kartu(QStringLiteral("PX1")), QStringList{tukar});
    jalan([&] { TulisKartuPenukaran(p.pihak, QStringLiteral("PX1"), fpPengembalian, &m_con); });
    QCOMPARE(kartu(QStringLiteral("PX1")), (QStringList{kembali, tukar}));
    jalan([&] { HapusKartuPenukaran(p.pihak, QStringLiteral("PX1"), fpSemua, &m_con); });
    QVERIFY(kartu(QStringLiteral("PX1")).isEmpty());
    jalan([&] { TulisKartuPenukaran(p.pihak, QStringLiteral("PX1"), fpSemua, &m_con); });
    QCOMPARE(kartu(QStringLiteral("PX1")), (QStringList{kembali, tukar}));
    QCOMPARE(m_docs.state(), sebelum);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestPenukaranStok::aPhaseIsNeverWrittenTwice()
{
    for (NPihakPenukaran pihak : {ppPelanggan, ppSupplier}) {
        const TPihak p = pihakUji(pihak);
        const QString nomor = pihak == ppPelanggan ? QStringLiteral("PX2") : QStringLiteral("PX3");
        tulis(p, nomor);
        {
            TArTransaction tx(&m_con);
            TulisKartuPenukaran(pihak, nomor, fpPengembalian, &m_con);
            tx.commit();
        }
        // With the return phase on the card, writing it again, alone or within all phases, must
        // throw; the transaction is left uncommitted and the card keeps its one row.
        for (int fase : {int(fpPengembalian), int(fpSemua)}) {
            TArTransaction tx(&m_con);
            QVERIFY_THROWS_EXCEPTION(EArError, TulisKartuPenukaran(pihak, nomor, fase, &m_con));
        }
        QCOMPARE(kartu(nomor).size(), 1);
    }
}

void TestPenukaranStok::runsOnlyInsideATransaction()
{
    tulis(pihakUji(ppPelanggan), QStringLiteral("PX3"));
    // No transaction is open here, so the call throws and writes no card row.
    QVERIFY_THROWS_EXCEPTION(EArError, TulisKartuPenukaran(ppPelanggan, QStringLiteral("PX3"), fpSemua, &m_con));
    QVERIFY(kartu(QStringLiteral("PX3")).isEmpty());
}

QTEST_GUILESS_MAIN(TestPenukaranStok)
#include "tst_penukaranstok.moc"
