#pragma once

#include <QString>

class QTableWidget;
class QWidget;

// A cell's text as a committed editor leaves it; the window takes it in a
// queued call, which has run when this returns.
void TypeCell(QTableWidget *grid, int row, int column, const QString &text);

// Clicks the cell, types the text key by key into whatever has the focus
// (the first key opens the cell's editor) and leaves the cell with Tab, as
// a person enters a code or a scanner sends one.
void TypeCode(QTableWidget *grid, int row, int column, const QString &text);

// With KALVONTE_SHOTS set, saves the widget as a picture of that name in
// that folder. False when it could not be saved.
bool SaveShot(QWidget *widget, const QString &name);
