// RTF export: texts and pictures as frames placed on the page, lines and
// rectangles as drawing shapes, so the document looks like the printed report.

#include "ReportExport.h"

#include "ReportFileWriter.h"
#include "ReportPages.h"

#include <QBuffer>

namespace {

// Converts millimetres to twips at 1440 per inch and 25.4 mm per inch, so A4 width 210 mm becomes
// 11906.
int twips(double mm)
{
    return qRound(mm * 1440 / 25.4);
}

// Converts millimetres to EMU at 36000 per millimetre, so a 0.5 mm line width becomes 18000.
int emu(double mm)
{
    return qRound(mm * 36000);
}

QString escaped(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(qint16(u));   // surrogates come as two
        }
    }
    return out;
}

// Packs red into the low byte and blue into the third byte, as shape colour properties expect:
// pure red gives 255 and pure blue gives 16711680.
int bgr(const QColor &c)
{
    return c.red() | c.green() << 8 | c.blue() << 16;
}

class Writer
{
public:
    // Returns the font's index in the table, appending the family on first use. Index 0 is the
    // preset family that \deff0 makes the default.
    int font(const QString &family)
    {
        qsizetype i = m_fonts.indexOf(family);
        if (i < 0) {
            m_fonts.append(family);
            i = m_fonts.size() - 1;
        }
        return int(i);
    }

    // The colour table written by document() starts with an empty automatic entry, so the first
    // colour used maps to 1.
    int color(const QColor &c)
    {
        qsizetype i = m_colors.indexOf(c.rgb());
        if (i < 0) {
            m_colors.append(c.rgb());
            i = m_colors.size() - 1;
        }
        return int(i) + 1;   // 0 is the automatic colour
    }

    // Builds a paragraph frame placed absolutely from the page's top-left corner; a negative \absh
    // means exact height. Width and height are raised to at least 1 twip so an empty rectangle
    // still gives a usable frame.
    static QString frame(const QRectF &r)
    {
        return QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\dxfrtext0\\dfrmtxtx0"
                              "\\dfrmtxty0\\nowrap")
            .arg(twips(r.left()))
            .arg(twips(r.top()))
            .arg(qMax(1, twips(r.width())))
            .arg(qMax(1, twips(r.height())));
    }

    // Shape bounds need left ≤ right and top ≤ bottom, so reversed ends are swapped and a flip
    // flag keeps the direction. A line from (50,10) to (10,40) gets left 10, right 50 and fFlipH.
    // Each call takes the next m_z, so later shapes stack above earlier ones.
    QString shape(int type, double x1, double y1, double x2, double y2, QString properties)
    {
        auto sp = [](const char *name, qint64 value) {
            return QStringLiteral("{\\sp{\\sn %1}{\\sv %2}}").arg(QLatin1String(name)).arg(value);
        };
        QString flips;
        if (x2 < x1) {
            std::swap(x1, x2);
            flips += sp("fFlipH", 1);
        }
        if (y2 < y1) {
            std::swap(y1, y2);
            flips += sp("fFlipV", 1);
        }
        return QStringLiteral("{\\shp{\\*\\shpinst\\shpleft%1\\shptop%2\\shpright%3\\shpbottom%4\\shpfhdr0"
                              "\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0"
                              "\\shpz%5%6%7%8}}")
            .arg(twips(x1))
            .arg(twips(y1))
            .arg(twips(x2))
            .arg(twips(y2))
            .arg(m_z++)
            .arg(sp("shapeType", type), flips, properties);
    }

    // Texts and images become frames and lines and rectangles become shapes. All shapes go first
    // in one tiny paragraph, then the frames. A page break follows every page but the last, so no
    // blank page trails.
    void addPage(const TRenderedPage &page, bool last)
    {
        auto sp = [](const char *name, qint64 value) {
            return QStringLiteral("{\\sp{\\sn %1}{\\sv %2}}").arg(QLatin1String(name)).arg(value);
        };
        QString shapes;
        QString frames;
        for (const TReportItem &item : page.items) {
            if (const auto *t = std::get_if<TReportTextItem>(&item)) {
                // Centre is tested before right; anything else, justify included, is written
                // left-aligned.
                const QString align = t->align & Qt::AlignHCenter ? QStringLiteral("\\qc")
                                      : t->align & Qt::AlignRight ? QStringLiteral("\\qr")
                                                                  : QStringLiteral("\\ql");
                QStringList lines;
                for (const QString &l : t->lines)
                    lines.append(escaped(l));
                // A negative \sl fixes line spacing exactly at the layout's line height. \fs is in
                // half-points, so a 10 pt font gives 20. \line breaks the lines inside one
                // paragraph.
                frames += QStringLiteral("{%1%2\\sl-%3\\slmult0\\f%4\\fs%5%6%7%8\\cf%9 %10\\par}\n")
                              .arg(frame(t->rect), align)
                              .arg(twips(t->lineHeight))
                              .arg(font(t->font.family))
                              .arg(qRound(t->font.size * 2))
                              .arg(t->font.bold ? QStringLiteral("\\b") : QString(),
                                   t->font.italic ? QStringLiteral("\\i") : QString(),
                                   t->font.underline ? QStringLiteral("\\ul") : QString())
                              .arg(color(t->color))
                              .arg(lines.join(QStringLiteral("\\line ")));
            } else if (const auto *l = std::get_if<TReportLineItem>(&item)) {
                shapes += shape(20, l->from.x(), l->from.y(), l->to.x(), l->to.y(),
                                sp("lineColor", bgr(l->color)) + sp("lineWidth", emu(l->width))
                                    + sp("lineDashing", l->style == Qt::SolidLine ? 0 : 1));
            } else if (const auto *r = std::get_if<TReportRectItem>(&item)) {
                // With an invalid fill or zero line width, fFilled or fLine is 0, so the rectangle
                // draws without fill or without outline.
                QString props = sp("fFilled", r->fill.isValid() ? 1 : 0) + sp("fLine", r->lineWidth > 0 ? 1 : 0);
                if (r->fill.isValid())
                    props += sp("fillColor", bgr(r->fill));
                if (r->lineWidth > 0)
                    props += sp("lineColor", bgr(r->lineColor)) + sp("lineWidth", emu(r->lineWidth));
                shapes += shape(1, r->rect.left(), r->rect.top(), r->rect.right(), r->rect.bottom(), props);
            } else if (const auto *i = std::get_if<TReportImageItem>(&item)) {
                // The image is encoded to PNG in memory and embedded as hex. \picw and \pich give
                // its pixel size, and the goal sizes in twips scale it to the item's rectangle.
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                i->image.save(&buffer, "PNG");
                frames += QStringLiteral("{%1{\\pict\\pngblip\\picw%2\\pich%3\\picwgoal%4\\pichgoal%5\n%6}\\par}\n")
                              .arg(frame(i->rect))
                              .arg(i->image.width())
                              .arg(i->image.height())
                              .arg(twips(i->rect.width()))
                              .arg(twips(i->rect.height()))
                              .arg(QString::fromLatin1(png.toHex()));
            }
        }
        // Shapes ride on an empty paragraph at the top of their page.
        m_body += QStringLiteral("{\\pard\\plain\\sl-20\\slmult0\\fs2 %1\\par}\n").arg(shapes);
        m_body += frames;
        if (!last)
            m_body += QStringLiteral("{\\pard\\plain\\sl-20\\slmult0\\fs2\\page\\par}\n");
    }

    // Zero margins make frame and shape positions, measured from the page edge, match the layout's
    // millimetres. Text passes through escaped() and the rest is generated ASCII, so the Latin-1
    // conversion loses nothing.
    QByteArray document(const QSizeF &paper)
    {
        QString fonts;
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            fonts += QStringLiteral("{\\f%1\\fswiss %2;}").arg(i).arg(escaped(m_fonts[i]));
        // The leading semicolon is the automatic colour entry 0 that color() skips over.
        QString colors = QStringLiteral(";");
        for (QRgb c : m_colors)
            colors += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
        const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl%1}{\\colortbl%2}\n"
                                            "\\paperw%3\\paperh%4\\margl0\\margr0\\margt0\\margb0%5\n")
                                 .arg(fonts, colors)
                                 .arg(twips(paper.width()))
                                 .arg(twips(paper.height()))
                                 .arg(paper.width() > paper.height() ? QStringLiteral("\\landscape") : QString());
        return (head + m_body + u'}').toLatin1();
    }

private:
    QStringList m_fonts{QStringLiteral("DejaVu Sans")};
    QList<QRgb> m_colors;
    QString m_body;
    // Z-order counter shared by all shapes across all pages.
    int m_z = 0;
};

} // namespace

namespace ReportExport {

// Returns false and writes nothing when the main part is empty. Paper size comes from the first
// page, or A4 (210 × 297 mm) when there are no pages.
bool toRtf(const TRenderedReport &report, const QString &path)
{
    if (report.mainEmpty)
        return false;
    Writer writer;
    for (int p = 0; p < report.pageCount(); ++p)
        writer.addPage(report.pages[p], p + 1 == report.pageCount());
    ReportFileWriter::write(path, writer.document(report.pages.isEmpty() ? QSizeF(210, 297) : report.pages[0].size));
    return true;
}

} // namespace ReportExport
