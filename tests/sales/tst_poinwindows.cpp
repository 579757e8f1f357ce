#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "HakAkses.h"
#include "KasirFixture.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "RewardUnit.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TransBarterUnit.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// The reward catalogue and the barter settings at the keyboard. The
// catalogue: typed cells, Down adds, F1 puts an item, Delete removes, the
// save renumbers. The barter settings: F2 adds a barter item, F3 and F4 set
// a sold item and its barter item, Ctrl+Del removes, Ctrl+S saves both.
// With KALVONTE_SHOTS set, the windows are saved as pictures there.
class TestPoinWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void catalogueTypedAndSaved();
    void settingsTypedAndSaved();
    void refusedWithoutRight();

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
    m_db.exec(QStringLiteral("INSERT INTO barang_barter_default (kodebarangjual, kodebarangbarter) VALUES ('B','A')"));
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.hakakses[42 - 1] = 1 | 2 | 4;
    CurrentUser.hakakses[39 - 1] = 1 | 2 | 4;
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

QTEST_MAIN(TestPoinWindows)
#include "tst_poinwindows.moc"
