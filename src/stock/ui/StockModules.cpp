#include "StockModules.h"

#include "ArFormServices.h"
#include "AktifitasBarangUnit.h"
#include "ArModules.h"
#include "CariBarangUnit.h"
#include "HakAkses.h"
#include "KartuStokUnit.h"
#include "LaporanStokUnit.h"
#include "PenyesuaianStokUnit.h"

#include <QVariant>

void RegisterStockModules()
{
    // F3 on an adjustment line and the card's item filter pick through the
    // item picker.
    SetPilihBarangStok([](const QString &keyword) { return CariBarang(keyword).kodebarang; });
    RegisterModule(QStringLiteral("_KartuStok"), ShowKartuStok);
    RegisterModule(QStringLiteral("_AktifitasBarang"), ShowAktifitasBarang);
    RegisterModule(QStringLiteral("_LaporanStok"), ShowLaporanStok);
    // Until the adjustment list exists, its menu entry opens the entry for
    // a new document, with the list's right.
    RegisterModule(QStringLiteral("_PenyesuaianStok"), [] {
        if (!FormHakAkses(16, haTambah))
            RefuseAccess();
        ShowPenyesuaianStok(QVariant());
    });
}
