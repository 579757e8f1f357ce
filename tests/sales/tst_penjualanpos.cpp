#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "DataForm.h"
#include "DiskonPOSUnit.h"
#include "DatabaseScripts.h"
#include "PembayaranKasirUnit.h"
#include "PenjualanPOSUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "TestForms.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// The cash-register screen with a real basket: what scanning, typing and
// the grid do to the lines, and what a restricted cashier sees.
class TestPenjualanPOS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void basketCases_data();
    void basketCases();
    void restrictedCashierSeesNoAmounts();
    void withoutEmployeeRecordNoWindow();
    void lostConnectionEmptiesTheBasket();
    void keyboard();
    void typedCodeOrScannedBarcode_data();
    void typedCodeOrScannedBarcode();
    void enterTakesTheListOnlyForItsOwnText();
    void gridQuantityTypedWithAPoint();
    void entryAmountsShownWhole();
    void pickerListsItemsInStockAndServices();
    void discounts();
    void screenshot();
    void closingAsksAboutAnUnpaidBasket_data();
    void closingAsksAboutAnUnpaidBasket();

private:
    // Runs a screen action as a slot does: a silent stop is no failure.
    void run(const std::function<void()> &step) { RunGuarded(m_form.get(), step); }
    // The screen opened for a sale, active.
    bool openScreen();
    void step(const QString &action);
    QStringList basket() const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    QStringList m_dialogs;   // windows opened by the "pay" step
    std::unique_ptr<TestRights> m_rights;
    std::unique_ptr<TfrmPenjualanPOS> m_form;
};

void TestPenjualanPOS::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari')"));
    m_db.exec(QStringLiteral(
        "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, hargapokok) VALUES "
        "('A','A','8991','Sabun Mandi','Barang',1,600),('B','B','8992','Beras 5 kg','Barang',1,50000),"
        "('C','C','8993','Kopi Bubuk','Barang',1,1500),('D','D','8994','Gula Pasir 1 kg','Barang',1,12000),"
        "('J','J','8999','Servis','Jasa',1,0),"
        "('L','L','8995','Minyak Goreng Kemasan Ekonomis Isi Ulang Dua Liter','Barang',1,20000),"
        "('T','T',NULL,'Botol kosong','Barang',1,0),('E','E','8996','Teh Celup','Barang',1,800),"
        "('F','BB','89931','Teh Botol','Barang',1,3000)"));
    m_db.exec(QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                             "idsatuan_asli) VALUES ('A',1,2,12,1)"));
    m_db.exec(QStringLiteral("INSERT INTO barang_stok (kodebarang, idgudang) VALUES ('A',1),('B',1),('C',1),('D',1),"
                             "('L',1),('J',1),('E',1),('F',1)"));
    m_db.exec(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('A',1,30),('B',1,5),"
                             "('C',1,40),('D',1,20),('L',1,10),('E',1,10),('F',1,10)"));
    m_db.exec(QStringLiteral(
        "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('A',1,1000,1),"
        "('B',1,62500,1),('C',1,2500,1),('D',1,15000,1),('J',1,25000,1),('L',1,27000,1),('F',1,4000,1),"
        "('E',1,500,1),('B',2,60000,1)"));
    // Budi buys at level 2, where only Beras has a price of its own.
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga) VALUES "
                             "(20,'P20','Budi',2)"));
    m_db.exec(QStringLiteral("INSERT INTO barang_barter (kodebarang) VALUES ('T')"));
    m_db.exec(QStringLiteral("INSERT INTO barang_barter_default (kodebarangjual, kodebarangbarter) VALUES ('L','T')"));
    SetModalRunner([](QDialog *dialog) { return int(dialog->result()); });
}

void TestPenjualanPOS::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
    for (int menu = 1; menu <= 48; ++menu)
        m_rights->grant(menu, 31);
    CurrentUser.idkaryawan = 1;
    IdTempatTransaksi = QStringLiteral("1");
    SettingPengaturan[pgJualStokNol] = QStringLiteral("0");
    SettingPengaturan[pgJualRugi] = QStringLiteral("0");
    SettingPengaturan[pgLewatiQty] = QStringLiteral("1");
}

void TestPenjualanPOS::cleanup()
{
    m_form.reset();
    m_rights.reset();
    m_prompter.reset();
}

bool TestPenjualanPOS::openScreen()
{
    m_form = std::make_unique<TfrmPenjualanPOS>();
    m_form->Reset();
    if (!m_form->Buka())
        return false;
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    return QTest::qWaitForWindowActive(m_form.get());
}

// "scan X" (code field + Enter), "type X" (code field + Enter, no add),
// "code X" (code field typed over, no Enter),
// "qty N", "bonus N", "add", "yes"/"no" (the next question), "unit Box" of
// the current line, "entryunit Box" of the entry row, "lineqty N" (typed in
// the grid), "skip off", "customer X" (F2 and the customer named X).
void TestPenjualanPOS::step(const QString &action)
{
    const QString arg = action.section(u' ', 1);
    TfrmPenjualanPOS &f = *m_form;
    if (action.startsWith(QLatin1String("scan ")) || action.startsWith(QLatin1String("type "))) {
        QVERIFY(TypeInto(f.edtKode, arg));
        QVERIFY(PressEnter());
    } else if (action.startsWith(QLatin1String("code "))) {
        QVERIFY(TypeInto(f.edtKode, arg));
    } else if (action.startsWith(QLatin1String("qty "))) {
        QVERIFY(TypeInto(f.edtQty, arg));
    } else if (action.startsWith(QLatin1String("bonus "))) {
        QVERIFY(TypeInto(f.edtBonus, arg));
    } else if (action == QLatin1String("add")) {
        // Enter in the quantity adds the entry.
        QTest::mouseClick(f.edtQty, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f.edtQty);
        QVERIFY(PressEnter());
    } else if (action == QLatin1String("yes") || action == QLatin1String("no")) {
        m_prompter->answer(action == QLatin1String("yes"));
    } else if (action.startsWith(QLatin1String("unit "))) {
        // Space on the line's unit opens its menu; Down to the unit and Enter.
        ClickCell(f.dbgTemp, f.dbgTemp->currentRow(), TfrmPenjualanPOS::colSatuan);
        QCOMPARE(QApplication::focusWidget(), f.dbgTemp);
        bool chosen = false;
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            for (int i = 0; menu && i <= menu->actions().size(); ++i) {
                if (menu->activeAction() && menu->activeAction()->text() == arg) {
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
                QTest::keyClick(menu, Qt::Key_Down);
            }
            if (menu)
                menu->close();
        });
        QVERIFY(PressKey(Qt::Key_Space));
        QVERIFY(chosen);
        // The window manager gives the keyboard back once the menu closes.
        if (QApplication::activeWindow() != &f)
            QApplication::setActiveWindow(&f);
    } else if (action.startsWith(QLatin1String("lineqty "))) {
        QVERIFY(TypeCell(f.dbgTemp, f.dbgTemp->currentRow(), TfrmPenjualanPOS::colQty, arg));
    } else if (action.startsWith(QLatin1String("price "))) {
        // Typed, then the price box is left.
        QVERIFY(TypeInto(f.edtHarga, arg));
        QTest::mouseClick(f.edtQty, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f.edtQty);
    } else if (action.startsWith(QLatin1String("entryunit "))) {
        QVERIFY(ChooseInCombo(f.cbbSatuan, arg));
    } else if (action == QLatin1String("skip off")) {
        QTest::mouseClick(f.chkLewati, Qt::LeftButton, {}, QPoint(8, f.chkLewati->height() / 2));
        QVERIFY(!f.chkLewati->isChecked());
    } else if (action.startsWith(QLatin1String("customer "))) {
        bool chosen = false;
        SetModalRunner([&](QDialog *dialog) {
            auto *picker = qobject_cast<TfrmData *>(dialog);
            if (!picker)
                return 0;
            // The shown name is the keyword: the cashier types the other one.
            picker->edtKeyword->selectAll();
            QTest::keyClicks(picker->edtKeyword, arg);
            for (int i = 0; i < 50 && !chosen; ++i) {
                QTest::qWait(50);
                chosen = picker->qryDaftar->locate(QStringLiteral("nama"), arg);
            }
            return int(chosen ? QDialog::Accepted : QDialog::Rejected);
        });
        QTest::keyClick(f.edtKode, Qt::Key_F2);
        SetModalRunner([](QDialog *dialog) { return int(dialog->result()); });
        QVERIFY(chosen);
        QCOMPARE(f.edtPelanggan->text(), arg);
    } else if (action.startsWith(QLatin1String("keys "))) {
        // Typed at once into whatever has the focus, as a cashier goes on.
        QVERIFY(TypeKeys(arg));
    } else if (action == QLatin1String("new")) {
        QVERIFY(PressKey(Qt::Key_F6));
    } else if (action == QLatin1String("design fails")) {
        // Ctrl+Shift+F10 with a printer service that fails.
        TFormServices services = FormServices();
        services.PrintNota = [](int, const QVariant &, NShowReport, const QString &) {
            throw EArError(QStringLiteral("printer mati"));
        };
        SetFormServices(services);
        QVERIFY(PressKey(Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier));
    } else if (action == QLatin1String("enter")) {
        QVERIFY(PressEnter());
    } else if (action == QLatin1String("pay")) {
        // F11: the payment dialog is noted and cancelled.
        SetModalRunner([this](QDialog *dialog) {
            m_dialogs.append(dialog->windowTitle());
            return int(QDialog::Rejected);
        });
        QVERIFY(PressKey(Qt::Key_F11));
        SetModalRunner([](QDialog *dialog) { return int(dialog->result()); });
    } else if (action.startsWith(QLatin1String("rugi "))) {
        SettingPengaturan[pgJualRugi] = arg;
    } else if (action.startsWith(QLatin1String("stoknol "))) {
        SettingPengaturan[pgJualStokNol] = arg;
    } else {
        qFatal("unknown step %s", qPrintable(action));
    }
}

// The basket in the database and on the screen, which must agree:
// "nourut item qty unit price subtotal status".
QStringList TestPenjualanPOS::basket() const
{
    QStringList rows;
    for (const TBarisKeranjang &b : BacaKeranjang(m_arDB->FDBCon))
        rows.append(QStringList{QString::number(b.nourut), b.kodebarang, b.qty.toSql(), b.satuan, b.hargajual.toSql(),
                                b.subtotal.toSql(), b.status}
                        .join(u' '));
    QStringList shown;
    for (const TBarisKeranjang &b : m_form->Keranjang())
        shown.append(QStringList{QString::number(b.nourut), b.kodebarang, b.qty.toSql(), b.satuan,
                                 b.hargajual.toSql(), b.subtotal.toSql(), b.status}
                         .join(u' '));
    if (shown != rows)
        return QStringList{QStringLiteral("screen differs:")} + shown + QStringList{QStringLiteral("database:")} + rows;
    return rows;
}

void TestPenjualanPOS::basketCases_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("focus");   // object name after the steps

    QTest::newRow("same item scanned twice")
        << "scan 8991; scan 8992; scan 8991" << QStringList{"1 A 2 Pcs 1000 2000 -", "2 B 1 Pcs 62500 62500 -"}
        << "" << "edtKode";
    // On Yes the quantity box's 1 goes to the line, not the bonus of 3.
    QTest::newRow("bonus on an item in the basket")
        << "scan 8991; type A; bonus 3; yes; add" << QStringList{"1 A 2 Pcs 1000 2000 -"}
        << "Akan menambah kuantitas barang yang sudah ada?" << "edtKode";
    QTest::newRow("bonus refused") << "scan 8991; type A; bonus 3; no; add" << QStringList{"1 A 1 Pcs 1000 1000 -"}
                                   << "Akan menambah kuantitas barang yang sudah ada?" << "edtKode";
    QTest::newRow("bonus line") << "type A; bonus 2; add" << QStringList{"1 A 2 Pcs 1000 0 Bonus"} << ""
                                << "edtKode";
    QTest::newRow("beyond stock refused") << "skip off; scan 8992; qty 6; add" << QStringList{}
                                          << "Jumlah Barang melebihi dari jumlah barang yang tersedia!" << "edtQty";
    QTest::newRow("beyond stock by the option") << "stoknol 1; skip off; scan 8992; qty 6; add"
                                                << QStringList{"1 B 6 Pcs 62500 375000 -"} << "" << "edtKode";
    QTest::newRow("service has no stock limit") << "scan 8999; scan 8999"
                                                << QStringList{"1 J 2 Pcs 25000 50000 -"} << "" << "edtKode";
    QTest::newRow("[Skip] with the exact code stops at the quantity") << "type A" << QStringList{} << "" << "edtQty";
    // Enter on the quantity adds the line once; the next Enter, in the
    // emptied code field, adds nothing more.
    QTest::newRow("Enter twice after the code") << "type A; enter; enter" << QStringList{"1 A 1 Pcs 1000 1000 -"}
                                                << "" << "edtKode";
    // The cashier's [Skip] holds past a new sale: the next scan stops at the
    // quantity.
    QTest::newRow("[Skip] unticked stays so in the next sale")
        << "skip off; scan 8991; add; yes; new; scan 8993" << QStringList{} << "Yakin untuk memulai transaksi baru?"
        << "edtQty";
    QTest::newRow("failed layout design of the shift close")
        << "design fails" << QStringList{} << "Tidak bisa mencetak nota\r\nPesan kesalahan : printer mati"
        << "edtKode";
    // The quantity typed straight after the code and Enter.
    QTest::newRow("quantity typed at once after the code") << "type A; keys 3; enter"
                                                           << QStringList{"1 A 3 Pcs 1000 3000 -"} << "" << "edtKode";
    // F11 adds what stands in the entry row before the payment opens, or
    // says why it cannot and opens nothing.
    QTest::newRow("F11 adds the entry row") << "scan 8992; type A; keys 2; pay"
                                            << QStringList{"1 B 1 Pcs 62500 62500 -", "2 A 2 Pcs 1000 2000 -"} << ""
                                            << "edtKode";
    QTest::newRow("F11 on a code not looked up") << "skip off; code 8993; pay"
                                                 << QStringList{"1 C 1 Pcs 2500 2500 -"} << "" << "edtKode";
    QTest::newRow("F11 refuses an entry row beyond stock")
        << "type B; keys 9; pay" << QStringList{} << "Jumlah Barang melebihi dari jumlah barang yang tersedia!"
        << "edtQty";
    // A customer at another level chosen after the line: the line keeps its
    // price and a scan at the new price is not added to it.
    QTest::newRow("scan at another price after the customer")
        << "scan 8992; customer Budi; scan 8992" << QStringList{"1 B 1 Pcs 62500 62500 -"}
        << "Barang ini sudah ada di keranjang dengan harga 62.500,00 per Pcs, lain dari harganya sekarang "
           "(60.000,00 per Pcs). Ubah jumlah atau harganya di baris itu."
        << "edtKode";
    QTest::newRow("without [Skip] a barcode stops at the quantity") << "skip off; scan 8991" << QStringList{} << ""
                                                                    << "edtQty";
    QTest::newRow("unknown code") << "scan 12345" << QStringList{} << "Data barang tidak ada!" << "edtKode";
    // A box holds 12: its price is 12 x the price per piece kept on the line.
    QTest::newRow("unit change and its price") << "scan 8991; qty 2; unit Box"
                                               << QStringList{"1 A 1 Box 12000 12000 -"} << "" << "dbgTemp";
    // 3 boxes are 36 pieces of 30: cut back to 2.5 boxes.
    QTest::newRow("line beyond stock is cut in its unit") << "scan 8991; unit Box; lineqty 3"
                                                          << QStringList{"1 A 2.5 Box 12000 30000 -"}
                                                          << "Qty melebihi stok persediaan" << "dbgTemp";
    // 500 a piece is below the cost of 600: raised when the price box is left.
    QTest::newRow("entry price below cost") << "skip off; scan 8991; price 500; add"
                                            << QStringList{"1 A 1 Pcs 600 600 -"} << "" << "edtKode";
    QTest::newRow("entry price below cost allowed") << "rugi 1; skip off; scan 8991; price 500; add"
                                                    << QStringList{"1 A 1 Pcs 500 500 -"} << "" << "edtKode";
    // Teh Celup sells at 500 and costs 800: a scan added at once is raised
    // to the cost as a left price box is.
    QTest::newRow("scanned price below cost") << "scan 8996" << QStringList{"1 E 1 Pcs 800 800 -"} << ""
                                              << "edtKode";
    QTest::newRow("scanned price below cost allowed") << "rugi 1; scan 8996" << QStringList{"1 E 1 Pcs 500 500 -"}
                                                      << "" << "edtKode";
    // A customer at level 2: an item without a price there sells at its
    // level-1 price, never at 0.
    QTest::newRow("customer's level has its own price") << "customer Budi; scan 8992"
                                                        << QStringList{"1 B 1 Pcs 60000 60000 -"} << "" << "edtKode";
    QTest::newRow("no price at the customer's level") << "customer Budi; scan 8993"
                                                      << QStringList{"1 C 1 Pcs 2500 2500 -"} << "" << "edtKode";
    QTest::newRow("no price at the customer's level, loss allowed")
        << "rugi 1; customer Budi; scan 8996" << QStringList{"1 E 1 Pcs 500 500 -"} << "" << "edtKode";
    QTest::newRow("line quantity") << "scan 8993; lineqty 4" << QStringList{"1 C 4 Pcs 2500 10000 -"} << ""
                                   << "dbgTemp";
    // A box onto a line in pieces goes in as its 12 pieces.
    QTest::newRow("same item in another unit") << "skip off; scan 8991; add; type A; entryunit Box; add"
                                               << QStringList{"1 A 13 Pcs 1000 13000 -"} << "" << "edtKode";
    // What the basket holds of the item counts against the stock.
    QTest::newRow("second add beyond stock refused")
        << "skip off; scan 8992; qty 4; add; scan 8992; qty 2; add" << QStringList{"1 B 4 Pcs 62500 250000 -"}
        << "Jumlah Barang melebihi dari jumlah barang yang tersedia!" << "edtQty";
    // A code typed over the looked-up item is looked up before anything is
    // added: the first add stops at the new item, the second adds it.
    QTest::newRow("code typed over the looked-up item")
        << "skip off; scan 8991; code 8993; add; add" << QStringList{"1 C 1 Pcs 2500 2500 -"} << "" << "edtKode";
    // A paid scan never grows a free line.
    QTest::newRow("paid scan of an item given as bonus")
        << "type A; bonus 2; add; scan 8991" << QStringList{"1 A 2 Pcs 1000 0 Bonus"}
        << "Barang ini sudah ada di keranjang sebagai bonus." << "edtKode";
}

void TestPenjualanPOS::basketCases()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, rows);
    QFETCH(QString, messages);
    QFETCH(QString, focus);
    QVERIFY(openScreen());
    m_dialogs.clear();
    for (const QString &s : steps.split(QStringLiteral("; ")))
        step(s);
    QCOMPARE(basket(), rows);
    if (steps.contains(QLatin1String("pay")))
        QCOMPARE(m_dialogs, rows.isEmpty() ? QStringList{} : QStringList{QStringLiteral("Pembayaran Kasir")});
    QCOMPARE(m_prompter->texts().join(u'|'), messages);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    TDecimal total;
    for (const TBarisKeranjang &b : m_form->Keranjang())
        total += b.subtotal;
    QCOMPARE(m_form->Total(), total);
    QCOMPARE(m_form->edtTotal->text(), QStringLiteral("Rp. ") + TAmountEdit::format(total, 2));
}

void TestPenjualanPOS::restrictedCashierSeesNoAmounts()
{
    m_rights->grant(20, 0);
    m_form = std::make_unique<TfrmPenjualanPOS>();
    m_form->Reset();
    QVERIFY(m_form->Buka());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    step(QStringLiteral("scan 8991"));
    QCOMPARE(basket(), QStringList{"1 A 1 Pcs 1000 1000 -"});
    for (QWidget *w : QList<QWidget *>{m_form->edtHarga, m_form->lblHarga, m_form->edtDiskonItem,
                                       m_form->lblDiskonItem, m_form->pnlBayar, m_form->edtTotal,
                                       m_form->lblFooterSubtotal})
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    for (int c : {TfrmPenjualanPOS::colHarga, TfrmPenjualanPOS::colDiskon, TfrmPenjualanPOS::colSubtotal})
        QVERIFY(m_form->dbgTemp->isColumnHidden(c));
    QVERIFY(!m_form->_Diskon->isEnabled());
    if (const QString file = qEnvironmentVariable("KALVONTE_SHOT"); !file.isEmpty()) {
        m_form->resize(1366, 768);
        QVERIFY(m_form->grab().save(QString(file).replace(QLatin1String(".png"), QLatin1String("-terbatas.png"))));
    }
    // No amount anywhere in what the screen shows.
    for (QLabel *l : m_form->findChildren<QLabel *>())
        QVERIFY2(!l->isVisible() || !l->text().contains(QLatin1String("1.000")), qPrintable(l->text()));
}

void TestPenjualanPOS::withoutEmployeeRecordNoWindow()
{
    CurrentUser.idkaryawan = 99;
    m_form = std::make_unique<TfrmPenjualanPOS>();
    QVERIFY(!m_form->Buka());
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Anda belum menginputkan data karyawan, silakan inputkan data "
                                                    "karyawan dan hak akasesnya di menu karyawan"));
    m_form.reset();
    m_rights->grant(20, 0);
    m_rights->grant(21, 0);
    m_prompter->clear();
    RunGuarded(nullptr, [] { ShowPenjualanPOS(); });
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
}

// The basket goes with a lost connection: the cashier is told and the
// screen then holds what the new session holds, an empty basket.
void TestPenjualanPOS::lostConnectionEmptiesTheBasket()
{
    m_form = std::make_unique<TfrmPenjualanPOS>();
    m_form->Reset();
    QVERIFY(m_form->Buka());
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    step(QStringLiteral("scan 8991"));
    step(QStringLiteral("scan 8993"));
    QCOMPARE(m_form->Keranjang().size(), 2);
    const QString id = SqlValue(m_arDB->FDBCon->database(), QStringLiteral("SELECT CONNECTION_ID()"));
    ScratchDatabase::withOtherConnection(QString(), [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("KILL CONNECTION ") + id);
    });
    QTest::qWait(100);
    step(QStringLiteral("scan 8992"));
    QTRY_VERIFY(m_form->Keranjang().isEmpty());
    QVERIFY2(m_prompter->texts().join(u'|').contains(QLatin1String("hilang")), qPrintable(m_prompter->texts().join(u'|')));
    QVERIFY(AdaKeranjangPOS(m_arDB->FDBCon));
    QCOMPARE(basket(), QStringList{});
    QCOMPARE(m_form->Total(), TDecimal());
    step(QStringLiteral("scan 8992"));
    QCOMPARE(basket(), QStringList{"1 B 1 Pcs 62500 62500 -"});
}

// The cashier's keys, as typed.
void TestPenjualanPOS::keyboard()
{
    SettingPengaturan[pgLewatiQty] = QStringLiteral("0");
    QVERIFY(openScreen());
    TfrmPenjualanPOS &f = *m_form;
    QCOMPARE(QApplication::focusWidget(), f.edtKode);
    QVERIFY(!f.chkLewati->isChecked());
    // A barcode and Enter: the quantity; 3 and Enter adds the line.
    QTest::keyClicks(f.edtKode, QStringLiteral("8993"));
    QTest::keyClick(f.edtKode, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.edtQty);
    QCOMPARE(f.edtNama->text(), QStringLiteral("Kopi Bubuk"));
    f.edtQty->selectAll();
    QTest::keyClicks(f.edtQty, QStringLiteral("3"));
    QTest::keyClick(f.edtQty, Qt::Key_Return);
    QCOMPARE(basket(), QStringList{"1 C 3 Pcs 2500 7500 -"});
    QCOMPARE(QApplication::focusWidget(), f.edtKode);
    // F4 to the basket's quantity; Enter walks the columns back to the code.
    QTest::keyClick(f.edtKode, Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), f.dbgTemp);
    QCOMPARE(f.dbgTemp->currentColumn(), int(TfrmPenjualanPOS::colQty));
    QTest::keyClick(f.dbgTemp, Qt::Key_Return);
    QCOMPARE(f.dbgTemp->currentColumn(), int(TfrmPenjualanPOS::colHarga));
    QTest::keyClick(f.dbgTemp, Qt::Key_Return);
    QCOMPARE(f.dbgTemp->currentColumn(), int(TfrmPenjualanPOS::colDiskon));
    QTest::keyClick(f.dbgTemp, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.edtKode);
    // Esc elsewhere goes to the code field; F7 deletes after the question.
    f.dbgTemp->setFocus();
    QTest::keyClick(f.dbgTemp, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), f.edtKode);
    m_prompter->answer(true);
    QTest::keyClick(f.edtKode, Qt::Key_F7);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Yakin akan menghapus item ini?"));
    QCOMPARE(basket(), QStringList{});
    // The type-ahead list a second after typing; Down and Enter take its row.
    QTest::keyClicks(f.edtKode, QStringLiteral("Gula"));
    QTRY_VERIFY_WITH_TIMEOUT(f.dbg1->isVisible(), 3000);
    QCOMPARE(f.dbg1->rowCount(), 1);
    QTest::keyClick(f.edtKode, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.dbg1);
    QTest::keyClick(f.dbg1, Qt::Key_Return);
    QVERIFY(!f.dbg1->isVisible());
    QCOMPARE(f.edtKode->text(), QStringLiteral("D"));
    QCOMPARE(QApplication::focusWidget(), f.edtQty);
    // Esc back to the code field, and there it closes the window.
    QTest::keyClick(f.edtQty, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), f.edtKode);
    QTest::keyClick(f.edtKode, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
}

void TestPenjualanPOS::typedCodeOrScannedBarcode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("focus"); // object name after Enter
    // With [Skip] checked a scan adds the line at once; a code is shown for
    // the quantity. Teh Botol: key F, code BB, barcode 89931.
    QTest::newRow("the shown code") << "BB" << QStringList{} << "edtQty";
    QTest::newRow("the shown code, other case") << "bb" << QStringList{} << "edtQty";
    QTest::newRow("the key, other case") << "f" << QStringList{} << "edtQty";
    QTest::newRow("the barcode") << "89931" << QStringList{"1 F 1 Pcs 4000 4000 -"} << "edtKode";
}

// The code field finds an item by its code, key or barcode as the server
// compares them; only a barcode counts as a scan.
void TestPenjualanPOS::typedCodeOrScannedBarcode()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    QFETCH(QString, focus);
    QVERIFY(openScreen());
    TfrmPenjualanPOS &f = *m_form;
    QVERIFY(f.chkLewati->isChecked());
    QCOMPARE(QApplication::focusWidget(), f.edtKode);
    QTest::keyClicks(f.edtKode, typed);
    QTest::keyClick(f.edtKode, Qt::Key_Return);
    QCOMPARE(m_prompter->texts(), QStringList{});
    QCOMPARE(basket(), rows);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    if (rows.isEmpty())
        QCOMPARE(f.edtNama->text(), QStringLiteral("Teh Botol"));
}

// Typing on after the list appeared: Enter looks the typed code up, not
// the first row of a list made for the shorter text; a code typed whole
// picks its own row.
void TestPenjualanPOS::enterTakesTheListOnlyForItsOwnText()
{
    QVERIFY(openScreen());
    TfrmPenjualanPOS &f = *m_form;
    QTest::keyClicks(f.edtKode, QStringLiteral("899"));
    QTRY_VERIFY_WITH_TIMEOUT(f.dbg1->isVisible(), 3000);
    QTest::keyClicks(f.edtKode, QStringLiteral("3"));
    QTest::keyClick(f.edtKode, Qt::Key_Return);
    QCOMPARE(basket(), QStringList{"1 C 1 Pcs 2500 2500 -"});
    QVERIFY(!f.dbg1->isVisible());
    // Typed whole and then waited for: the list's row is the item with this
    // very barcode, not Teh Botol (BB) whose barcode 89931 sorts first.
    QTest::keyClicks(f.edtKode, QStringLiteral("8993"));
    QTRY_VERIFY_WITH_TIMEOUT(f.dbg1->isVisible(), 3000);
    QCOMPARE(f.dbg1->rowCount(), 2);
    QTest::keyClick(f.edtKode, Qt::Key_Return);
    QCOMPARE(basket(), QStringList{"1 C 2 Pcs 2500 5000 -"});
}

// A quantity typed into the grid as into the entry row: the keypad's point
// is the decimal comma, 1.5 is one and a half.
void TestPenjualanPOS::gridQuantityTypedWithAPoint()
{
    QVERIFY(openScreen());
    TfrmPenjualanPOS &f = *m_form;
    step(QStringLiteral("scan 8993"));
    QTest::keyClick(f.edtKode, Qt::Key_F4);
    QTest::keyClick(f.dbgTemp, Qt::Key_1);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != f.dbgTemp);
    QTest::keyClick(editor, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(editor, Qt::Key_5);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(basket(), QStringList{"1 C 1.5 Pcs 2500 3750 -"});
    QCOMPARE(f.dbgTemp->item(0, TfrmPenjualanPOS::colQty)->text(), QStringLiteral("1,50"));
}

// On a 1366 x 768 screen the entry row's price shows whole: cut at its left,
// 62.500 read as 2.500.
void TestPenjualanPOS::entryAmountsShownWhole()
{
    QVERIFY(openScreen());
    m_form->resize(1366, 768);
    step(QStringLiteral("type B"));
    QTest::qWait(20);
    for (const QLineEdit *e : {static_cast<QLineEdit *>(m_form->edtHarga), m_form->edtDiskonItem}) {
        const QString teks = QStringLiteral("62.500.000,00");
        QVERIFY2(e->fontMetrics().horizontalAdvance(teks) + 8 <= e->contentsRect().width(),
                 qPrintable(e->objectName() + u' ' + QString::number(e->contentsRect().width())));
    }
}

void TestPenjualanPOS::pickerListsItemsInStockAndServices()
{
    m_db.exec(QStringLiteral("UPDATE stokakhir SET stok=0 WHERE kodebarang='C'"));
    QVERIFY(openScreen());
    QStringList listed;
    SetModalRunner([&](QDialog *dialog) {
        auto *picker = qobject_cast<TfrmData *>(dialog);
        if (!picker)
            return 0;
        for (int row = 0; row < picker->qryDaftar->recordCount(); ++row)
            listed.append(picker->qryDaftar->value(row, picker->qryDaftar->fieldIndex(u"kode")).toString());
        // The service is chosen.
        picker->qryDaftar->locate(QStringLiteral("kode"), QStringLiteral("J"));
        return int(QDialog::Accepted);
    });
    QTest::keyClick(m_form->edtKode, Qt::Key_F1);
    SetModalRunner([](QDialog *dialog) { return int(dialog->result()); });
    m_db.exec(QStringLiteral("UPDATE stokakhir SET stok=40 WHERE kodebarang='C'"));
    listed.sort();
    QCOMPARE(listed, (QStringList{"A", "B", "BB", "D", "E", "J", "L"}));
    QCOMPARE(basket(), QStringList{"1 J 1 Pcs 25000 25000 -"});
}

// The entry row's discount goes with the next line only; a line's own
// discount is changed from the grid; a cancelled dialog changes nothing.
void TestPenjualanPOS::discounts()
{
    SettingPengaturan[pgLewatiQty] = QStringLiteral("0");
    QVERIFY(openScreen());
    TfrmPenjualanPOS &f = *m_form;
    QList<std::function<void(TfrmDiskonPOS *)>> scripts;
    SetModalRunner([&](QDialog *dialog) {
        auto *d = qobject_cast<TfrmDiskonPOS *>(dialog);
        if (!d || scripts.isEmpty())
            return 0;
        scripts.takeFirst()(d);
        if (d->isVisible())
            d->hide();
        // The window manager gives the keyboard back to the cash register.
        QApplication::setActiveWindow(&f);
        return d->result();
    });
    const auto give = [&](const char *persen, const char *nilai, const char *a) {
        scripts.append([=](TfrmDiskonPOS *d) {
            d->show();
            QApplication::setActiveWindow(d);
            QVERIFY(QTest::qWaitForWindowActive(d));
            QVERIFY(TypeInto(d->edtDiskonPersen, QString::fromLatin1(persen)));
            QVERIFY(TypeInto(d->edtDiskonNilai, QString::fromLatin1(nilai)));
            QVERIFY(TypeInto(d->edta, QString::fromLatin1(a)));
            QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
        });
    };
    // 2500 less 10 % (250), 100 and a cascade of 10 (250): 1900 a piece.
    step(QStringLiteral("scan 8993"));
    give("10", "100", "10");
    QTest::keyClick(f.edtQty, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(f.edtDiskonItem->text(), QStringLiteral("600,00"));
    step(QStringLiteral("qty 2"));
    step(QStringLiteral("add"));
    step(QStringLiteral("scan 8993"));
    step(QStringLiteral("add"));
    step(QStringLiteral("scan 8991"));
    step(QStringLiteral("add"));
    QCOMPARE(basket(), (QStringList{"1 C 3 Pcs 2500 5700 -", "2 A 1 Pcs 1000 1000 -"}));
    QCOMPARE(f.edtDiskonItem->text(), QStringLiteral("0,00"));
    // The second line gets 5 % in the grid; then a cancelled dialog.
    give("5", "0", "0");
    // Space on a line's discount opens its dialog.
    const auto lineDiscount = [&](int row) {
        ClickCell(f.dbgTemp, row, TfrmPenjualanPOS::colDiskon);
        QCOMPARE(QApplication::focusWidget(), f.dbgTemp);
        QVERIFY(PressKey(Qt::Key_Space));
    };
    lineDiscount(1);
    scripts.append([](TfrmDiskonPOS *d) {
        d->show();
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QVERIFY(PressKey(Qt::Key_Escape));
    });
    lineDiscount(0);
    QCOMPARE(basket(), (QStringList{"1 C 3 Pcs 2500 5700 -", "2 A 1 Pcs 1000 950 -"}));
    const TBarisKeranjang c = f.Keranjang().at(0);
    QCOMPARE(QStringList({c.diskon.persenNominal.toSql(), c.diskon.nilai.toSql(), c.diskon.abcNominal.toSql(),
                          c.diskon.abc, c.disktotal.toSql()}),
             (QStringList{"250", "100", "250", "10+0+0", "600"}));
    QCOMPARE(f.Total(), TDecimal(6650));
    // The entry discount's percent follows a price changed after the dialog:
    // 10 % of 20 000, not of 15 000.
    step(QStringLiteral("scan 8994"));
    give("10", "0", "0");
    QTest::keyClick(f.edtQty, Qt::Key_D, Qt::AltModifier);
    step(QStringLiteral("price 20000"));
    step(QStringLiteral("add"));
    QCOMPARE(basket().value(2), QStringLiteral("3 D 1 Pcs 20000 18000 -"));
    SetModalRunner([](QDialog *dialog) { return int(dialog->result()); });
}

// With KALVONTE_SHOT set to a file name: the screen with five lines, one
// discounted and one bonus, at 1366 x 768.
void TestPenjualanPOS::screenshot()
{
    const QString file = qEnvironmentVariable("KALVONTE_SHOT");
    if (file.isEmpty())
        QSKIP("KALVONTE_SHOT not set");
    ImagesPath = QStringLiteral(KALVONTE_SOURCE_IMAGES "/");
    m_form = std::make_unique<TfrmPenjualanPOS>();
    m_form->Reset();
    QVERIFY(m_form->Buka());
    m_form->resize(1366, 768);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    for (const char *s : {"scan 8991", "scan 8991", "scan 8992", "scan 8993", "type D", "bonus 1", "add", "scan 8995"})
        step(QString::fromLatin1(s));
    TDiskonBaris d = HitungDiskonBaris(2500, 10, 0, {5, 0, 0});
    SetDiskonBarisKeranjang(QStringLiteral("C"), d, m_arDB->FDBCon);
    m_form->RefreshKeranjang();
    QVERIFY(m_form->grab().save(file));
    // The type-ahead list a second after typing.
    m_form->edtKode->setFocus();
    QTest::keyClicks(m_form->edtKode, QStringLiteral("899"));
    QTRY_VERIFY_WITH_TIMEOUT(m_form->dbg1->isVisible(), 3000);
    QVERIFY(m_form->grab().save(QString(file).replace(QLatin1String(".png"), QLatin1String("-daftar.png"))));
    // An item waiting in the entry row, with its price.
    step(QStringLiteral("type B"));
    QVERIFY(m_form->grab().save(QString(file).replace(QLatin1String(".png"), QLatin1String("-entri.png"))));
}

void TestPenjualanPOS::closingAsksAboutAnUnpaidBasket_data()
{
    QTest::addColumn<QString>("scanned");   // barcodes scanned into the basket
    QTest::addColumn<int>("answer");        // to the close question; -1: none expected
    QTest::addColumn<bool>("stays");

    QTest::newRow("empty basket") << "" << -1 << false;
    QTest::newRow("Cancel keeps the basket") << "8991 8993" << int(chCancel) << true;
    QTest::newRow("No empties it") << "8991" << int(chNo) << false;
    // Yes goes to the payment; cancelled there, the sale goes on.
    QTest::newRow("Yes, payment cancelled") << "8991 8993" << int(chYes) << true;
}

// Esc from the code field with an unpaid basket asks; Yes is the payment,
// No lets the basket go, Cancel goes on with the sale.
void TestPenjualanPOS::closingAsksAboutAnUnpaidBasket()
{
    QFETCH(QString, scanned);
    QFETCH(int, answer);
    QFETCH(bool, stays);
    QVERIFY(openScreen());
    TfrmPenjualanPOS &f = *m_form;
    for (const QString &code : scanned.split(u' ', Qt::SkipEmptyParts)) {
        QTest::keyClicks(f.edtKode, code);
        QTest::keyClick(f.edtKode, Qt::Key_Return);
    }
    const QStringList lines = basket();
    QCOMPARE(lines.size(), scanned.split(u' ', Qt::SkipEmptyParts).size());
    QCOMPARE(QApplication::focusWidget(), f.edtKode);
    QStringList offered;
    SetModalRunner([&](QDialog *dialog) {
        offered << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
    m_prompter->clear();
    if (answer >= 0)
        m_prompter->answerChoice(NChoice(answer));
    QTest::keyClick(f.edtKode, Qt::Key_Escape);
    SetModalRunner([](QDialog *dialog) { return int(dialog->result()); });

    QCOMPARE(m_prompter->texts(), answer >= 0 ? QStringList{"Simpan perubahan data?"} : QStringList{});
    QCOMPARE(offered, answer == chYes ? QStringList{"TfrmPembayaranKasir"} : QStringList{});
    QCOMPARE(f.isVisible(), stays);
    if (stays)
        QCOMPARE(basket(), lines);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("0"));
}

QTEST_MAIN(TestPenjualanPOS)
#include "tst_penjualanpos.moc"
