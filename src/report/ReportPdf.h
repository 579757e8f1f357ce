#pragma once

class QIODevice;
class QString;
struct TRenderedReport;

// Writes the pages of a rendered report as a PDF file, page by page as they
// come: texts in embedded TrueType fonts (placed as the painter places them),
// lines, rectangles and pictures. Returns false, with part of a file
// written, when a text needs what only the painter can draw (a character its
// font has no glyph for, a font that cannot be embedded, a tab): the caller
// then paints the report instead.
bool WriteReportPdf(const TRenderedReport &report, QIODevice &device, const QString &title);
