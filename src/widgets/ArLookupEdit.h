#pragma once

#include <QLineEdit>
#include <QVariant>

class QToolButton;

// Shows the text of a chosen record and keeps its key beside it. The text
// cannot be typed over: F3, Alt+Down, the button or typing a character asks
// for the picker (pickRequested, with the typed character as keyword);
// Delete and Backspace clear the choice.
class TLookupEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TLookupEdit(QWidget *parent = nullptr);

    // Null when nothing is chosen.
    QVariant key() const { return m_key; }
    void setLookup(const QVariant &key, const QString &text);
    void clearLookup();

Q_SIGNALS:
    void pickRequested(const QString &keyword);
    void keyChanged(const QVariant &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVariant m_key;
    QToolButton *m_button;
};
