/*
 * Drives the sales-list window against a scratch retail database. initTestCase opens and seeds it
 * once, init resets sales tables, stock and the current user's rights before every test, and save
 * records one cash-register sale and returns its receipt number. Each test builds sales with save,
 * opens TfrmDataJual through show, presses shortcuts or runs actions, then checks grid rows,
 * column visibility, database values and the texts caught by RecordingPrompter. The picker test
 * sets a modal runner so the dialog CariJual opens is inspected and then accepted or rejected
 * without a person.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "DataJual.h"
#include "DataJualUnit.h"
#include "HakAkses.h"
#include "KasirFixture.h"
#include "PenjualanPOS.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

// The sales list at the keyboard: the toggle and the delete with their
// refusals, what a restricted user sees, and the sale picker in both modes.
// With KALVONTE_SHOTS set, the list is saved as a picture there.
class TestDataJualWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void toggleAndDeleteAtTheKeyboard();
    void restrictedUserSeesNoAmounts();
    void pickerReturnsTheSale();

private:
    // Valid only after initTestCase has opened the database into m_arDB.
    TArConnection *con() const { return m_arDB->FDBCon; }
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    QString save(const QString &kode, const QString &qty, int idpelanggan = 1);
    static bool show(TfrmDataJual &list);

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestDataJualWindow::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_db.exec(QStringLiteral("UPDATE barang SET nama='Oli Mesin Sintetis 1 Liter'"));
    SettingPengaturan[pgHPP] = QStringLiteral("FIFO");
}

void TestDataJualWindow::init()
{
    // If initTestCase failed before m_docs was made, init does nothing, so the failure is reported
    // there and not as a null dereference here.
    if (!m_docs)
        return;
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin_penukaran"));
    m_db.exec(QStringLiteral("DELETE FROM jualstaff"));
    m_docs->clear();
    // Every test starts from one purchase of 50 units of A at 400, so A's stock is 50 before any
    // sale.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "50", "400"}});
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 1;
    // Menus 24, 25 and 34 get all five right bits (1|2|4|8|16 = 31); hakakses is zero-based, so
    // menu m sits at index m-1.
    for (int menu : {24, 25, 34})
        CurrentUser.hakakses[menu - 1] = 1 | 2 | 4 | 8 | 16;
    TFormServices services;
    // Rights are checked against CurrentUser at call time, so a test that changes
    // CurrentUser.hakakses after init changes what the window allows.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);
    // The previous prompter is destroyed before the new one is built, so the two never exist at
    // the same time.
    m_prompter.reset();
    m_prompter = std::make_unique<RecordingPrompter>();
}

QString TestDataJualWindow::save(const QString &kode, const QString &qty, int idpelanggan)
{
    TPenjualanPOS p;
    p.idpelanggan = idpelanggan;
    p.idkaryawan = 1;
    p.iduser = 1;
    // One line of the item at 65000 each with the given quantity; qty 2 gives a subtotal of
    // 130000. The payment is worked out from that subtotal and marked received before the sale is
    // stored.
    p.baris = {BarisKasir(1, kode, qty, 1, QStringLiteral("65000"))};
    TPembayaranPOS bayar(p.subtotal());
    p.bayar = bayar.hasilBayar();
    p.bayar.diterima = true;
    return SimpanPenjualanPOS(p, {}, con()).nonota;
}

bool TestDataJualWindow::show(TfrmDataJual &list)
{
    // FilterExecute loads the rows before the window appears, and focus goes to the list grid so
    // the key presses in the tests reach it.
    list.resize(1366, 768);
    list.FilterExecute();
    list.show();
    QApplication::setActiveWindow(&list);
    list.dbgDaftar->setFocus();
    return QTest::qWaitForWindowExposed(&list);
}

void TestDataJualWindow::toggleAndDeleteAtTheKeyboard()
{
    const QString diretur = save(QStringLiteral("A"), QStringLiteral("2"), 2);
    const QString bebas = save(QStringLiteral("A"), QStringLiteral("3"));
    m_db.exec(QStringLiteral("UPDATE jual SET retur=1 WHERE nonota=") + QuoteSQL(diretur));
    // The stored price gets a fraction (65000.4) while the cells show it rounded, so the footer
    // sum reads 65.000,40.
    m_db.exec(QStringLiteral("UPDATE jualdetail SET hargajual=65000.4 WHERE nonota=") + QuoteSQL(diretur));

    TfrmDataJual list;
    QVERIFY(show(list));
    // Both sales are listed; locate moves the current row and the detail query follows it to that
    // sale's single line.
    QCOMPARE(list.qryDaftar->recordCount(), 2);
    QVERIFY(list.qryDaftar->locate(QStringLiteral("nonota"), diretur));
    QCOMPARE(list.qryDtl->recordCount(), 1);
    QCOMPARE(list.qryDtl->asString(u"namabarang"), QStringLiteral("Barang A"));
    // "Harga Jual" shows the rounded price and sums the stored one.
    list.dbgDetail->updateFooter();
    QCOMPARE(list.dbgDetail->footerText(list.dbgDetail->columnOfField(QStringLiteral("roundhargajual"))),
             QStringLiteral("65.000,40"));
    // Posted with a return: no unposting, no change, no delete.
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    QVERIFY(!list._Posting->isEnabled());
    QVERIFY(!list._Delete->isEnabled());
    QVERIFY(SaveShot(&list, QStringLiteral("data-jual.png")));

    // Ctrl+F5 unposts the other one; the detail follows the row.
    QVERIFY(list.qryDaftar->locate(QStringLiteral("nonota"), bebas));
    QCOMPARE(list.qryDtl->asString(u"qty").toDouble(), 3.0);
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(value(QStringLiteral("SELECT posting FROM jual WHERE nonota=") + QuoteSQL(bebas)), QStringLiteral("0"));
    // 50 bought, minus 2 and 3 sold, leaves 45; unposting the 3-unit sale puts those back, giving
    // 48.
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A'")).toDouble(), 48.0);
    QCOMPARE(list.qryDaftar->asString(u"nonota"), bebas);
    QCOMPARE(list._Posting->text(), QStringLiteral("&Posting"));
    QVERIFY(list._Delete->isEnabled());
    QCOMPARE(QApplication::focusWidget(), list.dbgDaftar);

    // Ctrl+F3 asks, then deletes the unposted sale.
    m_prompter->answer(true);
    QVERIFY(PressKey(Qt::Key_F3, Qt::ControlModifier));
    QVERIFY(m_prompter->texts().contains(QStringLiteral("Yakin ingin menghapus data?")));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM jual WHERE nonota=") + QuoteSQL(bebas)), QStringLiteral("0"));
    QCOMPARE(list.qryDaftar->recordCount(), 1);

    // The returned sale once its flag is set again by another workstation:
    // the refusal is shown and nothing changes.
    m_db.exec(QStringLiteral("UPDATE jual SET retur=0 WHERE nonota=") + QuoteSQL(diretur));
    // Refreshing while retur is 0 enables posting for this row; setting retur back to 1 only in
    // the database leaves that state stale, so the refusal must come from the check made when
    // Ctrl+F5 is pressed, and posting stays 1.
    list.FilterExecute();
    m_db.exec(QStringLiteral("UPDATE jual SET retur=1 WHERE nonota=") + QuoteSQL(diretur));
    QVERIFY(list._Posting->isEnabled());
    QVERIFY(PressKey(Qt::Key_F5, Qt::ControlModifier));
    QCOMPARE(m_prompter->lastText(), PesanJual::Retur);
    QCOMPARE(value(QStringLiteral("SELECT posting FROM jual WHERE nonota=") + QuoteSQL(diretur)), QStringLiteral("1"));
    QVERIFY(!list._Posting->isEnabled());
}

void TestDataJualWindow::restrictedUserSeesNoAmounts()
{
    save(QStringLiteral("A"), QStringLiteral("1"));
    // Index 23 is menu 24; clearing it removes every right on that menu.
    CurrentUser.hakakses[23] = 0;
    TfrmDataJual list;
    QVERIFY(show(list));
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    // Without menu 24 the list hides the discount and due-date columns but keeps total, and the
    // detail hides price, discounts and subtotal.
    for (const char *f : {"disktotal", "tempo"})
        QVERIFY2(list.dbgDaftar->isColumnHidden(list.dbgDaftar->columnOfField(QLatin1String(f))), f);
    QVERIFY(!list.dbgDaftar->isColumnHidden(list.dbgDaftar->columnOfField(QStringLiteral("total"))));
    for (const char *f : {"roundhargajual", "diskpersen", "disknilai", "diskabc", "subtotal"})
        QVERIFY2(list.dbgDetail->isColumnHidden(list.dbgDetail->columnOfField(QLatin1String(f))), f);
    // Reprinting the receipt needs menu 24.
    RunGuarded(&list, [&] { list._Reprint->execute(); });
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
}

void TestDataJualWindow::pickerReturnsTheSale()
{
    // Budi's sale is for customer 2, 2 units, so its total is 130000; the second sale is for
    // customer 1 and must not be listed.
    const QString budi = save(QStringLiteral("A"), QStringLiteral("2"), 2);
    save(QStringLiteral("A"), QStringLiteral("1"));
    QStringList seen;
    QStringList hidden;
    bool accept = true;
    // The runner receives the dialog CariJual opens, records the nonota of every row and which of
    // three columns are hidden, counting a column that is missing (c < 0) as hidden, then accepts
    // or rejects it according to accept.
    SetModalRunner([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmDataJual *>(dialog);
        seen.clear();
        hidden.clear();
        for (int r = 0; list && r < list->qryDaftar->recordCount(); ++r)
            seen.append(list->qryDaftar->value(r, list->qryDaftar->fieldIndex(u"nonota")).toString());
        for (const char *f : {"tempo", "total", "sisapiutang"})
            if (const int c = list ? list->dbgDaftar->columnOfField(QLatin1String(f)) : -1;
                list && (c < 0 || list->dbgDaftar->isColumnHidden(c)))
                hidden.append(QLatin1String(f));
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        return dialog->result();
    });
    TDataJual hasil;
    // With an empty mode only Budi's sale is listed and only sisapiutang is hidden; the accepted
    // row is copied into hasil.
    QVERIFY(CariJual(QStringLiteral("budi"), QStringLiteral("ignored"), QString(), hasil));
    QCOMPARE(seen, QStringList{budi});
    QCOMPARE(hidden, QStringList{"sisapiutang"});
    QCOMPARE(hasil.nonota, budi);
    QCOMPARE(hasil.namapelanggan, QStringLiteral("Budi"));
    QCOMPARE(hasil.total.toSql(), QStringLiteral("130000"));

    // The receivables mode lists the caller's statement with what is left.
    TFilterJual f;
    f.dari = QDate(2000, 1, 1);
    f.sampai = QDate(2100, 1, 1);
    // Lists every sale of customer 2 over a date range wide enough for any test date, with a fixed
    // 30000 paid, so sisapiutang is 130000 - 30000 = 100000.
    const QString sql = (TSqlText("SELECT x.*, 30000 AS totalygdibayarkan, x.total-30000 AS sisapiutang FROM (")
                         + SqlDaftarJual(f) + TSqlText(") x WHERE x.idpelanggan=2"))
                            .text();
    // In the PenerimaanPiutang mode tempo and total are hidden and sisapiutang is shown.
    QVERIFY(CariJual(QString(), sql, QStringLiteral("PenerimaanPiutang"), hasil));
    QCOMPARE(seen, QStringList{budi});
    QCOMPARE(hidden, (QStringList{"tempo", "total"}));
    QCOMPARE(hasil.sisapiutang.toSql(), QStringLiteral("100000"));
    QCOMPARE(hasil.totalygdibayarkan.toSql(), QStringLiteral("30000"));

    accept = false;
    // Rejecting makes CariJual return false and clears hasil, which still held Budi's sale before
    // the call.
    QVERIFY(!CariJual(QString(), QString(), QString(), hasil));
    QVERIFY(hasil.nonota.isEmpty());
    SetModalRunner({});
}

QTEST_MAIN(TestDataJualWindow)
#include "tst_datajualwindow.moc"
