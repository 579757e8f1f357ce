/*
 * Helps report tests read their output three ways. Rendered pages are turned into text, searched,
 * and checked for text lines whose ink boxes overlap. PDFs are examined through the pdftotext,
 * pdftoppm and pdfinfo command-line tools run by runTool, and pdfDifferences compares a PDF with a
 * reference in stages (file structure, paper sizes, text, word positions, then a picture of page
 * one), returning the first difference or an empty string. ZIP archives are read by walking the
 * central directory found from the end and inflating one entry with zlib. ReceiptFixture and
 * ListFixture own in-memory datasets, register them in their data member and supply matching XML
 * layouts.
 */
#include "ReportTestSupport.h"

#include "ReportLayout.h"
#include "ReportMetrics.h"
#include "ReportPreRenderer.h"

#include "ArDecimal.h"

#include <QBuffer>
#include <QDateTime>

#include <QFile>
#include <QImage>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

TRenderedReport renderXml(const QByteArray &xml, const TReportData &data, const QString &folder)
{
    // Parses the layout with folder passed to TReportLayout::parse, then renders the result
    // against data in one step.
    return RenderReport(TReportLayout::parse(xml, folder), data);
}

QStringList pageLines(const TRenderedPage &page)
{
    // Only text items count: the lines of each are appended in item order, and every other item
    // kind is skipped.
    QStringList out;
    for (const TReportItem &item : page.items) {
        if (const auto *t = std::get_if<TReportTextItem>(&item))
            out += t->lines;
    }
    return out;
}

QString pageText(const TRenderedPage &page)
{
    // Joined with newlines, so a substring search can span two lines.
    return pageLines(page).join(u'\n');
}

const TReportTextItem *findText(const TRenderedPage &page, const QString &text)
{
    // Returns the first text item whose joined lines contain text, or nullptr; the match is a
    // substring, so "Total" also finds "Subtotal 6.000".
    for (const TReportItem &item : page.items) {
        if (const auto *t = std::get_if<TReportTextItem>(&item)) {
            if (t->lines.join(u'\n').contains(text))
                return t;
        }
    }
    return nullptr;
}

QStringList overlappingTexts(const TRenderedReport &report)
{
    // Where one trimmed line's glyphs fall, with its text for the message.
    struct Ink
    {
        QRectF rect;
        QString text;
    };
    QStringList out;
    // Boxes are collected per page, so only lines on the same page are compared; each new line is
    // checked against all earlier ones, reporting each overlapping pair once.
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        QList<Ink> inks;
        for (const TReportItem &item : report.pages[p].items) {
            const auto *t = std::get_if<TReportTextItem>(&item);
            if (!t)
                continue;
            // Only the horizontal part matters; left, justify and anything else but right or
            // centre start at the rect's left edge.
            const Qt::Alignment h = t->align & Qt::AlignHorizontal_Mask;
            for (qsizetype i = 0; i < t->lines.size(); ++i) {
                const QString &line = t->lines[i];
                const QString trimmed = line.trimmed();
                if (trimmed.isEmpty())
                    continue;
                // The full width, spaces included, places the line: right alignment ends it at the
                // rect's right edge, centring splits the spare width, so a 20-wide line in a
                // 50-wide rect starts 15 in.
                const double full = ReportMetrics::textWidth(t->font, line);
                double x = t->rect.left();
                if (h == Qt::AlignRight)
                    x = t->rect.right() - full;
                else if (h == Qt::AlignHCenter)
                    x += (t->rect.width() - full) / 2;
                // Leading spaces push the ink right by their width, and the box then covers only
                // the trimmed text, so trailing spaces never count; line i sits at top + i ×
                // lineHeight.
                const qsizetype lead = line.indexOf(trimmed);
                x += ReportMetrics::textWidth(t->font, line.left(lead));
                const QRectF ink(x, t->rect.top() + i * t->lineHeight, ReportMetrics::textWidth(t->font, trimmed),
                                 t->lineHeight);
                for (const Ink &other : inks) {
                    // Touching edges and rounding are no overlap.
                    const QRectF both = ink.intersected(other.rect);
                    if (both.width() > 0.1 && both.height() > 0.1)
                        out += QStringLiteral("page %1: \"%2\" over \"%3\"").arg(QString::number(p + 1), trimmed, other.text);
                }
                // Added after the comparison, so a line is never compared with itself.
                inks.append({ink, trimmed});
            }
        }
    }
    return out;
}

QString runTool(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess p;
    p.start(program, arguments);
    // Waits up to 60 seconds; on a timeout or failed start the test is marked failed and an empty
    // string comes back with exitCode untouched, while the caller goes on with that empty output.
    if (!p.waitForFinished(60000)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 did not run").arg(program)), __FILE__, __LINE__);
        return {};
    }
    // exitCode is optional, and only standard output is returned.
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &pdf, int page)
{
    // -layout keeps column positions; a page above 0 limits output to that page with -f and -l,
    // otherwise every page is read, and "-" sends the text to standard output.
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args);
}

QImage pdfPicture(const QString &pdf, int dpi, const QString &png)
{
    // Only page 1 is rendered, and -singlefile makes pdftoppm write png plus ".png" with no page
    // suffix, the file loaded below; a failed render gives a null QImage.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
    return QImage(png + QStringLiteral(".png"));
}

QString pdfProblems(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    // pdfinfo's error output starts the report, so what it finds comes first.
    QString problems = QString::fromUtf8(info.readAllStandardError());
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return pdf + QStringLiteral(" cannot be read");
    const QByteArray bytes = f.readAll();
    // After the last startxref, the number on the next line is the byte offset of the
    // cross-reference table; start + 10 skips the nine letters and one line break.
    const qsizetype start = bytes.lastIndexOf("startxref");
    qsizetype at = bytes.mid(start + 10).trimmed().split('\n').value(0).toLongLong();
    // The table must start with "xref\n" exactly at that offset, otherwise checking stops there.
    if (start < 0 || !bytes.mid(at).startsWith("xref\n"))
        return problems + QStringLiteral("no cross-reference table");
    at += 5;
    // Each subsection begins with a "first count" line followed by count entries, up to the
    // trailer.
    while (at < bytes.size() && !bytes.mid(at).startsWith("trailer")) {
        const qsizetype eol = bytes.indexOf('\n', at);
        const QList<QByteArray> head = bytes.mid(at, eol - at).split(' ');
        const int first = head.value(0).toInt(), count = head.value(1).toInt();
        at = eol + 1;
        // Each entry is exactly 20 bytes: a 10-digit offset, space, 5-digit generation, space,
        // type letter at byte 17 and " \n". An in-use 'n' entry must point at "N 0 obj"; object 3
        // at 0000000120 needs "3 0 obj" at byte 120. Free 'f' entries are not followed.
        for (int n = first; n < first + count; ++n, at += 20) {
            const QByteArray entry = bytes.mid(at, 20);
            if (entry.size() != 20 || !entry.endsWith(" \n"))
                return problems + QStringLiteral("entry %1 is not 20 bytes").arg(n);
            if (entry[17] == 'n' && !bytes.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj"))
                problems += QStringLiteral("object %1 is not where the table says\n").arg(n);
        }
    }
    // Empty only when pdfinfo reported nothing and every table entry matched.
    return problems;
}

namespace {

// Page count and each page's paper as pdfinfo tells them.
QStringList pdfPapers(const QString &pdf)
{
    // The first run reads the page count, the second asks for each page's size from 1 to that
    // count.
    const QString pages = QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), {pdf})).captured(1);
    const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), pages, pdf});
    // The count itself comes first, so pdfDifferences can check for exactly one size line per
    // page.
    QStringList papers{pages};
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: .*"));
    for (auto it = size.globalMatch(info); it.hasNext();)
        papers.append(it.next().captured());
    return papers;
}

QList<std::pair<QString, QPointF>> wordPlaces(const QString &pdf)
{
    // -bbox writes HTML with one word element per word; each word's text and its xMin and yMin are
    // kept in output order.
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<std::pair<QString, QPointF>> words;
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())});
    }
    return words;
}

// Qt's PDF engine gives a ligature glyph the character of its ligature
// (U+FB03 for ffi) where ours reads as its letters: a text with letters
// for those characters, as words (pdftotext -layout pads them by widths).
QString letterWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The ligature characters are replaced by their decomposition, U+FB01 giving "fi"; simplified
    // then folds each line's runs of spaces into one and trims it, so padding no longer matters.
    for (const QChar c : text) {
        if (c.unicode() >= 0xfb00 && c.unicode() <= 0xfb06)
            out += c.decomposition();
        else
            out += c;
    }
    QStringList lines = out.split(u'\n');
    for (QString &line : lines)
        line = line.simplified();
    return lines.join(u'\n');
}

} // namespace

QString pdfDifferences(const QString &pdf, const QString &reference)
{
    // Stages run in order and the first that differs gives the message, so each later stage only
    // runs when the earlier ones matched; an empty result means the PDFs agree.
    const QString problems = pdfProblems(pdf);
    if (!problems.isEmpty())
        return problems;
    const QStringList papers = pdfPapers(pdf), referencePapers = pdfPapers(reference);
    // Papers must equal the reference's and hold one size line per page: 3 pages give 4 elements,
    // count first.
    if (papers != referencePapers || papers.size() != papers.value(0).toInt() + 1)
        return QStringLiteral("pages: %1 against %2").arg(papers.join(u'|'), referencePapers.join(u'|'));
    const QString text = letterWords(pdfText(pdf)), referenceText = letterWords(pdfText(reference));
    if (text != referenceText)
        return QStringLiteral("text:\n%1\nagainst\n%2").arg(text, referenceText);
    // Equal word counts let words be paired by index; each pair must read the same after ligature
    // decoding and sit within 0.03 pt on both axes.
    const auto words = wordPlaces(pdf), referenceWords = wordPlaces(reference);
    if (words.size() != referenceWords.size())
        return QStringLiteral("%1 words against %2").arg(words.size()).arg(referenceWords.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QPointF d = words[i].second - referenceWords[i].second;
        if (letterWords(words[i].first) != letterWords(referenceWords[i].first) || qAbs(d.x()) > 0.03 || qAbs(d.y()) > 0.03)
            return QStringLiteral("word %1 \"%2\" at %3,%4 pt, \"%5\" at %6,%7")
                .arg(i).arg(words[i].first).arg(words[i].second.x()).arg(words[i].second.y())
                .arg(referenceWords[i].first).arg(referenceWords[i].second.x()).arg(referenceWords[i].second.y());
    }
    // Pictures, bars, lines and text look the same.
    const QImage page = pdfPicture(pdf, 80, pdf + QStringLiteral("-1"));
    // Both pictures are written next to their PDFs, with "-1.png" added to the PDF's name.
    const QImage referencePage = pdfPicture(reference, 80, reference + QStringLiteral("-1"));
    // A null picture or a size mismatch ends the check; the message gives this PDF's picture size.
    if (page.isNull() || page.size() != referencePage.size())
        return QStringLiteral("page 1 as a picture: %1x%2").arg(page.width()).arg(page.height());
    // A pixel differs when its red, green and blue gaps sum to more than 384 of a possible 765:
    // black against white (765) differs, mid-grey 128 against white (3 × 127 = 381) does not.
    int differ = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb a = page.pixel(x, y), b = referencePage.pixel(x, y);
            // Smoothing of an edge a fraction of a dot away is not a difference.
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 384)
                ++differ;
        }
    }
    // Up to one pixel in 10000 may differ, so a 400 × 600 picture allows 24.
    if (differ > page.width() * page.height() / 10000)
        return QStringLiteral("%1 pixels of page 1 differ").arg(differ);
    return {};
}

namespace {

// One central directory record: the entry's name, compression method, compressed and uncompressed
// sizes, and the offset of its local header.
struct Entry
{
    QString name;
    quint16 method = 0;
    quint32 compressed = 0, size = 0, offset = 0;
};

QList<Entry> entries(const QByteArray &zip)
{
    QList<Entry> out;
    // The end-of-central-directory record is searched from the end, and without it there are no
    // entries; its total entry count sits at byte 10 and the directory's offset at byte 16,
    // little-endian as ZIP requires.
    const qsizetype end = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0)
        return out;
    const uchar *d = reinterpret_cast<const uchar *>(zip.constData());
    const quint16 count = qFromLittleEndian<quint16>(d + end + 10);
    qsizetype pos = qFromLittleEndian<quint32>(d + end + 16);
    // Each record has 46 fixed bytes (method at 10, sizes at 20 and 24, name, extra and comment
    // lengths at 28 to 32, local header offset at 42), then name, extra field and comment, which
    // the step to the next record skips; a record whose fixed part would run past the data stops
    // the loop.
    for (int i = 0; i < count && pos + 46 <= zip.size(); ++i) {
        Entry e;
        e.method = qFromLittleEndian<quint16>(d + pos + 10);
        e.compressed = qFromLittleEndian<quint32>(d + pos + 20);
        e.size = qFromLittleEndian<quint32>(d + pos + 24);
        const quint16 nameLength = qFromLittleEndian<quint16>(d + pos + 28);
        const quint16 extra = qFromLittleEndian<quint16>(d + pos + 30);
        const quint16 comment = qFromLittleEndian<quint16>(d + pos + 32);
        e.offset = qFromLittleEndian<quint32>(d + pos + 42);
        e.name = QString::fromUtf8(zip.mid(pos + 46, nameLength));
        out.append(e);
        pos += 46 + nameLength + extra + comment;
    }
    return out;
}

} // namespace

QStringList zipNames(const QString &archive)
{
    QFile f(archive);
    QStringList out;
    // An unreadable file gives an empty list, as does one without the end record.
    if (f.open(QIODevice::ReadOnly)) {
        for (const Entry &e : entries(f.readAll()))
            out.append(e.name);
    }
    return out;
}

QByteArray zipEntry(const QString &archive, const QString &name)
{
    QFile f(archive);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    const uchar *d = reinterpret_cast<const uchar *>(zip.constData());
    for (const Entry &e : entries(zip)) {
        if (e.name != name)
            continue;
        // The data starts after the local header's 30 fixed bytes plus its own name and extra
        // lengths, read at 26 and 28, since its extra field can differ in length from the central
        // one.
        const qsizetype start = e.offset + 30 + qFromLittleEndian<quint16>(d + e.offset + 26)
                                + qFromLittleEndian<quint16>(d + e.offset + 28);
        const QByteArray raw = zip.mid(start, e.compressed);
        // Method 0 is stored data, returned as is; any other method goes to raw inflate.
        if (e.method == 0)
            return raw;
        // The buffer has exactly the uncompressed size; negative window bits tell zlib the stream
        // has no header, as in ZIP, and a single Z_FINISH call must reach the stream end or an
        // empty array is returned. A name not found also gives an empty array.
        QByteArray out(qsizetype(e.size), '\0');
        z_stream s{};
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        s.avail_in = uInt(raw.size());
        s.next_out = reinterpret_cast<Bytef *>(out.data());
        s.avail_out = uInt(out.size());
        const int rc = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        return rc == Z_STREAM_END ? out : QByteArray();
    }
    return {};
}

QVariant dec(const char *text)
{
    // Parses Latin-1 text into a TDecimal wrapped in a QVariant, so fixture amounts are decimals
    // rather than doubles.
    return QVariant::fromValue(TDecimal::fromString(QString::fromLatin1(text)));
}

QByteArray pictureBytes(const char *format)
{
    // A 40 × 20 dark blue picture encoded in format into memory, for tests that need picture
    // bytes.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Nota holds one row per item with the receipt number, time and totals repeated on each, and
// Company holds the one company row; data is given raw pointers to these datasets, which the
// fixture owns.
ReceiptFixture::ReceiptFixture()
    : m_nota(std::make_unique<TMemoryDataSource>(
          QStringList{QStringLiteral("nonota"), QStringLiteral("tanggal"), QStringLiteral("namabarang"),
                      QStringLiteral("qty"), QStringLiteral("hargajual"), QStringLiteral("subtotal"),
                      QStringLiteral("total"), QStringLiteral("bayar"), QStringLiteral("kembali")})),
      m_company(std::make_unique<TMemoryDataSource>(
          QStringList{QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan")},
          QList<QVariantList>{{QStringLiteral("Toko Sinar Jaya"), QStringLiteral("Jl. Merdeka 17, Bandung")}}))
{
    const QDateTime when(QDate(2019, 7, 19), QTime(14, 5, 9));
    const QStringList names = itemNames();
    // Each subtotal is qty × price: 5 × 3500 = 17500, 1 × 72000, 3 × 4500 = 13500; they sum to the
    // total 103000, and paying 110000 leaves 7000 change.
    const char *qty[] = {"5", "1", "3"};
    const char *price[] = {"3500", "72000", "4500"};
    const char *subtotal[] = {"17500", "72000", "13500"};
    for (int i = 0; i < 3; ++i) {
        m_nota->addRow({QStringLiteral("PST.JP201907190004"), when, names[i], dec(qty[i]), dec(price[i]),
                        dec(subtotal[i]), dec("103000"), dec("110000"), dec("7000")});
    }
    data.setMain(QStringLiteral("Nota"), m_nota.get());
    data.addDataset(QStringLiteral("Company"), m_company.get());
    // The title reads [NamaPerusahaan] without a dataset prefix, so the name is also set as a
    // variable, while the address comes through Company.
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("Toko Sinar Jaya"));
}

QStringList ReceiptFixture::itemNames()
{
    // The constructor takes the row names from here, so tests can look for the same strings in the
    // output.
    return {QStringLiteral("Indomie Goreng"), QStringLiteral("Beras Pandan Wangi Premium Kemasan 5 Kg"),
            QStringLiteral("Teh Botol Sosro")};
}

QByteArray ReceiptFixture::layout(double paperWidth)
{
    // w is the width inside a margin of 2 on each side, and the amount columns take half each:
    // paper 58 gives w = 54 and halves of 27 at left 0 and 27.
    const double w = paperWidth - 4;
    // arg fills %1 with the paper width, %2 with the inner width and %3 with half of it, in that
    // order.
    QString xml = QStringLiteral(R"(<report font="DejaVu Sans Mono" font-size="8">
  <page roll="true" width="%1" margin="2"/>
  <title height="17">
    <text width="%2" height="4" align="center" bold="true">[NamaPerusahaan]</text>
    <text top="4" width="%2" height="4" align="center">[Company.AlamatPerusahaan]</text>
    <text top="9" width="%2" height="4">[Nota.nonota]</text>
    <text top="9" width="%2" height="4" align="right" format="dd/mm/yyyy hh:nn">[Nota.tanggal]</text>
    <line top="15" width="%2"/>
  </title>
  <masterdata dataset="Nota" height="8">
    <text width="%2" height="4" grow="true">[Nota.namabarang]</text>
    <text top="4" width="%3" height="4" format="n0">[Nota.qty] x [Nota.hargajual]</text>
    <text left="%3" top="4" width="%3" height="4" align="right" format="n0">[Nota.subtotal]</text>
  </masterdata>
  <summary height="14">
    <line width="%2"/>
    <text top="1" width="%3" height="4">Total</text>
    <text left="%3" top="1" width="%3" height="4" align="right" format="n0">[Nota.total]</text>
    <text top="5" width="%3" height="4">Bayar</text>
    <text left="%3" top="5" width="%3" height="4" align="right" format="n0">[Nota.bayar]</text>
    <text top="9" width="%3" height="4">Kembali</text>
    <text left="%3" top="9" width="%3" height="4" align="right" format="n0">[Nota.kembali]</text>
  </summary>
</report>)")
                      .arg(paperWidth)
                      .arg(w)
                      .arg(w / 2);
    return xml.toUtf8();
}

ListFixture::ListFixture(int rows)
    : m_items(std::make_unique<TMemoryDataSource>(
          QStringList{QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("harga")}))
{
    // Codes are zero-padded to four digits and prices rise by 1000: for 3 rows the list holds
    // B0001 to B0003 at 1000, 2000 and 3000, so the summary total is 6000.
    for (int i = 1; i <= rows; ++i) {
        m_items->addRow({QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Barang nomor %1").arg(i),
                         QVariant::fromValue(TDecimal(1000 * i))});
    }
    data.setMain(QStringLiteral("Barang"), m_items.get());
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("Toko Sinar Jaya"));
}

QByteArray ListFixture::layout()
{
    // An A5 page is 148 wide, and margins of 10 leave 128, the width the columns fill: 10 + 20 +
    // 68 + 30, with the two 60-wide summary and footer texts at left 0 and 68.
    return QByteArrayLiteral(R"(<report font-size="9">
  <page size="A5" margin="10"/>
  <title height="12">
    <text width="128" height="6" font-size="12" bold="true">[NamaPerusahaan]</text>
    <text top="6" width="128" height="5">Daftar Barang</text>
  </title>
  <pageheader height="7">
    <text width="10" height="5" bold="true">No</text>
    <text left="10" width="20" height="5" bold="true">Kode</text>
    <text left="30" width="68" height="5" bold="true">Nama Barang</text>
    <text left="98" width="30" height="5" bold="true" align="right">Harga</text>
    <line top="6" width="128"/>
  </pageheader>
  <masterdata height="5">
    <text width="10" height="5">[Line]</text>
    <text left="10" width="20" height="5">[Barang.kode]</text>
    <text left="30" width="68" height="5">[Barang.nama]</text>
    <text left="98" width="30" height="5" align="right" format="n0">[Barang.harga]</text>
  </masterdata>
  <summary height="10">
    <text width="60" height="5">Jumlah [COUNT(Barang)] barang</text>
    <text left="68" width="60" height="5" align="right" format="n0">Total [SUM(Barang.harga)]</text>
  </summary>
  <pagefooter height="6">
    <text width="60" height="5">Halaman [Page] dari [TotalPages]</text>
    <text left="68" width="60" height="5" align="right" format="n0">Subtotal [SUM(Barang.harga)]</text>
  </pagefooter>
</report>)");
}
