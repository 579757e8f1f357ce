/*
 * Tests purchase returns against a scratch retail database and a scratch accounting database.
 * `init` empties the stock and document tables before each test, seeds `StockDocs` with items A
 * and B and employee 1, empties the journal and drops the accounting connection. `retur` builds a
 * return from the invoice lines that `BarisFakturReturBeli` offers. `save` files the new number
 * under a label, and `state` turns the stock tables, the stock card and the flags into sorted,
 * labelled lines. Each test then calls `SimpanReturBeli`, `UbahPostingReturBeli` or
 * `HapusReturBeli` and compares whole snapshots, or checks that a refusal left the snapshot
 * unchanged.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "DatabaseAkuntansi.h"
#include "DatabaseScripts.h"
#include "Jurnal.h"
#include "Pembelian.h"
#include "RetailSchema.h"
#include "ReturBeli.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QMap>
#include <QTest>

namespace {

QDate day(int d)
{
    // Every test date falls in one fixed month, so the day number alone orders documents, and the
    // dates that `state()` prints are predictable.
    return QDate(2026, 3, d);
}

TDecimal dec(const char *text)
{
    // Parses the text with `TDecimal::fromString`, so expected quantities compare as decimals
    // rather than as doubles.
    return TDecimal::fromString(QString::fromLatin1(text));
}

} // namespace

// Purchase returns against a real database: the save with its stock effects
// and its limits, a change, the posting toggle with the journal, the delete
// and the invoice's flag.
class TestReturBeli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void successiveReturnsOfABoxLine();
    void changeCountsOtherReturnsOnly();
    void refused_data();
    void refused();
    void unpostingAndDeleteRemoveTheJournal();
    void deleteRecomputesTheInvoiceFlag();

private:
    // The retail connection owned by `m_arDB`; it is valid only after `initTestCase` has opened
    // the database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }
    // A return of the invoice: "item=qty[ BOX]" lines, limits as the entry
    // reads them; karyawan 1, warehouse `gudang`.
    TReturBeli retur(const QString &nofaktur, const QStringList &lines, int gudang = 1, const QDate &date = day(10),
                     const QString &nomor = {}) const;
    QString save(const QString &label, const TReturBeli &d);
    QStringList state() const;

    ScratchDatabase m_db;
    // The accounting database, kept under its own name; the journal test connects `FAkCon` to it.
    ScratchDatabase m_akun{QStringLiteral("kt_test_purchasing_returbeli_ak")};
    std::unique_ptr<TArDB> m_arDB;
    // Rebuilt in every `init`, bound to the connection at that time.
    std::unique_ptr<StockDocs> m_docs;
    // Cleared in `init`, because numbering starts over once the tables are emptied.
    QMap<QString, QString> m_labels; // document number -> name in state()
};

void TestReturBeli::initTestCase()
{
    // `OpenRetailDatabase` fills `m_arDB` and returns an empty string on success, or the error
    // text otherwise.
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    SCRATCH_OPEN(m_akun);
    BuatDatabaseAkuntansi(m_akun.db(), true);
}

void TestReturBeli::init()
{
    // Foreign key checks are off while deleting, so the tables can be emptied in any order; they
    // are turned back on right after.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "barang_stok", "returbeli_detail", "returbeli", "jualdetail", "jual", "belidetail", "beli",
                          "gudang", "satuan", "barang_satuan", "barang", "karyawan"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // After the built-in emptying script runs, `gudang` and `jenistransaksi` are cleared again, so
    // `seed()` always starts from empty tables.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("DELETE FROM gudang"));
    m_db.exec(QStringLiteral("DELETE FROM jenistransaksi"));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("9"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari')"));
    // The journal is emptied and the accounting connection dropped, so every test starts with no
    // accounting database; the first refusal in the journal test depends on this.
    m_akun.exec(QStringLiteral("DELETE FROM ak_jurnal"));
    if (m_arDB->FAkCon->isConnected())
        m_arDB->FAkCon->disconnect();
    m_labels.clear();
}

TReturBeli TestReturBeli::retur(const QString &nofaktur, const QStringList &lines, int gudang, const QDate &date,
                                const QString &nomor) const
{
    TReturBeli d;
    d.noreturbeli = nomor;
    d.nofaktur = nofaktur;
    d.tanggal = date;
    d.idkaryawan = 1;
    d.idgudang = gudang;
    d.iduser = 1;
    // The invoice's lines with their limits, as the entry reads them; a non-empty `nomor` leaves
    // that return's own lines out of the limit.
    const QList<TBarisReturBeli> faktur = BarisFakturReturBeli(nofaktur, nomor, con());
    // Each line must contain '='; the part before it is the item code, and the part after it is
    // the quantity, with an optional " BOX" suffix.
    for (const QString &line : lines) {
        const QStringList kv = line.split(u'=');
        TBarisReturBeli b;
        // The return line takes the invoice line with the same item, including its `sisaDasar`; if
        // several lines match, the last one wins.
        for (const TBarisReturBeli &f : faktur) {
            if (f.kodebarang == kv.at(0))
                b = f;
        }
        // An item not on the invoice gets a bare line with unit 1, which lets the refused test
        // reach the save's own item check.
        if (b.kodebarang.isEmpty()) {
            b.kodebarang = b.kode = kv.at(0);
            b.idsatuan = 1;
        }
        // Example: "A=2 BOX" gives key "A", selects unit 2 with factor 12, and then sets qty 2
        // once the suffix is removed.
        const bool box = kv.at(1).endsWith(QLatin1String(" BOX"));
        GantiSatuanReturBeli(b, box ? TSatuanReturBeli{2, QStringLiteral("Box"), 12}
                                    : TSatuanReturBeli{1, QStringLiteral("Pcs"), 1});
        b.qty = TDecimal::fromString(QString(kv.at(1)).remove(QStringLiteral(" BOX")));
        d.baris.append(b);
    }
    return d;
}

QString TestReturBeli::save(const QString &label, const TReturBeli &d)
{
    // `SimpanReturBeli` returns the document number, so the label can later stand in for that
    // number in `state()`.
    const QString nomor = SimpanReturBeli(d, con());
    m_labels.insert(nomor, label);
    return nomor;
}

// Layers, slices, shortfalls and stock on hand of StockDocs, the stock card
// and the invoices' return flags; numbers shown by their labels.
QStringList TestReturBeli::state() const
{
    // Adds stock card rows (R), each invoice's return flag (F, with NULL shown as 0) and each
    // return's posting (D) to the `StockDocs` lines; the casts to DOUBLE print 36 rather than
    // 36.000.
    QStringList s = m_docs->state();
    s += rows(QStringLiteral("SELECT CONCAT('R ',kodetransaksi,' ',kodebarang,'@',idgudang,' +',CAST(stok_in AS DOUBLE),"
                             "' -',CAST(stok_out AS DOUBLE),' k',jenistransaksi) FROM kartu_stok ORDER BY 1"));
    s += rows(QStringLiteral("SELECT CONCAT('F ',nofaktur,' retur ',COALESCE(retur,0)) FROM beli ORDER BY 1"));
    s += rows(QStringLiteral("SELECT CONCAT('D ',noreturbeli,' posting ',posting) FROM returbeli ORDER BY 1"));
    QString text = s.join(u'\n');
    // Each document number is replaced by its label across the whole text, so the expected lists
    // can be written without knowing the generated numbers.
    for (auto it = m_labels.constKeyValueBegin(); it != m_labels.constKeyValueEnd(); ++it)
        text.replace(it->first, it->second);
    QStringList out = text.split(u'\n', Qt::SkipEmptyParts);
    // Sorting makes the comparison independent of query and map order.
    out.sort();
    return out;
}

// Three partial returns of one line of 3 BOX, in boxes and in pieces, take
// the line to nothing; a fourth is cut to 0 in the entry and refused by the
// save. The goods leave warehouse 1 only: its layer first, then shortfalls
// there, while the item's layer in warehouse 2 stays whole. The toggle off
// and on gives back and takes again to the same tables.
void TestReturBeli::successiveReturnsOfABoxLine()
{
    // A layer of A in warehouse 2 that the returns must leave alone.
    m_labels.insert(m_docs->purchase(day(1), 2, {{"A", "10"}}), QStringLiteral("P0"));
    // P1 buys 3 of A in unit 2 in warehouse 1, which `limit()` reports as 36 base pieces.
    const QString faktur = m_docs->purchase(day(2), 1, {{"A", "3", "120", 2}});
    m_labels.insert(faktur, QStringLiteral("P1"));
    // The sale takes 30 of P1's 36 pieces, so only 6 stay on hand in that layer.
    m_labels.insert(m_docs->sale(day(3), 1, {{"A", "30"}}), QStringLiteral("S1"));

    // Gives the `sisaDasar` of the invoice's only line, or -1 when the invoice does not offer
    // exactly one line; `kecuali` leaves one return out of the count.
    const auto limit = [&](const QString &kecuali = {}) {
        const QList<TBarisReturBeli> lines = BarisFakturReturBeli(faktur, kecuali, con());
        return lines.size() == 1 ? lines.first().sisaDasar : dec("-1");
    };
    // Trace: 36, then R1 takes 1 box = 12 leaving 24, then R2 takes 6 pieces leaving 18.
    QCOMPARE(limit(), dec("36"));
    const QString r1 = save(QStringLiteral("R1"), retur(faktur, {"A=1 BOX"}, 1, day(4)));
    QCOMPARE(limit(), dec("24"));
    const QString r2 = save(QStringLiteral("R2"), retur(faktur, {"A=6"}, 1, day(5)));
    QCOMPARE(limit(), dec("18"));
    // What is left in boxes: 1.5.
    TReturBeli third = retur(faktur, {"A=2 BOX"}, 1, day(6));
    // 18 pieces left, divided by 12 per box, gives the 1.5 boxes that the entry offers against the
    // 2 typed.
    QCOMPARE(third.baris.first().qtybeli(), dec("1.5"));
    // The cut keeps 1.5 boxes and reports the message; R3 then returns 18 pieces and the limit
    // falls to 0.
    const TQtyReturBeli cut = BatasiQtyReturBeli(third.baris.first().qty, third.baris.first().qtybeli());
    QCOMPARE(cut.message, QStringLiteral("Qty melebihi stok penjualan"));
    third.baris.first().qty = cut.qty;
    save(QStringLiteral("R3"), third);
    QCOMPARE(limit(), dec("0"));
    // Own lines do not count against a change of that return.
    QCOMPARE(limit(r2), dec("6"));

    // R1 takes P1's last 6 pieces from the layer and books its other 6 as a shortfall. R2 and R3
    // are all shortfall. Stock in warehouse 1 is 36 - 30 - 12 - 6 - 18 = -30, while warehouse 2
    // keeps 10.
    QStringList expected{
        "L P0 A@2 10 -0 -0 hpp 7",
        "L P1 A@1 36 -36 -0 hpp 10 habis 2026-03-04",
        "S S1#1 A@1 30 <- P1 k1",
        "C S1#1 10",
        "S R1#1 A@1 6 <- P1 k5",
        "M R1 A@1 2026-03-04 6/0 hpp 10",
        "M R2 A@1 2026-03-05 6/0 hpp 10",
        "M R3 A@1 2026-03-06 18/0 hpp 10",
        "K A@1 -30",
        "K A@2 10",
        "R P0 A@2 +10 -0 k2",
        "R P1 A@1 +36 -0 k2",
        "R S1 A@1 +0 -30 k1",
        "R R1 A@1 +0 -12 k5",
        "R R2 A@1 +0 -6 k5",
        "R R3 A@1 +0 -18 k5",
        "F P0 retur 0",
        "F P1 retur 1",
        "D R1 posting 1",
        "D R2 posting 1",
        "D R3 posting 1",
    };
    expected.sort();
    const QStringList afterSaves = state();
    QCOMPARE(afterSaves, expected);
    VERIFY_STOCK_INVARIANTS(m_db.db());

    // A fourth: the entry offers 0 and cuts what is typed to it.
    TReturBeli fourth = retur(faktur, {"A=1"}, 1, day(7));
    // Nothing is left, so the entry offers 0 and cuts a typed 1 down to 0.
    QCOMPARE(fourth.baris.first().qtybeli(), dec("0"));
    const TQtyReturBeli none = BatasiQtyReturBeli(dec("1"), fourth.baris.first().qtybeli());
    QCOMPARE(none.qty, dec("0"));
    QCOMPARE(none.message, QStringLiteral("Qty melebihi stok penjualan"));
    // A workstation that read the limit before the third return is refused
    // by the save, which counts under the invoice's lock.
    TReturBeli stale = fourth;
    stale.baris.first().sisaDasar = dec("18");
    try {
        SimpanReturBeli(stale, con());
        QFAIL("a return above what is left was saved");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Qty melebihi stok penjualan (barang A)"));
    }
    QCOMPARE(state(), afterSaves);

    // The toggle: R1 gives its piece back to P1's layer and its shortfall goes.
    UbahPostingReturBeli(r1, false, con());
    QStringList off = afterSaves;
    off.removeAll(QStringLiteral("S R1#1 A@1 6 <- P1 k5"));
    off.removeAll(QStringLiteral("M R1 A@1 2026-03-04 6/0 hpp 10"));
    off.removeAll(QStringLiteral("R R1 A@1 +0 -12 k5"));
    off.replace(off.indexOf(QStringLiteral("L P1 A@1 36 -36 -0 hpp 10 habis 2026-03-04")),
                QStringLiteral("L P1 A@1 36 -30 -0 hpp 10"));
    off.replace(off.indexOf(QStringLiteral("K A@1 -30")), QStringLiteral("K A@1 -18"));
    off.replace(off.indexOf(QStringLiteral("D R1 posting 1")), QStringLiteral("D R1 posting 0"));
    off.sort();
    QCOMPARE(state(), off);
    VERIFY_STOCK_INVARIANTS(m_db.db());
    // Another workstation's second unposting is refused and changes nothing.
    QVERIFY_THROWS_EXCEPTION(EArError, UbahPostingReturBeli(r1, false, con()));
    // Posting again rebuilds exactly the snapshot taken after the saves, with R1 once more taking
    // P1's freed 6 pieces.
    UbahPostingReturBeli(r1, true, con());
    QCOMPARE(state(), afterSaves);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// Changing a return counts the invoice's other returns, not its own old
// lines, and may change the unit; the save replaces lines and card rows.
void TestReturBeli::changeCountsOtherReturnsOnly()
{
    // B is bought as 2 in unit 2, which is 24 pieces, as the later limit of 12 after R2's 1 box
    // shows.
    const QString faktur = m_docs->purchase(day(2), 1, {{"A", "10", "8"}, {"B", "2", "108", 2}});
    m_labels.insert(faktur, QStringLiteral("P1"));
    const QString r1 = save(QStringLiteral("R1"), retur(faktur, {"A=4"}, 1, day(4)));
    save(QStringLiteral("R2"), retur(faktur, {"A=3", "B=1 BOX"}, 1, day(5)));
    // R1 is unposted first, because the save refuses to change a posted return (see the "posted"
    // refusal case).
    UbahPostingReturBeli(r1, false, con());
    TReturBeli loaded = MuatReturBeli(r1, con());
    QCOMPARE(loaded.nofaktur, faktur);
    QCOMPARE(loaded.baris.size(), 1);
    QCOMPARE(loaded.baris.first().qty, dec("4"));
    // The offer is 10 minus R2's 3; R1's own 4 pieces do not count against it.
    QCOMPARE(loaded.baris.first().qtybeli(), dec("7"));

    // Above what the other return left: refused, nothing changed.
    TReturBeli tooMuch = retur(faktur, {"A=8"}, 1, day(4), r1);
    // Raising `sisaDasar` does not help: 8 is above the 7 left, and the save recounts and throws
    // without writing anything.
    tooMuch.baris.first().sisaDasar = dec("10");
    const QStringList before = state();
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanReturBeli(tooMuch, con()));
    QCOMPARE(state(), before);

    // B in pieces: 12 are left of the 2 boxes.
    TReturBeli changed = retur(faktur, {"A=7", "B=12"}, 1, day(4), r1);
    QCOMPARE(changed.baris.at(1).qtybeli(), dec("12"));
    // Saving with R1's number changes R1 in place and returns the same number.
    QCOMPARE(SimpanReturBeli(changed, con()), r1);
    // The old detail lines and card rows are replaced, not added to: both items are now in unit 1,
    // with 7 and 12 out.
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT(kodebarang,' ',CAST(qty AS DOUBLE),' ',idsatuan) FROM returbeli_detail "
                                 "WHERE noreturbeli=") + QuoteSQL(r1) + QStringLiteral(" ORDER BY 1")),
             (QStringList{"A 7 1", "B 12 1"}));
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT(kodebarang,' -',CAST(stok_out AS DOUBLE)) FROM kartu_stok WHERE kodetransaksi=")
                  + QuoteSQL(r1) + QStringLiteral(" ORDER BY 1")),
             (QStringList{"A -7", "B -12"}));
    // A: 10 - 3 - 7 = 0; B: 24 - 12 - 12 = 0.
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT(kodebarang,' ',CAST(stok AS DOUBLE)) FROM stokakhir ORDER BY 1")),
             (QStringList{"A 0", "B 0"}));
    // Nothing is left to return on any invoice line; the expected value is the default `TDecimal`.
    for (const TBarisReturBeli &b : BarisFakturReturBeli(faktur, {}, con()))
        QCOMPARE(b.sisaDasar, TDecimal());
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestReturBeli::refused_data()
{
    // `kasus` selects how `refused` breaks the return. In `message`, %1 stands for the invoice
    // number and %2 for R1's number.
    QTest::addColumn<QString>("kasus");
    QTest::addColumn<QString>("message");
    QTest::newRow("no invoice") << "faktur" << "Nomor Faktur Pembelian harus diisi";
    QTest::newRow("no employee") << "karyawan" << "Karyawan harus diisi";
    QTest::newRow("no warehouse") << "gudang" << "Gudang harus diisi";
    QTest::newRow("an item twice") << "dua" << "Barang A sudah ada di baris lain";
    QTest::newRow("an item not on the invoice") << "lain" << "Barang B tidak ada di faktur pembelian %1";
    QTest::newRow("a trade-in invoice") << "tt" << "Barang TT tidak bisa di retur";
    QTest::newRow("an invoice deleted meanwhile") << "hilang" << "Pembelian X-9 tidak ditemukan, mungkin sudah "
                                                                 "dihapus di komputer lain.";
    QTest::newRow("a change of a return posted meanwhile")
        << "posted" << "Retur beli %2 sudah diposting di komputer lain.\r\nBatalkan posting di daftar retur beli dulu "
                       "sebelum mengubahnya.";
}

// Each refusal writes nothing.
void TestReturBeli::refused()
{
    QFETCH(QString, kasus);
    QFETCH(QString, message);
    const QString faktur = m_docs->purchase(day(2), 1, {{"A", "10"}});
    // A second invoice makes B a known item that is not on `faktur`.
    m_docs->purchase(day(2), 1, {{"B", "10"}});
    // R1 stays posted, so the "posted" case can try to change it.
    const QString r1 = SimpanReturBeli(retur(faktur, {"A=1"}), con());
    // A valid return of 2 pieces of A; each case breaks exactly one part of it.
    TReturBeli d = retur(faktur, {"A=2"});
    if (kasus == QLatin1String("faktur"))
        d.nofaktur.clear();
    else if (kasus == QLatin1String("karyawan"))
        d.idkaryawan = QVariant();
    else if (kasus == QLatin1String("gudang"))
        d.idgudang = QVariant();
    else if (kasus == QLatin1String("dua"))
        d.baris.append(d.baris.first());
    else if (kasus == QLatin1String("lain"))
        d.baris.first().kodebarang = d.baris.first().kode = QStringLiteral("B");
    else if (kasus == QLatin1String("tt"))
        m_db.exec(QStringLiteral("UPDATE belidetail SET status='TT' WHERE nofaktur=") + QuoteSQL(faktur));
    else if (kasus == QLatin1String("hilang"))
        d.nofaktur = QStringLiteral("X-9");
    else
        d = retur(faktur, {"A=2"}, 1, day(10), r1);
    // The snapshot taken before the save lets the check after the catch prove that the refusal
    // wrote nothing.
    const QStringList before = state();
    try {
        SimpanReturBeli(d, con());
        QFAIL("the return was saved");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QString(message).replace(QLatin1String("%1"), faktur).replace(QLatin1String("%2"), r1));
    }
    QCOMPARE(state(), before);
}

// Unposting or deleting a return posted to the accounting database deletes
// its journal there first; without that database both are refused.
void TestReturBeli::unpostingAndDeleteRemoveTheJournal()
{
    const QString faktur = m_docs->purchase(day(2), 1, {{"A", "10"}});
    const QString r1 = SimpanReturBeli(retur(faktur, {"A=4"}), con());
    const QString r2 = SimpanReturBeli(retur(faktur, {"A=1"}), con());
    // Both returns are marked as posted to accounting: R1 with journal J-1 and R2 with J-2.
    m_db.exec(QStringLiteral("UPDATE returbeli SET posting_ak=1, nojurnal=IF(noreturbeli=") + QuoteSQL(r1)
              + QStringLiteral(",'J-1','J-2')"));
    const QStringList before = state();
    // The accounting connection was dropped in `init`, so the unposting is refused with
    // `PesanAkuntansiTerputus` and the snapshot stays the same.
    try {
        UbahPostingReturBeli(r1, false, con());
        QFAIL("unposted without the accounting database");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), PesanAkuntansiTerputus);
    }
    QCOMPARE(state(), before);

    QVERIFY(m_arDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                              ScratchDatabase::password(), m_akun.name(), m_arDB->FAkCon));
    m_akun.exec(QStringLiteral("INSERT INTO ak_jurnal (nojurnal, notrans) VALUES ('J-1','a'),('J-2','b'),('J-3','c')"));
    m_akun.exec(QStringLiteral("INSERT INTO ak_jurnal_detail (nojurnal, kodeakun, jumlah_debit) VALUES "
                               "('J-1','1-1000',40),('J-2','1-1000',10),('J-3','1-1000',5)"));
    // With the connection up, unposting R1 deletes only its journal J-1; J-2 and J-3 remain.
    UbahPostingReturBeli(r1, false, con());
    QCOMPARE(SqlRows(m_akun.db(), QStringLiteral("SELECT nojurnal FROM ak_jurnal ORDER BY 1")),
             (QStringList{"J-2", "J-3"}));
    // Both flags are cleared, but `nojurnal` still holds J-1.
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS('|',posting,posting_ak,nojurnal) FROM returbeli WHERE noreturbeli=")
                  + QuoteSQL(r1)),
             QStringList{"0|0|J-1"});
    VERIFY_STOCK_INVARIANTS(m_db.db());

    // An unposted return still in the accounting database loses its journal
    // with the delete.
    UbahPostingReturBeli(r2, false, con());
    // After R2's unposting, its accounting flag and the J-2 header are put back, so the delete has
    // a journal to remove.
    m_db.exec(QStringLiteral("UPDATE returbeli SET posting_ak=1 WHERE noreturbeli=") + QuoteSQL(r2));
    m_akun.exec(QStringLiteral("INSERT INTO ak_jurnal (nojurnal, notrans) VALUES ('J-2','b')"));
    HapusReturBeli(r2, con());
    // Only J-3's detail remains, so the journal lines of both returns are gone.
    QCOMPARE(SqlRows(m_akun.db(), QStringLiteral("SELECT nojurnal FROM ak_jurnal_detail ORDER BY 1")),
             QStringList{"J-3"});
    QCOMPARE(rows(QStringLiteral("SELECT noreturbeli FROM returbeli")), QStringList{r1});
}

// The invoice's `retur` stays 1 while any return names it; deleting the
// last lets the purchase be unposted. A posted return is not deleted.
void TestReturBeli::deleteRecomputesTheInvoiceFlag()
{
    const QString faktur = m_docs->purchase(day(2), 1, {{"A", "10"}});
    const QString r1 = SimpanReturBeli(retur(faktur, {"A=4"}), con());
    const QString r2 = SimpanReturBeli(retur(faktur, {"A=1"}), con());
    const QString flag = QStringLiteral("SELECT retur FROM beli WHERE nofaktur=") + QuoteSQL(faktur);
    // The flag is already 1 after the first save that names the invoice.
    QCOMPARE(rows(flag), QStringList{"1"});
    try {
        HapusReturBeli(r1, con());
        QFAIL("a posted return was deleted");
    } catch (const EArError &e) {
        // The refusal message carries the return's number.
        QCOMPARE(e.message(), PesanReturBeli::HapusPosting.arg(r1));
    }
    UbahPostingReturBeli(r1, false, con());
    HapusReturBeli(r1, con());
    // R2 still names the invoice, so the flag stays 1 and the purchase cannot be unposted.
    QCOMPARE(rows(flag), QStringList{"1"});
    QVERIFY_THROWS_EXCEPTION(EBeliDitolak, UnpostBeli(faktur, con()));
    UbahPostingReturBeli(r2, false, con());
    HapusReturBeli(r2, con());
    QCOMPARE(rows(flag), QStringList{"0"});
    // No card rows of kind 5, the kind the returns used, are left.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM kartu_stok WHERE jenistransaksi=5")), QStringList{"0"});
    // Unposting the purchase then leaves A with 0 on hand.
    UnpostBeli(faktur, con());
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT(kodebarang,' ',CAST(stok AS DOUBLE)) FROM stokakhir")), QStringList{"A 0"});
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// Runs the tests without a GUI application; the moc include is needed because `Q_OBJECT` is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestReturBeli)
#include "tst_returbeli.moc"
