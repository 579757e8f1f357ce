/*
 * Drives the item activity window and the stock report window over a small retail database.
 * initTestCase opens the database, points reports at the source layouts and posts four documents
 * covering two goods and one service. init and cleanup reset the current user and give each test a
 * fresh RecordingPrompter, whose recorded texts the tests compare. Without rights both windows
 * refuse to open; with a rights entry set, each test types and clicks through the filters, then
 * checks record counts, messages and which panels are visible. The windows are real widgets, shown
 * and clicked, so the test runs under a full QApplication.
 */
#include "AktifitasBarangUnit.h"
#include "ArAction.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "LaporanStokUnit.h"
#include "RecordingPrompter.h"
#include "ReportWidgetView.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// The item-activity and stock-report windows: rights, filters, the report
// choice and what a print refuses. The figures are the queries' tests'.
// With KALVONTE_SHOTS set, each window is saved as a picture in that folder.
class TestLaporanStokWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rightsAreNeeded();
    void activityFilters();
    void stockReportChoiceAndChecks();

private:

    ScratchDatabase m_db;
    // Opened by OpenRetailDatabase; its connection FDBCon is the one the fixture documents are
    // posted through.
    std::unique_ptr<TArDB> m_arDB;
    // Made anew in init, so each test starts with no recorded texts.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestLaporanStokWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // Layouts are read from the report folder of the source tree.
    ReportPath = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/");
    InstallReportWidgetView();
    StockDocs docs(m_arDB->FDBCon);
    docs.seed();
    docs.addItem(QStringLiteral("GULA"), QStringLiteral("14000"));
    docs.addItem(QStringLiteral("TEH"), QStringLiteral("3500"));
    docs.addItem(QStringLiteral("ANTAR"), QStringLiteral("5000"), QStringLiteral("Jasa"));
    m_db.exec(QStringLiteral("UPDATE barang SET nama=IF(kodebarang='GULA','Gula Pasir 1 kg',"
                             "IF(kodebarang='TEH','Teh Celup isi 25','Ongkos Antar'))"));
    using L = StockDocs::Line;
    // TEH comes in as 2 of unit 2, which the activity window later shows as 24 pieces in.
    docs.adjustment(QDate(2026, 3, 1), {L{"GULA", "10"}, L{"TEH", "2", {}, 2, 1}});
    // The service ANTAR is bought along with GULA in warehouse 2; it shows only when services are
    // chosen.
    docs.purchase(QDate(2026, 3, 2), 2, {L{"GULA", "5", "13500"}, L{"ANTAR", "1"}});
    // 12 GULA are sold from warehouse 1, where the adjustment put 10.
    docs.sale(QDate(2026, 3, 3), 1, {L{"GULA", "12"}});
    docs.transfer(QDate(2026, 3, 4), 2, 1, {L{"GULA", "3"}});
}

void TestLaporanStokWindows::init()
{
    // A default user cannot open either window, as rightsAreNeeded shows, so each test sets only
    // the entry it needs.
    CurrentUser = TUser();
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestLaporanStokWindows::cleanup()
{
    m_prompter.reset();
    CurrentUser = TUser();
}

void TestLaporanStokWindows::rightsAreNeeded()
{
    // Both calls throw, and the prompter records the refusal once for each.
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowAktifitasBarang());
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowLaporanStok());
    QCOMPARE(m_prompter->texts(), QStringList(2, QStringLiteral("Anda tidak diperkenankan mengakses menu ini")));
}

void TestLaporanStokWindows::activityFilters()
{
    // The value at rights index 17, which is enough for the activity window to open here.
    CurrentUser.hakakses[17] = 1 | 16;
    TfrmAktifitasBarang form;
    form.resize(1366, 768);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(TypeDate(form.dtp1, QDate(2026, 3, 1)));
    QVERIFY(TypeDate(form.dtp2, QDate(2026, 3, 31)));
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    // Goods only at first: ST 2 layers, BL 1 (the service left out), JL a
    // slice and a shortfall, MT a slice and its layer.
    QCOMPARE(form.qryDaftar->recordCount(), 7);
    // Unchecking a box reloads nothing; with no item chosen nothing matches.
    QTest::mouseClick(form.barang.semua, Qt::LeftButton, {}, QPoint(8, form.barang.semua->height() / 2));
    // The click at x 8 lands on the check box itself; unchecking it enables the item edit so an
    // item can be chosen.
    QVERIFY(form.barang.edit->isEnabled());
    QCOMPARE(form.qryDaftar->recordCount(), 7);
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    // With the item box unchecked and nothing chosen, the filter matches no row.
    QCOMPARE(form.qryDaftar->recordCount(), 0);
    QVERIFY(PickWithButton(form.barang.cari, QStringLiteral("Teh Celup")));
    QCOMPARE(form.barang.edit->text(), QStringLiteral("TEH - Teh Celup isi 25"));
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    // TEH's one row is the adjustment that brought in 2 of unit 2 as 24 pieces.
    QCOMPARE(TDecimal::fromVariant(form.qryDaftar->value(u"qtymasuk")).toSql(), QStringLiteral("24"));
    // Checking it again clears the choice and reloads.
    QTest::mouseClick(form.barang.semua, Qt::LeftButton, {}, QPoint(8, form.barang.semua->height() / 2));
    QVERIFY(form.barang.edit->text().isEmpty());
    QCOMPARE(form.qryDaftar->recordCount(), 7);
    // The group: services, then every group.
    QVERIFY(ChooseInCombo(form.cbxJenisTransaksi, form.cbxJenisTransaksi->itemText(1)));
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    QTest::mouseClick(form.chkOptAllJenisTransaksi, Qt::LeftButton, {},
                      QPoint(8, form.chkOptAllJenisTransaksi->height() / 2));
    QVERIFY(!form.cbxJenisTransaksi->isEnabled());
    // Every group: the 7 goods rows plus ANTAR's 1.
    QCOMPARE(form.qryDaftar->recordCount(), 8);
    QVERIFY(SaveShot(&form, QStringLiteral("aktifitas-barang.png")));
}

void TestLaporanStokWindows::stockReportChoiceAndChecks()
{
    // The value at rights index 32, which is enough for the stock report window here.
    CurrentUser.hakakses[32] = 1 | 16;
    TfrmLaporanStok form;
    form.resize(1366, 768);
    form.show();
    QCoreApplication::processEvents();
    // The window opens on the final-stock report, which shows its warehouse filter and neither day
    // panel.
    QCOMPARE(form.Laporan(), int(TfrmLaporanStok::lpStokAkhir));
    QVERIFY(!form.pnlOptTanggal->isVisible());
    QVERIFY(!form.pnlOptHari->isVisible());
    QVERIFY(form.gudang.panel->isVisible());
    QCOMPARE(form.dtpHari->date(), QDate::currentDate());

    // An unchecked filter without a choice stops the print.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Unchecking "all" with no warehouse chosen must stop the print with the warehouse prompt.
    QTest::mouseClick(form.gudang.semua, Qt::LeftButton, {}, QPoint(8, form.gudang.semua->height() / 2));
    QVERIFY(!form.gudang.semua->isChecked());
    QTest::mouseClick(form.btnOptCetak, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Tempat / Wadah harus diisi")});
    m_prompter->clear();
    QVERIFY(PickWithButton(form.gudang.cari, QStringLiteral("Gudang Stok")));
    QCOMPARE(form.gudang.edit->text(), QStringLiteral("Gudang Stok"));
    QTest::mouseClick(form.btnOptCetak, Qt::LeftButton);
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    // Once a warehouse is chosen the print goes through and pnlData holds child widgets.
    QVERIFY(!form.pnlData->findChildren<QWidget *>().isEmpty());
    QVERIFY(SaveShot(&form, QStringLiteral("laporan-stok-akhir.png")));

    // The history: the day panel instead of the filters, which are reset;
    // the cost method picks the layout.
    form.mniStokPertanggal->trigger();
    QCOMPARE(form.Laporan(), int(TfrmLaporanStok::lpHistory));
    QVERIFY(form.pnlOptHari->isVisible());
    QVERIFY(!form.gudang.panel->isVisible());
    QVERIFY(form.gudang.semua->isChecked());
    // The layout name follows the pgHPP setting: FIFO picks the per-layer layout and HPPTerakhir
    // picks the per-item one.
    SettingPengaturan[pgHPP] = QStringLiteral("FIFO");
    QCOMPARE(form.NamaLayout(), QStringLiteral("LapStokPertanggalFifo.fr3"));
    SettingPengaturan[pgHPP] = QStringLiteral("HPPTerakhir");
    QCOMPARE(form.NamaLayout(), QStringLiteral("LapStokPertanggal.fr3"));
    // The day buttons step one day back, return to today and step one day forward.
    QTest::mouseClick(form.btnHariSebelum, Qt::LeftButton);
    QCOMPARE(form.dtpHari->date(), QDate::currentDate().addDays(-1));
    QTest::mouseClick(form.btnHariIni, Qt::LeftButton);
    QCOMPARE(form.dtpHari->date(), QDate::currentDate());
    QVERIFY(TypeDate(form.dtpHari, QDate(2026, 3, 3)));
    QTest::mouseClick(form.btnHariSetelah, Qt::LeftButton);
    QCOMPARE(form.dtpHari->date(), QDate(2026, 3, 4));
    // Without "<= 0" a day before any stock has nothing to print.
    QVERIFY(TypeDate(form.dtpHari, QDate(2026, 2, 1)));
    // Clicked only when it starts checked, so it always ends unchecked.
    if (form.chkNilaiNol->isChecked())
        QTest::mouseClick(form.chkNilaiNol, Qt::LeftButton, {}, QPoint(8, form.chkNilaiNol->height() / 2));
    QVERIFY(!form.chkNilaiNol->isChecked());
    QTest::mouseClick(form.btnOptCetak, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data tidak ditemukan")});
    m_prompter->clear();
    // On 4 March there is stock, so the print goes through with no message.
    QVERIFY(TypeDate(form.dtpHari, QDate(2026, 3, 4)));
    QTest::mouseClick(form.btnOptCetak, Qt::LeftButton);
    QVERIFY(m_prompter->texts().isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, QStringLiteral("laporan-history-barang.png")));
}

QTEST_MAIN(TestLaporanStokWindows)
#include "tst_laporanstokwindows.moc"
