#include "PurchasingModules.h"

#include "ArModules.h"
#include "DataBeliUnit.h"
#include "DataOrderSupplierUnit.h"
#include "DataReturBeliUnit.h"

void RegisterPurchasingModules()
{
    RegisterModule(QStringLiteral("_PembelianBarang"), ShowDataBeli);
    RegisterModule(QStringLiteral("_DataPOBeli"), ShowDataOrderSupplier);
    RegisterModule(QStringLiteral("_ReturBeli"), ShowDataReturBeli);
}
