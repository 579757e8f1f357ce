/*
 * Lists the sales returns between two dates, and shows the lines of the selected return in a
 * second grid below the list. The list query comes from DaftarSQL on the two date pickers. Each
 * move to another return reloads its lines through muatDetail. Deleting a return and toggling its
 * posting call the return's own delete, post and unpost routines on the retail connection. Insert
 * and edit open the return entry window with a callback that re-runs the filter after a save, and
 * prepareReport feeds the list report just before it runs.
 */
#include "DataReturJualUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArErrors.h"
#include "ArFieldCaptions.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArListReport.h"
#include "ArQuery.h"
#include "HakAkses.h"
#include "PostingStok.h"
#include "ReturJualUnit.h"
#include "ReturJual.h"
#include "TypeUnit.h"

#include <QDateTimeEdit>
#include <QPushButton>

TfrmDataReturJual::TfrmDataReturJual(QWidget *parent)
    : TfrmDataPostingOpt(parent)
    , dbgDtl(new TArDBGrid(pnlGrid))
    , qryDtl(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
{
    setObjectName(QStringLiteral("frmDataReturJual"));
    setWindowTitle(QStringLiteral("Data Retur Jual"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_ReturJual")));
    SetDetailVisible(false);
    _Insert->setText(QStringLiteral("&Retur Jual"));
    _Lihat->setVisible(false);

    _Posting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    SetNomorField(QStringLiteral("noreturjual"));

    qryDaftar->setConnection(RetailConnection());
    qryDtl->setConnection(RetailConnection());
    qryLaporan->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("noreturjual"), QStringLiteral("nonota"), QStringLiteral("tanggal"),
                           QStringLiteral("asalgudang"), QStringLiteral("namapelanggan"), QStringLiteral("memo"),
                           QStringLiteral("posting")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("noreturjual"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("nonota"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    // Runs on every reset of the list dataset, so each reopened query gets the captions on its new
    // fields.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDaftar, {{"noreturjual", "No.Retur Jual"}, {"nonota", "No.Nota"}, {"tanggal", "Tanggal"},
                           {"asalgudang", "Gudang Retur"}, {"namapelanggan", "Nama Pelanggan"}, {"memo", "Memo"},
                           {"posting", "Posting"}});
    });

    // The lines of the current transfer, under the list.
    SetLinesGrid(dbgDtl, qryDtl, [this] { muatDetail(); });
    dbgDtl->setColumns({QStringLiteral("kode"), QStringLiteral("namabarang"), QStringLiteral("qty"),
                        QStringLiteral("satuan")});
    dbgDtl->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    connect(qryDtl, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDtl, {{"kode", "Kode Barang"}, {"namabarang", "Nama Barang"}, {"qty", "Qty Retur"}, {"satuan", "Satuan"}});
        SetFieldDisplayFormats(qryDtl, {{"qty", ",0.00"}});
    });

    SetHakAkses(26);
    SetReport(ReportPath + QStringLiteral("DataReturJual.fr3"), QStringLiteral("Laporan"));
    SetNota(5, QStringLiteral("noreturjual"));
    _Reprint->setVisible(true);

    // Insert and edit both pass this as the after-save callback, so the list reads its date range
    // again once a return is saved.
    const auto reload = [this] { _Filter->execute(); };
    _Insert->setOnExecute([reload] { ShowReturJual(QVariant(), QVariant(), reload); });
    // A return can be changed only while it is unposted. With no current row, or with a posted
    // return, the action does nothing.
    _Edit->setOnExecute([this, reload] {
        if (!nomor().isEmpty() && !posted())
            ShowReturJual(nomor(), QVariant(), reload);
    });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    UpdateActions();
}

QString TfrmDataReturJual::DaftarSQL() const
{
    return DataReturJualSQL(dtp1->date(), dtp2->date());
}

// The number is read before the lines dataset closes. The lines are then reloaded with the cursor
// on the first one, and the action states are updated afterwards.
void TfrmDataReturJual::muatDetail()
{
    const QString no = nomor();
    qryDtl->close();
    qryDtl->setSQL(DetailReturJualSQL(no));
    RefreshDataset(qryDtl, rmFirst);
    UpdateActions();
}

void TfrmDataReturJual::HapusDokumen(const QString &nomor)
{
    HapusReturJual(nomor, RetailConnection());
}

// The posting is dated with the server's current day. A refused unposting raises
// EUnpostingDitolak, which is shown as a warning here; any other error still leaves the method.
void TfrmDataReturJual::UbahPosting(const QString &nomor, bool posting)
{
    try {
        if (posting)
            PostingReturJual(nomor, HariIniServer(), RetailConnection());
        else
            UnpostingReturJual(nomor, RetailConnection());
    } catch (const EUnpostingDitolak &e) {
        ShowWarning(e.message(), true);
    }
}

// The layout gets the list ("Laporan"), the lines of the range
// ("ReturJual") and the company.
void TfrmDataReturJual::prepareReport()
{
    // With no layout loaded there is nothing to feed.
    if (!Report())
        return;
    // The dataset is closed and reopened on each run, so the report follows the dates chosen when
    // it is printed.
    qryLaporan->close();
    qryLaporan->setSQL(LaporanReturJualSQL(dtp1->date(), dtp2->date()));
    qryLaporan->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(QStringLiteral("ReturJual"), qryLaporan);
    Report()->addCompanyDataset();
}

void ShowDataReturJual()
{
    if (!FormHakAkses(26, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataReturJual>();
}
