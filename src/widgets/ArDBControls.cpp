/*
 * Keeps single widgets in step with one field of a dataset's current row. Each binding is a
 * TDBLink child object found again by its object name; it redisplays the field whenever the
 * dataset reports a move, a row change, a reset or a state change, and writes the user's input
 * back only while the dataset is editing or inserting. Two flags break the loop between them:
 * m_showing drops the control signals raised by show(), and m_writing drops the redisplay the
 * dataset triggers while a value is being written. The first time a link is made, it also
 * registers a caption provider that names a duplicate key's columns by their form labels, and
 * SetDBControlsState switches bound controls between read-only and editing looks.
 */
#include "ArDBControls.h"

#include "ArAmountEdit.h"
#include "ArColumnLimits.h"
#include "ArDBError.h"
#include "ArControls.h"
#include "ArDataset.h"
#include "ArDecimal.h"
#include "ArGuard.h"
#include "ArLookupEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

// All links share this object name, and linkOf searches direct children only, so makeLink's delete
// keeps a control to a single link.
const QLatin1String kLinkName("arDBLink");

QString duplicateCaption(QObject *sender, const EDatabaseError &error);

// Whole numbers within a column's range, typed digit by digit.
class TRangeValidator : public QValidator
{
public:
    // Validates whole numbers against a column's range as they are typed: with a range of 0 to
    // 255, "-" and "300" are refused keystrokes, "" is in between, and "25" is accepted.
    TRangeValidator(TDecimal minimum, TDecimal maximum, QObject *parent)
        : QValidator(parent)
        , m_minimum(minimum)
        , m_maximum(maximum)
    {
    }

    State validate(QString &input, int &) const override
    {
        static const QRegularExpression digits(QStringLiteral("^-?\\d*$"));
        if (!digits.match(input).hasMatch())
            return Invalid;
        // A leading minus is refused outright when the column cannot hold negatives.
        if (input.startsWith(u'-') && !m_minimum.isNegative())
            return Invalid;
        // An empty text or a lone minus stays possible, so the user can empty the field or begin a
        // negative number.
        if (input.isEmpty() || input == u"-")
            return Intermediate;
        const TDecimal value = TDecimal::fromString(input);
        return value < m_minimum || value > m_maximum ? Invalid : Acceptable;
    }

private:
    TDecimal m_minimum;
    TDecimal m_maximum;
};

// Keeps one control and one field of a dataset's current row in step.
class TDBLink : public QObject
{
public:
    // Parented to the control, so the link dies with it; the dataset connections use the link as
    // context and end then too. m_dataset is a QPointer, so once the dataset is deleted, show and
    // write do nothing.
    TDBLink(QWidget *control, TArDataset *dataset, const QString &field)
        : QObject(control)
        , m_control(control)
        , m_dataset(dataset)
        , m_field(field)
    {
        setObjectName(kLinkName);
        const auto show = [this] { this->show(); };
        connect(dataset, &TArDataset::currentChanged, this, show);
        connect(dataset, &TArDataset::rowChanged, this, show);
        connect(dataset, &TArDataset::resetDone, this, show);
        connect(dataset, &TArDataset::stateChanged, this, show);
    }

    TArDataset *dataset() const { return m_dataset; }
    const QString &field() const { return m_field; }

    // A drop-down's values, a check box's two values.
    QVariantList values;

    // Skipped while writing, so the dataset's echo of a value being written does not overwrite the
    // control mid-typing. m_showing stays set for the whole call, so control signals raised by
    // setting the control do not write back.
    void show()
    {
        if (m_writing || !m_dataset)
            return;
        const QScopedValueRollback<bool> showing(m_showing, true);
        const TArField *f = fieldDef();
        const QVariant v = current();
        // Limits are applied once, and only when the field exists and the dataset is active.
        if (f && !m_limited && m_dataset->isActive())
            applyLimits(*f);
        if (auto *amount = qobject_cast<TAmountEdit *>(m_control)) {
            amount->setValue(TDecimal::fromVariant(v));
        } else if (auto *edit = qobject_cast<QLineEdit *>(m_control)) {
            // Date and time fields are shown formatted and never written from typed text
            // (writeText returns for them).
            const bool shownOnly = f && (f->Kind == fkDate || f->Kind == fkTime || f->Kind == fkDateTime);
            const QString text = f && shownOnly ? FormatFieldText(*f, v) : TArField::text(v);
            // The text is replaced only when it differs, then the cursor goes to the start so a
            // long value shows from its beginning.
            if (edit->text() != text)
                edit->setText(text);
            edit->setCursorPosition(0);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control)) {
            if (memo->toPlainText() != v.toString())
                memo->setPlainText(v.toString());
        } else if (auto *combo = qobject_cast<QComboBox *>(m_control)) {
            combo->setCurrentIndex(comboIndex(combo, v));
        } else if (auto *check = qobject_cast<QCheckBox *>(m_control)) {
            // Checked only when the value's text equals the checked value's text; null and any
            // other value, including the unchecked value, show unchecked.
            check->setChecked(!v.isNull() && TArField::text(v) == TArField::text(values.value(0)));
        }
    }

    // What the user entered.
    void write(const QVariant &value)
    {
        // While showing, writes are dropped. Outside edit or insert the input is undone by
        // redisplaying the field.
        if (m_showing || !m_dataset)
            return;
        const TArDataset::NState state = m_dataset->state();
        if (state != TArDataset::dsEdit && state != TArDataset::dsInsert) {
            show();
            return;
        }
        const QScopedValueRollback<bool> writing(m_writing, true);
        // The write runs through RunGuarded with the control; TDecimal values take setDecimal, any
        // other value setValue.
        RunGuarded(m_control, [&] {
            if (value.metaType() == QMetaType::fromType<TDecimal>())
                m_dataset->setDecimal(m_field, value.value<TDecimal>());
            else
                m_dataset->setValue(m_field, value);
        });
    }

    void writeText(const QString &text)
    {
        const TArField *f = fieldDef();
        if (f && (f->Kind == fkDate || f->Kind == fkTime || f->Kind == fkDateTime))
            return;
        // Blank text in a numeric field writes null rather than an empty string.
        if (f && f->isNumeric() && text.trimmed().isEmpty())
            write(QVariant());
        else
            write(text);
    }

    // Null selects no item. Items match by text form against values, or against the item text when
    // values is empty: with values {1, 2}, a field holding 2 gives index 1. The first match wins;
    // no match gives -1.
    int comboIndex(const QComboBox *combo, const QVariant &v) const
    {
        if (v.isNull())
            return -1;
        const QString text = TArField::text(v);
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = values.isEmpty() ? combo->itemText(i) : TArField::text(values.value(i));
            if (item == text)
                return i;
        }
        return -1;
    }

    bool showing() const { return m_showing; }

private:
    // What the control takes comes from the column, once the field is known.
    void applyLimits(const TArField &f)
    {
        m_limited = true;
        const TColumnLimits limits = FieldLimits(*m_dataset, m_field);
        if (auto *amount = qobject_cast<TAmountEdit *>(m_control)) {
            if (limits.numeric)
                amount->setRange(limits.minimum, limits.maximum);
        } else if (auto *edit = qobject_cast<QLineEdit *>(m_control)) {
            if (f.Kind == fkString && limits.maxChars > 0)
                edit->setMaxLength(limits.maxChars);
            if (f.isInteger() && !edit->validator()) {
                if (limits.integer)
                    edit->setValidator(new TRangeValidator(limits.minimum, limits.maximum, edit));
                else
                    edit->setValidator(
                        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), edit));
            }
        }
    }

    const TArField *fieldDef() const
    {
        const int i = m_dataset->fieldIndex(m_field);
        return i < 0 ? nullptr : &m_dataset->field(i);
    }

    // Null when the dataset is inactive, lacks the field or has no current row (recNo below 0).
    QVariant current() const
    {
        if (!m_dataset->isActive() || m_dataset->fieldIndex(m_field) < 0 || m_dataset->recNo() < 0)
            return {};
        return m_dataset->value(m_field);
    }

    QWidget *m_control;
    QPointer<TArDataset> m_dataset;
    QString m_field;
    bool m_showing = false;
    bool m_writing = false;
    bool m_limited = false;
};

TDBLink *linkOf(const QWidget *control)
{
    return control ? control->findChild<TDBLink *>(kLinkName, Qt::FindDirectChildrenOnly) : nullptr;
}

TDBLink *makeLink(QWidget *control, TArDataset *dataset, const QString &field)
{
    // The static's initialiser runs only on the first call, so duplicateCaption is registered
    // exactly once.
    static const bool captions = (SetDuplicateCaption(duplicateCaption), true);
    Q_UNUSED(captions);
    // Any earlier link is deleted, together with its connections, so rebinding never leaves two
    // links writing.
    delete linkOf(control);
    return new TDBLink(control, dataset, field);
}

void setBase(QWidget *w, bool editing)
{
    QPalette p = w->palette();
    // Off editing, the application palette's Base for this widget is used rather than the widget's
    // current colour, so switching back and forth always returns to the default.
    p.setColor(QPalette::Base, editing ? kEditingColor : QApplication::palette(w).color(QPalette::Base));
    w->setPalette(p);
}

// The "&" of a mnemonic is removed, then one trailing colon: "&Nama:" gives "Nama".
QString plainCaption(QString text)
{
    text.remove(u'&');
    text = text.trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// A label's caption without the marks a window added to it (the required
// field's star keeps the plain text in the property "caption").
QString labelCaption(const QLabel *label)
{
    const QVariant plain = label->property("caption");
    return plainCaption(plain.isValid() ? plain.toString() : label->text());
}

// The caption a window shows for a control: the label of its form row, a
// label naming it as buddy, or its own text.
QString controlCaption(QWidget *window, QWidget *control)
{
    // A form layout row wins over a buddy label, which wins over a check box's own text; empty
    // when none applies.
    for (QFormLayout *form : window->findChildren<QFormLayout *>()) {
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(control)))
            return labelCaption(label);
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == control)
            return labelCaption(label);
    }
    if (auto *check = qobject_cast<QCheckBox *>(control))
        return plainCaption(check->text());
    return {};
}

// Walks up from the sender to its first widget to find the window, then names each duplicate
// column by the caption of a bound control whose field matches (letter case ignored), else by the
// column itself. Columns "kode" and "nama" with a row labelled "Kode barang:" only for the first
// give "Kode barang, nama". Empty when the error names no columns.
QString duplicateCaption(QObject *sender, const EDatabaseError &error)
{
    const QStringList columns = DuplicateKeyColumns(error);
    if (columns.isEmpty())
        return {};
    QWidget *window = nullptr;
    for (QObject *o = sender; o && !window; o = o->parent()) {
        if (auto *w = qobject_cast<QWidget *>(o))
            window = w->window();
    }
    QStringList captions;
    for (const QString &column : columns) {
        QString caption;
        if (window) {
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (DBControlField(w).compare(column, Qt::CaseInsensitive) == 0) {
                    caption = controlCaption(window, w);
                    if (!caption.isEmpty())
                        break;
                }
            }
        }
        captions.append(caption.isEmpty() ? column : caption);
    }
    return captions.join(QStringLiteral(", "));
}

bool isBoundLookup(const QWidget *w)
{
    const auto *lookup = qobject_cast<const TLookupEdit *>(w);
    return lookup && lookup->dataset();
}

} // namespace

void BindDBControl(QWidget *control, TArDataset *dataset, const QString &field)
{
    TDBLink *link = makeLink(control, dataset, field);
    // TAmountEdit is tested before QLineEdit because it is one. textEdited fires only on user
    // edits, not on setText, so line edits need no showing check; a memo's textChanged also fires
    // on setPlainText, hence its check. Other widget types get a link that only displays.
    if (auto *amount = qobject_cast<TAmountEdit *>(control)) {
        QObject::connect(amount, &TAmountEdit::valueChanged, link,
                         [link](TDecimal value) { link->write(QVariant::fromValue(value)); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QObject::connect(edit, &QLineEdit::textEdited, link, [link](const QString &text) { link->writeText(text); });
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        QObject::connect(memo, &QPlainTextEdit::textChanged, link, [link, memo] {
            if (!link->showing())
                link->write(memo->toPlainText());
        });
    }
    link->show();
}

void BindDBCombo(QComboBox *combo, TArDataset *dataset, const QString &field, const QVariantList &values)
{
    TDBLink *link = makeLink(combo, dataset, field);
    link->values = values;
    // Index -1 writes null. With values, item i writes values[i]; QList::value gives an invalid
    // QVariant for an item beyond the list.
    QObject::connect(combo, &QComboBox::currentIndexChanged, link, [link, combo](int index) {
        if (link->showing())
            return;
        if (index < 0)
            link->write(QVariant());
        else
            link->write(link->values.isEmpty() ? QVariant(combo->itemText(index)) : link->values.value(index));
    });
    link->show();
}

void BindDBCheck(QCheckBox *check, TArDataset *dataset, const QString &field, const QVariant &checked,
                 const QVariant &unchecked)
{
    TDBLink *link = makeLink(check, dataset, field);
    link->values = {checked, unchecked};
    // Checked writes values[0], unchecked values[1].
    QObject::connect(check, &QCheckBox::toggled, link, [link](bool on) {
        if (!link->showing())
            link->write(link->values.value(on ? 0 : 1));
    });
    link->show();
}

bool IsDBControl(const QWidget *control)
{
    return linkOf(control) != nullptr;
}

QString DBControlField(const QWidget *control)
{
    const TDBLink *link = linkOf(control);
    return link ? link->field() : QString();
}

TArDataset *DBControlDataset(const QWidget *control)
{
    const TDBLink *link = linkOf(control);
    return link ? link->dataset() : nullptr;
}

// Looks at direct children only, skipping windows. Tool buttons are enabled only while editing.
// Unbound widgets are walked into, except lookup edits, whose own button must stay as it is. Line
// edits (amount edits included) and memos stay enabled but go read-only, and only enabled ones get
// the colour; check boxes and combos have no read-only mode, so they are disabled instead. A bound
// lookup only changes colour.
void SetDBControlsState(QWidget *container, bool editing)
{
    if (!container)
        return;
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (auto *button = qobject_cast<QToolButton *>(w)) {
            button->setEnabled(editing);
            continue;
        }
        if (!IsDBControl(w) && !isBoundLookup(w)) {
            // A lookup's own "..." asks for the picker as typing there does.
            if (!qobject_cast<TLookupEdit *>(w))
                SetDBControlsState(w, editing);
            continue;
        }
        if (isBoundLookup(w)) {
            // Typing there asks for the picker, which checks the state itself.
            if (w->isEnabled())
                setBase(w, editing);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (edit->isEnabled())
                setBase(edit, editing);
            edit->setReadOnly(!editing);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            if (memo->isEnabled())
                setBase(memo, editing);
            memo->setReadOnly(!editing);
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w)) {
            setBase(w, editing);
            w->setEnabled(editing);
        }
    }
}
