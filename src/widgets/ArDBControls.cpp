#include "ArDBControls.h"

#include "ArAmountEdit.h"
#include "ArControls.h"
#include "ArDataset.h"
#include "ArDecimal.h"
#include "ArGuard.h"
#include "ArLookupEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

const QLatin1String kLinkName("arDBLink");

// Keeps one control and one field of a dataset's current row in step.
class TDBLink : public QObject
{
public:
    TDBLink(QWidget *control, TArDataset *dataset, const QString &field)
        : QObject(control)
        , m_control(control)
        , m_dataset(dataset)
        , m_field(field)
    {
        setObjectName(kLinkName);
        const auto show = [this] { this->show(); };
        connect(dataset, &TArDataset::currentChanged, this, show);
        connect(dataset, &TArDataset::rowChanged, this, show);
        connect(dataset, &TArDataset::resetDone, this, show);
        connect(dataset, &TArDataset::stateChanged, this, show);
    }

    TArDataset *dataset() const { return m_dataset; }
    const QString &field() const { return m_field; }

    // A drop-down's values, a check box's two values.
    QVariantList values;

    void show()
    {
        if (m_writing || !m_dataset)
            return;
        const QScopedValueRollback<bool> showing(m_showing, true);
        const TArField *f = fieldDef();
        const QVariant v = current();
        if (auto *amount = qobject_cast<TAmountEdit *>(m_control)) {
            amount->setValue(TDecimal::fromVariant(v));
        } else if (auto *edit = qobject_cast<QLineEdit *>(m_control)) {
            if (f && f->Kind == fkString && f->Size > 0)
                edit->setMaxLength(f->Size);
            if (f && f->isInteger() && !edit->validator())
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), edit));
            const bool shownOnly = f && (f->Kind == fkDate || f->Kind == fkTime || f->Kind == fkDateTime);
            const QString text = f && shownOnly ? FormatFieldText(*f, v) : TArField::text(v);
            if (edit->text() != text)
                edit->setText(text);
            edit->setCursorPosition(0);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control)) {
            if (memo->toPlainText() != v.toString())
                memo->setPlainText(v.toString());
        } else if (auto *combo = qobject_cast<QComboBox *>(m_control)) {
            combo->setCurrentIndex(comboIndex(combo, v));
        } else if (auto *check = qobject_cast<QCheckBox *>(m_control)) {
            check->setChecked(!v.isNull() && TArField::text(v) == TArField::text(values.value(0)));
        }
    }

    // What the user entered.
    void write(const QVariant &value)
    {
        if (m_showing || !m_dataset)
            return;
        const TArDataset::NState state = m_dataset->state();
        if (state != TArDataset::dsEdit && state != TArDataset::dsInsert) {
            show();
            return;
        }
        const QScopedValueRollback<bool> writing(m_writing, true);
        RunGuarded(m_control, [&] {
            if (value.metaType() == QMetaType::fromType<TDecimal>())
                m_dataset->setDecimal(m_field, value.value<TDecimal>());
            else
                m_dataset->setValue(m_field, value);
        });
    }

    void writeText(const QString &text)
    {
        const TArField *f = fieldDef();
        if (f && (f->Kind == fkDate || f->Kind == fkTime || f->Kind == fkDateTime))
            return;
        if (f && f->isNumeric() && text.trimmed().isEmpty())
            write(QVariant());
        else
            write(text);
    }

    int comboIndex(const QComboBox *combo, const QVariant &v) const
    {
        if (v.isNull())
            return -1;
        const QString text = TArField::text(v);
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = values.isEmpty() ? combo->itemText(i) : TArField::text(values.value(i));
            if (item == text)
                return i;
        }
        return -1;
    }

    bool showing() const { return m_showing; }

private:
    const TArField *fieldDef() const
    {
        const int i = m_dataset->fieldIndex(m_field);
        return i < 0 ? nullptr : &m_dataset->field(i);
    }

    QVariant current() const
    {
        if (!m_dataset->isActive() || m_dataset->fieldIndex(m_field) < 0 || m_dataset->recNo() < 0)
            return {};
        return m_dataset->value(m_field);
    }

    QWidget *m_control;
    QPointer<TArDataset> m_dataset;
    QString m_field;
    bool m_showing = false;
    bool m_writing = false;
};

TDBLink *linkOf(const QWidget *control)
{
    return control ? control->findChild<TDBLink *>(kLinkName, Qt::FindDirectChildrenOnly) : nullptr;
}

TDBLink *makeLink(QWidget *control, TArDataset *dataset, const QString &field)
{
    delete linkOf(control);
    return new TDBLink(control, dataset, field);
}

void setBase(QWidget *w, bool editing)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, editing ? kEditingColor : QApplication::palette(w).color(QPalette::Base));
    w->setPalette(p);
}

bool isBoundLookup(const QWidget *w)
{
    const auto *lookup = qobject_cast<const TLookupEdit *>(w);
    return lookup && lookup->dataset();
}

} // namespace

void BindDBControl(QWidget *control, TArDataset *dataset, const QString &field)
{
    TDBLink *link = makeLink(control, dataset, field);
    if (auto *amount = qobject_cast<TAmountEdit *>(control)) {
        QObject::connect(amount, &TAmountEdit::valueChanged, link,
                         [link](TDecimal value) { link->write(QVariant::fromValue(value)); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QObject::connect(edit, &QLineEdit::textEdited, link, [link](const QString &text) { link->writeText(text); });
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        QObject::connect(memo, &QPlainTextEdit::textChanged, link, [link, memo] {
            if (!link->showing())
                link->write(memo->toPlainText());
        });
    }
    link->show();
}

void BindDBCombo(QComboBox *combo, TArDataset *dataset, const QString &field, const QVariantList &values)
{
    TDBLink *link = makeLink(combo, dataset, field);
    link->values = values;
    QObject::connect(combo, &QComboBox::currentIndexChanged, link, [link, combo](int index) {
        if (link->showing())
            return;
        if (index < 0)
            link->write(QVariant());
        else
            link->write(link->values.isEmpty() ? QVariant(combo->itemText(index)) : link->values.value(index));
    });
    link->show();
}

void BindDBCheck(QCheckBox *check, TArDataset *dataset, const QString &field, const QVariant &checked,
                 const QVariant &unchecked)
{
    TDBLink *link = makeLink(check, dataset, field);
    link->values = {checked, unchecked};
    QObject::connect(check, &QCheckBox::toggled, link, [link](bool on) {
        if (!link->showing())
            link->write(link->values.value(on ? 0 : 1));
    });
    link->show();
}

bool IsDBControl(const QWidget *control)
{
    return linkOf(control) != nullptr;
}

QString DBControlField(const QWidget *control)
{
    const TDBLink *link = linkOf(control);
    return link ? link->field() : QString();
}

TArDataset *DBControlDataset(const QWidget *control)
{
    const TDBLink *link = linkOf(control);
    return link ? link->dataset() : nullptr;
}

void SetDBControlsState(QWidget *container, bool editing)
{
    if (!container)
        return;
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (auto *button = qobject_cast<QToolButton *>(w)) {
            button->setEnabled(editing);
            continue;
        }
        if (!IsDBControl(w) && !isBoundLookup(w)) {
            SetDBControlsState(w, editing);
            continue;
        }
        if (isBoundLookup(w)) {
            // Typing there asks for the picker, which checks the state itself.
            if (w->isEnabled())
                setBase(w, editing);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (edit->isEnabled())
                setBase(edit, editing);
            edit->setReadOnly(!editing);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            if (memo->isEnabled())
                setBase(memo, editing);
            memo->setReadOnly(!editing);
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w)) {
            setBase(w, editing);
            w->setEnabled(editing);
        }
    }
}
