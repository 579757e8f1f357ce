#include "DataReturBeliUnit.h"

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
#include "PenyesuaianStok.h"
#include "ReturBeli.h"
#include "ReturBeliUnit.h"
#include "TypeUnit.h"

#include <QDateTimeEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void labels(TArDataset *dataset, std::initializer_list<std::pair<const char *, const char *>> list)
{
    for (const auto &[field, label] : list) {
        if (const int i = dataset->fieldIndex(QString::fromLatin1(field)); i >= 0)
            dataset->field(i).DisplayLabel = QString::fromLatin1(label);
    }
}

} // namespace

TfrmDataReturBeli::TfrmDataReturBeli(QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , dbgDtl(new TArDBGrid(pnlGrid))
    , qryDtl(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
    , _Posting(new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this))
    , btnOptPosting(new QPushButton(pnlOptButton))
{
    setObjectName(QStringLiteral("frmDataReturBeli"));
    setWindowTitle(QStringLiteral("Data Retur Beli"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_ReturBeli")));
    SetDetailVisible(false);
    _Insert->setText(QStringLiteral("&Retur Beli"));
    _Edit->setText(QStringLiteral("&Ubah"));
    _Delete->setText(QStringLiteral("&Hapus"));
    _Lihat->setVisible(false);

    addFormAction(_Posting);
    btnOptPosting->setObjectName(QStringLiteral("btnOptPosting"));
    btnOptPosting->setFocusPolicy(Qt::NoFocus);
    btnOptPosting->setAutoDefault(false);
    BindActionButton(btnOptPosting, _Posting);
    if (auto *buttons = qobject_cast<QVBoxLayout *>(pnlOptButton->layout()))
        buttons->insertWidget(buttons->indexOf(btnOptHapus) + 1, btnOptPosting);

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
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        labels(qryDaftar, {{"noreturbeli", "No.Retur Beli"}, {"tanggal", "Tgl Retur"}, {"nofaktur", "No.Faktur"},
                           {"tanggalbeli", "Tgl Beli"}, {"namakaryawan", "Karyawan"}, {"namasupplier", "Supplier"},
                           {"asalgudang", "Asal Gudang"}, {"memo", "Memo"}, {"posting", "Posting"}});
    });

    dbgDtl->setObjectName(QStringLiteral("dbgDtl"));
    dbgDtl->setDataset(qryDtl);
    dbgDtl->setColumns({QStringLiteral("kode"), QStringLiteral("namabarang"), QStringLiteral("qty"),
                        QStringLiteral("satuan")});
    dbgDtl->setFooterVisible(true);
    dbgDtl->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    dbgDtl->setMaximumHeight(200);
    connect(qryDtl, &TArDataset::resetDone, this, [this] {
        labels(qryDtl, {{"kode", "Kode Barang"}, {"namabarang", "Nama Barang"}, {"qty", "Qty"}, {"satuan", "Satuan"}});
        if (const int i = qryDtl->fieldIndex(QStringLiteral("qty")); i >= 0)
            qryDtl->field(i).DisplayFormat = QStringLiteral(",0.00");
    });
    if (auto *grid = qobject_cast<QVBoxLayout *>(pnlGrid->layout())) {
        grid->addWidget(dbgDtl);
        grid->addWidget(dbgDtl->footer());
    }
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { muatDetail(); });
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { muatDetail(); });

    SetHakAkses(27);
    SetReport(ReportPath + QStringLiteral("DataReturBeli.fr3"), QStringLiteral("Laporan"));
    SetNota(6, QStringLiteral("noreturbeli"));
    _Reprint->setVisible(true);

    const auto reload = [this] { _Filter->execute(); };
    _Filter->setOnExecute([this] { FilterExecute(); });
    _Insert->setOnExecute([reload] { ShowReturBeli(QVariant(), {}, reload); });
    _Edit->setOnExecute([this, reload] {
        if (!nomor().isEmpty() && !posted())
            ShowReturBeli(nomor(), {}, reload);
    });
    _Delete->setOnExecute([this] { HapusExecute(); });
    _Posting->setOnExecute([this] { PostingExecute(); });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    UpdateActions();
}

QString TfrmDataReturBeli::nomor() const
{
    if (!HasRows() || qryDaftar->fieldIndex(QStringLiteral("noreturbeli")) < 0)
        return {};
    return qryDaftar->value(QStringLiteral("noreturbeli")).toString();
}

bool TfrmDataReturBeli::posted() const
{
    return HasRows() && qryDaftar->value(QStringLiteral("posting")).toInt() == 1;
}

void TfrmDataReturBeli::FilterExecute()
{
    qryDaftar->close();
    qryDaftar->setSQL(DataReturBeliSQL(dtp1->date(), dtp2->date()));
    RefreshDataset(qryDaftar, rmNone);
}

void TfrmDataReturBeli::muatDetail()
{
    qryDtl->close();
    qryDtl->setSQL(DetailReturBeliSQL(nomor()));
    RefreshDataset(qryDtl, rmFirst);
    UpdateActions();
}

void TfrmDataReturBeli::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    if (!_Posting)
        return;
    // The list's own actions ask no right beyond the menu's.
    const bool row = !nomor().isEmpty();
    const bool open = row && !posted();
    _Insert->setEnabled(true);
    _Insert->setDeniedByRight(false);
    for (TArAction *a : {_Edit, _Delete}) {
        a->setEnabled(open);
        a->setDeniedByRight(false);
    }
    _Posting->setEnabled(row);
    _Posting->setText(row && posted() ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
}

void TfrmDataReturBeli::HapusExecute()
{
    const QString no = nomor();
    if (no.isEmpty() || posted())
        return;
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
        return;
    try {
        HapusReturBeli(no, RetailConnection());
    } catch (const EDatabaseError &e) {
        if (e.isLostConnection())
            throw;
        _Filter->execute();
        ShowWarning(PesanHapusGagal(e.code(), e.message()), true);
    } catch (const EArError &e) {
        _Filter->execute();
        ShowWarning(e.message(), true);
    }
    qryDaftar->close();
    qryDaftar->setSQL(DataReturBeliSQL(dtp1->date(), dtp2->date()));
    RefreshDataset(qryDaftar, rmFirst);
}

void TfrmDataReturBeli::PostingExecute()
{
    const QString no = nomor();
    if (no.isEmpty())
        return;
    try {
        UbahPostingReturBeli(no, !posted(), RetailConnection());
    } catch (...) {
        // What another workstation did shows with the message.
        _Filter->execute();
        throw;
    }
    _Filter->execute();
}

// The layout gets the list ("Laporan"), the lines of the range ("ReturBeli")
// and the company.
void TfrmDataReturBeli::prepareReport()
{
    if (!Report())
        return;
    qryLaporan->close();
    qryLaporan->setSQL(LaporanReturBeliSQL(dtp1->date(), dtp2->date()));
    qryLaporan->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(QStringLiteral("ReturBeli"), qryLaporan);
    Report()->addCompanyDataset();
}

void ShowDataReturBeli()
{
    if (!FormHakAkses(27, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataReturBeli>();
}
