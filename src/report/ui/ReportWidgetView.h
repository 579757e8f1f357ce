#pragma once

#include "ArReportView.h"

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;
class TReportPreview;
class TReportPreviewDialog;

// Report views on the screen: an embedded TReportPreview filling its host
// panel, TReportPreviewDialog as the modal preview, TReportDesigner, and
// direct printing on the default printer. Without a default printer the
// pages to print open in the modal preview, which prints or exports them.
class TReportWidgetView final : public TArReportView
{
public:
    TReportWidgetView();
    ~TReportWidgetView() override;

    void showPreview(const TRenderedReport &report, QObject *host, const std::function<void()> &created) override;
    void print(const TRenderedReport &report) override;
    void design(const QString &fileName, const TReportData &data, const QString &source) override;

    bool isPreviewOpen() const override;
    void closePreview() override;
    void resizePreview() override;
    void scrollPreview(int delta, bool sideways, bool zoom) override;

    // The embedded preview, or the modal one while it is shown; null otherwise.
    TReportPreview *preview() const;

private:
    QPointer<TReportPreview> m_embedded;
    QPointer<QWidget> m_host;
    QPointer<QDialog> m_dialog;
};

// Makes every TArReport show its previews and designer in windows.
void InstallReportWidgetView();

// Runs a modal preview window: exec() unless replaced. A test replaces it to
// look at the preview without a modal loop. Returns the runner it replaced.
using TModalPreviewRunner = std::function<void(TReportPreviewDialog &)>;
TModalPreviewRunner SetModalPreviewRunner(TModalPreviewRunner runner);
