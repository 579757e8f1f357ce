#pragma once

#include <QWidget>
#include <memory>

class QComboBox;
class QSpinBox;
struct TRenderedReport;

// Pages of a rendered report, to embed in a panel or to show in
// TReportPreviewDialog: page navigation, zoom (Ctrl+wheel), print with a
// dialog and export to a file. Keys: PgUp/PgDn, Ctrl+Home/End, Ctrl++/Ctrl+-,
// Ctrl+P print, Ctrl+E export, Esc close.
class TReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TReportPreview(QWidget *parent = nullptr);
    ~TReportPreview() override;

    // Shows another report, keeping the page and zoom where it can.
    void setReport(const TRenderedReport &report);
    const TRenderedReport &report() const;

    int pageCount() const;
    int currentPage() const;        // from 0
    void setCurrentPage(int page);
    double zoom() const;            // 1 is the paper's real size
    void setZoom(double zoom);

    // A mouse-wheel turn forwarded by the host window: scrolls (sideways
    // when asked) or, with `zoom`, zooms in or out.
    void wheelStep(int delta, bool sideways, bool zoom);

    // Writes the export chosen by the file's extension. Errors are shown;
    // returns whether a file was written.
    bool exportTo(const QString &path);

public Q_SLOTS:
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void print();
    void exportReport();

Q_SIGNALS:
    void closeRequested();
    void currentPageChanged(int page);

private:
    class PageView;
    void updateControls();

    PageView *m_view = nullptr;
    QSpinBox *m_page = nullptr;
    QComboBox *m_zoom = nullptr;
    bool m_updating = false;
    int m_lastPage = -1;
    bool m_fitPending = false;
};
