/*
 * Tests how report layouts are located, read from XML and validated. File name mapping decides
 * which XML is read for a given layout or style name. Styles from the layout, a style.xml beside
 * it and attributes on each object are combined, page sizes and roll paper are parsed, and
 * malformed layouts raise EArError naming the file and, where known, the line. The last test pulls
 * the xml blocks out of the report format documentation and renders each one, so the documentation
 * and the parser cannot drift apart. Rendering uses RenderReport with ReceiptFixture or in-memory
 * datasets.
 */
#include "ArErrors.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPreRenderer.h"
#include "ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileNames_data();
    void fileNames();
    void loadsXmlForCallerNameAndAppliesStyleFile();
    void missingFile();
    void paper_data();
    void paper();
    void errors_data();
    void errors();
    void documentedExamplesPrint();
};

void TestLayout::fileNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("read");
    // A trailing .fr3 suffix is replaced by .xml.
    QTest::newRow("layout") << "/opt/kalvonte/report/NotaPenjualanPOS80.fr3" << "/opt/kalvonte/report/NotaPenjualanPOS80.xml";
    // The suffix matches in any case.
    QTest::newRow("upper case") << "report/LapKasir.FR3" << "report/LapKasir.xml";
    // A .fs3 style name maps to .xml as well.
    QTest::newRow("style") << "report/style.fs3" << "report/style.xml";
    QTest::newRow("already xml") << "report/Nota.xml" << "report/Nota.xml";
    // Only a suffix at the very end counts, so a name with .fr3 in the middle is read as given.
    QTest::newRow("fr3 inside the name") << "report/x.fr3.bak" << "report/x.fr3.bak";
}

void TestLayout::fileNames()
{
    QFETCH(QString, given);
    QFETCH(QString, read);
    QCOMPARE(ReportLayoutFile(given), read);
}

void TestLayout::loadsXmlForCallerNameAndAppliesStyleFile()
{
    QTemporaryDir dir;
    // QVERIFY inside the lambda only returns from the lambda, so a failed open skips the write but
    // does not stop the test.
    auto write = [&](const char *name, const QByteArray &text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The layout's style says 12 pt bold; the style file beside it says 14 pt;
    // an attribute on the object itself wins over both.
    write("Nota.xml", R"(<report font-size="8">
  <style name="Judul" font-size="12" bold="true" color="#112233"/>
  <title height="20">
    <text width="50" height="8" style="judul">[NamaPerusahaan]</text>
    <text top="8" width="50" height="8" style="Judul" font-size="6">kecil</text>
    <text top="16" width="50" height="4">biasa</text>
  </title>
</report>)");
    // The style name differs in case from the layout's Judul and judul, so matching of style names
    // must ignore case.
    write("style.xml", R"(<styles><style name="JUDUL" font-size="14" font="DejaVu Serif"/></styles>)");

    ReceiptFixture fixture;
    // Loaded by the .fr3 name; fileName shows that Nota.xml was read instead.
    const TReportLayout layout = TReportLayout::load(dir.filePath(QStringLiteral("Nota.fr3")));
    QCOMPARE(layout.fileName(), dir.filePath(QStringLiteral("Nota.xml")));
    const TRenderedReport report = RenderReport(layout, fixture.data);
    QCOMPARE(report.name, QStringLiteral("Nota"));
    // Found by rendered text, so [NamaPerusahaan] must resolve from the fixture data.
    const TReportTextItem *title = findText(report.pages[0], QStringLiteral("Toko Sinar Jaya"));
    QVERIFY(title);
    // Family and 14 pt come from the style file, which overrides the layout style's 12, and bold
    // comes from the layout style, which the style file leaves unset.
    QCOMPARE(title->font, (TReportFont{QStringLiteral("DejaVu Serif"), 14, true, false, false}));
    QCOMPARE(title->color, QColor(0x11, 0x22, 0x33));
    // The object's own font-size 6 wins over both style sizes.
    QCOMPARE(findText(report.pages[0], QStringLiteral("kecil"))->font.size, 6.0);
    // An object with no style gets the report's font-size 8 and DejaVu Sans, a family this layout
    // never names.
    QCOMPARE(findText(report.pages[0], QStringLiteral("biasa"))->font,
             (TReportFont{QStringLiteral("DejaVu Sans"), 8, false, false, false}));
}

void TestLayout::missingFile()
{
    QTemporaryDir dir;
    try {
        TReportLayout::load(dir.filePath(QStringLiteral("Hilang.fr3")));
        QFAIL("no error");
    } catch (const EArError &e) {
        // The message names the .xml path in native separators, not the .fr3 name that was given.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("Hilang.xml")))),
                 qPrintable(e.message()));
    }
}

void TestLayout::paper_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("roll");
    // With no page element the page is A4 portrait, in millimetres.
    QTest::newRow("default A4") << QByteArray() << QSizeF(210, 297) << false;
    QTest::newRow("A4 landscape") << QByteArray(R"(<page size="a4" orientation="landscape"/>)") << QSizeF(297, 210) << false;
    QTest::newRow("F4") << QByteArray(R"(<page size="F4"/>)") << QSizeF(215, 330) << false;
    // A decimal comma is accepted: 85,6 parses as 85.6.
    QTest::newRow("custom") << QByteArray(R"(<page width="85,6" height="54" margin="3"/>)") << QSizeF(85.6, 54) << false;
    // A roll page has height 0.
    QTest::newRow("roll 58") << QByteArray(R"(<page roll="true" width="58"/>)") << QSizeF(58, 0) << true;
}

void TestLayout::paper()
{
    QFETCH(QByteArray, page);
    QFETCH(QSizeF, size);
    QFETCH(bool, roll);
    const TReportLayout layout = TReportLayout::parse("<report>" + page + "</report>", QString());
    QCOMPARE(layout.pageSize(), size);
    QCOMPARE(layout.isRoll(), roll);
}

void TestLayout::errors_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    // Line numbers in messages count from 1.
    QTest::newRow("not a layout") << QByteArray("<laporan/>") << "(baris 1): elemen pertama harus <report>";
    QTest::newRow("broken xml") << QByteArray("<report>\n<title height=\"5\">\n</report>") << "(baris 3)";
    QTest::newRow("unknown element") << QByteArray("<report>\n<judul height=\"5\"/></report>")
                                     << "(baris 2): elemen <judul> tidak dikenal di sini";
    QTest::newRow("misspelt attribute") << QByteArray("<report><title heigth=\"5\"/></report>")
                                        << "atribut heigth tidak dikenal pada <title>";
    QTest::newRow("height required") << QByteArray("<report><summary/></report>")
                                     << "atribut height pada <summary> wajib diisi";
    QTest::newRow("not a number") << QByteArray("<report><title height=\"lima\"/></report>")
                                  << "atribut height harus berupa angka (mm), bukan \"lima\"";
    QTest::newRow("two titles") << QByteArray("<report><title height=\"5\"/><title height=\"5\"/></report>")
                                << "<title> hanya boleh ada satu";
    QTest::newRow("paper") << QByteArray("<report><page size=\"A9\"/></report>") << "ukuran kertas \"A9\" tidak dikenal";
    QTest::newRow("margins") << QByteArray("<report><page width=\"20\" margin=\"10\"/></report>")
                             << "lebar kertas habis oleh margin";
    QTest::newRow("align") << QByteArray("<report><title height=\"5\"><text width=\"5\" height=\"5\" align=\"tengah\">x</text></title></report>")
                           << "atribut align harus salah satu dari left, center, right, bukan \"tengah\"";
    QTest::newRow("colour") << QByteArray("<report><title height=\"5\"><frame width=\"5\" height=\"5\" fill=\"merah\"/></title></report>")
                            << "warna \"merah\" tidak dikenal";
    QTest::newRow("format") << QByteArray("<report><title height=\"5\"><text width=\"5\" height=\"5\" format=\"#,##0\">x</text></title></report>")
                            << "format \"#,##0\" tidak dikenal";
    QTest::newRow("barcode type") << QByteArray("<report><title height=\"5\"><barcode width=\"5\" height=\"5\" type=\"ean99\" value=\"'1'\"/></title></report>")
                                  << "jenis barcode \"ean99\" tidak dikenal (code128,";
    QTest::newRow("text expression") << QByteArray("<report>\n\n<title height=\"5\"><text width=\"5\" height=\"5\">[SUM(]</text></title></report>")
                                     << "(baris 3): teks \"[SUM(]\" salah: ekspresi tidak lengkap";
    QTest::newRow("group expression") << QByteArray("<report><masterdata height=\"5\"><group by=\"Barang.\"/></masterdata></report>")
                                      << "ekspresi by=\"Barang.\" salah";
    QTest::newRow("object inside text") << QByteArray("<report><title height=\"5\"><text width=\"5\" height=\"5\">a<line/></text></title></report>")
                                        << "(baris 1)";
    QTest::newRow("picture without source") << QByteArray("<report><title height=\"5\"><picture width=\"5\" height=\"5\"/></title></report>")
                                            << "<picture> memerlukan atribut source atau file";
}

void TestLayout::errors()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    try {
        // The third argument supplies the name used in messages, and only its base name Salah.xml
        // appears.
        TReportLayout::parse(xml, QString(), QStringLiteral("/x/Salah.xml"));
        QFAIL("no error");
    } catch (const EArError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Layout laporan Salah.xml salah")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

// The examples of the shops' documentation stay valid layouts.
void TestLayout::documentedExamplesPrint()
{
    QFile doc(QStringLiteral(KALVONTE_DOCS_DIR "/report-format.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    QStringList blocks;
    // Non-greedy matching with dot matching newlines makes each block end at its own closing
    // fence.
    const QRegularExpression fence(QStringLiteral("```xml\\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = fence.globalMatch(text); it.hasNext();)
        blocks.append(it.next().captured(1));
    // Exactly four blocks are expected, and the indexes below depend on their order, so adding or
    // reordering xml examples in the documentation means updating this test.
    QCOMPARE(blocks.size(), 4);

    QTemporaryDir dir;
    QFile style(dir.filePath(QStringLiteral("style.xml")));
    QVERIFY(style.open(QIODevice::WriteOnly));
    // Block 1 is written as style.xml in the directory that is then passed to parse for the other
    // blocks.
    style.write(blocks[1].toUtf8());
    style.close();

    ReceiptFixture receipt;
    const TRenderedReport nota = RenderReport(TReportLayout::parse(blocks[0].toUtf8(), dir.path()), receipt.data);
    // The receipt from block 0 must fit on one page.
    QCOMPARE(nota.pageCount(), 1);
    QVERIFY(pageText(nota.pages[0]).contains(QStringLiteral("Kembali")));

    TMemoryDataSource items({QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("harga"),
                             QStringLiteral("kategori"), QStringLiteral("barcode")},
                            {{QStringLiteral("B1"), QStringLiteral("Roti"), dec("8000"), QStringLiteral("Makanan"),
                              QStringLiteral("899999909999")}});
    TReportData data;
    data.addDataset(QStringLiteral("Barang"), &items);
    // Both names point to the same one-row source, so blocks 2 and 3 can each use either dataset.
    data.addDataset(QStringLiteral("Label"), &items);
    for (int i = 2; i < 4; ++i) {
        const TRenderedReport report = RenderReport(TReportLayout::parse(blocks[i].toUtf8(), dir.path()), data);
        // Price 8000 must appear grouped as 8.000, which shows that each layout printed the row's
        // harga through a number format.
        QVERIFY(pageText(report.pages[0]).contains(QStringLiteral("8.000")));
    }
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
