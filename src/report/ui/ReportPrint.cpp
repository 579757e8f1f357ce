/*
 * Prints a rendered report either as drawn pages through a QPrinter or, for a dot-matrix report on
 * a native printer, as one raw text job handed to a replaceable sender. printDirect finds a
 * printer by name or takes the default, then hands over to print. printWithDialog gets the printer
 * and the page range from a QPrintDialog and does the same. So print is the one place that turns a
 * 1-based range into page indices and chooses between the two paths. The raw sender is a
 * function-local static that starts as the lp command and is swapped through setRawJobSender.
 */
#include "ReportPrint.h"

#include "ArErrors.h"
#include "ReportDotMatrix.h"
#include "ReportPages.h"
#include "ReportPainter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <utility>

namespace ReportPrint {

namespace {

// CUPS' lp with the raw option: the bytes reach the printer as they are.
void sendWithLp(const QString &printerName, const QString &title, const QByteArray &bytes)
{
    // lp reads the job from its standard input. The report's bytes are written there below, and an
    // empty title falls back to a fixed one.
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), printerName, QStringLiteral("-o"), QStringLiteral("raw"),
                                    QStringLiteral("-t"), title.isEmpty() ? QStringLiteral("Kalvonte") : title});
    // Waits up to 5 s for the process to start; if it cannot start, EArError carries Qt's error
    // text.
    if (!lp.waitForStarted(5000))
        throw EArError(QStringLiteral("Perintah cetak lp tidak bisa dijalankan: %1").arg(lp.errorString()));
    lp.write(bytes);
    // Closing the write channel ends lp's input so it can finish; otherwise waitForFinished would
    // wait out its timeout.
    lp.closeWriteChannel();
    // A 30 s timeout, an abnormal exit or any non-zero exit code counts as failure, reported with
    // lp's trimmed standard error.
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        throw EArError(QStringLiteral("Tidak bisa mencetak ke printer %1: %2")
                           .arg(printerName, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
    }
}

TRawJobSender &rawSender()
{
    // Initialised to sendWithLp on first use and shared by every print call and by
    // setRawJobSender.
    static TRawJobSender sender = sendWithLp;
    return sender;
}

} // namespace

TRawJobSender setRawJobSender(TRawJobSender sender)
{
    // An empty sender restores lp rather than leaving none; the previous sender is returned so a
    // test can put it back.
    return std::exchange(rawSender(), sender ? std::move(sender) : TRawJobSender(sendWithLp));
}

bool printDirect(const TRenderedReport &report, const QString &printerName)
{
    if (report.mainEmpty)
        return false;
    // An empty name means the workstation default; both lookups give a null QPrinterInfo when
    // nothing matches.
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
    // Non-positive bounds leave that end open, and the last page is clamped to the page count. For
    // example, fromPage 2 and toPage 9 on a 5-page report give indices 1..4, while a fromPage past
    // the count gives no pages and false.
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? qMin(toPage, report.pageCount()) : report.pageCount();
    for (int p = first; p <= last; ++p)
        pages.append(p - 1);
    if (pages.isEmpty())
        return false;
    // The raw path is taken only for native output, so a dot-matrix report sent to a PDF-format
    // printer is still drawn as pages.
    if (report.charsPerLine > 0 && printer.outputFormat() == QPrinter::NativeFormat) {
        // The copy keeps every other field of the report and narrows only its pages to the chosen
        // ones, in order.
        TRenderedReport chosen = report;
        chosen.pages.clear();
        for (int p : pages)
            chosen.pages.append(report.pages[p]);
        // The sender reports failure by throwing EArError rather than by a result, so reaching the
        // next line means the job was handed over.
        rawSender()(printer.printerName(), report.name, DotMatrixBytes(DotMatrixText(chosen)));
        return true;
    }
    // Our pages carry their own margins: paint from the paper's corner.
    printer.setFullPage(true);
    // A document name set by the caller is kept; only an empty one takes the report name.
    if (printer.docName().isEmpty())
        printer.setDocName(report.name);
    // A false result from PaintReport becomes EArError, so true from this function means the pages
    // were painted.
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
    // The dialog offers pages 1..pageCount with the range option enabled, so a chosen range
    // arrives in the printer's fromPage and toPage.
    dialog.setMinMax(1, report.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only an explicit page range is passed on; any other choice prints every page through the
    // default bounds of 0.
    if (printer.printRange() == QPrinter::PageRange)
        return print(report, printer, printer.fromPage(), printer.toPage());
    return print(report, printer);
}

} // namespace ReportPrint
