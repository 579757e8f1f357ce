/*
 * Drives the cost-layer engine through StockDocs on a scratch database and compares the text dump
 * from state() with expected lines. initTestCase opens the database once and adds items A, B, J (a
 * Jasa item) and P with their costs. init clears the documents before every function and data row,
 * so each expected dump starts from nothing and the numbers start again at 0001. One counter runs
 * across kinds: a purchase and then a sale are BL0001 and JL0002. Scenario rows are lambdas run
 * against the shared StockDocs; the other functions call the engine's free functions directly on
 * the same connection.
 */
#include "ArConnection.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "HargaPokok.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

using Script = std::function<void(StockDocs &)>;
// Registers std::function with the meta-type system so that a whole script can be a QTest data
// column.
Q_DECLARE_METATYPE(Script)

namespace {

// Gives that day of one fixed month and year, so a script's day numbers match the day part of the
// dates in its expected lines.
QDate d(int day)
{
    return QDate(2026, 1, day);
}

using L = StockDocs::Line;

} // namespace

// The cost-layer engine against a real database: what each operation leaves
// in the layers, slices, shortfalls, the stock on hand and the sale lines.
class TestHargaPokok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void scenarios_data();
    void scenarios();
    void unitFactor_data();
    void unitFactor();
    void documentLines_data();
    void documentLines();
    void stockOnHand();
    void stockCardRowsByDocument();
    void moreThan127Slices();
    void failedOperationChangesNothing();
    void layerGoneMissingIsRefused();
    void missingDocument();
    void codesAndNumbersStayData_data();
    void codesAndNumbersStayData();

private:
    // m_docs keeps a pointer to m_con; it is declared after it, so it is built after the
    // connection and destroyed before it.
    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

void TestHargaPokok::initTestCase()
{
    // STOCK_OPEN ties the scratch database, the connection and the document helper together, so it
    // must run before any item or document is written.
    STOCK_OPEN(m_db, &m_con, m_docs);
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("9"));
    m_docs.addItem(QStringLiteral("J"), QStringLiteral("3"), QStringLiteral("Jasa"));
    m_docs.addItem(QStringLiteral("P"), QStringLiteral("4"));
}

void TestHargaPokok::init()
{
    m_docs.clear();
}

// Purchases and adjustments make their lines' price the item's cost (their
// stock-card routine): shortfalls after them are costed at that price.
void TestHargaPokok::scenarios_data()
{
    // script changes the shared StockDocs; expected is its state() dump afterwards; consistent
    // says whether the invariant check must also pass.
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("consistent");

    // Two boxes of twelve with no layer make a 24-piece shortfall at A's cost 7, and the line's
    // cost is per box: 7 × 12 = 84.
    QTest::newRow("no open layer: one shortfall at the item's cost per base unit")
        << Script([](StockDocs &s) { s.sale(d(3), 1, {L{"A", "2", "0", 2}}); })
        << QStringList{"M JL0001 A@1 2026-01-03 24/0 hpp 7", "K A@1 -24", "C JL0001#1 84"} << true;

    QTest::newRow("first layer holds exactly the quantity")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "10", "5"}});
               s.sale(d(3), 1, {L{"A", "10"}});
           })
        << QStringList{"L BL0001 A@1 10 -10 -0 hpp 5 habis 2026-01-03", "S JL0002#1 A@1 10 <- BL0001 k1",
                       "C JL0002#1 5"}
        << true;

    // The walk takes 4 at 5 and then 6 at 8, so the sale line costs (20 + 48) / 10 = 6.8 per unit
    // and both layers close.
    QTest::newRow("a layer holds exactly the rest of the walk")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "4", "5"}});
               s.purchase(d(2), 1, {L{"A", "6", "8"}});
               s.sale(d(3), 1, {L{"A", "10"}});
           })
        << QStringList{"L BL0001 A@1 4 -4 -0 hpp 5 habis 2026-01-03", "L BL0002 A@1 6 -6 -0 hpp 8 habis 2026-01-03",
                       "S JL0003#1 A@1 4 <- BL0001 k1", "S JL0003#2 A@1 6 <- BL0002 k1", "C JL0003#1 6.8"}
        << true;

    // B's line gets slice #1 from BL0001, and A's 8 take 3 at 5, 3 at 6 and 2 at 7 as slices #2 to
    // #4. A's cost is (15 + 18 + 14) / 8 = 5.875, and B keeps 5 − 2 = 3.
    QTest::newRow("three layers, slices numbered on across the document")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"B", "5", "9"}});
               s.purchase(d(1), 1, {L{"A", "3", "5"}});
               s.purchase(d(2), 1, {L{"A", "3", "6"}});
               s.purchase(d(3), 1, {L{"A", "10", "7"}});
               s.sale(d(4), 1, {L{"B", "2"}, L{"A", "8"}});
           })
        << QStringList{"L BL0002 A@1 3 -3 -0 hpp 5 habis 2026-01-04", "L BL0003 A@1 3 -3 -0 hpp 6 habis 2026-01-04",
                       "L BL0004 A@1 10 -2 -0 hpp 7", "L BL0001 B@1 5 -2 -0 hpp 9",
                       "S JL0005#1 B@1 2 <- BL0001 k1", "S JL0005#2 A@1 3 <- BL0002 k1",
                       "S JL0005#3 A@1 3 <- BL0003 k1", "S JL0005#4 A@1 2 <- BL0004 k1",
                       "K A@1 8", "K B@1 3", "C JL0005#1 9", "C JL0005#2 5.875"}
        << true;

    // Each line keeps its own cost: the second is in boxes and took nothing.
    QTest::newRow("two lines of one item: one shortfall row, each line its cost")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "3", "10"}});
               s.sale(d(2), 1, {L{"A", "5"}, L{"A", "1", "0", 2}});
           })
        << QStringList{"L BL0001 A@1 3 -3 -0 hpp 10 habis 2026-01-02", "S JL0002#1 A@1 3 <- BL0001 k1",
                       "M JL0002 A@1 2026-01-02 14/0 hpp 10", "K A@1 -14", "C JL0002#1 10", "C JL0002#2 120"}
        << true;

    // Shortfalls of 4 and 3 are both settled by the purchase of 10, each becoming 4/4 and 3/3, and
    // stock on hand ends at 10 − 7 = 3.
    QTest::newRow("incoming larger than every open shortfall")
        << Script([](StockDocs &s) {
               s.sale(d(1), 1, {L{"A", "4"}});
               s.sale(d(2), 1, {L{"A", "3"}});
               s.purchase(d(5), 1, {L{"A", "10", "6"}});
           })
        << QStringList{"L BL0003 A@1 10 -0 -7 hpp 6", "M JL0001 A@1 2026-01-01 4/4 hpp 7 lunas 2026-01-05",
                       "M JL0002 A@1 2026-01-02 3/3 hpp 7 lunas 2026-01-05", "K A@1 3", "C JL0001#1 7",
                       "C JL0002#1 7"}
        << true;

    // The adjustment of 4 matches the first shortfall: JL0001 closes, JL0002 stays open at 3/0,
    // and the new layer is used up, so stock is −3.
    QTest::newRow("incoming exactly covers the first open shortfall")
        << Script([](StockDocs &s) {
               s.sale(d(1), 1, {L{"A", "4"}});
               s.sale(d(2), 1, {L{"A", "3"}});
               s.adjustment(d(4), {L{"A", "4", "6"}});
           })
        << QStringList{"L ST0003 A@1 4 -0 -4 hpp 6 habis 2026-01-04",
                       "M JL0001 A@1 2026-01-01 4/4 hpp 7 lunas 2026-01-04", "M JL0002 A@1 2026-01-02 3/0 hpp 7",
                       "K A@1 -3", "C JL0001#1 7", "C JL0002#1 7"}
        << true;

    // The sale took 4 from BL0001, so unposting the purchase throws EUnpostingDitolak and the dump
    // stays as the sale left it.
    QTest::newRow("unposting incoming whose layer was taken from is refused")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "10", "5"}});
               s.sale(d(2), 1, {L{"A", "4"}});
               try {
                   s.unpost(QStringLiteral("BL0001"));
                   QFAIL("unposted");
               } catch (const EUnpostingDitolak &e) {
                   QCOMPARE(e.message(), QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting"));
               }
           })
        << QStringList{"L BL0001 A@1 10 -4 -0 hpp 5", "S JL0002#1 A@1 4 <- BL0001 k1", "K A@1 6", "C JL0002#1 5"}
        << true;

    // The purchase settled JL0001; unposting it removes its layer and reopens the shortfall at
    // 4/0, so stock goes back to −4.
    QTest::newRow("unposting incoming hands its settlements back")
        << Script([](StockDocs &s) {
               s.sale(d(1), 1, {L{"A", "4"}});
               s.purchase(d(2), 1, {L{"A", "10", "5"}});
               s.unpost(QStringLiteral("BL0002"));
           })
        << QStringList{"M JL0001 A@1 2026-01-01 4/0 hpp 7", "K A@1 -4", "C JL0001#1 7"} << true;

    // The used layers were lowered behind the engine's back.
    QTest::newRow("giving back stops when no used layer is left")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "10", "5"}});
               s.sale(d(2), 1, {L{"A", "6"}});
               // The layer now records 2 used against a slice of 6. Unposting the sale gives back
               // only those 2 and leaves the layer at 0, not negative. The tables no longer agree,
               // so consistent is false.
               s.connection()->exec(QStringLiteral("UPDATE barang_hpp SET qtypakai=2"));
               s.unpost(QStringLiteral("JL0002"));
           })
        << QStringList{"L BL0001 A@1 10 -0 -0 hpp 5", "K A@1 10", "C JL0002#1 5"} << false;

    // The transfer of 6 takes 3 at 5 and 2 at 8 and is 1 short at A's cost 8. The one target layer
    // holds all 6 at (15 + 16 + 8) / 6 = 6.5.
    QTest::newRow("transfer: one target layer for the whole line at the value that left")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "3", "5"}});
               s.purchase(d(2), 1, {L{"A", "2", "8"}});
               s.transfer(d(3), 1, 2, {L{"A", "6"}});
           })
        << QStringList{"L BL0001 A@1 3 -3 -0 hpp 5 habis 2026-01-03", "L BL0002 A@1 2 -2 -0 hpp 8 habis 2026-01-03",
                       "L MT0003 A@2 6 -0 -0 hpp 6.5", "S MT0003#1 A@1 3 <- BL0001 k1",
                       "S MT0003#2 A@1 2 <- BL0002 k1", "M MT0003 A@1 2026-01-03 1/0 hpp 8", "K A@1 -1", "K A@2 6"}
        << true;

    // The sale leaves a shortfall of 4 in warehouse 2, and the transfer puts a 5-piece layer there
    // without touching it. The M row stays 4/0 while warehouse 2's stock becomes 5 − 4 = 1.
    QTest::newRow("transfer into a warehouse with open shortfalls settles none")
        << Script([](StockDocs &s) {
               s.sale(d(1), 2, {L{"A", "4"}});
               s.purchase(d(2), 1, {L{"A", "5", "5"}});
               s.transfer(d(3), 1, 2, {L{"A", "5"}});
           })
        << QStringList{"L BL0002 A@1 5 -5 -0 hpp 5 habis 2026-01-03", "L MT0003 A@2 5 -0 -0 hpp 5",
                       "S MT0003#1 A@1 5 <- BL0002 k1", "M JL0001 A@2 2026-01-01 4/0 hpp 7", "K A@2 1",
                       "C JL0001#1 7"}
        << true;

    // A transfer of 7 against 5 on hand takes the whole layer and is 2 short. Unposting removes
    // the target layer, the slice and the shortfall, and warehouse 1 is back to 5.
    QTest::newRow("unposting a transfer")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "5", "5"}});
               s.transfer(d(2), 1, 2, {L{"A", "7"}});
               s.unpost(QStringLiteral("MT0002"));
           })
        << QStringList{"L BL0001 A@1 5 -0 -0 hpp 5", "K A@1 5"} << true;

    // The sale in warehouse 2 takes 1 from MT0002's layer, so unposting the transfer is refused
    // and that taking stays.
    QTest::newRow("unposting a transfer whose target layer was taken from is refused")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "5", "5"}});
               s.transfer(d(2), 1, 2, {L{"A", "5"}});
               s.sale(d(3), 2, {L{"A", "1"}});
               QVERIFY_THROWS_EXCEPTION(EUnpostingDitolak, s.unpost(QStringLiteral("MT0002")));
           })
        << QStringList{"L BL0001 A@1 5 -5 -0 hpp 5 habis 2026-01-02", "L MT0002 A@2 5 -1 -0 hpp 5",
                       "S JL0003#1 A@2 1 <- MT0002 k1", "S MT0002#1 A@1 5 <- BL0001 k1", "K A@2 4", "C JL0003#1 5"}
        << true;

    // The settled part comes back out of the layers that carried it.
    QTest::newRow("unposting a sale whose shortfall was settled in two steps")
        << Script([](StockDocs &s) {
               // The shortfall of 5 is settled 3 by BL0002 and 2 by BL0003; unposting the sale
               // hands 3 and 2 back to those layers, leaving 7 on hand.
               s.sale(d(1), 1, {L{"A", "5"}});
               s.purchase(d(2), 1, {L{"A", "3", "6"}});
               s.purchase(d(3), 1, {L{"A", "4", "8"}});
               s.unpost(QStringLiteral("JL0001"));
           })
        << QStringList{"L BL0002 A@1 3 -0 -0 hpp 6", "L BL0003 A@1 4 -0 -0 hpp 8", "K A@1 7", "C JL0001#1 7"}
        << true;

    QTest::newRow("unposting a sale that took layers and whose shortfall was settled")
        << Script([](StockDocs &s) {
               // JL0002 takes BL0001's 2 and is 3 short, which BL0003 settles. JL0004 then finds
               // no open layer and is 1 short at cost 6. Unposting JL0002 frees both layers but
               // does not settle JL0004, so stock is 5 − 1 = 4.
               s.purchase(d(1), 1, {L{"A", "2", "5"}});
               s.sale(d(2), 1, {L{"A", "5"}});
               s.purchase(d(3), 1, {L{"A", "3", "6"}});
               s.sale(d(4), 1, {L{"A", "1"}});
               s.unpost(QStringLiteral("JL0002"));
           })
        << QStringList{"L BL0001 A@1 2 -0 -0 hpp 5", "L BL0003 A@1 3 -0 -0 hpp 6",
                       "M JL0004 A@1 2026-01-04 1/0 hpp 6", "K A@1 4", "C JL0002#1 5", "C JL0004#1 6"}
        << true;

    QTest::newRow("0.1 + 0.2 against 0.3 closes both layers")
        << Script([](StockDocs &s) {
               // (0.1 × 5 + 0.2 × 8) / 0.3 = 2.1 / 0.3 = 7; the decimal sum meets 0.3 exactly, so
               // neither layer keeps a leftover.
               s.purchase(d(1), 1, {L{"A", "0.1", "5"}});
               s.purchase(d(2), 1, {L{"A", "0.2", "8"}});
               s.sale(d(3), 1, {L{"A", "0.3"}});
           })
        << QStringList{"L BL0001 A@1 0.1 -0.1 -0 hpp 5 habis 2026-01-03",
                       "L BL0002 A@1 0.2 -0.2 -0 hpp 8 habis 2026-01-03", "S JL0003#1 A@1 0.1 <- BL0001 k1",
                       "S JL0003#2 A@1 0.2 <- BL0002 k1", "C JL0003#1 7"}
        << true;

    QTest::newRow("adjustment short of one item in two warehouses")
        << Script([](StockDocs &s) {
               s.adjustment(d(1), {L{"A", "3", "5"}});
               s.adjustment(d(2), {L{"A", "-5"}, L{"A", "-2", {}, 1, 2}});
               s.adjustment(d(3), {L{"A", "5", "6", 1, 2}});
           })
        << QStringList{"L ST0001 A@1 3 -3 -0 hpp 5 habis 2026-01-02", "L ST0003 A@2 5 -0 -2 hpp 6",
                       "S ST0002#1 A@1 3 <- ST0001 k4", "M ST0002 A@1 2026-01-02 2/0 hpp 5",
                       "M ST0002 A@2 2026-01-02 2/2 hpp 5 lunas 2026-01-03", "K A@1 -2", "K A@2 3"}
        << true;

    QTest::newRow("unposting that adjustment gives each warehouse back its own")
        << Script([](StockDocs &s) {
               // Unposting ST0002 returns 3 to ST0001 and takes back warehouse 2's settlement, so
               // ST0003's layer is whole again and the stocks are 3 and 5.
               s.adjustment(d(1), {L{"A", "3", "5"}});
               s.adjustment(d(2), {L{"A", "-5"}, L{"A", "-2", {}, 1, 2}});
               s.adjustment(d(3), {L{"A", "5", "6", 1, 2}});
               s.unpost(QStringLiteral("ST0002"));
           })
        << QStringList{"L ST0001 A@1 3 -0 -0 hpp 5", "L ST0003 A@2 5 -0 -0 hpp 6", "K A@1 3", "K A@2 5"} << true;

    QTest::newRow("last cost method: the item's cost in the line's unit")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "10", "5"}});
               s.purchase(d(1), 2, {L{"A", "1", "9"}}); // the item's last cost becomes 9
               // With mhHargaPokokTerakhir the line costs A's last cost 9 times 12 per box, 108,
               // even though it took ten pieces from the layer at 5.
               s.sale(d(2), 1, {L{"A", "1", "0", 2}}, mhHargaPokokTerakhir);
           })
        << QStringList{"L BL0001 A@1 10 -10 -0 hpp 5 habis 2026-01-02", "L BL0002 A@2 1 -0 -0 hpp 9",
                       "S JL0003#1 A@1 10 <- BL0001 k1", "M JL0003 A@1 2026-01-02 2/0 hpp 9", "K A@1 -2", "K A@2 1",
                       "C JL0003#1 108"}
        << true;

    QTest::newRow("purchase return: slices of kind 5, given back on unposting")
        << Script([](StockDocs &s) {
               // RB0002 takes 4 from BL0001 as a kind-5 slice. Unposting RB0003 hands its 1 back,
               // so only 4 stay used and 6 are on hand.
               s.purchase(d(1), 1, {L{"A", "10", "5"}});
               s.purchaseReturn(d(2), 1, {L{"A", "4"}});
               s.purchaseReturn(d(3), 1, {L{"A", "1"}});
               s.unpost(QStringLiteral("RB0003"));
           })
        << QStringList{"L BL0001 A@1 10 -4 -0 hpp 5", "S RB0002#1 A@1 4 <- BL0001 k5", "K A@1 6"} << true;

    QTest::newRow("a line in boxes takes twelve pieces per box")
        << Script([](StockDocs &s) {
               s.purchase(d(1), 1, {L{"A", "2", "120", 2}});
               s.sale(d(2), 1, {L{"A", "1", "0", 2}, L{"A", "3"}});
           })
        << QStringList{"L BL0001 A@1 24 -15 -0 hpp 10", "S JL0002#1 A@1 12 <- BL0001 k1",
                       "S JL0002#2 A@1 3 <- BL0001 k1", "K A@1 9", "C JL0002#1 120", "C JL0002#2 10"}
        << true;
}

void TestHargaPokok::scenarios()
{
    QFETCH(Script, script);
    QFETCH(QStringList, expected);
    QFETCH(bool, consistent);

    // QTest macros inside the script return only from the lambda, so a failure there is checked
    // for before the dump is compared.
    script(m_docs);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_docs.state(), expected);
    // Rows that edit tables behind the engine's back skip the invariant check.
    if (consistent) {
        VERIFY_STOCK_INVARIANTS(m_db.db());
    }
}

void TestHargaPokok::unitFactor_data()
{
    // Units 4 to 6 come from the rows unitFactor inserts: a zero jumlahkonv or jumlahasli gives 1,
    // and 2 units of 12 give 24.
    QTest::addColumn<QVariant>("unit");
    QTest::addColumn<QString>("factor");

    QTest::newRow("base unit") << QVariant(1) << "1";
    QTest::newRow("box of twelve") << QVariant(2) << "12";
    // Unit 3 has no conversion row for A, and a null unit is treated the same way: both give
    // factor 1.
    QTest::newRow("unit without a conversion") << QVariant(3) << "1";
    QTest::newRow("no unit") << QVariant() << "1";
    QTest::newRow("Qty Konv 0") << QVariant(4) << "1";
    QTest::newRow("Qty Konv 2 of 12") << QVariant(5) << "24";
    QTest::newRow("Qty Asli 0") << QVariant(6) << "1";
}

void TestHargaPokok::unitFactor()
{
    QFETCH(QVariant, unit);
    QFETCH(QString, factor);
    // INSERT IGNORE lets every data row insert the same rows without a duplicate-key error
    // stopping the test.
    m_con.exec(QStringLiteral("INSERT IGNORE INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                              "idsatuan_asli) VALUES ('A',0,4,12,1),('A',2,5,12,1),('A',1,6,0,1)"));
    QCOMPARE(FaktorSatuan(QStringLiteral("A"), unit, &m_con).toSql(), factor);
}

void TestHargaPokok::documentLines_data()
{
    // kind is an int column and is cast to NDokumenStok in the test function.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected"); // nourut item@wh[>target] base-qty out change stock

    // The lines are inserted out of order and come back ordered by nourut. B's 0.5 box becomes 6
    // pieces, and the service J is read with berstok 0.
    QTest::newRow("sale, from the header's warehouse, in line order")
        << int(dsPenjualan)
        << QStringList{"INSERT INTO jual (nonota, tanggal, idgudang) VALUES ('D1','2026-03-04 18:30:00',2)",
                       "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan) VALUES "
                       "('D1',2,'A',3,1),('D1',1,'B',0.5,2),('D1',3,'J',1,1)"}
        << QStringList{"2026-03-04", "1 B@2 6 6 -6 1", "2 A@2 3 3 -3 1", "3 J@2 1 1 -1 0"};
    QTest::newRow("purchase, into the header's warehouse")
        << int(dsPembelian)
        << QStringList{"INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang) VALUES ('D1','2026-03-04',1,3)",
                       "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan) VALUES ('D1',1,'A',2,2)"}
        << QStringList{"2026-03-04", "1 A@3 24 0 24 1"};
    // The adjustment's −2 reads as 2 out and a change of −2, and its box line reads as 12 in; each
    // line keeps its own warehouse.
    QTest::newRow("adjustment, signed, each line its warehouse")
        << int(dsPenyesuaian)
        << QStringList{"INSERT INTO stoktaking (nostoktaking, tanggal) VALUES ('D1','2026-03-04')",
                       "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, idsatuan) "
                       "VALUES ('D1',1,'A',3,-2,1),('D1',2,'A',1,1,2)"}
        << QStringList{"2026-03-04", "1 A@3 -2 2 -2 1", "2 A@1 12 0 12 1"};
    // Transfer and return detail rows have no nourut, so they read as 0; the transfer carries its
    // target warehouse after '>'.
    QTest::newRow("transfer, out of the source into the target")
        << int(dsMutasi)
        << QStringList{"INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan) "
                       "VALUES ('D1','2026-03-04',1,3)",
                       "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES ('D1','A',1,2)"}
        << QStringList{"2026-03-04", "0 A@1>3 12 12 -12 1"};
    QTest::newRow("purchase return, out of the header's warehouse")
        << int(dsReturBeli)
        << QStringList{"INSERT INTO returbeli (noreturbeli, tanggal, idgudang) VALUES ('D1','2026-03-04',2)",
                       "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES ('D1','B',4,1)"}
        << QStringList{"2026-03-04", "0 B@2 4 4 -4 1"};
    QTest::newRow("sales return, into the return warehouse")
        << int(dsReturJual)
        << QStringList{"INSERT INTO returjual (noreturjual, tanggal, idgudangretur) VALUES ('D1','2026-03-04',3)",
                       "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('D1','B',1,2)"}
        << QStringList{"2026-03-04", "0 B@3 12 0 12 1"};
}

void TestHargaPokok::documentLines()
{
    QFETCH(int, kind);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);

    for (const QString &sql : rows)
        m_con.exec(sql);
    const auto jenis = NDokumenStok(kind);
    const TDokumenStok doc = BacaDokumenStok(jenis, QStringLiteral("D1"), &m_con);
    // The first entry is the document date alone; the time of day in the sale header is dropped.
    QStringList got{doc.tanggal.toString(Qt::ISODate)};
    for (const TBarisStok &b : doc.baris) {
        QString where = QStringLiteral("%1@%2").arg(b.kodebarang).arg(b.idgudang);
        // The target warehouse is appended only when it is nonzero, which is only the case for the
        // transfer row.
        if (b.idgudangTujuan)
            where += QStringLiteral(">%1").arg(b.idgudangTujuan);
        got.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(b.nourut).arg(where, b.qtyDasar.toSql(), b.keluar(jenis).toSql(),
                            b.perubahanStok(jenis).toSql()).arg(int(b.berstok)));
    }
    QCOMPARE(got, expected);
}

void TestHargaPokok::stockOnHand()
{
    // An issue creates the row with -q; a receipt of q brings it to 0.
    UbahStokAkhir(QStringLiteral("B"), 3, TDecimal::fromString(u"-2.5"), &m_con);
    // An issue of 2.5 with no existing row creates one at −2.5.
    QCOMPARE(m_docs.state(), QStringList{"K B@3 -2.5"});
    UbahStokAkhir(QStringLiteral("B"), 3, TDecimal::fromString(u"2.5"), &m_con);
    // The later dump has no K B@3, so a zero row does not show in state(); reading stok directly
    // shows the row is kept at 0.0000.
    QCOMPARE(m_db.value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='B' AND idgudang=3")).toString(),
             QStringLiteral("0.0000"));

    // A service changes no stock but is still costed.
    m_docs.sale(d(1), 1, {L{"J", "2"}, L{"B", "1", "0", 2}});
    // With no layer in warehouse 1, the transfer is 5 short at B's cost 9 yet still makes a target
    // layer of 5 at 9. Warehouse 1 goes from −12 to −17.
    m_docs.transfer(d(2), 1, 2, {L{"B", "5"}});
    QCOMPARE(m_docs.state(),
             (QStringList{"L MT0002 B@2 5 -0 -0 hpp 9", "M JL0001 B@1 2026-01-01 12/0 hpp 9",
                          "M JL0001 J@1 2026-01-01 2/0 hpp 3", "M MT0002 B@1 2026-01-02 5/0 hpp 9", "K B@1 -17",
                          "K B@2 5", "C JL0001#1 3", "C JL0001#2 108"}));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestHargaPokok::stockCardRowsByDocument()
{
    // ON DUPLICATE KEY keeps the insert from failing when the two kinds are already present.
    m_con.exec(QStringLiteral(
        "INSERT INTO jenistransaksi (id, jenistransaksi) VALUES (3,'Mutasi Barang'),(4,'Penyesuaian') "
        "ON DUPLICATE KEY UPDATE id=id"));
    m_con.exec(QStringLiteral(
        "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, stok_out, jenistransaksi) "
        "VALUES ('A',1,1,'MT0001','2026-01-01',0,5,3),('A',2,1,'MT0001','2026-01-01',5,0,3),"
        "('A',1,2,'MT0001','2026-01-01',1,0,4),('A',1,3,'ST0002','2026-01-02',2,0,4)"));
    const QString rows = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(kodetransaksi,':',jenistransaksi,'@',idgudang) "
                                        "ORDER BY kodetransaksi, jenistransaksi, idgudang) FROM kartu_stok");
    // With a kind given, only MT0001's rows of that kind go, in both warehouses; its kind-4 row
    // and ST0002 stay.
    HapusKartuStok(QStringLiteral("MT0001"), jtMutasiBarang, &m_con);
    QCOMPARE(m_db.value(rows).toString(), QStringLiteral("MT0001:4@1,ST0002:4@1"));
    // Kind 0 removes the rest of MT0001's rows whatever their kind, and ST0002's row stays.
    HapusKartuStok(QStringLiteral("MT0001"), 0, &m_con);
    QCOMPARE(m_db.value(rows).toString(), QStringLiteral("ST0002:4@1"));
}

void TestHargaPokok::moreThan127Slices()
{
    // 130 single-piece layers, so a sale of 131 needs one slice per layer plus a shortfall of 1.
    for (int i = 0; i < 130; ++i)
        m_docs.purchase(d(1), 1, {L{"A", "1", "5"}});
    const QString sale = m_docs.sale(d(2), 1, {L{"A", "131"}});
    // The slice numbers run from 1 to 130, past 127, and the slices add up to 130.
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(COUNT(*),'/',MIN(nourut),'/',MAX(nourut),'/',SUM(qtypakai)) "
                                       "FROM barang_hpp_pakai WHERE notranspakai='%1'").arg(sale)).toString(),
             QStringLiteral("130/1/130/130.0000"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT qtypakai FROM barang_hpp_minus WHERE notrans='%1'").arg(sale)).toString(),
             QStringLiteral("1.0000"));
    QVERIFY(CheckStockInvariants(m_db.db()).isEmpty());
    m_docs.unpost(sale);
    // After unposting, every one of the 130 layers is back to nothing used and none is marked
    // habis.
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(COUNT(*),'/',SUM(qtypakai),'/',SUM(habis)) FROM barang_hpp")).toString(),
             QStringLiteral("130/0.0000/0"));
    QVERIFY(CheckStockInvariants(m_db.db()).isEmpty());
}

void TestHargaPokok::failedOperationChangesNothing()
{
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    const QStringList before = m_docs.state();
    // The target layer cannot hold a million: the transfer fails after the
    // source layer was taken from and the slice written.
    try {
        // The transfer takes the whole source layer and writes the slice before the target layer's
        // insert fails, so only a rollback can restore the dump.
        m_docs.transfer(d(2), 1, 2, {L{"A", "1000000"}});
        QFAIL("saved");
    } catch (const EDatabaseError &e) {
        // 1264 is the database server's out-of-range value error.
        QCOMPARE(e.code(), 1264);
    }
    QCOMPARE(m_docs.state(), before);
    // The failed save must not leave a transaction open on the connection.
    QVERIFY(!m_con.inTransaction());
}

// A layer read under the stock rows' lock that is no longer there when its
// taking is written: the save is refused, and no layer is made up for it.
void TestHargaPokok::layerGoneMissingIsRefused()
{
    m_docs.purchase(d(1), 1, {L{"A", "10", "5"}});
    const QStringList before = m_docs.state();
    TDokumenStok sale;
    sale.jenis = dsPenjualan;
    sale.nomor = QStringLiteral("JL9999");
    sale.tanggal = d(2);
    TBarisStok line = BarisKunci(QStringLiteral("A"), 1);
    line.nourut = 1;
    // 12 pieces: the read list gives 10 in the real layer and 2 in GONE, so the walk reaches the
    // layer that is not in the table.
    line.qty = line.qtyDasar = TDecimal::fromString(QStringLiteral("12"));
    line.faktor = TDecimal::fromString(QStringLiteral("1"));
    sale.baris.append(line);
    const QString layer = m_db.value(QStringLiteral("SELECT notrans FROM barang_hpp")).toString();
    // The list stands for layers read earlier under lock; GONE has no row in barang_hpp.
    const QList<TLayerTerbaca> read{{1, layer, QStringLiteral("A"), d(1), TDecimal::fromString(QStringLiteral("10")),
                                     TDecimal::fromString(QStringLiteral("5"))},
                                    {1, QStringLiteral("GONE"), QStringLiteral("A"), d(1),
                                     TDecimal::fromString(QStringLiteral("2")), TDecimal::fromString(QStringLiteral("5"))}};
    try {
        // The throw inside RunTransaction rolls back the taking already written from the real
        // layer, as the dump comparison below shows.
        RunTransaction([&] { AmbilLayerHargaPokok(sale, TOpsiPakai(), read, &m_con); }, &m_con);
        QFAIL("taken");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Lapisan harga pokok berubah di komputer lain. Silakan simpan sekali lagi."));
    }
    QCOMPARE(m_docs.state(), before);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang_hpp WHERE notrans='GONE'")).toInt(), 0);
}

void TestHargaPokok::missingDocument()
{
    // Both calls run inside an open transaction; each must throw EArError for a number with no
    // document.
    TArTransaction tx(&m_con);
    QVERIFY_THROWS_EXCEPTION(EArError, PostPakaiHargaPokok(dsPenjualan, QStringLiteral("JL9999"), TOpsiPakai(), &m_con));
    try {
        PostPakaiHargaPokokMutasi(QStringLiteral("MT9999"), &m_con);
        QFAIL("posted");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Dokumen MT9999 tidak ditemukan"));
    }
}

void TestHargaPokok::codesAndNumbersStayData_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tag");
    // Codes holding %1 to %4 would be taken as markers if they ended up in a string later passed
    // to QString::arg.
    QTest::newRow("placeholder one") << "A%1" << "%1";
    QTest::newRow("placeholder two") << "A%2" << "%2";
    QTest::newRow("placeholder three") << "A%3" << "%3";
    QTest::newRow("placeholder four") << "A%4" << "%4";
    // A quote and a backslash in the code and in the tag, and below a classic SQL injection
    // string.
    QTest::newRow("quote and backslash") << "O'Br\\ien" << "'\\";
    QTest::newRow("injection") << "' OR 1=1 -- " << "' OR '1'='1";
}

// An item code and a document number are values, whatever they hold: a
// walk through every operation leaves the same state as with plain ones.
void TestHargaPokok::codesAndNumbersStayData()
{
    QFETCH(QString, item);
    QFETCH(QString, tag);
    // The item is added only when barang does not have it yet; the lookup quotes the code with
    // QuoteSQL.
    if (m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kodebarang=") + QuoteSQL(item)).toInt() == 0)
        m_docs.addItem(item, QStringLiteral("4"));

    // Each step's state is collected, so the walks must match step by step and not only at the
    // end.
    const auto walk = [](StockDocs &s, const QString &code) {
        QStringList states;
        // Adding 1 and then −1 in warehouse 3 leaves a stock row at zero for the code.
        UbahStokAkhir(code, 3, TDecimal(1), s.connection());
        states += s.state();
        UbahStokAkhir(code, 3, TDecimal(-1), s.connection());
        const QString shortSale = s.sale(d(1), 1, {L{code, "5"}});
        states += s.state();
        // The purchase settles the short sale's 5 and leaves 5, from which the transfer and the
        // box sale then take.
        const QString purchase = s.purchase(d(2), 1, {L{code, "10", "5"}});
        states += s.state();
        const QString transfer = s.transfer(d(3), 1, 2, {L{code, "2"}});
        const QString sale = s.sale(d(3), 1, {L{code, "1", "0", 2}});
        states += s.state();
        // Unposting runs in reverse order of posting, so no unposting meets a layer that a later
        // document still uses.
        s.unpost(sale);
        s.unpost(transfer);
        states += s.state();
        s.unpost(purchase);
        states += s.state();
        s.unpost(shortSale);
        states += s.state();
        return states;
    };
    const QStringList plain = walk(m_docs, QStringLiteral("P"));
    // Clearing before the second walk makes its document numbers start at 0001 again, as in the
    // plain walk.
    m_docs.clear();
    // This helper puts the tag into every document number it makes, between the prefix and the
    // four digits.
    StockDocs hostile(&m_con, tag);
    const QStringList got = walk(hostile, item);
    if (QTest::currentTestFailed())
        return;

    // The plain walk's state with the code and the tag put in.
    static const QRegularExpression number(QStringLiteral("\\b(JL|BL|MT)(\\d{4})\\b"));
    QStringList expected;
    for (QString line : plain) {
        // The leading space and the '@' limit the swap to item codes, so P inside other text is
        // untouched.
        line.replace(QStringLiteral(" P@"), u' ' + item + u'@');
        QString out;
        qsizetype at = 0;
        // Each JL, BL or MT number gets the tag put between its prefix and its digits, and the
        // text between matches is copied as it is.
        for (auto it = number.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += line.mid(at, m.capturedStart() - at) + m.captured(1) + tag + m.captured(2);
            at = m.capturedEnd();
        }
        expected.append(out + line.mid(at));
    }
    QCOMPARE(got, expected);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

QTEST_GUILESS_MAIN(TestHargaPokok)
#include "tst_hargapokok.moc"
