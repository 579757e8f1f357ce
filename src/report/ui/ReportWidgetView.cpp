/*
 * Implements the screen report view: a preview embedded as a child widget covering a host panel,
 * or shown in a modal TReportPreviewDialog run through a replaceable runner, plus the designer and
 * direct printing. The view tracks its previews through QPointer members, so a preview or dialog
 * destroyed elsewhere reads as null. showPreview closes the current preview before opening the
 * next, which keeps one embedded preview tracked at a time. InstallReportWidgetView registers a
 * factory that gives each report a view of its own.
 */
#include "ReportWidgetView.h"

#include "ArErrors.h"
#include "ArReports.h"
#include "ReportDesigner.h"
#include "ReportDotMatrix.h"
#include "ReportPages.h"
#include "ReportPreview.h"
#include "ReportPreviewDialog.h"
#include "ReportPrint.h"

#include <QApplication>
#include <QPrinterInfo>

#include <utility>

namespace {

TModalPreviewRunner &modalRunner()
{
    // Empty until SetModalPreviewRunner installs one; showPreview then falls back to
    // dialog.exec().
    static TModalPreviewRunner runner;
    return runner;
}

} // namespace

TModalPreviewRunner SetModalPreviewRunner(TModalPreviewRunner runner)
{
    return std::exchange(modalRunner(), std::move(runner));
}

TReportWidgetView::TReportWidgetView() = default;

TReportWidgetView::~TReportWidgetView()
{
    // The embedded preview is a child of the host and would otherwise live as long as the host;
    // through the QPointer this is a no-op when the preview is already gone.
    delete m_embedded.data();
}

void TReportWidgetView::showPreview(const TRenderedReport &drawn, QObject *hostObject,
                                    const std::function<void()> &created)
{
    // A dot-matrix report is previewed as the text the printer gets.
    const TRenderedReport report = drawn.charsPerLine > 0 ? DotMatrixPreview(drawn) : drawn;
    // A null host means the modal window; a host that is not a QWidget is refused rather than
    // shown modally instead.
    auto *host = qobject_cast<QWidget *>(hostObject);
    if (hostObject && !host)
        throw EArError(QStringLiteral("Tempat pratinjau laporan bukan panel jendela."));
    // An older embedded preview is hidden and deleted later, and an open dialog is rejected,
    // before the new one is tracked.
    closePreview();
    if (host) {
        auto *preview = new TReportPreview(host);
        preview->setObjectName(QStringLiteral("reportPreview"));
        m_embedded = preview;
        m_host = host;
        // The preview is sized to the host's contents rectangle now; it follows later size changes
        // only through resizePreview.
        resizePreview();
        preview->setReport(report);
        // The preview is the connection's context, so the connection dies with it. The identity
        // check ignores a close request from a preview that is no longer the tracked one.
        QObject::connect(preview, &TReportPreview::closeRequested, preview, [this, preview] {
            if (m_embedded == preview)
                closePreview();
        });
        // Covers the host's own controls while it is open.
        preview->setAutoFillBackground(true);
        preview->show();
        preview->raise();
        preview->setFocus();
        if (created)
            created();
        return;
    }
    // The dialog lives on this stack frame. m_dialog is a QPointer and is cleared when the dialog
    // is destroyed on return, so isPreviewOpen turns false afterwards.
    TReportPreviewDialog dialog(report, QApplication::activeWindow());
    m_dialog = &dialog;
    if (created)
        created();
    // A runner that enters no modal loop returns at once, and the dialog is destroyed as this
    // function returns.
    if (modalRunner())
        modalRunner()(dialog);
    else
        dialog.exec();
}

void TReportWidgetView::print(const TRenderedReport &report)
{
    // A receipt is not lost to a missing printer: the preview prints it on
    // a printer chosen there, or exports it.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        showPreview(report, nullptr, {});
        return;
    }
    ReportPrint::printDirect(report);
}

void TReportWidgetView::design(const QString &fileName, const TReportData &data, const QString &source)
{
    // The designer is modal and stack-owned. The given source is loaded and previewed only when
    // non-empty; otherwise the designer works from fileName as it is.
    TReportDesigner designer(fileName, data, QApplication::activeWindow());
    if (!source.isEmpty()) {
        designer.setSource(source);
        designer.refreshPreview();
    }
    designer.exec();
}

bool TReportWidgetView::isPreviewOpen() const
{
    return m_embedded || m_dialog;
}

void TReportWidgetView::closePreview()
{
    // reject() ends the dialog's exec loop; the dialog object itself is destroyed when showPreview
    // returns.
    if (m_dialog)
        m_dialog->reject();
    if (TReportPreview *preview = m_embedded.data()) {
        // Clearing the pointer first makes isPreviewOpen and preview() report closed at once,
        // before the deferred deletion.
        m_embedded.clear();
        // Later: the preview may be the one asking to close.
        preview->hide();
        preview->deleteLater();
    }
}

void TReportWidgetView::resizePreview()
{
    if (m_embedded && m_host)
        m_embedded->setGeometry(m_host->contentsRect());
}

void TReportWidgetView::scrollPreview(int delta, bool sideways, bool zoom)
{
    if (m_embedded)
        m_embedded->wheelStep(delta, sideways, zoom);
}

TReportPreview *TReportWidgetView::preview() const
{
    if (m_embedded)
        return m_embedded;
    // m_dialog is held as a QDialog, so a cast recovers the TReportPreviewDialog and its preview.
    if (auto *dialog = qobject_cast<TReportPreviewDialog *>(m_dialog.data()))
        return dialog->preview();
    return nullptr;
}

void InstallReportWidgetView()
{
    // The factory ignores the report it is given; every report gets a fresh view.
    SetReportViewFactory([](TArReport &) { return std::make_unique<TReportWidgetView>(); });
}
