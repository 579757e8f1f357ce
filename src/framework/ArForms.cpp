/*
 * Tracks the main MDI area and a replaceable modal runner in function-local statics, and builds
 * the window helpers on them. Open forms are found by walking all application widgets for TfrmBase
 * instances not marked arClosed, so FindForm, CloseForms and CloseAllForms see the same set.
 * HostForm ties a form to its sub-window in closing and destruction; the placement helpers fall
 * back to the screen when there is no MDI area.
 */
#include "ArForms.h"

#include "ArDB.h"
#include "BaseForm.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

QPointer<QMdiArea> &mdiArea()
{
    // QPointer turns null when the area is destroyed, so MdiArea then returns null.
    static QPointer<QMdiArea> area;
    return area;
}

TModalRunner &modalRunner()
{
    static TModalRunner runner;
    return runner;
}

bool isOpen(const TfrmBase *form)
{
    // A form whose arClosed property is true counts as closed while its widget still exists.
    return !form->property("arClosed").toBool();
}

QList<TfrmBase *> forms()
{
    QList<TfrmBase *> list;
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *form = qobject_cast<TfrmBase *>(w); form && isOpen(form))
            list.append(form);
    }
    return list;
}

} // namespace

void SetMdiArea(QMdiArea *area)
{
    mdiArea() = area;
}

QMdiArea *MdiArea()
{
    return mdiArea().data();
}

void HostForm(TfrmBase *form)
{
    // Delete-on-close is set even without an area, so a plain window is also freed when it closes.
    form->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea *area = MdiArea();
    if (!area)
        return;
    QMdiSubWindow *sub = area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(form->windowIcon());
    // Closing the window closes its sub-window, and the other way round.
    QObject::connect(form, &QDialog::finished, sub, &QWidget::close);
    QObject::connect(form, &QObject::destroyed, sub, &QObject::deleteLater);
}

void ActivateForm(TfrmBase *form)
{
    // A hosted form's parent widget is its sub-window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        form->raise();
        form->activateWindow();
    }
}

TfrmBase *FindForm(const QString &className, QObject *owner, bool sameOwner)
{
    for (TfrmBase *form : forms()) {
        // Example: FindForm("TfrmX", qApp, false) returns a TfrmX owned by something other than
        // qApp.
        if (QLatin1String(form->metaObject()->className()) == className && (form->Owner() == owner) == sameOwner)
            return form;
    }
    return nullptr;
}

bool IsFormOpen(const QString &className, QObject *owner, bool sameOwner)
{
    return FindForm(className, owner, sameOwner) != nullptr;
}

void CloseForms(const QString &className, QObject *owner, bool sameOwner)
{
    for (TfrmBase *form : forms()) {
        if (QLatin1String(form->metaObject()->className()) == className && (form->Owner() == owner) == sameOwner)
            form->close();
    }
}

bool CloseAllForms(QWidget *keep)
{
    QWidget *main = MdiArea() ? MdiArea()->window() : nullptr;
    const auto spared = [&](QWidget *w) {
        return w == main || w == keep || (keep && w->isAncestorOf(keep)) || (keep && keep->isAncestorOf(w));
    };
    // QPointer guards: closing one window may delete others, and those become null and are
    // skipped.
    QList<QPointer<QWidget>> windows;
    for (TfrmBase *form : forms())
        windows.append(form);
    // Parentless plain windows and dialogs that are not forms are closed too.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->parentWidget() && (type == Qt::Window || type == Qt::Dialog) && !qobject_cast<TfrmBase *>(w))
            windows.append(w);
    }
    for (const QPointer<QWidget> &w : std::as_const(windows)) {
        if (!w || spared(w))
            continue;
        // Stops at the first refusal, leaving the rest open.
        if (!w->close())
            return false;
        if (w)
            w->deleteLater();
    }
    return true;
}

void SetModalRunner(TModalRunner runner)
{
    modalRunner() = std::move(runner);
}

const TModalRunner &CurrentModalRunner()
{
    return modalRunner();
}

int ExecModal(QDialog *dialog)
{
    if (const TModalRunner &runner = modalRunner())
        return runner(dialog);
    return dialog->exec();
}

QRect MainWindowArea(const QWidget *window)
{
    if (QMdiArea *mdi = MdiArea())
        return mdi->window()->frameGeometry();
    if (QScreen *screen = window->screen())
        return screen->availableGeometry();
    return {};
}

void CenterOnMainWindow(QWidget *window)
{
    const QRect area = MainWindowArea(window);
    // An empty area leaves the window where it is.
    if (area.isEmpty())
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

QLabel *MarkRequired(QWidget *control)
{
    if (!control)
        return nullptr;
    control->setProperty("wajib", true);
    QLabel *label = nullptr;
    // The field itself, or the row widget that holds it, is the form's field.
    for (QWidget *field = control; field && !label; field = field->parentWidget()) {
        // Example: for an edit in a row widget beside a button, the first pass finds no form
        // layout on the row; the second pass takes the row as the field and finds its label.
        QWidget *holder = field->parentWidget();
        if (!holder)
            break;
        if (auto *form = qobject_cast<QFormLayout *>(holder->layout()))
            label = qobject_cast<QLabel *>(form->labelForField(field));
        if (field->isWindow())
            break;
    }
    // A label already marked is returned unchanged, so repeated calls add no second asterisk.
    if (!label || label->property("wajib").toBool())
        return label;
    label->setProperty("wajib", true);
    // The plain caption is kept before the text turns rich; escaping shows characters such as &
    // and < literally.
    label->setProperty("caption", label->text());
    label->setTextFormat(Qt::RichText);
    label->setText(label->text().toHtmlEscaped()
                   + QStringLiteral("<span style=\"color:#c0392b; font-weight:bold\">&nbsp;*</span>"));
    label->setToolTip(QStringLiteral("Wajib diisi"));
    return label;
}

QDate HariIniServer()
{
    const QDate server = ArDB->ServerTime().date();
    // An invalid server date falls back to the local date.
    return server.isValid() ? server : QDate::currentDate();
}
