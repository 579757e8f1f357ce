/*
 * Maps the main window's action names of the master menu to the routines that show their lists, so
 * that an action found by its name opens the matching window. Each call is one independent pair of
 * name and routine.
 */
#include "MasterModules.h"

#include "ArModules.h"
#include "BankUnit.h"
#include "BarangUnit.h"
#include "GudangUnit.h"
#include "JabatanUnit.h"
#include "KaryawanUnit.h"
#include "KategoriBarangUnit.h"
#include "MerkUnit.h"
#include "PelangganUnit.h"
#include "SatuanUnit.h"
#include "SupplierUnit.h"
#include "TerminUnit.h"
#include "TipeUnit.h"

void RegisterMasterModules()
{
    RegisterModule(QStringLiteral("_Jabatan"), ShowDataJabatan);
    RegisterModule(QStringLiteral("_Karyawan"), ShowDataKaryawan);
    RegisterModule(QStringLiteral("_Pelanggan"), ShowDataPelanggan);
    RegisterModule(QStringLiteral("_Supplier"), ShowDataSupplier);
    RegisterModule(QStringLiteral("_Gudang"), ShowDataGudang);
    RegisterModule(QStringLiteral("_Termin"), ShowDataTermin);
    // The name is the action's "_Kategori", not the unit's KategoriBarang; a key that differs from
    // the action name leaves that action without a window.
    RegisterModule(QStringLiteral("_Kategori"), ShowDataKategoriBarang);
    RegisterModule(QStringLiteral("_Satuan"), ShowDataSatuan);
    RegisterModule(QStringLiteral("_Merk"), ShowDataMerk);
    RegisterModule(QStringLiteral("_Tipe"), ShowDataTipe);
    RegisterModule(QStringLiteral("_Barang"), ShowDataBarang);
    RegisterModule(QStringLiteral("_Bank"), ShowDataBank);
}
