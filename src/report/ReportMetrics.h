#pragma once

#include <QString>
#include <QStringList>

class QPaintDevice;
struct TReportFont;

// Text measurement in millimetres, at a fixed high resolution so that the
// same text breaks the same way on screen, paper and PDF.
namespace ReportMetrics {

double lineHeight(const TReportFont &font);
double textWidth(const TReportFont &font, const QString &text);
// Breaks at line breaks and word boundaries (inside a word when it alone is
// too wide) so that each line fits `width`.
QStringList wrap(const TReportFont &font, const QString &text, double width);
// The resolution texts are measured at (1200 dpi), as a paint device.
const QPaintDevice *measuringDevice();

} // namespace ReportMetrics
