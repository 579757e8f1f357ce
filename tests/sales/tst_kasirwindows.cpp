/*
 * Drives the point-of-sale window through real key presses and mouse clicks against a scratch
 * retail database, checking held sales, the shift-close report and receipt reprint. initTestCase
 * opens and seeds the database once; init resets rights, the current user and the held, shift and
 * sale tables before each test; cleanup restores the default modal runner and sale picker and
 * destroys the form. Each test opens the screen with openScreen, arms inDialog before pressing the
 * key that shows a dialog, then checks the basket, the stored rows and where focus lands.
 * inDialog's runner uses m_ran to show whether a dialog of the expected type was actually run.
 */
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArForms.h"
#include "ArReports.h"
#include "ArReportView.h"
#include "KasirFixture.h"
#include "KeranjangPOS.h"
#include "LapKasirUnit.h"
#include "PenjualanPOSPendingUnit.h"
#include "PenjualanPOSUnit.h"
#include "PrintNota.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "TestForms.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// The cash register's held sales, shift close and reprint at the keyboard.
class TestKasirWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void holdAndRecallAtTheKeyboard();
    void holdAndRecallWithTheMouse();
    void shiftCloseAtTheKeyboard();
    void reprintTakesTheSaleOfThePicker();

private:
    // Connection owned by m_arDB that the basket functions write through; valid only after
    // initTestCase has opened the database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    bool openScreen();
    void addLine(const QString &kode) const;
    // Runs `script` in the next modal dialog of type T, shown and active.
    template <typename T>
    void inDialog(const std::function<void(T &)> &script);

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TestRights> m_rights;
    std::unique_ptr<TfrmPenjualanPOS> m_form;
    // Cleared by inDialog and set by its runner once the expected dialog type appears; tests check
    // it after the key press to prove the dialog was scripted.
    bool m_ran = false;
};

void TestKasirWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // An empty string means the database opened; otherwise it holds the message QVERIFY2 reports.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    SeedKasir(m_db);
    // Unit 1 and items A and B are what addLine uses; they persist across tests because init
    // deletes only held, shift and sale rows.
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs')"));
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES "
                             "('A','A','Sabun','Barang',1),('B','B','Beras','Barang',1)"));
    SetAppPaths(QStringLiteral(KALVONTE_REPORT_DIR "/.."));
    // Every report becomes a TRecordingView, so tests observe previews and prints through its
    // static onPreview and onPrint hooks.
    SetReportViewFactory([](TArReport &) { return std::make_unique<TRecordingView>(); });
}

void TestKasirWindows::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
    // The same right value is granted on menus 1 through 48 afresh before each test.
    for (int menu = 1; menu <= 48; ++menu)
        m_rights->grant(menu, 31);
    // The user is reset each time because reprintTakesTheSaleOfThePicker lowers idlevel to 2.
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    CurrentUser.idlevel = 1;
    IdTempatTransaksi = QStringLiteral("1");
    // Detail rows go before their pending headers; jual is emptied so the shift close counts only
    // the sales its own test inserts.
    m_db.exec(QStringLiteral("DELETE FROM pending_dtl"));
    m_db.exec(QStringLiteral("DELETE FROM pending"));
    m_db.exec(QStringLiteral("DELETE FROM lapkasir"));
    m_db.exec(QStringLiteral("DELETE FROM jual"));
}

void TestKasirWindows::cleanup()
{
    // Back to a runner that returns the dialog's current result without showing it, so an unarmed
    // dialog doesn't wait for input.
    SetModalRunner([](QDialog *dialog) { return int(dialog->result()); });
    SetPemilihJualPOS({});
    // Torn down in reverse order of creation.
    m_form.reset();
    m_rights.reset();
    m_prompter.reset();
}

bool TestKasirWindows::openScreen()
{
    m_form = std::make_unique<TfrmPenjualanPOS>();
    m_form->Reset();
    // If Buka fails the form is left unshown and the caller's QVERIFY fails.
    if (!m_form->Buka())
        return false;
    m_form->resize(1366, 768);
    m_form->show();
    // Activation is needed for PressKey to reach the form; qWaitForWindowActive returns false if
    // it times out.
    QApplication::setActiveWindow(m_form.get());
    return QTest::qWaitForWindowActive(m_form.get());
}

void TestKasirWindows::addLine(const QString &kode) const
{
    TBarisBaru b;
    b.kodebarang = kode;
    // Names match the barang rows seeded in initTestCase; any code other than "A" is named Beras.
    b.namabarang = kode == u"A" ? QStringLiteral("Sabun") : QStringLiteral("Beras");
    b.grup = QStringLiteral("Barang");
    b.qty = 2;
    b.idsatuan = 1;
    b.satuan = QStringLiteral("PCS");
    b.hargajual = 1500;
    // Writes straight to the basket table, so the form shows the line only after RefreshKeranjang.
    TambahBarisKeranjang(b, con());
}

template <typename T>
void TestKasirWindows::inDialog(const std::function<void(T &)> &script)
{
    m_ran = false;
    QWidget *screen = m_form.get();
    // The runner outlives this call and is invoked later when the form opens its next modal
    // dialog.
    SetModalRunner([this, script, screen](QDialog *dialog) {
        // A picker inside the script replaces this runner while it runs:
        // nothing of its captures is read after the script.
        const std::function<void(T &)> jalan = script;
        QWidget *const layar = screen;
        auto *d = qobject_cast<T *>(dialog);
        // A dialog of another type is returned unrun with its current result, leaving m_ran false.
        if (!d)
            return int(dialog->result());
        m_ran = true;
        d->show();
        QApplication::setActiveWindow(d);
        // The script runs only once the dialog is active, so its key presses land in the dialog
        // and not the form.
        if (QTest::qWaitForWindowActive(d))
            jalan(*d);
        // The script may already have closed it with Enter; one still open is hidden so exec does
        // not wait.
        if (d->isVisible())
            d->hide();
        // Focus goes back to the sales screen so the test's later key presses and focus checks hit
        // the form.
        QApplication::setActiveWindow(layar);
        return d->result();
    });
}

void TestKasirWindows::holdAndRecallAtTheKeyboard()
{
    QVERIFY(openScreen());
    TfrmPenjualanPOS &f = *m_form;
    // Budi's basket.
    f.SetPelanggan(2);
    addLine(QStringLiteral("A"));
    f.RefreshKeranjang();
    QCOMPARE(QApplication::focusWidget(), f.edtKode);

    // Armed before F8, the key that opens the hold dialog; the focus checks show the keyboard path
    // from choice to name field.
    inDialog<TfrmPenjualanPOSPending>([](TfrmPenjualanPOSPending &d) {
        QCOMPARE(QApplication::focusWidget(), d.rbLihat);
        QVERIFY(PressKey(Qt::Key_Right));
        QCOMPARE(QApplication::focusWidget(), d.rbBaru);
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), d.edtatasnama);
        QVERIFY(TypeKeys(QStringLiteral("Pak Budi")));
        SaveShot(&d, QStringLiteral("PenjualanPOSPending-baru.png"));
        QVERIFY(PressEnter());
    });
    QVERIFY(PressKey(Qt::Key_F8));
    QVERIFY(m_ran);
    QVERIFY(f.Keranjang().isEmpty());
    // One held row: number 1, user 1, customer 2, under the typed name.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT pendingke, iduser, idpelanggan, atasnama FROM pending")),
             QStringList{"1|1|2|Pak Budi"});
    QCOMPARE(QApplication::focusWidget(), f.edtKode);

    // Another customer's basket; then Budi's comes back in its place.
    f.SetPelanggan(1);
    addLine(QStringLiteral("B"));
    f.RefreshKeranjang();
    // Enter on the default "view" choice lists the holds; the second Enter recalls the selected
    // one.
    inDialog<TfrmPenjualanPOSPending>([](TfrmPenjualanPOSPending &d) {
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), d.dbgListAcc);
        QCOMPARE(d.dbgListAcc->rowCount(), 1);
        QCOMPARE(d.dbgListAcc->item(0, 2)->text(), QStringLiteral("Pak Budi"));
        QCOMPARE(d.dbgDetailAcc->item(0, 1)->text(), QStringLiteral("Sabun"));
        SaveShot(&d, QStringLiteral("PenjualanPOSPending-lihat.png"));
        QVERIFY(PressEnter());
    });
    QVERIFY(PressKey(Qt::Key_F8));
    QVERIFY(m_ran);
    // The recalled basket takes the place of B's line and its customer comes back, while the hold
    // row is deleted.
    QCOMPARE(f.Keranjang().size(), 1);
    QCOMPARE(f.Keranjang().at(0).kodebarang, QStringLiteral("A"));
    QCOMPARE(f.Pelanggan().toInt(), 2);
    QCOMPARE(f.edtPelanggan->text(), QStringLiteral("Budi"));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM pending")), QStringList{"0"});
    QCOMPARE(QApplication::focusWidget(), f.edtKode);
}

// A click on a choice does what Enter on it does, a double click on a hold
// what Enter in the list does.
void TestKasirWindows::holdAndRecallWithTheMouse()
{
    QVERIFY(openScreen());
    TfrmPenjualanPOS &f = *m_form;
    addLine(QStringLiteral("A"));
    f.RefreshKeranjang();
    // Clicks 8 pixels from the left edge at mid height, where the radio button's indicator sits.
    const auto click = [](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
        QCoreApplication::processEvents();
    };
    inDialog<TfrmPenjualanPOSPending>([&](TfrmPenjualanPOSPending &d) {
        click(d.rbBaru);
        QCOMPARE(QApplication::focusWidget(), d.edtatasnama);
        QVERIFY(TypeKeys(QStringLiteral("Bu Sari")));
        QVERIFY(PressEnter());
    });
    QVERIFY(PressKey(Qt::Key_F8));
    QVERIFY(m_ran);
    QVERIFY(f.Keranjang().isEmpty());
    inDialog<TfrmPenjualanPOSPending>([&](TfrmPenjualanPOSPending &d) {
        // The hold list stays empty until the view choice is taken.
        QCOMPARE(d.dbgListAcc->rowCount(), 0);
        click(d.rbLihat);
        QCOMPARE(d.dbgListAcc->rowCount(), 1);
        QCOMPARE(d.dbgListAcc->item(0, 2)->text(), QStringLiteral("Bu Sari"));
        QCOMPARE(d.dbgDetailAcc->item(0, 1)->text(), QStringLiteral("Sabun"));
        // Name-column cell of the only hold; its centre is where the double click lands.
        const QRect cell = d.dbgListAcc->visualItemRect(d.dbgListAcc->item(0, 2));
        // A double click: the first press and release, then the second.
        QTest::mouseClick(d.dbgListAcc->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d.dbgListAcc->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QVERIFY(PressKey(Qt::Key_F8));
    QVERIFY(m_ran);
    QCOMPARE(f.Keranjang().size(), 1);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM pending")), QStringList{"0"});
}

void TestKasirWindows::shiftCloseAtTheKeyboard()
{
    // Today: 12,000 cash (15,000 paid) and 4,000 non-cash of the cashier.
    m_db.exec(QStringLiteral(
        "INSERT INTO jual (nonota, tanggal, iduser, idkaryawan, idpelanggan, idtermin, subtotal, bayar, kembalian, "
        "jenisbayar, dari) VALUES ('N1',NOW()-INTERVAL 1 SECOND,1,1,1,1,12000,15000,3000,'cash',1),"
        "('N2',NOW()-INTERVAL 1 SECOND,1,1,1,1,4000,4000,0,'non cash',1)"));
    QVERIFY(openScreen());
    QStringList previews;
    // Each preview opened by the save is recorded by name.
    TRecordingView::onPreview = [&](const TRenderedReport &) { previews.append(QStringLiteral("lapkasir")); };
    RecordingPrompter *prompter = m_prompter.get();
    inDialog<TfrmLapKasir>([prompter](TfrmLapKasir &d) {
        QCOMPARE(d.edtSaldoCash->value(), TDecimal(12000));
        QCOMPARE(d.edtSaldoNonCash->value(), TDecimal(4000));
        // The actual balance starts out equal to the cash balance.
        QCOMPARE(d.edtSaldoSebenarnya->value(), TDecimal(12000));
        QCOMPARE(QApplication::focusWidget(), d.edtSaldoSebelumCash);
        // Without a receiver nothing is saved.
        QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
        QCOMPARE(prompter->texts(), QStringList{"Diberikan kepada harus diisi"});
        // F3 opens the receiver picker where "Sari" is chosen; the receiver shows as "Sari Kasir"
        // and focus moves on to the actual balance.
        QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &d, QStringLiteral("Sari"), true));
        QCOMPARE(d.edtDiberikan->text(), QStringLiteral("Sari Kasir"));
        QCOMPARE(QApplication::focusWidget(), d.edtSaldoSebenarnya);
        // An actual balance of 11,500 against 12,000 expected is stored as typed.
        QVERIFY(TypeInto(d.edtSaldoSebenarnya, QStringLiteral("11500")));
        SaveShot(&d, QStringLiteral("LapKasir.png"));
        QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    });
    QVERIFY(PressKey(Qt::Key_F10));
    QVERIFY(m_ran);
    QCOMPARE(m_prompter->texts(), (QStringList{"Diberikan kepada harus diisi", "Pelunasan berhasil disimpan"}));
    // The amounts come back with four decimals; userdiberi 2 is the picked receiver.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT id, iduser, saldocash, saldononcash, saldosebenarnya, "
                                               "userdiberi FROM lapkasir")),
             QStringList{"1|1|12000.0000|4000.0000|11500.0000|2"});
    QCOMPARE(previews, QStringList{"lapkasir"});
    // The hook captures the local list by reference, so it is cleared before the list goes out of
    // scope.
    TRecordingView::onPreview = {};
}

void TestKasirWindows::reprintTakesTheSaleOfThePicker()
{
    m_db.exec(QStringLiteral(
        "INSERT INTO jual (nonota, tanggal, iduser, idkaryawan, idpelanggan, idtermin, subtotal, bayar, jenisbayar, "
        "dari) VALUES ('PST.JP1',NOW(),1,1,1,1,3000,3000,'cash',1)"));
    m_db.exec(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, "
                             "hargajual) VALUES ('PST.JP1',1,'A','Sabun',2,1,1500)"));
    QVERIFY(openScreen());
    QStringList printed;
    TRecordingView::onPrint = [&](const TRenderedReport &) { printed.append(QStringLiteral("nota")); };
    // Without a picker the cashier is told.
    QVERIFY(PressKey(Qt::Key_F9));
    QCOMPARE(m_prompter->texts(), QStringList{"Daftar penjualan belum tersedia"});
    // A cancelled pick prints nothing; a chosen sale prints once.
    QString pilihan;
    int ditanya = 0;
    // pilihan starts empty, which the screen treats as a cancelled pick; ditanya counts each time
    // the picker is asked.
    SetPemilihJualPOS([&] {
        ++ditanya;
        return pilihan;
    });
    QVERIFY(PressKey(Qt::Key_F9));
    QCOMPARE(printed, QStringList());
    pilihan = QStringLiteral("PST.JP1");
    QVERIFY(PressKey(Qt::Key_F9));
    // One call per F9 once the picker was set; the print happened only for the chosen sale.
    QCOMPARE(ditanya, 2);
    QCOMPARE(printed, QStringList{"nota"});
    // The layout design is not for the cashier level.
    CurrentUser.idlevel = 2;
    // At level 2 Ctrl+Shift+F12 never reaches the picker, so ditanya stays at 2.
    QVERIFY(PressKey(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(ditanya, 2);
    TRecordingView::onPrint = {};
    QCOMPARE(QApplication::focusWidget(), m_form->edtKode);
}

// QTEST_MAIN builds the QApplication the widgets and active-window checks need.
QTEST_MAIN(TestKasirWindows)
#include "tst_kasirwindows.moc"
