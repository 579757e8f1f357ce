/*
 * Drives the item, purchase, consignment, stock adjustment and transfer windows through real mouse
 * and key events against a scratch retail database, and checks what each save stores. Before each
 * test, init() empties the stock and document tables, seeds two items, a GULA stock adjustment, a
 * category, an employee and a supplier, and sets the current user. Each test opens a window with
 * open(), which fills its header, then finds the grid with gridOf(). It types into cells, presses
 * Ctrl+S, and compares the recorded prompts and the SQL result rows. The RecordingPrompter
 * collects every message a window shows, so any extra prompt fails the comparison.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDateEdit.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArLookupEdit.h"
#include "BeliBarangUnit.h"
#include "DatabaseScripts.h"
#include "MutasiBarangUnit.h"
#include "PenyesuaianStokUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "TambahBarangUnit.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// The editable columns of the item window's grids and of the document line
// grids, typed as a person types them (a click on the cell, the keys, Enter)
// and saved with Ctrl+S; and the code-Enter-quantity road of the documents
// that enter lines by code.
class TestGridTyping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typedCellIsStored_data();
    void typedCellIsStored();
    void codeThenQuantity_data();
    void codeThenQuantity();

private:
    // The temporary rows that gridOf() inserts go through this connection of the opened database,
    // not through m_db.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // The window, shown and active, ready for its lines; the row of the
    // first line once the code has been typed.
    bool open(const QString &window, std::unique_ptr<TfrmTransaksi> &form);
    // Returns null when a tab click or the multi-unit check box fails, so the caller's QVERIFY
    // stops the test.
    QAbstractItemView *gridOf(TfrmTransaksi *form, const QString &window, const QString &grid);

    // Opened once in initTestCase(). Every table reset and result query in the tests goes through
    // it.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Rebuilt in init() and released in cleanup(), so texts() holds only the current test's
    // messages.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

namespace {

// Scans the horizontal header for an exact match, so multi-line captions such as "Qty\nSekarang"
// must include the newline. Returns -1 when nothing matches; typedCellIsStored checks for this,
// while codeThenQuantity compares the result directly with the current column.
int columnCaptioned(QAbstractItemView *grid, const QString &caption)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    }
    return -1;
}

// The new-line row of the purchase is on top: its first line is row 1.
int firstLineRow(const QString &window)
{
    // For example, "pembelian" gives row 1 and "mutasi" gives row 0. TypeCell and the cursor check
    // use this row for the line that the typed code created.
    return window == QLatin1String("pembelian") ? 1 : 0;
}

// What the window says after its save.
QString savedText(const QString &window)
{
    // The transfer window shows one message and all the others show a second one. Callers join all
    // prompter texts, so a second message in the same save makes the comparison fail.
    return window == QLatin1String("mutasi") ? QStringLiteral("Your data has been saved successfully.")
                                             : QStringLiteral("Data telah disimpan.");
}

} // namespace

void TestGridTyping::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // Returns an error text, which is empty on success. QVERIFY2 prints it when the open fails.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestGridTyping::init()
{
    // Foreign key checks are turned off so the deletes below succeed in any order. They are turned
    // back on straight after the loop.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok", "barang_stok",
                          "barang_harga", "stoktaking_detail", "stoktaking", "mutasistok_detail", "mutasistok",
                          "belidetail", "beli", "barang_satuan", "barang", "gudang", "satuan", "jenistransaksi"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // Storage places and transaction kinds are cleared again after the built-in script, so that
    // seed() alone fills them.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    for (const char *t : {"gudang", "jenistransaksi"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    StockDocs docs(con());
    docs.seed();
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("KOPI"), QStringLiteral("21000"));
    // The comparison sets the flag to 1 only for KOPI. That makes KOPI the consignment item used
    // by the "konsinyasi" row.
    m_db.exec(QStringLiteral("UPDATE barang SET konsinyasi=(kodebarang='KOPI')"));
    // Gives GULA an earlier stokakhir row of 24. The opening-stock query therefore excludes GULA,
    // and the adjustment rows expect GULA's stock to become the typed count.
    docs.adjustment(QDate(2026, 3, 1), {StockDocs::Line{"GULA", "24"}});
    // IGNORE keeps the insert from failing when a row with the same id survived the reset, since
    // these tables are not in the delete list.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO kategori (idkategori, kategori, tipe) VALUES (1,'Makanan','Barang')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari Dewi')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO supplier (idsupplier, nama, alamat, telp, maxhutang) VALUES "
                             "(1,'CV Sumber Rejeki','Jl. Pasar Baru 12','022-4201133',0)"));
    // The global user is reset first, then given ids 1, matching the employee inserted above.
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestGridTyping::cleanup()
{
    m_prompter.reset();
    CurrentUser = TUser();
}

// The window shown and its header typed and chosen as a person does.
bool TestGridTyping::open(const QString &window, std::unique_ptr<TfrmTransaksi> &form)
{
    TfrmTransaksi *f = nullptr;
    if (window == QLatin1String("barang"))
        f = new TfrmTambahBarang;
    else if (window == QLatin1String("pembelian"))
        f = new TfrmBeliBarang;
    else if (window == QLatin1String("konsinyasi"))
        f = new TfrmBarangKonsinyasi;
    else if (window == QLatin1String("penyesuaian"))
        f = new TfrmPenyesuaianStok;
    else if (window == QLatin1String("mutasi"))
        f = new TfrmMutasiBarang;
    form.reset(f);
    // The form is cleared before it is shown, so every test starts from an empty header and grid.
    f->_OnClearForm->execute();
    f->resize(1366, 700);
    f->show();
    QApplication::setActiveWindow(f);
    // The key helpers need the window to be active; a window that never becomes active ends open()
    // with false.
    if (!QTest::qWaitForWindowActive(f))
        return false;
    const QDate tanggal(2026, 3, 3);
    // Each helper returns false on failure, and && stops at the first one. The header for each
    // kind of window is filled as a person would fill it.
    if (auto *item = qobject_cast<TfrmTambahBarang *>(f))
        return TypeInto(item->edtkodebarang, QStringLiteral("TEH")) && TypeInto(item->edtnama, QStringLiteral("Teh Celup"))
            && PickInLookup(item->edtKategori, QStringLiteral("Makanan"))
            && PickInLookup(item->edtSatuan, QStringLiteral("Pcs"));
    if (auto *beli = qobject_cast<TfrmBeliBarang *>(f))
        return PickWithButton(beli->btnCariSupplier, QStringLiteral("Sumber Rejeki"))
            && PickWithButton(beli->btnCariPenyimpanan, QStringLiteral("Etalase"))
            && PickWithButton(beli->btnCariTermin, QStringLiteral("Kredit 3 Hari"));
    if (auto *adj = qobject_cast<TfrmPenyesuaianStok *>(f))
        return TypeDate(adj->dtpTglPenyesuaian, tanggal)
            && (!adj->edtTipe->isVisible() || ChooseInCombo(adj->edtTipe, adj->edtTipe->itemText(1)));
    auto *mutasi = static_cast<TfrmMutasiBarang *>(f);
    // A transfer needs its date plus a source and a target storage place, chosen through their
    // search buttons.
    return TypeDate(mutasi->dtpTglMutasi, tanggal)
        && PickWithButton(mutasi->btnCariGudangAsal, QStringLiteral("Etalase"))
        && PickWithButton(mutasi->btnCariGudangTujuan, QStringLiteral("Gudang Stok"));
}

QAbstractItemView *TestGridTyping::gridOf(TfrmTransaksi *form, const QString &window, const QString &grid)
{
    // Windows other than the item window have a single line grid, found as the QTableWidget named
    // dbgTemp.
    if (window != QLatin1String("barang"))
        return form->findChild<QTableWidget *>(QStringLiteral("dbgTemp"));
    auto *item = static_cast<TfrmTambahBarang *>(form);
    bool shown = true;
    if (grid == QLatin1String("dbgridHarga")) {
        shown = ClickTab(item->pgcBarang, item->tsHarga);
    } else if (grid == QLatin1String("dbgridSatuan")) {
        // A conversion row as the unit picker leaves it.
        QCheckBox *multi = item->chkmultisatuan;
        QTest::mouseClick(multi, Qt::LeftButton, {}, QPoint(8, multi->height() / 2));
        // Inserts a Box-to-Pcs row with both amounts 1. The test then types the base quantity 12
        // into it.
        con()->exec(QStringLiteral("INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, satuan_konv, tanda, "
                                   "jumlahasli, idsatuan_asli, satuan_asli) VALUES (1,2,'Box','=',1,1,'Pcs')"));
        shown = multi->isChecked() && ClickTab(item->pgcBarang, item->tsSatuan);
    } else if (grid == QLatin1String("dbgStokAwal")) {
        // An opening-stock row for storage id 1, so the Stok cell exists to be typed into.
        con()->exec(QStringLiteral("INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (1,'Etalase')"));
        // Both tabs are clicked in this order; a failure of either leaves shown false.
        shown = ClickTab(item->pgcBarang, item->tsPenyimpanan) && ClickTab(item->pgcBarang, item->tsStokAwal);
    }
    return shown ? form->findChild<TArDBGrid *>(grid) : nullptr;
}

void TestGridTyping::typedCellIsStored_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("stored");

    // Each row names the window, grid, column caption, keys typed, a query, and the single value
    // that query must return after the save.
    QTest::newRow("item: level-1 price") << "barang" << "dbgridHarga" << "Harga Jual" << "15000"
                                         << "SELECT CONCAT(hargajual,'/',idsatuan) FROM barang_harga WHERE idharga=1"
                                         << "15000.0000/1";
    QTest::newRow("item: base units of a BOX") << "barang" << "dbgridSatuan" << "Qty Asli" << "12"
                                               << "SELECT jumlahasli FROM barang_satuan JOIN barang USING (kodebarang) WHERE kode='TEH'"
                                               << "12.0000";
    QTest::newRow("item: opening stock") << "barang" << "dbgStokAwal" << "Stok" << "7"
                                         << "SELECT stok FROM stokakhir WHERE kodebarang<>'GULA'" << "7.0000";
    QTest::newRow("purchase: quantity") << "pembelian" << "dbgTemp" << "Qty" << "10"
                                        << "SELECT qty FROM belidetail" << "10.0000";
    // The typed "13.500" is stored as 13500, so the grid reads the dot as a thousands separator.
    QTest::newRow("purchase: price") << "pembelian" << "dbgTemp" << "Harga Beli" << "13.500"
                                     << "SELECT hargabeli FROM belidetail" << "13500.0000";
    QTest::newRow("purchase: discount %") << "pembelian" << "dbgTemp" << "Diskon|%" << "5"
                                          << "SELECT diskpersen FROM belidetail" << "5.0000";
    QTest::newRow("purchase: selling price") << "pembelian" << "dbgTemp" << "Harga Jual" << "17000"
                                             << "SELECT hargajual FROM belidetail" << "17000.0000";
    QTest::newRow("purchase: memo") << "pembelian" << "dbgTemp" << "Memo" << "titipan"
                                    << "SELECT memo FROM belidetail" << "titipan";
    QTest::newRow("adjustment: counted quantity") << "penyesuaian" << "dbgTemp" << "Qty\nSekarang" << "10"
                                                  << "SELECT stok FROM stokakhir WHERE kodebarang='GULA'"
                                                  << "10.0000";
    QTest::newRow("adjustment: cost") << "penyesuaian" << "dbgTemp" << "Harga Pokok" << "15000"
                                      << "SELECT harga FROM stoktaking_detail WHERE memo<>'x'" << "15000.0000";
    QTest::newRow("adjustment: memo") << "penyesuaian" << "dbgTemp" << "Memo" << "rusak"
                                      << "SELECT d.memo FROM stoktaking_detail d JOIN stoktaking s USING (nostoktaking) "
                                         "WHERE s.tanggal='2026-03-03'"
                                      << "rusak";
    QTest::newRow("transfer: quantity") << "mutasi" << "dbgTemp" << "Qty Mutasi" << "10"
                                        << "SELECT qty FROM mutasistok_detail" << "10.0000";
}

void TestGridTyping::typedCellIsStored()
{
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, sql);
    QFETCH(QString, stored);

    std::unique_ptr<TfrmTransaksi> form;
    QVERIFY(open(window, form));
    QAbstractItemView *view = gridOf(form.get(), window, grid);
    QVERIFY(view);
    int row = 0;
    // The item window's grids need no code, and their row 0 is the one prepared in gridOf().
    if (window != QLatin1String("barang")) {
        // The line's item by its code, then a quantity where the row needs one.
        QVERIFY(TypeCell(view, 0, 0, QStringLiteral("GULA")));
        row = firstLineRow(window);
        if (window == QLatin1String("penyesuaian") && column != QLatin1String("Qty\nSekarang"))
            QVERIFY(TypeCell(view, row, columnCaptioned(view, QStringLiteral("Qty\nSekarang")), QStringLiteral("20")));
        if (window == QLatin1String("mutasi") && column != QLatin1String("Qty Mutasi"))
            QVERIFY(TypeCell(view, row, columnCaptioned(view, QStringLiteral("Qty Mutasi")), QStringLiteral("1")));
    }
    const int c = columnCaptioned(view, column);
    QVERIFY2(c >= 0, qPrintable(column));
    // Clicking first makes the grid the focus widget; the check that follows fails if the click
    // went elsewhere.
    ClickCell(view, row, c);
    QCOMPARE(QApplication::focusWidget(), view);
    QVERIFY(TypeKeys(typed));
    QWidget *editor = QApplication::focusWidget();
    // The first typed key must open an editor inside the grid. If the keys went to the grid
    // itself, nothing would reach the cell.
    QVERIFY2(editor && editor != view && view->isAncestorOf(editor), "a typed key opens the cell's editor");
    QVERIFY(PressEnter());
    // The grid keeps Enter: the focus stays in it.
    QCOMPARE(QApplication::focusWidget(), view);
    // No prompt may appear before the save; a validation message here would show up in texts().
    QVERIFY(m_prompter->texts().isEmpty());

    // Ctrl+S goes to the focus widget, which the previous check proved is the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts().join(u'\n'), savedText(window));
    // The query must return exactly one row, equal to the expected text.
    QCOMPARE(SqlRows(m_db.db(), sql), QStringList{stored});
}

void TestGridTyping::codeThenQuantity_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("sql");

    // The purchase row uses a lowercase code, so the purchase window is expected to find GULA even
    // when it is typed in lower case.
    QTest::newRow("purchase") << "pembelian" << "gula" << "Qty" << "SELECT qty FROM belidetail";
    QTest::newRow("adjustment") << "penyesuaian" << "GULA" << "Qty\nSekarang"
                                << "SELECT stok FROM stokakhir WHERE kodebarang='GULA'";
    QTest::newRow("transfer") << "mutasi" << "GULA" << "Qty Mutasi" << "SELECT qty FROM mutasistok_detail";
    QTest::newRow("consignment") << "konsinyasi" << "KOPI" << "Qty\nSekarang"
                                 << "SELECT stok FROM stokakhir WHERE kodebarang='KOPI'";
}

void TestGridTyping::codeThenQuantity()
{
    QFETCH(QString, window);
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, sql);

    std::unique_ptr<TfrmTransaksi> form;
    QVERIFY(open(window, form));
    // An empty grid name is enough, because every window in this data set uses dbgTemp.
    QAbstractItemView *grid = gridOf(form.get(), window, {});
    ClickCell(grid, 0, 0);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(TypeKeys(code));
    QVERIFY(PressEnter());
    // The item found, the cursor waits on the line's quantity.
    const int row = firstLineRow(window);
    QCOMPARE(QApplication::focusWidget(), grid);
    // Enter on the code moves the cursor to the first line's row: row 1 in the purchase, row 0
    // elsewhere.
    QCOMPARE(grid->currentIndex().row(), row);
    QCOMPARE(grid->currentIndex().column(), columnCaptioned(grid, quantity));
    QVERIFY(TypeKeys(QStringLiteral("10")));
    // The typed digits must land in the cell editor, which is a child of the grid.
    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), grid);
    // Only the leading "10" is checked, so any decimal formatting the grid applies still passes.
    QVERIFY(grid->model()->index(row, columnCaptioned(grid, quantity)).data().toString().startsWith(u"10"));
    QVERIFY(m_prompter->texts().isEmpty());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts().join(u'\n'), savedText(window));
    // In every window, the quantity 10 is stored as 10.0000 in the table that the row's query
    // reads.
    QCOMPARE(SqlRows(m_db.db(), sql), QStringList{QStringLiteral("10.0000")});
}

// Creates the QApplication that the widgets need and runs each slot, once for each data row.
QTEST_MAIN(TestGridTyping)
#include "tst_gridtyping.moc"
