/*
 * Runs PrintNota for each document kind over a fixture database that initTestCase opens and fills
 * once. The installed view factory hands out a RecordingView for every report, and it appends each
 * rendered report to the file-scope g_seen instead of printing, previewing or designing. init
 * empties g_seen before every test function, so the counts it holds belong to the current function
 * alone. The tests read the recorded pages as text, count their image items, or export a preview
 * to PDF and search the PDF's text. A RecordingPrompter in scope captures the messages a call
 * shows, so a test can require none or an exact list.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArReportView.h"
#include "ArReports.h"
#include "NotaFixture.h"
#include "PrintNota.h"
#include "RecordingPrompter.h"
#include "ReportData.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"

#include <QTemporaryDir>
#include <QTest>

// Receipts printed through PrintNota on the shipped layouts, over one small
// shop day; a recording view stands in for the printer, the preview and the
// designer.
class TestPrintNota : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void everyKind_data();
    void everyKind();
    void receiptPdf_data();
    void receiptPdf();
    void nothingToPrint_data();
    void nothingToPrint();
    void designerOnAnEmptyReceipt();
    void missingLayoutIsAnError();
    void companyAsItStandsAtEachPrint();

private:
    // Opened and filled once in initTestCase and shared by every test function, so no test may
    // leave the fixture rows changed.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Holds the PDF that receiptPdf writes; the directory is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

namespace {

// Printed as the sale in kinds 1, 7 and 8, and expected as a referenced invoice on the payment,
// receipt and exchange receipts.
const QString Sale = QStringLiteral("PST.JP201907190001");
// Contains both a double and a single quote and is searched for verbatim, so printed text and PDF
// text must keep both quote characters intact.
const QString Company = QStringLiteral("Toko \"Sinar\" O'Brien");

// Everything the recording views saw during one test function.
struct Seen
{
    QList<TRenderedReport> printed, previewed;
    int designs = 0;
    // Stays -1 until design is called, and is also -1 when the data has no "Nota" dataset.
    int designRows = -1;
    QStringList designAliases;
};

// File scope because the factory creates a new view for every report, so the record has to outlive
// each view.
Seen g_seen;

class RecordingView final : public TArReportView
{
public:
    // Records the report and then runs the creation callback at once, when one is given, as if the
    // preview window had opened.
    void showPreview(const TRenderedReport &report, QObject *, const std::function<void()> &created) override
    {
        g_seen.previewed.append(report);
        if (created)
            created();
    }
    void print(const TRenderedReport &report) override { g_seen.printed.append(report); }
    // Keeps only the row count of the "Nota" dataset and the list of aliases; the layout and file
    // arguments are ignored.
    void design(const QString &, const TReportData &data, const QString &) override
    {
        ++g_seen.designs;
        const TReportDataSource *nota = data.dataset(QStringLiteral("Nota"));
        g_seen.designRows = nota ? nota->rowCount() : -1;
        g_seen.designAliases = data.aliases();
    }
    // Reports the preview as never open, so PrintNota never finds a preview to reuse or close.
    bool isPreviewOpen() const override { return false; }
    void closePreview() override {}
    void resizePreview() override {}
    void scrollPreview(int, bool, bool) override {}
};

// Flattens every page with pageText and joins the pages with newlines, so the expected strings can
// be found on any page.
QString reportText(const TRenderedReport &report)
{
    QStringList pages;
    for (const TRenderedPage &page : report.pages)
        pages.append(pageText(page));
    return pages.join(u'\n');
}

// Counts items that hold a TReportImageItem on every page; each bool adds 0 or 1. A company logo
// shows up as one image.
int imageCount(const TRenderedReport &report)
{
    int n = 0;
    for (const TRenderedPage &page : report.pages) {
        for (const TReportItem &item : page.items)
            n += std::holds_alternative<TReportImageItem>(item);
    }
    return n;
}

} // namespace

// The database is filled before the report paths are set, the presence of the layout is checked,
// and the company fields are set and installed before any report renders.
void TestPrintNota::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    FillNotaFixture(m_db);
    // The app paths are set to the parent of the report directory; the check on the next line
    // confirms that ReportPath then leads to the sale layout.
    SetAppPaths(QStringLiteral(KALVONTE_REPORT_DIR "/.."));
    QVERIFY(QFile::exists(ReportPath + QStringLiteral("NotaPenjualan.xml")));
    // Clears the settings first so that only the three company fields below are set when they are
    // installed as the report company source.
    ClearSetting();
    SettingCompany[cpNama] = Company;
    SettingCompany[cpAlamat] = QStringLiteral("Jl. Malioboro 5");
    SettingCompany[cpTelp] = QStringLiteral("0274-123");
    InstallReportCompanyFromSettings();
    // From here on every report PrintNota opens uses a RecordingView, so nothing reaches a printer
    // or a window.
    SetReportViewFactory([](TArReport &) { return std::make_unique<RecordingView>(); });
    CurrentUser.hakakses[19] = haStatus;   // amounts on cash-register receipts
}

void TestPrintNota::init()
{
    g_seen = Seen();
}

// Removes the factory and company source and restores the user and settings, so nothing set here
// carries over into later code in the process.
void TestPrintNota::cleanupTestCase()
{
    SetReportViewFactory({});
    SetReportCompanySource({});
    CurrentUser = TUser();
    ClearSetting();
}

// Each row gives a kind, the number handed to PrintNota and the strings its printout must contain;
// most numbers are document numbers, but some kinds take an id or a query fragment.
void TestPrintNota::everyKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QStringList>("texts");   // besides the company name, where the layout prints it

    // Document numbers print whole, the longest prefixes included.
    const auto row = [](const char *name, int kind, const QVariant &number, const QStringList &texts) {
        QTest::newRow(name) << kind << number << texts;
    };
    row("1 sale", 1, Sale, {Sale, "Sabun", "Sikat bekas", "Pramuniaga: Sari"});
    row("2 purchase", 2, "PST.BL201907190001", {"PST.BL201907190001", "Sikat bekas", "CV Sumber"});
    row("3 adjustment", 3, "PST.ST201907190001", {"PST.ST201907190001", "Sabun"});
    row("4 transfer", 4, "PST.MT201907190001", {"PST.MT201907190001", "Gudang BS", "Sabun"});
    row("5 sales return", 5, "PST.RJ201907190001", {"PST.RJ201907190001", "Budi"});
    row("6 purchase return", 6, "PST.RB201907190001", {"PST.RB201907190001", "Sikat", "CV Sumber"});
    row("7 cash-register sale", 7, Sale, {Sale, "Ongkos Pasang", "Sari"});
    // For kind 8 the number joins the sale number and a recipient name with '|', and both parts
    // must appear on the printout.
    row("8 delivery note", 8, Sale + QStringLiteral("|Pak Joko"), {Sale, "Sabun", "Pak Joko"});
    row("9 payables payment", 9, "PST.PH201907190001",
        {"PST.PH201907190001", "CV Sumber", "Jatuh Tempo", "PST.BL201907190001", Sale});
    row("10 receivables receipt", 10, "PST.PP201907190001", {"PST.PP201907190001", "Budi", Sale, "F1"});
    row("12 customer exchange", 12, "PST.PPL201907190001",
        {"PST.PPL201907190001", Sale, "Budi", "Pengembalian", "Penukaran", "Sikat"});
    row("13 supplier exchange", 13, "PST.PPS201907190001",
        {"PST.PPS201907190001", "PST.BL201907190001", "CV Sumber", "Sabun"});
    // Kind 14 takes an integer id, and the printout is expected to show it zero-padded to five
    // digits.
    row("14 member card", 14, 7, {"Budi", "00007"});
    row("15 shift report", 15, 1, {"Kasir", "Administrator"});
    // Kind 16 takes a WHERE and GROUP BY fragment in place of a document number, and it selects
    // the period's sold items.
    row("16 best sellers", 16,
        " WHERE j.tanggal BETWEEN '2019-07-01' AND '2019-07-31 23:59:59' GROUP BY jd.kodebarang",
        {"Sabun", "Ongkos Pasang"});
    row("17 barcode labels", 17, "B1", {"BRG1", "Sabun"});
    row("20 price label", 20, "B1", {"Sabun", "BRG1"});
    row("21 supplier order", 21, "PST.POs201907190001", {"PST.POs201907190001", "CV Sumber", "Sikat"});
    row("22 customer order", 22, "PST.POp201907190001", {"PST.POp201907190001", "Budi", "Sabun"});
}

// Requires exactly one print, no preview and no prompter text. The printed report's name plus
// ".fr3" must equal the layout that JenisNomor configures for the kind.
void TestPrintNota::everyKind()
{
    QFETCH(int, kind);
    QFETCH(QVariant, number);
    QFETCH(QStringList, texts);

    RecordingPrompter prompter;
    try {
        // Any EArError fails the row with its own message rather than letting the exception escape
        // the test.
        PrintNota(kind, number, srPrint);
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(g_seen.printed.size(), 1);
    QVERIFY(g_seen.previewed.isEmpty());
    const TRenderedReport &report = g_seen.printed.first();
    QCOMPARE(report.name + QStringLiteral(".fr3"), JenisNomor(kind).nota);
    const QString text = reportText(report);
    for (const QString &expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in\n") + text));
    if (kind != 17 && kind != 20)   // labels carry no letterhead
        QVERIFY2(text.contains(Company), qPrintable(text));
}

// The invoice row leaves the layout empty so PrintNota uses the kind's default layout, which is
// 210 wide. The register rows take each POS file from GetNotaPOSFile.
void TestPrintNota::receiptPdf_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<double>("paperWidth");
    QTest::addColumn<QStringList>("lines");

    // Amounts use dot thousands separators; these strings must appear in the PDF text of every
    // row.
    const QStringList sale{"Sabun", "Ongkos Pasang", "15.000", "10.000", "24.000", "30.000", "6.000"};
    QTest::newRow("sales invoice") << 1 << QString() << 210.0 << sale + QStringList{"Sikat bekas", "Halaman 1 dari 1"};
    for (const char *size : {"5", "7", "76", "80", "12"}) {
        const QString file = GetNotaPOSFile(QString::fromLatin1(size));
        // Sizes "5", "7" and "12" map to widths 58, 70 and 120, while "76" and "80" are taken as
        // the width itself.
        const double width = QString::fromLatin1(size) == u"5"    ? 58
                             : QString::fromLatin1(size) == u"7"  ? 70
                             : QString::fromLatin1(size) == u"12" ? 120
                                                                  : QString::fromLatin1(size).toDouble();
        QTest::newRow(qPrintable(file)) << 7 << file << width << sale;
    }
}

// Previews instead of printing, checks the first page's width against the paper width after
// rounding both, then exports to PDF and searches the extracted text.
void TestPrintNota::receiptPdf()
{
    QFETCH(int, kind);
    QFETCH(QString, layout);
    QFETCH(double, paperWidth);
    QFETCH(QStringList, lines);

    PrintNota(kind, Sale, srPreview, layout);
    QCOMPARE(g_seen.previewed.size(), 1);
    const TRenderedReport &report = g_seen.previewed.first();
    QVERIFY(report.pageCount() >= 1);
    QCOMPARE(qRound(report.pages.first().size.width()), qRound(paperWidth));

    // Every row writes to the same file name, so each export replaces the previous one.
    const QString pdf = m_dir.filePath(QStringLiteral("nota.pdf"));
    QVERIFY(ReportExport::toPdf(report, pdf));
    // simplified() collapses whitespace runs to single spaces, so text that the PDF splits across
    // runs or lines still matches.
    const QString text = pdfText(pdf).simplified();
    for (const QString &line : QStringList{Company} + lines)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in\n") + text));
}

void TestPrintNota::nothingToPrint_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QStringList>("messages");

    // An empty QVariant is expected to print nothing and to show no message.
    QTest::newRow("no number") << 1 << QVariant() << QStringList();
    QTest::newRow("kind without receipt") << 11 << QVariant("B1") << QStringList{"Setting nota belum tersedia"};
    QTest::newRow("kind out of range") << 23 << QVariant(Sale) << QStringList{"Setting nota belum tersedia"};
    QTest::newRow("unknown document") << 1 << QVariant("PST.JL209901010001") << QStringList{"Data tidak ditemukan"};
    QTest::newRow("shift report of an earlier day") << 15 << QVariant(2) << QStringList{"Data tidak ditemukan"};
}

// Calls once in preview mode and once in print mode, so each expected message must appear twice,
// and neither mode may record a report.
void TestPrintNota::nothingToPrint()
{
    QFETCH(int, kind);
    QFETCH(QVariant, number);
    QFETCH(QStringList, messages);

    RecordingPrompter prompter;
    for (NShowReport mode : {srPreview, srPrint})
        PrintNota(kind, number, mode);
    QCOMPARE(prompter.texts(), messages + messages);
    QVERIFY(g_seen.printed.isEmpty());
    QVERIFY(g_seen.previewed.isEmpty());
}

// Even with no number, design mode must open the designer with an empty "Nota" dataset, the
// "Company" and "staff" aliases, and no message.
void TestPrintNota::designerOnAnEmptyReceipt()
{
    RecordingPrompter prompter;
    PrintNota(7, QVariant(), srDesign, GetNotaPOSFile(QStringLiteral("80")));
    QCOMPARE(g_seen.designs, 1);
    QCOMPARE(g_seen.designRows, 0);
    for (const char *alias : {"Nota", "Company", "staff"})
        QVERIFY2(g_seen.designAliases.contains(QLatin1String(alias)), alias);
    QVERIFY(prompter.messages().isEmpty());
}

void TestPrintNota::missingLayoutIsAnError()
{
    // A save that prints must learn that nothing came out.
    QVERIFY_THROWS_EXCEPTION(EArError, PrintNota(1, Sale, srPrint, QStringLiteral("TidakAda.fr3")));
    QVERIFY(g_seen.printed.isEmpty());
}

// Company name and logo are read again at each print: a logo row added to the setting table and a
// changed name both show on the next receipt, and removing the row takes the image away again.
void TestPrintNota::companyAsItStandsAtEachPrint()
{
    PrintNota(1, Sale, srPrint);
    QCOMPARE(imageCount(g_seen.printed.last()), 0);   // no logo row yet

    // Another workstation stores a logo; this one changes its company name.
    m_db.exec(QStringLiteral("INSERT INTO setting (nama, nilai) VALUES ('logo', 0x%1)")
                  .arg(QString::fromLatin1(pictureBytes("PNG").toHex())));
    SettingCompany[cpNama] = QStringLiteral("Toko Baru");
    PrintNota(1, Sale, srPrint);
    const QString text = reportText(g_seen.printed.last());
    QVERIFY(text.contains(QStringLiteral("Toko Baru")));
    QVERIFY(!text.contains(Company));
    QCOMPARE(imageCount(g_seen.printed.last()), 1);
    QCOMPARE(ReportCompany().Logo, pictureBytes("PNG"));

    m_db.exec(QStringLiteral("DELETE FROM setting WHERE nama = 'logo'"));
    // Puts the original company name back once the logo row is gone, so the last print runs with
    // the starting settings.
    SettingCompany[cpNama] = Company;
    PrintNota(1, Sale, srPrint);
    QCOMPARE(imageCount(g_seen.printed.last()), 0);
}

QTEST_MAIN(TestPrintNota)
#include "tst_printnota.moc"
