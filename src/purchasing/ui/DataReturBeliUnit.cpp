/*
 * Lists purchase returns between the two date pickers in a document list that supports posting,
 * shows the lines of the selected return below it, and builds the printed report. The constructor
 * connects the list, detail and report datasets to the retail connection, sets up the grid columns
 * and footers, and sets the access right, report layout and nota. It also wires the insert and
 * edit actions to the return editor, which re-runs the filter after a save. DaftarSQL supplies the
 * list query, muatDetail reloads the lines for the current document, and deletion and posting go
 * straight to the data layer.
 */
#include "DataReturBeliUnit.h"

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
#include "PenyesuaianStok.h"
#include "ReturBeli.h"
#include "ReturBeliUnit.h"
#include "TypeUnit.h"

#include <QDateTimeEdit>
#include <QPushButton>

TfrmDataReturBeli::TfrmDataReturBeli(QWidget *parent)
    : TfrmDataPostingOpt(parent)
    , dbgDtl(new TArDBGrid(pnlGrid))
    , qryDtl(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
{
    setObjectName(QStringLiteral("frmDataReturBeli"));
    setWindowTitle(QStringLiteral("Data Retur Beli"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_ReturBeli")));
    SetDetailVisible(false);
    _Insert->setText(QStringLiteral("&Retur Beli"));
    _Edit->setText(QStringLiteral("&Ubah"));
    _Delete->setText(QStringLiteral("&Hapus"));
    _Lihat->setVisible(false);

    // noreturbeli is the document-number column of the list; the nota set below and the count
    // footer also key on it.
    SetNomorField(QStringLiteral("noreturbeli"));
    SetPesanHapusGagal([](int code, const QString &text) { return PesanHapusGagal(code, text); });

    qryDaftar->setConnection(RetailConnection());
    qryDtl->setConnection(RetailConnection());
    qryLaporan->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("noreturbeli"), QStringLiteral("tanggal"), QStringLiteral("nofaktur"),
                           QStringLiteral("tanggalbeli"), QStringLiteral("namakaryawan"),
                           QStringLiteral("namasupplier"), QStringLiteral("asalgudang"), QStringLiteral("memo"),
                           QStringLiteral("posting")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("noreturbeli"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("tanggal"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    // Labels are applied on every resetDone, so they are set again each time the dataset's fields
    // are rebuilt.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDaftar, {{"noreturbeli", "No.Retur Beli"}, {"tanggal", "Tgl Retur"}, {"nofaktur", "No.Faktur"},
                           {"tanggalbeli", "Tgl Beli"}, {"namakaryawan", "Karyawan"}, {"namasupplier", "Supplier"},
                           {"asalgudang", "Asal Gudang"}, {"memo", "Memo"}, {"posting", "Posting"}});
    });

    // SetLinesGrid calls muatDetail to refill the detail grid, so the lines follow the selected
    // return.
    SetLinesGrid(dbgDtl, qryDtl, [this] { muatDetail(); });
    dbgDtl->setColumns({QStringLiteral("kode"), QStringLiteral("namabarang"), QStringLiteral("qty"),
                        QStringLiteral("satuan")});
    dbgDtl->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    connect(qryDtl, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDtl, {{"kode", "Kode Barang"}, {"namabarang", "Nama Barang"}, {"qty", "Qty"}, {"satuan", "Satuan"}});
        SetFieldDisplayFormats(qryDtl, {{"qty", ",0.00"}});
    });

    SetHakAkses(27);
    SetReport(ReportPath + QStringLiteral("DataReturBeli.fr3"), QStringLiteral("Laporan"));
    SetNota(6, QStringLiteral("noreturbeli"));
    _Reprint->setVisible(true);

    // Re-running the filter after a save brings the new or changed return into the list.
    const auto reload = [this] { _Filter->execute(); };
    _Insert->setOnExecute([reload] { ShowReturBeli(QVariant(), {}, reload); });
    // Editing is offered only for a selected return that is not posted; a posted one is left as it
    // is.
    _Edit->setOnExecute([this, reload] {
        if (!nomor().isEmpty() && !posted())
            ShowReturBeli(nomor(), {}, reload);
    });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    UpdateActions();
}

QString TfrmDataReturBeli::DaftarSQL() const
{
    return DataReturBeliSQL(dtp1->date(), dtp2->date());
}

// The dataset is closed before its SQL is swapped so the new query for the current number is the
// one that opens, with the cursor on the first line; UpdateActions then brings the action states
// in line with it.
void TfrmDataReturBeli::muatDetail()
{
    qryDtl->close();
    qryDtl->setSQL(DetailReturBeliSQL(nomor()));
    RefreshDataset(qryDtl, rmFirst);
    UpdateActions();
}

void TfrmDataReturBeli::HapusDokumen(const QString &nomor)
{
    HapusReturBeli(nomor, RetailConnection());
}

void TfrmDataReturBeli::UbahPosting(const QString &nomor, bool posting)
{
    UbahPostingReturBeli(nomor, posting, RetailConnection());
}

// The layout gets the list ("Laporan"), the lines of the range ("ReturBeli")
// and the company.
void TfrmDataReturBeli::prepareReport()
{
    // With no report loaded there is nothing to fill.
    if (!Report())
        return;
    // qryLaporan is a dataset of its own, reopened for each print with the current dates, so
    // printing does not move the on-screen list or detail.
    qryLaporan->close();
    qryLaporan->setSQL(LaporanReturBeliSQL(dtp1->date(), dtp2->date()));
    qryLaporan->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(QStringLiteral("ReturBeli"), qryLaporan);
    Report()->addCompanyDataset();
}

void ShowDataReturBeli()
{
    // Users without status right 27 are refused before the list is created.
    if (!FormHakAkses(27, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataReturBeli>();
}
