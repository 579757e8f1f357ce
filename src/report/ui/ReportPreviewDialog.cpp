/*
 * Puts a TReportPreview in a resizable dialog titled after the report and sized to 85% of the
 * primary screen's available area. showReport runs it modally on the stack, and the preview's
 * close request (Esc) rejects the dialog.
 */
#include "ReportPreviewDialog.h"

#include "ReportPages.h"
#include "ReportPreview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

TReportPreviewDialog::TReportPreviewDialog(const TRenderedReport &report, QWidget *parent)
    : QDialog(parent), m_preview(new TReportPreview(this))
{
    setWindowTitle(report.name.isEmpty() ? QStringLiteral("Pratinjau") : QStringLiteral("Pratinjau - %1").arg(report.name));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    // Without a primary screen the dialog keeps its default size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.85);
    m_preview->setReport(report);
    connect(m_preview, &TReportPreview::closeRequested, this, &QDialog::reject);
}

void TReportPreviewDialog::showReport(const TRenderedReport &report, QWidget *parent)
{
    TReportPreviewDialog dialog(report, parent);
    dialog.exec();
}
