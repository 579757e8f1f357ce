#include "ArAction.h"
#include "ArConnection.h"
#include "ArDBGrid.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "DataPenukaranPoinUnit.h"
#include "HakAkses.h"
#include "KasirFixture.h"
#include "PenjualanPOSUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "RewardUnit.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TransBarterUnit.h"
#include "TransTukarPoinUnit.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// The reward catalogue and the barter settings at the keyboard. The
// catalogue: typed cells, Down adds, F1 puts an item, Delete removes, the
// save renumbers. The barter settings: F2 adds a barter item, F3 and F4 set
// a sold item and its barter item, Ctrl+Del removes, Ctrl+S saves both.
// Redemptions: made, changed and deleted from their list, and at the cash
// register (Alt+P), where the first free item becomes the reward line.
// With KALVONTE_SHOTS set, the windows are saved as pictures there.
class TestPoinWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void catalogueTypedAndSaved();
    void settingsTypedAndSaved();
    void refusedWithoutRight();
    void redemptionMadeFromTheList();
    void listChangesAndDeletesOnlyItsOwn();
    void listDeleteSaysWhatHappened_data();
    void listDeleteSaysWhatHappened();
    void redemptionAtTheRegister();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestPoinWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    for (const char *kode : {"A", "B", "T"})
        m_docs->addItem(QLatin1String(kode), QStringLiteral("500"));
    m_db.exec(QStringLiteral("UPDATE barang SET nama=CONCAT('Barang ',kodebarang)"));
    m_db.exec(QStringLiteral("INSERT INTO barang_barter (kodebarang) VALUES ('A')"));
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('A',1,900,1),('B',1,1200,1),('T',1,300,1)"));
    InitTempNomor(con());
    m_db.exec(QStringLiteral("INSERT INTO barang_barter_default (kodebarangjual, kodebarangbarter) VALUES ('B','A')"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.hakakses[42 - 1] = 1 | 2 | 4;
    CurrentUser.hakakses[39 - 1] = 1 | 2 | 4 | 8;
    TFormServices services;
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestPoinWindows::catalogueTypedAndSaved()
{
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin (id, jumlahpoin, jenisreward, diskonnominal) "
                             "VALUES (7, 5, 'Diskon Nominal', 5000)"));
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin (id, jumlahpoin, jenisreward, kodebarang, kode, namabarang) "
                             "VALUES (9, 10, 'Gratis', 'A', 'A', 'Barang A')"));
    TfrmReward form;
    form._OnClearForm->execute();
    form.resize(760, 520);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTableWidget *grid = form.dbgReward;
    QVERIFY(form.rbDiskonNominal->isChecked());
    QVERIFY(grid->isColumnHidden(TfrmReward::colKode) && !grid->isColumnHidden(TfrmReward::colDiskon));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, TfrmReward::colDiskon)->text(), QStringLiteral("5.000"));

    QVERIFY(TypeCell(grid, 0, TfrmReward::colPoin, QStringLiteral("8")));
    QCOMPARE(QApplication::focusWidget(), grid);
    // Down on the last row adds a reward of the shown kind.
    grid->setCurrentCell(0, TfrmReward::colPoin);
    QVERIFY(PressKey(Qt::Key_Down));
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->currentRow(), 1);
    QVERIFY(TypeCell(grid, 1, TfrmReward::colPoin, QStringLiteral("20")));
    QVERIFY(TypeCell(grid, 1, TfrmReward::colDiskon, QStringLiteral("15.000")));
    m_prompter->clear();
    QVERIFY(TypeCell(grid, 1, TfrmReward::colDiskon, QStringLiteral("abc")));
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Diskon (Rp) \"abc\" bukan angka yang benar"));

    QTest::mouseClick(form.rbGratis, Qt::LeftButton);
    QVERIFY(grid->isColumnHidden(TfrmReward::colDiskon) && !grid->isColumnHidden(TfrmReward::colKode));
    QCOMPARE(grid->rowCount(), 1);
    grid->setFocus();
    grid->setCurrentCell(0, TfrmReward::colPoin);
    QVERIFY(PressKey(Qt::Key_Down));
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F1); }, &form, QStringLiteral("Barang T"), true));
    QCOMPARE(grid->item(1, TfrmReward::colNama)->text(), QStringLiteral("Barang T"));
    QVERIFY(TypeCell(grid, 1, TfrmReward::colPoin, QStringLiteral("30")));
    QVERIFY(SaveShot(&form, QStringLiteral("reward-poin.png")));
    // Delete takes the rewards of the current row's item.
    grid->setCurrentCell(0, TfrmReward::colPoin);
    QVERIFY(PressKey(Qt::Key_Delete));
    QCOMPARE(grid->rowCount(), 1);

    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Data berhasil disimpan"});
    QVERIFY(form.isVisible());
    // The copy's ids, in its order: the catalogue's first row became 1 (the
    // server may leave gaps after the copied rows).
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT jumlahpoin, jenisreward, diskonnominal, "
                                               "IFNULL(kodebarang,'-') FROM rewardpoin ORDER BY id")),
             (QStringList{"8|Diskon Nominal|5000.0000|-", "20|Diskon Nominal|15000.0000|-", "30|Gratis|0.0000|T"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT MIN(id) FROM rewardpoin")), QStringList{"1"});
}

void TestPoinWindows::settingsTypedAndSaved()
{
    TfrmTransBarter form;
    form._OnClearForm->execute();
    form.resize(760, 520);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.dbgBarter->rowCount(), 1);
    QCOMPARE(form.dbgSetting->item(0, TfrmTransBarter::colTukarNama)->text(), QStringLiteral("Barang A"));
    QCOMPARE(QApplication::focusWidget(), form.dbgBarter);

    // F2 adds T to the barter items, once however often it is chosen.
    for (int i = 0; i < 2; ++i)
        QVERIFY(PickInPicker([] { PressKey(Qt::Key_F2); }, &form, QStringLiteral("Barang T"), true));
    QCOMPARE(form.dbgBarter->rowCount(), 2);
    QCOMPARE(form.dbgBarter->item(form.dbgBarter->currentRow(), TfrmTransBarter::colBarterNama)->text(),
             QStringLiteral("Barang T"));
    // Ctrl+Del removes the current row: A goes.
    form.dbgBarter->setCurrentCell(0, 0);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ControlModifier));
    QCOMPARE(SqlRows(con()->database(), QStringLiteral("SELECT kodebarang FROM barangbarter_temp")),
             QStringList{"T"});

    // F3 on the row of B changes its sold item to T; F4 offers only barter items.
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("Barang T"), true));
    QCOMPARE(form.pgcBarter->currentWidget(), form.dbgSetting);
    QCOMPARE(QApplication::focusWidget(), form.dbgSetting);
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F4); }, &form, QStringLiteral("Barang T"), true));
    QCOMPARE(SqlRows(con()->database(), QStringLiteral("SELECT kodebarang, kodebarangbarter FROM barangbarterdefault_temp")),
             QStringList{"T|T"});
    // An item outside the barter list is not offered.
    QVERIFY(!PickInPicker([] { PressKey(Qt::Key_F4); }, &form, QStringLiteral("Barang B"), true));
    QVERIFY(SaveShot(&form, QStringLiteral("pengaturan-barter.png")));

    // F4 without a sold item stops with the message.
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ControlModifier));
    QCOMPARE(form.dbgSetting->rowCount(), 0);
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_F4));
    QCOMPARE(m_prompter->texts(), QStringList{"kodebarangjual harus diisi"});
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("Barang A"), true));
    QCOMPARE(form.dbgSetting->rowCount(), 1);

    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Data berhasil disimpan"});
    QVERIFY(!form.isVisible());
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang FROM barang_barter")), QStringList{"T"});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarangjual, IFNULL(kodebarangbarter,'-') FROM "
                                               "barang_barter_default")),
             QStringList{"A|-"});
}

void TestPoinWindows::refusedWithoutRight()
{
    CurrentUser.hakakses[42 - 1] = 1;
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowTransBarter());
    CurrentUser.hakakses[42 - 1] = 1 | 2 | 4;
}

namespace {

// Runs `open`, which opens a modal dialog; `steps` then type into it once it
// is the active window. True when the dialog showed.
bool InDialog(const std::function<void()> &open, QWidget *below, const std::function<void(QDialog *)> &steps)
{
    const TModalRunner before = CurrentModalRunner();
    struct TState
    {
        bool ran = false;
        bool shown = false;
    } state;
    TState *st = &state;
    const std::function<void(QDialog *)> *body = &steps;
    SetModalRunner([st, body, below, before](QDialog *dialog) {
        if (st->ran)
            return before ? before(dialog) : int(QDialog::Rejected);
        st->ran = true;
        // A picker opened by the steps replaces this runner while it runs:
        // nothing of it is read after the steps.
        TState *const s = st;
        QWidget *const under = below;
        dialog->show();
        QApplication::setActiveWindow(dialog);
        s->shown = QTest::qWaitForWindowActive(dialog) && QApplication::activeWindow() == dialog;
        if (s->shown)
            (*body)(dialog);
        if (dialog->isVisible())
            dialog->reject();
        QApplication::setActiveWindow(under);
        return dialog->result();
    });
    open();
    SetModalRunner(before);
    // The window manager gives the keyboard back to the window below.
    QApplication::setActiveWindow(below);
    return state.shown && QTest::qWaitFor([below] { return QApplication::activeWindow() == below; });
}

// The list of today's redemptions, at the screen's size, active.
bool ShowToday(TfrmDataPenukaranPoin &list)
{
    list.StepPeriod(psToday);
    list.resize(1366, 768);
    list.show();
    QApplication::setActiveWindow(&list);
    return QTest::qWaitForWindowActive(&list);
}

} // namespace

// From the list: Insert, the question, then the customer (F1), a discount
// and a free item (F2) within the points, the pieces typed, Ctrl+S twice.
void TestPoinWindows::redemptionMadeFromTheList()
{
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin"));
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin (id, jumlahpoin, jenisreward, diskonnominal, kodebarang, kode, "
                             "namabarang) VALUES (1, 20, 'Diskon Nominal', 5000, NULL, NULL, NULL),"
                             "(2, 10, 'Gratis', 0, 'A', 'A', 'Barang A'),(3, 40, 'Gratis', 0, 'T', 'T', 'Barang T')"));
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=50 WHERE idpelanggan=2"));
    TfrmDataPenukaranPoin list;
    QVERIFY(ShowToday(list));
    list.dbgDaftar->setFocus();

    m_prompter->clear();
    m_prompter->answer(true);
    QVERIFY(InDialog([] { PressKey(Qt::Key_Insert); }, &list, [this](QDialog *dialog) {
        auto *form = qobject_cast<TfrmTransTukarPoin *>(dialog);
        QVERIFY(form);
        QTableWidget *grid = form->dbgReward;
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(form->rbDiskonNominal->isChecked());
        // No reward without a customer.
        m_prompter->clear();
        QVERIFY(PressKey(Qt::Key_F2));
        QCOMPARE(m_prompter->texts(), QStringList{"Pelanggan harus diisi"});
        // Only customers that earn points are offered.
        QVERIFY(!PickInPicker([] { PressKey(Qt::Key_F1); }, form, QStringLiteral("Pelanggan Umum"), true));
        QVERIFY(PickInPicker([] { PressKey(Qt::Key_F1); }, form, QStringLiteral("Budi"), true));
        QCOMPARE(form->edtPelanggan->text(), QStringLiteral("Budi"));
        QCOMPARE(form->edtTotalPoin->text(), QStringLiteral("50"));
        grid->setFocus();
        QVERIFY(PickInPicker([] { PressKey(Qt::Key_F2); }, form, QStringLiteral("Diskon"), true));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, TfrmTransTukarPoin::colDiskon)->text(), QStringLiteral("5.000"));
        // Enter on the discount's quantity moves on without a word.
        ClickCell(grid, 0, TfrmTransTukarPoin::colQty);
        m_prompter->clear();
        QVERIFY(PressEnter());
        QCOMPARE(m_prompter->texts(), QStringList{});
        QVERIFY(PressKey(Qt::Key_G, Qt::AltModifier));
        QTRY_VERIFY(form->rbGratis->isChecked());
        QCOMPARE(grid->rowCount(), 0);
        grid->setFocus();
        // 30 points are left: the reward of 40 is not offered.
        QVERIFY(InDialog([] { PressKey(Qt::Key_F2); }, form, [](QDialog *picker) {
            auto *list = qobject_cast<TfrmData *>(picker);
            QVERIFY(list);
            QCOMPARE(list->windowTitle(), QStringLiteral("Cari Item Poin"));
            QCOMPARE(list->qryDaftar->recordCount(), 1);
            QCOMPARE(list->qryDaftar->value(QStringLiteral("namabarang")).toString(), QStringLiteral("Barang A"));
            QVERIFY(SaveShot(picker, QStringLiteral("cari-item-poin.png")));
        }));
        QVERIFY(PickInPicker([] { PressKey(Qt::Key_F2); }, form, QStringLiteral("Barang A"), true));
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentColumn(), int(TfrmTransTukarPoin::colQty));
        m_prompter->clear();
        QVERIFY(TypeCell(grid, 0, TfrmTransTukarPoin::colQty, QStringLiteral("3")));
        QCOMPARE(grid->item(0, TfrmTransTukarPoin::colQty)->text(), QStringLiteral("3"));
        QCOMPARE(m_prompter->texts(), QStringList{});
        // Refused, the pieces stay: 20 + 4 x 10 is more than the 50 held;
        // no piece, or part of one.
        const std::pair<const char *, const char *> refused[] = {
            {"4", "Poin pelanggan tidak mencukupi"}, {"0", "Qty harus bilangan bulat, minimal 1"},
            {"1,5", "Qty harus bilangan bulat, minimal 1"}};
        for (const auto &[typed, message] : refused) {
            m_prompter->clear();
            QVERIFY(TypeCell(grid, 0, TfrmTransTukarPoin::colQty, QLatin1String(typed)));
            QVERIFY2(m_prompter->lastText().startsWith(QLatin1String(message)), typed);
            QCOMPARE(grid->item(0, TfrmTransTukarPoin::colQty)->text(), QStringLiteral("3"));
        }
        QVERIFY(SaveShot(form, QStringLiteral("penukaran-poin.png")));
        // Closing with rows not saved asks first; Cancel keeps the window.
        m_prompter->clear();
        QVERIFY(!form->close());
        QCOMPARE(m_prompter->texts(), QStringList{"Simpan perubahan data?"});
        QVERIFY(form->isVisible());
        for (int i = 0; i < 2; ++i) {
            m_prompter->clear();
            QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
            QCOMPARE(m_prompter->texts(), QStringList{"Data berhasil disimpan"});
            QVERIFY(form->isVisible());
        }
    }));
    // The second save replaced the first: one redemption, 50 points taken.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idx, jenisreward, jumlahpoin, jmlbarang, IFNULL(nonota,'-'), "
                                               "hargajual, idpelanggan FROM rewardpoin_penukaran ORDER BY idx")),
             (QStringList{"1|Diskon Nominal|20|1|-|0.0000|2", "2|Gratis|10|3|-|900.0000|2"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(DISTINCT nomor) FROM rewardpoin_penukaran")),
             QStringList{"1"});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2")),
             QStringList{"0"});
    // Saved now, listed under today.
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    QVERIFY(SaveShot(&list, QStringLiteral("data-penukaran-poin.png")));
}

// A redemption of a sale is refused in the list; one made there is loaded
// with its points given back, and deleted with them.
void TestPoinWindows::listChangesAndDeletesOnlyItsOwn()
{
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin_penukaran"));
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin_penukaran (nomor, idx, idpelanggan, nonota, tanggal, jumlahpoin, "
                             "jenisreward, kodebarang, kode, namabarang, jmlbarang) VALUES "
                             "('RJ', 1, 2, 'J1', NOW(), 10, 'Gratis', 'A', 'A', 'Barang A', 1),"
                             "('RL', 1, 2, NULL, NOW(), 10, 'Gratis', 'A', 'A', 'Barang A', 2),"
                             "('RL', 2, 2, NULL, NOW(), 5, 'Diskon Nominal', NULL, NULL, NULL, 1)"));
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=7 WHERE idpelanggan=2"));
    TfrmDataPenukaranPoin list;
    QVERIFY(ShowToday(list));
    QCOMPARE(list.qryDaftar->recordCount(), 3);
    list.dbgDaftar->setFocus();

    // The sale's row (the first) is the sale's to change and delete.
    ClickCell(list.dbgDaftar, 0, 0);
    QCOMPARE(list.qryDaftar->value(QStringLiteral("nomor")).toString(), QStringLiteral("RJ"));
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_F2));
    QCOMPARE(m_prompter->texts(), QStringList{"Data ini dapat diubah melalui menu penjualan"});
    m_prompter->clear();
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Data ini dapat dihapus melalui menu penjualan"});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM rewardpoin_penukaran")), QStringList{"3"});

    // Changing its own: the balance plus what it gives back, the free items shown.
    ClickCell(list.dbgDaftar, 1, 0);
    QVERIFY(InDialog([] { PressKey(Qt::Key_F2); }, &list, [](QDialog *dialog) {
        auto *form = qobject_cast<TfrmTransTukarPoin *>(dialog);
        QVERIFY(form);
        QCOMPARE(form->edtPelanggan->text(), QStringLiteral("Budi"));
        QCOMPARE(form->edtTotalPoin->text(), QStringLiteral("32"));
        QVERIFY(form->rbGratis->isChecked());
        QCOMPARE(form->dbgReward->rowCount(), 1);
        QCOMPARE(form->dbgReward->item(0, TfrmTransTukarPoin::colQty)->text(), QStringLiteral("2"));
    }));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2")),
             QStringList{"7"});

    ClickCell(list.dbgDaftar, 1, 0);
    QCOMPARE(QApplication::focusWidget(), list.dbgDaftar);
    m_prompter->clear();
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), (QStringList{"Yakin akan menghapus data?", "Data berhasil dihapus"}));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT DISTINCT nomor FROM rewardpoin_penukaran")),
             QStringList{"RJ"});
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2")),
             QStringList{"32"});
    QCOMPARE(list.qryDaftar->recordCount(), 1);
}

void TestPoinWindows::listDeleteSaysWhatHappened_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");   // after "Yakin akan menghapus data?"
    QTest::addColumn<int>("points");        // Budi's balance after it (7 before, 10 given back)
    QTest::newRow("deleted") << "" << "Data berhasil dihapus" << 17;
    QTest::newRow("deleted meanwhile at another workstation")
        << "gone"
        << "Data gagal dihapus\r\nData penukaran poin RL tidak ditemukan, mungkin sudah dihapus di komputer lain."
        << 7;
    QTest::newRow("a database error")
        << "error" << "Data gagal dihapus\r\nTerjadi kesalahan\r\nditolak\r\nError Code : 1644" << 7;
    QTest::newRow("the connection lost before the delete")
        << "killDelete" << "Data gagal dihapus\r\nKoneksi ke database terputus sebelum data terhapus." << 7;
    QTest::newRow("the connection lost at its commit") << "killCommit" << "Data berhasil dihapus" << 17;
}

// A redemption deleted from the list: the message says what became of it,
// and the list is read again after it.
void TestPoinWindows::listDeleteSaysWhatHappened()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(int, points);
    // A new session without the reward table of the tests before: the
    // reconnect after a lost connection has no lines to tell of.
    QVERIFY(con()->reconnect());
    con()->takeLostTemporaryTables();
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin_penukaran"));
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin_penukaran (nomor, idx, idpelanggan, tanggal, jumlahpoin, "
                             "jenisreward, jmlbarang) VALUES ('RL', 1, 2, NOW(), 10, 'Diskon Nominal', 1)"));
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=7 WHERE idpelanggan=2"));
    TfrmDataPenukaranPoin list;
    QVERIFY(ShowToday(list));
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    ClickCell(list.dbgDaftar, 0, 0);
    if (fault == u"gone")
        m_db.exec(QStringLiteral("DELETE FROM rewardpoin_penukaran"));
    if (fault == u"error")
        m_db.exec(QStringLiteral("CREATE TRIGGER tolak_hapus BEFORE DELETE ON rewardpoin_penukaran FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='ditolak'"));
    const QString session = SqlRows(con()->database(), QStringLiteral("SELECT CONNECTION_ID()")).value(0);
    con()->setBeforeStatement([&](const QString &sql) {
        if (fault == u"killCommit" && TArConnection::endsWithCommit(sql)) {
            // The COMMIT reaches the server, its answer does not.
            QSqlQuery commit(con()->database());
            QVERIFY(commit.exec(sql));
        } else if (fault != u"killDelete" || !sql.contains(QStringLiteral("DELETE FROM `rewardpoin_penukaran`"))) {
            return;
        }
        m_db.exec(QStringLiteral("KILL CONNECTION ") + session);
    });
    m_prompter->clear();
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ControlModifier));
    con()->setBeforeStatement({});
    m_db.exec(QStringLiteral("DROP TRIGGER IF EXISTS tolak_hapus"));
    QCOMPARE(m_prompter->texts().join(u'|'), QStringLiteral("Yakin akan menghapus data?|") + message);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2")),
             QStringList{QString::number(points)});
    QCOMPARE(list.qryDaftar->recordCount(), points == 7 && fault != u"gone" ? 1 : 0);
}

// Alt+P at the register: refused for a customer without points; for Budi
// the dialog has no save, "OK" closes it, and the free item comes into the
// basket; redeemed again without it, the reward line goes.
void TestPoinWindows::redemptionAtTheRegister()
{
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin"));
    m_db.exec(QStringLiteral("INSERT INTO rewardpoin (id, jumlahpoin, jenisreward, kodebarang, kode, namabarang) "
                             "VALUES (2, 10, 'Gratis', 'A', 'A', 'Barang A')"));
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=30 WHERE idpelanggan=2"));
    CurrentUser.idkaryawan = 1;
    for (int menu = 1; menu <= 48; ++menu)
        CurrentUser.hakakses[menu - 1] = 31;
    IdTempatTransaksi = QStringLiteral("1");
    TfrmPenjualanPOS pos;
    pos.Reset();
    QVERIFY(pos.Buka());
    pos.resize(1366, 768);
    pos.show();
    QApplication::setActiveWindow(&pos);
    QVERIFY(QTest::qWaitForWindowActive(&pos));

    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_P, Qt::AltModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Pelanggan ini tidak mengumpulkan poin"});
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F2); }, &pos, QStringLiteral("Budi"), true));

    const auto redeem = [&pos](const std::function<void(TfrmTransTukarPoin *)> &steps) {
        return InDialog([] { PressKey(Qt::Key_P, Qt::AltModifier); }, &pos, [&steps](QDialog *dialog) {
            auto *form = qobject_cast<TfrmTransTukarPoin *>(dialog);
            QVERIFY(form);
            QVERIFY(form->btnSimpan->isHidden());
            QCOMPARE(form->btnBatal->text(), QStringLiteral("OK"));
            QCOMPARE(form->edtTotalPoin->text(), QStringLiteral("30"));
            steps(form);
            QTest::mouseClick(form->btnBatal, Qt::LeftButton);
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
        });
    };
    QVERIFY(redeem([this](TfrmTransTukarPoin *form) {
        QVERIFY(PressKey(Qt::Key_G, Qt::AltModifier));
        QTRY_VERIFY(form->rbGratis->isChecked());
        form->dbgReward->setFocus();
        QVERIFY(PickInPicker([] { PressKey(Qt::Key_F2); }, form, QStringLiteral("Barang A"), true));
        m_prompter->clear();
        QVERIFY(TypeCell(form->dbgReward, 0, TfrmTransTukarPoin::colQty, QStringLiteral("2")));
        QCOMPARE(m_prompter->texts(), QStringList{});
    }));
    QCOMPARE(SqlRows(con()->database(), QStringLiteral("SELECT namabarang, qty, status, subtotal FROM "
                                                       "jualdetailtempPOS")),
             QStringList{"(Reward) Barang A|2.0000|Bonus|0.0000"});
    QCOMPARE(pos.dbgTemp->rowCount(), 1);
    QCOMPARE(SqlRows(con()->database(), QStringLiteral("SELECT jumlahpoin, jmlbarang FROM rewardpoin_penukaran_temp")),
             QStringList{"10|2"});

    QVERIFY(redeem([](TfrmTransTukarPoin *form) { QCOMPARE(form->dbgReward->rowCount(), 0); }));
    QCOMPARE(SqlRows(con()->database(), QStringLiteral("SELECT COUNT(*) FROM jualdetailtempPOS")), QStringList{"0"});
    QCOMPARE(pos.dbgTemp->rowCount(), 0);
}

QTEST_MAIN(TestPoinWindows)
#include "tst_poinwindows.moc"
