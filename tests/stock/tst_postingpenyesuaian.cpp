/*
 * Tests the stock adjustment list's operations against a scratch database: toggling one document's
 * posting, toggling many at once, deleting a document, removing headers without lines, and the
 * list and report queries. Each test builds a history through StockDocs, takes a sorted text
 * snapshot of the stock state, card rows and adjustment headers, runs an operation, then compares
 * snapshots. All slots share m_db, m_con and m_docs. Items A and B are added once per run, and
 * init clears the documents before every test. Failures are made on purpose with triggers or
 * direct edits to show that each operation either completes or leaves every table as it found it.
 */
#include "ArConnection.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "DokumenStok.h"
#include "HargaPokok.h"
#include "PenyesuaianStok.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "StokBarang.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

using L = StockDocs::Line;
// The fixed day every adjustment is saved on; setUp's history and the list's range are placed
// relative to it.
const QDate kHari(2026, 4, 6);

} // namespace

// The adjustment list's operations: the posting toggle, the bulk toggle,
// the delete and the removal of empty headers, each all or nothing; and the
// engine giving back an unposted document's pieces when its slices are gone.
class TestPostingPenyesuaian : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void toggleRoundTrip_data();
    void toggleRoundTrip();
    void unpostingRefusedWhenLayersWereUsed();
    void failureMidwayChangesNothing_data();
    void failureMidwayChangesNothing();
    void flagChangedElsewhereIsRefused();
    void twoWorkstationsToggleAtOnce();
    void bulkToggleWalksOnPastRefusals();
    void deleteAndEmptyHeaders();
    void unpostingWithSlicesGone_data();
    void unpostingWithSlicesGone();
    void listAndReportKeepToTheirKind_data();
    void listAndReportKeepToTheirKind();

private:
    // Layers, slices, shortfalls, stock on hand, card rows and flags.
    QStringList snapshot() const;
    // Reads a single value through the scratch database's own handle, apart from the connection
    // under test.
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    void expectConsistent() const;
    QString setUp(const QString &kind);

    // m_docs keeps a pointer to m_con, which is declared before it and so is constructed first.
    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

void TestPostingPenyesuaian::initTestCase()
{
    // The items added after this are used by every test, after init's clear.
    STOCK_OPEN(m_db, &m_con, m_docs);
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("9"));
}

void TestPostingPenyesuaian::init()
{
    m_docs.clear();
}

QStringList TestPostingPenyesuaian::snapshot() const
{
    // Each line is self-describing and each query sorts on its one column, so snapshots compare
    // equal whatever order the rows were written in.
    QStringList s = m_docs.state();
    s += SqlRows(m_db.db(), QStringLiteral(
        "SELECT CONCAT('R ',kodetransaksi,' ',kodebarang,'@',idgudang,' ',DATE(tanggal),' +',stok_in+0,' -',stok_out+0,"
        "' k',jenistransaksi) FROM kartu_stok ORDER BY 1"));
    // A header shows as "P number flag count", with '-' for a NULL flag and count being its detail
    // lines; for a two-line unposted document this reads "P <number> 0 2".
    s += SqlRows(m_db.db(), QStringLiteral(
        "SELECT CONCAT('P ',nostoktaking,' ',IFNULL(posting,'-'),' ',(SELECT COUNT(*) FROM stoktaking_detail d "
        "WHERE d.nostoktaking=s.nostoktaking)) FROM stoktaking s ORDER BY 1"));
    return s;
}

void TestPostingPenyesuaian::expectConsistent() const
{
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// What each kind of adjustment line finds in stock before it is saved.
QString TestPostingPenyesuaian::setUp(const QString &kind)
{
    // "out" gives 10 of A at 5; "short" only 2, so a count of -5 leaves a shortfall of 3; "settle"
    // sells 4 with no stock, a shortfall the adjustment's 6 in covers; an empty kind adds nothing.
    if (kind == QLatin1String("out"))
        m_docs.purchase(kHari.addDays(-2), 1, {L{"A", "10", "5"}});
    else if (kind == QLatin1String("short"))
        m_docs.purchase(kHari.addDays(-2), 1, {L{"A", "2", "5"}});
    else if (kind == QLatin1String("settle"))
        m_docs.sale(kHari.addDays(-1), 1, {L{"A", "4"}});
    return kind;
}

void TestPostingPenyesuaian::toggleRoundTrip_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<L>>("lines");
    QTest::newRow("stock in makes a layer") << "" << QList<L>{L{"A", "5", "8"}};
    QTest::newRow("stock out takes from the layers") << "out" << QList<L>{L{"A", "-3"}};
    QTest::newRow("stock out beyond the layers is a shortfall") << "short" << QList<L>{L{"A", "-5"}};
    QTest::newRow("stock in settles an earlier shortfall") << "settle" << QList<L>{L{"A", "6", "8"}};
    QTest::newRow("a line in boxes") << "out" << QList<L>{L{"A", "-1", {}, 2}, L{"B", "2", {}, 2, 2}};
    QTest::newRow("a count equal to the stock") << "out" << QList<L>{L{"A", "0"}};
}

// Unposting leaves every table as before the save; posting again as after it.
void TestPostingPenyesuaian::toggleRoundTrip()
{
    QFETCH(QString, before);
    QFETCH(QList<L>, lines);
    setUp(before);
    const QStringList unsaved = snapshot();
    const QString nomor = m_docs.adjustment(kHari, lines);
    const QStringList saved = snapshot();

    // The second argument is the flag as the list showed it, and the return is the new flag: true
    // unposts and gives false.
    QCOMPARE(TogglePostingPenyesuaian(nomor, true, {}, &m_con), false);
    QStringList off = snapshot();
    // After unposting, the header and its lines stay with flag 0; taking that one line out must
    // leave exactly the snapshot from before the save.
    QVERIFY(off.removeAll(QStringLiteral("P %1 0 %2").arg(nomor).arg(lines.size())) == 1);
    QCOMPARE(off, unsaved);
    expectConsistent();

    QCOMPARE(TogglePostingPenyesuaian(nomor, false, {}, &m_con), true);
    QCOMPARE(snapshot(), saved);
    expectConsistent();
}

void TestPostingPenyesuaian::unpostingRefusedWhenLayersWereUsed()
{
    const QString nomor = m_docs.adjustment(kHari, {L{"A", "10", "6"}});
    // The sale takes 3 of the 10 pieces in the adjustment's layer, so unposting would take back
    // pieces that were already used.
    m_docs.sale(kHari, 1, {L{"A", "3"}});
    const QStringList before = snapshot();
    try {
        TogglePostingPenyesuaian(nomor, true, {}, &m_con);
        QFAIL("unposted a document whose layer was sold from");
    } catch (const EUnpostingDitolak &e) {
        QCOMPARE(e.message(), QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting"));
    }
    QCOMPARE(snapshot(), before);
}

void TestPostingPenyesuaian::failureMidwayChangesNothing_data()
{
    QTest::addColumn<QString>("operation");
    // Each trigger raises SQLSTATE 45000 on the named kind of statement, stopping the operation
    // after its earlier steps have run.
    QTest::addColumn<QString>("trigger"); // fails the operation's last kind of statement
    QTest::newRow("unposting") << "off" << "BEFORE DELETE ON kartu_stok";
    QTest::newRow("posting") << "on" << "BEFORE INSERT ON barang_hpp_pakai";
    QTest::newRow("delete") << "delete" << "BEFORE DELETE ON stoktaking";
    QTest::newRow("empty headers") << "empty" << "BEFORE DELETE ON stoktaking";
}

void TestPostingPenyesuaian::failureMidwayChangesNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, trigger);
    m_docs.purchase(kHari.addDays(-1), 1, {L{"A", "10", "5"}});
    const QString nomor = m_docs.adjustment(kHari, {L{"A", "-4"}, L{"B", "3", {}, 1, 2}});
    // Two headers without lines, with different types and flags, give the empty-header removal
    // rows to delete, and its delete trigger something to fire on.
    m_con.exec(QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, posting) VALUES "
                              "('KOSONG1','2026-01-01',1,1),('KOSONG2','2025-05-05',8,0)"));
    // Every operation except "off" starts from the unposted document: "on" then posts it again,
    // and delete acts on an unposted one, since a posted one is refused.
    if (operation != QLatin1String("off"))
        TogglePostingPenyesuaian(nomor, true, {}, &m_con);
    const QStringList before = snapshot();
    m_db.exec(QStringLiteral("CREATE TRIGGER gagal %1 FOR EACH ROW SIGNAL SQLSTATE '45000' "
                             "SET MESSAGE_TEXT='gagal di tengah'").arg(trigger));
    try {
        if (operation == QLatin1String("off") || operation == QLatin1String("on"))
            TogglePostingPenyesuaian(nomor, operation == QLatin1String("off"), {}, &m_con);
        else if (operation == QLatin1String("delete"))
            HapusPenyesuaian(nomor, &m_con);
        else
            HapusPenyesuaianKosong(&m_con);
        QFAIL("the injected failure did not stop the operation");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("gagal di tengah")), qPrintable(e.message()));
    }
    // The trigger is dropped before any check, so a failed comparison cannot leave it in place to
    // break later tests.
    m_db.exec(QStringLiteral("DROP TRIGGER gagal"));
    // The failure must also have ended the transaction the operation opened.
    QVERIFY(!m_con.inTransaction());
    QCOMPARE(snapshot(), before);
    expectConsistent();
}

// The list showed the document posted; another workstation unposted it
// since. Neither direction applies anything twice.
void TestPostingPenyesuaian::flagChangedElsewhereIsRefused()
{
    const QString nomor = m_docs.adjustment(kHari, {L{"A", "5"}});
    TogglePostingPenyesuaian(nomor, true, {}, &m_con);
    const QStringList before = snapshot();
    try {
        // The second unpost finds the flag already 0 and is refused, with the document's number in
        // the message.
        TogglePostingPenyesuaian(nomor, true, {}, &m_con);
        QFAIL("unposted twice");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Posting penyesuaian %1 sudah dibatalkan di komputer lain.").arg(nomor));
    }
    QCOMPARE(snapshot(), before);
    TogglePostingPenyesuaian(nomor, false, {}, &m_con);
    QVERIFY_THROWS_EXCEPTION(EArError, TogglePostingPenyesuaian(nomor, false, {}, &m_con));
    // A stays at 5 after the refused second post, so the 5 pieces were added only once; an unknown
    // number is refused as well.
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A'")), QStringLiteral("5.0000"));
    QVERIFY_THROWS_EXCEPTION(EArError, TogglePostingPenyesuaian(QStringLiteral("TIDAKADA"), true, {}, &m_con));
}

// Both lists show the document posted and both press "Unposting": the second
// waits for the first, then finds the flag changed.
void TestPostingPenyesuaian::twoWorkstationsToggleAtOnce()
{
    m_docs.purchase(kHari.addDays(-1), 1, {L{"A", "10", "5"}});
    const QStringList unsaved = snapshot();
    const QString nomor = m_docs.adjustment(kHari, {L{"A", "-4"}, L{"B", "2"}});

    // The first toggle runs inside an open transaction on m_con. RunWhileHeld runs the second
    // toggle on another connection with a limit of 400, and returns whether it had to wait and the
    // error it met.
    TArTransaction first(&m_con);
    TogglePostingPenyesuaian(nomor, true, {}, &m_con);
    const auto [waited, error] = RunWhileHeld(m_db, first, 400, [&](TArConnection *con) {
        TogglePostingPenyesuaian(nomor, true, {}, con);
    });
    QVERIFY(waited);
    QCOMPARE(error, QStringLiteral("Posting penyesuaian %1 sudah dibatalkan di komputer lain.").arg(nomor));
    QStringList off = snapshot();
    // Only the first unposting took effect: apart from the header, the tables are as before the
    // save.
    QVERIFY(off.removeAll(QStringLiteral("P %1 0 2").arg(nomor)) == 1);
    QCOMPARE(off, unsaved);
    expectConsistent();
}

void TestPostingPenyesuaian::bulkToggleWalksOnPastRefusals()
{
    const QString used = m_docs.adjustment(kHari, {L{"A", "10", "6"}});
    const QString second = m_docs.adjustment(kHari, {L{"B", "4"}});
    const QString third = m_docs.adjustment(kHari, {L{"A", "-1"}});
    m_docs.sale(kHari, 1, {L{"A", "9"}});
    // Pairs of number and flag as shown. The boolean passed next is the target flag, and entries
    // already shown at it, like the empty one, are passed over.
    const QList<std::pair<QString, bool>> shown{{used, true}, {second, true}, {QString(), false}, {third, true}};

    // The refusal for `used` comes back in the list while second and third are still unposted,
    // giving flags 1,0,0 in number order.
    const QList<TPostingGagal> left = PostingSemuaPenyesuaian(shown, false, {}, &m_con);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].nomor, used);
    QCOMPARE(left[0].pesan, QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting"));
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(posting ORDER BY nostoktaking) FROM stoktaking")),
             QStringLiteral("1,0,0"));
    expectConsistent();

    const QList<TPostingGagal> none =
        PostingSemuaPenyesuaian({{used, true}, {second, false}, {third, false}}, true, {}, &m_con);
    QVERIFY(none.isEmpty());
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(posting ORDER BY nostoktaking) FROM stoktaking")),
             QStringLiteral("1,1,1"));
    expectConsistent();
}

void TestPostingPenyesuaian::deleteAndEmptyHeaders()
{
    const QString posted = m_docs.adjustment(kHari, {L{"A", "5"}});
    const QString other = m_docs.adjustment(kHari, {L{"B", "5"}});
    TogglePostingPenyesuaian(other, true, {}, &m_con);
    // A card row of kind 4 left with the number, as a failed old save could.
    m_con.exec(QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
                              "stok_out, jenistransaksi) VALUES ('B',1,99,'%1','2026-04-06',1,0,4)").arg(other));

    const QStringList before = snapshot();
    // `posted` is still posted, so deleting it is refused and nothing changes.
    QVERIFY_THROWS_EXCEPTION(EArError, HapusPenyesuaian(posted, &m_con));
    QCOMPARE(snapshot(), before);

    // Deleting the unposted document removes its lines, its header and the stray kind-4 card row
    // carrying its number.
    HapusPenyesuaian(other, &m_con);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM stoktaking_detail WHERE nostoktaking='%1'").arg(other)),
             QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM stoktaking WHERE nostoktaking='%1'").arg(other)),
             QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi='%1'").arg(other)),
             QStringLiteral("0"));
    expectConsistent();

    // Headers without lines go whatever their type, date or flag.
    m_con.exec(QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, posting) VALUES "
                              "('K1','2020-01-01',1,1),('K2','2026-04-06',8,0),('K3',NULL,NULL,NULL)"));
    // The count is the three headers added here. `posted` keeps its line and so its header, and
    // `other` is already gone.
    QCOMPARE(HapusPenyesuaianKosong(&m_con), 3);
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(nostoktaking) FROM stoktaking")), posted);

    // Error 1451 gives a fixed message whatever the text. Other codes give a general message, then
    // the text and the code, separated by CR LF.
    QCOMPARE(PesanHapusGagal(1451, QStringLiteral("x")), QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus"));
    QCOMPARE(PesanHapusGagal(1205, QStringLiteral("Lock wait")),
             QStringLiteral("Terjadi kesalahan\r\nLock wait\r\nError Code : 1205"));
}

void TestPostingPenyesuaian::unpostingWithSlicesGone_data()
{
    // With 10 all 5 pieces come from the layer. With 2, two come from the layer and three are a
    // shortfall.
    QTest::addColumn<QString>("purchase"); // the layer's quantity before the adjustment
    QTest::addColumn<bool>("refused");
    QTest::newRow("all taken from layers") << "10" << false;
    QTest::newRow("partly a shortfall") << "2" << false;
    QTest::newRow("nothing left to give back") << "10" << true;
}

// A caller that deletes the slices before giving back, in the order of the
// old list: the engine gives back by the lines, or refuses.
void TestPostingPenyesuaian::unpostingWithSlicesGone()
{
    QFETCH(QString, purchase);
    QFETCH(bool, refused);
    m_docs.purchase(kHari.addDays(-1), 1, {L{"A", purchase, "5"}});
    const QStringList unsaved = snapshot();
    const QString nomor = m_docs.adjustment(kHari, {L{"A", "-5"}, L{"B", "1"}});
    if (refused)
        m_con.exec(QStringLiteral("UPDATE barang_hpp SET qtypakai=0, habis=0, tglhabis=NULL"));
    const QStringList saved = snapshot();

    // The flag is changed first and the lines are read before the card and slices are deleted, so
    // UnpostPakaiHargaPokok, which runs last, gives back from the lines alone.
    const auto unpost = [&] {
        RunTransaction([&] {
            UbahPostingDokumen(dsPenyesuaian, nomor, false, &m_con);
            const TDokumenStok dokumen = BacaBarisDokumenStok(dsPenyesuaian, nomor, &m_con);
            UnpostStokAkhir(dokumen, &m_con);
            HapusKartuStok(nomor, jtPenyesuaian, &m_con);
            m_con.exec(QStringLiteral("DELETE FROM barang_hpp_pakai WHERE notranspakai='%1'").arg(nomor));
            UnpostPenyesuaianMinus(nomor, &m_con);
            HapusLayerHargaPokok(nomor, &m_con);
            UnpostPakaiHargaPokok(dokumen, &m_con);
        }, &m_con);
    };
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(EArError, unpost());
        // An unchanged snapshot after the refusal shows that RunTransaction rolled back the steps
        // already run.
        QCOMPARE(snapshot(), saved);
        return;
    }
    unpost();
    QStringList off = snapshot();
    QVERIFY(off.removeAll(QStringLiteral("P %1 0 2").arg(nomor)) == 1);
    QCOMPARE(off, unsaved);
    expectConsistent();
}

void TestPostingPenyesuaian::listAndReportKeepToTheirKind_data()
{
    QTest::addColumn<bool>("konsinyasi");
    QTest::addColumn<QString>("saring"); // field=value, empty: the range alone
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("reportRows");
    // ST0001 (A 5, B 2 in warehouse 2) and ST0003 (B 4) fall on kHari, ST0002 (A -1) a day later,
    // and ST0004 a month later, outside the six-day range. The report's 3 rows are ST0001's two
    // lines plus ST0002's one.
    QTest::newRow("adjustments") << false << "" << QStringList{"ST0001", "ST0002"} << 3;
    QTest::newRow("consignment") << true << "" << QStringList{"ST0003"} << 1;
    // Only ST0001's B line is in warehouse 2, so the report has one row for it.
    QTest::newRow("by place") << false << "idgudang=2" << QStringList{"ST0001"} << 1;
    QTest::newRow("by item") << false << "kodebarang=A" << QStringList{"ST0001", "ST0002"} << 2;
    QTest::newRow("by item, consignment") << true << "kodebarang=A" << QStringList{} << 0;
    QTest::newRow("by adjustment type") << false << "idtipePenyesuaian=5" << QStringList{"ST0002"} << 1;
    // Only B is in category 7. ST0003 also holds B but is type 8, so only ST0001's B line is
    // listed.
    QTest::newRow("by category") << false << "idkategori=7" << QStringList{"ST0001"} << 1;
}

// The consignment list shows type 8 only and the adjustment list none of
// it, also through the sort panel and in the report.
void TestPostingPenyesuaian::listAndReportKeepToTheirKind()
{
    QFETCH(bool, konsinyasi);
    QFETCH(QString, saring);
    QFETCH(QStringList, listed);
    QFETCH(int, reportRows);
    m_docs.adjustment(kHari, {L{"A", "5"}, L{"B", "2", {}, 1, 2}});
    m_docs.adjustment(kHari.addDays(1), {L{"A", "-1"}});
    m_docs.adjustment(kHari, {L{"B", "4", {}, 1, 2}});
    m_docs.adjustment(kHari.addMonths(1), {L{"A", "1"}});
    // ST0002 becomes type 5, ST0003 type 8 (the consignment kind) and the rest type 2, which the
    // list and report must keep apart.
    m_con.exec(QStringLiteral("UPDATE stoktaking SET idtipe=CASE nostoktaking WHEN 'ST0002' THEN 5 "
                              "WHEN 'ST0003' THEN 8 ELSE 2 END"));
    m_con.exec(QStringLiteral("INSERT IGNORE INTO kategori (idkategori, kategori) VALUES (7,'Minuman')"));
    m_con.exec(QStringLiteral("UPDATE barang SET idkategori=IF(kodebarang='B',7,NULL)"));

    TFilterPenyesuaian f;
    f.dari = kHari;
    f.sampai = kHari.addDays(6);
    f.konsinyasi = konsinyasi;
    f.saring = !saring.isEmpty();
    // An empty saring gives an empty field that matches none of the branches, so only the date
    // range filters.
    const QString field = saring.section(u'=', 0, 0);
    const QString v = saring.section(u'=', 1);
    if (field == QLatin1String("idgudang"))
        f.idgudang = v;
    else if (field == QLatin1String("kodebarang"))
        f.kodebarang = v;
    else if (field == QLatin1String("idtipePenyesuaian"))
        f.idtipePenyesuaian = v.toInt();
    else if (field == QLatin1String("idkategori"))
        f.idkategori = v;
    QStringList got;
    QSqlQuery q = m_con.query(SqlDaftarPenyesuaian(f));
    while (q.next())
        got.append(q.value(q.record().indexOf(QStringLiteral("nostoktaking"))).toString());
    QCOMPARE(got, listed);
    // The report query's text is run on the scratch handle, and only its row count is checked.
    QCOMPARE(SqlRows(m_db.db(), SqlLaporanPenyesuaian(f).text()).size(), reportRows);
}

QTEST_GUILESS_MAIN(TestPostingPenyesuaian)
#include "tst_postingpenyesuaian.moc"
