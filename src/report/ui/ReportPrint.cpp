#include "ReportPrint.h"

#include "ArErrors.h"
#include "ReportPages.h"
#include "ReportPainter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace ReportPrint {

bool printDirect(const TRenderedReport &report, const QString &printerName)
{
    if (report.mainEmpty)
        return false;
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (printerName.isEmpty())
            throw EArError(QStringLiteral("Printer default belum diatur di komputer ini."));
        throw EArError(QStringLiteral("Printer %1 tidak ditemukan.").arg(printerName));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return print(report, printer);
}

bool print(const TRenderedReport &report, QPrinter &printer, int fromPage, int toPage)
{
    if (report.mainEmpty)
        return false;
    QList<int> pages;
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? qMin(toPage, report.pageCount()) : report.pageCount();
    for (int p = first; p <= last; ++p)
        pages.append(p - 1);
    if (pages.isEmpty())
        return false;
    // Our pages carry their own margins: paint from the paper's corner.
    printer.setFullPage(true);
    if (printer.docName().isEmpty())
        printer.setDocName(report.name);
    if (!PaintReport(printer, report, pages))
        throw EArError(QStringLiteral("Tidak bisa mencetak ke printer %1.").arg(printer.printerName()));
    return true;
}

bool printWithDialog(const TRenderedReport &report, QWidget *parent)
{
    if (report.mainEmpty)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Cetak"));
    dialog.setMinMax(1, report.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.printRange() == QPrinter::PageRange)
        return print(report, printer, printer.fromPage(), printer.toPage());
    return print(report, printer);
}

} // namespace ReportPrint
