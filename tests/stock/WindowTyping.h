#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QTableWidget;
class QWidget;
class RecordingPrompter;

// A click on the cell, where a person clicks it (scrolled into view first).
void ClickCell(QAbstractItemView *grid, int row, int column);
// Each character as a key to whatever has the focus at that moment, then
// the queued work. False when nothing has the focus.
bool TypeKeys(const QString &text);
// One key to the focused widget, then the queued work.
bool PressKey(int key);
// Enter to the focused widget, then the events it queued.
bool PressEnter();
// A cell typed as a person types it: a click on the cell, the text and
// Enter. The window's handling of the cell has run when this returns.
bool TypeCell(QAbstractItemView *grid, int row, int column, const QString &text);
// Clicks the cell, types the text key by key into whatever has the focus
// (the first key opens the cell's editor) and leaves the cell with Tab, as
// a person enters a code or a scanner sends one.
void TypeCode(QTableWidget *grid, int row, int column, const QString &text);

// Esc to the focused widget with the answer queued for the close question
// (-1: none queued); what the prompter showed meanwhile.
QStringList PressEscape(RecordingPrompter &prompter, int answer);

// With KALVONTE_SHOTS set, saves the widget as a picture of that name in
// that folder (on an X server the whole screen). False when it could not be
// saved.
bool SaveShot(QWidget *widget, const QString &name);
