#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QRect>
#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QMdiArea;
class QWidget;
class TfrmBase;

// Today by the server's clock as last read, else the local date.
QDate HariIniServer();

// The main window's MDI area, which hosts list and report windows. Without
// one (tests, a window opened before the main window) they are plain windows.
void SetMdiArea(QMdiArea *area);
QMdiArea *MdiArea();

// Shows the window in a sub-window of the MDI area; both are destroyed when
// it closes.
void HostForm(TfrmBase *form);
// Brings an open window to the front and gives it the focus.
void ActivateForm(TfrmBase *form);

// The first open window of the class (the exact class name, letter case
// counting) whose owner is (sameOwner) or is not the given one.
TfrmBase *FindForm(const QString &className, QObject *owner = qApp, bool sameOwner = true);
bool IsFormOpen(const QString &className, QObject *owner = qApp, bool sameOwner = true);
// Asks every such window to close; each handles the request as it would a click on its close box.
void CloseForms(const QString &className, QObject *owner = qApp, bool sameOwner = true);
// Closes and releases every window but the main window and `keep`. A window
// that refuses (the user keeps a pending edit) stays, and so do the ones not
// yet asked: false then.
bool CloseAllForms(QWidget *keep);

// Runs a window modally and returns its result. The runner is replaceable
// (tests drive modal windows without a nested event loop); the default is
// QDialog::exec.
using TModalRunner = std::function<int(QDialog *dialog)>;
void SetModalRunner(TModalRunner runner);
const TModalRunner &CurrentModalRunner();
int ExecModal(QDialog *dialog);
// Places a window in the centre of the main window (of the screen without one).
// The main window's frame, or the screen's free area without one.
QRect MainWindowArea(const QWidget *window);
void CenterOnMainWindow(QWidget *window);

// The show-routine pattern of list and report windows: an open window of the
// class is brought to the front; otherwise a new one is created, hosted,
// maximized and shown.
template <class T>
T *ShowListForm()
{
    if (auto *open = qobject_cast<T *>(FindForm(QLatin1String(T::staticMetaObject.className())))) {
        ActivateForm(open);
        return open;
    }
    auto *form = new T();
    HostForm(form);
    form->SetWindowStateMDI(Qt::WindowMaximized);
    form->show();
    ActivateForm(form);
    return form;
}

// Marks a field that must be filled in: its label in the form layout (also
// when the field sits in a row with a button) ends in a red asterisk, and the
// field carries the property "wajib". Returns the label, or none.
QLabel *MarkRequired(QWidget *control);
