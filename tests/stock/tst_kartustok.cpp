/*
 * Checks the stock card queries against documents posted once in initTestCase. SqlDaftarKartuStok
 * lists each movement in a date range along with the opening balance of its item and warehouse.
 * SqlLaporanKartuStok sums opening, in, out and closing per item and warehouse. rows() turns a
 * query into one space-joined string per row, so each case compares plain string lists.
 */
#include "ArConnection.h"
#include "KartuStok.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// A day of January 2026, the month that every document and filter here uses.
QDate d(int day)
{
    return QDate(2026, 1, day);
}

using L = StockDocs::Line;

} // namespace

// The stock card's queries against documents posted through the engine.
class TestKartuStok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsTheRangeWithItsOpeningBalance_data();
    void listsTheRangeWithItsOpeningBalance();
    void balancesPerItemAndWarehouse();

private:
    QStringList rows(const TSqlText &sql, const QStringList &columns);

    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

void TestKartuStok::initTestCase()
{
    STOCK_OPEN(m_db, &m_con, m_docs);
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("9"));
    // The trailing comments give each document's number; the opening balances in the cases below
    // are worked out from them.
    m_docs.adjustment(d(1), {L{"A", "10"}, L{"B", "2"}});          // ST0001
    m_docs.purchase(d(3), 1, {L{"A", "5", "6"}});                  // BL0002
    // One document that moves A in two warehouses: -2 in warehouse 1 and +4 in warehouse 2.
    m_docs.adjustment(d(5), {L{"A", "-2"}, L{"A", "4", {}, 1, 2}}); // ST0003
    m_docs.sale(d(5), 1, {L{"A", "1"}});                           // JL0004, at 10:15
    m_docs.transfer(d(6), 1, 2, {L{"A", "3"}});                    // MT0005
}

QStringList TestKartuStok::rows(const TSqlText &sql, const QStringList &columns)
{
    QStringList out;
    QSqlQuery q = m_con.query(sql);
    while (q.next()) {
        QStringList row;
        // stok_in, stok_out, stokawal, stokakhir and stok all match the prefix; the other columns
        // go out as plain text.
        for (const QString &c : columns) {
            // Quantities without their trailing zeros.
            row.append(c.startsWith(QLatin1String("stok")) ? TDecimal::fromVariant(q.value(c)).toSql()
                                                           : q.value(c).toString());
        }
        out.append(row.join(u' '));
    }
    return out;
}

void TestKartuStok::listsTheRangeWithItsOpeningBalance_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("gudang");
    QTest::addColumn<int>("jenis");
    QTest::addColumn<QStringList>("expected"); // number item warehouse in out opening
    // A sale of the cash register carries its time and still belongs to its day.
    QTest::newRow("one day") << 5 << 5 << 0 << 0
                             << QStringList{"ST0003 A 1 0 2 15", "JL0004 A 1 0 1 15", "ST0003 A 2 4 0 0"};
    // Worked: before day 3 only ST0001 had moved A, so warehouse 1 opens at 10; warehouse 2 opens
    // at 0.
    QTest::newRow("range after the first movement")
        << 3 << 6 << 0 << 0
        << QStringList{"BL0002 A 1 5 0 10", "ST0003 A 1 0 2 10", "JL0004 A 1 0 1 10", "MT0005 A 1 0 3 10",
                       "ST0003 A 2 4 0 0", "MT0005 A 2 3 0 0"};
    QTest::newRow("first day opens at 0") << 1 << 1 << 0 << 0 << QStringList{"ST0001 A 1 10 0 0", "ST0001 B 1 2 0 0"};
    QTest::newRow("warehouse") << 1 << 31 << 2 << 0 << QStringList{"ST0003 A 2 4 0 0", "MT0005 A 2 3 0 0"};
    QTest::newRow("kind: sales only") << 1 << 31 << 0 << 1 << QStringList{"JL0004 A 1 0 1 0"};
    // Worked: by day 6 warehouse 1 holds 10 + 5 - 2 - 1 = 12, the opening shown for MT0005 under
    // kind 3.
    QTest::newRow("kind within the range") << 6 << 6 << 1 << 3 << QStringList{"MT0005 A 1 0 3 12"};
    // A range after the last document gives no rows.
    QTest::newRow("empty range") << 20 << 31 << 0 << 0 << QStringList{};
}

void TestKartuStok::listsTheRangeWithItsOpeningBalance()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, gudang);
    QFETCH(int, jenis);
    QFETCH(QStringList, expected);
    TFilterKartuStok f;
    f.dari = d(from);
    f.sampai = d(to);
    // Filtering is switched on only when a warehouse or a kind is set; 0 for either means no
    // limit.
    f.saring = gudang || jenis;
    if (gudang)
        f.idgudang = gudang;
    f.jenis = jenis;
    const QStringList got =
        rows(SqlDaftarKartuStok(f), {"kodetransaksi", "kodebarang", "idgudang", "stok_in", "stok_out", "stokawal"});
    QCOMPARE(got, expected);
}

// What the layout prints per item and warehouse: the closing balance of the
// whole range is the stock on hand.
void TestKartuStok::balancesPerItemAndWarehouse()
{
    TFilterKartuStok f;
    // Worked for A in warehouse 1 over days 5 to 6: it opens at 10 + 5 = 15, goes out 2 + 1 + 3 =
    // 6 and closes at 9; warehouse 2 takes in 4 + 3 = 7. B did not move in the range and gets no
    // row.
    f.dari = d(5);
    f.sampai = d(6);
    QCOMPARE(rows(SqlLaporanKartuStok(f), {"kodebarang", "idgudang", "stokawal", "stok_in", "stok_out", "stokakhir"}),
             (QStringList{"A 1 15 0 6 9", "A 2 0 7 0 7"}));
    // The closing figures match stokakhir, which also lists B's 2 in warehouse 1.
    QCOMPARE(rows(TSqlText("SELECT kodebarang, idgudang, stok FROM stokakhir WHERE stok<>0 ORDER BY 1,2"),
                  {"kodebarang", "idgudang", "stok"}),
             (QStringList{"A 1 9", "A 2 7", "B 1 2"}));
}

QTEST_GUILESS_MAIN(TestKartuStok)
#include "tst_kartustok.moc"
