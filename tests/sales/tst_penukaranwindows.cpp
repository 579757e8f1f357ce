/*
 * Drives the goods-exchange window and its customer list through real key presses against a
 * scratch retail database, then reads the saved rows back with SQL. init empties the stock,
 * exchange, sale and purchase tables and seeds a BS warehouse, units, an employee, a customer, a
 * supplier, three items, one purchase and one sale dated today, a user with every right, a
 * RecordingPrompter whose texts the tests compare, and form services whose print hook logs into
 * m_printed. cleanup undoes those hooks so no test inherits another's runner or user. Modal
 * pickers are answered through PickInPicker or a runner set with SetModalRunner, which each test
 * clears again once its dialog is done.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArSqlText.h"
#include "ArForms.h"
#include "DataPenukaranBarangUnit.h"
#include "DatabaseScripts.h"
#include "HakAkses.h"
#include "PenukaranBarangUnit.h"
#include "PurchasingModules.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "SalesModules.h"
#include "ScratchDatabase.h"
#include "SortirBarangPanel.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Registers the party enum so it can be a QTest data column in both _data functions.
Q_DECLARE_METATYPE(NPihakPenukaran)

using P = TfrmPenukaranBarang;

// The exchange windows of both parties at the keyboard, read back from the
// database. With KALVONTE_SHOTS set the windows are saved as pictures.
class TestPenukaranWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void exchangeTypedByKeyboard_data();
    void exchangeTypedByKeyboard();
    void pickersCancelledAndNextLine_data();
    void pickersCancelledAndNextLine();
    void listRecordsTheReplacementTogglesAndDeletes();

private:
    // The connection behind the opened TArDB, which StockDocs and SimpanPenukaran write through.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Each result row comes back as one string; the tests build single-column rows with CONCAT_WS
    // so a whole row compares as text.
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }
    QStringList rows(const TSqlText &sql) const { return SqlRows(m_db.db(), sql.text()); }
    // How many card rows the document has.
    QString kartu(const QString &nomor) const
    {
        // Returns only the query text, with the number quoted through SqlStr; callers run it
        // through rows() and compare the single count.
        return SqlFormat("SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi=%1", {SqlStr(nomor)}).text();
    }
    // Space on a button or check box that has the focus, as a person presses it.
    static bool press(QWidget *control);

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Number of the sale made in init; the customer case picks it as its document.
    QString m_jual;
    // Number of the purchase made in init; the supplier case finds it by its nota INV-77 instead
    // and compares this number with the saved reference.
    QString m_beli;
    // One "kind number" entry per PrintNota call, emptied in init.
    QStringList m_printed;
};

void TestPenukaranWindows::initTestCase()
{
    // The database is opened once for the class; init resets its rows before each test.
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // Registered once here, before any form is built in the tests.
    RegisterSalesModules();
    RegisterPurchasingModules();
}

void TestPenukaranWindows::init()
{
    // Foreign key checks are off while the listed tables are emptied, so the delete order cannot
    // fail on references; they are switched back on before the seed rows go in.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "kartu_stok_saldo", "penukaran_pelanggan", "penukaran_pelanggan_bs",
                          "penukaran_pelanggan_standart", "penukaran_supplier", "penukaran_supplier_bs",
                          "penukaran_supplier_standart", "jualdetail", "jual", "belidetail", "beli", "barang_stok",
                          "barang_harga", "barang_satuan", "barang", "supplier", "pelanggan", "karyawan"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // The built-in kosongkan script runs after the deletes and before the seed inserts below.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (3,'Gudang BS')"));
    // ON DUPLICATE KEY keeps the insert from failing when the units already exist; id 2 is 'Box',
    // which the KOPI purchase line below uses.
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box') "
                             "ON DUPLICATE KEY UPDATE satuan=VALUES(satuan)"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari Dewi')"));
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga) VALUES (1,'1','Budi',1) "
                             "ON DUPLICATE KEY UPDATE nama='Budi', idharga=1"));
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1,'CV Sumber Rejeki')"));
    StockDocs docs(con());
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("TEH"), QStringLiteral("3500"));
    // At this point only GULA and TEH exist, so the IF names GULA and gives TEH the other name;
    // KOPI, added next, keeps the name addItem gave it.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=IF(kodebarang='GULA','Gula Pasir 1 kg','Teh Celup isi 25')"));
    docs.addItem(QStringLiteral("KOPI"), QStringLiteral("3000"));
    // The lists and pickers show the server's month.
    const QDate hari = QDate::currentDate();
    // 12 GULA at 9500, 30 TEH at 3500 and 2 KOPI at 40000 whose fourth field, 2, matches the Box
    // unit id; the supplier case expects 12 as the GULA limit and 2,00 Box for KOPI.
    m_beli = docs.purchase(hari, 1, {StockDocs::Line{"GULA", "12", "9500"}, StockDocs::Line{"TEH", "30", "3500"},
                                     StockDocs::Line{"KOPI", "2", "40000", 2}});
    // Sets every beli row, only this one here, to supplier 1 and the nota searched in the supplier
    // case.
    m_db.exec(QStringLiteral("UPDATE beli SET idsupplier=1, nonota='INV-77'"));
    // 3 GULA at 15000 to customer 1: the customer case's quantity limit and price.
    m_jual = docs.sale(hari, 1, {StockDocs::Line{"GULA", "3", "15000"}});
    m_db.exec(QStringLiteral("UPDATE jual SET idpelanggan=1"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // Each entry of hakakses is filled with all five flags, so the rights check sees them for
    // whatever menu a window asks.
    CurrentUser.hakakses.fill(haStatus | haTambah | haUbah | haHapus | haCetak);
    m_prompter = std::make_unique<RecordingPrompter>();
    TFormServices services;
    // The rights check is passed straight to CheckHakAkses with the user set above.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    // Printing is only recorded, as "kind number", for the reprint check in the list test.
    services.PrintNota = [this](int kind, const QVariant &number, NShowReport, const QString &) {
        m_printed.append(QString::number(kind) + u' ' + number.toString());
    };
    SetFormServices(services);
    m_printed.clear();
}

void TestPenukaranWindows::cleanup()
{
    // Hooks set by a test are reset here, also after a failed check, so the next test starts with
    // no modal runner, no services, no prompter and an empty user.
    SetModalRunner({});
    SetFormServices({});
    m_prompter.reset();
    CurrentUser = TUser();
}

bool TestPenukaranWindows::press(QWidget *control)
{
    // TabFocusReason gives focus as the Tab key would.
    control->setFocus(Qt::TabFocusReason);
    // A hidden or disabled control does not take focus; false is returned then so the caller's
    // QVERIFY fails instead of Space going to another widget.
    if (QApplication::focusWidget() != control)
        return false;
    return PressKey(Qt::Key_Space);
}

void TestPenukaranWindows::exchangeTypedByKeyboard_data()
{
    QTest::addColumn<NPihakPenukaran>("pihak");
    QTest::addColumn<QString>("kembali");   // card row of the returned line
    QTest::addColumn<QString>("tukar");     // card row of the replacement
    // Card rows read "kind code warehouse in out": for the customer 3 GULA come into warehouse 3
    // and 2 TEH leave warehouse 1.
    QTest::newRow("customer") << ppPelanggan << "9 GULA 3 3 0" << "10 TEH 1 0 2";
    // For the supplier the directions swap: the 12 bought GULA leave warehouse 3 and 2 TEH enter
    // warehouse 1.
    QTest::newRow("supplier") << ppSupplier << "7 GULA 3 0 12" << "8 TEH 1 2 0";
}

// The exchange of a sale (purchase): the document chosen, its line taken in
// the line picker with its quantity as the limit, a replacement from the
// standard warehouse, saved with both phases.
void TestPenukaranWindows::exchangeTypedByKeyboard()
{
    QFETCH(NPihakPenukaran, pihak);
    QFETCH(QString, kembali);
    QFETCH(QString, tukar);
    const bool pelanggan = pihak == ppPelanggan;
    TfrmPenukaranBarang form(pihak);
    // The clear action fills the defaults checked below, such as the name of the current user's
    // employee.
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.edtKaryawan->text(), QStringLiteral("Sari Dewi"));
    QVERIFY(form.chkNoFaktur->isChecked());
    // The replacement panel stays hidden until chkTglPenukaran is ticked.
    QVERIFY(!form.pnlGudangStandard->isVisible());

    // Saved empty: the party first.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{pelanggan ? "Pelanggan harus diisi" : "Supplier harus diisi"});
    // Focus is reported on the party button.
    QCOMPARE(m_prompter->focused(), form.btnCariPihak);

    // The document brings its party and fixes it.
    const QString nomorDok = pelanggan ? m_jual : QStringLiteral("INV-77");
    // The customer's document is found by the sale number, the supplier's by its nota INV-77 set
    // in init.
    QVERIFY(PickInPicker([&] { press(form.btnCariNota); }, &form, nomorDok, true));
    QCOMPARE(form.edtNoFaktur->text(), nomorDok);
    QCOMPARE(form.edtPihak->text(), pelanggan ? QStringLiteral("Budi") : QStringLiteral("CV Sumber Rejeki"));
    QVERIFY(!form.btnCariPihak->isEnabled());
    // The BS warehouse is warehouse 3 seeded in init; its id is checked again in the saved header.
    QVERIFY(PickInPicker([&] { press(form.btnCariGudangBS); }, &form, QStringLiteral("BS"), true));
    QCOMPARE(form.edtGudangBS->text(), QStringLiteral("Gudang BS"));

    // The returned line from the document's lines: F3 on the code cell.
    QTableWidget *bs = form.dbgTemp;
    ClickCell(bs, 0, P::colKode);
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("GULA"), true));
    // The quantity is the document line's own, 3 sold or 12 bought; numbers show a comma for
    // decimals and a dot for thousands.
    const QString qtyDok = pelanggan ? QStringLiteral("3,00") : QStringLiteral("12,00");
    QCOMPARE(bs->item(0, P::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
    QCOMPARE(bs->item(0, P::colQty)->text(), qtyDok);
    QCOMPARE(bs->item(0, P::colHarga)->text(), pelanggan ? QStringLiteral("15.000,00") : QStringLiteral("9.500,00"));
    // After the pick the cursor moves on to the quantity column.
    QCOMPARE(bs->currentColumn(), int(P::colQty));
    // No more than the document's line.
    m_prompter->clear();
    // 13 is above both limits; the same message is shown for either party and the cell goes back
    // to the document's quantity.
    QVERIFY(TypeCell(bs, 0, P::colQty, QStringLiteral("13")));
    QCOMPARE(m_prompter->texts(), QStringList{"Qty melebihi qty yg dijual"});
    QCOMPARE(bs->item(0, P::colQty)->text(), qtyDok);
    QVERIFY(TypeCell(bs, 0, P::colMemo, QStringLiteral("kemasan sobek")));
    if (!pelanggan) {
        // A line bought in boxes is offered and taken in boxes.
        ClickCell(bs, 1, P::colKode);
        QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("KOPI"), true));
        QCOMPARE(bs->item(1, P::colSatuan)->text(), QStringLiteral("Box"));
        QCOMPARE(bs->item(1, P::colQty)->text(), QStringLiteral("2,00"));
        QCOMPARE(bs->item(1, P::colHarga)->text(), QStringLiteral("40.000,00"));
        ClickCell(bs, 1, P::colNama);
        // Delete on the KOPI row removes it; the grid still has two rows and the saved _bs rows
        // below hold only GULA.
        QVERIFY(PressKey(Qt::Key_Delete));
        QCOMPARE(bs->rowCount(), 2);
    }

    // The replacement, ticked at the keyboard.
    QVERIFY(press(form.chkTglPenukaran));
    QVERIFY(form.chkTglPenukaran->isChecked());
    QVERIFY(form.pnlGudangStandard->isVisible());
    QVERIFY(PickInPicker([&] { press(form.btnCariGudangStandard); }, &form, QStringLiteral("Etalase"), true));
    QTableWidget *std = form.dbgGudangStandard;
    // A typed code searches the picker of items in stock there.
    QVERIFY(PickInPicker([&] { TypeCell(std, 0, P::colKode, QStringLiteral("TEH")); }, &form,
                         QStringLiteral("TEH"), false));
    QCOMPARE(std->item(0, P::colNama)->text(), QStringLiteral("Teh Celup isi 25"));
    QVERIFY(TypeCell(std, 0, P::colQty, QStringLiteral("2")));
    // 1250,6 × 2 gives 2.501,20 in the grid, yet the saved harga reads back as 1251 with qty 2.
    QVERIFY(TypeCell(std, 0, P::colHarga, QStringLiteral("1250,6")));
    QCOMPARE(std->item(0, P::colTotal)->text(), QStringLiteral("2.501,20"));
    QVERIFY(TypeInto(form.edtCatatan, QStringLiteral("ditukar di toko")));
    // Pending paint events run before the shot is taken.
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, pelanggan ? QStringLiteral("penukaran-pembeli.png")
                                      : QStringLiteral("penukaran-supplier.png")));

    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Your data has been saved successfully."});
    const QString nomor = form.savedNumber();
    // TabelPenukaran gives the header table, its key and its column names for the party, so one
    // query serves both cases.
    const TTabelPenukaran t = TabelPenukaran(pihak);
    const QString h = QString::fromLatin1(t.header);
    const QString k = QString::fromLatin1(t.kunci);
    // Expected: the reference document, party 1, both phases set, BS warehouse 3, standard
    // warehouse 1, the note, employee and user 1, posted.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',%1,%2,pengembalian,penukaran,idgudangbs,idgudangstandart,"
                            "catatan,idkaryawan,iduser,posting) FROM %3",
                            {SqlName(QLatin1String(t.referensi)), SqlName(QLatin1String(t.pihak)), SqlName(h)})
                      .text()),
             QStringList{(pelanggan ? m_jual : m_beli) + QStringLiteral("|1|1|1|3|1|ditukar di toko|1|1|1")});
    // Returned lines from the _bs table come first, then the replacement from _standart; the TEH
    // row ends in a bar because its memo is an empty string, not NULL, which CONCAT_WS would skip.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',kodebarang,nourut,CAST(qty AS DOUBLE),CAST(harga AS DOUBLE),memo) "
                            "FROM %1 UNION ALL SELECT CONCAT_WS('|',kodebarang,nourut,CAST(qty AS DOUBLE),"
                            "CAST(harga AS DOUBLE),memo) FROM %2",
                            {SqlName(h + QStringLiteral("_bs")), SqlName(h + QStringLiteral("_standart"))})
                      .text()),
             (QStringList{QStringLiteral("GULA|1|%1|%2|kemasan sobek")
                              .arg(pelanggan ? "3" : "12", pelanggan ? "15000" : "9500"),
                          QStringLiteral("TEH|1|2|1251|")}));
    // Ordered by kind so the returned row comes before the replacement row in both cases.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS(' ',jenistransaksi,kodebarang,idgudang,CAST(stok_in AS DOUBLE),"
                            "CAST(stok_out AS DOUBLE)) FROM kartu_stok WHERE kodetransaksi=%1 "
                            "ORDER BY jenistransaksi", {SqlStr(nomor)})
                      .text()),
             (QStringList{kembali, tukar}));
    // No header row has another number, so the save wrote only this exchange.
    QCOMPARE(rows(SqlFormat("SELECT COUNT(*) FROM %1 WHERE %2<>%3", {SqlName(h), SqlName(k), SqlStr(nomor)}).text()),
             QStringList{"0"});
    VERIFY_STOCK_INVARIANTS(m_db.db());
    // Cleared for the next exchange.
    QVERIFY(form.isVisible());
    QVERIFY(form.edtNoFaktur->text().isEmpty());
    QCOMPARE(bs->rowCount(), 1);
    QVERIFY(!form.chkTglPenukaran->isChecked());
}

void TestPenukaranWindows::pickersCancelledAndNextLine_data()
{
    QTest::addColumn<NPihakPenukaran>("pihak");
    QTest::addColumn<QString>("info");   // what the item picker says first
    QTest::newRow("customer") << ppPelanggan << "Pengembalian barang dilakukan tanpa mengambil no faktur";
    // The text differs per party and is compared exactly.
    QTest::newRow("supplier") << ppSupplier << "Pegembelian barang dilakukan tanpa mengambil no faktur";
}

// Without a document: the item picker closed without a choice says
// "kodebarang null" and leaves the row empty; the replacement picker lists
// an item once per price row; Ctrl+Enter goes to the row below.
void TestPenukaranWindows::pickersCancelledAndNextLine()
{
    QFETCH(NPihakPenukaran, pihak);
    QFETCH(QString, info);
    // TEH gets two price rows and GULA one, so the replacement picker, which lists one row per
    // price row, shows TEH twice.
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('TEH',1,3500,1),('TEH',2,3300,1),('GULA',1,15000,1)"));
    TfrmPenukaranBarang form(pihak);
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *hint = form.findChild<QLabel *>(QStringLiteral("lblPetunjuk"));
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("* CTRL + ENTER untuk pindah ke baris bawahnya "));

    // Unticking chkNoFaktur drops the document, so the party is picked by hand and the item picker
    // starts with the info message.
    QVERIFY(press(form.chkNoFaktur));
    QVERIFY(!form.chkNoFaktur->isChecked());
    QVERIFY(PickInPicker([&] { press(form.btnCariPihak); }, &form, pihak == ppPelanggan ? "Budi" : "CV", true));
    QVERIFY(PickInPicker([&] { press(form.btnCariGudangBS); }, &form, QStringLiteral("Etalase"), true));

    // Esc in the item picker of the returned goods.
    int listed = -1;
    QString kata;
    // Modal runner that shows the dialog, types kata, waits up to 3 s for the search timer to
    // stop, counts the rows and presses Esc; a dialog still open, or one that is not a TfrmData,
    // is rejected, and its result goes back to the form.
    const auto escape = [&](QDialog *dialog) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        if (auto *picker = qobject_cast<TfrmData *>(dialog); picker && QTest::qWaitForWindowActive(dialog)) {
            QTest::keyClicks(picker->edtKeyword, kata);
            QTest::qWaitFor([picker] { return !picker->tmrCari->isActive(); }, 3000);
            listed = picker->qryDaftar->recordCount();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        if (dialog->isVisible())
            dialog->reject();
        QApplication::setActiveWindow(&form);
        return dialog->result();
    };
    SetModalRunner(escape);
    m_prompter->clear();
    ClickCell(form.dbgTemp, 0, P::colKode);
    QVERIFY(PressKey(Qt::Key_F3));
    // The info message comes first, only when there is no document; the cancel then adds
    // "kodebarang null".
    QCOMPARE(m_prompter->texts(), (QStringList{info, "kodebarang null"}));
    // The name cell may have no item at all or an empty one; both count as an empty row.
    QVERIFY(!form.dbgTemp->item(0, P::colNama) || form.dbgTemp->item(0, P::colNama)->text().isEmpty());
    // Supplier: one row per price row of the items in stock there.
    if (pihak == ppSupplier) {
        // Counts price rows of items stocked in warehouse 1, the one picked as Etalase; the
        // supplier picker, run with no keyword, listed exactly that many.
        const int hargaDiSana = rows(QStringLiteral(
            "SELECT COUNT(*) FROM barang_harga bh JOIN barang_stok bs ON bs.kodebarang=bh.kodebarang "
            "AND bs.idgudang=1")).value(0).toInt();
        QVERIFY(hargaDiSana > 2);
        QCOMPARE(listed, hargaDiSana);
    }

    // The replacement picker: TEH once per price row, then cancelled.
    QVERIFY(press(form.chkTglPenukaran));
    // The escape runner is taken off so the warehouse pick goes through, then set again with kata
    // TEH for the item picker.
    SetModalRunner({});
    QVERIFY(PickInPicker([&] { press(form.btnCariGudangStandard); }, &form, QStringLiteral("Etalase"), true));
    kata = QStringLiteral("TEH");
    SetModalRunner(escape);
    m_prompter->clear();
    ClickCell(form.dbgGudangStandard, 0, P::colKode);
    QVERIFY(PressKey(Qt::Key_F3));
    SetModalRunner({});
    // Two rows: TEH's two price rows inserted in this test.
    QCOMPARE(listed, 2);
    // No info message this time, only the cancel's.
    QCOMPARE(m_prompter->texts(), QStringList{"kodebarang null"});

    // Taken, its quantity typed and Ctrl+Enter: the code of the next row.
    QTableWidget *std = form.dbgGudangStandard;
    ClickCell(std, 0, P::colKode);
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("GULA"), true));
    QCOMPARE(std->currentColumn(), int(P::colQty));
    QVERIFY(TypeKeys(QStringLiteral("4")));
    // Ctrl+Return commits the typed 4 and moves to the code cell of the next row, keeping focus in
    // the grid.
    QVERIFY(PressKey(Qt::Key_Return, Qt::ControlModifier));
    QCOMPARE(std->item(0, P::colQty)->text(), QStringLiteral("4,00"));
    QCOMPARE(std->currentRow(), 1);
    QCOMPARE(std->currentColumn(), int(P::colKode));
    QCOMPARE(QApplication::focusWidget(), std);
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, pihak == ppPelanggan ? QStringLiteral("penukaran-pembeli-baris.png")
                                                 : QStringLiteral("penukaran-supplier-baris.png")));
}

// From the customer list: a received exchange gets its replacement through
// "P&ENUKARAN", is unposted and posted again, then deleted once unposted.
void TestPenukaranWindows::listRecordsTheReplacementTogglesAndDeletes()
{
    // The exchange is saved directly with no document: customer 1, warehouse 3 for the returned
    // goods, 2 GULA at 15000, and mpPenerimaan, so there is no replacement yet.
    TPenukaranBarang d;
    d.pakaiNota = false;
    d.idpihak = 1;
    d.idkaryawan = 1;
    d.idgudangbs = 3;
    d.tglpengembalian = QDate::currentDate();
    TBarisPenukaran a;
    a.kodebarang = QStringLiteral("GULA");
    a.idsatuan = 1;
    a.qty = TDecimal(2);
    a.harga = TDecimal(15000);
    d.bs = {a};
    const QString nomor = SimpanPenukaran(d, mpPenerimaan, con());

    TfrmDataPenukaranBarangPembeli list;
    list.resize(1366, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // The filter reads the list; only this exchange is there, customer 1 showing as Budi.
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QCOMPARE(list.qryDaftar->value(u"nama").toString(), QStringLiteral("Budi"));
    QCOMPARE(list.qryDtl->recordCount(), 1);
    QCOMPARE(list.qryDtlPenukaran->recordCount(), 0);
    // With no replacement only the exchange action is on; edit and delete stay off and the posting
    // action offers &Unposting, as the saved exchange is posted.
    QVERIFY(list._Tukar->isEnabled());
    QVERIFY(!list._Edit->isEnabled());
    QVERIFY(!list._Delete->isEnabled());
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));

    // "P&ENUKARAN" (Ctrl+F1): the return is read-only, the replacement typed.
    bool shown = false;
    // The runner checks the opened form, then picks Etalase and TEH, saves with Ctrl+S and closes;
    // shown stays false if any check in it failed.
    SetModalRunner([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmPenukaranBarang *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        QApplication::setActiveWindow(form);
        // The number label shows this exchange, the replacement box is ticked and locked, and the
        // single returned row's qty cannot be edited.
        shown = QTest::qWaitForWindowActive(form) && form->lblNoPenukaran->isVisible()
            && form->lblNoPenukaran->text() == QStringLiteral("No Penukaran : ") + nomor
            && form->chkTglPenukaran->isChecked() && !form->chkTglPenukaran->isEnabled()
            && form->dbgTemp->rowCount() == 1 && !(form->dbgTemp->item(0, P::colQty)->flags() & Qt::ItemIsEditable);
        PickInPicker([&] { press(form->btnCariGudangStandard); }, form, QStringLiteral("Etalase"), true);
        ClickCell(form->dbgGudangStandard, 0, P::colKode);
        // No quantity is typed; the print below shows the replacement with qty 1.
        PickInPicker([] { PressKey(Qt::Key_F3); }, form, QStringLiteral("TEH"), true);
        PressKey(Qt::Key_S, Qt::ControlModifier);
        form->reject();
        return form->result();
    });
    ClickCell(list.dbgDaftar, 0, 0);
    QVERIFY(PressKey(Qt::Key_F1, Qt::ControlModifier));
    SetModalRunner({});
    QVERIFY(shown);
    // The window manager gives the keyboard back to the list.
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // Both phases are on the card now: GULA at warehouse 3 and TEH at warehouse 1.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS(' ',jenistransaksi,kodebarang,idgudang) FROM kartu_stok "
                            "WHERE kodetransaksi=%1 ORDER BY jenistransaksi", {SqlStr(nomor)})
                      .text()),
             (QStringList{"9 GULA 3", "10 TEH 1"}));
    // The list was read again after the save.
    QCOMPARE(list.qryDaftar->value(u"penukaran").toInt(), 1);
    // Once a replacement exists the exchange action is off.
    QVERIFY(!list._Tukar->isEnabled());
    QCOMPARE(list.qryDtlPenukaran->recordCount(), 1);
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, QStringLiteral("data-penukaran-pembeli.png")));

    // The list print: one row per returned and replacement pair (a second
    // returned line for a while).
    m_db.exec(SqlFormat("INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, nourut, idsatuan, qty, "
                        "harga) VALUES (%1,'TEH',9,1,1,3500)", {SqlStr(nomor)}).text());
    // Runs the report query for today with the list's current filter from Saring(); a missing
    // replacement would show as '-' and 0.
    const auto cetak = [&] {
        return rows(SqlFormat("SELECT CONCAT_WS('|',nomor,kode,CAST(qty AS DOUBLE),IFNULL(kodebarangtukar,'-'),"
                              "CAST(IFNULL(qtytukar,0) AS DOUBLE)) FROM (%1) x",
                              {LaporanPenukaranSQL(ppPelanggan, QDate::currentDate(), QDate::currentDate(),
                                                   list.Saring())}));
    };
    // Each returned line is paired with the one replacement, giving two rows.
    QCOMPARE(cetak(), (QStringList{nomor + "|GULA|2|TEH|1", nomor + "|TEH|1|TEH|1"}));
    // "Per Barang" selects the list by the replacement lines, the print by
    // the returned ones; the plain reload drops it.
    QTest::mouseClick(list.Sortir->btnSortir, Qt::LeftButton);
    QVERIFY(press(list.Sortir->chkBarang));
    QVERIFY(TypeInto(list.Sortir->edtBarang, QStringLiteral("GULA")));
    QVERIFY(PressEnter());
    // For GULA the list matches replacement lines, which are TEH, so it shows nothing, while the
    // print keeps the GULA returned row.
    QCOMPARE(list.qryDaftar->recordCount(), 0);
    QCOMPARE(cetak(), QStringList{nomor + "|GULA|2|TEH|1"});
    QVERIFY(TypeInto(list.Sortir->edtBarang, QStringLiteral("TEH")));
    QVERIFY(PressEnter());
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QCOMPARE(cetak(), QStringList{nomor + "|TEH|1|TEH|1"});
    m_db.exec(QStringLiteral("DELETE FROM penukaran_pelanggan_bs WHERE kodebarang='TEH'"));
    // Unticking chkBarang and filtering again brings the exchange back.
    QVERIFY(press(list.Sortir->chkBarang));
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QTest::mouseClick(list.btnOptReprint, Qt::LeftButton);
    // Recorded as kind 12 with this number.
    QCOMPARE(m_printed, QStringList{"12 " + nomor});

    // Unposting (Ctrl+F5) takes both phases' rows back; posting writes them again.
    ClickCell(list.dbgDaftar, 0, 0);
    // Ctrl+F5 toggles: the first press unposts, the second posts, the third unposts again so the
    // delete is allowed.
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(rows(kartu(nomor)), QStringList{"0"});
    QCOMPARE(list._Posting->text(), QStringLiteral("&Posting"));
    QVERIFY(list._Edit->isEnabled());
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(rows(kartu(nomor)),
             QStringList{"2"});
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));

    // Delete (Ctrl+F3) asks first.
    m_prompter->answer(false);
    QVERIFY(PressKey(Qt::Key_F3, Qt::ControlModifier));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM penukaran_pelanggan")), QStringList{"1"});
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_F3, Qt::ControlModifier));
    QCOMPARE(list.qryDaftar->recordCount(), 0);
    // Both detail tables are empty after the delete.
    QCOMPARE(rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM penukaran_pelanggan_bs) + "
                                 "(SELECT COUNT(*) FROM penukaran_pelanggan_standart)")),
             QStringList{"0"});
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

QTEST_MAIN(TestPenukaranWindows)
#include "tst_penukaranwindows.moc"
