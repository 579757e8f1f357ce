#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QPainter;
class QStyleOptionViewItem;
class QWidget;
class TArDataset;
class TArDBGrid;
class TArField;

// Empties the input controls inside the container: line edits, memos, date
// and time edits (now), radio groups (first choice), check boxes, combo
// boxes (no item), amount and spin edits (0) and lookup edits (text and key).
// Panels, tab pages and group boxes are cleared through; buttons, labels,
// grids, data-aware edits and scroll areas are left alone.
void ClearControls(QWidget *container);

// Lookup edits: the shown text of a chosen record with its key beside it.
// A TLookupEdit keeps the key itself, any other line edit in its tool tip.
// A TLookupEdit bound to a dataset writes the key to the named key field of
// the current row and the text to its bound field. Throws EArError for a key
// field that the dataset does not have.
void SetLookupKey(QWidget *edit, const QVariant &key, const QString &text, const QString &keyField = {});
// Null when nothing is chosen.
QVariant GetLookupKey(QWidget *edit, const QString &keyField = {});
// The key ready for SQL text: "null", a number as it stands, other text quoted.
QString GetLookupKeySQL(QWidget *edit, const QString &keyField = {});
void ClearLookupKey(QWidget *edit, const QString &keyField = {});
void ClearLookupKeys(const QList<QWidget *> &edits);

// How a date and a date with time show wherever nothing else is asked for:
// "dd MMM yyyy" (12 Des 2026) and "dd MMM yyyy HH:nn".
QString DateDisplayFormat();
QString DateTimeDisplayFormat();

// Display formats by field kind: dates "dd MMM yyyy", times "HH:nn", date and
// time both, 32/64-bit and unsigned 16-bit integers ",0" (edit "0"), floats
// ",0." (edit "0.####"). Then each named date, time or number field gets the
// format at the same position. Throws EArError for an unknown field name.
void SetFieldFormats(TArDataset *dataset, const QStringList &fieldNames = {}, const QStringList &formats = {});

// The text of a value as a grid shows it, by the field's display format;
// numbers the Indonesian way ("1.250.000,5").
QString FormatFieldText(const TArField &field, const QVariant &value);
// A number by a display format: "," groups thousands, "0" and "#" after "."
// are required and optional decimals, text around the digits stays. Rounded
// half away from zero.
QString FormatNumber(const QString &format, const QVariant &value);

// Draws a check box filling the cell when the column's field is one of the
// names (letter case ignored): greyed when the value is null, else checked by
// the flag at the name's position. False (nothing drawn) otherwise, also when
// the lists differ in length.
bool DrawCheckBoxCell(QPainter *painter, const QStyleOptionViewItem &option, const QWidget *grid,
                      const QStringList &fieldNames, const QList<bool> &flags, const QString &columnField,
                      bool isNull);

// Shows every column of the grid, then hides those at the listed indexes.
void SetHiddenColumns(TArDBGrid *grid, const QList<int> &columns);
