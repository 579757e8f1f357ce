/*
 * Drives sale posting, unposting, deletion and the list and report statements against a scratch
 * retail database. initTestCase seeds the items A, B, T and the service J, their categories, the
 * cashier reference rows and FIFO costing. Before each test, init empties the sale-dependent
 * tables and stock documents, resets customer points, and buys two layers of A and one of B. Sales
 * are saved through the register save or through SimpanJual; the tests then compare whole-table
 * snapshots from tables(), stock state from StockDocs, or rows read through pick, and check stock
 * invariants after each change.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "DataJual.h"
#include "HargaPokok.h"
#include "Jurnal.h"
#include "KasirFixture.h"
#include "KeranjangPOS.h"
#include "PenjualanBarang.h"
#include "PenjualanPOS.h"
#include "PostingStok.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// The sales list's operations against a real database: the posting toggle
// and its refusals, the delete with the points of its redemptions, the list
// and report statements with figures worked out by hand.
class TestDataJual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void toggleOffAndOnRestoresTheSave();
    void refusals_data();
    void refusals();
    void deleteGivesThePointsBack_data();
    void deleteGivesThePointsBack();
    void deletedSaleTakesItsStaff();
    void tradeInFollowsItsSale_data();
    void tradeInFollowsItsSale();
    void listFigures();
    void listFilters();
    void marginAndRanking();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Returns a single value as text, read through the scratch database's own connection rather
    // than con().
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    QString save(const QList<TBarisKeranjang> &lines, const QList<TRewardPOS> &reward = {}, int idpelanggan = 2,
                 int idtermin = 1, const QList<TStaffPOS> &staff = {});
    // Every row of every table, without the edit stamps, by table.
    QMap<QString, QStringList> tables() const;
    QStringList rows(const TSqlText &sql) const { return SqlRows(m_db.db(), sql.text()); }
    // The named columns of a statement's rows in its order, joined by "|";
    // amounts without trailing zeros.
    QStringList pick(const TSqlText &sql, const QStringList &fields) const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    // Read from the server's CURDATE, so it matches the dates the server stamps on saved rows even
    // if the client clock differs.
    QDate m_today;
};

namespace {

TDecimal dec(const QString &s)
{
    return TDecimal::fromString(s);
}

// The card's kept balances (kartu_stok_saldo) are left out: they are a
// cache that unposting may keep, compared after posting again.
const QStringList kStockTables{"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "kartu_stok", "stokakhir"};

} // namespace

void TestDataJual::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // StockDocs is given the same connection the functions under test use, so its documents and
    // theirs share sessions and numbering.
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("1000"));
    m_docs->addItem(QStringLiteral("J"), QStringLiteral("0"), QStringLiteral("Jasa"));
    m_docs->addItem(QStringLiteral("T"), QStringLiteral("300"));
    m_db.exec(QStringLiteral("UPDATE barang SET nama=CONCAT('Barang ',kodebarang)"));
    m_db.exec(QStringLiteral("INSERT INTO kategori (idkategori, kategori) VALUES (1,'Oli'),(2,'Servis')"));
    // Services get category 2 and every other item category 1; listFilters relies on this when it
    // filters by category 2.
    m_db.exec(QStringLiteral("UPDATE barang SET idkategori=IF(grup='Jasa',2,1)"));
    // The cost of each line as the register's save takes it.
    SettingPengaturan[pgHPP] = QStringLiteral("FIFO");
    m_today = QDate::fromString(value(QStringLiteral("SELECT CURDATE()")), Qt::ISODate);
}

void TestDataJual::init()
{
    // If initTestCase failed before StockDocs was created, nothing is reset, and init returns
    // instead of dereferencing a null pointer.
    if (!m_docs)
        return;
    // Reconnects when an earlier test left the connection closed, so the clean-up below runs on a
    // live session.
    if (!con()->isConnected())
        QVERIFY(con()->reconnect());
    // Settlement rows are deleted before their penerimaan headers, children before parents.
    for (const char *t : {"jualstaff", "rewardpoin_penukaran", "penerimaan_penyelesaian", "penerimaan"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_docs->clear();
    // Customer 2 starts every test with 10 points and every other customer with none, which the
    // point checks count from.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=IF(idpelanggan=2,10,0)"));
    // Layers of A: 10 at 400, then 20 at 450; of B: 5 at 1000.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "10", "400"}, {"B", "5", "1000"}});
    m_docs->purchase(QDate(2026, 2, 5), 1, {{"A", "20", "450"}});
}

// Pays exactly the subtotal and marks the payment received. Points start at 50000 with a
// multiplier of 1, so the small sales here earn nothing. Returns the number the save assigned.
QString TestDataJual::save(const QList<TBarisKeranjang> &lines, const QList<TRewardPOS> &reward, int idpelanggan,
                           int idtermin, const QList<TStaffPOS> &staff)
{
    TPenjualanPOS p;
    p.idgudang = 1;
    p.idpelanggan = idpelanggan;
    p.idtermin = idtermin;
    p.idkaryawan = 1;
    p.iduser = 1;
    p.baris = lines;
    p.reward = reward;
    p.staff = staff;
    TPembayaranPOS bayar(p.subtotal());
    bayar.setBayar(p.subtotal());
    p.bayar = bayar.hasilBayar();
    p.bayar.diterima = true;
    TOpsiSimpanPOS o;
    o.batasPoin = 50000;
    o.pengali = 1;
    return SimpanPenjualanPOS(p, o, con()).nonota;
}

// Snapshots every base table without its tgledit column, with rows sorted so that insertion order
// does not matter. Two snapshots are equal only when every other stored value is equal.
QMap<QString, QStringList> TestDataJual::tables() const
{
    QMap<QString, QStringList> all;
    const QStringList names = SqlRows(m_db.db(), QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema=DATABASE() "
        "AND table_type='BASE TABLE' ORDER BY table_name"));
    for (const QString &t : names) {
        const QStringList cols = SqlRows(m_db.db(), QStringLiteral(
            "SELECT CONCAT('`',column_name,'`') FROM information_schema.columns WHERE table_schema=DATABASE() "
            "AND table_name='%1' AND column_name NOT IN ('tgledit') ORDER BY ordinal_position").arg(t));
        // Column names come back quoted in backquotes, so a column named after a keyword still
        // selects.
        QStringList r = SqlRows(m_db.db(), QStringLiteral("SELECT %1 FROM `%2`").arg(cols.join(u','), t));
        r.sort();
        all.insert(t, r);
    }
    return all;
}

// Runs the statement on con() and reads each field by name. Values like "4800.0000" become "4800"
// and "2.50" becomes "2.5", while integers without a decimal point are left as they are.
QStringList TestDataJual::pick(const TSqlText &sql, const QStringList &fields) const
{
    QSqlQuery q = con()->query(sql);
    QStringList out;
    static const QRegularExpression number(QStringLiteral(R"(^-?\d+\.\d+$)"));
    while (q.next()) {
        QStringList row;
        for (const QString &f : fields) {
            QString v = q.value(q.record().indexOf(f)).toString();
            if (number.match(v).hasMatch()) {
                while (v.endsWith(u'0'))
                    v.chop(1);
                if (v.endsWith(u'.'))
                    v.chop(1);
            }
            row.append(v);
        }
        out.append(row.join(u'|'));
    }
    return out;
}

// A sale with two lines of one item in two units, more than its layers hold
// (a shortfall), a bonus line, a service and a redemption: unposting leaves
// the stock tables as before the save and every other row as after it but
// the flag; posting again returns every table to the state after the save.
void TestDataJual::toggleOffAndOnRestoresTheSave()
{
    const auto before = tables();
    // A bonus line whose 1000 discount equals its price, so it moves stock at a subtotal of 0.
    TBarisKeranjang bonus = BarisKasir(3, QStringLiteral("B"), QStringLiteral("1"), 1, QStringLiteral("1000"));
    bonus.namabarang = QStringLiteral("(Bonus) Barang B");
    bonus.status = QStringLiteral("Bonus");
    bonus.diskon.nilai = 1000;
    bonus.disktotal = 1000;
    bonus.subtotal = 0;
    // Redeems 3 of customer 2's 10 points for a 1000 nominal discount.
    TRewardPOS r;
    r.idx = 1;
    r.jumlahpoin = 3;
    r.jenisreward = QStringLiteral("Diskon Nominal");
    r.diskonnominal = 1000;
    const QString nonota = save({BarisKasir(1, QStringLiteral("A"), QStringLiteral("3"), 2, QStringLiteral("30000")),
                                 BarisKasir(2, QStringLiteral("A"), QStringLiteral("2"), 1, QStringLiteral("3000")), bonus,
                                 BarisKasir(4, QStringLiteral("J"), QStringLiteral("1"), 1, QStringLiteral("5000"))},
                                {r});
    const auto afterSave = tables();
    const QStringList stateAfterSave = m_docs->state();
    // 38 pieces of A against 30 in the layers: 8 short, at the item's cost.
    QVERIFY(stateAfterSave.join(u'\n').contains(QStringLiteral("M ") + nonota + QStringLiteral(" A@1")));
    // Kept so that posting again can be checked to restore each line's own cost.
    const QStringList costs = rows(SqlFormat("SELECT hargapokok FROM jualdetail WHERE nonota=%1 ORDER BY nourut",
                                             {SqlStr(nonota)}));

    UnpostJual(nonota, con());
    auto afterUnpost = tables();
    // A service's stock row at 0 stays: the same stock as none.
    afterUnpost["stokakhir"].removeIf([](const QString &r) { return r.endsWith(u"|0.0000"); });
    // After the unpost the stock tables must match the state before the save, not the state after
    // it.
    for (const QString &t : kStockTables)
        QVERIFY2(afterUnpost.value(t) == before.value(t),
                 qPrintable(t + u'\n' + afterUnpost.value(t).join(u'\n') + QStringLiteral("\n--\n")
                            + before.value(t).join(u'\n')));
    // Every other table must keep its after-save rows; jual is skipped because of its posting
    // flag, and kartu_stok_saldo because it is a cache.
    for (auto it = afterSave.begin(); it != afterSave.end(); ++it) {
        if (kStockTables.contains(it.key()) || it.key() == u"jual" || it.key() == u"kartu_stok_saldo")
            continue;
        QCOMPARE(afterUnpost.value(it.key()), it.value());
    }
    QCOMPARE(value(QStringLiteral("SELECT posting FROM jual")), QStringLiteral("0"));
    VERIFY_STOCK_INVARIANTS(m_db.db());

    // Posting again must return every table, the card cache included, to its after-save state.
    PostJual(nonota, con());
    const auto afterPost = tables();
    for (auto it = afterSave.begin(); it != afterSave.end(); ++it)
        QVERIFY2(afterPost.value(it.key()) == it.value(),
                 qPrintable(it.key() + u'\n' + afterPost.value(it.key()).join(u'\n') + QStringLiteral("\n--\n")
                            + it.value().join(u'\n')));
    QCOMPARE(rows(SqlFormat("SELECT hargapokok FROM jualdetail WHERE nonota=%1 ORDER BY nourut", {SqlStr(nonota)})),
             costs);
    QCOMPARE(m_docs->state(), stateAfterSave);
    VERIFY_STOCK_INVARIANTS(m_db.db());
    // The two A lines carry different costs: not one cost per item.
    QVERIFY(costs.at(0) != costs.at(1));
}

void TestDataJual::refusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dependent");
    QTest::addColumn<QString>("message");
    // The first row sets both the retur flag and a return row; the next row adds the return row
    // without the flag, so the refusal must also come from the row alone.
    QTest::newRow("unpost: returned") << "unpost" << "retur" << PesanJual::Retur;
    QTest::newRow("unpost: a return row without the flag") << "unpost" << "returRow" << PesanJual::Retur;
    QTest::newRow("unpost: a receivables receipt") << "unpost" << "penerimaan" << PesanJual::Penerimaan;
    QTest::newRow("unpost: a receipt row without the flag") << "unpost" << "penerimaanRow" << PesanJual::Penerimaan;
    QTest::newRow("unpost: the trade-in's layer was used")
        << "unpost" << "tt" << "Barang sudah digunakan di penjualan tidak dapat di unposting";
    QTest::newRow("unpost: a journal, the accounting database not connected")
        << "unpost" << "akuntansi" << PesanAkuntansiTerputus;
    // An empty message accepts any EArError, as long as the call refuses.
    QTest::newRow("post: posted already") << "post" << "" << "";
    QTest::newRow("delete: posted") << "delete" << "" << PesanJual::HapusPosting;
    QTest::newRow("delete: returned") << "deleteUnposted" << "retur" << PesanJual::Dipakai;
    QTest::newRow("delete: a receivables receipt") << "deleteUnposted" << "penerimaanRow" << PesanJual::Dipakai;
}

void TestDataJual::refusals()
{
    QFETCH(QString, action);
    QFETCH(QString, dependent);
    QFETCH(QString, message);
    // The sale is saved posted, so "unpost" and "delete" start from a posted sale.
    const QString nonota = save({BarisKasir(1, QStringLiteral("A"), QStringLiteral("2"), 1, QStringLiteral("3000"))});
    const TSqlText q = SqlStr(nonota);
    // Unposted first, so the delete gets past the posting check and reaches the dependent check.
    if (action == u"deleteUnposted")
        UnpostJual(nonota, con());
    if (dependent == u"retur" || dependent == u"returRow") {
        m_db.exec((TSqlText("INSERT INTO returjual (noreturjual, nonota, tanggal, idgudangretur, posting) VALUES ('RJ1',")
                   + q + TSqlText(",CURDATE(),1,0)")).text());
        if (dependent == u"retur")
            m_db.exec((TSqlText("UPDATE jual SET retur=1 WHERE nonota=") + q).text());
    } else if (dependent.startsWith(u"penerimaan")) {
        m_db.exec(QStringLiteral("INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan, posting) VALUES "
                                 "('PP1',CURDATE(),2,1)"));
        m_db.exec((TSqlText("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, tipetransaksi, nonota, saldo, "
                            "bayar, sisa) VALUES ('PP1',1,'Invoice',") + q + TSqlText(",10,10,0)")).text());
        if (dependent == u"penerimaan")
            m_db.exec((TSqlText("UPDATE jual SET penerimaan=1 WHERE nonota=") + q).text());
    } else if (dependent == u"tt") {
        // The item handed in came in as a purchase under the sale's number,
        // and a later sale took from its layer.
        m_docs->purchase(m_today, 1, {{"B", "2", "300"}});
        m_db.exec((TSqlText("UPDATE beli SET idsupplier=0, nonota=") + q
                   + TSqlText(" WHERE nofaktur=(SELECT notrans FROM barang_hpp WHERE hpp=300)")).text());
        m_db.exec(QStringLiteral("UPDATE belidetail SET status='TT' WHERE hargabeli=300"));
        // The layer is dated before the other B layer, so the FIFO sale below draws from it.
        m_db.exec(QStringLiteral("UPDATE barang_hpp SET tanggal='2025-01-01' WHERE hpp=300"));
        m_docs->sale(m_today, 1, {{"B", "1"}});
    } else if (dependent == u"akuntansi") {
        // Marks the sale as journalled in accounting under a journal number, the case the
        // accounting-disconnected refusal covers.
        m_db.exec((TSqlText("UPDATE jual SET posting_ak=1, nojurnal='J-7' WHERE nonota=") + q).text());
    }
    const auto before = tables();
    try {
        if (action == u"unpost")
            UnpostJual(nonota, con());
        else if (action == u"post")
            PostJual(nonota, con());
        else
            HapusJual(nonota, con());
        // Reached only when the action did not throw.
        QFAIL("not refused");
    } catch (const EArError &e) {
        if (!message.isEmpty())
            QCOMPARE(e.message(), message);
    }
    // An unchanged snapshot shows that a refusal leaves no partial change behind.
    QCOMPARE(tables(), before);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestDataJual::deleteGivesThePointsBack_data()
{
    // Comma-separated rewards, each given as kind:points:pieces; an empty string means no
    // redemption.
    QTest::addColumn<QString>("rewards"); // kind:points:items, ...
    QTest::addColumn<int>("points");      // the customer's balance after the delete
    QTest::newRow("no redemption") << "" << 10;
    // Free-item rewards take item B; a 2-point redemption of 3 pieces gives all its points back,
    // returning the balance to 10.
    QTest::newRow("a free item of 2 points, 3 pieces") << "Gratis:2:3" << 10;
    QTest::newRow("a nominal discount of 3 points") << "Diskon Nominal:3:0" << 10;
    // 10 points x 0 items took 10 points, and gives none back.
    QTest::newRow("a free item without pieces") << "Gratis:5:0" << 5;
}

void TestDataJual::deleteGivesThePointsBack()
{
    QFETCH(QString, rewards);
    QFETCH(int, points);
    QList<TRewardPOS> list;
    // Entries are numbered from 1 in list order, and only the "Gratis" kind gets an item code.
    for (const QString &r : rewards.split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = r.split(u':');
        TRewardPOS w;
        w.idx = list.size() + 1;
        w.jenisreward = p.at(0);
        w.jumlahpoin = p.at(1).toInt();
        w.jmlbarang = p.at(2).toInt();
        w.kodebarang = w.jenisreward == u"Gratis" ? QStringLiteral("B") : QString();
        list.append(w);
    }
    // Below the points step: the sale earns nothing.
    const QString nonota = save({BarisKasir(1, QStringLiteral("A"), QStringLiteral("1"), 1, QStringLiteral("3000"))}, list);
    // Stock card rows of other documents, such as init's purchases, must survive the delete
    // unchanged.
    const QStringList others = rows(TSqlText("SELECT * FROM kartu_stok WHERE kodetransaksi NOT IN "
                                             "(SELECT nonota FROM jual) ORDER BY kodetransaksi, kodebarang"));
    UnpostJual(nonota, con());
    HapusJual(nonota, con());
    QCOMPARE(value(QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2")), QString::number(points));
    for (const char *t : {"jual", "jualdetail", "rewardpoin_penukaran"})
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)), QStringLiteral("0"));
    QCOMPARE(rows(TSqlText("SELECT * FROM kartu_stok ORDER BY kodetransaksi, kodebarang")), others);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// A deleted sale's staff go with it: the next sale, which takes its number
// again, has its own staff alone.
void TestDataJual::deletedSaleTakesItsStaff()
{
    const QList<TBarisKeranjang> lines{BarisKasir(1, QStringLiteral("A"), QStringLiteral("1"), 1,
                                                  QStringLiteral("3000"))};
    // Each staff entry gives employee and position first; the query reads them as
    // "employee/position".
    const QString nonota = save(lines, {}, 2, 1, {{1, 1, QString(), QString()}, {2, 2, QString(), QString()}});
    const TSqlText staff = SqlFormat("SELECT CONCAT(idkaryawan, '/', idjabatan) FROM jualstaff WHERE nonota=%1 "
                                     "ORDER BY idkaryawan", {SqlStr(nonota)});
    QCOMPARE(rows(staff), (QStringList{"1/1", "2/2"}));
    UnpostJual(nonota, con());
    HapusJual(nonota, con());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM jualstaff")), QStringLiteral("0"));
    // The freed number is drawn again, and the new sale must carry only its own single staff row.
    QCOMPARE(save(lines, {}, 2, 1, {{2, 3, QString(), QString()}}), nonota);
    QCOMPARE(rows(staff), QStringList{"2/3"});
}

void TestDataJual::tradeInFollowsItsSale_data()
{
    // Steps "action=T:<stock of T> tt:<posting of each trade-in purchase>
    // beli:<purchases carrying the number> jual:<sales>", from an invoice
    // of 1 A with 3 T traded in (T:3 tt:1 beli:1 jual:1). "legacy..." is
    // what the list did before: unposting the sale alone, deleting its rows
    // alone. "supplier" buys 2 T from a supplier whose invoice number is the
    // sale's.
    QTest::addColumn<QString>("steps");
    QTest::newRow("unposted with its sale, posted again")
        << "unpost=T:0 tt:0 beli:1 jual:1|post=T:3 tt:1 beli:1 jual:1";
    QTest::newRow("deleted with its sale, the number drawn again")
        << "unpost=T:0 tt:0 beli:1 jual:1|delete=T:0 tt: beli:0 jual:0|newSale=T:0 tt: beli:0 jual:1";
    QTest::newRow("stranded earlier: a new sale on the number leaves it")
        << "legacyUnpost=T:3 tt:1 beli:1 jual:1|legacyDelete=T:3 tt:1 beli:1 jual:0"
           "|newSale=T:3 tt:1 beli:1 jual:1";
    QTest::newRow("unposted alone earlier: the delete unposts it")
        << "legacyUnpost=T:3 tt:1 beli:1 jual:1|delete=T:0 tt: beli:0 jual:0";
    QTest::newRow("unposted alone earlier: posting leaves it posted")
        << "legacyUnpost=T:3 tt:1 beli:1 jual:1|post=T:3 tt:1 beli:1 jual:1";
    QTest::newRow("a supplier's invoice of the same number stays on delete")
        << "supplier=T:5 tt:1 beli:2 jual:1|unpost=T:2 tt:0 beli:2 jual:1|delete=T:2 tt: beli:1 jual:0";
    QTest::newRow("a supplier's invoice of the same number stays on an edit")
        << "supplier=T:5 tt:1 beli:2 jual:1|unpost=T:2 tt:0 beli:2 jual:1|editWithout=T:2 tt: beli:1 jual:1";
}

// The trade-in purchase goes the way of its sale: unposted, posted and
// deleted with it in the same transaction, its stock through the stock
// posting; a save touches no purchase it did not make.
void TestDataJual::tradeInFollowsItsSale()
{
    QFETCH(QString, steps);
    // Builds a sale line; status "TT" marks a traded-in item, while "-" marks an ordinary line.
    const auto baris = [](const QString &kode, const QString &qty, const QString &harga, const QString &status) {
        TBarisJual b;
        b.kodebarang = b.kode = kode;
        b.namabarang = QStringLiteral("Barang ") + kode;
        b.grup = QStringLiteral("Barang");
        b.qty = dec(qty);
        b.idsatuan = 1;
        b.hargajual = dec(harga);
        b.status = status;
        return b;
    };
    TPenjualanBarang d;
    d.adaFaktur = false;
    d.tanggal = d.jatuhtempo = m_today;
    d.idkaryawan = d.idgudang = d.iduser = 1;
    d.idpelanggan = 2;
    d.baris = {baris("A", "1", "3000", "-"), baris("T", "3", "250", "TT")};
    // The save also creates the trade-in purchase, which ringkas finds through SqlBeliTukarTambah.
    const QString nonota = SimpanJual(d, {}, con()).nonota;
    const QStringList afterSave = m_docs->state();
    const TSqlText q = SqlStr(nonota);
    // Summarises T's total stock as an integer, the posting flags of the sale's trade-in purchases
    // joined by commas (empty when there are none, as in "tt:"), and the counts of beli and jual
    // rows carrying the number.
    const auto ringkas = [&] {
        return QStringLiteral("T:%1 tt:%2 beli:%3 jual:%4")
            .arg(value(QStringLiteral("SELECT CAST(COALESCE(SUM(stok),0) AS SIGNED) FROM stokakhir WHERE kodebarang='T'")),
                 rows(SqlFormat("SELECT posting FROM beli WHERE nofaktur IN (%1) ORDER BY nofaktur",
                                {SqlBeliTukarTambah(nonota)})).join(u','),
                 value(SqlFormat("SELECT COUNT(*) FROM beli WHERE nonota=%1", {q}).text()),
                 value(SqlFormat("SELECT COUNT(*) FROM jual WHERE nonota=%1", {q}).text()));
    };
    QCOMPARE(ringkas(), QStringLiteral("T:3 tt:1 beli:1 jual:1"));
    for (const QString &step : steps.split(u'|')) {
        const QString action = step.section(u'=', 0, 0);
        if (action == u"unpost") {
            UnpostJual(nonota, con());
        } else if (action == u"post") {
            PostJual(nonota, con());
            // Posting again must restore the stock state from right after the save.
            QCOMPARE(m_docs->state(), afterSave);
        } else if (action == u"delete") {
            HapusJual(nonota, con());
        } else if (action == u"legacyUnpost") {
            TOpsiPosting o;
            o.tulisHargaPokok = true;
            // Unposts only the sale's stock document in its own transaction, leaving the trade-in
            // purchase posted.
            RunTransaction([&] { UnpostDokumenStok(dsPenjualan, nonota, o, con()); }, con());
        } else if (action == u"legacyDelete") {
            // Deletes the sale's rows directly, without touching the purchase.
            for (const char *t : {"jualdetail", "jualstaff", "jual"})
                m_db.exec(SqlFormat("DELETE FROM %1 WHERE nonota=%2", {SqlName(QLatin1String(t)), q}).text());
            m_db.exec(SqlFormat("DELETE FROM kartu_stok WHERE kodetransaksi=%1", {q}).text());
        } else if (action == u"newSale") {
            // The same sale without the trade-in line; it must draw the same number again.
            TPenjualanBarang n = d;
            n.baris.removeLast();
            QCOMPARE(SimpanJual(n, {}, con()).nonota, nonota);
        } else if (action == u"editWithout") {
            TPenjualanBarang e = d;
            e.nonota = nonota;
            e.baris.removeLast();
            // Editing the sale without a trade-in line must report no trade-in purchase.
            QVERIFY(SimpanJual(e, {}, con()).nofakturBeli.isEmpty());
        } else if (action == u"supplier") {
            // A supplier purchase of 2 T is given the sale's number, with a supplier id instead of
            // 0, so only its number links it to the sale.
            const QString f = m_docs->purchase(m_today, 1, {{"T", "2", "280"}});
            m_db.exec(SqlFormat("UPDATE beli SET nonota=%1, idsupplier=1 WHERE nofaktur=%2", {q, SqlStr(f)}).text());
        }
        QVERIFY2(ringkas() == step.section(u'=', 1), qPrintable(step + QStringLiteral(" -> ") + ringkas()));
        VERIFY_STOCK_INVARIANTS(m_db.db());
    }
}

// Two sales, one with a percent discount: the list's figures from each
// row's own lines.
void TestDataJual::listFigures()
{
    // Sale a: 2 pieces at 3000, subtotal 6000, paid cash at term 1.
    const QString a = save({BarisKasir(1, QStringLiteral("A"), QStringLiteral("2"), 1, QStringLiteral("3000"))});
    const QString b = save({BarisKasir(1, QStringLiteral("B"), QStringLiteral("1"), 1, QStringLiteral("10000")),
                            BarisKasir(2, QStringLiteral("J"), QStringLiteral("1"), 1, QStringLiteral("5000"))},
                           {}, 1, 2);
    // Sale b: 10 % off the header, 500 off the first line, non cash.
    m_db.exec(QStringLiteral("UPDATE jual SET diskpersen=10, disknominal=1450, subtotal=14500 WHERE nonota='%1'").arg(b));
    m_db.exec(QStringLiteral("UPDATE jualdetail SET disknilai=500 WHERE nonota='%1' AND nourut=1").arg(b));
    // Sale a becomes non-cash on term 1, so its 6000 appears under tunainoncash.
    m_db.exec(QStringLiteral("UPDATE jual SET jenisbayar='non cash', idtermin=1 WHERE nonota='%1'").arg(a));
    TFilterJual f;
    f.dari = f.sampai = m_today;
    QCOMPARE(pick(SqlDaftarJual(f), {"nonota", "subtotal1", "disknominal", "disktotal", "tempo", "tunaicash",
                                     "tunainoncash", "total", "namapelanggan"}),
             (QStringList{b + QStringLiteral("|14500|1450|1450|13050|0|0|13050|Pelanggan Umum"),
                          a + QStringLiteral("|6000|0|0|0|0|6000|6000|Budi")}));
    QCOMPARE(pick(SqlDetailJual(b), {"nourut", "kode", "roundhargajual", "satuan", "subtotal"}),
             (QStringList{"1|B|10000|Pcs|9500", "2|J|5000|Pcs|5000"}));
}

void TestDataJual::listFilters()
{
    // Sale a has two lines of A, one in pieces and one in boxes; sale j has the service J and a
    // line of B.
    const QString a = save({BarisKasir(1, QStringLiteral("A"), QStringLiteral("1"), 1, QStringLiteral("3000")),
                            BarisKasir(2, QStringLiteral("A"), QStringLiteral("1"), 2, QStringLiteral("30000"))});
    const QString j = save({BarisKasir(1, QStringLiteral("J"), QStringLiteral("1"), 1, QStringLiteral("5000")),
                            BarisKasir(2, QStringLiteral("B"), QStringLiteral("1"), 1, QStringLiteral("1000"))},
                           {}, 1);
    const auto list = [this](const TFilterJual &f) {
        return pick(SqlDaftarJual(f), {"nonota"});
    };
    TFilterJual f;
    f.dari = f.sampai = m_today;
    QCOMPARE(list(f), (QStringList{j, a}));
    f.semua = false;
    f.grup = QStringLiteral("Jasa");
    // Only j has a Jasa line, while both sales have a Barang line.
    QCOMPARE(list(f), QStringList{j});
    f.grup = QStringLiteral("Barang");
    QCOMPARE(list(f), (QStringList{j, a}));
    f.semua = true;
    f.kodebarang = QStringLiteral("A");
    QCOMPARE(list(f), QStringList{a}); // once, though two lines match
    f.kodebarang.clear();
    f.idpelanggan = 1;
    // Only j was saved for customer 1.
    QCOMPARE(list(f), QStringList{j});
    f.idpelanggan = QVariant();
    f.idkategori = 2;
    // Category 2 holds only the service J, so only j matches.
    QCOMPARE(list(f), QStringList{j});
    f.dari = f.sampai = m_today.addDays(-1);
    f.idkategori = QVariant();
    // Neither sale is dated yesterday, so the list is empty.
    QCOMPARE(list(f), QStringList{});
}

// Margin per line: qty x (price - the line's discounts - cost); the ranking
// by quantity sold.
void TestDataJual::marginAndRanking()
{
    // A: 2 pieces at 3,000 less 200, cost 400 each: 2 x (2,800 - 400).
    TBarisKeranjang a = BarisKasir(1, QStringLiteral("A"), QStringLiteral("2"), 1, QStringLiteral("3000"));
    a.diskon.nilai = 200;
    a.disktotal = 200;
    a.subtotal = 5600;
    // Sale s1 totals 5600 + 5000 = 10600, the total that ljDaftar shows on each of its lines.
    const QString s1 = save({a, BarisKasir(2, QStringLiteral("J"), QStringLiteral("1"), 1, QStringLiteral("5000"))});
    // B: 3 pieces at 1,500, cost 1,000: 3 x 500.
    save({BarisKasir(1, QStringLiteral("B"), QStringLiteral("3"), 1, QStringLiteral("1500"))}, {}, 1);
    // J is renamed with a "TT" prefix; ljMarginTanpaTT below then leaves J out, while the other
    // margin reports keep it.
    m_db.exec(QStringLiteral("UPDATE barang SET nama='TT Aki Bekas' WHERE kodebarang='J'"));
    TFilterJual f;
    f.dari = f.sampai = m_today;
    const auto margin = [&](NLaporanJual jenis) {
        return pick(SqlLaporanJual(f, jenis),
                    {"kodebarang", "grup", "HPP", "HargaJualBarangSetelahDiskon", "MarginKotor", "TglAwal"});
    };
    const QString t = m_today.toString(Qt::ISODate);
    // The expected margins are A 2 × (2800 - 400) = 4800 and J 5000 - 0 = 5000; the per-group
    // report orders Barang before Jasa.
    QCOMPARE(margin(ljMarginKotor), (QStringList{"A|Barang|400|2800|4800|" + t, "J|Jasa|0|5000|5000|" + t,
                                                "B|Barang|1000|1500|1500|" + t}));
    QCOMPARE(margin(ljMarginPerGrup), (QStringList{"A|Barang|400|2800|4800|" + t, "B|Barang|1000|1500|1500|" + t,
                                                  "J|Jasa|0|5000|5000|" + t}));
    QCOMPARE(margin(ljMarginTanpaTT), (QStringList{"A|Barang|400|2800|4800|" + t, "B|Barang|1000|1500|1500|" + t}));
    QCOMPARE(pick(SqlLaporanJual(f, ljDaftar), {"nonota", "kodebarang", "total"}).mid(0, 2),
             (QStringList{s1 + "|A|10600", s1 + "|J|10600"}));
    const QString rank = QStringLiteral(" SELECT jd.namabarang, SUM(qty) jumlahlaku FROM `jualdetail` jd "
                                        " LEFT JOIN jual j ON j.nonota = jd.nonota ");
    // The lines keep their saved names, so the ranking still shows "Barang J". With true and 0 all
    // items come highest quantity first; with false and 2 the two lowest come lowest first.
    QCOMPARE(pick(TSqlText::Raw(rank + TeksRatingBarang(f.dari, f.sampai, true, 0)), {"namabarang", "jumlahlaku"}),
             (QStringList{"Barang B|3", "Barang A|2", "Barang J|1"}));
    QCOMPARE(pick(TSqlText::Raw(rank + TeksRatingBarang(f.dari, f.sampai, false, 2)), {"namabarang", "jumlahlaku"}),
             (QStringList{"Barang J|1", "Barang A|2"}));
}

QTEST_GUILESS_MAIN(TestDataJual)
#include "tst_datajual.moc"
