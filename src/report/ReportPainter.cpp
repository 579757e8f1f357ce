#include "ReportPainter.h"

#include "ReportPages.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

template<class... F>
struct Overloaded : F... { using F::operator()...; };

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

QPageLayout layoutFor(const TRenderedPage &page)
{
    const QSizeF size = page.size;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter, QMarginsF());
}

} // namespace

void PaintReportPage(QPainter &p, const TRenderedPage &page, double k)
{
    const double pointScale = k * 25.4 / p.device()->logicalDpiY();
    p.save();
    // Fonts, pens and hints are set only when they change: a PDF writes
    // every change into the page.
    struct Font
    {
        TReportFont font;
        QFont qfont;
        QFontMetricsF metrics;
    };
    QList<Font> fonts;
    qsizetype current = -1;
    std::optional<bool> antialias;
    auto setAntialias = [&](bool on) {
        if (antialias != on) {
            p.setRenderHint(QPainter::Antialiasing, on);
            antialias = on;
        }
    };
    auto setFont = [&](const TReportFont &font) -> const Font & {
        if (current >= 0 && fonts[current].font == font)
            return fonts[current];
        current = std::find_if(fonts.cbegin(), fonts.cend(), [&](const Font &f) { return f.font == font; })
            - fonts.cbegin();
        if (current == fonts.size()) {
            const QFont qfont = font.toQFont(pointScale);
            fonts.append(Font{font, qfont, QFontMetricsF(qfont, p.device())});
        }
        p.setFont(fonts[current].qfont);
        return fonts[current];
    };
    for (const TReportItem &item : page.items) {
        std::visit(Overloaded{
                       [&](const TReportTextItem &t) {
                           setAntialias(true);
                           const Font &font = setFont(t.font);
                           p.setPen(t.color);   // a pen like the current one is skipped
                           const Qt::Alignment h = t.align & Qt::AlignHorizontal_Mask;
                           for (qsizetype i = 0; i < t.lines.size(); ++i) {
                               const QString &text = t.lines[i];
                               const QRectF line = scaled(QRectF(t.rect.left(), t.rect.top() + i * t.lineHeight,
                                                                 t.rect.width(), t.lineHeight),
                                                          k);
                               // A plain line is placed here and drawn at its baseline: laying
                               // it out as a paragraph costs more than drawing it.
                               if (plain(text) && (h == Qt::AlignLeft || h == Qt::AlignRight || h == Qt::AlignHCenter)) {
                                   double x = line.left();
                                   if (h != Qt::AlignLeft) {
                                       const double free = line.width() - font.metrics.horizontalAdvance(text);
                                       x += h == Qt::AlignRight ? free : free / 2;
                                   }
                                   p.drawText(QPointF(x, line.top() + font.metrics.ascent()), text);
                               } else {
                                   p.drawText(line, int(t.align | Qt::AlignTop) | Qt::TextDontClip
                                                        | Qt::TextSingleLine,
                                              text);
                               }
                           }
                       },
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

bool PaintReport(QPagedPaintDevice &device, const TRenderedReport &report, const QList<int> &pages)
{
    QList<int> numbers = pages;
    if (numbers.isEmpty()) {
        for (int i = 0; i < report.pageCount(); ++i)
            numbers.append(i);
    }
    if (numbers.isEmpty())
        return true;
    device.setPageLayout(layoutFor(report.pages.value(numbers.first())));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    for (int n : numbers) {
        if (n < 0 || n >= report.pageCount())
            continue;
        const TRenderedPage &page = report.pages[n];
        if (!first) {
            device.setPageLayout(layoutFor(page));
            if (!device.newPage())
                return false;
        }
        first = false;
        const double k = device.logicalDpiX() / 25.4;
        PaintReportPage(painter, page, k);
    }
    return painter.end();
}
