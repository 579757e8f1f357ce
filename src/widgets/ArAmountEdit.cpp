#include "ArAmountEdit.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>

TAmountEdit::TAmountEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(format(m_value, m_decimals));
    m_accepted = text();
    connect(this, &QLineEdit::textEdited, this, &TAmountEdit::reformat);
}

QString TAmountEdit::format(TDecimal value, int decimals)
{
    static const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return value.toLocaleString(indonesian, decimals);
}

bool TAmountEdit::parse(const QString &text, TDecimal *value)
{
    QString plain = text.trimmed();
    plain.remove(u'.');
    plain.replace(u',', u'.');
    if (plain.isEmpty() || plain == QStringLiteral("-")) {
        *value = TDecimal();
        return true;
    }
    bool ok = false;
    const TDecimal d = TDecimal::fromString(plain, &ok);
    if (ok)
        *value = d;
    return ok;
}

void TAmountEdit::setValue(TDecimal value)
{
    value = value.roundHalfUp(m_decimals);
    if (!m_allowNegative && value.isNegative())
        value = TDecimal();
    const bool changed = value != m_value;
    m_value = value;
    setText(format(m_value, m_decimals));
    m_accepted = text();
    m_acceptedCursor = cursorPosition();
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
    m_decimals = qBound(0, decimals, TDecimal::Places);
    setValue(m_value);
}

void TAmountEdit::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    if (t == u"." || t == u",") {
        // Thousands groups are automatic: a point means the decimal comma when
        // it comes from the keypad or at the end of the number.
        const bool keypad = event->modifiers() & Qt::KeypadModifier;
        if ((t == u"," || keypad || cursorPosition() == text().size()) && m_decimals > 0 && !text().contains(u',')) {
            insert(QStringLiteral(","));
            reformat();
        }
        return;
    }
    if (t == u"-") {
        if (m_allowNegative && !text().startsWith(u'-')) {
            const int pos = cursorPosition();
            setText(u'-' + text());
            setCursorPosition(pos + 1);
            reformat();
        }
        return;
    }
    if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
        return;
    QLineEdit::keyPressEvent(event);   // typing emits textEdited, which regroups
}

void TAmountEdit::focusOutEvent(QFocusEvent *event)
{
    setText(format(m_value, m_decimals));
    m_accepted = text();
    m_acceptedCursor = int(m_accepted.size());
    QLineEdit::focusOutEvent(event);
}

void TAmountEdit::reformat()
{
    if (m_reformatting)
        return;
    m_reformatting = true;
    const QString typed = text();
    // Keep the cursor after the same number of digits.
    int digitsBefore = 0;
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
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);

    QString out;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += u'.';
        out += whole[i];
    }
    if (comma >= 0 && m_decimals > 0)
        out += u',' + fraction;
    if (negative)
        out.prepend(u'-');
    setText(out);

    int pos = 0;
    int seen = 0;
    while (pos < out.size() && seen < digitsBefore) {
        if (out[pos].isDigit() || out[pos] == u',')
            ++seen;
        ++pos;
    }
    if (negative && digitsBefore == 0 && !out.isEmpty())
        pos = 1;
    setCursorPosition(pos);

    TDecimal v;
    if (parse(out, &v) && m_hasRange && (v < m_minimum || v > m_maximum)) {
        setText(m_accepted);
        setCursorPosition(qMin(m_acceptedCursor, int(m_accepted.size())));
        m_reformatting = false;
        return;
    }
    m_accepted = out;
    m_acceptedCursor = pos;
    if (parse(out, &v) && v != m_value) {
        m_value = v;
        Q_EMIT valueChanged(m_value);
    }
    m_reformatting = false;
}
