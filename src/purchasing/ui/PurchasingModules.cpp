#include "PurchasingModules.h"

#include "ArModules.h"
#include "DataBeliUnit.h"

void RegisterPurchasingModules()
{
    RegisterModule(QStringLiteral("_PembelianBarang"), ShowDataBeli);
}
