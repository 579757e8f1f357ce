/*
 * Runs the cascading discount helpers, the discount dialogs and the payment-kind and
 * customer-price pickers through a modal runner, which hands each dialog that opens to the next
 * queued script. A test queues lambdas with script() and then calls the entry function. The runner
 * shows the dialog, runs the script against it, rejects the dialog if it is still open, and
 * returns its result, so each call returns synchronously. m_shown counts the dialogs that reached
 * the runner. The database is opened only by paymentKindNeedsAName and then kept in m_arDB, so the
 * later database tests skip when that test has not run first.
 */
#include "ArAmountEdit.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "CariHargaPelangganUnit.h"
#include "DiskonABCUnit.h"
#include "JenisBayarUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TestForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// With KALVONTE_SHOT_DIR set, a picture of the window there.
void shot(QWidget *window, const char *name)
{
    // An empty or unset variable means no picture is taken, so ordinary runs write no files.
    const QString dir = qEnvironmentVariable("KALVONTE_SHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(dir + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

// Every amount here is compared through toSql(), which, as the expected strings show, drops
// trailing zeros after the point (906.491, 85500).
TDecimal dec(const QString &text)
{
    return TDecimal::fromString(text);
}

} // namespace

// The shared discount dialogs and pickers of the sales and purchase entries.
class TestDiskonABC : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cascade_data();
    void cascade();
    void dialogResult_data();
    void dialogResult();
    void baseThatIsNoNumberStopsBeforeTheDialog();
    void paymentKindNeedsAName();
    void paymentKindNewDataWithoutAddRight();
    void paymentKindChosen();
    void customerPrices();

private:
    // Scripts are taken in the order they were queued, one per dialog the runner shows.
    void script(std::function<void(QDialog *)> steps) { m_scripts.append(std::move(steps)); }

    // Shared by every test, but only opened by paymentKindNeedsAName.
    ScratchDatabase m_db;
    // cleanup does not reset this, so the open database carries over to the later tests and its
    // presence tells them it is ready.
    std::unique_ptr<TArDB> m_arDB;
    // Recreated before each test; paymentKindNeedsAName reads its last text to see the refusal of
    // a blank name.
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TestRights> m_rights;
    // Pending scripts; a dialog shown with none left is rejected untouched.
    QList<std::function<void(QDialog *)>> m_scripts;
    // Reset by init; tests compare it to see whether a dialog opened at all, and how many did.
    int m_shown = 0;
};

void TestDiskonABC::initTestCase()
{
    // Every modal dialog the code under test opens comes here instead of a blocking event loop.
    // The dialog is shown and activated so that key presses from the script land in it.
    SetModalRunner([this](QDialog *dialog) {
        ++m_shown;
        dialog->show();
        QApplication::setActiveWindow(dialog);
        // If activation times out, the && skips the script, which stays queued, and the dialog is
        // rejected below.
        if (QTest::qWaitForWindowActive(dialog) && !m_scripts.isEmpty())
            m_scripts.takeFirst()(dialog);
        // A script that closed the dialog, by OK or Escape, leaves it hidden. A script that did
        // not, or no script at all, ends in a reject, so the runner always returns.
        if (dialog->isVisible())
            dialog->reject();
        // The dialog's own result code goes back to the caller, so it is Accepted only when the
        // script accepted it.
        return dialog->result();
    });
}

void TestDiskonABC::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
    // Every menu from 1 to 48 gets the same value, 31, so each test starts from the same rights
    // and lowers single menus itself, as with menus 13 and 24 below.
    for (int menu = 1; menu <= 48; ++menu)
        m_rights->grant(menu, 31);
    m_scripts.clear();
    m_shown = 0;
}

void TestDiskonABC::cleanup()
{
    m_rights.reset();
    m_prompter.reset();
}

void TestDiskonABC::cascade_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("abc");
    QTest::addColumn<QString>("steps");   // after a, after b, after c, nominal

    // Each step multiplies the previous amount by (100 - percent) / 100: 100000 becomes 90000
    // after a 10, 85500 after a 5, and stays the same after a 0. The nominal is the base minus the
    // last step, 100000 - 85500 = 14500.
    QTest::newRow("10+5+0") << "100000" << "10+5+0" << "90000 85500 85500 14500";
    QTest::newRow("10+10+0 on 1000") << "1000" << "10+10+0" << "900 810 810 190";
    QTest::newRow("a of 100 takes all") << "250000" << "100+0+0" << "0 0 0 250000";
    // A percent above 100 is not clamped: 150 on 1000 gives 1000 × -0.5 = -500 at every step, and
    // a nominal of 1500, larger than the base.
    QTest::newRow("above 100") << "1000" << "150+0+0" << "-500 -500 -500 1500";
    // A negative percent raises the amount to 1100, which gives a negative nominal of -100.
    QTest::newRow("negative") << "1000" << "-10+0+0" << "1100 1100 1100 -100";
    // Each step is rounded to four places. 999.99 × 0.925 = 924.99075 → 924.9908; × 0.98 =
    // 906.490984 → 906.491; × 0.9875 = 895.1598625 → 895.1599. The nominal is 999.99 - 895.1599 =
    // 104.8301.
    QTest::newRow("fractions round per step") << "999.99" << "7.5+2+1.25" << "924.9908 906.491 895.1599 104.8301";
}

void TestDiskonABC::cascade()
{
    QFETCH(QString, base);
    QFETCH(QString, abc);
    QFETCH(QString, steps);
    TDiskonABC d;
    // Parsing returns the count of parts it read, 3 for every row here, and formatting the parsed
    // value gives back the input text exactly.
    QCOMPARE(UraiDiskonABC(abc, d), 3);
    QCOMPARE(TeksDiskonABC(d), abc);
    const TTahapDiskonABC t = HitungDiskonABC(dec(base), d);
    QCOMPARE(QStringList({t.setelahA.toSql(), t.setelahB.toSql(), t.setelahC.toSql(), t.nominal.toSql()}).join(u' '),
             steps);
}

// What the line and sub-total dialogs start from and give back.
void TestDiskonABC::dialogResult_data()
{
    QTest::addColumn<QString>("entry");     // "jual", "beli", "x" (line price) or "subtotal"
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nominal");   // the line's current nominal
    QTest::addColumn<QString>("typed");     // a b c typed, then OK; empty: cancelled
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");     // a b c as the dialog opened
    QTest::addColumn<QString>("result");    // text nominal

    QTest::newRow("line, typed") << "jual" << "100000" << "0+0+0" << "0" << "10 5 0" << "Harga Jual Pokok"
                                 << "0 0 0" << "10+5+0 14500";
    // A purchase line with a nominal of 200 opens on its own text, 10 0 0, under the caption Harga
    // Beli. Typing 10 10 0 on 2000 gives 1800, then 1620, and a nominal of 380.
    QTest::newRow("purchase line prefilled") << "beli" << "2000" << "10+0+0" << "200" << "10 10 0" << "Harga Beli"
                                             << "10 0 0" << "10+10+0 380";
    // An entry that is neither jual nor beli still gets the Harga Jual Pokok caption; Escape
    // leaves the text and a nominal of 0.
    QTest::newRow("other mode") << "x" << "2000" << "0+0+0" << "0" << "" << "Harga Jual Pokok" << "0 0 0"
                                << "0+0+0 0";
    // Without a nominal the line's text is not the starting point, and a
    // cancel gives it back with nominal 0.
    QTest::newRow("line without nominal") << "jual" << "1000" << "5+0+0" << "0" << "" << "Harga Jual Pokok"
                                          << "0 0 0" << "5+0+0 0";
    // A cancel does not keep the old nominal: the kept text is applied again to the new base, 10%
    // of 3000 = 300.
    QTest::newRow("line prefilled, cancelled on a new price")
        << "jual" << "3000" << "10+0+0" << "100" << "" << "Harga Jual Pokok" << "10 0 0" << "10+0+0 300";
    // The sub-total takes any text as given, even a plain 0 or an empty text, and returns it with
    // a nominal of 0.
    QTest::newRow("sub-total default text") << "subtotal" << "50000" << "0" << "" << "" << "Sub Total" << "0 0 0"
                                            << "0 0";
    QTest::newRow("sub-total empty text") << "subtotal" << "50000" << "" << "" << "" << "Sub Total" << "0 0 0"
                                          << " 0";
    // The sub-total opens on its own text; when cancelled, the nominal is still worked out, 10% of
    // 300000 = 30000.
    QTest::newRow("sub-total changed, cancelled") << "subtotal" << "300000" << "10+0+0" << "" << "" << "Sub Total"
                                                  << "10 0 0" << "10+0+0 30000";
    // Typed zeros replace the starting text, so the result is 0+0+0 with a nominal of 0.
    QTest::newRow("sub-total typed") << "subtotal" << "300000" << "10+0+0" << "" << "0 0 0" << "Sub Total"
                                     << "10 0 0" << "0+0+0 0";
}

void TestDiskonABC::dialogResult()
{
    QFETCH(QString, entry);
    QFETCH(QString, base);
    QFETCH(QString, text);
    QFETCH(QString, nominal);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, result);
    QString seenCaption;
    QString seenBase;
    QString seenStart;
    // The captured locals are filled inside the runner, which runs before the Show call returns,
    // so the references are still valid for the comparisons below.
    script([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmDiskonABC *>(dialog);
        QVERIFY(form);
        seenCaption = form->lblDasar->text();
        seenBase = form->lblHargaJualPokok->text();
        seenStart = QStringList({form->edta->value().toSql(), form->edtb->value().toSql(),
                                 form->edtC->value().toSql()}).join(u' ');
        // The first percent box must already hold the focus when the dialog becomes active.
        QCOMPARE(QApplication::focusWidget(), form->edta);
        if (typed.isEmpty()) {
            press(Qt::Key_Escape);
            return;
        }
        const QStringList abc = typed.split(u' ');
        TAmountEdit *edits[] = {form->edta, form->edtb, form->edtC};
        for (int i = 0; i < 3; ++i) {
            // Selecting first makes the typed digits replace the value shown instead of adding to
            // it.
            edits[i]->selectAll();
            QTest::keyClicks(edits[i], abc[i]);
        }
        form->btnSimpan->click();
    });
    // Sentinel values that the call must overwrite; a field left at -1 or "unset" shows that a
    // path skipped it.
    THasilDiskonABC hasil{dec(QStringLiteral("-1")), QStringLiteral("unset")};
    if (entry == QLatin1String("subtotal"))
        ShowDiskonABCSubTotal(base, text, hasil);
    else
        ShowDiskonABCHarga(base, text, entry, hasil, dec(nominal));
    // Exactly one dialog per call, whether it was confirmed or cancelled.
    QCOMPARE(m_shown, 1);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenBase, base);
    QCOMPARE(seenStart, shown);
    QCOMPARE(hasil.diskabc + u' ' + hasil.nominal.toSql(), result);
}

void TestDiskonABC::baseThatIsNoNumberStopsBeforeTheDialog()
{
    THasilDiskonABC hasil;
    // A base that does not parse as a number throws before any dialog opens, so the runner is
    // never reached and m_shown stays 0.
    QVERIFY_THROWS_EXCEPTION(EArError, ShowDiskonABCSubTotal(QStringLiteral("abc"), QStringLiteral("0"), hasil));
    QCOMPARE(m_shown, 0);
}

void TestDiskonABC::paymentKindNeedsAName()
{
    // The database opens here and stays open in m_arDB for the later tests, which skip when this
    // test has not run first.
    if (!m_arDB) {
        SCRATCH_OPEN(m_db);
        const QString error = OpenRetailDatabase(m_db, m_arDB);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    script([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmJenisBayar *>(dialog);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Jenis Bayar"));
        // Searching with NewData opens the form already inserting a new row.
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsInsert);
        // Only blanks are typed into the focused field. Ctrl+S is then refused with a prompter
        // message, and the row stays in insert state.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("   "));
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Jenis Bayar harus diisi"));
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsInsert);
        auto *edit = qobject_cast<QLineEdit *>(form->Control(QStringLiteral("edtjenisbayar")));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Kartu Debit"));
        // With a real name, Ctrl+S saves and Ctrl+Return picks the saved row as the search result.
        press(Qt::Key_S, Qt::ControlModifier);
        press(Qt::Key_Return, Qt::ControlModifier);
    });
    const TDataJenisBayar data = CariJenisBayar(QStringLiteral("NewData"));
    QCOMPARE(data.jenisbayar, QStringLiteral("Kartu Debit"));
    // The returned id is the highest in the table, which is the row just saved.
    QCOMPARE(data.idjenisbayar.toInt(), m_db.value(QStringLiteral("SELECT MAX(idjenisbayar) FROM jenisbayar")).toInt());
}

void TestDiskonABC::paymentKindNewDataWithoutAddRight()
{
    if (!m_arDB)
        QSKIP("needs the database of paymentKindNeedsAName");
    // Menu 13 is lowered to 1. The form then opens browsing with an empty keyword and no new row,
    // and Escape returns a null id.
    m_rights->grant(13, 1);
    script([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmJenisBayar *>(dialog);
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
        QVERIFY(form->edtKeyword->text().isEmpty());
        press(Qt::Key_Escape);
    });
    QVERIFY(CariJenisBayar(QStringLiteral("NewData")).idjenisbayar.isNull());
    QCOMPARE(m_shown, 1);
}

void TestDiskonABC::paymentKindChosen()
{
    if (!m_arDB)
        QSKIP("needs the database of paymentKindNeedsAName");
    // Two more kinds join the Kartu Debit saved earlier.
    m_db.exec(QStringLiteral("INSERT INTO jenisbayar (jenisbayar) VALUES ('Kartu Kredit'), ('QRIS')"));
    QStringList listed;
    script([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmJenisBayar *>(dialog);
        // Column 1 of the list holds the kind's name.
        for (int row = 0; row < form->qryDaftar->recordCount(); ++row)
            listed.append(form->qryDaftar->value(row, 1).toString());
        shot(form, "jenisbayar");
        press(Qt::Key_Return, Qt::ControlModifier);
    });
    // A keyword in small letters still finds QRIS, and the list holds that row alone.
    const TDataJenisBayar data = CariJenisBayar(QStringLiteral("qris"));
    QCOMPARE(listed, QStringList{"QRIS"});
    QCOMPARE(data.jenisbayar, QStringLiteral("QRIS"));
    QVERIFY(!data.idjenisbayar.isNull());
}

// A customer's prices per base unit, with the stock of each place from the
// stock card; the price column only for users of the sales invoices.
void TestDiskonABC::customerPrices()
{
    if (!m_arDB)
        QSKIP("needs the database of paymentKindNeedsAName");
    // Two places, two units and two customers, so the filter on customer 7 has rows to leave out.
    m_db.exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Toko'),(2,'Gudang')"));
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (7,'P7','Ani'),(8,'P8','Budi')"));
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                             "('A','A1','Sabun','Barang',1,500),('J','J1','Servis','Jasa',1,0)"));
    // One BOX converts to 12 PCS, so customer 7's price of 9000 per BOX is listed per base unit as
    // 9000 / 12 = 750.
    m_db.exec(QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                             "idsatuan_asli) VALUES ('A',1,2,12,1)"));
    // Item A is stocked in both places and J only in place 1, which gives one list row per item
    // and place.
    m_db.exec(QStringLiteral("INSERT INTO barang_stok VALUES ('A',1),('A',2),('J',1)"));
    m_db.exec(QStringLiteral("INSERT INTO barang_harga_pelanggan (kodebarang, idpelanggan, hargajual, idsatuan) "
                             "VALUES ('A',7,9000,2),('J',7,25000,1),('A',8,800,1)"));
    // Stock per place is stock in minus stock out on the card: A has 10 - 3 = 7 in place 1 and 5
    // in place 2; J has no card rows and lists 0.
    m_db.exec(QStringLiteral("INSERT INTO kartu_stok (kodetransaksi, nourut, kodebarang, idgudang, stok_in, stok_out, "
                             "tanggal) VALUES ('X1',1,'A',1,10,0,NOW()),('X2',2,'A',1,0,3,NOW()),"
                             "('X3',1,'A',2,5,0,NOW())"));
    // The same search runs with and without the right on menu 24. The rows are the same either
    // way; only the presence of the price column changes.
    for (const bool mayInvoice : {true, false}) {
        m_rights->grant(24, mayInvoice ? 31 : 0);
        QStringList rows;
        bool priceShown = false;
        script([&](QDialog *dialog) {
            auto *form = qobject_cast<TfrmData *>(dialog);
            QVERIFY(form);
            // A negative column means the grid shows no hargajual column, while the query still
            // carries the field read below.
            priceShown = form->dbgDaftar->columnOfField(QStringLiteral("hargajual")) >= 0;
            auto value = [form](int row, const char *field) {
                return form->qryDaftar->value(row, form->qryDaftar->fieldIndex(QString::fromLatin1(field))).toString();
            };
            for (int row = 0; row < form->qryDaftar->recordCount(); ++row)
                rows.append(value(row, "kode") + u'@' + value(row, "asalgudang") + u' '
                            + dec(value(row, "hargajual")).toSql() + u' ' + dec(value(row, "totalstok")).toSql());
            if (mayInvoice)
                shot(form, "caribarang-hargapelanggan");
            press(Qt::Key_Return, Qt::ControlModifier);
        });
        TDataBarang data;
        // A stale code shows whether the call overwrote the result.
        data.kodebarang = QStringLiteral("stale");
        // The filter text is appended to the search: only customer 7's prices, ordered by item
        // code and then by place.
        CariBarangHargaPelanggan(QString(), " AND hp.idpelanggan=" + SqlInt(7) + " ORDER BY b.kode, bs.idgudang",
                                 data);
        // Customer 8's price of 800 for A is left out by the filter.
        QCOMPARE(rows, (QStringList{"A1@Toko 750 7", "A1@Gudang 750 5", "J1@Toko 25000 0"}));
        QCOMPARE(priceShown, mayInvoice);
        QCOMPARE(data.kodebarang, QStringLiteral("A"));
        // Ctrl+Return picks the first row, so the result carries A and its per-unit price of 750.
        QCOMPARE(data.hargajual, TDecimal(750));
    }
    // Escape ends the search without a pick, and the result's code is emptied rather than left
    // stale.
    script([&](QDialog *) { press(Qt::Key_Escape); });
    TDataBarang data;
    data.kodebarang = QStringLiteral("stale");
    CariBarangHargaPelanggan(QString(), {}, data);
    QVERIFY(data.kodebarang.isEmpty());
}

QTEST_MAIN(TestDiskonABC)
#include "tst_diskonabc.moc"
