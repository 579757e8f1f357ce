#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QWidget;
class TArDataset;

// Data-aware controls: a bound control shows a field of the dataset's
// current row and follows it; what the user enters goes into the field while
// the dataset is being edited or inserted. Entered at any other time, the
// control shows the field again.
//
// BindDBControl takes line edits (text; a number field takes digits only and
// reads an empty text as NULL; date and time fields are only shown), memos
// (QPlainTextEdit) and amount edits (TAmountEdit, exact decimals).
void BindDBControl(QWidget *control, TArDataset *dataset, const QString &field);
// A drop-down whose items stand for the values at the same positions; without
// values an item stands for its own text. A value not in the list shows no item.
void BindDBCombo(QComboBox *combo, TArDataset *dataset, const QString &field, const QVariantList &values = {});
// A check box writing `checked` or `unchecked`.
void BindDBCheck(QCheckBox *check, TArDataset *dataset, const QString &field, const QVariant &checked = 1,
                 const QVariant &unchecked = 0);

bool IsDBControl(const QWidget *control);
QString DBControlField(const QWidget *control);
TArDataset *DBControlDataset(const QWidget *control);

// Background of data-aware controls while their row is being edited.
inline const QColor kEditingColor{255, 251, 240};

// Colours and locks the data-aware controls inside the container, through
// its panels, tab pages and group boxes. Editing: the editing colour and
// editable; otherwise the window colour and read-only. Edits and memos are
// coloured only while enabled and become read-only; check boxes and
// drop-downs are disabled instead. Tool buttons (the search buttons beside
// lookups) are enabled only while editing; other controls are left alone.
void SetDBControlsState(QWidget *container, bool editing);
