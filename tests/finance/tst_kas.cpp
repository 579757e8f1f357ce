/*
 * Drives the cash-flow list form with keys and mouse against two scratch databases, one for retail
 * and one for accounting. It checks typed entries, save validation, footer totals, the storage
 * filter, the cash-item picker dialog, and refusing a posted entry until it is unposted.
 * initTestCase opens both databases and connects the accounting connection once. init reseeds the
 * cash tables, settings, bank, items and rights before every test. Each test calls open() to build
 * a fresh form, and cleanup destroys it. A RecordingPrompter captures each message text and its
 * focused widget, and its answer(true) is set before actions that ask for confirmation.
 */
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "DataForm.h"
#include "HakAkses.h"
#include "ArusKas.h"
#include "DatabaseAkuntansi.h"
#include "Jurnal.h"
#include "ItemTransaksiUnit.h"
#include "KasUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The cash book at the keyboard: an entry typed and saved, the footer's sums
// over the range and the storage filter, a posted entry refused until it is
// unposted from the list.
class TestKas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void entryTypedAndListed();
    void itemSavedInThePickerIsListed_data();
    void itemSavedInThePickerIsListed();
    void postedEntryRefusedThenUnposted();

private:
    // con() reaches the retail database and ak() the accounting database connected in
    // initTestCase; posting writes journals through ak().
    TArConnection *con() const { return m_arDB->FDBCon; }
    TArConnection *ak() const { return m_arDB->FAkCon; }
    // Reads one value from the retail database as text, so the checks below compare strings such
    // as "1" or "200.0000;2".
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    // The list shown on this month at the size of a small screen.
    void open();

    ScratchDatabase m_db;
    // Separate accounting database holding ak_jurnal, so unposting can be checked by counting its
    // rows.
    ScratchDatabase m_akun{QStringLiteral("kt_test_finance_kas_ak")};
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TfrmKas> m_list;
};

void TestKas::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    SCRATCH_OPEN(m_akun);
    // Builds the accounting tables in the empty scratch database before the accounting connection
    // is opened on it.
    BuatDatabaseAkuntansi(m_akun.db(), true);
    QVERIFY(m_arDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                              ScratchDatabase::password(), m_akun.name(), ak()));
    InitTempNomor(con());
    // User 1 matches CurrentUser.iduser set in init, which is why saved entries carry iduser 1.
    m_db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (1, 'Administrator')"));
    m_db.exec(QStringLiteral("INSERT INTO user (iduser, uname, nama, idlevel) VALUES (1, 'admin', 'Admin', 1)"));
}

void TestKas::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    // Clears what earlier tests wrote so every test starts with the same bank, items and no cash
    // entries.
    for (const char *t : {"aruskas", "bank", "itemtransaksi", "settingakun"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_akun.exec(QStringLiteral("DELETE FROM ak_jurnal"));
    // settingakun was emptied above, so it is refilled first, and then setting 1 gets its account
    // code.
    InitSettingAkun(con());
    m_db.exec(QStringLiteral("UPDATE settingakun SET kodeakun='1-1000' WHERE idsetting=1"));
    m_db.exec(QStringLiteral("INSERT INTO bank (idbank,namabank,norekening,kodeakun) VALUES "
                             "(1,'Bank Jaya','001-22','1-1100')"));
    // Item 1 is an in item and item 2 an out item; the tests refer to them by these ids and names.
    m_db.exec(QStringLiteral("INSERT INTO itemtransaksi (iditemtransaksi,nama,kodeakun,jenistransaksi) VALUES "
                             "(1,'Setoran modal','3-1000','Masuk'),(2,'Listrik','5-1400','Keluar')"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    // The rights of menu 43 sit at index 42; all five bits are set, so no action of the form is
    // refused by rights.
    CurrentUser.hakakses[43 - 1] = 1 | 2 | 4 | 8 | 16;
    TFormServices services;
    // Routes the form's permission checks through CheckHakAkses, with CurrentUser set just above.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
}

void TestKas::cleanup()
{
    // Each test builds its own form through open(), so both are dropped here and init makes a new
    // prompter.
    m_list.reset();
    m_prompter.reset();
}

void TestKas::open()
{
    m_list = std::make_unique<TfrmKas>();
    m_list->SetOptionOpen(true);
    m_list->resize(1366, 768);
    m_list->show();
    // Keystrokes from PressKey go to the focused widget, so the form must be the active window
    // before typing.
    QApplication::setActiveWindow(m_list.get());
    QVERIFY(QTest::qWaitForWindowActive(m_list.get()));
    // Entries are dated today, so this month's range shows every seeded or typed entry.
    m_list->StepPeriod(psThisMonth);
    QVERIFY(m_list->qryDaftar->isActive());
}

void TestKas::entryTypedAndListed()
{
    // Money in at the bank, stored before.
    TArusKas bank;
    bank.tanggal = QDateTime(QDate::currentDate(), QTime(8, 0));
    bank.nominal = TDecimal(500000);
    bank.keterangan = QStringLiteral("Setoran modal");
    bank.iditemtransaksi = 1;
    bank.idbank = 1;
    // Saved directly as user 1, so the list already holds one row when it opens.
    SimpanArusKas(bank, 1, con());
    open();
    QCOMPARE(m_list->qryDaftar->recordCount(), 1);

    // Money out of the cash box, typed: Ins, then the pane's fields.
    QVERIFY(PressKey(Qt::Key_Insert));
    // Insert starts a new entry with the cursor in the document-number field.
    QCOMPARE(QApplication::focusWidget(), m_list->edtNoBukti);
    QVERIFY(TypeKeys(QStringLiteral("KW-7")));
    QVERIFY(ChooseInCombo(m_list->cbJenis, QStringLiteral("Keluar")));
    // Choosing Keluar swaps the amount field: only the out field shows, and its label follows.
    QVERIFY(m_list->edtKeluar->isVisible() && !m_list->edtMasuk->isVisible());
    QCOMPARE(m_list->lblNominal->text(), QStringLiteral("Keluar"));

    // Each check stops the save with its own warning on its own field.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Nominal harus diisi"));
    QCOMPARE(m_prompter->focused(), m_list->edtKeluar);
    QVERIFY(TypeInto(m_list->edtKeluar, QStringLiteral("750")));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Keterangan harus diisi"));
    QVERIFY(TypeInto(m_list->edtKeterangan, QStringLiteral("Bayar listrik")));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("ItemTransaksi harus diisi"));
    QCOMPARE(m_prompter->focused(), m_list->cbItem);
    // Three refused saves wrote nothing; only the bank entry stored earlier is in the table.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM aruskas")), QStringLiteral("1"));
    QVERIFY(ChooseInCombo(m_list->cbItem, QStringLiteral("Listrik")));
    // A new out entry defaults to the cash box as its storage.
    QCOMPARE(m_list->cbPenyimpan->currentText(), QStringLiteral("Cash/Brangkas (-)"));
    // A bank made meanwhile in "Data Bank" is offered to the next entry.
    m_db.exec(QStringLiteral("INSERT INTO bank (idbank,namabank,norekening) VALUES (2,'Bank Baru','77-1')"));
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
    // Lets the form finish its post-save step, after which it has already begun the next entry.
    QCoreApplication::processEvents();
    QCOMPARE(m_list->qryDaftar->state(), TArDataset::dsInsert);
    QVERIFY(TypeInto(m_list->edtNoBukti, QStringLiteral("TRF-1")));
    QVERIFY(TypeInto(m_list->edtMasuk, QStringLiteral("200")));
    QVERIFY(TypeInto(m_list->edtKeterangan, QStringLiteral("Setor ke bank")));
    // The list's type-ahead starts a new search only after a pause.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QVERIFY(ChooseInCombo(m_list->cbItem, QStringLiteral("Listrik")));
    QVERIFY(ChooseInCombo(m_list->cbPenyimpan, QStringLiteral("Bank Baru (77-1)")));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
    QCoreApplication::processEvents();
    // masuk+0 shows four decimals, so 200 reads "200.0000"; idbank 2 proves the newly added bank
    // was taken.
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(';',masuk+0,idbank) FROM aruskas WHERE nobukti='TRF-1'")),
             QStringLiteral("200.0000;2"));

    // The cash-box entry is stored with idbank 0, in 0 and out 750, item 2 and user 1.
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(';',nobukti,keterangan,masuk+0,keluar+0,iditemtransaksi,idbank,"
                                  "iduser) FROM aruskas WHERE idbank=0")),
             QStringLiteral("KW-7;Bayar listrik;0.0000;750.0000;2;0;1"));
    // A fresh entry has started, dated today, and the list holds both.
    QCOMPARE(m_list->qryDaftar->state(), TArDataset::dsInsert);
    QCOMPARE(m_list->qryDaftar->value(u"tanggal").toDate(), QDate::currentDate());
    SaveShot(m_list.get(), QStringLiteral("arus-kas.png"));
    PressKey(Qt::Key_Escape);
    // Escape drops the empty new entry, leaving the bank entry of 500000, the cash entry of 750
    // and the bank entry of 200.
    QCOMPARE(m_list->qryDaftar->recordCount(), 3);
    QCOMPARE(m_list->dbgDaftar->footerText(m_list->dbgDaftar->columnOfField(QStringLiteral("penyimpan"))),
             QStringLiteral("Total"));
    // In sums 500000 and 200 to 500200, shown with a dot as the thousands separator; out sums only
    // 750.
    QCOMPARE(m_list->dbgDaftar->footerText(m_list->dbgDaftar->columnOfField(QStringLiteral("masuk"))),
             QStringLiteral("500.200"));
    QCOMPARE(m_list->dbgDaftar->footerText(m_list->dbgDaftar->columnOfField(QStringLiteral("keluar"))),
             QStringLiteral("750"));

    // The cash box alone, then all again.
    QVERIFY(ChooseInCombo(m_list->cbPenyimpanFilter, QStringLiteral("Cash/Brangkas (-)")));
    // Picking one storage in the filter clears "all", and only the cash entry stays.
    QVERIFY(!m_list->chkSemua->isChecked());
    QCOMPARE(m_list->qryDaftar->recordCount(), 1);
    QCOMPARE(m_list->qryDaftar->asString(u"penyimpan"), QStringLiteral("Cash/Brangkas"));
    QVERIFY(m_list->chkSemua->isVisible());
    // The click lands at x=6, near the left edge where the box itself is drawn, rather than at the
    // widget's centre.
    QTest::mouseClick(m_list->chkSemua, Qt::LeftButton, {}, QPoint(6, m_list->chkSemua->height() / 2));
    QVERIFY(m_list->chkSemua->isChecked());
    QCOMPARE(m_list->qryDaftar->recordCount(), 3);

    // Entries of last month are out of this month's range.
    m_list->StepPeriod(psPrevMonth);
    // Every entry is dated today, so stepping back a month leaves the list empty.
    QCOMPARE(m_list->qryDaftar->recordCount(), 0);
}

// The first cash item, made with Insert and Ctrl+S in the picker, is listed
// there at once, and Ctrl+Enter takes it into the entry.
void TestKas::itemSavedInThePickerIsListed_data()
{
    // Each row gives the entry's kind, the kind typed for the new item (if any), and the kind the
    // item ends up stored and listed under.
    QTest::addColumn<QString>("entry");   // the entry's kind
    QTest::addColumn<QString>("item");    // typed into the new item's kind; empty: left as it opened
    QTest::addColumn<QString>("shown");   // the picker's kind after the save
    QTest::newRow("in, new item") << "Masuk" << "" << "Masuk";
    QTest::newRow("out: opens on Keluar") << "Keluar" << "" << "Keluar";
    QTest::newRow("out, item typed as Keluar") << "Keluar" << "Keluar" << "Keluar";
    QTest::newRow("out, item made Masuk: the list follows it") << "Keluar" << "Masuk" << "Masuk";
}

// The cash-item picker of an entry opens on the entry's kind; an item made
// in it (Insert, name, Enter, kind, Ctrl+S) is listed at once and chosen.
void TestKas::itemSavedInThePickerIsListed()
{
    QFETCH(QString, entry);
    QFETCH(QString, item);
    QFETCH(QString, shown);
    // With item 1 gone, only "Listrik" (out) remains; an in list then holds just the new item, and
    // an out list holds two.
    m_db.exec(QStringLiteral("DELETE FROM itemtransaksi WHERE iditemtransaksi=1"));
    open();
    QVERIFY(PressKey(Qt::Key_Insert));
    QVERIFY(ChooseInCombo(m_list->cbJenis, entry));
    QString opened;
    QString after;
    int listed = -1;
    QString footer;
    QString current;
    // The form's modal dialogs are passed to this lambda, which drives them and returns their
    // result code.
    SetModalRunner([&](QDialog *dialog) -> int {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        auto *picker = qobject_cast<TfrmItemTransaksi *>(dialog);
        // Only the item picker is driven; any other dialog is rejected below.
        if (picker && QTest::qWaitForWindowActive(dialog)) {
            opened = picker->cbJenisTransaksi->currentText();
            PressKey(Qt::Key_Insert);
            TypeKeys(QStringLiteral("Gaji karyawan"));
            // Enter moves from the name to the kind field, so an empty item leaves the kind the
            // picker opened on.
            if (!item.isEmpty()) {
                PressEnter();
                TypeKeys(item);
            }
            PressKey(Qt::Key_S, Qt::ControlModifier);
            QCoreApplication::processEvents();
            after = picker->cbJenisTransaksi->currentText();
            listed = picker->qryDaftar->recordCount();
            footer = picker->dbgDaftar->footerSimpleText();
            current = picker->qryDaftar->asString(u"nama");
            // One screenshot is taken, from the plain out case only.
            if (item.isEmpty() && entry == QLatin1String("Keluar"))
                SaveShot(dialog, QStringLiteral("item-transaksi-pilih.png"));
            picker->dbgDaftar->setFocus();
            // Ctrl+Return on the grid takes the current item into the entry.
            QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
        }
        // A dialog still open here, for example a picker that never became active, is rejected so
        // the click below returns.
        if (dialog->isVisible())
            dialog->reject();
        QApplication::setActiveWindow(m_list.get());
        return dialog->result();
    });
    QTest::mouseClick(m_list->btnCariItem, Qt::LeftButton);
    // Clears the runner so dialogs in later tests run normally.
    SetModalRunner({});
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'|')));
    QCOMPARE(opened, entry);
    QCOMPARE(value(QStringLiteral("SELECT jenistransaksi FROM itemtransaksi WHERE nama='Gaji karyawan'")), shown);
    QCOMPARE(after, shown);
    // The fixture's "Listrik" is an out item: listed beside the new one.
    const int ofKind = shown == QLatin1String("Keluar") ? 2 : 1;
    QCOMPARE(listed, ofKind);
    QCOMPARE(footer, QStringLiteral("%1 data").arg(ofKind));
    QCOMPARE(current, QStringLiteral("Gaji karyawan"));
    QCOMPARE(m_list->cbItem->currentText(), QStringLiteral("Gaji karyawan"));
}

void TestKas::postedEntryRefusedThenUnposted()
{
    TArusKas e;
    e.tanggal = QDateTime(QDate::currentDate(), QTime(9, 0));
    // An out entry of 750 with no bank set, using out item 2.
    e.masuk = false;
    e.nominal = TDecimal(750);
    e.keterangan = QStringLiteral("Bayar listrik");
    e.iditemtransaksi = 2;
    const QString nomor = SimpanArusKas(e, 1, con());
    // Posting writes a journal to the accounting database and fills the entry's nojurnal.
    QCOMPARE(PostingDokumen(sjArusKas, nomor, con(), ak()), hpDiposting);
    // Kept to show that unposting removes the journal but leaves this number on the entry.
    const QString nojurnal = value(QStringLiteral("SELECT nojurnal FROM aruskas"));
    open();
    // Selects the only entry in the list before editing it.
    ClickCell(m_list->dbgDaftar, 0, 1);

    // Changed: refused on saving, nothing written.
    QVERIFY(PressKey(Qt::Key_F2));
    QVERIFY(TypeInto(m_list->edtKeterangan, QStringLiteral("Lain")));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->lastText(), PesanArusKasDiposting);
    QCOMPARE(value(QStringLiteral("SELECT keterangan FROM aruskas")), QStringLiteral("Bayar listrik"));
    PressKey(Qt::Key_Escape);
    // Escape alone may leave the row in edit state, so it is cancelled explicitly before the
    // delete step.
    m_list->qryDaftar->cancel();

    // Deleted: refused too.
    m_prompter->clear();
    // Confirmation is answered yes, so the refusal comes from the posted check and not from a
    // declined question.
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(m_prompter->lastText(), PesanArusKasDiposting);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM aruskas")), QStringLiteral("1"));

    // Unposted from the list: journal gone, number kept.
    m_prompter->clear();
    m_prompter->answer(true);
    QTest::mouseClick(m_list->btnUnposting, Qt::LeftButton);
    QCOMPARE(m_prompter->texts().last(), QStringLiteral("Unposting berhasil"));
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',posted,nojurnal) FROM aruskas")),
             QStringLiteral("0,") + nojurnal);
    QCOMPARE(SqlValue(m_akun.db(), QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("0"));

    // Now it may be deleted.
    m_prompter->clear();
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    // Only the delete confirmation appears this time, with no posted warning, and the row is
    // removed.
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Yakin ingin menghapus data?")});
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM aruskas")), QStringLiteral("0"));
}

QTEST_MAIN(TestKas)
#include "tst_kas.moc"
