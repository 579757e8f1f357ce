#include "StockModules.h"

#include "ArFormServices.h"
#include "ArModules.h"
#include "CariBarangUnit.h"
#include "DataPenyesuaianStokUnit.h"
#include "HakAkses.h"
#include "KartuStokUnit.h"
#include "PenyesuaianStokUnit.h"

void RegisterStockModules()
{
    // F3 on an adjustment line and the item filters pick through the item
    // picker.
    SetPilihBarangStok([](const QString &keyword, const TSqlText &extraSQL) {
        return CariBarang(keyword, extraSQL).kodebarang;
    });
    RegisterModule(QStringLiteral("_KartuStok"), ShowKartuStok);
    RegisterModule(QStringLiteral("_PenyesuaianStok"), ShowDataPenyesuaianStok);
    RegisterModule(QStringLiteral("_BarangKonsinyasi"), ShowDataBarangKonsinyasi);
}
