// PDF and JPEG exports, and the choice of export by file extension. The
// other exports live in ReportTabular.cpp, ReportOdt.cpp and ReportRtf.cpp.

#include "ReportExport.h"

#include "ArErrors.h"
#include "ReportFileWriter.h"
#include "ReportMetrics.h"
#include "ReportPages.h"
#include "ReportPainter.h"
#include "ReportPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace ReportExport {

// Tries the report's own PDF writer first. When WriteReportPdf returns false, the half-written
// save file is cancelled and the painted PDF is written to the same path instead.
bool toPdf(const TRenderedReport &report, const QString &path)
{
    if (report.mainEmpty)
        return false;
    {
        // The inner block destroys this QSaveFile before toPaintedPdf opens its own on the same
        // path, so the cancelled temporary file is gone by then.
        QSaveFile file(path);
        ReportFileWriter::open(file);
        if (WriteReportPdf(report, file, report.name)) {
            ReportFileWriter::commit(file);
            return true;
        }
        file.cancelWriting();
    }
    return toPaintedPdf(report, path);
}

bool toPaintedPdf(const TRenderedReport &report, const QString &path)
{
    if (report.mainEmpty)
        return false;
    QSaveFile file(path);
    ReportFileWriter::open(file);
    {
        // QPdfWriter writes into the save file. It is destroyed at the closing brace, before
        // commit, so the finished PDF is in the file when it replaces the target.
        QPdfWriter writer(&file);
        writer.setResolution(int(ReportMetrics::Dpi));
        writer.setTitle(report.name);
        writer.setCreator(QStringLiteral("Kalvonte"));
        if (!PaintReport(writer, report))
            ReportFileWriter::fail(path, QStringLiteral("PDF tidak bisa dibuat"));
    }
    ReportFileWriter::commit(file);
    return true;
}

bool toJpeg(const TRenderedReport &report, const QString &path, int dpi)
{
    if (report.mainEmpty)
        return false;
    const QFileInfo info(path);
    // Pixels per millimetre: at the default 200 dpi k is about 7.874, so a 210 mm wide page
    // becomes qRound(1653.5...) = 1654 pixels. qMax keeps a zero-sized page at least 1 pixel wide.
    const double k = dpi / 25.4;
    for (int i = 0; i < report.pageCount(); ++i) {
        const TRenderedPage &page = report.pages[i];
        QImage image(qMax(1, qRound(page.size.width() * k)), qMax(1, qRound(page.size.height() * k)),
                     QImage::Format_RGB32);
        // Records the resolution in the image: 200 dpi is 7874 dots per metre.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            // The block destroys the painter before the image is saved, so all drawing has
            // finished.
            QPainter painter(&image);
            PaintReportPage(painter, page, k);
        }
        // Page 1 takes the path itself. Page 2 of "out/a.b.jpg" becomes "out/a.b_2.jpg", because
        // completeBaseName keeps everything up to the last dot.
        const QString name = i == 0 ? path
                                    : info.dir().filePath(QStringLiteral("%1_%2.%3")
                                                              .arg(info.completeBaseName())
                                                              .arg(i + 1)
                                                              .arg(info.suffix()));
        QSaveFile file(name);
        ReportFileWriter::open(file);
        if (!image.save(&file, "JPG", 92))
            ReportFileWriter::fail(name, QStringLiteral("gambar JPEG tidak bisa dibuat"));
        ReportFileWriter::commit(file);
    }
    return true;
}

bool toFile(const TRenderedReport &report, const QString &path)
{
    // The extension is lowercased, so "REPORT.PDF" chooses the PDF export; an unknown or missing
    // extension throws EArError.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return toPdf(report, path);
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return toJpeg(report, path);
    if (ext == QLatin1String("csv"))
        return toCsv(report, path);
    if (ext == QLatin1String("xlsx"))
        return toXlsx(report, path);
    if (ext == QLatin1String("odt"))
        return toOdt(report, path);
    if (ext == QLatin1String("rtf"))
        return toRtf(report, path);
    throw EArError(QStringLiteral("Jenis file .%1 tidak bisa dibuat dari laporan.").arg(ext));
}

QStringList fileFilters()
{
    return {QStringLiteral("PDF (*.pdf)"), QStringLiteral("Gambar JPEG (*.jpg)"), QStringLiteral("CSV (*.csv)"),
            QStringLiteral("Excel (*.xlsx)"), QStringLiteral("OpenDocument Text (*.odt)"),
            QStringLiteral("Rich Text Format (*.rtf)")};
}

} // namespace ReportExport
