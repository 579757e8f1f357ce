/*
 * Drives the sales invoice windows, TfrmJualBarang and its restricted TfrmJualKhusus, only through
 * clicks and keystrokes on a scratch retail database, then checks both the widgets and the rows
 * the save writes. initTestCase seeds the database once. Before every test, init restores a fixed
 * purchase, the level prices, a user with rights on two menus and permissive sale settings.
 * cleanup removes the modal runner, redemption, preview and service hooks the tests install. The
 * helpers typeLines, showEmpty and openForBudi build the shared starting entries, and several
 * tests unpost a saved sale, reload it with LoadJual and save again to show nothing is booked
 * twice.
 */
#include "ArAction.h"
#include "ArGridTyping.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "DataForm.h"
#include "ArReports.h"
#include "ArReportView.h"
#include "ArSqlText.h"
#include "DiskonABCUnit.h"
#include "ArTransaction.h"
#include "PostingStok.h"
#include "HakAkses.h"
#include "JualBarangUnit.h"
#include "KasirFixture.h"
#include "RecordingPrompter.h"
#include "RecordingReportView.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// The sales invoice entry typed at the keyboard: customer prices, the
// document's amounts, units and cascades, staff, payment, redemptions, the
// refusal of a missing field, the save and its stock, the previews after the
// commit, and what the restricted entry hides.
class TestJualBarangWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fullEntrySavesAndPosts();
    void restrictedEntryShowsOnlyTheTotal();
    void failedSaveKeepsTheLines();
    void editKeepsNumberAndStaff();
    void unitCascadeAndStockCap();
    void typedCodeMeetsThePickersRule_data();
    void typedCodeMeetsThePickersRule();
    void staffPaymentAndPreviewsAfterCommit();
    void redemptionBecomesARewardLine();
    void spaceCyclesStatusCtrlEnterMovesDown();
    void pickersByPriceAndEnterOrder();
    void hintKeysKeepWhatIsTyped();
    void termPickerListsEveryTerm();

private:
    // The connection the unposting, stock invariant and StockDocs calls run on, owned by m_arDB
    // and valid only after initTestCase has opened the database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Customer Budi and Etalase, then items A and B: A at its level price, B at Budi's own.
    static bool typeLines(TfrmJualBarang &form);
    // A new invoice shown and active, for Budi from Etalase with the number.
    // An empty invoice, shown and active.
    static bool showEmpty(TfrmJualBarang &form);
    static bool openForBudi(TfrmJualBarang &form, const QString &nofaktur);

    // The scratch database all tests share; it is opened once in initTestCase and rows left by one
    // test stay for the later ones unless a test removes them.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Seeds warehouses and items, records purchases and gives a snapshot of the stock tables
    // through state(); init clears it before every test.
    std::unique_ptr<StockDocs> m_docs;
    // Collects every message and the widget each one focuses; recreated in init and dropped in
    // cleanup, so texts() only holds the current test's messages.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestJualBarangWindow::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // An empty string means the retail schema opened; any text is the reason, shown by the check
    // below.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    // Prepares the temporary numbering the invoice save draws its sale number from.
    InitTempNomor(con());
    // Two non-cash payment types with ids 1 and 2; the non-cash test picks id 2 by its label.
    m_db.exec(QStringLiteral("INSERT INTO jenisbayar (idjenisbayar, jenisbayar) VALUES (1,'Debit BCA'),(2,'QRIS')"));
    // Two banks whose combo labels are name, a dash and the account number; the non-cash test
    // expects the chosen one stored as idbank 2.
    m_db.exec(QStringLiteral("INSERT INTO bank (idbank, namabank, norekening) VALUES (1,'BCA','123-456'),"
                             "(2,'Mandiri','789')"));
    SetAppPaths(QStringLiteral(KALVONTE_REPORT_DIR "/.."));
    // Every report preview is built as a TRecordingView instead of a real viewer, so a preview
    // opens no window and can be observed through TRecordingView::onPreview.
    SetReportViewFactory([](TArReport &) { return std::make_unique<TRecordingView>(); });
    // Items A and B, the two codes typeLines enters.
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("1000"));
    m_db.exec(QStringLiteral("UPDATE barang SET nama=IF(kodebarang='A','Gula Pasir 1 kg','Teh Celup isi 25')"));
    // Customer 2, the one the customer picker returns for Budi, gets an own price of 1800 for B in
    // unit 1; A has none, so A falls back to its level price under "Harga Pelanggan".
    m_db.exec(QStringLiteral("INSERT INTO barang_harga_pelanggan (kodebarang, idpelanggan, hargajual, idsatuan) "
                             "VALUES ('B',2,1800,1)"));
}

void TestJualBarangWindow::init()
{
    // Staff rows from an earlier sale would otherwise show up in the jualstaff checks.
    m_db.exec(QStringLiteral("DELETE FROM jualstaff"));
    m_docs->clear();
    m_db.exec(QStringLiteral("UPDATE pelanggan SET maxpiutang=0"));
    // Ten of A and five of B into warehouse 1; these are the stock figures the caps and the stock
    // checks count from, for example 10 - 3 = 7 of A after the full entry.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "10", "400"}, {"B", "5", "1000"}});
    // After the purchase, which writes its own selling prices.
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('A',1,1000,1),('B',1,2000,1)"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // Every bit the tests use is granted on both menus, so no rights check refuses a step.
    for (int menu : {24, 25})
        CurrentUser.hakakses[menu - 1] = 1 | 2 | 4 | 8 | 16;
    TFormServices services;
    // The forms ask their rights through the form services; this routes them to CheckHakAkses,
    // which reads the CurrentUser set just above.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    // Both settings start at "1"; tests that need the refusals set them to "0" themselves and rely
    // on the next init to put them back.
    SettingPengaturan[pgJualStokNol] = QStringLiteral("1");
    SettingPengaturan[pgJualRugi] = QStringLiteral("1");
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestJualBarangWindow::cleanup()
{
    // Each hook is emptied so a stub installed by one test (modal answers, redemptions, preview
    // recorder) never answers a dialog in the next.
    SetModalRunner({});
    SetTukarPoinJual({});
    TRecordingView::onPreview = {};
    m_prompter.reset();
    SetFormServices({});
    CurrentUser = TUser();
}

bool TestJualBarangWindow::typeLines(TfrmJualBarang &form)
{
    // Clicks 6 pixels in, on the radio button's indicator, before the customer is picked; the
    // check after the customer pick shows that the pick keeps "Harga Pelanggan" selected.
    QTest::mouseClick(form.rbHargaPelanggan, Qt::LeftButton, {}, QPoint(6, form.rbHargaPelanggan->height() / 2));
    // Lines go in on row 0, the entry row; after a code is taken the line moves to row 1 and row 0
    // is blank again, so A ends on row 2 with quantity 3 and B on row 1 with quantity 2. Each step
    // must succeed, or the chain stops and returns false.
    return PickWithButton(form.btnCariPelanggan, QStringLiteral("Budi")) && form.rbHargaPelanggan->isChecked()
        && PickWithButton(form.btnCariGudang, QStringLiteral("Etalase"))
        && TypeCell(form.dbgTemp, 0, TfrmJualBarang::colKode, QStringLiteral("A"))
        && TypeCell(form.dbgTemp, 1, TfrmJualBarang::colQty, QStringLiteral("3"))
        && TypeCell(form.dbgTemp, 0, TfrmJualBarang::colKode, QStringLiteral("B"))
        && TypeCell(form.dbgTemp, 1, TfrmJualBarang::colQty, QStringLiteral("2"));
}

bool TestJualBarangWindow::showEmpty(TfrmJualBarang &form)
{
    // Clearing first gives an entry with no customer, warehouse or lines and the single entry row.
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    // Returns false if the window never becomes active, because the keystrokes that follow go to
    // the focused widget.
    return QTest::qWaitForWindowActive(&form);
}

bool TestJualBarangWindow::openForBudi(TfrmJualBarang &form, const QString &nofaktur)
{
    // The invoice number is typed last; pickers such as F3 on the code refuse to open while it is
    // empty, so the tests that need F3 start from this.
    return showEmpty(form) && PickWithButton(form.btnCariPelanggan, QStringLiteral("Budi"))
        && PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")) && TypeInto(form.edtNoFaktur, nofaktur);
}

void TestJualBarangWindow::fullEntrySavesAndPosts()
{
    TfrmJualBarang form;
    int refreshed = 0;
    // Counts how often the list refresh after a save fires; a refused or failed save must leave it
    // unchanged.
    form._OnAfterSaved->setOnExecute([&] { ++refreshed; });
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(typeLines(form));
    // A on row 2 at its level price 1000, B on row 1 at the customer's own 1800.
    QCOMPARE(form.dbgTemp->item(2, TfrmJualBarang::colHargaJual)->text(), QStringLiteral("1.000,00"));
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colHargaJual)->text(), QStringLiteral("1.800,00"));
    // A 10 % line discount on A: 3 x 1000 less 10 % is 2700.
    QVERIFY(TypeCell(form.dbgTemp, 2, TfrmJualBarang::colDiskPersen, QStringLiteral("10")));
    // From a discount Enter goes to the next line's code: after the last, the new line.
    QCOMPARE(form.dbgTemp->currentRow(), 0);
    QCOMPARE(form.dbgTemp->currentColumn(), int(TfrmJualBarang::colKode));
    // The 10 % tax is applied once Tab leaves the field.
    QVERIFY(TypeInto(form.edtPersenPajak, QStringLiteral("10")));
    QVERIFY(PressKey(Qt::Key_Tab));
    // 3 x 900 + 2 x 1,800 = 6,300, plus 10 % tax.
    QCOMPARE(form.edtSubTotal->text(), QStringLiteral("6.300,00"));
    QCOMPARE(form.edtTotal->text(), QStringLiteral("6.930,00"));

    // The invoice number takes no more than its column's 20 characters.
    TypeInto(form.edtNoFaktur, QStringLiteral("FAKTUR-2026-12-000001"));
    QCOMPARE(form.edtNoFaktur->text(), QStringLiteral("FAKTUR-2026-12-00000"));
    QVERIFY(TypeInto(form.edtNoFaktur, QStringLiteral("F-77")));
    // The seven-day term fixes the due date the saved row is compared with below.
    QVERIFY(PickWithButton(form.btnCariTermin, QStringLiteral("Kredit 7 Hari")));
    // Header discounts above the sale: refused, focus on "Disk %", nothing written.
    QVERIFY(TypeInto(form.edtDiskNilai, QStringLiteral("8000")));
    QVERIFY(PressKey(Qt::Key_Tab));
    // Cleared so texts() holds only what the refused save says.
    m_prompter->clear();
    // Ctrl+S goes to whatever has focus; the form reacts to it from any of its widgets.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{PesanTotalJualMinus});
    QCOMPARE(m_prompter->focused(), form.edtDiskPersen);
    // The refusal happens before anything is written: there is still no sale.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("0"));
    // Emptying the header discount brings the total back to 6930.
    QVERIFY(TypeInto(form.edtDiskNilai, QString()));
    QVERIFY(PressKey(Qt::Key_Tab));
    QCOMPARE(form.edtTotal->text(), QStringLiteral("6.930,00"));
    QVERIFY(SaveShot(&form, QStringLiteral("jual-barang.png")));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    // One refresh for the one save that went through; the refused save fired none.
    QCOMPARE(refreshed, 1);
    // Due date is the sale's date plus the seven days of the chosen term, taken from the form's
    // record so the check holds on any run date.
    const QString jatuhTempo = form.record().tanggal.addDays(7).toString(Qt::ISODate);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',nofaktur,idpelanggan,idgudang,idtermin,"
                                               "DATE(jatuhtempo),ROUND(subtotal),ROUND(pajaknominal),posting,dari) FROM jual")),
             QStringList{QStringLiteral("F-77|2|1|2|") + jatuhTempo + QStringLiteral("|6300|630|1|2")});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',kodebarang,ROUND(qty),ROUND(hargajual),ROUND(diskpersen)) "
                                               "FROM jualdetail ORDER BY nourut")),
             (QStringList{QStringLiteral("A|3|1000|10"), QStringLiteral("B|2|1800|0")}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',kodebarang,ROUND(stok)) FROM stokakhir "
                                               "WHERE idgudang=1 ORDER BY kodebarang")),
             (QStringList{QStringLiteral("A|7"), QStringLiteral("B|3")}));
    VERIFY_STOCK_INVARIANTS(con()->database());
    // Cleared for the next sale.
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    QCOMPARE(form.edtPelanggan->text(), QString());
    QVERIFY(form.isVisible());
}

void TestJualBarangWindow::restrictedEntryShowsOnlyTheTotal()
{
    TfrmJualKhusus form;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    // Quantities stay within the warehouse's stock whatever the setting.
    QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")));
    // The warehouse is picked here and again inside typeLines; the second pick changes nothing.
    QVERIFY(typeLines(form));
    QVERIFY(m_prompter->texts().isEmpty());
    // Twelve of A against 10 on hand: the quantity is set to the stock, 10, with one message.
    QVERIFY(TypeCell(form.dbgTemp, 2, TfrmJualBarang::colQty, QStringLiteral("12")));
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Qty melebihi stok persediaan")});
    QCOMPARE(form.dbgTemp->item(2, TfrmJualBarang::colQty)->text(), QStringLiteral("10,00"));
    // Back to 3 so the total below is 3 x 1000 + 2 x 1800 = 6600.
    QVERIFY(TypeCell(form.dbgTemp, 2, TfrmJualBarang::colQty, QStringLiteral("3")));
    // None of the price or discount columns is shown in the restricted entry.
    for (int c : {TfrmJualBarang::colHargaJual, TfrmJualBarang::colDiskPersen, TfrmJualBarang::colDiskNominal,
                  TfrmJualBarang::colDiskNilai, TfrmJualBarang::colDiskABC, TfrmJualBarang::colDiskABCNominal,
                  TfrmJualBarang::colDiskTotal, TfrmJualBarang::colSubtotal})
        QVERIFY2(form.dbgTemp->isColumnHidden(c), qPrintable(QString::number(c)));
    for (int c : {TfrmJualBarang::colKode, TfrmJualBarang::colNama, TfrmJualBarang::colQty, TfrmJualBarang::colSatuan,
                  TfrmJualBarang::colMemo, TfrmJualBarang::colStatus})
        QVERIFY(!form.dbgTemp->isColumnHidden(c));
    // The amounts panel is hidden; only the total stays visible.
    QVERIFY(!form.pnlJumlah->isVisible());
    QVERIFY(form.edtTotal->isVisible());
    // Enter after the quantity goes to the unit, then to the new-line row.
    QCOMPARE(form.dbgTemp->currentColumn(), int(TfrmJualBarang::colSatuan));
    QVERIFY(PressEnter());
    QCOMPARE(form.dbgTemp->currentRow(), 0);
    QCOMPARE(form.edtTotal->text(), QStringLiteral("6.600,00"));
    QVERIFY(SaveShot(&form, QStringLiteral("jual-khusus.png")));
}

// A save whose stock card write fails shows no "saved", writes nothing,
// does not refresh the list and keeps every line for the next try.
void TestJualBarangWindow::failedSaveKeepsTheLines()
{
    TfrmJualBarang form;
    int refreshed = 0;
    form._OnAfterSaved->setOnExecute([&] { ++refreshed; });
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(typeLines(form));
    QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")));
    QVERIFY(TypeInto(form.edtNoFaktur, QStringLiteral("F-78")));
    const QStringList before = m_docs->state();
    // Any insert into kartu_stok now raises an error carrying the text "kartu penuh", which makes
    // the posting step of the save fail.
    m_db.exec(QStringLiteral("CREATE TRIGGER stop_kartu BEFORE INSERT ON kartu_stok FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kartu penuh'"));
    // The trigger is dropped right after the attempt, so the retry below can succeed with the same
    // lines.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    m_db.exec(QStringLiteral("DROP TRIGGER stop_kartu"));
    QVERIFY(!m_prompter->texts().contains(QStringLiteral("Your data has been saved successfully.")));
    // The database's error text reaches the user as the last message.
    QVERIFY(m_prompter->lastText().contains(QStringLiteral("kartu penuh")));
    QCOMPARE(refreshed, 0);
    // All three rows (the entry row and both lines) are still there for the retry.
    QCOMPARE(form.dbgTemp->rowCount(), 3);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("0"));
    // Nothing of the failed save is left in the stock tables either: the snapshot equals the one
    // taken before.
    QCOMPARE(m_docs->state(), before);
    m_prompter->clear();
    // The same form saves the kept lines without retyping anything.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    QCOMPARE(refreshed, 1);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT nofaktur FROM jual")), QStringLiteral("F-78"));
}

// A stored sale loads with its lines and staff; a typed change saves under
// the same number and keeps the staff.
void TestJualBarangWindow::editKeepsNumberAndStaff()
{
    TfrmJualBarang form;
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(typeLines(form));
    QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")));
    QVERIFY(TypeInto(form.edtNoFaktur, QStringLiteral("F-79")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    const QString nonota = form.savedNumber();
    QVERIFY(!nonota.isEmpty());
    // A staff row added directly under the saved number, to see whether the edit keeps it.
    m_db.exec(SqlFormat("INSERT INTO jualstaff (nonota, idkaryawan, idjabatan) VALUES (%1,2,1)", {SqlStr(nonota)}).text());
    // What the list's unposting does before an edit.
    TOpsiPosting o;
    o.tulisHargaPokok = true;
    RunTransaction([&] { UnpostDokumenStok(dsPenjualan, nonota, o, con()); }, con());

    form.LoadJual(nonota);
    QCOMPARE(form.edtGudang->text(), QStringLiteral("Etalase"));
    QCOMPARE(form.edtPelanggan->text(), QStringLiteral("Budi"));
    QCOMPARE(form.dbgTemp->rowCount(), 3);
    // Row 2 is A; five of A makes the subtotal 5 x 1000 + 2 x 1800 = 8600.
    QVERIFY(TypeCell(form.dbgTemp, 2, TfrmJualBarang::colQty, QStringLiteral("5")));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    // The edit saves under the same number, and the single jual row shows no second sale was made.
    QCOMPARE(form.savedNumber(), nonota);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',nonota,nofaktur,ROUND(subtotal)) FROM jual")),
             QStringList{nonota + QStringLiteral("|F-79|8600")});
    // The staff row added before the edit is still the only one.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idkaryawan FROM jualstaff")), QStringList{QStringLiteral("2")});
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT ROUND(stok) FROM stokakhir WHERE kodebarang='A' AND idgudang=1")),
             QStringLiteral("5"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

namespace {

// The cascade dialogs answer with these a, b, c in turn, typed with Enter
// between them and Ctrl+S.
void answerCascades(QList<QList<int>> answers)
{
    // Replaces the modal loop: the list of answers is captured by copy and the lambda is mutable
    // so takeFirst consumes one triple per dialog. Any dialog that is not a TfrmDiskonABC, or one
    // shown after the answers run out, is rejected.
    SetModalRunner([answers](QDialog *dialog) mutable {
        auto *abc = qobject_cast<TfrmDiskonABC *>(dialog);
        if (!abc || answers.isEmpty())
            return int(QDialog::Rejected);
        const QList<int> p = answers.takeFirst();
        abc->show();
        QApplication::setActiveWindow(abc);
        // Rejects unless the dialog is active with focus on its first field, because the keys
        // below go to the focused widget.
        if (!QTest::qWaitForWindowActive(abc) || QApplication::focusWidget() != abc->edta)
            return int(QDialog::Rejected);
        for (int i = 0; i < 3; ++i) {
            // Ctrl+A selects the field's text so the typed number replaces it rather than adding
            // to it; Enter then moves to the next of the three fields.
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_A, QString(QChar(1)),
                                Qt::ControlModifier);
            TypeKeys(QString::number(p[i]));
            PressEnter();
        }
        // Ctrl+S confirms the dialog; its result is what the form gets back from the modal runner.
        PressKey(Qt::Key_S, Qt::ControlModifier);
        return abc->result();
    });
}

} // namespace

// A line in boxes of 12 priced from its unit price, capped at the stock in
// boxes; a cascade on the line's price and one on the subtotal.
void TestJualBarangWindow::typedCodeMeetsThePickersRule_data()
{
    // Each row types one code into the entry row's "Kode" and states the one message expected, or
    // none.
    QTest::addColumn<QString>("kode");
    QTest::addColumn<bool>("khusus");
    QTest::addColumn<int>("level");       // Budi's price level; 0: no customer chosen
    QTest::addColumn<QString>("refusal"); // empty: the line is taken
    QTest::newRow("goods of the warehouse") << "A" << false << 0 << "";
    // A new workstation has no transaction place: nothing taken, as by F3.
    QTest::newRow("no warehouse chosen") << "A" << false << 0 << "Gudang harus diisi";
    QTest::newRow("a bonus item") << "H" << false << 0 << "Barang H adalah barang bonus, tidak bisa dijual";
    QTest::newRow("kept in another warehouse") << "G" << false << 0 << "Barang G tidak disimpan di gudang Etalase";
    QTest::newRow("no stock") << "Z" << false << 0 << "Stok barang Z di gudang Etalase habis";
    // Restricted entry takes Z without stock even though the setting forbids it in the ordinary
    // entry.
    QTest::newRow("no stock, restricted entry") << "Z" << true << 0 << "";
    QTest::newRow("a service") << "S" << false << 0 << "";
    QTest::newRow("unknown") << "QQ" << false << 0 << "Barang dengan kode QQ tidak ditemukan";
    // L has a price of the first level only.
    QTest::newRow("priced at the customer's level") << "L" << false << 1 << "";
    QTest::newRow("no price at the customer's level") << "L" << false << 2 << "Barang L tidak punya harga jual level 2";
    QTest::newRow("no price at its level, restricted entry") << "L" << true << 2
                                                             << "Barang L tidak punya harga jual level 2";
}

// A code typed into "Kode" takes only what F3 lists (here without selling
// beyond the stock), and says why it does not.
void TestJualBarangWindow::typedCodeMeetsThePickersRule()
{
    QFETCH(QString, kode);
    QFETCH(bool, khusus);
    QFETCH(int, level);
    QFETCH(QString, refusal);
    // INSERT IGNORE because every data row runs this again and the rows stay in the shared
    // database; H is marked bonus, S is grouped as a service.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang (kodebarang, kode, nama, grup, idsatuan, bonus) VALUES "
                             "('H','H','Hadiah','Barang',1,1),('G','G','Garam','Barang',1,0),"
                             "('Z','Z','Zaitun','Barang',1,0),('S','S','Servis','Jasa',1,0),"
                             "('L','L','Lada','Barang',1,0)"));
    // G is kept only in warehouse 2, Z and L in warehouse 1, and S in neither.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES ('H',1),('G',2),('Z',1),"
                             "('L',1)"));
    // L gets 5 in stock so stock is not what refuses it; Z has no stock row at all.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO stokakhir (kodebarang, idgudang, stok) VALUES ('L',1,5)"));
    // Only level 1 prices; L at 700 is the price the saved line must carry.
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('H',1,100,1),('G',1,100,1),('Z',1,100,1),('L',1,700,1)"));
    // Level 0 still sets idharga to 1 through qMax, so customer 2 is at level 1 unless the row
    // asks for 2.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET idharga=%1 WHERE idpelanggan=2").arg(qMax(level, 1)));
    // Restores customer 2's level and L's stock whatever the outcome, so later rows and tests
    // start from level 1.
    const auto restore = qScopeGuard([this] {
        m_db.exec(QStringLiteral("UPDATE pelanggan SET idharga=1 WHERE idpelanggan=2"));
        m_db.exec(QStringLiteral("DELETE FROM stokakhir WHERE kodebarang='L'"));
    });
    // Selling without stock forbidden for the "no stock" rows; init sets it back to "1" for the
    // next test.
    SettingPengaturan[pgJualStokNol] = QStringLiteral("0");
    // The restricted window is used as a TfrmJualBarang through the same pointer, so the steps
    // below are shared.
    std::unique_ptr<TfrmJualBarang> owner = khusus ? std::make_unique<TfrmJualKhusus>() : std::make_unique<TfrmJualBarang>();
    TfrmJualBarang &form = *owner;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    const bool tanpaGudang = refusal == QStringLiteral("Gudang harus diisi");
    // A cleared entry has no warehouse until one is picked.
    QCOMPARE(form.edtGudang->text(), QString());
    if (!tanpaGudang)
        QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")));
    // Only rows with a level pick the customer; level 0 rows type the code with no customer
    // chosen.
    if (level > 0)
        QVERIFY(PickWithButton(form.btnCariPelanggan, QStringLiteral("Budi")));
    m_prompter->clear();
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmJualBarang::colKode, kode));
    QCOMPARE(m_prompter->texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // A taken code moves to row 1 and leaves a new entry row: 2 rows and one line in the record; a
    // refused one leaves the single entry row and no line.
    QCOMPARE(form.dbgTemp->rowCount(), refusal.isEmpty() ? 2 : 1);
    QCOMPARE(form.record().baris.size(), refusal.isEmpty() ? 1 : 0);
    // Without a warehouse the message focuses the warehouse button and the typed code is not kept
    // in the cell.
    if (tanpaGudang) {
        QCOMPARE(m_prompter->focused(), form.btnCariGudang);
        const QTableWidgetItem *typed = form.dbgTemp->item(0, TfrmJualBarang::colKode);
        QCOMPARE(typed ? typed->text() : QString(), QString());
    }
    // Rows with no customer, and every refused row, end here; only the level rows that were taken
    // go on to save.
    if (level == 0 || !refusal.isEmpty())
        return;
    // Taken at its level's price, and saved.
    QVERIFY(TypeInto(form.edtNoFaktur, QStringLiteral("F-72")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',kodebarang,idsatuan,ROUND(qty),ROUND(hargajual)) "
                                               "FROM jualdetail")),
             QStringList{QStringLiteral("L|1|1|700")});
}

void TestJualBarangWindow::unitCascadeAndStockCap()
{
    // 26 more of A on top of the 10 from init: 36 in warehouse 1.
    m_docs->purchase(QDate(2026, 1, 6), 1, {{"A", "26", "400"}});
    // The purchase wrote its own prices again, so A is put back to 1000 at level 1.
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('A',1,1000,1)"));
    SettingPengaturan[pgJualStokNol] = QStringLiteral("0");
    TfrmJualBarang form;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(PickWithButton(form.btnCariPelanggan, QStringLiteral("Budi")));
    QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")));
    // F3 on the code asks for the invoice number first, then lists the
    // warehouse's goods with stock.
    ClickCell(form.dbgTemp, 0, TfrmJualBarang::colKode);
    QVERIFY(PressKey(Qt::Key_F3));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("nofaktur harus diisi"));
    QVERIFY(TypeInto(form.edtNoFaktur, QStringLiteral("F-80")));
    ClickCell(form.dbgTemp, 0, TfrmJualBarang::colKode);
    // F3 lists the warehouse's goods with stock; picking A places it on row 1 with 36 available.
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("A"), true));
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colKode)->text(), QStringLiteral("A"));
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colTersedia)->text(), QStringLiteral("36,00"));
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmJualBarang::colQty, QStringLiteral("3")));
    ClickCell(form.dbgTemp, 1, TfrmJualBarang::colSatuan);
    // Typing B in the unit list chooses "Box"; the price becomes 12 x 1000 = 12,000 a box.
    QCOMPARE(ChooseInInputDialog([] { PressKey(Qt::Key_F3); }, QStringLiteral("B")), QStringLiteral("Box"));
    QApplication::setActiveWindow(&form);
    // The form is activated again and the test waits until the grid has focus back from the input
    // dialog.
    QTRY_COMPARE(QApplication::focusWidget(), form.dbgTemp);
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colSatuan)->text(), QStringLiteral("Box"));
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colHargaJual)->text(), QStringLiteral("12.000,00"));
    // 4 boxes are 48 of the 36 on hand: back to 3.
    m_prompter->clear();
    // Four boxes would be 48 of the 36 on hand: refused with the message and the quantity left at
    // 3 boxes.
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmJualBarang::colQty, QStringLiteral("4")));
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Qty melebihi stok persediaan")});
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colQty)->text(), QStringLiteral("3,00"));

    // Two answers in turn: 10+10+0 for the line's cascade, then 10+0+0 for the cascade on the
    // subtotal.
    answerCascades({{10, 10, 0}, {10, 0, 0}});
    ClickCell(form.dbgTemp, 1, TfrmJualBarang::colDiskABC);
    QVERIFY(PressKey(Qt::Key_F3));
    // 12,000 less 10 % and 10 %: 9,720 a box.
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colDiskABC)->text(), QStringLiteral("10+10+0"));
    // 12,000 less 10 % is 10,800, less 10 % again is 9,720: 2,280 off a box, and 3 boxes come to
    // 29,160.
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colDiskABCNominal)->text(), QStringLiteral("2.280,00"));
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colSubtotal)->text(), QStringLiteral("29.160,00"));
    QTest::mouseClick(form.btnDiskonABC, Qt::LeftButton);
    QCOMPARE(form.edtDiskonABC->text(), QStringLiteral("10+0+0"));
    // 10 % of the 29,160 subtotal is 2,916; the total is 29,160 - 2,916 = 26,244.
    QCOMPARE(form.edtDiskonABCNominal->text(), QStringLiteral("2.916,00"));
    QCOMPARE(form.edtTotal->text(), QStringLiteral("26.244,00"));
    QVERIFY(SaveShot(&form, QStringLiteral("jual-barang-satuan.png")));

    // The screenshot can leave the window inactive; Ctrl+S needs a focused widget inside the form.
    QApplication::setActiveWindow(&form);
    QTRY_VERIFY(form.isAncestorOf(QApplication::focusWidget()));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',d.idsatuan,ROUND(d.qty),ROUND(d.hargajual),d.diskabc,"
                                               "ROUND(d.diskabcnominal),j.diskabc,ROUND(j.diskabcnominal),ROUND(j.subtotal)) "
                                               "FROM jual j JOIN jualdetail d USING (nonota)")),
             QStringList{QStringLiteral("2|3|12000|10+10+0|2280|10+0+0|2916|29160")});
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT ROUND(stok) FROM stokakhir WHERE kodebarang='A' AND idgudang=1")),
             QStringLiteral("0"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// F2 adds a staff member once, Del takes one off; a non-cash payment with its
// card, bank and type; both previews come after the commit, so another
// workstation already sees the sale while they are open.
void TestJualBarangWindow::staffPaymentAndPreviewsAfterCommit()
{
    QStringList previews;
    // Reads the sale at the moment each preview opens: the count of sales and the highest posting
    // flag, so "1|1" means the sale was saved and posted before the preview appeared.
    TRecordingView::onPreview = [&](const TRenderedReport &) {
        previews += SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',COUNT(*),MAX(posting)) FROM jual"));
    };
    TfrmJualBarang form;
    int refreshed = 0;
    form._OnAfterSaved->setOnExecute([&] { ++refreshed; });
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(typeLines(form));
    QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")));
    // F2 three times, once with a repeated name: the repeat adds no second row, leaving 2.
    for (const QString &name : {QStringLiteral("Sari"), QStringLiteral("Sari"), QStringLiteral("Ani")})
        QVERIFY(PickInPicker([] { PressKey(Qt::Key_F2); }, &form, name, true));
    QCOMPARE(form.dbgStaff->rowCount(), 2);
    // Deleting the second staff row leaves only the first.
    ClickCell(form.dbgStaff, 1, 0);
    QVERIFY(PressKey(Qt::Key_Delete));
    QCOMPARE(form.dbgStaff->rowCount(), 1);
    QCOMPARE(form.dbgStaff->item(0, 0)->text(), QStringLiteral("Sari"));

    // The card number field stays disabled while the payment is cash.
    QVERIFY(!form.edtNoKartu->isEnabled());
    QVERIFY(SaveShot(&form, QStringLiteral("jual-barang-staff.png")));
    // A click on the button's circle.
    QTest::mouseClick(form.rbNonCash, Qt::LeftButton, {}, QPoint(6, form.rbNonCash->height() / 2));
    QVERIFY(form.rbNonCash->isChecked());
    QVERIFY(form.edtNoKartu->isEnabled());
    QVERIFY(TypeInto(form.edtNoKartu, QStringLiteral("4111-22")));
    QVERIFY(ChooseInCombo(form.cbxBank, QStringLiteral("Mandiri - 789")));
    QVERIFY(ChooseInCombo(form.cbxJenisBayar, QStringLiteral("QRIS")));
    // Space on each focused box ticks it: a receipt and a delivery note will both be previewed
    // after the save.
    for (QCheckBox *c : {form.chkCetakNota, form.chkCetakSuratJalan}) {
        c->setFocus();
        QVERIFY(PressKey(Qt::Key_Space));
        QVERIFY(c->isChecked());
    }
    QVERIFY(TypeInto(form.edtNoFaktur, QStringLiteral("F-81")));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    // Two previews, one per ticked box, and at each the sale is already stored and posted.
    QCOMPARE(previews, (QStringList{QStringLiteral("1|1"), QStringLiteral("1|1")}));
    QCOMPARE(refreshed, 1);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',jenisbayar,nokartu,idbank,idjenisbayar) FROM jual")),
             QStringList{QStringLiteral("non cash|4111-22|2|2")});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',idkaryawan,idjabatan) FROM jualstaff")),
             QStringList{QStringLiteral("2|1")});
    // The boxes stay ticked for the next sale; cash again clears the card.
    QVERIFY(form.chkCetakNota->isChecked());
    QVERIFY(form.rbCash->isChecked());
    QCOMPARE(form.edtNoKartu->text(), QString());
    QCOMPARE(form.dbgStaff->rowCount(), 0);
}

// Alt+P takes the redemptions of the points window; its free item becomes a
// bonus line "(Reward) ...", Alt+H removes both. The save books the
// redemption; an edit loads it and books it once again, not twice.
void TestJualBarangWindow::redemptionBecomesARewardLine()
{
    // Stands in for the points window: only customer 2 gets a redemption, 4 points for one free B
    // at 2000; any other customer gets none.
    SetTukarPoinJual([](const QString &, const QVariant &idpelanggan, QList<TRewardPOS> &reward) {
        if (idpelanggan.toInt() != 2)
            return false;
        TRewardPOS r;
        r.idx = 1;
        r.jumlahpoin = 4;
        r.kodebarang = r.kode = QStringLiteral("B");
        r.namabarang = QStringLiteral("Teh Celup isi 25");
        r.jmlbarang = 1;
        r.hargajual = 2000;
        reward = {r};
        return true;
    });
    TfrmJualBarang form;
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(typeLines(form));
    QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")));
    // The shown points are 10 before anything is redeemed.
    QCOMPARE(form.edtTotalPoin->text(), QStringLiteral("10"));
    QVERIFY(PressKey(Qt::Key_P, Qt::AltModifier));
    // The reward adds one line on row 1 under the two typed lines and the entry row.
    QCOMPARE(form.dbgTemp->rowCount(), 4);
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colNama)->text(), QStringLiteral("(Reward) Teh Celup isi 25"));
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colStatus)->text(), QStringLiteral("Bonus"));
    // The free item is a bonus line and adds nothing to the subtotal.
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colSubtotal)->text(), QStringLiteral("0,00"));
    // Alt+H takes away both the line and the redemption in the form's record.
    QVERIFY(PressKey(Qt::Key_H, Qt::AltModifier));
    QCOMPARE(form.dbgTemp->rowCount(), 3);
    QVERIFY(form.record().reward.isEmpty());
    // Redeemed again so the save below books it.
    QVERIFY(PressKey(Qt::Key_P, Qt::AltModifier));
    QVERIFY(TypeInto(form.edtNoFaktur, QStringLiteral("F-82")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    const QString nonota = form.savedNumber();
    QVERIFY(!nonota.isEmpty());
    const QString redeemed = QStringLiteral("SELECT CONCAT_WS('|',jenisreward,jumlahpoin,jmlbarang,kodebarang) "
                                            "FROM rewardpoin_penukaran");
    // Adds back the 4 redeemed points and removes the points the sale earned; 10 means each was
    // booked exactly once against the customer's balance.
    const QString balance = QStringLiteral("SELECT totalpoin+4-(SELECT poin FROM jual) FROM pelanggan WHERE idpelanggan=2");
    QCOMPARE(SqlRows(m_db.db(), redeemed), QStringList{QStringLiteral("Gratis|4|1|B")});
    QCOMPARE(SqlValue(m_db.db(), balance), QStringLiteral("10"));
    // Five bought, two sold and one given as reward: the reward line draws stock like any line.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT ROUND(stok) FROM stokakhir WHERE kodebarang='B' AND idgudang=1")),
             QStringLiteral("2"));

    TOpsiPosting o;
    o.tulisHargaPokok = true;
    // The same unposting the list does before an edit; the reload must bring back the redemption
    // with its line.
    RunTransaction([&] { UnpostDokumenStok(dsPenjualan, nonota, o, con()); }, con());
    form.LoadJual(nonota);
    QCOMPARE(form.record().reward.size(), 1);
    QCOMPARE(form.dbgTemp->rowCount(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // After the second save there is still one redemption and the balance still comes back to 10:
    // the edit rebooked it once, not on top of the first.
    QCOMPARE(SqlRows(m_db.db(), redeemed), QStringList{QStringLiteral("Gratis|4|1|B")});
    QCOMPARE(SqlValue(m_db.db(), balance), QStringLiteral("10"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// Space on a line's status goes ordinary, bonus, trade-in, ordinary again;
// Ctrl+Enter goes one row down in the same column, from the last to the new line's code.
void TestJualBarangWindow::spaceCyclesStatusCtrlEnterMovesDown()
{
    TfrmJualBarang form;
    QVERIFY(showEmpty(form));
    QVERIFY(typeLines(form));
    QCOMPARE(form.dbgTemp->rowCount(), 3);
    // Row 1 holds B, the second line typed; the status is cycled on it.
    ClickCell(form.dbgTemp, 1, TfrmJualBarang::colStatus);
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(PressKey(Qt::Key_Space));
        // Space changes the status and leaves the cursor on the same row.
        QCOMPARE(form.dbgTemp->currentRow(), 1);
        shown << form.dbgTemp->item(1, TfrmJualBarang::colStatus)->text();
    }
    QCOMPARE(shown, (QStringList{"Bonus", "TT", "-"}));
    QList<int> rows;
    for (int i = 0; i < 2; ++i) {
        // Ctrl+Enter keeps the column: from row 1's status to row 2's, then from the last line
        // back to the entry row's code.
        QVERIFY(PressKey(Qt::Key_Return, Qt::ControlModifier));
        rows << form.dbgTemp->currentRow() << form.dbgTemp->currentColumn();
    }
    // From the last line to the new line's code.
    QCOMPARE(rows, (QList<int>{2, TfrmJualBarang::colStatus, 0, TfrmJualBarang::colKode}));
}

// "Per Harga Jual" lists the goods priced at the customer's level,
// "Per Harga Pelanggan" those with the customer's own price (and the
// services); the grid shows "Grup"; Enter walks the cells in the entry's order
// (Tersedia, Qty, Satuan, Harga Jual, then the next line's Kode).
void TestJualBarangWindow::pickersByPriceAndEnterOrder()
{
    // A service item with no stock row, listed by both pickers.
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES "
                             "('J','J','Servis AC','Jasa',1)"));
    // Customer 2 at level 2, where only A has a price (950); B has none at that level.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET idharga=2 WHERE idpelanggan=2"));
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('A',2,950,1)"));
    // Puts customer 2 back to level 1 and removes the level 2 prices and J, so later tests are
    // unaffected.
    const auto restore = qScopeGuard([this] {
        m_db.exec(QStringLiteral("UPDATE pelanggan SET idharga=1 WHERE idpelanggan=2"));
        m_db.exec(QStringLiteral("DELETE FROM barang_harga WHERE idharga=2"));
        m_db.exec(QStringLiteral("DELETE FROM barang WHERE kodebarang='J'"));
    });
    TfrmJualBarang form;
    QVERIFY(openForBudi(form, QStringLiteral("F-78")));

    // F3 on the new line's code; the picker's codes are read, then Esc.
    QStringList listed;
    // Replaces every picker: it reads the "kode" column of every listed record, sorts them and
    // closes with Esc, so nothing is taken into the grid.
    SetModalRunner([&](QDialog *dialog) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        listed.clear();
        if (auto *picker = qobject_cast<TfrmData *>(dialog); picker && QTest::qWaitForWindowActive(dialog)) {
            for (int r = 0; r < picker->qryDaftar->recordCount(); ++r)
                listed.append(picker->qryDaftar->value(r, picker->qryDaftar->fieldIndex(u"kode")).toString());
            listed.sort();
        }
        dialog->reject();
        QApplication::setActiveWindow(&form);
        return dialog->result();
    });
    ClickCell(form.dbgTemp, 0, TfrmJualBarang::colKode);
    QVERIFY(PressKey(Qt::Key_F3));
    // The invoice number given by openForBudi lets F3 open without a message.
    QCOMPARE(m_prompter->texts().join(u'|'), QString());
    // Level prices: A (priced at level 2) and the services J and S; S stays in the table from the
    // data-driven test's inserts.
    QCOMPARE(listed, (QStringList{"A", "J", "S"}));
    QTest::mouseClick(form.rbHargaPelanggan, Qt::LeftButton, {}, QPoint(6, form.rbHargaPelanggan->height() / 2));
    QVERIFY(form.rbHargaPelanggan->isChecked());
    ClickCell(form.dbgTemp, 0, TfrmJualBarang::colKode);
    QVERIFY(PressKey(Qt::Key_F3));
    // Customer prices: B (customer 2's own price) and the services, but not A.
    QCOMPARE(listed, (QStringList{"B", "J", "S"}));
    SetModalRunner({});

    // Typed codes are taken as usual; B ends on row 1 and A on row 2.
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmJualBarang::colKode, QStringLiteral("A")));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmJualBarang::colKode, QStringLiteral("B")));
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colGrup)->text(), QStringLiteral("Barang"));
    QCOMPARE(GridColumnTitle(form.dbgTemp, TfrmJualBarang::colGrup), QStringLiteral("Grup"));

    // Enter from the code of the first line: Tersedia, Qty, Satuan, Harga Jual,
    // then the next line's Kode.
    using J = TfrmJualBarang;
    ClickCell(form.dbgTemp, 1, J::colKode);
    QList<int> seen;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(PressEnter());
        // Row times 100 plus column, so one number holds the whole cell position.
        seen << form.dbgTemp->currentRow() * 100 + form.dbgTemp->currentColumn();
    }
    QCOMPARE(seen, (QList<int>{100 + J::colTersedia, 100 + J::colQty, 100 + J::colSatuan, 100 + J::colHargaJual,
                               200 + J::colKode}));
    // From any discount the next stop is the next line's code; from the memo or subtotal it is the
    // line's own code; from the name, its Tersedia.
    for (const auto &[from, to] : {std::pair{int(J::colDiskNilai), 200 + J::colKode},
                                   {int(J::colDiskPersen), 200 + J::colKode}, {int(J::colMemo), 100 + J::colKode},
                                   {int(J::colNama), 100 + J::colTersedia}, {int(J::colSubtotal), 100 + J::colKode}}) {
        ClickCell(form.dbgTemp, 1, from);
        QVERIFY(PressEnter());
        QCOMPARE(form.dbgTemp->currentRow() * 100 + form.dbgTemp->currentColumn(), to);
    }
    QVERIFY(SaveShot(&form, QStringLiteral("jual-barang-grup.png")));
}

// The grid's hint followed at the keyboard, selling at a loss not allowed:
// A in boxes, Ctrl+Enter to a new line, B typed there with its quantity and
// a price below its cost, which is raised with a word; a code typed on a
// cell that takes no text starts a line of its own. Everything typed is
// saved.
void TestJualBarangWindow::hintKeysKeepWhatIsTyped()
{
    // 36 of A on hand and A back at 1000, as in the unit cascade test.
    m_docs->purchase(QDate(2026, 1, 6), 1, {{"A", "26", "400"}});
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('A',1,1000,1)"));
    // Selling below cost forbidden: a price under the cost is raised with a message.
    SettingPengaturan[pgJualRugi] = QStringLiteral("0");
    using J = TfrmJualBarang;
    TfrmJualBarang form;
    QVERIFY(openForBudi(form, QStringLiteral("F-74")));
    const auto at = [&form] { return form.dbgTemp->currentRow() * 100 + form.dbgTemp->currentColumn(); };
    const auto cell = [&form](int row, int column) { return form.dbgTemp->item(row, column)->text(); };

    QVERIFY(TypeCell(form.dbgTemp, 0, J::colKode, QStringLiteral("A")));
    // After a code Enter lands on the quantity, skipping Tersedia.
    QCOMPARE(at(), 100 + J::colQty);
    QVERIFY(TypeKeys(QStringLiteral("1")) && PressEnter());
    QCOMPARE(at(), 100 + J::colSatuan);
    QCOMPARE(ChooseInInputDialog([] { PressKey(Qt::Key_F3); }, QStringLiteral("B")), QStringLiteral("Box"));
    QApplication::setActiveWindow(&form);
    QTRY_COMPARE(QApplication::focusWidget(), form.dbgTemp);
    // One box of A at 12 x 1000 on row 1.
    QCOMPARE(cell(1, J::colHargaJual), QStringLiteral("12.000,00"));
    QVERIFY(PressKey(Qt::Key_Return, Qt::ControlModifier));
    // Ctrl+Enter from the last line's unit goes to the entry row's code, which is row 0.
    QCOMPARE(at(), J::colKode);

    QVERIFY(TypeKeys(QStringLiteral("B")) && PressEnter());
    QCOMPARE(cell(1, J::colKode), QStringLiteral("B"));
    QCOMPARE(at(), 100 + J::colQty);
    // Two Enters pass from the quantity over the unit to the price.
    QVERIFY(TypeKeys(QStringLiteral("2")) && PressEnter() && PressEnter());
    QCOMPARE(at(), 100 + J::colHargaJual);
    QVERIFY(TypeKeys(QStringLiteral("10")) && PressEnter());
    QCOMPARE(m_prompter->texts(),
             QStringList{QStringLiteral("Harga jual barang B di bawah harga pokok, dinaikkan menjadi 1.000,00")});
    QCOMPARE(cell(1, J::colHargaJual), QStringLiteral("1.000,00"));
    QCOMPARE(cell(2, J::colHargaJual), QStringLiteral("12.000,00"));

    // On the first line's unit, which takes no text: the code opens a new line.
    m_prompter->clear();
    // Row 2 is the first line (A in boxes); its unit cell takes no text.
    ClickCell(form.dbgTemp, 2, J::colSatuan);
    QVERIFY(TypeKeys(QStringLiteral("A")) && PressEnter());
    // The typed code starts a new A line on row 1, at quantity 1 in unit 1, and the boxed A line
    // moves down to row 3 unchanged.
    QCOMPARE(form.dbgTemp->rowCount(), 4);
    QCOMPARE(cell(1, J::colKode), QStringLiteral("A"));
    QCOMPARE(at(), 100 + J::colQty);
    QCOMPARE(cell(3, J::colSatuan), QStringLiteral("Box"));
    // 12,000 for the box, 2 x 1,000 for B and 1,000 for the new A: 15,000, with no message this
    // time.
    QCOMPARE(form.edtTotal->text(), QStringLiteral("15.000,00"));
    QCOMPARE(m_prompter->texts(), QStringList());
    QVERIFY(SaveShot(&form, QStringLiteral("jual-barang-petunjuk.png")));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',d.kodebarang,d.idsatuan,ROUND(d.qty),"
                                               "ROUND(d.hargajual),ROUND(j.subtotal)) FROM jual j "
                                               "JOIN jualdetail d USING (nonota) ORDER BY d.nourut")),
             (QStringList{QStringLiteral("A|2|1|12000|15000"), QStringLiteral("B|1|2|1000|15000"),
                          QStringLiteral("A|1|1|1000|15000")}));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

void TestJualBarangWindow::termPickerListsEveryTerm()
{
    TfrmJualBarang form;
    QVERIFY(showEmpty(form));
    // A term is chosen first, so the reopened picker starts from a chosen term.
    QVERIFY(PickWithButton(form.btnCariTermin, QStringLiteral("Kredit 7 Hari")));
    QCOMPARE(form.edtTermin->text(), QStringLiteral("Kredit 7 Hari"));

    // Opened again on a chosen term: every term is offered, not only that one.
    QString keyword;
    int rows = -1;
    // Replaces the picker: it records the search keyword and the number of listed terms, saves a
    // screenshot and closes with Esc.
    SetModalRunner([&](QDialog *dialog) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        if (auto *picker = qobject_cast<TfrmData *>(dialog); picker && QTest::qWaitForWindowActive(dialog)) {
            keyword = picker->edtKeyword->text();
            rows = picker->qryDaftar->recordCount();
            SaveShot(dialog, QStringLiteral("termin-pilih.png"));
        }
        dialog->reject();
        QApplication::setActiveWindow(&form);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(form.btnCariTermin, Qt::LeftButton);
    SetModalRunner({});
    // No keyword is carried over from the chosen term, so the list is not filtered to it.
    QVERIFY(keyword.isEmpty());
    // The picker offers as many terms as the termin table holds, and more than one.
    QCOMPARE(QString::number(rows), SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM termin")));
    QVERIFY(rows > 1);
    // Closing with Esc keeps the term chosen before.
    QCOMPARE(form.edtTermin->text(), QStringLiteral("Kredit 7 Hari"));
}

QTEST_MAIN(TestJualBarangWindow)
#include "tst_jualbarangwindow.moc"
