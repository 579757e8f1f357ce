/*
 * Clears a form's input controls, keeps lookup keys beside their shown text, gives dataset fields
 * display formats and renders values by them, and draws and hides grid cells and columns.
 * ClearControls walks direct children level by level, descending into panels, tab stacks and group
 * boxes and resetting the rest, but skipping any control bound to a dataset. The lookup functions
 * share one rule: a TLookupEdit holds its key itself (and, when bound, also writes it to its
 * dataset's row), while a plain line edit holds it in its tool tip; a null key means nothing is
 * chosen. GetLookupKeySQL builds on GetLookupKey, and FormatFieldText builds on FormatNumber and
 * the date formats.
 */
#include "ArControls.h"

#include "ArAmountEdit.h"
#include "ArDBControls.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDecimal.h"
#include "ArFunctions.h"
#include "ArLookupEdit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextEdit>

// ---- clearing -----------------------------------------------------------------

namespace {

// Bound controls are skipped so that clearing a form never writes into a dataset's current row;
// their shown value stays whatever the dataset holds.
bool isBound(QWidget *w)
{
    const auto *lookup = qobject_cast<TLookupEdit *>(w);
    return (lookup && lookup->dataset()) || IsDBControl(w);
}

// A group box of radio buttons is a radio group: its first choice is taken.
bool clearRadioGroup(QGroupBox *box)
{
    // Only direct children count as the group's choices; false when there are none, and the box is
    // still cleared through by ClearControls.
    const QList<QRadioButton *> radios = box->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    if (radios.isEmpty())
        return false;
    radios.first()->setChecked(true);
    return true;
}

// TAmountEdit is a QLineEdit, so it must be tested before the plain line edit branch, or only its
// text would be cleared and its held value kept. Widgets of no listed kind, such as labels, are
// left unchanged.
void clearControl(QWidget *w)
{
    if (isBound(w))
        return;
    if (auto *lookup = qobject_cast<TLookupEdit *>(w)) {
        // The key goes with the text: a cleared form must not save a stale choice.
        lookup->clearLookup();
    } else if (auto *amount = qobject_cast<TAmountEdit *>(w)) {
        // Zeroed by value rather than by clearing its text, since the edit keeps its value apart
        // from the text.
        amount->setValue(TDecimal());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->clear();
        // A plain line edit may hold a lookup key in its tool tip (see SetLookupKey), so the key
        // is dropped together with the text.
        edit->setToolTip(QString());
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
        memo->clear();
    } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
        rich->clear();
    } else if (auto *dateTime = qobject_cast<QDateTimeEdit *>(w)) {
        // A date edit has no empty state, so "cleared" means the current date and time.
        dateTime->setDateTime(QDateTime::currentDateTime());
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        check->setChecked(false);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // Index -1 selects no item; an editable combo also has its typed text emptied.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->clearEditText();
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        spin->setValue(0);
    } else if (auto *real = qobject_cast<QDoubleSpinBox *>(w)) {
        real->setValue(0);
    }
}

// Scroll areas (item views, text edits) and buttons are never walked, even though they have child
// widgets. The meta-object tests match exactly QWidget or QFrame, not subclasses, so a label or a
// custom widget is handed to clearControl instead.
bool isContainer(QWidget *w)
{
    if (qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QAbstractButton *>(w))
        return false;
    // Panels are plain widgets and frames; tab widgets hold their pages in a stack.
    return qobject_cast<QTabWidget *>(w) || qobject_cast<QStackedWidget *>(w) || qobject_cast<QGroupBox *>(w)
        || w->metaObject() == &QWidget::staticMetaObject || w->metaObject() == &QFrame::staticMetaObject;
}

} // namespace

// A null container does nothing. A group box is first reset as a radio group and then cleared
// through, so check boxes and edits inside it are emptied too.
void ClearControls(QWidget *container)
{
    if (!container)
        return;
    const QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (auto *box = qobject_cast<QGroupBox *>(child)) {
            clearRadioGroup(box);
            ClearControls(box);
        } else if (isContainer(child)) {
            ClearControls(child);
        } else {
            clearControl(child);
        }
    }
}

// ---- lookup keys ----------------------------------------------------------------

namespace {

// A null key gives an empty string, which GetLookupKey and GetLookupKeySQL treat as nothing
// chosen.
QString keyText(const QVariant &key)
{
    return key.isNull() ? QString() : TArField::text(key);
}

} // namespace

// For a bound lookup the dataset row is written first (the key, as its text, only when a key field
// is named; the shown text always), then the edit itself. A plain line edit keeps the key's text
// as its tool tip. Any other widget is ignored.
void SetLookupKey(QWidget *edit, const QVariant &key, const QString &text, const QString &keyField)
{
    if (auto *lookup = qobject_cast<TLookupEdit *>(edit)) {
        if (TArDataset *ds = lookup->dataset()) {
            if (!keyField.isEmpty())
                ds->setValue(keyField, key.isNull() ? QVariant() : QVariant(keyText(key)));
            ds->setValue(lookup->dataField(), text);
        }
        lookup->setLookup(key, text);
    } else if (auto *line = qobject_cast<QLineEdit *>(edit)) {
        line->setToolTip(keyText(key));
        line->setText(text);
    }
}

// With a bound lookup and a named key field, the row's key field wins over the key the edit holds,
// and empty text there counts as null. A plain line edit returns its tool tip, null when empty;
// any other widget gives null.
QVariant GetLookupKey(QWidget *edit, const QString &keyField)
{
    if (auto *lookup = qobject_cast<TLookupEdit *>(edit)) {
        if (TArDataset *ds = lookup->dataset(); ds && !keyField.isEmpty()) {
            const QString text = keyText(ds->value(keyField));
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        return lookup->key();
    }
    if (auto *line = qobject_cast<QLineEdit *>(edit)) {
        if (!line->toolTip().isEmpty())
            return line->toolTip();
    }
    return {};
}

QString GetLookupKeySQL(QWidget *edit, const QString &keyField)
{
    const QVariant key = GetLookupKey(edit, keyField);
    if (key.isNull())
        return QStringLiteral("null");
    // Ids go in as numbers; a text key (a code) is quoted so that it can
    // never change the statement.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString text = keyText(key);
    return number.match(text).hasMatch() ? text : QuoteSQL(text);
}

// Mirrors SetLookupKey: the key field is nulled only when named; a bound lookup's text field is
// always emptied.
void ClearLookupKey(QWidget *edit, const QString &keyField)
{
    if (auto *lookup = qobject_cast<TLookupEdit *>(edit)) {
        if (TArDataset *ds = lookup->dataset()) {
            if (!keyField.isEmpty())
                ds->setValue(keyField, QVariant());
            ds->setValue(lookup->dataField(), QString());
        }
        lookup->clearLookup();
    } else if (auto *line = qobject_cast<QLineEdit *>(edit)) {
        line->setToolTip(QString());
        line->clear();
    }
}

// Uses no key field, so bound lookups lose their shown text in the dataset but not any key column.
void ClearLookupKeys(const QList<QWidget *> &edits)
{
    for (QWidget *edit : edits)
        ClearLookupKey(edit);
}

// ---- field formats ----------------------------------------------------------------

QString DateDisplayFormat()
{
    return QStringLiteral("dd MMM yyyy");
}

QString DateTimeDisplayFormat()
{
    return DateDisplayFormat() + QStringLiteral(" HH:nn");
}

// Two passes: every field first gets the format for its kind, overwriting formats set earlier, and
// only then do the named overrides apply. Edit formats come from the kind alone.
void SetFieldFormats(TArDataset *dataset, const QStringList &fieldNames, const QStringList &formats)
{
    if (!dataset)
        return;
    for (int i = 0; i < dataset->fieldCount(); ++i) {
        TArField &f = dataset->field(i);
        switch (f.Kind) {
        case fkDate:
            f.DisplayFormat = DateDisplayFormat();
            break;
        case fkTime:
            f.DisplayFormat = QStringLiteral("HH:nn");
            break;
        case fkDateTime:
            f.DisplayFormat = DateTimeDisplayFormat();
            break;
        case fkInteger:
        case fkWord:
        case fkLargeInt:
            f.DisplayFormat = QStringLiteral(",0");
            f.EditFormat = QStringLiteral("0");
            break;
        case fkFloat:
            f.DisplayFormat = QStringLiteral(",0.");
            f.EditFormat = QStringLiteral("0.####");
            break;
        default:
            break;
        }
    }
    // Names and formats pair by position; pairs beyond the shorter list are ignored, and a named
    // field of any other kind keeps its format.
    for (qsizetype i = 0; i < fieldNames.size() && i < formats.size(); ++i) {
        TArField &f = dataset->fieldByName(fieldNames[i]);
        if (f.Kind == fkDate || f.Kind == fkTime || f.Kind == fkDateTime || f.isNumeric())
            f.DisplayFormat = formats[i];
    }
}

// The placeholder run is split from the text around it, its decimals are counted, the number is
// rendered, and trailing zeros are trimmed down to the required count. For ",0.00#", fraction
// "00#" gives 2 required of 3 places, so a rendered "1.234,500" becomes "1.234,50".
QString FormatNumber(const QString &format, const QVariant &value)
{
    static const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    // Only the section before the first ";" is used.
    const QString section = format.section(u';', 0, 0);
    const auto isPlaceholder = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    // first and last bracket the placeholder characters; everything outside them is literal text
    // put back unchanged at the end.
    qsizetype first = 0;
    while (first < section.size() && !isPlaceholder(section[first]))
        ++first;
    qsizetype last = section.size();
    while (last > first && !isPlaceholder(section[last - 1]))
        --last;
    const QString digits = section.mid(first, last - first);
    const bool grouped = digits.contains(u',');
    const qsizetype dot = digits.indexOf(u'.');
    const QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    // Zeros and hashes in the fraction are counted, each count capped at TDecimal::Places.
    const int required = qMin<int>(TDecimal::Places, int(fraction.count(u'0')));
    const int places = qMin<int>(TDecimal::Places, int(fraction.count(u'0') + fraction.count(u'#')));

    QString text = grouped ? TDecimal::fromVariant(value).toLocaleString(indonesian, places)
                           : TDecimal::fromVariant(value).toString(places).replace(u'.', indonesian.decimalPoint());
    int shown = places;
    // shown counts the decimals still present, so chopping stops at the required count and never
    // reaches integer digits; with no places, "100" keeps its zeros.
    while (shown > required && text.endsWith(u'0')) {
        text.chop(1);
        --shown;
    }
    // When every decimal was chopped, the decimal point left at the end goes too: ",0.##" turns
    // "2,00" into "2," and then "2".
    if (shown == 0 && places > 0)
        text.chop(indonesian.decimalPoint().size());
    return section.left(first) + text + section.mid(last);
}

QString FormatFieldText(const TArField &field, const QVariant &value)
{
    // Null is blank for every kind; an empty display format falls back to a default per kind.
    if (value.isNull())
        return {};
    switch (field.Kind) {
    case fkDate:
        // A list that was refreshed before its formats were given shows the same.
        return FormatDate(field.DisplayFormat.isEmpty() ? DateDisplayFormat() : field.DisplayFormat, value.toDate());
    case fkTime:
        return FormatTimestamp(field.DisplayFormat.isEmpty() ? QStringLiteral("hh:nn:ss") : field.DisplayFormat,
                               QDateTime(QDate(2000, 1, 1), value.toTime()));
    case fkDateTime:
        return FormatTimestamp(field.DisplayFormat.isEmpty() ? DateTimeDisplayFormat() : field.DisplayFormat,
                               value.toDateTime());
    default:
        break;
    }
    // Without a format, decimal and float fields are grouped with up to four decimals; integer
    // fields fall through to plain text without grouping.
    if (field.isNumeric()) {
        if (!field.DisplayFormat.isEmpty())
            return FormatNumber(field.DisplayFormat, value);
        // Amounts and quantities: grouped, exact, without trailing zeros.
        if (field.Kind == fkDecimal || field.Kind == fkFloat)
            return FormatNumber(QStringLiteral(",0.####"), value);
    }
    return TArField::text(value);
}

// ---- grids ----------------------------------------------------------------------

bool DrawCheckBoxCell(QPainter *painter, const QStyleOptionViewItem &option, const QWidget *grid,
                      const QStringList &fieldNames, const QList<bool> &flags, const QString &columnField,
                      bool isNull)
{
    // The name and flag lists must pair one to one; the first name matching the column (letter
    // case ignored) decides.
    if (fieldNames.size() != flags.size() || columnField.isEmpty())
        return false;
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        if (fieldNames[i].compare(columnField, Qt::CaseInsensitive) != 0)
            continue;
        QStyleOptionButton box;
        // The box is square and 2 pixels smaller than the cell's shorter side, centred: an 80×20
        // cell gives an 18×18 box.
        const int side = qMin(option.rect.height(), option.rect.width()) - 2;
        box.rect = QRect(0, 0, side, side);
        box.rect.moveCenter(option.rect.center());
        const QStyle *style = grid ? grid->style() : option.widget ? option.widget->style() : nullptr;
        if (!style)
            return false;
        // Null shows unchecked on the disabled colour group and without State_Enabled, so it
        // cannot be mistaken for a false flag.
        box.state = isNull ? QStyle::State_Off : (flags[i] ? QStyle::State_On : QStyle::State_Off);
        box.palette = grid ? grid->palette() : option.palette;
        if (isNull)
            box.palette.setCurrentColorGroup(QPalette::Disabled);   // greyed: no value
        else if (option.state & QStyle::State_Enabled)
            box.state |= QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, grid);
        return true;
    }
    return false;
}

// Every column is shown first, so columns hidden by an earlier call come back; indexes outside the
// header are skipped.
void SetHiddenColumns(TArDBGrid *grid, const QList<int> &columns)
{
    if (!grid)
        return;
    QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        header->setSectionHidden(c, false);
    for (const int c : columns) {
        if (c >= 0 && c < header->count())
            header->setSectionHidden(c, true);
    }
}
