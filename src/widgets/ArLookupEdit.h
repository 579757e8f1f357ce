#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QVariant>

class QToolButton;
class TArDataset;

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

    // Data-aware use: the edit shows the field of the dataset's current row;
    // SetLookupKey writes the text there and the key to a key field.
    void setDataBinding(TArDataset *dataset, const QString &field);
    TArDataset *dataset() const;
    const QString &dataField() const { return m_field; }

Q_SIGNALS:
    void pickRequested(const QString &keyword);
    void keyChanged(const QVariant &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showBoundText();

    QVariant m_key;
    QToolButton *m_button;
    QPointer<TArDataset> m_dataset;
    QString m_field;
};
