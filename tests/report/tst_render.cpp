/*
 * Renders XML report layouts against in-memory datasets and checks the pages that come out: their
 * sizes, the lines of text they carry and where items sit. Each test fills a TReportData, either
 * from ReceiptFixture or ListFixture or from TMemoryDataSource tables registered with setMain,
 * addDataset and link. It then passes the layout bytes to renderXml and walks the TRenderedReport
 * pages with the support helpers pageLines, pageText and findText. Positions and sizes are in the
 * layout's millimetres and are compared with a 1e-6 tolerance where they come out of arithmetic.
 * SetNamaHariBulan runs once in initTestCase, before any render.
 */
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ReportData.h"
#include "ReportTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Layout plus data against the rendered page objects.
class TestRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls initTestCase once before the first test function, so every render below runs
    // after SetNamaHariBulan.
    void initTestCase() { SetNamaHariBulan(); }

    void rollPaper_data();
    void rollPaper();
    void pagesRepeatHeaderAndCountPages();
    void pageCountWhereverPrinted_data();
    void pageCountWhereverPrinted();
    void groupsWithSubtotals();
    void detailRowsFollowTheirMaster();
    void printIfAndHideZero();
    void labelsFillColumns();
    void picturesAndCheckBoxes();
    void unknownNamesAreReported();
    void emptyMainDataset();
};

namespace {

// Gives the lowest point any item on the page reaches, or 0 for a page without items. Line items
// count with the larger y of their two ends, and every other item with the bottom of its rect.
double bottomOf(const TRenderedPage &page)
{
    double bottom = 0;
    for (const TReportItem &item : page.items) {
        // std::visit hands each variant alternative to the generic lambda, and if constexpr picks
        // the branch at compile time, so the rect branch is compiled only for alternatives other
        // than TReportLineItem.
        std::visit([&](const auto &i) {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, TReportLineItem>)
                bottom = qMax(bottom, qMax(i.from.y(), i.to.y()));
            else
                bottom = qMax(bottom, i.rect.bottom());
        }, item);
    }
    return bottom;
}

} // namespace

// Two roll widths: on the 58 mm roll the long item name needs a second line, and on the 80 mm roll
// it fits on one.
void TestRender::rollPaper_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("longNameWraps");
    QTest::newRow("58 mm") << 58.0 << true;
    QTest::newRow("80 mm") << 80.0 << false;
}

void TestRender::rollPaper()
{
    QFETCH(double, width);
    QFETCH(bool, longNameWraps);
    ReceiptFixture fixture;
    const TRenderedReport report = renderXml(ReceiptFixture::layout(width), fixture.data);

    QCOMPARE(report.pageCount(), 1);
    const TRenderedPage &page = report.pages[0];
    QCOMPARE(page.size.width(), width);
    // As tall as its content: margins 2 + title 17 + rows 3 x 8 + summary 14 + margin 2,
    // and one more line where the long name wraps.
    const TReportTextItem *name = findText(page, QStringLiteral("Beras Pandan"));
    QVERIFY(name);
    QCOMPARE(name->lines.size(), longNameWraps ? 2 : 1);
    // The expected extra height when the name wraps is two line heights less 4 mm. With a
    // lineHeight of 3.5, for example, growth is 2 * 3.5 - 4 = 3, and the page must then be 62 mm
    // tall.
    const double growth = longNameWraps ? 2 * name->lineHeight - 4 : 0;
    QVERIFY(qAbs(page.size.height() - (59 + growth)) < 1e-6);
    // Nothing may reach into the 2 mm bottom margin, and bottomOf covers drawn lines as well as
    // boxes.
    QVERIFY(bottomOf(page) <= page.size.height() - 2 + 1e-6);

    // The quantity line of the wrapped item moved below the name.
    const TReportTextItem *qty = findText(page, QStringLiteral("1 x 72.000"));
    QVERIFY(qty);
    // The quantity text must start at or below the bottom edge of the name, whether the name took
    // one line or two.
    QVERIFY(qty->rect.top() >= name->rect.bottom() - 1e-6);

    const QString text = pageText(page);
    // Amounts are expected with a dot between thousands, as in 17.500. A failure message names the
    // missing string.
    for (const QString &s : {QStringLiteral("Toko Sinar Jaya"), QStringLiteral("Jl. Merdeka 17, Bandung"),
                             QStringLiteral("PST.JP201907190004"), QStringLiteral("19/07/2019 14:05"),
                             QStringLiteral("Indomie Goreng"), QStringLiteral("5 x 3.500"), QStringLiteral("17.500"),
                             QStringLiteral("3 x 4.500"), QStringLiteral("103.000"), QStringLiteral("110.000"),
                             QStringLiteral("7.000")}) {
        QVERIFY2(text.contains(s), qPrintable(s));
    }
    // Every text item must end inside the 2 mm right margin. A failure prints the item's joined
    // lines.
    for (const TReportItem &item : page.items) {
        if (const auto *t = std::get_if<TReportTextItem>(&item))
            QVERIFY2(t->rect.right() <= width - 2 + 1e-6, qPrintable(t->lines.join(u' ')));
    }
}

void TestRender::pagesRepeatHeaderAndCountPages()
{
    // 120 rows on A5 paper make at least three pages, so the first, a middle and the last page are
    // all checked.
    ListFixture fixture(120);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);
    const int pages = report.pageCount();
    QVERIFY(pages >= 3);

    int nextRow = 1;
    for (int p = 0; p < pages; ++p) {
        const TRenderedPage &page = report.pages[p];
        QCOMPARE(page.size, QSizeF(148, 210));
        const QStringList lines = pageLines(page);
        // The column header repeats on every page and the title prints only on page 1. The footer
        // names the page and the total page count, which is known only once every page is laid
        // out.
        QCOMPARE(lines.count(QStringLiteral("Nama Barang")), 1);
        QCOMPARE(lines.count(QStringLiteral("Daftar Barang")), p == 0 ? 1 : 0);
        QCOMPARE(lines.count(QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(pages)), 1);
        const TReportTextItem *footer = findText(page, QStringLiteral("Halaman"));
        // A 210 mm page less the 10 mm bottom margin and the 6 mm footer band puts the footer top
        // at 194 mm or lower.
        QVERIFY(footer->rect.top() >= 210 - 10 - 6 - 1e-6);

        // Rows continue where the previous page stopped and never reach the
        // footer, whose subtotal adds up this page's rows.
        qint64 subtotal = 0;
        for (const TReportItem &item : page.items) {
            const auto *t = std::get_if<TReportTextItem>(&item);
            // Only the row codes pass this filter: five characters starting with B, such as B0001.
            // Every other text item is skipped.
            if (!t || !t->lines.first().startsWith(u'B') || t->lines.first().size() != 5)
                continue;
            // Row n is expected to cost 1000 * n, so rows 1 to 3 add up to 6000.
            subtotal += 1000 * nextRow;
            // nextRow++ checks the code against the current number and then moves on, so a skipped
            // or repeated row breaks the sequence. arg pads to four digits with zeros, which gives
            // B0001 for 1.
            QCOMPARE(t->lines.first(), QStringLiteral("B%1").arg(nextRow++, 4, 10, QLatin1Char('0')));
            QVERIFY(t->rect.bottom() <= 210 - 10 - 6 + 1e-6);
        }
        // The footer subtotal uses Indonesian grouping with no decimals, so 6000 is written as
        // 6.000.
        QVERIFY(lines.contains(QStringLiteral("Subtotal ") + TDecimal(subtotal).toLocaleString(QLocale(QLocale::Indonesian), 0)));
    }
    // A value of 121 means each of rows 1 to 120 was seen once, in order, across all pages.
    QCOMPARE(nextRow, 121);
    const QString last = pageText(report.pages.last());
    QVERIFY(last.contains(QStringLiteral("Jumlah 120 barang")));
    // 1000 * (1 + 2 + ... + 120) = 1000 * 7260, written as 7.260.000.
    QVERIFY(last.contains(QStringLiteral("Total 7.260.000")));
    QVERIFY(pageLines(report.pages.last()).contains(QStringLiteral("120")));   // [Line]
}

// Names the band that receives the page marker. everyRow is true for masterdata because the marker
// then prints with every row instead of once per page.
void TestRender::pageCountWhereverPrinted_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<bool>("everyRow");
    QTest::newRow("page header") << QStringLiteral("pageheader") << false;
    QTest::newRow("page footer") << QStringLiteral("pagefooter") << false;
    QTest::newRow("data row") << QStringLiteral("masterdata") << true;
}

// Each page (or row) shows its page and the number of pages, whichever band prints them.
void TestRender::pageCountWhereverPrinted()
{
    QFETCH(QString, band);
    QFETCH(bool, everyRow);
    ListFixture fixture(90);
    const QString marker = QStringLiteral("<text left=\"60\" width=\"60\" height=\"5\">[Page]/[TotalPages]</text>");
    QString xml = QStringLiteral(R"(<report font-size="9"><page size="A5" margin="10"/>
  <pageheader height="6"></pageheader>
  <masterdata height="5"><text width="30" height="5">[Barang.kode]</text></masterdata>
  <pagefooter height="6"><text width="40" height="5">[SUM(Barang.harga)]</text></pagefooter>
</report>)");
    // Puts the marker just before the closing tag of the chosen band. For pageheader, the empty
    // header band then holds only the marker. Each closing tag occurs once in this layout, so only
    // that band changes.
    xml.replace(QStringLiteral("</%1>").arg(band), marker + QStringLiteral("</%1>").arg(band));
    const TRenderedReport report = renderXml(xml.toUtf8(), fixture.data);
    const int pages = report.pageCount();
    QVERIFY(pages >= 3);
    int rows = 0;
    for (int p = 0; p < pages; ++p) {
        const QStringList lines = pageLines(report.pages[p]);
        // Row codes are whole lines made of B and four digits, so their count is the number of
        // rows on this page.
        const int printed = int(lines.filter(QRegularExpression(QStringLiteral("^B\\d{4}$"))).size());
        rows += printed;
        // On page 2 of 4, "2/4" must appear once, or once for each row printed on that page when
        // the marker sits in the data band.
        QCOMPARE(lines.count(QStringLiteral("%1/%2").arg(p + 1).arg(pages)), everyRow ? printed : 1);
    }
    // The 90 rows are spread over the pages, with none lost or printed twice.
    QCOMPARE(rows, 90);
}

void TestRender::groupsWithSubtotals()
{
    // The rows are listed category by category, and the value 25000.5 for Keju gives the sums a
    // fractional part.
    TMemoryDataSource items({QStringLiteral("kategori"), QStringLiteral("nama"), QStringLiteral("harga")});
    const char *rows[][3] = {{"Makanan", "Roti", "8000"},  {"Makanan", "Keju", "25000.5"},
                             {"Minuman", "Teh", "4500"},   {"Minuman", "Kopi", "6000"},
                             {"Minuman", "Susu", "12000"}, {"Sabun", "Lifebuoy", "3500"}};
    for (const auto &r : rows)
        items.addRow({QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), dec(r[2])});
    TReportData data;
    data.setMain(QStringLiteral("Barang"), &items);

    // A small page: the third group header does not fit with its first row.
    const QByteArray xml = R"(<report>
  <page width="100" height="75" margin="5"/>
  <masterdata dataset="Barang" height="6">
    <group by="Barang.kategori">
      <header height="7"><text width="90" height="6" bold="true">Kategori [Barang.kategori]</text></header>
      <footer height="6">
        <text width="60" height="6" format="n2">Subtotal [Barang.kategori]: [SUM(Barang.harga)]</text>
        <text left="60" width="30" height="6">([COUNT(Barang)] item)</text>
      </footer>
    </group>
    <text width="90" height="6">[Line]. [Barang.nama]</text>
    <footer height="6"><text width="90" height="6" format="n2">[SUM(Barang.harga)] / [MAX(Barang.harga)] / [AVG(Barang.harga)]</text></footer>
  </masterdata>
</report>)";
    const TRenderedReport report = renderXml(xml, data);
    QStringList all;
    for (const TRenderedPage &p : report.pages)
        all += pageLines(p);
    // Makanan sums to 8000 + 25000.5 = 33000.5, which format n2 shows as 33.000,50. Minuman sums
    // to 4500 + 6000 + 12000 = 22500. [Line] keeps counting across groups (1 to 6), while COUNT
    // restarts in each group. The last line is the sum 59000.5, the max 25000.5 and the average
    // 59000.5 / 6 = 9833.416..., shown as 9.833,42.
    QCOMPARE(all, (QStringList{
        QStringLiteral("Kategori Makanan"), QStringLiteral("1. Roti"), QStringLiteral("2. Keju"),
        QStringLiteral("Subtotal Makanan: 33.000,50"), QStringLiteral("(2 item)"),
        QStringLiteral("Kategori Minuman"), QStringLiteral("3. Teh"), QStringLiteral("4. Kopi"), QStringLiteral("5. Susu"),
        QStringLiteral("Subtotal Minuman: 22.500,00"), QStringLiteral("(3 item)"),
        QStringLiteral("Kategori Sabun"), QStringLiteral("6. Lifebuoy"),
        QStringLiteral("Subtotal Sabun: 3.500,00"), QStringLiteral("(1 item)"),
        QStringLiteral("59.000,50 / 25.000,50 / 9.833,42")}));
    // Page body: 65 mm. Group 1 (7+6+6+6) and group 2 (7+18+6) fill 56 mm; the
    // header of group 3 would be left alone at the bottom, so it starts page 2.
    QCOMPARE(report.pageCount(), 2);
    // Page 2 opens with the header of the third group rather than with that group's row alone.
    QCOMPARE(pageLines(report.pages[1]).first(), QStringLiteral("Kategori Sabun"));
}

void TestRender::detailRowsFollowTheirMaster()
{
    TMemoryDataSource sales({QStringLiteral("nonota"), QStringLiteral("pelanggan")},
                            {{QStringLiteral("J1"), QStringLiteral("Ani")},
                             {QStringLiteral("J2"), QStringLiteral("Budi")},
                             {QStringLiteral("J3"), QStringLiteral("Citra")}});
    // The detail rows are out of master order, and one of them, J9, belongs to no sale.
    TMemoryDataSource lines({QStringLiteral("nonota"), QStringLiteral("barang"), QStringLiteral("qty")},
                            {{QStringLiteral("J2"), QStringLiteral("Teh"), dec("2")},
                             {QStringLiteral("J1"), QStringLiteral("Roti"), dec("1")},
                             {QStringLiteral("J1"), QStringLiteral("Susu"), dec("3")},
                             {QStringLiteral("J9"), QStringLiteral("Yatim"), dec("100")}});
    TReportData data;
    data.setMain(QStringLiteral("Jual"), &sales);
    data.addDataset(QStringLiteral("Detail"), &lines);
    // The names are given in a different case from the one they were registered with, and the
    // render still joins the datasets on nonota, so the lookup is relied on to ignore case.
    data.link(QStringLiteral("detail"), QStringLiteral("jual"), {QStringLiteral("nonota")}, {QStringLiteral("NONOTA")});

    const QByteArray xml = R"(<report>
  <page size="A4"/>
  <masterdata height="6">
    <text width="100" height="6">[Jual.nonota] [Jual.pelanggan]: [SUM(Detail.qty)]</text>
    <detaildata dataset="Detail" height="5">
      <header height="5"><text width="100" height="5">Barang</text></header>
      <text left="5" width="100" height="5">[Line]. [Detail.barang] [Detail.qty]</text>
      <footer height="5"><text left="5" width="100" height="5">Jumlah [SUM(Detail.qty)]</text></footer>
    </detaildata>
    <footer height="5"><text width="100" height="5">Semua nota [SUM(Detail.qty)]</text></footer>
  </masterdata>
  <summary height="5"><text width="100" height="5">Seluruh data [SUM(Detail.qty)]</text></summary>
</report>)";
    const TRenderedReport report = renderXml(xml, data);
    // J1 gets Roti 1 and Susu 3, a sum of 4, and [Line] restarts at 1 for each sale. J3 has no
    // detail rows, so its detail header and footer do not print and its SUM is 0. The master
    // footer sums only the linked rows, 4 + 2 = 6, while the summary sums the whole Detail dataset
    // including J9: 6 + 100 = 106.
    QCOMPARE(pageLines(report.pages[0]),
             (QStringList{QStringLiteral("J1 Ani: 4"), QStringLiteral("Barang"), QStringLiteral("1. Roti 1"),
                          QStringLiteral("2. Susu 3"), QStringLiteral("Jumlah 4"), QStringLiteral("J2 Budi: 2"),
                          QStringLiteral("Barang"), QStringLiteral("1. Teh 2"), QStringLiteral("Jumlah 2"),
                          QStringLiteral("J3 Citra: 0"), QStringLiteral("Semua nota 6"),
                          QStringLiteral("Seluruh data 106")}));
}

void TestRender::printIfAndHideZero()
{
    TMemoryDataSource nota({QStringLiteral("nama"), QStringLiteral("diskon"), QStringLiteral("catatan")},
                           {{QStringLiteral("Roti"), dec("0"), QString()},
                            {QStringLiteral("Keju"), dec("1500"), QStringLiteral("promo")}});
    TReportData data;
    data.setMain(QStringLiteral("Nota"), &nota);
    // &lt;&gt; is the <> operator escaped inside an attribute. The summary's print-if uses a plain
    // >, which XML allows in attribute values.
    const QByteArray xml = R"(<report>
  <page size="A4"/>
  <masterdata height="5">
    <text width="40" height="5">[Nota.nama]</text>
    <text left="40" width="40" height="5" hide-zero="true" format="n0">[Nota.diskon]</text>
    <text left="80" width="40" height="5" print-if="Nota.catatan &lt;&gt; ''">([Nota.catatan])</text>
  </masterdata>
  <summary height="5" print-if="SUM(Nota.diskon) > 1000">
    <text width="100" height="5" format="n0">Hemat [SUM(Nota.diskon)]</text>
  </summary>
  <pagefooter height="5" print-if="[Page] > 1"><text width="100" height="5">tidak tercetak</text></pagefooter>
</report>)";
    const TRenderedReport report = renderXml(xml, data);
    // The zero discount of Roti is hidden and its empty note is not printed, while Keju shows
    // both. The summary prints because 0 + 1500 > 1000. The page footer is missing because the
    // report has a single page, so [Page] > 1 is false.
    QCOMPARE(pageLines(report.pages[0]), (QStringList{QStringLiteral("Roti"), QStringLiteral("Keju"),
                                                      QStringLiteral("1.500"), QStringLiteral("(promo)"),
                                                      QStringLiteral("Hemat 1.500")}));
}

void TestRender::labelsFillColumns()
{
    TMemoryDataSource labels({QStringLiteral("kode")});
    for (int i = 1; i <= 7; ++i)
        labels.addRow({QStringLiteral("L%1").arg(i)});
    TReportData data;
    data.setMain(QStringLiteral("Label"), &labels);
    const QByteArray xml = R"(<report>
  <page width="100" height="50" margin="5"/>
  <masterdata height="18" columns="3" column-gap="2">
    <text width="28" height="18">[Label.kode]</text>
  </masterdata>
</report>)";
    const TRenderedReport report = renderXml(xml, data);
    // Three labels a line in 90 mm less two gaps, two lines a page (40 mm body): L7 on page 2.
    QCOMPARE(report.pageCount(), 2);
    // Column pitch: 90 mm less two 2 mm gaps leaves 86 mm for three columns of 28.667 mm. Adding
    // one gap gives about 30.667, so L2 starts near 35.667 mm and L3 near 66.333 mm.
    const double step = 86.0 / 3 + 2;
    struct Where { QString label; int page; double left, top; };
    const QList<Where> expected{{QStringLiteral("L1"), 0, 5, 5},  {QStringLiteral("L2"), 0, 5 + step, 5},
                                {QStringLiteral("L3"), 0, 5 + 2 * step, 5}, {QStringLiteral("L4"), 0, 5, 23},
                                {QStringLiteral("L6"), 0, 5 + 2 * step, 23}, {QStringLiteral("L7"), 1, 5, 5}};
    for (const Where &w : expected) {
        const TReportTextItem *t = findText(report.pages[w.page], w.label);
        QVERIFY2(t, qPrintable(w.label));
        QCOMPARE(t->rect.left() - 0.5, w.left);   // inside the default padding
        QCOMPARE(t->rect.top(), w.top);
    }
}

void TestRender::picturesAndCheckBoxes()
{
    // The logo goes into a temporary directory whose path is later passed to renderXml, so
    // file="logo.png" is looked up relative to it.
    QTemporaryDir dir;
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QVERIFY(wide.save(dir.filePath(QStringLiteral("logo.png"))));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A 50 x 100 PNG held in memory becomes the foto value of the first row. The second row gets
    // an empty byte array.
    QImage(50, 100, QImage::Format_RGB32).save(&buffer, "PNG");

    TMemoryDataSource rows({QStringLiteral("foto"), QStringLiteral("aktif")},
                           {{bytes, true}, {QByteArray(), false}});
    TReportData data;
    data.setMain(QStringLiteral("B"), &rows);
    const QByteArray xml = R"(<report>
  <page size="A4"/>
  <title height="40"><picture file="logo.png" width="40" height="40" fit="keep"/></title>
  <masterdata height="20">
    <picture source="B.foto" width="20" height="20"/>
    <checkbox left="30" width="5" height="5" value="B.aktif" mark="cross"/>
  </masterdata>
</report>)";
    const TRenderedReport report = renderXml(xml, data, dir.path());
    QList<QRectF> images;
    int lines = 0, boxes = 0;
    for (const TReportItem &item : report.pages[0].items) {
        if (const auto *i = std::get_if<TReportImageItem>(&item))
            images.append(i->rect);
        // holds_alternative returns a bool, which adds as 0 or 1.
        lines += std::holds_alternative<TReportLineItem>(item);
        boxes += std::holds_alternative<TReportRectItem>(item);
    }
    // The logo keeps its 2:1 shape inside its 40 x 40 frame; the empty picture draws nothing.
    QCOMPARE(images.size(), 2);
    // 200 x 100 fitted into 40 x 40 while keeping its shape becomes 40 x 20, centred vertically:
    // top = 10 mm margin + (40 - 20) / 2 = 20.
    QCOMPARE(images[0], QRectF(10, 20, 40, 20));
    // The 50 x 100 photo in a 20 x 20 frame becomes 10 x 20, centred across: left = 10 + (20 - 10)
    // / 2 = 15, and top = 10 + the 40 mm title = 50.
    QCOMPARE(images[1], QRectF(15, 50, 10, 20));
    // Each row's checkbox draws one rect, whether it is ticked or not.
    QCOMPARE(boxes, 2);
    QCOMPARE(lines, 2);   // the cross of the checked box only
}

void TestRender::unknownNamesAreReported()
{
    ReceiptFixture fixture;
    const QByteArray xml = "<report>\n<title height=\"5\">\n"
                           "<text width=\"50\" height=\"5\">[Nota.nonota] [Nota.tidakada]</text>\n"
                           "</title>\n</report>";
    // renderXml must throw EArError, and reaching QFAIL means it returned normally.
    try {
        renderXml(xml, fixture.data);
        QFAIL("no error");
    } catch (const EArError &e) {
        // The unknown field sits on the third line of the XML text, counting the <report> line as
        // the first.
        QVERIFY2(e.message().contains(QStringLiteral("baris 3")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("field tidakada tidak ada di dataset Nota")), qPrintable(e.message()));
    }
    // A variable that nobody set is empty; its name is matched ignoring case.
    const TRenderedReport report = renderXml("<report><title height=\"5\"><text width=\"50\" height=\"5\">"
                                             "[namaperusahaan]|[Judul]|</text></title></report>",
                                             fixture.data);
    // [namaperusahaan] gives the company name, and [Judul], which is never set, leaves nothing
    // between the bars.
    QCOMPARE(pageLines(report.pages[0]), QStringList{QStringLiteral("Toko Sinar Jaya||")});
}

void TestRender::emptyMainDataset()
{
    // With zero rows the report still has one page, which carries the summary with a count of 0,
    // and mainEmpty flags the case.
    ListFixture fixture(0);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);
    QVERIFY(report.mainEmpty);
    QCOMPARE(report.pageCount(), 1);
    QVERIFY(pageText(report.pages[0]).contains(QStringLiteral("Jumlah 0 barang")));
}

// QTEST_MAIN supplies main() for this class. The .moc include is needed because a Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestRender)
#include "tst_render.moc"
