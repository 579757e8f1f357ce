#pragma once

#include <QString>

class QPrinter;
class QWidget;
struct TRenderedReport;

// Printing of rendered reports. Nothing is printed for a report whose main
// dataset is empty (the calls return false). Failures throw EArError.
namespace ReportPrint {

// On the workstation's default printer (or the named one), without a dialog.
bool printDirect(const TRenderedReport &report, const QString &printerName = QString());
// On a printer set up by the caller; pages counted from 1, 0 meaning all.
bool print(const TRenderedReport &report, QPrinter &printer, int fromPage = 0, int toPage = 0);
// Asks for the printer and the pages first; false when the user cancels.
bool printWithDialog(const TRenderedReport &report, QWidget *parent);

} // namespace ReportPrint
