/*
 * Builds the supplier-order variant of the shared order list. A TJenisDataOrder is filled with
 * menu 44's rights, the supplier captions, the order statements and the supplier-order operations,
 * then handed to TfrmDataOrder, which does all the work. ShowDataOrderSupplier checks access
 * before it opens the list.
 */
#include "DataOrderSupplierUnit.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "DateRange.h"
#include "HakAkses.h"
#include "OrderSupplier.h"
#include "OrderSupplierUnit.h"
#include "StatusBarangOrderSupplierUnit.h"

namespace {

// No hiddenColumns are set, so the list shows only the common columns, with namasupplier as the
// partner column.
TJenisDataOrder jenisOrderSupplier()
{
    TJenisDataOrder j;
    j.menu = 44;
    j.objectName = QStringLiteral("frmDataOrderSupplier");
    j.title = QStringLiteral("Data Order Supplier");
    j.icon = QStringLiteral("_DataPOBeli");
    j.report = QStringLiteral("DataOrderSupplier.fr3");
    j.reportAlias = QStringLiteral("LapOrderSupplier");
    j.nota = 21;
    j.partner = QStringLiteral("namasupplier");
    j.detailColumns = {QStringLiteral("kode"),     QStringLiteral("namabarang"), QStringLiteral("qty"),
                       QStringLiteral("satuan"),   QStringLiteral("hargabeli"),  QStringLiteral("subtotal"),
                       QStringLiteral("batal"),    QStringLiteral("datang"),     QStringLiteral("nofakturbeli")};
    j.detailCheckBoxes = {QStringLiteral("batal"), QStringLiteral("datang")};
    j.labels = {{"namasupplier", "Supplier"}, {"hargabeli", "Harga"}, {"batal", "Batal"}, {"datang", "Datang"},
                {"nofakturbeli", "No. Pembelian"}};
    j.daftarSQL = DataOrderSupplierSQL;
    j.detailSQL = DetailOrderSupplierSQL;
    j.laporanSQL = LaporanOrderSupplierSQL;
    // Posting and deletion both run on the retail connection, the same one the list's datasets
    // use.
    j.posting = [](const QString &nomor, bool posting) { PostingOrderSupplier(nomor, posting, RetailConnection()); };
    j.hapus = [](const QString &nomor) { HapusOrderSupplier(nomor, RetailConnection()); };
    j.bukaEntry = [](const QVariant &key, const std::function<void()> &after) { ShowOrderSupplier(key, after); };
    // The goods-status window gets a Null key and the list's reload callback.
    j.statusBarang = [](const std::function<void()> &after) { ShowStatusBarangOrderSupplier(QVariant(), after); };
    return j;
}

} // namespace

TfrmDataOrderSupplier::TfrmDataOrderSupplier(QWidget *parent)
    : TfrmDataOrder(jenisOrderSupplier(), parent)
{
}

void ShowDataOrderSupplier()
{
    // Opening needs the haStatus right on menu 44. The form's own actions check haTambah, haUbah
    // and haHapus on that menu.
    if (!FormHakAkses(44, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataOrderSupplier>();
}
