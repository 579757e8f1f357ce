#include "ReportPainter.h"

#include "ReportPages.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QRectF scaled(const QRectF &r, double k)
{
    return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
}

// Text that lays out as one run: no tabs, no line breaks, no spaces at
// its end (a paragraph layout leaves those out of its width).
bool plain(const QString &text)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// Draws the pages of one report. Fonts and texts met on one page serve the
// next: a text drawn again (a warehouse, a unit, a figure) is drawn from the
// glyphs it was shaped into the first time it came back.
class PagePainter
{
public:
    PagePainter(QPainter &p, double k) : p(p), k(k), pointScale(k * 25.4 / p.device()->logicalDpiY()) {}

    void paint(const TRenderedPage &page)
    {
        p.save();
        current = -1;
        antialias.reset();
        for (const TReportItem &item : page.items) {
            std::visit(Overloaded{
                           [&](const TReportTextItem &t) { drawText(t); },
                           [&](const TReportLineItem &l) {
                               setAntialias(true);
                               p.setPen(QPen(l.color, qMax(l.width * k, 1.0), l.style, Qt::FlatCap));
                               p.drawLine(l.from * k, l.to * k);
                           },
                           [&](const TReportRectItem &r) {
                               // Crisp edges keep barcode bars readable at low resolutions.
                               setAntialias(false);
                               if (r.fill.isValid())
                                   p.fillRect(scaled(r.rect, k), r.fill);
                               if (r.lineWidth > 0) {
                                   p.setPen(QPen(r.lineColor, qMax(r.lineWidth * k, 1.0)));
                                   p.setBrush(Qt::NoBrush);
                                   p.drawRect(scaled(r.rect, k));
                               }
                           },
                           [&](const TReportImageItem &i) {
                               p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                               p.drawImage(scaled(i.rect, k), i.image);
                           },
                       },
                       item);
        }
        p.restore();
    }

private:
    struct Font
    {
        TReportFont font;
        QFont qfont;
        QFontMetricsF metrics;
    };
    // A text in one font: how often it was met, and once it came back, its
    // glyphs (at the line's origin) and width.
    struct Shaped
    {
        int seen = 0;
        QList<QGlyphRun> runs;
        double width = 0;
    };

    // Fonts, pens and hints are set only when they change: a PDF writes
    // every change into the page.
    void setAntialias(bool on)
    {
        if (antialias != on) {
            p.setRenderHint(QPainter::Antialiasing, on);
            antialias = on;
        }
    }

    const Font &setFont(const TReportFont &font)
    {
        if (current >= 0 && fonts[current].font == font)
            return fonts[current];
        qsizetype i = std::find_if(fonts.cbegin(), fonts.cend(), [&](const Font &f) { return f.font == font; })
            - fonts.cbegin();
        if (i == fonts.size()) {
            const QFont qfont = font.toQFont(pointScale);
            fonts.append(Font{font, qfont, QFontMetricsF(qfont, p.device())});
        }
        if (i != current) {
            p.setFont(fonts[i].qfont);
            current = i;
        }
        return fonts[current];
    }

    Shaped &shaped(const QString &text)
    {
        Shaped &s = texts[std::pair(current, text)];
        if (s.runs.isEmpty() && ++s.seen == 2) {
            QTextLayout layout(text, fonts[current].qfont, p.device());
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setPosition(QPointF(0, 0));
            layout.endLayout();
            // The advance, as the text's first drawing was placed by: the
            // natural width also holds the last glyph's overhang.
            s.width = line.horizontalAdvance();
            s.runs = layout.glyphRuns();
        }
        return s;
    }

    void drawText(const TReportTextItem &t)
    {
        setAntialias(true);
        const Font &font = setFont(t.font);
        p.setPen(t.color);   // a pen like the current one is skipped
        const Qt::Alignment h = t.align & Qt::AlignHorizontal_Mask;
        const bool aligned = h == Qt::AlignLeft || h == Qt::AlignRight || h == Qt::AlignHCenter;
        for (qsizetype i = 0; i < t.lines.size(); ++i) {
            const QString &text = t.lines[i];
            const QRectF line = scaled(QRectF(t.rect.left(), t.rect.top() + i * t.lineHeight, t.rect.width(),
                                              t.lineHeight),
                                       k);
            if (!aligned || !plain(text)) {
                p.drawText(line, int(t.align | Qt::AlignTop) | Qt::TextDontClip | Qt::TextSingleLine, text);
                continue;
            }
            // A plain line is placed here rather than laid out as a
            // paragraph; one met before is drawn from its glyphs.
            const Shaped &s = shaped(text);
            const bool glyphs = !s.runs.isEmpty();
            double x = line.left();
            if (h != Qt::AlignLeft) {
                const double free = line.width() - (glyphs ? s.width : font.metrics.horizontalAdvance(text));
                x += h == Qt::AlignRight ? free : free / 2;
            }
            if (glyphs) {
                for (const QGlyphRun &run : s.runs)
                    p.drawGlyphRun(QPointF(x, line.top()), run);
            } else {
                p.drawText(QPointF(x, line.top() + font.metrics.ascent()), text);
            }
        }
    }

    QPainter &p;
    const double k;
    const double pointScale;
    QList<Font> fonts;
    qsizetype current = -1;
    std::optional<bool> antialias;
    QHash<std::pair<qsizetype, QString>, Shaped> texts;
};

// The PDF engine (behind PDF files and the printer) takes two 10 MB buffers
// for every page. With the allocator's defaults they go back to the system
// and are faulted in again on each page, which costs more than drawing it:
// freed memory stays in the heap while pages are written, handed back after.
class HeapKeptWhilePainting
{
public:
    HeapKeptWhilePainting()
    {
#ifdef __GLIBC__
        static const bool set = [] {
            mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
            mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
            return true;
        }();
        Q_UNUSED(set);
#endif
    }
    ~HeapKeptWhilePainting()
    {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
};

} // namespace

QPageLayout ReportPageLayout(const TRenderedPage &page)
{
    const QSizeF size = page.size;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter, QMarginsF());
}

void PaintReportPage(QPainter &p, const TRenderedPage &page, double k)
{
    PagePainter(p, k).paint(page);
}

bool PaintReport(QPagedPaintDevice &device, const TRenderedReport &report, const QList<int> &pages)
{
    QList<int> numbers = pages;
    if (numbers.isEmpty()) {
        for (int i = 0; i < report.pageCount(); ++i)
            numbers.append(i);
    }
    if (numbers.isEmpty())
        return true;
    const HeapKeptWhilePainting heap;
    device.setPageLayout(ReportPageLayout(report.pages.value(numbers.first())));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    std::optional<PagePainter> pagePainter;
    for (int n : numbers) {
        if (n < 0 || n >= report.pageCount())
            continue;
        const TRenderedPage &page = report.pages[n];
        if (!first) {
            device.setPageLayout(ReportPageLayout(page));
            if (!device.newPage())
                return false;
        }
        first = false;
        if (!pagePainter)
            pagePainter.emplace(painter, device.logicalDpiX() / 25.4);
        pagePainter->paint(page);
    }
    pagePainter.reset();
    return painter.end();
}
