#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The show routines of the modules, by the name of the main window's action
// that opens them ("_Jabatan" → ShowDataJabatan). Each subsystem registers its
// own once at start-up; an action without a routine stays disabled.
using TShowRoutine = std::function<void()>;

void RegisterModule(const QString &actionName, TShowRoutine show);
// The routine registered for the action; empty when none is.
TShowRoutine ModuleFor(const QString &actionName);
QStringList RegisteredModules();
