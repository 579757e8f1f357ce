/*
 * Ties three action names to the routines that open the user, user level and program settings
 * windows.
 */
#include "UserModules.h"

#include "ArModules.h"
#include "SettingProgramUnit.h"
#include "UserLevelUnit.h"
#include "UserUnit.h"

void RegisterUserModules()
{
    RegisterModule(QStringLiteral("_User"), [] { ShowDataUser(); });
    RegisterModule(QStringLiteral("_UserLevel"), [] { ShowDataUserLevel(); });
    RegisterModule(QStringLiteral("_Setting"), [] { ShowSettingProgram(); });
}
