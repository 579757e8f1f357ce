#pragma once

#include "ArFormServices.h"

#include <QApplication>

// The application object: no exception leaves an event handler. One that
// escapes is shown as the slot guard shows it (ArGuard.h). The mouse wheel
// over a standard data grid moves its row (StandardGridWheel).
class TArApplication : public QApplication
{
    Q_OBJECT

public:
    TArApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Installs the message boxes and what the form framework asks of the
// program: the rights of CurrentUser, the user's name and the company texts,
// keeping what `services` brings besides (the list report).
void InstallShellServices(TFormServices services = {});
