/*
 * Report views that pass each rendered report to static hooks instead of showing it. A scope
 * object routes every newly made view to a recorder that collects previews.
 */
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

TRecordedPreviews::TRecordedPreviews()
{
    // The hook captures this, so previews must only be shown while the object lives; the
    // destructor clears the hook.
    TRecordingView::onPreview = [this](const TRenderedReport &report) { previews.append(report); };
    SetReportViewFactory([](TArReport &) { return std::make_unique<TRecordingView>(); });
}

TRecordedPreviews::~TRecordedPreviews()
{
    SetReportViewFactory({});
    TRecordingView::onPreview = {};
}
