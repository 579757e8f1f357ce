#pragma once

#include "ArReportView.h"

#include <functional>

class ScratchDatabase;

// What a cash-register sale needs besides items and stock: the cashier Ani
// (employee 1, user 1) and Sari (employee 2), both Pramuniaga; terms 1 (cash)
// and 2 (7 days); customers 1 (no points) and 2, Budi, with 10 points; the
// adjustment type 2.
void SeedKasir(const ScratchDatabase &db);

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
