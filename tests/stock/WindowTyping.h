#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemView;
class RecordingPrompter;
class QTableWidget;
class QWidget;

// A cell's text as a committed editor leaves it; the window takes it in a
// queued call, which has run when this returns.
void TypeCell(QTableWidget *grid, int row, int column, const QString &text);

// Keys as a person types them: each one to the widget that has the focus
// at that moment; queued work has run when this returns.
void TypeKeys(const QString &text);
// One key to the focused widget, then the queued work.
void PressKey(int key);
// A mouse click in the middle of a cell.
void ClickCell(QAbstractItemView *view, int row, int column);

// Esc to the focused widget with the answer queued for the close question
// (-1: none queued); what the prompter showed meanwhile.
QStringList PressEscape(RecordingPrompter &prompter, int answer);
// Clicks the cell, types the text key by key into whatever has the focus
// (the first key opens the cell's editor) and leaves the cell with Tab, as
// a person enters a code or a scanner sends one.
void TypeCode(QTableWidget *grid, int row, int column, const QString &text);

// With KALVONTE_SHOTS set, saves the widget as a picture of that name in
// that folder. False when it could not be saved.
bool SaveShot(QWidget *widget, const QString &name);
