/*
 * Draws a report layout document as a column of bands, each a white body below a caption bar, with
 * millimetre positions scaled to pixels by zoom and screen DPI. layoutBands() caches each band's
 * top and height in m_places; bandRect, hit testing and sizeHint read that cache, so setDocument
 * rebuilds it before taking the size. The document is held read-only: drags, arrow keys, drops and
 * the add, align and remove calls build a labelled edit and hand it to onChange. During a drag
 * m_dragStart keeps the rectangles at press time and m_dragNow the previewed ones, which
 * objectRect shows until release commits them. A report model, when given, supplies fonts and
 * colours for text objects.
 */
#include "ReportDesignCanvas.h"

#include <algorithm>
#include <cmath>

#include "ReportLayoutDocument.h"
#include "ReportModel.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double Gap = 12;          // px around the page
constexpr double Caption = 18;      // px of a band's caption bar
constexpr double Handle = 7;        // px of the resize handle
const QColor SelectionColor(0, 90, 200);

// Finds the model band built from a given source line. Bands are listed in a fixed order: title,
// page header, page footer, summary, then each data band with its row, header, footer, group
// headers and footers and, recursively, its details. The nth band with that line is returned, or
// null without a model or a match.
const ReportModel::Band *modelBand(const ReportModel::Report *model, int line, const QString &tag, int nth)
{
    if (!model)
        return nullptr;
    QList<const ReportModel::Band *> bands;
    auto add = [&](const std::optional<ReportModel::Band> &b) {
        if (b)
            bands.append(&*b);
    };
    // A std::function, so the lambda can call itself for nested detail bands.
    std::function<void(const ReportModel::DataBand &)> data = [&](const ReportModel::DataBand &d) {
        bands.append(&d.row);
        add(d.header);
        add(d.footer);
        for (const ReportModel::Group &g : d.groups) {
            add(g.header);
            add(g.footer);
        }
        for (const ReportModel::DataBand &detail : d.details)
            data(detail);
    };
    add(model->title);
    add(model->pageHeader);
    add(model->pageFooter);
    add(model->summary);
    for (const ReportModel::DataBand &d : model->data)
        data(d);
    Q_UNUSED(tag)
    for (const ReportModel::Band *b : bands) {
        // nth is decremented at each band with that line, so nth 1 skips the first match and
        // returns the second.
        if (b->line == line && nth-- == 0)
            return b;
    }
    return nullptr;
}

// Known tags get a fixed caption, and any other tag is shown as written; a band with a dataset
// attribute shows the dataset after a colon.
QString bandCaption(const TReportLayoutDocument &doc, int band)
{
    const QString tag = doc.bandTag(band);
    static const QHash<QString, QString> names{
        {QStringLiteral("title"), QStringLiteral("Judul laporan")},
        {QStringLiteral("pageheader"), QStringLiteral("Kepala halaman")},
        {QStringLiteral("masterdata"), QStringLiteral("Data")},
        {QStringLiteral("detaildata"), QStringLiteral("Data detail")},
        {QStringLiteral("header"), QStringLiteral("Kepala")},
        {QStringLiteral("footer"), QStringLiteral("Kaki")},
        {QStringLiteral("summary"), QStringLiteral("Ringkasan")},
        {QStringLiteral("pagefooter"), QStringLiteral("Kaki halaman")},
    };
    QString caption = names.value(tag, tag);
    const QString dataset = doc.attribute(band, -1, QStringLiteral("dataset"));
    if (!dataset.isEmpty())
        caption += QStringLiteral(": ") + dataset;
    return caption;
}

// Reads an attribute number and accepts a comma as decimal point: "12,5" gives 12.5, while empty
// or unreadable text gives fallback.
double number(const QString &text, double fallback = 0)
{
    bool ok = false;
    const double v = QString(text).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

TReportDesignCanvas::TReportDesignCanvas(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets the canvas take arrow and Tab keys; the grey window colour frames the
    // white band bodies.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xd8, 0xd8, 0xd8));
    setPalette(p);
}

double TReportDesignCanvas::scale() const
{
    // Pixels per millimetre: zoom times logical DPI over 25.4, about 3.78 at zoom 1 and 96 DPI.
    return m_zoom * logicalDpiX() / 25.4;
}

void TReportDesignCanvas::setDocument(const TReportLayoutDocument *doc, const ReportModel::Report *model,
                                      const QString &problem)
{
    m_doc = doc;
    m_model = model;
    m_problem = problem;
    m_drag = Drag::None;
    if (doc) {
        // The page width comes from the page attribute, else the model's page width, else 210.
        // Margins come from the model, else 10 on each side, and the content width is at least 10
        // mm.
        const double width = number(doc->pageAttribute(QStringLiteral("width")),
                                    model ? model->page.size.width() : 210);
        const QMarginsF margins = model ? model->page.margins : QMarginsF(10, 10, 10, 10);
        m_contentWidth = qMax(10.0, width - margins.left() - margins.right());
        QList<TRef> kept;
        // Selected objects that do not exist in the new document are dropped, and the current band
        // is clamped into range, becoming -1 when there are no bands.
        for (const TRef &r : std::as_const(m_selection)) {
            if (r.first < doc->bandCount() && r.second < doc->objectCount(r.first))
                kept.append(r);
        }
        m_selection = kept;
        if (m_band >= doc->bandCount())
            m_band = doc->bandCount() - 1;
        if (m_band < 0 && doc->bandCount() > 0)
            m_band = 0;
    } else {
        m_selection.clear();
        m_band = -1;
    }
    // The band places are rebuilt before sizeHint, which reads them.
    layoutBands();
    updateGeometry();
    resize(sizeHint());
    update();
    emit selectionChanged();
}

double TReportDesignCanvas::bandHeight(int band) const
{
    // Zero when the attribute is missing or unreadable.
    return number(m_doc->attribute(band, -1, QStringLiteral("height")));
}

void TReportDesignCanvas::layoutBands()
{
    m_places.clear();
    if (!m_doc)
        return;
    const double s = scale();
    double y = Gap;
    for (int b = 0; b < m_doc->bandCount(); ++b) {
        // Each band body starts below its caption bar and ends 4 px above the next caption. With
        // scale 4 and a 10 mm band, the first body spans 30 to 70 px and the next begins at 92.
        y += Caption;
        // Objects reaching below the band's height show it taller, as printing does.
        double h = qMax(bandHeight(b), 3.0);
        for (int o = 0; o < m_doc->objectCount(b); ++o)
            h = qMax(h, mmRect(b, o).bottom());
        m_places.append({y, h * s});
        y += h * s + 4;
    }
}

QSize TReportDesignCanvas::sizeHint() const
{
    if (!m_doc)
        return QSize(400, 200);
    // Height runs to the bottom of the last band body plus one gap; width is the content width
    // plus a gap on each side.
    const double bottom = m_places.isEmpty() ? Gap : m_places.last().top + m_places.last().height;
    return QSize(int(2 * Gap + m_contentWidth * scale() + 1), int(bottom + Gap));
}

QRectF TReportDesignCanvas::mmRect(int band, int object) const
{
    // Object geometry in millimetres from the document; a missing attribute reads as 0.
    auto value = [&](const char *name) { return number(m_doc->attribute(band, object, QLatin1String(name))); };
    return QRectF(value("left"), value("top"), value("width"), value("height"));
}

QRectF TReportDesignCanvas::bandRect(int band) const
{
    // An empty rectangle for a band outside the cached places.
    if (band < 0 || band >= m_places.size())
        return QRectF();
    return QRectF(Gap, m_places[band].top, m_contentWidth * scale(), m_places[band].height);
}

QRectF TReportDesignCanvas::objectRect(int band, int object) const
{
    QRectF mm = mmRect(band, object);
    // While dragging, the previewed rectangle replaces the document's.
    for (const auto &[ref, rect] : m_dragNow) {
        if (ref == TRef(band, object))
            mm = rect;
    }
    const double s = scale();
    const QRectF body = bandRect(band);
    QRectF r(body.left() + mm.left() * s, body.top() + mm.top() * s, mm.width() * s, mm.height() * s);
    // Normalizing first keeps the padding outward for a line stored with negative width or height.
    if (m_doc->objectTag(band, object) == QLatin1String("line"))
        r = r.normalized().adjusted(-3, -3, 3, 3);   // thin lines can still be picked
    return r;
}

int TReportDesignCanvas::bandAt(QPointF pos) const
{
    for (int b = 0; b < m_places.size(); ++b) {
        // The hit area covers the caption above, the gaps on both sides and the 4 px below, so the
        // whole strip down to the next caption belongs to one band.
        const QRectF body = bandRect(b).adjusted(-Gap, -Caption, Gap, 4);
        if (body.contains(pos))
            return b;
    }
    return -1;
}

TReportDesignCanvas::TRef TReportDesignCanvas::hit(QPointF pos) const
{
    const int b = bandAt(pos);
    if (b < 0)
        return {-1, -1};
    // Objects are tested from last to first, so of overlapping objects the one painted on top is
    // hit. A point in a band but on no object gives the band with object -1; a point outside every
    // band gives -1, -1.
    for (int o = m_doc->objectCount(b) - 1; o >= 0; --o) {
        if (objectRect(b, o).contains(pos))
            return {b, o};
    }
    return {b, -1};
}

QPointF TReportDesignCanvas::toMm(int band, QPointF pos) const
{
    const QRectF body = bandRect(band);
    // Millimetres from the top-left of the band body; a point over the caption gives a negative
    // top.
    return (pos - body.topLeft()) / scale();
}

double TReportDesignCanvas::snap(double mm) const
{
    // Rounds to the nearest grid step: with grid 2.5, 6.4 becomes 7.5 and 6.2 becomes 5.
    return qRound(mm / m_grid) * m_grid;
}

void TReportDesignCanvas::select(const QList<TRef> &refs)
{
    m_selection = refs;
    // The current band follows the first selected object; an empty list keeps the band.
    if (!refs.isEmpty())
        m_band = refs.first().first;
    update();
    emit selectionChanged();
}

void TReportDesignCanvas::selectBand(int band)
{
    m_selection.clear();
    m_band = band;
    update();
    emit selectionChanged();
}

void TReportDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Without a document only the problem text is shown.
    if (!m_doc) {
        p.setPen(QColor(0xb0, 0x00, 0x20));
        p.drawText(rect().adjusted(int(Gap), int(Gap), -int(Gap), -int(Gap)), Qt::TextWordWrap, m_problem);
        return;
    }
    const double s = scale();
    p.setRenderHint(QPainter::Antialiasing);
    for (int b = 0; b < m_doc->bandCount(); ++b) {
        const QRectF body = bandRect(b);
        const QRectF caption(body.left(), body.top() - Caption, body.width(), Caption - 1);
        // The caption is highlighted for the current band only while no object is selected,
        // matching the band focus frame drawn at the end.
        p.fillRect(caption, b == m_band && m_selection.isEmpty() ? QColor(0xf3, 0xd3, 0x7a) : QColor(0xe9, 0xe4, 0xc8));
        p.setPen(Qt::black);
        QFont f = font();
        f.setPointSizeF(8);
        p.setFont(f);
        // Nested bands are indented 12 px per depth level.
        p.drawText(caption.adjusted(4 + 12 * m_doc->bandDepth(b), 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   bandCaption(*m_doc, b));
        p.fillRect(body, Qt::white);
        // The grid, every 5 steps, as dots.
        p.setPen(QColor(0xcc, 0xcc, 0xcc));
        // x runs in millimetres up to the content width, and y until its scaled value passes the
        // body's bottom.
        for (double x = 0; x <= m_contentWidth; x += 5 * m_grid) {
            for (double y = 0; y * s <= body.height(); y += 5 * m_grid)
                p.drawPoint(QPointF(body.left() + x * s, body.top() + y * s));
        }
        // The band's own height when objects stand below it.
        const double own = bandHeight(b) * s;
        // The dashed line appears only when the body was stretched to fit objects.
        if (own < body.height()) {
            p.setPen(QPen(QColor(0xe0, 0x80, 0x80), 1, Qt::DashLine));
            p.drawLine(QPointF(body.left(), body.top() + own), QPointF(body.right(), body.top() + own));
        }

        const ReportModel::Band *modelB = nullptr;
        // Counts earlier bands built from the same source line, so modelBand returns this band and
        // not an earlier one from that line.
        int nth = 0;
        for (int earlier = 0; earlier < b; ++earlier)
            nth += m_doc->bandLine(earlier) == m_doc->bandLine(b);
        modelB = modelBand(m_model, m_doc->bandLine(b), m_doc->bandTag(b), nth);

        p.save();
        // Clipped to the body plus one pixel, so objects reaching past it do not paint over
        // neighbouring bands; restored after the band.
        p.setClipRect(body.adjusted(-1, -1, 1, 1));
        for (int o = 0; o < m_doc->objectCount(b); ++o) {
            const QString tag = m_doc->objectTag(b, o);
            QRectF r = objectRect(b, o);
            auto attr = [&](const char *name) { return m_doc->attribute(b, o, QLatin1String(name)); };
            // The color attribute defaults to black when absent.
            const QColor color = attr("color").isEmpty() ? QColor(Qt::black) : QColor::fromString(attr("color"));
            if (tag == QLatin1String("line")) {
                // Removes the 3 px picking margin objectRect adds, leaving the line's own box.
                r = r.adjusted(3, 3, -3, -3);
                // The line-width attribute is in millimetres, 0.2 by default, and is never drawn
                // thinner than 1 px.
                p.setPen(QPen(color, qMax(1.0, number(attr("line-width"), 0.2) * s)));
                p.drawLine(r.topLeft(), r.bottomRight());
            } else if (tag == QLatin1String("frame")) {
                p.setPen(QPen(color, qMax(1.0, number(attr("line-width"), 0.2) * s)));
                p.setBrush(attr("fill").isEmpty() ? QBrush() : QBrush(QColor::fromString(attr("fill"))));
                p.drawRect(r);
                p.setBrush(Qt::NoBrush);
            } else if (tag == QLatin1String("text")) {
                p.setPen(QPen(QColor(0xb8, 0xb8, 0xb8), 1, Qt::DotLine));
                p.drawRect(r);
                // The default text look is the default family at 9 points, turned into pixels
                // through millimetres: 9 pt is about 3.2 mm, so about 12 px at scale 4, and never
                // below 4 px.
                QFont tf(QStringLiteral("DejaVu Sans"));
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
                QColor textColor = Qt::black;
                tf.setPixelSize(qMax(4, int(9 * 25.4 / 72 * s)));
                // The model's look applies only when the model object at the same index is a text,
                // so document objects and model objects are matched by position.
                if (modelB && o < modelB->objects.size() && modelB->objects[o].kind == ReportModel::ObjectKind::Text) {
                    const ReportModel::Look &l = modelB->objects[o].look;
                    tf.setFamily(l.font.value_or(QStringLiteral("DejaVu Sans")));
                    tf.setPixelSize(qMax(4, int(l.fontSize.value_or(9) * 25.4 / 72 * s)));
                    tf.setBold(l.bold.value_or(false));
                    tf.setItalic(l.italic.value_or(false));
                    align = l.align.value_or(Qt::AlignLeft) | l.valign.value_or(Qt::AlignTop);
                    textColor = l.color.value_or(QColor(Qt::black));
                    if (l.background && l.background->isValid())
                        p.fillRect(r, *l.background);
                }
                p.setFont(tf);
                p.setPen(textColor);
                p.drawText(r.adjusted(1, 0, -1, 0), int(align) | Qt::TextWordWrap, m_doc->objectText(b, o));
            } else {
                // Any other tag is drawn as a grey placeholder box with a small label at the
                // bottom.
                p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
                p.fillRect(r, QColor(0xf2, 0xf2, 0xf2));
                p.drawRect(r);
                QString label;
                if (tag == QLatin1String("barcode")) {
                    // Bars every 3 px across the box, one or two pixels wide by the parity of x
                    // and 60 percent of its height; the label is the value attribute.
                    for (double x = r.left() + 2; x < r.right() - 2; x += 3)
                        p.fillRect(QRectF(x, r.top() + 2, int(x) % 2 ? 1 : 2, r.height() * 0.6), Qt::black);
                    label = attr("value");
                } else if (tag == QLatin1String("picture")) {
                    p.drawLine(r.topLeft(), r.bottomRight());
                    p.drawLine(r.topRight(), r.bottomLeft());
                    // The label is the source attribute, or file when source is empty.
                    label = attr("source").isEmpty() ? attr("file") : attr("source");
                } else if (tag == QLatin1String("checkbox")) {
                    // A square tick box the size of the shorter side, at the top-left.
                    const double side = qMin(r.width(), r.height());
                    const QRectF box(r.topLeft(), QSizeF(side, side));
                    p.drawRect(box);
                    p.drawLine(box.left() + side * 0.2, box.center().y(), box.center().x(), box.bottom() - side * 0.2);
                    p.drawLine(box.center().x(), box.bottom() - side * 0.2, box.right() - side * 0.2, box.top() + side * 0.2);
                    label = attr("value");
                }
                QFont lf = font();
                lf.setPointSizeF(7);
                p.setFont(lf);
                p.setPen(Qt::darkBlue);
                p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignBottom | Qt::AlignHCenter, label);
            }
        }
        p.restore();
    }
    // The selection on top.
    for (const TRef &ref : std::as_const(m_selection)) {
        // Each selected object gets an outline and a filled handle square inside its bottom-right
        // corner; mousePressEvent tests the same corner.
        const QRectF r = objectRect(ref.first, ref.second);
        p.setPen(QPen(SelectionColor, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.fillRect(QRectF(r.bottomRight() - QPointF(Handle, Handle), QSizeF(Handle, Handle)), SelectionColor);
    }
    // The dashed frame marks the current band only while the canvas has focus and no object is
    // selected.
    if (hasFocus() && m_selection.isEmpty() && m_band >= 0) {
        p.setPen(QPen(SelectionColor, 1, Qt::DashLine));
        p.drawRect(bandRect(m_band).adjusted(-2, -2, 2, 2));
    }
}

// QWidget::event uses Tab and Backtab for focus moves before keyPressEvent sees them, so they are
// caught here; Shift+Tab arrives as Backtab and steps back.
bool TReportDesignCanvas::event(QEvent *e)
{
    // Tab walks the objects instead of leaving the canvas.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            step(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier) ? 1 : -1);
            return true;
        }
    }
    return QWidget::event(e);
}

// Walks every object in band order and wraps at either end. With an object selected it moves on
// from the first selected one. Otherwise it starts at the current band: forward takes the first
// object in that band or a later one, back takes the object just before it. With objects in bands
// 0, 0 and 2 and band 1 current, forward picks the third and back the second.
void TReportDesignCanvas::step(int direction)
{
    if (!m_doc)
        return;
    QList<TRef> all;
    for (int b = 0; b < m_doc->bandCount(); ++b) {
        for (int o = 0; o < m_doc->objectCount(b); ++o)
            all.append({b, o});
    }
    if (all.isEmpty())
        return;
    qsizetype at = m_selection.isEmpty() ? -1 : all.indexOf(m_selection.first());
    if (at < 0) {
        // From a band: its first object, or the last one before it.
        at = direction > 0 ? 0 : all.size() - 1;
        // If no object lies in or after the current band, the defaults stay: the first object
        // going forward, the last one going back.
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all[i].first >= m_band) {
                at = direction > 0 ? i : (i + all.size() - 1) % all.size();
                break;
            }
        }
    } else {
        at = (at + direction + all.size()) % all.size();
    }
    select({all[at]});
}

void TReportDesignCanvas::mousePressEvent(QMouseEvent *e)
{
    // Any button takes the focus, but only the left button selects or drags.
    setFocus(Qt::MouseFocusReason);
    if (!m_doc || e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    // The handle of a selected object resizes it.
    for (const TRef &ref : std::as_const(m_selection)) {
        const QRectF r = objectRect(ref.first, ref.second);
        // The handle's hit square reaches 2 px beyond the object's corner. A resize works on that
        // object alone, so the selection shrinks to it.
        if (QRectF(r.bottomRight() - QPointF(Handle, Handle), QSizeF(Handle + 2, Handle + 2)).contains(pos)) {
            m_drag = Drag::Resize;
            m_selection = {ref};
            break;
        }
    }
    if (m_drag == Drag::None) {
        const TRef ref = hit(pos);
        if (ref.first < 0)
            return;
        if (ref.second < 0) {
            selectBand(ref.first);
            return;
        }
        // Shift or Ctrl toggles the object in the selection and starts no drag.
        if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
            QList<TRef> sel = m_selection;
            if (!sel.removeOne(ref))
                sel.append(ref);
            select(sel);
            return;
        }
        // Pressing an object that is already selected keeps the whole selection, so several
        // objects move together.
        if (!m_selection.contains(ref))
            select({ref});
        m_drag = Drag::Move;
    }
    m_pressPos = pos;
    // Start rectangles come from the document; every move is measured against them, not against
    // the last preview.
    m_dragStart.clear();
    for (const TRef &ref : std::as_const(m_selection))
        m_dragStart.append({ref, mmRect(ref.first, ref.second)});
    m_dragNow.clear();
    emit selectionChanged();
}

void TReportDesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None || !m_doc)
        return;
    // The offset is taken from the press point, in millimetres, so each move recomputes from the
    // start and rounding does not add up.
    const QPointF d = (e->position() - m_pressPos) / scale();
    m_dragNow.clear();
    for (const auto &[ref, start] : std::as_const(m_dragStart)) {
        QRectF r = start;
        // A move snaps the new top-left position and a resize the new size, both held at 0 or
        // more. With grid 2.5, dragging 3 mm right moves a left edge at 10 to 12.5.
        if (m_drag == Drag::Move)
            r.moveTopLeft(QPointF(qMax(0.0, snap(start.left() + d.x())), qMax(0.0, snap(start.top() + d.y()))));
        else
            r.setSize(QSizeF(qMax(0.0, snap(start.width() + d.x())), qMax(0.0, snap(start.height() + d.y()))));
        m_dragNow.append({ref, r});
    }
    update();
}

void TReportDesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    if (m_drag == Drag::None)
        return;
    // The preview is copied and the drag state cleared before committing, so objectRect falls back
    // to the document. A press released without moving leaves no preview and commits nothing.
    const QList<QPair<TRef, QRectF>> rects = m_dragNow;
    const bool resize = m_drag == Drag::Resize;
    m_drag = Drag::None;
    m_dragNow.clear();
    m_dragStart.clear();
    if (!rects.isEmpty())
        commitRects(resize ? QStringLiteral("Ubah ukuran") : QStringLiteral("Pindah"), rects);
    update();
}

void TReportDesignCanvas::commitRects(const QString &label, const QList<QPair<TRef, QRectF>> &rects)
{
    if (!onChange || !m_doc)
        return;
    // The old rectangles are read from the document at commit time, pairing each new rectangle
    // with the one it replaces.
    const QList<QPair<TRef, QRectF>> before = [&] {
        QList<QPair<TRef, QRectF>> list;
        for (const auto &[ref, r] : rects)
            list.append({ref, mmRect(ref.first, ref.second)});
        return list;
    }();
    // The edit captures both lists by value, so it keeps no reference to the canvas or to this
    // call.
    onChange(label, [rects, before](TReportLayoutDocument &doc) {
        for (qsizetype i = 0; i < rects.size(); ++i) {
            const auto &[ref, r] = rects[i];
            const QRectF &old = before[i].second;
            // Adding 1 to both sides lets qFuzzyCompare handle a value of 0, which it cannot
            // compare directly; differences that small count as no change.
            auto put = [&](const char *name, double value, double was) {
                // Only what changed is written, so the rest of the tag stays as it was.
                if (!qFuzzyCompare(1 + value, 1 + was))
                    doc.setAttribute(ref.first, ref.second, QLatin1String(name), ReportMillimetres(value));
            };
            put("left", r.left(), old.left());
            put("top", r.top(), old.top());
            put("width", r.width(), old.width());
            put("height", r.height(), old.height());
        }
    });
}

// Keyboard nudges are not snapped: positions or sizes change by exactly dx and dy, held at 0 or
// more, and are committed at once with the same labels as a drag.
void TReportDesignCanvas::moveBy(double dx, double dy, bool resize)
{
    QList<QPair<TRef, QRectF>> rects;
    for (const TRef &ref : std::as_const(m_selection)) {
        QRectF r = mmRect(ref.first, ref.second);
        if (resize)
            r.setSize(QSizeF(qMax(0.0, r.width() + dx), qMax(0.0, r.height() + dy)));
        else
            r.moveTopLeft(QPointF(qMax(0.0, r.left() + dx), qMax(0.0, r.top() + dy)));
        rects.append({ref, r});
    }
    if (!rects.isEmpty())
        commitRects(resize ? QStringLiteral("Ubah ukuran") : QStringLiteral("Pindah"), rects);
}

void TReportDesignCanvas::keyPressEvent(QKeyEvent *e)
{
    if (!m_doc) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Ctrl nudges by 0.1 mm, otherwise by one grid step; Shift resizes instead of moving, and both
    // keys together resize by 0.1 mm.
    const double unit = e->modifiers() & Qt::ControlModifier ? 0.1 : m_grid;
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Left: moveBy(-unit, 0, resize); break;
    case Qt::Key_Right: moveBy(unit, 0, resize); break;
    case Qt::Key_Up: moveBy(0, -unit, resize); break;
    case Qt::Key_Down: moveBy(0, unit, resize); break;
    case Qt::Key_PageDown:
        // PageUp and PageDown move the current band by one, stopping at the first and last band,
        // and clear the object selection.
        if (m_doc->bandCount())
            selectBand(qMin(m_band + 1, m_doc->bandCount() - 1));
        break;
    case Qt::Key_PageUp:
        if (m_doc->bandCount())
            selectBand(qMax(m_band - 1, 0));
        break;
    case Qt::Key_Delete: removeSelection(); break;
    // Unhandled keys go on to QWidget and are not accepted here.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

// Finds the first free spot for an object of the given size in millimetres. It scans rows from the
// top, and each row from the left, in grid steps of at least 1 mm, within the band height and
// content width. With no room it returns the left edge below the lowest object, rounded up to a
// step: step 2.5 and bottom 11 give 12.5.
QPointF TReportDesignCanvas::freePlace(int band, QSizeF size) const
{
    // A line has no height; it still takes its row.
    const auto box = [](QRectF r) {
        r.setHeight(qMax(r.height(), 0.5));
        return r;
    };
    QList<QRectF> taken;
    double bottom = 0;
    for (int o = 0; o < m_doc->objectCount(band); ++o) {
        taken.append(box(mmRect(band, o)));
        bottom = qMax(bottom, taken.last().bottom());
    }
    const QSizeF need(size.width(), qMax(size.height(), 0.5));
    const double stepMm = qMax(m_grid, 1.0);
    const auto free = [&](QPointF at) {
        // Boxes that only touch do not overlap.
        const QRectF r = QRectF(at, need).adjusted(0.01, 0.01, -0.01, -0.01);
        return std::none_of(taken.begin(), taken.end(), [&](const QRectF &t) { return t.intersects(r); });
    };
    // The 0.001 allowance lets an object that exactly fills the height or width still fit despite
    // floating-point sums.
    for (double top = 0; top + need.height() <= bandHeight(band) + 0.001; top += stepMm) {
        for (double left = 0; left + need.width() <= m_contentWidth + 0.001; left += stepMm) {
            if (free(QPointF(left, top)))
                return QPointF(left, top);
        }
    }
    return QPointF(0, std::ceil(bottom / stepMm) * stepMm);
}

// Adds one object to the current band, at at or else at freePlace, through onChange; it does
// nothing without onChange, a document or a current band.
void TReportDesignCanvas::addObject(const QString &tag, const QString &text, std::optional<QPointF> at)
{
    if (!onChange || !m_doc || m_band < 0)
        return;
    const int band = m_band;
    QSizeF size;
    // Default sizes per tag; any other tag keeps an empty size and gets no width or height.
    if (tag == QLatin1String("text"))
        size = QSizeF(30, 4);
    else if (tag == QLatin1String("line"))
        size = QSizeF(m_contentWidth, 0);
    else if (tag == QLatin1String("frame"))
        size = QSizeF(30, 10);
    else if (tag == QLatin1String("picture"))
        size = QSizeF(20, 15);
    else if (tag == QLatin1String("barcode"))
        size = QSizeF(40, 10);
    else if (tag == QLatin1String("checkbox"))
        size = QSizeF(4, 4);
    const QPointF mm = at ? *at : freePlace(band, size);
    TReportLayoutDocument::TAttributes attrs;
    const double left = snap(mm.x()), top = snap(mm.y());
    // Left and top are written only when above 0 after snapping.
    if (left > 0)
        attrs.append({QStringLiteral("left"), ReportMillimetres(left)});
    if (top > 0)
        attrs.append({QStringLiteral("top"), ReportMillimetres(top)});
    // The width is cut to the room right of the position, but never below 5 mm.
    const double room = qMax(5.0, m_contentWidth - left);
    // A line's zero height makes its size empty, so the tag is checked here to keep its width and
    // height.
    if (!size.isEmpty() || tag == QLatin1String("line")) {
        attrs.append({QStringLiteral("width"), ReportMillimetres(qMin(size.width(), room))});
        attrs.append({QStringLiteral("height"), ReportMillimetres(size.height())});
    }
    // Pictures, barcodes and check boxes start with a placeholder value.
    if (tag == QLatin1String("picture"))
        attrs.append({QStringLiteral("source"), QStringLiteral("Company.Logo")});
    else if (tag == QLatin1String("barcode"))
        attrs.append({QStringLiteral("value"), QStringLiteral("'123456'")});
    else if (tag == QLatin1String("checkbox"))
        attrs.append({QStringLiteral("value"), QStringLiteral("1")});
    // Placed by key below the band's objects: the band grows to hold it.
    const double needed = top + size.height();
    // Only a placement without at can grow the band, for example when freePlace falls back to
    // below the objects.
    const bool grow = !at && needed > bandHeight(band);
    int added = -1;
    // added is captured by reference and read after the call, so the new object is selected only
    // when onChange has applied the edit before returning and the index is in range.
    onChange(QStringLiteral("Tambah objek"), [&](TReportLayoutDocument &doc) {
        added = doc.addObject(band, tag, attrs, text);
        if (grow)
            doc.setAttribute(band, -1, QStringLiteral("height"), ReportMillimetres(needed));
    });
    if (added >= 0 && m_doc && band < m_doc->bandCount() && added < m_doc->objectCount(band))
        select({{band, added}});
}

void TReportDesignCanvas::alignSelection(Qt::Edge edge)
{
    if (m_selection.size() < 2)
        return;
    // The first selected object is the anchor; each object keeps its size and moves until the
    // chosen edge matches the anchor's.
    const QRectF anchor = mmRect(m_selection.first().first, m_selection.first().second);
    QList<QPair<TRef, QRectF>> rects;
    for (const TRef &ref : std::as_const(m_selection)) {
        QRectF r = mmRect(ref.first, ref.second);
        switch (edge) {
        case Qt::LeftEdge: r.moveLeft(anchor.left()); break;
        case Qt::RightEdge: r.moveRight(anchor.right()); break;
        case Qt::TopEdge: r.moveTop(anchor.top()); break;
        case Qt::BottomEdge: r.moveBottom(anchor.bottom()); break;
        }
        rects.append({ref, r});
    }
    commitRects(QStringLiteral("Rata"), rects);
}

void TReportDesignCanvas::removeSelection()
{
    if (!onChange || m_selection.isEmpty())
        return;
    QList<TRef> refs = m_selection;
    // Sorted from the highest band and index down, so removing one object does not shift the
    // indices of those still to be removed.
    std::sort(refs.begin(), refs.end(), [](const TRef &a, const TRef &b) { return a > b; });
    // The current band becomes the highest band in the selection.
    const int band = refs.first().first;
    m_selection.clear();
    m_band = band;
    onChange(QStringLiteral("Hapus objek"), [refs](TReportLayoutDocument &doc) {
        for (const TRef &r : refs)
            doc.removeObject(r.first, r.second);
    });
    emit selectionChanged();
}

void TReportDesignCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    // Any text drag is accepted on entry; dragMoveEvent then limits it to points over a band.
    if (m_doc && e->mimeData()->hasText())
        e->acceptProposedAction();
}

void TReportDesignCanvas::dragMoveEvent(QDragMoveEvent *e)
{
    if (m_doc && e->mimeData()->hasText() && bandAt(e->position()) >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TReportDesignCanvas::dropEvent(QDropEvent *e)
{
    const int band = m_doc ? bandAt(e->position()) : -1;
    if (band < 0 || !e->mimeData()->hasText())
        return;
    m_band = band;
    // The drop point becomes the new text's top-left in millimetres, clamped into the band body,
    // and the dragged text becomes its content; addObject snaps the position.
    const QPointF mm = toMm(band, e->position());
    addObject(QStringLiteral("text"), e->mimeData()->text(), QPointF(qMax(0.0, mm.x()), qMax(0.0, mm.y())));
    e->acceptProposedAction();
    setFocus(Qt::OtherFocusReason);
}
