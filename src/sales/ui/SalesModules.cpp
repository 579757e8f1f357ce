#include "SalesModules.h"

#include "ArModules.h"
#include "DataJualUnit.h"
#include "PenjualanPOSUnit.h"

void RegisterSalesModules()
{
    // Also what the main window opens for a cashier after the login.
    RegisterModule(QStringLiteral("_PenjualanPOS"), ShowPenjualanPOS);
    RegisterModule(QStringLiteral("_PenjualanBarang"), ShowDataJual);
}
