/*
 * Shows a rendered report as a vertical column of pages in a scroll area, under a toolbar for
 * printing, exporting, paging and zooming. PageView holds the report and zoom, computes each
 * page's top offset in relayout and paints only the pages that cross the viewport. It reports
 * scrolls, Ctrl+wheel turns and resizes back through three callbacks that the preview sets.
 * TReportPreview pushes zoom and page changes into the view, then calls updateControls. That
 * method refreshes the page spin box and the zoom text under m_updating, so their own change
 * signals do not feed back into navigation.
 */
#include "ReportPreview.h"

#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArIndonesian.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "ReportPainter.h"
#include "ReportPrint.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace {

// The gap sits above each page, after the last one, and on both sides of the widest page when the
// scrolled width is sized.
constexpr int Gap = 12;              // pixels around pages
// Zoom is clamped to [0.1, 8], and each step multiplies or divides by 1.25, so two steps in from
// 100% give about 156%.
constexpr double MinZoom = 0.1, MaxZoom = 8.0, ZoomStep = 1.25;

} // namespace

class TReportPreview::PageView final : public QAbstractScrollArea
{
public:
    explicit PageView(QWidget *parent) : QAbstractScrollArea(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        // The paint event fills the whole viewport itself.
        viewport()->setAutoFillBackground(false);
        // wheelStep scrolls three of these 24-pixel steps per wheel notch.
        verticalScrollBar()->setSingleStep(24);
        horizontalScrollBar()->setSingleStep(24);
    }

    TRenderedReport report;
    double zoom = 1.0;
    // Called after every scroll so the owner can refresh its page indicator.
    std::function<void()> scrolled;
    // Receives the vertical wheel delta while Ctrl is held.
    std::function<void(int)> zoomWheel;
    // Called after every resize, once relayout has run.
    std::function<void()> resized;

    // At zoom 1 and 96 logical DPI this is about 3.78, so a page 210 mm wide is about 794 pixels.
    double pixelsPerMm() const { return zoom * logicalDpiX() / 25.4; }

    // Stacks the pages top to bottom with a Gap above each and after the last. For example, two
    // 297 mm pages at 3.78 px/mm get tops of 12 and about 1146, and a content height of about
    // 2281. Scroll ranges are the content size minus the viewport, never below zero.
    void relayout()
    {
        const double k = pixelsPerMm();
        m_tops.clear();
        double y = Gap;
        double width = 0;
        for (const TRenderedPage &page : report.pages) {
            m_tops.append(y);
            y += page.size.height() * k + Gap;
            width = qMax(width, page.size.width() * k);
        }
        m_height = y;
        m_width = width + 2 * Gap;
        const QSize view = viewport()->size();
        verticalScrollBar()->setRange(0, qMax(0, int(m_height) - view.height()));
        verticalScrollBar()->setPageStep(view.height());
        horizontalScrollBar()->setRange(0, qMax(0, int(m_width) - view.width()));
        horizontalScrollBar()->setPageStep(view.width());
        viewport()->update();
    }

    // The page that fills the upper part of the view.
    int currentPage() const
    {
        // The probe sits one third down the viewport. The last page whose top, less its gap, is at
        // or above the probe wins, because the tops ascend. With no pages the result is 0.
        const double probe = verticalScrollBar()->value() + viewport()->height() / 3.0;
        int page = 0;
        for (int i = 0; i < m_tops.size(); ++i) {
            if (m_tops[i] - Gap <= probe)
                page = i;
        }
        return page;
    }

    void showPage(int page)
    {
        // An out-of-range page is ignored; otherwise the gap above the page lands at the top of
        // the view.
        if (page >= 0 && page < m_tops.size())
            verticalScrollBar()->setValue(int(m_tops[page]) - Gap);
    }

    double contentHeight() const { return m_height; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The base runs first so the viewport already has its new size when relayout recomputes
        // the ranges and page steps.
        QAbstractScrollArea::resizeEvent(event);
        relayout();
        if (resized)
            resized();
    }

    void scrollContentsBy(int, int) override
    {
        // Painting reads the scroll bar values directly, so a scroll only needs a repaint.
        viewport()->update();
        if (scrolled)
            scrolled();
    }

    void wheelEvent(QWheelEvent *event) override
    {
        // The event is accepted so that Ctrl+wheel zooms without the base class also scrolling.
        if (event->modifiers() & Qt::ControlModifier) {
            if (zoomWheel)
                zoomWheel(event->angleDelta().y());
            event->accept();
            return;
        }
        QAbstractScrollArea::wheelEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
        const double k = pixelsPerMm();
        const int dx = horizontalScrollBar()->value();
        const int dy = verticalScrollBar()->value();
        const int viewHeight = viewport()->height();
        for (int i = 0; i < report.pages.size(); ++i) {
            const TRenderedPage &page = report.pages[i];
            const QSizeF size = page.size * k;
            const double top = m_tops[i] - dy;
            if (top > viewHeight || top + size.height() < 0)
                continue;
            // A page is centred when it fits the width, otherwise placed at Gap from the left,
            // then shifted by the horizontal scroll.
            const double left = qMax<double>(Gap, (viewport()->width() - size.width()) / 2) - dx;
            const QRectF paper(left, top, size.width(), size.height());
            p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
            p.fillRect(paper, Qt::white);
            // Clipping and translating let PaintReportPage draw in page-local pixels at scale k;
            // restore undoes both before the next page.
            p.save();
            p.setClipRect(paper);
            p.translate(paper.topLeft());
            PaintReportPage(p, page, k);
            p.restore();
        }
    }

private:
    QList<double> m_tops;
    double m_height = 0, m_width = 0;
};

TReportPreview::TReportPreview(QWidget *parent) : QWidget(parent)
{
    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("pageView"));
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // Actions belong to the preview with a widget-with-children context, so their keys work while
    // focus is anywhere inside it. An icon value of zero means no icon.
    auto action = [&](const QString &text, const QKeySequence &key, auto slot, QStyle::StandardPixmap icon = {}) {
        auto *a = new QAction(text, this);
        if (icon)
            a->setIcon(style()->standardIcon(icon));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setToolTip(key.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    // Navigation shows its icons only, so the bar fits a narrow panel.
    auto add = [bar](QAction *a) {
        bar->addAction(a);
        if (!a->icon().isNull()) {
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        return a;
    };

    // Print and export carry no icon, so they stay as text.
    add(action(QStringLiteral("Cetak"), QKeySequence(Qt::CTRL | Qt::Key_P), &TReportPreview::print));
    add(action(QStringLiteral("Export"), QKeySequence(Qt::CTRL | Qt::Key_E), &TReportPreview::exportReport));
    bar->addSeparator();
    add(action(QStringLiteral("Awal"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                          [this] { setCurrentPage(0); }, QStyle::SP_MediaSkipBackward));
    add(action(QStringLiteral("Sebelumnya"), QKeySequence(Qt::Key_PageUp),
                          [this] { setCurrentPage(currentPage() - 1); }, QStyle::SP_MediaSeekBackward));
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("spnPage"));
    m_page->setPrefix(QStringLiteral("Halaman "));
    // The value is emitted only when typing ends, not after each digit.
    m_page->setKeyboardTracking(false);
    // Changes made by updateControls are skipped through m_updating. The box counts from 1 while
    // pages count from 0.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_updating)
            setCurrentPage(v - 1);
    });
    bar->addWidget(m_page);
    add(action(QStringLiteral("Berikutnya"), QKeySequence(Qt::Key_PageDown),
                          [this] { setCurrentPage(currentPage() + 1); }, QStyle::SP_MediaSeekForward));
    add(action(QStringLiteral("Akhir"), QKeySequence(Qt::CTRL | Qt::Key_End),
                          [this] { setCurrentPage(pageCount() - 1); }, QStyle::SP_MediaSkipForward));
    bar->addSeparator();
    add(action(QStringLiteral("Perkecil"), QKeySequence(Qt::CTRL | Qt::Key_Minus), &TReportPreview::zoomOut));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                      QStringLiteral("200%"), QStringLiteral("Lebar halaman"), QStringLiteral("Satu halaman")});
    // Entries 5 and 6 are the fit choices, picked by index. The others parse their text, so "150%"
    // becomes 1.5.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        const QString text = m_zoom->itemText(index);
        if (index == 5)
            fitWidth();
        else if (index == 6)
            fitPage();
        else
            setZoom(QString(text).remove(u'%').toDouble() / 100);
    });
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        // Invalid typed text is replaced by the current zoom through updateControls.
        const double percent = m_zoom->currentText().remove(u'%').trimmed().toDouble(&ok);
        if (ok)
            setZoom(percent / 100);
        else
            updateControls();
    });
    bar->addWidget(m_zoom);
    auto *in = action(QStringLiteral("Perbesar"), QKeySequence(Qt::CTRL | Qt::Key_Plus), &TReportPreview::zoomIn);
    in->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    add(in);
    bar->addSeparator();
    // Esc only emits a signal, and the host decides whether to close.
    add(action(QStringLiteral("Tutup"), QKeySequence(Qt::Key_Escape), [this] { emit closeRequested(); }));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    // Focusing the preview hands keyboard focus to the page view, so its scroll keys work.
    setFocusProxy(m_view);

    m_view->scrolled = [this] { updateControls(); };
    m_view->zoomWheel = [this](int delta) { wheelStep(delta, false, true); };
    // A fit deferred by setReport runs on the first resize that happens while the view is visible,
    // and only once.
    m_view->resized = [this] {
        if (m_fitPending && m_view->isVisible()) {
            m_fitPending = false;
            fitWidth();
        }
    };
    updateControls();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::setReport(const TRenderedReport &report)
{
    // The page is read before the report is replaced, then restored, clamped to the new page
    // count. Zoom is left unchanged.
    const int page = currentPage();
    // This is true also when the previous report had no pages.
    const bool first = m_view->report.pages.isEmpty();
    m_view->report = report;
    m_view->relayout();
    if (first) {
        // The first report is fitted to the width once the view has its size.
        m_fitPending = !m_view->isVisible();
        if (!m_fitPending)
            fitWidth();
    }
    setCurrentPage(qMin(page, pageCount() - 1));
    updateControls();
}

const TRenderedReport &TReportPreview::report() const
{
    return m_view->report;
}

int TReportPreview::pageCount() const
{
    return m_view->report.pageCount();
}

int TReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void TReportPreview::setCurrentPage(int page)
{
    // With no pages nothing moves and the controls are not refreshed here.
    if (pageCount() == 0)
        return;
    m_view->showPage(qBound(0, page, pageCount() - 1));
    updateControls();
}

double TReportPreview::zoom() const
{
    return m_view->zoom;
}

void TReportPreview::setZoom(double zoom)
{
    zoom = qBound(MinZoom, zoom, MaxZoom);
    QScrollBar *v = m_view->verticalScrollBar();
    // The vertical position is kept as a fraction of the content height. For example, 1000 of 2000
    // is 0.5, which becomes about 2000 once the height doubles at twice the zoom. The horizontal
    // position is not carried over.
    const double position = m_view->contentHeight() > 0 ? v->value() / m_view->contentHeight() : 0;
    m_view->zoom = zoom;
    m_view->relayout();
    v->setValue(qRound(position * m_view->contentHeight()));
    updateControls();
}

void TReportPreview::zoomIn()
{
    setZoom(zoom() * ZoomStep);
}

void TReportPreview::zoomOut()
{
    setZoom(zoom() / ZoomStep);
}

void TReportPreview::fitWidth()
{
    // The widest page is used. With no pages the zoom is left unchanged.
    double width = 0;
    for (const TRenderedPage &p : report().pages)
        width = qMax(width, p.size.width());
    // Narrow roll paper would come out huge: at most one and a half times its size.
    if (width > 0)
        setZoom(qMin(1.5, (m_view->viewport()->width() - 2 * Gap) / (width * m_view->logicalDpiX() / 25.4)));
}

void TReportPreview::fitPage()
{
    if (pageCount() == 0)
        return;
    // This is the current page's size in pixels at zoom 1. The smaller ratio makes the whole page
    // fit, and setCurrentPage then aligns its top in the view.
    const QSizeF size = report().pages[currentPage()].size * (m_view->logicalDpiX() / 25.4);
    const QSize view = m_view->viewport()->size() - QSize(2 * Gap, 2 * Gap);
    setZoom(qMin(view.width() / size.width(), view.height() / size.height()));
    setCurrentPage(currentPage());
}

void TReportPreview::wheelStep(int delta, bool sideways, bool zoom)
{
    if (delta == 0)
        return;
    if (zoom) {
        // 120 is one wheel notch, so a notch of +120 multiplies the zoom by 1.25.
        setZoom(this->zoom() * std::pow(ZoomStep, delta / 120.0));
        return;
    }
    QScrollBar *bar = sideways ? m_view->horizontalScrollBar() : m_view->verticalScrollBar();
    // Integer arithmetic gives 72 pixels per +120 notch, scrolling up; a delta of 15 gives 9.
    bar->setValue(bar->value() - delta * bar->singleStep() * 3 / 120);
}

void TReportPreview::print()
{
    try {
        // Errors of type EArError are shown rather than passed on.
        ReportPrint::printWithDialog(report(), this);
    } catch (const EArError &e) {
        ShowError(e.message(), false);
    }
}

void TReportPreview::exportReport()
{
    const QStringList filters = ReportExport::fileFilters();
    QString selected = filters.first();
    // The suggested file is the report name, or a fixed default, with .pdf in the home directory.
    const QString name = report().name.isEmpty() ? QStringLiteral("laporan") : report().name;
    QString path = GetSaveFileName(this, QStringLiteral("Export Laporan"),
                                   QDir::home().filePath(name + QStringLiteral(".pdf")),
                                   filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return;
    // A name typed without an extension takes the first "*.ext" pattern of the chosen filter, so
    // "(*.csv)" gives ".csv"; otherwise it falls back to pdf.
    if (QFileInfo(path).suffix().isEmpty()) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(selected);
        path += u'.' + (m.hasMatch() ? m.captured(1) : QStringLiteral("pdf"));
    }
    exportTo(path);
}

bool TReportPreview::exportTo(const QString &path)
{
    try {
        // A false result from toFile becomes a warning, and the method returns false.
        if (ReportExport::toFile(report(), path))
            return true;
        ShowWarning(QStringLiteral("Data tidak ditemukan"), false);
    } catch (const EArError &e) {
        ShowError(e.message(), false);
    }
    return false;
}

void TReportPreview::updateControls()
{
    m_updating = true;
    const int pages = pageCount();
    // With no pages the box shows 0 of 0; otherwise it shows 1 to the page count.
    m_page->setRange(pages ? 1 : 0, pages);
    m_page->setSuffix(QStringLiteral(" / %1").arg(pages));
    const int page = currentPage();
    m_page->setValue(pages ? page + 1 : 0);
    // The text is not overwritten while the user is typing a zoom.
    if (!m_zoom->lineEdit()->hasFocus())
        m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(zoom() * 100)));
    m_updating = false;
    // The signal fires only when the page differs from the last one emitted. m_lastPage starts at
    // -1, so the first call emits page 0.
    if (page != m_lastPage) {
        m_lastPage = page;
        emit currentPageChanged(page);
    }
}
