/*
 * Drives the goods report windows for labels, price list and forecast against one scratch retail
 * database that initTestCase seeds once and every test shares. Each window is opened through Probe
 * so the test can reach its report, then pdf() runs the window's prepare action, renders the
 * report, exports it to PDF and returns the PDF's text for checking. The labels test also
 * rasterises the PDF and decodes its barcodes with zbarimg. CurrentUser is reset and the
 * RecordingPrompter is recreated around every test function, so granted rights and recorded
 * messages never carry over. Rows inserted by one test, such as forecast's sales, stay in the
 * shared database for later tests.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "DataForm.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArReports.h"
#include "BarangUnit.h"
#include "LaporanBarang.h"
#include "LaporanBarangUnit.h"
#include "RecordingPrompter.h"
#include "ReportExport.h"
#include "ReportTestSupport.h"
#include "ReportWidgetView.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Labels, price list and forecast, each prepared by its window and printed
// to PDF with its shipped layout.
class TestLaporanBarangWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void labelsDecode();
    void twoColumnLabelsOfBothCallers_data();
    void twoColumnLabelsOfBothCallers();
    void priceList();
    void forecast();
    void refusedWithoutRight_data();
    void refusedWithoutRight();

private:
    // The window's report rendered to a PDF; its text.
    QString pdf(TfrmLap &form, TArReport *report, const QString &name);

    // Opened once in initTestCase and kept for the whole run, so every test function sees the same
    // seeded rows.
    ScratchDatabase m_db;
    // Filled by OpenRetailDatabase; its FDBCon is the connection used for all seeding and for the
    // SQL the windows run.
    std::unique_ptr<TArDB> m_arDB;
    // Recreated in init and reset in cleanup, so texts() at the start of each test holds only that
    // test's messages.
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Holds the PDFs and PNGs; QTemporaryDir removes the directory and its files when the test
    // object is destroyed.
    QTemporaryDir m_tmp;
};

namespace {

// Derives from the window only to reach its FReport from inside the class, so tests can hand the
// report to pdf().
template <class Form>
class Probe : public Form
{
public:
    // The report stays owned by the form, so the pointer is valid only while the form lives.
    TArReport *report() { return this->FReport.get(); }
};

} // namespace

void TestLaporanBarangWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // The trailing slash is needed because layout names are appended directly, as in ReportPath +
    // "NotaBarcode2kolom.fr3".
    ReportPath = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/");
    InstallReportWidgetView();
    TArConnection *c = m_arDB->FDBCon;
    StockDocs(c).seed();
    TFormServices services = FormServices();
    // Forwards the windows' rights check to CheckHakAkses, so the hakakses the tests put into
    // CurrentUser decide what opens.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    // The company name printed in the report headers; forecast looks for it in the PDF text.
    services.Company = [] { return TCompanyInfo{QStringLiteral("Toko Sumber Rejeki"), QStringLiteral("Jl. Pasar 1"), {}}; };
    SetFormServices(services);
    // Lets rows reference ids such as idsatuan 1 without their parent rows; the checks are turned
    // back on once seeding ends.
    c->exec(TSqlText("SET FOREIGN_KEY_CHECKS=0"));
    c->exec(TSqlText("INSERT INTO kategori (idkategori, kategori) VALUES (1,'Aki'),(2,'Busi')"));
    // Two items named "Busi" fall in the range "Busi" to "Busi".
    c->exec(TSqlText("INSERT INTO barang (kodebarang, kode, barcode, nama, grup, idsatuan, idkategori, tutup, tgledit) "
                     "VALUES ('A1','A1','8991001000011','Aki Kering','Barang',1,1,0,'2026-01-05 10:00'),"
                     "('B1','B1','BUSI-NGK-01','Busi','Barang',1,2,0,'2026-02-05 10:00'),"
                     "('B2','B2','BUSI-BOSCH-02','Busi','Barang',1,2,1,'2026-02-06 10:00'),"
                     "('C1','C1','CAT-777','Cat Semprot','Barang',1,1,0,'2026-01-07 10:00'),"
                     "('J1','J1','JASA-1','Jasa Servis','Jasa',1,1,0,'2026-01-08 10:00')"));
    // Only A1 and B2 have a level-2 price, so the price list has two levels and level 2 lists at
    // most those two items.
    c->exec(TSqlText("INSERT INTO barang_harga (kodebarang, idharga, hargajual) VALUES "
                     "('A1',1,750000),('A1',2,700000),('B1',1,25000),('B2',1,30000),('B2',2,28000),('C1',1,45000)"));
    // PT Maju supplies B1 through BL1, which is why the labels carry the supplier name.
    c->exec(TSqlText("INSERT INTO supplier (idsupplier, nama) VALUES (1,'PT Maju')"));
    c->exec(TSqlText("INSERT INTO beli (nofaktur, tanggal, idsupplier) VALUES ('BL1','2026-01-02',1)"));
    c->exec(TSqlText("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty) VALUES ('BL1',1,'B1',10)"));
    c->exec(TSqlText("SET FOREIGN_KEY_CHECKS=1"));
    QVERIFY(m_tmp.isValid());
}

void TestLaporanBarangWindows::init()
{
    CurrentUser = TUser();
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestLaporanBarangWindows::cleanup()
{
    m_prompter.reset();
    CurrentUser = TUser();
}

// The prepare action must run first so the report's dataset is filled before Render; a failed
// export returns an empty string, so every later contains() check fails.
QString TestLaporanBarangWindows::pdf(TfrmLap &form, TArReport *report, const QString &name)
{
    form._PrepareDataset->execute();
    const QString file = m_tmp.filePath(name + QStringLiteral(".pdf"));
    if (!ReportExport::toPdf(report->Render(), file))
        return {};
    // Only when KALVONTE_SHOTS names a directory, a low-resolution PNG of the page is written
    // there for viewing.
    if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), file, dir + u'/' + name});
    return pdfText(file);
}

void TestLaporanBarangWindows::labelsDecode()
{
    Probe<TfrmCetakBarcode> form;
    form.resize(1366, 768);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The labels window has no date option, so its date panel stays hidden.
    QVERIFY(!form.pnlOptTanggal->isVisible());
    // Every goods item, closed ones too, services not.
    QString text = pdf(form, form.report(), QStringLiteral("label-semua"));
    // 750.000 is A1's level-1 price of 750000 in the thousands format.
    for (const char *t : {"Aki Kering", "Cat Semprot", "PT Maju", "750.000"})
        QVERIFY2(text.contains(QLatin1String(t)), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Jasa Servis")));
    const QString png = m_tmp.filePath(QStringLiteral("label"));
    // Rendered at 300 dpi so zbarimg can read the bars; the 80 dpi shots would be too coarse.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), m_tmp.filePath(QStringLiteral("label-semua.pdf")),
                                         png});
    // zbarimg prints one "TYPE:data" line per symbol found; the lines are sorted because their
    // order on the page is not fixed.
    QStringList decoded = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png + QStringLiteral(".png")})
                              .split(u'\n', Qt::SkipEmptyParts);
    decoded.sort();
    // All four goods items are decoded, including B2, which has tutup set, and J1 of group Jasa is
    // absent.
    QCOMPARE(decoded, (QStringList{"CODE-128:8991001000011", "CODE-128:BUSI-BOSCH-02", "CODE-128:BUSI-NGK-01",
                                   "CODE-128:CAT-777"}));

    // A ticked box needs its item.
    QTest::mouseClick(form.chkDari, Qt::LeftButton, {}, QPoint(8, form.chkDari->height() / 2));
    QVERIFY(form.btnDari->isEnabled());
    // Ctrl+P with "Dari" ticked but empty is refused with a prompt, and nothing prints.
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Dari Barang harus diisi")});
    m_prompter->clear();
    // "Busi" to "Busi": both items of that name.
    QVERIFY(PickWithButton(form.btnDari, QStringLiteral("BUSI-NGK")));
    QCOMPARE(form.edtDari->text(), QStringLiteral("Busi"));
    QTest::mouseClick(form.chkSampai, Qt::LeftButton, {}, QPoint(8, form.chkSampai->height() / 2));
    QVERIFY(PickWithButton(form.btnSampai, QStringLiteral("BUSI-NGK")));
    text = pdf(form, form.report(), QStringLiteral("label-busi"));
    // 25.000 is B1's price and 30.000 is B2's; both carry the name Busi, so both fall inside
    // "Busi" to "Busi".
    QVERIFY(text.contains(QStringLiteral("25.000")) && text.contains(QStringLiteral("30.000")));
    QVERIFY(!text.contains(QStringLiteral("Aki Kering")) && !text.contains(QStringLiteral("Cat Semprot")));
    // Unticking clears the choice.
    QTest::mouseClick(form.chkDari, Qt::LeftButton, {}, QPoint(8, form.chkDari->height() / 2));
    QVERIFY(form.edtDari->text().isEmpty() && !form.btnDari->isEnabled());
    QVERIFY(SaveShot(&form, QStringLiteral("cetak-barcode.png")));

    // The picker lists each goods item once, whatever its price levels.
    QStringList listed;
    // The click at 181 blocks inside the picker's modal loop, so this timer reads the picker's
    // rows from within that loop and closes the picker with Escape.
    QTimer::singleShot(300, &form, [&] {
        if (auto *picker = qobject_cast<TfrmData *>(QApplication::activeModalWidget())) {
            for (picker->qryDaftar->first(); !picker->qryDaftar->eof(); picker->qryDaftar->next())
                listed.append(picker->qryDaftar->asString(u"kodebarang"));
            QTest::keyClick(picker, Qt::Key_Escape);
        }
    });
    QTest::mouseClick(form.chkDari, Qt::LeftButton, {}, QPoint(8, form.chkDari->height() / 2));
    QTest::mouseClick(form.btnDari, Qt::LeftButton);
    // A1 and B2 each have two price rows but are listed once, and J1 is not a goods item.
    QCOMPARE(listed, (QStringList{"A1", "B1", "B2", "C1"}));
}

// The item list's labels name the supplier `supplier`, the labels window's
// `suplier`: the two-column layout prints it from either.
void TestLaporanBarangWindows::twoColumnLabelsOfBothCallers_data()
{
    QTest::addColumn<bool>("itemList");
    QTest::newRow("item list") << true;
    QTest::newRow("labels window") << false;
}

void TestLaporanBarangWindows::twoColumnLabelsOfBothCallers()
{
    QFETCH(bool, itemList);
    TArConnection *c = m_arDB->FDBCon;
    TArDataset rows;
    rows.setConnection(c);
    rows.setReadOnly(true);
    if (itemList) {
        // The rows read back from kolombarcode must number two, the same count as the window's
        // filter gives at 211.
        IsiKolomBarcode(QStringLiteral("B1"), 2, c);
        rows.setSQL(TSqlText("SELECT * FROM kolombarcode"));
    } else {
        // A name range of "Busi" to "Busi" selects B1 and B2, the same two items as the item-list
        // path.
        TFilterLabel f;
        f.dari = f.sampai = true;
        f.namaDari = f.namaSampai = QStringLiteral("Busi");
        rows.setSQL(SqlLabelBarang(f));
    }
    rows.open();
    QCOMPARE(rows.recordCount(), 2);
    TArReport report;
    report.FileName = ReportPath + QStringLiteral("NotaBarcode2kolom.fr3");
    report.Dataset = &rows;
    // The layout finds its dataset by this alias.
    report.Alias = QStringLiteral("Nota");
    const QString file = m_tmp.filePath(QStringLiteral("label-2kolom.pdf"));
    const TRenderedReport rendered = report.Render();
    // Two labels of 7.3 cm side by side.
    QList<QRectF> labels;
    // Framed rectangles (lineWidth > 0) on the first page are taken as the label outlines; their
    // width of 73 is in millimetres.
    for (const TReportItem &item : rendered.pages.value(0).items)
        if (const auto *r = std::get_if<TReportRectItem>(&item); r && r->lineWidth > 0)
            labels.append(r->rect);
    QCOMPARE(labels.size(), 2);
    for (const QRectF &label : labels)
        QVERIFY2(qAbs(label.width() - 73) < 0.01, qPrintable(QString::number(label.width())));
    // Side by side means the first label ends before the second begins and both share a top edge.
    QVERIFY(labels[0].right() <= labels[1].left() && qAbs(labels[0].top() - labels[1].top()) < 0.01);
    QVERIFY(ReportExport::toPdf(rendered, file));
    const QString text = pdfText(file);
    // PT Maju is printed from whichever supplier column the caller's rows carry.
    QVERIFY2(text.contains(QStringLiteral("PT Maju")) && text.contains(QStringLiteral("BUSI-NGK-01")), qPrintable(text));
}

void TestLaporanBarangWindows::priceList()
{
    Probe<TfrmLapDaftarBarang> form;
    QCOMPARE(form.cbxKelompokHarga->currentText(), QStringLiteral("Harga ke - 1"));
    // One entry per price level seeded in barang_harga.
    QCOMPARE(form.cbxKelompokHarga->count(), 2);
    QVERIFY(form.chkAbaikanTanggal->isChecked());
    QString text = pdf(form, form.report(), QStringLiteral("daftar-barang"));
    // Four items have a level-1 price: A1, B1, B2 and C1.
    for (const char *t : {"Kategori: Aki", "750.000", "Kategori: Busi", "Jumlah 4 barang"})
        QVERIFY2(text.contains(QLatin1String(t)), qPrintable(text));
    // Level 2, changed from 1 February: only B2.
    form.cbxKelompokHarga->setCurrentIndex(1);
    // Once dates count, an item is kept only if its tgledit falls on or after dtpTanggal; A1's
    // falls before it and B2's after, so only B2 remains.
    form.chkAbaikanTanggal->setChecked(false);
    form.dtpTanggal->setDate(QDate(2026, 2, 1));
    text = pdf(form, form.report(), QStringLiteral("daftar-barang-2"));
    QVERIFY2(text.contains(QStringLiteral("28.000")) && text.contains(QStringLiteral("Jumlah 1 barang")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("700.000")));
    // The button moves the date forward by one day.
    QTest::mouseClick(form.btnHariSetelah, Qt::LeftButton);
    QCOMPARE(form.dtpTanggal->date(), QDate(2026, 2, 2));
}

// Sales of 100, 120, ... in the 25 months up to this one: 600, 620, 640.
void TestLaporanBarangWindows::forecast()
{
    // init left CurrentUser without rights, so opening the window throws after showing its
    // refusal.
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowLapForecast());
    m_prompter->clear();
    // Index 37 is menu 38, the forecast's entry in refusedWithoutRight_data; hakakses is indexed
    // by menu - 1.
    CurrentUser.hakakses[37] = 1 | 16;
    TArConnection *c = m_arDB->FDBCon;
    // The first day of the current month, so the inserted months always end at this one.
    const QDate bulanIni(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    c->exec(TSqlText("SET FOREIGN_KEY_CHECKS=0"));
    // i = 1 lands 24 months back with 80 + 20 * 1 = 100, and i = 25 lands on this month with 80 +
    // 20 * 25 = 580, the last actual value checked below.
    for (int i = 1; i <= 25; ++i)
        c->exec(SqlFormat("INSERT INTO jual (nonota, tanggal, subtotal) VALUES (%1,%2,%3)",
                          {SqlStr(QStringLiteral("F%1").arg(i)), SqlDate(bulanIni.addMonths(i - 25)),
                           SqlInt(80 + 20 * i)}));
    c->exec(TSqlText("SET FOREIGN_KEY_CHECKS=1"));
    Probe<TfrmLapForecast> form;
    const QString text = pdf(form, form.report(), QStringLiteral("forecast"));
    // Preparing with the right granted must show no message at all.
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    for (const char *t : {"FORECAST", "580", "600", "620", "640", "Toko Sumber Rejeki"})
        QVERIFY2(text.contains(QLatin1String(t)), qPrintable(text));
}

// Each window needs the access right of its own menu entry; logged out
// nobody holds one.
void TestLaporanBarangWindows::refusedWithoutRight_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("window");
    QTest::newRow("labels") << 35 << "frmCetakBarcode";
    QTest::newRow("price list") << 40 << "frmLapDaftarBarang";
    QTest::newRow("forecast") << 38 << "frmLapForecast";
}

void TestLaporanBarangWindows::refusedWithoutRight()
{
    QFETCH(int, menu);
    QFETCH(QString, window);
    // All three Show functions share one signature, so the chosen one can be held as a single
    // function pointer.
    const auto show = menu == 35 ? &ShowCetakBarcode : menu == 40 ? &ShowLapDaftarBarang : &ShowLapForecast;
    // A window counts as open when a top-level widget carries its objectName.
    const auto opened = [&window] {
        const QWidgetList all = QApplication::topLevelWidgets();
        return std::any_of(all.begin(), all.end(), [&window](QWidget *w) { return w->objectName() == window; });
    };
    // Logged out, then with every right but this one's.
    for (int other : {0, menu == 35 ? 40 : 35}) {
        // The rights value written here is left unexplained; it only needs to be on the other
        // menu.
        if (other)
            CurrentUser.hakakses[other - 1] = 31;
        m_prompter->clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, show());
        QCOMPARE(m_prompter->texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
        QVERIFY(!opened());
    }
    // Granting just this one value on the window's own menu is enough to open it.
    CurrentUser.hakakses[menu - 1] = 1;
    m_prompter->clear();
    show();
    QCOMPARE(m_prompter->texts(), QStringList{});
    QVERIFY(opened());
    // Deleting a window takes its own top-level dialogs with it: hold guarded pointers.
    QList<QPointer<QWidget>> all;
    for (QWidget *w : QApplication::topLevelWidgets())
        all << w;
    for (const QPointer<QWidget> &w : all)
        if (w && w->objectName() == window)
            delete w.data();
}

// Creates the QApplication that the windows, focus and modal loops above need.
QTEST_MAIN(TestLaporanBarangWindows)
#include "tst_laporanbarangwindows.moc"
