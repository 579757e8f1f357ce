/*
 * Drives the cost replay window and the negative-stock repair window as a user would, with typed
 * dates, clicks and key presses, and checks both the messages they raise and the tables they
 * leave. A RecordingPrompter made fresh in init records every message and hands back, in order,
 * the Yes/No answers a test queues with answer() before the click that asks. init rebuilds the
 * same data each time: GULA at -2 and TEH at 3 in place 1, KOPI at -3 in place 2, with CurrentUser
 * as user 1 and employee 1. checksums() fingerprints the tables a replay writes, so an unchanged
 * result shows nothing was written.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDateEdit.h"
#include "DatabaseScripts.h"
#include "PenyesuaianHargaPokokUnit.h"
#include "PenyesuaianStokMinusUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// The cost replay and negative-stock repair windows: what they show, what
// they ask and what a run or a save leaves. With KALVONTE_SHOTS set, each
// window is saved as a picture in that folder.
class TestPenyesuaianWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rightsAreRequired();
    void replayAsksToReachTheLastDocument();
    void replayAsksToStartAtAnEarlierDocument();
    void replayRuns();
    void failedReplaySaysNothingChanged();
    void repairListsAndBooksTheNegativeRows();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    QString checksums() const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Made in init and dropped in cleanup, so each test starts with no recorded messages and no
    // queued answers.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestPenyesuaianWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestPenyesuaianWindows::init()
{
    // A trigger left by failedReplaySaysNothingChanged would make every update of jualdetail fail,
    // so it is dropped before anything else.
    m_db.exec(QStringLiteral("DROP TRIGGER IF EXISTS gagal"));
    // Foreign key checks are off while the tables are emptied, so the deletes need no particular
    // order; they are turned back on before any data is booked.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok", "barang_stok",
                          "stoktaking_detail", "stoktaking", "jualdetail", "jual", "belidetail", "beli",
                          "barang_satuan", "barang"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    // INSERT IGNORE lets these rows be inserted whether or not they are still present from an
    // earlier test.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari Dewi')"));
    StockDocs docs(con());
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("TEH"), QStringLiteral("3500"));
    docs.addItem(QStringLiteral("KOPI"), QStringLiteral("21000"));
    // FIELD gives the position of the code in the list and ELT picks the name at that position, so
    // one statement names all three items.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=ELT(FIELD(kodebarang,'GULA','TEH','KOPI'),"
                             "'Gula Pasir 1 kg','Teh Celup isi 25','Kopi Bubuk 200 g')"));
    // GULA is bought 10 and sold 12, ending at -2; TEH is bought 5 and sold 2, ending at 3; KOPI
    // is sold 3 in place 2 with no purchase, ending at -3.
    docs.purchase(QDate(2026, 3, 1), 1, {StockDocs::Line{"GULA", "10", "14000"}, StockDocs::Line{"TEH", "5", "3500"}});
    docs.sale(QDate(2026, 3, 2), 1, {StockDocs::Line{"GULA", "12", "15500"}, StockDocs::Line{"TEH", "2", "4000"}});
    docs.sale(QDate(2026, 3, 3), 2, {StockDocs::Line{"KOPI", "3", "23000"}});
    // CurrentUser is shared with the windows; it is reset first so no field from an earlier test
    // survives, then given employee 1, whose name the repair window shows.
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestPenyesuaianWindows::cleanup()
{
    m_prompter.reset();
    CurrentUser = TUser();
}

// CHECKSUM TABLE returns one row per table; the five are joined so a single comparison shows
// whether cost layers, shortfalls, stock or sale costs changed.
QString TestPenyesuaianWindows::checksums() const
{
    QStringList sums;
    for (const char *table : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "jualdetail"})
        sums.append(SqlRows(m_db.db(), QStringLiteral("CHECKSUM TABLE ") + QLatin1String(table)).join(u' '));
    return sums.join(u'\n');
}

// User 1 holds no right to either menu, so both Show functions report the same refusal and throw;
// the other tests build the windows directly.
void TestPenyesuaianWindows::rightsAreRequired()
{
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowPenyesuaianHargaPokok());
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowPenyesuaianStokMinus());
    QCOMPARE(m_prompter->texts(), (QStringList{"Anda tidak diperkenankan mengakses menu ini",
                                               "Anda tidak diperkenankan mengakses menu ini"}));
}

namespace {

// Shown and active, ready for keys and clicks.
bool shown(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
    // Returns false when the window never becomes active, which the callers turn into a failure
    // with QVERIFY.
    return QTest::qWaitForWindowActive(form);
}

// A click on the window's button of that name.
void click(QWidget *form, const char *name)
{
    auto *button = form->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

void TestPenyesuaianWindows::replayAsksToReachTheLastDocument()
{
    TfrmPenyesuaianHargaPokok form;
    QVERIFY(form.btnSimpan->isHidden());
    QCOMPARE(form.btnBatal->text(), QStringLiteral("Batal"));
    QVERIFY(form.pbLoading->isHidden() && form.pbLoadingDetail->isHidden());
    QVERIFY(shown(&form));
    QVERIFY(TypeDate(form.dtp1, QDate(2026, 3, 1)));
    // btnNextDay moves both dates one day on; btnPrevDay then moves them back, checked on the end
    // date.
    click(&form, "btnNextDay");
    QCOMPARE(form.dtp1->date(), QDate(2026, 3, 2));
    QCOMPARE(form.dtp2->date(), QDate(2026, 3, 2));
    click(&form, "btnPrevDay");
    QCOMPARE(form.dtp2->date(), QDate(2026, 3, 1));
    // Sums are taken before the click so the cancelled run can be shown to have written nothing.
    const QString sums = checksums();
    // The sale of the 2nd took from the purchase of the 1st.
    m_prompter->answer(true);
    m_prompter->answer(false);
    QTest::mouseClick(form.btnPenyesuaianHPP, Qt::LeftButton);
    QStringList texts = m_prompter->texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts[1].contains(QStringLiteral("sampai 3 Maret 2026")), qPrintable(texts[1]));
    QCOMPARE(texts[2], QStringLiteral("Penyesuaian dibatalkan, tidak ada yang diubah."));
    QCOMPARE(checksums(), sums);
    QCOMPARE(form.dtp2->date(), QDate(2026, 3, 1));
}

void TestPenyesuaianWindows::replayAsksToStartAtAnEarlierDocument()
{
    // This second StockDocs books into the same database; its KOPI purchase is dated a day after
    // the sale that follows it.
    StockDocs docs(con(), QStringLiteral("X"));
    docs.purchase(QDate(2026, 3, 6), 2, {StockDocs::Line{"KOPI", "5", "21000"}});
    // Dated before the purchase, saved after it: it took from its layer.
    docs.sale(QDate(2026, 3, 5), 2, {StockDocs::Line{"KOPI", "1", "23000"}});
    const QString stock = SqlRows(m_db.db(), QStringLiteral("SELECT * FROM stokakhir ORDER BY 1, 2")).join(u' ');
    TfrmPenyesuaianHargaPokok form;
    QVERIFY(shown(&form));
    QVERIFY(TypeDate(form.dtp1, QDate(2026, 3, 6)));
    QVERIFY(TypeDate(form.dtp2, QDate(2026, 3, 6)));
    // One Yes runs the replay and one agrees to start at the sale's day, after which the start
    // date shows that day and stokakhir matches the copy taken above.
    m_prompter->answer(true);
    m_prompter->answer(true);
    QTest::mouseClick(form.btnPenyesuaianHPP, Qt::LeftButton);
    const QStringList texts = m_prompter->texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts[1].contains(QStringLiteral("Mulai periode dari 5 Maret 2026")), qPrintable(texts[1]));
    QCOMPARE(texts[2], QStringLiteral("Penyesuaian berhasil"));
    QCOMPARE(form.dtp1->date(), QDate(2026, 3, 5));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT * FROM stokakhir ORDER BY 1, 2")).join(u' '), stock);
}

void TestPenyesuaianWindows::replayRuns()
{
    TfrmPenyesuaianHargaPokok form;
    QVERIFY(shown(&form));
    QVERIFY(TypeDate(form.dtp1, QDate(2026, 3, 1)));
    // A month step moves the start to the first of the month before and back again, and the end
    // date then reads the month's last day.
    click(&form, "btnPrevMonth");
    QCOMPARE(form.dtp1->date(), QDate(2026, 2, 1));
    click(&form, "btnNextMonth");
    QCOMPARE(form.dtp1->date(), QDate(2026, 3, 1));
    QCOMPARE(form.dtp2->date(), QDate(2026, 3, 31));
    // SaveShot is called on every run; the extra staged picture below is made only when
    // KALVONTE_SHOTS is set, and the bars are hidden again so the later checks still find them
    // hidden.
    QVERIFY(SaveShot(&form, QStringLiteral("penyesuaian-harga-pokok.png")));
    if (!qEnvironmentVariable("KALVONTE_SHOTS").isEmpty()) {
        // How a run shows: day 12 of 31, the 40th of 120 sales of the day.
        form.pbLoading->setRange(0, 31);
        form.pbLoading->setValue(12);
        form.pbLoadingDetail->setRange(0, 120);
        form.pbLoadingDetail->setValue(40);
        form.pbLoading->show();
        form.pbLoadingDetail->show();
        QCoreApplication::processEvents();
        QVERIFY(SaveShot(&form, QStringLiteral("penyesuaian-harga-pokok-berjalan.png")));
        form.pbLoading->hide();
        form.pbLoadingDetail->hide();
    }
    // Stock and sale costs are overwritten so the expected values below can only come from the
    // replay rebuilding them from the documents.
    m_db.exec(QStringLiteral("UPDATE stokakhir SET stok=99"));
    m_db.exec(QStringLiteral("UPDATE jualdetail SET hargapokok=0"));
    m_prompter->answer(true);
    QTest::mouseClick(form.btnPenyesuaianHPP, Qt::LeftButton);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Penyesuaian berhasil"));
    QVERIFY(form.pbLoading->isHidden() && form.pbLoadingDetail->isHidden());
    QVERIFY(form.isVisible());
    // The replay restores init's stock, GULA 10 - 12 = -2, TEH 5 - 2 = 3 and KOPI -3, and gives
    // each sale line its cost back.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY 1, 2")),
             (QStringList{"GULA|1|-2.0000", "KOPI|2|-3.0000", "TEH|1|3.0000"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, hargapokok FROM jualdetail ORDER BY nonota, nourut")),
             (QStringList{"GULA|14000.0000", "TEH|3500.0000", "KOPI|21000.0000"}));
}

void TestPenyesuaianWindows::failedReplaySaysNothingChanged()
{
    m_db.exec(QStringLiteral("UPDATE stokakhir SET stok=99"));
    const QString sums = checksums();
    // The trigger makes every update of jualdetail fail with its own message, which the failure
    // notice must carry.
    m_db.exec(QStringLiteral("CREATE TRIGGER gagal BEFORE UPDATE ON jualdetail FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='baris terkunci'"));
    TfrmPenyesuaianHargaPokok form;
    QVERIFY(shown(&form));
    QVERIFY(TypeDate(form.dtp1, QDate(2026, 3, 1)));
    QVERIFY(TypeDate(form.dtp2, QDate(2026, 3, 31)));
    m_prompter->answer(true);
    QTest::mouseClick(form.btnPenyesuaianHPP, Qt::LeftButton);
    // Dropped straight after the click, before any check can end the test with the trigger still
    // in place.
    m_db.exec(QStringLiteral("DROP TRIGGER gagal"));
    QVERIFY2(m_prompter->lastText().startsWith(QStringLiteral(
                 "Penyesuaian gagal. Harga pokok dan stok tetap seperti sebelum penyesuaian.")),
             qPrintable(m_prompter->lastText()));
    QVERIFY(m_prompter->lastText().contains(QStringLiteral("baris terkunci")));
    // Equal sums show the failed run left the five tables as they were; the window is usable
    // again.
    QCOMPARE(checksums(), sums);
    QVERIFY(form.pbLoading->isHidden() && form.btnPenyesuaianHPP->isEnabled());
}

void TestPenyesuaianWindows::repairListsAndBooksTheNegativeRows()
{
    TfrmPenyesuaianStokMinus form;
    // Clearing the form reads the negative rows and fills the employee from CurrentUser, listing
    // GULA at -2 and KOPI at -3 in that order.
    form._OnClearForm->execute();
    form.resize(1000, 560);
    form.show();
    QApplication::setActiveWindow(&form);
    QCOMPARE(form.edtKaryawan->text(), QStringLiteral("Sari Dewi"));
    QTableWidget *grid = form.dbgData;
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, TfrmPenyesuaianStokMinus::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
    QCOMPARE(grid->item(0, TfrmPenyesuaianStokMinus::colStok)->text(), QStringLiteral("-2"));
    // Numbers are shown with '.' between thousands, as 14.000.
    QCOMPARE(grid->item(0, TfrmPenyesuaianStokMinus::colHarga)->text(), QStringLiteral("14.000"));
    QVERIFY(!(grid->item(0, TfrmPenyesuaianStokMinus::colStok)->flags() & Qt::ItemIsEditable));
    QCOMPARE(grid->currentColumn(), int(TfrmPenyesuaianStokMinus::colStokAsli));

    // Answered No, nothing changes.
    QVERIFY(TypeCell(grid, 1, TfrmPenyesuaianStokMinus::colStokAsli, QStringLiteral("1")));
    // Enter moves on to the next cell that takes typing.
    QCOMPARE(grid->currentColumn(), int(TfrmPenyesuaianStokMinus::colHarga));
    QCOMPARE(QApplication::focusWidget(), grid);
    // The fill-all button asks first; No keeps the typed 1, and Yes sets every real stock to the
    // absolute value of its stock, 2 and 3.
    m_prompter->answer(false);
    QTest::mouseClick(form.btnAbsSemuaData, Qt::LeftButton);
    QCOMPARE(grid->item(1, TfrmPenyesuaianStokMinus::colStokAsli)->text(), QStringLiteral("1"));
    m_prompter->answer(true);
    QTest::mouseClick(form.btnAbsSemuaData, Qt::LeftButton);
    QCOMPARE(grid->item(0, TfrmPenyesuaianStokMinus::colStokAsli)->text(), QStringLiteral("2"));
    QCOMPARE(grid->item(1, TfrmPenyesuaianStokMinus::colStokAsli)->text(), QStringLiteral("3"));
    // ',' is the decimal mark, so this sets KOPI's real stock to 1.5.
    QVERIFY(TypeCell(grid, 1, TfrmPenyesuaianStokMinus::colStokAsli, QStringLiteral("1,5")));
    // Text that is not a number is refused with the column's name, and the cell goes back to its
    // last value.
    QVERIFY(TypeCell(grid, 1, TfrmPenyesuaianStokMinus::colHarga, QStringLiteral("abc")));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Harga Beli \"abc\" bukan angka yang benar"));
    QCOMPARE(grid->item(1, TfrmPenyesuaianStokMinus::colHarga)->text(), QStringLiteral("21.000"));
    // "." only between thousands.
    QVERIFY(TypeCell(grid, 1, TfrmPenyesuaianStokMinus::colHarga, QStringLiteral("2.5")));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Harga Beli \"2.5\" bukan angka yang benar"));
    QCOMPARE(grid->item(1, TfrmPenyesuaianStokMinus::colHarga)->text(), QStringLiteral("21.000"));
    // A refused number keeps the cursor on its cell.
    QVERIFY(TypeCell(grid, 0, TfrmPenyesuaianStokMinus::colHarga, QStringLiteral("-5")));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Harga beli tidak boleh minus"));
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), int(TfrmPenyesuaianStokMinus::colHarga));
    QVERIFY(SaveShot(&form, QStringLiteral("penyesuaian-stok-minus.png")));

    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Data telah disimpan."});
    // Each row moves to its real stock. The total of 150500 is GULA (2 - -2) × 14000 = 56000 plus
    // KOPI (1.5 - -3) × 21000 = 94500, the refused -5 having left GULA at 14000.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY 1, 2")),
             (QStringList{"GULA|1|2.0000", "KOPI|2|1.5000", "TEH|1|3.0000"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT memo, total FROM stoktaking")),
             QStringList{"Penyesuaian stok minus|150500.0000"});
    // The list is read again: nothing is negative any more.
    QCOMPARE(grid->rowCount(), 0);

    // Without an employee nothing is saved.
    m_db.exec(QStringLiteral("UPDATE stokakhir SET stok=-1 WHERE kodebarang='TEH'"));
    CurrentUser.idkaryawan = 0;
    form._OnClearForm->execute();
    QCOMPARE(grid->rowCount(), 1);
    m_prompter->clear();
    // The save stops on the missing employee and moves focus to the button that searches for one.
    QTest::mouseClick(form.btnSimpan, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{"Karyawan harus diisi"});
    QCOMPARE(m_prompter->focused(), form.btnCariKaryawan);
}

// QTEST_MAIN creates the QApplication the windows need.
QTEST_MAIN(TestPenyesuaianWindows)
#include "tst_penyesuaianwindows.moc"
