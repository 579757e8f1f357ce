/*
 * Drives the finance windows through simulated keys and clicks. It works against a scratch retail
 * database and a scratch accounting database, and writes settings to a temporary folder. Before
 * each test, init wipes the payments, account roles, banks, cash items and journals, reseeds
 * twelve roles, one bank and one item, and grants full rights on menus 36 and 37. A fresh
 * RecordingPrompter records the messages for comparison, and answer() sets its reply to questions.
 * Tests needing accounting call saveAccountingSetting, and often disconnect afterwards so that the
 * window under test must reconnect from the saved section. Modal dialogs can be taken over with
 * SetModalRunner, and a test that sets one clears it before it ends.
 */
#include "AkunUnit.h"
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "DataBeliUnit.h"
#include "DataJurnalPendingUnit.h"
#include "DatabaseAkuntansi.h"
#include "HakAkses.h"
#include "Jurnal.h"
#include "JurnalSettingUnit.h"
#include "KoneksiAkuntansi.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SettingDBAkuntansiForm.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QGroupBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The finance windows at the keyboard: the pending-journal list posting one
// document and all of them, the journal settings, the accounting connection
// dialog and the reconnect loop.
class TestFinanceWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pendingListPostsOneAndAll();
    void allUnpostedHidesTheRange();
    void pendingListNamesWhatItMissesAndPosted();
    void journalSettingsSaveTypedAndPickedAccounts();
    void accountPickerAddsAnAccount();
    void connectionDialogSavesOnlyAfterATest();
    void connectionDialogStartsFromItsOwnSection();
    void reconnectLoopAsksAndCanBeDeclined();
    void purchaseListUnpostsWithItsJournal();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    TArConnection *ak() const { return m_arDB->FAkCon; }
    // Runs one query on the retail database through SqlValue and returns its single value as text.
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    // Points the accounting connection at the scratch database and keeps
    // that in setting.ini, as a saved dialog does.
    void saveAccountingSetting() const;
    // Looks up the action in the list's pmSumber menu whose text equals caption exactly, or
    // returns nullptr. Triggering it chooses which kind of document the list shows.
    QAction *sourceItem(TfrmDataJurnalPending &list, const QString &caption) const;

    ScratchDatabase m_db;
    ScratchDatabase m_akun{QStringLiteral("kt_test_finance_windows_ak")};
    std::unique_ptr<TArDB> m_arDB;
    // Recreated in every init, so each test compares only its own messages.
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Holds the settings file for the whole run, so SaveConnection never writes outside this
    // temporary folder.
    QTemporaryDir m_folder;
};

void TestFinanceWindows::initTestCase()
{
    // Unlike the cash-book test, nothing connects to the accounting database here. Tests connect
    // on demand through saveAccountingSetting or the windows themselves.
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    SCRATCH_OPEN(m_akun);
    BuatDatabaseAkuntansi(m_akun.db(), true);
    m_arDB->SetSettingsFolder(m_folder.path());
    // Foreign key checks are off for this session, so the deletes and the seeded rows on m_db are
    // not held back by references between tables.
    m_db.exec(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS=0"));
}

void TestFinanceWindows::saveAccountingSetting() const
{
    QVERIFY(m_arDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                              ScratchDatabase::password(), m_akun.name(), ak()));
    // Stored under the section databaseakuntansi. LoadConnection reads the same section back in
    // connectionDialogSavesOnlyAfterATest.
    m_arDB->SaveConnection(QString(), QStringLiteral("databaseakuntansi"), ak());
}

void TestFinanceWindows::init()
{
    // If initTestCase failed, m_arDB is empty and every later call through it would dereference
    // null.
    if (!m_arDB)
        return;
    // Removing the settings file means each test starts with no saved accounting connection unless
    // it saves one itself.
    QFile::remove(m_arDB->SettingsFile());
    ak()->disconnect();
    for (const char *t : {"pembayaran_terbayar", "pembayaran", "settingakun", "bank", "itemtransaksi"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_akun.exec(QStringLiteral("DELETE FROM ak_jurnal"));
    // seq_1_to_12 yields 1 to 12, and ELT picks the nth code. So role 1 gets 1-1000, role 7 gets
    // 2-1000 and role 12 gets 5-1300. The names start as "Peran n" and are replaced when the list
    // window is shown.
    m_db.exec(QStringLiteral(
        "INSERT INTO settingakun (idsetting,nama,kodeakun) SELECT seq, CONCAT('Peran ',seq), "
        "ELT(seq,'1-1000','1-1300','3-1000','1-1200','4-1000','5-1000','2-1000','4-1100','5-1100','5-1200',"
        "'4-1200','5-1300') FROM seq_1_to_12"));
    m_db.exec(QStringLiteral("INSERT INTO bank (idbank,namabank,kodeakun) VALUES (1,'Bank Jaya','1-1100')"));
    // The item's account is blank, so journalSettingsSaveTypedAndPickedAccounts has a cell to fill
    // with F4.
    m_db.exec(QStringLiteral("INSERT INTO itemtransaksi (iditemtransaksi,nama,kodeakun,jenistransaksi) VALUES "
                             "(1,'Listrik','','Keluar')"));
    // Mode 1 is the mode with accounting; reconnectLoopAsksAndCanBeDeclined shows that mode 0 asks
    // nothing.
    AppMode = 1;
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    // The rights array is indexed from 0, hence menu - 1. The value 1|2|4|8|16 is 31, every bit.
    // accountPickerAddsAnAccount later lowers menu 37 to 1 to take away the add right.
    for (int menu : {36, 37})
        CurrentUser.hakakses[menu - 1] = 1 | 2 | 4 | 8 | 16;
    TFormServices services;
    // Routes the forms' rights checks to the global CheckHakAkses, which reads the CurrentUser set
    // just above.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestFinanceWindows::cleanup()
{
    // Resets the prompter, the reconnect dialog hook and the mode, so a failed test leaves none of
    // them behind for the next one.
    m_prompter.reset();
    SetDialogKoneksiAkuntansi({});
    AppMode = 0;
}

QAction *TestFinanceWindows::sourceItem(TfrmDataJurnalPending &list, const QString &caption) const
{
    for (QAction *a : list.pmSumber->actions()) {
        if (a->text() == caption)
            return a;
    }
    return nullptr;
}

void TestFinanceWindows::pendingListPostsOneAndAll()
{
    saveAccountingSetting();
    ak()->disconnect();
    // PH1 paid in two ways, PH2 at once, PH3 with rows cancelling out.
    m_db.exec(QStringLiteral("INSERT INTO pembayaran (idpembayaran,tanggal,idsupplier,noreferensi,posting,posting_ak) "
                             "VALUES ('PH1','2026-03-05',1,'BG-1',1,0),('PH2','2026-03-06',1,'TR-2',1,0),"
                             "('PH3','2026-03-07',1,'TR-3',1,0)"));
    // PH1 totals 3000 + 2000 = 5000, PH2 totals 1000, and PH3 totals 100 - 100 = 0, which is the
    // zero-valued payment the posting refuses.
    m_db.exec(QStringLiteral("INSERT INTO pembayaran_terbayar (idpembayaran,nourut,saldo,metodebayar) VALUES "
                             "('PH1',1,3000,'Cash'),('PH1',2,2000,'Transfer'),('PH2',1,1000,'Cash'),"
                             "('PH3',1,100,'Cash'),('PH3',2,-100,'Cash')"));

    TfrmDataJurnalPending list;
    // At this size the grid and buttons are on screen for the clicks and the screenshot.
    list.resize(1366, 768);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Shown: the saved accounting connection came up and the roles were named.
    QVERIFY(ak()->isConnected());
    // Showing the list renamed role 7 from "Peran 7" to the payable role's name.
    QCOMPARE(value(QStringLiteral("SELECT nama FROM settingakun WHERE idsetting=7")),
             NamaSettingAkun(saHutang));
    QVERIFY(m_prompter->texts().isEmpty());

    QAction *payments = sourceItem(list, QStringLiteral("Pembayaran Hutang Dagang"));
    QVERIFY(payments && payments->isVisible());
    payments->trigger();
    QVERIFY(TypeDate(list.dtp1, QDate(2026, 3, 1)));
    QVERIFY(TypeDate(list.dtp2, QDate(2026, 3, 31)));
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    // All three payments fall in March 2026 and are unposted, so each one is listed.
    QCOMPARE(list.qryDaftar->recordCount(), 3);
    QVERIFY(list.qryDaftar->locate(QStringLiteral("id"), QStringLiteral("PH1")));
    QCOMPARE(list.qryDaftar->asDecimal(u"nominal"), TDecimal(5000));
    SaveShot(&list, QStringLiteral("jurnal-pending.png"));

    // One document: the grid's row, then Ctrl+F5.
    ClickCell(list.dbgDaftar, 0, 1);
    const QString first = list.qryDaftar->asString(u"id");
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data berhasil diposting")});
    QCOMPARE(value(QStringLiteral("SELECT posting_ak FROM pembayaran WHERE idpembayaran='%1'").arg(first)),
             QStringLiteral("1"));
    // A posted payment leaves the list, leaving 2.
    QCOMPARE(list.qryDaftar->recordCount(), 2);

    // The zero one alone: its warning and no success, then the list
    // refreshes (a payment saved meanwhile elsewhere appears).
    m_prompter->clear();
    int nol = -1;
    // PH3 is looked up by id, so the test does not depend on the grid's order.
    for (int r = 0; r < list.qryDaftar->recordCount(); ++r) {
        if (list.qryDaftar->value(r, list.qryDaftar->fieldIndex(u"id")).toString() == u"PH3")
            nol = r;
    }
    QVERIFY(nol >= 0);
    ClickCell(list.dbgDaftar, nol, 1);
    QCOMPARE(list.qryDaftar->asString(u"id"), QStringLiteral("PH3"));
    // PH4 is added after the last filter. It can appear only if the list reloads after the zero
    // warning, which gives the remaining 2 plus PH4, or 3.
    m_db.exec(QStringLiteral("INSERT INTO pembayaran (idpembayaran,tanggal,idsupplier,noreferensi,posting,posting_ak) "
                             "VALUES ('PH4','2026-03-08',1,'TR-4',1,0)"));
    m_db.exec(QStringLiteral("INSERT INTO pembayaran_terbayar (idpembayaran,nourut,saldo,metodebayar) VALUES "
                             "('PH4',1,700,'Cash')"));
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Pembayaran hutang bernilai 0")});
    QCOMPARE(list.qryDaftar->recordCount(), 3);

    // All the rest: the zero one warns, the others are posted.
    m_prompter->clear();
    QVERIFY(list.dbgDaftar->hasFocus() || list.dbgDaftar->isAncestorOf(QApplication::focusWidget()));
    // Ctrl+Shift+F5 posts every listed row. PH3 warns first, and the summary counts the 2 posted
    // and the 1 zero row.
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(m_prompter->texts(),
             (QStringList{QStringLiteral("Pembayaran hutang bernilai 0"),
                          QStringLiteral("Posting SEMUA data selesai.\r\n2 data berhasil diposting\r\n"
                                         "1 data bernilai 0 tidak diposting.")}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT(idpembayaran,' ',posting_ak) FROM pembayaran "
                                               "ORDER BY idpembayaran")),
             (QStringList{QStringLiteral("PH1 1"), QStringLiteral("PH2 1"), QStringLiteral("PH3 0"),
                          QStringLiteral("PH4 1")}));
    // Three journals: the one posted alone and the two from the run.
    QCOMPARE(SqlValue(m_akun.db(), QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("3"));
    // Only the zero-valued PH3 is left unposted.
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QVERIFY(list.pbProses->isHidden());
    list.close();
    // Closing the list drops the accounting connection it brought up when shown.
    QVERIFY(!ak()->isConnected());
}

void TestFinanceWindows::allUnpostedHidesTheRange()
{
    saveAccountingSetting();
    // PH8 is dated January 2025, outside the March 2026 period, and PH9 is inside it, so the date
    // filter shows 1 and "all unposted" shows 2.
    m_db.exec(QStringLiteral("INSERT INTO pembayaran (idpembayaran,tanggal,idsupplier,noreferensi,posting,posting_ak) "
                             "VALUES ('PH8','2025-01-05',1,'A',1,0),('PH9','2026-03-05',1,'B',1,0)"));
    m_db.exec(QStringLiteral("INSERT INTO pembayaran_terbayar (idpembayaran,nourut,saldo,metodebayar) VALUES "
                             "('PH8',1,700,'Cash'),('PH9',1,900,'Cash')"));
    TfrmDataJurnalPending list;
    list.resize(1366, 768);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    sourceItem(list, QStringLiteral("Pembayaran Hutang Dagang"))->trigger();
    list.SetPeriod({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    // Clicked 6 pixels from the left edge, over the radio's indicator.
    QTest::mouseClick(list.rbSemuaBelum, Qt::LeftButton, {}, QPoint(6, list.rbSemuaBelum->height() / 2));
    QVERIFY(list.rbSemuaBelum->isChecked());
    // With "all unposted" the date range no longer applies, and its panel is hidden.
    QVERIFY(list.pnlOptTanggal->isHidden());
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    SaveShot(&list, QStringLiteral("jurnal-pending-semua.png"));
    // "Already posted" brings the range back, and none of the payments is posted.
    QTest::mouseClick(list.rbSudah, Qt::LeftButton, {}, QPoint(6, list.rbSudah->height() / 2));
    QVERIFY(list.pnlOptTanggal->isVisible());
    QCOMPARE(list.qryDaftar->recordCount(), 0);
}

// Purchases without the supplier's number (made from an arrival) are listed
// by their own; a role without account is named; a run ends with what it posted.
void TestFinanceWindows::pendingListNamesWhatItMissesAndPosted()
{
    saveAccountingSetting();
    ak()->disconnect();
    m_db.exec(QStringLiteral("DELETE FROM beli"));
    // The first purchase has no nonota and must be listed by its nofaktur. The second is listed by
    // INV-77.
    m_db.exec(QStringLiteral(
        "INSERT INTO beli (nofaktur,nonota,tanggal,jatuhtempo,idsupplier,idtermin,subtotal,disknominal,disknilai,"
        "diskabcnominal,pajaknominal,biayaangkut,posting,memo) VALUES "
        "('PST.BL202600000001',NULL,'2026-03-05','2026-03-05',1,1,12000,0,0,0,0,0,1,'input dari order supplier'),"
        "('PST.BL202600000002','INV-77','2026-03-06','2026-03-20',1,2,30000,0,0,0,0,0,1,NULL)"));
    // Role 12 loses its account, so the run below must stop before posting anything and name that
    // role.
    m_db.exec(QStringLiteral("UPDATE settingakun SET kodeakun='' WHERE idsetting=12"));
    TfrmDataJurnalPending list;
    list.resize(1366, 768);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    sourceItem(list, QStringLiteral("Pembelian"))->trigger();
    QVERIFY(TypeDate(list.dtp1, QDate(2026, 3, 1)));
    QVERIFY(TypeDate(list.dtp2, QDate(2026, 3, 31)));
    QTest::mouseClick(list.btnFilter, Qt::LeftButton);
    QStringList nomor;
    for (int r = 0; r < list.qryDaftar->recordCount(); ++r)
        nomor << list.qryDaftar->value(r, list.qryDaftar->fieldIndex(u"nomor")).toString();
    nomor.sort();
    QCOMPARE(nomor, (QStringList{"INV-77", "PST.BL202600000001"}));
    SaveShot(&list, QStringLiteral("jurnal-pending-pembelian.png"));

    ClickCell(list.dbgDaftar, 0, 1);
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier));
    // The message names the settings page and the role without an account. The zero sum after it
    // shows that no purchase was posted.
    QCOMPARE(m_prompter->texts(),
             QStringList{QStringLiteral("Setting akun belum diisi\r\nJurnal Setting, halaman Akun Aplikasi: "
                                        "\"Biaya Angkut Pembelian (akun biaya)\" belum diberi akun.")});
    QCOMPARE(value(QStringLiteral("SELECT SUM(posting_ak) FROM beli")), QStringLiteral("0"));

    // With the account restored, the same run posts both purchases and empties the list.
    m_db.exec(QStringLiteral("UPDATE settingakun SET kodeakun='5-1300' WHERE idsetting=12"));
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(m_prompter->texts(),
             QStringList{QStringLiteral("Posting SEMUA data selesai.\r\n2 data berhasil diposting.")});
    QCOMPARE(value(QStringLiteral("SELECT SUM(posting_ak) FROM beli")), QStringLiteral("2"));
    QCOMPARE(list.qryDaftar->recordCount(), 0);
}

void TestFinanceWindows::journalSettingsSaveTypedAndPickedAccounts()
{
    // A database from before the twelfth role shows it too.
    m_db.exec(QStringLiteral("DELETE FROM settingakun WHERE idsetting=12"));
    TfrmJurnalSetting dialog;
    QString asked;
    // The stub records the keyword it is given and always returns 5-1400, so no chart is needed
    // for this step.
    dialog.PilihAkun = [&](const QString &keyword) {
        asked = keyword;
        return TDataAkun{QStringLiteral("5-1400"), QStringLiteral("Biaya operasional"), {}, {}};
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.grdPeran->rowCount(), 12);
    QCOMPARE(dialog.grdPeran->item(11, 0)->text(), QStringLiteral("Biaya Angkut Pembelian (akun biaya)"));
    // A code typed over the cash role's.
    QVERIFY(TypeCell(dialog.grdPeran, 0, 1, QStringLiteral("1-1100")));
    // The cash item's account picked with F4.
    QVERIFY(ClickTab(dialog.pgSetting, dialog.grdItem));
    ClickCell(dialog.grdItem, 0, 1);
    QVERIFY(PressKey(Qt::Key_F4));
    // The item's cell was blank, so F4 passes an empty keyword.
    QCOMPARE(asked, QString());
    QCOMPARE(dialog.grdItem->item(0, 1)->text(), QStringLiteral("5-1400"));
    // The bank's account from the chart, through the account picker.
    saveAccountingSetting();
    dialog.PilihAkun = CariAkun;
    QVERIFY(ClickTab(dialog.pgSetting, dialog.grdBank));
    ClickCell(dialog.grdBank, 0, 1);
    // The account that the search for "Biaya angkut" finds and picks in the chart is 5-1300.
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F4); }, &dialog, QStringLiteral("Biaya angkut"), true));
    QCOMPARE(dialog.grdBank->item(0, 1)->text(), QStringLiteral("5-1300"));
    SaveShot(&dialog, QStringLiteral("jurnal-setting.png"));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data berhasil disimpan")});
    QCOMPARE(value(QStringLiteral("SELECT kodeakun FROM settingakun WHERE idsetting=1")), QStringLiteral("1-1100"));
    // Role 2 keeps its seeded 1-1300, so only the typed role changed.
    QCOMPARE(value(QStringLiteral("SELECT kodeakun FROM settingakun WHERE idsetting=2")), QStringLiteral("1-1300"));
    QCOMPARE(value(QStringLiteral("SELECT kodeakun FROM itemtransaksi")), QStringLiteral("5-1400"));
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(namabank,' ',kodeakun) FROM bank")),
             QStringLiteral("Bank Jaya 5-1300"));
}

// "NewData" starts a new account under the chart: a taken code and a
// missing name are refused, a good one is saved and chosen with Enter.
// Without the add right the picker only lists.
void TestFinanceWindows::accountPickerAddsAnAccount()
{
    saveAccountingSetting();
    // Gives an account's name, level and parent joined by '/', with '-' for no parent.
    const auto akun = [this](const QString &kode) {
        return SqlValue(m_akun.db(), QStringLiteral("SELECT CONCAT_WS('/',namaakun,level,IFNULL(parent,'-')) FROM "
                                                    "ak_coa WHERE kode='%1'").arg(kode));
    };
    bool panel = false;
    // Each modal dialog runs through this callback instead of its own loop, and the callback's
    // return value becomes the dialog's result.
    SetModalRunner([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmAkunUnit *>(dialog);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        if (!form || !QTest::qWaitForWindowActive(dialog))
            return int(QDialog::Rejected);
        // panel holds only if the new-account panel opened with focus in the code field. The test
        // reads it after CariAkun returns.
        panel = form->pnlBaru->isVisible() && QApplication::focusWidget() == form->edtKodeAkun;
        if (!panel) {
            dialog->reject();
            return dialog->result();
        }
        // 1-1000 is already in the chart, so this first attempt draws the "sudah ada" message.
        QTest::keyClicks(form->edtKodeAkun, QStringLiteral("1-1000"));
        QTest::keyClick(form->edtKodeAkun, Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kas kecil"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Refused; another code.
        QTest::mouseClick(form->edtKodeAkun, Qt::LeftButton);
        // Ctrl+A selects the old text so the new code replaces it.
        QTest::keyClick(form->edtKodeAkun, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->edtKodeAkun, QStringLiteral("1-1050"));
        QTest::mouseClick(form->edtNamaAkun, Qt::LeftButton);
        QTest::keyClick(form->edtNamaAkun, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->edtNamaAkun, Qt::Key_Backspace);
        // Enter on an empty name draws "Nama Akun harus diisi".
        QTest::keyClick(form->edtNamaAkun, Qt::Key_Return);
        QTest::keyClicks(form->edtNamaAkun, QStringLiteral("Kas kecil"));
        SaveShot(dialog, QStringLiteral("akun-baru.png"));
        QTest::keyClick(form->edtNamaAkun, Qt::Key_Return);
        // After a successful save the panel closes and focus moves to the grid, where Enter picks
        // the new account.
        if (!form->pnlBaru->isVisible() && QApplication::focusWidget() == form->dbgDaftar)
            QTest::keyClick(form->dbgDaftar, Qt::Key_Return);
        // Rejected if still open, so a failed step cannot leave the dialog waiting.
        if (dialog->isVisible())
            dialog->reject();
        return dialog->result();
    });
    const TDataAkun dipilih = CariAkun(QStringLiteral("NewData"));
    QVERIFY(panel);
    QCOMPARE(m_prompter->texts(), (QStringList{"Kode Akun 1-1000 sudah ada", "Nama Akun harus diisi"}));
    QCOMPARE(akun(QStringLiteral("1-1050")), QStringLiteral("Kas kecil/1/-"));
    QCOMPARE(dipilih.kode, QStringLiteral("1-1050"));
    QCOMPARE(dipilih.namaakun, QStringLiteral("Kas kecil"));

    // With menu 37 reduced to right 1, the panel does not open, the runner rejects the dialog and
    // the pick comes back with no code.
    CurrentUser.hakakses[37 - 1] = 1;
    QVERIFY(CariAkun(QStringLiteral("NewData")).kode.isEmpty());
    QVERIFY(!panel);
    SetModalRunner({});
    // Removes the added account, because init does not clear the chart.
    m_akun.exec(QStringLiteral("DELETE FROM ak_coa WHERE kode='1-1050'"));
}

void TestFinanceWindows::connectionDialogSavesOnlyAfterATest()
{
    // Nothing saved yet.
    ak()->setHostName({});
    ak()->setDatabaseName({});
    ak()->setPort(0);
    ak()->setUserName({});
    ak()->setPassword({});
    TfrmSettingDBAkuntansi dialog;
    dialog.LoadFromConnection(ak());
    // With every connection field empty, the dialog offers qx_akuntansi_v3 as the database.
    QCOMPARE(dialog.edtDatabase->text(), QStringLiteral("qx_akuntansi_v3"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // No saved values: the bundled server's box is ticked, its account filled.
    QVERIFY(dialog.chkServerDefault->isChecked());
    QVERIFY(!dialog.edtUsername->isEnabled());
    QVERIFY(!dialog.btnOK->isEnabled());

    // Unticking the bundled-server box enables the fields so they can be typed.
    QTest::mouseClick(dialog.chkServerDefault, Qt::LeftButton, {}, QPoint(6, dialog.chkServerDefault->height() / 2));
    QVERIFY(dialog.edtPort->isEnabled());
    QVERIFY(TypeInto(dialog.edtServer, ScratchDatabase::host()));
    QVERIFY(TypeInto(dialog.edtDatabase, QStringLiteral("kt_tidak_ada")));
    QVERIFY(TypeInto(dialog.edtPort, QString::number(ScratchDatabase::port())));
    QVERIFY(TypeInto(dialog.edtUsername, ScratchDatabase::user()));
    QVERIFY(TypeInto(dialog.edtPassword, ScratchDatabase::password()));
    QTest::mouseClick(dialog.btnTestKoneksi, Qt::LeftButton);
    // The server answers, but the database does not exist, so OK stays disabled.
    QVERIFY(dialog.StatusLines().contains(QStringLiteral("Server terhubung tetapi database tidak ditemukan")));
    QVERIFY(!dialog.btnOK->isEnabled());

    QVERIFY(TypeInto(dialog.edtDatabase, m_akun.name()));
    QTest::mouseClick(dialog.btnTestKoneksi, Qt::LeftButton);
    QVERIFY(dialog.StatusLines().contains(QStringLiteral("Mencoba terkoneksi dengan database.... Database terhubung.")));
    // Only a successful test enables OK and moves focus to it.
    QVERIFY(dialog.btnOK->isEnabled());
    QCOMPARE(QApplication::focusWidget(), dialog.btnOK);
    SaveShot(&dialog, QStringLiteral("database-akuntansi.png"));
    // Enter on a button moves on; Space presses it.
    QVERIFY(PressKey(Qt::Key_Space));
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Setting disimpan")});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The saved section brings the connection up again.
    ak()->disconnect();
    // Reads back the section the dialog saved and connects with it.
    QVERIFY(m_arDB->LoadConnection(QStringLiteral("databaseakuntansi"), ak()));
    QCOMPARE(ak()->databaseName(), m_akun.name());
    QVERIFY(m_arDB->Connect(ak()));
}

// The accounting section, not the retail one, fills the dialog; an account
// of its own leaves the bundled server's box unticked.
void TestFinanceWindows::connectionDialogStartsFromItsOwnSection()
{
    TArConnection saved;
    saved.setHostName(QStringLiteral("server-akun"));
    saved.setDatabaseName(QStringLiteral("qx_akuntansi_toko"));
    saved.setPort(3307);
    saved.setUserName(QStringLiteral("akuntan"));
    saved.setPassword(QStringLiteral("rahasia"));
    // A complete connection of its own is saved under the accounting section before the dialog
    // opens.
    m_arDB->SaveConnection(QString(), QStringLiteral("databaseakuntansi"), &saved);
    QStringList shown;
    SetModalRunner([&](QDialog *dialog) {
        if (auto *d = qobject_cast<TfrmSettingDBAkuntansi *>(dialog)) {
            shown << d->edtServer->text() << d->edtDatabase->text() << d->edtPort->text() << d->edtUsername->text()
                  << (d->chkServerDefault->isChecked() ? QStringLiteral("bawaan") : QStringLiteral("sendiri"));
        }
        return int(QDialog::Rejected);
    });
    QVERIFY(!ShowSettingDBAkuntansi());
    SetModalRunner({});
    QCOMPARE(shown, (QStringList{"server-akun", "qx_akuntansi_toko", "3307", "akuntan", "sendiri"}));
}

void TestFinanceWindows::reconnectLoopAsksAndCanBeDeclined()
{
    // The exact text of the question, so that the prompter's record can be compared with it.
    const QString question = QStringLiteral("Database akuntansi belum terhubung.\r\n"
                                            "Ganti setting database kemudian mencoba terkoneksi dengan database lagi?");
    // Mode 0 offers no accounting: nothing is asked.
    AppMode = 0;
    // In mode 0 the check fails without asking anything.
    QVERIFY(!CekKoneksiAkuntansi());
    QVERIFY(m_prompter->texts().isEmpty());

    // Mode 1 without a saved connection: asked; No opens without it.
    AppMode = 1;
    int dialogs = 0;
    // Stands in for the settings dialog. It saves the connection but disconnects, so the loop must
    // connect by itself afterwards.
    SetDialogKoneksiAkuntansi([&] {
        ++dialogs;
        saveAccountingSetting();
        ak()->disconnect();
        return true;
    });
    m_prompter->answer(false);
    // Answering no fails the check without opening the dialog.
    QVERIFY(!CekKoneksiAkuntansi());
    QCOMPARE(m_prompter->texts(), QStringList{question});
    QCOMPARE(dialogs, 0);

    // Yes: the dialog saves and the loop connects with what it saved.
    m_prompter->clear();
    m_prompter->answer(true);
    // Answering yes opens the dialog once, asks the question once and ends connected.
    QVERIFY(CekKoneksiAkuntansi());
    QCOMPARE(dialogs, 1);
    QCOMPARE(m_prompter->texts(), QStringList{question});
    QVERIFY(ak()->isConnected());
}

void TestFinanceWindows::purchaseListUnpostsWithItsJournal()
{
    saveAccountingSetting();
    // Foreign key checks are off so the stock and purchase tables can be emptied in this order.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "barang_stok", "belidetail", "beli", "barang_satuan", "barang", "gudang", "satuan",
                          "jenistransaksi", "supplier"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier,nama) VALUES (1,'CV Sumber Rejeki')"));
    StockDocs docs(con());
    docs.seed();
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    // Five units of GULA at 14000 each, which is where the subtotal of 70000 comes from.
    const QString nofaktur = docs.purchase(QDate(2026, 3, 2), 1, {{QStringLiteral("GULA"), QStringLiteral("5"),
                                                                   QStringLiteral("14000")}});
    m_db.exec(QStringLiteral("UPDATE beli SET idtermin=2, subtotal=70000"));
    // Posted and journaled before the list opens. Its journal number is kept to check that it is
    // reused.
    QCOMPARE(PostingDokumen(sjPembelian, nofaktur, con(), ak()), hpDiposting);
    const QString nojurnal = value(QStringLiteral("SELECT nojurnal FROM beli"));
    ak()->disconnect();
    for (int menu : {22, 23})
        CurrentUser.hakakses[menu - 1] = 1 | 2 | 4 | 8 | 16;

    // Shown: the list brings the saved accounting connection up.
    TfrmDataBeli list;
    list.resize(1366, 768);
    list.SetPeriod({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    list.FilterExecute();
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(ak()->isConnected());
    // The current purchase is posted, so the action offers unposting.
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    ClickCell(list.dbgDaftar, 0, 1);
    // Unposting clears both flags and removes the journal without any message, but keeps nojurnal
    // on the purchase.
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'|')));
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(posting,' ',posting_ak,' ',nojurnal) FROM beli")),
             QStringLiteral("0 0 ") + nojurnal);
    QCOMPARE(SqlValue(m_akun.db(), QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("0"));

    // Posted again from the list, then journaled under the kept number.
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(posting,' ',posting_ak) FROM beli")), QStringLiteral("1 0"));
    QCOMPARE(PostingDokumen(sjPembelian, nofaktur, con(), ak()), hpDiposting);
    QCOMPARE(SqlValue(m_akun.db(), QStringLiteral("SELECT nojurnal FROM ak_jurnal")), nojurnal);
}

QTEST_MAIN(TestFinanceWindows)
#include "tst_financewindows.moc"
