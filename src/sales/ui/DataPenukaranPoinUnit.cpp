/*
 * Lists the point redemptions of a date range, with rights of menu 39, and lets the user add,
 * change or delete one. The constructor hides the detail pane and the view and reprint actions. It
 * binds the list to the retail connection and wires the filter, insert, edit and delete actions.
 * Each of these actions ends by calling FilterExecute, which rebuilds the statement from the two
 * date pickers. A redemption that carries a sale number can be neither changed nor deleted here.
 */
#include "DataPenukaranPoinUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArQuery.h"
#include "HakAkses.h"
#include "PenyesuaianStok.h"
#include "PoinReward.h"
#include "TransTukarPoinUnit.h"

#include <QDateTimeEdit>

TfrmDataPenukaranPoin::TfrmDataPenukaranPoin(QWidget *parent)
    : TfrmDataDtlOpt(parent)
{
    setObjectName(QStringLiteral("frmDataPenukaranPoin"));
    setWindowTitle(QStringLiteral("Data Penukaran Poin"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DataPenukaranPoin")));
    SetDetailVisible(false);
    // Neither viewing nor reprinting is offered.
    _Lihat->setVisible(false);
    _Reprint->setVisible(false);

    qryDaftar->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("nomor"), QStringLiteral("tanggal"), QStringLiteral("jumlahpoin"),
                           QStringLiteral("jenisreward"), QStringLiteral("nilaipenukaran"),
                           QStringLiteral("diskonnominal"), QStringLiteral("kode"), QStringLiteral("namabarang"),
                           QStringLiteral("hargapokok"), QStringLiteral("hargajual")});
    // Captions and formats are set again on every reset, so each reopen of the list gets them.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDaftar, {{"nomor", "Nomor"}, {"tanggal", "Tanggal"}, {"jumlahpoin", "Jumlah Poin"},
                                   {"jenisreward", "Jenis Reward"}, {"nilaipenukaran", "Nilai Penukaran"},
                                   {"diskonnominal", "Diskon (Rp)"}, {"kode", "Kode Barang"},
                                   {"namabarang", "Nama Barang"}, {"hargapokok", "Harga Pokok"},
                                   {"hargajual", "Harga Jual"}});
        SetFieldDisplayFormats(qryDaftar, {{"nilaipenukaran", ",0"}, {"diskonnominal", ",0"}, {"hargapokok", ",0"},
                                           {"hargajual", ",0"}});
    });

    SetHakAkses(39);
    _Filter->setOnExecute([this] { FilterExecute(); });
    _Insert->setOnExecute([this] { TambahExecute(); });
    _Edit->setOnExecute([this] { UbahExecute(); });
    _Delete->setOnExecute([this] { HapusExecute(); });
    UpdateActions();
}

QString TfrmDataPenukaranPoin::nomor() const
{
    return HasRows() ? qryDaftar->value(u"nomor").toString() : QString();
}

// nonota comes from the dataset even though it is not one of the grid's columns.
QString TfrmDataPenukaranPoin::nonota() const
{
    return HasRows() ? qryDaftar->value(u"nonota").toString() : QString();
}

void TfrmDataPenukaranPoin::FilterExecute()
{
    qryDaftar->close();
    qryDaftar->setSQL(SqlDaftarPenukaranPoin(dtp1->date(), dtp2->date()).text());
    // rmBookmark has RefreshDataset restore the position by bookmark after the reload.
    RefreshDataset(qryDaftar, rmBookmark);
    UpdateActions();
}

void TfrmDataPenukaranPoin::TambahExecute()
{
    if (!FCanAdd)
        RefuseAccess();
    if (!ShowConfirm(QStringLiteral("Menu ini digunakan untuk penukaran poin meski tanpa melaui penjualan!!")))
        return;
    // A Null key opens a new redemption. The list is read again after a save through the callback,
    // and again once the call returns.
    ShowTransTukarPoin(QVariant(), [this] { FilterExecute(); });
    FilterExecute();
}

void TfrmDataPenukaranPoin::UbahExecute()
{
    if (!HasRows())
        return;
    if (!FCanEdit)
        RefuseAccess();
    // A redemption tied to a sale is left alone here.
    if (!nonota().isEmpty()) {
        ShowWarning(PesanPoin::UbahJual);
        return;
    }
    ShowTransTukarPoin(nomor(), [this] { FilterExecute(); });
    FilterExecute();
}

void TfrmDataPenukaranPoin::HapusExecute()
{
    if (!HasRows())
        return;
    if (!FCanDelete)
        RefuseAccess();
    if (!nonota().isEmpty()) {
        ShowWarning(PesanPoin::HapusJual);
        // The list is read again before returning, even though nothing was deleted.
        FilterExecute();
        return;
    }
    if (!ShowConfirm(QStringLiteral("Yakin akan menghapus data?")))
        return;
    // The number is kept because the same number is looked up again after a reconnect.
    const QString no = nomor();
    QString gagal;   // why nothing was deleted; empty: deleted
    try {
        HapusPenukaranPoin(no, RetailConnection());
    } catch (const EDatabaseError &e) {
        // If the connection was lost, a failed reconnect rethrows. Otherwise a row still found
        // under the number means the delete did not go through. No row means it did, and gagal
        // stays empty.
        if (!e.isLostConnection()) {
            gagal = PesanHapusGagal(e.code(), e.message());
        } else {
            // The answer was lost: the new session tells whether it went.
            if (!Reconnect(RetailConnection()))
                throw;
            if (AdaPenukaranPoin(no, RetailConnection()))
                gagal = QStringLiteral("Koneksi ke database terputus sebelum data terhapus.");
        }
    } catch (const EArError &e) {
        gagal = e.message();
    }
    // Told before the list is read again, which may fail on its own.
    if (gagal.isEmpty())
        ShowInfo(QStringLiteral("Data berhasil dihapus"));
    else
        ShowError(PesanPoin::Gagal + QStringLiteral("\r\n") + gagal, false);
    // The list is read again whether or not the delete succeeded.
    FilterExecute();
}

void ShowDataPenukaranPoin()
{
    // The haStatus right on menu 39 is checked before the list is opened.
    if (!FormHakAkses(39, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataPenukaranPoin>();
}
