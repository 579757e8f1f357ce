/*
 * Exports rendered reports through ReportExport to PDF, painted PDF, JPEG, CSV, XLSX, ODT and RTF.
 * The results are read back with outside tools (pdfinfo, pdftoppm, zbarimg, fc-match) and with the
 * PDF and ZIP helpers of ReportTestSupport. Each test renders a layout with renderXml over
 * ReceiptFixture, ListFixture or a TMemoryDataSource set as main source "B". It writes into the
 * shared temporary folder through path() and checks the file's content, structure or escaping.
 * Files of the same name are overwritten, so the CSV in csvHoldsTheRows is written twice and only
 * the second one is read.
 */
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ReportData.h"
#include "ReportExport.h"
#include "ReportTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Output files checked with the tools a user's programs would read them with.
class TestExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void receiptPdf();
    void drawnAsPainted();
    void textsOnlyPaintedGoThePaintedWay_data();
    void textsOnlyPaintedGoThePaintedWay();
    void malformedSubstitutionTables_data();
    void malformedSubstitutionTables();
    void listPdfPages();
    void barcodesDecode_data();
    void barcodesDecode();
    void wrongBarcodeDataIsShown();
    void csvHoldsTheRows();
    void csvKeepsFormulasText_data();
    void csvKeepsFormulasText();
    void xmlExportsDropControlCharacters();
    void xlsxHoldsTypedRows();
    void odtHoldsThePages();
    void rtfHoldsThePages();
    void emptyDatasetExportsNothing();
    void unwritableFileIsAnError();

private:
    QTemporaryDir m_dir;
    // Names a file inside the shared temporary folder; nothing is created until an export writes
    // it.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

namespace {

// QString::arg fills the lowest-numbered marker first, so %1 is the width, %2 the height, %3 the
// band height and %4 the type. For 60 by 20 the band is 24 mm, leaving 2 mm above the barcode (top
// 2) and 2 mm below it.
QByteArray barcodeLayout(const char *type, double width, double height)
{
    return QStringLiteral(R"(<report>
  <page size="A6" margin="5"/>
  <masterdata height="%3">
    <barcode left="5" top="2" width="%1" height="%2" type="%4" value="B.kode"/>
  </masterdata>
</report>)")
        .arg(width)
        .arg(height)
        .arg(height + 4)
        .arg(QLatin1String(type))
        .toUtf8();
}

// Empty when the file can't be opened, so a comparison with expected text then fails rather than
// crashing.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Empty when the text is well-formed XML, else the reader's error.
QString xmlError(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// One 80 mm text per row showing the name field, for tests that check what a single cell becomes.
const char *const kNamaLayout =
    "<report><masterdata height=\"5\"><text width=\"80\" height=\"5\">[B.nama]</text></masterdata></report>";

} // namespace

void TestExport::receiptPdf()
{
    ReceiptFixture fixture;
    const QString pdf = path("nota.pdf");
    // The 80 mm roll receipt must fit on one PDF page, as reported by pdfinfo.
    QVERIFY(ReportExport::toPdf(renderXml(ReceiptFixture::layout(80), fixture.data), pdf));
    QVERIFY(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    // simplified() folds the gaps between columns into single spaces, so a line reads "5 x 3.500
    // 17.500" (5 × 3,500 = 17,500) whatever the column widths.
    const QString text = pdfText(pdf).simplified();
    for (const QString &s : ReceiptFixture::itemNames() + QStringList{QStringLiteral("Toko Sinar Jaya"),
                                                                      QStringLiteral("5 x 3.500 17.500"),
                                                                      QStringLiteral("Total 103.000"),
                                                                      QStringLiteral("Kembali 7.000")}) {
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in ") + text));
    }
}

void TestExport::drawnAsPainted()
{
    // What the shipped layouts hardly use: underlines, dots, colours, faces,
    // ligatures (fi, ffi, fl drawn as one glyph) before and after other words.
    TMemoryDataSource rows({QStringLiteral("nama")}, {{QStringLiteral("Kopi Kapal")}, {QStringLiteral("Teh Wangi")}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &rows);
    const TRenderedReport report = renderXml(R"(<report font="DejaVu Sans" font-size="9">
  <page size="A6" orientation="landscape" margin="5"/>
  <masterdata height="32">
    <text width="60" height="5" underline="true" color="#c00000">[B.nama] garis bawah</text>
    <text top="6" width="60" height="5" bold="true" italic="true" align="right">Total [B.nama]</text>
    <text top="12" width="60" height="6" font-size="12" italic="true" align="center" background="#e0e0ff">Tengah</text>
    <line top="20" width="60" pattern="dash" line-width="0.5"/>
    <line top="23" width="60" pattern="dot" line-width="0.3" color="#008000"/>
    <frame left="65" width="20" height="15" line-width="0.4" fill="#ffe0a0"/>
    <text top="26" width="60" height="5" align="right">office affine flow [B.nama]</text>
    <text left="65" top="17" width="60" height="5">fish waffle office [B.nama]</text>
    <text left="65" top="23" width="60" height="5" align="center">ﬁle ﬂow</text>
  </masterdata>
</report>)", data);
    const QString pdf = path("drawn.pdf"), painted = path("drawn-painted.pdf");
    QVERIFY(ReportExport::toPdf(report, pdf));
    // The same report is written directly and by painting. pdfinfo's Producer must name the direct
    // writer for the first file, and pdfDifferences must find nothing apart in text, word
    // positions or the first page's picture.
    QVERIFY(ReportExport::toPaintedPdf(report, painted));
    QVERIFY(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Kalvonte")));
    QCOMPARE(pdfDifferences(pdf, painted), QString());
    // A word drawn with a ligature is found by its letters; the character
    // of a ligature, drawn with the same glyph, stays that character.
    const QStringList words = pdfText(pdf).split(QRegularExpression(QStringLiteral("\\s+")));
    // With two rows each text prints twice. fish, waffle, affine and flow appear once per row,
    // giving 2, and office twice per row, giving 4. The ligature characters U+FB01 and U+FB02
    // typed in the layout must come back as themselves, not as their letters.
    for (const auto &[word, times] : {std::pair(u"fish", 2), {u"waffle", 2}, {u"office", 4}, {u"affine", 2},
                                      {u"flow", 2}, {u"\uFB01le", 2}, {u"\uFB02ow", 2}})
        QCOMPARE(words.count(QStringView(word)), times);
}

namespace {

// Appends the low 16 bits of v, high byte first, as OpenType tables store numbers.
void put16(QByteArray &b, int v)
{
    b.append(char(v >> 8));
    b.append(char(v));
}

// Reads an unsigned big-endian 16-bit value at `at`; the quint8 casts keep bytes above 127 from
// sign-extending.
int at16(const QByteArray &b, int at)
{
    return quint8(b[at]) << 8 | quint8(b[at + 1]);
}

// A copy of a TrueType font whose GSUB table is `gsub` (appended, the
// table record pointed at it) and whose family "DejaVu" is `family` (six
// letters, in place).
QByteArray fontWithGsub(QByteArray font, const QByteArray &gsub, const QByteArray &family)
{
    // The table count sits at byte 4. The 16-byte table records start at byte 12, each with the
    // tag, then a checksum, the table offset at +8 and the length at +12.
    for (int i = 0, n = at16(font, 4); i < n; ++i) {
        const int record = 12 + 16 * i;
        const QByteArray tag = font.mid(record, 4);
        if (tag == "GSUB") {
            // The new table goes at the end, padded to start on a four-byte boundary. The old GSUB
            // bytes stay in the file but no record points at them.
            while (font.size() % 4)
                font.append('\0');
            const quint32 offset = quint32(font.size()), length = quint32(gsub.size());
            for (int k = 0; k < 4; ++k) {
                font[record + 8 + k] = char(offset >> (24 - 8 * k));
                font[record + 12 + k] = char(length >> (24 - 8 * k));
            }
            font.append(gsub);
        } else if (tag == "name") {
            // The 32-bit offset and length are read as two 16-bit halves.
            const int offset = at16(font, record + 8) << 16 | at16(font, record + 10);
            const int length = at16(font, record + 12) << 16 | at16(font, record + 14);
            QByteArray wide, newWide;
            for (char c : QByteArray("DejaVu")) {
                wide.append('\0');
                wide.append(c);
            }
            for (char c : family) {
                newWide.append('\0');
                newWide.append(c);
            }
            QByteArray name = font.mid(offset, length);
            // Names are stored both as single-byte text and as UTF-16BE, so both forms are
            // replaced. Because the new family has six letters like the old word, the table keeps
            // its length and every offset in and after it stays valid.
            name.replace(QByteArray("DejaVu"), family).replace(wide, newWide);
            font.replace(offset, length, name);
        }
    }
    return font;
}

// GSUB: a "latn" script whose default language has the "liga" feature, its
// one lookup of `type` with the subtable `subtable`.
QByteArray gsubWith(int type, const QByteArray &subtable)
{
    // Header version 1.0 with ScriptList at 10, FeatureList at 30 and LookupList at 44. The one
    // "latn" record points 8 bytes on, to a script whose default language system sits 4 further,
    // at 22. That system has no required feature (0xFFFF) and uses feature 0. The "liga" feature
    // uses lookup 0. The lookup at 48 has `type`, no flags and one subtable at offset 8, which is
    // byte 56, exactly where `subtable` is appended.
    QByteArray g;
    put16(g, 1); put16(g, 0); put16(g, 10); put16(g, 30); put16(g, 44);
    put16(g, 1); g.append("latn"); put16(g, 8);
    put16(g, 4); put16(g, 0);
    put16(g, 0); put16(g, 0xFFFF); put16(g, 1); put16(g, 0);
    put16(g, 1); g.append("liga"); put16(g, 8);
    put16(g, 0); put16(g, 1); put16(g, 0);
    put16(g, 1); put16(g, 4);
    put16(g, type); put16(g, 0); put16(g, 1); put16(g, 8);
    return g + subtable;
}

} // namespace

void TestExport::malformedSubstitutionTables_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<QByteArray>("gsub");
    // Extension format 1 for a ligature lookup (type 4). Its 32-bit offset, built from 0x8000 and
    // 0, is 0x80000000 bytes, far past the end of the table.
    QByteArray extension;   // its subtable 2 GB away
    put16(extension, 1); put16(extension, 4); put16(extension, 0x8000); put16(extension, 0);
    QTest::newRow("extension far away") << QByteArray("Patcha") << gsubWith(7, extension);
    // Single substitution format 1 with its coverage at offset 6 and a delta of 0. The coverage is
    // format 2 with 20,000 ranges, each spanning glyphs 0 to 0xFFFF.
    QByteArray ranges;      // a coverage of 20,000 ranges over every glyph
    put16(ranges, 1); put16(ranges, 6); put16(ranges, 0);
    put16(ranges, 2); put16(ranges, 20000);
    for (int i = 0; i < 20000; ++i) {
        put16(ranges, 0); put16(ranges, 0xFFFF); put16(ranges, 0);
    }
    QTest::newRow("overlapping coverage") << QByteArray("Patchb") << gsubWith(1, ranges);
}

// A font with a broken substitution table (a shop PC may have one) is
// written all the same, soon, its text whole.
void TestExport::malformedSubstitutionTables()
{
    QFETCH(QByteArray, family);
    QFETCH(QByteArray, gsub);
    // fc-match prints the file of the installed font that matches DejaVu Sans; its bytes are then
    // patched.
    QFile file(runTool(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"),
                                                    QStringLiteral("DejaVu Sans")}).trimmed());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // The patched copy is registered from memory. Its family's first word is replaced, so the data
    // row "Patcha" must show up as "Patcha Sans".
    const int id = QFontDatabase::addApplicationFontFromData(fontWithGsub(file.readAll(), gsub, family));
    QVERIFY(id >= 0);
    const QString name = QString::fromLatin1(family) + QStringLiteral(" Sans");
    QVERIFY2(QFontDatabase::applicationFontFamilies(id).contains(name),
             qPrintable(QFontDatabase::applicationFontFamilies(id).join(u',')));
    TMemoryDataSource rows({QStringLiteral("nama")}, {{QStringLiteral("Kopi Kapal")}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &rows);
    const TRenderedReport report = renderXml(QStringLiteral(R"(<report font="%1" font-size="9">
  <masterdata height="6"><text width="80" height="5">office flow [B.nama]</text></masterdata>
</report>)").arg(name).toUtf8(), data);
    const QString pdf = path("gsub.pdf");
    // The export must finish within five seconds and give the text back whole despite the broken
    // table.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(ReportExport::toPdf(report, pdf));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(pdfText(pdf).simplified(), QStringLiteral("office flow Kopi Kapal"));
    // Reached only when every check passes; a failed check leaves the font registered for the rest
    // of the run.
    QFontDatabase::removeApplicationFont(id);
}

void TestExport::textsOnlyPaintedGoThePaintedWay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("producer");
    QTest::addColumn<QString>("color");
    // Each row pairs a text and a colour with the Producer that pdfinfo must report. The direct
    // writer's name is expected when the font covers every glyph, and "Qt" when the text has to be
    // painted.
    QTest::newRow("font has every glyph") << QStringLiteral("Kopi Kapal Rp 12.500") << QStringLiteral("Kalvonte")
                                          << QStringLiteral("black");
    // The font system draws it from another font rather than as a box.
    QTest::newRow("no glyph in the font") << QStringLiteral("Kopi \u4E00 Kapal") << QStringLiteral("Qt")
                                          << QStringLiteral("black");
    QTest::newRow("tab") << QStringLiteral("Kopi\tKapal") << QStringLiteral("Qt") << QStringLiteral("black");
    // An alpha of 0x80 makes the colour half transparent, which must also send the text through
    // painting.
    QTest::newRow("translucent colour") << QStringLiteral("Kopi Kapal") << QStringLiteral("Qt")
                                        << QStringLiteral("#80ff0000");
}

void TestExport::textsOnlyPaintedGoThePaintedWay()
{
    QFETCH(QString, text);
    QFETCH(QString, producer);
    QFETCH(QString, color);
    TMemoryDataSource rows({QStringLiteral("nama")}, {{text}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &rows);
    const QString pdf = path("fallback.pdf");
    const QString layout = QStringLiteral("<report><masterdata height=\"5\"><text width=\"80\" height=\"5\" "
                                          "color=\"%1\">[B.nama]</text></masterdata></report>")
                               .arg(color);
    QVERIFY(ReportExport::toPdf(renderXml(layout.toUtf8(), data), pdf));
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    // Matched as a regular expression because pdfinfo pads the label with a varying number of
    // spaces.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+") + producer)), qPrintable(info));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("Kapal")));
}

void TestExport::listPdfPages()
{
    ListFixture fixture(120);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);
    const QString pdf = path("list.pdf");
    QVERIFY(ReportExport::toPdf(report, pdf));
    const int pages = report.pageCount();
    // pdfinfo pads "Pages:" to a fixed column, so the spaces are part of the expected text.
    QVERIFY(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Pages:           %1\n").arg(pages)));
    QStringList rows;
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfText(pdf, p);
        // Each page must carry the page header once and its own "Halaman p dari n" footer once.
        QCOMPARE(text.count(QStringLiteral("Nama Barang")), 1);
        QCOMPARE(text.count(QStringLiteral("Halaman %1 dari %2").arg(p).arg(pages)), 1);
        // Collects every row's code across the pages. 120 codes from B0001 to B0120 show that no
        // row was lost or repeated at a page break.
        const QRegularExpression row(QStringLiteral("(B\\d{4})\\s+Barang nomor \\d+\\s+([\\d.]+)"));
        for (auto it = row.globalMatch(text); it.hasNext();)
            rows.append(it.next().captured(1));
    }
    QCOMPARE(rows.size(), 120);
    QCOMPARE(rows.first(), QStringLiteral("B0001"));
    QCOMPARE(rows.last(), QStringLiteral("B0120"));
    // The summary sits on the last page: 1000 × (1 + … + 120) = 1000 × 7,260 = 7,260,000, printed
    // with dot grouping.
    QVERIFY(pdfText(pdf, pages).contains(QStringLiteral("Total 7.260.000")));
}

void TestExport::barcodesDecode_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("code128") << QByteArray("code128") << "BRG-00123" << "CODE-128:BRG-00123";
    // Twelve digits are given and the decoder reports a thirteenth check digit. Odd positions
    // 8+9+9+9+9+9 = 53, even positions (9+9+9+0+9+9) × 3 = 135, sum 188, and 10 − 8 = 2.
    QTest::newRow("ean13") << QByteArray("ean13") << "899999909999" << "EAN-13:8999999099992";
    QTest::newRow("qr") << QByteArray("qr") << "PST.JP201907190004" << "QR-Code:PST.JP201907190004";
}

void TestExport::barcodesDecode()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, value);
    QFETCH(QString, decoded);
    TMemoryDataSource rows({QStringLiteral("kode")}, {{value}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &rows);
    // A QR code is drawn 25 mm square; the linear codes are 60 by 20 mm.
    const bool square = type == "qr";
    const TRenderedReport report = renderXml(barcodeLayout(type, square ? 25 : 60, square ? 25 : 20), data);

    // As a picture, and as printed from the PDF's vector bars.
    const QString jpeg = path("barcode.jpg");
    QVERIFY(ReportExport::toJpeg(report, jpeg));
    QCOMPARE(runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), jpeg}).trimmed(), decoded);
    const QString pdf = path("barcode.pdf");
    QVERIFY(ReportExport::toPdf(report, pdf));
    // At 300 dpi with -singlefile, pdftoppm writes barcode.png, so the PDF's vector bars are
    // decoded as they would print.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, path("barcode")});
    QCOMPARE(runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), path("barcode.png")}).trimmed(), decoded);
}

void TestExport::wrongBarcodeDataIsShown()
{
    TMemoryDataSource rows({QStringLiteral("kode")}, {{QStringLiteral("ABC")}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &rows);
    const TRenderedReport report = renderXml(barcodeLayout("ean13", 60, 20), data);
    // "ABC" is no valid EAN-13 value, so the page must show a red error text naming the value
    // where the bars would go.
    const TReportTextItem *error = findText(report.pages[0], QStringLiteral("Barcode \"ABC\" salah"));
    QVERIFY(error);
    QCOMPARE(error->color, QColor(Qt::red));
}

void TestExport::csvHoldsTheRows()
{
    ListFixture fixture(120);
    const QString csv = path("list.csv");
    QVERIFY(ReportExport::toCsv(renderXml(ListFixture::layout(), fixture.data), csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));   // the UTF-8 mark spreadsheets look for
    // The file ends with "\r\n", so the last piece of the split is empty and is taken off before
    // counting.
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    // Title, the page header once, 120 rows, the summary; no page footers.
    QCOMPARE(lines.size(), 2 + 1 + 120 + 1);
    QCOMPARE(lines[0], QStringLiteral("Toko Sinar Jaya;;;"));
    QCOMPARE(lines[1], QStringLiteral("Daftar Barang;;;"));
    QCOMPARE(lines[2], QStringLiteral("No;Kode;Nama Barang;Harga"));
    QCOMPARE(lines[3], QStringLiteral("1;B0001;Barang nomor 1;1.000"));
    QCOMPARE(lines[122], QStringLiteral("120;B0120;Barang nomor 120;120.000"));
    QCOMPARE(lines[123], QStringLiteral("Jumlah 120 barang;;;Total 7.260.000"));

    // A value holding quotes and a semicolon must be enclosed in quotes, with each inner quote
    // doubled.
    TMemoryDataSource odd({QStringLiteral("nama")}, {{QStringLiteral("Kopi \"Kapal\"; 1 kg")}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &odd);
    QVERIFY(ReportExport::toCsv(renderXml("<report><masterdata height=\"5\"><text width=\"80\" height=\"5\">"
                                          "[B.nama]</text></masterdata></report>", data), csv));
    QCOMPARE(readFile(csv), QStringLiteral("\"Kopi \"\"Kapal\"\"; 1 kg\"\r\n"));
}

void TestExport::csvKeepsFormulasText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line");
    // Text starting with =, +, - or @ gets a leading apostrophe. Numbers, and text that reads as
    // an amount or a percentage, keep their sign. Quoting still applies after the prefix, as this
    // first row shows.
    QTest::newRow("a customer named as a formula") << QVariant(u"=HYPERLINK(\"http://x.id\";\"Klik\")"_qs)
                                                   << u"\"'=HYPERLINK(\"\"http://x.id\"\";\"\"Klik\"\")\""_qs;
    QTest::newRow("plus") << QVariant(u"+62 812 555"_qs) << u"'+62 812 555"_qs;
    QTest::newRow("minus") << QVariant(u"-rusak-"_qs) << u"'-rusak-"_qs;
    QTest::newRow("at") << QVariant(u"@SUM(A1:A9)"_qs) << u"'@SUM(A1:A9)"_qs;
    QTest::newRow("a negative number keeps its sign") << QVariant(-1500) << u"-1500"_qs;
    // A TDecimal of -12.5 must be written with a decimal comma.
    QTest::newRow("a negative amount keeps its sign") << QVariant::fromValue(TDecimal::fromString(u"-12.5"_qs))
                                                      << u"-12,5"_qs;
    QTest::newRow("an amount shown as text") << QVariant(u"-1.500"_qs) << u"-1.500"_qs;
    QTest::newRow("a share shown as text") << QVariant(u"+2,5%"_qs) << u"+2,5%"_qs;
    // It starts like a number but goes on past one, so it must still get the apostrophe.
    QTest::newRow("a formula after a number") << QVariant(u"-2+3+cmd|' /C calc'!A0"_qs)
                                              << u"'-2+3+cmd|' /C calc'!A0"_qs;
    QTest::newRow("plain text") << QVariant(u"Kopi - Bubuk"_qs) << u"Kopi - Bubuk"_qs;
}

// A text the spreadsheet would evaluate on opening stays text.
void TestExport::csvKeepsFormulasText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    TMemoryDataSource rows({QStringLiteral("nama")}, {{value}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &rows);
    const QString csv = path("formula.csv");
    QVERIFY(ReportExport::toCsv(renderXml(kNamaLayout, data), csv));
    QCOMPARE(readFile(csv), line + u"\r\n"_qs);
}

// Control characters that reached the data (through an import) would make
// the file unreadable: the XML exports leave them out.
void TestExport::xmlExportsDropControlCharacters()
{
    TMemoryDataSource rows({QStringLiteral("nama")},
                           {{QStringLiteral("Kopi\x01 Bubuk\x0b\x1d Kapal \U0001F375\uFFFF")}, {QStringLiteral("A & <B>")}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &rows);
    const TRenderedReport report = renderXml(kNamaLayout, data);
    const QString odt = path("kendali.odt");
    QVERIFY(ReportExport::toOdt(report, odt));
    const QByteArray content = zipEntry(odt, QStringLiteral("content.xml"));
    QCOMPARE(xmlError(content), QString());
    // The dropped characters sat next to existing spaces, so the result keeps single spaces
    // between the words.
    QVERIFY(QString::fromUtf8(content).contains(QStringLiteral(">Kopi Bubuk Kapal \U0001F375</text:p>")));
    QVERIFY(content.contains(">A &amp; &lt;B&gt;</text:p>"));
    const QString xlsx = path("kendali.xlsx");
    QVERIFY(ReportExport::toXlsx(report, xlsx));
    // Both XLSX parts that hold text must be well-formed XML.
    for (const char *entry : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"})
        QCOMPARE(xmlError(zipEntry(xlsx, QString::fromLatin1(entry))), QString());
}

void TestExport::xlsxHoldsTypedRows()
{
    ListFixture fixture(120);
    const QString xlsx = path("list.xlsx");
    QVERIFY(ReportExport::toXlsx(renderXml(ListFixture::layout(), fixture.data), xlsx));
    const QString strings = QString::fromUtf8(zipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    const QString sheet = QString::fromUtf8(zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QVERIFY(strings.contains(QStringLiteral("<t>Barang nomor 1</t>")));
    QVERIFY(strings.contains(QStringLiteral("<t>B0120</t>")));
    // Prices are numbers (row 4 is the first data row: title, title, header), shown grouped.
    QVERIFY(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"D4\" s=\"\\d+\"><v>1000</v></c>"))));
    QVERIFY(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"D123\" s=\"\\d+\"><v>120000</v></c>"))));
    QVERIFY(sheet.contains(QStringLiteral("<c r=\"A123\"><v>120</v></c>")));   // [Line]
    const QString styles = QString::fromUtf8(zipEntry(xlsx, QStringLiteral("xl/styles.xml")));
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"#,##0\"")));
    // No .tmp file may be left beside the finished workbook.
    QVERIFY(!QFile::exists(xlsx + QStringLiteral(".tmp")));
}

void TestExport::odtHoldsThePages()
{
    ListFixture fixture(120);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);
    const QString odt = path("list.odt");
    QVERIFY(ReportExport::toOdt(report, odt));
    // ODF requires the mimetype entry to come first, holding the text document type.
    QCOMPARE(zipNames(odt).first(), QStringLiteral("mimetype"));
    QCOMPARE(zipEntry(odt, QStringLiteral("mimetype")), QByteArray("application/vnd.oasis.opendocument.text"));
    QVERIFY(zipNames(odt).contains(QStringLiteral("META-INF/manifest.xml")));
    const QString content = QString::fromUtf8(zipEntry(odt, QStringLiteral("content.xml")));
    QVERIFY(content.contains(QStringLiteral(">Barang nomor 120</text:p>")));
    // Content is anchored to page numbers, so the last page's anchor equals the page count.
    QVERIFY(content.contains(QStringLiteral("text:anchor-page-number=\"%1\"").arg(report.pageCount())));
    QCOMPARE(content.count(QStringLiteral("fo:break-before=\"page\"")), 1);   // the style
    // One paragraph in the Break style sits between each two pages, giving pageCount − 1.
    QCOMPARE(content.count(QStringLiteral("text:style-name=\"Break\"")), report.pageCount() - 1);
    // The page width in styles.xml must be A5's 148 mm.
    QVERIFY(zipEntry(odt, QStringLiteral("styles.xml")).contains("fo:page-width=\"148.000mm\""));
}

void TestExport::rtfHoldsThePages()
{
    ListFixture fixture(120);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);
    const QString rtf = path("list.rtf");
    QVERIFY(ReportExport::toRtf(report, rtf));
    const QString text = readFile(rtf);
    QVERIFY(text.startsWith(QStringLiteral("{\\rtf1")));
    QVERIFY(text.endsWith(u'}'));
    // Braces must balance; escaped braces appear as \{ and \}, so they count equally on both
    // sides.
    QCOMPARE(text.count(u'{'), text.count(u'}'));
    QVERIFY(text.contains(QStringLiteral(" Barang nomor 120\\par}")));
    // One \page\par between each two pages gives pageCount − 1.
    QCOMPARE(text.count(QStringLiteral("\\page\\par")), report.pageCount() - 1);

    TMemoryDataSource odd({QStringLiteral("nama")}, {{QStringLiteral("Kue {lapis} \\ 100% — ½")}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &odd);
    QVERIFY(ReportExport::toRtf(renderXml("<report><masterdata height=\"5\"><text width=\"80\" height=\"5\">"
                                          "[B.nama]</text></masterdata></report>", data), rtf));
    QVERIFY(readFile(rtf).contains(QStringLiteral("Kue \\{lapis\\} \\\\ 100% \\u8212? \\u189?\\par}")));
}

void TestExport::emptyDatasetExportsNothing()
{
    ListFixture fixture(0);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);
    // toFile picks the format from the extension. With zero rows it must return false and create
    // no file for any of these formats.
    for (const char *name : {"empty.pdf", "empty.jpg", "empty.csv", "empty.xlsx", "empty.odt", "empty.rtf"}) {
        QVERIFY2(!ReportExport::toFile(report, path(name)), name);
        QVERIFY2(!QFile::exists(path(name)), name);
    }
}

void TestExport::unwritableFileIsAnError()
{
    ListFixture fixture(3);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);
    // "tidak/ada" doesn't exist in the temporary folder, so writing must throw EArError with the
    // message prefix; QFAIL catches a call that returns instead.
    for (const char *name : {"tidak/ada/x.pdf", "tidak/ada/x.csv", "tidak/ada/x.xlsx", "tidak/ada/x.odt"}) {
        try {
            ReportExport::toFile(report, path(name));
            QFAIL(name);
        } catch (const EArError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Tidak bisa menulis file ")), qPrintable(e.message()));
        }
    }
    // After the failed writes, no file with "tmp" in its name, hidden ones included, may be left
    // in the folder.
    QVERIFY(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("tmp")).isEmpty());
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
