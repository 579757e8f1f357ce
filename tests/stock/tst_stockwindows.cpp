/*
 * Drives the stock adjustment entry, its consignment variant, the two adjustment lists and the
 * stock card by keyboard and mouse against a scratch retail database. Each test checks what the
 * windows show, what the RecordingPrompter records and which rows reach stoktaking,
 * stoktaking_detail and stokakhir. initTestCase opens the database once and installs the report
 * views and the rights hook. init rebuilds two items, a 1 March adjustment and a 2 March sale of 2
 * GULA before every test, so each starts from GULA 8 on hand. Tests that swap the global item
 * picker or modal runner put the previous one back before their checks.
 */
#include "ArDateEdit.h"
#include "ArEngineListReport.h"
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "DatabaseScripts.h"
#include "CariBarangUnit.h"
#include "DataForm.h"
#include "DataPenyesuaianStokUnit.h"
#include "KartuStokUnit.h"
#include "SortirBarangPanel.h"
#include "PenyesuaianStokUnit.h"
#include "RecordingPrompter.h"
#include "ReportExport.h"
#include "ReportPreview.h"
#include "ReportTestSupport.h"
#include "ReportWidgetView.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The stock windows: keyboard flow of the adjustment entry, what a failed
// save keeps, the stock card's filters and rights. With KALVONTE_SHOTS set,
// each window is saved as a picture in that folder.
class TestStockWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls initTestCase once, and init and cleanup around every test slot, so each test
    // sees the data that init rebuilds rather than what the test before it left.
    void initTestCase();
    void init();
    void cleanup();
    void adjustmentTypedByKeyboard();
    void failedSaveKeepsTheLines();
    void unknownCodeIsRefused();
    void stockCardFiltersAndRights();
    void stockCardDateSurvivesRefresh();
    void stockCardPrintFollowsTheSortPanel();
    void adjustmentListsToggleAndFilter();
    void consignmentEntryOffersOnlyConsignmentItems();
    void closingAsksAboutTypedLines_data();
    void closingAsksAboutTypedLines();
    void openedDocumentAsksOnlyWhenChanged();
    void typedCodeFindsTheLine_data();
    void typedCodeFindsTheLine();
    void pickedPlaceExpiryAndNegativeCount();

private:
    // The connection belongs to m_arDB, so it exists only after initTestCase has opened the
    // database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    std::unique_ptr<TfrmPenyesuaianStok> entry();
    // The stock card shown and active, its range typed and filtered.
    static bool showStockCard(TfrmKartuStok &form, const QDate &from, const QDate &to);

    // The scratch database stays open for the whole run; init only empties and refills its tables.
    ScratchDatabase m_db;
    // The application's database object opened over m_db; the windows and StockDocs reach the data
    // through its connection.
    std::unique_ptr<TArDB> m_arDB;
    // Recreated in init and dropped in cleanup, so each test reads only its own messages; tests
    // queue replies with answer() and read what was shown with texts().
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestStockWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    // An empty string means the open worked; any other text becomes the failure message.
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    ReportPath = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/");
    InstallReportWidgetView();
    InstallEngineListReports();
    // Takes the current services and replaces only the rights check, which forwards each menu and
    // rights query to CheckHakAkses.
    TFormServices services = FormServices();
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
}

void TestStockWindows::init()
{
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "stoktaking_detail", "stoktaking", "jualdetail", "jual", "barang_satuan", "barang"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // The built-in emptying script then clears the remaining data before the fixed rows are
    // inserted.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    // Units 1 and 2 and employee 1 are the ids that the items and CurrentUser refer to; the
    // employee's name is what the entry shows as its clerk.
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari Dewi')"));
    StockDocs docs(con());
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("TEH"), QStringLiteral("3500"));
    // Only two items exist, so the IF names GULA and gives every other row, TEH, the second name.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=IF(kodebarang='GULA','Gula Pasir 1 kg','Teh Celup isi 25')"));
    // After the 1 March adjustment and the 2 March sale of 2, GULA stands at 10 - 2 = 8. The tests
    // below expect TEH at 24 on hand.
    docs.adjustment(QDate(2026, 3, 1), {StockDocs::Line{"GULA", "10"}, StockDocs::Line{"TEH", "2", {}, 2, 1}});
    docs.sale(QDate(2026, 3, 2), 1, {StockDocs::Line{"GULA", "2", "15500"}});
    // Each test starts as user 1 on employee 1 with no menu rights; tests that open guarded
    // windows grant rights in hakakses themselves.
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestStockWindows::cleanup()
{
    // The prompter is dropped and the user reset so nothing recorded or granted carries into the
    // next test.
    m_prompter.reset();
    CurrentUser = TUser();
}

// Shown, the date typed; null when the date could not be typed.
std::unique_ptr<TfrmPenyesuaianStok> TestStockWindows::entry()
{
    // Cleared first so the form starts as a new document. It is shown and made active because the
    // typing helpers send keys to the active window. The date 3 March falls after both base
    // documents.
    auto form = std::make_unique<TfrmPenyesuaianStok>();
    form->_OnClearForm->execute();
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()) || !TypeDate(form->dtpTglPenyesuaian, QDate(2026, 3, 3)))
        return nullptr;
    return form;
}

void TestStockWindows::adjustmentTypedByKeyboard()
{
    // Opens a fresh entry dated 3 March.
    auto form = entry();
    QVERIFY(form);
    QCOMPARE(form->edtKaryawan->text(), QStringLiteral("Sari Dewi"));
    QCOMPARE(form->edtTipe->findText(QStringLiteral("Stok Awal")), 0);
    QCOMPARE(form->edtTipe->count(), 7); // consignment (8) is not offered
    QVERIFY(ChooseInCombo(form->edtTipe, QStringLiteral("Stok Opname")));
    QTableWidget *grid = form->dbgTemp;
    // A code typed in lower case is still found. The name and the on-hand 8 (10 in, 2 sold) fill
    // in, and the cursor moves on to the count column.
    QVERIFY(TypeCell(grid, 0, TfrmPenyesuaianStok::colKode, QStringLiteral("gula")));
    QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
    QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colQtyAda)->text(), QStringLiteral("8"));
    QCOMPARE(grid->currentColumn(), int(TfrmPenyesuaianStok::colQty));
    // A count of 7 against 8 on hand.
    QVERIFY(TypeCell(grid, 0, TfrmPenyesuaianStok::colQty, QStringLiteral("7")));
    QVERIFY(TypeCell(grid, 1, TfrmPenyesuaianStok::colKode, QStringLiteral("TEH")));
    QVERIFY(TypeCell(grid, 1, TfrmPenyesuaianStok::colQty, QStringLiteral("30")));
    // Two filled lines plus the empty row that waits for the next code.
    QCOMPARE(grid->rowCount(), 3);
    // 7 × 14000 + 30 × 3500 = 98000 + 105000 = 203000, shown with a dot as the thousands
    // separator.
    QCOMPARE(form->edtSubTotal->text(), QStringLiteral("203.000"));
    // The picture is written only when KALVONTE_SHOTS is set, but the call must still succeed.
    QVERIFY(SaveShot(form.get(), QStringLiteral("penyesuaian-stok.png")));

    // Ctrl+S on the grid saves, and the only message recorded is the success text.
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Data telah disimpan."));
    const QString nomor = form->savedNumber();
    QVERIFY(!nomor.isEmpty());
    // The Stok Opname choice is stored as idtipe 5, dated as typed.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT tanggal, idtipe FROM stoktaking WHERE nostoktaking='") + nomor
                                    + u'\''),
             QStringList{"2026-03-03|5"});
    // The detail keeps the difference from on hand, GULA 7 - 8 = -1 and TEH 30 - 24 = 6, both at
    // place 1 in unit 1, while stokakhir ends at the counted 7 and 30.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, idgudang, CAST(qty AS SIGNED), idsatuan FROM "
                                               "stoktaking_detail WHERE nostoktaking='") + nomor
                                   + QStringLiteral("' ORDER BY nourut")),
             (QStringList{"GULA|1|-1|1", "TEH|1|6|1"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, CAST(stok AS SIGNED) FROM stokakhir ORDER BY 1")),
             (QStringList{"GULA|7", "TEH|30"}));
    // Cleared for the next document.
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(grid->item(0, TfrmPenyesuaianStok::colKode)->text().isEmpty());

    // Delete removes the line under the cursor.
    QVERIFY(TypeCell(grid, 0, TfrmPenyesuaianStok::colKode, QStringLiteral("TEH")));
    QCOMPARE(grid->rowCount(), 2);
    // Clicking the name column leaves focus on the grid itself, so Delete reaches the grid and
    // removes that line.
    ClickCell(grid, 0, TfrmPenyesuaianStok::colNama);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(PressKey(Qt::Key_Delete));
    QCOMPARE(grid->rowCount(), 1);
}

void TestStockWindows::failedSaveKeepsTheLines()
{
    auto form = entry();
    QVERIFY(form);
    // Takes the second type offered, whatever its text, so that the save gets past the type check.
    QVERIFY(ChooseInCombo(form->edtTipe, form->edtTipe->itemText(1)));
    QVERIFY(TypeCell(form->dbgTemp, 0, TfrmPenyesuaianStok::colKode, QStringLiteral("GULA")));
    QVERIFY(TypeCell(form->dbgTemp, 0, TfrmPenyesuaianStok::colQty, QStringLiteral("12")));
    // The numbering counter is read before the failing save so the test can show that the failure
    // uses up no number.
    const QStringList numbering = SqlRows(m_db.db(), QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=3"));
    // The trigger makes every stock card insert fail with the message 'kartu penuh', so the save
    // fails partway through.
    m_db.exec(QStringLiteral("CREATE TRIGGER stop_kartu BEFORE INSERT ON kartu_stok FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kartu penuh'"));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    // Dropped right after the key press so the second save and later tests are not affected.
    m_db.exec(QStringLiteral("DROP TRIGGER stop_kartu"));
    QVERIFY(m_prompter->texts().join(u'\n').contains(QStringLiteral("kartu penuh")));
    // The failure leaves no saved number, both grid rows, the same counter, and only the base
    // adjustment in stoktaking, so nothing of the attempt remains.
    QVERIFY(form->savedNumber().isEmpty());
    QCOMPARE(form->dbgTemp->rowCount(), 2);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=3")), numbering);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM stoktaking")), QStringList{"1"});
    // The same window saves it afterwards as a new document.
    m_prompter->clear();
    // The same lines saved again go through, and GULA's stock ends at the typed 12.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Data telah disimpan."));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CAST(stok AS SIGNED) FROM stokakhir WHERE kodebarang='GULA'")),
             QStringList{"12"});
}

void TestStockWindows::unknownCodeIsRefused()
{
    auto form = entry();
    QVERIFY(form);
    // An unknown code brings up a message and adds no row.
    QVERIFY(TypeCell(form->dbgTemp, 0, TfrmPenyesuaianStok::colKode, QStringLiteral("KOPI")));
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Barang dengan kode KOPI tidak ditemukan"));
    QCOMPARE(form->dbgTemp->rowCount(), 1);
    // Saving without lines says so and writes nothing.
    m_prompter->clear();
    // A type is chosen so the refusal comes from the empty lines and not from a missing type.
    QVERIFY(ChooseInCombo(form->edtTipe, form->edtTipe->itemText(1)));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Detail data barang belum diisi"));
}

bool TestStockWindows::showStockCard(TfrmKartuStok &form, const QDate &from, const QDate &to)
{
    form.resize(1280, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    // Any failure to activate the window or to type either date returns false so the caller's
    // QVERIFY fails; the Filter click then applies the typed range.
    if (!QTest::qWaitForWindowActive(&form) || !TypeDate(form.dtp1, from) || !TypeDate(form.dtp2, to))
        return false;
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    return true;
}

void TestStockWindows::stockCardFiltersAndRights()
{
    // With no rights granted in init, opening the stock card throws.
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowKartuStok());
    // Grants bits 1 and 16 on entry 18, as the stock card tests need.
    CurrentUser.hakakses[18] = 1 | 16;
    TfrmKartuStok form;
    QVERIFY(showStockCard(form, QDate(2026, 3, 1), QDate(2026, 3, 2)));
    // Both adjustment lines and the sale of the 2nd, which carries a time.
    QCOMPARE(form.qryDaftar->recordCount(), 3);
    // Clicks 8 px from the left at half height, on the box's indicator rather than its text.
    const auto tick = [](QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); };
    tick(form.Sortir->chkJenis);
    // Checking the kind filter starts at its first kind and narrows the list to one row;
    // unchecking it brings back all 3.
    QCOMPARE(form.Sortir->cbxJenis->currentIndex(), 0);
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    tick(form.Sortir->chkJenis);
    QCOMPARE(form.qryDaftar->recordCount(), 3);
    // The "Filter" button lists every row while a box stays checked.
    tick(form.Sortir->chkBarang);
    // Enter in the item field takes the code and filters.
    QVERIFY(TypeInto(form.Sortir->edtBarang, QStringLiteral("TEH")));
    // Enter takes the code and filters at once; focus stays in the field.
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form.Sortir->edtBarang);
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    // The text the field shows for TEH is kept so it can be compared after the refused code.
    const QString teh = form.Sortir->edtBarang->text();
    // An unknown code is refused and the item filter stays.
    m_prompter->clear();
    QVERIFY(TypeInto(form.Sortir->edtBarang, QStringLiteral("KOPI")));
    QVERIFY(PressEnter());
    QCOMPARE(m_prompter->texts(), QStringList{"Barang dengan kode KOPI tidak ditemukan"});
    m_prompter->clear();
    QCOMPARE(QApplication::focusWidget(), form.Sortir->edtBarang);
    // The refused KOPI leaves the chosen code and the shown text as they were, and the list at 1
    // row.
    QCOMPARE(form.Sortir->kodebarang(), QStringLiteral("TEH"));
    QCOMPARE(form.Sortir->edtBarang->text(), teh);
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    // The panel's own filter button keeps the TEH filter, while the window's Filter button lists
    // all 3 rows and leaves the box checked.
    form.Sortir->btnFilterLap->click();
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QCOMPARE(form.qryDaftar->recordCount(), 3);
    QVERIFY(form.Sortir->chkBarang->isChecked());
    // From 2 March only the GULA sale remains. Its opening balance of 10 comes from the 1 March
    // adjustment, before the range.
    QVERIFY(TypeDate(form.dtp1, QDate(2026, 3, 2)));
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    QCOMPARE(TDecimal::fromVariant(form.qryDaftar->value(u"stokawal")).toSql(), QStringLiteral("10"));
    QVERIFY(TypeDate(form.dtp1, QDate(2026, 3, 1)));
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    // The sort panel is left open for the picture.
    QTest::mouseClick(form.Sortir->btnSortir, Qt::LeftButton);
    QVERIFY(form.Sortir->btnSortir->isChecked());
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, QStringLiteral("kartu-stok.png")));
}

// A date shows the same before and after F5, with the Indonesian month.
void TestStockWindows::stockCardDateSurvivesRefresh()
{
    // An extra TEH adjustment under prefix "D" on 12 December, the only document in the December
    // range.
    StockDocs(con(), QStringLiteral("D")).adjustment(QDate(2026, 12, 12), {StockDocs::Line{"TEH", "3"}});
    CurrentUser.hakakses[18] = 1 | 16;
    TfrmKartuStok form;
    QVERIFY(showStockCard(form, QDate(2026, 12, 1), QDate(2026, 12, 31)));
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    // The column is found by field name; -1 would mean the date field is not shown in the grid.
    const int column = form.dbgDaftar->columnOfField(QStringLiteral("tanggalks"));
    QVERIFY(column >= 0);
    const auto shown = [&] { return form.dbgDaftar->model()->index(0, column).data().toString(); };
    QCOMPARE(shown(), QStringLiteral("12 Des 2026"));

    form.dbgDaftar->setFocus();
    // QTRY waits because focus moves through queued events.
    QTRY_COMPARE(QApplication::focusWidget(), form.dbgDaftar);
    // F5 sent to the focused grid refreshes the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    QCOMPARE(shown(), QStringLiteral("12 Des 2026"));
}

// The balances printed under the list follow the sort panel as it stands,
// also after "Filter" listed every row of the range.
void TestStockWindows::stockCardPrintFollowsTheSortPanel()
{
    CurrentUser.hakakses[18] = 1 | 16;
    TfrmKartuStok form;
    QVERIFY(showStockCard(form, QDate(2026, 3, 1), QDate(2026, 3, 2)));
    // Checks the item box the same way as the tick lambda in the other stock card test.
    QTest::mouseClick(form.Sortir->chkBarang, Qt::LeftButton, {}, QPoint(8, form.Sortir->chkBarang->height() / 2));
    QVERIFY(TypeInto(form.Sortir->edtBarang, QStringLiteral("TEH")));
    QVERIFY(PressEnter());
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    // Filter lists all 3 rows again while the panel still holds TEH checked.
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QCOMPARE(form.qryDaftar->recordCount(), 3);

    form.resize(1366, 768);
    form.dbgDaftar->setFocus();
    // Ctrl+P prints into a preview placed inside pnlData; no message may be recorded.
    QVERIFY(PressKey(Qt::Key_P, Qt::ControlModifier));
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    TReportPreview *preview = form.pnlData->findChild<TReportPreview *>();
    QVERIFY(preview);
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("kartu-stok.pdf"));
    // The report is exported to PDF and its text extracted so the printed content can be split and
    // searched.
    QVERIFY(ReportExport::toPdf(preview->report(), pdf));
    const QString text = pdfText(pdf);
    // Text before the balance heading is the list and text after it is the balances; saldo > 0
    // also proves the heading is not at the very start.
    const qsizetype saldo = text.indexOf(QStringLiteral("SALDO PER BARANG DAN GUDANG"));
    QVERIFY2(saldo > 0, qPrintable(text));
    const QString list = text.left(saldo), balances = text.mid(saldo);
    QVERIFY2(list.contains(QStringLiteral("Gula Pasir 1 kg")) && list.contains(QStringLiteral("Teh Celup isi 25")),
             qPrintable(text));
    // The balances name only TEH, following the checked panel rather than the 3 listed rows.
    QVERIFY2(balances.contains(QStringLiteral("Teh Celup isi 25")), qPrintable(text));
    QVERIFY2(!balances.contains(QStringLiteral("Gula")), qPrintable(text));
    // With KALVONTE_SHOTS set, the page is also rendered by pdftoppm at 80 dpi into one PNG in
    // that folder.
    if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/kartu-stok-halaman")});
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, QStringLiteral("kartu-stok-cetak.png")));
}

// The adjustment list leaves consignment documents to their own list; the
// toggle follows the row's flag and says why it refuses.
void TestStockWindows::adjustmentListsToggleAndFilter()
{
    // Without rights, the adjustment list shows the refusal and then throws.
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowDataPenyesuaianStok());
    QCOMPARE(m_prompter->texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    m_prompter->clear();
    // Grants 0x1f on entry 15 for the list windows.
    CurrentUser.hakakses[15] = 0x1f;
    // TEH becomes the only consignment item.
    m_db.exec(QStringLiteral("UPDATE barang SET konsinyasi=(kodebarang='TEH')"));
    TPenyesuaianStok konsinyasi;
    konsinyasi.konsinyasi = true;
    konsinyasi.tanggal = QDate(2026, 3, 2);
    konsinyasi.idkaryawan = 1;
    // A consignment document built in code: one TEH line read for place 2 on 2 March, count 5,
    // saved, with its number kept in titipan.
    konsinyasi.baris.append(*BacaBarangKonsinyasi(QStringLiteral("TEH"), 2, konsinyasi.tanggal, con()));
    konsinyasi.baris[0].qty = TDecimal(5);
    const QString titipan = SimpanPenyesuaian(konsinyasi, {}, con());

    TfrmDataPenyesuaianStok list;
    TfrmDataBarangKonsinyasi consignment;
    // Each list shown and active in turn; F9 in its grid toggles the posting.
    const auto activate = [](TfrmDataPenyesuaianStok *form) {
        QApplication::setActiveWindow(form);
        return QTest::qWaitForWindowActive(form);
    };
    // Clicks the current record's row first so F9 goes to that list's grid and that record.
    const auto toggle = [&activate](TfrmDataPenyesuaianStok *form) {
        QVERIFY(activate(form));
        ClickCell(form->dbgDaftar, form->qryDaftar->recNo(), 0);
        QVERIFY(PressKey(Qt::Key_F9));
    };
    const auto tick = [](QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); };
    // Both windows get the same March range, and each must list exactly one document.
    for (TfrmDataPenyesuaianStok *form : {&list, static_cast<TfrmDataPenyesuaianStok *>(&consignment)}) {
        form->resize(1366, 700);
        form->show();
        QVERIFY(activate(form));
        QVERIFY(TypeDate(form->dtp1, QDate(2026, 3, 1)));
        QVERIFY(TypeDate(form->dtp2, QDate(2026, 3, 31)));
        QTest::mouseClick(form->btnFilter, Qt::LeftButton);
        QCOMPARE(form->qryDaftar->recordCount(), 1);
    }
    // The plain list shows the base adjustment and the consignment list shows the consignment
    // document with type 8, so neither shows the other's.
    QVERIFY(list.qryDaftar->asString(u"nostoktaking") != titipan);
    QCOMPARE(consignment.qryDaftar->asString(u"nostoktaking"), titipan);
    QCOMPARE(consignment.qryDaftar->asInteger(u"idtipe"), 8);
    // The consignment list has no post-all button, and each list's insert action carries its own
    // caption.
    QVERIFY(consignment.btnPostingAll == nullptr);
    QCOMPARE(consignment._Insert->text(), QStringLiteral("STOK"));
    QCOMPARE(list._Insert->text(), QStringLiteral("PEN&YESUAIAN"));
    // The selected base adjustment shows its 2 lines.
    QCOMPARE(list.qryDtl->recordCount(), 2);

    // The adjustment's layer was sold from: refused, still posted.
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    QVERIFY(!list._Edit->isEnabled());
    // F9 is refused because GULA from this adjustment was sold on 2 March, and the row stays
    // posted.
    toggle(&list);
    QCOMPARE(m_prompter->texts().join(u'\n'),
             QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting"));
    QCOMPARE(list.qryDaftar->asInteger(u"posting"), 1);

    // The consignment document goes off and on again.
    toggle(&consignment);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT posting FROM stoktaking WHERE idtipe=8")), QStringList{"0"});
    QCOMPARE(consignment._Posting->text(), QStringLiteral("&Posting"));
    QVERIFY(consignment._Edit->isEnabled());
    QVERIFY(consignment._Delete->isEnabled());
    toggle(&consignment);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT posting FROM stoktaking WHERE idtipe=8")), QStringList{"1"});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CAST(stok AS SIGNED) FROM stokakhir WHERE kodebarang='TEH' "
                                               "AND idgudang=2")),
             QStringList{"5"});

    // The sort panel keeps to the list's kind of document.
    QVERIFY(activate(&list));
    // With the sort panel filtering on TEH, the plain list shows the base adjustment and not the
    // consignment document, although both hold TEH.
    QTest::mouseClick(list.Sortir->btnSortir, Qt::LeftButton);
    tick(list.Sortir->chkBarang);
    QVERIFY(TypeInto(list.Sortir->edtBarang, QStringLiteral("TEH")));
    QVERIFY(PressEnter());
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QVERIFY(list.qryDaftar->asString(u"nostoktaking") != titipan);
    m_prompter->clear();
    // An unknown code is refused here too, and the TEH filter and its one row stay.
    QVERIFY(TypeInto(list.Sortir->edtBarang, QStringLiteral("KOPI")));
    QVERIFY(PressEnter());
    QCOMPARE(m_prompter->texts(), QStringList{"Barang dengan kode KOPI tidak ditemukan"});
    m_prompter->clear();
    QCOMPARE(list.Sortir->kodebarang(), QStringLiteral("TEH"));
    list.Sortir->btnFilterLap->click();
    QCOMPARE(list.qryDaftar->recordCount(), 1);

    // Unchecked and closed before the pictures, then opened again for the picture of the open
    // panel.
    tick(list.Sortir->chkBarang);
    QTest::mouseClick(list.Sortir->btnSortir, Qt::LeftButton);
    QVERIFY(!list.Sortir->btnSortir->isChecked());
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, QStringLiteral("data-penyesuaian-stok.png")));
    QVERIFY(SaveShot(&consignment, QStringLiteral("data-barang-konsinyasi.png")));
    QTest::mouseClick(list.Sortir->btnSortir, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, QStringLiteral("data-penyesuaian-stok-sortir.png")));

    // Delete asks first and takes only an unposted document; "Hapus Data
    // Kosong" removes headers without lines of any kind.
    QVERIFY(!consignment._Delete->isEnabled());
    toggle(&consignment);
    m_prompter->clear();
    m_prompter->answer(true);
    QVERIFY(activate(&consignment));
    ClickCell(consignment.dbgDaftar, consignment.qryDaftar->recNo(), 0);
    // Shift+Delete asks once and, answered yes, empties the list and removes the document's lines.
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Yakin ingin menghapus data?"});
    QCOMPARE(consignment.qryDaftar->recordCount(), 0);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM stoktaking_detail WHERE nostoktaking='") + titipan
                                    + u'\''),
             QStringList{"0"});
    // A posted consignment header with no lines, dated outside every range used here.
    m_db.exec(QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, posting) VALUES "
                             "('KOSONG1','2020-01-01',8,1)"));
    m_prompter->clear();
    m_prompter->answer(true);
    // Answered yes, the button leaves one stoktaking header, the base adjustment, which has lines.
    QTest::mouseClick(list.btnHapusTotal0, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{"Yakin ingin menghapus data penyesuaian tanpa detail?"});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM stoktaking")), QStringList{"1"});
}

// The consignment entry's picker lists consignment items only, a typed code
// of another item is refused, and on hand is the card's balance of its date.
void TestStockWindows::consignmentEntryOffersOnlyConsignmentItems()
{
    // TEH is made the only consignment item.
    m_db.exec(QStringLiteral("UPDATE barang SET konsinyasi=(kodebarang='TEH')"));
    QStringList offered;
    const TPilihBarang before = PilihBarangStok();
    // Replaces the item picker. The substitute runs the search SQL with the extra condition the
    // entry passes, records every code returned, and picks the first. The old picker is kept in
    // before and put back after use.
    SetPilihBarangStok([&](const QString &, const TSqlText &extra) {
        QSqlQuery q = con()->query(CariBarangSQL() + extra);
        while (q.next())
            offered.append(q.value(q.record().indexOf(QStringLiteral("kodebarang"))).toString());
        TDataBarang pilihan;
        pilihan.kodebarang = offered.value(0);
        return pilihan;
    });
    TfrmBarangKonsinyasi form;
    form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(TypeDate(form.dtpTglPenyesuaian, QDate(2026, 2, 28)));
    // The consignment entry hides the type combo.
    QVERIFY(!form.edtTipe->isVisible());
    // Enter on the empty code cell opens the picker.
    ClickCell(form.dbgTemp, 0, TfrmPenyesuaianStok::colKode);
    // Enter on the empty code cell opens the picker; the chosen TEH fills the line and the cursor
    // moves on to the count.
    QVERIFY(PressEnter());
    SetPilihBarangStok(before);
    QCOMPARE(form.dbgTemp->currentColumn(), int(TfrmPenyesuaianStok::colQty));
    offered.removeDuplicates();
    // Duplicates are removed so only which items were offered is compared.
    QCOMPARE(offered, QStringList{"TEH"});
    // Dated 28 February, before any document, so TEH has 0 on hand.
    QCOMPARE(form.dbgTemp->item(0, TfrmPenyesuaianStok::colQtyAda)->text(), QStringLiteral("0"));
    QVERIFY(TypeCell(form.dbgTemp, 1, TfrmPenyesuaianStok::colKode, QStringLiteral("GULA")));
    // GULA is not a consignment item, so the consignment entry refuses it with its own wording.
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Barang konsinyasi dengan kode GULA tidak ditemukan"));

    // Dated after the receipt of the 1st, the card's 24 pieces are on hand.
    form._OnClearForm->execute();
    QVERIFY(TypeDate(form.dtpTglPenyesuaian, QDate(2026, 3, 3)));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmPenyesuaianStok::colKode, QStringLiteral("TEH")));
    // On 3 March TEH has 24 on hand, so a count of 30 saves a line of 30 - 24 = 6 under type 8.
    QCOMPARE(form.dbgTemp->item(0, TfrmPenyesuaianStok::colQtyAda)->text(), QStringLiteral("24"));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmPenyesuaianStok::colQty, QStringLiteral("30")));
    QVERIFY(SaveShot(&form, QStringLiteral("barang-konsinyasi.png")));
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Data telah disimpan."));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT s.idtipe, CAST(d.qty AS SIGNED) FROM stoktaking s JOIN "
                                               "stoktaking_detail d ON d.nostoktaking=s.nostoktaking WHERE s.nostoktaking='")
                                    + form.savedNumber() + u'\''),
             QStringList{"8|6"});
}

void TestStockWindows::closingAsksAboutTypedLines_data()
{
    // Each row picks the entry kind, what is typed, the reply to the close question and the
    // expected messages, visibility and saved documents.
    QTest::addColumn<bool>("konsinyasi");
    QTest::addColumn<QString>("typed");     // into the first line: code, Tab, quantity, Tab
    QTest::addColumn<int>("answer");        // to the close question; -1: none expected
    QTest::addColumn<QStringList>("shown"); // the messages from Esc on
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("saved");         // new documents

    const QString ask = QStringLiteral("Simpan perubahan data?");
    // Nothing typed: Esc closes without a question and saves nothing.
    QTest::newRow("untouched") << false << "" << -1 << QStringList{} << false << 0;
    QTest::newRow("Cancel stays") << false << "GULA|7" << int(chCancel) << QStringList{ask} << true << 0;
    QTest::newRow("No discards") << false << "GULA|7" << int(chNo) << QStringList{ask} << false << 0;
    // The adjustment has no type yet: its save refuses and the window stays.
    QTest::newRow("Yes, refused") << false << "GULA|7" << int(chYes) << QStringList{ask, "Tipe harus diisi"} << true
                                  << 0;
    QTest::newRow("consignment untouched") << true << "" << -1 << QStringList{} << false << 0;
    // A consignment entry needs no type, so yes saves TEH 30 as a line of 6 and the window closes.
    QTest::newRow("consignment Yes saves") << true << "TEH|30" << int(chYes)
                                           << QStringList{ask, "Data telah disimpan."} << false << 1;
    QTest::newRow("consignment No") << true << "TEH|30" << int(chNo) << QStringList{ask} << false << 0;
}

// Esc on an entry holding typed lines asks before anything is thrown away.
void TestStockWindows::closingAsksAboutTypedLines()
{
    QFETCH(bool, konsinyasi);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, stays);
    QFETCH(int, saved);
    m_db.exec(QStringLiteral("UPDATE barang SET konsinyasi=(kodebarang='TEH')"));
    // The document count before the test, so the test can check that only the expected saves added
    // rows.
    const int before = SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM stoktaking")).value(0).toInt();
    // The row picks which form to build; both are held through the adjustment form type.
    std::unique_ptr<TfrmPenyesuaianStok> form(konsinyasi ? new TfrmBarangKonsinyasi : new TfrmPenyesuaianStok);
    form->_OnClearForm->execute();
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTableWidget *grid = form->dbgTemp;
    // Code, Tab, count, Tab. The first Tab adds row 2 and moves to the count column, and the
    // second commits the count.
    if (!typed.isEmpty()) {
        ClickCell(grid, 0, TfrmPenyesuaianStok::colKode);
        TypeKeys(typed.section(u'|', 0, 0));
        PressKey(Qt::Key_Tab);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentColumn(), int(TfrmPenyesuaianStok::colQty));
        TypeKeys(typed.section(u'|', 1));
        PressKey(Qt::Key_Tab);
        QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colQty)->text(), typed.section(u'|', 1));
    }
    // Answers the close question with the row's reply and compares every message shown from Esc
    // on.
    QCOMPARE(PressEscape(*m_prompter, answer), shown);
    QCOMPARE(form->isVisible(), stays);
    // A window that stays open still holds the typed code.
    if (stays)
        QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colKode)->text(), typed.section(u'|', 0, 0));
    // The count grows only by the documents the row expects to be saved.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM stoktaking")).value(0).toInt(), before + saved);
    // The consignment save of 30 keeps 30 - 24 = 6 in its line.
    if (saved)
        QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, CAST(qty AS SIGNED) FROM stoktaking_detail "
                                                   "WHERE nostoktaking='")
                                        + form->savedNumber() + u'\''),
                 QStringList{"TEH|6"});
}

// A document opened from the list counts from what it loaded: read and
// closed, nothing is asked; a changed memo is.
void TestStockWindows::openedDocumentAsksOnlyWhenChanged()
{
    // The lowest numbered document is made unposted with memo 'rak depan' so that it opens
    // editable with known text.
    const QString nomor = SqlValue(m_db.db(), QStringLiteral("SELECT MIN(nostoktaking) FROM stoktaking"));
    m_db.exec(QStringLiteral("UPDATE stoktaking SET posting=0, memo='rak depan' WHERE nostoktaking='") + nomor + u'\'');
    QString typed;
    QStringList shown;
    QString memo;
    // Replaces the dialog's modal run. It clicks the memo, goes to its end, types, and presses
    // Esc, answering Cancel when text was typed and expecting no question otherwise. If the form
    // is still open, it presses Esc again and answers No. It keeps the memo's text and the dialog
    // result.
    SetModalRunner([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmPenyesuaianStok *>(dialog);
        form->show();
        QApplication::setActiveWindow(form);
        if (!QTest::qWaitForWindowActive(form))
            return int(QDialog::Rejected);
        QTest::mouseClick(form->edtMemo, Qt::LeftButton);
        QTest::keyClick(form->edtMemo, Qt::Key_End);
        TypeKeys(typed);
        shown = PressEscape(*m_prompter, typed.isEmpty() ? -1 : int(chCancel));
        if (form->isVisible())
            shown += PressEscape(*m_prompter, chNo);
        memo = form->edtMemo->text();
        return dialog->result();
    });
    // First run types nothing, so nothing is asked and the memo is as loaded.
    ShowPenyesuaianStok(nomor);
    QCOMPARE(memo, QStringLiteral("rak depan"));
    QCOMPARE(shown, QStringList{});

    // Second run appends " kiri": the first Esc is asked and cancelled and the second is asked and
    // discarded, so the stored memo stays unchanged.
    typed = QStringLiteral(" kiri");
    ShowPenyesuaianStok(nomor);
    // The runner is cleared before the checks so a failing check cannot leave it in place.
    SetModalRunner({});
    QCOMPARE(memo, QStringLiteral("rak depan kiri"));
    QCOMPARE(shown, (QStringList{"Simpan perubahan data?", "Simpan perubahan data?"}));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT memo FROM stoktaking WHERE nostoktaking='") + nomor + u'\''),
             QStringLiteral("rak depan"));
}

void TestStockWindows::typedCodeFindsTheLine_data()
{
    QTest::addColumn<bool>("konsinyasi");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // the item's key; empty: refused
    // gl-01 matches the shown code GL-01 regardless of case.
    QTest::newRow("adjustment: the shown code, other case") << false << "gl-01" << "GULA";
    QTest::newRow("adjustment: the barcode") << false << "8991001" << "GULA";
    QTest::newRow("adjustment: the key") << false << "TEH" << "TEH";
    QTest::newRow("consignment: the barcode") << true << "8992002" << "TEH";
    QTest::newRow("consignment: the shown code") << true << "th-02" << "TEH";
    // GL-01 belongs to GULA, which is not a consignment item, so the consignment entry refuses it.
    QTest::newRow("consignment: an item kept for sale") << true << "GL-01" << "";
}

// A code typed into the new-line row as the item window shows it, by key
// or by barcode, finds the item; the count typed next is saved.
void TestStockWindows::typedCodeFindsTheLine()
{
    QFETCH(bool, konsinyasi);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    // Gives both items a shown code and a barcode apart from their keys and makes TEH a
    // consignment item.
    m_db.exec(QStringLiteral("UPDATE barang SET kode='GL-01', Barcode='8991001' WHERE kodebarang='GULA'"));
    m_db.exec(QStringLiteral("UPDATE barang SET kode='TH-02', Barcode='8992002', konsinyasi=1 WHERE kodebarang='TEH'"));
    std::unique_ptr<TfrmPenyesuaianStok> form = konsinyasi ? std::make_unique<TfrmBarangKonsinyasi>()
                                                           : std::make_unique<TfrmPenyesuaianStok>();
    form->_OnClearForm->execute();
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(TypeDate(form->dtpTglPenyesuaian, QDate(2026, 3, 3)));
    // Only the adjustment entry needs a type to save; the consignment entry has none.
    if (!konsinyasi)
        QVERIFY(ChooseInCombo(form->edtTipe, form->edtTipe->itemText(1)));
    QTableWidget *grid = form->dbgTemp;
    TypeCode(grid, 0, TfrmPenyesuaianStok::colKode, typed);
    if (found.isEmpty()) {
        // A refusal names the typed text and adds no row.
        QCOMPARE(m_prompter->texts(), QStringList{"Barang konsinyasi dengan kode " + typed + " tidak ditemukan"});
        QCOMPARE(grid->rowCount(), 1);
        return;
    }
    QCOMPARE(m_prompter->texts(), QStringList());
    QCOMPARE(grid->rowCount(), 2);
    // The code column shows the item's shown code, not its key.
    QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colKode)->text(), found == "GULA" ? "GL-01" : "TH-02");
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), int(TfrmPenyesuaianStok::colQty));
    TypeCode(grid, 0, TfrmPenyesuaianStok::colQty, QStringLiteral("30"));
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{"Data telah disimpan."});
    // The count is what is on hand at the line's place now.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT d.kodebarang, CAST(s.stok AS SIGNED) FROM stoktaking_detail d "
                                               "JOIN stokakhir s ON s.kodebarang=d.kodebarang AND s.idgudang=d.idgudang "
                                               "WHERE d.nostoktaking='") + form->savedNumber() + u'\''),
             QStringList{found + "|30"});
}

// F3 opens the item picker, which lists an item once per place with that
// place's stock: the line takes the chosen row's place and stock. The
// expiry date typed is saved and comes back when the document is opened; a
// negative count is refused.
void TestStockWindows::pickedPlaceExpiryAndNegativeCount()
{
    // A GULA adjustment of 10 under prefix "G" on 2 March at a second place, which the picker
    // lists as Gudang Stok.
    StockDocs(con(), QStringLiteral("G")).adjustment(QDate(2026, 3, 2), {StockDocs::Line{"GULA", "10", {}, 1, 2}});
    const TPilihBarang before = PilihBarangStok();
    // The picker runs the real item search.
    SetPilihBarangStok([](const QString &keyword, const TSqlText &extra) { return CariBarang(keyword, extra); });
    QString shownPlace;
    QWidget *window = nullptr;
    // Drives the picker dialog. It types GULA and waits up to 3 s for the search timer to stop. It
    // steps down into the list, pressing Down at most 6 more times until the row for Gudang Stok,
    // then picks with Ctrl+Return. A dialog still open is rejected.
    SetModalRunner([&](QDialog *dialog) {
        auto *picker = qobject_cast<TfrmData *>(dialog);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        if (!picker || !QTest::qWaitForWindowActive(dialog))
            return int(QDialog::Rejected);
        QTest::keyClicks(picker->edtKeyword, QStringLiteral("GULA"));
        QTest::qWaitFor([picker] { return !picker->tmrCari->isActive(); }, 3000);
        // Down into the list, then down to the row of Gudang Stok.
        QTest::keyClick(picker->edtKeyword, Qt::Key_Down);
        for (int i = 0; i < 6 && picker->qryDaftar->value(u"asalgudang").toString() != QLatin1String("Gudang Stok"); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        shownPlace = picker->qryDaftar->value(u"asalgudang").toString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        if (dialog->isVisible())
            dialog->reject();
        // The window manager gives the keyboard back to the window below.
        QApplication::setActiveWindow(window);
        return dialog->result();
    });
    auto form = entry();
    QVERIFY(form);
    // Set after entry() so the runner, which only runs on F3, can hand the keyboard back to the
    // form.
    window = form.get();
    QVERIFY(ChooseInCombo(form->edtTipe, QStringLiteral("Stok Opname")));
    // The form's default place is Etalase, yet the line below takes the place of the picked row.
    QCOMPARE(form->cbxGudang->currentText(), QStringLiteral("Etalase"));
    QTableWidget *grid = form->dbgTemp;
    ClickCell(grid, 0, TfrmPenyesuaianStok::colKode);
    QVERIFY(PressKey(Qt::Key_F3));
    SetModalRunner({});
    SetPilihBarangStok(before);
    QCOMPARE(shownPlace, QStringLiteral("Gudang Stok"));
    QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colGudang)->text(), QStringLiteral("Gudang Stok"));
    // The 10 on hand at Gudang Stok come from the "G" adjustment.
    QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colQtyAda)->text(), QStringLiteral("10"));
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentColumn(), int(TfrmPenyesuaianStok::colQty));

    // A negative count is refused where it is typed; the line keeps 0.
    QVERIFY(TypeCell(grid, 0, TfrmPenyesuaianStok::colQty, QStringLiteral("-5")));
    QCOMPARE(m_prompter->texts(), QStringList{"Qty Sekarang barang GULA tidak boleh minus"});
    // The refused count resets the cell to 0 and leaves the line in place.
    QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colQty)->text(), QStringLiteral("0"));
    m_prompter->clear();
    QVERIFY(TypeCell(grid, 0, TfrmPenyesuaianStok::colQty, QStringLiteral("12")));
    // June has 30 days, so 31/6/2026 is refused with the expected day/month/year layout.
    QVERIFY(TypeCell(grid, 0, TfrmPenyesuaianStok::colKadaluarsa, QStringLiteral("31/6/2026")));
    QCOMPARE(m_prompter->texts(), QStringList{"31/6/2026 bukan tanggal yang benar (hh/bb/tttt)"});
    m_prompter->clear();
    QVERIFY(TypeCell(grid, 0, TfrmPenyesuaianStok::colKadaluarsa, QStringLiteral("30/06/2026")));
    QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colKadaluarsa)->text(), QStringLiteral("30/06/2026"));
    form->resize(1366, 600);
    QVERIFY(SaveShot(form.get(), QStringLiteral("penyesuaian-stok-tempat.png")));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Data telah disimpan."));
    const QString nomor = form->savedNumber();
    // Counting 12 against 10 at place 2 saves a line of 2 with its expiry; place 1 stays at 8 and
    // place 2 ends at 12.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, idgudang, CAST(qty AS SIGNED), kadaluarsa FROM "
                                               "stoktaking_detail WHERE nostoktaking='") + nomor + u'\''),
             QStringList{"GULA|2|2|2026-06-30"});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idgudang, CAST(stok AS SIGNED) FROM stokakhir "
                                               "WHERE kodebarang='GULA' ORDER BY 1")),
             (QStringList{"1|8", "2|12"}));
    // Checks the stock tables against each other after the save.
    VERIFY_STOCK_INVARIANTS(m_db.db());

    // Opened again, the line shows its date.
    m_db.exec(QStringLiteral("UPDATE stoktaking SET posting=0 WHERE nostoktaking='") + nomor + u'\'');
    m_db.exec(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi='") + nomor + u'\'');
    form->LoadPenyesuaian(nomor);
    QCOMPARE(grid->item(0, TfrmPenyesuaianStok::colKadaluarsa)->text(), QStringLiteral("30/06/2026"));
}

// QTEST_MAIN builds the application object and runs every private slot in declaration order.
QTEST_MAIN(TestStockWindows)
#include "tst_stockwindows.moc"
