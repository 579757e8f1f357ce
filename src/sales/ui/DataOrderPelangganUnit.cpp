/*
 * Describes the customer-order list to the shared order-list form. One TJenisDataOrder value
 * carries the rights menu, window name, title, icon, report file and alias, the list, detail and
 * report statements, the columns and captions, and the routines that post, delete and open an
 * entry. The constructor hands that value to TfrmDataOrder. ShowDataOrderPelanggan checks the
 * status right on menu 45 before opening or bringing up the list.
 */
#include "DataOrderPelangganUnit.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "DateRange.h"
#include "HakAkses.h"
#include "OrderPelanggan.h"
#include "OrderPelangganUnit.h"
#include "StatusBarangOrderPelangganUnit.h"

namespace {

TJenisDataOrder jenisOrderPelanggan()
{
    TJenisDataOrder j;
    j.menu = 45;
    j.objectName = QStringLiteral("frmDataOrderPelanggan");
    j.title = QStringLiteral("Data Order Pelanggan");
    j.icon = QStringLiteral("_DataPOJual");
    j.report = QStringLiteral("DataOrderPelanggan.fr3");
    j.reportAlias = QStringLiteral("LapOrderPelanggan");
    j.nota = 22;
    j.partner = QStringLiteral("namapelanggan");
    // The two columns of each pair in the labels share the text before the bar, for example
    // "Barang Siap| " and "Barang Siap|Tanggal".
    j.detailColumns = {QStringLiteral("kode"),     QStringLiteral("namabarang"),   QStringLiteral("qty"),
                       QStringLiteral("satuan"),   QStringLiteral("hargajual"),    QStringLiteral("subtotal"),
                       QStringLiteral("status"),   QStringLiteral("nofakturbeli"), QStringLiteral("nonotajual")};
    j.hiddenColumns = {QStringLiteral("brgsiap"), QStringLiteral("tglbrgsiap"), QStringLiteral("brgdijual"),
                       QStringLiteral("tglbrgdijual")};
    j.hiddenCheckBoxes = {QStringLiteral("brgsiap"), QStringLiteral("brgdijual")};
    j.labels = {{"namapelanggan", "Pelanggan"}, {"hargajual", "Harga Jual"}, {"status", "Status"},
                {"nofakturbeli", "No. Pembelian"}, {"nonotajual", "No. Penjualan"},
                {"brgsiap", "Barang Siap| "}, {"tglbrgsiap", "Barang Siap|Tanggal"},
                {"brgdijual", "Dijual/Dikirim| "}, {"tglbrgdijual", "Dijual/Dikirim|Tanggal"}};
    j.daftarSQL = DataOrderPelangganSQL;
    j.detailSQL = DetailOrderPelangganSQL;
    j.laporanSQL = LaporanOrderPelangganSQL;
    // RetailConnection() is looked up when the routine runs, not when the description is built.
    j.posting = [](const QString &nomor, bool posting) { PostingOrderPelanggan(nomor, posting, RetailConnection()); };
    j.hapus = [](const QString &nomor) { HapusOrderPelanggan(nomor, RetailConnection()); };
    j.bukaEntry = [](const QVariant &key, const std::function<void()> &after) { ShowOrderPelanggan(key, after); };
    j.statusBarang = [](const std::function<void()> &) {
        ShowInfo(QStringLiteral("fitur sedang dalam pengembangan!!"));
        ShowStatusBarangOrderPelanggan(QVariant());
    };
    return j;
}

} // namespace

TfrmDataOrderPelanggan::TfrmDataOrderPelanggan(QWidget *parent)
    : TfrmDataOrder(jenisOrderPelanggan(), parent)
{
}

void ShowDataOrderPelanggan()
{
    // The haStatus right on menu 45 is checked before the list is opened.
    if (!FormHakAkses(45, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataOrderPelanggan>();
}
