/*
 * Drives the purchase-return entry window, its list window and the purchase list's return button
 * through real keystrokes and clicks against a scratch database. initTestCase opens the database
 * once. init empties the stock, purchase and return tables and rebuilds one supplier, one
 * employee, two items and one purchase invoice, then installs a user and form services that record
 * print requests in m_printed. Dialogs that would run modally go through SetModalRunner lambdas
 * that inspect them and reject, and messages are read back from the RecordingPrompter. cleanup
 * resets the runner, services, prompter and user, so each test starts from init's state alone.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArHeaderView.h"
#include "ArForms.h"
#include "DataBeliUnit.h"
#include "DataReturBeliUnit.h"
#include "DatabaseScripts.h"
#include "HakAkses.h"
#include "DataForm.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ReturBeli.h"
#include "ReturBeliUnit.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QScopeGuard>
#include <QTest>

namespace {

// An empty return entry, shown and active.
bool showEmpty(TfrmReturBeli &form)
{
    // Clearing comes before showing, so the form opens empty; the result is false if the window
    // never becomes active, and callers verify it before typing so keys reach this form.
    form._OnClearForm->execute();
    form.resize(1000, 600);
    form.show();
    QApplication::setActiveWindow(&form);
    return QTest::qWaitForWindowActive(&form);
}

}   // namespace

// The purchase-return windows: the entry typed at the keyboard with its
// quantity limit, the list's toggle and delete, and the purchase list's
// return button. With KALVONTE_SHOTS set the windows are saved as pictures.
class TestReturBeliWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void returnTypedByKeyboard();
    void listTogglesAndDeletes();
    void purchaseListOpensTheReturn();
    void purchasePickerShowsWholeTitles();

private:
    // The connection of the opened TArDB, used by StockDocs and the direct build and save calls so
    // they work on the same database the SQL checks read.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Runs a query on the scratch database and returns each row as one string, which the checks
    // compare with CONCAT output.
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Number of the single purchase invoice init creates, renewed for every test.
    QString m_faktur;
    // Each PrintNota call appends "kind number", so one saved return with printing on gives
    // exactly one entry.
    QStringList m_printed;
};

void TestReturBeliWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // An empty text means the database opened; otherwise the text is shown as the failure message.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestReturBeliWindows::init()
{
    // Foreign key checks are off while deleting so the tables can be emptied in any order, and
    // they are on again before any rows are inserted.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "returbeli_detail", "returbeli", "belidetail", "beli", "barang_stok", "barang_satuan",
                          "barang", "supplier", "karyawan"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    // satuan is not in the delete list, so its rows may already exist; ON DUPLICATE KEY UPDATE
    // lets the insert succeed either way. Unit 1 is Pcs and unit 2 is Box.
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box') "
                             "ON DUPLICATE KEY UPDATE satuan=VALUES(satuan)"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari Dewi')"));
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama, alamat) VALUES (1,'CV Sumber Rejeki',"
                             "'Jl. Pasar Baru 12, Bandung')"));
    StockDocs docs(con());
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("TEH"), QStringLiteral("3500"));
    // With only GULA and TEH in barang, the IF gives GULA the sugar name and every other code,
    // here TEH, the tea name.
    m_db.exec(QStringLiteral("UPDATE barang SET nama=IF(kodebarang='GULA','Gula Pasir 1 kg','Teh Celup isi 25')"));
    // GULA is bought as 2 at 168000 in unit 2 (Box) and TEH as 30 at 3500 with no unit given,
    // which later shows as unit 1; the invoice number returned is kept for the tests.
    m_faktur = docs.purchase(QDate(2026, 3, 2), 1, {StockDocs::Line{"GULA", "2", "168000", 2},
                                                     StockDocs::Line{"TEH", "30", "3500"}});
    // Links the purchase to supplier 1 so the windows can show its name.
    m_db.exec(QStringLiteral("UPDATE beli SET idsupplier=1"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // The invoice picker is the purchase list's.
    CurrentUser.hakakses[21] = haStatus;
    m_prompter = std::make_unique<RecordingPrompter>();
    TFormServices services;
    // Rights checks are forwarded unchanged to the global CheckHakAkses; printing is replaced by a
    // record of kind and number, so no report is produced.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    services.PrintNota = [this](int kind, const QVariant &number, NShowReport, const QString &) {
        m_printed.append(QString::number(kind) + u' ' + number.toString());
    };
    SetFormServices(services);
    m_printed.clear();
}

void TestReturBeliWindows::cleanup()
{
    // Every global hook goes back to its default, so a runner or service capturing this test's
    // locals by reference cannot outlive the test.
    SetModalRunner({});
    SetFormServices({});
    m_prompter.reset();
    CurrentUser = TUser();
}

void TestReturBeliWindows::returnTypedByKeyboard()
{
    TfrmReturBeli form;
    QVERIFY(showEmpty(form));
    QVERIFY(TypeDate(form.dtpTglRetur, QDate(2026, 3, 5)));
    // The name matches karyawan 1, the id given to CurrentUser in init.
    QCOMPARE(form.edtKaryawan->text(), QStringLiteral("Sari Dewi"));
    QTableWidget *grid = form.dbgTemp;
    // No line before the invoice.
    QVERIFY(TypeCell(grid, 0, TfrmReturBeli::colKode, QStringLiteral("GULA")));
    // The code is refused with this prompt, and the grid keeps its single empty row.
    QCOMPARE(m_prompter->texts(), QStringList{"No.Nota Pembelian harus diisi"});
    QCOMPARE(grid->rowCount(), 1);

    // Picking the invoice through its button fills the header with its supplier, store and date; 2
    // March 2026 shows with the month as Maret.
    QVERIFY(PickWithButton(form.btnCariFaktur, m_faktur));
    QCOMPARE(form.edtNoFaktur->text(), m_faktur);
    QCOMPARE(form.edtSupplier->text(), QStringLiteral("CV Sumber Rejeki"));
    QCOMPARE(form.edtGudang->text(), QStringLiteral("Etalase"));
    QVERIFY(form.edtTglBeli->text().contains(QStringLiteral("Maret 2026")));
    m_prompter->clear();
    // An item of another invoice is refused; the invoice's is taken in its unit.
    QVERIFY(TypeCell(grid, 0, TfrmReturBeli::colKode, QStringLiteral("KOPI")));
    QCOMPARE(m_prompter->texts(),
             QStringList{QStringLiteral("Barang KOPI tidak ada di faktur pembelian %1").arg(m_faktur)});
    // Lowercase "gula" is accepted, so the code lookup does not depend on case; the row takes the
    // invoice's 2 in Box and focus moves on to the quantity column.
    QVERIFY(TypeCell(grid, 0, TfrmReturBeli::colKode, QStringLiteral("gula")));
    QCOMPARE(grid->item(0, TfrmReturBeli::colNama)->text(), QStringLiteral("Gula Pasir 1 kg"));
    QCOMPARE(grid->item(0, TfrmReturBeli::colQtyBeli)->text(), QStringLiteral("2,00"));
    QCOMPARE(grid->item(0, TfrmReturBeli::colSatuan)->text(), QStringLiteral("Box"));
    QCOMPARE(grid->currentColumn(), int(TfrmReturBeli::colQty));
    m_prompter->clear();
    // Typing 3 against the 2 bought is refused with a prompt, and afterwards the cell reads 2,00
    // rather than 3.
    QVERIFY(TypeCell(grid, 0, TfrmReturBeli::colQty, QStringLiteral("3")));
    QCOMPARE(m_prompter->texts(), QStringList{"Qty melebihi stok penjualan"});
    QCOMPARE(grid->item(0, TfrmReturBeli::colQty)->text(), QStringLiteral("2,00"));
    QVERIFY(TypeCell(grid, 0, TfrmReturBeli::colQty, QStringLiteral("1")));
    QVERIFY(TypeCell(grid, 1, TfrmReturBeli::colKode, QStringLiteral("TEH")));
    // 12,5 uses the comma decimal the grid shows; it is stored as 12.5.
    QVERIFY(TypeCell(grid, 1, TfrmReturBeli::colQty, QStringLiteral("12,5")));
    QVERIFY(TypeCell(grid, 1, TfrmReturBeli::colMemo, QStringLiteral("kemasan sobek")));
    QVERIFY(TypeInto(form.edtMemo, QStringLiteral("barang rusak")));
    // Two filled rows plus the empty row kept for the next entry make three.
    QCOMPARE(grid->rowCount(), 3);
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, QStringLiteral("retur-beli.png")));

    // Clicking near the check box's left edge turns receipt printing on before the save, so the
    // save calls PrintNota once.
    QTest::mouseClick(form.chkCetakNota, Qt::LeftButton, {}, QPoint(8, form.chkCetakNota->height() / 2));
    m_prompter->clear();
    // Ctrl+S saves; savedNumber gives the new return number, which the print record must carry
    // with kind 6.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Your data has been saved successfully."});
    const QString nomor = form.savedNumber();
    QCOMPARE(m_printed, QStringList{"6 " + nomor});
    // The header keeps the typed date, the invoice, employee 1, store 1, the memo and user 1, and
    // is stored posted, as the 1 in posting shows.
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS('|',tanggal,nofaktur,idkaryawan,idgudang,memo,iduser,posting) "
                                 "FROM returbeli")),
             QStringList{"2026-03-05|" + m_faktur + "|1|1|barang rusak|1|1"});
    // CONCAT_WS skips NULLs, so the trailing separator on the GULA row shows its memo is stored as
    // an empty string; GULA goes back in unit 2 (Box) and TEH in unit 1.
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS('|',kodebarang,CAST(qty AS DOUBLE),idsatuan,memo) FROM returbeli_detail "
                                 "ORDER BY 1")),
             (QStringList{"GULA|1|2|", "TEH|12.5|1|kemasan sobek"}));
    // The purchase put 24 GULA and 30 TEH in stock (unposting in listTogglesAndDeletes returns to
    // exactly that), so 2 boxes count 24 and returning one box leaves 12; TEH gives 30 − 12.5 =
    // 17.5.
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT(kodebarang,' ',CAST(stok AS DOUBLE)) FROM stokakhir ORDER BY 1")),
             (QStringList{"GULA 12", "TEH 17.5"}));
    // beli.retur is 1 once the invoice has a return; deleting the return in listTogglesAndDeletes
    // sets it back to 0.
    QCOMPARE(rows(QStringLiteral("SELECT retur FROM beli")), QStringList{"1"});
    // Cleared for the next return.
    QVERIFY(form.isVisible());
    QVERIFY(form.edtNoFaktur->text().isEmpty());
    QCOMPARE(grid->rowCount(), 1);

    // The next return of the invoice offers what is left: the picker lists
    // the invoice's lines in their unit at their purchase price.
    QVERIFY(PickWithButton(form.btnCariFaktur, m_faktur));
    QStringList listed;
    // The runner replaces the picker's modal run: it reads every row of the picker's dataset and
    // rejects, so nothing is chosen and the grid stays as it is.
    SetModalRunner([&](QDialog *dialog) {
        auto *picker = qobject_cast<TfrmData *>(dialog);
        for (int r = 0; picker && r < picker->qryDaftar->recordCount(); ++r) {
            const auto v = [&](const char16_t *f) {
                return picker->qryDaftar->value(r, picker->qryDaftar->fieldIndex(f)).toString();
            };
            listed << QStringList{v(u"kode"), v(u"satuan"), QString::number(v(u"hargajual").toDouble()),
                                  QString::number(v(u"totalstok").toDouble()), v(u"asalgudang")}
                          .join(u'|');
        }
        dialog->reject();
        return dialog->result();
    });
    // Selecting the code cell first makes F3 open the item picker for that cell.
    ClickCell(grid, 0, TfrmReturBeli::colKode);
    QVERIFY(PressKey(Qt::Key_F3));
    // Reset at once so later dialogs run normally.
    SetModalRunner({});
    listed.sort();
    // GULA has 2 − 1 = 1 box left and TEH 30 − 12.5 = 17.5, both at the invoice's prices 168000
    // and 3500; sorting makes the check independent of row order.
    QCOMPARE(listed, (QStringList{"GULA|Box|168000|1|Etalase", "TEH|Pcs|3500|17.5|Etalase"}));
    QVERIFY(TypeCell(grid, 0, TfrmReturBeli::colKode, QStringLiteral("TEH")));
    // The purchased-quantity column now shows what is left to return, 17,50, not the 30 bought.
    QCOMPARE(grid->item(0, TfrmReturBeli::colQtyBeli)->text(), QStringLiteral("17,50"));
}

void TestReturBeliWindows::listTogglesAndDeletes()
{
    // Without the list's rights, ShowDataReturBeli prompts and then throws SilentAbort instead of
    // opening.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ShowDataReturBeli());
    QCOMPARE(m_prompter->texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    // hakakses is indexed by menu minus one, as in purchaseListOpensTheReturn, so slot 26 is menu
    // 27; status and print rights are enough for the open, reprint and unposting steps below.
    CurrentUser.hakakses[26] = haStatus | haCetak;
    TReturBeli d;
    d.nofaktur = m_faktur;
    d.tanggal = QDate(2026, 3, 5);
    d.idkaryawan = 1;
    d.idgudang = 1;
    // The return is built from the invoice's lines and saved directly, without the entry window;
    // quantities 1 and 4 go to the first two lines in the order BarisFakturReturBeli gives them.
    d.baris = BarisFakturReturBeli(m_faktur, {}, con());
    d.baris[0].qty = 1;
    d.baris[1].qty = 4;
    const QString nomor = SimpanReturBeli(d, con());

    TfrmDataReturBeli list;
    list.resize(1280, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // The filter from 1 to 31 March takes in the return dated 5 March.
    QVERIFY(TypeDate(list.dtp1, QDate(2026, 3, 1)));
    QVERIFY(TypeDate(list.dtp2, QDate(2026, 3, 31)));
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QCOMPARE(list.qryDaftar->value(u"namasupplier").toString(), QStringLiteral("CV Sumber Rejeki"));
    QCOMPARE(list.qryDtl->recordCount(), 2);
    // While the return is posted, editing and deleting are disabled and the toggle offers
    // unposting.
    QVERIFY(!list._Edit->isEnabled());
    QVERIFY(!list._Delete->isEnabled());
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, QStringLiteral("data-retur-beli.png")));

    // Reprint records the same kind-6 entry with the saved number that a save with printing does.
    QTest::mouseClick(list.btnOptReprint, Qt::LeftButton);
    QCOMPARE(m_printed, QStringList{"6 " + nomor});

    m_prompter->clear();
    // Unposting asks nothing, sets posting to 0, enables delete and takes the return out of stock,
    // leaving stokakhir as the purchase alone: 24 GULA and 30 TEH.
    QTest::mouseClick(list.btnOptPosting, Qt::LeftButton);
    QVERIFY(m_prompter->texts().isEmpty());
    QCOMPARE(list.qryDaftar->value(u"posting").toInt(), 0);
    QCOMPARE(list._Posting->text(), QStringLiteral("&Posting"));
    QVERIFY(list._Delete->isEnabled());
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT(kodebarang,' ',CAST(stok AS DOUBLE)) FROM stokakhir ORDER BY 1")),
             (QStringList{"GULA 24", "TEH 30"}));

    // Selecting a list row gives the list focus so Shift+Delete reaches it.
    ClickCell(list.dbgDaftar, 0, 0);
    // The prompter answers no to the confirmation, so the return survives.
    m_prompter->answer(false);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM returbeli")), QStringList{"1"});
    // With a yes, the delete button removes header and details and sets beli.retur back to 0.
    m_prompter->answer(true);
    QTest::mouseClick(list.btnOptHapus, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->recordCount(), 0);
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM returbeli_detail")), QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("SELECT retur FROM beli")), QStringList{"0"});
}

// The purchase list's return button opens the entry on the current invoice;
// an invoice with a trade-in line gets the warning instead.
void TestReturBeliWindows::purchaseListOpensTheReturn()
{
    // Slots 21 and 26 get full rights, so the purchase list shows its return button and enables
    // _Retur.
    for (int menu : {22, 27})
        CurrentUser.hakakses[menu - 1] = haStatus | haTambah | haUbah | haHapus | haCetak;
    TfrmDataBeli list;
    list.resize(1280, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QVERIFY(TypeDate(list.dtp1, QDate(2026, 3, 1)));
    QVERIFY(TypeDate(list.dtp2, QDate(2026, 3, 31)));
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QVERIFY(list.btnRetur->isVisible());
    QVERIFY(list._Retur->isEnabled());
    QString shown;
    // The runner records the header fields of the return form the button opens and rejects it, so
    // nothing is saved.
    SetModalRunner([&](QDialog *dialog) {
        if (auto *form = qobject_cast<TfrmReturBeli *>(dialog))
            shown = form->edtNoFaktur->text() + u'|' + form->edtGudang->text() + u'|' + form->edtSupplier->text();
        dialog->reject();
        return dialog->result();
    });
    QTest::mouseClick(list.btnRetur, Qt::LeftButton);
    QCOMPARE(shown, m_faktur + QStringLiteral("|Etalase|CV Sumber Rejeki"));

    m_db.exec(QStringLiteral("UPDATE belidetail SET status='TT' WHERE kodebarang='TEH'"));
    // Filtering again re-reads the list, so the button sees the TT status written straight to the
    // table.
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    shown.clear();
    m_prompter->clear();
    QTest::mouseClick(list.btnRetur, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{"Barang TT tidak bisa di retur"});
    // shown stays empty, so no return form was opened.
    QVERIFY(shown.isEmpty());
}

// The purchase picker over the return: every column title reads whole.
void TestReturBeliWindows::purchasePickerShowsWholeTitles()
{
    // The picker opens over the main window of a 1366 x 768 screen.
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1366, 768);
    // The forms are pointed at this MDI area; the scope guard clears it again even when a QVERIFY
    // returns early.
    SetMdiArea(area);
    const auto unset = qScopeGuard([] { SetMdiArea(nullptr); });
    TfrmReturBeli form;
    QVERIFY(showEmpty(form));
    QStringList cut;
    int shown = 0;
    // Unlike the other runners, this one shows the dialog for real, so the picker's header is laid
    // out at its actual sizes before titles are measured.
    SetModalRunner([&](QDialog *dialog) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        // A dialog that is not a TfrmData or never becomes active counts no columns, and the shown
        // > 5 check then fails.
        if (auto *picker = qobject_cast<TfrmData *>(dialog); picker && QTest::qWaitForWindowActive(dialog)) {
            QCoreApplication::processEvents();
            SaveShot(dialog, QStringLiteral("pembelian-pilih.png"));
            auto *titles = static_cast<TArHeaderView *>(picker->dbgDaftar->horizontalHeader());
            for (int c = 0; c < titles->count(); ++c) {
                if (titles->isSectionHidden(c))
                    continue;
                ++shown;
                // The width the title needs, on two rows where it wraps.
                if (titles->titleWidth(c, true) > titles->sectionSize(c))
                    cut << picker->dbgDaftar->model()->headerData(c, Qt::Horizontal).toString();
            }
        }
        dialog->reject();
        // Giving activation back to the form and returning Rejected lets the button's handler
        // finish as if the user cancelled.
        QApplication::setActiveWindow(&form);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(form.btnCariFaktur, Qt::LeftButton);
    SetModalRunner({});
    // More than five visible columns checked rules out a pass where the picker showed nothing to
    // measure.
    QVERIFY(shown > 5);
    QCOMPARE(cut, QStringList{});
}

QTEST_MAIN(TestReturBeliWindows)
#include "tst_returbeliwindows.moc"
