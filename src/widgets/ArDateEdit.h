#pragma once

#include <QDateTimeEdit>

// Date edit: "dd/MM/yyyy" with a calendar popup (Alt+Down or F4).
//
// Typing over the whole text (select all, or an empty edit) takes the date
// as typed: the characters are kept as they are until Enter, Tab or leaving
// the edit, and then read whole in the shown format or a usual short one
// ("15 Maret 1990", "15/3/1990", "15-03-90"). Text that is no date gives
// the date back as it was. Typing over one part (day, month, year) changes
// that part, as usual.
class TDateEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // A date typed whole, read in the display format or a usual short one
    // in this edit's language; invalid when it is none.
    QDate parseTyped(const QString &text) const;
    // Typed text waits to be read.
    bool typing() const { return m_typing; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QDateTime dateTimeFromText(const QString &text) const override;

private:
    // Reads the typed text into the date; false when it was no date.
    bool commitTyped();
    void showTyped();

    bool m_typing = false;
    QString m_typed;
};

// Time edit: 24-hour "HH:mm".
class TTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit TTimeEdit(QWidget *parent = nullptr);
};
