#include "SalesModules.h"

#include "ArModules.h"
#include "PenjualanPOSUnit.h"
#include "DataReturJualUnit.h"

void RegisterSalesModules()
{
    // Also what the main window opens for a cashier after the login.
    RegisterModule(QStringLiteral("_PenjualanPOS"), ShowPenjualanPOS);
    RegisterModule(QStringLiteral("_ReturJual"), ShowDataReturJual);
}
