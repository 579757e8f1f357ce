#pragma once

#include "ArDecimal.h"

#include <QLineEdit>

// Edit for amounts and quantities: an exact decimal shown the Indonesian way,
// "." between thousands and "," before the decimals, regrouped while typing.
// The keypad's decimal key gives ",". A "." typed by the user is kept as
// typed and the text is read when the edit is left: a "." only between
// groups of three digits, anything else is refused with a warning naming
// the field, the value from before is shown again and the focus stays.
class TAmountEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TAmountEdit(QWidget *parent = nullptr);

    TDecimal value() const { return m_value; }
    void setValue(TDecimal value);

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);          // 0 to 4
    bool allowNegative() const { return m_allowNegative; }
    void setAllowNegative(bool allow) { m_allowNegative = allow; }
    // Typing that would leave the range is refused; a value set by the
    // program is shown as it is.
    void setRange(TDecimal minimum, TDecimal maximum);
    bool hasRange() const { return m_hasRange; }
    TDecimal minimum() const { return m_minimum; }
    TDecimal maximum() const { return m_maximum; }

    // The field's name in messages; without one, the text of the label whose
    // buddy the edit is.
    void setFieldName(const QString &name) { m_fieldName = name; }
    QString fieldName() const;
    // Reads what the user typed when it is not read yet; false (after the
    // warning) when it is refused.
    bool commitTyped();

    // Text of a value as this edit shows it.
    static QString format(TDecimal value, int decimals);
    // Reads text typed the Indonesian way ("1.250.000,5"): "," before the
    // decimals, "." only between groups of three digits. False when it is
    // not such a number; blank is 0.
    static bool parse(const QString &text, TDecimal *value);
    // The refusal of a typed text that is not a number, naming the field.
    static QString notANumber(const QString &field, const QString &text);

Q_SIGNALS:
    void valueChanged(TDecimal value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reformat();

    TDecimal m_value;
    int m_decimals = 0;
    bool m_allowNegative = false;
    bool m_reformatting = false;
    bool m_raw = false;        // holds a "." the user typed: read when left
    bool m_committing = false;
    TDecimal m_before;         // the value when the edit got the focus
    QString m_fieldName;
    bool m_hasRange = false;
    TDecimal m_minimum;
    TDecimal m_maximum;
    // The text and cursor after the last accepted keystroke.
    QString m_accepted;
    int m_acceptedCursor = 0;
};

// A named amount with two decimals, negatives allowed, right aligned; a
// read-only one is left out of the tab order.
TAmountEdit *SignedAmountEdit(QWidget *parent, const char *name, bool readOnly);
