#include "ArDateEdit.h"

#include <QKeyEvent>

TDateEdit::TDateEdit(QWidget *parent)
    : QDateTimeEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
}

void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        // Same as Alt+Down: open the calendar.
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
        QDateTimeEdit::keyPressEvent(&altDown);
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

TTimeEdit::TTimeEdit(QWidget *parent)
    : QDateTimeEdit(QTime::currentTime(), parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
}
