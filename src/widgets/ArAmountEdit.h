#pragma once

#include "ArDecimal.h"

#include <QLineEdit>

// Edit for amounts and quantities: an exact decimal shown the Indonesian way,
// "." between thousands and "," before the decimals, regrouped while typing.
// The keypad's decimal key and a typed "." after the last group give ",".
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

    // Text of a value as this edit shows it.
    static QString format(TDecimal value, int decimals);
    // Reads text typed the Indonesian way ("1.250.000,5"); false when it is not a number.
    static bool parse(const QString &text, TDecimal *value);

Q_SIGNALS:
    void valueChanged(TDecimal value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reformat();

    TDecimal m_value;
    int m_decimals = 0;
    bool m_allowNegative = false;
    bool m_reformatting = false;
    bool m_hasRange = false;
    TDecimal m_minimum;
    TDecimal m_maximum;
    // The text and cursor after the last accepted keystroke.
    QString m_accepted;
    int m_acceptedCursor = 0;
};
