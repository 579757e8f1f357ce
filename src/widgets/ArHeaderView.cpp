/*
 * Draws a horizontal table header whose titles can take two rows. A title with a bar puts the text
 * before it in a group cell spanning the neighbouring shown columns of that group, the rest under
 * it; a title with a newline, or any title while wrapping is on, splits into two lines. twoRows
 * decides the height from all shown captions, titleWidth gives each section's width by the same
 * rules, and paintSection draws the group piece and the column's own lines, cut to the label.
 * Clicks on a group cell neither sort nor select.
 */
#include "ArHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace {

constexpr QChar Bar = u'|';

// Two lines split at the space that makes the wider of them narrowest.
QStringList wrapped(const QString &text, const QFontMetrics &metrics)
{
    // The text as one line stays unless a split makes the wider line strictly narrower; on a tie
    // the earlier split is kept. "Unit Sales Price" tries "Unit"/"Sales Price" and "Unit
    // Sales"/"Price" and keeps whichever has the narrower wider line.
    QStringList best{text};
    int bestWidth = metrics.horizontalAdvance(text);
    // at > 0 skips a space at the very start; text without a space stays one line.
    for (qsizetype at = text.indexOf(u' '); at > 0; at = text.indexOf(u' ', at + 1)) {
        const QString first = text.left(at).trimmed(), second = text.mid(at + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int width = qMax(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (width < bestWidth) {
            best = {first, second};
            bestWidth = width;
        }
    }
    return best;
}

int widest(const QStringList &lines, const QFontMetrics &metrics)
{
    // An empty list is 0 wide.
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return width;
}

} // namespace

TArHeaderView::TArHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

TArHeaderView *TArHeaderView::install(QTableView *view)
{
    QHeaderView *old = view->horizontalHeader();
    // A table that already has this header keeps it.
    if (auto *done = qobject_cast<TArHeaderView *>(old))
        return done;
    auto *header = new TArHeaderView(view);
    header->setFont(old->font());
    header->setSectionsClickable(old->sectionsClickable());
    header->setSectionsMovable(old->sectionsMovable());
    header->setHighlightSections(old->highlightSections());
    header->setStretchLastSection(old->stretchLastSection());
    header->setDefaultAlignment(old->defaultAlignment());
    header->setMinimumSectionSize(old->minimumSectionSize());
    header->setDefaultSectionSize(old->defaultSectionSize());
    header->setVisible(!old->isHidden());
    struct Section
    {
        int size;
        bool hidden;
        ResizeMode mode;
    };
    // Sizes, hidden states and resize modes are read before the swap, while the old header still
    // reports them, and are put back only for sections both headers have.
    QList<Section> sections;
    for (int c = 0; c < old->count(); ++c)
        sections.append({old->sectionSize(c), old->isSectionHidden(c), old->sectionResizeMode(c)});
    view->setHorizontalHeader(header);
    for (int c = 0; c < sections.size() && c < header->count(); ++c) {
        header->setSectionResizeMode(c, sections[c].mode);
        header->resizeSection(c, sections[c].size);
        header->setSectionHidden(c, sections[c].hidden);
    }
    return header;
}

QString TArHeaderView::caption(int logical) const
{
    // Without a model every caption is empty.
    return model() ? model()->headerData(logical, orientation(), Qt::DisplayRole).toString() : QString();
}

QString TArHeaderView::groupOf(const QString &caption)
{
    const qsizetype bar = caption.indexOf(Bar);
    // "Price|Buy" gives "Price"; a caption starting with the bar gives an empty group and counts
    // as ungrouped for spans and group cells.
    return bar < 0 ? QString() : caption.left(bar);
}

bool TArHeaderView::hasGroups() const
{
    for (int c = 0; c < count(); ++c) {
        // Hidden sections never count.
        if (!isSectionHidden(c) && caption(c).contains(Bar))
            return true;
    }
    return false;
}

bool TArHeaderView::twoRows() const
{
    if (m_wrap)
        return true;
    for (int c = 0; c < count(); ++c) {
        if (isSectionHidden(c))
            continue;
        const QString text = caption(c);
        // Any shown bar or newline makes two rows, even a bar with an empty group.
        if (text.contains(Bar) || text.contains(u'\n'))
            return true;
    }
    return false;
}

void TArHeaderView::setWrapTitles(bool wrap)
{
    if (m_wrap == wrap)
        return;
    const bool before = twoRows();
    m_wrap = wrap;
    // The height is recomputed only when the number of rows changes; the repaint always happens.
    if (twoRows() != before) {
        updateGeometry();
        Q_EMIT geometriesChanged();
    }
    viewport()->update();
}

std::pair<int, int> TArHeaderView::groupSpan(int logical) const
{
    const QString group = groupOf(caption(logical));
    int first = logical, last = logical;
    if (group.isEmpty())
        return {first, last};
    // Membership is tested by visual position, as the sections are ordered on screen.
    const auto member = [&](int visual) {
        const int c = logicalIndex(visual);
        return c >= 0 && groupOf(caption(c)) == group;
    };
    // Hidden sections are passed over without ending the span; the first shown non-member ends it.
    // first and last are logical indexes of the outermost shown members.
    for (int v = visualIndex(logical) - 1; v >= 0; --v) {
        if (isSectionHidden(logicalIndex(v)))
            continue;
        if (!member(v))
            break;
        first = logicalIndex(v);
    }
    for (int v = visualIndex(logical) + 1; v < count(); ++v) {
        if (isSectionHidden(logicalIndex(v)))
            continue;
        if (!member(v))
            break;
        last = logicalIndex(v);
    }
    return {first, last};
}

int TArHeaderView::rowHeight() const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    // The sample text gives the style's height for one line.
    option.text = QStringLiteral("Ag");
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).height();
}

QSize TArHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (twoRows())
        size.setHeight(qMax(2 * rowHeight(), fontMetrics().lineSpacing() * 2 + 6));
    return size;
}

QSize TArHeaderView::sectionSizeFromContents(int logical) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logical);
    // Content sizing gets the same width the painted title needs, wrapped whenever the header has
    // two rows.
    size.setWidth(titleWidth(logical, twoRows()));
    return size;
}

QRect TArHeaderView::labelRect(const QRect &cell, bool sorted) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    QRect label = cell.adjusted(margin, 0, -margin, 0);
    // A sorted column also gives up the arrow's width and one more margin on the right.
    if (sorted)
        label.setRight(label.right() - style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) - margin);
    return label;
}

int TArHeaderView::titleWidth(int logical, bool wrapped) const
{
    const QFontMetrics metrics(font());
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logical;
    const int arrow = sorted ? style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) + margin : 0;
    const QString text = caption(logical);
    const QString group = groupOf(text);
    if (group.isEmpty()) {
        // A newline splits the title where it stands; otherwise a wrapped title takes its best
        // two-line split.
        const QStringList lines = text.contains(u'\n') ? text.split(u'\n')
                                  : wrapped            ? ::wrapped(text, metrics)
                                                       : QStringList{text};
        return widest(lines, metrics) + 2 * margin + arrow;
    }
    // The group's text is shared out evenly among its shown members.
    const auto [first, last] = groupSpan(logical);
    // Hidden sections inside the span are not counted as members.
    int members = 0;
    for (int v = visualIndex(first); v <= visualIndex(last); ++v)
        members += isSectionHidden(logicalIndex(v)) ? 0 : 1;
    const int top = metrics.horizontalAdvance(group) + 2 * margin;
    const int own = metrics.horizontalAdvance(text.mid(group.size() + 1)) + 2 * margin + arrow;
    // The group text is divided rounding up: a group 128 pixels wide with margins over three
    // members asks (128 + 2) / 3 = 43 of each, unless the column's own text needs more.
    return qMax(own, (top + members - 1) / qMax(1, members));
}

QStringList TArHeaderView::linesFor(const QString &text, int width) const
{
    if (text.contains(u'\n'))
        return text.split(u'\n');
    const QFontMetrics metrics(font());
    // Wrapping happens only in a two-row header and only when the text is wider than the label.
    if (!twoRows() || metrics.horizontalAdvance(text) <= width)
        return {text};
    return ::wrapped(text, metrics);
}

QStringList TArHeaderView::elided(const QStringList &lines, int width) const
{
    const QFontMetrics metrics(font());
    QStringList shown;
    // elidedText can cut a line exactly as wide as the label.
    for (const QString &line : lines)
        shown.append(metrics.horizontalAdvance(line) <= width ? line
                                                             : metrics.elidedText(line, Qt::ElideRight, qMax(0, width)));
    return shown;
}

QRect TArHeaderView::groupRect(int logical) const
{
    if (!twoRows() || groupOf(caption(logical)).isEmpty())
        return {};
    const auto [first, last] = groupSpan(logical);
    const int left = sectionViewportPosition(first);
    // The group cell is the top half of the header across the whole span, in viewport coordinates.
    return QRect(left, 0, sectionViewportPosition(last) + sectionSize(last) - left, height() / 2);
}

QString TArHeaderView::paintedGroupTitle(int logical) const
{
    const QRect cell = groupRect(logical);
    if (cell.isEmpty())
        return {};
    return elided({groupOf(caption(logical))}, labelRect(cell, false).width()).constFirst();
}

QStringList TArHeaderView::paintedLines(int logical) const
{
    const QString text = caption(logical);
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logical;
    // The label width is the section less its margins and, when sorted, the arrow.
    const int width = labelRect(QRect(0, 0, sectionSize(logical), height()), sorted).width();
    const QString group = twoRows() ? groupOf(text) : QString();
    // In a one-row header the whole caption is shown, bar included; in two rows a grouped column
    // shows only the text after the bar.
    return elided(group.isEmpty() ? linesFor(text, width) : QStringList{text.mid(group.size() + 1)}, width);
}

void TArHeaderView::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOptionForIndex(&option, logical);
    // The style draws only the frame; the text is drawn below with drawItemText.
    option.text.clear();
    const QPalette::ColorRole role = QPalette::ButtonText;

    QRect cell = rect;
    const QRect top = groupRect(logical);
    if (!top.isEmpty()) {
        // This column's piece of the group's cell: one cell across its members.
        QStyleOptionHeader group = option;
        // The group cell is moved from viewport to painting coordinates; each member paints its
        // own clipped piece, so the pieces look like one cell.
        group.rect = top.translated(rect.x() - sectionViewportPosition(logical), rect.y());
        group.sortIndicator = QStyleOptionHeader::None;
        group.position = QStyleOptionHeader::OnlyOneSection;
        painter->save();
        painter->setClipRect(rect.intersected(group.rect));
        style()->drawControl(QStyle::CE_HeaderSection, &group, painter, this);
        style()->drawItemText(painter, labelRect(group.rect, false), Qt::AlignCenter, palette(), isEnabled(),
                              paintedGroupTitle(logical), role);
        painter->restore();
        // Below a group cell the column's own cell is the lower half.
        cell.setTop(rect.y() + top.height());
    }
    option.rect = cell;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const bool sorted = option.sortIndicator != QStyleOptionHeader::None;
    if (sorted) {
        const int mark = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        QStyleOptionHeader arrow = option;
        // The arrow sits at the right of the cell, centred vertically.
        arrow.rect = QRect(cell.right() - margin - mark, cell.center().y() - mark / 2, mark, mark);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
    }
    // The horizontal alignment is the section's own; vertically the text is always centred.
    const Qt::Alignment align = (option.textAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    style()->drawItemText(painter, labelRect(cell, sorted), int(align), palette(), isEnabled(),
                          paintedLines(logical).join(u'\n'), role);
}

bool TArHeaderView::inGroupCell(const QPoint &pos) const
{
    // Only the top half can hold a group cell.
    if (pos.y() >= height() / 2)
        return false;
    const int logical = logicalIndexAt(pos);
    if (logical < 0 || groupRect(logical).isEmpty())
        return false;
    // The edges between columns still resize them.
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    // Within the grip margin of either edge the press still resizes the column.
    return pos.x() > left + grip && pos.x() < left + sectionSize(logical) - grip;
}

void TArHeaderView::mousePressEvent(QMouseEvent *event)
{
    // A group's cell is no column's title: clicking it does not sort.
    m_swallow = inGroupCell(event->position().toPoint());
    if (!m_swallow)
        QHeaderView::mousePressEvent(event);
}

void TArHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_swallow) {
        m_swallow = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void TArHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on a group cell is ignored as well.
    if (inGroupCell(event->position().toPoint()))
        return;
    QHeaderView::mouseDoubleClickEvent(event);
}
