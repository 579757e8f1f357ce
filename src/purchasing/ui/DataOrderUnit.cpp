/*
 * Runs a date-ranged document list with a lines grid under it, shaped by a TJenisDataOrder that
 * supplies rights, captions, statement builders and the operations. Filter rebuilds the list from
 * the two date pickers. Each move of the current row loads that order's lines through
 * MuatDetailDokumen, steered by m_detailOf, and then refreshes the actions. Posting, deletion and
 * the entry window call the kind's callbacks and then reload the list and the lines. Edit and
 * delete stay disabled for posted orders.
 */
#include "DataOrderUnit.h"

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
#include "TypeUnit.h"

#include <QBoxLayout>
#include <QDateTimeEdit>
#include <QKeySequence>
#include <QPushButton>

TfrmDataOrder::TfrmDataOrder(const TJenisDataOrder &jenis, QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , qryDtl(new TArDataset(this))
    , dbgDetail(new TArDBGrid(pnlGrid))
    , qryLaporan(new TArDataset(this))
    , _Posting(new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this))
    , _StatusBarang(new TArAction(QStringLiteral("_StatusBarang"), QStringLiteral("Status Barang"), this))
    , btnPosting(new QPushButton(pnlOptButton))
    , btnStatusBarang(new QPushButton(pnlOptButton))
    , m_jenis(jenis)
{
    setObjectName(m_jenis.objectName);
    setWindowTitle(m_jenis.title);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(m_jenis.icon));
    SetDetailVisible(false);
    _Lihat->setVisible(false);

    AksiDaftarDokumen(this, QStringLiteral("&Order"), _Posting);
    _StatusBarang->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    addFormAction(_Posting);
    addFormAction(_StatusBarang);
    SisipTombolOpsi(pnlOptButton, btnOptHapus,
                    {{btnPosting, "btnPosting", _Posting}, {btnStatusBarang, "btnStatusBarang", _StatusBarang}});

    // Insert passes a Null key, which the kind's bukaEntry takes as a new entry. Edit passes the
    // current nomor and needs a current row.
    _Insert->setOnExecute([this] {
        if (!FormHakAkses(m_jenis.menu, haTambah))
            RefuseAccess();
        bukaEntry(QVariant());
    });
    _Edit->setOnExecute([this] {
        if (!FormHakAkses(m_jenis.menu, haUbah))
            RefuseAccess();
        if (!HasRows())
            AbortSilently();
        bukaEntry(qryDaftar->value(u"nomor"));
    });
    _Delete->setOnExecute([this] { HapusExecute(); });
    _Posting->setOnExecute([this] { PostingExecute(); });
    // The list is reloaded right after the window call returns, and again whenever the window runs
    // the callback it was given.
    _StatusBarang->setOnExecute([this] {
        m_jenis.statusBarang([this] { RunGuarded(this, [this] { _Filter->execute(); }); });
        _Filter->execute();
    });
    _Filter->setOnExecute([this] { FilterExecute(); });

    // The detail grid and its footer are placed only when pnlGrid's layout is a box layout.
    auto *grid = qobject_cast<QBoxLayout *>(pnlGrid->layout());
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyLabels(); });
    connect(qryDtl, &TArDataset::resetDone, this, [this] { applyLabels(); });
    dbgDaftar->setDataset(qryDaftar);
    dbgDetail->setDataset(qryDtl);
    dbgDetail->setColumns(m_jenis.detailColumns);
    dbgDetail->setCheckBoxFields(m_jenis.detailCheckBoxes);
    dbgDetail->setFooterVisible(true);
    dbgDetail->setFooterValue(QStringLiteral("namabarang"), TArDBGrid::fvText, QStringLiteral("TOTAL"), Qt::AlignLeft);
    dbgDetail->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    dbgDetail->setFooterValue(QStringLiteral("subtotal"), TArDBGrid::fvSum);
    dbgDetail->setMinimumHeight(150);
    dbgDetail->setMaximumHeight(220);
    if (grid) {
        grid->addWidget(dbgDetail);
        grid->addWidget(dbgDetail->footer());
    }
    qryDtl->setConnection(RetailConnection());

    qryDaftar->setConnection(RetailConnection());
    dbgDaftar->setColumns(QStringList{QStringLiteral("nomor"), QStringLiteral("tanggal"),
                                      QStringLiteral("perkiraantglsiap"), m_jenis.partner, QStringLiteral("subtotal"),
                                      QStringLiteral("disktotal"), QStringLiteral("total"), QStringLiteral("jenisbayar"),
                                      QStringLiteral("bayar"), QStringLiteral("memo"), QStringLiteral("posting")}
                          + m_jenis.hiddenColumns);
    dbgDaftar->setKeyColumns({QStringLiteral("nomor"), m_jenis.partner});
    dbgDaftar->setCheckBoxFields(QStringList{QStringLiteral("posting")} + m_jenis.hiddenCheckBoxes);
    // A second handler on the list's reset hides the kind's hiddenColumns after every reload. It
    // looks each one up by field and skips any the grid lacks (column -1).
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        for (const QString &f : std::as_const(m_jenis.hiddenColumns))
            if (const int c = dbgDaftar->columnOfField(f); c >= 0)
                dbgDaftar->setColumnHidden(c, true);
    });
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("nomor"), TArDBGrid::fvCount);
    for (const char *f : {"subtotal", "disktotal", "total", "bayar"})
        dbgDaftar->setFooterValue(QLatin1String(f), TArDBGrid::fvSum);
    // Every move in the list reloads the lines, wrapped in RunGuarded.
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { RunGuarded(this, [this] { muatDetail(); }); });

    SetHakAkses(m_jenis.menu);
    qryLaporan->setConnection(RetailConnection());
    SetReport(ReportPath + m_jenis.report, m_jenis.reportAlias, qryLaporan);
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    SetNota(m_jenis.nota, QStringLiteral("nomor"));
    _Reprint->setVisible(true);
}

void TfrmDataOrder::applyLabels()
{
    static const std::pair<const char *, const char *> labels[] = {
        {"nomor", "Nomor"}, {"tanggal", "Tanggal|Order"}, {"perkiraantglsiap", "Tanggal|Brg. Siap"},
        {"subtotal", "Subtotal (Rp)"}, {"disktotal", "Disk. Total (Rp)"}, {"total", "Total (Rp)"},
        {"jenisbayar", "Bayar| "}, {"bayar", "Bayar|Nominal (Rp)"}, {"memo", "Memo"}, {"posting", "Posting"},
        {"kode", "Kode Barang"}, {"namabarang", "Nama Barang"}, {"qty", "Qty"}, {"satuan", "Satuan"}};
    // Both datasets get the same tables. The kind's labels are applied second, so a field named in
    // both gets the kind's caption.
    for (TArDataset *ds : {qryDaftar, qryDtl}) {
        SetFieldLabels(ds, labels);
        SetFieldLabels(ds, m_jenis.labels);
        SetFieldDisplayFormats(ds, {{"subtotal", ",0.##"}, {"disktotal", ",0.##"}, {"total", ",0.##"},
                                    {"bayar", ",0.##"}, {"hargabeli", ",0.##"}, {"hargajual", ",0.##"},
                                    {"qty", ",0.##"}, {"tanggal", "dd/MM/yyyy HH:mm"},
                                    {"perkiraantglsiap", "dd/MM/yyyy HH:mm"}});
    }
}

void TfrmDataOrder::FilterExecute()
{
    qryDaftar->close();
    qryDaftar->setSQL(m_jenis.daftarSQL(dtp1->date(), dtp2->date()));
    RefreshDataset(qryDaftar, rmFirst);
    // Clearing m_detailOf makes the lines load again even when the new current row has the same
    // number as before.
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataOrder::prepareReport()
{
    if (!Report())
        return;
    qryLaporan->close();
    qryLaporan->setSQL(m_jenis.laporanSQL(dtp1->date(), dtp2->date()));
    qryLaporan->open();
    SetRangeVariables(Report(), this, false);
    Report()->addCompanyDataset();
}

void TfrmDataOrder::muatDetail()
{
    // MuatDetailDokumen receives m_detailOf by reference, along with the row check, the key field
    // and the kind's line statement. The actions are refreshed only when it returns true.
    if (MuatDetailDokumen(qryDaftar, HasRows(), QStringLiteral("nomor"), qryDtl, m_detailOf, m_jenis.detailSQL))
        UpdateActions();
}

void TfrmDataOrder::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    if (!_Posting)
        return;
    const bool rows = HasRows();
    // A row counts as posted only when posting is 1; any other value, Null included, counts as
    // unposted. Example: on a posted row, Edit and Delete are disabled, and the toggle reads
    // "&Unposting" but stays enabled for a user with edit rights outside picker mode.
    const bool posted = rows && qryDaftar->value(u"posting").toInt() == 1;
    _Edit->setEnabled(rows && !posted && FCanEdit);
    _Delete->setEnabled(rows && !posted && FCanDelete);
    _Posting->setText(posted ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    _Posting->setEnabled(rows && FCanEdit && !PilihMode());
    // Status Barang follows the menu's haTambah right, not FCanEdit.
    _StatusBarang->setEnabled(FormHakAkses(m_jenis.menu, haTambah) && !PilihMode());
}

void TfrmDataOrder::bukaEntry(const QVariant &key)
{
    m_jenis.bukaEntry(key, [this] { RunGuarded(this, [this] { _Filter->execute(); }); });
    // rmBookmark reloads the list and keeps the current row, and clearing m_detailOf forces its
    // lines to be fetched again.
    RefreshDataset(qryDaftar, rmBookmark);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataOrder::PostingExecute()
{
    if (!HasRows())
        return;
    const QString nomor = qryDaftar->asString(u"nomor");
    try {
        // This is the toggle: a row with posting 1 is sent false (unpost), and any other row is
        // sent true.
        m_jenis.posting(nomor, qryDaftar->value(u"posting").toInt() != 1);
    } catch (const EDatabaseError &) {
        throw;
    } catch (const EArError &e) {
        // On an EArError, the list is refreshed here and again below, and the lines are then
        // reloaded.
        RefreshDataset(qryDaftar, rmBookmark);
        ShowWarning(e.message(), true);
    }
    RefreshDataset(qryDaftar, rmBookmark);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataOrder::HapusExecute()
{
    if (!HasRows())
        AbortSilently();
    // A missing row aborts before the delete right is checked.
    if (!FormHakAkses(m_jenis.menu, haHapus))
        RefuseAccess();
    const QString nomor = qryDaftar->asString(u"nomor");
    // Asked twice: the framework's question, then once more.
    for (int i = 0; i < 2; ++i)
        if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
            AbortSilently();
    try {
        m_jenis.hapus(nomor);
    } catch (const EDatabaseError &e) {
        // A lost connection propagates. Other database errors are shown through PesanHapusGagal,
        // and in every handled case the list is rebuilt by _Filter afterwards.
        if (e.isLostConnection())
            throw;
        ShowWarning(PesanHapusGagal(e), true);
    } catch (const EArError &e) {
        ShowWarning(e.message(), true);
    }
    _Filter->execute();
}
