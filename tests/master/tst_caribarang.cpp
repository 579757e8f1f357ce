/*
 * Tests the item lookup against a scratch database: reading one item from typed text, the picker
 * dialog, and deleting an item. init rebuilds the same small set of rows before every test, so
 * each test may change rows freely. A picker test first puts a callback in m_script and then calls
 * CariBarang. The modal runner installed in initTestCase hands the shown dialog to that callback
 * once, then either lets the dialog run or returns its result. Deletion tests compare the
 * per-table row counts from rowsOf before and after HapusBarang.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "BarangData.h"
#include "CariBarangUnit.h"
#include "DataForm.h"
#include "DatabaseScripts.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "TestForms.h"
#include "TypeUnit.h"
#include "ArDBGrid.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Places 1 Etalase, 2 Gudang Stok; units 1 PCS, 2 BOX.
// B001 "A": barcode 899001, kept in both places, levels 1 (2000/PCS),
//   2 (24000/BOX of 12), 3 (1900/PCS), stock 5 and 7.
// B002 "B": its barcode is B001, the other item's code.
// B003 "C": no barcode, no price and no place rows.
// B004 "S": a service with a stock row.
// B005 "X": a bonus item, level 1 only, place 1 only.
// B016 "TEH01", B017 "gula-1" (its barcode teh01 is B016's code) and B018
// "B003" (B003's key as its code, barcode xy-08): no place or price rows.
class TestCariBarang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void reader_data();
    void reader();
    void pickerRows_data();
    void pickerRows();
    void pickerChoosesARow();
    void pauseReadsOnlyTheKeywordsRows();
    void priceOnlyForSalesInvoiceUsers_data();
    void priceOnlyForSalesInvoiceUsers();
    void deleteRefusedWhileUsed_data();
    void deleteRefusedWhileUsed();
    void deleteUnusedItem();

private:
    // The connection owned by m_arDB; it can be used only after initTestCase has opened the
    // database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    QStringList rowsOf(const QString &kodebarang) const;

    // The scratch database for the run; tests also write to it directly with exec to set up or
    // change rows.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Callback for the next dialog the modal runner shows. It is emptied as it starts, so it fires
    // once per picker call, and a later dialog with no new script simply runs.
    std::function<void(TfrmData *)> m_script;
};

void TestCariBarang::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // Each modal dialog is shown and made active first, so the script can type into it.
    // std::exchange empties m_script before the call, so a dialog the script opens does not run it
    // again. If the script has already closed the dialog, its result is returned, because exec
    // would show the dialog again and wait.
    SetModalRunner([this](QDialog *dialog) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        if (QTest::qWaitForWindowActive(dialog) && m_script)
            std::exchange(m_script, {})(qobject_cast<TfrmData *>(dialog));
        return dialog->isVisible() ? dialog->exec() : dialog->result();
    });
}

void TestCariBarang::init()
{
    // Foreign key checks are off while clearing, so the tables can be emptied in any order.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "stokakhir", "kartu_stok", "jualdetail", "barang_harga_pelanggan",
                          "barang_harga", "barang_satuan", "barang_stok", "barang", "satuan", "gudang"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // B019 uses one text as both its code and its barcode. B021 is inserted before B020, and the
    // shared-barcode row below expects B020.
    const QStringList fixture{
        "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')",
        "INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok')",
        "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, hargapokok, bonus) VALUES "
        "('B001','A','899001','Mie','Barang',1,1500,0),('B002','B','B001','Kopi','Barang',1,900,0),"
        "('B003','C','','Teh','Barang',1,0,0),('B004','S',NULL,'Servis','Jasa',1,0,0),"
        "('B005','X','899005','Hadiah','Barang',1,0,1),('B016','TEH01','8990006','Teh Celup','Barang',1,0,0),"
        "('B017','gula-1','teh01','Gula','Barang',1,0,0),('B018','B003','xy-08','Garam','Barang',1,0,0),"
        "('B019','8991234','8991234','Sabun','Barang',1,0,0)",
        "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) VALUES "
        "('B001',1,2,12,1)",
        "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
        "('B001',1,2000,1),('B001',2,24000,2),('B001',3,1900,1),('B002',1,3000,1),('B004',1,50000,1),"
        "('B005',1,1,1)",
        "INSERT INTO barang_stok (kodebarang, idgudang) VALUES ('B001',1),('B001',2),('B002',1),('B004',1),('B005',1)",
        "INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('B001',1,5),('B001',2,7),('B002',1,2),('B004',1,3)",
        // Data kept from before barcodes were checked: one barcode, two items.
        "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan) VALUES "
        "('B021','K21','8997777','Kecap','Barang',1),('B020','K20','8997777','Saus','Barang',1)",
        // Two boxes to the conversion: a box holds 2 x 12 pieces.
        "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES ('B022','K22','Susu','Barang',1)",
        "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) VALUES "
        "('B022',2,2,12,1)",
        "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('B022',1,48000,2)"};
    for (const QString &s : fixture)
        m_db.exec(s);
    // Cleared so that nothing left by another test reaches the rows that pass no place.
    IdTempatTransaksi.clear();
}

// In the expected rows, kodecocok is 1 when the text matched a key or shown code and 0 when it
// matched a barcode. An item with no place row reads an empty idgudang and stock 0. The rows show
// the order key, then code, then barcode. Matching ignores case and surrounding blanks, but part
// of a code finds nothing.
void TestCariBarang::reader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("gudang");
    QTest::addColumn<int>("level");
    // kodebarang|kodecocok|idgudang|idharga|hargajual|totalstok; empty: nothing found
    QTest::addColumn<QString>("expected");

    // With no place given, B001 reads place 1 and its stock 5 there, not the 12 summed over both
    // places.
    QTest::newRow("by key, transaction place, level 1") << "B001" << QVariant() << 1 << "B001|1|1|1|2000|5";
    // Level 2 is 24000 per BOX of 12, so the expected price per PCS is 24000 / 12 = 2000. With
    // place 2, the stock is that place's 7.
    QTest::newRow("by barcode, place 2, level in boxes") << "899001" << QVariant(2) << 2 << "B001|0|2|2|2000|7";
    QTest::newRow("customer's level") << "899001" << QVariant(1) << 3 << "B001|0|1|3|1900|5";
    QTest::newRow("key equal to another item's barcode") << "B001" << QVariant() << 1 << "B001|1|1|1|2000|5";
    QTest::newRow("the other item by its own key") << "B002" << QVariant() << 1 << "B002|1|1|1|3000|2";
    QTest::newRow("by the shown code") << "B" << QVariant() << 1 << "B002|1|1|1|3000|2";
    QTest::newRow("code in other case") << "a" << QVariant() << 1 << "B001|1|1|1|2000|5";
    QTest::newRow("code with blanks around") << " TEH01  " << QVariant() << 1 << "B016|1|||0|0";
    QTest::newRow("code wins over another item's barcode") << "teh01" << QVariant() << 1 << "B016|1|||0|0";
    QTest::newRow("the barcode's own item by its code") << "GULA-1" << QVariant() << 1 << "B017|1|||0|0";
    QTest::newRow("key wins over another item's code") << "b003" << QVariant() << 1 << "B003|1|||0|0";
    QTest::newRow("barcode in other case is a scan") << "XY-08" << QVariant() << 1 << "B018|0|||0|0";
    QTest::newRow("code equal to its own barcode is a scan") << "8991234" << QVariant() << 1 << "B019|0|||0|0";
    // B020 and B021 share the barcode. The lower key is expected even though B021 went in first.
    QTest::newRow("barcode two items hold: the lower key") << "8997777" << QVariant() << 1 << "B020|0|||0|0";
    // B004 is a service: stokakhir holds 3 for it in place 1, yet stock 0 is expected, here and by
    // its code S.
    QTest::newRow("key in other case") << "b004" << QVariant() << 1 << "B004|1|1|1|50000|0";
    // No price row at the customer's level: the level-1 price, not 0.
    QTest::newRow("level without a price row") << "B001" << QVariant() << 4 << "B001|1|1|1|2000|5";
    QTest::newRow("item priced at level 1 only") << "B002" << QVariant() << 2 << "B002|1|1|1|3000|2";
    // B002 has no barang_stok row for place 2, so idgudang is empty and stock is 0, while its
    // level-1 price is still read.
    QTest::newRow("place the item is not kept in") << "B002" << QVariant(2) << 1 << "B002|1||1|3000|0";
    QTest::newRow("service by code") << "S" << QVariant() << 1 << "B004|1|1|1|50000|0";
    // B022's conversion is two boxes of 12 pieces, so 48000 / (2 × 12) = 2000 per piece. It has no
    // place rows.
    QTest::newRow("price in a unit of two boxes") << "K22" << QVariant() << 1 << "B022|1||1|2000|0";
    QTest::newRow("part of a code") << "TEH" << QVariant() << 1 << "";
    QTest::newRow("empty text never matches an empty barcode") << "" << QVariant() << 1 << "";
    QTest::newRow("blank text") << "  " << QVariant() << 1 << "";
    QTest::newRow("unknown text") << "ZZZ" << QVariant() << 1 << "";
    // The quote and emoji rows expect the reader to return no item rather than fail on the text.
    QTest::newRow("quote in the text") << "B0'1" << QVariant() << 1 << "";
    QTest::newRow("emoji in the text") << QString::fromUtf8("B0\xf0\x9f\x8c\xb8") << QVariant() << 1 << "";
}

void TestCariBarang::reader()
{
    QFETCH(QString, text);
    QFETCH(QVariant, gudang);
    QFETCH(int, level);
    QFETCH(QString, expected);
    const TDataBarang d = GetBarangByKode(text, gudang, level, con());
    // An empty kodebarang means not found, and the other fields are then ignored. Decimals are
    // written with toSql, the form the expected strings use.
    const QString got = d.kodebarang.isEmpty()
        ? QString()
        : QStringList{d.kodebarang, QString::number(d.kodecocok), d.idgudang.toString(), d.idharga.toString(),
                      d.hargajual.toSql(), d.totalstok.toSql()}.join(u'|');
    QCOMPARE(got, expected);
}

void TestCariBarang::pickerRows_data()
{
    // extra is appended to the picker's query as raw SQL, using that query's aliases b, bs and bh.
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("rows"); // kode/idgudang/idharga/hargajual/totalstok
    // B001 has two place rows and three price levels, so it yields one row per place and level, 2
    // × 3 = 6. Level 2 shows 2000, the per-PCS price of its 24000 box.
    QTest::newRow("two places by three levels give six rows")
        << " and b.kodebarang='B001'"
        << QStringList{"A/1/1/2000/5", "A/1/2/2000/5", "A/1/3/1900/5",
                       "A/2/1/2000/7", "A/2/2/2000/7", "A/2/3/1900/7"};
    // bonus=0 drops X. C and the items from B016 on have no place row, so bs.idgudang=1 drops them
    // too.
    QTest::newRow("bonus items left out")
        << " and bonus=0 and bs.idgudang=1 and (bh.idharga=1 or bh.idharga is null)"
        << QStringList{"A/1/1/2000/5", "B/1/1/3000/2", "S/1/1/50000/3"};
    // b.kodebarang=null is never true, so only the union's row is left. The union must supply as
    // many columns as the picker's own select.
    QTest::newRow("a caller's union replaces the rows")
        << " and b.kodebarang=null union select 'K','KK','','Lain','','Barang',NULL,NULL,NULL,1,0,0,0,0,0,NULL,NULL,0,"
           "NULL,NULL,'Pcs',NULL,1,1,'Etalase',700,4,NULL,NULL"
        << QStringList{"KK/1/1/700/4"};
    // B022 has no place row, so idgudang reads 0 here. Its two-box price of 48000 becomes 2000 per
    // piece.
    QTest::newRow("price in a unit of two boxes") << " and b.kodebarang='B022'" << QStringList{"K22/0/1/2000/0"};
}

void TestCariBarang::pickerRows()
{
    QFETCH(QString, extra);
    QFETCH(QStringList, rows);
    QStringList seen;
    bool tambah = false;
    // The script reads the grid's dataset inside the open dialog and then rejects it, so
    // CariBarang returns an empty record.
    m_script = [&](TfrmData *form) {
        QVERIFY(form);
        const auto *button = form->findChild<QPushButton *>(QStringLiteral("btnTambahBarang"));
        // tambah records that the add-item button is shown while pnlButton is hidden.
        tambah = button && button->isVisible() && !form->pnlButton->isVisible();
        TArDataset *q = form->qryDaftar;
        // Sorted first, so the comparison does not depend on the order the query returned the rows
        // in.
        q->sort({QStringLiteral("kode"), QStringLiteral("idgudang"), QStringLiteral("idharga")});
        for (int r = 0; r < q->recordCount(); ++r) {
            QStringList f{q->value(r, q->fieldIndex(u"kode")).toString()};
            for (const char *c : {"idgudang", "idharga", "hargajual", "totalstok"})
                f.append(QString::number(q->value(r, q->fieldIndex(QString::fromLatin1(c))).toDouble()));
            seen.append(f.join(u'/'));
        }
        form->reject();
    };
    const TDataBarang d = CariBarang(QString(), TSqlText::Raw(extra));
    QVERIFY(d.kodebarang.isEmpty());
    QVERIFY(tambah);
    QCOMPARE(seen, rows);
}

void TestCariBarang::pickerChoosesARow()
{
    m_script = [](TfrmData *form) {
        QCOMPARE(form->edtKeyword->text(), QStringLiteral("Kopi"));
        // Ctrl+Return in the keyword box chooses the current row and closes the dialog with that
        // item.
        QTest::keyClick(form->edtKeyword, Qt::Key_Return, Qt::ControlModifier);
    };
    const TDataBarang d = CariBarang(QStringLiteral("Kopi"));
    QCOMPARE(d.kodebarang, QStringLiteral("B002"));
    // B002's barcode is the text B001, the other item's key, and the picker returns it as stored.
    QCOMPARE(d.barcode, QStringLiteral("B001"));
    QCOMPARE(d.satuan, QStringLiteral("Pcs"));
    QCOMPARE(d.asalgudang, QStringLiteral("Etalase"));
    QCOMPARE(d.hargajual, TDecimal(3000));
    QCOMPARE(d.totalstok, TDecimal(2));
    // A row picked from the list leaves kodecocok false.
    QVERIFY(!d.kodecocok);
}

// After a pause in typing only the rows on view and the items whose name,
// code or barcode hold the keyword are read again; F5 reads everything.
void TestCariBarang::pauseReadsOnlyTheKeywordsRows()
{
    auto rows = [](TArDataset *q) {
        QStringList seen;
        for (int r = 0; r < q->recordCount(); ++r)
            seen.append(q->value(r, q->fieldIndex(u"kode")).toString() + u'/'
                        + QString::number(q->value(r, q->fieldIndex(u"hargajual")).toDouble()));
        seen.sort();
        return seen;
    };
    QStringList typed, cleared, full;
    m_script = [&](TfrmData *form) {
        // Typing starts tmrCari, and the database changes below are made before it fires.
        QTest::keyClicks(form->edtKeyword, QStringLiteral("op"));
        // Meanwhile, elsewhere: the shown item's price, a hidden item's price,
        // a new item that matches and one that does not.
        m_db.exec(QStringLiteral("UPDATE barang_harga SET hargajual=3500 WHERE kodebarang='B002' AND idharga=1"));
        m_db.exec(QStringLiteral("UPDATE barang_harga SET hargajual=9999 WHERE kodebarang='B001' AND idharga=1"));
        m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, bonus) VALUES "
                                 "('B006','KS','Kopi Susu','Barang',1,0),('B007','G','Gula','Barang',1,0)"));
        m_db.exec(QStringLiteral("INSERT INTO barang_stok (kodebarang, idgudang) VALUES ('B006',1),('B007',1)"));
        m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                                 "('B006',1,4000,1),('B007',1,500,1)"));
        // Waits up to 3 s for the timer to stop, then processes pending events before reading the
        // rows.
        QTRY_VERIFY_WITH_TIMEOUT(!form->tmrCari->isActive(), 3000);
        QCoreApplication::processEvents();
        // Expected after the pause: Kopi at its new 3500 and the new Kopi Susu, both holding "op".
        // Gula does not match and stays out.
        typed = rows(form->qryDaftar);
        form->edtKeyword->clear();
        // Clearing the keyword shows the rows already held without reading again. A keeps its old
        // 2000 and G is still missing, while B and KS keep what the pause read.
        cleared = rows(form->qryDaftar);
        // Reading everything brings in A's new 9999 and the unmatched G.
        form->_Refresh->execute();
        full = rows(form->qryDaftar);
        form->reject();
    };
    // The filter limits the list to place 1 and level 1. The new items got place and price rows
    // above, so they pass it.
    CariBarang(QString(), TSqlText(" and bs.idgudang=1 and (bh.idharga=1 or bh.idharga is null)"));
    QCOMPARE(typed, (QStringList{"B/3500", "KS/4000"}));
    QCOMPARE(cleared, (QStringList{"A/2000", "B/3500", "KS/4000", "S/50000", "X/1"}));
    QCOMPARE(full, (QStringList{"A/9999", "B/3500", "G/500", "KS/4000", "S/50000", "X/1"}));
}

void TestCariBarang::priceOnlyForSalesInvoiceUsers_data()
{
    QTest::addColumn<bool>("invoices");
    QTest::newRow("with the sales invoices") << true;
    QTest::newRow("without") << false;
}

void TestCariBarang::priceOnlyForSalesInvoiceUsers()
{
    QFETCH(bool, invoices);
    TestRights rights;
    // Right 15 is granted in both rows and right 24 only in the first. The hargajual column is
    // expected to be visible only then.
    rights.grant(15, 0xFFFF);
    if (invoices)
        rights.grant(24, 0xFFFF);
    QStringList shown;
    m_script = [&](TfrmData *form) {
        // Collects the field names of the columns left visible in the picker grid.
        for (int c = 0; c < form->dbgDaftar->model()->columnCount(); ++c) {
            if (!form->dbgDaftar->isColumnHidden(c))
                shown.append(form->dbgDaftar->fieldOfColumn(c));
        }
        form->reject();
    };
    CariBarang(QString());
    QVERIFY(shown.contains(QStringLiteral("nama")));
    QCOMPARE(shown.contains(QStringLiteral("hargajual")), invoices);
}

// Counts the item's rows in barang, barang_harga, barang_satuan, barang_stok and
// barang_harga_pelanggan, in that order, each as a string.
QStringList TestCariBarang::rowsOf(const QString &k) const
{
    QStringList counts;
    for (const char *t : {"barang", "barang_harga", "barang_satuan", "barang_stok", "barang_harga_pelanggan"})
        counts.append(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)
                                              + QStringLiteral(" WHERE kodebarang='") + k + u'\''));
    return counts;
}

void TestCariBarang::deleteRefusedWhileUsed_data()
{
    QTest::addColumn<QString>("use");
    QTest::newRow("a sale line") << "INSERT INTO jualdetail (nonota, nourut, kodebarang) VALUES ('J1',1,'B002')";
    QTest::newRow("a stock-card row")
        << "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal) "
           "VALUES ('B002',1,1,'T1','2026-01-01')";
    QTest::newRow("a cost layer") << "INSERT INTO barang_hpp (notrans, kodebarang, idgudang) VALUES ('T1','B002',1)";
    // No extra row: B002's stokakhir row with stock 2 is expected to block deletion on its own.
    QTest::newRow("stock on hand alone") << "";
}

void TestCariBarang::deleteRefusedWhileUsed()
{
    QFETCH(QString, use);
    if (!use.isEmpty())
        m_db.exec(use);
    // Taken after the use row is added, so only the effect of HapusBarang is compared.
    const QStringList before = rowsOf(QStringLiteral("B002"));
    try {
        HapusBarang(QStringLiteral("B002"), con());
        // Reached only if HapusBarang returned without throwing EArError.
        QFAIL("deleted an item in use");
    } catch (const EArError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses")),
                 qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("\"Tutup\"")));
    }
    // A refused delete must leave every counted table as it was.
    QCOMPARE(rowsOf(QStringLiteral("B002")), before);
    // The refusal must not leave a transaction open on the connection the other tests share.
    QVERIFY(!con()->inTransaction());
}

void TestCariBarang::deleteUnusedItem()
{
    // B001 without stock rows: everything of its own goes, other items stay.
    m_db.exec(QStringLiteral("DELETE FROM stokakhir WHERE kodebarang='B001'"));
    // init does not clear pelanggan, so the upsert keeps this insert from failing when customer 7
    // is already there.
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (7,'K7','Ani') "
                             "ON DUPLICATE KEY UPDATE nama='Ani'"));
    m_db.exec(QStringLiteral("INSERT INTO barang_harga_pelanggan (kodebarang, idpelanggan, hargajual, idsatuan) "
                             "VALUES ('B001',7,1800,1)"));
    // B001 now has 1 item row, 3 price levels, 1 conversion, 2 place rows and 1 customer price.
    QCOMPARE(rowsOf(QStringLiteral("B001")), (QStringList{"1", "3", "1", "2", "1"}));
    const QStringList other = rowsOf(QStringLiteral("B002"));
    // With its stokakhir rows gone, unlike B002 above, B001 is expected to be deleted.
    HapusBarang(QStringLiteral("B001"), con());
    QCOMPARE(rowsOf(QStringLiteral("B001")), (QStringList{"0", "0", "0", "0", "0"}));
    // B002's counts must be unchanged, so the delete touched only B001's rows.
    QCOMPARE(rowsOf(QStringLiteral("B002")), other);
    // Deleting a key that no longer exists must not throw.
    HapusBarang(QStringLiteral("B001"), con()); // gone already: nothing happens
}

QTEST_MAIN(TestCariBarang)
#include "tst_caribarang.moc"
