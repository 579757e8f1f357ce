/*
 * Drives the full and restricted purchase entry windows, the purchase list and the invoice pickers
 * with real keys and clicks against a scratch database, then checks totals, saved rows, prompts
 * and which columns show. initTestCase opens the database once. Before each test, init empties the
 * stock and sales tables, seeds two items, one supplier and one employee, and grants CurrentUser
 * every right on menus 22 and 23. It also installs form services and a fresh RecordingPrompter
 * that records each message shown. cleanup resets those globals afterwards. Tests that replace the
 * modal runner to drive or cancel a dialog clear it again with SetModalRunner({}).
 */
#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArGuard.h"
#include "ArEngineListReport.h"
#include "ArReportView.h"
#include "ArReports.h"
#include "ReportTestSupport.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "BeliBarangUnit.h"
#include "DataBeliUnit.h"
#include "ArGridTyping.h"
#include "DatabaseScripts.h"
#include "DiskonABCUnit.h"
#include "ArForms.h"
#include "Pembelian.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "RecordingReportView.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

// The purchase windows: what the restricted entry hides, the save of the
// full entry and what a failed one shows, the list's toggle and rights.
// With KALVONTE_SHOTS set, each window is saved as a picture there.
class TestBeliWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once: opens the scratch database and the application's connection that every test
    // shares.
    void initTestCase();
    // Runs before each test function and each data row, so every case starts from the same seeded
    // data and rights.
    void init();
    // Undoes init's global changes so no prompter, service or user rights leak into the next case.
    void cleanup();
    // The restricted window hides every price, discount and subtotal column but still shows a
    // total.
    void restrictedEntryShowsOnlyTheTotal();
    void fullEntrySavesAndClears();
    void failedSaveShowsNoSavedMessage();
    void cascadeDiscounts();
    // Rows of a field, the text typed into it, the resulting stored value and the expected refusal
    // message.
    void typedAmounts_data();
    void typedAmounts();
    void percentKeepsItsDecimals();
    void listTogglesAndRefuses();
    void listWithoutAmountsForRestrictedUsers();
    void pickerSkipsTradeIns();
    // Rows of a window kind, a starting cell and the cells Enter visits from it.
    void enterWalksTheLine_data();
    void enterWalksTheLine();
    void headerPickersOpenOnTheirText_data();
    void headerPickersOpenOnTheirText();
    void spaceTogglesBonusCtrlEnterMovesDown();
    void listWidthsFollowASave();
    void cetakPrintsTheListReport();
    void listReprintsAndOpensLayouts();
    void debtPickerShowsWhatIsOwed();
    // Rows combining a typed line, a filled header and the answer to the close question.
    void closingAsksAboutTypedLines_data();
    void closingAsksAboutTypedLines();
    void typedCodeFindsTheLine_data();
    void typedCodeFindsTheLine();

private:
    // The connection belongs to m_arDB, so this is only valid after initTestCase has opened it.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Static because it only works through the form's own buttons; a true result means all three
    // picks succeeded.
    static bool fill(TfrmBeliBarang &form);
    // Writes the report as a PDF into the KALVONTE_SHOTS folder and does nothing when that
    // variable is unset.
    void printout(const QString &layout, const TFilterBeli &filter);
    // The list of March 2026, shown at 1366x768.
    static bool showMarch(TfrmDataBeli &list);

    // One database for the whole run; init empties and reseeds its tables instead of recreating
    // it.
    ScratchDatabase m_db;
    // Filled by OpenRetailDatabase in initTestCase; con() reads its FDBCon.
    std::unique_ptr<TArDB> m_arDB;
    // Recreated in init and released in cleanup, so each case sees only its own messages.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestBeliWindows::initTestCase()
{
    // The SCRATCH_OPEN macro sets up the database before the application's connection is opened on
    // it.
    SCRATCH_OPEN(m_db);
    // OpenRetailDatabase returns an empty string on success and an error text otherwise, and that
    // text becomes the failure message.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestBeliWindows::init()
{
    // Foreign key checks are off while deleting, so the tables can be emptied in any order.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "barang_stok", "barang_harga", "jualdetail", "jual", "barang_satuan", "barang", "gudang",
                          "satuan", "jenistransaksi"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // The built-in "kosongkan" script runs after the loop; gudang and jenistransaksi are then
    // emptied once more so seed() fills them from nothing.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("DELETE FROM gudang"));
    m_db.exec(QStringLiteral("DELETE FROM jenistransaksi"));
    StockDocs docs(con());
    docs.seed();
    // The second argument is the item's cost, which the windows pick up as the last purchase
    // price: 14,000 for GULA and 3,500 for TEH.
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("TEH"), QStringLiteral("3500"));
    // A single UPDATE names both items: GULA gets the sugar name and every other row, here only
    // TEH, gets the tea name.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=IF(kodebarang='GULA','Gula Pasir 1 kg','Teh Celup isi 25')"));
    // Selling prices under price level 1, used by the lines' selling price column.
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('GULA',1,16000,1),('TEH',1,4500,1)"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari Dewi')"));
    // The only supplier, with id 1, which purchaseOf uses by default.
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama, alamat, telp, maxhutang) VALUES "
                             "(1,'CV Sumber Rejeki','Jl. Pasar Baru 12, Bandung','022-4201133',0)"));
    // Starts from an empty user so rights lowered by an earlier test do not carry over.
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // hakakses is indexed by menu minus one, so menus 22 and 23 use indexes 21 and 22; each gets
    // 1|2|4|8|16 = 31, every listed right bit.
    for (int menu : {22, 23})
        CurrentUser.hakakses[menu - 1] = 1 | 2 | 4 | 8 | 16;
    TFormServices services;
    // Forms check rights through this service, which forwards to the free CheckHakAkses so the
    // CurrentUser set above governs them.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    // Created after the services, so every prompt a window raises in this case is recorded here.
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestBeliWindows::cleanup()
{
    // Dropped first, so no later window writes to a prompter from the finished case.
    m_prompter.reset();
    SetFormServices({});
    CurrentUser = TUser();
}

// The list report of the window's range as a PDF beside the pictures.
void TestBeliWindows::printout(const QString &layout, const TFilterBeli &filter)
{
    // No folder given means no PDF, so ordinary runs skip the rendering.
    const QString dir = qEnvironmentVariable("KALVONTE_SHOTS");
    if (dir.isEmpty())
        return;
    TArDataset rows;
    rows.setConnection(con());
    // The rows come from the same SQL the list report uses for the filter's range.
    rows.setSQL(LaporanBeliSQL(filter));
    rows.open();
    TArReport report;
    // Layouts are the .fr3 files in the source report directory, picked by the name passed in.
    report.FileName = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/") + layout + QStringLiteral(".fr3");
    report.Dataset = &rows;
    // Layout names starting with "Lap" are detail reports. They use the CetakDetail alias and
    // lower-case tgl1/tgl2; the others use Laporan, an extra PembelianBarang dataset and
    // Tgl1/Tgl2.
    const bool detail = layout.startsWith(QLatin1String("Lap"));
    report.Alias = detail ? QStringLiteral("CetakDetail") : QStringLiteral("Laporan");
    if (!detail)
        report.AddDataset(&rows, QStringLiteral("PembelianBarang"));
    // Names and values are matched by position, so the date range lands in the two date variables
    // in either spelling.
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                         QStringLiteral("TelpPerusahaan"), QStringLiteral("Judul"), detail ? QStringLiteral("tgl1") : QStringLiteral("Tgl1"),
                         detail ? QStringLiteral("tgl2") : QStringLiteral("Tgl2"), QStringLiteral("NamaUser")},
                        {QStringLiteral("Toko Sumber Makmur"), QStringLiteral("Jl. Merdeka 8, Bandung"),
                         QStringLiteral("022-555123"), QStringLiteral("Data Pembelian"), filter.dari, filter.sampai,
                         QStringLiteral("admin")});
    report.AddCompanyDataset();
    // QVERIFY inside a void helper only ends this helper on failure, but the failure is still
    // recorded against the calling test.
    QVERIFY(ReportExport::toPdf(report.Render(), QDir(dir).filePath(layout + QStringLiteral(".pdf"))));
}

// Supplier, warehouse and term chosen with their search buttons.
bool TestBeliWindows::fill(TfrmBeliBarang &form)
{
    // The && chain stops at the first pick that fails, so a missing supplier leaves warehouse and
    // term untouched.
    return PickWithButton(form.btnCariSupplier, QStringLiteral("Sumber Rejeki"))
        && PickWithButton(form.btnCariPenyimpanan, QStringLiteral("Etalase"))
        && PickWithButton(form.btnCariTermin, QStringLiteral("Kredit 3 Hari"));
}

void TestBeliWindows::restrictedEntryShowsOnlyTheTotal()
{
    TfrmBeliKhusus form;
    // Clearing first leaves a single empty new-line row 0; each typed code adds its line at row 1
    // and pushes older lines down.
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("GULA")));
    // Only GULA's quantity is set to 3; TEH keeps quantity 1, so the total is 3 x 14,000 + 1 x
    // 3,500.
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmBeliBarang::colQty, QStringLiteral("3")));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("TEH")));
    // The price, discount, subtotal and selling price columns must all be hidden; the column
    // number is printed when one is not.
    for (int c : {TfrmBeliBarang::colHargaBeli, TfrmBeliBarang::colDiskPersen, TfrmBeliBarang::colDiskNominal,
                  TfrmBeliBarang::colDiskNilai, TfrmBeliBarang::colDiskABC, TfrmBeliBarang::colDiskABCNominal,
                  TfrmBeliBarang::colDiskTotal, TfrmBeliBarang::colSubtotal, TfrmBeliBarang::colHargaJual})
        QVERIFY2(form.dbgTemp->isColumnHidden(c), qPrintable(QString::number(c)));
    // The columns the restricted user still edits: code, name, quantity, unit, memo, status and
    // expiry.
    for (int c : {TfrmBeliBarang::colKode, TfrmBeliBarang::colNama, TfrmBeliBarang::colQty, TfrmBeliBarang::colSatuan,
                  TfrmBeliBarang::colMemo, TfrmBeliBarang::colStatus, TfrmBeliBarang::colKadaluarsa})
        QVERIFY(!form.dbgTemp->isColumnHidden(c));
    QVERIFY(!form.pnlJumlah->isVisible());
    QVERIFY(!form.edtBiayaAngkut->isVisible());
    QVERIFY(!form.chkCetakNota->isVisible());
    QVERIFY(form.Memo->isVisible());
    QVERIFY(form.edtTotal->isVisible());
    // The storage label reads "Gudang" in this window.
    QCOMPARE(form.lblPenyimpanan->text(), QStringLiteral("Gudang"));
    // 3 x 14,000 + 3,500 at the items' last cost.
    QCOMPARE(form.edtTotal->text(), QStringLiteral("45.500,00"));
    // SaveShot takes the window's picture for KALVONTE_SHOTS.
    QVERIFY(SaveShot(&form, QStringLiteral("beli-khusus.png")));
}

void TestBeliWindows::fullEntrySavesAndClears()
{
    TfrmBeliBarang form;
    int refreshed = 0;
    // Counts how often the window reports a finished save; the list uses this hook to refresh.
    form._OnAfterSaved->setOnExecute([&] { ++refreshed; });
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("GULA")));
    QCOMPARE(form.dbgTemp->item(1, TfrmBeliBarang::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmBeliBarang::colQty, QStringLiteral("10")));
    // A 5 % line discount on 10 x 14,000 = 140,000 leaves 133,000.
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmBeliBarang::colDiskPersen, QStringLiteral("5")));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("TEH")));
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmBeliBarang::colQty, QStringLiteral("24")));
    // The selling price is typed only to show it does not enter the subtotal: TEH is still 24 x
    // 3,500 = 84,000.
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmBeliBarang::colHargaJual, QStringLiteral("4750")));
    QVERIFY(TypeInto(form.edtPersenPajak, QStringLiteral("11")));
    QVERIFY(TypeInto(form.edtBiayaAngkut, QStringLiteral("25000")));
    // Tab leaves the freight field, the step typedAmounts also uses before a typed value is read
    // back.
    QVERIFY(PressKey(Qt::Key_Tab));
    // Newest line first: tea, then sugar at 13,300 after 5 %.
    QCOMPARE(form.dbgTemp->item(2, TfrmBeliBarang::colSubtotal)->text(), QStringLiteral("133.000,00"));
    // 133,000 + 84,000 = 217,000; 11 % tax adds 23,870 and freight 25,000, giving 265,870.
    QCOMPARE(form.edtSubTotal->text(), QStringLiteral("217.000,00"));
    QCOMPARE(form.edtTotal->text(), QStringLiteral("265.870,00"));
    QVERIFY(SaveShot(&form, QStringLiteral("beli-barang.png")));

    // Nothing chosen for the header: the first required field refuses.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // Nothing is written while the supplier is missing.
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Supplier harus diisi"));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("0"));

    QVERIFY(fill(form));
    // Cleared so the next check sees exactly the messages of the second save.
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // Exactly one message: no warning came before the confirmation.
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data telah disimpan.")});
    // The after-save hook runs once for a successful save.
    QCOMPARE(refreshed, 1);
    QVERIFY(!form.savedNumber().isEmpty());
    // The term "Kredit 3 Hari" is checked against a due date three days after the document date.
    const QString jatuhTempo = form.record().tanggal.addDays(3).toString(Qt::ISODate);
    // Each comparison in CONCAT_WS yields 1 when true, so the row reads term 2, the due date and
    // four 1s for subtotal, tax, freight and posted.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',idtermin,DATE(jatuhtempo),subtotal=217000,"
                                               "pajaknominal=23870,biayaangkut=25000,posting) FROM beli")),
             QStringList{QStringLiteral("2|") + jatuhTempo + QStringLiteral("|1|1|1|1")});
    // Cleared for the next purchase, the window stays open.
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    // Clearing also empties the header, so the supplier must be picked again for the next
    // purchase.
    QCOMPARE(form.edtSupplier->text(), QString());
    QVERIFY(form.isVisible());
}

// A save whose commit never comes shows no "saved", does not refresh the
// list and keeps every line for the next try.
void TestBeliWindows::failedSaveShowsNoSavedMessage()
{
    TfrmBeliBarang form;
    int refreshed = 0;
    form._OnAfterSaved->setOnExecute([&] { ++refreshed; });
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("GULA")));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("TEH")));
    QVERIFY(fill(form));
    // This trigger makes every insert into kartu_stok fail with the given text, so the save breaks
    // after it has started writing.
    m_db.exec(QStringLiteral("CREATE TRIGGER stop_kartu BEFORE INSERT ON kartu_stok FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kartu penuh'"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // Dropped straight away so the retry below can succeed.
    m_db.exec(QStringLiteral("DROP TRIGGER stop_kartu"));
    QVERIFY(!m_prompter->texts().contains(QStringLiteral("Data telah disimpan.")));
    // The database's error text reaches the user through the prompter.
    QVERIFY(m_prompter->lastText().contains(QStringLiteral("kartu penuh")));
    QCOMPARE(refreshed, 0);
    // Two lines plus the new-line row: nothing was cleared.
    QCOMPARE(form.dbgTemp->rowCount(), 3);
    // No purchase header remains, so the writes before the failure did not stay either.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("0"));
    m_prompter->clear();
    // The retry with the same lines now saves, and the hook runs for the first time.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data telah disimpan.")});
    QCOMPARE(refreshed, 1);
}

// The cascade dialog on a line's price and on the subtotal: its amounts go
// into the line (per unit) and the header.
void TestBeliWindows::cascadeDiscounts()
{
    // One set of a, b and c per dialog, in the order they open: first the line's cascade, then the
    // header's.
    QList<QList<int>> isian{{10, 5, 0}, {10, 0, 0}};
    // Any other dialog, or a cascade dialog after the sets run out, is rejected without input.
    SetModalRunner([&](QDialog *dialog) {
        auto *abc = qobject_cast<TfrmDiskonABC *>(dialog);
        if (!abc || isian.isEmpty())
            return int(QDialog::Rejected);
        const QList<int> p = isian.takeFirst();
        abc->show();
        QApplication::setActiveWindow(abc);
        // Typing only starts when the dialog is active and its first field edta has the focus;
        // otherwise the dialog counts as rejected.
        if (!QTest::qWaitForWindowActive(abc) || QApplication::focusWidget() != abc->edta)
            return int(QDialog::Rejected);
        // a, b and c typed with Enter between them, Ctrl+S takes them.
        for (int i = 0; i < 3; ++i) {
            // Ctrl+A, sent with character code 1 as its text, selects the field's content so the
            // typed number replaces it.
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_A, QString(QChar(1)),
                                Qt::ControlModifier);
            TypeKeys(QString::number(p[i]));
            PressEnter();
        }
        PressKey(Qt::Key_S, Qt::ControlModifier);
        // The dialog's own result after Ctrl+S is returned as the modal result.
        return abc->result();
    });
    TfrmBeliBarang form;
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("GULA")));
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmBeliBarang::colQty, QStringLiteral("2")));
    // F3 on the line's (a+b+c) cell opens its cascade.
    ClickCell(form.dbgTemp, 1, TfrmBeliBarang::colDiskABC);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    // 14,000 less 10 % and 5 %: 11,970 a unit.
    QCOMPARE(form.dbgTemp->item(1, TfrmBeliBarang::colDiskABC)->text(), QStringLiteral("10+5+0"));
    // 14,000 less 10 % is 12,600, and less 5 % is 11,970, so 2,030 off per unit and 2 x 11,970 =
    // 23,940 for the line.
    QCOMPARE(form.dbgTemp->item(1, TfrmBeliBarang::colDiskABCNominal)->text(), QStringLiteral("2.030,00"));
    QCOMPARE(form.dbgTemp->item(1, TfrmBeliBarang::colSubtotal)->text(), QStringLiteral("23.940,00"));
    // The header button opens the second cascade, 10+0+0: 10 % of 23,940 is 2,394, leaving 21,546.
    QTest::mouseClick(form.btnDiskonABC, Qt::LeftButton);
    // Cleared at once so later dialogs in this case are not driven by the cascade runner.
    SetModalRunner({});
    QCOMPARE(form.edtDiskonABC->text(), QStringLiteral("10+0+0"));
    QCOMPARE(form.edtDiskonABCNominal->text(), QStringLiteral("2.394,00"));
    QCOMPARE(form.edtTotal->text(), QStringLiteral("21.546,00"));
    QVERIFY(fill(form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // The header and the line are stored with their own cascades, each comparison yielding 1.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',b.diskabc,b.diskabcnominal=2394,d.diskabc,"
                                               "d.diskabcnominal=2030) FROM beli b JOIN belidetail d USING (nofaktur)")),
             QStringList{QStringLiteral("10+0+0|1|10+5+0|1")});
    // The layer carries the line's net price; the header's cascade does not enter it.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT hpp=11970 FROM barang_hpp")), QStringLiteral("1"));
}

void TestBeliWindows::typedAmounts_data()
{
    QTest::addColumn<QString>("field");    // a header field or a line column
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");    // in the document afterwards
    QTest::addColumn<QString>("refusal");  // empty: taken
    // Builds the "is not a correct number" message naming the field and the text typed into it.
    const auto bukan = [](const char *field, const char *text) {
        return QStringLiteral("%1 \"%2\" bukan angka yang benar").arg(QLatin1String(field), QLatin1String(text));
    };
    QTest::newRow("discount with a comma") << "Diskon (%)" << "2,5" << "2.5" << "";
    // A point before one or two digits is refused for percentages, and the discount stays 0.
    QTest::newRow("discount with a point") << "Diskon (%)" << "2.5" << "0" << bukan("Diskon (%)", "2.5");
    QTest::newRow("tax with two decimals") << "Pajak (%)" << "12,75" << "12.75" << "";
    // "1.000" reads as one thousand, which the percentage range check then refuses; the tax stays
    // 0.
    QTest::newRow("tax grouped over 100") << "Pajak (%)" << "1.000" << "0"
                                          << "Pajak (%) harus antara 0,00 dan 100,00";
    // A refused quantity leaves the line at 1.
    QTest::newRow("quantity with a point") << "Qty" << "2.5" << "1" << bukan("Qty", "2.5");
    QTest::newRow("quantity points out of groups") << "Qty" << "12.34.5" << "1" << bukan("Qty", "12.34.5");
    QTest::newRow("quantity with a comma") << "Qty" << "2,5" << "2.5" << "";
    // A point between groups of three is a thousands separator, so "1.250" is 1250.
    QTest::newRow("price in thousands") << "Harga Beli" << "1.250" << "1250" << "";
    QTest::newRow("price in thousands and decimals") << "Harga Beli" << "1.250,5" << "1250.5" << "";
    // A group of two after the point is refused, and the price stays at GULA's last cost, 14,000.
    QTest::newRow("price with a short group") << "Harga Beli" << "1.25" << "14000" << bukan("Harga Beli", "1.25");
}

// Amounts typed into the header and the lines: "," before the decimals, "."
// only between thousands; anything else refused, naming the field, and the
// focus stays on it.
void TestBeliWindows::typedAmounts()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    TfrmBeliBarang form;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("GULA")));
    m_prompter->clear();
    // The two percentages are header fields; every other row names a line column, and header stays
    // null for them.
    TAmountEdit *header = field == QLatin1String("Diskon (%)") ? form.edtDiskPersen
                          : field == QLatin1String("Pajak (%)") ? form.edtPersenPajak
                                                                : nullptr;
    // Any line field other than Qty is taken to be the purchase price column.
    const int column = field == QLatin1String("Qty") ? TfrmBeliBarang::colQty : TfrmBeliBarang::colHargaBeli;
    TDecimal got;
    if (header) {
        QVERIFY(TypeInto(header, typed));
        QVERIFY(PressKey(Qt::Key_Tab));
        // The focus stays on the header field exactly when the entry was refused.
        QCOMPARE(QApplication::focusWidget() == header, !refusal.isEmpty());
        // The value is read from the record the window would save, not from the field's text.
        got = header == form.edtDiskPersen ? form.record().diskpersen : form.record().pajakpersen;
    } else {
        QVERIFY(TypeCell(form.dbgTemp, 1, column, typed));
        // A cell entry, taken or refused, leaves the cursor on GULA's row 1.
        QCOMPARE(form.dbgTemp->currentRow(), 1);
        if (!refusal.isEmpty())
            QCOMPARE(form.dbgTemp->currentColumn(), column);
        // baris.at(0) is the single GULA line.
        const TBarisBeli b = form.record().baris.at(0);
        got = column == TfrmBeliBarang::colQty ? b.qty : b.hargabeli;
    }
    // Either no message at all or exactly the expected refusal.
    QCOMPARE(m_prompter->texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // toSql gives the plain decimal form, without trailing zeros.
    QCOMPARE(got.toSql(), value);
}

// A stored 2.5 % reopens as 2,50 and stays 2.5 for the next save.
void TestBeliWindows::percentKeepsItsDecimals()
{
    QString nofaktur;
    {
        TfrmBeliBarang form;
        form._OnClearForm->execute();
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("GULA")));
        QVERIFY(TypeInto(form.edtDiskPersen, QStringLiteral("2,5")));
        QVERIFY(TypeInto(form.edtPersenPajak, QStringLiteral("11,25")));
        QVERIFY(fill(form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        nofaktur = form.savedNumber();
    }
    QVERIFY(!nofaktur.isEmpty());
    const QString stored = QStringLiteral("SELECT CONCAT(diskpersen, ' ', pajakpersen) FROM beli");
    // The database keeps four decimals for both percentages.
    QCOMPARE(SqlValue(m_db.db(), stored), QStringLiteral("2.5000 11.2500"));
    TfrmBeliBarang form;
    form.LoadBeli(nofaktur);
    form.show();
    QApplication::setActiveWindow(&form);
    // Reopened amounts are shown with two decimals and a comma.
    QCOMPARE(form.edtDiskPersen->text(), QStringLiteral("2,50"));
    QCOMPARE(form.edtPersenPajak->text(), QStringLiteral("11,25"));
    // What a save of the reopened purchase writes back.
    QCOMPARE(form.record().diskpersen.toSql(), QStringLiteral("2.5"));
    QCOMPARE(form.record().pajakpersen.toSql(), QStringLiteral("11.25"));
}

// Builds a one-line purchase at a fixed date inside the range the list tests show; the due date
// equals the date, and the ids all point at the seeded rows.
TPembelian purchaseOf(const QString &kode, const QString &qty, int supplier = 1)
{
    TPembelian d;
    d.tanggal = QDate(2026, 3, 2);
    d.jatuhtempo = d.tanggal;
    d.idsupplier = supplier;
    d.idkaryawan = 1;
    d.idgudang = 1;
    d.idtermin = 1;
    d.iduser = 1;
    // BarisBarangBeli fills the line from the item; only the quantity is set here.
    TBarisBeli b = BarisBarangBeli(kode);
    b.qty = TDecimal::fromString(qty);
    d.baris.append(b);
    return d;
}

void TestBeliWindows::listTogglesAndRefuses()
{
    // This purchase's GULA is later sold, so its unposting must be refused.
    const QString dipakai = SimpanBeli(purchaseOf(QStringLiteral("GULA"), QStringLiteral("10")), {}, con());
    TPembelian dua = purchaseOf(QStringLiteral("TEH"), QStringLiteral("24"));
    // The second purchase's lines are TEH 24 and GULA 2, with a supplier note number.
    dua.baris.append(BarisBarangBeli(QStringLiteral("GULA")));
    dua.baris.last().qty = 2;
    dua.nonota = QStringLiteral("INV/0392");
    const QString bebas = SimpanBeli(dua, {}, con());
    // Line numbers with gaps, as deleted lines leave them.
    m_db.exec(QStringLiteral("UPDATE belidetail SET nourut=nourut*5 WHERE nofaktur=") + QuoteSQL(bebas));
    // A sale of one GULA draws on stock from the first purchase.
    StockDocs(con()).sale(QDate(2026, 3, 3), 1, {StockDocs::Line{"GULA", "1", "16000"}});

    TfrmDataBeli list;
    list.resize(1366, 700);
    list.SetPeriod({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    // FilterExecute loads the list for the period set above.
    list.FilterExecute();
    list.show();
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    // Moving to the second purchase loads its two lines into qryDtl.
    QVERIFY(list.qryDaftar->locate(QStringLiteral("nofaktur"), bebas));
    QCOMPARE(list.qryDtl->recordCount(), 2);
    // The lines numbered in entry order, counted and summed below.
    TArDBGrid &lines = *list.dbgDetail;
    QCOMPARE(lines.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No."));
    // The No. column reads 1 and 2 for the first two rows, whatever nourut holds.
    QCOMPARE(lines.model()->index(0, 0).data().toString() + lines.model()->index(1, 0).data().toString(),
             QStringLiteral("12"));
    QCOMPARE(lines.model()->index(0, lines.columnOfField(QStringLiteral("namabarang"))).data().toString(),
             QStringLiteral("Teh Celup isi 25"));
    // The footer is refreshed before it is read.
    lines.updateFooter();
    QStringList footer;
    // Footer for the code column is a count; price and subtotal are sums: 3,500 + 14,000 = 17,500
    // and 24 x 3,500 + 2 x 14,000 = 112,000.
    for (const char *f : {"kode", "hargabeli", "subtotalDetail"})
        footer << lines.footerText(lines.columnOfField(QLatin1String(f)));
    // 24 x 3,500 + 2 x 14,000
    QCOMPARE(footer, (QStringList{"2", "17.500,00", "112.000,00"}));
    // A posted purchase offers "Unposting", and editing stays off until it is unposted.
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    QVERIFY(!list._Edit->isEnabled());
    QVERIFY(SaveShot(&list, QStringLiteral("data-beli.png")));

    // Each call writes a PDF only when KALVONTE_SHOTS is set.
    printout(QStringLiteral("DataPembelianBarang"), list.filter());
    printout(QStringLiteral("DataPembelianKhusus"), list.filter());
    printout(QStringLiteral("LapPembelianBarangDetail"), list.filter());
    printout(QStringLiteral("LapPembelianKhususDetail"), list.filter());

    // The purchase a sale took from: refused, nothing changed.
    QVERIFY(list.qryDaftar->locate(QStringLiteral("nofaktur"), dipakai));
    // RunGuarded wraps the list action; the refusal reaches the prompter.
    RunGuarded(&list, [&] { list.PostingExecute(); });
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting"));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT posting FROM beli WHERE nofaktur=") + QuoteSQL(dipakai)),
             QStringLiteral("1"));

    QVERIFY(list.qryDaftar->locate(QStringLiteral("nofaktur"), bebas));
    // The purchase no sale touched is unposted.
    RunGuarded(&list, [&] { list.PostingExecute(); });
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT posting FROM beli WHERE nofaktur=") + QuoteSQL(bebas)),
             QStringLiteral("0"));
    // The cursor stays on the same purchase after the refresh, and the button then offers posting
    // with edit and delete enabled.
    QCOMPARE(list.qryDaftar->asString(u"nofaktur"), bebas);
    QCOMPARE(list._Posting->text(), QStringLiteral("&Posting"));
    QVERIFY(list._Edit->isEnabled());
    QVERIFY(list._Delete->isEnabled());

    // Delete asks first; the unposted purchase is gone with its lines.
    m_prompter->answer(true);
    RunGuarded(&list, [&] { list.HapusExecute(); });
    // Only the purchase used by the sale remains in the list.
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM belidetail WHERE nofaktur=") + QuoteSQL(bebas)),
             QStringLiteral("0"));
}

void TestBeliWindows::listWithoutAmountsForRestrictedUsers()
{
    // One purchase is enough to fill both grids for the checks below.
    SimpanBeli(purchaseOf(QStringLiteral("GULA"), QStringLiteral("10")), {}, con());
    // Index 21 is menu 22 in init's menu minus one indexing: without it, the amount columns of
    // both grids are hidden while the invoice number stays.
    CurrentUser.hakakses[21] = 0;
    TfrmDataBeli list;
    list.SetPeriod({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    list.FilterExecute();
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    for (const char *f : {"disktotal", "tempo", "tunai", "total", "pembayaran"})
        QVERIFY2(list.dbgDaftar->isColumnHidden(list.dbgDaftar->columnOfField(QLatin1String(f))), f);
    QVERIFY(!list.dbgDaftar->isColumnHidden(list.dbgDaftar->columnOfField(QStringLiteral("nofaktur"))));
    for (const char *f : {"hargabeli", "diskpersen", "disknilai", "diskabc", "subtotalDetail"})
        QVERIFY2(list.dbgDetail->isColumnHidden(list.dbgDetail->columnOfField(QLatin1String(f))), f);
}

// The invoice picker lists purchases of every date without those with a
// trade-in line, filtered by its keyword; cancelling returns no number.
void TestBeliWindows::pickerSkipsTradeIns()
{
    // An older purchase outside the list's usual month, which the picker must still show.
    TPembelian lama = purchaseOf(QStringLiteral("GULA"), QStringLiteral("1"));
    lama.tanggal = QDate(2024, 5, 6);
    lama.nonota = QStringLiteral("LAMA-1");
    const QString dulu = SimpanBeli(lama, {}, con());
    TPembelian tt = purchaseOf(QStringLiteral("TEH"), QStringLiteral("1"));
    tt.nonota = QStringLiteral("LAMA-2");
    const QString tukar = SimpanBeli(tt, {}, con());
    // Marking every line of the second purchase with status 'TT' makes it a trade-in purchase, so
    // the picker leaves it out.
    m_db.exec(QStringLiteral("UPDATE belidetail SET status='TT' WHERE nofaktur=") + QuoteSQL(tukar));
    QStringList seen;
    bool accept = true;
    // The runner reads each invoice number the picker lists, then accepts or rejects as accept
    // says.
    SetModalRunner([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmDataBeli *>(dialog);
        for (int r = 0; list && r < list->qryDaftar->recordCount(); ++r)
            seen.append(list->qryDaftar->value(r, list->qryDaftar->fieldIndex(u"nofaktur")).toString());
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        return dialog->result();
    });
    TDataBeli hasil;
    // The keyword "lama" matches the note numbers "LAMA-1" and "LAMA-2" regardless of case; only
    // the first is listed, because the second has a trade-in line.
    QVERIFY(CariBeli(QStringLiteral("lama"), QString(), QString(), hasil));
    QCOMPARE(seen, QStringList{dulu});
    QCOMPARE(hasil.nofaktur, dulu);
    QCOMPARE(hasil.nonota, QStringLiteral("LAMA-1"));
    QCOMPARE(hasil.tanggal, QDate(2024, 5, 6));
    // One GULA at 14,000.
    QCOMPARE(hasil.total.toSql(), QStringLiteral("14000"));
    accept = false;
    // A rejected picker returns false and clears the result's invoice number.
    QVERIFY(!CariBeli(QString(), QString(), QString(), hasil));
    QVERIFY(hasil.nofaktur.isEmpty());
    SetModalRunner({});
}

void TestBeliWindows::enterWalksTheLine_data()
{
    using F = TfrmBeliBarang;
    QTest::addColumn<bool>("khusus");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // For example, 100 + colSatuan is row 1 in the unit column, and a bare colKode is row 0, the
    // new-line row.
    QTest::addColumn<QList<int>>("path"); // row * 100 + column after each Enter
    // Two lines: TEH (row 1, the newest) over GULA (row 2).
    QTest::newRow("full: through the line to the one below")
        << false << 1 << int(F::colQty)
        << QList<int>{100 + F::colSatuan,    100 + F::colHargaBeli,       100 + F::colDiskPersen,
                      100 + F::colDiskNominal, 100 + F::colDiskNilai,     100 + F::colDiskABCNominal,
                      100 + F::colDiskTotal, 200 + F::colKode,            200 + F::colQty};
    // From the bottom line's last amount, Enter goes to the code of the new-line row 0.
    QTest::newRow("full: the last line to the new line") << false << 2 << int(F::colDiskTotal) << QList<int>{F::colKode};
    QTest::newRow("full: a later column to its line's code")
        << false << 1 << int(F::colMemo) << QList<int>{100 + F::colKode, 100 + F::colQty};
    QTest::newRow("full: (a+b+c) to its line's code") << false << 1 << int(F::colDiskABC) << QList<int>{100 + F::colKode};
    // In the restricted window the hidden amount columns are skipped, so Enter goes from unit
    // straight to the next line's code.
    QTest::newRow("restricted: past the hidden amounts")
        << true << 1 << int(F::colQty) << QList<int>{100 + F::colSatuan, 200 + F::colKode};
}

// Enter walks a line's columns by position, then to the code of the line
// below; an empty code opens the item picker.
void TestBeliWindows::enterWalksTheLine()
{
    QFETCH(bool, khusus);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QList<int>, path);
    // Both windows are handled through the base type; only the restricted row builds
    // TfrmBeliKhusus.
    std::unique_ptr<TfrmBeliBarang> owner = khusus ? std::make_unique<TfrmBeliKhusus>()
                                                   : std::make_unique<TfrmBeliBarang>();
    TfrmBeliBarang &form = *owner;
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("GULA")));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("TEH")));
    QCOMPARE(QApplication::focusWidget(), form.dbgTemp);
    // Typing a code leaves the cursor on the new line's quantity, row 1.
    QCOMPARE(form.dbgTemp->currentRow() * 100 + form.dbgTemp->currentColumn(), 100 + int(TfrmBeliBarang::colQty));
    ClickCell(form.dbgTemp, row, column);
    QList<int> visited;
    for (int i = 0; i < path.size(); ++i) {
        QVERIFY(PressEnter());
        visited.append(form.dbgTemp->currentRow() * 100 + form.dbgTemp->currentColumn());
    }
    QCOMPARE(visited, path);
    // Walking with Enter changes no values: both lines remain.
    QCOMPARE(form.record().baris.size(), 2);
    // The deletion part only runs for the full window's quantity rows.
    if (khusus || column != int(TfrmBeliBarang::colQty))
        return;
    // Delete removes the current line.
    for (int i = 0; i < 2; ++i) {
        // Row 1 is always the current top line, so two deletes remove TEH and then GULA.
        ClickCell(form.dbgTemp, 1, TfrmBeliBarang::colNama);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    }
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    QCOMPARE(form.edtTotal->text(), QStringLiteral("0,00"));
    // Enter on the empty code opens the item picker; cancelling it adds no line.
    int pickers = 0;
    // The runner counts every dialog and cancels it.
    SetModalRunner([&](QDialog *dialog) {
        ++pickers;
        dialog->reject();
        return dialog->result();
    });
    ClickCell(form.dbgTemp, 0, TfrmBeliBarang::colKode);
    // Enter on the empty code of row 0 opens exactly one picker, and the cancel adds no line.
    QVERIFY(PressEnter());
    SetModalRunner({});
    QCOMPARE(pickers, 1);
    QCOMPARE(form.dbgTemp->rowCount(), 1);
}

void TestBeliWindows::headerPickersOpenOnTheirText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("keyword");
    QTest::newRow("supplier") << "btnCariSupplier" << "Sumber Rejeki";
    QTest::newRow("employee") << "btnCariKaryawan" << "Sari";
    QTest::newRow("warehouse") << "btnCariPenyimpanan" << "Etalase";
    QTest::newRow("term") << "btnCariTermin" << "Kredit 3 Hari";
}

// Each header picker opened again starts on the name its box shows.
void TestBeliWindows::headerPickersOpenOnTheirText()
{
    QFETCH(QString, button);
    QFETCH(QString, keyword);
    TfrmBeliBarang form;
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The button is found by its object name from the data row.
    auto *tombol = form.findChild<QPushButton *>(button);
    QVERIFY(tombol);
    QVERIFY(PickWithButton(tombol, keyword));
    // The header box is taken to be the first line edit under the button's parent.
    const QLineEdit *box = tombol->parentWidget()->findChild<QLineEdit *>();
    QVERIFY(box);
    const QString shown = box->text();
    QVERIFY2(shown.contains(keyword), qPrintable(shown));
    QString opened;
    // The runner records the keyword the picker opened with, cancels it and gives the focus back
    // to the entry window.
    SetModalRunner([&](QDialog *dialog) {
        if (auto *picker = qobject_cast<TfrmData *>(dialog))
            opened = picker->edtKeyword->text();
        dialog->reject();
        QApplication::setActiveWindow(&form);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(tombol, Qt::LeftButton);
    SetModalRunner({});
    QCOMPARE(opened, shown);
    // Cancelling the second pick leaves the header text unchanged.
    QCOMPARE(box->text(), shown);
}

// Space on a line's status makes it a bonus and back; Ctrl+Enter goes one
// row down in the same column and stops at the last.
void TestBeliWindows::spaceTogglesBonusCtrlEnterMovesDown()
{
    TfrmBeliBarang form;
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmBeliBarang::colKode, QStringLiteral("GULA")));
    ClickCell(form.dbgTemp, 1, TfrmBeliBarang::colStatus);
    QStringList shown;
    for (int i = 0; i < 2; ++i) {
        // The first Space sets the status to "Bonus" and the second sets it back to "-", with the
        // grid and the record agreeing each time.
        QVERIFY(PressKey(Qt::Key_Space));
        QCOMPARE(QApplication::focusWidget(), form.dbgTemp);
        QCOMPARE(form.dbgTemp->currentRow(), 1);
        shown << form.dbgTemp->item(1, TfrmBeliBarang::colStatus)->text() << form.record().baris.at(0).status;
    }
    QCOMPARE(shown, (QStringList{"Bonus", "Bonus", "-", "-"}));
    // Starting on the new-line row 0: with only one line, the first Ctrl+Enter goes to row 1 and
    // the second stays there.
    ClickCell(form.dbgTemp, 0, TfrmBeliBarang::colStatus);
    QList<int> rows;
    for (int i = 0; i < 2; ++i) {
        QVERIFY(PressKey(Qt::Key_Return, Qt::ControlModifier));
        rows << form.dbgTemp->currentRow() << form.dbgTemp->currentColumn();
    }
    QCOMPARE(rows, (QList<int>{1, TfrmBeliBarang::colStatus, 1, TfrmBeliBarang::colStatus}));
}

bool TestBeliWindows::showMarch(TfrmDataBeli &list)
{
    list.resize(1366, 768);
    list.SetPeriod({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    list.FilterExecute();
    list.show();
    // Returns whether the window got on screen, so callers can wrap it in QVERIFY.
    return QTest::qWaitForWindowExposed(&list);
}

// The list opened empty, then a purchase saved with a long supplier name and
// a big total: after the refresh that follows a save both show whole at
// 1366x768, within the grid's width.
void TestBeliWindows::listWidthsFollowASave()
{
    TfrmDataBeli list;
    // Opened before any purchase exists, so the column widths start from an empty list.
    QVERIFY(showMarch(list));
    QCOMPARE(list.qryDaftar->recordCount(), 0);

    const QString supplier = QStringLiteral("PT Sumber Rejeki Makmur Sentosa Abadi Jaya");
    // The UPDATE has no WHERE; it renames the one seeded supplier.
    m_db.exec(QStringLiteral("UPDATE supplier SET nama='%1'").arg(supplier));
    // 2,500 x 14,000 = 35,000,000, a long total for the column.
    SimpanBeli(purchaseOf(QStringLiteral("GULA"), QStringLiteral("2500")), {}, con());
    list.FilterExecute();
    // processEvents lets the grid finish laying out before the widths are read.
    QCoreApplication::processEvents();
    QCOMPARE(list.qryDaftar->recordCount(), 1);

    TArDBGrid &grid = *list.dbgDaftar;
    // The margin of focus frame plus one pixel on each side is added to the text width the column
    // must hold.
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    for (const char *field : {"namasupplier", "total", "nofaktur"}) {
        const int column = grid.columnOfField(QLatin1String(field));
        const QString text = grid.model()->index(0, column).data().toString();
        QVERIFY2(grid.columnWidth(column) >= grid.fontMetrics().horizontalAdvance(text) + margin, field);
        // Each checked column must also end inside the viewport, so nothing is cut off at the
        // right edge.
        QVERIFY2(grid.columnViewportPosition(column) + grid.columnWidth(column) <= grid.viewport()->width(), field);
    }
    QCOMPARE(grid.model()->index(0, grid.columnOfField(QStringLiteral("total"))).data().toString(),
             QStringLiteral("35.000.000,00"));
    // A maximum of 0 means no horizontal scrolling is needed.
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
    QVERIFY(SaveShot(&list, QStringLiteral("data-beli-lebar.png")));
}

// "Cetak" of the list prints the purchases' lines of the range on the
// shipped layout; a list whose purchases have no lines to print says so.
void TestBeliWindows::cetakPrintsTheListReport()
{
    // Report layouts are looked up under the source report directory.
    SetAppPaths(QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/.."));
    TFormServices services = FormServices();
    // The list's "Cetak" then builds its report through CreateEngineListReport.
    services.CreateListReport = CreateEngineListReport;
    SetFormServices(services);
    // recorded collects each preview the report shows; previews refers into it.
    TRecordedPreviews recorded;
    const QList<TRenderedReport> &previews = recorded.previews;
    const QString nofaktur = SimpanBeli(purchaseOf(QStringLiteral("GULA"), QStringLiteral("12")), {}, con());

    TfrmDataBeli list;
    QVERIFY(showMarch(list));
    QVERIFY(list.btnOptCetak->isEnabled());
    QTest::mouseClick(list.btnOptCetak, Qt::LeftButton);
    QCOMPARE(previews.size(), 1);
    // The first page's text must hold the invoice number, supplier, item and report title.
    const QString text = pageText(previews.first().pages.first());
    for (const QString &expected : {nofaktur, QStringLiteral("CV Sumber Rejeki"), QStringLiteral("Gula Pasir 1 kg"),
                                    QStringLiteral("DATA PEMBELIAN BARANG")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    QCOMPARE(m_prompter->texts(), QStringList());

    // A purchase without lines: the list has a row, the report none.
    m_db.exec(QStringLiteral("DELETE FROM belidetail"));
    QTest::mouseClick(list.btnOptCetak, Qt::LeftButton);
    // No second preview; the user is told nothing was found instead.
    QCOMPARE(previews.size(), 1);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Data tidak ditemukan"));
}

namespace {
// Records the layouts opened in the designer.
class TDesignView final : public TArReportView
{
public:
    // Static because the view factory creates a new view for each report; the list is cleared in
    // the test before use.
    static inline QStringList designed;
    void showPreview(const TRenderedReport &, QObject *, const std::function<void()> &) override {}
    void print(const TRenderedReport &) override {}
    // Only the layout's file name is kept, so the check does not depend on the directory.
    void design(const QString &fileName, const TReportData &, const QString &) override
    {
        designed.append(QFileInfo(fileName).fileName());
    }
    bool isPreviewOpen() const override { return false; }
    void closePreview() override {}
    void resizePreview() override {}
    void scrollPreview(int, bool, bool) override {}
};
} // namespace

// "Cetak Nota" prints the current purchase's receipt (access on menu 22
// only); the layout chooser opens the receipt's, the list report's or the
// detail report's layout.
void TestBeliWindows::listReprintsAndOpensLayouts()
{
    SetAppPaths(QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/.."));
    QStringList printed;
    QString failure;
    TFormServices services = FormServices();
    services.CreateListReport = CreateEngineListReport;
    // The receipt printer is replaced by a stub that throws EArError while failure is set, and
    // otherwise records the kind, the number and whether it was designed or previewed.
    services.PrintNota = [&](int kind, const QVariant &number, NShowReport mode, const QString &) {
        if (!failure.isEmpty())
            throw EArError(failure);
        printed.append(QStringLiteral("%1 %2 %3").arg(kind).arg(number.toString()).arg(mode == srDesign ? "design" : "preview"));
    };
    SetFormServices(services);
    TDesignView::designed.clear();
    // Each report gets a TDesignView, so opening a layout records its name instead of showing a
    // designer.
    SetReportViewFactory([](TArReport &) { return std::make_unique<TDesignView>(); });
    // The guard puts the default factory back on every exit from this function, including an early
    // return from a failed check.
    const auto restore = qScopeGuard([] { SetReportViewFactory({}); });
    const QString nofaktur = SimpanBeli(purchaseOf(QStringLiteral("GULA"), QStringLiteral("12")), {}, con());
    {
        TfrmDataBeli list;
        QVERIFY(showMarch(list));
        QVERIFY(list.btnOptReprint->isVisible());
        QVERIFY(list.btnOptReprint->isEnabled());
        QTest::mouseClick(list.btnOptReprint, Qt::LeftButton);
        // Kind 2 with the current purchase's number, as a preview.
        QCOMPARE(printed, QStringList{QStringLiteral("2 ") + nofaktur + QStringLiteral(" preview")});
        failure = QStringLiteral("printer mati");
        QTest::mouseClick(list.btnOptReprint, Qt::LeftButton);
        // A thrown error is shown with "Tidak bisa mencetak nota" and the error's text, on a
        // second line.
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : printer mati"));
        failure.clear();
        printed.clear();

        QVERIFY(list.btnLayout->isVisible());
        QCOMPARE(list.cbxLayout->count(), 3);
        // Clicking the layout button on each of the three entries in turn: the receipt's goes
        // through PrintNota in design mode, and the two report layouts go through the view's
        // design.
        for (int i = 0; i < list.cbxLayout->count(); ++i) {
            list.cbxLayout->setCurrentIndex(i);
            QTest::mouseClick(list.btnLayout, Qt::LeftButton);
        }
        QCOMPARE(printed, QStringList{QStringLiteral("2 ") + nofaktur + QStringLiteral(" design")});
        QCOMPARE(TDesignView::designed,
                 (QStringList{QStringLiteral("DataPembelianBarang.fr3"), QStringLiteral("LapPembelianBarangDetail.Fr3")}));
        QVERIFY(SaveShot(&list, QStringLiteral("data-beli-layout.png")));
    }

    // Without access on menu 22: no receipt layout, and the receipt is refused.
    CurrentUser.hakakses[22 - 1] = 0;
    printed.clear();
    m_prompter->clear();
    TfrmDataBeli list;
    QVERIFY(showMarch(list));
    // Only the two report layouts remain, the first entry being the "Layout Cetak" prompt text.
    QCOMPARE(list.cbxLayout->count(), 2);
    QCOMPARE(list.cbxLayout->itemText(0), QStringLiteral("Layout Cetak"));
    QTest::mouseClick(list.btnOptReprint, Qt::LeftButton);
    // The receipt is refused with the access message, and the stub is never called.
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Anda tidak diperkenankan mengakses menu ini")});
    QCOMPARE(printed, QStringList());
}

// The payables picker: the amounts give way to what is still owed.
void TestBeliWindows::debtPickerShowsWhatIsOwed()
{
    // Two GULA make a total of 28,000.
    const QString nofaktur = SimpanBeli(purchaseOf(QStringLiteral("GULA"), QStringLiteral("2")), {}, con());
    // Wraps the list's SQL with a fixed paid amount of 10,000 and the remainder, 28,000 - 10,000 =
    // 18,000.
    const QString sql = QStringLiteral("SELECT x.*, 10000 totalygdibayarkan, x.total-10000 sisaHutang FROM (")
                        + DataBeliSemuaSQL() + QStringLiteral(") x");
    QStringList shown;
    QString owed;
    SetModalRunner([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmDataBeli *>(dialog);
        if (!list)
            return int(QDialog::Rejected);
        // Collects the titles of the visible columns of the picker's grid.
        for (int c = 0; c < list->dbgDaftar->model()->columnCount(); ++c)
            if (!list->dbgDaftar->isColumnHidden(c))
                shown.append(GridColumnTitle(list->dbgDaftar, c));
        owed = list->dbgDaftar->model()->index(0, list->dbgDaftar->columnOfField(QStringLiteral("sisaHutang"))).data().toString();
        dialog->accept();
        return dialog->result();
    });
    TDataBeli hasil;
    // The third argument selects the payables layout, in which "Sisa Hutang" shows and "Total" is
    // hidden.
    QVERIFY(CariBeli(QString(), sql, QStringLiteral("PembayaranHutang"), hasil));
    SetModalRunner({});
    QCOMPARE(hasil.nofaktur, nofaktur);
    QCOMPARE(hasil.totalygdibayarkan.toSql(), QStringLiteral("10000"));
    QCOMPARE(hasil.sisaHutang.toSql(), QStringLiteral("18000"));
    QVERIFY2(shown.contains(QStringLiteral("Sisa Hutang")), qPrintable(shown.join(u',')));
    QVERIFY2(!shown.contains(QStringLiteral("Total")), qPrintable(shown.join(u',')));
    QCOMPARE(owed, QStringLiteral("18.000,00"));
}

void TestBeliWindows::closingAsksAboutTypedLines_data()
{
    QTest::addColumn<bool>("khusus");
    QTest::addColumn<bool>("line");         // GULA typed as a new line, its quantity 10
    QTest::addColumn<bool>("header");       // supplier, place and term chosen
    // -1 means the close question must not appear.
    QTest::addColumn<int>("answer");        // to the close question; -1: none expected
    QTest::addColumn<QStringList>("shown"); // the messages from Esc on
    QTest::addColumn<bool>("stays");

    const QString ask = QStringLiteral("Simpan perubahan data?");
    // An untouched window closes on Esc without asking.
    QTest::newRow("untouched") << false << false << false << -1 << QStringList{} << false;
    QTest::newRow("restricted untouched") << true << false << false << -1 << QStringList{} << false;
    QTest::newRow("Cancel keeps the lines") << false << true << false << int(chCancel) << QStringList{ask} << true;
    // Yes with no supplier: the save is refused and the window stays.
    QTest::newRow("Yes, refused: stays") << false << true << false << int(chYes)
                                         << QStringList{ask, "Supplier harus diisi"} << true;
    QTest::newRow("Yes saves") << false << true << true << int(chYes) << QStringList{ask, "Data telah disimpan."}
                               << false;
    QTest::newRow("restricted Yes saves") << true << true << true << int(chYes)
                                          << QStringList{ask, "Data telah disimpan."} << false;
    // No closes without saving.
    QTest::newRow("restricted No") << true << true << true << int(chNo) << QStringList{ask} << false;
}

// One stray Esc does not throw a typed purchase away: the window asks, and
// Yes saves through its own save before closing.
void TestBeliWindows::closingAsksAboutTypedLines()
{
    QFETCH(bool, khusus);
    QFETCH(bool, line);
    QFETCH(bool, header);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, stays);
    // The restricted row builds TfrmBeliKhusus; both are owned through the base type.
    std::unique_ptr<TfrmBeliBarang> form(khusus ? new TfrmBeliKhusus : new TfrmBeliBarang);
    int refreshed = 0;
    form->_OnAfterSaved->setOnExecute([&] { ++refreshed; });
    form->_OnClearForm->execute();
    form->resize(1366, 700);
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTableWidget *grid = form->dbgTemp;
    if (line) {
        ClickCell(grid, 0, TfrmBeliBarang::colKode);
        TypeKeys(QStringLiteral("GULA"));
        // Tab after the code adds the line, which takes row 1 above the new-line row.
        PressKey(Qt::Key_Tab);
        QCOMPARE(grid->rowCount(), 2);
        ClickCell(grid, 1, TfrmBeliBarang::colQty);
        TypeKeys(QStringLiteral("10"));
        PressKey(Qt::Key_Tab);
        // The quantity is shown with two decimals.
        QCOMPARE(grid->item(1, TfrmBeliBarang::colQty)->text(), QStringLiteral("10,00"));
    }
    if (header)
        QVERIFY(fill(*form));
    // PressEscape answers the close question with answer and returns every message from Esc on.
    QCOMPARE(PressEscape(*m_prompter, answer), shown);
    QCOMPARE(form->isVisible(), stays);
    const bool saved = shown.contains(QStringLiteral("Data telah disimpan."));
    // The after-save hook runs once exactly when the save confirmation appeared.
    QCOMPARE(refreshed, saved ? 1 : 0);
    // A saved close leaves one header joined to one line; any other outcome leaves none.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT b.idsupplier, d.kodebarang, CAST(d.qty AS SIGNED) FROM beli b "
                                               "JOIN belidetail d ON d.nofaktur=b.nofaktur")),
             saved ? QStringList{"1|GULA|10"} : QStringList{});
    // When the window stays, the typed line is still there.
    if (stays)
        QCOMPARE(grid->item(1, TfrmBeliBarang::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
}

void TestBeliWindows::typedCodeFindsTheLine_data()
{
    QTest::addColumn<QString>("typed");
    // Lower case must still find GULA through its displayed code.
    QTest::newRow("the shown code, other case") << "gl-01";
    // Trailing blanks must be ignored.
    QTest::newRow("the shown code, trailing blanks") << "GL-01  ";
    QTest::newRow("the key") << "GULA";
    QTest::newRow("the barcode") << "8991001";
}

// A code typed into the new-line row, as the item window shows it, by key
// or by barcode, finds the item; the quantity typed next is the line's.
void TestBeliWindows::typedCodeFindsTheLine()
{
    QFETCH(QString, typed);
    // GULA gets a code different from its key and a barcode, so each way of typing can be told
    // apart.
    m_db.exec(QStringLiteral("UPDATE barang SET kode='GL-01', Barcode='8991001' WHERE kodebarang='GULA'"));
    // Another item's barcode equal to the code: the code wins.
    m_db.exec(QStringLiteral("UPDATE barang SET Barcode='GL-01' WHERE kodebarang='TEH'"));
    TfrmBeliBarang form;
    form._OnClearForm->execute();
    QVERIFY(fill(form));
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // TypeCode types into the new-line row's code cell; no message may appear for any spelling.
    TypeCode(form.dbgTemp, 0, TfrmBeliBarang::colKode, typed);
    QCOMPARE(m_prompter->texts(), QStringList());
    QCOMPARE(form.dbgTemp->rowCount(), 2);
    // Every spelling shows the item's displayed code, not the text typed.
    QCOMPARE(form.dbgTemp->item(1, TfrmBeliBarang::colKode)->text(), QStringLiteral("GL-01"));
    QCOMPARE(form.dbgTemp->item(1, TfrmBeliBarang::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
    QCOMPARE(QApplication::focusWidget(), form.dbgTemp);
    QCOMPARE(form.dbgTemp->currentRow(), 1);
    QCOMPARE(form.dbgTemp->currentColumn(), int(TfrmBeliBarang::colQty));
    // The quantity typed next goes into the new line's quantity cell.
    TypeCode(form.dbgTemp, 1, TfrmBeliBarang::colQty, QStringLiteral("3"));
    // The header was filled before showing, so Ctrl+S on the grid saves.
    QTest::keyClick(form.dbgTemp, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data telah disimpan.")});
    // The line is stored by its key GULA with quantity 3, whichever spelling found it.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',kodebarang,CAST(qty AS SIGNED)) FROM belidetail")),
             QStringList{QStringLiteral("GULA|3")});
}

// QTEST_MAIN builds the QApplication the windows need and runs every private slot in declaration
// order.
QTEST_MAIN(TestBeliWindows)
#include "tst_beliwindows.moc"
