/*
 * Builds the stock adjustment list and, with `konsinyasi` set, its consignment variant: the
 * constructor adds the posting toggle, the layout chooser, the bulk buttons (adjustments only), a
 * sort panel whose type combo is filled from `stoktaking_tipe`, and a line grid under the list.
 * `reload` turns the range and, on the filtered route, the sort panel's values into
 * `TFilterPenyesuaian` and reopens `qryDaftar`. Each reset or row change of the list calls
 * `rowChanged`, which reopens `qryDtl` for the current number and refreshes the actions. Posting,
 * bulk posting and deletes go through the stock functions on `RetailConnection()` and then refresh
 * the list. `m_saring` keeps the last route so later reloads can repeat it.
 */
#include "DataPenyesuaianStokUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Not auto-default and never focusable, so clicking it leaves keyboard focus where it was.
QPushButton *tombol(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TfrmDataPenyesuaianStok::TfrmDataPenyesuaianStok(QWidget *parent, bool konsinyasi)
    : TfrmDataDtlOpt(parent)
    , btnHapusTotal0(nullptr)
    , btnUnpostingSemua(nullptr)
    , btnPostingAll(nullptr)
    , qryDtl(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
    , m_konsinyasi(konsinyasi)
{
    setObjectName(konsinyasi ? QStringLiteral("frmDataBarangKonsinyasi") : QStringLiteral("frmDataPenyesuaianStok"));
    setWindowTitle(konsinyasi ? QStringLiteral("Data Barang Konsinyasi") : QStringLiteral("Data Penyesuaian Stok"));
    SetTitle(pnlTitle, windowTitle(),
             FormActionIcon(konsinyasi ? QStringLiteral("_BarangKonsinyasi") : QStringLiteral("_PenyesuaianStok")));
    SetDetailVisible(false);
    _Lihat->setVisible(false);
    _Insert->setText(konsinyasi ? QStringLiteral("STOK") : QStringLiteral("PEN&YESUAIAN"));
    _Insert->setObjectName(QStringLiteral("_Penyesuaian"));
    SetNota(3, QStringLiteral("nostoktaking"));
    _Reprint->setVisible(true);

    // ---- option panel: the toggle, the layout chooser and the bulk buttons ----
    _Posting = new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this);
    _Posting->setIcon(ilBtn(8));
    // The F9 key is scoped to this window and its children, so it does not fire while another
    // window has focus.
    _Posting->setShortcut(QKeySequence(Qt::Key_F9));
    _Posting->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addFormAction(_Posting);
    _Posting->setOnExecute([this] { PostingExecute(); });
    _LayoutMilih = new TArAction(QStringLiteral("_LayoutMilih"), QStringLiteral("Layout"), this);
    addFormAction(_LayoutMilih);
    btnPosting = tombol(pnlOptButton, "btnPosting", QString());
    BindActionButton(btnPosting, _Posting);
    cbxLayout = new QComboBox(pnlOptButton);
    cbxLayout->setObjectName(QStringLiteral("cbxLayout"));
    cbxLayout->addItems({QStringLiteral("Layout Cetak Nota"), QStringLiteral("Layout Cetak")});
    cbxLayout->setFocusPolicy(Qt::NoFocus);
    btnLayout = tombol(pnlOptButton, "btnLayout", QString());
    BindActionButton(btnLayout, _LayoutMilih);
    // Index 0 ("Layout Cetak Nota") runs `_LayoutNota`; any other index, including -1 with nothing
    // chosen, runs `_Layout`.
    _LayoutMilih->setOnExecute([this] {
        if (cbxLayout->currentIndex() == 0)
            _LayoutNota->execute();
        else
            _Layout->execute();
    });
    // The option panel's layout is used as a vertical box: the posting button goes directly below
    // `btnOptHapus`, and the combo-and-button row goes at the end.
    auto *buttons = static_cast<QVBoxLayout *>(pnlOptButton->layout());
    buttons->insertWidget(buttons->indexOf(btnOptHapus) + 1, btnPosting);
    auto *layout = new QHBoxLayout;
    layout->addWidget(cbxLayout, 1);
    layout->addWidget(btnLayout);
    buttons->addLayout(layout);
    // The bulk buttons exist only for plain adjustments; in the consignment variant their pointers
    // stay null from the initializer list.
    if (!konsinyasi) {
        btnHapusTotal0 = tombol(pnlOptButton, "btnHapusTotal0", QStringLiteral("&Hapus Data Kosong"));
        btnUnpostingSemua = tombol(pnlOptButton, "btnUnpostingSemua", QStringLiteral("&Unposting Semua"));
        btnPostingAll = tombol(pnlOptButton, "btnPostingAll", QStringLiteral("&Posting Semua"));
        for (QPushButton *b : {btnHapusTotal0, btnUnpostingSemua, btnPostingAll})
            buttons->addWidget(b);
        ConnectGuarded(btnHapusTotal0, &QPushButton::clicked, this, [this] { HapusTotal0(); });
        ConnectGuarded(btnUnpostingSemua, &QPushButton::clicked, this, [this] { PostingSemua(false); });
        ConnectGuarded(btnPostingAll, &QPushButton::clicked, this, [this] { PostingSemua(true); });
    }
    pnlOptTanggal->setFixedHeight(120);

    // ---- sort panel, collapsed under its button ----
    Sortir = new TSortirBarangPanel(this, bodyLayout(), {QStringLiteral("Per Tipe Penyesuaian"), "chkTipePenyesuaian",
                                                          "cbbTipePenyesuaian", [this] { btnFilterLapClick(); },
                                                          [this](bool on) {
                                                              // The type combo stays enabled; unticking
                                                              // empties it.
                                                              if (on)
                                                                  return;
                                                              Sortir->cbxJenis->setCurrentIndex(-1);
                                                              btnFilterLapClick();
                                                          }});
    Sortir->cbxJenis->setEnabled(true);
    // Each item shows `tipe` and carries `id` as its data; `filter` later reads that id through
    // `currentData()`.
    QSqlQuery tipe = RetailConnection()->query(TSqlText("SELECT id, tipe FROM stoktaking_tipe ORDER BY id"));
    while (tipe.next())
        Sortir->cbxJenis->addItem(tipe.value(1).toString(), tipe.value(0));
    // Starts with no type selected, so ticking the box adds no type filter until the user picks
    // one.
    Sortir->cbxJenis->setCurrentIndex(-1);

    // ---- the list and the lines of its current row ----
    qryDaftar->setConnection(RetailConnection());
    qryDtl->setConnection(RetailConnection());
    qryLaporan->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("nostoktaking"), QStringLiteral("tanggal"), QStringLiteral("tipe"),
                           QStringLiteral("total1"), QStringLiteral("memo"), QStringLiteral("posting")});
    // The posting column shows as a check box that is ticked only when the stored value is exactly
    // 1.
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting")},
                                 [this](int row, const QString &field) {
                                     return qryDaftar->value(row, qryDaftar->fieldIndex(field)).toInt() == 1;
                                 });
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("nostoktaking"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("tanggal"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("total1"), TArDBGrid::fvSum);

    dbgDtl = new TArDBGrid(pnlGrid);
    dbgDtl->setObjectName(QStringLiteral("dbgDtl"));
    dbgDtl->setDataset(qryDtl);
    dbgDtl->setColumns({QStringLiteral("kode"), QStringLiteral("namabarang"), QStringLiteral("asalgudang"),
                        QStringLiteral("qty"), QStringLiteral("satuan"), QStringLiteral("harga"),
                        QStringLiteral("memo")});
    dbgDtl->setFooterVisible(true);
    dbgDtl->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    dbgDtl->setFooterValue(QStringLiteral("harga"), TArDBGrid::fvSum);
    dbgDtl->setFocusPolicy(Qt::NoFocus);
    // The line grid and its footer are added only if `pnlGrid` already has a layout; the footer
    // goes below the grid.
    if (QLayout *gridLayout = pnlGrid->layout()) {
        gridLayout->addWidget(dbgDtl);
        gridLayout->addWidget(dbgDtl->footer());
    }
    dbgDtl->setMaximumHeight(220);
    // Every reopen of the list reapplies the captions and then loads the lines of whatever row is
    // now current.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        applyLabels();
        rowChanged();
    });
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { RunGuarded(this, [this] { rowChanged(); }); });
    // After the list's own formats, which it sets each time it opens.
    connect(qryDaftar, &TArDataset::stateChanged, this, [this] { applyLabels(); });
    connect(qryDtl, &TArDataset::resetDone, this, [this] { applyLabels(); });

    // Right 16 is the same right `showList` checks before opening either variant.
    SetHakAkses(16);
    SetReport(ReportPath + QStringLiteral("DataPenyesuaianStok.fr3"), QStringLiteral("Laporan"));
    _Filter->setOnExecute([this] { FilterExecute(); });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    // The entry window, not the list's own edit pane.
    _Insert->setOnExecute([this] {
        if (!FCanAdd)
            RefuseAccess();
        // A null key opens the entry window for a new document.
        openEntry(QVariant());
    });
    _Edit->setOnExecute([this] {
        if (nomor().isEmpty())
            AbortSilently();
        if (!FCanEdit)
            RefuseAccess();
        openEntry(nomor());
    });
    _Delete->setOnExecute([this] { HapusExecute(); });
    // Called last, after `_Posting` and `_LayoutMilih` exist, so the posting-specific part of
    // `UpdateActions` runs.
    UpdateActions();
}

void TfrmDataPenyesuaianStok::applyLabels()
{
    // One table holds the captions of both datasets: the list's fields and the line fields.
    static const std::pair<const char *, const char *> labels[] = {
        {"nostoktaking", "No.Penyesuaian"}, {"tanggal", "Tanggal"}, {"tipe", "Tipe"}, {"total1", "Total"},
        {"memo", "Memo"}, {"posting", "Posting"}, {"kode", "Kode Barang"}, {"namabarang", "Nama Barang"},
        {"asalgudang", "Penyimpanan"}, {"qty", "Qty Adjust"}, {"satuan", "Satuan"}, {"harga", "Harga"}};
    for (TArDataset *d : {qryDaftar, qryDtl}) {
        SetFieldLabels(d, labels);
        // Dates show with the full month name; total, qty and price show with thousands separators
        // and two decimals.
        SetFieldDisplayFormats(d, {{"tanggal", "dd mmmm yyyy"}, {"total1", ",0.00"}, {"qty", ",0.00"},
                                   {"harga", ",0.00"}});
    }
}

TFilterPenyesuaian TfrmDataPenyesuaianStok::filter(bool saring) const
{
    // On the plain route the filter holds only the date range and the consignment flag, even if
    // boxes are ticked in the sort panel.
    TFilterPenyesuaian f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    f.konsinyasi = m_konsinyasi;
    f.saring = saring;
    if (!saring)
        return f;
    f.idgudang = Sortir->idgudang();
    f.idkategori = Sortir->idkategori();
    f.idmerk = Sortir->idmerk();
    f.idtipe = Sortir->idtipe();
    // The type is added only when its box is ticked and an item is selected; if the box is ticked
    // with index -1, no type filter is applied.
    if (Sortir->chkJenis->isChecked() && Sortir->cbxJenis->currentIndex() >= 0)
        f.idtipePenyesuaian = Sortir->cbxJenis->currentData();
    f.kodebarang = Sortir->kodebarang();
    return f;
}

void TfrmDataPenyesuaianStok::reload(bool saring)
{
    // Remembers the route so `HapusTotal0` can reload the list the same way.
    m_saring = saring;
    qryDaftar->close();
    qryDaftar->setSQL(SqlDaftarPenyesuaian(filter(saring)));
    RefreshDataset(qryDaftar, saring ? rmNone : rmBookmark);
    UpdateActions();
}

void TfrmDataPenyesuaianStok::FilterExecute()
{
    reload(false);
}

void TfrmDataPenyesuaianStok::btnFilterLapClick()
{
    reload(true);
}

QString TfrmDataPenyesuaianStok::nomor() const
{
    // An empty string means there is no current document; every action below checks for it before
    // acting.
    return HasRows() ? qryDaftar->asString(u"nostoktaking") : QString();
}

bool TfrmDataPenyesuaianStok::posted() const
{
    // Returns false with no rows, and also for any flag value other than 1.
    return HasRows() && qryDaftar->asInteger(u"posting") == 1;
}

// The row's lines, and the actions its flag allows.
void TfrmDataPenyesuaianStok::rowChanged()
{
    const QString no = nomor();
    // The lines are requeried only when the number changes or `qryDtl` is closed, so repeated
    // reset and current-row signals on the same row do not reopen it.
    if (no != m_dtlNomor || !qryDtl->isActive()) {
        m_dtlNomor = no;
        qryDtl->close();
        qryDtl->setSQL(SqlDetailPenyesuaian(no));
        qryDtl->open();
    }
    UpdateActions();
}

void TfrmDataPenyesuaianStok::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    // `_Posting` stays null until the constructor creates it; calls made before then stop after
    // the base update.
    if (!_Posting)
        return;
    const bool ada = !nomor().isEmpty();
    const bool terposting = posted();
    // Runs after the base update, so for a posted document it overrides the edit and delete states
    // the base set.
    if (ada && terposting) {
        _Edit->setEnabled(false);
        _Delete->setEnabled(false);
    }
    _Posting->setText(terposting ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    _Posting->setEnabled(ada);
    _LayoutMilih->setEnabled(true);
}

void TfrmDataPenyesuaianStok::openEntry(const QVariant &key)
{
    // The entry window receives a callback that runs `_Filter`, the range-only reload, not the
    // filtered one.
    const auto reload = [this] { _Filter->execute(); };
    if (m_konsinyasi)
        ShowBarangKonsinyasi(key, reload);
    else
        ShowPenyesuaianStok(key, reload);
}

// The toggle runs in its own transaction; its messages come after it.
void TfrmDataPenyesuaianStok::PostingExecute()
{
    const QString no = nomor();
    if (no.isEmpty())
        return;
    // The current flag is passed so the toggle knows which way to go; with the server's date, on
    // its own connection.
    const bool tampil = posted();
    QString pesan;
    try {
        TogglePostingPenyesuaian(no, tampil, HariIniServer(), RetailConnection());
    } catch (const EDatabaseError &) {
        _Refresh->execute();
        throw;
    } catch (const EArError &e) {
        // Refused (layers used, flag changed elsewhere): nothing changed.
        pesan = e.message();
    }
    _Refresh->execute();
    if (!pesan.isEmpty())
        ShowWarning(pesan, true);
}

void TfrmDataPenyesuaianStok::PostingSemua(bool posting)
{
    QList<std::pair<QString, bool>> daftar;
    // Snapshots every loaded row of the list, each with its current flag, not just the selected
    // row.
    for (int row = 0; row < qryDaftar->recordCount(); ++row) {
        const QString no = qryDaftar->value(row, qryDaftar->fieldIndex(u"nostoktaking")).toString();
        const bool tampil = qryDaftar->value(row, qryDaftar->fieldIndex(u"posting")).toInt() == 1;
        daftar.append({no, tampil});
    }
    // The function returns one entry per document it could not change; the list is refreshed
    // whatever the outcome.
    const QList<TPostingGagal> gagal = PostingSemuaPenyesuaian(daftar, posting, HariIniServer(), RetailConnection());
    _Refresh->execute();
    if (gagal.isEmpty())
        return;
    QStringList baris;
    for (const TPostingGagal &g : gagal)
        baris.append(g.nomor + QStringLiteral(" : ") + g.pesan);
    ShowWarning((posting ? QStringLiteral("Dokumen berikut tidak dapat di posting:\r\n")
                         : QStringLiteral("Dokumen berikut tidak dapat di unposting:\r\n"))
                    + baris.join(QStringLiteral("\r\n")));
}

void TfrmDataPenyesuaianStok::HapusExecute()
{
    const QString no = nomor();
    if (no.isEmpty())
        return;
    if (!FCanDelete)
        RefuseAccess();
    if (posted())
        ShowWarning(QStringLiteral("Dokumen yang sudah diposting tidak bisa dihapus. Batalkan posting dulu."), true);
    // Cancelling the confirmation ends the action through `AbortSilently()`.
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
        AbortSilently();
    try {
        HapusPenyesuaian(no, RetailConnection());
    } catch (const EDatabaseError &e) {
        if (e.isLostConnection())
            throw;
        _Refresh->execute();
        ShowWarning(PesanHapusGagal(e.code(), e.message()), true);
    } catch (const EArError &e) {
        _Refresh->execute();
        ShowWarning(e.message(), true);
    }
    _Refresh->execute();
}

void TfrmDataPenyesuaianStok::HapusTotal0()
{
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data penyesuaian tanpa detail?")))
        AbortSilently();
    try {
        // Takes only the connection, with no date range or filter from this window.
        HapusPenyesuaianKosong(RetailConnection());
    } catch (const EDatabaseError &e) {
        if (e.isLostConnection())
            throw;
        ShowWarning(PesanHapusGagal(e.code(), e.message()), true);
    }
    qryDaftar->close();
    // Reloads on the route last used, with the cursor returning to the first row.
    qryDaftar->setSQL(SqlDaftarPenyesuaian(filter(m_saring)));
    RefreshDataset(qryDaftar, rmFirst);
    UpdateActions();
}

void TfrmDataPenyesuaianStok::SetBarang(const QString &kode)
{
    Sortir->SetBarang(kode);
}

// The layout gets the list ("Laporan"), one row per line of the range with
// the sort panel's filters ("PenyesuaianStok") and the company.
void TfrmDataPenyesuaianStok::prepareReport()
{
    if (!Report())
        return;
    // The report's lines always use the filtered route, whichever route loaded the list.
    qryLaporan->close();
    qryLaporan->setSQL(SqlLaporanPenyesuaian(filter(true)));
    qryLaporan->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(QStringLiteral("PenyesuaianStok"), qryLaporan);
    Report()->addCompanyDataset();
}

namespace {

template<class T>
void showList()
{
    // The same right 16 guards both variants. Each call, including one that only brings an open
    // window to the front, collapses the sort panel by unchecking its button.
    if (!FormHakAkses(16, haStatus))
        RefuseAccess();
    T *form = ShowDocumentList<T>();
    form->Sortir->btnSortir->setChecked(false);
}

} // namespace

void ShowDataPenyesuaianStok()
{
    showList<TfrmDataPenyesuaianStok>();
}

void ShowDataBarangKonsinyasi()
{
    showList<TfrmDataBarangKonsinyasi>();
}
