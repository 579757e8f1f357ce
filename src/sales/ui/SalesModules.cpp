#include "SalesModules.h"

#include "ArModules.h"
#include "DataJualUnit.h"
#include "LaporanKasirUnit.h"
#include "PenjualanPOSUnit.h"

void RegisterSalesModules()
{
    // Also what the main window opens for a cashier after the login.
    RegisterModule(QStringLiteral("_PenjualanPOS"), ShowPenjualanPOS);
    RegisterModule(QStringLiteral("_PenjualanBarang"), ShowDataJual);
    RegisterModule(QStringLiteral("_LaporanKasir"), [] { ShowLaporanKasir(); });
    // The register's reprint and receipt layout pick the sale in the sale picker.
    SetPemilihJualPOS([] {
        TDataJual jual;
        return CariJual(QString(), QString(), QString(), jual) ? jual.nonota : QString();
    });
}
