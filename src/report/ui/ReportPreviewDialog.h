#pragma once

#include <QDialog>

class TReportPreview;
struct TRenderedReport;

// A modal window around TReportPreview; Esc or "Tutup" closes it.
class TReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TReportPreviewDialog(const TRenderedReport &report, QWidget *parent = nullptr);
    TReportPreview *preview() const { return m_preview; }

    // Shows the report modally.
    static void showReport(const TRenderedReport &report, QWidget *parent = nullptr);

private:
    TReportPreview *m_preview;
};
