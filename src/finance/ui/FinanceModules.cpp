#include "FinanceModules.h"

#include "ApiMonitoringUnit.h"
#include "ArModules.h"
#include "LaporanTransaksiUnit.h"

void RegisterFinanceModules()
{
    RegisterModule(QStringLiteral("_Monitoring"), [] { ShowApiMonitoring(); });
    RegisterModule(QStringLiteral("_LaporanMarginKotor"), [] { ShowLaporanMarginKotor(); });
}
