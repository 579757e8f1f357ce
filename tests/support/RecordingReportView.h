#pragma once

#include "ArReportView.h"
#include "ReportPages.h"

#include <QList>

#include <functional>

// A report view that records instead of showing or printing.
class TRecordingView final : public TArReportView
{
public:
    static std::function<void(const TRenderedReport &)> onPreview;
    static std::function<void(const TRenderedReport &)> onPrint;

    void showPreview(const TRenderedReport &report, QObject *, const std::function<void()> &created) override;
    void print(const TRenderedReport &report) override;
    void design(const QString &, const TReportData &, const QString &) override {}
    bool isPreviewOpen() const override { return false; }
    void closePreview() override {}
    void resizePreview() override {}
    void scrollPreview(int, bool, bool) override {}
};

// While it lives every report view records: each preview shown is kept in
// `previews`. The factory and the hook are reset when it ends.
class TRecordedPreviews
{
public:
    TRecordedPreviews();
    ~TRecordedPreviews();
    TRecordedPreviews(const TRecordedPreviews &) = delete;
    TRecordedPreviews &operator=(const TRecordedPreviews &) = delete;

    QList<TRenderedReport> previews;
};
