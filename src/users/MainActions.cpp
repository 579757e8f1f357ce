#include "MainActions.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QWidget>

// Returns the first QAction with the given object name among the children of any top-level
// QMainWindow, or null when none holds one.
QAction *MainWindowAction(const QString &name)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!qobject_cast<QMainWindow *>(window))
            continue;
        if (auto *action = window->findChild<QAction *>(name))
            return action;
    }
    return nullptr;
}
