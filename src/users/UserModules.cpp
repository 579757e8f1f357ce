#include "UserModules.h"

#include "ArModules.h"
#include "SettingProgramUnit.h"

void RegisterUserModules()
{
    RegisterModule(QStringLiteral("_Setting"), [] { ShowSettingProgram(); });
}
