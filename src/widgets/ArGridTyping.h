#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QWidget;

// Typing into a grid: the one way every editable grid of the program takes
// it. The grid declares the columns a user may type into; on those (where the
// model lets the cell be edited) a typed key opens the cell's editor with that
// key, and F2 and a double click open it too. On the other columns nothing
// opens an editor: their double clicks and keys stay the window's.
//
// Enter (without Ctrl, Alt or Shift), on the grid or in its cell editor,
// belongs to the grid: an open editor is committed and closed, then the
// grid's Enter runs; the window's Enter handling and its buttons never see
// it. Without an Enter of its own the grid moves to the next typed cell of
// the row, then to the first one of the next row, and stays on the last.
// Ctrl+Enter belongs to the grid only when it has a Ctrl+Enter of its own
// (an open editor is committed first, as for Enter).
class TGridTyping : public QObject
{
    Q_OBJECT

public:
    // Whether a user types into the column.
    using Columns = std::function<bool(int column)>;
    // committed: an editor was open and what it held has been taken.
    using Enter = std::function<void(bool committed)>;

    // The grid's typing, made at the first call.
    static TGridTyping *install(QAbstractItemView *grid);
    // The typing of the grid that holds the widget (the grid itself or its
    // cell editor), or none.
    static TGridTyping *of(const QWidget *widget);

    QAbstractItemView *grid() const { return m_grid; }
    void setTypedColumns(Columns typed);
    void setTypedColumns(const QList<int> &columns);
    bool typed(int column) const;
    void setOnEnter(Enter enter);
    void setOnCtrlEnter(Enter enter);
    bool hasCtrlEnter() const { return bool(m_ctrlEnter); }

    // The open cell editor, or none.
    QWidget *editor() const;
    // Takes what the open editor holds and closes it; false when none was open.
    bool commit();
    // Enter as the grid takes it; `ctrl`: Ctrl+Enter.
    void enter(bool ctrl = false);
    // Moves to the next typed, editable cell (see above); false when none.
    bool nextTypedCell();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TGridTyping(QAbstractItemView *grid);
    void triggersFor(int column);

    QAbstractItemView *m_grid;
    Columns m_typed;
    Enter m_enter;
    Enter m_ctrlEnter;
};

// A grid column's title on one line, for messages about its cells.
QString GridColumnTitle(const QAbstractItemView *grid, int column);
