/*
 * Shows the stock card for a date range: the list has no insert, edit or delete, and its rows are
 * filtered through the sort panel. The panel's movement-kind combo holds the names from
 * `NamaJenisTransaksi`. `reload` builds a `TFilterKartuStok` from the range and, on the filtered
 * route, the panel's values, then reopens `qryDaftar`. `prepareReport` opens `qryKartuStok` for
 * the layout. `ShowKartuStok` checks right 19 and reloads the range each time the window is shown.
 */
#include "KartuStokUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArListReport.h"
#include "ArQuery.h"
#include "PenyesuaianStokUnit.h"
#include "SortirBarangPanel.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

} // namespace

TfrmKartuStok::TfrmKartuStok(QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , qryKartuStok(new TArDataset(this))
{
    setObjectName(QStringLiteral("frmKartuStok"));
    setWindowTitle(QStringLiteral("Kartu Stok"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_KartuStok")));
    SetDetailVisible(false);
    _Insert->setVisible(false);
    _Edit->setVisible(false);
    _Delete->setVisible(false);

    // Ticking enables the combo and selects the first kind; unticking disables it. Both cases
    // reload at once on the filtered route.
    Sortir = new TSortirBarangPanel(this, bodyLayout(), {QStringLiteral("Per Jenis Transaksi"), "chkJenisTransaksi",
                                                          "cbxJenisTransaksi", [this] { btnFilterLapClick(); },
                                                          [this](bool on) {
                                                              // Filters at once, from the first kind.
                                                              Sortir->cbxJenis->setEnabled(on);
                                                              if (on)
                                                                  Sortir->cbxJenis->setCurrentIndex(0);
                                                              btnFilterLapClick();
                                                          }});
    Sortir->cbxJenis->addItems(NamaJenisTransaksi());

    qryDaftar->setConnection(RetailConnection());
    qryKartuStok->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("asalgudang"),
                           QStringLiteral("tanggalks"), QStringLiteral("namajenistransaksi"),
                           QStringLiteral("kodetransaksi"), QStringLiteral("stokawal"), QStringLiteral("stok_in"),
                           QStringLiteral("stok_out")});
    // Captions and formats are reapplied after each reopen of the list.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyLabels(); });
    dbgDaftar->setFooterVisible(true);
    // The footer shows a row count under the code, and sums under stock in and stock out; the
    // opening balance column has no footer value.
    dbgDaftar->setFooterValue(QStringLiteral("kode"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("nama"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("kodetransaksi"), TArDBGrid::fvText, QStringLiteral("TOTAL"),
                              Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("stok_in"), TArDBGrid::fvSum);
    dbgDaftar->setFooterValue(QStringLiteral("stok_out"), TArDBGrid::fvSum);

    SetHakAkses(19);
    SetReport(ReportPath + QStringLiteral("KartuStok.fr3"), QStringLiteral("Laporan"));
    _Filter->setOnExecute([this] { FilterExecute(); });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
}

void TfrmKartuStok::applyLabels()
{
    SetFieldLabels(qryDaftar, {{"kode", "KodeBarang"}, {"nama", "Nama Barang"}, {"asalgudang", "Gudang"},
                               {"tanggalks", "Tanggal"}, {"namajenistransaksi", "JenisTransaksi"},
                               {"kodetransaksi", "Kode Transaksi"}, {"stokawal", "Stok Awal"}, {"stok_in", "Stok In"},
                               {"stok_out", "Stok Out"}});
    // Quantities show with thousands separators and up to two decimals.
    SetFieldDisplayFormats(qryDaftar, {{"stokawal", ",0.##"}, {"stok_in", ",0.##"}, {"stok_out", ",0.##"}});
}

TFilterKartuStok TfrmKartuStok::filter(bool saring) const
{
    TFilterKartuStok f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    f.saring = saring;
    if (!saring)
        return f;
    f.idgudang = Sortir->idgudang();
    f.idmerk = Sortir->idmerk();
    f.idtipe = Sortir->idtipe();
    // The kind is the combo's zero-based index plus one. For example, picking the third name
    // (index 2) sends kind 3.
    if (Sortir->chkJenis->isChecked())
        f.jenis = Sortir->cbxJenis->currentIndex() + 1;
    f.kodebarang = Sortir->kodebarang();
    f.idkategori = Sortir->idkategori();
    return f;
}

void TfrmKartuStok::reload(bool saring)
{
    qryDaftar->close();
    qryDaftar->setSQL(SqlDaftarKartuStok(filter(saring)));
    // Each reload, on either route, passes `rmNone`; no route is remembered between reloads.
    RefreshDataset(qryDaftar, rmNone);
}

void TfrmKartuStok::FilterExecute()
{
    reload(false);
}

void TfrmKartuStok::btnFilterLapClick()
{
    reload(true);
}

void TfrmKartuStok::SetBarang(const QString &kode)
{
    Sortir->SetBarang(kode);
}

// The layout gets the list as last loaded ("Laporan"), one row per item and
// warehouse with its balances ("KartuStok") and the company. The balances
// follow the sort panel as it stands, whichever route loaded the list.
void TfrmKartuStok::prepareReport()
{
    // Without a report nothing is prepared.
    if (!Report())
        return;
    qryKartuStok->close();
    qryKartuStok->setSQL(SqlLaporanKartuStok(filter(true)));
    qryKartuStok->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(QStringLiteral("KartuStok"), qryKartuStok);
    Report()->addCompanyDataset();
}

void ShowKartuStok()
{
    if (!FormHakAkses(19, haStatus))
        RefuseAccess();
    // The window is reloaded on the range-only route every time it is shown, even when it was
    // already open.
    TfrmKartuStok *form = ShowListForm<TfrmKartuStok>();
    form->_Filter->execute();
}
