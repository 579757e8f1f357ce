#pragma once

#include <QByteArray>
#include <QString>

struct TRenderedReport;

// Reports for dot-matrix printers on continuous paper: the texts of each page
// placed on its character grid (charsPerLine across the paper's width,
// linesPerPage down its height), horizontal lines as dashes where the row is
// free, each page ended by a form feed. A drawn report gets the printers' own
// pitch: 10 characters and 6 lines an inch.
QString DotMatrixText(const TRenderedReport &report);
// The bytes for the printer: Latin-1 ('?' for what it lacks), CR LF line ends.
QByteArray DotMatrixBytes(const QString &text);
// The report as that text, one monospaced text per page, for the preview.
TRenderedReport DotMatrixPreview(const TRenderedReport &report);
// Gives a drawn report the grid of its paper (roll paper: one page as long as it is).
void SetDotMatrixGrid(TRenderedReport &report);
