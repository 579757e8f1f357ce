#include "PurchasingModules.h"

#include "ArModules.h"
#include "DataBeliUnit.h"
#include "DataOrderSupplierUnit.h"
#include "DataReturBeliUnit.h"
#include "DataPenukaranBarangUnit.h"
#include "PenukaranBarangUnit.h"

void RegisterPurchasingModules()
{
    RegisterModule(QStringLiteral("_PembelianBarang"), ShowDataBeli);
    RegisterModule(QStringLiteral("_DataPOBeli"), ShowDataOrderSupplier);
    RegisterModule(QStringLiteral("_ReturBeli"), ShowDataReturBeli);
    // The supplier exchange picks its purchase in the purchase picker: it
    // keeps the purchase's number and shows the supplier's invoice number.
    RegisterModule(QStringLiteral("_PenukaranBarangSupplier"), [] { ShowDataPenukaranBarang(ppSupplier); });
    SetPilihReferensiPenukaran(ppSupplier, [](const QString &keyword, TPenukaranBarang &d) {
        TDataBeli beli;
        if (!CariBeli(keyword, QString(), QString(), beli))
            return false;
        d.noreferensi = beli.nofaktur;
        d.notaTampil = beli.nonota;
        d.idpihak = beli.idsupplier;
        d.namapihak = beli.namasupplier;
        return true;
    });
}
