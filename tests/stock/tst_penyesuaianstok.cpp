/*
 * Tests the stock adjustment's save (SimpanPenyesuaian) against a real database: documents are
 * built from short text lines, saved, and their rows and stock effects are compared with expected
 * state text. runStep saves a new document or changes an earlier one after unposting it, and
 * records each new number in m_saved so that state() can write it as #k. init empties the stock
 * and adjustment tables before each test and reseeds items A and B, so every row starts from the
 * same costs. The other tests cover the validation messages, a save that fails partway, a change
 * refused after another connection posted the document, and loading.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "DatabaseScripts.h"
#include "PenyesuaianStok.h"
#include "PostingStok.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {

// The date every new document carries; the shortfall rows in the expected states show it.
const QDate kTanggal(2026, 3, 2);

// A header that passes the header checks; the checks test turns idtipe or idkaryawan back to null
// to trigger their messages.
TPenyesuaianStok dokumenBaru()
{
    TPenyesuaianStok d;
    d.tanggal = kTanggal;
    d.idtipe = 2;
    d.idkaryawan = 1;
    d.iduser = 1;
    return d;
}

} // namespace

// The stock adjustment's save against a real database: its own rows and
// every stock effect through the engine.
class TestPenyesuaianStok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesAndPosts_data();
    void savesAndPosts();
    void checks_data();
    void checks();
    void failedNewSaveTakesNoNumber();
    void changeOfADocumentPostedElsewhereIsRefused();
    void loadsWithTheCardBalanceOfItsDay();

private:
    // The connection belongs to m_arDB, so it is only usable after initTestCase has opened the
    // database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    void runStep(const QString &step);
    TPenyesuaianStok document(const QString &lines, TPenyesuaianStok d);
    QStringList state() const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    // runStep's "#k" takes entry k-1, and state() rewrites each entry as #(index+1).
    QStringList m_saved; // numbers, in save order
};

void TestPenyesuaianStok::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // Replaced in every init, after the items it needs have been reseeded.
    m_docs = std::make_unique<StockDocs>(con());
}

void TestPenyesuaianStok::init()
{
    // Foreign key checks are off so the tables can be emptied in any order; they are turned back
    // on before the script runs.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "stoktaking_detail", "stoktaking", "barang_satuan", "barang"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    // Unit 2 must exist for " BOX" lines, and employee 1 matches dokumenBaru's idkaryawan.
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari')"));
    m_docs = std::make_unique<StockDocs>(con());
    // The costs 7 and 9 are what the expected "H A 7" and "H B 9" rows and the default line prices
    // come from.
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("9"));
    m_saved.clear();
}

// Lines as "item@place=count", with optional " /onhand" (a stale figure
// instead of stokakhir), " BOX" (the line's unit) and " @price".
TPenyesuaianStok TestPenyesuaianStok::document(const QString &lines, TPenyesuaianStok d)
{
    // Groups: 1 item, 2 a one-digit place, 3 count, 4 stale on-hand figure, 5 BOX, 6 price; "B@2=0
    // /3 @9" gives item B, place 2, count 0, on hand 3, price 9.
    static const QRegularExpression re(
        QStringLiteral(R"(^(\w+)@(\d)=(-?[\d.]+)(?: /(-?[\d.]+))?( BOX)?(?: @([\d.]+))?$)"));
    d.baris.clear();
    for (const QString &text : lines.split(QStringLiteral(", "))) {
        const auto m = re.match(text.trimmed());
        // qFatal stops the whole run, not just the current row, so a typo in test data cannot pass
        // unnoticed.
        if (!m.hasMatch())
            qFatal("bad line %s", qPrintable(text));
        // The line starts from what BacaBarangPenyesuaian loads for the item and place, so the
        // price defaults to the item's stored cost.
        std::optional<TBarisPenyesuaian> b = BacaBarangPenyesuaian(m.captured(1), m.captured(2).toInt(), con());
        if (!b)
            qFatal("no item %s", qPrintable(text));
        b->qty = TDecimal::fromString(m.captured(3));
        if (!m.captured(4).isEmpty())
            b->qtyada = TDecimal::fromString(m.captured(4));
        if (!m.captured(5).isEmpty()) {
            // A BOX line's default price is the piece cost times a fixed 12, whatever conversion
            // the database holds; an explicit @price, read after this, replaces it. For "A@1=2 BOX
            // @96", 7 x 12 = 84 is overwritten by 96.
            b->idsatuan = 2;
            b->harga = b->harga * TDecimal::fromString(u"12");
        }
        if (!m.captured(6).isEmpty())
            b->harga = TDecimal::fromString(m.captured(6));
        d.baris.append(*b);
    }
    return d;
}

// "A@1=12, ..." saves a new document; "#k: lines" changes the k-th saved
// document after unposting it as the list does.
void TestPenyesuaianStok::runStep(const QString &step)
{
    // "konv=N" / "asli=N": A's BOX conversion stored with that Qty Konv / Qty Asli.
    if (step.startsWith(QLatin1String("konv=")) || step.startsWith(QLatin1String("asli="))) {
        // left(4) names the column, so "konv=2" runs UPDATE barang_satuan SET jumlahkonv=2 for
        // item A.
        m_db.exec(QStringLiteral("UPDATE barang_satuan SET jumlah%1=%2 WHERE kodebarang='A'")
                      .arg(step.left(4), step.mid(5)));
        return;
    }
    if (step.startsWith(u'#')) {
        const int colon = step.indexOf(u':');
        // For "#1: A@1=6" the colon is at 2, mid(1, 1) is "1", and m_saved.at(0) is taken; the
        // leading space of the lines is dropped by trimmed() in document().
        const QString nomor = m_saved.at(step.mid(1, colon - 1).toInt() - 1);
        // The document is unposted before it is loaded and changed, and the save must then return
        // the same number, not a new one.
        RunTransaction([&] { UnpostDokumenStok(dsPenyesuaian, nomor, {}, con()); }, con());
        const QString again = SimpanPenyesuaian(document(step.mid(colon + 1), MuatPenyesuaian(nomor, con())), {},
                                                con());
        QCOMPARE(again, nomor);
        return;
    }
    m_saved.append(SimpanPenyesuaian(document(step, dokumenBaru()), {}, con()));
}

// The engine's state with the card and each item's cost; numbers as #k.
QStringList TestPenyesuaianStok::state() const
{
    // Numbers are replaced in the joined text so that every row kind, including a slice row naming
    // two documents, shows #k.
    QStringList s = m_docs->state();
    // One R row per card entry: stock in and out cast to whole numbers, and the transaction kind
    // after k.
    s += SqlRows(m_db.db(), QStringLiteral(
        "SELECT CONCAT('R ',kodetransaksi,' ',kodebarang,'@',idgudang,' +',CAST(stok_in AS SIGNED),' -',CAST(stok_out AS SIGNED),' k',jenistransaksi) "
        "FROM kartu_stok ORDER BY kodetransaksi, kodebarang, idgudang"));
    // The item's cost after the saves, which posting can change, as in "H B 11" once a later stock
    // in is priced at 11.
    s += SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT('H ',kodebarang,' ',hargapokok+0) FROM barang ORDER BY 1"));
    QString text = s.join(u'\n');
    for (int i = 0; i < m_saved.size(); ++i)
        text.replace(m_saved.at(i), QStringLiteral("#%1").arg(i + 1));
    return text.split(u'\n');
}

void TestPenyesuaianStok::savesAndPosts_data()
{
    QTest::addColumn<QString>("steps");    // separated by "; "
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("stock in makes a layer at the line's price")
        << "A@1=12 @8"
        << QStringList{"K A@1 12", "L #1 A@1 12 -0 -0 hpp 8", "R #1 A@1 +12 -0 k4", "H A 8", "H B 9"};
    QTest::newRow("stock out takes from the layers")
        << "A@1=10; A@1=7"
        << QStringList{"K A@1 7", "L #1 A@1 10 -3 -0 hpp 7", "S #2#1 A@1 3 <- #1 k4", "R #1 A@1 +10 -0 k4",
                       "R #2 A@1 +0 -3 k4", "H A 7", "H B 9"};
    QTest::newRow("stock out without layers is a shortfall at the cost")
        << "B@2=0 /3"
        << QStringList{"K B@2 -3", "M #1 B@2 2026-03-02 3/0 hpp 9", "R #1 B@2 +0 -3 k4", "H A 7", "H B 9"};
    QTest::newRow("a later stock in settles the shortfall")
        << "B@2=0 /3 @9; B@2=2 @11"
        << QStringList{"K B@2 2", "L #2 B@2 5 -0 -3 hpp 11",
                       "M #1 B@2 2026-03-02 3/3 hpp 9 lunas 2026-03-02", "R #1 B@2 +0 -3 k4",
                       "R #2 B@2 +5 -0 k4", "H A 7", "H B 11"};
    QTest::newRow("a line in BOX counts 12 pieces per box")
        << "A@1=2 BOX @96"
        << QStringList{"K A@1 24", "L #1 A@1 24 -0 -0 hpp 8", "R #1 A@1 +24 -0 k4", "H A 8", "H B 9"};
    // The card, the layers and stokakhir count one factor: Qty Konv x Qty
    // Asli, 1 when that is not above 0.
    for (const char *nol : {"konv=0", "asli=0"})
        QTest::addRow("BOX with %s counts 1 piece per box", nol)
            << QString::fromLatin1(nol) + QStringLiteral("; A@1=2 BOX @96")
            << QStringList{"K A@1 2", "L #1 A@1 2 -0 -0 hpp 96", "R #1 A@1 +2 -0 k4", "H A 96", "H B 9"};
    QTest::newRow("BOX with Qty Konv 2 and Qty Asli 12 counts 24 pieces per box")
        << "konv=2; A@1=2 BOX @96"
        << QStringList{"K A@1 48", "L #1 A@1 48 -0 -0 hpp 4", "R #1 A@1 +48 -0 k4", "H A 4", "H B 9"};
    QTest::newRow("one item at two places")
        << "A@1=5, A@2=3"
        << QStringList{"K A@1 5", "K A@2 3", "L #1 A@1 5 -0 -0 hpp 7", "L #1 A@2 3 -0 -0 hpp 7",
                       "R #1 A@1 +5 -0 k4", "R #1 A@2 +3 -0 k4", "H A 7", "H B 9"};
    QTest::newRow("a count equal to stock changes nothing")
        << "A@1=4; A@1=4"
        << QStringList{"K A@1 4", "L #1 A@1 4 -0 -0 hpp 7", "R #1 A@1 +4 -0 k4", "R #2 A@1 +0 -0 k4",
                       "H A 7", "H B 9"};
    // The shortfall's cost is the one the document's own line set first.
    QTest::newRow("shortfall at the cost the document just set")
        << "B@1=0 /2 @15"
        << QStringList{"K B@1 -2", "M #1 B@1 2026-03-02 2/0 hpp 15", "R #1 B@1 +0 -2 k4", "H A 7", "H B 15"};
    QTest::newRow("change of a saved document replaces its effects")
        << "A@1=10, B@1=4; #1: A@1=6"
        << QStringList{"K A@1 6", "L #1 A@1 6 -0 -0 hpp 7", "R #1 A@1 +6 -0 k4", "H A 7", "H B 9"};
}

void TestPenyesuaianStok::savesAndPosts()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);
    for (const QString &step : steps.split(QStringLiteral("; ")))
        runStep(step);
    // Both lists are sorted, so only the set of rows is compared and not the order the queries
    // return them in.
    QStringList got = state();
    got.sort();
    expected.sort();
    // The actual rows go to the log, joined by |, before the comparison fails.
    if (got != expected)
        qWarning("%s", qPrintable(got.join(u'|')));
    QCOMPARE(got, expected);
    // Each saved document must end up posted, including one that was changed.
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT posting) FROM stoktaking")), QStringLiteral("1"));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestPenyesuaianStok::checks_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("baris");
    QTest::newRow("type") << "tipe" << "Tipe harus diisi" << -1;
    QTest::newRow("consignment type") << "tipe8" << "Tipe konsinyasi tidak bisa disimpan sebagai penyesuaian stok" << -1;
    QTest::newRow("employee") << "karyawan" << "Karyawan harus diisi" << -1;
    QTest::newRow("no line") << "kosong" << "Detail data barang belum diisi" << -1;
    QTest::newRow("no place") << "tempat" << "Penyimpanan barang B harus diisi" << 1;
    // Keys that name nothing on file, told in words, not by the foreign key.
    QTest::newRow("place not on file") << "tempat99" << "Penyimpanan barang B tidak ditemukan" << 1;
    QTest::newRow("item not on file") << "barang" << "Barang dengan kode X tidak ditemukan" << 1;
    // The control: every check met, and saved.
    QTest::newRow("none") << "" << "" << -1;
    QTest::newRow("item twice at a place") << "dobel" << "Barang A di penyimpanan Etalase sudah ada di baris lain" << 1;
    QTest::newRow("negative count") << "minus" << "Qty Sekarang barang B tidak boleh minus" << 1;
    QTest::newRow("count beyond the stock column")
        << "besar" << "Qty Sekarang barang B 2.000.000 melebihi batas yang bisa disimpan (999.999,9999)" << 1;
    QTest::newRow("price beyond the item's cost column")
        << "harga" << "Harga pokok barang B 100.000.000.000 melebihi batas yang bisa disimpan (99.999.999.999)" << 1;
    QTest::newRow("value beyond the total column")
        << "total" << "Total 199.999.799.998.000.002 melebihi batas yang bisa disimpan (999.999.999.999.999,9999)"
        << -1;
}

void TestPenyesuaianStok::checks()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(int, baris);
    TPenyesuaianStok d = document(QStringLiteral("A@1=3, B@1=1"), dokumenBaru());
    if (fault == QLatin1String("tipe"))
        d.idtipe = QVariant();
    else if (fault == QLatin1String("tipe8"))
        d.idtipe = 8;
    else if (fault == QLatin1String("karyawan"))
        d.idkaryawan = QVariant();
    else if (fault == QLatin1String("kosong"))
        d.baris = {TBarisPenyesuaian{}};
    else if (fault == QLatin1String("tempat"))
        d.baris[1].idgudang = 0;
    else if (fault == QLatin1String("tempat99"))
        d.baris[1].idgudang = 99;
    else if (fault == QLatin1String("barang"))
        d.baris[1].kodebarang = d.baris[1].kode = QStringLiteral("X");
    else if (fault == QLatin1String("minus"))
        d.baris[1].qty = TDecimal::fromString(u"-5");
    else if (fault == QLatin1String("besar"))
        d.baris[1].qty = TDecimal::fromString(u"2000000");
    else if (fault == QLatin1String("harga"))
        d.baris[1].harga = TDecimal::fromString(u"100000000000");
    else if (fault == QLatin1String("total")) {
        // Each line stays within its own qty and price limits, but 999999 x 99999999999 =
        // 99,999,899,999,000,001 per line, and two lines give the 199,999,799,998,000,002 in the
        // message.
        for (TBarisPenyesuaian &b : d.baris) {
            b.qty = TDecimal::fromString(u"999999");
            b.harga = TDecimal::fromString(u"99999999999");
        }
    }
    else if (fault == QLatin1String("dobel"))
        d.baris[1] = d.baris[0];
    // The check is called on its own first; the save must then refuse the same document, or save
    // it when the message is empty.
    const TCheckPenyesuaian check = CheckPenyesuaian(d);
    QCOMPARE(check.message, message);
    QCOMPARE(check.baris, baris);
    if (message.isEmpty()) {
        QVERIFY(!SimpanPenyesuaian(d, {}, con()).isEmpty());
        VERIFY_STOCK_INVARIANTS(m_db.db());
        return;
    }
    // A refused save leaves no header row and no stock effect.
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanPenyesuaian(d, {}, con()));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM stoktaking")), QStringLiteral("0"));
    QCOMPARE(m_docs->state(), QStringList());
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// A save that fails at its last step leaves no document, no stock effect and
// the numbering where it was; the record keeps its lines for the next try.
void TestPenyesuaianStok::failedNewSaveTakesNoNumber()
{
    // Counter 3's last number is read so that a failed save can be shown to leave it where it was.
    const QString nomor = value(QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=3"));
    const TPenyesuaianStok d = document(QStringLiteral("A@1=5, B@2=1"), dokumenBaru());
    // The trigger makes writing the stock card fail after the earlier steps of the save, so the
    // whole save must roll back.
    m_db.exec(QStringLiteral("CREATE TRIGGER stop_kartu BEFORE INSERT ON kartu_stok FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kartu penuh'"));
    // Any std::exception is accepted, since the database error is what surfaces here and the test
    // does not pin its type.
    QVERIFY_THROWS_EXCEPTION(std::exception, SimpanPenyesuaian(d, {}, con()));
    m_db.exec(QStringLiteral("DROP TRIGGER stop_kartu"));
    QCOMPARE(value(QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=3")), nomor);
    QCOMPARE(m_docs->state(), QStringList());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM stoktaking")), QStringLiteral("0"));
    // The record passed to the failed save still holds both lines, so the same record can be saved
    // as is.
    QCOMPARE(d.baris.size(), 2);
    const QString saved = SimpanPenyesuaian(d, {}, con());
    QVERIFY(!saved.isEmpty());
    // Two stock rows and two layers, for A at place 1 and B at place 2.
    QCOMPARE(m_docs->state().size(), 4);
}

// The window loaded an unposted document; another workstation posts it
// meanwhile. The change is refused and the effects stay applied once.
void TestPenyesuaianStok::changeOfADocumentPostedElsewhereIsRefused()
{
    runStep(QStringLiteral("A@1=10"));
    const QString nomor = m_saved.first();
    RunTransaction([&] { UnpostDokumenStok(dsPenyesuaian, nomor, {}, con()); }, con());
    QVERIFY(BolehUbahPenyesuaian(nomor, con()));
    // The record is loaded while the document is unposted, as a window would hold it.
    const TPenyesuaianStok loaded = MuatPenyesuaian(nomor, con());
    // Another connection's posting is stood in for by posting it here after the load.
    RunTransaction([&] { PostDokumenStok(dsPenyesuaian, nomor, {}, con()); }, con());
    const QStringList before = state();
    try {
        SimpanPenyesuaian(document(QStringLiteral("A@1=4"), loaded), {}, con());
        QFAIL("the change was saved");
    } catch (const EArError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("sudah diposting di komputer lain")), qPrintable(e.message()));
    }
    QCOMPARE(state(), before);
    QVERIFY(!BolehUbahPenyesuaian(nomor, con()));

    // With the document's rows deleted outright, saving the stale record is refused as well.
    m_db.exec(QStringLiteral("DELETE FROM stoktaking_detail"));
    m_db.exec(QStringLiteral("DELETE FROM kartu_stok"));
    m_db.exec(QStringLiteral("DELETE FROM stoktaking"));
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanPenyesuaian(loaded, {}, con()));
}

// A loaded line shows the card's balance to the end of its day (a sale
// with a time that day included) and its count as balance + adjustment.
void TestPenyesuaianStok::loadsWithTheCardBalanceOfItsDay()
{
    runStep(QStringLiteral("A@1=10"));
    // A sale at 15:30 on the document's day counts toward that day's balance; the one at midnight
    // of the next day does not. A's balance is 10 - 2 = 8.
    m_db.exec(QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
                             "stok_out, jenistransaksi) VALUES ('A',1,90,'JX1','2026-03-02 15:30:00',0,2,1), "
                             "('A',1,91,'JX2','2026-03-03 00:00:00',0,5,1)"));
    // The stale on-hand figure 8 agrees with the card balance, so the loaded value below cannot
    // tell them apart in content, only show it equals the day's balance.
    TPenyesuaianStok d = document(QStringLiteral("A@1=4 /8, B@1=1 BOX"), dokumenBaru());
    d.baris[0].kadaluarsa = QDate(2026, 6, 30);
    const QString nomor = SimpanPenyesuaian(d, {}, con());
    m_saved.append(nomor);
    RunTransaction([&] { UnpostDokumenStok(dsPenyesuaian, nomor, {}, con()); }, con());
    const TPenyesuaianStok loaded = MuatPenyesuaian(nomor, con());
    QCOMPARE(loaded.tanggal, kTanggal);
    QCOMPARE(loaded.namakaryawan, QStringLiteral("Sari"));
    QCOMPARE(loaded.baris.size(), 2);
    QCOMPARE(loaded.baris[0].qtyada.toSql(), QStringLiteral("8"));
    QCOMPARE(loaded.baris[0].qty.toSql(), QStringLiteral("4"));
    QCOMPARE(loaded.baris[1].idsatuan, 2);
    QCOMPARE(loaded.baris[1].qty.toSql(), QStringLiteral("1"));
    // 4 x 7 for A plus 1 box of B at 9 x 12 = 108 gives 136.
    QCOMPARE(TotalPenyesuaian(loaded).toSql(), QStringLiteral("136"));
    // The expiry date comes back and is kept by the next save.
    QCOMPARE(loaded.baris[0].kadaluarsa, QDate(2026, 6, 30));
    QVERIFY(loaded.baris[1].kadaluarsa.isNull());
    QCOMPARE(SimpanPenyesuaian(loaded, {}, con()), nomor);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, IFNULL(kadaluarsa,'-') FROM stoktaking_detail "
                                               "WHERE nostoktaking='%1' ORDER BY nourut").arg(nomor)),
             (QStringList{"A|2026-06-30", "B|-"}));
    // A number with no document is refused on load.
    QVERIFY_THROWS_EXCEPTION(EArError, MuatPenyesuaian(QStringLiteral("TIDAKADA"), con()));
}

QTEST_GUILESS_MAIN(TestPenyesuaianStok)
#include "tst_penyesuaianstok.moc"
