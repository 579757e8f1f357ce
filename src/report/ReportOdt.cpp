// OpenDocument text export: every item of a page becomes a shape anchored to
// its page, so the document looks like the printed report.

#include "ReportExport.h"

#include "ReportFileWriter.h"
#include "ReportPages.h"
#include "ReportXml.h"
#include "ReportZip.h"

#include <QBuffer>
#include <QHash>

namespace {

// Shared by the roots of content.xml, styles.xml and the manifest, so one string declares every
// prefix any of them uses.
const char *const Namespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" office:version=\"1.2\"";

// Every ODF length carries its unit and is written with three decimals: 12.5 becomes "12.500mm",
// and 0 becomes "0.000mm".
QString mm(double v)
{
    return QString::number(v, 'f', 3) + QStringLiteral("mm");
}

QString escaped(const QString &text)
{
    return XmlEscaped(text);
}

// Runs of spaces are kept with text:s.
QString paragraphText(const QString &line)
{
    // A consumer collapses runs of spaces and drops them at a paragraph's ends, so spaces are
    // scanned in runs. Words are copied escaped, and each run is written either as itself or as a
    // counted text:s. Example "a  b ": "a", then <text:s text:c="2"/>, then "b", then a final
    // <text:s text:c="1"/>.
    QString out;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] != u' ') {
            qsizetype j = i;
            while (j < line.size() && line[j] != u' ')
                ++j;
            out += escaped(line.mid(i, j - i));
            i = j;
            continue;
        }
        qsizetype j = i;
        while (j < line.size() && line[j] == u' ')
            ++j;
        const qsizetype n = j - i;
        // One space inside the line can stay literal, but a single space at the start or end would
        // be lost, so it also becomes text:s.
        const bool edge = i == 0 || j == line.size();
        if (n == 1 && !edge)
            out += u' ';
        else
            out += QStringLiteral("<text:s text:c=\"%1\"/>").arg(n);
        i = j;
    }
    return out;
}

// Collects styles, body shapes, picture entries and the z order across pages. addPage must run for
// every page before content() and manifest() are read, because both only concatenate what the
// pages added.
class Writer
{
public:
    // The alignment checks centre before right, and anything else, justify included, maps to
    // start. The full property string is the deduplication key, so texts with the same look share
    // one P style.
    QString styleOf(const TReportTextItem &t)
    {
        const QString align = t.align & Qt::AlignHCenter ? QStringLiteral("center")
                               : t.align & Qt::AlignRight ? QStringLiteral("end")
                                                          : QStringLiteral("start");
        const QString def =
            QStringLiteral("<style:paragraph-properties fo:text-align=\"%1\" fo:margin=\"0mm\" fo:line-height=\"%2\"/>"
                           "<style:text-properties fo:font-family=\"'%3'\" fo:font-size=\"%4pt\" "
                           "fo:font-weight=\"%5\" fo:font-style=\"%6\" style:text-underline-style=\"%7\" "
                           "fo:color=\"%8\"/>")
                .arg(align, mm(t.lineHeight), escaped(t.font.family))
                .arg(t.font.size, 0, 'f', 2)
                .arg(t.font.bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                     t.font.italic ? QStringLiteral("italic") : QStringLiteral("normal"),
                     t.font.underline ? QStringLiteral("solid") : QStringLiteral("none"), t.color.name());
        return named(m_paragraphs, def, QStringLiteral("P"), QStringLiteral("paragraph"));
    }

    // A width of 0 or less writes no stroke, and every pen other than solid becomes a plain dash.
    // An invalid fill writes draw:fill none, and the white fill colour is then ignored.
    QString graphicOf(double lineWidth, const QColor &line, const QColor &fill, Qt::PenStyle pen)
    {
        const QString stroke = lineWidth <= 0 ? QStringLiteral("none")
                               : pen == Qt::SolidLine ? QStringLiteral("solid")
                                                      : QStringLiteral("dash");
        QString def = QStringLiteral("<style:graphic-properties draw:stroke=\"%1\" svg:stroke-width=\"%2\" "
                                     "svg:stroke-color=\"%3\" draw:fill=\"%4\" draw:fill-color=\"%5\" "
                                     "style:wrap=\"run-through\" style:run-through=\"foreground\" "
                                     "fo:padding=\"0mm\" fo:border=\"none\" draw:textarea-vertical-align=\"top\"/>")
                          .arg(stroke, mm(qMax(0.0, lineWidth)), line.name(),
                               fill.isValid() ? QStringLiteral("solid") : QStringLiteral("none"),
                               fill.isValid() ? fill.name() : QStringLiteral("#ffffff"));
        return named(m_graphics, def, QStringLiteral("G"), QStringLiteral("graphic"));
    }

    // Page numbers are 1-based, as toOdt passes p + 1.
    QString anchor(int page) const
    {
        return QStringLiteral("text:anchor-type=\"page\" text:anchor-page-number=\"%1\"").arg(page);
    }

    void addPage(const TRenderedPage &page, int number, TReportZip &zip)
    {
        // Text and picture frames use an unstroked, unfilled graphic style so that only their
        // content shows, never a box around it.
        const QString frame = graphicOf(0, Qt::black, QColor(), Qt::SolidLine);
        for (const TReportItem &item : page.items) {
            // The counter runs on across pages, so within a page later items stack above earlier
            // ones, matching the order they are painted in.
            const QString z = QStringLiteral("draw:z-index=\"%1\"").arg(m_z++);
            if (const auto *t = std::get_if<TReportTextItem>(&item)) {
                QStringList lines;
                // The rendered line breaks are kept as text:line-break inside one paragraph, so
                // the lines stay as they were measured.
                for (const QString &l : t->lines)
                    lines.append(paragraphText(l));
                m_body += QStringLiteral("<draw:frame draw:style-name=\"%1\" %2 svg:x=\"%3\" svg:y=\"%4\" "
                                         "svg:width=\"%5\" svg:height=\"%6\" %7><draw:text-box>"
                                         "<text:p text:style-name=\"%8\">%9</text:p></draw:text-box></draw:frame>")
                              .arg(frame, anchor(number), mm(t->rect.left()), mm(t->rect.top()),
                                   mm(t->rect.width()), mm(t->rect.height()), z, styleOf(*t),
                                   lines.join(QStringLiteral("<text:line-break/>")));
            } else if (const auto *l = std::get_if<TReportLineItem>(&item)) {
                m_body += QStringLiteral("<draw:line draw:style-name=\"%1\" %2 svg:x1=\"%3\" svg:y1=\"%4\" "
                                         "svg:x2=\"%5\" svg:y2=\"%6\" %7/>")
                              .arg(graphicOf(l->width, l->color, QColor(), l->style), anchor(number),
                                   mm(l->from.x()), mm(l->from.y()), mm(l->to.x()), mm(l->to.y()), z);
            } else if (const auto *r = std::get_if<TReportRectItem>(&item)) {
                m_body += QStringLiteral("<draw:rect draw:style-name=\"%1\" %2 svg:x=\"%3\" svg:y=\"%4\" "
                                         "svg:width=\"%5\" svg:height=\"%6\" %7/>")
                              .arg(graphicOf(r->lineWidth, r->lineColor, r->fill, Qt::SolidLine), anchor(number),
                                   mm(r->rect.left()), mm(r->rect.top()), mm(r->rect.width()),
                                   mm(r->rect.height()), z);
            } else if (const auto *i = std::get_if<TReportImageItem>(&item)) {
                // A logo on every page is stored once.
                QString &name = m_images[i->image.cacheKey()];
                // operator[] has already inserted the empty entry, so the size counts this
                // picture: the first distinct image becomes Pictures/image1.png, and the second
                // becomes image2.png.
                if (name.isEmpty()) {
                    name = QStringLiteral("Pictures/image%1.png").arg(m_images.size());
                    QByteArray png;
                    QBuffer buffer(&png);
                    buffer.open(QIODevice::WriteOnly);
                    i->image.save(&buffer, "PNG");
                    zip.add(name, png);
                    // Each stored picture must be listed in the manifest, or the package does not
                    // declare it.
                    m_manifest += QStringLiteral("<manifest:file-entry manifest:full-path=\"%1\" "
                                                 "manifest:media-type=\"image/png\"/>").arg(name);
                }
                m_body += QStringLiteral("<draw:frame draw:style-name=\"%1\" %2 svg:x=\"%3\" svg:y=\"%4\" "
                                         "svg:width=\"%5\" svg:height=\"%6\" %7><draw:image xlink:href=\"%8\" "
                                         "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>"
                                         "</draw:frame>")
                              .arg(frame, anchor(number), mm(i->rect.left()), mm(i->rect.top()),
                                   mm(i->rect.width()), mm(i->rect.height()), z, name);
            }
        }
    }

    // Page-anchored shapes only show on pages that exist in the text flow. An empty paragraph plus
    // pages − 1 paragraphs that break before them produce that many pages: 3 pages need one plain
    // and two Break paragraphs. The shapes come first in the body.
    QByteArray content(int pages) const
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>"
                                     "<office:automatic-styles>%2"
                                     "<style:style style:name=\"Break\" style:family=\"paragraph\">"
                                     "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                                     "</office:automatic-styles><office:body><office:text>%3<text:p/>")
                          .arg(QLatin1String(Namespaces), m_styles, m_body);
        for (int p = 1; p < pages; ++p)
            xml += QStringLiteral("<text:p text:style-name=\"Break\"/>");
        xml += QStringLiteral("</office:text></office:body></office:document-content>");
        return xml.toUtf8();
    }

    QByteArray manifest() const
    {
        // Lists the package root, the two XML parts and the picture entries added by addPage.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest %1>"
                              "<manifest:file-entry manifest:full-path=\"/\" "
                              "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                              "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                              "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
                              "%2</manifest:manifest>")
            .arg(QLatin1String(Namespaces), m_manifest)
            .toUtf8();
    }

private:
    // Returns the earlier name when the exact definition was seen before. Otherwise it numbers the
    // style from the map's size (P1, P2, … or G1, G2, …; each family counts separately) and
    // appends the definition to the one automatic-styles string both families share.
    QString named(QHash<QString, QString> &known, const QString &definition, const QString &prefix,
                  const QString &family)
    {
        auto it = known.find(definition);
        if (it != known.end())
            return *it;
        const QString name = prefix + QString::number(known.size() + 1);
        known.insert(definition, name);
        m_styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"%2\">%3</style:style>")
                        .arg(name, family, definition);
        return name;
    }

    // Each map goes from a style's property string to its style name.
    QHash<QString, QString> m_paragraphs, m_graphics;
    QString m_styles, m_body, m_manifest;
    int m_z = 0;
    // Keyed by QImage::cacheKey, so copies of one image share an entry.
    QHash<qint64, QString> m_images;   // picture -> its entry
};

// The single page layout has zero margins, so item coordinates in millimetres count from the page
// corner. Landscape is chosen when the width exceeds the height.
QByteArray stylesXml(const QSizeF &size)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles %1>"
                          "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
                          "<style:page-layout-properties fo:page-width=\"%2\" fo:page-height=\"%3\" "
                          "style:print-orientation=\"%4\" fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\" "
                          "fo:margin-left=\"0mm\" fo:margin-right=\"0mm\"/></style:page-layout>"
                          "</office:automatic-styles><office:master-styles>"
                          "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
                          "</office:master-styles></office:document-styles>")
        .arg(QLatin1String(Namespaces), mm(size.width()), mm(size.height()),
             size.width() > size.height() ? QStringLiteral("landscape") : QStringLiteral("portrait"))
        .toUtf8();
}

} // namespace

namespace ReportExport {

bool toOdt(const TRenderedReport &report, const QString &path)
{
    // An empty main dataset means nothing is written and the caller gets false.
    if (report.mainEmpty)
        return false;
    TReportZip zip;
    // Added first, as OpenDocument expects of the mimetype entry.
    zip.add(QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
    Writer writer;
    // The pages are added before content.xml is built, since the styles and pictures are gathered
    // while the pages are written.
    for (int p = 0; p < report.pageCount(); ++p)
        writer.addPage(report.pages[p], p + 1, zip);
    zip.add(QStringLiteral("content.xml"), writer.content(report.pageCount()));
    // Every page takes the first page's size. A report without pages falls back to 210 × 297 mm.
    zip.add(QStringLiteral("styles.xml"), stylesXml(report.pages.isEmpty() ? QSizeF(210, 297) : report.pages[0].size));
    zip.add(QStringLiteral("META-INF/manifest.xml"), writer.manifest());
    ReportFileWriter::write(path, zip.finish());
    return true;
}

} // namespace ReportExport
