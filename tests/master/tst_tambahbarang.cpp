/*
 * Exercises the item entry window TfrmTambahBarang against a scratch retail database, driving it
 * with simulated typing, clicks and tab changes and reading the saved rows back with SQL. Before
 * each test, init empties the item tables, seeds three units and one category with fixed keys, and
 * sets the current user's rights on menu 14; newForm then gives a cleared, active window. The
 * tests cover several paths: values still in a grid editor when a save comes, the grids' wheel
 * handling and the category picker opened by typing. Others cover opening stock per storage place,
 * the field a refusal focuses, the rights check in ShowTambahBarang and the question asked on
 * close.
 */
#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "ArLookupEdit.h"
#include "BarangData.h"
#include "DataForm.h"
#include "DatabaseScripts.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "TambahBarangUnit.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

// The item entry window: what it hands to the save, the focus of a refusal,
// the rights of its opener.
class TestTambahBarang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typedCellIsSaved();
    void wheelOverStandardGrids();
    void categoryTypedOpensThePickerWithIt();
    void openingStockOfEveryPlace();
    void refusalFocusesItsField();
    void openerNeedsTheRight_data();
    void openerNeedsTheRight();
    void secondItemShownAndSaved();
    void closingAsksAboutChanges_data();
    void closingAsksAboutChanges();

private:
    // Writes to the window's working tables (the ones ending in temp) go through this connection
    // rather than through m_db.
    TArConnection *con() const { return m_arDB->FDBCon; }
    std::unique_ptr<TfrmTambahBarang> newForm();
    static bool typeItem(TfrmTambahBarang *form, const QString &kode, const QString &nama);

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestTambahBarang::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // An empty text means the database opened; otherwise the text is the reason and the run stops.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestTambahBarang::init()
{
    // Foreign key checks are off only while these three tables are emptied, so the deletes do not
    // fail on references; they are switched back on right after.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_minus", "stokakhir"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // Runs the built-in empty-out script, then seeds units 1 to 3 and category 1 with fixed keys
    // that later checks rely on: unit 1 is 'Pcs' and category 1 is 'Makanan'.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box'),(3,'CTN','Karton')"));
    m_db.exec(QStringLiteral("INSERT INTO kategori (idkategori, kategori, tipe) VALUES (1,'Makanan','Barang')"));
    // A fresh user with id 1 and rights 1|2|4 on menu 14; openerNeedsTheRight narrows these.
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.hakakses[14] = 1 | 2 | 4;
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestTambahBarang::cleanup()
{
    m_prompter.reset();
    // Reset so one test's user and rights never reach the next.
    CurrentUser = TUser();
}

std::unique_ptr<TfrmTambahBarang> TestTambahBarang::newForm()
{
    auto form = std::make_unique<TfrmTambahBarang>();
    // Clearing first puts the window in its new-item state before it is shown.
    form->_OnClearForm->execute();
    form->show();
    // Made active so that keys sent to the focus widget reach the window.
    QApplication::setActiveWindow(form.get());
    return form;
}

// Code and name typed, category and unit chosen in their pickers.
bool TestTambahBarang::typeItem(TfrmTambahBarang *form, const QString &kode, const QString &nama)
{
    // Stops at the first step that fails and returns false, so the caller's QVERIFY reports the
    // failure.
    return TypeInto(form->edtkodebarang, kode) && TypeInto(form->edtnama, nama)
        && PickInLookup(form->edtKategori, QStringLiteral("Makanan")) && PickInLookup(form->edtSatuan, QStringLiteral("Pcs"));
}

void TestTambahBarang::typedCellIsSaved()
{
    auto form = newForm();
    QVERIFY(typeItem(form.get(), QStringLiteral("TEH"), QStringLiteral("Teh Celup")));
    QVERIFY(ClickTab(form->pgcBarang, form->tsHarga));
    // The price tab lists 16 levels even for a fresh item.
    QCOMPARE(form->qryHarga->recordCount(), 16);

    // A price typed into level 1 and still in its editor when Ctrl+S comes.
    TArDBGrid *grid = form->dbgridHarga;
    // Row 0 is level 1, as the saved idharga 1 confirms.
    ClickCell(grid, 0, grid->columnOfField(QStringLiteral("hargajual")));
    QVERIFY(TypeKeys(QStringLiteral("4500")));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // The typed price must still sit in the cell editor, uncommitted, when the save is pressed.
    QVERIFY(editor && grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);

    // The save must take the editor's pending value: one stored price, 4500 at level 1 with unit
    // 1, the Pcs chosen in typeItem.
    QCOMPARE(m_prompter->texts().join(u'\n'), QStringLiteral("Data telah disimpan."));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, idharga, hargajual, idsatuan FROM barang_harga")),
             QStringList{QStringLiteral("B0000001|1|4500.0000|1")});
    // The item is stored under the code B0000001, not the typed 'TEH'.
    QCOMPARE(form->savedCode(), QStringLiteral("B0000001"));
}

// The wheel over the price grid (a standard data grid) moves its row, as
// the program's event handler turns it; the customer-price grid scrolls.
void TestTambahBarang::wheelOverStandardGrids()
{
    auto form = newForm();
    QVERIFY(ClickTab(form->pgcBarang, form->tsHarga));
    // Sends a vertical wheel event at the viewport centre straight to StandardGridWheel and
    // returns whether the handler took it.
    const auto wheel = [](TArDBGrid *grid, int delta) {
        const QPoint at = grid->viewport()->rect().center();
        QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        return StandardGridWheel(grid->viewport(), &e);
    };
    TArDBGrid *harga = form->dbgridHarga;
    harga->setCurrentIndex(harga->model()->index(3, 1));
    // A delta of -120 moves the current row down one, from 3 to 4; +120 moves it back to 3.
    QVERIFY(wheel(harga, -120));
    QCOMPARE(harga->currentIndex().row(), 4);
    QVERIFY(wheel(harga, 120));
    QCOMPARE(harga->currentIndex().row(), 3);
    // The customer-price grid is not taken, so it scrolls as usual.
    QVERIFY(!wheel(form->dbgDetail, -120));
    // The unit and storage grids are taken like the price grid.
    for (TArDBGrid *grid : {form->dbgridSatuan, form->dbgridPenyimpanan})
        QVERIFY(wheel(grid, -120));
}

// Typed fast into the category, the picker opens with every letter, and
// the letters typed next go on after them.
void TestTambahBarang::categoryTypedOpensThePickerWithIt()
{
    auto form = newForm();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QString searched;
    int pickers = 0;
    // A runner of its own for this test. It types one more letter into the picker's search box,
    // records the search text, waits for the search timer to stop and chooses with Ctrl+Enter. A
    // dialog that is not a picker with focus in its search box is simply rejected.
    SetModalRunner([&](QDialog *dialog) {
        ++pickers;
        dialog->show();
        QApplication::setActiveWindow(dialog);
        auto *picker = qobject_cast<TfrmData *>(dialog);
        if (QTest::qWaitForWindowActive(dialog) && picker && QApplication::focusWidget() == picker->edtKeyword) {
            QTest::keyClicks(picker->edtKeyword, QStringLiteral("a"));
            searched = picker->edtKeyword->text();
            QTest::qWaitFor([picker] { return !picker->tmrCari->isActive(); }, 3000);
            QTest::keyClick(picker->edtKeyword, Qt::Key_Return, Qt::ControlModifier);
        }
        if (dialog->isVisible())
            dialog->reject();
        return dialog->result();
    });
    form->edtKategori->setFocus();
    // Typing 'Mak' opens the picker, which must start with all three letters so that its own 'a'
    // makes 'Maka'.
    QTest::keyClicks(form->edtKategori, QStringLiteral("Mak"));
    // Waited for with QTRY because the picker can open after the key clicks have returned.
    QTRY_COMPARE(pickers, 1);
    QCOMPARE(searched, QStringLiteral("Maka"));
    // The chosen row fills both the key and the shown text.
    QCOMPARE(form->edtKategori->key(), QVariant(1));
    QCOMPARE(form->edtKategori->text(), QStringLiteral("Makanan"));

    // Enter right after the letters opens the picker there and then, not
    // later over the next field the focus went on to.
    form->edtKategori->clearLookup();
    searched.clear();
    QTest::keyClicks(form->edtKategori, QStringLiteral("Mak"));
    QTest::keyClick(form->edtKategori, Qt::Key_Return);
    // Checked without a wait: the picker must already have run inside the Enter handling.
    QCOMPARE(pickers, 2);
    QCOMPARE(searched, QStringLiteral("Maka"));
    QCOMPARE(form->edtKategori->key(), QVariant(1));
    // Any delayed opening would happen within this wait, so the count must still be 2 afterwards.
    QTest::qWait(400);
    SetModalRunner({});
    QCOMPARE(pickers, 2);
}

void TestTambahBarang::openingStockOfEveryPlace()
{
    auto form = newForm();
    QVERIFY(typeItem(form.get(), QStringLiteral("GULA"), QStringLiteral("Gula Pasir")));
    QVERIFY(ClickTab(form->pgcBarang, form->tsHarga));
    // A cost price of 14000 per unit, used for the stock-taking total below.
    QVERIFY(TypeInto(form->edtHargaPokok, QStringLiteral("14000")));
    // Two storage places are put straight into the window's working table; both the storage tab
    // and the opening-stock tab must then list them.
    con()->exec(QStringLiteral("INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok')"));
    QVERIFY(ClickTab(form->pgcBarang, form->tsPenyimpanan));
    QCOMPARE(form->qryPenyimpanan->recordCount(), 2);
    QVERIFY(ClickTab(form->pgcBarang, form->tsStokAwal));
    QCOMPARE(form->qryStokAwal->recordCount(), 2);

    TArDBGrid *grid = form->dbgStokAwal;
    // Row 1 is the second place, id 2; the 7 is still in the editor when Ctrl+S comes.
    ClickCell(grid, 1, grid->columnOfField(QStringLiteral("stok")));
    QVERIFY(TypeKeys(QStringLiteral("7")));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(m_prompter->lastText(), QStringLiteral("Data telah disimpan."));
    // Each place gets a detail row, the untouched one with 0; only place 2 gets a non-zero final
    // stock.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT nourut, idgudang, qty FROM stoktaking_detail ORDER BY nourut")),
             (QStringList{"1|1|0.0000", "2|2|7.0000"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idgudang, stok FROM stokakhir WHERE stok <> 0")),
             QStringList{QStringLiteral("2|7.0000")});
    // The total is quantity times cost: 0 × 14000 + 7 × 14000 = 98000.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT total FROM stoktaking")), QStringLiteral("98000.0000"));
}

void TestTambahBarang::refusalFocusesItsField()
{
    auto form = newForm();
    QVERIFY(TypeInto(form->edtkodebarang, QStringLiteral("TEH")));
    QVERIFY(PickInLookup(form->edtSatuan, QStringLiteral("Pcs")));
    QVERIFY(ClickTab(form->pgcBarang, form->tsHarga));
    // The name is empty, so the first refusal is about it, and the prompter records edtnama as the
    // field it focused.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Nama harus diisi"));
    QCOMPARE(m_prompter->focused(), form->edtnama);

    QVERIFY(TypeInto(form->edtnama, QStringLiteral("Teh")));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    // Fields are checked one at a time: with the name filled, the next refusal is about the
    // category.
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Kategori harus diisi"));
    QCOMPARE(m_prompter->focused(), form->edtKategori);
    // Neither refusal writes an item, and the window stays open.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM barang")), QStringLiteral("0"));
    QVERIFY(form->isVisible());
}

void TestTambahBarang::openerNeedsTheRight_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<int>("rights");
    // A null key opens for adding and a code opens for changing; the add row drops bit 2 of init's
    // grant and the change row drops bit 4.
    QTest::newRow("add without the add right") << QVariant() << (1 | 4);
    QTest::newRow("change without the change right") << QVariant(QStringLiteral("B0000001")) << (1 | 2);
}

void TestTambahBarang::openerNeedsTheRight()
{
    QFETCH(QVariant, key);
    QFETCH(int, rights);
    CurrentUser.hakakses[14] = rights;
    // The refusal is a SilentAbort thrown after the message is shown, so no window is returned.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ShowTambahBarang(key));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
}

void TestTambahBarang::secondItemShownAndSaved()
{
    auto form = newForm();
    form->resize(900, 600);
    QVERIFY(typeItem(form.get(), QStringLiteral("MIE-01"), QStringLiteral("Mie Goreng Spesial")));
    QVERIFY(TypeInto(form->edtbarcode, QStringLiteral("8991002101")));
    QVERIFY(PressKey(Qt::Key_Tab));   // leaves the barcode, which checks it
    // Clicked 8 pixels from the check box's left edge at half its height, so the click ticks it.
    QTest::mouseClick(form->chkmultisatuan, Qt::LeftButton, {}, QPoint(8, form->chkmultisatuan->height() / 2));
    QVERIFY(form->chkmultisatuan->isChecked());
    QVERIFY(ClickTab(form->pgcBarang, form->tsHarga));
    QVERIFY(TypeInto(form->edtHargaPokok, QStringLiteral("2500")));
    // With the box ticked, the unit tab is visible.
    QVERIFY(form->pgcBarang->isTabVisible(form->pgcBarang->indexOf(form->tsSatuan)));
    // Levels 3 and 4 as the unit picker leaves them; 1 and 2 typed.
    con()->exec(QStringLiteral("UPDATE barang_hargatemp SET hargajual=IF(idharga=3, 33000, 320000), "
                               "idsatuan=IF(idharga=3, 2, 3), satuan=IF(idharga=3, 'Box', 'Karton') WHERE idharga IN (3,4)"));
    // Two conversions, 12 Pcs to one Box and 120 Pcs to one Karton, put straight into the window's
    // unit table.
    con()->exec(QStringLiteral("INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, satuan_konv, tanda, jumlahasli, "
                               "idsatuan_asli, satuan_asli) VALUES (1,2,'Box','=',12,1,'Pcs'),(1,3,'Karton','=',120,1,'Pcs')"));
    QVERIFY(ClickTab(form->pgcBarang, form->tsSatuan));
    QCOMPARE(form->qrySatuan->recordCount(), 2);
    QVERIFY(ClickTab(form->pgcBarang, form->tsHarga));
    TArDBGrid *harga = form->dbgridHarga;
    const int hargajual = harga->columnOfField(QStringLiteral("hargajual"));
    ClickCell(harga, 0, hargajual);
    QVERIFY(TypeKeys(QStringLiteral("3000")));
    QVERIFY(PressEnter());
    // Enter takes the price and moves down to the next level's.
    QCOMPARE(QApplication::focusWidget(), harga);
    QCOMPARE(harga->currentIndex(), harga->model()->index(1, hargajual));
    QVERIFY(TypeKeys(QStringLiteral("2900")));
    QVERIFY(PressEnter());
    // Levels typed by hand keep the item's own unit, Pcs.
    QCOMPARE(form->qryHarga->value(0, form->qryHarga->fieldIndex(QStringLiteral("satuan"))).toString(),
             QStringLiteral("Pcs"));

    // Screenshots are taken only when KALVONTE_SHOTS names a directory; otherwise this part is
    // skipped.
    const QString dir = qEnvironmentVariable("KALVONTE_SHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(form->grab().save(dir + QStringLiteral("/item-harga.png")));
        QVERIFY(ClickTab(form->pgcBarang, form->tsSatuan));
        QVERIFY(form->grab().save(dir + QStringLiteral("/item-satuan.png")));
        QVERIFY(ClickTab(form->pgcBarang, form->tsUmum));
        QVERIFY(form->grab().save(dir + QStringLiteral("/item-umum.png")));
    }

    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Data telah disimpan."));
    // All four levels are stored: the two typed with unit 1, and the two from the working table
    // with units 2 and 3.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idharga, hargajual, idsatuan FROM barang_harga ORDER BY idharga")),
             (QStringList{"1|3000.0000|1", "2|2900.0000|1", "3|33000.0000|2", "4|320000.0000|3"}));
    // Both conversions are stored with their original quantities.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idsatuan_konv, jumlahasli FROM barang_satuan ORDER BY 1")),
             (QStringList{"2|12.0000", "3|120.0000"}));
}

void TestTambahBarang::closingAsksAboutChanges_data()
{
    QTest::addColumn<bool>("loaded");       // an item saved before, opened for a change
    QTest::addColumn<QString>("nama");      // typed over the name; empty: not typed
    QTest::addColumn<bool>("complete");     // code typed, category and unit chosen
    QTest::addColumn<int>("answer");        // to the close question; -1: none expected
    QTest::addColumn<QStringList>("shown"); // the messages from Esc on
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QStringList>("items"); // kode|nama of the items afterwards

    const QString ask = QStringLiteral("Simpan perubahan data?");
    const QString saved = QStringLiteral("Data telah disimpan.");
    // Looking at every tab of a new or loaded item is no change: no question is asked, the window
    // closes, and the items are left as they were.
    QTest::newRow("new, every tab looked at") << false << "" << false << -1 << QStringList{} << false << QStringList{};
    QTest::newRow("loaded, every tab looked at") << true << "" << false << -1 << QStringList{} << false
                                                 << QStringList{"TEH|Teh Celup"};
    // Cancel keeps the window open with the typed name.
    QTest::newRow("Cancel stays") << false << "Kopi" << false << int(chCancel) << QStringList{ask} << true
                                  << QStringList{};
    // No closes without saving, so the loaded item keeps its old name.
    QTest::newRow("No discards") << true << "Teh Melati" << false << int(chNo) << QStringList{ask} << false
                                 << QStringList{"TEH|Teh Celup"};
    // Yes without a code: the save is refused with 'Kode harus diisi', and the window stays.
    QTest::newRow("Yes, refused: stays") << false << "Kopi" << false << int(chYes)
                                         << QStringList{ask, "Kode harus diisi"} << true << QStringList{};
    // Only with code, category and unit does Yes store the new item KOPI01.
    QTest::newRow("Yes saves the new item") << false << "Kopi" << true << int(chYes) << QStringList{ask, saved} << false
                                            << QStringList{"KOPI01|Kopi"};
    QTest::newRow("Yes saves the change") << true << "Teh Melati" << false << int(chYes) << QStringList{ask, saved}
                                          << false << QStringList{"TEH|Teh Melati"};
}

// Closing the item window asks while it holds changes; a tab's grid filled
// when it is first shown is no change.
void TestTambahBarang::closingAsksAboutChanges()
{
    QFETCH(bool, loaded);
    QFETCH(QString, nama);
    QFETCH(bool, complete);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, stays);
    QFETCH(QStringList, items);
    // Each row starts with no items, so the list compared at the end is this row's alone.
    m_db.exec(QStringLiteral("DELETE FROM barang"));
    QVariant key;
    // A loaded row first saves TEH through a window of its own and uses that save's code as the
    // key; those messages are cleared so only the ones from Esc on are compared.
    if (loaded) {
        auto first = newForm();
        QVERIFY(typeItem(first.get(), QStringLiteral("TEH"), QStringLiteral("Teh Celup")));
        QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
        key = first->savedCode();
        m_prompter->clear();
    }
    TfrmTambahBarang form;
    form.SetKey(key);
    loaded ? form._OnLoad->execute() : form._OnClearForm->execute();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // In the entry panel, as a person who reads the item.
    QTest::mouseClick(form.edtnama, Qt::LeftButton);
    QVERIFY(form.Entered());
    if (nama.isEmpty()) {
        // Clicks each visible tab from last to first, which fills each tab's grid on first
        // showing; this must not count as a change.
        for (int i = form.pgcBarang->count() - 1; i >= 0; --i) {
            if (!form.pgcBarang->isTabVisible(i))
                continue;
            QTabBar *tabs = form.pgcBarang->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            QCOMPARE(form.pgcBarang->currentIndex(), i);
        }
    } else {
        QCOMPARE(QApplication::focusWidget(), form.edtnama);
        // Ctrl+A so that the typed name replaces the loaded one.
        QTest::keyClick(form.edtnama, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(nama);
    }
    if (complete) {
        QTest::mouseClick(form.edtkodebarang, Qt::LeftButton);
        TypeKeys(QStringLiteral("KOPI01"));
        QVERIFY(PickInLookup(form.edtKategori, QStringLiteral("Makanan")));
        QVERIFY(PickInLookup(form.edtSatuan, QStringLiteral("Pcs")));
    }
    // The close question, when asked, gets 'answer'; the messages from Esc on must equal 'shown',
    // and -1 rows expect no question.
    QCOMPARE(PressEscape(*m_prompter, answer), shown);
    QCOMPARE(form.isVisible(), stays);
    if (stays)
        QCOMPARE(form.edtnama->text(), nama);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kode, nama FROM barang ORDER BY kode")), items);
}

QTEST_MAIN(TestTambahBarang)
#include "tst_tambahbarang.moc"
