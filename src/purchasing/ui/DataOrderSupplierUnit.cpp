#include "DataOrderSupplierUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArListReport.h"
#include "ArQuery.h"
#include "BeliControls.h"
#include "HakAkses.h"
#include "OrderSupplier.h"
#include "OrderSupplierUnit.h"
#include "StatusBarangOrderSupplierUnit.h"
#include "TypeUnit.h"

#include <QBoxLayout>
#include <QDateTimeEdit>
#include <QKeySequence>
#include <QPushButton>

namespace {

constexpr int kMenu = 44;

} // namespace

TfrmDataOrderSupplier::TfrmDataOrderSupplier(QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , qryDtl(new TArDataset(this))
    , dbgDetail(new TArDBGrid(pnlGrid))
    , qryLaporan(new TArDataset(this))
    , _Posting(new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this))
    , _StatusBarang(new TArAction(QStringLiteral("_StatusBarang"), QStringLiteral("Status Barang"), this))
    , btnPosting(new QPushButton(pnlOptButton))
    , btnStatusBarang(new QPushButton(pnlOptButton))
{
    setObjectName(QStringLiteral("frmDataOrderSupplier"));
    setWindowTitle(QStringLiteral("Data Order Supplier"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DataPOBeli")));
    SetDetailVisible(false);
    _Lihat->setVisible(false);

    _Insert->setText(QStringLiteral("&Order"));
    _Insert->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F1), QKeySequence(Qt::Key_Insert)});
    _Edit->setText(QStringLiteral("&Ubah"));
    _Edit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F2), QKeySequence(Qt::Key_F2)});
    _Delete->setText(QStringLiteral("&Hapus"));
    _Delete->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    _Posting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    _StatusBarang->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    addFormAction(_Posting);
    addFormAction(_StatusBarang);
    for (const auto &[button, action, name] :
         {std::tuple{btnPosting, _Posting, "btnPosting"}, std::tuple{btnStatusBarang, _StatusBarang, "btnStatusBarang"}}) {
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        BindActionButton(button, action);
    }
    if (auto *buttons = qobject_cast<QBoxLayout *>(pnlOptButton->layout())) {
        buttons->insertWidget(buttons->indexOf(btnOptHapus) + 1, btnPosting);
        buttons->insertWidget(buttons->indexOf(btnPosting) + 1, btnStatusBarang);
    }

    _Insert->setOnExecute([this] {
        if (!FormHakAkses(kMenu, haTambah))
            RefuseAccess();
        bukaEntry(QVariant());
    });
    _Edit->setOnExecute([this] {
        if (!FormHakAkses(kMenu, haUbah))
            RefuseAccess();
        if (!HasRows())
            AbortSilently();
        bukaEntry(qryDaftar->value(u"nomor"));
    });
    _Delete->setOnExecute([this] { HapusExecute(); });
    _Posting->setOnExecute([this] { PostingExecute(); });
    _StatusBarang->setOnExecute([this] {
        ShowStatusBarangOrderSupplier(QVariant(), [this] { RunGuarded(this, [this] { _Filter->execute(); }); });
        _Filter->execute();
    });
    _Filter->setOnExecute([this] { FilterExecute(); });

    auto *grid = qobject_cast<QBoxLayout *>(pnlGrid->layout());
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyLabels(); });
    connect(qryDtl, &TArDataset::resetDone, this, [this] { applyLabels(); });
    dbgDaftar->setDataset(qryDaftar);
    dbgDetail->setDataset(qryDtl);
    dbgDetail->setColumns({QStringLiteral("kode"), QStringLiteral("namabarang"), QStringLiteral("qty"),
                           QStringLiteral("satuan"), QStringLiteral("hargabeli"), QStringLiteral("subtotal"),
                           QStringLiteral("batal"), QStringLiteral("datang"), QStringLiteral("nofakturbeli")});
    dbgDetail->setCheckBoxFields({QStringLiteral("batal"), QStringLiteral("datang")});
    dbgDetail->setFooterVisible(true);
    dbgDetail->setFooterValue(QStringLiteral("namabarang"), TArDBGrid::fvText, QStringLiteral("TOTAL"), Qt::AlignLeft);
    dbgDetail->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    dbgDetail->setFooterValue(QStringLiteral("subtotal"), TArDBGrid::fvSum);
    dbgDetail->setMinimumHeight(150);
    dbgDetail->setMaximumHeight(220);
    if (grid)
        grid->addWidget(dbgDetail);
    qryDtl->setConnection(RetailConnection());

    qryDaftar->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("nomor"), QStringLiteral("tanggal"), QStringLiteral("perkiraantglsiap"),
                           QStringLiteral("namasupplier"), QStringLiteral("subtotal"), QStringLiteral("disktotal"),
                           QStringLiteral("total"), QStringLiteral("jenisbayar"), QStringLiteral("bayar"),
                           QStringLiteral("memo"), QStringLiteral("posting")});
    dbgDaftar->setKeyColumns({QStringLiteral("nomor"), QStringLiteral("namasupplier")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("nomor"), TArDBGrid::fvCount);
    for (const char *f : {"subtotal", "disktotal", "total", "bayar"})
        dbgDaftar->setFooterValue(QLatin1String(f), TArDBGrid::fvSum);
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { RunGuarded(this, [this] { muatDetail(); }); });

    SetHakAkses(kMenu);
    qryLaporan->setConnection(RetailConnection());
    SetReport(ReportPath + QStringLiteral("DataOrderSupplier.fr3"), QStringLiteral("LapOrderSupplier"), qryLaporan);
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    SetNota(21, QStringLiteral("nomor"));
    _Reprint->setVisible(true);
}

void TfrmDataOrderSupplier::applyLabels()
{
    static const std::pair<const char *, const char *> labels[] = {
        {"nomor", "Nomor"}, {"tanggal", "Tanggal|Order"}, {"perkiraantglsiap", "Tanggal|Brg. Siap"},
        {"namasupplier", "Supplier"}, {"subtotal", "Subtotal (Rp)"}, {"disktotal", "Disk. Total (Rp)"},
        {"total", "Total (Rp)"}, {"jenisbayar", "Bayar| "}, {"bayar", "Bayar|Nominal (Rp)"}, {"memo", "Memo"},
        {"posting", "Posting"}, {"kode", "Kode Barang"}, {"namabarang", "Nama Barang"}, {"qty", "Qty"},
        {"satuan", "Satuan"}, {"hargabeli", "Harga"}, {"batal", "Batal"}, {"datang", "Datang"},
        {"nofakturbeli", "No. Pembelian"}};
    for (TArDataset *ds : {qryDaftar, qryDtl}) {
        for (const auto &[field, label] : labels) {
            const int i = ds->fieldIndex(QString::fromLatin1(field));
            if (i < 0)
                continue;
            ds->field(i).DisplayLabel = QString::fromLatin1(label);
            if (QStringList{"subtotal", "disktotal", "total", "bayar", "hargabeli", "qty"}.contains(
                    QString::fromLatin1(field)))
                ds->field(i).DisplayFormat = QStringLiteral(",0.##");
            else if (QStringList{"tanggal", "perkiraantglsiap"}.contains(QString::fromLatin1(field)))
                ds->field(i).DisplayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
        }
    }
}

void TfrmDataOrderSupplier::FilterExecute()
{
    qryDaftar->close();
    qryDaftar->setSQL(DataOrderSupplierSQL(dtp1->date(), dtp2->date()));
    RefreshDataset(qryDaftar, rmFirst);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataOrderSupplier::prepareReport()
{
    if (!Report())
        return;
    qryLaporan->close();
    qryLaporan->setSQL(LaporanOrderSupplierSQL(dtp1->date(), dtp2->date()));
    qryLaporan->open();
    SetRangeVariables(Report(), this, false);
    Report()->addCompanyDataset();
}

void TfrmDataOrderSupplier::muatDetail()
{
    const QString nomor = HasRows() ? qryDaftar->asString(u"nomor") : QString();
    if (nomor == m_detailOf && qryDtl->isActive())
        return;
    m_detailOf = nomor;
    qryDtl->close();
    qryDtl->setSQL(DetailOrderSupplierSQL(nomor));
    qryDtl->open();
    UpdateActions();
}

void TfrmDataOrderSupplier::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    if (!_Posting)
        return;
    const bool rows = HasRows();
    const bool posted = rows && qryDaftar->value(u"posting").toInt() == 1;
    _Edit->setEnabled(rows && !posted && FCanEdit);
    _Delete->setEnabled(rows && !posted && FCanDelete);
    _Posting->setText(posted ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    _Posting->setEnabled(rows && FCanEdit && !PilihMode());
    _StatusBarang->setEnabled(FormHakAkses(kMenu, haTambah) && !PilihMode());
}

void TfrmDataOrderSupplier::bukaEntry(const QVariant &key)
{
    ShowOrderSupplier(key, [this] { RunGuarded(this, [this] { _Filter->execute(); }); });
    RefreshDataset(qryDaftar, rmBookmark);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataOrderSupplier::PostingExecute()
{
    if (!HasRows())
        return;
    const QString nomor = qryDaftar->asString(u"nomor");
    try {
        PostingOrderSupplier(nomor, qryDaftar->value(u"posting").toInt() != 1, RetailConnection());
    } catch (const EBeliDitolak &e) {
        RefreshDataset(qryDaftar, rmBookmark);
        ShowWarning(e.message(), true);
    }
    RefreshDataset(qryDaftar, rmBookmark);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataOrderSupplier::HapusExecute()
{
    if (!HasRows())
        AbortSilently();
    if (!FormHakAkses(kMenu, haHapus))
        RefuseAccess();
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
        AbortSilently();
    const QString nomor = qryDaftar->asString(u"nomor");
    try {
        HapusOrderSupplier(nomor, RetailConnection());
    } catch (const EDatabaseError &e) {
        if (e.isLostConnection())
            throw;
        ShowWarning(PesanHapusGagal(e), true);
    } catch (const EArError &e) {
        ShowWarning(e.message(), true);
    }
    _Filter->execute();
}

void ShowDataOrderSupplier()
{
    if (!FormHakAkses(kMenu, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataOrderSupplier>();
}
