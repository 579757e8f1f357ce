/*
 * Lists the debt payments or the receivable receipts of a date range, shows the invoices each one
 * settles, and opens the entry form for new or unposted documents. The kind passed to the
 * constructor picks the key column, titles, access right, report and receipt layout, and every
 * query runs on the retail connection. Moving in the list makes the base form call muatDetail,
 * which reloads the settled invoices and prepares the means query. prepareReport later opens that
 * means query together with the range query. Deleting and the posting toggle go to HapusPelunasan
 * and TogglePostingPelunasan by document number.
 */
#include "DataPelunasanUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArFieldCaptions.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArListReport.h"
#include "ArQuery.h"
#include "KoneksiAkuntansi.h"
#include "PelunasanDetailUnit.h"
#include "PenyesuaianStok.h"
#include "TypeUnit.h"

#include <QDateTimeEdit>
#include <QPushButton>

TfrmDataPelunasan::TfrmDataPelunasan(NPelunasan jenis, QWidget *parent)
    : TfrmDataPostingOpt(parent)
    , dbgDtl(new TArDBGrid(pnlGrid))
    , qryDtl(new TArDataset(this))
    , qryTerbayar(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
    , m_jenis(jenis)
{
    // Every kind-dependent choice below reads this flag, so the payment and receipt windows differ
    // only in these strings and numbers.
    const bool h = jenis == NPelunasan::Hutang;
    // The key column both names the document for the base form and filters the detail and means
    // queries.
    m_kunci = h ? QStringLiteral("idpembayaran") : QStringLiteral("idpenerimaan");
    setObjectName(h ? QStringLiteral("frmDataPembayaranHutang") : QStringLiteral("frmDataPenerimaanPiutang"));
    setWindowTitle(h ? QStringLiteral("Data Pembayaran Hutang") : QStringLiteral("Data Penerimaan Piutang"));
    SetTitle(pnlTitle, windowTitle(),
             FormActionIcon(h ? QStringLiteral("_PembayaranHutang") : QStringLiteral("_PenerimaanPiutang")));
    SetDetailVisible(false);
    _Insert->setText(h ? QStringLiteral("PEMBAYARAN") : QStringLiteral("PENERIMAAN"));
    _Edit->setText(QStringLiteral("&Ubah"));
    _Delete->setText(QStringLiteral("&Hapus"));
    _Lihat->setVisible(false);

    SetNomorField(m_kunci);
    // The base form gets PesanHapusGagal to turn a failed delete's code and text into the message
    // shown.
    SetPesanHapusGagal([](int code, const QString &text) { return PesanHapusGagal(code, text); });

    qryDaftar->setConnection(RetailConnection());
    qryDtl->setConnection(RetailConnection());
    qryTerbayar->setConnection(RetailConnection());
    qryLaporan->setConnection(RetailConnection());
    dbgDaftar->setColumns({m_kunci, QStringLiteral("tanggal"), QStringLiteral("nama"), QStringLiteral("noreferensi"),
                           QStringLiteral("memo1"), QStringLiteral("total"), QStringLiteral("posting")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(m_kunci, TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("tanggal"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("memo1"), TArDBGrid::fvText, QStringLiteral("TOTAL"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("total"), TArDBGrid::fvSum);
    connect(qryDaftar, &TArDataset::resetDone, this, [this, h] {
        // Both key names are labelled so that one table serves either kind; the list itself only
        // carries m_kunci's column.
        SetFieldLabels(qryDaftar, {{"idpembayaran", "No.Pembayaran"}, {"idpenerimaan", "No.Penerimaan"},
                           {"tanggal", "Tanggal"}, {"noreferensi", "No Referensi"}, {"memo1", "Memo"},
                           {"posting", "Posting"}});
        SetFieldLabels(qryDaftar, {{"nama", h ? "Nama Supplier" : "Nama Pelanggan"},
                           {"total", h ? "Jumlah Bayar" : "Jumlah Diterima"}});
        SetFieldDisplayFormats(qryDaftar, {{"total", ",0.00"}});
    });

    // The document's own number leads the detail grid. For payments that is nofaktur, labelled
    // No.Pembelian, followed by nonota as No.Faktur. For receipts the two columns trade places.
    const QString faktur = h ? QStringLiteral("nofaktur") : QStringLiteral("nonota");
    const QString lain = h ? QStringLiteral("nonota") : QStringLiteral("nofaktur");
    // muatDetail is given to the lines grid to reload the detail.
    SetLinesGrid(dbgDtl, qryDtl, [this] { muatDetail(); });
    dbgDtl->setColumns({faktur, lain, QStringLiteral("tanggal"), QStringLiteral("saldo")});
    dbgDtl->setFooterValue(QStringLiteral("saldo"), TArDBGrid::fvSum);
    connect(qryDtl, &TArDataset::resetDone, this, [this, h] {
        SetFieldLabels(qryDtl, {{h ? "nofaktur" : "nonota", h ? "No.Pembelian" : "No.Penjualan"},
                        {h ? "nonota" : "nofaktur", "No.Faktur"}, {"tanggal", "Tanggal"},
                        {"saldo", h ? "Jumlah Bayar" : "Jumlah Diterima"}});
        SetFieldDisplayFormats(qryDtl, {{"tanggal", "dd MMM yyyy"}});
        SetFieldDisplayFormats(qryDtl, {{"saldo", ",0.00"}});
    });

    // Right 30 covers payments and 31 covers receipts, the same numbers the Show routines check.
    SetHakAkses(h ? 30 : 31);
    SetReport(ReportPath + (h ? QStringLiteral("DataPembayaranHutang.fr3") : QStringLiteral("DataPenerimaanPiutang.fr3")),
              h ? QStringLiteral("LaporanPembayaranHutang") : QStringLiteral("LaporanPenerimaanPiutang"));
    SetNota(h ? 9 : 10, m_kunci);
    _Reprint->setVisible(true);

    // The entry form gets this so that saving there rereads the list through the filter action.
    const auto reload = [this] { _Filter->execute(); };
    _Insert->setOnExecute([this, reload] { ShowPelunasanDetail(m_jenis, QVariant(), reload); });
    _Edit->setOnExecute([this, reload] {
        // Posted documents, or an empty list, do nothing on Ubah, so only unposted ones reach the
        // entry form.
        if (!nomor().isEmpty() && !posted())
            ShowPelunasanDetail(m_jenis, nomor(), reload);
    });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    UpdateActions();
}

QString TfrmDataPelunasan::DaftarSQL() const
{
    // The list SQL is built from the kind and the two date pickers. Any change to those pickers
    // takes effect on the next filter.
    return SqlDaftarPelunasan(m_jenis, dtp1->date(), dtp2->date()).text();
}

void TfrmDataPelunasan::muatDetail()
{
    // The quoted number is shared by both queries, so detail and means always refer to the same
    // document.
    const TSqlText kunci = SqlStr(nomor());
    qryDtl->close();
    qryDtl->setSQL(SqlFormat("%1 WHERE pp.%2=%3 ORDER BY pp.nourut", {SqlDetailPelunasan(m_jenis), SqlName(m_kunci), kunci})
                       .text());
    // rmFirst puts the detail grid on its first invoice after each move in the list.
    RefreshDataset(qryDtl, rmFirst);
    qryTerbayar->close();
    // qryTerbayar only receives its SQL here and is not opened. prepareReport closes and opens it,
    // so the report sees the document current at printing time.
    qryTerbayar->setSQL(
        SqlFormat("%1 WHERE t.%2=%3 ORDER BY t.nourut", {SqlTerbayarPelunasan(m_jenis), SqlName(m_kunci), kunci})
            .text());
    // The actions are refreshed because the current document, and with it its posted state, has
    // changed.
    UpdateActions();
}

void TfrmDataPelunasan::HapusDokumen(const QString &nomor)
{
    HapusPelunasan(m_jenis, nomor, RetailConnection());
}

void TfrmDataPelunasan::UbahPosting(const QString &nomor, bool)
{
    TogglePostingPelunasan(m_jenis, nomor, RetailConnection());
}

// The layout gets the list, the range's documents with the party's name,
// the current document's means ("DetailTerbayar") and the company.
void TfrmDataPelunasan::prepareReport()
{
    // Without a loaded report nothing is queried.
    if (!Report())
        return;
    // Closing before setSQL and open makes the report read the current date range, not an earlier
    // result.
    qryLaporan->close();
    qryLaporan->setSQL(SqlLaporanPelunasan(m_jenis, dtp1->date(), dtp2->date()).text());
    qryLaporan->open();
    qryTerbayar->close();
    qryTerbayar->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(m_jenis == NPelunasan::Hutang ? QStringLiteral("PembayaranHutang")
                                                       : QStringLiteral("PenerimaanPiutang"),
                         qryLaporan);
    Report()->addDataset(QStringLiteral("DetailTerbayar"), qryTerbayar);
    Report()->addCompanyDataset();
}

void TfrmDataPelunasan::showEvent(QShowEvent *event)
{
    TfrmDataPostingOpt::showEvent(event);
    // The accounting connection is checked only on the first show of this window; later shows skip
    // it.
    if (m_akunDiperiksa)
        return;
    m_akunDiperiksa = true;
    // Unposting removes journals there; declining leaves the list without it.
    RunGuarded(this, [] { CekKoneksiAkuntansi(); });
}

void ShowDataPembayaranHutang()
{
    // When the right on menu 30 is missing, RefuseAccess is called before the list is shown.
    if (!FormHakAkses(30, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataPembayaranHutang>();
}

void ShowDataPenerimaanPiutang()
{
    // The same check runs for the receipt list on right 31.
    if (!FormHakAkses(31, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataPenerimaanPiutang>();
}
