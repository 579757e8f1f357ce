/*
 * A line edit for decimal amounts in Indonesian form, with points grouping thousands and a comma
 * before the decimals. On each edit, reformat regroups the text and keeps m_value in step. Text it
 * cannot regroup at once (a typed point, a comma in a field without decimals, too many decimals)
 * sets m_raw and stays as typed until the edit is left or Enter is pressed. Then commitTyped
 * parses and checks it, and either accepts it or restores m_before. setValue rounds to the field's
 * decimals and drops a refused negative before showing the value.
 */
#include "ArAmountEdit.h"

#include "ArFunctions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>

TAmountEdit::TAmountEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(format(m_value, m_decimals));
    // m_accepted is the last text that passed; reformat goes back to it when typing leaves the
    // range.
    m_accepted = text();
    connect(this, &QLineEdit::textEdited, this, &TAmountEdit::reformat);
}

QString TAmountEdit::format(TDecimal value, int decimals)
{
    // Indonesian grouping: 1234567.5 with 2 decimals shows as 1.234.567,50.
    static const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return value.toLocaleString(indonesian, decimals);
}

bool TAmountEdit::parse(const QString &text, TDecimal *value)
{
    // Whole part plain or grouped by three; "," and the decimals optional. A
    // grouped number starts with 1 to 3 digits without a leading 0: "0.500"
    // is a decimal typed with the wrong mark, not five hundred.
    static const QRegularExpression form(QStringLiteral("^(-?)([1-9]\\d{0,2}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    // Empty text or a lone minus reads as zero and is accepted.
    const QString plain = text.trimmed();
    if (plain.isEmpty() || plain == QStringLiteral("-")) {
        *value = TDecimal();
        return true;
    }
    const QRegularExpressionMatch m = form.match(plain);
    // A match with neither whole digits nor decimals, such as "," or "-,", is refused.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return false;
    // Digits beyond the four places amounts are stored with are refused, not
    // rounded away ("0,0000000001" is no 0); trailing zeros are no digits.
    QString fraction = m.captured(3);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    // Trailing zeros are dropped before counting, so "1,50000" counts as one decimal.
    if (fraction.size() > TDecimal::Places)
        return false;
    QString whole = m.captured(2);
    whole.remove(u'.');
    // Example: "-1.234,5" gives the sign "-", the whole part "1234" and the decimals "5", so
    // "-1234.5" is parsed; ",5" gets a leading 0.
    QString number = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (m.capturedLength(3) > 0)
        number += u'.' + m.captured(3);
    bool ok = false;
    const TDecimal d = TDecimal::fromString(number, &ok);
    // On failure value is left untouched.
    if (ok)
        *value = d;
    return ok;
}

QString TAmountEdit::notANumber(const QString &field, const QString &text)
{
    if (field.isEmpty())
        return QStringLiteral("\"%1\" bukan angka yang benar").arg(text);
    return QStringLiteral("%1 \"%2\" bukan angka yang benar").arg(field, text);
}

QString TAmountEdit::fieldName() const
{
    if (!m_fieldName.isEmpty())
        return m_fieldName;
    // Without a set name, the text of the label whose buddy is this edit is used, without its &
    // and trailing colons and spaces; "&Harga:" gives "Harga".
    for (const QLabel *label : window()->findChildren<QLabel *>()) {
        if (label->buddy() == this) {
            QString name = label->text();
            name.remove(u'&');
            while (name.endsWith(u':') || name.endsWith(u' '))
                name.chop(1);
            return name;
        }
    }
    return QString();
}

bool TAmountEdit::commitTyped()
{
    // Nothing typed raw, or a commit already running, counts as success; the flag stops a focus
    // change during the warning from committing again.
    if (!m_raw || m_committing)
        return true;
    m_committing = true;
    m_raw = false;
    const QString typed = text().trimmed();
    TDecimal v;
    QString refusal;
    // Refused as not a number: text that does not parse, a negative where none is allowed, or more
    // decimals than the field shows. Example: "1,255" in a two-decimal field rounds to 1,26,
    // differs from what was typed, and is refused.
    if (!parse(typed, &v) || (v.isNegative() && !m_allowNegative) || v.roundHalfUp(m_decimals) != v)
        refusal = notANumber(fieldName(), typed);
    else if (m_hasRange && (v < m_minimum || v > m_maximum))
        refusal = QStringLiteral("%1 harus antara %2 dan %3")
                      .arg(fieldName().isEmpty() ? QStringLiteral("Angka") : fieldName(), format(m_minimum, m_decimals),
                           format(m_maximum, m_decimals));
    if (refusal.isEmpty()) {
        setValue(v);
        m_committing = false;
        return true;
    }
    // The value from before the typing comes back; the user corrects it.
    setValue(m_before);
    ShowWarning(refusal);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    m_committing = false;
    return false;
}

void TAmountEdit::focusInEvent(QFocusEvent *event)
{
    // The value on entering is kept as the one to restore; a focus return during a commit keeps
    // the older value.
    if (!m_committing)
        m_before = m_value;
    QLineEdit::focusInEvent(event);
}

void TAmountEdit::setValue(TDecimal value)
{
    m_raw = false;
    // Rounded half up to the field's decimals, and a negative in a field without negatives becomes
    // zero.
    value = value.roundHalfUp(m_decimals);
    if (!m_allowNegative && value.isNegative())
        value = TDecimal();
    const bool changed = value != m_value;
    m_value = value;
    setText(format(m_value, m_decimals));
    m_accepted = text();
    // The cursor is remembered for reformat to return to along with this text.
    m_acceptedCursor = cursorPosition();
    // The signal fires only on a real change, so setting the same value stays silent.
    if (changed)
        Q_EMIT valueChanged(m_value);
}

void TAmountEdit::setRange(TDecimal minimum, TDecimal maximum)
{
    m_hasRange = true;
    m_minimum = minimum;
    m_maximum = maximum;
}

void TAmountEdit::setDecimals(int decimals)
{
    // Clamped to 0..Places, and the value is set again so the shown text uses the new number of
    // decimals.
    m_decimals = qBound(0, decimals, TDecimal::Places);
    setValue(m_value);
}

void TAmountEdit::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // A point from the keypad is not handled here; it is taken below as the decimal key.
    if (t == u"." && !keypad) {
        // Thousands groups are automatic; a point the user types is kept and
        // the whole text is read when the edit is left.
        m_raw = true;
        insert(QStringLiteral("."));
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // Pasted points are read like typed ones.
        if (QGuiApplication::clipboard()->text().contains(u'.'))
            m_raw = true;
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Only a keypad point or a comma gets here; a second comma is ignored.
    if (t == u"." || t == u",") {
        // The keypad's decimal key is the decimal comma. A field without
        // decimals keeps it as typed and refuses it when left.
        if (m_decimals == 0 && t == u",") {
            m_raw = true;
            insert(t);
        } else if (m_decimals > 0 && !text().contains(u',')) {
            insert(QStringLiteral(","));
            reformat();
        }
        return;
    }
    // Enter commits typed text first. A refused commit stops the key here; an accepted one passes
    // it on to the line edit.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !commitTyped())
        return;
    if (t == u"-") {
        // The minus always goes in front, wherever the cursor is, and the cursor moves one place
        // so it stays after the same character.
        if (m_allowNegative && !text().startsWith(u'-')) {
            const int pos = cursorPosition();
            setText(u'-' + text());
            setCursorPosition(pos + 1);
            reformat();
        }
        return;
    }
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Other printable characters are dropped, while control keys and shortcuts pass.
    if (!shortcut && !t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
        return;
    QLineEdit::keyPressEvent(event);   // typing emits textEdited, which regroups
}

void TAmountEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving for another window or a popup keeps raw text pending, so switching windows raises no
    // warning.
    const bool away = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (m_raw && !away) {
        QLineEdit::focusOutEvent(event);
        commitTyped();
        return;
    }
    // Accepted text is shown in full form again; with two decimals, "1.234," left with a trailing
    // comma becomes "1.234,00".
    if (!m_raw) {
        setText(format(m_value, m_decimals));
        m_accepted = text();
        m_acceptedCursor = int(m_accepted.size());
    }
    QLineEdit::focusOutEvent(event);
}

void TAmountEdit::reformat()
{
    if (m_reformatting)
        return;
    m_reformatting = true;
    const QString typed = text();
    // More decimals than the field holds are kept as typed and refused when
    // the edit is left, as a "." is.
    const qsizetype koma = typed.indexOf(u',');
    // Example: with two decimals, "1,234" has three digits after the comma, so it turns raw. Raw
    // ends once no point and no refused comma is left, such as after the typed point is deleted.
    const bool lebihDesimal = m_decimals > 0 && koma >= 0 && typed.size() - koma - 1 > m_decimals;
    if (lebihDesimal)
        m_raw = true;
    else if (m_raw && !typed.contains(u'.') && !(m_decimals == 0 && typed.contains(u',')))
        m_raw = false;
    if (m_raw) {
        // Kept as typed until the edit is left.
        m_reformatting = false;
        return;
    }
    // Keep the cursor after the same number of digits.
    int digitsBefore = 0;
    // Digits and the comma before the cursor are counted, because the points will move.
    for (int i = 0; i < cursorPosition() && i < typed.size(); ++i) {
        if (typed[i].isDigit() || typed[i] == u',')
            ++digitsBefore;
    }
    const bool negative = typed.startsWith(u'-') && m_allowNegative;
    const qsizetype comma = typed.indexOf(u',');
    QString whole = (comma < 0 ? typed : typed.left(comma));
    QString fraction = comma < 0 ? QString() : typed.mid(comma + 1);
    whole.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    fraction.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    fraction.truncate(m_decimals);
    // Leading zeros go but one is kept: "007" becomes "7" and "0" stays.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);

    QString out;
    // A point goes before each digit that has a multiple of three digits after it, so "1234567"
    // gives "1.234.567".
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += u'.';
        out += whole[i];
    }
    // The comma stays only when it was typed and the field has decimals; extra decimals were
    // already cut to m_decimals.
    if (comma >= 0 && m_decimals > 0)
        out += u',' + fraction;
    if (negative)
        out.prepend(u'-');
    setText(out);

    int pos = 0;
    int seen = 0;
    // The cursor lands after the same count of digits and comma. Example: the cursor after "123"
    // in "1234" counts 3 and ends after "1.23".
    while (pos < out.size() && seen < digitsBefore) {
        if (out[pos].isDigit() || out[pos] == u',')
            ++seen;
        ++pos;
    }
    // When no digit comes before the cursor in a negative, the cursor goes after the minus.
    if (negative && digitsBefore == 0 && !out.isEmpty())
        pos = 1;
    setCursorPosition(pos);

    TDecimal v;
    // Text out of range is undone to the last accepted text and cursor, so a digit that would
    // leave the range has no effect.
    if (parse(out, &v) && m_hasRange && (v < m_minimum || v > m_maximum)) {
        setText(m_accepted);
        setCursorPosition(qMin(m_acceptedCursor, int(m_accepted.size())));
        m_reformatting = false;
        return;
    }
    m_accepted = out;
    m_acceptedCursor = pos;
    // A result that does not parse, such as a lone comma, leaves m_value as it was.
    if (parse(out, &v) && v != m_value) {
        m_value = v;
        Q_EMIT valueChanged(m_value);
    }
    m_reformatting = false;
}

// Two decimals and negatives allowed; a read-only one takes no focus, so Tab skips it.
TAmountEdit *SignedAmountEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new TAmountEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(2);
    e->setAllowNegative(true);
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    if (readOnly)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}
