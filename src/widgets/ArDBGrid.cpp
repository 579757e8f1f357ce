#include "ArDBGrid.h"

#include "ArControls.h"
#include "ArDataset.h"
#include "ArDatasetModel.h"
#include "ArDecimal.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "ArQuery.h"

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

    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    QList<Panel> panels;   // by the grid's logical column
    QString simpleText;

protected:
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
    QPointer<TArDBGrid> m_grid;
};

// ---- check boxes ------------------------------------------------------------

namespace {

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
            QList<bool> flags;
            for (const QString &f : fields)
                flags.append(f.compare(field, Qt::CaseInsensitive) == 0 && m_grid->checkFlag(index.row(), field));
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // Selection still shows behind the box.
            m_grid->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, m_grid);
            DrawCheckBoxCell(painter, opt, m_grid, fields, flags, field, index.data(Qt::EditRole).isNull());
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TArDBGrid *m_grid;
};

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
    m_footer->hide();
    setModel(m_model);
    setItemDelegate(new TCheckBoxDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setShowGrid(true);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(qMax(17, fontMetrics().height() + 4));

    QHeaderView *titles = horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(true);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(titles, &QHeaderView::sectionClicked, this, &TArDBGrid::onTitleClicked);
    const auto repaintFooter = [this] { m_footer->update(); };
    connect(titles, &QHeaderView::sectionResized, m_footer, repaintFooter);
    connect(titles, &QHeaderView::sectionResized, this, [this] {
        // A width the user drags stays: no more fitting to the grid's width.
        if (!m_fitting && QApplication::mouseButtons() != Qt::NoButton)
            m_autoFit = false;
    });
    connect(titles, &QHeaderView::sectionMoved, m_footer, repaintFooter);
    connect(titles, &QHeaderView::geometriesChanged, m_footer, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TArDBGrid::onReset);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TArDBGrid::scheduleFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TArDBGrid::scheduleFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TArDBGrid::scheduleFooter);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid() || !dataset() || dataset()->recNo() == current.row())
                    return;
                RunGuarded(this, [&] { dataset()->setRecNo(current.row()); });
                // A refused move (the pending edit could not be posted) stays put.
                onCurrentRow(dataset()->recNo());
            });
    m_model->setDisplayFunction(&FormatFieldText);
}

TArDBGrid::~TArDBGrid() = default;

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
    return field >= 0 && dataset() ? dataset()->field(field).Name : QString();
}

int TArDBGrid::columnOfField(const QString &field) const
{
    return m_model->columnOfField(field);
}

void TArDBGrid::setTypedFields(const QStringList &fields)
{
    TGridTyping::install(this)->setTypedColumns(
        [this, fields](int column) { return fields.contains(fieldOfColumn(column), Qt::CaseInsensitive); });
}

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
    return f >= 0 && row >= 0 && row < ds->recordCount() && truthy(ds->value(row, f));
}

void TArDBGrid::onReset()
{
    // Fit the columns to the width when the set of fields changes, not on
    // every refresh: a user's widths survive.
    QStringList columns;
    for (int c = 0; c < m_model->columnCount(); ++c)
        columns.append(fieldOfColumn(c));
    if (columns != m_lastColumns) {
        m_lastColumns = columns;
        fillWidth();
    }
    if (TArDataset *ds = dataset()) {
        const QStringList &sorted = ds->sortFields();
        const int column = sorted.size() == 1 ? columnOfField(sorted.first()) : -1;
        horizontalHeader()->setSortIndicatorShown(column >= 0);
        if (column >= 0)
            horizontalHeader()->setSortIndicator(column, ds->sortOrder());
        onCurrentRow(ds->recNo());
    }
    scheduleFooter();
}

void TArDBGrid::onCurrentRow(int row)
{
    if (m_syncing)
        return;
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
    Q_EMIT titleClicked(column);
    const QString field = fieldOfColumn(column);
    if (!m_sortOnTitle || field.isEmpty() || !dataset())
        return;
    RunGuarded(this, [&] { SortDataset(dataset(), field); });
}

void TArDBGrid::fillWidth()
{
    // Natural widths once per set of columns; the fit scales them up.
    m_fitting = true;
    resizeColumnsToContents();
    m_fitting = false;
    m_naturalWidths.clear();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_naturalWidths.append(horizontalHeader()->sectionSize(c));
    m_autoFit = true;
    applyFit();
}

void TArDBGrid::applyFit()
{
    QHeaderView *titles = horizontalHeader();
    const int count = int(m_naturalWidths.size());
    if (!m_autoFit || count == 0 || count != m_model->columnCount())
        return;
    int total = 0;
    for (const int w : std::as_const(m_naturalWidths))
        total += w;
    const int room = viewport()->width();
    m_fitting = true;
    int used = 0;
    for (int c = 0; c < count; ++c) {
        int w = total < room ? m_naturalWidths[c] * room / total : m_naturalWidths[c];
        if (c == count - 1 && total < room)
            w = qMax(titles->minimumSectionSize(), room - used);
        titles->resizeSection(c, w);
        used += w;
    }
    m_fitting = false;
}

void TArDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyFit();
    m_footer->update();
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

void TArDBGrid::setFooterValue(const QString &field, NFooterValue kind, const QString &text, Qt::Alignment alignment)
{
    for (qsizetype i = 0; i < m_footerValues.size(); ++i) {
        if (m_footerValues[i].field.compare(field, Qt::CaseInsensitive) == 0)
            m_footerValues.removeAt(i--);
    }
    if (kind != fvNone)
        m_footerValues.append({field, kind, text, alignment});
    updateFooter();
}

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

void TArDBGrid::scheduleFooter()
{
    // Many rows change at once when a dataset is edited in a loop: sum once.
    if (m_footerValues.isEmpty() || m_footerPending)
        return;
    m_footerPending = true;
    QTimer::singleShot(0, this, [this] { updateFooter(); });
}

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
            TDecimal sum;
            for (int row = 0; row < ds->recordCount(); ++row) {
                const QVariant &v = ds->at(row, f);
                sum += v.typeId() == QMetaType::QString
                    ? TDecimal::fromString(*static_cast<const QString *>(v.constData()))
                    : TDecimal::fromVariant(v);
            }
            text = FormatFieldText(ds->field(f), QVariant::fromValue(sum));
        }
        setFooterText(column, text, v.alignment);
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
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && toggleCheck(currentIndex()))
        return;
    QTableView::keyPressEvent(event);
}

void TArDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        toggleCheck(indexAt(event->position().toPoint()));
}
