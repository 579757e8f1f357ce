#include "StockModules.h"

#include "ArFormServices.h"
#include "ArModules.h"
#include "HakAkses.h"
#include "KartuStokUnit.h"
#include "PenyesuaianStokUnit.h"

#include <QVariant>

void RegisterStockModules()
{
    RegisterModule(QStringLiteral("_KartuStok"), ShowKartuStok);
    // Until the adjustment list exists, its menu entry opens the entry for
    // a new document, with the list's right.
    RegisterModule(QStringLiteral("_PenyesuaianStok"), [] {
        if (!FormHakAkses(16, haTambah))
            RefuseAccess();
        ShowPenyesuaianStok(QVariant());
    });
}
