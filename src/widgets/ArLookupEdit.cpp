#include "ArLookupEdit.h"

#include "ArDataset.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

TLookupEdit::TLookupEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    setReadOnly(true);
    m_button->setText(QStringLiteral("..."));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Pilih (F3)"));
    connect(m_button, &QToolButton::clicked, this, [this] { Q_EMIT pickRequested(QString()); });
    setTextMargins(0, 0, 24, 0);
}

void TLookupEdit::setLookup(const QVariant &key, const QString &text)
{
    const bool changed = key != m_key;
    m_key = key.isNull() ? QVariant() : key;
    setText(m_key.isNull() ? QString() : text);
    setCursorPosition(0);
    if (changed)
        Q_EMIT keyChanged(m_key);
}

void TLookupEdit::clearLookup()
{
    setLookup(QVariant(), QString());
}

void TLookupEdit::setDataBinding(TArDataset *dataset, const QString &field)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_field = field;
    if (dataset) {
        connect(dataset, &TArDataset::currentChanged, this, &TLookupEdit::showBoundText);
        connect(dataset, &TArDataset::rowChanged, this, &TLookupEdit::showBoundText);
        connect(dataset, &TArDataset::stateChanged, this, &TLookupEdit::showBoundText);
    }
    showBoundText();
}

TArDataset *TLookupEdit::dataset() const
{
    return m_dataset.data();
}

void TLookupEdit::showBoundText()
{
    if (!m_dataset || m_field.isEmpty())
        return;
    const bool has = m_dataset->isActive() && m_dataset->recNo() >= 0 && m_dataset->fieldIndex(m_field) >= 0;
    setText(has ? m_dataset->asString(m_field) : QString());
    setCursorPosition(0);
}

void TLookupEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F3 || (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        Q_EMIT pickRequested(QString());
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        clearLookup();
        return;
    }
    const QString t = event->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Q_EMIT pickRequested(t);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TLookupEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int h = height() - 4;
    m_button->setGeometry(width() - h - 2, 2, h, h);
}
