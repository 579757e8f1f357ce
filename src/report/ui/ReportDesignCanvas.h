#pragma once

#include <optional>

#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class TReportLayoutDocument;
namespace ReportModel { struct Report; }

// The page of a layout drawn at scale: its bands one below the other, each
// with a caption, and their objects. Objects are picked, moved and resized
// with the mouse (snapped to the grid) or the keyboard; fields dropped on a
// band become text objects. Changes go through `onChange`, which edits the
// layout text; the canvas is then given the new document.
//
// Keys: Tab / Shift+Tab next or previous object, PgDn / PgUp next or
// previous band, arrows move by one grid step (Ctrl: 0.1 mm), Shift+arrows
// resize, Del removes.
class TReportDesignCanvas : public QWidget
{
    Q_OBJECT

public:
    using TChange = std::function<void(TReportLayoutDocument &)>;
    using TRef = QPair<int, int>;   // band, object (-1: the band itself)

    explicit TReportDesignCanvas(QWidget *parent = nullptr);

    // Both must outlive their use; `model` may be null (looks fall back to the defaults).
    // A null document shows `problem` instead of the page.
    void setDocument(const TReportLayoutDocument *doc, const ReportModel::Report *model, const QString &problem);

    std::function<void(const QString &label, const TChange &change)> onChange;

    double gridStep() const { return m_grid; }
    double scale() const;   // pixels per millimetre

    QList<TRef> selection() const { return m_selection; }
    int currentBand() const { return m_band; }
    void select(const QList<TRef> &refs);
    void selectBand(int band);

    // Where an object or a band's body stands on the canvas, in pixels.
    QRectF objectRect(int band, int object) const;
    QRectF bandRect(int band) const;

    // Adds an object to the current band at `mm` (band-relative) and selects
    // it; without `mm` (added by key) where no object of the band stands, the
    // band growing when it is full.
    void addObject(const QString &tag, const QString &text = QString(), std::optional<QPointF> mm = std::nullopt);
    // Lines up the selected objects' edge with the first selected one's.
    void alignSelection(Qt::Edge edge);
    void removeSelection();

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    struct TBandPlace { double top = 0, height = 0; };
    QRectF mmRect(int band, int object) const;   // the object's box in mm, from the document
    double bandHeight(int band) const;
    TRef hit(QPointF pos) const;
    int bandAt(QPointF pos) const;
    QPointF toMm(int band, QPointF pos) const;
    double snap(double mm) const;
    // The first place on the grid, row by row from the top-left, where a box
    // of that size covers no object of the band; below them all when none.
    QPointF freePlace(int band, QSizeF size) const;
    // Writes new boxes (mm) of objects.
    void commitRects(const QString &label, const QList<QPair<TRef, QRectF>> &rects);
    void moveBy(double dx, double dy, bool resize);
    void step(int direction);
    void layoutBands();

    const TReportLayoutDocument *m_doc = nullptr;
    const ReportModel::Report *m_model = nullptr;
    QString m_problem;
    QList<TBandPlace> m_places;
    double m_contentWidth = 190;   // mm between the margins
    double m_grid = 1;
    double m_zoom = 1.5;
    QList<TRef> m_selection;
    int m_band = -1;

    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPointF m_pressPos;
    QList<QPair<TRef, QRectF>> m_dragStart, m_dragNow;
};
