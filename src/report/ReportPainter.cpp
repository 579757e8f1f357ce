#include "ReportPainter.h"

#include "ReportPages.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

template<class... F>
struct Overloaded : F... { using F::operator()...; };

QRectF scaled(const QRectF &r, double k)
{
    return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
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
    for (const TReportItem &item : page.items) {
        std::visit(Overloaded{
                       [&](const TReportTextItem &t) {
                           p.setRenderHint(QPainter::Antialiasing, true);
                           p.setFont(t.font.toQFont(pointScale));
                           p.setPen(t.color);
                           for (qsizetype i = 0; i < t.lines.size(); ++i) {
                               const QRectF line(t.rect.left(), t.rect.top() + i * t.lineHeight, t.rect.width(),
                                                 t.lineHeight);
                               p.drawText(scaled(line, k), int(t.align | Qt::AlignTop) | Qt::TextDontClip
                                                               | Qt::TextSingleLine,
                                          t.lines[i]);
                           }
                       },
                       [&](const TReportLineItem &l) {
                           p.setRenderHint(QPainter::Antialiasing, true);
                           QPen pen(l.color, qMax(l.width * k, 1.0), l.style, Qt::FlatCap);
                           p.setPen(pen);
                           p.drawLine(l.from * k, l.to * k);
                       },
                       [&](const TReportRectItem &r) {
                           // Crisp edges keep barcode bars readable at low resolutions.
                           p.setRenderHint(QPainter::Antialiasing, false);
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
