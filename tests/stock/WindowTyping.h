#pragma once

#include <QString>

class QAbstractItemView;
class QWidget;

// A click on the cell, where a person clicks it (scrolled into view first).
void ClickCell(QAbstractItemView *grid, int row, int column);
// Each character as a key to whatever has the focus at that moment. False
// when nothing has the focus.
bool TypeKeys(const QString &text);
// Enter to the focused widget, then the events it queued.
bool PressEnter();
// A cell typed as a person types it: a click on the cell, the text and
// Enter. The window's handling of the cell has run when this returns.
bool TypeCell(QAbstractItemView *grid, int row, int column, const QString &text);

// With KALVONTE_SHOTS set, saves the widget as a picture of that name in
// that folder. False when it could not be saved.
bool SaveShot(QWidget *widget, const QString &name);
