/*
 * Opens each entry window and settings dialog through its usual entry function, against a scratch
 * retail database, and checks that keys typed before any click land in the window's first field.
 * windowCases() is a static table read by both the data function and the test. WithOpened polls
 * for the modal dialog that the entry call blocks on, runs the check inside it and closes it so
 * the call returns. Rows with a save message also press Ctrl+S and compare what RecordingPrompter
 * recorded. initTestCase must run first: it opens the database and sets the global user and form
 * services the windows read.
 */
#include "ApiMonitoringUnit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDecimal.h"
#include "ArForms.h"
#include "ArFormServices.h"
#include "BeliBarangUnit.h"
#include "DiskonABCUnit.h"
#include "DiskonPOSUnit.h"
#include "GantiPasswordForm.h"
#include "ImportForm.h"
#include "JualBarangUnit.h"
#include "JurnalSettingUnit.h"
#include "KasirFixture.h"
#include "LapKasirUnit.h"
#include "LoginForm.h"
#include "MutasiBarangUnit.h"
#include "OrderPelangganUnit.h"
#include "OrderSupplierUnit.h"
#include "PelunasanDetailUnit.h"
#include "PembayaranKasirUnit.h"
#include "PenjualanPOSPendingUnit.h"
#include "PenjualanPOSUnit.h"
#include "PenukaranBarangUnit.h"
#include "PenyesuaianHargaPokokUnit.h"
#include "PenyesuaianStokMinusUnit.h"
#include "PenyesuaianStokUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ReturBeliUnit.h"
#include "ReturJualUnit.h"
#include "RewardUnit.h"
#include "ScratchDatabase.h"
#include "SettingDBAkuntansiForm.h"
#include "SettingDBForm.h"
#include "SettingProgramUnit.h"
#include "StockDocs.h"
#include "TambahBarangUnit.h"
#include "TransBarterUnit.h"
#include "TransTukarPoinUnit.h"
#include "WindowTyping.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>

// Every entry window and settings dialog opened as the program opens it:
// what is typed at once, without a click, lands in its first field.
class TestFirstField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void typedAtOnceLandsInTheFirstField_data();
    void typedAtOnceLandsInTheFirstField();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

namespace {

// A marker compared by value against typed; the test replaces it with a two-digit day, so it never
// reaches a window.
const QString Day = QStringLiteral("<day>");

// One row of the table; saved and missing default, so most rows stop after the text check and only
// rows with saved set press Ctrl+S.
struct TWindowCase
{
    const char *name;
    // Called inside WithOpened; it does not return until its modal dialog closes.
    std::function<void()> open;
    const char *field;   // object name of the first field
    QString typed;       // Day: a day of this month other than today
    QString shows;       // the start of the field's text after it (a date: the day typed)
    QString saved = {};  // the answer to Ctrl+S after it
    const char *missing = "";   // the field that answer focuses
};

// Built on first call and shared by the data function and the test, which index it by the row's
// int. Rows with empty typed and shows type nothing and pass the text check trivially, since every
// string starts with the empty one, so they check the focus only. Only the first sales invoice row
// and the item row ask for a save.
const QList<TWindowCase> &windowCases()
{
    static const QList<TWindowCase> cases{
        {"sales invoice", [] { ShowJualBarang({}, true); }, "edtNoFaktur", "FJ-001", "FJ-001", "Pelanggan harus diisi", "btnCariPelanggan"},
        {"restricted sales invoice", [] { ShowJualBarang({}, false); }, "edtNoFaktur", "FJ-002", "FJ-002"},
        {"purchase", [] { ShowBeliBarang({}); }, "edtNoNota", "FB-001", "FB-001"},
        {"restricted purchase", [] { ShowBeliKhusus({}); }, "edtNoNota", "FB-002", "FB-002"},
        {"supplier order", [] { ShowOrderSupplier({}); }, "dtpTanggal", Day, QString()},
        {"customer order", [] { ShowOrderPelanggan({}); }, "dtpTanggal", Day, QString()},
        {"sales return", [] { ShowReturJual({}); }, "dtpTglRetur", Day, QString()},
        {"purchase return", [] { ShowReturBeli({}); }, "dtpTglRetur", Day, QString()},
        {"stock transfer", [] { ShowMutasiBarang({}); }, "dtpTglMutasi", Day, QString()},
        {"stock adjustment", [] { ShowPenyesuaianStok({}); }, "dtpTglPenyesuaian", Day, QString()},
        {"consignment stock-in", [] { ShowBarangKonsinyasi({}); }, "dtpTglPenyesuaian", Day, QString()},
        {"cost adjustment", [] { ShowPenyesuaianHargaPokok(); }, "dtp1", Day, QString()},
        {"negative stock repair", [] { ShowPenyesuaianStokMinus(); }, "dbgData", QString(), QString()},
        {"customer exchange", [] { ShowPenukaranBarang(ppPelanggan, {}, mpPenukaran); }, "dtpTglPengembalian", Day, QString()},
        {"supplier exchange", [] { ShowPenukaranBarang(ppSupplier, {}, mpPenukaran); }, "dtpTglPengembalian", Day, QString()},
        {"payables payment", [] { ShowPelunasanDetail(NPelunasan::Hutang, {}); }, "dtpTglPembayaran", Day, QString()},
        {"receivables payment", [] { ShowPelunasanDetail(NPelunasan::Piutang, {}); }, "dtpTglPembayaran", Day, QString()},
        {"barter", [] { ShowTransBarter(); }, "dbgBarter", QString(), QString()},
        {"point redemption", [] { ShowTransTukarPoin(); }, "dbgReward", QString(), QString()},
        {"reward", [] { ShowReward(); }, "dbgReward", QString(), QString()},
        {"cashier report", [] { ShowLapKasir({}); }, "edtSaldoSebelumCash", "1000", "1.000"},
        {"cash register", [] { ShowPenjualanPOS(); }, "edtKode", "8991002", "8991002"},
        {"payment at the register", [] { ShowPembayaranKasir(TDecimal(5000)); }, "edtBayar", "7000", "7.000"},
        {"line discount at the register", [] { ShowDiskonPOS(TDecimal(5000)); }, "edtDiskonPersen", "10", "10"},
        {"discount cascade",
         [] {
             // h receives the dialog's result and lives only for the call.
             THasilDiskonABC h;
             ShowDiskonABCHarga(QStringLiteral("5000"), QStringLiteral("0+0+0"), QStringLiteral("Harga Jual"), h, {});
         },
         "edta", "10", "10"},
        {"pending sales", [] { ShowPenjualanPOSPending({}, [](const QVariant &) {}); }, "rbLihat", QString(), QString()},
        {"import", [] { ShowImport(jiBarang); }, "btnCariFileExcel", QString(), QString()},
        {"web endpoints", [] { ShowApiMonitoring(); }, "dbgSetting", QString(), QString()},
        {"item", [] { ShowTambahBarang({}); }, "edtkodebarang", "TEH01", "TEH01", "Nama harus diisi", "edtnama"},
        {"program settings", [] { ShowSettingProgram(); }, "edtNamaKantor", "Toko Sinar", "Toko Sinar"},
        {"database settings", [] { ShowSettingDB(); }, "edtServer", "10.0.0.5", "10.0.0.5"},
        {"accounting database", [] { ShowSettingDBAkuntansi(); }, "edtServer", "10.0.0.5", "10.0.0.5"},
        {"journal settings", [] { ShowJurnalSetting(); }, "grdPeran", QString(), QString()},
        {"password change", [] { ShowGantiPassword(); }, "edtPwdLama", "rahasia", "rahasia"},
        {"login", [] { ShowLogin(); }, "edtUsername", "kasir", "kasir"},
    };
    return cases;
}

// Runs `open`; the modal window it opens, once active, goes to `script` and
// is closed after it. False when none came up.
bool WithOpened(const std::function<void()> &open, const std::function<void(QDialog *)> &script)
{
    // Set only once an active dialog was found, so a false return means the script never ran.
    bool seen = false;
    // The timer must be running before open(), because open() blocks in the dialog's own event
    // loop and only that loop can deliver the ticks.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The modal widget may not be a QDialog or not yet shown; such ticks just wait for the
        // next one 20 ms later.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Keys go only to the active window, so activation is requested here and checked again on
        // a later tick instead of assumed.
        if (QApplication::activeWindow() != dialog) {
            QApplication::setActiveWindow(dialog);
            return;
        }
        // Stopped first so the script runs once per call.
        poll.stop();
        seen = true;
        script(dialog);
        // A script that closed the dialog itself is left alone; otherwise reject() ends the
        // dialog's loop so open() returns.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    open();
    return seen;
}

// Reads the visible text of line edits, spin or date edits and plain text edits; any other widget,
// such as a grid, gives an empty string.
QString textOf(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return memo->toPlainText();
    return {};
}

QString describe(QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    QStringList path;
    // Walks up to, but not including, the window: a QLineEdit named edtA inside a QGroupBox named
    // grp gives QGroupBox:grp/QLineEdit:edtA, and a window itself gives an empty string.
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        path.prepend(QLatin1String(p->metaObject()->className()) + u':' + p->objectName());
    return path.join(u'/');
}

} // namespace

void TestFirstField::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    // OpenRetailDatabase returns an empty string on success and its message otherwise, which
    // QVERIFY2 shows.
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    StockDocs(con()).seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    TFormServices services;
    // The windows ask these services for access checks; the lambda forwards to the global
    // CheckHakAkses.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // Every menu entry gets every right flag, so no window is refused to this user.
    CurrentUser.hakakses.fill(haStatus | haTambah | haUbah | haHapus | haCetak);
    // Kept for the whole run; the test clears it before each Ctrl+S and reads its texts() and
    // focused().
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestFirstField::cleanupTestCase()
{
    // Undoes the global services and user set in initTestCase.
    SetFormServices({});
    m_prompter.reset();
    CurrentUser = TUser();
}

void TestFirstField::typedAtOnceLandsInTheFirstField_data()
{
    // QTest::addColumn needs a type known to the meta-type system; an int index avoids registering
    // TWindowCase, and each row is named by its case.
    QTest::addColumn<int>("index");
    for (int i = 0; i < windowCases().size(); ++i)
        QTest::newRow(windowCases().at(i).name) << i;
}

// A new user types at once, without a click: the keys go to the first field
// of the window (a deliberate choice of the window where it makes one), never
// to Simpan. Where a save is asked for, it answers with the next field that
// is missing, so what was typed was taken.
void TestFirstField::typedAtOnceLandsInTheFirstField()
{
    QFETCH(int, index);
    const TWindowCase &c = windowCases().at(index);
    // Read once so the typed day and the compared date agree; day is 1, or 2 when today is the
    // 1st, so it never equals today's day.
    const QDate today = QDate::currentDate();
    const int day = today.day() == 1 ? 2 : 1;
    // Padded to two digits: day 1 gives 01.
    const QString typed = c.typed == Day ? QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')) : c.typed;
    QString focused;
    QString shown;
    QDate date;
    QStringList answered;
    QString answeredOn;
    const bool opened = WithOpened(c.open, [&](QDialog *dialog) {
        QWidget *field = dialog->findChild<QWidget *>(QLatin1String(c.field));
        QWidget *focus = QApplication::focusWidget();
        // Set before the check, so a failed comparison names where the focus really was.
        focused = describe(focus);
        // The focus may sit inside the field, as in a grid's cell editor or a spin box's inner
        // line edit, which still counts as the field.
        if (!field || !focus || (focus != field && !field->isAncestorOf(focus)))
            return;
        focused = QLatin1String(c.field);
        // Shots are taken only for rows that go on to save.
        if (!c.saved.isEmpty())
            SaveShot(dialog, QStringLiteral("buka-%1.png").arg(QLatin1String(c.field)));
        QTest::keyClicks(focus, typed);
        // Read right after typing, before a save can change the field.
        shown = textOf(field);
        if (auto *edit = qobject_cast<QDateTimeEdit *>(field))
            date = edit->date();
        if (c.saved.isEmpty())
            return;
        m_prompter->clear();
        // Sent to the widget focused now, which typing may have moved away from the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        answered = m_prompter->texts();
        // The widget the prompter reports as focused is the field its answer sent the user to;
        // empty when it reports none.
        answeredOn = m_prompter->focused() ? m_prompter->focused()->objectName() : QString();
    });
    // False means no modal dialog became active, so the entry function returned without a window.
    QVERIFY(opened);
    QCOMPARE(focused, QLatin1String(c.field));
    // Date rows compare the whole date, this year and month with the typed day; other rows compare
    // a prefix, so a field that formats 1000 as 1.000 matches its shows.
    if (c.typed == Day)
        QCOMPARE(date, QDate(today.year(), today.month(), day));
    else
        QVERIFY2(shown.startsWith(c.shows), qPrintable(shown));
    if (!c.saved.isEmpty()) {
        // Exactly one message, so an extra prompt before the missing-field answer also fails the
        // row.
        QCOMPARE(answered, QStringList{c.saved});
        QCOMPARE(answeredOn, QLatin1String(c.missing));
    }
}

QTEST_MAIN(TestFirstField)
#include "tst_firstfield.moc"
