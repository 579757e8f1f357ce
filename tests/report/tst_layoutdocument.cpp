/*
 * Checks that a parsed layout document gives back its input text unchanged and that each edit
 * rewrites only the element it targets. Each test parses text with TReportLayoutDocument::parse
 * and reads bands and objects by band index and object index. It edits through setAttribute,
 * addObject, removeObject or setObjectText, then compares text() with an expected string built by
 * replacing only the touched fragments of the input. TReportLayout::parse then has to read the
 * edited text, and damaged input must raise EArError with a message that names the file.
 */
#include "ArErrors.h"
#include "ReportLayout.h"
#include "ReportLayoutDocument.h"
#include "ReportModel.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Layout text edited element by element: what is not changed stays byte for byte.
class TestLayoutDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shippedLayoutsWriteBackUnchanged();
    void editsTouchOnlyTheirElements();
    void controlCharactersAreLeftOut();
    void damagedText_data();
    void damagedText();
};

namespace {

// A small layout that holds the spellings a writer must keep: an XML declaration, a comment, an
// attribute in single quotes, entities in an attribute and in element text, a self-closed band,
// and a header nested inside a group of a master band.
const QString Small = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- kecil -->\n"
    "<report font-size='8'>\n"
    "  <page roll=\"true\" width=\"80\"/>\n"
    "  <title height=\"10\">\n"
    "    <text width=\"76\" height=\"4\" print-if=\"Nota.kembali &lt;&gt; 0\">A &amp; B</text>\n"
    "    <line top=\"5\" width=\"76\"/>\n"
    "  </title>\n"
    "  <masterdata dataset=\"Nota\" height=\"4\">\n"
    "    <group by=\"Nota.kategori\"><header height=\"4\"/></group>\n"
    "  </masterdata>\n"
    "  <summary height=\"5\"/>\n"
    "</report>\n");

} // namespace

// Every layout shipped in the source tree must parse and come back byte for byte, so opening a
// layout and writing it back unedited leaves the file as it was.
void TestLayoutDocument::shippedLayoutsWriteBackUnchanged()
{
    const QDir dir(QStringLiteral(KALVONTE_SOURCE_REPORT_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.xml")});
    // More than 20 files are required so that a wrong or empty folder cannot let the loop pass
    // without checking anything.
    QVERIFY(files.size() > 20);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // style.xml is read but not parsed; every other .xml file in the folder is taken as a
        // layout.
        if (name == QLatin1String("style.xml"))
            continue;
        // The file name is passed so that a parse error can name the file, as damagedText checks.
        const TReportLayoutDocument doc = TReportLayoutDocument::parse(text, name);
        // qPrintable(name) makes a failure say which file differs.
        QVERIFY2(doc.text() == text, qPrintable(name));
        QVERIFY2(doc.bandCount() > 0, qPrintable(name));
    }
}

void TestLayoutDocument::editsTouchOnlyTheirElements()
{
    TReportLayoutDocument doc = TReportLayoutDocument::parse(Small);
    // Nothing has been edited yet, so text() must be the input itself, with its comment, quote
    // style and entities kept.
    QCOMPARE(doc.text(), Small);
    QStringList bands;
    // Each band becomes "tag/depth/object count". The group is not listed as a band, and the
    // header below it has depth 2. masterdata holds only that group, so it counts 0 objects; title
    // counts its text and its line.
    for (int b = 0; b < doc.bandCount(); ++b)
        bands << QStringLiteral("%1/%2/%3").arg(doc.bandTag(b)).arg(doc.bandDepth(b)).arg(doc.objectCount(b));
    QCOMPARE(bands, (QStringList{u"title/0/2"_qs, u"masterdata/0/0"_qs, u"header/2/0"_qs, u"summary/0/0"_qs}));
    // Readers decode entities: "A &amp; B" reads as "A & B", and "&lt;&gt;" in print-if reads as
    // "<>".
    QCOMPARE(doc.objectText(0, 0), QStringLiteral("A & B"));
    QCOMPARE(doc.attribute(0, 0, QStringLiteral("print-if")), QStringLiteral("Nota.kembali <> 0"));
    // page is not among the bands; its attributes are read through pageAttribute.
    QCOMPARE(doc.pageAttribute(QStringLiteral("width")), QStringLiteral("80"));

    // Millimetre values are written rounded: 6.499999 appears as top="6.5" in the expected text
    // below.
    doc.setAttribute(0, 1, QStringLiteral("top"), ReportMillimetres(6.499999));   // moved
    // An attribute the element lacks is appended after its existing attributes, so left="2"
    // follows width="76".
    doc.setAttribute(0, 1, QStringLiteral("left"), QStringLiteral("2"));           // new attribute goes last
    // Writing the value an attribute already has leaves the text as it was, so width="76" stays
    // unchanged in the expected string.
    doc.setAttribute(0, 0, QStringLiteral("width"), QStringLiteral("76"));         // same value: untouched
    // A new object goes after the band's last object, on a new line with its siblings'
    // indentation, and its text is escaped: "<" is written as "&lt;".
    doc.addObject(0, QStringLiteral("text"), {{u"top"_qs, u"7"_qs}, {u"width"_qs, u"20"_qs}, {u"height"_qs, u"4"_qs}},
                  QStringLiteral("[Nota.total] < 5"));
    // The return value is the new object's index in its band. summary had no objects, so it is 0,
    // and the self-closed summary is opened with a closing tag at the band's own indentation.
    QCOMPARE(doc.addObject(3, QStringLiteral("barcode"), {{u"width"_qs, u"40"_qs}, {u"height"_qs, u"5"_qs},
                                                          {u"value"_qs, u"Nota.nonota"_qs}}), 0);
    // header was self-closed in the middle of a line; the expected text shows it opened, with the
    // child and the closing tag each on a line of their own.
    doc.addObject(2, QStringLiteral("checkbox"), {{u"width"_qs, u"3"_qs}, {u"height"_qs, u"3"_qs}});
    // The expected text starts from the input and replaces only the three touched fragments, so
    // any other byte that changed makes the compare fail.
    QString expected = Small;
    expected.replace(u"<line top=\"5\" width=\"76\"/>"_qs,
                     u"<line top=\"6.5\" width=\"76\" left=\"2\"/>\n    <text top=\"7\" width=\"20\" height=\"4\">[Nota.total] &lt; 5</text>"_qs);
    expected.replace(u"<header height=\"4\"/>"_qs, u"<header height=\"4\">\n  <checkbox width=\"3\" height=\"3\"/>\n</header>"_qs);
    expected.replace(u"  <summary height=\"5\"/>"_qs,
                     u"  <summary height=\"5\">\n    <barcode width=\"40\" height=\"5\" value=\"Nota.nonota\"/>\n  </summary>"_qs);
    QCOMPARE(doc.text(), expected);
    // The edited text is still a layout the engine reads.
    const TReportLayout layout = TReportLayout::parse(doc.text().toUtf8(), QString());
    // Three objects: the text, the line and the added text. The moved line reads as left 2, top
    // 6.5 and width 76, with height 0 because the element has no height attribute.
    QCOMPARE(layout.model().title->objects.size(), 3);
    QCOMPARE(layout.model().title->objects[1].rect, QRectF(2, 6.5, 76, 0));

    // Removing the added object also removes the newline and indentation that addObject put before
    // it, as the replace below shows.
    doc.removeObject(0, 2);
    // Double quotes in element text are written as they are, not as entities.
    doc.setObjectText(0, 0, QStringLiteral("\"Total\""));
    expected.replace(u"\n    <text top=\"7\" width=\"20\" height=\"4\">[Nota.total] &lt; 5</text>"_qs, QString());
    expected.replace(u"A &amp; B"_qs, u"\"Total\""_qs);
    QCOMPARE(doc.text(), expected);
}

// A text pasted from the data may hold control characters, which no XML
// holds: the saved layout must still read.
void TestLayoutDocument::controlCharactersAreLeftOut()
{
    TReportLayoutDocument doc = TReportLayoutDocument::parse(Small);
    // "\x01" and "\x1d" are dropped from the text and the space between the words stays, so the
    // text reads back as "Toko Sinar".
    doc.setObjectText(0, 0, QStringLiteral("Toko\x01 Sinar\x1d"));
    // Attribute values are filtered the same way: "\x0b" is dropped and the quotes around it stay.
    doc.setAttribute(0, 0, QStringLiteral("print-if"), QStringLiteral("Nota.memo <> '\x0b'"));
    // The written text is parsed again because a control character left in it would make it
    // unreadable XML.
    const TReportLayoutDocument again = TReportLayoutDocument::parse(doc.text());
    QCOMPARE(again.objectText(0, 0), QStringLiteral("Toko Sinar"));
    QCOMPARE(again.attribute(0, 0, QStringLiteral("print-if")), QStringLiteral("Nota.memo <> ''"));
}

// Each row pairs damaged text with the start of the message parse must raise. The message carries
// the file name without the folder given to parse, and a number: 3 for the three-line unclosed
// text and 1 for the other rows.
void TestLayoutDocument::damagedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Only a prefix is compared, so the wording after the colon may vary for these rows.
    QTest::newRow("unclosed") << u"<report>\n<title height=\"5\">\n</report>"_qs
                              << u"Layout laporan Nota.xml salah (baris 3): "_qs;
    // A well-formed document whose root is not report is refused with its own message.
    QTest::newRow("not a layout") << u"<styles/>"_qs << u"Layout laporan Nota.xml salah (baris 1): elemen pertama harus <report>"_qs;
    // Empty text still reports 1.
    QTest::newRow("empty") << QString() << u"Layout laporan Nota.xml salah (baris 1): "_qs;
}

void TestLayoutDocument::damagedText()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        TReportLayoutDocument::parse(text, QStringLiteral("/x/Nota.xml"));
        // Reaching QFAIL means parse returned a document instead of throwing.
        QFAIL("no error");
    } catch (const EArError &e) {
        // The full message is printed when it does not start with the row's prefix.
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestLayoutDocument)
#include "tst_layoutdocument.moc"
