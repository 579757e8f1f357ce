#include "SalesModules.h"

#include "ArModules.h"
#include "LaporanKasirUnit.h"
#include "PenjualanPOSUnit.h"

void RegisterSalesModules()
{
    // Also what the main window opens for a cashier after the login.
    RegisterModule(QStringLiteral("_PenjualanPOS"), ShowPenjualanPOS);
    RegisterModule(QStringLiteral("_LaporanKasir"), [] { ShowLaporanKasir(); });
}
