#pragma once

class QAction;
class QString;

// The main window's action of that name (its icon titles module windows);
// null while there is no main window.
QAction *MainWindowAction(const QString &name);
