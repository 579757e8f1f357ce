#pragma once

#include <QString>
#include <QStringList>

struct TRenderedReport;

// File exports of a rendered report. Each returns false and writes nothing
// when the report's main dataset is empty, and throws EArError (in
// Indonesian) when the file cannot be written. A file is replaced whole or
// left as it was.
namespace ReportExport {

bool toPdf(const TRenderedReport &report, const QString &path);
// The PDF as Qt's PDF engine paints it, as a printer prints the report;
// toPdf falls back to it for texts its own writer cannot place.
bool toPaintedPdf(const TRenderedReport &report, const QString &path);
// One picture per page: the first at `path`, the next ones at
// "<name>_2.jpg", "<name>_3.jpg", ...
bool toJpeg(const TRenderedReport &report, const QString &path, int dpi = 200);
// The text of every band as rows, columns from the positions of its texts;
// the page header once, no page footers. Semicolon-separated UTF-8.
bool toCsv(const TRenderedReport &report, const QString &path);
// As CSV, with numbers and dates as typed cells.
bool toXlsx(const TRenderedReport &report, const QString &path);
// Word-processor documents with every page laid out as printed.
bool toOdt(const TRenderedReport &report, const QString &path);
bool toRtf(const TRenderedReport &report, const QString &path);

// Chooses the export by the file's extension (pdf, jpg, jpeg, csv, xlsx, odt, rtf).
bool toFile(const TRenderedReport &report, const QString &path);
// File-dialog filters, one per export, in the order above.
QStringList fileFilters();

} // namespace ReportExport
