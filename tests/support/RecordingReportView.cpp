#include "RecordingReportView.h"

std::function<void(const TRenderedReport &)> TRecordingView::onPreview;
std::function<void(const TRenderedReport &)> TRecordingView::onPrint;

void TRecordingView::showPreview(const TRenderedReport &report, QObject *, const std::function<void()> &created)
{
    if (onPreview)
        onPreview(report);
    if (created)
        created();
}

void TRecordingView::print(const TRenderedReport &report)
{
    if (onPrint)
        onPrint(report);
}
