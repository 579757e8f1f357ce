/*
 * Drives the customer-order entry window, the order list and the goods-status window with
 * simulated keys and clicks against a scratch retail database, then checks both the screens and
 * the stored rows. initTestCase opens and seeds the database once, with items A, B and N and two
 * suppliers. init runs before each test: it empties orders and stock documents, buys A and B from
 * different suppliers, sets selling prices and grants the current user rights through the form
 * services. Orders that a test does not type are written directly by order(), dated by the
 * database clock so that the windows' date filters include them. The windows' messages are read
 * back from a RecordingPrompter, which also answers their questions.
 */
#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "DataOrderPelangganUnit.h"
#include "HakAkses.h"
#include "KasirFixture.h"
#include "OrderPelanggan.h"
#include "OrderPelangganUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StatusBarangOrderPelangganUnit.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// The customer-order windows at the keyboard: an order typed at the
// customer's prices and saved, the list's toggle and its way to the status
// window, and the status of ordered goods turned into purchases and sales,
// or asked about when the window closes before they are saved.
// With KALVONTE_SHOTS set, each window is saved as a picture there.
class TestOrderPelangganWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls initTestCase once, and calls init and cleanup around every test function and
    // every data row of closingAsksAboutStatus, so each row starts with no orders.
    void initTestCase();
    void init();
    void cleanup();
    void entryByKeyboard();
    void listTogglesAndOpensStatus();
    void statusTypedAndSavedOnce();
    void closingAsksAboutStatus_data();
    void closingAsksAboutStatus();

private:
    // The connection is owned by m_arDB, so it is valid only after initTestCase has filled m_arDB.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Both helpers query the scratch database directly, outside the windows, so the tests check
    // what was really stored rather than what the grids show.
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }
    // An order of Budi for today, stored without the window.
    QString order(const QStringList &kode) const;

    // Opened in initTestCase and kept for the whole run; tests only clear tables in init, never
    // recreate the database.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    // Recreated in init and dropped in cleanup, so texts recorded in one test never show up in the
    // next.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestOrderPelangganWindows::initTestCase()
{
    // The macro opens the scratch database; OpenRetailDatabase returns an empty string on success
    // and otherwise an error text, which QVERIFY2 prints.
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    // Numbering must be set up on the connection before any document is saved, because order() and
    // the windows both take new numbers from it.
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("1000"));
    m_docs->addItem(QStringLiteral("N"), QStringLiteral("70"));
    m_db.exec(QStringLiteral("UPDATE barang SET nama=CASE kodebarang WHEN 'A' THEN 'Gula Pasir 1 kg' "
                             "WHEN 'B' THEN 'Teh Celup isi 25' ELSE 'Kopi Bubuk 200 g' END"));
    // Toko Maju gets id 1 and CV Sentosa id 2; init and the status test depend on these two ids.
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1,'Toko Maju'),(2,'CV Sentosa')"));
}

void TestOrderPelangganWindows::init()
{
    // Orders are emptied before each test so that counts, such as the list's two records or the
    // status window's rows, see only that test's orders.
    m_db.exec(QStringLiteral("DELETE FROM orderpelanggandetail"));
    m_db.exec(QStringLiteral("DELETE FROM orderpelanggan"));
    m_docs->clear();
    // A credit limit of 0 lets saves through, as the second Ctrl+S in entryByKeyboard shows; only
    // entryByKeyboard raises it, to force a refusal.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET maxpiutang=0"));
    // A is bought from Toko Maju, B from CV Sentosa; N never.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "10", "400"}});
    const QString b = m_docs->purchase(QDate(2026, 1, 6), 1, {{"B", "5", "1000"}});
    // The purchase's number is returned, so B's purchase is moved to supplier 2 by it; A and B
    // then have different suppliers, which is why the status save later makes two purchases.
    m_db.exec(QStringLiteral("UPDATE beli SET idsupplier=2 WHERE nofaktur='") + b + u'\'');
    // After the purchases, which write their own selling prices.
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('A',1,1000,1),('B',1,2000,1),('N',1,300,1)"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // Index 44 of the rights array gets the five low bits, 1|2|4|8|16 = 31.
    CurrentUser.hakakses[45 - 1] = 1 | 2 | 4 | 8 | 16;
    TFormServices services;
    // The form services forward to the global CheckHakAkses, which reads CurrentUser, so the user
    // above must be set before the services are installed.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestOrderPelangganWindows::cleanup()
{
    // The prompter is dropped before the services and user are reset, so cleanup undoes what init
    // did in reverse order.
    m_prompter.reset();
    SetFormServices({});
    CurrentUser = TUser();
}

QString TestOrderPelangganWindows::order(const QStringList &kode) const
{
    TOrderPelanggan o;
    // The date comes from the database's NOW() rather than the test machine's clock, so it matches
    // the CURDATE() used by the list test and the status window's default range.
    o.tanggal = QDateTime::fromString(value(QStringLiteral("SELECT DATE_FORMAT(NOW(),'%Y-%m-%dT%H:%i:%s')")),
                                      Qt::ISODate);
    o.perkiraantglsiap = o.tanggal.addDays(2);
    o.idpelanggan = 2;
    o.idkaryawan = 2;
    o.iduser = 1;
    for (const QString &k : kode) {
        TBarisOrderJual b;
        // Only the TBarisJual base is assigned from the looked-up line, which leaves the
        // order-only fields at their defaults until qty and the supplier are set below.
        static_cast<TBarisJual &>(b) = BarisBarangJual(k, 2, QVariant(), true, con());
        b.qty = 2;
        // For N, which was never bought, the supplier id is null; entryByKeyboard checks the same
        // rule on a line saved by the window.
        const auto [idsupplier, nama] = SupplierBarangOrder(k, con());
        b.idsupplier = idsupplier;
        b.supplier = nama;
        o.baris.append(b);
    }
    // Returns the new order's nomor, which the tests use to find its rows.
    return SimpanOrderPelanggan(o, con());
}

// Customer by its button (its discount comes along), items by code (Enter
// on the quantity adds at the customer's price), the credit limit's refusal,
// the employee, Ctrl+S; each line carries its supplier or none.
void TestOrderPelangganWindows::entryByKeyboard()
{
    TfrmOrderPelanggan form;
    int refreshed = 0;
    // Counts how often the after-save action runs; it is checked to be 1 after a refused and a
    // successful save, so a refused save must not fire it.
    form._OnAfterSaved->setOnExecute([&] { ++refreshed; });
    // The form is cleared before it is shown, so it starts in its empty state with the top panel
    // disabled until a customer is picked.
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(!form.pnlTop->isEnabled());
    m_db.exec(QStringLiteral("UPDATE pelanggan SET diskon_persen=5 WHERE idpelanggan=2"));
    // Picking the customer also enables the top panel, loads the 5 % discount set just before, and
    // moves focus to the item code.
    QVERIFY(PickWithButton(form.btnCariPelanggan, QStringLiteral("Budi")));
    QVERIFY(form.pnlTop->isEnabled());
    QCOMPARE(form.edtPelanggan->text(), QStringLiteral("Budi"));
    QCOMPARE(form.edtDiskPersen->value(), TDecimal(5));
    QCOMPARE(QApplication::focusWidget(), form.edtKode);

    // A box of 12 is priced from the price per piece, however often the unit changes.
    QVERIFY(TypeInto(form.edtKode, QStringLiteral("A")));
    QVERIFY(PressEnter());
    // A Box is priced at 12 × 1,000 = 12,000 and a Pcs at 1,000; switching back and forth four
    // times checks that the price is always worked out from the piece price.
    for (const auto &[satuan, harga] : {std::pair{"Box", 12000}, std::pair{"Pcs", 1000}, std::pair{"Box", 12000},
                                        std::pair{"Pcs", 1000}}) {
        // Apart, so that two clicks are not a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY(ChooseInCombo(form.cbbSatuan, QLatin1String(satuan)));
        QCOMPARE(form.edtHarga->value(), TDecimal(harga));
    }
    // The first pass has no code, because A is already entered and only its quantity 2 is typed;
    // the second pass enters N with quantity 3.
    for (const auto &[kode, qty] : {std::pair{"", "2"}, std::pair{"N", "3"}}) {
        if (*kode) {
            QVERIFY(TypeInto(form.edtKode, QLatin1String(kode)));
            QVERIFY(PressEnter());
        }
        QVERIFY(TypeInto(form.edtQty, QLatin1String(qty)));
        QCOMPARE(QApplication::focusWidget(), form.edtQty);
        // Enter on the quantity adds the line and sends focus back to the code field, ready for
        // the next item.
        QVERIFY(PressEnter());
        QCOMPARE(QApplication::focusWidget(), form.edtKode);
    }
    QCOMPARE(form.dbgTemp->rowCount(), 2);
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderPelanggan::colHargaBeli)->text(), QStringLiteral("1.000,00"));
    // N's line is 3 × 300 = 900, the customer's price from init.
    QCOMPARE(form.dbgTemp->item(1, TfrmOrderPelanggan::colSubtotal)->text(), QStringLiteral("900,00"));
    QVERIFY(TypeCell(form.dbgTemp, 0, TfrmOrderPelanggan::colDiskPersen, QStringLiteral("10")));
    // A's line becomes 2 × 1,000 = 2,000 less 10 % = 1,800; the total below uses 1,800 + 900 =
    // 2,700.
    QCOMPARE(form.dbgTemp->item(0, TfrmOrderPelanggan::colSubtotal)->text(), QStringLiteral("1.800,00"));
    // 2,700 less 5 % = 2,565.
    QCOMPARE(form.edtTotal->text(), QStringLiteral("2.565,00"));
    QVERIFY(PickWithButton(form.btnCariKaryawan, QStringLiteral("Sari")));
    QVERIFY(SaveShot(&form, QStringLiteral("order-pelanggan.png")));

    // Raising the limit to 2,000 makes the save refused with the credit-limit message, and no
    // order row is written.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET maxpiutang=2000 WHERE idpelanggan=2"));
    m_prompter->clear();
    // Ctrl+S is sent to whichever widget has focus, just as a user would press it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Jumlah hutang pelanggan Budi telah mencapai batas, silakan "
                                                    "ingatkan pelanggan yang dimaksud"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM orderpelanggan")), QStringLiteral("0"));
    m_db.exec(QStringLiteral("UPDATE pelanggan SET maxpiutang=0"));
    m_prompter->clear();
    // With the limit back at 0, the save goes through, shows one message and fires the after-save
    // action exactly once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data berhasil disimpan")});
    QCOMPARE(refreshed, 1);
    // Each line is saved with its own discount, the status "Belum Siap", and supplier 1 for A or
    // none ("-") for N.
    QCOMPARE(rows(QStringLiteral("SELECT o.idpelanggan, o.idkaryawan, o.diskpersen, d.kodebarang, d.qty, d.hargajual, "
                                 "d.diskpersen, d.status, COALESCE(d.idsupplier,'-') FROM orderpelanggan o "
                                 "JOIN orderpelanggandetail d USING (nomor) ORDER BY d.nourut")),
             (QStringList{QStringLiteral("2|2|5.0000|A|2.0000|1000.0000|10.0000|Belum Siap|1"),
                          QStringLiteral("2|2|5.0000|N|3.0000|300.0000|0.0000|Belum Siap|-")}));

    // Opened again for editing: its lines, its customer.
    TfrmOrderPelanggan edit;
    edit._OnClearForm->execute();
    // Only one order exists at this point, so the single nomor selects it.
    edit.LoadOrderPelanggan(value(QStringLiteral("SELECT nomor FROM orderpelanggan")));
    QCOMPARE(edit.edtPelanggan->text(), QStringLiteral("Budi"));
    QCOMPARE(edit.dbgTemp->rowCount(), 2);
    QVERIFY(edit.recordPelanggan().baris.at(1).idsupplier.isNull());
    QCOMPARE(edit.recordPelanggan().baris.at(0).idsupplier.toInt(), 1);
}

// Ctrl+F5 unposts; "Status Barang" first says the feature is in the works,
// then opens the status window.
void TestOrderPelangganWindows::listTogglesAndOpensStatus()
{
    // Two orders for today: one with A, and one with B and N whose detail grid must show two
    // lines.
    const QString satu = order({QStringLiteral("A")});
    const QString dua = order({QStringLiteral("B"), QStringLiteral("N")});
    TfrmDataOrderPelanggan list;
    list.resize(1366, 768);
    // Today is read from the database, matching the dates order() wrote.
    const QDate hari = QDate::fromString(value(QStringLiteral("SELECT CURDATE()")), Qt::ISODate);
    list.SetPeriod({hari, hari});
    list.FilterExecute();
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    QVERIFY(list.qryDaftar->locate(QStringLiteral("nomor"), dua));
    QCOMPARE(list.qryDtl->recordCount(), 2);
    QCOMPARE(list.qryDaftar->asString(u"namapelanggan"), QStringLiteral("Budi"));
    // The Edit action is disabled here; it is enabled only after Ctrl+F5 sets posting to 0.
    QVERIFY(!list._Edit->isEnabled());
    // The goods flags and their dates are columns of the grid, hidden.
    for (const char *f : {"brgsiap", "tglbrgsiap", "brgdijual", "tglbrgdijual"}) {
        const int c = list.dbgDaftar->columnOfField(QLatin1String(f));
        QVERIFY2(c >= 0 && list.dbgDaftar->isColumnHidden(c), f);
    }
    QVERIFY(SaveShot(&list, QStringLiteral("data-order-pelanggan.png")));

    list.dbgDaftar->setFocus();
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(value(QStringLiteral("SELECT posting FROM orderpelanggan WHERE nomor=") + QuoteSQL(dua)),
             QStringLiteral("0"));
    QVERIFY(list._Edit->isEnabled());
    QVERIFY(list._Delete->isEnabled());

    QWidget *opened = nullptr;
    // The status window is modal, so PressKey would not return while it is open; the zero-delay
    // timer runs inside its event loop, waits for it to become the active modal widget, and
    // rejects it.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<TfrmStatusBarangOrderPelanggan *>(QApplication::activeModalWidget()));
        opened = QApplication::activeModalWidget();
        static_cast<QDialog *>(opened)->reject();
    });
    m_prompter->clear();
    // Ctrl+F6 first shows the message text, then opens the status window, which the timer closes.
    QVERIFY(PressKey(Qt::Key_F6, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("fitur sedang dalam pengembangan!!")});
    QVERIFY(opened);
    // Closing the status window leaves the list's two records unchanged.
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    QVERIFY(!satu.isEmpty());
}

// Status typed into the grid's drop-down and a price into "Harga Jual"; the
// receipt's checks; one save makes a purchase per supplier and one sale,
// the saved lines leave the list, Simpan again makes nothing.
void TestOrderPelangganWindows::statusTypedAndSavedOnce()
{
    const QString nomor = order({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N")});
    const QString stokA = value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1"));
    TfrmStatusBarangOrderPelanggan form;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The filter is disabled and fixed at "Belum Siap", so the grid shows all three lines of the
    // new order.
    QVERIFY(!form.cbxFilter->isEnabled());
    QCOMPARE(form.cbxFilter->currentText(), QStringLiteral("Belum Siap"));
    QCOMPARE(form.dbgItemBarangOrder->rowCount(), 3);
    using F = TfrmStatusBarangOrderPelanggan;
    // Row 2 is N, which has no purchase and so no supplier; row 1 is B, bought from CV Sentosa in
    // init.
    QCOMPARE(form.dbgItemBarangOrder->item(2, F::colSupplier)->text(), QStringLiteral("(belum pernah dibeli)"));
    QCOMPARE(form.dbgItemBarangOrder->item(1, F::colSupplier)->text(), QStringLiteral("CV Sentosa"));

    // The text "15o0" is refused with a message and the cell goes back to the customer price
    // 1,000, so a bad entry never replaces a good price.
    QVERIFY(TypeCell(form.dbgItemBarangOrder, 0, F::colHargaJual, QStringLiteral("15o0")));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("15o0 bukan angka yang benar"));
    QCOMPARE(form.dbgItemBarangOrder->item(0, F::colHargaJual)->text(), QStringLiteral("1.000,00"));
    QVERIFY(TypeCell(form.dbgItemBarangOrder, 0, F::colHargaJual, QStringLiteral("1500")));
    QCOMPARE(form.dbgItemBarangOrder->item(0, F::colHargaJual)->text(), QStringLiteral("1.500,00"));
    QVERIFY(TypeCell(form.dbgItemBarangOrder, 0, F::colStatus, QStringLiteral("Dikirim")));
    // Typing "Da" in the drop-down completes to "Datang".
    QVERIFY(TypeCell(form.dbgItemBarangOrder, 1, F::colStatus, QStringLiteral("Da")));
    QCOMPARE(form.dbgItemBarangOrder->item(0, F::colStatus)->text(), QStringLiteral("Dikirim"));
    QCOMPARE(form.dbgItemBarangOrder->item(1, F::colStatus)->text(), QStringLiteral("Datang"));
    QVERIFY(SaveShot(&form, QStringLiteral("status-barang-order-pelanggan.png")));

    // The receipt is checked in this order: first the receiving employee, with focus sent to its
    // button, then the storage place.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Karyawan penerima harus diisi"));
    QCOMPARE(m_prompter->focused(), form.btnCariKaryawan);
    QVERIFY(PickWithButton(form.btnCariKaryawan, QStringLiteral("Sari")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Tempat/Wadah harus diisi"));
    QVERIFY(PickWithButton(form.btnCariPenyimpanan, QStringLiteral("Etalase")));

    m_prompter->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Berhasil disimpan")});
    // A (supplier 1) and B (supplier 2) each get their own purchase; only A, set to "Dikirim",
    // also gets a sale. N stays "Belum Siap" and makes neither.
    QCOMPARE(form.hasil().nofakturbeli.size(), 2);
    QCOMPARE(form.hasil().nonotajual.size(), 1);
    QCOMPARE(rows(QStringLiteral("SELECT b.idsupplier, b.memo, d.kodebarang, d.qty FROM beli b JOIN belidetail d "
                                 "USING (nofaktur) WHERE b.memo<>'' ORDER BY b.idsupplier")),
             (QStringList{QStringLiteral("1|input dari order supplier|A|2.0000"),
                          QStringLiteral("2|input dari order supplier|B|2.0000")}));
    // The sale uses the price typed into the grid, 1,500, not the customer price 1,000.
    QCOMPARE(rows(QStringLiteral("SELECT j.idpelanggan, j.dari, j.memo, d.kodebarang, d.qty, d.hargajual FROM jual j "
                                 "JOIN jualdetail d USING (nonota)")),
             QStringList{QStringLiteral("2|2|input dari order pelanggan|A|2.0000|1500.0000")});
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, status, nofakturbeli IS NOT NULL, nonotajual IS NOT NULL "
                                 "FROM orderpelanggandetail WHERE nomor=") + QuoteSQL(nomor)
                  + QStringLiteral(" ORDER BY nourut")),
             (QStringList{QStringLiteral("A|Dikirim|1|1"), QStringLiteral("B|Datang|1|0"),
                          QStringLiteral("N|Belum Siap|0|0")}));
    // A came in by 2 and went out by 2.
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1")), stokA);
    // A's stock comes in by 2 on the purchase and goes out by 2 on the sale, so it ends where it
    // started.
    VERIFY_STOCK_INVARIANTS(m_db.db());
    // Only the line still to do is offered; Simpan again makes nothing.
    QCOMPARE(form.dbgItemBarangOrder->rowCount(), 1);
    // A second save has nothing to write: the 4 purchases are the 2 from init plus the 2 just
    // made, and there is still 1 sale.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM beli),'/',(SELECT COUNT(*) FROM jual))")),
             QStringLiteral("4/1"));
}

void TestOrderPelangganWindows::closingAsksAboutStatus_data()
{
    // Each row gives what is done before closing, how the window is closed, the answer to the
    // question, the messages expected in order, and the window's state afterwards.
    QTest::addColumn<bool>("typed");      // the receipt chosen and "Datang" typed for A
    QTest::addColumn<bool>("titleBar");   // closed from the title bar, else Esc (Batal)
    QTest::addColumn<int>("answer");      // to the question; -1: none expected
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("kept");       // the status still shown when the window stays

    const QString ask = QStringLiteral("Simpan perubahan data?");
    const QString cancel = QStringLiteral("Anda yakin ingin membatalkan transaksi?");
    const QString saved = QStringLiteral("Berhasil disimpan");
    // Without the status typed, only another date range is shown; Esc then closes the window
    // without asking anything.
    QTest::newRow("other range shown") << false << false << -1 << QStringList{} << false << false;
    QTest::newRow("Esc, No keeps the status") << true << false << int(chNo) << QStringList{cancel} << true << true;
    QTest::newRow("Esc, Yes clears") << true << false << int(chYes) << QStringList{cancel} << true << false;
    QTest::newRow("title bar, Cancel keeps the status") << true << true << int(chCancel) << QStringList{ask}
                                                        << true << true;
    QTest::newRow("title bar, No discards") << true << true << int(chNo) << QStringList{ask} << false << false;
    // The only row with two messages, so closingAsksAboutStatus treats more than one shown text as
    // a save.
    QTest::newRow("title bar, Yes saves") << true << true << int(chYes) << QStringList{ask, saved} << false << false;
}

// Esc (Batal) with a status not saved asks to cancel it and clears the
// window on Yes. Closing the window asks to save: Yes saves through its own
// save, No closes without it, Cancel keeps it. Another range shown is no
// change.
void TestOrderPelangganWindows::closingAsksAboutStatus()
{
    QFETCH(bool, typed);
    QFETCH(bool, titleBar);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, stays);
    QFETCH(bool, kept);
    // An order with A and B gives the status window two rows; A's status is read back at the end.
    const QString nomor = order({QStringLiteral("A"), QStringLiteral("B")});
    const QString statusA = QStringLiteral("SELECT status FROM orderpelanggandetail WHERE kodebarang='A' AND nomor=")
                            + QuoteSQL(nomor);
    TfrmStatusBarangOrderPelanggan form;
    form._OnClearForm->execute();
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.dbgItemBarangOrder->rowCount(), 2);
    using F = TfrmStatusBarangOrderPelanggan;
    if (typed) {
        QVERIFY(PickWithButton(form.btnCariKaryawan, QStringLiteral("Sari")));
        QVERIFY(PickWithButton(form.btnCariPenyimpanan, QStringLiteral("Etalase")));
        // The status is typed only after the employee and the storage place are picked, so a Yes
        // on closing can pass the receipt's checks and save.
        QVERIFY(TypeCell(form.dbgItemBarangOrder, 0, F::colStatus, QStringLiteral("Da")));
        QCOMPARE(form.dbgItemBarangOrder->item(0, F::colStatus)->text(), QStringLiteral("Datang"));
    } else {
        // Last month: the order of today leaves the list.
        const QDate dari = form.dtpDari->date();
        // The new range ends the day before the default start, so today's order falls outside it
        // and the grid is empty.
        QVERIFY(TypeDate(form.dtpSampai, dari.addDays(-1)));
        QVERIFY(TypeDate(form.dtpDari, dari.addMonths(-1)));
        QTest::mouseClick(form.btnFilter, Qt::LeftButton);
        QCOMPARE(form.dbgItemBarangOrder->rowCount(), 0);
        form.dbgItemBarangOrder->setFocus();
    }
    // Focus must be inside the window for Esc or the close to reach it.
    QVERIFY(form.isAncestorOf(QApplication::focusWidget()));

    // Each helper answers the question with the row's answer and returns every text the prompter
    // showed, so an extra or missing question fails the comparison.
    QCOMPARE(titleBar ? CloseWindow(&form, *m_prompter, answer) : PressEscapeConfirm(*m_prompter, answer),
             shown);
    QCOMPARE(form.isVisible(), stays);
    const bool saved = shown.size() > 1;
    // Only a save writes "Datang"; every other answer leaves A at "Belum Siap" in the database.
    QCOMPARE(value(statusA), saved ? QStringLiteral("Datang") : QStringLiteral("Belum Siap"));
    // Purchases from init are left out of this count because of the memo filter, so saving A makes
    // exactly one.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli WHERE memo<>''")),
             saved ? QStringLiteral("1") : QStringLiteral("0"));
    // When the window stays open, No keeps the typed "Datang" in the grid, while Yes clears the
    // grid back to "Belum Siap".
    if (stays)
        QCOMPARE(form.dbgItemBarangOrder->item(0, F::colStatus)->text(),
                 kept ? QStringLiteral("Datang") : QStringLiteral("Belum Siap"));
}

// QTEST_MAIN creates the QApplication that the widgets need and runs the private slots in order.
QTEST_MAIN(TestOrderPelangganWindows)
#include "tst_orderpelangganwindows.moc"
