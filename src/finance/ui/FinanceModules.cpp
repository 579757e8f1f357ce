#include "FinanceModules.h"

#include "ApiMonitoringUnit.h"
#include "ArModules.h"
#include "LaporanBarangUnit.h"
#include "LaporanTransaksiUnit.h"

void RegisterFinanceModules()
{
    RegisterModule(QStringLiteral("_Monitoring"), [] { ShowApiMonitoring(); });
    RegisterModule(QStringLiteral("_LaporanMarginKotor"), [] { ShowLaporanMarginKotor(); });
    RegisterModule(QStringLiteral("_CetakBarcode"), [] { ShowCetakBarcode(); });
    RegisterModule(QStringLiteral("_DaftarBarang"), [] { ShowLapDaftarBarang(); });
    RegisterModule(QStringLiteral("_Forecast"), [] { ShowLapForecast(); });
}
