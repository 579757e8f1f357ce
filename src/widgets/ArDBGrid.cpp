/*
 * Shows a dataset in a table through TArDatasetModel, keeping the view's current row and the
 * dataset's record number in step in both directions, with m_syncing stopping each side from
 * echoing the other. Model signals feed two lines of work, both deferred by zero-delay timers and
 * merged while pending: measured value widths (fillWidth, measureRows) go into applyFit, which
 * sizes the header sections to the viewport; footer values (counts, sums, fixed texts) go into
 * updateFooter, which writes panels that TGridFooter paints under their columns. m_fitting marks
 * resizes made by the fit itself so that they are not stored as user-dragged widths. Check-box
 * columns are drawn by a delegate and toggled by Space or a click. A wheel helper lets marked item
 * views move their current row with the mouse wheel.
 */
#include "ArDBGrid.h"

#include "ArControls.h"
#include "ArDataset.h"
#include "ArDatasetModel.h"
#include "ArDecimal.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "ArHeaderView.h"
#include "ArQuery.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

// ---- footer -----------------------------------------------------------------

class TGridFooter : public QWidget
{
public:
    // One footer cell: its text, how it is aligned, and whether it is drawn with a lowered frame.
    struct Panel
    {
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool bevel = false;
    };

    explicit TGridFooter(TArDBGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
        setObjectName(QStringLiteral("footer"));
        setAutoFillBackground(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // One text line plus 8 pixels; with the fixed vertical policy the footer always keeps this
    // height, and the width is only nominal.
    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Panels past the header's section count are kept but never painted.
    QList<Panel> panels;   // by the grid's logical column
    // When not empty it replaces every panel and is drawn across the whole footer.
    QString simpleText;

protected:
    // Each panel is drawn under its header section, so it moves with horizontal scrolling, moved
    // columns and resized sections. Hidden columns are skipped.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!simpleText.isEmpty()) {
            p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, simpleText);
            return;
        }
        if (!m_grid)
            return;
        const QHeaderView *header = m_grid->horizontalHeader();
        // The viewport's left edge in footer coordinates. If it lies 2 px right of the footer's
        // edge and a section sits at viewport position -50 after scrolling, that cell starts at x
        // = -48.
        const int origin = mapFromGlobal(m_grid->viewport()->mapToGlobal(QPoint(0, 0))).x();
        for (int column = 0; column < panels.size() && column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const Panel &panel = panels[column];
            const QRect cell(origin + header->sectionViewportPosition(column), 0, header->sectionSize(column),
                             height());
            if (panel.bevel) {
                // Lowered: dark above and left, light below and right.
                p.setPen(palette().color(QPalette::Dark));
                p.drawLine(cell.topLeft(), cell.topRight());
                p.drawLine(cell.topLeft(), cell.bottomLeft());
                p.setPen(palette().color(QPalette::Light));
                p.drawLine(cell.bottomLeft(), cell.bottomRight());
                p.drawLine(cell.topRight(), cell.bottomRight());
                p.setPen(palette().color(QPalette::WindowText));
            }
            p.drawText(cell.adjusted(4, 0, -4, 0), int(panel.alignment), panel.text);
        }
    }

private:
    // Becomes null once the grid is destroyed, and painting then draws only the simple text.
    QPointer<TArDBGrid> m_grid;
};

// ---- check boxes ------------------------------------------------------------

namespace {

// Paints the cells of the grid's check-box fields. Other cells get the standard delegate painting.
class TCheckBoxDelegate : public QStyledItemDelegate
{
public:
    explicit TCheckBoxDelegate(TArDBGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString field = m_grid->fieldOfColumn(index.column());
        const QStringList &fields = m_grid->checkBoxFields();
        if (!field.isEmpty() && fields.contains(field, Qt::CaseInsensitive)) {
            // One flag for each check-box field, in the same order; only the entry for this
            // column's field can be true.
            QList<bool> flags;
            for (const QString &f : fields)
                flags.append(f.compare(field, Qt::CaseInsensitive) == 0 && m_grid->checkFlag(index.row(), field));
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // Selection still shows behind the box.
            m_grid->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, m_grid);
            // Whether the cell's raw value is null is passed along as well.
            DrawCheckBoxCell(painter, opt, m_grid, fields, flags, field, index.data(Qt::EditRole).isNull());
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TArDBGrid *m_grid;
};

// A null value is false. A string is judged by its decimal value through TDecimal rather than by
// QVariant's string rule. Any other type uses QVariant::toBool.
bool truthy(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString)
        return !TDecimal::fromVariant(value).isZero();
    return value.toBool();
}

} // namespace

// ---- grid -------------------------------------------------------------------

TArDBGrid::TArDBGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new TArDatasetModel(nullptr, this))
    , m_footer(new TGridFooter(this))
{
    // Stays hidden until setFooterVisible(true).
    m_footer->hide();
    setModel(m_model);
    setItemDelegate(new TCheckBoxDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view opens no cell editors; check cells change through toggleCheck, which writes to the
    // model directly.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves focus to the next widget instead of to the next cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setShowGrid(true);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of at least 17 px, or the font's height plus 4 when that is larger.
    // fillWidth uses this height to count the rows on view.
    rows->setDefaultSectionSize(qMax(17, fontMetrics().height() + 4));

    // titleHeader() static-casts the horizontal header, so it must remain a TArHeaderView.
    setHorizontalHeader(new TArHeaderView(this));
    QHeaderView *titles = horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(true);
    titles->setHighlightSections(false);
    // The fit fills the width itself; a stretched last column would cut it.
    titles->setStretchLastSection(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(titles, &QHeaderView::sectionClicked, this, &TArDBGrid::onTitleClicked);
    const auto repaintFooter = [this] { m_footer->update(); };
    connect(titles, &QHeaderView::sectionResized, m_footer, repaintFooter);
    connect(titles, &QHeaderView::sectionResized, this, [this](int column, int old, int size) {
        // A width the user drags stays through refreshes and resizing.
        const QString field = fieldOfColumn(column).toLower();
        // m_fitting excludes the fit's own resizes. A column with no field is never remembered.
        if (m_fitting || field.isEmpty())
            return;
        // A resize made while a mouse button is held is taken as a drag, and its width is stored
        // under the lower-cased field name.
        if (QApplication::mouseButtons() != Qt::NoButton)
            m_userWidths.insert(field, size);
        else if (old == 0 || size == 0)
            scheduleSpread();   // a column shown or hidden: the others make room
    });
    connect(titles, &QHeaderView::sectionMoved, m_footer, repaintFooter);
    connect(titles, &QHeaderView::geometriesChanged, m_footer, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TArDBGrid::onReset);
    // Footer sums follow every change of rows or values, merged into one recount per event-loop
    // pass.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TArDBGrid::scheduleFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TArDBGrid::scheduleFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TArDBGrid::scheduleFooter);
    // Measuring only widens columns. Removed rows leave the widths as they are until the next
    // fillWidth.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsChanged(first, last); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) { rowsChanged(from.row(), to.row()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The dataset is moved only when the view's row differs from its record number and
                // the change did not come from onCurrentRow.
                if (m_syncing || !current.isValid() || !dataset() || dataset()->recNo() == current.row())
                    return;
                // Posting the edit again would say its refusal twice.
                if (!m_model->postRefused())
                    RunGuarded(this, [&] { dataset()->setRecNo(current.row()); });
                // A refused move (the pending edit could not be posted) stays put.
                onCurrentRow(dataset()->recNo());
            });
    m_model->setDisplayFunction(&FormatFieldText);
}

TArDBGrid::~TArDBGrid() = default;

// Drops every connection from the previous dataset to this grid. onReset then redoes the sort
// indicator, the widths, the current row and the footer for the new dataset, or for none when it
// is null.
void TArDBGrid::setDataset(TArDataset *dataset)
{
    if (TArDataset *old = this->dataset())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataset(dataset);
    if (dataset)
        connect(dataset, &TArDataset::currentChanged, this, &TArDBGrid::onCurrentRow);
    onReset();
}

TArDataset *TArDBGrid::dataset() const
{
    return m_model->dataset();
}

void TArDBGrid::setColumns(const QStringList &fields)
{
    m_model->setColumns(fields);
}

QString TArDBGrid::fieldOfColumn(int column) const
{
    const int field = m_model->fieldOfColumn(column);
    // An empty name means the column maps to no field or that no dataset is set.
    return field >= 0 && dataset() ? dataset()->field(field).Name : QString();
}

int TArDBGrid::columnOfField(const QString &field) const
{
    return m_model->columnOfField(field);
}

// The predicate keeps its own copy of the list and looks up each column's field when it is called,
// so the match follows later changes to the columns.
void TArDBGrid::setTypedFields(const QStringList &fields)
{
    TGridTyping::install(this)->setTypedColumns(
        [this, fields](int column) { return fields.contains(fieldOfColumn(column), Qt::CaseInsensitive); });
}

// A given CheckFlag takes the place of the dataset's values when deciding whether a box shows
// checked; an empty one falls back to the values.
void TArDBGrid::setCheckBoxFields(const QStringList &fields, CheckFlag flag)
{
    m_checkFields = fields;
    m_checkFlag = std::move(flag);
    viewport()->update();
}

bool TArDBGrid::checkFlag(int row, const QString &field) const
{
    if (m_checkFlag)
        return m_checkFlag(row, field);
    const TArDataset *ds = dataset();
    const int f = ds ? ds->fieldIndex(field) : -1;
    // Rows outside the dataset and unknown fields read as unchecked.
    return f >= 0 && row >= 0 && row < ds->recordCount() && truthy(ds->value(row, f));
}

// The fit is redone at once with the widths already measured; key columns are exempt from the cap
// on long texts.
void TArDBGrid::setKeyColumns(const QStringList &fields)
{
    m_keyFields = fields;
    applyFit();
}

// Moves right in visual order, skipping hidden columns. After the last shown column it wraps to
// the first shown column of the next row. On the last cell of the last row it stays put.
void TArDBGrid::moveToNextColumn()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView *titles = horizontalHeader();
    const auto shownFrom = [&](int visual) {
        for (; visual < titles->count(); ++visual) {
            if (!titles->isSectionHidden(titles->logicalIndex(visual)))
                return titles->logicalIndex(visual);
        }
        return -1;
    };
    int row = current.row();
    int column = shownFrom(titles->visualIndex(current.column()) + 1);
    if (column < 0 && row + 1 < m_model->rowCount()) {
        ++row;
        column = shownFrom(0);
    }
    if (column >= 0)
        setCurrentIndex(m_model->index(row, column));
}

void TArDBGrid::onReset()
{
    TArDataset *ds = dataset();
    if (ds) {
        const QStringList &sorted = ds->sortFields();
        // The indicator is shown only when the dataset is sorted by exactly one field and that
        // field has a column.
        const int column = sorted.size() == 1 ? columnOfField(sorted.first()) : -1;
        horizontalHeader()->setSortIndicatorShown(column >= 0);
        if (column >= 0)
            horizontalHeader()->setSortIndicator(column, ds->sortOrder());
    }
    // New rows: the widths follow them, now and again once the window has
    // set the fields' formats and hidden columns for them.
    fillWidth();
    scheduleFit();
    if (ds)
        onCurrentRow(ds->recNo());
    scheduleFooter();
}

// Selects a whole row and keeps the current column, clamped to the last one. For example, column 5
// with 3 columns becomes 2. A row out of range leaves the selection alone.
void TArDBGrid::onCurrentRow(int row)
{
    if (m_syncing)
        return;
    // Set for the duration of the call, so the currentRowChanged handler does not write the row
    // back to the dataset.
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = qMax(0, currentIndex().column());
        const QModelIndex index = m_model->index(row, qMin(column, m_model->columnCount() - 1));
        if (index.isValid() && index != currentIndex())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_syncing = false;
}

void TArDBGrid::onTitleClicked(int column)
{
    // titleClicked is emitted for every click; sorting follows only when m_sortOnTitle is set and
    // the column has a field.
    Q_EMIT titleClicked(column);
    const QString field = fieldOfColumn(column);
    if (!m_sortOnTitle || field.isEmpty() || !dataset())
        return;
    RunGuarded(this, [&] { SortDataset(dataset(), field); });
}

namespace {

// Rows measured besides those on view: enough to meet the long texts of a
// large list, few enough to refresh it at every keystroke.
constexpr int SampleRows = 200;

} // namespace

// Valid only because the constructor installs a TArHeaderView.
TArHeaderView *TArDBGrid::titleHeader() const
{
    return static_cast<TArHeaderView *>(horizontalHeader());
}

// Width the grid needs to show every shown column at its fitted width with titles on two rows. It
// adds the frame on both sides, a visible vertical header and room for a vertical scroll bar.
int TArDBGrid::fitWidth() const
{
    const QHeaderView *titles = horizontalHeader();
    const int floor = titles->minimumSectionSize();
    // The cap on long texts is 12 average characters; with 7 px characters that is 84 px.
    const int cap = fontMetrics().averageCharWidth() * 12;
    int width = 2 * frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0)
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int c = 0; c < titles->count(); ++c) {
        if (titles->isSectionHidden(c))
            continue;
        // As the fit takes them: long texts capped unless the column is a key.
        const int values = qMax(floor, c < m_valueWidths.size() ? m_valueWidths[c] : checkBoxWidth(c));
        width += qMax(titleHeader()->titleWidth(c, true), isKeyColumn(c) ? values : qMin(values, cap));
    }
    return width;
}

// Indicator width plus the focus margins on both sides and 4 px. With a 2 px margin and a 13 px
// indicator: 13 + 2*(2+1) + 4 = 23. Columns that are not check boxes give 0.
int TArDBGrid::checkBoxWidth(int column) const
{
    if (!m_checkFields.contains(fieldOfColumn(column), Qt::CaseInsensitive))
        return 0;
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + margin;
}

bool TArDBGrid::isKeyColumn(int column) const
{
    const TArDataset *ds = dataset();
    const int f = ds ? m_model->fieldOfColumn(column) : -1;
    if (f < 0)
        return false;
    const TArField &field = ds->field(f);
    // Fields that are not text, blob or unknown, plus listed key fields and check-box fields,
    // always keep their values whole.
    return (field.Kind != fkString && field.Kind != fkBlob && field.Kind != fkUnknown)
        || m_keyFields.contains(field.Name, Qt::CaseInsensitive)
        || m_checkFields.contains(field.Name, Qt::CaseInsensitive);
}

// Starts each column from its footer text (plus 8 px) or its check-box width, then measures only a
// sample of rows. Clearing m_fitPending turns any queued scheduleFit timer into a no-op.
void TArDBGrid::fillWidth()
{
    m_fitPending = false;
    const int columns = m_model->columnCount();
    const QFontMetrics footer(m_footer->font());
    m_valueWidths.clear();
    for (int c = 0; c < columns; ++c)
        m_valueWidths.append(qMax(checkBoxWidth(c), footer.horizontalAdvance(footerText(c)) + 8));
    const int rows = m_model->rowCount();
    if (rows > 0) {
        // The rows on view, then a spread of the others.
        const int top = qMax(0, rowAt(0));
        // Rows that fit in the viewport, plus one for a part-shown row at the bottom.
        const int shown = viewport()->height() / qMax(1, verticalHeader()->defaultSectionSize()) + 1;
        measureRows(top, qMin(rows - 1, top + shown));
        // With 1000 rows the step is 5: rows 0, 5, … 995 are measured, then row 999. With 150 rows
        // every row is measured.
        const int step = qMax(1, rows / SampleRows);
        for (int row = 0; row < rows; row += step)
            measureRows(row, row);
        measureRows(rows - 1, rows - 1);
    }
    applyFit();
}

void TArDBGrid::rowsChanged(int first, int last)
{
    // A change of every row (a new display format) is measured as a refill;
    // lines added or typed one by one widen their columns when the typing pauses.
    if (last - first > SampleRows)
        scheduleFit();
    else if (measureRows(first, last))
        scheduleSpread();
}

// Returns whether any column got wider. It does nothing when the widths are out of step with the
// columns, which happens before the first fill and after the columns change; the pending refill
// covers that case.
bool TArDBGrid::measureRows(int first, int last)
{
    if (m_valueWidths.size() != m_model->columnCount() || first < 0)
        return false;
    bool wider = false;
    const int rows = m_model->rowCount();
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    const QFontMetrics metrics = fontMetrics();
    for (int c = 0; c < m_valueWidths.size(); ++c) {
        // A check box is as wide in every row: measured once, by fillWidth.
        if (m_checkFields.contains(fieldOfColumn(c), Qt::CaseInsensitive))
            continue;
        for (int row = first; row <= last && row < rows; ++row) {
            // The margin matches checkBoxWidth's focus margins, so text is not cut by the focus
            // frame.
            const int w = metrics.horizontalAdvance(m_model->index(row, c).data(Qt::DisplayRole).toString()) + margin;
            if (w > m_valueWidths[c]) {
                m_valueWidths[c] = w;
                wider = true;
            }
        }
    }
    return wider;
}

// Any number of calls in one event-loop pass lead to a single applyFit.
void TArDBGrid::scheduleSpread()
{
    if (m_spreadPending)
        return;
    m_spreadPending = true;
    QTimer::singleShot(0, this, [this] {
        m_spreadPending = false;
        applyFit();
    });
}

void TArDBGrid::scheduleFit()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        // Skipped when fillWidth has already run directly since the timer was queued.
        if (m_fitPending)
            fillWidth();
    });
}

// Sets the widths of the fitted columns from what the viewport can hold. When every natural width
// fits, the naturals are scaled up to fill the room. When the titled widths fit, each column is
// placed between its natural and titled width. When the least widths fit, every title loses the
// same number of pixels. Otherwise each column gets its least width and the grid scrolls sideways.
void TArDBGrid::applyFit()
{
    QHeaderView *titles = horizontalHeader();
    const int count = int(m_valueWidths.size());
    // Widths measured for another set of columns are stale, so nothing is resized until fillWidth
    // runs again.
    if (count == 0 || count != m_model->columnCount())
        return;
    // Each column fitted has three widths: its natural one (title and values
    // whole), the least with its title whole (long texts capped), and the
    // least at all (key columns' values whole, titles may be cut).
    struct Column
    {
        int index, natural, titled, least, wrapped;
    };
    QList<Column> fitted;
    int room = viewport()->width();
    const int floor = titles->minimumSectionSize();
    const int cap = fontMetrics().averageCharWidth() * 12;
    for (int visual = 0; visual < count; ++visual) {
        const int c = titles->logicalIndex(visual);
        if (c < 0 || titles->isSectionHidden(c))
            continue;
        // Dragged widths and columns a window sizes itself keep theirs.
        const auto user = m_userWidths.constFind(fieldOfColumn(c).toLower());
        // These widths are taken out of the room before the others share what is left.
        if (user != m_userWidths.cend() || titles->sectionResizeMode(c) != QHeaderView::Interactive) {
            room -= user != m_userWidths.cend() ? user.value() : titles->sectionSize(c);
            continue;
        }
        // Titles whole on one line, or on two rows at their narrowest.
        const int title = titleHeader()->titleWidth(c, false), values = qMax(floor, m_valueWidths[c]);
        const int natural = qMax(title, values);
        const bool key = isKeyColumn(c);
        // With a 30 px floor and an 84 px cap, a text column with 200 px values and a 120 px title
        // gets natural 200, titled 120 and least 84. As a key column all three would be 200.
        const int least = key ? values : qMin(values, qMax(floor, cap));
        const int titled = key ? values : qMin(values, cap);
        fitted.append({c, natural, qMax(title, titled), least,
                       qMax(titleHeader()->titleWidth(c, true), titled)});
    }
    // Fixed and dragged widths may already exceed the viewport; the room never goes below zero.
    room = qMax(0, room);
    qint64 natural = 0, titled = 0, least = 0, wrapped = 0;
    for (const Column &col : std::as_const(fitted)) {
        natural += col.natural;
        titled += col.titled;
        least += col.least;
        wrapped += col.wrapped;
    }
    // A second title row when the titles do not fit on one; a grid with
    // grouped titles has it anyway.
    const bool wrap = titleHeader()->hasGroups() || (titled > room && wrapped < titled);
    titleHeader()->setWrapTitles(wrap && !titleHeader()->hasGroups());
    if (wrap) {
        titled = wrapped;
        for (Column &col : fitted)
            col.titled = col.wrapped;
    }
    // Long texts narrow in proportion to what they give up; titles are cut
    // by the same pixels each, as few as the room needs.
    const auto between = [](int wide, int narrow, qint64 wideSum, qint64 narrowSum, qint64 room) {
        return wide - double(wide - narrow) * double(wideSum - room) / double(qMax<qint64>(1, wideSum - narrowSum));
    };
    int cut = 0;
    // Binary search for the smallest even cut t with sum(max(least, titled - t)) <= room. The sum
    // only falls as t grows, and at the largest gap it equals least, which fits. For titled
    // 120/100, least 84/60 and room 180, the cut is 20, giving 100 + 80.
    if (titled > room && least <= room) {
        const auto sumAt = [&](int t) {
            qint64 sum = 0;
            for (const Column &col : std::as_const(fitted))
                sum += qMax(col.least, col.titled - t);
            return sum;
        };
        int low = 0, high = 0;
        for (const Column &col : std::as_const(fitted))
            high = qMax(high, col.titled - col.least);
        while (low < high) {
            const int t = (low + high) / 2;
            if (sumAt(t) <= room)
                high = t;
            else
                low = t + 1;
        }
        cut = low;
    }
    // Stops the sectionResized handler from storing these resizes as dragged widths.
    m_fitting = true;
    for (auto user = m_userWidths.cbegin(); user != m_userWidths.cend(); ++user) {
        const int c = columnOfField(user.key());
        // Dragged widths are applied again because the model or the header may have reset them.
        if (c >= 0 && titles->sectionSize(c) != user.value() && !titles->isSectionHidden(c))
            titles->resizeSection(c, user.value());
    }
    // Rounded down as running sums: the widths add up to the room and none
    // falls below its share.
    double exact = 0;
    int used = 0;
    for (const Column &col : std::as_const(fitted)) {
        if (natural <= room)
            exact += double(col.natural) * room / double(qMax<qint64>(1, natural));
        else if (titled <= room)
            exact += between(col.natural, col.titled, natural, titled, room);
        else if (least <= room)
            exact += qMax(col.least, col.titled - cut);
        else
            exact += col.least;   // wider than the grid whatever happens: it scrolls sideways
        const bool last = &col == &fitted.last();
        // The last column takes what rounding or cutting left over.
        const int w = last && least <= room ? qMax(col.least, room - used)
                                             : qMax(floor, int(std::floor(exact + 1e-6)) - used);
        titles->resizeSection(col.index, w);
        used += w;
    }
    m_fitting = false;
}

void TArDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The footer is repainted because its panels follow the header's sections.
    applyFit();
    m_footer->update();
}

bool TArDBGrid::viewportEvent(QEvent *event)
{
    const bool done = QTableView::viewportEvent(event);
    // A vertical scroll bar coming or going changes the room too.
    if (event->type() == QEvent::Resize)
        applyFit();
    return done;
}

// ---- footer -------------------------------------------------------------------

bool TArDBGrid::footerVisible() const
{
    return !m_footer->isHidden();
}

void TArDBGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

QWidget *TArDBGrid::footer() const
{
    return m_footer;
}

// Replaces any earlier value for the same field, matched case-insensitively. fvNone only removes
// it. The footer is recomputed at once.
void TArDBGrid::setFooterValue(const QString &field, NFooterValue kind, const QString &text, Qt::Alignment alignment)
{
    for (qsizetype i = 0; i < m_footerValues.size(); ++i) {
        if (m_footerValues[i].field.compare(field, Qt::CaseInsensitive) == 0)
            m_footerValues.removeAt(i--);
    }
    if (kind != fvNone)
        m_footerValues.append({field, kind, text, alignment, {}});
    updateFooter();
}

// Sums another field's values into this field's column, formatted as this field. It relies on
// setFooterValue having appended the entry last.
void TArDBGrid::setFooterSumOf(const QString &field, const QString &summed)
{
    setFooterValue(field, fvSum);
    m_footerValues.last().summed = summed;
    updateFooter();
}

// Grows the panel list as needed; panels set here always draw with the lowered frame.
void TArDBGrid::setFooterText(int column, const QString &text, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    if (m_footer->panels.size() <= column)
        m_footer->panels.resize(column + 1);
    m_footer->panels[column] = {text, alignment, true};
    m_footer->update();
}

QString TArDBGrid::footerText(int column) const
{
    return column >= 0 && column < m_footer->panels.size() ? m_footer->panels[column].text : QString();
}

// Non-empty text hides every panel until it is cleared.
void TArDBGrid::setFooterSimpleText(const QString &text)
{
    m_footer->simpleText = text;
    m_footer->update();
}

QString TArDBGrid::footerSimpleText() const
{
    return m_footer->simpleText;
}

void TArDBGrid::clearFooter()
{
    m_footerValues.clear();
    m_footer->panels.clear();
    m_footer->simpleText.clear();
    m_footer->update();
}

// Does nothing while no footer values are set, so changes to plain grids cost nothing.
void TArDBGrid::scheduleFooter()
{
    // Many rows change at once when a dataset is edited in a loop: sum once.
    if (m_footerValues.isEmpty() || m_footerPending)
        return;
    m_footerPending = true;
    QTimer::singleShot(0, this, [this] { updateFooter(); });
}

// Counts show the record count, and sums add the chosen field over every row as decimals. Inactive
// datasets and other kinds show the given text. Values whose field has no column are skipped.
void TArDBGrid::updateFooter()
{
    m_footerPending = false;
    const TArDataset *ds = dataset();
    for (const FooterValue &v : std::as_const(m_footerValues)) {
        const int column = columnOfField(v.field);
        if (column < 0)
            continue;
        QString text = v.text;
        if (ds && ds->isActive() && v.kind == fvCount) {
            text = QString::number(ds->recordCount());
        } else if (ds && ds->isActive() && v.kind == fvSum) {
            const int f = ds->fieldIndex(v.field);
            const int summed = v.summed.isEmpty() ? f : ds->fieldIndex(v.summed);
            TDecimal sum;
            // An unknown summed field runs no rows, so nothing is added to the sum.
            for (int row = 0; row < ds->recordCount() && summed >= 0; ++row) {
                const QVariant &v = ds->at(row, summed);
                // Strings are read straight from the variant's storage instead of through
                // fromVariant.
                sum += v.typeId() == QMetaType::QString
                    ? TDecimal::fromString(*static_cast<const QString *>(v.constData()))
                    : TDecimal::fromVariant(v);
            }
            text = FormatFieldText(ds->field(f), QVariant::fromValue(sum));
        }
        setFooterText(column, text, v.alignment);
        // A sum wider than its column's values widens it.
        const int width = QFontMetrics(m_footer->font()).horizontalAdvance(text) + 8;
        if (column < m_valueWidths.size() && width > m_valueWidths[column]) {
            m_valueWidths[column] = width;
            scheduleSpread();
        }
    }
}

// ---- check-box cells ------------------------------------------------------------

bool TArDBGrid::toggleCheck(const QModelIndex &index)
{
    const QString field = fieldOfColumn(index.column());
    if (!index.isValid() || field.isEmpty() || !m_checkFields.contains(field, Qt::CaseInsensitive))
        return false;
    Q_EMIT checkBoxClicked(index.row(), field);
    if (m_model->flags(index) & Qt::ItemIsEditable) {
        const QVariant value = index.data(Qt::EditRole);
        m_model->setData(index, truthy(value) ? 0 : 1);
    }
    return true;
}

void TArDBGrid::keyPressEvent(QKeyEvent *event)
{
    // Space without modifiers toggles a check cell; any other key, or Space elsewhere, gets the
    // table's usual handling.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && toggleCheck(currentIndex()))
        return;
    QTableView::keyPressEvent(event);
}

void TArDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first so the click has already set the current cell.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        toggleCheck(indexAt(event->position().toPoint()));
}

namespace {

const char StandardGridProperty[] = "arStandardGrid";

} // namespace

void SetStandardDataGrid(QAbstractItemView *grid)
{
    grid->setProperty(StandardGridProperty, true);
}

// Turns a vertical wheel step over a view marked by SetStandardDataGrid into one Up or Down key
// press on that view, moving the current row instead of scrolling, and returns true so the wheel
// event is consumed. Other events, unmarked views and purely horizontal wheels return false.
bool StandardGridWheel(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !receiver->isWidgetType())
        return false;
    QAbstractItemView *grid = nullptr;
    // The receiver is usually the viewport or a child of it, so parents are searched up to the
    // nearest item view. The search stops at the top-level window.
    for (QWidget *w = static_cast<QWidget *>(receiver); w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            grid = view;
            break;
        }
    }
    if (!grid || !grid->property(StandardGridProperty).toBool())
        return false;
    const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
    if (delta == 0)
        return false;
    QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &key);
    return true;
}
