/*
 * Tests list and report windows that print through the report engine into a preview placed inside
 * the window. initTestCase writes a layout file into a temporary directory that lasts the whole
 * test case, and init installs the widget view before each test. printList sets the rights, report
 * and size, shows the list and triggers printing, and previewIn then finds the preview that is
 * still visible. TfrmTestLap is a report window over an in-memory dataset with two reports in its
 * menu; its prepare step points the report at those rows. DesignRecorder only counts designer
 * calls in g_designs.
 */
#include "ArAction.h"
#include "ArEngineListReport.h"
#include "ArReportView.h"
#include "ArReports.h"
#include "ArDBGrid.h"
#include "ArDateEdit.h"
#include "LapForm.h"
#include "RecordingPrompter.h"
#include "ReportExport.h"
#include "ReportMetrics.h"
#include "ReportPages.h"
#include "ReportPreview.h"
#include "ReportTestSupport.h"
#include "ReportWidgetView.h"
#include "TestForms.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

// List and report windows printing through the report engine, with the
// preview inside the window.
class TestReportForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void listOfSeveralPages();
    void listPrintsWhatTheGridShows_data();
    void listPrintsWhatTheGridShows();
    void periodSteps_data();
    void periodSteps();
    void titleFollowsTheChosenReport();
    void reportWindowPreview();
    void emptyReport();
    void layoutOnAnEmptyReport();

private:
    // Lives as long as the test object, so the layout written in initTestCase stays available to
    // every test.
    QTemporaryDir m_dir;
};

namespace {

// The preview shown in the host; a closed one may wait there to be deleted.
TReportPreview *previewIn(QWidget *host)
{
    // A closed preview can stay a hidden child until it is deleted, so only a preview that is not
    // hidden counts.
    for (TReportPreview *preview : host->findChildren<TReportPreview *>()) {
        if (!preview->isHidden())
            return preview;
    }
    return nullptr;
}

QAbstractScrollArea *pageView(TReportPreview *preview)
{
    // Found by object name; returns null when the preview has no child with that name.
    return preview->findChild<QAbstractScrollArea *>(QStringLiteral("pageView"));
}

// A wheel turn that reached the window (no control under the mouse took it).
void wheel(QWidget *over, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event is aimed at the widget's centre, with the matching global position.
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    // The pixel delta is left empty and only the vertical angle delta is set; 120 is one wheel
    // notch, and a negative value turns the wheel downward.
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // Sent straight to the window, not to a child, so the window itself has to route the turn to
    // the preview.
    QApplication::sendEvent(over, &event);
}

// Shows the list with the print right of its menu and prints it on the
// default list layout; the preview inside the window, or none.
TReportPreview *printList(TfrmTestList &list, int menu, const QString &alias, QSize size)
{
    list.SetHakAkses(menu);
    // Prints on the default list layout under the report directory, with the given alias.
    list.SetReport(QStringLiteral(KALVONTE_REPORT_DIR "/DaftarUji.fr3"), alias);
    list.resize(size);
    list.show();
    // Returns null when the window never shows, so the caller's QVERIFY(preview) fails.
    if (!QTest::qWaitForWindowExposed(&list))
        return nullptr;
    list._Cetak->trigger();
    // The preview is expected inside pnlData, not as a separate window.
    return previewIn(list.pnlData);
}

int g_designs = 0;

// Records the designer; the previews of these tests are embedded, not modal.
class DesignRecorder final : public TArReportView
{
public:
    void showPreview(const TRenderedReport &, QObject *, const std::function<void()> &) override {}
    void print(const TRenderedReport &) override {}
    // The only override with an effect; layoutOnAnEmptyReport checks that this count stays 0.
    void design(const QString &, const TReportData &, const QString &) override { ++g_designs; }
    bool isPreviewOpen() const override { return false; }
    void closePreview() override {}
    void resizePreview() override {}
    void scrollPreview(int, bool, bool) override {}
};

// A report window over rows kept in memory, with two reports to choose from.
class TfrmTestLap : public TfrmLap
{
    Q_OBJECT

public:
    // Sets the title on both the window and its title panel, builds a one-field dataset and adds
    // the two menu entries. Choosing an entry passes its raw caption to SetJudul.
    TfrmTestLap(const QString &title, const QString &layout)
    {
        setWindowTitle(title);
        SetTitle(pnlTitle, title);
        rows.createDataset({TArField(QStringLiteral("nama"), fkString, 40)});
        // The captions are string literals, so the pointers captured in the lambdas stay valid for
        // the program's lifetime.
        for (const char *caption : {"&Penjualan", "Pembelian && Retur"}) {
            connect(pmLaporan->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                    [this, caption] { SetJudul(QString::fromLatin1(caption)); });
        }
        // Runs the base prepare step first, then points the report at this window's rows; an empty
        // layout path is used by tests that never print.
        _PrepareDataset->setOnExecute([this, layout, base = _PrepareDataset->onExecute()] {
            base();
            SetAlias(QStringLiteral("Data"));
            SetFileName(layout);
            FReport->Dataset = &rows;
        });
    }

    // Each row is appended, filled and posted before the next one, so reportWindowPreview gets
    // three committed rows.
    void addRow(const QString &nama)
    {
        rows.append();
        rows.setValue(u"nama", nama);
        rows.post();
    }

    TArDataset rows;
};

} // namespace

void TestReportForms::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile f(m_dir.filePath(QStringLiteral("LapUji.xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The title prints the variables joined by '|', Tgl1 as a variable and Tgl2 and NamaLaporan as
    // fields of the Company row, so one page shows both ways of passing values.
    f.write(R"(<report><page size="A5" orientation="landscape" margin="10"/>
      <title height="20">
        <text width="190" height="5">[NamaPerusahaan]|[Judul]|[NamaUser]|[cabang]</text>
        <text top="5" width="190" height="5" format="dd/mm/yyyy">[Tgl1]</text>
        <text top="10" width="190" height="5" format="dd/mm/yyyy">[Company.Tgl2]</text>
        <text top="15" width="190" height="5">[Company.NamaLaporan]</text>
      </title>
      <masterdata height="5"><text width="100" height="5">[Data.nama]</text></masterdata>
    </report>)");
}

void TestReportForms::init()
{
    // Runs before every test function, so each test starts with the widget view installed.
    InstallReportWidgetView();
}

// 120 rows over several pages with a hidden second column. Every page must carry the column
// caption, "Halaman page dari pages" and the user line, and the secret column must never appear.
void TestReportForms::listOfSeveralPages()
{
    RecordingPrompter prompter;
    TestRights rights;
    rights.grant(3, 17);
    InstallEngineListReports();
    TfrmTestList list;
    QList<std::pair<QString, QString>> rows;
    // Names are zero-padded ("Barang 001" to "Barang 120") so that, for example, "Barang 1" is not
    // found inside "Barang 12" by the contains check below.
    for (int i = 1; i <= 120; ++i)
        rows.append({QStringLiteral("Barang %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("rahasia %1").arg(i)});
    FillRows(list.qryDaftar, rows);
    list.qryDaftar->field(1).DisplayLabel = QStringLiteral("Nama Barang");
    // No layout of its own: the default list layout with the visible columns.
    TReportPreview *preview = printList(list, 3, QStringLiteral("Daftar"), QSize(900, 600));
    QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(u'\n')));
    QVERIFY(preview);
    // The preview must fill exactly the contents rect of pnlData.
    QCOMPARE(preview->geometry(), list.pnlData->contentsRect());
    const int pages = preview->pageCount();
    // 120 rows cannot fit on fewer than three A-sized pages of this layout, so fewer would mean
    // rows were lost.
    QVERIFY(pages >= 3);
    const QString pdf = m_dir.filePath(QStringLiteral("daftar.pdf"));
    QVERIFY(ReportExport::toPdf(preview->report(), pdf));
    QString all;
    // Pages are numbered from 1 for pdfText.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        QVERIFY2(text.contains(QStringLiteral("Nama Barang")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Halaman %1 dari %2").arg(page).arg(pages)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("oleh Kasir Satu")), qPrintable(text));
        all += text;
    }
    QVERIFY(all.contains(QStringLiteral("Toko O'Brien")));
    QVERIFY(all.contains(QStringLiteral("Daftar Uji")));
    for (const auto &[nama, catatan] : rows)
        QVERIFY2(all.contains(nama), qPrintable(nama));
    // The footer's count must equal the 120 rows.
    QVERIFY(all.contains(QStringLiteral("120 data")));
    QVERIFY(!all.contains(QStringLiteral("rahasia")));   // a hidden column stays out

    // The preview follows the panel and takes the wheel turns over the window.
    list.resize(1000, 700);
    // QTRY because the preview's geometry follows the panel only after the resize has been
    // processed.
    QTRY_COMPARE(preview->geometry(), list.pnlData->contentsRect());
    QScrollBar *bar = pageView(preview)->verticalScrollBar();
    const int top = bar->value();
    // One notch down over the window must scroll the page view; with Ctrl held, one notch up must
    // zoom in.
    wheel(&list, -120);
    QVERIFY(bar->value() > top);
    const double zoom = preview->zoom();
    wheel(&list, 120, Qt::ControlModifier);
    QVERIFY(preview->zoom() > zoom);

    // Closing closes the preview first, then the window.
    list.btnClose->click();
    QVERIFY(list.isVisible());
    QTRY_VERIFY(!previewIn(list.pnlData));
    list._Cetak->trigger();
    QVERIFY(previewIn(list.pnlData));
    // Escape in the page view closes the preview too, without closing the window.
    QTest::keyClick(pageView(previewIn(list.pnlData)), Qt::Key_Escape);
    QVERIFY(list.isVisible());
    QTRY_VERIFY(!previewIn(list.pnlData));
    list.btnClose->click();
    QVERIFY(!list.isVisible());
}

void TestReportForms::listPrintsWhatTheGridShows_data()
{
    // Each entry is "field:caption"; a '|' in a caption groups a title over two lines in the grid.
    QTest::addColumn<QStringList>("columns");   // field:caption as the grid has them
    QTest::addColumn<bool>("landscape");

    QTest::newRow("a few columns: portrait")
        << QStringList{"nama:Nama", "alamat:Alamat", "telp:Telp", "maxpiutang:Max Piutang"} << false;
    // Eleven visible columns are expected to turn the page to landscape; four keep it portrait.
    QTest::newRow("many columns: landscape")
        << QStringList{"idpelanggan:Id",        "noktp:Nomor KTP",  "nama:Nama",          "alamat:Alamat",
                       "telp:Telp",             "pekerjaan:Pekerjaan", "idharga:Harga Jual", "maxpiutang:Max Piutang",
                       "diskon_persen:Diskon|(%)", "totalpoin:Total Poin", "tgledit:Diubah"}
        << true;
}

void TestReportForms::listPrintsWhatTheGridShows()
{
    QFETCH(QStringList, columns);
    QFETCH(bool, landscape);

    RecordingPrompter prompter;
    TestRights rights;
    rights.grant(6, 17);
    InstallEngineListReports();
    TfrmTestList list;
    // More fields than any grid case shows; send_monitoring is never a column, so it must stay out
    // of the print and the export.
    TArDataset *ds = list.qryDaftar;
    // The table's columns under their raw names, more than the grid shows.
    ds->createDataset({TArField(QStringLiteral("idpelanggan"), fkInteger, 11),
                       TArField(QStringLiteral("noktp"), fkString, 30),
                       TArField(QStringLiteral("nama"), fkString, 100),
                       TArField(QStringLiteral("alamat"), fkString, 255),
                       TArField(QStringLiteral("telp"), fkString, 30),
                       TArField(QStringLiteral("pekerjaan"), fkString, 50),
                       TArField(QStringLiteral("idharga"), fkInteger, 11),
                       TArField(QStringLiteral("maxpiutang"), fkDecimal, 19, 4),
                       TArField(QStringLiteral("diskon_persen"), fkDecimal, 19, 4),
                       TArField(QStringLiteral("totalpoin"), fkDecimal, 19, 4),
                       TArField(QStringLiteral("send_monitoring"), fkInteger, 1),
                       TArField(QStringLiteral("tgledit"), fkDateTime)});
    const QString longAddress = QStringLiteral("Jl. Kaliurang Km 5,6 Gang Megatruh nomor 12A, Caturtunggal, Depok, "
                                               "Sleman, Daerah Istimewa Yogyakarta 55281");
    for (int i = 1; i <= 3; ++i) {
        ds->append();
        ds->setValue(u"idpelanggan", i);
        ds->setValue(u"noktp", QStringLiteral("3404%1").arg(i));
        ds->setValue(u"nama", QStringLiteral("Pelanggan %1").arg(i));
        ds->setValue(u"alamat", longAddress);
        ds->setValue(u"telp", QStringLiteral("0274-55%1").arg(i));
        ds->setValue(u"idharga", 2);
        // Decimals are set from strings, e.g. "1250000.5", which must print as "1.250.000,50".
        ds->setValue(u"maxpiutang", QStringLiteral("1250000.5"));
        ds->setValue(u"diskon_persen", QStringLiteral("7.6"));
        ds->setValue(u"send_monitoring", 1);
        ds->setValue(u"tgledit", QDateTime(QDate(2026, 1, 2), QTime(8, 30)));
        ds->post();
    }
    ds->first();
    QStringList fields;
    // For "diskon_persen:Diskon|(%)", the field is diskon_persen and the DisplayLabel becomes
    // "Diskon|(%)".
    for (const QString &c : columns) {
        fields.append(c.section(u':', 0, 0));
        ds->fieldByName(fields.last()).DisplayLabel = c.section(u':', 1);
    }
    // The grid's columns decide what prints, not the dataset's fields.
    list.dbgDaftar->setColumns(fields);
    TReportPreview *preview = printList(list, 6, QStringLiteral("Pelanggan"), QSize(1300, 600));
    QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(u'\n')));
    QVERIFY(preview);
    const TRenderedReport &report = preview->report();
    const TRenderedPage &page = report.pages.first();

    QCOMPARE(page.size.width() > page.size.height(), landscape);
    const QStringList lines = pageLines(page);
    const QString text = lines.join(u'|');
    // A grouped title prints as one line.
    for (const QString &c : columns)
        QVERIFY2(lines.contains(c.section(u':', 1).replace(u'|', u' ')),
                 qPrintable(c + QStringLiteral(" missing from ") + text));
    // Raw field names must not print as lines; a shown column prints under its caption, e.g.
    // maxpiutang as "Max Piutang".
    for (const char *raw : {"noktp", "idharga", "send_monitoring", "maxpiutang"})
        QVERIFY2(!lines.contains(QLatin1String(raw)), raw);
    QVERIFY2(lines.contains(QStringLiteral("1.250.000,50")), qPrintable(text));
    QVERIFY2(lines.contains(QStringLiteral("Halaman 1 dari 1")), qPrintable(text));

    // Nothing runs past the paper or into the next column: numbers stand
    // right in their cells, long texts wrap inside theirs.
    const double printable = page.size.width() - 10;
    QList<QRectF> cells;
    bool wrapped = false;
    for (const TReportItem &item : page.items) {
        const auto *t = std::get_if<TReportTextItem>(&item);
        if (!t)
            continue;
        QVERIFY2(t->rect.right() <= printable + 0.01, qPrintable(t->lines.join(u' ')));
        if (t->lines.value(0) == QLatin1String("1.250.000,50"))
            QVERIFY(t->align & Qt::AlignRight);
        // The long address counts as wrapped when a multi-line text begins with its first line.
        if (t->lines.size() > 1 && longAddress.startsWith(t->lines.first()))
            wrapped = true;
        // Each line, measured with its item's font, must fit the cell width within 0.5.
        for (const QString &line : t->lines)
            QVERIFY2(ReportMetrics::textWidth(t->font, line) <= t->rect.width() + 0.5, qPrintable(line));
    }
    QVERIFY(wrapped);

    // The exports read the same columns.
    const QString csv = m_dir.filePath(QStringLiteral("daftar.csv"));
    // The CSV must carry the first caption and the whole unwrapped address, and must leave out the
    // unshown field.
    QVERIFY(ReportExport::toCsv(report, csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(file.readAll());
    QVERIFY2(exported.contains(columns.first().section(u':', 1)), qPrintable(exported));
    QVERIFY2(!exported.contains(QStringLiteral("send_monitoring")), qPrintable(exported));
    QVERIFY2(exported.contains(longAddress), qPrintable(exported));
}

void TestReportForms::periodSteps_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("newFrom");
    QTest::addColumn<QDate>("newTo");

    // Rows that depend on today are built from the current date, so they hold on any day the test
    // runs.
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // The first and last day of the current month; e.g. for a day in February 2024 that is
    // 2024-02-01 to 2024-02-01 plus one month less one day, 2024-02-29.
    QTest::newRow("this month") << "_ThisMonth" << QDate(2019, 7, 19) << QDate(2019, 7, 19) << first
                                << first.addMonths(1).addDays(-1);
    QTest::newRow("today") << "_Today" << QDate(2019, 7, 1) << QDate(2019, 7, 31) << today << today;
    // 2020 is a leap year, so the previous month of March ends on 29 February.
    QTest::newRow("previous month into a leap February")
        << "_PrevMonth" << QDate(2020, 3, 15) << QDate(2020, 3, 31) << QDate(2020, 2, 1) << QDate(2020, 2, 29);
    // Starts from a reversed December range and expects all of January 2020.
    QTest::newRow("next month over the year")
        << "_NextMonth" << QDate(2019, 12, 20) << QDate(2019, 12, 5) << QDate(2020, 1, 1) << QDate(2020, 1, 31);
    // One day before 2020-03-01 is 2020-02-29, and both ends take that single day.
    QTest::newRow("previous day over the month")
        << "_PrevDay" << QDate(2020, 3, 1) << QDate(2020, 3, 31) << QDate(2020, 2, 29) << QDate(2020, 2, 29);
    QTest::newRow("next day") << "_NextDay" << QDate(2019, 12, 31) << QDate(2019, 12, 31) << QDate(2020, 1, 1)
                              << QDate(2020, 1, 1);
}

void TestReportForms::periodSteps()
{
    QFETCH(QString, action);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, newFrom);
    QFETCH(QDate, newTo);

    // No layout is needed because nothing prints here.
    TfrmTestLap window(QStringLiteral("Laporan Uji"), QString());
    // A new window shows the current month.
    const QDate today = QDate::currentDate();
    QCOMPARE(window.dtp1->date(), QDate(today.year(), today.month(), 1));
    // dtp2 is the last day of the month: one day later is the first of the next month.
    QCOMPARE(window.dtp2->date().addDays(1), QDate(today.year(), today.month(), 1).addMonths(1));

    window.dtp1->setDate(from);
    window.dtp2->setDate(to);
    // The action is found by its object name, such as "_ThisMonth".
    window.findChild<TArAction *>(action)->trigger();
    QCOMPARE(window.dtp1->date(), newFrom);
    QCOMPARE(window.dtp2->date(), newTo);
}

// Each window keeps its own title. "&Penjualan" shows as "Penjualan" and "Pembelian && Retur" as
// "Pembelian & Retur", while NamaLaporan keeps the raw caption.
void TestReportForms::titleFollowsTheChosenReport()
{
    TfrmTestLap first(QStringLiteral("Laporan Satu"), QString());
    TfrmTestLap second(QStringLiteral("Laporan Dua"), QString());
    first.show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    first.pmLaporan->actions().at(0)->trigger();
    second.pmLaporan->actions().at(1)->trigger();
    QCOMPARE(first.titleText(), QStringLiteral("Laporan Satu :: Penjualan"));
    QCOMPARE(second.titleText(), QStringLiteral("Laporan Dua :: Pembelian & Retur"));
    QCOMPARE(first.NamaLaporan(), QStringLiteral("&Penjualan"));
    first.pmLaporan->actions().at(1)->trigger();
    QCOMPARE(first.titleText(), QStringLiteral("Laporan Satu :: Pembelian & Retur"));
    QCOMPARE(first.btnPilihan->menu(), first.pmLaporan);
}

// Ctrl+P on the date edit prints into the embedded preview. The title line joins the four values
// with '|', and the dates print in dd/mm/yyyy.
void TestReportForms::reportWindowPreview()
{
    RecordingPrompter prompter;
    TestRights rights;
    TfrmTestLap window(QStringLiteral("Laporan Uji"), m_dir.filePath(QStringLiteral("LapUji.fr3")));
    for (int i = 1; i <= 3; ++i)
        window.addRow(QStringLiteral("Baris %1").arg(i));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.pmLaporan->actions().at(0)->trigger();
    window.dtp1->setDate(QDate(2019, 7, 1));
    window.dtp2->setDate(QDate(2019, 7, 31));
    QTest::keyClick(window.dtp1, Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(u'\n')));

    TReportPreview *preview = previewIn(window.pnlData);
    QVERIFY(preview);
    QString text = pageText(preview->report().pages.first());
    for (const char *expected : {"Toko O'Brien|Laporan Uji|Kasir Satu|0274-555", "01/07/2019", "31/07/2019",
                                 "&Penjualan", "Baris 1", "Baris 3"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));

    // A new range and report reach the variables and the "Company" row alike.
    window._NextMonth->trigger();
    window.pmLaporan->actions().at(1)->trigger();
    window._Cetak->trigger();
    preview = previewIn(window.pnlData);
    QVERIFY(preview);
    text = pageText(preview->report().pages.first());
    for (const char *expected : {"01/08/2019", "31/08/2019", "Pembelian && Retur"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
    QVERIFY(window._Cetak->isEnabled());

    window.resize(window.width() + 80, window.height() + 40);
    // QTRY because the preview follows the panel after the resize has been processed.
    QTRY_COMPARE(preview->geometry(), window.pnlData->contentsRect());

    // The close button closes the preview first, then the window.
    window.btnClose->click();
    QVERIFY(window.isVisible());
    QTRY_VERIFY(!previewIn(window.pnlData));
    window.btnClose->click();
    QVERIFY(!window.isVisible());
}

// With no rows, printing says only the one message, opens no preview, leaves printing enabled and
// restores the cursor.
void TestReportForms::emptyReport()
{
    RecordingPrompter prompter;
    TfrmTestLap window(QStringLiteral("Laporan Uji"), m_dir.filePath(QStringLiteral("LapUji.fr3")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window._Cetak->trigger();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Data tidak ditemukan")});
    QVERIFY(!previewIn(window.pnlData));
    QVERIFY(window._Cetak->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestReportForms::layoutOnAnEmptyReport()
{
    // A report window's layout is designed on its rows: nothing opens, nothing is said.
    SetReportViewFactory([](TArReport &) { return std::make_unique<DesignRecorder>(); });
    RecordingPrompter prompter;
    g_designs = 0;
    TfrmTestLap window(QStringLiteral("Laporan Uji"), m_dir.filePath(QStringLiteral("LapUji.fr3")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Ctrl+Shift+F12 on the date edit asks for the layout; with no rows the designer must not be
    // called and no message must appear.
    QTest::keyClick(window.dtp1, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(g_designs, 0);
    QVERIFY(prompter.messages().isEmpty());
    QVERIFY(window._Layout->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestReportForms)
#include "tst_reportforms.moc"
