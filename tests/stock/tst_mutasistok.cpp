#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "DatabaseScripts.h"
#include "HargaPokok.h"
#include "MutasiStok.h"
#include "RetailSchema.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

namespace {

const QDate kTanggal(2026, 3, 5);

// Stock in for the tables below: "item=qty@price" (at warehouse 1) or
// "item=qty@price#warehouse" per adjustment, each a layer of its own, dated
// in order before the transfer.
void isiStok(StockDocs &docs, const QString &layers)
{
    int day = 1;
    for (const QString &layer : layers.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList p = layer.split(QRegularExpression(QStringLiteral("[=@#]")));
        docs.adjustment(QDate(2026, 3, day++), {StockDocs::Line{p[0], p[1], p[2], 1, p.size() > 3 ? p[3].toInt() : 1}});
    }
}

} // namespace

// The transfer's save, posting toggle and delete against a real database:
// its own rows, and every stock effect through the engine.
class TestMutasiStok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesTogglesAndKeepsValue_data();
    void savesTogglesAndKeepsValue();
    void checks_data();
    void checks();
    void headerOnlyEmptyLinesAndTargetPlaces();
    void unpostingRefusedWhenTheTargetLayerWasUsed();
    void toggleAndDeleteReadTheFlagAgain();
    void twoWorkstationsUnpostAtOnce();
    void changeAfterUnpostingPostsAgain();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    // "item qty" or "item qty/available" per line, from warehouse 1 to 2.
    TMutasiStok transfer(const QString &lines, int dari = 1, int ke = 2) const;
    QStringList state() const;
    // Layers less open shortfalls, valued, over every warehouse (to the sen).
    QString stockValue() const;
    void compareState(const QStringList &expected);

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    QStringList m_numbers; // transfers saved, in order
};

void TestMutasiStok::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestMutasiStok::init()
{
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "stoktaking_detail", "stoktaking", "mutasistok_detail", "mutasistok", "jualdetail", "jual",
                          "barang_stok", "barang_satuan", "barang"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (3,'Cabang') "
                             "ON DUPLICATE KEY UPDATE asalgudang=VALUES(asalgudang)"));
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari')"));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("9"));
    m_numbers.clear();
}

TMutasiStok TestMutasiStok::transfer(const QString &lines, int dari, int ke) const
{
    TMutasiStok d;
    d.tanggal = kTanggal;
    d.idkaryawan = 1;
    d.iduser = 1;
    d.idgudangAsal = dari;
    d.idgudangTujuan = ke;
    d.memo = QStringLiteral("ke gudang");
    for (const QString &text : lines.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList p = text.split(QRegularExpression(QStringLiteral("[ /]")));
        std::optional<TBarisMutasi> b = BacaBarangMutasi(p[0], dari, con());
        if (!b)
            qFatal("no item %s", qPrintable(text));
        b->qty = TDecimal::fromString(p[1]);
        if (p.size() > 2) // a figure read before another workstation's issue
            b->qtyada = TDecimal::fromString(p[2]);
        d.baris.append(*b);
    }
    return d;
}

// The engine's state and the card; transfer numbers as #1, #2...
QStringList TestMutasiStok::state() const
{
    QStringList s = m_docs->state();
    s += SqlRows(m_db.db(), QStringLiteral(
        "SELECT CONCAT('R ',kodetransaksi,' ',kodebarang,'@',idgudang,' +',CAST(stok_in AS SIGNED),' -',CAST(stok_out AS SIGNED),' k',"
        "jenistransaksi) FROM kartu_stok WHERE jenistransaksi=3 ORDER BY kodetransaksi, kodebarang, idgudang"));
    QString text = s.join(u'\n');
    for (int i = 0; i < m_numbers.size(); ++i)
        text.replace(m_numbers.at(i), QStringLiteral("#%1").arg(i + 1));
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

QString TestMutasiStok::stockValue() const
{
    return value(QStringLiteral(
        "SELECT ROUND((SELECT COALESCE(SUM((qtybrg-qtypakai-qtypakaidulu)*hpp),0) FROM barang_hpp) - "
        "(SELECT COALESCE(SUM((qtypakai-qtydisesuaikan)*hpp),0) FROM barang_hpp_minus), 2)"));
}

void TestMutasiStok::compareState(const QStringList &expected)
{
    QStringList want = expected;
    want.sort();
    const QStringList got = state();
    if (got != want)
        qWarning("%s", qPrintable(got.join(u'|')));
    QCOMPARE(got, want);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// Each row: save, toggle off, toggle on. Off gives back exactly the state
// before the transfer; on gives the saved state again. The target layer
// holds the whole line at the value that left the source, so the stock's
// value over all warehouses never moves.
void TestMutasiStok::savesTogglesAndKeepsValue_data()
{
    QTest::addColumn<QString>("layers");   // at warehouse 1
    QTest::addColumn<QString>("sale");     // sold at warehouse 1 after the pick
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("expected");

    // The fixture numbers stock-in ST0001, ST0002... and sales on from there.
    QTest::newRow("one layer covers the line")
        << "A=10@7" << "" << "A 4"
        << QStringList{"K A@1 6", "K A@2 4", "L ST0001 A@1 10 -4 -0 hpp 7", "L #1 A@2 4 -0 -0 hpp 7",
                       "S #1#1 A@1 4 <- ST0001 k1", "R #1 A@1 +0 -4 k3", "R #1 A@2 +4 -0 k3"};
    QTest::newRow("two layers of different cost: one target layer at their average")
        << "A=6@10, A=10@13" << "" << "A 10"
        << QStringList{"K A@1 6", "K A@2 10", "L ST0001 A@1 6 -6 -0 hpp 10 habis 2026-03-05",
                       "L ST0002 A@1 10 -4 -0 hpp 13", "L #1 A@2 10 -0 -0 hpp 11.2", "S #1#1 A@1 6 <- ST0001 k1",
                       "S #1#2 A@1 4 <- ST0002 k1", "R #1 A@1 +0 -10 k3", "R #1 A@2 +10 -0 k3"};
    QTest::newRow("three layers whose average repeats")
        << "A=1@10, A=1@10, A=1@11" << "" << "A 3"
        << QStringList{"K A@2 3", "L ST0001 A@1 1 -1 -0 hpp 10 habis 2026-03-05",
                       "L ST0002 A@1 1 -1 -0 hpp 10 habis 2026-03-05", "L ST0003 A@1 1 -1 -0 hpp 11 habis 2026-03-05",
                       "L #1 A@2 3 -0 -0 hpp 10.3333", "S #1#1 A@1 1 <- ST0001 k1", "S #1#2 A@1 1 <- ST0002 k1",
                       "S #1#3 A@1 1 <- ST0003 k1", "R #1 A@1 +0 -3 k3", "R #1 A@2 +3 -0 k3"};
    // Picked with 5 available; a sale took 2 before the save. The part no
    // layer covers is a shortfall at the source at the item's cost, and the
    // target still holds all 5 at the value that left.
    QTest::newRow("partly uncovered: shortfall at the source")
        << "A=5@8" << "A 2" << "A 5/5"
        << QStringList{"K A@1 -2", "K A@2 5", "L ST0001 A@1 5 -5 -0 hpp 8 habis 2026-03-05",
                       "L #1 A@2 5 -0 -0 hpp 8", "M #1 A@1 2026-03-05 2/0 hpp 8", "S JL0002#1 A@1 2 <- ST0001 k1",
                       "S #1#1 A@1 3 <- ST0001 k1", "C JL0002#1 8", "R #1 A@1 +0 -5 k3", "R #1 A@2 +5 -0 k3"};
    // The item's last cost came from stock in elsewhere (10); the
    // uncovered part is valued at it, the covered part at its layer.
    QTest::newRow("uncovered part at the item's cost, not the layer's")
        << "A=3@7, A=1@10#3" << "A 1" << "A 3/3"
        << QStringList{"K A@1 -1", "K A@2 3", "K A@3 1", "L ST0001 A@1 3 -3 -0 hpp 7 habis 2026-03-05",
                       "L ST0002 A@3 1 -0 -0 hpp 10", "L #1 A@2 3 -0 -0 hpp 8", "M #1 A@1 2026-03-05 1/0 hpp 10",
                       "S JL0003#1 A@1 1 <- ST0001 k1", "S #1#1 A@1 2 <- ST0001 k1", "C JL0003#1 7",
                       "R #1 A@1 +0 -3 k3", "R #1 A@2 +3 -0 k3"};
}

void TestMutasiStok::savesTogglesAndKeepsValue()
{
    QFETCH(QString, layers);
    QFETCH(QString, sale);
    QFETCH(QString, lines);
    QFETCH(QStringList, expected);
    isiStok(*m_docs, layers);
    const TMutasiStok d = transfer(lines);
    if (!sale.isEmpty()) {
        const QStringList p = sale.split(u' ');
        m_docs->sale(QDate(2026, 3, 4), 1, {StockDocs::Line{p[0], p[1], QStringLiteral("10")}});
    }
    const QStringList before = state();
    const QString nilai = stockValue();

    m_numbers.append(SimpanMutasi(d, con()));
    QCOMPARE(value(QStringLiteral("SELECT posting FROM mutasistok")), QStringLiteral("1"));
    compareState(expected);
    QCOMPARE(stockValue(), nilai);

    UbahPostingMutasi(m_numbers.first(), false, con());
    QCOMPARE(value(QStringLiteral("SELECT posting FROM mutasistok")), QStringLiteral("0"));
    compareState(before);

    UbahPostingMutasi(m_numbers.first(), true, con());
    compareState(expected);
    QCOMPARE(stockValue(), nilai);
}

void TestMutasiStok::checks_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("baris");
    QTest::newRow("employee") << "karyawan" << "Karyawan harus diisi" << -1;
    QTest::newRow("source") << "asal" << "Gudang Asal harus diisi" << -1;
    QTest::newRow("target") << "tujuan" << "Gudang Tujuan harus diisi" << -1;
    QTest::newRow("source is target") << "sama" << "Gudang asal dan gudang tujuan tidak boleh sama." << -1;
    // Keys that name nothing on file, told in words, not by the foreign key.
    QTest::newRow("source not on file") << "asal99" << "Gudang Asal tidak ditemukan" << -1;
    QTest::newRow("target not on file") << "tujuan99" << "Gudang Tujuan tidak ditemukan" << -1;
    QTest::newRow("item not on file") << "barang" << "Barang dengan kode X tidak ditemukan" << 1;
    // The control: every check met, and saved.
    QTest::newRow("none") << "" << "" << -1;
    QTest::newRow("more than available") << "lebih" << "Qty melebihi stok persediaan (barang B)" << 1;
    QTest::newRow("negative") << "minus" << "Qty tidak boleh minus. (barang B)" << 1;
    QTest::newRow("item twice") << "dobel" << "Barang A sudah ada di baris lain" << 1;
    // Available as the line says, beyond what the stock on hand holds.
    QTest::newRow("beyond its column") << "besar"
                                       << "Qty barang B 2.000.000 melebihi batas yang bisa disimpan (999.999,9999)" << 1;
}

// A refused transfer writes nothing and takes no number.
void TestMutasiStok::checks()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(int, baris);
    isiStok(*m_docs, QStringLiteral("A=5@7, B=5@9"));
    const QStringList before = state();
    const QString nomor = value(QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=4"));
    TMutasiStok d = transfer(QStringLiteral("A 2, B 3"));
    if (fault == QLatin1String("karyawan"))
        d.idkaryawan = QVariant();
    else if (fault == QLatin1String("asal"))
        d.idgudangAsal = 0;
    else if (fault == QLatin1String("tujuan"))
        d.idgudangTujuan = 0;
    else if (fault == QLatin1String("sama"))
        d.idgudangTujuan = 1;
    else if (fault == QLatin1String("lebih"))
        d.baris[1].qty = TDecimal::fromString(u"5.0001");
    else if (fault == QLatin1String("minus"))
        d.baris[1].qty = TDecimal::fromString(u"-1");
    else if (fault == QLatin1String("besar"))
        d.baris[1].qty = d.baris[1].qtyada = TDecimal(2000000);
    else if (fault == QLatin1String("asal99"))
        d.idgudangAsal = 99;
    else if (fault == QLatin1String("tujuan99"))
        d.idgudangTujuan = 99;
    else if (fault == QLatin1String("barang"))
        d.baris[1].kodebarang = d.baris[1].kode = QStringLiteral("X");
    else if (fault == QLatin1String("dobel"))
        d.baris[1] = d.baris[0];
    const TCheckMutasi check = CheckMutasi(d, con());
    QCOMPARE(check.message, message);
    QCOMPARE(check.baris, baris);
    if (message.isEmpty()) {
        QVERIFY(!SimpanMutasi(d, con()).isEmpty());
        return;
    }
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanMutasi(d, con()));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM mutasistok")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=4")), nomor);
    QCOMPARE(state(), before);

    // The entry's own rule for a typed quantity.
    const TDecimal five(5);
    QCOMPARE(BatasiQtyMutasi(TDecimal(7), five).qty, five);
    QCOMPARE(BatasiQtyMutasi(TDecimal(-2), five).qty, TDecimal());
    QCOMPARE(BatasiQtyMutasi(TDecimal(5), five).message, QString());
}

// A transfer without lines is a posted header; a line without an item is
// no line; every item gets its place at the target.
void TestMutasiStok::headerOnlyEmptyLinesAndTargetPlaces()
{
    const QString kosong = SimpanMutasi(transfer(QString()), con());
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(posting,' ',memo) FROM mutasistok")), QStringLiteral("1 ke gudang"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM kartu_stok")), QStringLiteral("0"));

    isiStok(*m_docs, QStringLiteral("A=5@7, B=5@9"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang_stok VALUES ('A',1),('B',1),('B',3)"));
    TMutasiStok d = transfer(QStringLiteral("A 1, B 2"), 1, 3);
    d.baris.insert(1, TBarisMutasi{});
    const QString nomor = SimpanMutasi(d, con());
    QVERIFY(nomor != kosong);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT(kodebarang,'@',idgudang) FROM barang_stok ORDER BY 1")),
             (QStringList{"A@1", "A@3", "B@1", "B@3"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT(kodebarang,' ',CAST(qty AS SIGNED),' ',idsatuan) FROM "
                                               "mutasistok_detail ORDER BY 1")),
             (QStringList{"A 1 1", "B 2 1"}));
    const TMutasiStok loaded = MuatMutasi(nomor, con());
    QCOMPARE(loaded.gudangAsal, QStringLiteral("Etalase"));
    QCOMPARE(loaded.gudangTujuan, QStringLiteral("Cabang"));
    QCOMPARE(loaded.namakaryawan, QStringLiteral("Sari"));
    QCOMPARE(loaded.baris.size(), 2);
    QCOMPARE(loaded.baris[1].qtyada.toSql(), QStringLiteral("3")); // the card's balance at the source
    QVERIFY_THROWS_EXCEPTION(EArError, MuatMutasi(QStringLiteral("TIDAKADA"), con()));
}

// A sale at the target took from the transfer's layer: the transfer cannot
// be taken back, and nothing changes.
void TestMutasiStok::unpostingRefusedWhenTheTargetLayerWasUsed()
{
    isiStok(*m_docs, QStringLiteral("A=5@7"));
    m_numbers.append(SimpanMutasi(transfer(QStringLiteral("A 5")), con()));
    m_docs->sale(QDate(2026, 3, 6), 2, {StockDocs::Line{"A", "1", "10"}});
    const QStringList before = state();
    try {
        UbahPostingMutasi(m_numbers.first(), false, con());
        QFAIL("unposted");
    } catch (const EUnpostingDitolak &e) {
        QCOMPARE(e.message(), QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting"));
    }
    QCOMPARE(state(), before);
    QCOMPARE(value(QStringLiteral("SELECT posting FROM mutasistok")), QStringLiteral("1"));
}

// The list's row may be stale: another workstation toggled or deleted the
// transfer meanwhile. The flag read under lock decides, and nothing is
// applied twice or undone without its effects.
void TestMutasiStok::toggleAndDeleteReadTheFlagAgain()
{
    isiStok(*m_docs, QStringLiteral("A=5@7"));
    const QString nomor = SimpanMutasi(transfer(QStringLiteral("A 2")), con());
    m_numbers.append(nomor);
    const QStringList posted = state();

    QVERIFY_THROWS_EXCEPTION(EArError, UbahPostingMutasi(nomor, true, con()));
    QCOMPARE(state(), posted);
    try {
        HapusMutasi(nomor, con());
        QFAIL("a posted transfer was deleted");
    } catch (const EArError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("sudah diposting")), qPrintable(e.message()));
    }
    QCOMPARE(state(), posted);
    QVERIFY(!BolehUbahMutasi(nomor, con()));

    UbahPostingMutasi(nomor, false, con());
    const QStringList unposted = state();
    try {
        UbahPostingMutasi(nomor, false, con());
        QFAIL("unposted twice");
    } catch (const EArError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("sudah dibatalkan")), qPrintable(e.message()));
    }
    QCOMPARE(state(), unposted);
    QVERIFY(BolehUbahMutasi(nomor, con()));

    HapusMutasi(nomor, con());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM mutasistok")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM mutasistok_detail")), QStringLiteral("0"));
    QCOMPARE(state(), unposted);
    QVERIFY_THROWS_EXCEPTION(EArError, HapusMutasi(nomor, con()));
    QVERIFY_THROWS_EXCEPTION(EArError, UbahPostingMutasi(nomor, true, con()));
}

// Two workstations unpost the same transfer at the same moment: the second
// waits for the first's lock on the flag, then finds it unposted and is
// refused; the stock is given back once.
void TestMutasiStok::twoWorkstationsUnpostAtOnce()
{
    isiStok(*m_docs, QStringLiteral("A=5@7"));
    const QString nomor = SimpanMutasi(transfer(QStringLiteral("A 2")), con());
    m_numbers.append(nomor);
    TArTransaction first(con());
    UnpostDokumenStok(dsMutasi, nomor, {}, con());

    const auto [waited, error] = RunWhileHeld(m_db, first, 500, [&](TArConnection *other) {
        UbahPostingMutasi(nomor, false, other);
        throw std::runtime_error("unposted twice");
    });
    QVERIFY(waited);
    QVERIFY2(error.contains(QStringLiteral("sudah dibatalkan")), qPrintable(error));
    compareState({"K A@1 5", "L ST0001 A@1 5 -0 -0 hpp 7"});
}

// Only an unposted transfer is changed; the change rewrites header, lines
// and card and posts it again under the same number. A change loaded before
// another workstation posted it is refused.
void TestMutasiStok::changeAfterUnpostingPostsAgain()
{
    isiStok(*m_docs, QStringLiteral("A=5@7, B=4@9"));
    const QString nomor = SimpanMutasi(transfer(QStringLiteral("A 2")), con());
    m_numbers.append(nomor);
    UbahPostingMutasi(nomor, false, con());
    TMutasiStok d = MuatMutasi(nomor, con());
    d.idgudangTujuan = 3;
    d.baris.first().qty = TDecimal(3);
    d.baris.append(transfer(QStringLiteral("B 4")).baris.first());
    QCOMPARE(SimpanMutasi(d, con()), nomor);
    compareState({"K A@1 2", "K A@3 3", "K B@3 4", "L ST0001 A@1 5 -3 -0 hpp 7", "L ST0002 B@1 4 -4 -0 hpp 9 habis 2026-03-05",
                  "L #1 A@3 3 -0 -0 hpp 7", "L #1 B@3 4 -0 -0 hpp 9", "S #1#1 A@1 3 <- ST0001 k1",
                  "S #1#2 B@1 4 <- ST0002 k1", "R #1 A@1 +0 -3 k3", "R #1 A@3 +3 -0 k3", "R #1 B@1 +0 -4 k3",
                  "R #1 B@3 +4 -0 k3"});

    UbahPostingMutasi(nomor, false, con());
    const TMutasiStok stale = MuatMutasi(nomor, con());
    UbahPostingMutasi(nomor, true, con());
    const QStringList posted = state();
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanMutasi(stale, con()));
    QCOMPARE(state(), posted);
}

QTEST_GUILESS_MAIN(TestMutasiStok)
#include "tst_mutasistok.moc"
