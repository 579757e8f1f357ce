#include "ArLookupEdit.h"

#include "ArDataset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

// The pause in typing, in ms, after which the picker opens.
constexpr int kJedaKetik = 300;

// A key that types text: a printable character without Ctrl or Alt.
QString typedText(const QKeyEvent *event)
{
    const QString t = event->text();
    if (t.isEmpty() || !t.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return {};
    return t;
}

} // namespace

TLookupEdit::TLookupEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
    , m_pause(new QTimer(this))
{
    m_pause->setSingleShot(true);
    m_pause->setInterval(kJedaKetik);
    connect(m_pause, &QTimer::timeout, this, &TLookupEdit::pickTyped);
    setReadOnly(true);
    m_button->setText(QStringLiteral("..."));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Pilih (F3)"));
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_typed.isEmpty())
            pick(QString());
        else
            pickTyped();
    });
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

bool TLookupEdit::event(QEvent *event)
{
    // Tab after typed letters: the picker now, before the focus leaves
    // (Tab never reaches keyPressEvent).
    if (event->type() == QEvent::KeyPress && !m_typed.isEmpty()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            const QPointer<TLookupEdit> alive(this);
            pickTyped();
            if (!alive)
                return true;
        }
    }
    return QLineEdit::event(event);
}

void TLookupEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F3 || (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        if (m_typed.isEmpty())
            pick(QString());
        else
            pickTyped();
        return;
    }
    // Enter after typed letters opens the picker with them now, before
    // the focus moves on (the picker would open later over the next field).
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_typed.isEmpty()) {
        pickTyped();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        if (!m_typed.isEmpty()) {
            m_typed.chop(1);
            if (m_typed.isEmpty())
                pickTyped();   // nothing left to pick: Enter is the window's again
            else
                m_pause->start();
        } else if (!m_picking) {
            clearLookup();
        }
        return;
    }
    const QString t = typedText(event);
    if (!t.isEmpty()) {
        if (m_picking) {
            passToPicker(t);
        } else {
            // The picker after a pause in typing: keys typed before it
            // holds the keyboard would be lost to the window it blocks.
            m_typed += t;
            setProperty("arWantsEnter", true);
            m_pause->start();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TLookupEdit::pickTyped()
{
    m_pause->stop();
    setProperty("arWantsEnter", false);
    const QString keyword = std::exchange(m_typed, QString());
    if (!keyword.isEmpty())
        pick(keyword, true);
}

void TLookupEdit::pick(const QString &keyword, bool typed)
{
    if (m_picking)
        return;
    m_picking = true;
    m_pickTyped = typed;
    m_late.clear();
    // Keys for this window while the picker opens go on to the picker.
    qApp->installEventFilter(this);
    const QPointer<TLookupEdit> alive(this);
    Q_EMIT pickRequested(keyword);
    if (!alive)
        return;
    qApp->removeEventFilter(this);
    m_picking = false;
    m_late.clear();
}

// Into the search field of the picker (the window that blocks this one, or
// the active one); kept until the picker shows when it is not there yet.
void TLookupEdit::passToPicker(const QString &text)
{
    m_late += text;
    QWidget *picker = QApplication::activeModalWidget();
    if (!picker)
        picker = QApplication::activeWindow();
    auto *target = picker && picker != window() ? qobject_cast<QLineEdit *>(picker->focusWidget()) : nullptr;
    if (!target)
        return;
    const QString late = std::exchange(m_late, QString());
    for (const QChar c : late) {
        // ASCII keys are their upper-case code; the text is what counts.
        const int key = c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

bool TLookupEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_picking)
        return false;
    QWidget *own = window();
    // The picker has shown: what was typed meanwhile goes into it.
    if (event->type() == QEvent::WindowBlocked && watched == own && !m_late.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (m_picking)
                passToPicker(QString());
        });
    // A dialog shows with its focused field's text selected, so that the
    // next key would replace the typed keyword: the picker's field takes the
    // focus without that.
    if (m_pickTyped && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason && qobject_cast<QLineEdit *>(watched)
        && watched != this) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (field->window() != own && !field->hasSelectedText()) {
            QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(field, &plain);
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // Only keys sent to this edit's window, which the picker blocks.
    const auto *widget = qobject_cast<QWidget *>(watched);
    const bool ours = widget ? widget->window() == own : watched == own->windowHandle();
    if (!ours)
        return false;
    const QString t = typedText(static_cast<QKeyEvent *>(event));
    if (t.isEmpty())
        return false;
    passToPicker(t);
    return true;
}

void TLookupEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int h = height() - 4;
    m_button->setGeometry(width() - h - 2, 2, h, h);
}
