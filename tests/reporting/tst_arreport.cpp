/*
 * A Qt Test suite for the report wrapper TArReport that needs no windows: init installs a factory
 * so every report gets a RecordingView, which counts preview, print and design requests in the
 * global g_calls. Each test writes an XML layout into the temporary directory through layout(),
 * binds an in-memory dataset with bind(), then runs or renders the report and checks the counters,
 * the event order or the rendered page lines. init resets g_calls before each test, and cleanup
 * removes the view factory and the company source, so no test's hooks reach the next one.
 */
#include "ArDataset.h"
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArReportView.h"
#include "ArReports.h"
#include "ReportData.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The report wrapper without windows: a recording view stands in for the
// preview, the printer and the designer.
class TestArReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void variables_data();
    void variables();
    void executeByMode_data();
    void executeByMode();
    void missingLayout();
    void noSecondRunWhileBusy();
    void datasetFields();
    void exportsHoldTheRows();
    void companyDataset();
    void furtherDatasets();

private:
    QString layout(const QString &name, const QByteArray &xml);

    // Holds every layout and export for the whole run; tests that reuse a layout name such as
    // "daftar" overwrite the earlier file.
    QTemporaryDir m_dir;
};

namespace {

// What the view was asked to do during one test; init replaces it with a fresh value before each
// test.
struct Calls
{
    int previews = 0, prints = 0, designs = 0;
    TRenderedReport last;
    // The host handed to showPreview; executeByMode expects it to be null when a report runs on
    // its own.
    QObject *host = nullptr;
    QString designSource;
    // Runs inside showPreview after created(), so a test can call back into the report while the
    // first preview call is still on the stack.
    std::function<void()> duringPreview;
};

// Global because the factory lambda captures nothing, so the views it makes can only report back
// through shared state.
Calls g_calls;

class RecordingView final : public TArReportView
{
public:
    void showPreview(const TRenderedReport &report, QObject *host, const std::function<void()> &created) override
    {
        ++g_calls.previews;
        g_calls.last = report;
        g_calls.host = host;
        // Backs isPreviewOpen, so the report's IsPreviewOpen is true only after a preview and
        // until closePreview.
        m_open = true;
        // created() runs before the re-entry hook, so the report sees its preview as created
        // before any nested call arrives.
        created();
        if (g_calls.duringPreview)
            g_calls.duringPreview();
    }
    void print(const TRenderedReport &report) override
    {
        ++g_calls.prints;
        g_calls.last = report;
    }
    // The name and data are ignored; only the layout source is kept. missingLayout expects it
    // empty for a new layout and filled in for the fallback list.
    void design(const QString &, const TReportData &, const QString &source) override
    {
        ++g_calls.designs;
        g_calls.designSource = source;
    }
    bool isPreviewOpen() const override { return m_open; }
    void closePreview() override { m_open = false; }
    void resizePreview() override {}
    void scrollPreview(int, bool, bool) override {}

private:
    bool m_open = false;
};

// Each row is appended, filled by column index and posted in turn. The cursor is then moved to the
// first record, so a report starts from the top. Values are passed as strings, including those for
// decimal columns.
std::unique_ptr<TArDataset> memory(const QList<TArField> &fields, const QList<QVariantList> &rows)
{
    auto ds = std::make_unique<TArDataset>();
    ds->createDataset(fields);
    for (const QVariantList &row : rows) {
        ds->append();
        for (int i = 0; i < row.size(); ++i)
            ds->setValue(i, row[i]);
        ds->post();
    }
    ds->first();
    return ds;
}

// The default alias matches the [Barang.*] fields used in ListLayout.
void bind(TArReport &report, const QString &fileName, TArDataset *dataset, const QString &alias = u"Barang"_qs)
{
    report.FileName = fileName;
    report.Dataset = dataset;
    report.Alias = alias;
}

// Row i gets code BRGi, name "Barang i" and price i*1000+500 with ".5" appended; for i = 2 that is
// "2500.5", which the n0 format shows as 2.501.
std::unique_ptr<TArDataset> items(int rows)
{
    QList<QVariantList> data;
    for (int i = 1; i <= rows; ++i)
        data.append({QStringLiteral("BRG%1").arg(i), QStringLiteral("Barang %1").arg(i), QStringLiteral("%1.5").arg(i * 1000 + 500)});
    return memory({TArField(QStringLiteral("kode"), fkString, 20), TArField(QStringLiteral("nama"), fkString, 50),
                   TArField(QStringLiteral("harga"), fkDecimal, 19, 4)},
                  data);
}

// Only master-data rows count, so titles, headers and summaries are left out; each matching row
// adds the bool as 0 or 1.
int dataRows(const TRenderedReport &report)
{
    int n = 0;
    for (const TRenderedPage &page : report.pages) {
        for (const TReportRow &row : page.rows)
            n += row.kind == TReportRowKind::MasterData;
    }
    return n;
}

// An A5 list with the company name in the title and one row per item; the price column is
// right-aligned and rounded to whole numbers by n0.
const QByteArray ListLayout = R"(<report>
  <page size="A5" margin="10"/>
  <title height="6"><text width="128" height="6">[NamaPerusahaan]</text></title>
  <masterdata height="5">
    <text width="30" height="5">[Barang.kode]</text>
    <text left="30" width="60" height="5">[Barang.nama]</text>
    <text left="90" width="38" height="5" align="right" format="n0">[Barang.harga]</text>
  </masterdata>
</report>)";

} // namespace

void TestArReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestArReport::init()
{
    // Resetting first means counts and the duringPreview hook from the previous test cannot leak
    // into this one.
    g_calls = Calls();
    SetReportViewFactory([](TArReport &) { return std::make_unique<RecordingView>(); });
}

void TestArReport::cleanup()
{
    // companyDataset installs a source that captures a local by reference, so it must be cleared
    // before that local goes out of scope.
    SetReportViewFactory({});
    SetReportCompanySource({});
}

QString TestArReport::layout(const QString &name, const QByteArray &xml)
{
    // The layout is written with the .xml extension, but the returned FileName ends in .fr3; the
    // report finds the .xml beside it, as missingLayout's error message shows.
    QFile f(m_dir.filePath(name + QStringLiteral(".xml")));
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        qFatal("cannot write layout");
    return m_dir.filePath(name + QStringLiteral(".fr3"));
}

// Each row gives a second SetVariables call applied on top of a baseline, and the company name
// expected afterwards.
void TestArReport::variables_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expected");

    const QStringList five{QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                           QStringLiteral("TelpPerusahaan"), QStringLiteral("Judul"), QStringLiteral("NamaUser")};
    QTest::newRow("equal lists replace") << five << QVariantList{u"Toko Baru"_qs, u"Jl. B"_qs, u"2"_qs, u"J"_qs, u"U"_qs}
                                         << u"Toko Baru"_qs;
    // Lists of different lengths are ignored, so the baseline "Toko Lama" survives.
    QTest::newRow("five names, four values") << five << QVariantList{u"Toko Baru"_qs, u"Jl. B"_qs, u"2"_qs, u"J"_qs}
                                             << u"Toko Lama"_qs;
    QTest::newRow("empty lists") << QStringList() << QVariantList() << u"Toko Lama"_qs;
    // Names match without regard to case, and the first of two matching names keeps its value.
    QTest::newRow("first of equal names wins")
        << QStringList{u"NAMAPERUSAHAAN"_qs, u"NamaPerusahaan"_qs} << QVariantList{u"Pertama"_qs, u"Kedua"_qs}
        << u"Pertama"_qs;
}

void TestArReport::variables()
{
    QFETCH(QStringList, names);
    QFETCH(QVariantList, values);
    QFETCH(QString, expected);

    auto ds = items(1);
    TArReport report;
    // The layout names the variable in lower case, so rendering also resolves variables without
    // regard to case.
    bind(report, layout(QStringLiteral("variabel"), R"(<report><page size="A6"/>
      <title height="5"><text width="80" height="5">[namaperusahaan]|[Kota]</text></title>
      <masterdata height="5"/></report>)"), ds.get(), QStringLiteral("Barang"));
    // Baseline of two variables; Kota shows whether the second call replaced the whole set or left
    // it alone.
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Kota")},
                        {QStringLiteral("Toko Lama"), QStringLiteral("Bandung")});
    report.SetVariables(names, values);

    QVariant value;
    QVERIFY(report.GetVariable(QStringLiteral("namaperusahaan"), &value));
    QCOMPARE(value.toString(), expected);
    // Kota survives only when the second call was ignored. Equal non-empty lists replace the set,
    // so the line becomes "Toko Baru|"; four values against five names give "Toko Lama|Bandung".
    const QString kota = names.size() == values.size() && !names.isEmpty() ? QString() : QStringLiteral("Bandung");
    QCOMPARE(pageLines(report.Render().pages.value(0)).value(0), expected + u'|' + kota);
}

void TestArReport::executeByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("previews");
    QTest::addColumn<int>("prints");
    QTest::addColumn<int>("designs");
    QTest::addColumn<bool>("designWithoutRows");

    QTest::newRow("preview") << int(srPreview) << 3 << 1 << 0 << 0 << false;
    QTest::newRow("print") << int(srPrint) << 3 << 0 << 1 << 0 << false;
    QTest::newRow("design") << int(srDesign) << 3 << 0 << 0 << 1 << false;
    // With no rows, preview and print never reach the view, whatever DesignWithoutRows says.
    QTest::newRow("preview of nothing") << int(srPreview) << 0 << 0 << 0 << 0 << true;
    QTest::newRow("print of nothing") << int(srPrint) << 0 << 0 << 0 << 0 << true;
    // A list's layout is designed on its rows; a receipt's before any document exists.
    QTest::newRow("design of nothing") << int(srDesign) << 0 << 0 << 0 << 0 << false;
    // Design with no rows opens the designer only when DesignWithoutRows is set.
    QTest::newRow("receipt design of nothing") << int(srDesign) << 0 << 0 << 0 << 1 << true;
}

void TestArReport::executeByMode()
{
    QFETCH(int, mode);
    QFETCH(int, rows);
    QFETCH(bool, designWithoutRows);

    auto ds = items(rows);
    // The cursor is moved to the end so the test can check that Execute leaves it on the first
    // record: recNo 0, or -1 for an empty dataset.
    ds->last();
    TArReport report;
    bind(report, layout(QStringLiteral("daftar"), ListLayout), ds.get());
    report.ShowFor = NShowReport(mode);
    report.DesignWithoutRows = designWithoutRows;
    QStringList events;
    // The hooks note whether the report is busy while they run. Both OnPrepare and OnAfterShow
    // must fire inside the busy period, even when nothing is shown.
    report.OnPrepare = [&](TArReport &r) { events << (r.IsBusy() ? u"prepare busy"_qs : u"prepare"_qs); };
    report.OnPreview = [&](TArReport &) { events << u"preview"_qs; };
    report.OnAfterShow = [&](TArReport &r) { events << (r.IsBusy() ? u"after busy"_qs : u"after"_qs); };
    report.Execute();

    QTEST(g_calls.previews, "previews");
    QTEST(g_calls.prints, "prints");
    QTEST(g_calls.designs, "designs");
    QStringList expected{u"prepare busy"_qs};
    if (g_calls.previews)
        expected << u"preview"_qs;
    expected << u"after busy"_qs;
    QCOMPARE(events, expected);
    QVERIFY(!report.IsBusy());
    QCOMPARE(ds->recNo(), rows ? 0 : -1);
    // Only for preview and print: the rendered report must hold every row, and the preview stays
    // open only in preview mode.
    if (g_calls.previews + g_calls.prints) {
        QCOMPARE(g_calls.host, nullptr);
        QCOMPARE(dataRows(g_calls.last), rows);
        QCOMPARE(report.IsPreviewOpen(), mode == srPreview);
    }
}

void TestArReport::missingLayout()
{
    auto ds = items(2);
    TArReport report;
    bind(report, m_dir.filePath(QStringLiteral("TidakAda.fr3")), ds.get());
    bool after = false;
    report.OnAfterShow = [&](TArReport &) { after = true; };
    // Both modes must throw rather than render an empty report, and the busy flag must be cleared
    // after the exception.
    for (NShowReport mode : {srPreview, srPrint}) {
        report.ShowFor = mode;
        try {
            report.Execute();
            QFAIL("a missing layout must not print an empty report");
        } catch (const EArError &e) {
            // The message names the .xml file, although FileName ends in .fr3.
            QVERIFY2(e.message().contains(QStringLiteral("TidakAda.xml tidak ditemukan")), qPrintable(e.message()));
        }
        QVERIFY(!report.IsBusy());
    }
    QVERIFY(!after);
    QCOMPARE(g_calls.previews + g_calls.prints, 0);
    // Design goes ahead despite the missing file, with an empty source.
    report.Design();   // a new layout is started in the designer
    QCOMPARE(g_calls.designs, 1);
    QVERIFY(g_calls.designSource.isEmpty());

    // A list falls back on the default list layout, which the designer then starts from.
    layout(QStringLiteral("DaftarData"), R"(<report><page size="A5" margin="10"/>
      <pageheader height="5"><!--judul-kolom--></pageheader>
      <masterdata height="5"><!--kolom--></masterdata>
      <summary height="7"><!--jumlah--></summary></report>)");
    report.ListFallback = true;
    report.Design();
    QVERIFY2(g_calls.designSource.contains(QStringLiteral(">[Barang.harga]</text>")), qPrintable(g_calls.designSource));
    report.Preview();
    QCOMPARE(g_calls.previews, 1);
    QCOMPARE(pageLines(g_calls.last.pages.value(0)),
             (QStringList{u"kode"_qs, u"nama"_qs, u"harga"_qs, u"BRG1"_qs, u"Barang 1"_qs, u"1.500,50"_qs, u"BRG2"_qs,
                          u"Barang 2"_qs, u"2.500,50"_qs, u"2 data"_qs}));
}

void TestArReport::noSecondRunWhileBusy()
{
    auto ds = items(2);
    TArReport report;
    bind(report, layout(QStringLiteral("daftar"), ListLayout), ds.get());
    int prepared = 0;
    report.OnPrepare = [&](TArReport &) { ++prepared; };
    // The nested Preview call happens while the first run is still inside showPreview, so it must
    // be dropped: prepared and previews stay at 1.
    g_calls.duringPreview = [&] { report.Preview(); };
    report.Preview();
    QCOMPARE(prepared, 1);
    QCOMPARE(g_calls.previews, 1);
    QVERIFY(report.IsPreviewOpen());

    // Once it has returned, a new run replaces the open preview.
    g_calls.duringPreview = nullptr;
    // The earlier preview is still open but the run has returned, so this call prepares and shows
    // again.
    report.Preview();
    QCOMPARE(prepared, 2);
    QCOMPARE(g_calls.previews, 2);
}

void TestArReport::datasetFields()
{
    // A header and a line column of the same name, a hidden row and a DECIMAL with decimals.
    auto ds = memory({TArField(QStringLiteral("subtotal"), fkDecimal, 19, 4), TArField(QStringLiteral("nama"), fkString, 20),
                      TArField(QStringLiteral("subtotal"), fkDecimal, 19, 4), TArField(QStringLiteral("subtotal_1"), fkString, 5)},
                     {{u"90000"_qs, u"Gula"_qs, u"12500.5"_qs, u"x"_qs},
                      {u"90000"_qs, u"Kopi"_qs, u"77499.5"_qs, u"y"_qs},
                      {u"90000"_qs, u"Teh"_qs, u"1"_qs, u"z"_qs}});
    // The filter hides Teh, so its row is left out of both the data lines and the SUM.
    ds->setFilter([](const TArRecord &r) { return r.value(1).toString() != QLatin1String("Teh"); });
    TArReport report;
    bind(report, layout(QStringLiteral("nota"), R"(<report><page size="A6"/>
      <masterdata dataset="Nota" height="5">
        <text width="80" height="5" format="n0">[Nota.nama] [Nota.subtotal_1] [Nota.subtotal_2 * 2]</text>
      </masterdata>
      <summary height="5"><text width="80" height="5" format="n0">[Nota.subtotal] [SUM(Nota.subtotal_2)]</text></summary>
    </report>)"), ds.get(), QStringLiteral("Nota"));
    // The second "subtotal" is read as subtotal_2, because subtotal_1 is already a real field.
    // Gula gives 12500.5*2 = 25001 and Kopi gives 154999. The summary shows the header value 90000
    // and the visible line sum 12500.5+77499.5 = 90000.
    QCOMPARE(pageLines(report.Render().pages.value(0)),
             (QStringList{u"Gula x 25.001"_qs, u"Kopi y 154.999"_qs, u"90.000 90.000"_qs}));
}

void TestArReport::exportsHoldTheRows()
{
    auto ds = items(3);
    TArReport report;
    bind(report, layout(QStringLiteral("daftar"), ListLayout), ds.get());
    report.SetVariables({QStringLiteral("NamaPerusahaan")}, {QStringLiteral("Toko Sumber Rejeki")});
    const TRenderedReport rendered = report.Render();

    const QString csv = m_dir.filePath(QStringLiteral("daftar.csv"));
    QVERIFY(ReportExport::toCsv(rendered, csv));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Carriage returns are removed and empty lines skipped, so the checks do not depend on the
    // line-ending style.
    const QStringList lines = QString::fromUtf8(f.readAll()).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
    // The CSV uses semicolons and the displayed n0 text, so 2500.5 appears as 2.501.
    QVERIFY2(lines.contains(QStringLiteral("BRG2;Barang 2;2.501")), qPrintable(lines.join(u'/')));
    QVERIFY(lines.contains(QStringLiteral("BRG3;Barang 3;3.501")));

    const QString xlsx = m_dir.filePath(QStringLiteral("daftar.xlsx"));
    QVERIFY(ReportExport::toXlsx(rendered, xlsx));
    const QByteArray sheet = zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray strings = zipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml"));
    QVERIFY(strings.contains("Barang 3"));
    // The sheet stores the unrounded value, while text such as item names goes to the shared
    // strings.
    QVERIFY2(sheet.contains("<v>3500.5</v>"), sheet.constData());   // the exact amount, as a number

    // An empty list exports nothing, as it previews nothing.
    auto none = items(0);
    report.Dataset = none.get();
    const QString emptyCsv = m_dir.filePath(QStringLiteral("kosong.csv"));
    const QString emptyXlsx = m_dir.filePath(QStringLiteral("kosong.xlsx"));
    const TRenderedReport empty = report.Render();
    // Both exporters report failure on a render with no data rows and create no file.
    QVERIFY(!ReportExport::toCsv(empty, emptyCsv));
    QVERIFY(!ReportExport::toXlsx(empty, emptyXlsx));
    QVERIFY(!QFile::exists(emptyCsv));
    QVERIFY(!QFile::exists(emptyXlsx));
}

void TestArReport::companyDataset()
{
    TReportCompany company{QStringLiteral("Toko \"Maju\" Jaya's"), QStringLiteral("Jl. A\\B"), QStringLiteral("022-1"),
                           QStringLiteral("a@b.id"), QByteArray()};
    // The source captures company by reference, and the later render picks up the changed name, so
    // the source is read on each render.
    SetReportCompanySource([&] { return company; });
    auto ds = items(1);
    TArReport report;
    bind(report, layout(QStringLiteral("perusahaan"), R"(<report><page size="A6"/>
      <title height="5"><text width="100" height="5">[Company.NamaPerusahaan]|[Company.AlamatPerusahaan]|[Company.EmailPerusahaan]|[Company.Judul]|[COUNT(Company)]</text></title>
      <masterdata height="5"/></report>)"), ds.get(), QStringLiteral("Barang"));
    // The extra pair becomes a Judul column in the single Company row, which COUNT(Company)
    // confirms as 1.
    report.AddCompanyDataset({{QStringLiteral("Judul"), QStringLiteral("Data Barang")}});

    // The texts stand as typed, the row is there without a logo, and a changed setting shows at once.
    QCOMPARE(pageLines(report.Render().pages.value(0)).value(0),
             QStringLiteral("Toko \"Maju\" Jaya's|Jl. A\\B|a@b.id|Data Barang|1"));
    // No new AddCompanyDataset call is made; only the captured struct changes.
    company.Nama = QStringLiteral("Toko Baru");
    QCOMPARE(pageLines(report.Render().pages.value(0)).value(0), QStringLiteral("Toko Baru|Jl. A\\B|a@b.id|Data Barang|1"));
    QVERIFY(report.Data().dataset(QStringLiteral("Company"))->value(0, 5).isNull());   // Logo
}

void TestArReport::furtherDatasets()
{
    auto orders = memory({TArField(QStringLiteral("nomor"), fkString, 10)}, {{u"A"_qs}, {u"B"_qs}});
    auto lines = memory({TArField(QStringLiteral("nomor"), fkString, 10), TArField(QStringLiteral("barang"), fkString, 10)},
                        {{u"A"_qs, u"gula"_qs}, {u"B"_qs, u"kopi"_qs}, {u"A"_qs, u"teh"_qs}});
    TArReport report;
    bind(report, layout(QStringLiteral("order"), R"(<report><page size="A6"/>
      <masterdata height="5"><text width="80" height="5">[Order.nomor]</text>
        <detaildata dataset="Detail" height="5"><text left="5" width="75" height="5">[Detail.barang]</text></detaildata>
      </masterdata></report>)"), orders.get(), QStringLiteral("Order"));
    // Windows add their datasets at every preparation: the alias is replaced, not repeated.
    for (int i = 0; i < 3; ++i)
        report.AddDataset(lines.get(), QStringLiteral("detail"), {QStringLiteral("nomor")}, {QStringLiteral("nomor")});
    report.AddCompanyDataset();
    report.AddCompanyDataset();
    // Aliases keep the spelling they were added with, and each appears once despite the repeated
    // calls.
    QCOMPARE(report.DatasetAliases(), (QStringList{u"detail"_qs, u"Company"_qs}));
    QCOMPARE(pageLines(report.Render().pages.value(0)), (QStringList{u"A"_qs, u"gula"_qs, u"teh"_qs, u"B"_qs, u"kopi"_qs}));

    report.ClearDatasets();
    QVERIFY(report.DatasetAliases().isEmpty());
    // With the layout still naming Detail, rendering fails once the extra datasets are gone.
    QVERIFY_THROWS_EXCEPTION(EArError, report.Render());
}

QTEST_MAIN(TestArReport)
#include "tst_arreport.moc"
