/*
 * Keeps the action-name-to-show-routine table in one function-local static built on first use;
 * registering a name again replaces its routine.
 */
#include "ArModules.h"

#include <QHash>

namespace {

QHash<QString, TShowRoutine> &modules()
{
    static QHash<QString, TShowRoutine> table;
    return table;
}

} // namespace

void RegisterModule(const QString &actionName, TShowRoutine show)
{
    modules().insert(actionName, std::move(show));
}

TShowRoutine ModuleFor(const QString &actionName)
{
    return modules().value(actionName);
}

QStringList RegisteredModules()
{
    QStringList names = modules().keys();
    names.sort();
    return names;
}
