/*
 * The list window of stock transfers in a date range. The lines of the current transfer sit in a
 * second grid under the list and are reloaded by muatDetail through SetLinesGrid. New and edit
 * open ShowMutasiBarang with a reload callback, so the list is read again after the entry window
 * saves. Delete and the posting toggle go to HapusMutasi and UbahPostingMutasi on the retail
 * connection. The report reads its own dataset of every line in the range.
 */
#include "DataMutasiBarangUnit.h"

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
#include "ArListReport.h"
#include "ArQuery.h"
#include "HakAkses.h"
#include "HargaPokok.h"
#include "MutasiBarangUnit.h"
#include "MutasiStok.h"
#include "TypeUnit.h"

#include <QDateTimeEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDataMutasiBarang::TfrmDataMutasiBarang(QWidget *parent)
    : TfrmDataPostingOpt(parent)
    , dbgDtl(new TArDBGrid(pnlGrid))
    , qryDtl(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
{
    setObjectName(QStringLiteral("frmDataMutasiBarang"));
    setWindowTitle(QStringLiteral("Data Mutasi Barang"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_MutasiStok")));
    SetDetailVisible(false);
    _Insert->setText(QStringLiteral("&MUTASI"));
    _Lihat->setVisible(false);

    // nomutasistok is the field that nomor() reads, and the receipt reprint keys on it as well
    // (SetNota below).
    SetNomorField(QStringLiteral("nomutasistok"));

    // All three datasets use RetailConnection, the same connection passed to the delete and
    // posting calls.
    qryDaftar->setConnection(RetailConnection());
    qryDtl->setConnection(RetailConnection());
    qryLaporan->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("nomutasistok"), QStringLiteral("tanggal"), QStringLiteral("gudangasal"),
                           QStringLiteral("gudangtujuan"), QStringLiteral("namakaryawan"), QStringLiteral("memo"),
                           QStringLiteral("posting")});
    // The posting flag shows as a checkbox column.
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("nomutasistok"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("tanggal"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDaftar, {{"nomutasistok", "No. Mutasi Stok"}, {"tanggal", "Tanggal"},
                           {"gudangasal", "Tempat/Wadah Asal"}, {"gudangtujuan", "Tempat/Wadah Tujuan"},
                           {"namakaryawan", "Nama Karyawan"}, {"memo", "Memo"}, {"posting", "Posting"}});
    });

    // The lines of the current transfer, under the list.
    SetLinesGrid(dbgDtl, qryDtl, [this] { muatDetail(); });
    dbgDtl->setColumns({QStringLiteral("kode"), QStringLiteral("namabarang"), QStringLiteral("qty"),
                        QStringLiteral("satuan")});
    dbgDtl->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    connect(qryDtl, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDtl, {{"kode", "Kode Barang"}, {"namabarang", "Nama Barang"}, {"qty", "Qty"}, {"satuan", "Satuan"}});
        SetFieldDisplayFormats(qryDtl, {{"qty", ",0.00"}});
    });

    SetHakAkses(17);
    SetReport(ReportPath + QStringLiteral("DataMutasiStok.fr3"), QStringLiteral("Laporan"));
    SetNota(4, QStringLiteral("nomutasistok"));
    _Reprint->setVisible(true);

    const auto reload = [this] { _Filter->execute(); };
    // A null number opens the entry window for a new transfer. The callback re-runs the filter
    // action so the saved transfer appears.
    _Insert->setOnExecute([reload] { ShowMutasiBarang(QVariant(), reload); });
    // Edit does nothing without a current row or when the transfer is posted.
    _Edit->setOnExecute([this, reload] {
        if (!nomor().isEmpty() && !posted())
            ShowMutasiBarang(nomor(), reload);
    });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    UpdateActions();
}

QString TfrmDataMutasiBarang::DaftarSQL() const
{
    // The range-only list statement, taken as text.
    return SqlDaftarMutasi(dtp1->date(), dtp2->date()).text();
}

void TfrmDataMutasiBarang::muatDetail()
{
    // The number of the current row selects the lines. UpdateActions afterwards lets the action
    // states follow the new row.
    const QString no = nomor();
    qryDtl->close();
    qryDtl->setSQL(SqlDetailMutasi(no));
    RefreshDataset(qryDtl, rmFirst);
    UpdateActions();
}

void TfrmDataMutasiBarang::HapusDokumen(const QString &nomor)
{
    HapusMutasi(nomor, RetailConnection());
}

void TfrmDataMutasiBarang::UbahPosting(const QString &nomor, bool posting)
{
    // A refused unposting is shown as a warning. Any other error leaves this method.
    try {
        UbahPostingMutasi(nomor, posting, RetailConnection());
    } catch (const EUnpostingDitolak &e) {
        ShowWarning(e.message(), true);
    }
}

// The layout gets the list ("Laporan"), the lines of the range
// ("MutasiStok") and the company.
void TfrmDataMutasiBarang::prepareReport()
{
    // Without a loaded report there is nothing to prepare.
    if (!Report())
        return;
    qryLaporan->close();
    // The report dataset covers the whole date range, not just the current transfer.
    qryLaporan->setSQL(SqlLaporanMutasi(dtp1->date(), dtp2->date()));
    qryLaporan->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(QStringLiteral("MutasiStok"), qryLaporan);
    Report()->addCompanyDataset();
}

void ShowDataMutasiBarang()
{
    // The status right of menu 17 is checked before the transfer list opens.
    if (!FormHakAkses(17, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataMutasiBarang>();
}
