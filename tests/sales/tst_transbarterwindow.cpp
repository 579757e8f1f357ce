#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "HakAkses.h"
#include "KasirFixture.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TransBarterUnit.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// The barter settings at the keyboard: F2 adds a barter item, F3 and F4 set
// a sold item and its barter item, Ctrl+Del removes, Ctrl+S saves both.
// With KALVONTE_SHOTS set, the window is saved as a picture there.
class TestTransBarterWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void settingsTypedAndSaved();
    void refusedWithoutRight();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestTransBarterWindow::initTestCase()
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
    TFormServices services;
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestTransBarterWindow::settingsTypedAndSaved()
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

void TestTransBarterWindow::refusedWithoutRight()
{
    CurrentUser.hakakses[42 - 1] = 1;
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowTransBarter());
    CurrentUser.hakakses[42 - 1] = 1 | 2 | 4;
}

QTEST_MAIN(TestTransBarterWindow)
#include "tst_transbarterwindow.moc"
