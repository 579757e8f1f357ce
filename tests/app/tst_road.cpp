/*
 * Walks the program's main keyboard path against one scratch database, each test slot relying on
 * what earlier ones saved: an item with two units and a price, a purchase, a register sale with
 * discount and change, checks of stock, cost and receipt, a supplier order and a partly paid
 * credit sale. Dialogs the program runs through the modal runner are shown without an event loop
 * and handed, in order, to scripts queued by nextDialog; a dialog with its own loop is caught by a
 * polling timer. Saved rows are checked with SQL, messages through RecordingPrompter, and
 * screenshots are taken on the way.
 */
#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArIndonesian.h"
#include "ArLookupEdit.h"
#include "ArReports.h"
#include "BarangUnit.h"
#include "BeliBarangUnit.h"
#include "DataBeliUnit.h"
#include "DataForm.h"
#include "DiskonPOSUnit.h"
#include "KasirFixture.h"
#include "KeranjangPOS.h"
#include "OrderSupplierUnit.h"
#include "PelunasanDetailUnit.h"
#include "PembayaranKasirUnit.h"
#include "PenjualanPOSUnit.h"
#include "PrintNota.h"
#include "RecordingPrompter.h"
#include "ReportPreview.h"
#include "ReportPreviewDialog.h"
#include "ReportWidgetView.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TambahBarangUnit.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The main road walked at the keyboard: an item with a second unit and a
// price typed in, a purchase of it by its code, a sale of it scanned by its
// barcode with a discount and change; stock, cost and receipt agree. Then a
// supplier order of it in both units, and a sale on credit of which the
// customer pays part. Each step builds on the one before.
class TestRoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // QtTest runs these slots in declaration order, which the road depends on: each reads the rows
    // the one before saved.
    void itemTypedIn();
    void purchaseOfTwoBoxesByTheCode();
    void saleScannedWithDiscountAndChange();
    void stockCostAndReceiptAgree();
    void supplierOrderInTwoUnits();
    void creditSaleReceivedInPart();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    // What the next modal window opened is to do.
    void nextDialog(std::function<void(QDialog *)> script) { m_dialogs.append(std::move(script)); }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Consumed front first by the modal runner, one script per dialog it shows; a dialog shown
    // with the queue empty is just rejected.
    QList<std::function<void(QDialog *)>> m_dialogs;
    QStringList m_opened;   // titles of the modal windows, in order
    // Holds the receipt's CSV export and is removed with the test object.
    QTemporaryDir m_dir;
    // Filled by the preview runner in saleScannedWithDiscountAndChange and read in
    // stockCostAndReceiptAgree.
    QString m_receipt;
};

namespace {

// The window is the active one (QTest's own wait also wants a window
// manager's frame report, which does not always come).
bool WaitActive(QWidget *window)
{
    // Polls up to 5000 ms; false when the window never became active.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// Typed into the item in itemTypedIn and scanned at the register later, so both steps use the same
// value.
const QString Barcode = QStringLiteral("8991002105010");
const QString Saved = QStringLiteral("Data telah disimpan.");

// At the size of the screen it is meant for: maximized on a real screen,
// 1366x768 elsewhere.
void ShowAtScreenSize(QWidget *window)
{
    // The xcb platform has a window manager and a real screen; any other, as the offscreen one,
    // gets the fixed size and is activated only by the setActiveWindow call below.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        window->showMaximized();
        window->raise();
        window->activateWindow();
    } else {
        window->resize(1366, 768);
        window->show();
    }
    QApplication::setActiveWindow(window);
    QVERIFY(WaitActive(window));
}

// After a dialog of its own event loop closed, the window under it is
// active again: a window manager does it, the offscreen platform does not.
void ActiveAgain(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QApplication::setActiveWindow(window);
    QVERIFY(WaitActive(window));
}

// Finds a column by its header text, so the tests do not depend on column order; -1 when no
// caption matches.
int columnCaptioned(QAbstractItemView *grid, const QString &caption)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    }
    return -1;
}

// In a picker: the search done, then Ctrl+Enter takes the row under the cursor.
void TakeFirstRow(QDialog *dialog, const QString &typed = {})
{
    auto *picker = qobject_cast<TfrmData *>(dialog);
    QVERIFY(picker);
    // The picker must own the focus before keys are typed; QTRY_ waits up to its default timeout
    // for it.
    QTRY_COMPARE(QApplication::focusWidget(), picker->edtKeyword);
    if (!typed.isEmpty())
        QVERIFY(TypeKeys(typed));
    // The search counts as done once this timer has stopped and the list has rows; waiting for
    // both makes Ctrl+Enter act on the finished list.
    QTRY_VERIFY(!picker->tmrCari->isActive());
    QTRY_VERIFY(picker->qryDaftar->recordCount() > 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    // Taking a row closes the picker, so a visible picker means nothing was taken.
    QVERIFY(!picker->isVisible());
}

// In a picker whose search shows a keyword: it typed over, then Ctrl+Enter.
void TakeTyped(QDialog *dialog, const QString &typed)
{
    auto *picker = qobject_cast<TfrmData *>(dialog);
    QVERIFY(picker);
    QTRY_COMPARE(QApplication::focusWidget(), picker->edtKeyword);
    // Selecting first makes the typed text replace the keyword the picker opened with instead of
    // adding to it.
    picker->edtKeyword->selectAll();
    QVERIFY(TypeKeys(typed));
    QTRY_VERIFY(!picker->tmrCari->isActive());
    QTRY_VERIFY(picker->qryDaftar->recordCount() > 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!picker->isVisible());
}

} // namespace

void TestRoad::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // Master data beside the road: units, places, a category, a supplier,
    // the cashier and terms.
    StockDocs(con()).seed();
    SeedKasir(m_db);
    // Both ids are fixed at 1 because later checks expect idkategori 1 on the item and idsupplier
    // 1 on the purchase.
    m_db.exec(QStringLiteral("INSERT INTO kategori (idkategori, kategori, tipe) VALUES (1,'Minuman','Barang')"));
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama, alamat, telp, maxhutang) VALUES "
                             "(1,'CV Sumber Rejeki','Jl. Pasar Baru 12, Bandung','022-4201133',0)"));
    InitTempNomor(con());
    // Qt's own texts as the program shows them.
    InstallIndonesianQt();
    TFormServices services;
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    CurrentUser.hakakses.fill(haStatus | haTambah | haUbah | haHapus | haCetak);
    SetAppPaths(QStringLiteral(KALVONTE_REPORT_DIR "/.."));
    ClearSetting();
    // The company name and receipt size 80 are set before InstallReportCompanyFromSettings is
    // called, so they are in place for it.
    SettingCompany[cpNama] = QStringLiteral("Toko Sinar");
    SettingPengaturan[pgUkuranNota] = QStringLiteral("80");
    InstallReportCompanyFromSettings();
    InstallReportWidgetView();
    m_prompter = std::make_unique<RecordingPrompter>();
    // Replaces exec() for dialogs the program shows through the runner: the dialog is shown, made
    // active, handed to the next queued script and rejected if still open; its result is returned
    // as exec() would return it.
    SetModalRunner([this](QDialog *dialog) {
        // Closed, the window under it is active again, as a window manager
        // makes it.
        QWidget *under = QApplication::activeWindow();
        const auto back = qScopeGuard([under] {
            if (under && under->isVisible()) {
                // Pending events are handled before the window is made active again.
                QCoreApplication::processEvents();
                QApplication::setActiveWindow(under);
            }
        });
        // Modal as exec() makes it, without a loop of its own.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        m_opened.append(dialog->windowTitle());
        // If the dialog never becomes active, its script stays queued for the next dialog and this
        // one is only rejected.
        if (WaitActive(dialog) && !m_dialogs.isEmpty())
            m_dialogs.takeFirst()(dialog);
        if (dialog->isVisible())
            dialog->reject();
        // Accepted only when the script accepted the dialog; a dialog rejected above gives
        // QDialog::Rejected.
        return dialog->result();
    });
}

void TestRoad::cleanupTestCase()
{
    // Every runner, factory and source installed during the run is cleared so none outlives this
    // object.
    SetModalRunner({});
    SetFormServices({});
    SetModalPreviewRunner({});
    SetReportViewFactory({});
    SetReportCompanySource({});
    m_prompter.reset();
    CurrentUser = TUser();
    ClearSetting();
}

void TestRoad::itemTypedIn()
{
    TfrmTambahBarang form;
    // Cleared through the form's own action, as a new entry starts, before it is shown.
    form._OnClearForm->execute();
    ShowAtScreenSize(&form);

    // A real click gives the focus; the Tab comparisons that follow check the form's tab order:
    // code, barcode, group, category.
    QTest::mouseClick(form.edtkodebarang, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.edtkodebarang);
    QVERIFY(TypeKeys(QStringLiteral("KOPI01")));
    QVERIFY(PressKey(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), form.edtbarcode);
    QVERIFY(TypeKeys(Barcode));
    QVERIFY(PressKey(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), form.cbxgrup);
    QVERIFY(PressKey(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), form.edtKategori);
    // The category's picker opens after the pause with what was typed.
    QString searched;
    // Typing in the category field opens its picker after a pause; the script records the keyword
    // it opened with, then takes the first row.
    nextDialog([&](QDialog *d) {
        searched = qobject_cast<TfrmData *>(d)->edtKeyword->text();
        TakeFirstRow(d);
    });
    QVERIFY(TypeKeys(QStringLiteral("Min")));
    // QTRY_ waits out the pause; the picker has opened once it is counted in m_opened.
    QTRY_COMPARE(m_opened.size(), 1);
    QCOMPARE(searched, QStringLiteral("Min"));
    QCOMPARE(form.edtKategori->text(), QStringLiteral("Minuman"));
    QCOMPARE(QApplication::focusWidget(), form.edtKategori);

    QTest::mouseClick(form.edtnama, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.edtnama);
    QVERIFY(TypeKeys(QStringLiteral("Kopi Bubuk Kapal Api 165 gram")));
    QTest::mouseClick(form.edtSatuan, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.edtSatuan);
    nextDialog([](QDialog *d) { TakeFirstRow(d); });
    QVERIFY(TypeKeys(QStringLiteral("Pcs")));
    QTRY_COMPARE(m_opened.size(), 2);
    // Key 1 is the idsatuan the saved item row is checked for below.
    QCOMPARE(form.edtSatuan->key(), QVariant(1));
    QTest::mouseClick(form.chkmultisatuan, Qt::LeftButton);
    QVERIFY(form.chkmultisatuan->isChecked());
    QVERIFY(SaveShot(&form, QStringLiteral("01-barang-umum.png")));

    // BOX = 12 PCS: Insert picks the unit, "Qty Asli" typed.
    QVERIFY(ClickTab(form.pgcBarang, form.tsSatuan));
    TArDBGrid *satuan = form.dbgridSatuan;
    // A click at (20,10) in the viewport gives the grid the focus that Insert needs.
    QTest::mouseClick(satuan->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(QApplication::focusWidget(), satuan);
    nextDialog([](QDialog *d) { TakeFirstRow(d, QStringLiteral("Box")); });
    QVERIFY(PressKey(Qt::Key_Insert));
    // Compared without waiting: Insert runs the picker through the modal runner before PressKey
    // returns.
    QCOMPARE(m_opened.size(), 3);
    QCOMPARE(form.qrySatuan->recordCount(), 1);
    QCOMPARE(QApplication::focusWidget(), satuan);
    // 12 as Qty Asli makes one Box worth 12 Pcs.
    QVERIFY(TypeCell(satuan, 0, columnCaptioned(satuan, QStringLiteral("Qty Asli")), QStringLiteral("12")));
    QCOMPARE(QApplication::focusWidget(), satuan);
    QVERIFY(SaveShot(&form, QStringLiteral("02-barang-satuan.png")));

    // The level-1 price.
    QVERIFY(ClickTab(form.pgcBarang, form.tsHarga));
    TArDBGrid *harga = form.dbgridHarga;
    // Row 0 of the price grid is level 1, checked below as idharga=1 at 6000.
    QVERIFY(TypeCell(harga, 0, columnCaptioned(harga, QStringLiteral("Harga Jual")), QStringLiteral("6000")));
    QCOMPARE(QApplication::focusWidget(), harga);
    QVERIFY(SaveShot(&form, QStringLiteral("03-barang-harga.png")));

    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // Exactly one message: the save's own, with no complaint before it.
    QCOMPARE(m_prompter->texts(), QStringList{Saved});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kode, barcode, nama, idkategori, idsatuan FROM barang")),
             QStringList{QStringLiteral("KOPI01|") + Barcode + QStringLiteral("|Kopi Bubuk Kapal Api 165 gram|1|1")});
    // Read as: 1 of unit 2 (Box) equals 12 of unit 1 (Pcs).
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idsatuan_konv, jumlahkonv, jumlahasli, idsatuan_asli FROM barang_satuan")),
             QStringList{QStringLiteral("2|1.0000|12.0000|1")});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT hargajual, idsatuan FROM barang_harga WHERE idharga=1")),
             QStringList{QStringLiteral("6000.0000|1")});
}

void TestRoad::purchaseOfTwoBoxesByTheCode()
{
    TfrmBeliBarang form;
    form._OnClearForm->execute();
    ShowAtScreenSize(&form);
    // The employee field starts filled with the seeded cashier's name.
    QCOMPARE(form.edtKaryawan->text(), QStringLiteral("Ani"));

    // Each "..." is reached with Tab from its field and pressed with Space.
    const std::tuple<QLineEdit *, QPushButton *, QString, QString> pickers[] = {
        {form.edtPenyimpanan, form.btnCariPenyimpanan, QStringLiteral("Etalase"), QStringLiteral("Etalase")},
        {form.edtSupplier, form.btnCariSupplier, QStringLiteral("Sumber"), QStringLiteral("CV Sumber Rejeki")},
        {form.edtTermin, form.btnCariTermin, QStringLiteral("Kredit"), QStringLiteral("Kredit 7 Hari")}};
    // For each picker: its edit clicked, Tab to its button, Space presses it; the queued script
    // types the search and takes the first row, whose name lands in the edit. The terms picked
    // here are checked as idtermin 2 below.
    for (const auto &[edit, button, typed, shown] : pickers) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(PressKey(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), button);
        nextDialog([typed](QDialog *d) { TakeFirstRow(d, typed); });
        QVERIFY(PressKey(Qt::Key_Space));
        QCOMPARE(edit->text(), shown);
    }

    // The line by the shown code; the cursor waits on its quantity.
    QTableWidget *grid = form.dbgTemp;
    // The code is typed in lower case in row 0 and still found; the line lands in row 1, where
    // Enter leaves the cursor on the quantity.
    ClickCell(grid, 0, TfrmBeliBarang::colKode);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(TypeKeys(QStringLiteral("kopi01")));
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), int(TfrmBeliBarang::colQty));
    QVERIFY(TypeKeys(QStringLiteral("2")));
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentColumn(), int(TfrmBeliBarang::colSatuan));

    // F3 on the unit: the unit list, BOX chosen by its letter and Enter.
    QString chosen;
    // F3 opens a QInputDialog with an event loop of its own, not through the modal runner, so a
    // timer polls for it while the F3 press is handled.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // Keys go to the focused widget: wait until the list has it.
        if (!dialog || !dialog->isVisible() || QApplication::activeWindow() != dialog
            || !dialog->isAncestorOf(QApplication::focusWidget()))
            return;
        poll.stop();
        QVERIFY(SaveShot(dialog, QStringLiteral("06-pembelian-satuan.png")));
        // Typing B moves the list to the entry starting with it; chosen is read before Enter
        // accepts.
        TypeKeys(QStringLiteral("B"));
        chosen = dialog->textValue();
        PressEnter();
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    QVERIFY(PressKey(Qt::Key_F3));
    // The offscreen platform does not give activation back after the dialog's loop ends, so it is
    // given back here.
    ActiveAgain(&form);
    QCOMPARE(chosen, QStringLiteral("Box"));
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->item(1, TfrmBeliBarang::colSatuan)->text(), QStringLiteral("Box"));
    QVERIFY(PressEnter());
    QCOMPARE(grid->currentColumn(), int(TfrmBeliBarang::colHargaBeli));
    QVERIFY(TypeKeys(QStringLiteral("54000")));
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), grid);
    // 2 × 54.000 = 108.000, shown with dot grouping and a decimal comma.
    QCOMPARE(form.edtTotal->text(), QStringLiteral("108.000,00"));
    QVERIFY(SaveShot(&form, QStringLiteral("05-pembelian.png")));

    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{Saved});
    // Read as supplier 1, warehouse 1, terms 2, quantity 2 of unit 2 (Box) at 54000, subtotal
    // 108000.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT b.idsupplier, b.idgudang, b.idtermin, d.qty, d.idsatuan, "
                                               "d.hargabeli, b.subtotal FROM beli b JOIN belidetail d USING (nofaktur)")),
             QStringList{QStringLiteral("1|1|2|2.0000|2|54000.0000|108000.0000")});
    // Saved, the entry is clear for the next purchase: Esc closes it unasked.
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_Escape));
    QVERIFY(m_prompter->texts().isEmpty());
    QVERIFY(!form.isVisible());

    TfrmDataBeli list;
    // A period from yesterday to tomorrow holds the purchase just saved; exactly one row is
    // expected.
    list.SetPeriod({QDate::currentDate().addDays(-1), QDate::currentDate().addDays(1)});
    list.FilterExecute();
    ShowAtScreenSize(&list);
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QVERIFY(SaveShot(&list, QStringLiteral("07-daftar-pembelian.png")));

    // Opened as the menu opens it: the filter's list.
    TfrmDataBarang items;
    items.btnFilterClick();
    ShowAtScreenSize(&items);
    // F5 reloads the list; the one item from itemTypedIn is expected.
    QVERIFY(PressKey(Qt::Key_F5));
    QCOMPARE(items.qryDaftar->recordCount(), 1);
    QVERIFY(SaveShot(&items, QStringLiteral("04-daftar-barang.png")));
}

void TestRoad::saleScannedWithDiscountAndChange()
{
    // Skipped on a machine with a default printer; the receipt is checked only through the preview
    // runner set below.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this workstation has a default printer");
    const QString csv = m_dir.filePath(QStringLiteral("nota.csv"));
    // Replaces the preview's display: shown, activated, shot, then exported to nota.csv in the
    // temporary folder and read back into m_receipt, which stays empty if the export or the read
    // fails.
    SetModalPreviewRunner([&](TReportPreviewDialog &dialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(WaitActive(&dialog));
        QVERIFY(SaveShot(&dialog, QStringLiteral("11-nota-pratinjau.png")));
        QFile file(csv);
        if (dialog.preview()->exportTo(csv) && file.open(QIODevice::ReadOnly))
            m_receipt = QString::fromUtf8(file.readAll());
    });

    TfrmPenjualanPOS screen;
    screen.Reset();
    // Buka must return true before the screen takes input.
    QVERIFY(screen.Buka());
    ShowAtScreenSize(&screen);
    QCOMPARE(QApplication::focusWidget(), screen.edtKode);
    QVERIFY(TypeKeys(Barcode));
    // Enter after the barcode looks the item up: the name fills and the cursor moves to the
    // quantity.
    QVERIFY(PressEnter());
    QCOMPARE(screen.edtNama->text(), QStringLiteral("Kopi Bubuk Kapal Api 165 gram"));
    QCOMPARE(QApplication::focusWidget(), screen.edtQty);
    QVERIFY(TypeKeys(QStringLiteral("3")));

    // Alt+D: 500 off a unit.
    nextDialog([](QDialog *d) {
        auto *diskon = qobject_cast<TfrmDiskonPOS *>(d);
        QVERIFY(diskon);
        QCOMPARE(QApplication::focusWidget(), diskon->edtDiskonPersen);
        QVERIFY(PressKey(Qt::Key_Tab));
        QVERIFY(PressKey(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), diskon->edtDiskonNilai);
        QVERIFY(TypeKeys(QStringLiteral("500")));
        QCOMPARE(diskon->edtDiskonKeseluruhan->value(), TDecimal(500));
        QVERIFY(SaveShot(d, QStringLiteral("09-diskon.png")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!d->isVisible());
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QCOMPARE(m_opened.last(), QStringLiteral("Diskon Item"));
    // Shown per unit; the line's total discount is 3 × 500.
    QCOMPARE(screen.edtDiskonItem->text(), QStringLiteral("500,00"));
    QCOMPARE(QApplication::focusWidget(), screen.edtQty);
    // Enter on the quantity adds the line and returns to the code field for the next scan.
    QVERIFY(PressEnter());
    QCOMPARE(screen.dbgTemp->rowCount(), 1);
    QCOMPARE(QApplication::focusWidget(), screen.edtKode);
    QVERIFY(SaveShot(&screen, QStringLiteral("08-kasir.png")));

    // F11: the payment; 20.000 paid, F11 there saves and prints.
    TDecimal total = -1, change = -1;
    // The total is read before typing and the change after; F11 inside the dialog saves the sale
    // and prints, which goes through the preview runner.
    nextDialog([&](QDialog *d) {
        auto *bayar = qobject_cast<TfrmPembayaranKasir *>(d);
        QVERIFY(bayar);
        QCOMPARE(QApplication::focusWidget(), bayar->edtBayar);
        total = bayar->edtTotal->value();
        QVERIFY(TypeKeys(QStringLiteral("20000")));
        change = bayar->edtKembali->value();
        QVERIFY(SaveShot(d, QStringLiteral("10-pembayaran.png")));
        m_prompter->clear();
        QVERIFY(PressKey(Qt::Key_F11));
    });
    QVERIFY(PressKey(Qt::Key_F11));
    // 3 × 6.000 − 3 × 500 = 16.500; 20.000 − 16.500 = 3.500 change.
    QCOMPARE(total, TDecimal(16500));
    QCOMPARE(change, TDecimal(3500));
    // This save message comes in English, unlike the other windows' messages.
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    // A saved sale empties the basket for the next customer.
    QVERIFY(screen.Keranjang().isEmpty());
    QVERIFY(!m_receipt.isEmpty());
}

void TestRoad::stockCostAndReceiptAgree()
{
    // 2 BOX of 12 in, 3 PCS out.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idgudang, stok FROM stokakhir WHERE stok<>0")),
             QStringList{QStringLiteral("1|21.0000")});
    // The layer's cost is per PCS: 54.000 a BOX / 12.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT hpp, qtybrg, qtypakai FROM barang_hpp")),
             QStringList{QStringLiteral("4500.0000|24.0000|3.0000")});
    // The cost of goods sold is 3 × 4.500 = 13.500; the discount is stored per unit, 500.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT qty, idsatuan, hargajual, disknilai, hargapokok * qty "
                                               "FROM jualdetail")),
             QStringList{QStringLiteral("3.0000|1|6000.0000|500.0000|13500.00000000")});
    // The same total, paid and change the payment dialog showed.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT subtotal, bayar, kembalian FROM jual")),
             QStringList{QStringLiteral("16500.0000|20000.0000|3500.0000")});
    // The receipt's rows: the line with its quantity, price, discount and
    // amount, then total, paid and change.
    const QString nonota = SqlValue(m_db.db(), QStringLiteral("SELECT nonota FROM jual"));
    // Fields in the exported rows are separated by ;. The discount field shows the line's total, 3
    // × 500 = 1.500, and 16.500 is the line's amount.
    for (const QString &row : {QStringLiteral("No. ") + nonota, QStringLiteral("Kopi Bubuk Kapal Api 165 gram;"),
                               QStringLiteral("3 Pcs;x 6.000;-1.500;16.500"), QStringLiteral("Total;16.500;"),
                               QStringLiteral("Bayar;20.000;"), QStringLiteral("Kembali;3.500;")})
        QVERIFY2(m_receipt.contains(row), qPrintable(row + u'\n' + m_receipt));
}

void TestRoad::supplierOrderInTwoUnits()
{
    TfrmOrderSupplier form;
    form._OnClearForm->execute();
    ShowAtScreenSize(&form);
    nextDialog([](QDialog *d) { TakeTyped(d, QStringLiteral("Sumber")); });
    // After the supplier is picked by button the focus goes to the item code, where the line loop
    // starts.
    QTest::mouseClick(form.btnCariSupplier, Qt::LeftButton);
    QCOMPARE(form.edtSupplier->text(), QStringLiteral("CV Sumber Rejeki"));
    QCOMPARE(QApplication::focusWidget(), form.edtKode);

    // Two boxes, then six pieces of the same item: half a box more on the
    // line of boxes, at its price.
    const struct
    {
        const char *qty, *satuan, *harga;
    } lines[] = {{"2", "B", "54000"}, {"6", "", "4500"}};
    // Each line: code, Enter to quantity, Enter to the unit box, an optional letter to choose the
    // unit, Enter to price, the price, Enter back to code. The second line types no letter,
    // keeping the unit the box proposes.
    for (const auto &l : lines) {
        QVERIFY(TypeKeys(QStringLiteral("KOPI01")));
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), form.edtQty);
        QVERIFY(TypeKeys(QLatin1String(l.qty)));
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), form.cbbSatuan);
        if (*l.satuan)
            QVERIFY(TypeKeys(QLatin1String(l.satuan)));
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), form.edtHarga);
        // Ctrl+A selects the proposed price so the typed one replaces it.
        QTest::keyClick(form.edtHarga, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(TypeKeys(QLatin1String(l.harga)));
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), form.edtKode);
    }
    // The 6 Pcs join the Box line: 6 / 12 = 0.5, giving 2.5 Box at 54.000, hence one row.
    QCOMPARE(form.dbgTemp->rowCount(), 1);
    nextDialog([](QDialog *d) { TakeTyped(d, QStringLiteral("Ani")); });
    QTest::mouseClick(form.btnCariKaryawan, Qt::LeftButton);
    QCOMPARE(form.edtKaryawan->text(), QStringLiteral("Ani"));
    QVERIFY(SaveShot(&form, QStringLiteral("12-order-supplier.png")));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data berhasil disimpan")});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT d.nourut, b.kode, d.qty, d.idsatuan, d.hargabeli "
                                               "FROM ordersupplierdetail d JOIN barang b USING (kodebarang) "
                                               "ORDER BY d.nourut")),
             QStringList{QStringLiteral("1|KOPI01|2.5000|2|54000.0000")});
    // 2.5 × 54.000 = 135.000.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT subtotal FROM ordersupplier")), QStringLiteral("135000.0000"));
}

void TestRoad::creditSaleReceivedInPart()
{
    // The receipt's preview is closed unread.
    SetModalPreviewRunner([](TReportPreviewDialog &) {});
    // Budi buys two on seven days' credit.
    {
        // Scoped so the register screen is gone before the receivables form opens.
        TfrmPenjualanPOS screen;
        screen.Reset();
        QVERIFY(screen.Buka());
        ShowAtScreenSize(&screen);
        nextDialog([](QDialog *d) { TakeTyped(d, QStringLiteral("Budi")); });
        // F2 picks the customer and F3 the terms, each through a queued picker script.
        QVERIFY(PressKey(Qt::Key_F2));
        QCOMPARE(screen.edtPelanggan->text(), QStringLiteral("Budi"));
        nextDialog([](QDialog *d) { TakeTyped(d, QStringLiteral("Kredit")); });
        QVERIFY(PressKey(Qt::Key_F3));
        QCOMPARE(screen.edtTermin->text(), QStringLiteral("Kredit 7 Hari"));
        QTest::mouseClick(screen.edtKode, Qt::LeftButton);
        QVERIFY(TypeKeys(QStringLiteral("KOPI01")));
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), screen.edtQty);
        QVERIFY(TypeKeys(QStringLiteral("2")));
        // F11 with the line still in the entry row: added, then paid.
        nextDialog([&](QDialog *d) {
            auto *bayar = qobject_cast<TfrmPembayaranKasir *>(d);
            QVERIFY(bayar);
            // 2 × 6.000 with no discount.
            QCOMPARE(bayar->edtTotal->value(), TDecimal(12000));
            m_prompter->clear();
            QVERIFY(PressKey(Qt::Key_F11));
        });
        QVERIFY(PressKey(Qt::Key_F11));
        QCOMPARE(m_opened.last(), QStringLiteral("Pembayaran Kasir"));
        QVERIFY(screen.Keranjang().isEmpty());
    }
    // Its number ties the receivable rows below to this sale.
    const QString nonota = SqlValue(m_db.db(), QStringLiteral("SELECT nonota FROM jual WHERE idtermin=2"));
    QVERIFY(!nonota.isEmpty());

    // 5.000 of the 12.000 received.
    using F = TfrmPelunasanDetail;
    TfrmPenerimaanPiutangDetail form;
    form._OnClearForm->execute();
    ShowAtScreenSize(&form);
    nextDialog([](QDialog *d) { TakeTyped(d, QStringLiteral("Budi")); });
    // Picking the customer fills the grid with their open invoices; row 0 is this sale.
    QTest::mouseClick(form.btnCariPihak, Qt::LeftButton);
    QTableWidget *faktur = form.dbgPenyelesaian;
    QCOMPARE(faktur->item(0, F::colFaktur)->text(), nonota);
    QCOMPARE(faktur->item(0, F::colTotal)->text(), QStringLiteral("12.000,00"));
    // 5.000 paid leaves 12.000 − 5.000 = 7.000 as the rest.
    QVERIFY(TypeCell(faktur, 0, F::colBayar, QStringLiteral("5000")));
    QCOMPARE(faktur->item(0, F::colSisa)->text(), QStringLiteral("7.000,00"));
    // The same 5.000 is entered in the payment grid.
    QVERIFY(TypeCell(form.dbgTerbayar, 0, F::colJumlah, QStringLiteral("5000")));
    QVERIFY(SaveShot(&form, QStringLiteral("13-penerimaan-sebagian.png")));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    // saldo holds the amount paid, sisa the rest, and the sale's penerimaan becomes 1.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT p.nonota, p.saldo, p.sisa, j.penerimaan FROM "
                                               "penerimaan_penyelesaian p JOIN jual j USING (nonota)")),
             QStringList{nonota + QStringLiteral("|5000.0000|7000.0000|1")});
    // The rest stays open for the next receipt.
    nextDialog([](QDialog *d) { TakeTyped(d, QStringLiteral("Budi")); });
    QTest::mouseClick(form.btnCariPihak, Qt::LeftButton);
    // Picking again lists the same invoice with only the 7.000 rest as its total.
    QCOMPARE(faktur->item(0, F::colTotal)->text(), QStringLiteral("7.000,00"));
}

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
