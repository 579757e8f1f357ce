/*
 * Drives the cash-register payment dialog and the sale save against a scratch retail database. It
 * checks what each dialog key returns and in what order a save commits, shows its message, prints
 * and empties the basket. initTestCase opens and seeds the database once, and init resets the
 * user's rights, the statement hook and the basket before each test. Most tests fill a one-line
 * basket and may arm a hook that runs before every SQL statement on con(), to kill the session or
 * throw a database error. They then save directly or through the screen and compare the recorded
 * prompts, print snapshots, sale count and basket rows.
 */
#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArReportView.h"
#include "ArReports.h"
#include "KasirFixture.h"
#include "KeranjangPOS.h"
#include "PrintNota.h"
#include "PembayaranKasirUnit.h"
#include "PenjualanPOSUnit.h"
#include "RecordingPrompter.h"
#include "ReportPreview.h"
#include "ReportPreviewDialog.h"
#include "ReportWidgetView.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDir>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The payment dialog's keys and what F11 of the cash register does around
// the save: nothing is said, printed or cleared before the commit.
class TestPembayaranKasir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void keys_data();
    void keys();
    void enterWalksThroughTheDiscounts_data();
    void enterWalksThroughTheDiscounts();
    void discountBeyondTheTotalIsRefused();
    void rewardDiscountIsPrefilled();
    void restrictedCashierSeesNoAmounts();
    void savedThenSaidThenPrintedThenCleared();
    void failedSaveShowsNothingAndKeepsTheBasket();
    void connectionLostAfterTheCommitIsStillSaved();
    void stoppedSaveWithRefusedRollbackGetsTheBasketBack();
    void uncertainSaveIsSaidAndNotSavedTwice();
    void emptyOrCancelledWritesNothing();
    void f11OnTheCashRegisterSavesTheBasket_data();
    void f11OnTheCashRegisterSavesTheBasket();
    void refusedSaveThatLostTheBasketStartsAnEmptyOne_data();
    void refusedSaveThatLostTheBasketStartsAnEmptyOne();
    void withoutPrinterTheReceiptOpensInThePreview();

private:
    // The connection every test uses for the basket, the statement hook and the save. initTestCase
    // must have opened m_arDB first.
    TArConnection *con() const { return m_arDB->FDBCon; }
    void fillBasket();
    // The connection killed before the first statement `when` picks.
    void killConnectionOn(const std::function<bool(const QString &)> &when);
    // Every basket row as text, ordered by nourut. An empty list means the basket table holds no
    // rows.
    QStringList basket() const;
    // Counted through m_db's own connection, so it sees only committed rows and still works while
    // con()'s session is killed.
    int sales() const;
    // F11 on the shown cash register opens the payment; 20000 is typed and
    // `key` pressed there. Returns the total the payment showed.
    // Opens the payment by `opener` on the screen, pays 20.000 and closes it by
    // `key`; the total the dialog showed.
    // The cash register opened and shown with the one-line basket.
    bool showWithBasket(TfrmPenjualanPOS &screen);
    TDecimal payOnTheScreen(TfrmPenjualanPOS &screen, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                            Qt::Key opener = Qt::Key_F11);

    // Scratch database whose connection is separate from con(). It issues the KILL CONNECTION
    // statements and the cross-connection reads.
    ScratchDatabase m_db;
    // Set by OpenRetailDatabase in initTestCase; con() reads its FDBCon.
    std::unique_ptr<TArDB> m_arDB;
    // Seeds the stock documents and adds item A on con().
    std::unique_ptr<StockDocs> m_docs;
};

namespace {

// A snapshot taken inside a TRecordingView::onPrint callback, so a test can check what had already
// happened when the receipt printed.
struct Printed
{
    QString nonota;
    int salesCommitted = -1;   // seen from another connection when printing
    int messages = -1;         // shown before printing
};
// init clears it before each test, and each print appends one entry, so its size counts the
// prints.
QList<Printed> g_printed;

// Replaces the box's whole content. Focus comes first so the keys reach the box, and select-all
// makes the typed text overwrite the current value instead of adding to it.
void type(TAmountEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The exact success prompt after a save; the prompt lists are compared against it.
const QString Saved = QStringLiteral("Your data has been saved successfully.");

} // namespace

void TestPembayaranKasir::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // An empty string means the database opened; otherwise the text is the reason and is shown
    // when the check fails.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    // Payment type and bank both use id 1, which rewardDiscountIsPrefilled later picks through
    // findData(1).
    m_db.exec(QStringLiteral("INSERT INTO jenisbayar (idjenisbayar, jenisbayar) VALUES (1,'Debit BCA')"));
    m_db.exec(QStringLiteral("INSERT INTO bank (idbank, namabank, norekening) VALUES (1,'BCA','123-456')"));
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    SetAppPaths(QStringLiteral(KALVONTE_REPORT_DIR "/.."));
    ClearSetting();
    SettingCompany[cpNama] = QStringLiteral("Toko Sinar");
    SettingPengaturan[pgUkuranNota] = QStringLiteral("80");
    InstallReportCompanyFromSettings();
    // Every report gets a recording view instead of a real one, so printing goes through
    // TRecordingView::onPrint and needs no printer.
    SetReportViewFactory([](TArReport &) { return std::make_unique<TRecordingView>(); });
}

void TestPembayaranKasir::cleanupTestCase()
{
    // Removes the global hooks, the user and the settings that initTestCase installed, so they
    // don't carry over to later code in the same process.
    SetReportViewFactory({});
    SetReportCompanySource({});
    CurrentUser = TUser();
    ClearSetting();
}

void TestPembayaranKasir::init()
{
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    // Every right on every menu entry, so a test that needs fewer rights has to clear them itself,
    // as restrictedCashierSeesNoAmounts does.
    CurrentUser.hakakses.fill(haStatus | haTambah | haUbah | haHapus | haCetak);
    // con() is null if initTestCase could not open the database; the per-test reset is skipped
    // then.
    if (con()) {
        // Disarms any statement hook a previous test left set, so it can't kill or refuse this
        // test's statements.
        con()->setBeforeStatement({});
        // Tests rely on starting from an empty basket here, as the first save in
        // emptyOrCancelledWritesNothing shows.
        BuatKeranjangPOS(con());
    }
    g_printed.clear();
}

void TestPembayaranKasir::fillBasket()
{
    // One line of item A, quantity 1, at 12345. The payment rounds this to a total of 12300, and
    // paying 20000 leaves 7700 change.
    TBarisBaru b;
    b.kodebarang = QStringLiteral("A");
    b.namabarang = QStringLiteral("Sabun");
    b.grup = QStringLiteral("Barang");
    b.qty = 1;
    b.idsatuan = 1;
    b.satuan = QStringLiteral("Pcs");
    b.hargajual = 12345;
    b.hargajualtemp = 12345;
    TambahBarisKeranjang(b, con());
}

void TestPembayaranKasir::killConnectionOn(const std::function<bool(const QString &)> &when)
{
    // The session id of con(), read once so the hook can kill that exact session from m_db's
    // separate connection.
    const QString id = SqlValue(con()->database(), QStringLiteral("SELECT CONNECTION_ID()"));
    // Runs before each statement on con(). For a statement matching `when`, the session is killed
    // just before it executes, so that statement fails as a lost connection. The hook stays armed
    // until the test clears it.
    con()->setBeforeStatement([this, id, when](const QString &sql) {
        if (when(sql))
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
    });
}

QStringList TestPembayaranKasir::basket() const
{
    return SqlRows(con()->database(), QStringLiteral("SELECT * FROM jualdetailtempPOS ORDER BY nourut"));
}

int TestPembayaranKasir::sales() const
{
    return m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt();
}

bool TestPembayaranKasir::showWithBasket(TfrmPenjualanPOS &screen)
{
    // Buka has to succeed before the basket is filled; RefreshKeranjang then loads the new row
    // into the screen.
    if (!screen.Buka())
        return false;
    fillBasket();
    screen.RefreshKeranjang();
    screen.show();
    // The screen must be the active window so the opener key reaches its shortcut.
    return QTest::qWaitForWindowActive(&screen);
}

TDecimal TestPembayaranKasir::payOnTheScreen(TfrmPenjualanPOS &screen, Qt::Key key, Qt::KeyboardModifiers modifiers,
                                             Qt::Key opener)
{
    // Stays -1 if the dialog never became active; the callers' comparisons with 12300 then fail.
    TDecimal shown = -1;
    // The dialog runs modally inside the key click below. The test can only reach it from a timer
    // that fires in that modal event loop, polling every 20 ms.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        // Its keys go to its own shortcuts only once it is the active window:
        // before that F11 would reach the register's F11 under it.
        auto *dialog = qobject_cast<TfrmPembayaranKasir *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || QApplication::activeWindow() != dialog)
            return;
        // Stopped first so the timer doesn't fire again while the keys below are being processed.
        poll.stop();
        shown = dialog->edtTotal->value();
        type(dialog->edtBayar, QStringLiteral("20000"));
        QTest::keyClick(dialog->edtBayar, key, modifiers);
        // A refused payment leaves the dialog open. Rejecting it ends the modal loop, so the
        // opener's keyClick returns.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Started before the opener key, because that key click doesn't return until the dialog
    // closes.
    poll.start();
    QTest::keyClick(screen.edtKode, opener);
    return shown;
}

void TestPembayaranKasir::keys_data()
{
    // paid empty means the prefilled amount in the paid box is kept; print is the expected cetak
    // value, Y or N.
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("print");
    QTest::addColumn<QString>("warning");

    const QString kurang = PesanBayarKurang;
    // Nothing typed: the paid box already holds the rounded total, which is enough.
    QTest::newRow("F11 saves and prints") << "" << "F11" << true << "Y" << "";
    QTest::newRow("Ctrl+S saves without printing") << "20000" << "Ctrl+S" << true << "N" << "";
    QTest::newRow("paid too small: F11 refused") << "10000" << "F11" << false << "" << kurang;
    QTest::newRow("paid too small: Ctrl+S refused") << "10000" << "Ctrl+S" << false << "" << kurang;
    QTest::newRow("paid too small: Enter warns") << "10000" << "Enter" << false << "" << kurang;
    // Enough paid and no warning, but Enter only moves the focus and doesn't accept.
    QTest::newRow("enough: Enter moves on") << "20000" << "Enter" << false << "" << "";
    QTest::newRow("Esc cancels") << "20000" << "Esc" << false << "" << "";
}

void TestPembayaranKasir::keys()
{
    QFETCH(QString, paid);
    QFETCH(QString, keys);
    QFETCH(bool, accepted);
    QFETCH(QString, print);
    QFETCH(QString, warning);

    RecordingPrompter prompter;
    TfrmPembayaranKasir form;
    // A subtotal of 12345 shows as a total of 12300, a rounding of -45, which the accepted rows
    // check below.
    form.setSubTotal(12345);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The paid box must have the focus as soon as the dialog is active.
    QCOMPARE(QApplication::focusWidget(), form.edtBayar);
    QCOMPARE(form.edtTotal->value(), TDecimal(12300));
    if (!paid.isEmpty())
        type(form.edtBayar, paid);
    // Each key goes to whatever holds the focus, as a cashier's key would, so the dialog's
    // shortcuts must work from there.
    if (keys == u"F11")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    else if (keys == u"Ctrl+S")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    else if (keys == u"Enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Read after the key. For refused, Enter or Esc rows, diterima stays false.
    const THasilPembayaranPOS h = form.hasil();
    QCOMPARE(h.diterima, accepted);
    if (accepted) {
        QCOMPARE(h.cetak, print);
        // Paid minus change equals the rounded total whatever was typed: 20000 - 7700 = 12300.
        QCOMPARE(h.bayar - h.kembali, TDecimal(12300));
        QCOMPARE(h.pembulatan, TDecimal(-45));
    }
    // Exactly the expected warning or no prompt at all.
    QCOMPARE(prompter.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    // After a refusal the focus goes back to the paid box for a correction.
    if (!warning.isEmpty())
        QCOMPARE(QApplication::focusWidget(), form.edtBayar);
    // Enter with enough paid moves the focus on to the change box.
    if (keys == u"Enter" && warning.isEmpty())
        QCOMPARE(QApplication::focusWidget(), form.edtKembali);
}

void TestPembayaranKasir::enterWalksThroughTheDiscounts_data()
{
    QTest::addColumn<QString>("walk");   // the clicked box, then where each Enter goes
    // From the discount percent on to the tax and the paid amount, through
    // the cascade's amount and the result, never back up.
    QTest::newRow("discounts") << "edtDiskonPersen edtDiskonPersenNominal edtDiskonNilai edta edtb edtc "
                                  "edtDiskonABC edtPajakPersen edtHasil edtBayar";
    // From the rounding box, Enter goes to the total, then to the paid box.
    QTest::newRow("rounding") << "edtPembulatan edtTotal edtBayar";
    // With the prefilled amount, Enter from the paid box goes to the change box, then to the
    // save-and-print button.
    QTest::newRow("paid enough") << "edtBayar edtKembali btnSimpanCetak";
}

void TestPembayaranKasir::enterWalksThroughTheDiscounts()
{
    QFETCH(QString, walk);
    // The first name is the box clicked; each later one is where the next Enter should land.
    const QStringList expected = walk.split(u' ');
    TfrmPembayaranKasir form;
    form.setSubTotal(12345);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Looked up by objectName; a wrong name gives null and fails here.
    auto *start = form.findChild<QWidget *>(expected.first());
    QVERIFY(start);
    QTest::mouseClick(start, Qt::LeftButton);
    QList<QWidget *> walked{QApplication::focusWidget()};
    // One Enter per expected stop after the first. A null focus is recorded as "-" below, so a
    // walk that leaves the dialog shows where it happened.
    while (walked.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        walked.append(QApplication::focusWidget());
    }
    QStringList names;
    for (QWidget *w : walked)
        names.append(w ? w->objectName() : QStringLiteral("-"));
    QCOMPARE(names.join(u' '), walk);
}

// A nominal discount above the basket total would store a negative total
// and payment while the paid box shows 0.
void TestPembayaranKasir::discountBeyondTheTotalIsRefused()
{
    RecordingPrompter prompter;
    TfrmPembayaranKasir form;
    form.setSubTotal(12345);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // 20000 is above the 12345 subtotal.
    type(form.edtDiskonNilai, QStringLiteral("20000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QVERIFY(!form.hasil().diterima);
    QCOMPARE(prompter.texts(), QStringList{PesanTotalMinus});
    // The focus goes back to the discount that caused the refusal.
    QCOMPARE(QApplication::focusWidget(), form.edtDiskonNilai);
    prompter.clear();
    // A discount equal to the subtotal brings the total to 0. That is accepted with a payment of 0
    // and no prompt.
    type(form.edtDiskonNilai, QStringLiteral("12345"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QVERIFY(form.hasil().diterima);
    QCOMPARE(form.hasil().bayar, TDecimal(0));
    QCOMPARE(prompter.texts(), QStringList());
}

void TestPembayaranKasir::rewardDiscountIsPrefilled()
{
    // Three redeemed rewards. The two nominal discounts add up to 1000 + 500 = 1500; the third row
    // brings 0.
    con()->exec(TSqlText("INSERT INTO rewardpoin_penukaran_temp (jumlahpoin, jenisreward, diskonnominal) VALUES "
                         "(3,'Diskon Nominal',1000),(2,'Diskon Nominal',500),(1,'Gratis',0)"));
    TfrmPembayaranKasir form;
    // setSubTotal alone, before show, already applies the rewards: 20000 - 1500 = 18500, unchanged
    // by rounding, and the paid box is prefilled with it.
    form.setSubTotal(20000);
    QCOMPARE(form.edtDiskonNilai->value(), TDecimal(1500));
    QCOMPARE(form.edtTotal->value(), TDecimal(18500));
    QCOMPARE(form.edtBayar->value(), TDecimal(18500));
    // Card payment: number, bank and a new type only then.
    QVERIFY(!form.edtNomor->isEnabled());
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Clicked near the left edge at half height, so the click lands on the radio indicator.
    QTest::mouseClick(form.rbNonCash, Qt::LeftButton, {}, QPoint(8, form.rbNonCash->height() / 2));
    QVERIFY(form.rbNonCash->isChecked());
    QVERIFY(form.edtNomor->isEnabled() && form.cbxBank->isEnabled());
    QVERIFY(TypeInto(form.edtNomor, QStringLiteral("4111")));
    // Each combo is chosen by the visible text of its entry with data 1, the bank and payment type
    // seeded in initTestCase.
    QVERIFY(ChooseInCombo(form.cbxBank, form.cbxBank->itemText(form.cbxBank->findData(1))));
    QVERIFY(ChooseInCombo(form.cbxJenisBayar, form.cbxJenisBayar->itemText(form.cbxJenisBayar->findData(1))));
    // Only when KALVONTE_SHOTS is set: a screenshot with a 5% discount and 10% tax. Both go back
    // to 0 afterwards, so the checked result doesn't depend on the variable.
    if (qEnvironmentVariableIsSet("KALVONTE_SHOTS")) {
        form.edtDiskonPersen->setValue(5);
        form.edtPajakPersen->setValue(10);
        QDir().mkpath(qEnvironmentVariable("KALVONTE_SHOTS"));
        form.grab().save(qEnvironmentVariable("KALVONTE_SHOTS") + QStringLiteral("/pembayaran-kasir.png"));
        form.edtDiskonPersen->setValue(0);
        form.edtPajakPersen->setValue(0);
    }
    // Ctrl+S accepts without printing.
    QTest::keyClick(form.edtBayar, Qt::Key_S, Qt::ControlModifier);
    const THasilPembayaranPOS h = form.hasil();
    QVERIFY(h.diterima);
    QCOMPARE(h.jenisBayar, QStringLiteral("Non Cash"));
    QCOMPARE(h.nomorKartu, QStringLiteral("4111"));
    QCOMPARE(h.idbank, 1);
    QCOMPARE(h.idjenisbayar, 1);
    // nilai carries the 1500 reward discount.
    QCOMPARE(h.nilai, TDecimal(1500));
}

void TestPembayaranKasir::restrictedCashierSeesNoAmounts()
{
    // Every other right from init stays; only this one entry is cleared.
    CurrentUser.hakakses[19] = 0;   // menu 20
    TfrmPembayaranKasir form;
    form.setSubTotal(12345);
    form.show();
    // Exposed is enough here, since no keys are sent.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QWidget *w : {static_cast<QWidget *>(form.edtTotal), static_cast<QWidget *>(form.edtBayar),
                       static_cast<QWidget *>(form.edtKembali), static_cast<QWidget *>(form.edtSubTotal),
                       static_cast<QWidget *>(form.edtPembulatan)})
        QVERIFY(!w->isVisible());
    QVERIFY(!form._Diskon->isEnabled());
    // No visible label reads exactly Total, so the caption isn't left standing next to a hidden
    // amount.
    const QList<QLabel *> labels = form.findChildren<QLabel *>();
    for (QLabel *l : labels)
        QVERIFY2(!(l->isVisible() && l->text() == u"Total"), "Total shown");
}

void TestPembayaranKasir::savedThenSaidThenPrintedThenCleared()
{
    fillBasket();
    RecordingPrompter prompter;
    // At print time, records the committed sale count seen from m_db and how many messages were
    // already shown. This proves both the commit and the saved message came before printing.
    TRecordingView::onPrint = [&](const TRenderedReport &) {
        g_printed.append({QString(), sales(), int(prompter.messages().size())});
    };
    bool reset = false;
    TKasirPOS kasir;
    kasir.idkaryawan = 1;
    kasir.iduser = 1;
    // The save gets the total from the basket, asks the second argument for the payment, and calls
    // the third argument once the screen should reset.
    const bool saved = BayarPenjualanPOS(kasir, [](const TDecimal &total) {
        // TPembayaranPOS works out the payment from the total. Paying 20000 with cetak Y asks for
        // a receipt.
        TPembayaranPOS p(total);
        p.setBayar(20000);
        THasilPembayaranPOS h = p.hasilBayar();
        h.cetak = QStringLiteral("Y");
        h.diterima = true;
        return h;
    }, [&] { reset = true; });
    QVERIFY(saved);
    QVERIFY(reset);
    QCOMPARE(prompter.texts(), QStringList{Saved});
    QCOMPARE(g_printed.size(), 1);
    // The sale was already visible from another connection when printing started.
    QCOMPARE(g_printed.first().salesCommitted, 1);
    QCOMPARE(g_printed.first().messages, 1);
    // The basket was emptied after the save.
    QCOMPARE(basket(), QStringList());
    // The basket was emptied outside any transaction, by DELETE.
    QVERIFY(!con()->inTransaction());
}

void TestPembayaranKasir::failedSaveShowsNothingAndKeepsTheBasket()
{
    fillBasket();
    const QStringList before = basket();
    const int salesBefore = sales();
    RecordingPrompter prompter;
    // Any print at all would be counted and fail the check below.
    TRecordingView::onPrint = [](const TRenderedReport &) { g_printed.append(Printed()); };
    // The connection dies on the COMMIT.
    killConnectionOn([](const QString &sql) { return TArConnection::endsWithCommit(sql); });
    bool reset = false;
    TKasirPOS kasir;
    kasir.idkaryawan = 1;
    kasir.iduser = 1;
    bool thrown = false;
    // The save is expected to throw. thrown records whether the error was a lost connection.
    try {
        BayarPenjualanPOS(kasir, [](const TDecimal &total) {
            THasilPembayaranPOS h = TPembayaranPOS(total).hasilBayar();
            h.cetak = QStringLiteral("Y");
            h.diterima = true;
            return h;
        }, [&] { reset = true; });
    } catch (const EDatabaseError &e) {
        thrown = e.isLostConnection();
    }
    // Disarmed before the checks, so the basket reads on con() run without the hook.
    con()->setBeforeStatement({});
    QVERIFY(thrown);
    // Reset, the message and the print all happen after a commit only, so none of them run here.
    QVERIFY(!reset);
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(g_printed.size(), 0);
    QCOMPARE(sales(), salesBefore);
    QVERIFY(con()->isConnected());
    // The basket rows are unchanged and still available for the retry.
    QCOMPARE(basket(), before);
}

// A statement of the save stopped (KILL QUERY) and its ROLLBACK refused: the
// session is closed with the basket, which is put back, so no line is lost
// and none is said to be.
void TestPembayaranKasir::stoppedSaveWithRefusedRollbackGetsTheBasketBack()
{
    fillBasket();
    const QStringList before = basket();
    const int salesBefore = sales();
    RecordingPrompter prompter;
    bool started = false;
    bool stopped = false;
    bool refused = false;
    // The first statement after START TRANSACTION throws error 1317, and the first ROLLBACK then
    // throws 1047, so the rollback itself is refused. std::exchange makes each throw happen only
    // once.
    con()->setBeforeStatement([&](const QString &sql) {
        if (sql == u"START TRANSACTION") {
            started = true;
        } else if (started && !std::exchange(stopped, true)) {
            throw EDatabaseError(1317, QStringLiteral("Query execution was interrupted"), sql, con());
        } else if (sql == u"ROLLBACK" && !std::exchange(refused, true)) {
            throw EDatabaseError(1047, QStringLiteral("WSREP has not yet prepared node for application use"), sql,
                                 con());
        }
    });
    TKasirPOS kasir;
    kasir.idkaryawan = 1;
    kasir.iduser = 1;
    try {
        BayarPenjualanPOS(kasir, [](const TDecimal &total) {
            THasilPembayaranPOS h = TPembayaranPOS(total).hasilBayar();
            h.diterima = true;
            return h;
        }, [] {});
        // Reaching this line means the save returned instead of throwing.
        QFAIL("saved");
    } catch (const std::exception &e) {
        // ShowDBError turns the caught error into the one prompt checked below.
        ShowDBError(nullptr, e);
    }
    con()->setBeforeStatement({});
    QVERIFY(refused);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Perintah database dihentikan sebelum selesai.\r\n"
                                                          "Data belum tersimpan, silakan ulangi.")});
    QCOMPARE(sales(), salesBefore);
    QCOMPARE(basket(), before);
}

// The connection dies while the basket is emptied after the commit: the
// sale is saved and said so, the next sale starts on an empty basket.
void TestPembayaranKasir::connectionLostAfterTheCommitIsStillSaved()
{
    fillBasket();
    const int salesBefore = sales();
    RecordingPrompter prompter;
    // Kills the session at the DELETE that empties the basket table, a step that comes after the
    // commit.
    killConnectionOn([](const QString &sql) {
        return sql.startsWith(u"DELETE FROM") && sql.contains(u"jualdetailtempPOS");
    });
    bool reset = false;
    TKasirPOS kasir;
    kasir.idkaryawan = 1;
    kasir.iduser = 1;
    bool saved = false;
    try {
        saved = BayarPenjualanPOS(kasir, [](const TDecimal &total) {
            THasilPembayaranPOS h = TPembayaranPOS(total).hasilBayar();
            h.diterima = true;
            return h;
        }, [&] { reset = true; });
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    con()->setBeforeStatement({});
    QVERIFY(saved);
    QVERIFY(reset);
    QCOMPARE(prompter.texts(), QStringList{Saved});
    QCOMPARE(sales(), salesBefore + 1);
    QVERIFY(con()->isConnected());
    // The basket is empty despite the kill.
    QCOMPARE(basket(), QStringList());
}

// The COMMIT went through, its answer and the look-up on the new session
// did not: the cashier gets the number and the basket back. The next F11
// finds the number before any payment and starts the next sale.
void TestPembayaranKasir::uncertainSaveIsSaidAndNotSavedTwice()
{
    fillBasket();
    const QStringList before = basket();
    const int salesBefore = sales();
    RecordingPrompter prompter;
    KillAtCommitAndLookUp(con(), m_db, true);
    // Shared by both saves through kasir.ragu. The first save fills its nonota, and the second
    // finds that number and clears it.
    TSimpanRagu ragu;
    TKasirPOS kasir;
    kasir.idkaryawan = 1;
    kasir.iduser = 1;
    kasir.ragu = &ragu;
    // Counts the calls to pay, to show the second save never asks for a payment.
    int asked = 0;
    const auto pay = [&](const TDecimal &total) {
        ++asked;
        THasilPembayaranPOS h = TPembayaranPOS(total).hasilBayar();
        h.diterima = true;
        return h;
    };
    bool reset = false;
    bool silent = false;
    try {
        BayarPenjualanPOS(kasir, pay, [&] { reset = true; });
    } catch (const SilentAbort &) {
        silent = true;
    }
    con()->setBeforeStatement({});
    QVERIFY(silent);
    QVERIFY(!reset);
    QVERIFY(!ragu.nonota.isEmpty());
    QCOMPARE(prompter.texts(), QStringList{PesanPenjualanMungkinTersimpan(ragu.nonota)});
    QVERIFY(prompter.texts().first().contains(ragu.nonota));
    // The row did commit, so there is one more sale although the save didn't return normally.
    QCOMPARE(sales(), salesBefore + 1);
    QVERIFY(con()->isConnected());
    QCOMPARE(basket(), before);

    const QString nonota = ragu.nonota;
    prompter.clear();
    // The second save returns true without calling pay (asked stays 1) and without adding a sale.
    QVERIFY(BayarPenjualanPOS(kasir, pay, [&] { reset = true; }));
    QCOMPARE(asked, 1);
    QCOMPARE(prompter.texts(), QStringList{PesanPenjualanSudahTersimpan(nonota)});
    QVERIFY(reset);
    QCOMPARE(sales(), salesBefore + 1);
    QCOMPARE(basket(), QStringList());
    QVERIFY(ragu.nonota.isEmpty());
}

void TestPembayaranKasir::emptyOrCancelledWritesNothing()
{
    RecordingPrompter prompter;
    TKasirPOS kasir;
    int asked = 0;
    // A default THasilPembayaranPOS has diterima false, which counts as cancelled.
    const auto cancel = [&](const TDecimal &) { ++asked; return THasilPembayaranPOS(); };
    // An empty basket is refused with a prompt before pay is ever asked.
    QVERIFY(!BayarPenjualanPOS(kasir, cancel, [] {}));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Detail barang yang dijual harus diisi")});
    QCOMPARE(asked, 0);

    fillBasket();
    const QStringList before = basket();
    const int salesBefore = sales();
    prompter.clear();
    // With a line in the basket, pay is asked once; cancelling writes nothing and shows nothing.
    QVERIFY(!BayarPenjualanPOS(kasir, cancel, [] {}));
    QCOMPARE(asked, 1);
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(basket(), before);
    QCOMPARE(sales(), salesBefore);
}

void TestPembayaranKasir::f11OnTheCashRegisterSavesTheBasket_data()
{
    QTest::addColumn<bool>("closing");   // Esc and Yes to the close question instead of F11
    QTest::newRow("F11") << false;
    QTest::newRow("Esc, Yes: paid and closed") << true;
}

void TestPembayaranKasir::f11OnTheCashRegisterSavesTheBasket()
{
    QFETCH(bool, closing);
    // The screen's save uses the current user's employee id.
    CurrentUser.idkaryawan = 1;
    RecordingPrompter prompter;
    const int salesBefore = sales();
    TfrmPenjualanPOS screen;
    QVERIFY(showWithBasket(screen));
    QCOMPARE(screen.Keranjang().size(), 1);
    // [Skip] off by the setting, ticked by the cashier: the next sale keeps it.
    QVERIFY(!screen.chkLewati->isChecked());
    // Ticked by clicking at its left edge, on the indicator.
    QTest::mouseClick(screen.chkLewati, Qt::LeftButton, {}, QPoint(8, screen.chkLewati->height() / 2));
    QVERIFY(screen.chkLewati->isChecked());
    // The close question is answered Yes in advance. Esc on the register asks it, and Yes pays the
    // basket before closing.
    if (closing)
        prompter.answerChoice(chYes);
    // The dialog, opened by Esc or by F11, is paid 20000 and saved by Ctrl+S; either way it showed
    // 12300.
    QCOMPARE(payOnTheScreen(screen, Qt::Key_S, Qt::ControlModifier, closing ? Qt::Key_Escape : Qt::Key_F11),
             TDecimal(12300));
    QCOMPARE(sales(), salesBefore + 1);
    const QStringList said = closing ? QStringList{QStringLiteral("Simpan perubahan data?"), Saved} : QStringList{Saved};
    QCOMPARE(prompter.texts(), said);
    // Only the Esc path closes the screen.
    QCOMPARE(screen.isVisible(), !closing);
    QVERIFY(screen.Keranjang().isEmpty());
    QVERIFY(screen.chkLewati->isChecked());
    QCOMPARE(basket(), QStringList());
    // The stored change is 20000 - 12300 = 7700, with four decimals.
    QCOMPARE(m_db.value(QStringLiteral("SELECT kembalian FROM jual ORDER BY nonota DESC LIMIT 1")).toString(),
             QStringLiteral("7700.0000"));
}

void TestPembayaranKasir::refusedSaveThatLostTheBasketStartsAnEmptyOne_data()
{
    QTest::addColumn<bool>("killed");   // the connection killed at the ROLLBACK, or the ROLLBACK refused
    QTest::addColumn<bool>("away");     // the server refuses new sessions until the failure was told
    QTest::newRow("ROLLBACK refused") << false << false;
    QTest::newRow("killed at the ROLLBACK") << true << false;
    QTest::newRow("ROLLBACK and new sessions refused") << false << true;
}

// Another register sold the last piece: the save is refused, and its
// rollback closes the session with the basket. The cashier is told both, the
// screen starts an empty basket, and the next scan and F11 sell.
void TestPembayaranKasir::refusedSaveThatLostTheBasketStartsAnEmptyOne()
{
    QFETCH(bool, killed);
    QFETCH(bool, away);
    CurrentUser.idkaryawan = 1;
    SettingPengaturan[pgJualStokNol] = QStringLiteral("0");
    // Puts the setting back to empty when the test ends, even after a failed check.
    const auto restore = qScopeGuard([] { SettingPengaturan[pgJualStokNol] = QString(); });
    // Item A priced at 12345 in warehouse 1 with a stock of 5, replacing any earlier stock row.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) "
                             "VALUES ('A',1,12345,1)"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES ('A',1)"));
    m_db.exec(QStringLiteral("DELETE FROM stokakhir WHERE kodebarang='A' AND idgudang=1"));
    m_db.exec(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('A',1,5)"));
    RecordingPrompter prompter;
    const int salesBefore = sales();
    TfrmPenjualanPOS screen;
    QVERIFY(screen.Buka());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // Types A and presses Enter to reach the quantity box; a second Enter adds one line.
    const auto scan = [&] {
        QVERIFY(TypeInto(screen.edtKode, QStringLiteral("A")));
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), screen.edtQty);
        QVERIFY(PressEnter());
        QCOMPARE(screen.Keranjang().size(), 1);
    };
    scan();
    // Stock goes to 0 after the line was scanned, as another register's sale would make it, so the
    // save is refused.
    m_db.exec(QStringLiteral("UPDATE stokakhir SET stok=0 WHERE kodebarang='A' AND idgudang=1"));
    const QString id = SqlValue(con()->database(), QStringLiteral("SELECT CONNECTION_ID()"));
    // Error 1047, thrown as the refused rollback or, in the away row, as the refused new session.
    const EDatabaseError refused(1047, QStringLiteral("WSREP has not yet prepared node for application use"), {},
                                 con());
    // Stays true until the first ROLLBACK is seen.
    bool once = true;
    con()->setBeforeStatement([&](const QString &sql) {
        // Only after that rollback: each new session's SET NAMES is refused, so reconnecting fails
        // until the failure has been told.
        if (away && !once && sql.startsWith(u"SET NAMES"))
            throw refused;
        // Every statement other than the first ROLLBACK passes through unchanged.
        if (sql != u"ROLLBACK" || !std::exchange(once, false))
            return;
        if (killed)
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
        else
            throw refused;
    });
    QCOMPARE(payOnTheScreen(screen, Qt::Key_S, Qt::ControlModifier), TDecimal(12300));
    con()->setBeforeStatement({});
    QVERIFY(!once);
    // Back: the connection opens at its next statement.
    QVERIFY(con()->ping());
    // Lets queued events run before the prompts are compared.
    QCoreApplication::processEvents();
    // One prompt that names the item short of stock and says the unsaved lines were lost.
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Jumlah Barang melebihi dari jumlah barang yang tersedia! (A)\r\n"
                                        "Baris transaksi yang belum disimpan hilang, silakan isi ulang.")});
    QCOMPARE(sales(), salesBefore);
    QVERIFY(con()->isConnected());
    QVERIFY(screen.Keranjang().isEmpty());
    QCOMPARE(basket(), QStringList());

    prompter.clear();
    // Stock back to 5, so the next sale can go through.
    m_db.exec(QStringLiteral("UPDATE stokakhir SET stok=5 WHERE kodebarang='A' AND idgudang=1"));
    // Offscreen, no window gets the keyboard back when the dialog closes.
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    scan();
    QCOMPARE(payOnTheScreen(screen, Qt::Key_S, Qt::ControlModifier), TDecimal(12300));
    QCOMPARE(prompter.texts(), QStringList{Saved});
    QCOMPARE(sales(), salesBefore + 1);
    // The second sale took one piece: 5 - 1 = 4.
    QCOMPARE(m_db.value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1")).toString(),
             QStringLiteral("4.0000"));
    QVERIFY(screen.Keranjang().isEmpty());
    QCOMPARE(basket(), QStringList());
}

// F11 twice with no printer set up: the sale is saved and said saved, then
// its receipt opens in the preview (where it prints or exports), no warning.
void TestPembayaranKasir::withoutPrinterTheReceiptOpensInThePreview()
{
    // The preview path is only expected when no default printer exists.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this workstation has a default printer");
    // Real widget views replace the recording ones. The guard below puts the recording factory
    // back and clears the preview runner.
    InstallReportWidgetView();
    const auto restore = qScopeGuard([] {
        SetModalPreviewRunner({});
        SetReportViewFactory([](TArReport &) { return std::make_unique<TRecordingView>(); });
    });
    CurrentUser.idkaryawan = 1;
    RecordingPrompter prompter;
    QTemporaryDir dir;
    const int salesBefore = sales();
    int salesAtPreview = -1;
    QStringList saidAtPreview;
    QString receipt;
    // Runs in place of the modal preview. It records the sale count and the prompts at that
    // moment, then exports the receipt as CSV into the temporary directory for the text checks.
    SetModalPreviewRunner([&](TReportPreviewDialog &dialog) {
        salesAtPreview = sales();
        saidAtPreview = prompter.texts();
        dialog.show();
        QVERIFY(SaveShot(&dialog, QStringLiteral("nota-pratinjau.png")));
        const QString csv = dir.filePath(QStringLiteral("nota.csv"));
        QFile file(csv);
        // receipt stays empty if the export or the read fails, which then fails the nonota check.
        if (dialog.preview()->exportTo(csv) && file.open(QIODevice::ReadOnly))
            receipt = QString::fromUtf8(file.readAll());
    });

    TfrmPenjualanPOS screen;
    QVERIFY(showWithBasket(screen));
    QCOMPARE(payOnTheScreen(screen, Qt::Key_F11), TDecimal(12300));   // F11 there: save and print

    // The newest sale's number, which the receipt must show.
    const QString nonota = m_db.value(QStringLiteral("SELECT nonota FROM jual ORDER BY nonota DESC LIMIT 1")).toString();
    QCOMPARE(sales(), salesBefore + 1);
    // The preview opened after the commit and after the saved message.
    QCOMPARE(salesAtPreview, salesBefore + 1);
    QCOMPARE(saidAtPreview, QStringList{Saved});
    QCOMPARE(prompter.texts(), QStringList{Saved});
    QVERIFY2(receipt.contains(nonota), qPrintable(receipt));
    // The item, the total, the amount paid and the change, as the receipt formats them: 12300,
    // 20000 and 20000 - 12300 = 7700.
    for (const char *text : {"Sabun", "12.300", "20.000", "7.700"})
        QVERIFY2(receipt.contains(QLatin1String(text)), text);
    QVERIFY(screen.Keranjang().isEmpty());
}

// Runs every private slot in order under a QApplication, with init before each one.
QTEST_MAIN(TestPembayaranKasir)
#include "tst_pembayarankasir.moc"
