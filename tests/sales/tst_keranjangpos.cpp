#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "KeranjangPOS.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"

#include <QRegularExpression>
#include <QTest>


// The basket of the cash register against a real connection: its lines as
// the screen adds and changes them.
class TestKeranjangPOS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void adds_data();
    void adds();
    void bonusForAnItemInTheBasketAsksFirst();
    void emptyingInsideATransactionCommitsNothing();
    void checksOfALine_data();
    void checksOfALine();
    void unitChangeTakesThePricePerBaseUnit();
    void unitChangeKeepsTheDiscountWithinThePrice_data();
    void unitChangeKeepsTheDiscountWithinThePrice();
    void lineDiscounts_data();
    void lineDiscounts();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    QStringList basket() const;
    TBarisBaru line(const QString &text) const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
};

void TestKeranjangPOS::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    m_db.exec(QStringLiteral(
        "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
        "('A','A','Sabun','Barang',1,600),('B','B','Beras','Barang',1,9000),('J','J','Servis','Jasa',1,0),"
        "('L','L','Minyak Goreng Kemasan Ekonomis Isi Ulang Dua Liter','Barang',1,100),"
        "('T','T','Botol kosong','Barang',1,0)"));
    m_db.exec(QStringLiteral("INSERT INTO barang_barter (kodebarang) VALUES ('T')"));
    m_db.exec(QStringLiteral("INSERT INTO barang_barter_default (kodebarangjual, kodebarangbarter) VALUES ('B','T')"));
}

void TestKeranjangPOS::init()
{
    BuatKeranjangPOS(con());
}

// Lines as "nourut|item|name|qty|unit|price|discount|subtotal|status|barter",
// numbers without trailing zeros.
QStringList TestKeranjangPOS::basket() const
{
    static const QRegularExpression decimal(QStringLiteral(R"((\d+\.\d*?)(0+)(?=\||$))"));
    QStringList rows = SqlRows(con()->database(), QStringLiteral(
        "SELECT nourut, kodebarang, namabarang, qty, satuan, hargajual, disktotal, subtotal, status, "
        "IFNULL(namabarangbarter,'') FROM jualdetailtempPOS ORDER BY nourut"));
    for (QString &r : rows) {
        r.replace(decimal, QStringLiteral("\\1"));
        r.replace(QRegularExpression(QStringLiteral(R"((\d)\.(?=\||$))")), QStringLiteral("\\1"));
    }
    return rows;
}

// "A 2", "A 2 Box", "A 1 bonus", "A 2 disk 100" (nominal per unit),
// "A 2 @1500" (a price per line unit).
TBarisBaru TestKeranjangPOS::line(const QString &text) const
{
    const QStringList w = text.split(u' ');
    TBarisBaru b;
    b.kodebarang = w.at(0);
    b.namabarang = SqlValue(m_db.db(), QStringLiteral("SELECT nama FROM barang WHERE kodebarang='%1'").arg(w.at(0)));
    b.grup = b.kodebarang == QLatin1String("J") ? QStringLiteral("Jasa") : QStringLiteral("Barang");
    b.qty = TDecimal::fromString(w.at(1));
    b.idsatuan = 1;
    b.satuan = QStringLiteral("Pcs");
    b.hargajualtemp = 1000;
    b.hargajual = 1000;
    b.qtyada = 100;
    for (int i = 2; i < w.size(); ++i) {
        if (w.at(i) == QLatin1String("Box")) {
            b.idsatuan = 2;
            b.satuan = QStringLiteral("Box");
            b.jumlahasli = 12;
            b.hargajual = 12000;
        } else if (w.at(i) == QLatin1String("bonus")) {
            b.bonus = b.qty;
            b.qty = 1;
        } else if (w.at(i) == QLatin1String("disk")) {
            b.diskon.nilai = TDecimal::fromString(w.at(++i));
        } else if (w.at(i).startsWith(u'@')) {
            b.hargajual = TDecimal::fromString(w.at(i).mid(1));
        }
    }
    return b;
}

void TestKeranjangPOS::adds_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");

    QTest::newRow("one line") << "A 2" << QStringList{"1|A|Sabun|2|Pcs|1000|0|2000|-|"} << "2000";
    // The second scan grows the first line with the first line's price and
    // discount; it keeps its number.
    QTest::newRow("same item twice")
        << "A 2 disk 100; B 1; A 3 @1500"
        << QStringList{"1|A|Sabun|5|Pcs|1000|100|4500|-|", "2|B|Beras|1|Pcs|1000|0|1000|-|Botol kosong"} << "5500";
    QTest::newRow("bonus line is free")
        << "B 2; A 3 bonus"
        << QStringList{"1|B|Beras|2|Pcs|1000|0|2000|-|Botol kosong", "2|A|(Bonus) Sabun|3|Pcs|1000|1000|0|Bonus|"}
        << "2000";
    QTest::newRow("long bonus name is cut to the column")
        << "L 1 bonus"
        << QStringList{"1|L|(Bonus) Minyak Goreng Kemasan Ekonomis Isi Ulang D|1|Pcs|1000|1000|0|Bonus|"} << "0";
    QTest::newRow("a box") << "A 2 Box" << QStringList{"1|A|Sabun|2|Box|12000|0|24000|-|"} << "24000";
    QTest::newRow("a service") << "J 1 @25000.5" << QStringList{"1|J|Servis|1|Pcs|25000.5|0|25000.5|-|"}
                               << "25000.5";
    QTest::newRow("exact amounts")
        << "A 0.3333 @3333.3333 disk 0.0001"
        << QStringList{"1|A|Sabun|0.3333|Pcs|3333.3333|0.0001|1111|-|"} << "1111";
    // Beyond what the sale's columns hold: refused, the basket as it was.
    QTest::newRow("a quantity beyond the stock column")
        << "A 2000000" << QStringList{"!Qty barang Sabun 2.000.000 melebihi batas yang bisa disimpan (999.999,9999)"}
        << "0";
    QTest::newRow("a subtotal beyond its column")
        << "B 1; A 900000 @9000000000" << QStringList{"!Subtotal barang Sabun 8.100.000.000.000.000 melebihi batas yang "
                                                      "bisa disimpan (999.999.999.999.999,9999)",
                                                      "1|B|Beras|1|Pcs|1000|0|1000|-|Botol kosong"}
        << "1000";
}

void TestKeranjangPOS::adds()
{
    QFETCH(QString, lines);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    QString refused;
    for (const QString &l : lines.split(QStringLiteral("; "))) {
        try {
            TambahBarisKeranjang(line(l), con());
        } catch (const EArError &e) {
            refused = u'!' + e.message();
        }
    }
    if (!rows.isEmpty() && rows.first().startsWith(u'!'))
        QCOMPARE(refused, rows.takeFirst());
    QCOMPARE(basket(), rows);
    QCOMPARE(TotalKeranjang(con()).toSql(), total);
    QCOMPARE(JumlahBarisKeranjang(con()), rows.size());
}

void TestKeranjangPOS::bonusForAnItemInTheBasketAsksFirst()
{
    QCOMPARE(TambahBarisKeranjang(line(QStringLiteral("A 2")), con()), THasilTambah::Baru);
    QCOMPARE(TambahBarisKeranjang(line(QStringLiteral("A 5 bonus")), con()), THasilTambah::BonusSudahAda);
    QCOMPARE(basket(), QStringList{"1|A|Sabun|2|Pcs|1000|0|2000|-|"});
    // On Yes the quantity box's value goes to the line, not the bonus.
    TambahQtyKeranjang(QStringLiteral("A"), 1, con());
    QCOMPARE(basket(), QStringList{"1|A|Sabun|3|Pcs|1000|0|3000|-|"});
    // The statement gives the line back as stored, with its default barter.
    TBarisKeranjang grown;
    QCOMPARE(TambahBarisKeranjang(line(QStringLiteral("A 1")), con(), &grown), THasilTambah::Bertambah);
    QCOMPARE(grown.qty, TDecimal(4));
    QCOMPARE(grown.subtotal, TDecimal(4000));
    TBarisKeranjang fresh;
    QCOMPARE(TambahBarisKeranjang(line(QStringLiteral("B 1")), con(), &fresh), THasilTambah::Baru);
    QCOMPARE(fresh.nourut, 2);
    QCOMPARE(fresh.namabarangbarter, QStringLiteral("Botol kosong"));
    QCOMPARE(fresh.kodebarangbarter.toString(), QStringLiteral("T"));
    HapusBarisKeranjang(QStringLiteral("B"), con());
    HapusBarisKeranjang(QStringLiteral("A"), con());
    QVERIFY(basket().isEmpty());
}

void TestKeranjangPOS::emptyingInsideATransactionCommitsNothing()
{
    TambahBarisKeranjang(line(QStringLiteral("A 2")), con());
    con()->startTransaction();
    KosongkanKeranjangPOS(con());
    QVERIFY(basket().isEmpty());
    con()->rollback();
    QCOMPARE(basket().size(), 1);
    KosongkanKeranjangPOS(con());
    QVERIFY(basket().isEmpty());
    QVERIFY(AdaKeranjangPOS(con()));
}

// A line changed in the grid, in the line's unit: 2 Box of 12 against the
// stock in base units and the cost per base unit.
void TestKeranjangPOS::checksOfALine_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("harga");
    QTest::addColumn<QString>("faktor");
    QTest::addColumn<bool>("jualRugi");
    QTest::addColumn<bool>("jualStokNol");
    QTest::addColumn<QString>("result"); // qty harga subtotal raised cut
    QTest::addColumn<QString>("stok");

    // Stock in Pcs, cost 600 per Pcs, discount 100 per line unit.
    QTest::newRow("box within stock") << "2" << "12000" << "12" << false << false << "2 12000 23800 - -" << "30";
    QTest::newRow("box beyond stock is cut in boxes") << "3" << "12000" << "12" << false << false
                                                      << "2.5 12000 29750 - cut" << "30";
    QTest::newRow("beyond stock allowed") << "3" << "12000" << "12" << false << true << "3 12000 35700 - -" << "30";
    // 6000 a box is 500 a piece, below the cost of 600: raised to 12 x 600.
    QTest::newRow("box below cost per piece") << "1" << "6000" << "12" << false << false
                                              << "1 7200 7100 raised -" << "30";
    // 700 a piece is above cost though below the cost of a box.
    QTest::newRow("piece above cost") << "5" << "700" << "1" << false << false << "5 700 3000 - -" << "30";
    QTest::newRow("piece below cost") << "5" << "599.99" << "1" << false << false << "5 600 2500 raised -" << "30";
    // Stock below zero cuts to nothing, never to a negative quantity.
    QTest::newRow("stock below zero") << "2" << "1000" << "1" << false << false << "0 1000 0 - cut" << "-3";
    QTest::newRow("loss allowed") << "5" << "500" << "1" << true << false << "5 500 2000 - -" << "30";
}

void TestKeranjangPOS::checksOfALine()
{
    QFETCH(QString, qty);
    QFETCH(QString, harga);
    QFETCH(QString, faktor);
    QFETCH(bool, jualRugi);
    QFETCH(bool, jualStokNol);
    QFETCH(QString, result);
    QFETCH(QString, stok);
    TBarisKeranjang b;
    b.kodebarang = QStringLiteral("A");
    b.grup = QStringLiteral("Barang");
    b.qty = TDecimal::fromString(qty);
    b.hargajual = TDecimal::fromString(harga);
    b.qtyada = TDecimal::fromString(stok);
    b.diskon.nilai = 100;
    const THasilUbah h = PeriksaBaris(b, TDecimal::fromString(faktor), 600, {jualRugi, jualStokNol});
    QCOMPARE(QStringList({b.qty.toSql(), b.hargajual.toSql(), b.subtotal.toSql(),
                          h.hargaDinaikkan ? "raised" : "-", h.qtyDipotong ? "cut" : "-"})
                 .join(u' '),
             result);
}

void TestKeranjangPOS::unitChangeTakesThePricePerBaseUnit()
{
    TambahBarisKeranjang(line(QStringLiteral("A 2 disk 50")), con());
    TBarisKeranjang b = BacaKeranjang(con()).value(0);
    QCOMPARE(b.hargajualtemp, TDecimal(1000));
    GantiSatuanBaris(b, 2, QStringLiteral("Box"), 12, 600, {});
    SimpanBarisKeranjang(b, con());
    QCOMPARE(basket(), QStringList{"1|A|Sabun|2|Box|12000|50|23900|-|"});
    // A cascade is a share of the price: 10 % of a box.
    TBarisKeranjang c = b;
    c.diskon = HitungDiskonBaris(1000, 0, 0, {10, 0, 0});
    GantiSatuanBaris(c, 2, QStringLiteral("Box"), 12, 600, {});
    QCOMPARE(QStringList({c.diskon.abcNominal.toSql(), c.disktotal.toSql(), c.subtotal.toSql()}),
             (QStringList{"1200", "1200", "21600"}));
    // Back to pieces, and a service is never cut to its stock.
    GantiSatuanBaris(b, 1, QStringLiteral("Pcs"), 1, 600, {});
    QCOMPARE(b.hargajual, TDecimal(1000));
    b.grup = QStringLiteral("Jasa");
    b.qty = 1000;
    QVERIFY(!PeriksaBaris(b, 1, 0, {}).qtyDipotong);
}

void TestKeranjangPOS::unitChangeKeepsTheDiscountWithinThePrice_data()
{
    QTest::addColumn<QString>("persen");
    QTest::addColumn<QString>("nilai");
    QTest::addColumn<QString>("result");   // the line after the change to Pcs, or the refusal

    // One box of A at 12,000 with a discount, changed to pieces at 1,000.
    QTest::newRow("nominal within the piece's price") << "0" << "400" << "1|Pcs|1000|400|600";
    QTest::newRow("nominal equal to the piece's price") << "0" << "1000" << "1|Pcs|1000|1000|0";
    // 3,000 off a piece of 1,000 would be a line of -2,000.
    QTest::newRow("nominal above the piece's price") << "0" << "3000"
                                                      << "Diskon barang Sabun melebihi harga jualnya";
    // A percentage follows the price: 50 % of a piece.
    QTest::newRow("percent follows the price") << "50" << "0" << "1|Pcs|1000|500|500";
}

// A line's nominal discount stays as given when its unit changes, so a
// smaller unit whose price is below it is refused and the line keeps its
// unit, price and discount, in the basket too.
void TestKeranjangPOS::unitChangeKeepsTheDiscountWithinThePrice()
{
    QFETCH(QString, persen);
    QFETCH(QString, nilai);
    QFETCH(QString, result);
    TBarisBaru baru = line(QStringLiteral("A 1"));
    baru.idsatuan = 2;
    baru.satuan = QStringLiteral("Box");
    baru.hargajual = 12000;
    baru.jumlahasli = 12;
    baru.diskon = HitungDiskonBaris(12000, TDecimal::fromString(persen), TDecimal::fromString(nilai), {});
    TambahBarisKeranjang(baru, con());
    const QStringList before = basket();
    TBarisKeranjang b = BacaKeranjang(con()).value(0);
    const TBarisKeranjang kept = b;
    try {
        GantiSatuanBaris(b, 1, QStringLiteral("Pcs"), 1, 600, {});
        SimpanBarisKeranjang(b, con());
        QCOMPARE(QStringList({b.qty.toSql(), b.satuan, b.hargajual.toSql(), b.disktotal.toSql(),
                              b.subtotal.toSql()}).join(u'|'),
                 result);
        QCOMPARE(TotalKeranjang(con()), b.subtotal);
    } catch (const EArError &e) {
        QCOMPARE(e.message(), result);
        QCOMPARE(QStringList({b.satuan, b.hargajual.toSql(), b.disktotal.toSql(), b.subtotal.toSql()}),
                 QStringList({kept.satuan, kept.hargajual.toSql(), kept.disktotal.toSql(), kept.subtotal.toSql()}));
        QCOMPARE(basket(), before);
    }
    KosongkanKeranjangPOS(con());
}

void TestKeranjangPOS::lineDiscounts_data()
{
    QTest::addColumn<QString>("persen");
    QTest::addColumn<QString>("nilai");
    QTest::addColumn<QString>("abc");    // first step of the cascade, %
    QTest::addColumn<QString>("result"); // the line's discount and subtotal, or the refusal

    // Two of A at 1,000.
    const QString lebih = QStringLiteral("Diskon barang Sabun melebihi harga jualnya");
    const QString minus = QStringLiteral("Diskon barang Sabun tidak boleh minus");
    QTest::newRow("within the price") << "10" << "100" << "5" << "250 1500";
    QTest::newRow("equal to the price") << "0" << "1000" << "0" << "1000 0";
    QTest::newRow("nominal above the price") << "0" << "3000" << "0" << lebih;
    QTest::newRow("parts together above the price") << "60" << "300" << "20" << lebih;
    QTest::newRow("negative nominal") << "0" << "-100" << "0" << minus;
    QTest::newRow("negative percent") << "-10" << "0" << "0" << minus;
    QTest::newRow("negative cascade") << "0" << "0" << "-5" << minus;
}

// Every way to a line discount refuses one below 0 or above the price: the
// discount of a line in the basket and that of a new line.
void TestKeranjangPOS::lineDiscounts()
{
    QFETCH(QString, persen);
    QFETCH(QString, nilai);
    QFETCH(QString, abc);
    QFETCH(QString, result);
    const TDiskonBaris d = HitungDiskonBaris(1000, TDecimal::fromString(persen), TDecimal::fromString(nilai),
                                             {TDecimal::fromString(abc), 0, 0});
    TambahBarisKeranjang(line(QStringLiteral("A 2")), con());
    const QStringList before = basket();
    const bool refused = result.startsWith(QLatin1String("Diskon"));
    try {
        SetDiskonBarisKeranjang(QStringLiteral("A"), d, con());
        QVERIFY(!refused);
        const QStringList row = basket().value(0).split(u'|');
        QCOMPARE(row.value(6) + u' ' + row.value(7), result);
    } catch (const EArError &e) {
        QCOMPARE(e.message(), result);
        QCOMPARE(basket(), before);
    }

    KosongkanKeranjangPOS(con());
    TBarisBaru b = line(QStringLiteral("A 2"));
    b.diskon = d;
    try {
        TambahBarisKeranjang(b, con());
        QVERIFY(!refused);
    } catch (const EArError &e) {
        QCOMPARE(e.message(), result);
        QCOMPARE(JumlahBarisKeranjang(con()), 0);
    }
    KosongkanKeranjangPOS(con());
}

QTEST_GUILESS_MAIN(TestKeranjangPOS)
#include "tst_keranjangpos.moc"
