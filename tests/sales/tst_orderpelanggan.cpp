/*
 * Tests customer orders against a scratch retail database: HitungTotalOrderPelanggan's totals,
 * CheckOrderPelanggan's refusals, the save with cost and supplier per line, the credit limit,
 * posting, delete and loading for edit, and SimpanStatusOrderPelanggan, which turns line statuses
 * into purchases and sales. initTestCase seeds items A, B and N, two suppliers and the FIFO cost
 * and points settings. init clears orders and documents and buys A and B again before each test,
 * so each test starts from 30 A in two cost layers. order() builds one fixed order, set() loads
 * and marks its "Belum Siap" lines, and save() passes them on with kirim()'s delivery data.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "KasirFixture.h"
#include "OrderPelanggan.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QTest>

namespace {

// The date of every order built by order(); listsByDateRange starts its range on this day.
const QDateTime kOrder(QDate(2026, 3, 2), QTime(9, 30));

TDecimal dec(const QString &s)
{
    return TDecimal::fromString(s);
}

} // namespace

// Customer orders against a real database: totals, checks, credit limit,
// the save and its line statuses, posting and delete.
class TestOrderPelanggan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void totals();
    void checks_data();
    void checks();
    void savesLinesWithCostAndSupplier();
    void creditLimit_data();
    void creditLimit();
    void resavingKeepsLineStatus();
    void postingAndDelete();
    void loadForEditing();
    void statusMakesDocumentsOnce();
    void deliveriesOfTwoCustomers();
    void deliveriesEarnPoints_data();
    void deliveriesEarnPoints();
    void deliveryGoesBelowZero_data();
    void deliveryGoesBelowZero();
    void lineWithoutSupplier();
    void connectionKilledAtEachStatement();
    void secondWorkstationMakesNothing();
    void boxLineCarriesItsFactor();
    void listsByDateRange();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    QStringList rows(const QString &sql) const { return SqlRows(con()->database(), sql); }
    QString value(const QString &sql) const { return SqlValue(con()->database(), sql); }
    TBarisOrderJual line(const QString &kode, const QString &qty, const QString &harga) const;
    TOrderPelanggan order() const;
    TPengirimanOrder kirim() const;
    QList<TBarisStatusOrderPelanggan> set(const QString &marks) const;
    // The status save is dated 9 March and takes the options from the settings;
    // secondWorkstationMakesNothing passes default options for its second save instead.
    THasilStatusOrderPelanggan save(const QList<TBarisStatusOrderPelanggan> &list) const
    {
        // The program's settings, as the window passes them.
        return SimpanStatusOrderPelanggan(list, kirim(), QDate(2026, 3, 9), OpsiSimpanJualDariSetting(), con());
    }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Null until initTestCase has made it; init checks it before touching anything.
    std::unique_ptr<StockDocs> m_docs;
};

void TestOrderPelanggan::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    // The second argument is the item's starting cost; N, never bought, keeps 70 as its line cost.
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("1000"));
    m_docs->addItem(QStringLiteral("N"), QStringLiteral("70"));
    // N's box converts two boxes at a time: 2 x 12 pieces each.
    m_db.exec(QStringLiteral("UPDATE barang_satuan SET jumlahkonv=2 WHERE kodebarang='N'"));
    // Supplier 2's name, "CV Sentosa", is what loadForEditing expects for A.
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1,'Toko Maju'),(2,'CV Sentosa')"));
    // A point per 30,000 bought; costs from the layers.
    SettingPengaturan[pgHPP] = QStringLiteral("FIFO");
    // At one point per 30,000 with a factor of 1, a sale of 2 x 15,000 earns 1 point and one of
    // 15,000 earns none.
    SettingPengaturan[pgNominalBatasPoin] = QStringLiteral("30000");
    SettingPengaturan[pgPengali] = QStringLiteral("1");
}

void TestOrderPelanggan::init()
{
    // With no helper there is nothing seeded to reset.
    if (!m_docs)
        return;
    // Detail rows go before their headers.
    m_db.exec(QStringLiteral("DELETE FROM orderpelanggandetail"));
    m_db.exec(QStringLiteral("DELETE FROM orderpelanggan"));
    m_db.exec(QStringLiteral("DELETE FROM penerimaan_penyelesaian"));
    m_docs->clear();
    // A limit of 0 means no limit, as the "no limit" row of creditLimit shows; Budi (customer 2)
    // starts each test with 10 points, every other customer with none.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET maxpiutang=0, totalpoin=IF(idpelanggan=2,10,0)"));
    // A bought from supplier 1, later from 2; B from 1; N never.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "10", "400"}, {"B", "5", "1000"}});
    const QString later = m_docs->purchase(QDate(2026, 2, 5), 1, {{"A", "20", "450"}});
    // The later purchase is moved to supplier 2, so A's latest supplier differs from its earliest
    // one.
    m_db.exec(QStringLiteral("UPDATE beli SET idsupplier=2 WHERE nofaktur='") + later + u'\'');
}

// One line in unit 1 (PCS); the supplier comes from SupplierBarangOrder, and for N, never bought,
// its id stays null.
TBarisOrderJual TestOrderPelanggan::line(const QString &kode, const QString &qty, const QString &harga) const
{
    TBarisOrderJual b;
    b.kodebarang = b.kode = kode;
    b.namabarang = QStringLiteral("Barang ") + kode;
    b.qty = dec(qty);
    b.idsatuan = 1;
    b.satuan = QStringLiteral("PCS");
    b.hargajual = b.hargajualtemp = dec(harga);
    const auto [idsupplier, nama] = SupplierBarangOrder(kode, con());
    b.idsupplier = idsupplier;
    b.supplier = nama;
    return b;
}

// Budi orders 2 A at 1,000 less 10 % and 3 N at 200 less 50; 5 % off,
// 10 % tax; Sari took it; 1,000 down in cash.
TOrderPelanggan TestOrderPelanggan::order() const
{
    TOrderPelanggan o;
    o.tanggal = kOrder;
    o.perkiraantglsiap = kOrder.addDays(4);
    o.idpelanggan = 2;
    o.idkaryawan = 2;
    o.iduser = 1;
    o.diskpersen = 5;
    o.pajakpersen = 10;
    o.bayar = 1000;
    TBarisOrderJual a = line(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("1000"));
    a.diskpersen = 10;
    TBarisOrderJual n = line(QStringLiteral("N"), QStringLiteral("3"), QStringLiteral("200"));
    n.disknilai = 50;
    // The empty third line is dropped on save: only two detail rows are written.
    o.baris = {a, n, TBarisOrderJual()};
    return o;
}

// 2 x 900 + 3 x 150 = 2,250; 5 % = 112.5; tax 10 % of 2,137.5 = 213.75.
void TestOrderPelanggan::totals()
{
    TOrderPelanggan o = order();
    TTotalOrderPelanggan t = HitungTotalOrderPelanggan(o);
    QCOMPARE(t.subtotal.toSql(), QStringLiteral("2250"));
    QCOMPARE(t.disknominal.toSql(), QStringLiteral("112.5"));
    QCOMPARE(t.pajaknominal.toSql(), QStringLiteral("213.75"));
    // Total = 2,137.5 + 213.75 = 2,351.25; with 1,000 paid, less than the total, the change stays
    // 0.
    QCOMPARE(t.total.toSql(), QStringLiteral("2351.25"));
    QCOMPARE(t.kembalian.toSql(), QStringLiteral("0"));
    o.bayar = 3000;
    // 3,000 - 2,351.25 = 648.75.
    QCOMPARE(HitungTotalOrderPelanggan(o).kembalian.toSql(), QStringLiteral("648.75"));
}

void TestOrderPelanggan::checks_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("no customer") << "pelanggan" << "Pelanggan harus diisi";
    QTest::newRow("no employee") << "karyawan" << "Karyawan harus diisi";
    QTest::newRow("both: customer first") << "both" << "Pelanggan harus diisi";
    // A negative quantity gives no message to compare; the check points at the line instead, index
    // 0.
    QTest::newRow("negative quantity") << "qty" << "";
}

// Refused orders write nothing and take no number.
void TestOrderPelanggan::checks()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TOrderPelanggan o = order();
    if (fault == u"pelanggan" || fault == u"both")
        o.idpelanggan = QVariant();
    if (fault == u"karyawan" || fault == u"both")
        o.idkaryawan = QVariant();
    if (fault == u"qty")
        o.baris[0].qty = -1;
    const TCheckJual check = CheckOrderPelanggan(o);
    QVERIFY(!check.ok());
    if (!message.isEmpty())
        QCOMPARE(check.message, message);
    else
        QCOMPARE(check.baris, 0);
    // The save checks on its own: it has to throw even though CheckOrderPelanggan has already
    // failed.
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanOrderPelanggan(o, con()));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggan")), QStringLiteral("0"));
}

// The header with posting 1 and its figures; lines at the items' current
// cost, "Belum Siap", each with the supplier of its item's latest purchase
// and none for an item never bought.
void TestOrderPelanggan::savesLinesWithCostAndSupplier()
{
    const QString nomor = SimpanOrderPelanggan(order(), con());
    // The order number contains ".POp".
    QVERIFY2(nomor.contains(QStringLiteral(".POp")), qPrintable(nomor));
    QCOMPARE(rows(QStringLiteral("SELECT idpelanggan, idkaryawan, subtotal, disknominal, pajaknominal, bayar, "
                                 "kembalian, jenisbayar, posting, brgsiap, brgdijual FROM orderpelanggan")),
             QStringList{QStringLiteral("2|2|2250.0000|112.5000|213.7500|1000.0000|0.0000|cash|1|0|0")});
    // A's discount is 10 % of 1,000 per unit, 100; its cost 450 and supplier 2 come from the later
    // purchase; N keeps its starting cost 70 and has no supplier.
    QCOMPARE(rows(QStringLiteral("SELECT nourut, kodebarang, qty, hargajual, disknominal, disknilai, hargapokok, "
                                 "status, COALESCE(idsupplier,'-'), konsinyasi FROM orderpelanggandetail "
                                 "ORDER BY nourut")),
             (QStringList{QStringLiteral("1|A|2.0000|1000.0000|100.0000|0.0000|450.0000|Belum Siap|2|0"),
                          QStringLiteral("2|N|3.0000|200.0000|0.0000|50.0000|70.0000|Belum Siap|-|0")}));
    // Run again on the unposted order, it writes the same.
    PostingOrderPelanggan(nomor, false, con());
    TOrderPelanggan o = order();
    o.nomor = nomor;
    // Saving with the number returns it again and replaces the lines instead of adding to them.
    QCOMPARE(SimpanOrderPelanggan(o, con()), nomor);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggandetail")), QStringLiteral("2"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggan")), QStringLiteral("1"));
}

void TestOrderPelanggan::creditLimit_data()
{
    QTest::addColumn<QString>("maxpiutang");
    QTest::addColumn<bool>("saved");
    // The order's total is 2,351.25; an earlier credit sale of 1,000 owes 1,000.
    QTest::newRow("no limit") << "0" << true;
    QTest::newRow("equal") << "3351.25" << true;
    QTest::newRow("above") << "3351.2499" << false;
}

void TestOrderPelanggan::creditLimit()
{
    QFETCH(QString, maxpiutang);
    QFETCH(bool, saved);
    // A posted sale to Budi on term 2, the credit term, for 1,000 is the debt the limit counts.
    m_db.exec(QStringLiteral("INSERT INTO jual (nonota, nofaktur, tanggal, idpelanggan, idtermin, subtotal, posting) "
                             "VALUES ('J-1','F-1','2026-02-01',2,2,1000,1)"));
    m_db.exec(QStringLiteral("UPDATE pelanggan SET maxpiutang=") + maxpiutang + QStringLiteral(" WHERE idpelanggan=2"));
    if (saved) {
        SimpanOrderPelanggan(order(), con());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggan")), QStringLiteral("1"));
    } else {
        try {
            SimpanOrderPelanggan(order(), con());
            QFAIL("saved above the limit");
        } catch (const EJualDitolak &e) {
            // The message names the customer, Budi.
            QCOMPARE(e.message(), PesanBatasPiutang(QStringLiteral("Budi")));
        }
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggan")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggandetail")), QStringLiteral("0"));
    }
    m_db.exec(QStringLiteral("DELETE FROM jual"));
}

// A changed order keeps what the status window wrote on its lines per item,
// on every line of the item; a new line of another item starts "Belum Siap".
void TestOrderPelanggan::resavingKeepsLineStatus()
{
    const QString nomor = SimpanOrderPelanggan(order(), con());
    // Written straight into the table, as the status window leaves a delivered line.
    m_db.exec(QStringLiteral("UPDATE orderpelanggandetail SET status='Dikirim', tgldatang='2026-03-05 10:00:00', "
                             "tgldikirim='2026-03-06 11:00:00', nofakturbeli='BL-9', nonotajual='J-9', idsupplier=1 "
                             "WHERE kodebarang='A'"));
    PostingOrderPelanggan(nomor, false, con());
    TOrderPelanggan o = order();
    o.nomor = nomor;
    o.baris.append(line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("2000")));
    o.baris.append(line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1000")));
    // The first A line goes from 2 to 4, a B line and a second A line follow; both A lines must
    // get A's status, dates and numbers, while B starts "Belum Siap" with only its supplier 1.
    o.baris[0].qty = 4;
    SimpanOrderPelanggan(o, con());
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, qty, status, COALESCE(tgldatang,'-'), COALESCE(tgldikirim,'-'), "
                                 "COALESCE(nofakturbeli,'-'), COALESCE(nonotajual,'-'), COALESCE(idsupplier,'-') "
                                 "FROM orderpelanggandetail ORDER BY nourut")),
             (QStringList{QStringLiteral("A|4.0000|Dikirim|2026-03-05 10:00:00|2026-03-06 11:00:00|BL-9|J-9|1"),
                          QStringLiteral("N|3.0000|Belum Siap|-|-|-|-|-"),
                          QStringLiteral("B|1.0000|Belum Siap|-|-|-|-|1"),
                          QStringLiteral("A|1.0000|Dikirim|2026-03-05 10:00:00|2026-03-06 11:00:00|BL-9|J-9|1")}));
}

// A stored order as the entry edits it: the customer with its price level,
// each line with its unit, supplier and price per base unit; a gone order
// is refused.
void TestOrderPelanggan::loadForEditing()
{
    TOrderPelanggan o = order();
    // One BOX of A is 12 pieces at 12,000, which the load gives back as 1,000 per piece in
    // hargajualtemp.
    o.baris[0].idsatuan = 2;
    o.baris[0].satuan = QStringLiteral("BOX");
    o.baris[0].faktor = 12;
    o.baris[0].hargajual = 12000;
    o.baris[1].idsatuan = 2;
    o.baris[1].satuan = QStringLiteral("BOX");
    // N's box is 24 pieces, two conversions of 12, at 4,800, so 200 per piece.
    o.baris[1].faktor = 24;
    o.baris[1].hargajual = 4800;
    // Drops the empty line so the load has exactly two to compare.
    o.baris.removeLast();
    const QString nomor = SimpanOrderPelanggan(o, con());
    const TOrderPelanggan m = MuatOrderPelanggan(nomor, con());
    QCOMPARE(m.namapelanggan, QStringLiteral("Budi"));
    QCOMPARE(m.idharga.toInt(), 1);
    QCOMPARE(m.tanggal, kOrder);
    QCOMPARE(m.baris.size(), 2);
    QStringList got;
    for (const TBarisOrderJual &b : m.baris)
        got << QStringList{b.kodebarang, QString::number(b.idsatuan), b.faktor.toSql(), b.hargajual.toSql(),
                           b.hargajualtemp.toSql(), b.disknominal.toSql(),
                           b.idsupplier.isNull() ? QStringLiteral("-") : b.supplier}
                   .join(u'|');
    // A's discount is 10 % of the box price 12,000, which is 1,200.
    QCOMPARE(got, (QStringList{QStringLiteral("A|2|12|12000|1000|1200|CV Sentosa"),
                               QStringLiteral("N|2|24|4800|200|0|-")}));
    QVERIFY_THROWS_EXCEPTION(EJualDitolak, MuatOrderPelanggan(QStringLiteral("TIDAK-ADA"), con()));
}

// Posting toggles once; a posted order is neither changed nor deleted; a
// deleted order leaves no line.
void TestOrderPelanggan::postingAndDelete()
{
    const QString nomor = SimpanOrderPelanggan(order(), con());
    // The order is saved posted, so posting it again, deleting it and saving it are all refused
    // until it is unposted.
    QVERIFY_THROWS_EXCEPTION(EJualDitolak, PostingOrderPelanggan(nomor, true, con()));
    QVERIFY_THROWS_EXCEPTION(EJualDitolak, HapusOrderPelanggan(nomor, con()));
    TOrderPelanggan o = order();
    o.nomor = nomor;
    QVERIFY_THROWS_EXCEPTION(EJualDitolak, SimpanOrderPelanggan(o, con()));
    PostingOrderPelanggan(nomor, false, con());
    QCOMPARE(value(QStringLiteral("SELECT posting FROM orderpelanggan")), QStringLiteral("0"));
    // Unposting an order that is already unposted is refused too.
    QVERIFY_THROWS_EXCEPTION(EJualDitolak, PostingOrderPelanggan(nomor, false, con()));
    HapusOrderPelanggan(nomor, con());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggan")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggandetail")), QStringLiteral("0"));
    // Deleting an order that no longer exists is refused.
    QVERIFY_THROWS_EXCEPTION(EJualDitolak, HapusOrderPelanggan(nomor, con()));
}

// The delivery data: received 5 March 10:00 and sent 6 March 11:00 into warehouse 1; they reach
// the lines as tgldatang and tgldikirim.
TPengirimanOrder TestOrderPelanggan::kirim() const
{
    TPengirimanOrder k;
    k.idkaryawan = 1;
    k.tglditerima = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    k.idgudang = 1;
    k.tgldikirim = QDateTime(QDate(2026, 3, 6), QTime(11, 0));
    k.iduser = 1;
    return k;
}

// The "Belum Siap" lines of March with marks "item=status" joined by ";".
QList<TBarisStatusOrderPelanggan> TestOrderPelanggan::set(const QString &marks) const
{
    // Only "Belum Siap" lines of March are loaded; a mark sets every loaded line of its item, and
    // unmarked items keep their status.
    QList<TBarisStatusOrderPelanggan> list =
        MuatStatusOrderPelanggan(QDate(2026, 3, 1), QDate(2026, 3, 31), StatusBelumSiap, con());
    for (const QString &mark : marks.split(u';', Qt::SkipEmptyParts)) {
        const QStringList kv = mark.split(u'=');
        for (TBarisStatusOrderPelanggan &b : list) {
            if (b.kodebarang == kv.at(0))
                b.status = kv.at(1);
        }
    }
    return list;
}

// A line of 2 A sold at 15,000 (cost 450, supplier 2) delivered and a line
// of 1 B (supplier 1) arrived: one purchase per supplier, one sale; stock
// in and out; numbers and dates on the lines; saving again makes nothing.
void TestOrderPelanggan::statusMakesDocumentsOnce()
{
    TOrderPelanggan o = order();
    o.baris = {line(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("15000")),
               line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3000"))};
    // Two lines: 2 A at 15,000 and 1 B at 3,000.
    SimpanOrderPelanggan(o, con());
    const QString stokA = value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1"));
    QList<TBarisStatusOrderPelanggan> list = set(QStringLiteral("A=Dikirim;B=Datang"));
    const THasilStatusOrderPelanggan h = save(list);
    // One purchase per supplier: A from supplier 2, B from supplier 1.
    QCOMPARE(h.nofakturbeli.size(), 2);
    // Only the "Dikirim" line is sold; "Datang" only buys.
    QCOMPARE(h.nonotajual.size(), 1);
    // Each purchase is priced at the line's cost: A at 450, 2 x 450 = 900; B at 1,000.
    QCOMPARE(rows(QStringLiteral("SELECT b.idsupplier, b.idtermin, b.memo, b.subtotal, d.kodebarang, d.qty, "
                                 "d.hargabeli FROM beli b JOIN belidetail d ON d.nofaktur=b.nofaktur "
                                 "WHERE b.memo<>'' ORDER BY b.idsupplier")),
             (QStringList{QStringLiteral("1|1|input dari order supplier|1000.0000|B|1.0000|1000.0000"),
                          QStringLiteral("2|1|input dari order supplier|900.0000|A|2.0000|450.0000")}));
    QCOMPARE(rows(QStringLiteral("SELECT j.idpelanggan, j.idtermin, j.dari, j.memo, j.subtotal, "
                                 "COALESCE(j.nofaktur,'-'), j.posting, d.kodebarang, d.qty, d.hargajual, d.hargapokok "
                                 "FROM jual j JOIN jualdetail d ON d.nonota=j.nonota")),
             QStringList{QStringLiteral("2|1|2|input dari order pelanggan|30000.0000|-|1|A|2.0000|15000.0000|"
                                        "400.0000")}); // FIFO: the oldest layer
    // The sale and its stock card at "Tanggal Dikirim" as typed, time included.
    QCOMPARE(rows(QStringLiteral("SELECT DISTINCT CONCAT(j.tanggal) FROM jual j UNION ALL "
                                 "SELECT DISTINCT CONCAT(k.tanggal) FROM kartu_stok k JOIN jual j "
                                 "ON k.kodetransaksi=j.nonota")),
             (QStringList{QStringLiteral("2026-03-06 11:00:00"), QStringLiteral("2026-03-06 11:00:00")}));
    // In by 2, out by 2.
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1")), stokA);
    // B has arrived but is not sent: a purchase number and tgldatang, no sale and no tgldikirim.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, status, COALESCE(tgldatang,'-'), COALESCE(tgldikirim,'-'), "
                                 "nofakturbeli<>'', COALESCE(nonotajual,'-')<>'-' FROM orderpelanggandetail "
                                 "ORDER BY nourut")),
             (QStringList{QStringLiteral("A|Dikirim|2026-03-05 10:00:00|2026-03-06 11:00:00|1|1"),
                          QStringLiteral("B|Datang|2026-03-05 10:00:00|-|1|0")}));
    VERIFY_STOCK_INVARIANTS(m_db.db());
    // Document counts before the second save, which must leave them as they are.
    const QString docs = value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM beli), '/', "
                                              "(SELECT COUNT(*) FROM jual), '/', (SELECT COUNT(*) FROM kartu_stok))"));
    const THasilStatusOrderPelanggan again = save(list);
    // The stale list marks lines that already hold these statuses, so both are skipped.
    QCOMPARE(again.dilewati, 2);
    QVERIFY(again.nofakturbeli.isEmpty() && again.nonotajual.isEmpty());
    QCOMPARE(value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM beli), '/', "
                                  "(SELECT COUNT(*) FROM jual), '/', (SELECT COUNT(*) FROM kartu_stok))")),
             docs);
}

// Two customers delivered straight away in one save: two sales, neither
// with an invoice number, no purchase; "Batal" makes nothing.
void TestOrderPelanggan::deliveriesOfTwoCustomers()
{
    SimpanOrderPelanggan(order(), con());
    TOrderPelanggan o = order();
    o.idpelanggan = 1;
    o.baris = {line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3000"))};
    SimpanOrderPelanggan(o, con());
    const QString beli = value(QStringLiteral("SELECT COUNT(*) FROM beli"));
    // A and B go to their two customers straight away, N is cancelled: one sale per customer and
    // no purchase.
    const THasilStatusOrderPelanggan h = save(set(QStringLiteral("A=Dikirim Langsung;B=Dikirim Langsung;N=Batal")));
    QCOMPARE(h.nonotajual.size(), 2);
    QVERIFY(h.nofakturbeli.isEmpty());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), beli);
    QCOMPARE(rows(QStringLiteral("SELECT idpelanggan, COALESCE(nofaktur,'-'), dari FROM jual ORDER BY idpelanggan")),
             (QStringList{QStringLiteral("1|-|2"), QStringLiteral("2|-|2")}));
    // A direct delivery sets only tgldikirim and no purchase number; "Batal" sets no date at all.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, status, COALESCE(tgldatang,'-'), COALESCE(tgldikirim,'-'), "
                                 "COALESCE(nofakturbeli,'-') FROM orderpelanggandetail WHERE kodebarang<>'B' "
                                 "ORDER BY nourut")),
             (QStringList{QStringLiteral("A|Dikirim Langsung|-|2026-03-06 11:00:00|-"),
                          QStringLiteral("N|Batal|-|-|-")}));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestOrderPelanggan::deliveriesEarnPoints_data()
{
    QTest::addColumn<int>("idpelanggan");
    QTest::addColumn<QString>("qty");     // of A at 15,000
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("poin");    // the sale's points and the customer's balance
    // 30,000 gives 1 point, taking Budi from 10 to 11, whether it was bought first or delivered
    // straight.
    QTest::newRow("Budi, 30,000 delivered straight") << 2 << "2" << "Dikirim Langsung" << "1|11";
    QTest::newRow("Budi, 30,000 bought and delivered") << 2 << "2" << "Dikirim" << "1|11";
    QTest::newRow("Budi, 15,000: below the step") << 2 << "1" << "Dikirim Langsung" << "0|10";
    // Customer 1 starts with no points and the sale earns none either.
    QTest::newRow("a customer without points") << 1 << "2" << "Dikirim Langsung" << "0|0";
}

// A sale made from an order earns points by the program's settings, as an
// invoice does.
void TestOrderPelanggan::deliveriesEarnPoints()
{
    QFETCH(int, idpelanggan);
    QFETCH(QString, qty);
    QFETCH(QString, status);
    QFETCH(QString, poin);
    TOrderPelanggan o = order();
    o.idpelanggan = idpelanggan;
    o.baris = {line(QStringLiteral("A"), qty, QStringLiteral("15000"))};
    SimpanOrderPelanggan(o, con());
    const THasilStatusOrderPelanggan h = save(set(QStringLiteral("A=") + status));
    QCOMPARE(h.nonotajual.size(), 1);
    QCOMPARE(rows(QStringLiteral("SELECT j.poin, p.totalpoin FROM jual j JOIN pelanggan p "
                                 "ON p.idpelanggan=j.idpelanggan")),
             QStringList{poin});
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestOrderPelanggan::deliveryGoesBelowZero_data()
{
    QTest::addColumn<QString>("jualStokNol");
    QTest::newRow("selling without stock off") << "0";
    QTest::newRow("selling without stock on") << "1";
}

// 40 A delivered straight from 30 on hand: the delivery is saved whatever
// the stock limit of the settings, and the stock goes to -10.
void TestOrderPelanggan::deliveryGoesBelowZero()
{
    QFETCH(QString, jualStokNol);
    // Set for this row only and cleared before any comparison, so a failing check cannot leave it
    // set for later tests.
    SettingPengaturan[pgJualStokNol] = jualStokNol;
    TOrderPelanggan o = order();
    o.baris = {line(QStringLiteral("A"), QStringLiteral("40"), QStringLiteral("15000"))};
    SimpanOrderPelanggan(o, con());
    THasilStatusOrderPelanggan h;
    QString error;
    // The error is kept instead of thrown on so the setting is cleared first.
    try {
        h = save(set(QStringLiteral("A=Dikirim Langsung")));
    } catch (const EArError &e) {
        error = e.message();
    }
    SettingPengaturan[pgJualStokNol] = QString();
    QCOMPARE(error, QString());
    QCOMPARE(h.nonotajual.size(), 1);
    // 30 on hand less 40 delivered is -10.
    QCOMPARE(value(QStringLiteral("SELECT CAST(stok AS SIGNED) FROM stokakhir WHERE kodebarang='A' AND idgudang=1")),
             QStringLiteral("-10"));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// An item never bought cannot be bought from the order: the save names the
// line and writes nothing.
void TestOrderPelanggan::lineWithoutSupplier()
{
    SimpanOrderPelanggan(order(), con());
    const QString before = value(QStringLiteral("SELECT GROUP_CONCAT(status ORDER BY nourut) FROM orderpelanggandetail"));
    try {
        // N was never bought and has no supplier, so "Datang" cannot make its purchase; A's
        // "Dikirim" in the same save is not written either.
        save(set(QStringLiteral("A=Dikirim;N=Datang")));
        QFAIL("saved a purchase without supplier");
    } catch (const EJualDitolak &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Barang N")), qPrintable(e.message()));
    }
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(status ORDER BY nourut) FROM orderpelanggandetail")), before);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("0"));
}

// The connection killed before each statement of the status save in turn:
// it fails every time and leaves no document, stock or status behind.
void TestOrderPelanggan::connectionKilledAtEachStatement()
{
    TOrderPelanggan o = order();
    o.baris = {line(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("15000")),
               line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3000"))};
    SimpanOrderPelanggan(o, con());
    // Counts of documents, stock card and cost layers, the stock sum, the line statuses with their
    // document numbers and the number counters: any leftover write of a failed save changes this
    // string.
    const QString snapshot = QStringLiteral(
        "SELECT CONCAT_WS('/', (SELECT COUNT(*) FROM beli), (SELECT COUNT(*) FROM belidetail), "
        "(SELECT COUNT(*) FROM jual), (SELECT COUNT(*) FROM jualdetail), (SELECT COUNT(*) FROM kartu_stok), "
        "(SELECT SUM(stok) FROM stokakhir), (SELECT COUNT(*) FROM barang_hpp), "
        "(SELECT COUNT(*) FROM barang_hpp_pakai), (SELECT COUNT(*) FROM barang_hpp_minus), "
        "(SELECT GROUP_CONCAT(CONCAT(status, COALESCE(nofakturbeli,''), COALESCE(nonotajual,'')) ORDER BY nourut) "
        "FROM orderpelanggandetail), (SELECT GROUP_CONCAT(noakhir ORDER BY idnomor) FROM tempnomor))");
    const QString start = value(snapshot);
    const QList<TBarisStatusOrderPelanggan> list = set(QStringLiteral("A=Dikirim;B=Datang"));
    int statements = 0;
    int killAt = -1;
    QString id;
    // Counts each statement and kills the program's connection just before statement killAt;
    // killAt -1 never matches.
    con()->setBeforeStatement([&](const QString &) {
        if (++statements == killAt)
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
    });
    // A clean run counts the statements; its documents are removed again.
    {
        TArTransaction probe(con());
        save(list);
    }
    const int total = statements;
    // More than 10 statements, so the loop below kills the save at each of them.
    QVERIFY2(total > 10, qPrintable(QString::number(total)));
    QCOMPARE(value(snapshot), start);
    for (int k = 1; k <= total; ++k) {
        // Taken again each round because a reconnect gets a new connection id.
        id = value(QStringLiteral("SELECT CONNECTION_ID()"));
        statements = 0;
        killAt = k;
        bool failed = false;
        try {
            save(list);
        } catch (const EDatabaseError &e) {
            // Only a lost connection counts as a failure here; any other database error fails the
            // test.
            failed = e.isLostConnection();
            QVERIFY2(failed, e.what());
        }
        killAt = -1;
        QVERIFY2(failed, qPrintable(QStringLiteral("saved when killed at statement %1 of %2").arg(k).arg(total)));
        // The kill can leave the connection closed; it is opened again before the snapshot is
        // read.
        if (!con()->isConnected())
            QVERIFY(con()->reconnect());
        QCOMPARE(value(snapshot), start);
    }
    con()->setBeforeStatement({});
}

// Two workstations save the same change: the second waits for the first's
// locks, then finds the line changed and makes nothing.
void TestOrderPelanggan::secondWorkstationMakesNothing()
{
    SimpanOrderPelanggan(order(), con());
    // Both workstations save the same loaded lines with A marked "Dikirim".
    const QList<TBarisStatusOrderPelanggan> lines = set(QStringLiteral("A=Dikirim"));
    THasilStatusOrderPelanggan other;
    const QString beli = value(QStringLiteral("SELECT COUNT(*) FROM beli"));
    {
        TArTransaction first(con());
        save(lines);
        // The second save runs on another connection while the first transaction still holds its
        // locks; waited tells whether it had to wait for them.
        const auto [waited, error] = RunWhileHeld(m_db, first, 400, [&](TArConnection *c) {
            other = SimpanStatusOrderPelanggan(lines, kirim(), QDate(2026, 3, 9), TOpsiSimpanJual(), c);
        });
        QVERIFY(waited);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVERIFY(other.nofakturbeli.isEmpty() && other.nonotajual.isEmpty());
    QCOMPARE(other.dilewati, 1);
    // In the end there is one more purchase and one sale: the line was made once and the other
    // save skipped it.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), QString::number(beli.toInt() + 1));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("1"));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// A line of 1 BOX (12 pieces) reaches the purchase and the sale in boxes:
// stock rises and falls by 12.
void TestOrderPelanggan::boxLineCarriesItsFactor()
{
    TOrderPelanggan o = order();
    TBarisOrderJual box = line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("12000"));
    box.idsatuan = 2;
    box.satuan = QStringLiteral("BOX");
    // One box is 12 pieces at 12,000.
    box.faktor = 12;
    o.baris = {box};
    SimpanOrderPelanggan(o, con());
    const QString stok = QStringLiteral("SELECT CAST(stok AS SIGNED) FROM stokakhir WHERE kodebarang='A' AND idgudang=1");
    const QString awal = value(stok);
    QList<TBarisStatusOrderPelanggan> list = set(QStringLiteral("A=Datang"));
    // "Datang" buys the box: stock rises by 12 while the purchase line keeps 1 in unit 2.
    save(list);
    QCOMPARE(value(stok), QString::number(awal.toInt() + 12));
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(CAST(qty AS SIGNED), '/', idsatuan) FROM belidetail WHERE nofaktur="
                                  "(SELECT nofakturbeli FROM orderpelanggandetail)")),
             QStringLiteral("1/2"));
    VERIFY_STOCK_INVARIANTS(m_db.db());
    // A second order of one box delivered straight away.
    SimpanOrderPelanggan(o, con());
    save(set(QStringLiteral("A=Dikirim Langsung")));
    // Delivered straight away, the box takes the 12 pieces out again.
    QCOMPARE(value(stok), awal);
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(CAST(qty AS SIGNED), '/', idsatuan, '/', CAST(hargajual AS SIGNED)) FROM jualdetail")),
             QStringLiteral("1/2/12000"));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// The list, its detail and its print rows take the orders dated in the
// range, both days whole.
void TestOrderPelanggan::listsByDateRange()
{
    const QString maret = SimpanOrderPelanggan(order(), con());
    TOrderPelanggan april = order();
    april.tanggal = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
    SimpanOrderPelanggan(april, con());
    const QDate dari(2026, 3, 2);
    const QDate sampai(2026, 3, 31);
    // 2 to 31 March takes only the order of 2 March 09:30; ending on 1 April takes the April order
    // made at 00:00 that day.
    QCOMPARE(rows(DataOrderPelangganSQL(dari, sampai)).size(), 1);
    QVERIFY(rows(DataOrderPelangganSQL(dari, sampai)).at(0).startsWith(maret + u'|'));
    QCOMPARE(rows(DataOrderPelangganSQL(dari, QDate(2026, 4, 1))).size(), 2);
    // The print rows are per line: the March order's A and N.
    QCOMPARE(rows(LaporanOrderPelangganSQL(dari, sampai)).size(), 2);
    // Line subtotals: 2 x 900 = 1,800 for A and 3 x 150 = 450 for N.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, subtotal, status FROM (")
                  + DetailOrderPelangganSQL(maret) + QStringLiteral(") x")),
             (QStringList{QStringLiteral("A|1800.00000000|Belum Siap"),
                          QStringLiteral("N|450.00000000|Belum Siap")}));
}

QTEST_GUILESS_MAIN(TestOrderPelanggan)
#include "tst_orderpelanggan.moc"
