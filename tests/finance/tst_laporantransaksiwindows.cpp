#include "ArAction.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArReports.h"
#include "LaporanTransaksiUnit.h"
#include "RecordingPrompter.h"
#include "ReportExport.h"
#include "ReportTestSupport.h"
#include "ReportWidgetView.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "TransaksiFixture.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The transaction-report window at the keyboard: rights, the report menu,
// the options, and every report printed to PDF over the hand-worked month
// of TransaksiFixture.cpp.
class TestLaporanTransaksiWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rightsAreNeeded();
    void purchaseRightsOnly();
    void khususLayouts();
    void marginWithoutSales();
    void printed_data();
    void printed();

private:
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    QTemporaryDir m_tmp;
};

namespace {

// The window with its report in reach.
class Probe : public TfrmLaporanMarginKotor
{
public:
    TArReport *report() { return FReport.get(); }
};

void beriHak(std::initializer_list<int> menus)
{
    for (int m : menus)
        CurrentUser.hakakses[m - 1] = 1 | 16;
}

// Opens the report menu from the keyboard and presses the entry's key.
bool pilihDariMenu(TfrmLaporanMarginKotor &form, Qt::Key key)
{
    form.btnPilihan->setFocus();
    if (!form.btnPilihan->hasFocus())
        return false;
    bool typed = false;
    QTimer::singleShot(100, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, key);
            typed = true;
        }
    });
    QTest::keyClick(form.btnPilihan, Qt::Key_Space);
    for (int i = 0; i < 40 && !typed; ++i)
        QTest::qWait(50);
    return typed && QApplication::activePopupWidget() == nullptr;
}

void februari(TfrmLaporanMarginKotor &form)
{
    QVERIFY(TypeDate(form.dtp1, Feb(1)));
    QVERIFY(TypeDate(form.dtp2, Feb(28)));
}

} // namespace

void TestLaporanTransaksiWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    ReportPath = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/");
    InstallReportWidgetView();
    StockDocs(m_arDB->FDBCon).seed();
    IsiTransaksiFixture(m_arDB->FDBCon);
    TFormServices services = FormServices();
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    services.Company = [] {
        return TCompanyInfo{QStringLiteral("Toko Sumber Rejeki"), QStringLiteral("Jl. Pasar 1"), QStringLiteral("0274-555")};
    };
    SetFormServices(services);
    QVERIFY(m_tmp.isValid());
}

void TestLaporanTransaksiWindows::init()
{
    CurrentUser = TUser();
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestLaporanTransaksiWindows::cleanup()
{
    m_prompter.reset();
    CurrentUser = TUser();
}

void TestLaporanTransaksiWindows::rightsAreNeeded()
{
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowLaporanMarginKotor());
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Anda tidak diperkenankan mengakses menu ini")});
}

// Only the purchase right: the window opens on the gross margin, which it
// refuses; the purchase reports print with the goods layouts.
void TestLaporanTransaksiWindows::purchaseRightsOnly()
{
    beriHak({22});
    TfrmLaporanMarginKotor form;
    form.resize(1366, 768);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.Laporan(), int(TfrmLaporanMarginKotor::lpMarginKotor));
    QVERIFY(form.pnlGudang->isVisible());
    QVERIFY(form.chkGudang->isChecked() && !form.chkGudang->isEnabled());
    QVERIFY(form.btnPilihan->hasFocus());
    februari(form);

    // The warehouse is asked for first, then the right.
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Gudang harus diisi")});
    m_prompter->clear();
    QVERIFY(PickWithButton(form.btnSortirPerGudang, QStringLiteral("Etalase")));
    QCOMPARE(form.edtGudang->text(), QStringLiteral("Etalase"));
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Anda tidak diperkenankan mengakses laporan ini")});
    m_prompter->clear();

    // "Data Pembelian Detail" from the menu's key.
    QVERIFY(pilihDariMenu(form, Qt::Key_E));
    QCOMPARE(form.Laporan(), int(TfrmLaporanMarginKotor::lpDataPembelianDetail));
    QVERIFY(form.windowTitle().contains(QStringLiteral("Laporan Transaksi")));
    QVERIFY(!form.pnlGudang->isVisible());
    QCOMPARE(form.NamaLayout(), QStringLiteral("LapPembelianBarangDetail.fr3"));
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    QVERIFY(SaveShot(&form, QStringLiteral("laporan-transaksi-pembelian-detail.png")));

    // Payables: the dates do not count until "Gunakan Tanggal".
    QVERIFY(pilihDariMenu(form, Qt::Key_H));
    QCOMPARE(form.Laporan(), int(TfrmLaporanMarginKotor::lpHutang));
    QVERIFY(form.rbAbaikanTanggal->isChecked());
    QVERIFY(!form.pnlOptTanggal->isEnabled());
    QVERIFY(form.supplier.panel->isVisible() && form.chkNilaiNol->isVisible());
    QTest::mouseClick(form.rbGunakanTanggal, Qt::LeftButton, {}, QPoint(8, form.rbGunakanTanggal->height() / 2));
    QVERIFY(form.pnlOptTanggal->isEnabled());
    QTest::mouseClick(form.rbSupplierGrup, Qt::LeftButton, {}, QPoint(8, form.rbSupplierGrup->height() / 2));
    QCOMPARE(form.NamaLayout(), QStringLiteral("LapHutangPembelian.fr3"));
    // One supplier: box off, then the picker.
    QTest::mouseClick(form.supplier.semua, Qt::LeftButton, {}, QPoint(8, form.supplier.semua->height() / 2));
    QVERIFY(form.supplier.edit->isEnabled());
    QVERIFY(PickWithButton(form.supplier.cari, QStringLiteral("CV Jaya")));
    QCOMPARE(form.Filter().supplier.kunci.toInt(), 2);
    QVERIFY(form.Filter().gunakanTanggal);
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    QVERIFY(SaveShot(&form, QStringLiteral("laporan-transaksi-hutang.png")));

    // Sales data needs a sales right.
    QVERIFY(pilihDariMenu(form, Qt::Key_P));
    QCOMPARE(form.Laporan(), int(TfrmLaporanMarginKotor::lpDataPenjualan));
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Anda tidak diperkenankan mengakses laporan ini")});
}

void TestLaporanTransaksiWindows::khususLayouts()
{
    beriHak({25, 23});
    TfrmLaporanMarginKotor form;
    const std::pair<int, const char *> layouts[] = {
        {TfrmLaporanMarginKotor::lpDataPenjualan, "DataPenjualanKhusus.fr3"},
        {TfrmLaporanMarginKotor::lpDataPenjualanDetail, "LapPenjualanKhususDetail.fr3"},
        {TfrmLaporanMarginKotor::lpDataPembelian, "DataPembelianKhusus.fr3"},
        {TfrmLaporanMarginKotor::lpDataPembelianDetail, "LapPembelianKhususDetail.fr3"},
        {TfrmLaporanMarginKotor::lpPiutang, "LapPiutangPenjualanNonGroup.fr3"},
        {TfrmLaporanMarginKotor::lpLabaRugi, ""},
        {TfrmLaporanMarginKotor::lpCashOnHand, "LapCashOnHand.fr3"}};
    for (const auto &[n, layout] : layouts) {
        form.PilihLaporan(n);
        QCOMPARE(form.NamaLayout(), QLatin1String(layout));
    }
    // Staff work: the staff choice starts on "all" and is cleared.
    form.PilihLaporan(TfrmLaporanMarginKotor::lpDetailPekerjaan);
    QVERIFY(form.karyawan.semua->isChecked() && !form.karyawan.edit->isEnabled());
    QVERIFY(form.chkOptAllJenisTransaksi->isChecked() && !form.cbxJenisTransaksi->isEnabled());
}

// Warehouse 3 sold nothing in February: the margin report stops.
void TestLaporanTransaksiWindows::marginWithoutSales()
{
    beriHak({34});
    TfrmLaporanMarginKotor form;
    form.dtp1->setDate(Feb(1));
    form.dtp2->setDate(Feb(28));
    SetLookupKey(form.edtGudang, 3, QStringLiteral("Cabang"));
    QVERIFY_THROWS_EXCEPTION(std::exception, form._PrepareDataset->execute());
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data Penjualan tidak ada.")});
}

void TestLaporanTransaksiWindows::printed_data()
{
    QTest::addColumn<int>("laporan");
    QTest::addColumn<QStringList>("expected");   // besides the company
    const QString range = QStringLiteral("01/02/2026 s/d 28/02/2026");
    using F = TfrmLaporanMarginKotor;
    // Warehouse 1: JL1 434 at cost 270, margin 164, less 50 discount, less
    // the 18 margin of the returned B (48 - 30), less the 20 that the
    // exchange of C for A gave beyond what came back; the other exchange
    // like for like.
    QTest::newRow("gross margin") << int(F::lpMarginKotor)
                                  << QStringList{range, "434,00", "270,00", "164,00", "50,00", "38,40", "RJ1", "PP1",
                                                 "PST.PPL202600000002", "Cat Semprot", "80,00", "100,00",
                                                 "Margin barang diretur", "-18,00", "Selisih penukaran", "-20,00",
                                                 "60,00", "MARGIN KOTOR", "76,00", "!96,00", "!114,00"};
    // Warehouse 1: the margins 70, 54 and 40 of JL1's lines.
    QTest::newRow("gross margin per group") << int(F::lpMarginKotorPerGrup)
                                            << QStringList{range, "Aki Kering", "Busi", "70,00", "54,00", "164,00"};
    QTest::newRow("gross margin without trade-in") << int(F::lpMarginKotorTanpaTukarTambah)
                                                   << QStringList{range, "Busi", "164,00"};
    QTest::newRow("sales data") << int(F::lpDataPenjualan) << QStringList{range, "Busi", "670,00"};
    // JL1 with its tax and freight; JL2's service line of 200 less 10.
    // The grand total sums the sales' totals (422.4 + 210), not their lines;
    // JL1's line of 2 A at 100 less 5 a unit.
    QTest::newRow("sales detail") << int(F::lpDataPenjualanDetail)
                                  << QStringList{range, "JL1", "JL2", "Jasa Servis", "190,00", "422,40", "5,00",
                                                 "Diskon 50,00", "Pajak 38,40", "632,40", "!644,00", "!Diskon 50 "};
    // Lines 600, 400 and 300; BL1 1000 - 50 + 95 + 20, BL2 300 - 10: each
    // purchase's figures in the number format, adding up to its total as
    // the purchase itself has it (freight counted).
    QTest::newRow("purchase data")
        << int(F::lpDataPembelian)
        << QStringList{range, "BL1", "SUP-1", "PT Maju", "CV Jaya", "Aki Kering",
                       "Subtotal 1.000,00 - Diskon 50,00 + Pajak 95,00 + Biaya Angkut 20,00 = Total", "1.065,00",
                       "290,00", "1.300,00", "!Diskon 50 "};
    QTest::newRow("purchase detail") << int(F::lpDataPembelianDetail)
                                     << QStringList{range, "BL1", "SUP-1", "Sub Total", "1.000,00", "-50,00",
                                                    "95,00", "Biaya Angkut", "20,00", "1.065,00", "PT Maju",
                                                    "CV Jaya", "!1.045,00"};
    QTest::newRow("payables per supplier") << int(F::lpHutang) << QStringList{"PT Maju", "CV Jaya", "700,00"};
    QTest::newRow("receivables per customer") << int(F::lpPiutang) << QStringList{"Sari", "100,00"};
    // (642.4 + 1025) - (285 + 15 + 10 + 38.4)
    QTest::newRow("profit and loss") << int(F::lpLabaRugi)
                                     << QStringList{range, "1.667,40", "348,40", "1.319,00", "!-348,40"};
    QTest::newRow("final consolidation") << int(F::lpKonsolidasiAkhir)
                                         << QStringList{range, "1.320,00", "654,00", "Biaya biaya"};
    QTest::newRow("purchases per day") << int(F::lpAkumulasiPembelian) << QStringList{range, "1.065,00", "1.355,00"};
    QTest::newRow("sales per day") << int(F::lpAkumulasiPenjualan) << QStringList{range, "432,40", "642,40"};
    // 697.4 in, 1268 out; the tax, freight and discount details not again,
    // their note beside their names.
    QTest::newRow("cash on hand") << int(F::lpCashOnHand)
                                  << QStringList{range, "-570,60", "Pajak pembelian", "Biaya angkut pembelian",
                                                 "Pajak penjualan", "Diskon penjualan",
                                                 "(rincian, sudah termasuk di atas)"};
    QTest::newRow("staff work") << int(F::lpDetailPekerjaan) << QStringList{range, "Andi", "434,00", "210,00", "644,00"};
}

// Each report prepared by the window and rendered with its shipped layout,
// then read back from the PDF.
void TestLaporanTransaksiWindows::printed()
{
    using F = TfrmLaporanMarginKotor;
    QFETCH(int, laporan);
    QFETCH(QStringList, expected);   // "!text": not printed
    beriHak({34, 24, 22});
    Probe form;
    form.dtp1->setDate(Feb(1));
    form.dtp2->setDate(Feb(28));
    form.PilihLaporan(laporan);
    SetLookupKey(form.edtGudang, 1, QStringLiteral("Etalase"));
    form.rbSupplierGrup->setChecked(true);
    form.rbPelangganGrup->setChecked(true);
    form._PrepareDataset->execute();
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    const QString name = QStringLiteral("laporan-transaksi-%1").arg(laporan);
    const QString pdf = m_tmp.filePath(name + QStringLiteral(".pdf"));
    const TRenderedReport rendered = form.report()->Render();
    const QStringList overlaps = overlappingTexts(rendered);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
    QVERIFY(ReportExport::toPdf(rendered, pdf));
    // Each group's sum stands in the column of what it sums: the costs under
    // "Debit", the income under "Kredit".
    if (laporan == F::lpLabaRugi) {
        const auto right = [&](const QString &t) {
            const TReportTextItem *item = findText(rendered.pages.value(0), t);
            return item ? item->rect.right() : -1.0;
        };
        QVERIFY(right(QStringLiteral("348,40")) > 0);
        QVERIFY(qAbs(right(QStringLiteral("348,40")) - right(QStringLiteral("Debit"))) < 0.5);
        QVERIFY(qAbs(right(QStringLiteral("1.667,40")) - right(QStringLiteral("Kredit"))) < 0.5);
    }
    const QString text = pdfText(pdf);
    for (const QString &t : expected + QStringList{QStringLiteral("Toko Sumber Rejeki")}) {
        if (t.startsWith(u'!'))
            QVERIFY2(!text.contains(t.mid(1)), qPrintable(t.mid(1) + QStringLiteral(" in:\n") + text));
        else
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
    }
    if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, dir + u'/' + name});
}

QTEST_MAIN(TestLaporanTransaksiWindows)
#include "tst_laporantransaksiwindows.moc"
