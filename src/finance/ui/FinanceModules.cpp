#include "FinanceModules.h"

#include "ApiMonitoringUnit.h"
#include "ArModules.h"

void RegisterFinanceModules()
{
    RegisterModule(QStringLiteral("_Monitoring"), [] { ShowApiMonitoring(); });
}
