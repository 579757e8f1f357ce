#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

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

// A dot-matrix report (charsPerLine set) goes to the printer as a raw job of
// its text (DotMatrixText) instead of drawn pages. The sender is the
// system's print command unless replaced (tests); it throws EArError.
using TRawJobSender = std::function<void(const QString &printer, const QString &title, const QByteArray &bytes)>;
TRawJobSender setRawJobSender(TRawJobSender sender);

} // namespace ReportPrint
