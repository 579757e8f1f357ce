#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QDate;
class QDateTimeEdit;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QWidget;
class RecordingPrompter;

// A click on the cell, where a person clicks it (scrolled into view first).
void ClickCell(QAbstractItemView *grid, int row, int column);
// Each character as a key to whatever has the focus at that moment, then
// the queued work. False when nothing has the focus.
bool TypeKeys(const QString &text);
// One key to the focused widget, then the queued work.
bool PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Enter to the focused widget, then the events it queued.
bool PressEnter();
// A cell typed as a person types it: a click on the cell, the text and
// Enter. The window's handling of the cell has run when this returns.
bool TypeCell(QAbstractItemView *grid, int row, int column, const QString &text);
// Clicks the cell, types the text key by key into whatever has the focus
// (the first key opens the cell's editor) and leaves the cell with Tab, as
// a person enters a code or a scanner sends one.
void TypeCode(QTableWidget *grid, int row, int column, const QString &text);

// A click on the page's tab. False when the page did not come up.
bool ClickTab(QTabWidget *tabs, QWidget *page);

// A date typed whole over the edit's text ("dd/MM/yyyy") and Enter. True
// when the edit then holds the date.
bool TypeDate(QDateTimeEdit *edit, const QDate &date);

// A click on the combo box and, in the list it opens, the text typed and
// Enter. True when it shows the text and keeps the focus.
bool ChooseInCombo(QComboBox *combo, const QString &text);

// A field typed as a person types it: a click on it, Ctrl+A over what it
// held, then the text key by key (none: Backspace clears it). False when
// the click did not give it the focus.
bool TypeInto(QWidget *field, const QString &text);

// Runs `open`, which opens a picker over `window`; in the picker the keyword
// is typed over its search (typeKeyword) or must be there already, and
// Ctrl+Enter chooses the first row it lists. True when the picker showed
// with the keyword and was accepted.
bool PickInPicker(const std::function<void()> &open, QWidget *window, const QString &keyword, bool typeKeyword);

// A lookup chosen as a person does: a click on it, the keyword typed, and
// in the picker that opens with it Ctrl+Enter on the first row it lists.
// True when a picker opened and the lookup then holds a choice.
bool PickInLookup(QLineEdit *lookup, const QString &keyword);
// A click on a search button, the keyword typed into the picker it opens
// and its first row chosen.
bool PickWithButton(QWidget *button, const QString &keyword);

// Runs `open`, which opens a choice list (QInputDialog); in it the keys are
// typed once it has the keyboard, then Enter. The text it then chose, empty
// when none came up.
QString ChooseInInputDialog(const std::function<void()> &open, const QString &keys);

// Esc to the focused widget with the answer queued for the close question
// (-1: none queued); what the prompter showed meanwhile.
QStringList PressEscape(RecordingPrompter &prompter, int answer);
// The window closed from its title bar with the answer queued for the close
// question (-1: none queued); what the prompter showed meanwhile.
QStringList CloseWindow(QWidget *window, RecordingPrompter &prompter, int answer);
// Esc on a window whose Batal asks a Yes/No question, answered Yes when
// `answer` is chYes (-1: none expected). Returns the messages shown.
QStringList PressEscapeConfirm(RecordingPrompter &prompter, int answer);

// With KALVONTE_SHOTS set, saves the widget as a picture of that name in
// that folder (on an X server the whole screen). False when it could not be
// saved.
bool SaveShot(QWidget *widget, const QString &name);
