#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QVariant>

class QTimer;
class QToolButton;
class TArDataset;

// Shows the text of a chosen record and keeps its key beside it. The text
// cannot be typed over: F3, Alt+Down, the button or typing asks for the
// picker (pickRequested, with the typed text as keyword); Delete and
// Backspace clear the choice. Typed keys are gathered until Enter or a pause in
// typing, so the picker opens once with all of them; keys typed while the
// picker opens go on into its search field, after the keyword.
class TLookupEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TLookupEdit(QWidget *parent = nullptr);

    // Null when nothing is chosen.
    QVariant key() const { return m_key; }
    void setLookup(const QVariant &key, const QString &text);
    void clearLookup();

    // Data-aware use: the edit shows the field of the dataset's current row;
    // SetLookupKey writes the text there and the key to a key field.
    void setDataBinding(TArDataset *dataset, const QString &field);
    TArDataset *dataset() const;
    const QString &dataField() const { return m_field; }

Q_SIGNALS:
    void pickRequested(const QString &keyword);
    void keyChanged(const QVariant &key);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showBoundText();
    void pick(const QString &keyword, bool typed = false);
    void pickTyped();
    void passToPicker(const QString &text);

    QString m_typed;      // typed, the picker not asked yet
    QString m_late;       // typed while the picker is being opened
    bool m_picking = false;
    bool m_pickTyped = false;   // the keyword was typed, not the shown text

    QVariant m_key;
    QToolButton *m_button;
    QTimer *m_pause;
    QPointer<TArDataset> m_dataset;
    QString m_field;
};
