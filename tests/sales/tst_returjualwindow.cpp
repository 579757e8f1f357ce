/*
 * Drives the sales-return entry form and the return list form with simulated keys and clicks
 * against a scratch retail database, then checks the rows and stock the forms leave. initTestCase
 * opens the database once and adds item A. init runs before each test: it clears the stock
 * documents, rebuilds one purchase and one two-box sale of A, and installs the current user and
 * the form services. cleanup takes those global hooks away again. The entry test and the list test
 * both start from that same sale number, held in m_nonota, and compare stock either as text or as
 * StockDocs state snapshots.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "DataReturJualUnit.h"
#include "HakAkses.h"
#include "KasirFixture.h"
#include "PenjualanBarang.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ReturJualUnit.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// The sales-return windows at the keyboard: the entry with its cap and its
// unit choice, the list's posting toggle and delete. With KALVONTE_SHOTS set
// the windows are saved as pictures.
class TestReturJualWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void returnTypedByKeyboard();
    void listTogglesAndDeletes();

private:
    // Valid only after initTestCase has filled m_arDB; every document helper and save below runs
    // on this connection.
    TArConnection *con() const { return m_arDB->FDBCon; }
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }
    // Folds all of stokakhir into one ordered string such as "A@1 6,A@2 5". The CAST to DOUBLE
    // drops the decimal column's trailing zeros so the text stays short, and the ORDER BY makes it
    // stable for comparison.
    QString stock() const
    {
        return rows(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(kodebarang,'@',idgudang,' ',CAST(stok AS DOUBLE)) "
                                   "ORDER BY kodebarang, idgudang) FROM stokakhir")).value(0);
    }

    // One scratch database shared by every test of the class; init resets its documents rather
    // than recreating it.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // The number of the sale saved in init; each test builds its return against it.
    QString m_nonota;
    // Filled by the PrintNota service installed in init instead of printing anything, and emptied
    // at the end of init.
    QStringList m_printed;
};

void TestReturJualWindow::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    // There is no WHERE clause, so every item row gets this name, which the sale line in init also
    // carries.
    m_db.exec(QStringLiteral("UPDATE barang SET nama='Gula Pasir 1 kg'"));
}

// Budi bought 2 boxes of 12 from Etalase.
void TestReturJualWindow::init()
{
    // Clearing first makes each test start from exactly one purchase and one sale, whatever the
    // previous test saved.
    m_docs->clear();
    // 30 of A at 400 into warehouse 1. The sale below takes 24 pieces of it, which is why 6 are
    // left there after a return.
    m_docs->purchase(QDate(2026, 3, 1), 1, {{"A", "30", "400"}});
    TPenjualanBarang d;
    d.adaFaktur = false;
    d.tanggal = QDate(2026, 3, 2);
    d.idkaryawan = 1;
    d.idpelanggan = 2;
    d.idgudang = 1;
    d.iduser = 1;
    TBarisJual b;
    b.kodebarang = b.kode = QStringLiteral("A");
    b.namabarang = QStringLiteral("Gula Pasir 1 kg");
    b.grup = QStringLiteral("Barang");
    b.qty = 2;
    // Unit 2 is the box: the form later shows "Box", and 2 of them are shown as 24 pieces once the
    // unit switches to pieces.
    b.idsatuan = 2;
    b.hargajual = 12000;
    d.baris = {b};
    m_nonota = SimpanJual(d, TOpsiSimpanJual(), con()).nonota;
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // Rights are granted on one menu entry only. The forms ask for rights through the
    // CheckHakAkses service installed below.
    CurrentUser.hakakses[25] = haStatus | haCetak;
    m_prompter = std::make_unique<RecordingPrompter>();
    TFormServices services;
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    // Records the kind and number of each printout instead of showing a report, so saving never
    // opens a print preview.
    services.PrintNota = [this](int kind, const QVariant &number, NShowReport, const QString &) {
        m_printed.append(QString::number(kind) + u' ' + number.toString());
    };
    // The services are global. Both lambdas capture this, so cleanup must clear them before the
    // test object moves on to another test.
    SetFormServices(services);
    m_printed.clear();
}

void TestReturJualWindow::cleanup()
{
    // Undoes the global hooks set in init, so no later test sees a prompter or a service from this
    // one.
    SetModalRunner({});
    SetFormServices({});
    m_prompter.reset();
    CurrentUser = TUser();
}

void TestReturJualWindow::returnTypedByKeyboard()
{
    TfrmReturJual form;
    form.SetJualAwal(m_nonota);
    // The clear action runs after the sale is set. The checks below show the header then holds
    // that sale's number, customer and warehouse.
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    // Typed keys go to the active window, so the test waits until the form really has focus before
    // typing.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.edtNoNota->text(), m_nonota);
    QCOMPARE(form.edtPelanggan->text(), QStringLiteral("Budi"));
    QCOMPARE(form.edtGudang->text(), QStringLiteral("Etalase"));
    QVERIFY(TypeDate(form.dtpTglRetur, QDate(2026, 3, 5)));
    QTableWidget *grid = form.dbgTemp;
    // Typing the item code fills the sold quantity and unit from the sale, and moves the cursor on
    // to the quantity column.
    QVERIFY(TypeCell(grid, 0, TfrmReturJual::colKode, QStringLiteral("A")));
    QCOMPARE(grid->item(0, TfrmReturJual::colQtyJual)->text(), QStringLiteral("2,00"));
    QCOMPARE(grid->item(0, TfrmReturJual::colSatuan)->text(), QStringLiteral("Box"));
    QCOMPARE(grid->currentColumn(), int(TfrmReturJual::colQty));
    // 3 boxes is more than the 2 sold. The prompter records the warning and the cell goes back to
    // the cap of 2,00.
    QVERIFY(TypeCell(grid, 0, TfrmReturJual::colQty, QStringLiteral("3")));
    QCOMPARE(m_prompter->texts(), QStringList{"Qty melebihi stok penjualan"});
    QCOMPARE(grid->item(0, TfrmReturJual::colQty)->text(), QStringLiteral("2,00"));

    // F3 on the unit: pieces; the cap is then 24 pieces.
    ClickCell(grid, 0, TfrmReturJual::colSatuan);
    // F3 on the unit cell opens an input dialog. Typing "P" picks pieces there, and the helper
    // returns the text that was chosen.
    QCOMPARE(ChooseInInputDialog([] { PressKey(Qt::Key_F3); }, QStringLiteral("P")), QStringLiteral("Pcs"));
    QApplication::setActiveWindow(&form);
    // Focus comes back to the grid only after the dialog has closed, so the check retries until it
    // does.
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    // The cap now reads in pieces: 2 boxes × 12 = 24.
    QCOMPARE(grid->item(0, TfrmReturJual::colQtyJual)->text(), QStringLiteral("24,00"));
    m_prompter->clear();
    // 5 pieces is within the 24-piece cap, so no warning is recorded.
    QVERIFY(TypeCell(grid, 0, TfrmReturJual::colQty, QStringLiteral("5")));
    QVERIFY(m_prompter->texts().isEmpty());
    // The return is sent to a different warehouse; the saved row below shows it as warehouse 2.
    QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Gudang Stok")));
    QCOMPARE(form.edtGudang->text(), QStringLiteral("Gudang Stok"));
    // Pending repaints are flushed so the saved picture shows the final grid.
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, QStringLiteral("retur-jual.png")));

    QApplication::setActiveWindow(&form);
    // Ctrl+S only reaches the form when focus is inside it, so the test waits for that first.
    QTRY_VERIFY(form.isAncestorOf(QApplication::focusWidget()));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Your data has been saved successfully."});
    // One detail row: the sale's number, return warehouse 2, posted, item A, 5 in unit 1 (pieces).
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS('|',r.nonota,r.idgudangretur,r.posting,d.kodebarang,"
                                 "CAST(d.qty AS DOUBLE),d.idsatuan) FROM returjual r JOIN returjual_detail d "
                                 "USING (noreturjual)")),
             QStringList{m_nonota + QStringLiteral("|2|1|A|5|1")});
    // Warehouse 1 keeps 30 − 24 = 6. The 5 returned pieces appear in warehouse 2 and not back in
    // warehouse 1.
    QCOMPARE(stock(), QStringLiteral("A@1 6,A@2 5"));
    // The original sale is now marked as having a return.
    QCOMPARE(rows(QStringLiteral("SELECT retur FROM jual")), QStringList{"1"});
    VERIFY_STOCK_INVARIANTS(con()->database());
    // After saving, the form is cleared for the next return: a single empty row and no sale
    // number.
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(form.edtNoNota->text().isEmpty());
}

// Unposting takes the return's stock back out, posting puts it back; a
// posted return cannot be deleted, an unposted one can after the question.
void TestReturJualWindow::listTogglesAndDeletes()
{
    // The stock state before any return; unposting and deleting must both bring it back exactly.
    const QStringList before = m_docs->state();
    TReturJual r;
    r.nonota = m_nonota;
    r.tanggal = QDate(2026, 3, 5);
    r.idkaryawan = 1;
    r.idgudangretur = 2;
    r.iduser = 1;
    // The return line is built from the sale's line for A; only its quantity is set here.
    r.baris = {BarisReturJual(m_nonota, QStringLiteral("A"), {}, con())};
    r.baris[0].qty = 1;
    const QString nomor = SimpanReturJual(r, {}, con());
    // The state with the return posted; posting again after an unpost must match it.
    const QStringList posted = m_docs->state();

    TfrmDataReturJual list;
    list.resize(1366, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // The date range covers the return's date, so the filter finds exactly this one record.
    QVERIFY(TypeDate(list.dtp1, QDate(2026, 3, 1)));
    QVERIFY(TypeDate(list.dtp2, QDate(2026, 3, 31)));
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QCOMPARE(list.qryDaftar->value(u"namapelanggan").toString(), QStringLiteral("Budi"));
    QCOMPARE(list.qryDtl->recordCount(), 1);
    // A posted return can be neither edited nor deleted, and the posting action offers to unpost
    // it.
    QVERIFY(!list._Edit->isEnabled());
    QVERIFY(!list._Delete->isEnabled());
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, QStringLiteral("data-retur-jual.png")));

    // Selecting the row makes the shortcuts below act on this return.
    ClickCell(list.dbgDaftar, 0, 0);
    // Ctrl+F5 toggles posting. Unposting takes the returned stock out again, so the state matches
    // the one before the return.
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(list.qryDaftar->value(u"posting").toInt(), 0);
    QCOMPARE(m_docs->state(), before);
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(list.qryDaftar->value(u"posting").toInt(), 1);
    QCOMPARE(m_docs->state(), posted);
    // A third toggle leaves the return unposted, which is what enables Delete.
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QVERIFY(list._Delete->isEnabled());

    // Answering no to the confirmation leaves the return in place.
    m_prompter->answer(false);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM returjual")), QStringList{"1"});
    // Answering yes deletes the header and detail, clears the sale's return flag and restores the
    // stock.
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(list.qryDaftar->recordCount(), 0);
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM returjual_detail")), QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("SELECT retur FROM jual")), QStringList{"0"});
    QCOMPARE(m_docs->state(), before);
    QVERIFY(!nomor.isEmpty());
    VERIFY_STOCK_INVARIANTS(con()->database());
}

QTEST_MAIN(TestReturJualWindow)
#include "tst_returjualwindow.moc"
