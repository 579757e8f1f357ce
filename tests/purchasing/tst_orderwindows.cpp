/*
 * Drives the supplier-order entry window, the order list and the goods-arrival window by key
 * presses and clicks, then checks both the widgets and the database rows they wrote. init empties
 * and reseeds a scratch database with two items, one employee and one supplier. It also sets a
 * current user with rights on menu 44 and creates a RecordingPrompter, through which tests read
 * the messages shown and queue answers. cleanup undoes the prompter, services and user. Orders
 * made outside the windows take the server's clock, so they fall in the date ranges the windows
 * show.
 */
#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "DataOrderSupplierUnit.h"
#include "DatabaseScripts.h"
#include "OrderSupplier.h"
#include "OrderSupplierUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StatusBarangOrderSupplierUnit.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// The supplier-order windows at the keyboard: an order typed and saved, the
// list's toggle and delete, the arrival of goods ticked and saved, and
// closing with ticks not saved.
// With KALVONTE_SHOTS set, each window is saved as a picture there.
class TestOrderWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void entryByKeyboard();
    void unitFieldTakesTheUnitsOwnPrice();
    void quickListTakesAnItem();
    void lineKodeAndF1Pickers();
    void listTogglesAndDeletes();
    void arrivalTickedAndSavedOnce();
    void closingAsksAboutTicks_data();
    void closingAsksAboutTicks();
    void tampilkanAsksAboutTicks();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    QString order(const QString &kode, const QString &qty) const;
    // A new order shown and active with its supplier chosen (none when it
    // did not get there).
    std::unique_ptr<TfrmOrderSupplier> bukaOrder();

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestOrderWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestOrderWindows::init()
{
    // Foreign key checks are off only for the deletes, so tables that reference each other can be
    // emptied in any order.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "barang_stok", "barang_harga", "barang_satuan", "barang", "gudang", "satuan",
                          "jenistransaksi", "ordersupplierdetail", "ordersupplier"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("DELETE FROM gudang"));
    m_db.exec(QStringLiteral("DELETE FROM jenistransaksi"));
    m_db.exec(QStringLiteral("INSERT INTO tempnomor (idnomor, tabel, noakhir, prefix) VALUES "
                             "(21,'OrderSupplier',0,'POs')"));
    // A local StockDocs is enough here; it seeds and adds GULA at cost 14,000 and TEH at 3,500.
    StockDocs docs(con());
    docs.seed();
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("TEH"), QStringLiteral("3500"));
    // Gives both items full names, so the name fields and the name search have text to match;
    // 'celup' later finds only TEH.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=IF(kodebarang='GULA','Gula Pasir 1 kg','Teh Celup isi 25')"));
    // Level-1 selling prices in unit 1, 16,000 for GULA and 4,500 for TEH, which the entry panel
    // offers as default prices.
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('GULA',1,16000,1),('TEH',1,4500,1)"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari Dewi')"));
    // The only supplier, picked in the windows by the text Sumber Rejeki.
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama, alamat, telp, maxhutang) VALUES "
                             "(1,'CV Sumber Rejeki','Jl. Pasar Baru 12, Bandung','022-4201133',0)"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // Menu 44 sits at index 43 and gets all five bits, 1 to 16. The form services route the
    // windows' rights checks to CheckHakAkses for this user.
    CurrentUser.hakakses[44 - 1] = 1 | 2 | 4 | 8 | 16;
    TFormServices services;
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    // A fresh prompter for each test, so recorded texts and queued answers never carry over.
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestOrderWindows::cleanup()
{
    // Resets the prompter, services and user, so no test sees another's rights or messages.
    m_prompter.reset();
    SetFormServices({});
    CurrentUser = TUser();
}

QString TestOrderWindows::order(const QString &kode, const QString &qty) const
{
    TOrderSupplier o;
    // The order takes the server's NOW(), so it falls in the server-day and server-month ranges
    // the windows below filter by.
    o.tanggal = QDateTime::fromString(value(QStringLiteral("SELECT DATE_FORMAT(NOW(),'%Y-%m-%dT%H:%i:%s')")),
                                      Qt::ISODate);
    o.perkiraantglsiap = o.tanggal.addDays(2);
    o.idsupplier = 1;
    o.idkaryawan = 1;
    o.iduser = 1;
    TBarisBeli b = BarisBarangBeli(kode, con());
    b.qty = TDecimal::fromString(qty);
    o.baris.append(b);
    return SimpanOrderSupplier(o, con());
}

std::unique_ptr<TfrmOrderSupplier> TestOrderWindows::bukaOrder()
{
    auto form = std::make_unique<TfrmOrderSupplier>();
    form->_OnClearForm->execute();
    form->resize(1366, 700);
    form->show();
    QApplication::setActiveWindow(form.get());
    // Returns an empty pointer when the window never became active or the supplier could not be
    // picked; callers QVERIFY the result before using it.
    if (!QTest::qWaitForWindowActive(form.get()) || !PickWithButton(form->btnCariSupplier, QStringLiteral("Sumber Rejeki")))
        return {};
    return form;
}

// Supplier and employee by their buttons, items by code in the entry panel
// (Enter from field to field, Enter on the price adds), a line's discounts
// typed in the grid, the document's discounts, tax and payment; Ctrl+S.
void TestOrderWindows::entryByKeyboard()
{
    TfrmOrderSupplier form;
    int refreshed = 0;
    // Counts each run of the after-save action; one successful save must fire it exactly once.
    form._OnAfterSaved->setOnExecute([&] { ++refreshed; });
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The entry panel stays disabled until a supplier is chosen; after that, focus lands on the
    // item code.
    QVERIFY(!form.pnlTop->isEnabled());
    QVERIFY(PickWithButton(form.btnCariSupplier, QStringLiteral("Sumber Rejeki")));
    QVERIFY(form.pnlTop->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.edtKode);

    // An unknown code: warned, the focus stays on the code.
    QVERIFY(TypeKeys(QStringLiteral("KOPI")));
    QVERIFY(PressEnter());
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Data barang tidak ada!"));
    QCOMPARE(QApplication::focusWidget(), form.edtKode);

    QVERIFY(TypeInto(form.edtKode, QStringLiteral("GULA")));
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form.edtQty);
    QCOMPARE(form.edtNama->text(), QStringLiteral("Gula Pasir 1 kg"));
    QVERIFY(TypeKeys(QStringLiteral("2")));
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form.cbbSatuan);
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form.edtHarga);
    // Ctrl+A selects the default price, so the typed 10000 replaces it rather than being appended.
    QTest::keyClick(form.edtHarga, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(TypeKeys(QStringLiteral("10000")));
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form.edtKode);
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    // Line discounts apply per unit: 2 × (10,000 − 1,000 − 500) = 17,000. The grid shows dot
    // thousands and comma decimals.
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmOrderSupplier::colDiskPersen, QStringLiteral("10")));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmOrderSupplier::colDiskNilai, QStringLiteral("500")));
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colSubtotal)->text(), QStringLiteral("17.000,00"));

    // The same item again only adds its quantity.
    QVERIFY(TypeInto(form.edtKode, QStringLiteral("GULA")));
    QVERIFY(PressEnter());
    QVERIFY(PressEnter());
    QVERIFY(PressEnter());
    QVERIFY(PressEnter());
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colQty)->text(), QStringLiteral("3,00"));
    // A box in another unit goes into the line as its 12 pieces, at the
    // line's price; 5 pieces onto a line of boxes do not go and are refused.
    const auto tambah = [&](const QString &kode, const QString &qty, const QString &satuan) {
        QVERIFY(TypeInto(form.edtKode, kode));
        QVERIFY(PressEnter());
        QVERIFY(TypeKeys(qty));
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), form.cbbSatuan);
        // The item's own unit first, then its box.
        QVERIFY(PressKey(satuan == u"Box" ? Qt::Key_Down : Qt::Key_Up));
        QCOMPARE(form.cbbSatuan->currentText(), satuan);
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), form.edtHarga);
        QVERIFY(PressEnter());
    };
    // One box of GULA merges into the piece line as 12 pieces: 3 + 12 = 15, and the line stays in
    // Pcs.
    tambah(QStringLiteral("GULA"), QStringLiteral("1"), QStringLiteral("Box"));
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colQty)->text(), QStringLiteral("15,00"));
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colSatuan)->text(), QStringLiteral("Pcs"));
    // TEH goes in as a new line in boxes. The 5 pieces that follow cannot be expressed in that
    // unit, so they are refused and focus returns to the quantity.
    tambah(QStringLiteral("TEH"), QStringLiteral("1"), QStringLiteral("Box"));
    m_prompter->clear();
    tambah(QStringLiteral("TEH"), QStringLiteral("5"), QStringLiteral("Pcs"));
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Barang TEH sudah ada di order dengan satuan Box; "
                                                             "5,00 Pcs tidak pas dalam satuan itu. Ubah jumlah di "
                                                             "baris itu.")});
    QCOMPARE(QApplication::focusWidget(), form.edtQty);
    QCOMPARE(form.dbgTemp->rowCount(), 2);
    QCOMPARE(form.dbgTemp->item(1, TfrmOrderSupplier::colQty)->text(), QStringLiteral("1,00"));
    // Delete on the selected row removes TEH's line, leaving GULA, whose quantity is then typed
    // back to 2 for the totals below.
    ClickCell(form.dbgTemp, 1, TfrmOrderSupplier::colNama);
    QVERIFY(PressKey(Qt::Key_Delete));
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmOrderSupplier::colQty, QStringLiteral("2")));

    // 5 % of 17,000 is 850, and 150 more leaves 16,000. The 10 % tax is 1,600, the total 17,600,
    // and 20,000 paid leaves 2,400 change.
    QVERIFY(TypeInto(form.edtDiskPersen, QStringLiteral("5")));
    QVERIFY(TypeInto(form.edtDiskNilai, QStringLiteral("150")));
    QVERIFY(TypeInto(form.edtPersenPajak, QStringLiteral("10")));
    QVERIFY(TypeInto(form.edtBayar, QStringLiteral("20000")));
    QVERIFY(PressKey(Qt::Key_Tab));
    QCOMPARE(form.edtDiskNominal->text(), QStringLiteral("850,00"));
    QCOMPARE(form.edtPajakNominal->text(), QStringLiteral("1.600,00"));
    QCOMPARE(form.edtTotal->text(), QStringLiteral("17.600,00"));
    QCOMPARE(form.edtKembalian->text(), QStringLiteral("2.400,00"));
    QCOMPARE(form.edtKurangBayar->text(), QStringLiteral("0,00"));
    QVERIFY(SaveShot(&form, QStringLiteral("order-supplier.png")));

    m_prompter->clear();
    // Ctrl+S goes to whichever widget has focus; without an employee the save is refused and
    // nothing is written.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Karyawan harus diisi"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ordersupplier")), QStringLiteral("0"));
    QVERIFY(PickWithButton(form.btnCariKaryawan, QStringLiteral("Sari")));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // The second save shows only the success message and fires the after-save action once.
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data berhasil disimpan")});
    QCOMPARE(refreshed, 1);
    // Comparisons inside the query keep the check free of the stored amounts' decimal form: each 1
    // means a value matched, and posting is 1 after saving.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',o.idsupplier,o.idkaryawan,o.subtotal=17000,"
                                               "o.pajaknominal=1600,o.kembalian=2400,o.posting,d.kodebarang,"
                                               "d.qty=2,d.disknominal=1000) FROM ordersupplier o "
                                               "JOIN ordersupplierdetail d USING (nomor)")),
             QStringList{QStringLiteral("1|1|1|1|1|1|GULA|1|1")});
}

// A unit chosen in the entry panel's unit field takes the price of its own
// price row, rounded to a whole number (a unit without one: its factor times
// the piece's price); Enter on the price adds the line in that unit.
void TestOrderWindows::unitFieldTakesTheUnitsOwnPrice()
{
    // GULA's box (12 pieces) has a level-2 price of its own; TEH's none.
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('GULA',2,114999.6,2)"));
    const std::unique_ptr<TfrmOrderSupplier> owner = bukaOrder();
    QVERIFY(owner);
    TfrmOrderSupplier &form = *owner;
    QVERIFY(PickWithButton(form.btnCariKaryawan, QStringLiteral("Sari")));

    QVERIFY(TypeInto(form.edtKode, QStringLiteral("TEH")));
    QVERIFY(PressEnter());
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form.cbbSatuan);
    // TEH has no box price, so the box gets its factor times the piece price, 12 × 4,500 = 54,000;
    // Up goes back to 4,500.
    QVERIFY(PressKey(Qt::Key_Down));
    QCOMPARE(form.cbbSatuan->currentText(), QStringLiteral("Box"));
    QCOMPARE(form.edtHarga->value(), TDecimal(54000));
    QVERIFY(PressKey(Qt::Key_Up));
    QCOMPARE(form.edtHarga->value(), TDecimal(4500));

    // Typing a new code abandons TEH's unfinished entry; the grid later holds only GULA's line.
    QVERIFY(TypeInto(form.edtKode, QStringLiteral("GULA")));
    QVERIFY(PressEnter());
    QCOMPARE(form.edtHarga->value(), TDecimal(16000));
    QVERIFY(TypeKeys(QStringLiteral("2")));
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form.cbbSatuan);
    QCOMPARE(form.cbbSatuan->count(), 2);
    // The box at its own 114,999.6, not 12 x 16,000; back to the piece.
    QVERIFY(PressKey(Qt::Key_Down));
    QCOMPARE(form.cbbSatuan->currentText(), QStringLiteral("Box"));
    // The stored 114,999.6 is rounded to the whole 115,000.
    QCOMPARE(form.edtHarga->value(), TDecimal(115000));
    QVERIFY(PressKey(Qt::Key_Up));
    QCOMPARE(form.edtHarga->value(), TDecimal(16000));
    QVERIFY(PressKey(Qt::Key_Down));
    QCOMPARE(form.edtHarga->value(), TDecimal(115000));
    // Enter on the unit only moves focus to the price. The next Enter adds 2 boxes at 115,000, a
    // subtotal of 230,000.
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form.edtHarga);
    QVERIFY(SaveShot(&form, QStringLiteral("order-supplier-satuan.png")));
    QVERIFY(PressEnter());
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colSatuan)->text(), QStringLiteral("Box"));
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colHargaBeli)->text(), QStringLiteral("115.000,00"));
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colSubtotal)->text(), QStringLiteral("230.000,00"));
    QVERIFY(m_prompter->texts().isEmpty());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data berhasil disimpan")});
    // The casts print the stored decimals as plain numbers such as 2 and 115000.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',d.kodebarang,CAST(d.qty AS DOUBLE),s.satuan,"
                                               "CAST(d.hargabeli AS DOUBLE),CAST(o.subtotal AS DOUBLE)) "
                                               "FROM ordersupplierdetail d JOIN ordersupplier o USING (nomor) "
                                               "JOIN satuan s ON s.idsatuan=d.idsatuan")),
             QStringList{QStringLiteral("GULA|2|Box|115000|230000")});
}

// A second after typing stops, items with the text in their name are
// listed; Down enters the list, Enter takes the row; leaving hides it.
void TestOrderWindows::quickListTakesAnItem()
{
    TfrmOrderSupplier form;
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Focus is in the code field after the supplier is picked, so the typed text goes there.
    QVERIFY(PickWithButton(form.btnCariSupplier, QStringLiteral("Sumber Rejeki")));
    QVERIFY(TypeKeys(QStringLiteral("celup")));
    // The list must not appear at once; QTRY waits up to three seconds for the delayed search.
    QVERIFY(!form.dbg1->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(form.dbg1->isVisible(), 3000);
    // Only Teh Celup isi 25 contains 'celup'.
    QCOMPARE(form.dbg1->rowCount(), 1);
    QVERIFY(PressKey(Qt::Key_Down));
    QCOMPARE(QApplication::focusWidget(), form.dbg1);
    QVERIFY(PressEnter());
    QCOMPARE(form.edtNama->text(), QStringLiteral("Teh Celup isi 25"));
    QCOMPARE(QApplication::focusWidget(), form.edtQty);
    QVERIFY(!form.dbg1->isVisible());
    // Quantity, unit and price keep their defaults; the third Enter adds the line.
    QVERIFY(PressEnter());
    QVERIFY(PressEnter());
    QVERIFY(PressEnter());
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    // Taken at its selling price.
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colSubtotal)->text(), QStringLiteral("4.500,00"));
}

// F1 takes an item into the entry panel without a price; F3 on a line's
// "Kode" writes the chosen item into that line at its selling price.
void TestOrderWindows::lineKodeAndF1Pickers()
{
    const std::unique_ptr<TfrmOrderSupplier> owner = bukaOrder();
    QVERIFY(owner);
    TfrmOrderSupplier &form = *owner;
    // F1 opens the item picker from the panel; the chosen item fills code and name, leaves the
    // price empty and puts focus on the quantity.
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F1); }, &form, QStringLiteral("GULA"), true));
    QCOMPARE(form.edtNama->text(), QStringLiteral("Gula Pasir 1 kg"));
    QCOMPARE(form.edtHarga->value(), TDecimal());
    QCOMPARE(QApplication::focusWidget(), form.edtQty);

    // A new code replaces GULA in the panel, and four Enters take TEH through quantity, unit and
    // price and add it at its 4,500 selling price.
    QVERIFY(TypeInto(form.edtKode, QStringLiteral("TEH")));
    for (int i = 0; i < 4; ++i)
        QVERIFY(PressEnter());
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colHargaBeli)->text(), QStringLiteral("4.500,00"));
    ClickCell(form.dbgTemp, 0, TfrmOrderSupplier::colKode);
    // F3 on the line's code cell swaps the item in place. The name and price change to GULA's, the
    // quantity of 1 stays, the cursor moves to the quantity column and the document subtotal
    // follows.
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("GULA"), true));
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colQty)->text(), QStringLiteral("1,00"));
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colHargaBeli)->text(), QStringLiteral("16.000,00"));
    QCOMPARE(form.dbgTemp->currentColumn(), int(TfrmOrderSupplier::colQty));
    QCOMPARE(form.edtSubTotal->text(), QStringLiteral("16.000,00"));
    QVERIFY(SaveShot(&form, QStringLiteral("order-supplier-kode.png")));
    // A cancelled picker leaves the line.
    ClickCell(form.dbgTemp, 0, TfrmOrderSupplier::colKode);
    // A search for ZZZ finds nothing, so the picker reports no choice and the line keeps GULA.
    QVERIFY(!PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("ZZZ"), true));
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderSupplier::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
}

void TestOrderWindows::listTogglesAndDeletes()
{
    const QString satu = order(QStringLiteral("GULA"), QStringLiteral("5"));
    const QString dua = order(QStringLiteral("TEH"), QStringLiteral("24"));
    TfrmDataOrderSupplier list;
    list.resize(1366, 768);
    // The period is the server's current date, the day order() stamps on both orders.
    const QDate hari = QDate::fromString(value(QStringLiteral("SELECT CURDATE()")), Qt::ISODate);
    list.SetPeriod({hari, hari});
    list.FilterExecute();
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Both orders are listed; locating dua shows its single detail line.
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    QVERIFY(list.qryDaftar->locate(QStringLiteral("nomor"), dua));
    QCOMPARE(list.qryDtl->recordCount(), 1);
    // Saved orders are posted, so the action offers unposting while change and delete stay
    // disabled.
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    QVERIFY(!list._Edit->isEnabled());
    QVERIFY(!list._Delete->isEnabled());
    QVERIFY(list.btnOptReprint->isVisible() && list.btnOptReprint->isEnabled());
    QVERIFY(SaveShot(&list, QStringLiteral("data-order-supplier.png")));

    // Ctrl+F5 unposts: change and delete are offered.
    list.dbgDaftar->setFocus();
    // Ctrl+F5 on the grid unposts dua in the database while the cursor stays on it.
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(value(QStringLiteral("SELECT posting FROM ordersupplier WHERE nomor=") + QuoteSQL(dua)),
             QStringLiteral("0"));
    QCOMPARE(list.qryDaftar->asString(u"nomor"), dua);
    QCOMPARE(list._Posting->text(), QStringLiteral("&Posting"));
    QVERIFY(list._Edit->isEnabled());
    QVERIFY(list._Delete->isEnabled());

    // Asked twice: Cancel to the second question keeps the order.
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList(2, QStringLiteral("Yakin ingin menghapus data?")));
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    // With two Yes answers the delete goes through: dua and its details are gone and the cursor
    // falls on satu.
    m_prompter->answer(true);
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ControlModifier));
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ordersupplierdetail WHERE nomor=") + QuoteSQL(dua)),
             QStringLiteral("0"));
    QCOMPARE(list.qryDaftar->asString(u"nomor"), satu);
}

// Lines ticked with Space; the receipt's checks; the save makes a purchase
// and the saved line leaves the list, so Simpan again makes nothing.
void TestOrderWindows::arrivalTickedAndSavedOnce()
{
    const QString satu = order(QStringLiteral("GULA"), QStringLiteral("5"));
    const QString dua = order(QStringLiteral("TEH"), QStringLiteral("24"));
    TfrmStatusBarangOrderSupplier form;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(!form.cbxFilter->isEnabled());
    // The server's month: both orders, dated today.
    QCOMPARE(form.dtpDari->date().day(), 1);
    QCOMPARE(form.dtpSampai->date().addDays(1).day(), 1);
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    // satu, saved first, is on row 0.
    QCOMPARE(form.dbgItemBarangOrder->rowCount(), 2);
    QCOMPARE(form.dbgItemBarangOrder->item(0, TfrmStatusBarangOrderSupplier::colNomor)->text(), satu);

    // Space toggles the focused cell: satu is ticked arrived and dua cancelled.
    ClickCell(form.dbgItemBarangOrder, 0, TfrmStatusBarangOrderSupplier::colDatang);
    QVERIFY(PressKey(Qt::Key_Space));
    ClickCell(form.dbgItemBarangOrder, 1, TfrmStatusBarangOrderSupplier::colBatal);
    QVERIFY(PressKey(Qt::Key_Space));
    QCOMPARE(form.dbgItemBarangOrder->item(0, TfrmStatusBarangOrderSupplier::colDatang)->checkState(), Qt::Checked);
    QVERIFY(SaveShot(&form, QStringLiteral("status-barang-order-supplier.png")));

    // The receiving employee is checked first, then the storage place; each refusal moves focus to
    // its own search button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Karyawan penerima harus diisi"));
    QCOMPARE(m_prompter->focused(), form.btnCariKaryawan);
    QVERIFY(PickWithButton(form.btnCariKaryawan, QStringLiteral("Sari")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Tempat/Wadah harus diisi"));
    QCOMPARE(m_prompter->focused(), form.btnCariPenyimpanan);
    QVERIFY(PickWithButton(form.btnCariPenyimpanan, QStringLiteral("Etalase")));
    QVERIFY(TypeInto(form.edtPengirim, QStringLiteral("Pak Joko")));
    // Neither refused save wrote a purchase.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("0"));

    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // One purchase covers the arrived line only. The cancelled line gets no purchase number, and
    // the sender is stored on both.
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Berhasil disimpan")});
    QCOMPARE(form.hasil().nofaktur.size(), 1);
    const QString beli = form.hasil().nofaktur.at(0);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',nomor,batal,datang,COALESCE(nofakturbeli,'-'),"
                                               "pengirim) FROM ordersupplierdetail ORDER BY nomor")),
             (QStringList{satu + QStringLiteral("|0|1|") + beli + QStringLiteral("|Pak Joko"),
                          dua + QStringLiteral("|1|0|-|Pak Joko")}));
    // GULA's stock rises by the 5 ordered. Below, the purchase's tanggal must print as the
    // received date alone and its jatuhtempo as the received date and time to the minute.
    QCOMPARE(value(QStringLiteral("SELECT stok=5 FROM stokakhir WHERE kodebarang='GULA'")), QStringLiteral("1"));
    // The purchase is dated "Tanggal Diterima", its time included.
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(tanggal,' ',DATE_FORMAT(jatuhtempo,'%Y-%m-%d %H:%i')) FROM beli")),
             form.dtpTglDiterima->date().toString(Qt::ISODate) + u' '
                 + form.dtpTglDiterima->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // The arrived line is gone; the cancelled one can still arrive.
    QCOMPARE(form.dbgItemBarangOrder->rowCount(), 1);
    QCOMPARE(form.dbgItemBarangOrder->item(0, TfrmStatusBarangOrderSupplier::colNomor)->text(), dua);
    // A second Ctrl+S, with nothing left ticked, makes no further purchase.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("1"));
}

void TestOrderWindows::closingAsksAboutTicks_data()
{
    QTest::addColumn<bool>("ticked");     // the receipt chosen and the line ticked as arrived
    QTest::addColumn<bool>("titleBar");   // closed from the title bar, else Esc (Batal)
    QTest::addColumn<int>("answer");      // to the question; -1: none expected
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("kept");       // the tick still shown when the window stays

    const QString ask = QStringLiteral("Simpan perubahan data?");
    const QString cancel = QStringLiteral("Anda yakin ingin membatalkan transaksi?");
    const QString saved = QStringLiteral("Berhasil disimpan");
    // Without a tick there is nothing to save, so Esc closes the window without any question.
    QTest::newRow("other range shown") << false << false << -1 << QStringList{} << false << false;
    // Esc asks whether to cancel: No keeps the window and the tick, while Yes clears the tick but
    // leaves the window open.
    QTest::newRow("Esc, No keeps the tick") << true << false << int(chNo) << QStringList{cancel} << true << true;
    QTest::newRow("Esc, Yes clears") << true << false << int(chYes) << QStringList{cancel} << true << false;
    // Closing from the title bar asks to save. Cancel keeps everything, No closes and discards the
    // tick, and Yes saves through the window's own save, shown by its success message, then
    // closes.
    QTest::newRow("title bar, Cancel keeps the tick") << true << true << int(chCancel) << QStringList{ask} << true
                                                      << true;
    QTest::newRow("title bar, No discards") << true << true << int(chNo) << QStringList{ask} << false << false;
    QTest::newRow("title bar, Yes saves") << true << true << int(chYes) << QStringList{ask, saved} << false << false;
}

// Esc (Batal) with a tick not saved asks to cancel it and clears the window
// on Yes. Closing the window asks to save: Yes saves through its own save,
// No closes without it, Cancel keeps it. Another range shown is no change.
void TestOrderWindows::closingAsksAboutTicks()
{
    QFETCH(bool, ticked);
    QFETCH(bool, titleBar);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, stays);
    QFETCH(bool, kept);
    // One order dated today, so the window's default month shows its single line.
    const QString satu = order(QStringLiteral("GULA"), QStringLiteral("5"));
    TfrmStatusBarangOrderSupplier form;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.dbgItemBarangOrder->rowCount(), 1);
    using F = TfrmStatusBarangOrderSupplier;
    if (ticked) {
        // The employee and storage are picked so that a Yes from the title bar can actually save.
        QVERIFY(PickWithButton(form.btnCariKaryawan, QStringLiteral("Sari")));
        QVERIFY(PickWithButton(form.btnCariPenyimpanan, QStringLiteral("Etalase")));
        ClickCell(form.dbgItemBarangOrder, 0, F::colDatang);
        QVERIFY(PressKey(Qt::Key_Space));
        QCOMPARE(form.dbgItemBarangOrder->item(0, F::colDatang)->checkState(), Qt::Checked);
    } else {
        // Last month: the order of today leaves the list.
        const QDate dari = form.dtpDari->date();
        // dtpDari starts on the 1st of the current month, so the new range runs from a month
        // earlier to the last day of the previous month and misses today's order.
        QVERIFY(TypeDate(form.dtpSampai, dari.addDays(-1)));
        QVERIFY(TypeDate(form.dtpDari, dari.addMonths(-1)));
        QTest::mouseClick(form.btnFilter, Qt::LeftButton);
        QCOMPARE(form.dbgItemBarangOrder->rowCount(), 0);
        // Focus goes to the empty grid so the key presses below still land in this window.
        form.dbgItemBarangOrder->setFocus();
    }
    // The keys sent below go to the focused widget, which must belong to this window.
    QVERIFY(form.isAncestorOf(QApplication::focusWidget()));

    // Both helpers give answer to the question, if one is expected, and return the texts the
    // prompter recorded.
    QCOMPARE(titleBar ? CloseWindow(&form, *m_prompter, answer) : PressEscapeConfirm(*m_prompter, answer),
             shown);
    QCOMPARE(form.isVisible(), stays);
    // A second message can only be the save's success, so two texts mean the line was saved as
    // arrived and one purchase made.
    const bool saved = shown.size() > 1;
    QCOMPARE(value(QStringLiteral("SELECT datang FROM ordersupplierdetail WHERE nomor=") + QuoteSQL(satu)),
             saved ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), saved ? QStringLiteral("1") : QStringLiteral("0"));
    // Only a window that stays open still has a grid row to check.
    if (stays)
        QCOMPARE(form.dbgItemBarangOrder->item(0, F::colDatang)->checkState(), kept ? Qt::Checked : Qt::Unchecked);
}

// "Tampilkan" reloads the lines: a tick not saved is asked about first;
// Cancel keeps it, No reloads without it.
void TestOrderWindows::tampilkanAsksAboutTicks()
{
    const QString satu = order(QStringLiteral("GULA"), QStringLiteral("5"));
    TfrmStatusBarangOrderSupplier form;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    using F = TfrmStatusBarangOrderSupplier;
    ClickCell(form.dbgItemBarangOrder, 0, F::colDatang);
    QVERIFY(PressKey(Qt::Key_Space));
    QCOMPARE(form.dbgItemBarangOrder->item(0, F::colDatang)->checkState(), Qt::Checked);

    const QStringList ask{QStringLiteral("Simpan perubahan data?")};
    m_prompter->clear();
    // Cancel to the question leaves the grid as it was, tick included, without reloading.
    m_prompter->answerChoice(chCancel);
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), ask);
    QCOMPARE(form.dbgItemBarangOrder->item(0, F::colDatang)->checkState(), Qt::Checked);

    m_prompter->clear();
    // No reloads without saving: the tick is gone and the line is still not arrived in the
    // database.
    m_prompter->answerChoice(chNo);
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), ask);
    QCOMPARE(form.dbgItemBarangOrder->item(0, F::colDatang)->checkState(), Qt::Unchecked);
    QCOMPARE(value(QStringLiteral("SELECT datang FROM ordersupplierdetail WHERE nomor=") + QuoteSQL(satu)),
             QStringLiteral("0"));

    // Unchanged now: another press asks nothing.
    m_prompter->clear();
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{});
}

QTEST_MAIN(TestOrderWindows)
#include "tst_orderwindows.moc"
