/*
 * Gives every item view one way to be typed into. A TGridTyping object, a child of its grid and
 * found again through a dynamic property, turns the grid's edit triggers on only while the cell
 * about to be edited is in a typed column. One application-wide filter, installed with the first
 * TGridTyping, takes Enter and Ctrl+Enter from the focused grid or its cell editor. enter commits
 * an open editor through the view's commitData and closeEditor slots, then runs the grid's handler
 * or moves to the next typed cell.
 */
#include "ArGridTyping.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

const char *const kTyping = "arGridTyping";

// AnyKeyPressed opens the editor with the typed key; EditKeyPressed is F2.
constexpr QAbstractItemView::EditTriggers kTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

bool isEnter(const QKeyEvent *key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Return and keypad Enter both count; apart from the keypad flag the modifiers must equal the
    // wanted ones exactly, so Shift+Enter and Alt+Enter never match.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

// Sees Enter before the focused widget, its delegate's filter (which would
// commit later, queued) and the windows' key handling.
class TGridEnterFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = isEnter(key, Qt::ControlModifier);
        if (!ctrl && !isEnter(key))
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // Acting only when the receiver is the focus widget takes each press once, though the
        // filter also sees the key on other receivers.
        if (!widget || widget != QApplication::focusWidget())
            return false;
        TGridTyping *typing = TGridTyping::of(widget);
        // Ctrl+Enter is left to the window unless the grid has its own handler.
        if (!typing || (ctrl && !typing->hasCtrlEnter()))
            return false;
        typing->enter(ctrl);
        return true;
    }
};

void installEnterFilter()
{
    // The QPointer resets if the filter is destroyed, so a later call installs a new one; without
    // an application nothing is installed.
    static QPointer<TGridEnterFilter> filter;
    if (filter || !qApp)
        return;
    filter = new TGridEnterFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

TGridTyping::TGridTyping(QAbstractItemView *grid)
    : QObject(grid)
    , m_grid(grid)
{
    installEnterFilter();
    // of() finds the typing again through this property on the grid.
    grid->setProperty(kTyping, QVariant::fromValue(static_cast<QObject *>(this)));
    // The framework windows leave the grid's Enter to the grid.
    grid->setProperty("arGridEnter", true);
    // Nothing opens an editor until a typed column is current.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

TGridTyping *TGridTyping::install(QAbstractItemView *grid)
{
    // An existing typing is reused only when it belongs to this very grid.
    if (TGridTyping *typing = of(grid); typing && typing->m_grid == grid)
        return typing;
    return new TGridTyping(grid);
}

TGridTyping *TGridTyping::of(const QWidget *widget)
{
    // Climbs from the widget to the first item view; the walk stops at a window, so a dialog
    // opened from a cell editor has no grid typing.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return qobject_cast<TGridTyping *>(w->property(kTyping).value<QObject *>());
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void TGridTyping::setTypedColumns(Columns typed)
{
    m_typed = std::move(typed);
    // The triggers are applied to the current column at once, not only at the next key.
    triggersFor(m_grid->currentIndex().column());
}

void TGridTyping::setTypedColumns(const QList<int> &columns)
{
    setTypedColumns([columns](int column) { return columns.contains(column); });
}

bool TGridTyping::typed(int column) const
{
    // An invalid index has column -1 and is never typed; without a column function no column is.
    return column >= 0 && m_typed && m_typed(column);
}

void TGridTyping::setOnEnter(Enter enter)
{
    m_enter = std::move(enter);
}

QWidget *TGridTyping::editor() const
{
    QWidget *focus = QApplication::focusWidget();
    // Focus on the grid itself or outside its viewport means no editor is open.
    if (!focus || focus == m_grid || !m_grid->viewport()->isAncestorOf(focus))
        return nullptr;
    // The editor is the viewport's child; the focus may be inside it.
    while (focus->parentWidget() != m_grid->viewport())
        focus = focus->parentWidget();
    return focus;
}

bool TGridTyping::commit()
{
    QWidget *open = editor();
    if (!open)
        return false;
    // commitData and closeEditor are protected slots of QAbstractItemView, reached through the
    // meta-object; NoHint keeps the current cell where it is.
    QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget *, open));
    QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget *, open),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    return true;
}

void TGridTyping::setOnCtrlEnter(Enter enter)
{
    m_ctrlEnter = std::move(enter);
}

void TGridTyping::enter(bool ctrl)
{
    // The editor is committed first, so the handler sees its value.
    const bool committed = commit();
    if (ctrl && m_ctrlEnter)
        m_ctrlEnter(committed);
    else if (m_enter)
        m_enter(committed);
    else
        nextTypedCell();
}

bool TGridTyping::nextTypedCell()
{
    const QAbstractItemModel *model = m_grid->model();
    const QModelIndex current = m_grid->currentIndex();
    if (!model || !current.isValid())
        return false;
    const int columns = model->columnCount(current.parent());
    const int rows = model->rowCount(current.parent());
    int row = current.row();
    int column = current.column() + 1;
    // The search starts right of the current cell and continues from column 0 of each following
    // row. With five columns and columns 1 and 4 typed, (2,3) moves to (2,4) and (2,4) to (3,1);
    // nothing found leaves the current cell and returns false.
    for (; row < rows; ++row, column = 0) {
        for (; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, current.parent());
            if (typed(column) && (model->flags(index) & Qt::ItemIsEditable)) {
                m_grid->setCurrentIndex(index);
                return true;
            }
        }
    }
    return false;
}

void TGridTyping::triggersFor(int column)
{
    m_grid->setEditTriggers(typed(column) ? kTriggers : QAbstractItemView::NoEditTriggers);
}

bool TGridTyping::eventFilter(QObject *watched, QEvent *event)
{
    // The triggers follow the cell about to be edited: the current one for
    // keys, the one under the mouse for a double click.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        triggersFor(m_grid->currentIndex().column());
    } else if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        triggersFor(m_grid->indexAt(mouse->position().toPoint()).column());
    }
    // The event is never taken here.
    return QObject::eventFilter(watched, event);
}

QString GridColumnTitle(const QAbstractItemView *grid, int column)
{
    if (!grid || !grid->model())
        return QString();
    // simplified() turns a title on two lines into one line.
    return grid->model()->headerData(column, Qt::Horizontal).toString().simplified();
}
