#pragma once

#include <QList>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
struct TRenderedPage;
struct TRenderedReport;

// Draws a page with its top-left corner at the painter's origin, at
// `dotsPerMm` device pixels per millimetre.
void PaintReportPage(QPainter &painter, const TRenderedPage &page, double dotsPerMm);

// The paper of a page: its size in millimetres, landscape when wider than high.
QPageLayout ReportPageLayout(const TRenderedPage &page);

// Paints pages (all when `pages` is empty; numbers from 0) on a PDF writer
// or printer, each on paper of its own size. The device must not be painting
// yet. Returns false when the device cannot be painted on.
bool PaintReport(QPagedPaintDevice &device, const TRenderedReport &report, const QList<int> &pages = {});
