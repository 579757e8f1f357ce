#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArTransaction.h"
#include "PostingStok.h"
#include "HakAkses.h"
#include "JualBarangUnit.h"
#include "KasirFixture.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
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

// The sales invoice entry typed at the keyboard: customer prices, the
// document's amounts, the refusal of a missing field, the save and its
// stock, and what the restricted entry hides.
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

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Customer Budi, then items A and B: A at its level price, B at Budi's own.
    static bool typeLines(TfrmJualBarang &form);

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestJualBarangWindow::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("1000"));
    m_db.exec(QStringLiteral("UPDATE barang SET nama=IF(kodebarang='A','Gula Pasir 1 kg','Teh Celup isi 25')"));
    m_db.exec(QStringLiteral("INSERT INTO barang_harga_pelanggan (kodebarang, idpelanggan, hargajual, idsatuan) "
                             "VALUES ('B',2,1800,1)"));
}

void TestJualBarangWindow::init()
{
    m_db.exec(QStringLiteral("DELETE FROM jualstaff"));
    m_docs->clear();
    m_db.exec(QStringLiteral("UPDATE pelanggan SET maxpiutang=0"));
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "10", "400"}, {"B", "5", "1000"}});
    // After the purchase, which writes its own selling prices.
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('A',1,1000,1),('B',1,2000,1)"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    for (int menu : {24, 25})
        CurrentUser.hakakses[menu - 1] = 1 | 2 | 4 | 8 | 16;
    TFormServices services;
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestJualBarangWindow::cleanup()
{
    m_prompter.reset();
    SetFormServices({});
    CurrentUser = TUser();
}

bool TestJualBarangWindow::typeLines(TfrmJualBarang &form)
{
    return PickWithButton(form.btnCariPelanggan, QStringLiteral("Budi"))
        && TypeCell(form.dbgTemp, 0, TfrmJualBarang::colKode, QStringLiteral("A"))
        && TypeCell(form.dbgTemp, 1, TfrmJualBarang::colQty, QStringLiteral("3"))
        && TypeCell(form.dbgTemp, 0, TfrmJualBarang::colKode, QStringLiteral("B"))
        && TypeCell(form.dbgTemp, 1, TfrmJualBarang::colQty, QStringLiteral("2"));
}

void TestJualBarangWindow::fullEntrySavesAndPosts()
{
    TfrmJualBarang form;
    int refreshed = 0;
    form._OnAfterSaved->setOnExecute([&] { ++refreshed; });
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(typeLines(form));
    QCOMPARE(form.dbgTemp->item(2, TfrmJualBarang::colHargaJual)->text(), QStringLiteral("1.000,00"));
    QCOMPARE(form.dbgTemp->item(1, TfrmJualBarang::colHargaJual)->text(), QStringLiteral("1.800,00"));
    QVERIFY(TypeCell(form.dbgTemp, 2, TfrmJualBarang::colDiskPersen, QStringLiteral("10")));
    QCOMPARE(form.dbgTemp->currentRow(), 2);
    QVERIFY(TypeInto(form.edtPersenPajak, QStringLiteral("10")));
    QVERIFY(PressKey(Qt::Key_Tab));
    // 3 x 900 + 2 x 1,800 = 6,300, plus 10 % tax.
    QCOMPARE(form.edtSubTotal->text(), QStringLiteral("6.300,00"));
    QCOMPARE(form.edtTotal->text(), QStringLiteral("6.930,00"));

    // No warehouse yet: refused, focus on its button, nothing written.
    QVERIFY(TypeInto(form.edtNoFaktur, QStringLiteral("F-77")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Gudang harus diisi"));
    QCOMPARE(m_prompter->focused(), form.btnCariGudang);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("0"));

    QVERIFY(PickWithButton(form.btnCariGudang, QStringLiteral("Etalase")));
    QVERIFY(PickWithButton(form.btnCariTermin, QStringLiteral("Kredit 7 Hari")));
    QVERIFY(SaveShot(&form, QStringLiteral("jual-barang.png")));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    QCOMPARE(refreshed, 1);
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
    QVERIFY(typeLines(form));
    for (int c : {TfrmJualBarang::colHargaJual, TfrmJualBarang::colDiskPersen, TfrmJualBarang::colDiskNominal,
                  TfrmJualBarang::colDiskNilai, TfrmJualBarang::colDiskTotal, TfrmJualBarang::colSubtotal})
        QVERIFY2(form.dbgTemp->isColumnHidden(c), qPrintable(QString::number(c)));
    for (int c : {TfrmJualBarang::colKode, TfrmJualBarang::colNama, TfrmJualBarang::colQty, TfrmJualBarang::colSatuan,
                  TfrmJualBarang::colMemo, TfrmJualBarang::colStatus})
        QVERIFY(!form.dbgTemp->isColumnHidden(c));
    QVERIFY(!form.pnlJumlah->isVisible());
    QVERIFY(form.edtTotal->isVisible());
    // Enter after the quantity goes back to the new-line row.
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
    m_db.exec(QStringLiteral("CREATE TRIGGER stop_kartu BEFORE INSERT ON kartu_stok FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kartu penuh'"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    m_db.exec(QStringLiteral("DROP TRIGGER stop_kartu"));
    QVERIFY(!m_prompter->texts().contains(QStringLiteral("Your data has been saved successfully.")));
    QVERIFY(m_prompter->lastText().contains(QStringLiteral("kartu penuh")));
    QCOMPARE(refreshed, 0);
    QCOMPARE(form.dbgTemp->rowCount(), 3);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("0"));
    QCOMPARE(m_docs->state(), before);
    m_prompter->clear();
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
    m_db.exec(QStringLiteral("INSERT INTO jualstaff (nonota, idkaryawan, idjabatan) VALUES ('%1',2,1)").arg(nonota));
    // What the list's unposting does before an edit.
    TOpsiPosting o;
    o.tulisHargaPokok = true;
    RunTransaction([&] { UnpostDokumenStok(dsPenjualan, nonota, o, con()); }, con());

    form.setRecord(MuatJual(nonota, con()));
    QCOMPARE(form.edtGudang->text(), QStringLiteral("Etalase"));
    QCOMPARE(form.edtPelanggan->text(), QStringLiteral("Budi"));
    QCOMPARE(form.dbgTemp->rowCount(), 3);
    QVERIFY(TypeCell(form.dbgTemp, 2, TfrmJualBarang::colQty, QStringLiteral("5")));
    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Your data has been saved successfully.")});
    QCOMPARE(form.savedNumber(), nonota);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',nonota,nofaktur,ROUND(subtotal)) FROM jual")),
             QStringList{nonota + QStringLiteral("|F-79|8600")});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idkaryawan FROM jualstaff")), QStringList{QStringLiteral("2")});
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT ROUND(stok) FROM stokakhir WHERE kodebarang='A' AND idgudang=1")),
             QStringLiteral("5"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

QTEST_MAIN(TestJualBarangWindow)
#include "tst_jualbarangwindow.moc"
