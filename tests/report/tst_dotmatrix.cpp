/*
 * Checks the dot-matrix path. A layout with dot-matrix="true" is rendered on a character grid and
 * turned into plain text by DotMatrixText, where lines end with "\n" and each page ends with "\f".
 * DotMatrixPreview turns that text into a preview with one item per page, and DotMatrixBytes gives
 * the bytes for the printer. Drawn layouts get a grid from SetDotMatrixGrid. TReportLayout::parse
 * rejects page settings that don't suit the mode.
 */
#include "ArErrors.h"
#include "ReportDotMatrix.h"
#include "ReportLayout.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"

#include <QTest>

// Reports as plain text for dot-matrix printers on continuous paper.
class TestDotMatrix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void invoiceColumnsAndPages();
    void previewShowsThePrintersText();
    void bytesForThePrinter();
    void pageSettings_data();
    void pageSettings();
};

namespace {

// 80 characters of 2.54 mm and 22 lines of 25.4/6 mm.
const QByteArray Invoice = R"(<report font="DejaVu Sans Mono" font-size="9">
  <page width="203.2" height="93.1333" margin="0" dot-matrix="true" chars-per-line="80" lines-per-page="22"/>
  <title height="8.4667">
    <text width="203.2" height="4.2333" align="center">[NamaPerusahaan]</text>
    <text top="4.2333" width="101.6" height="4.2333">FAKTUR</text>
  </title>
  <pageheader height="8.4667">
    <text width="10.16" height="4.2333">No</text>
    <text left="12.7" width="20.32" height="4.2333">Kode</text>
    <text left="35.56" width="76.2" height="4.2333">Nama</text>
    <text left="111.76" width="40.64" height="4.2333" align="right">Harga</text>
    <line top="6" width="152.4"/>
  </pageheader>
  <masterdata dataset="Barang" height="4.2333">
    <text width="10.16" height="4.2333" align="right">[Line]</text>
    <text left="12.7" width="20.32" height="4.2333">[Barang.kode]</text>
    <text left="35.56" width="76.2" height="4.2333" wrap="false">[Barang.nama]</text>
    <text left="111.76" width="40.64" height="4.2333" align="right" format="n0">[Barang.harga]</text>
  </masterdata>
  <pagefooter height="4.2333">
    <text width="152.4" height="4.2333" align="right">Halaman [Page] dari [TotalPages]</text>
  </pagefooter>
</report>)";

} // namespace

void TestDotMatrix::invoiceColumnsAndPages()
{
    ListFixture fixture(30);
    const TRenderedReport report = renderXml(Invoice, fixture.data);
    QCOMPARE(report.charsPerLine, 80);
    QCOMPARE(report.linesPerPage, 22);
    QVERIFY(report.pageCount() >= 2);

    const QString text = DotMatrixText(report);
    QVERIFY(text.endsWith(u'\f'));
    // The text ends with "\f", so that last one is chopped before splitting, or the split would
    // add an empty page. Each page's trailing newline is chopped the same way before it is split
    // into lines.
    const QStringList pages = text.chopped(1).split(u'\f');
    QCOMPARE(pages.size(), report.pageCount());
    int rows = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = pages[p].chopped(1).split(u'\n');
        // The page footer stands on the page's last line: each page is 22 lines long.
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines.last(), QString(QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(pages.size())).rightJustified(60));
        const int header = p == 0 ? 2 : 0;
        QCOMPARE(lines[header].left(24), QStringLiteral("No   Kode     Nama      "));
        QVERIFY(lines[header].endsWith(QStringLiteral("Harga")) && lines[header].size() == 60);
        QCOMPARE(lines[header + 1], QString(60, u'-'));
        // The rows lie between the dashed line and the footer on the last line. Blank lines, where
        // no row was placed, are skipped. The running count must match each row's [Line] number
        // across page breaks.
        for (const QString &line : lines.mid(header + 2, lines.size() - header - 3)) {
            if (line.isEmpty())
                continue;
            ++rows;
            // Number right-aligned in 4, code at 5, name at 14, price ending at 60.
            QCOMPARE(line.left(4).trimmed().toInt(), rows);
            QCOMPARE(line.mid(5, 5), QStringLiteral("B%1").arg(rows, 4, 10, QLatin1Char('0')));
            // Only the first 14 characters are compared, so "Barang nomor 1" (exactly 14) and
            // longer names are checked alike.
            QCOMPARE(line.mid(14, 14), QStringLiteral("Barang nomor %1").arg(rows).left(14));
            QCOMPARE(line.size(), 60);
            // The price uses format n0 with Indonesian grouping, so row 12 ends with "12.000".
            QVERIFY2(line.endsWith(QLocale(QLocale::Indonesian).toString(1000 * rows)), qPrintable(line));
        }
    }
    QCOMPARE(rows, 30);
    // The title's [NamaPerusahaan] text is centred across all 80 columns, so trimmed it is the
    // whole first line.
    QCOMPARE(text.section(u'\n', 0, 0).trimmed(), QStringLiteral("Toko Sinar Jaya"));
}

void TestDotMatrix::previewShowsThePrintersText()
{
    ListFixture fixture(30);
    const TRenderedReport report = renderXml(Invoice, fixture.data);
    // The preview must keep the page count, put a single item on each page and yield exactly the
    // printer's text.
    const TRenderedReport preview = DotMatrixPreview(report);
    QCOMPARE(preview.pageCount(), report.pageCount());
    QCOMPARE(preview.pages[0].items.size(), 1);
    QCOMPARE(DotMatrixText(preview), DotMatrixText(report));

    // A drawn report printed in dot-matrix mode gets 10 characters and 6 lines an inch.
    TRenderedReport drawn = renderXml(ListFixture::layout(), fixture.data);
    // 148 / 2.54 ≈ 58.3 gives 58 columns and 210 / 4.2333 ≈ 49.6 gives 50 lines, consistent with
    // rounding to the nearest count. Every page still ends with one "\f".
    SetDotMatrixGrid(drawn);
    QCOMPARE(drawn.charsPerLine, 58);   // A5: 148 mm
    QCOMPARE(drawn.linesPerPage, 50);   // 210 mm
    QCOMPARE(DotMatrixText(drawn).count(u'\f'), drawn.pageCount());
}

void TestDotMatrix::bytesForThePrinter()
{
    // é becomes its single Latin-1 byte, € has no Latin-1 byte and becomes "?", "\n" turns into
    // "\r\n", and "\f" is kept.
    QCOMPARE(DotMatrixBytes(QStringLiteral("Caf\u00e9 \u20ac5\nx\f")), QByteArray("Caf\xe9 ?5\r\nx\f"));
}

void TestDotMatrix::pageSettings_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("error");
    QTest::newRow("pitch from the paper") << u"size=\"A4\" dot-matrix=\"true\""_qs << QString();
    QTest::newRow("grid without dot-matrix") << u"chars-per-line=\"80\""_qs
                                             << u"chars-per-line dan lines-per-page hanya untuk dot-matrix=\"true\""_qs;
    QTest::newRow("roll paper") << u"roll=\"true\" width=\"80\" dot-matrix=\"true\""_qs
                                << u"kertas dot-matrix tidak bisa roll; tinggi halaman ditentukan lines-per-page"_qs;
    QTest::newRow("too small") << u"dot-matrix=\"true\" lines-per-page=\"2\""_qs
                               << u"chars-per-line paling sedikit 10 dan lines-per-page paling sedikit 5"_qs;
}

void TestDotMatrix::pageSettings()
{
    QFETCH(QString, page);
    QFETCH(QString, error);
    // Each row's attributes go into a minimal page with one title band. Rows with an error text
    // must make parse throw with a message ending in that text. A row without one must parse; if
    // it throws instead, the catch fails it because error is empty.
    const QByteArray xml = QStringLiteral("<report><page %1/><title height=\"5\"/></report>").arg(page).toUtf8();
    try {
        const TReportLayout layout = TReportLayout::parse(xml, QString());
        QVERIFY2(error.isEmpty(), "no error");
        ListFixture fixture(1);
        const TRenderedReport report = renderXml(xml, fixture.data);
        // Only the A4 row gets here: 210 / 2.54 ≈ 82.7 gives 83 columns, and 297 / 4.2333 ≈ 70.2
        // gives 70 lines.
        QCOMPARE(report.charsPerLine, 83);    // 210 mm
        QCOMPARE(report.linesPerPage, 70);    // 297 mm
    } catch (const EArError &e) {
        QVERIFY2(!error.isEmpty() && e.message().endsWith(error), qPrintable(e.message()));
    }
}

QTEST_MAIN(TestDotMatrix)
#include "tst_dotmatrix.moc"
