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
// The resolution texts are measured at, and PDF files are painted at.
constexpr double Dpi = 1200;
// A paint device of that resolution.
const QPaintDevice *measuringDevice();

} // namespace ReportMetrics
