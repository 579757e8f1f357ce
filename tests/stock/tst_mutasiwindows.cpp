/*
 * GUI tests of the transfer entry window and the transfer list, run against a scratch database
 * that is opened once per run. Before each test, init empties the stock and transfer tables and
 * seeds three items. GULA has 10 and TEH has 24 at warehouse 1, and KOPI has none. It also sets
 * user 1 with employee 1, a recording prompter, and form services that route the rights check to
 * the program and record or fail each receipt print. Each test drives a window with keys and
 * clicks, then checks the prompter's texts and the rows in mutasistok, mutasistok_detail and
 * stokakhir. cleanup clears the services, prompter and user so no test sees another's state.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "DataMutasiBarangUnit.h"
#include "DatabaseScripts.h"
#include "ArFormServices.h"
#include "HakAkses.h"
#include "MutasiBarangUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>

// The transfer windows: keyboard flow of the entry and its quantity rules,
// the warehouses' rules, and the list's toggle, delete and rights. With
// KALVONTE_SHOTS set, each window is saved as a picture in that folder.
class TestMutasiWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void transferTypedByKeyboard();
    void warehouseRules();
    void listTogglesAndDeletes();
    // Each _data slot feeds rows to the slot of the same name after it, and Qt Test runs that slot
    // once per row.
    void closingAsksAboutUnsavedWork_data();
    void closingAsksAboutUnsavedWork();
    void typedCodeFindsTheLine_data();
    void typedCodeFindsTheLine();
    void refusedCodeKeepsItsCell_data();
    void refusedCodeKeepsItsCell();

private:
    // Valid only after initTestCase has opened the database; StockDocs writes its stock through
    // it.
    TArConnection *con() const { return m_arDB->FDBCon; }
    std::unique_ptr<TfrmMutasiBarang> entry();
    static bool places(TfrmMutasiBarang *form, const QString &asal, const QString &tujuan);
    // Columns come back joined by '|' in each row, as in "GULA|1|6" below.
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Records every message a window shows and returns the answers set on it; it is made anew in
    // init, so each test starts with no texts.
    std::unique_ptr<RecordingPrompter> m_prompter;
    QStringList m_printed;    // "kind number" per receipt printed
    QString m_printFailure;   // thrown by the next print when set
};

// The database is opened once per run; a failure message here stops every test.
void TestMutasiWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestMutasiWindows::init()
{
    // Foreign key checks are off only while the tables are emptied, so the order of the list below
    // does not matter.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "stoktaking_detail", "stoktaking", "mutasistok_detail", "mutasistok", "barang_stok",
                          "barang_satuan", "barang"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    // The name the entry window shows as its employee.
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari Dewi')"));
    StockDocs docs(con());
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("TEH"), QStringLiteral("3500"));
    docs.addItem(QStringLiteral("KOPI"), QStringLiteral("21000"));
    // These names are what the grid's name column shows.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=CASE kodebarang WHEN 'GULA' THEN 'Gula Pasir 1 kg' "
                             "WHEN 'TEH' THEN 'Teh Celup isi 25' ELSE 'Kopi Bubuk 200 g' END"));
    // Only GULA and TEH get stock, at Etalase. KOPI stays empty and is the item refused for no
    // stock at the source.
    docs.adjustment(QDate(2026, 3, 1), {StockDocs::Line{"GULA", "10"}, StockDocs::Line{"TEH", "24"}});
    // The user is rebuilt with no rights, so the list is refused until a test grants them.
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    m_prompter = std::make_unique<RecordingPrompter>();
    // The program's rights check on the test's user; receipts recorded.
    TFormServices services;
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    // A print throws EArError with m_printFailure's text when one is set, which lets tests see
    // that a failed print only warns. Otherwise it records "kind number".
    services.PrintNota = [this](int kind, const QVariant &number, NShowReport, const QString &) {
        if (!m_printFailure.isEmpty())
            throw EArError(m_printFailure);
        m_printed.append(QString::number(kind) + u' ' + number.toString());
    };
    SetFormServices(services);
    m_printed.clear();
    m_printFailure.clear();
}

// Undoes what init set globally, so the next test starts from nothing.
void TestMutasiWindows::cleanup()
{
    SetFormServices({});
    m_prompter.reset();
    CurrentUser = TUser();
}

// Shown, the date typed; null when the date could not be typed.
std::unique_ptr<TfrmMutasiBarang> TestMutasiWindows::entry()
{
    auto form = std::make_unique<TfrmMutasiBarang>();
    // Puts the window in its empty state before it is shown.
    form->_OnClearForm->execute();
    form->show();
    // The keyboard helpers type into the focused widget, so the window must be active first.
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()) || !TypeDate(form->dtpTglMutasi, QDate(2026, 3, 3)))
        return nullptr;
    return form;
}

// Source and target (none: left as it is) chosen with their search buttons.
bool TestMutasiWindows::places(TfrmMutasiBarang *form, const QString &asal, const QString &tujuan)
{
    // The target search is skipped when the target is empty, which lets a test pick only the
    // source.
    return PickWithButton(form->btnCariGudangAsal, asal)
        && (tujuan.isEmpty() || PickWithButton(form->btnCariGudangTujuan, tujuan));
}

void TestMutasiWindows::transferTypedByKeyboard()
{
    auto form = entry();
    QVERIFY(form);
    QCOMPARE(form->edtKaryawan->text(), QStringLiteral("Sari Dewi"));
    QTableWidget *grid = form->dbgTemp;
    // No item before the source is known.
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colKode, QStringLiteral("GULA")));
    QCOMPARE(m_prompter->texts(), QStringList{"Gudang Asal harus diisi"});
    QCOMPARE(grid->rowCount(), 1);

    // Etalase and Gudang Stok are saved below as warehouses 1 and 2.
    QVERIFY(places(form.get(), QStringLiteral("Etalase"), QStringLiteral("Gudang Stok")));
    m_prompter->clear();
    // The code is found regardless of case.
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colKode, QStringLiteral("gula")));
    QCOMPARE(grid->item(0, TfrmMutasiBarang::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
    // GULA's stock at Etalase, in the decimal-comma format the grid shows.
    QCOMPARE(grid->item(0, TfrmMutasiBarang::colQtyAda)->text(), QStringLiteral("10,00"));
    QCOMPARE(grid->item(0, TfrmMutasiBarang::colSatuan)->text(), QStringLiteral("Pcs"));
    // After a code is accepted, the cursor moves on to the quantity.
    QCOMPARE(grid->currentColumn(), int(TfrmMutasiBarang::colQty));
    // 12,5 is above the 10 available, so the cell is cut back to 10,00.
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colQty, QStringLiteral("12,5")));
    QCOMPARE(grid->item(0, TfrmMutasiBarang::colQty)->text(), QStringLiteral("10,00"));
    // A negative quantity is set to zero.
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colQty, QStringLiteral("-3")));
    QCOMPARE(grid->item(0, TfrmMutasiBarang::colQty)->text(), QStringLiteral("0,00"));
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colQty, QStringLiteral("4")));
    // One message each for the two corrections, in order; the 4 typed last passes without a
    // message.
    QCOMPARE(m_prompter->texts(), (QStringList{"Qty melebihi stok persediaan", "Qty tidak boleh minus."}));
    // An item without stock at the source and an item twice are refused.
    m_prompter->clear();
    QVERIFY(TypeCell(grid, 1, TfrmMutasiBarang::colKode, QStringLiteral("KOPI")));
    QVERIFY(TypeCell(grid, 1, TfrmMutasiBarang::colKode, QStringLiteral("GULA")));
    QCOMPARE(m_prompter->texts(), (QStringList{"Stok barang KOPI di gudang Etalase kosong",
                                               "Barang GULA sudah ada di baris lain"}));
    QVERIFY(TypeCell(grid, 1, TfrmMutasiBarang::colKode, QStringLiteral("TEH")));
    // "1.250,5" reads as 1250.5 with the dot as thousands separator, and it is cut to TEH's 24
    // available.
    QVERIFY(TypeCell(grid, 1, TfrmMutasiBarang::colQty, QStringLiteral("1.250,5")));
    QCOMPARE(grid->item(1, TfrmMutasiBarang::colQty)->text(), QStringLiteral("24,00"));
    QVERIFY(TypeCell(grid, 1, TfrmMutasiBarang::colQty, QStringLiteral("12")));
    QVERIFY(TypeInto(form->edtMemo, QStringLiteral("isi rak depan")));
    // Two lines plus the empty new-line row.
    QCOMPARE(grid->rowCount(), 3);
    form->resize(1000, 600);
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(form.get(), QStringLiteral("mutasi-barang.png")));

    int reloads = 0; // the list's reload, as the opener hands it
    // Counts the list's reload that runs after each save.
    form->_OnAfterSaved->setOnExecute([&reloads] { ++reloads; });
    m_prompter->clear();
    // Ctrl+S on the grid saves the whole transfer.
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(reloads, 1);
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Your data has been saved successfully."));
    const QString nomor = form->savedNumber();
    QVERIFY2(nomor.contains(QStringLiteral("MT2026")), qPrintable(nomor));
    // The saved transfer is posted at once.
    QCOMPARE(rows(QStringLiteral("SELECT tanggal, idgudang_asal, idgudang_tujuan, memo, idkaryawan, iduser, posting "
                                 "FROM mutasistok")),
             QStringList{"2026-03-03|1|2|isi rak depan|1|1|1"});
    // Worked: GULA 10−4 leaves 6 at warehouse 1 and puts 4 at 2; TEH 24−12 leaves 12 at 1 and puts
    // 12 at 2.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, idgudang, CAST(stok AS SIGNED) FROM stokakhir ORDER BY 1, 2")),
             (QStringList{"GULA|1|6", "GULA|2|4", "TEH|1|12", "TEH|2|12"}));
    // Cleared and open for the next transfer.
    QVERIFY(form->isVisible());
    // The window stays open and is not accepted; after the save it is emptied for the next
    // transfer.
    QCOMPARE(form->result(), 0);
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(form->edtGudangAsal->text().isEmpty());

    // The receipt comes after the commit; a failed print keeps the save.
    QVERIFY(places(form.get(), QStringLiteral("Etalase"), QStringLiteral("Gudang Stok")));
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colKode, QStringLiteral("GULA")));
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colQty, QStringLiteral("1")));
    // Clicks near the box's left edge to tick it.
    QTest::mouseClick(form->chkCetakNota, Qt::LeftButton, {}, QPoint(8, form->chkCetakNota->height() / 2));
    QVERIFY(form->chkCetakNota->isChecked());
    m_printFailure = QStringLiteral("kertas habis");
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    // The save message comes before the print failure, so the save is complete before the print
    // runs.
    QCOMPARE(m_prompter->texts(), (QStringList{"Your data has been saved successfully.",
                                               "Tidak bisa mencetak nota\r\nPesan kesalahan : kertas habis"}));
    // The failed print did not undo the second transfer; both are posted.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM mutasistok WHERE posting=1")), QStringList{"2"});
    m_printFailure.clear();

    // Delete removes the line under the cursor.
    QVERIFY(places(form.get(), QStringLiteral("Etalase"), {}));
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colKode, QStringLiteral("TEH")));
    QCOMPARE(grid->rowCount(), 2);
    // Clicking a cell gives the grid focus on row 0, the line the Delete removes.
    ClickCell(grid, 0, TfrmMutasiBarang::colNama);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(PressKey(Qt::Key_Delete));
    QCOMPARE(grid->rowCount(), 1);
}

// Rules for choosing the source and target warehouses.
void TestMutasiWindows::warehouseRules()
{
    auto form = entry();
    QVERIFY(form);
    QVERIFY(places(form.get(), QStringLiteral("Etalase"), {}));
    QVERIFY(TypeCell(form->dbgTemp, 0, TfrmMutasiBarang::colKode, QStringLiteral("GULA")));
    // The same source again keeps the lines; another one empties them.
    m_prompter->clear();
    // Picking the same source again shows the warning but keeps the line.
    QVERIFY(places(form.get(), QStringLiteral("Etalase"), {}));
    QCOMPARE(m_prompter->texts(), QStringList{"Data akan dihapus jika Gudang Asal berbeda."});
    QCOMPARE(form->dbgTemp->rowCount(), 2);
    // The source as target: information, target unchanged.
    m_prompter->clear();
    // Etalase is already the source, so as target it is refused and the target stays empty.
    QVERIFY(PickWithButton(form->btnCariGudangTujuan, QStringLiteral("Etalase")));
    QCOMPARE(m_prompter->texts(), QStringList{"Gudang asal dan gudang tujuan tidak boleh sama."});
    QVERIFY(form->edtGudangTujuan->text().isEmpty());
    // Saving without a target says so and writes nothing.
    m_prompter->clear();
    // A save with no target stops at the message and writes no row.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Gudang Tujuan harus diisi"});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM mutasistok")), QStringList{"0"});
    // Choosing a different source drops the typed lines, leaving only the new-line row.
    QVERIFY(places(form.get(), QStringLiteral("Gudang Stok"), {}));
    QCOMPARE(form->dbgTemp->rowCount(), 1);
}

void TestMutasiWindows::listTogglesAndDeletes()
{
    // With no rights, opening the list shows the message and then ends through SilentAbort.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ShowDataMutasiBarang());
    QCOMPARE(m_prompter->texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    // Grants the user these two flags on menu 16; without them the list is refused as above.
    CurrentUser.hakakses[16] = haStatus | haCetak;
    // Upserts warehouse 3, so the insert works whether or not it is already there.
    m_db.exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (3,'Cabang') "
                             "ON DUPLICATE KEY UPDATE asalgudang=VALUES(asalgudang)"));
    {
        // The entry is destroyed at the end of this block, before the list opens.
        auto form = entry();
        QVERIFY(form);
        // First transfer, dated 3 March: GULA 3 and TEH 5 go to Cabang.
        QVERIFY(places(form.get(), QStringLiteral("Etalase"), QStringLiteral("Cabang")));
        QVERIFY(TypeCell(form->dbgTemp, 0, TfrmMutasiBarang::colKode, QStringLiteral("GULA")));
        QVERIFY(TypeCell(form->dbgTemp, 0, TfrmMutasiBarang::colQty, QStringLiteral("3")));
        QVERIFY(TypeCell(form->dbgTemp, 1, TfrmMutasiBarang::colKode, QStringLiteral("TEH")));
        QVERIFY(TypeCell(form->dbgTemp, 1, TfrmMutasiBarang::colQty, QStringLiteral("5")));
        QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
        // Cleared to the server's date.
        QVERIFY(TypeDate(form->dtpTglMutasi, QDate(2026, 3, 4)));
        // Second transfer, dated 4 March: TEH 2 goes to Gudang Stok.
        QVERIFY(places(form.get(), QStringLiteral("Etalase"), QStringLiteral("Gudang Stok")));
        QVERIFY(TypeCell(form->dbgTemp, 0, TfrmMutasiBarang::colKode, QStringLiteral("TEH")));
        QVERIFY(TypeCell(form->dbgTemp, 0, TfrmMutasiBarang::colQty, QStringLiteral("2")));
        QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    }
    TfrmDataMutasiBarang list;
    list.resize(1280, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // The filter spans all of March, so both transfers are listed.
    QVERIFY(TypeDate(list.dtp1, QDate(2026, 3, 1)));
    QVERIFY(TypeDate(list.dtp2, QDate(2026, 3, 31)));
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    // The current row is the transfer to Cabang, and the actions below work on that row.
    QCOMPARE(list.qryDaftar->value(u"gudangtujuan").toString(), QStringLiteral("Cabang"));
    QCOMPARE(list.qryDtl->recordCount(), 2);
    list.dbgDtl->updateFooter();
    // Footer total of the current transfer's lines: 3 + 5 = 8,00.
    QCOMPARE(list.dbgDtl->footerText(list.dbgDtl->columnOfField(QStringLiteral("qty"))), QStringLiteral("8,00"));
    // Posted: no change, no delete; the toggle offers unposting.
    QVERIFY(!list._Edit->isEnabled());
    QVERIFY(!list._Delete->isEnabled());
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, QStringLiteral("data-mutasi-barang.png")));

    // The receipt of the current row; a failed print is only a warning.
    m_prompter->clear();
    QVERIFY(list._Reprint->isEnabled());
    QTest::mouseClick(list.btnOptReprint, Qt::LeftButton);
    // The print is for kind 4 with the current row's number.
    QCOMPARE(m_printed, QStringList{"4 " + list.qryDaftar->value(u"nomutasistok").toString()});
    m_printFailure = QStringLiteral("printer mati");
    QTest::mouseClick(list.btnOptReprint, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{"Tidak bisa mencetak nota\r\nPesan kesalahan : printer mati"});

    m_prompter->clear();
    // Unposts the transfer to Cabang. The row, the toggle's caption and Edit all follow the new
    // flag.
    QTest::mouseClick(list.btnOptPosting, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->value(u"posting").toInt(), 0);
    QCOMPARE(list._Posting->text(), QStringLiteral("&Posting"));
    QVERIFY(list._Edit->isEnabled());
    // Worked: GULA gets its 3 back to 10, and Cabang's zero rows drop out. TEH is 24−2 = 22 at 1
    // and 2 at 2 from the second transfer, which is still posted.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, idgudang, CAST(stok AS SIGNED) FROM stokakhir WHERE stok<>0 "
                                 "ORDER BY 1, 2")),
             (QStringList{"GULA|1|10", "TEH|1|22", "TEH|2|2"}));
    QVERIFY(m_prompter->texts().isEmpty());

    // Delete asks first; No keeps it.
    // Shift+Del in the list or the button.
    ClickCell(list.dbgDaftar, 0, 0);
    m_prompter->answer(false);
    // Shift+Del asks first; No keeps both transfers.
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM mutasistok")), QStringList{"2"});
    m_prompter->answer(true);
    QTest::mouseClick(list.btnOptHapus, Qt::LeftButton);
    // One prompt for the refused delete and one for the accepted one.
    QCOMPARE(m_prompter->texts(), (QStringList{"Yakin ingin menghapus data?", "Yakin ingin menghapus data?"}));
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    // Only the second transfer's single TEH line is left.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM mutasistok_detail")), QStringList{"1"});

    // A sale at the target took from the remaining transfer's layer: it
    // cannot be unposted.
    StockDocs(con(), QStringLiteral("X")).sale(QDate(2026, 3, 5), 2, {StockDocs::Line{"TEH", "1", "5000"}});
    m_prompter->clear();
    // The sale took from the layer the transfer made at warehouse 2, so the toggle is refused and
    // the transfer stays posted.
    QTest::mouseClick(list.btnOptPosting, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{"Barang sudah digunakan di penjualan tidak dapat di unposting"});
    QCOMPARE(rows(QStringLiteral("SELECT posting FROM mutasistok")), QStringList{"1"});

    // Another workstation unposted the remaining one meanwhile: the stale
    // row's toggle is refused and the list shows the transfer as it is.
    m_db.exec(QStringLiteral("UPDATE mutasistok SET posting=0"));
    m_prompter->clear();
    // The toggle reads the flag again, refuses with the transfer's number, and refreshes the row
    // to unposted.
    QTest::mouseClick(list.btnOptPosting, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(),
             QStringList{"Posting mutasi PST.MT202600000002 sudah dibatalkan di komputer lain."});
    QCOMPARE(list.qryDaftar->value(u"posting").toInt(), 0);
}

void TestMutasiWindows::closingAsksAboutUnsavedWork_data()
{
    QTest::addColumn<bool>("line");     // warehouses chosen, GULA 4 typed into the first line
    QTest::addColumn<QString>("memo");  // keys typed into Memo; "\b" is Backspace
    QTest::addColumn<int>("answer");    // to "Simpan perubahan data?"; -1: not asked
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("saved");

    // Typing and then erasing leaves nothing unsaved. Cancel keeps the window and its memo. No
    // closes without saving. Yes saves once, through the reload, and closes.
    QTest::newRow("untouched") << false << "" << -1 << false << 0;
    QTest::newRow("typed and erased") << false << "x\b" << -1 << false << 0;
    QTest::newRow("memo, Cancel") << false << "rak" << int(chCancel) << true << 0;
    QTest::newRow("line, No") << true << "" << int(chNo) << false << 0;
    QTest::newRow("line, Yes") << true << "rak" << int(chYes) << false << 1;
}

// Esc or the title bar on a transfer with unsaved work asks first; Yes saves
// through the window's save and then closes.
void TestMutasiWindows::closingAsksAboutUnsavedWork()
{
    QFETCH(bool, line);
    QFETCH(QString, memo);
    QFETCH(int, answer);
    QFETCH(bool, stays);
    QFETCH(int, saved);
    // Built without entry(), so no date is typed into it.
    auto form = std::make_unique<TfrmMutasiBarang>();
    form->_OnClearForm->execute();
    int reloads = 0;
    form->_OnAfterSaved->setOnExecute([&reloads] { ++reloads; });
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTableWidget *grid = form->dbgTemp;
    if (line) {
        QVERIFY(places(form.get(), QStringLiteral("Etalase"), QStringLiteral("Gudang Stok")));
        // Typed with real keys: Tab after the code moves to the quantity, and Tab after the
        // quantity adds the new-line row.
        ClickCell(grid, 0, TfrmMutasiBarang::colKode);
        TypeKeys(QStringLiteral("GULA"));
        PressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentColumn(), int(TfrmMutasiBarang::colQty));
        TypeKeys(QStringLiteral("4"));
        PressKey(Qt::Key_Tab);
        QCOMPARE(grid->rowCount(), 2);
    }
    if (!memo.isEmpty()) {
        QTest::mouseClick(form->edtMemo, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form->edtMemo);
        for (const QChar c : memo)
            c == u'\b' ? PressKey(Qt::Key_Backspace) : TypeKeys(c);
    }
    QStringList shown;
    if (answer >= 0)
        shown << QStringLiteral("Simpan perubahan data?");
    if (saved)
        shown << QStringLiteral("Your data has been saved successfully.");
    // Esc is answered with the row's choice; the texts shown come back for comparison.
    QCOMPARE(PressEscape(*m_prompter, answer), shown);
    QCOMPARE(form->isVisible(), stays);
    QCOMPARE(reloads, saved);
    // After Cancel the memo is still as typed.
    if (stays)
        QCOMPARE(form->edtMemo->text(), memo);
    QCOMPARE(rows(QStringLiteral("SELECT idgudang_asal, idgudang_tujuan, memo FROM mutasistok")),
             saved ? QStringList{"1|2|rak"} : QStringList{});
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, CAST(qty AS SIGNED) FROM mutasistok_detail")),
             saved ? QStringList{"GULA|4"} : QStringList{});

    // The title bar asks the same; an untouched window closes at once.
    if (stays) {
        // Closing from the title bar asks the same question; No closes without saving.
        m_prompter->clear();
        m_prompter->answerChoice(chNo);
        form->close();
        QCOMPARE(m_prompter->texts(), QStringList{"Simpan perubahan data?"});
        QVERIFY(!form->isVisible());
    }
}

void TestMutasiWindows::typedCodeFindsTheLine_data()
{
    QTest::addColumn<QString>("typed");
    // A typed value can be the shown code in any case, the key, or the barcode.
    QTest::newRow("the shown code, other case") << "gl-01";
    QTest::newRow("the key") << "GULA";
    QTest::newRow("the barcode") << "8991001";
}

// A code typed into the new-line row as the item window shows it, by key
// or by barcode, finds the item; the quantity typed next is moved.
void TestMutasiWindows::typedCodeFindsTheLine()
{
    QFETCH(QString, typed);
    m_db.exec(QStringLiteral("UPDATE barang SET kode='GL-01', Barcode='8991001' WHERE kodebarang='GULA'"));
    // Another item's barcode equal to the code: the code wins.
    m_db.exec(QStringLiteral("UPDATE barang SET Barcode='GL-01' WHERE kodebarang='TEH'"));
    auto form = entry();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(places(form.get(), QStringLiteral("Etalase"), QStringLiteral("Gudang Stok")));
    QTableWidget *grid = form->dbgTemp;
    TypeCode(grid, 0, TfrmMutasiBarang::colKode, typed);
    QCOMPARE(m_prompter->texts(), QStringList());
    QCOMPARE(grid->rowCount(), 2);
    // Whatever was typed, the cell shows the item's shown code.
    QCOMPARE(grid->item(0, TfrmMutasiBarang::colKode)->text(), QStringLiteral("GL-01"));
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentColumn(), int(TfrmMutasiBarang::colQty));
    TypeCode(grid, 0, TfrmMutasiBarang::colQty, QStringLiteral("4"));
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{"Your data has been saved successfully."});
    // GULA 10−4 leaves 6 at 1 and puts 4 at 2.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, idgudang, CAST(stok AS SIGNED) FROM stokakhir "
                                 "WHERE kodebarang='GULA' ORDER BY 2")),
             (QStringList{"GULA|1|6", "GULA|2|4"}));
}

void TestMutasiWindows::refusedCodeKeepsItsCell_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // One refusal per case: no source yet, a code on no item, and an item with no stock at the
    // source.
    QTest::newRow("no source yet") << false << "GULA" << "Gudang Asal harus diisi";
    QTest::newRow("unknown code") << true << "XYZ" << "Barang dengan kode XYZ tidak ditemukan";
    QTest::newRow("no stock at the source") << true << "KOPI" << "Stok barang KOPI di gudang Etalase kosong";
}

// A refused code and Enter: one refusal, and the Enter goes no further
// (no picker over it, no second refusal).
void TestMutasiWindows::refusedCodeKeepsItsCell()
{
    QFETCH(bool, source);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    int picks = 0;
    SetPilihBarangMutasi([&picks](const QString &, int) {
        ++picks;
        return QString();
    });
    // Restores the picker on any exit, including a failed comparison.
    const auto unset = qScopeGuard([] { SetPilihBarangMutasi({}); });
    auto form = entry();
    if (source)
        form->SetGudangAsal(1, QStringLiteral("Etalase"));
    QTableWidget *grid = form->dbgTemp;
    QVERIFY(TypeCell(grid, 0, TfrmMutasiBarang::colKode, typed));
    QCOMPARE(m_prompter->texts(), QStringList{refusal});
    // The Enter after the refusal opened no picker.
    QCOMPARE(picks, 0);
    QCOMPARE(grid->rowCount(), 1);
    if (source) {
        // Focus stays in the code cell so the code can be typed again.
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentColumn(), int(TfrmMutasiBarang::colKode));
    }
}

// A full QApplication, since these tests show widgets.
QTEST_MAIN(TestMutasiWindows)
#include "tst_mutasiwindows.moc"
