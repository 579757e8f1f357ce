/*
 * Hands the item picker to the stock adjustment lines, the item filters and the transfer windows,
 * then binds each stock window's show function to its module name with RegisterModule. Both
 * pickers forward to CariBarang; only the transfer picker narrows the search.
 */
#include "StockModules.h"

#include "AktifitasBarangUnit.h"
#include "ArFormServices.h"
#include "ArModules.h"
#include "CariBarangUnit.h"
#include "DataMutasiBarangUnit.h"
#include "DataPenyesuaianStokUnit.h"
#include "HakAkses.h"
#include "KartuStokUnit.h"
#include "LaporanStokUnit.h"
#include "MutasiBarangUnit.h"
#include "MutasiStok.h"
#include "PenyesuaianHargaPokokUnit.h"
#include "PenyesuaianStokMinusUnit.h"
#include "PenyesuaianStokUnit.h"

void RegisterStockModules()
{
    // F3 on an adjustment line and the item filters pick through the item
    // picker.
    SetPilihBarangStok([](const QString &keyword, const TSqlText &extraSQL) {
        // The picker's whole result goes back to the caller, while the transfer picker below keeps
        // only its item code.
        return CariBarang(keyword, extraSQL);
    });
    // A transfer's picker offers goods in stock at its source.
    SetPilihBarangMutasi([](const QString &keyword, int idgudangAsal) {
        // The source warehouse key becomes the extra search condition through
        // SyaratCariBarangMutasi, and only the chosen item's code is returned.
        return CariBarang(keyword, SyaratCariBarangMutasi(idgudangAsal)).kodebarang;
    });
    RegisterModule(QStringLiteral("_KartuStok"), ShowKartuStok);
    RegisterModule(QStringLiteral("_AktifitasBarang"), ShowAktifitasBarang);
    RegisterModule(QStringLiteral("_LaporanStok"), ShowLaporanStok);
    RegisterModule(QStringLiteral("_PenyesuaianStok"), ShowDataPenyesuaianStok);
    RegisterModule(QStringLiteral("_BarangKonsinyasi"), ShowDataBarangKonsinyasi);
    RegisterModule(QStringLiteral("_MutasiStok"), ShowDataMutasiBarang);
    RegisterModule(QStringLiteral("_PenyesuaianHargaPokok"), [] { ShowPenyesuaianHargaPokok(); });
    RegisterModule(QStringLiteral("_PenyesuaianStokMinus"), [] { ShowPenyesuaianStokMinus(); });
}
