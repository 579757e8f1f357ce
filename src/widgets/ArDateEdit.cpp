/*
 * Lets the user type a whole date besides editing one part at a time. A printable key over an
 * empty or fully selected text starts a typed buffer: keyPressEvent fills it, showTyped mirrors it
 * into the line edit, and validate and dateTimeFromText stand aside while it lasts. Any other key,
 * a shortcut or focus loss runs commitTyped, which reads the buffer through parseTyped and, when
 * it is no date or out of range, shows the date as it was. m_typing and m_typed are the state all
 * these overrides share.
 */
#include "ArDateEdit.h"

#include "ArFunctions.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

TDateEdit::TDateEdit(QWidget *parent)
    : QDateTimeEdit(QDate::currentDate(), parent)
{
    // Month names in the calendar and in typed dates are Indonesian.
    setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
}

// Formats are tried in order and the first valid parse wins, so the display format always has
// priority.
QDate TDateEdit::parseTyped(const QString &text) const
{
    // One space between words, words in title case as the month names are.
    QString typed = text.simplified();
    if (typed.isEmpty())
        return {};
    typed = typed.toLower();
    // Each letter that starts a word (first in the text or after a non-letter) goes upper case,
    // the rest lower: "15 MARET 1990" becomes "15 Maret 1990", which the long-month format
    // matches.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (typed[i].isLetter() && (i == 0 || !typed[i - 1].isLetter()))
            typed[i] = typed[i].toUpper();
    }
    const QLocale lang = locale();
    QStringList formats{displayFormat(),       QStringLiteral("d MMMM yyyy"), QStringLiteral("d MMM yyyy"),
                        QStringLiteral("d/M/yyyy"), QStringLiteral("d-M-yyyy"),    QStringLiteral("d.M.yyyy"),
                        QStringLiteral("ddMMyyyy")};
    for (const QString &format : std::as_const(formats)) {
        const QDate d = lang.toDate(typed, format);
        if (d.isValid())
            return d;
    }
    // Two-digit years: within twenty years ahead of today, else the century before.
    for (const char *format : {"d/M/yy", "d-M-yy", "d.M.yy", "d MMMM yy", "d MMM yy", "ddMMyy"}) {
        QDate d = lang.toDate(typed, QLatin1String(format));
        if (!d.isValid())
            continue;
        // Only the last two digits of the parsed year are kept. If today's year plus twenty were
        // 2045, the base is 2000: "90" gives 2090, over the limit, so 1990; "30" gives 2030.
        const int yy = d.year() % 100;
        const int limit = QDate::currentDate().year() + 20;
        int year = (limit / 100) * 100 + yy;
        if (year > limit)
            year -= 100;
        // Rebuilding can fail, e.g. 29 February in a rebuilt year that is not a leap year; the
        // next format is then tried.
        d = QDate(year, d.month(), d.day());
        if (d.isValid())
            return d;
    }
    return {};
}

void TDateEdit::showTyped()
{
    QLineEdit *edit = lineEdit();
    // The line edit's signals are blocked, so nothing connected to it reacts to the partial text.
    const QSignalBlocker quiet(edit);
    edit->setText(m_typed);
    edit->setCursorPosition(int(m_typed.size()));
}

bool TDateEdit::commitTyped()
{
    // With nothing typed there is nothing to read, which counts as success.
    if (!m_typing)
        return true;
    const QDate d = parseTyped(m_typed);
    // Cleared before setDate, so validate and dateTimeFromText treat the text set next as an
    // ordinary date text again.
    m_typing = false;
    // A valid date outside the edit's range is refused like text that is no date.
    if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
        setDate(d);
        // setDate does not redraw a text equal to the old value.
        lineEdit()->setText(textFromDateTime(dateTime()));
        return true;
    }
    lineEdit()->setText(textFromDateTime(dateTime()));
    return false;
}

void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Ctrl or Alt with a key is not typing; Shift and the keypad are.
    const bool printable = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    QLineEdit *edit = lineEdit();
    if (!m_typing && printable && (edit->text().isEmpty() || edit->selectedText() == edit->text())) {
        m_typing = true;
        m_typed.clear();
    }
    if (m_typing) {
        // The characters go into the text as they are, spaces included; the
        // edit's own parts do not see them. Any other key reads the text first.
        if (printable || event->key() == Qt::Key_Backspace) {
            // Backspace on an empty buffer chops nothing and typing goes on.
            if (printable)
                m_typed += text;
            else
                m_typed.chop(1);
            showTyped();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            m_typing = false;
            edit->setText(textFromDateTime(dateTime()));
            event->accept();
            return;
        }
        // The event is taken on failure, so a Tab does not move on; typing has already ended, so
        // the next key works normally.
        if (!commitTyped()) {
            ShowWarning(QStringLiteral("Tanggal tidak dikenal, ketik seperti ") + textFromDateTime(dateTime()));
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_F4) {
        // Same as Alt+Down: open the calendar.
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
        QDateTimeEdit::keyPressEvent(&altDown);
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

bool TDateEdit::event(QEvent *event)
{
    // A shortcut (Ctrl+S saves) sees the typed date, not the one before it.
    if (event->type() == QEvent::ShortcutOverride && m_typing) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool shortcut = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35 && key->key() != Qt::Key_F4);
        if (shortcut)
            commitTyped();
    }
    return QDateTimeEdit::event(event);
}

void TDateEdit::focusOutEvent(QFocusEvent *event)
{
    // A failed read here only restores the shown date, with no warning.
    commitTyped();
    QDateTimeEdit::focusOutEvent(event);
}

QValidator::State TDateEdit::validate(QString &input, int &pos) const
{
    // Intermediate keeps the base from rejecting or fixing up the partial text.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(input, pos);
}

QDateTime TDateEdit::dateTimeFromText(const QString &text) const
{
    // The edit's time is kept; an unreadable text leaves the current value.
    if (m_typing) {
        const QDate d = parseTyped(text);
        if (d.isValid())
            return QDateTime(d, time());
        return dateTime();
    }
    return QDateTimeEdit::dateTimeFromText(text);
}

TTimeEdit::TTimeEdit(QWidget *parent)
    : QDateTimeEdit(QTime::currentTime(), parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
}
