/*
 * One list window serves exchanges with customers and with suppliers, with the party fixed at
 * construction. TabelPenukaran(pihak) gives the key and reference column names and the receipt
 * kind. The party also chooses titles, captions, the menu right and the report names. Each row
 * shows two line grids, returned and replacement, reloaded when the current row changes. Entry
 * goes in stages: Insert records the return, the exchange action adds the replacement while the
 * row's penukaran flag is not 1, and Edit changes unposted documents. The sort panel and party
 * pick narrow both the list and the report through Saring.
 */
#include "DataPenukaranBarangUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArListReport.h"
#include "ArQuery.h"
#include "HakAkses.h"
#include "PenukaranBarang.h"
#include "PelangganUnit.h"
#include "PenukaranBarangUnit.h"
#include "SortirBarangPanel.h"
#include "SupplierUnit.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both detail grids get the same columns, footers, captions and formats. Passing the grid as the
// connection's context ends the caption handler when the grid is destroyed.
void aturDetail(TArDBGrid *grid, TArDataset *dataset, const char *name)
{
    grid->setObjectName(QLatin1String(name));
    grid->setDataset(dataset);
    grid->setColumns({QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("qty"), QStringLiteral("satuan"),
                      QStringLiteral("harga")});
    grid->setFooterVisible(true);
    grid->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    grid->setFooterValue(QStringLiteral("satuan"), TArDBGrid::fvText, QStringLiteral("Total"), Qt::AlignLeft);
    grid->setFooterValue(QStringLiteral("harga"), TArDBGrid::fvSum);
    QObject::connect(dataset, &TArDataset::resetDone, grid, [dataset] {
        SetFieldLabels(dataset, {{"kode", "Kode"}, {"nama", "Nama Barang"}, {"qty", "Qty"}, {"satuan", "Satuan"},
                         {"harga", "Harga"}});
        SetFieldDisplayFormats(dataset, {{"qty", ",0.00"}, {"harga", ",0.00"}});
    });
}

// Creates a button bound to `action` and inserts it right after `after` in the panel's vertical
// layout. If `after` is not in that layout, indexOf gives -1 and the button goes to index 0. If
// the panel's layout is not a QVBoxLayout, the button is parented but not laid out.
QPushButton *tombol(TfrmDataPenukaranBarang *form, QFrame *panel, QPushButton *after, TArAction *action,
                    const char *name)
{
    auto *button = new QPushButton(panel);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    BindActionButton(button, action);
    if (auto *buttons = qobject_cast<QVBoxLayout *>(panel->layout()))
        buttons->insertWidget(buttons->indexOf(after) + 1, button);
    (void)form;
    return button;
}

} // namespace

TfrmDataPenukaranBarang::TfrmDataPenukaranBarang(NPihakPenukaran pihak, QWidget *parent)
    : TfrmDataPostingOpt(parent)
    , dbgDtl(new TArDBGrid(pnlGrid))
    , dbgDtlPenukaran(new TArDBGrid(pnlGrid))
    , qryDtl(new TArDataset(this))
    , qryDtlPenukaran(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
    , _Tukar(new TArAction(QStringLiteral("_Tukar"), QStringLiteral("P&ENUKARAN"), this))
    , m_pihak(pihak)
{
    // Any party other than ppPelanggan takes the supplier names, right and report.
    const bool pelanggan = pihak == ppPelanggan;
    setObjectName(pelanggan ? QStringLiteral("frmDataPenukaranBarangPembeli")
                            : QStringLiteral("frmDataPenukaranBarangSupplier"));
    setWindowTitle(pelanggan ? QStringLiteral("Data Penukaran Barang Pembeli")
                             : QStringLiteral("Data Penukaran Barang Supplier"));
    SetTitle(pnlTitle, windowTitle(),
             FormActionIcon(pelanggan ? QStringLiteral("_PenukaranBarangPembeli")
                                      : QStringLiteral("_PenukaranBarangSupplier")));
    SetDetailVisible(false);
    _Insert->setText(QStringLiteral("&PENGEMBALIAN"));
    // Keys: Insert starts a return, Ctrl+F1 the replacement, Ctrl+F2 edit, Ctrl+F3 delete and
    // Ctrl+F5 the posting toggle.
    _Insert->setShortcuts({QKeySequence(Qt::Key_Insert)});
    _Lihat->setVisible(false);
    _Tukar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    _Edit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F2)});
    _Delete->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F3)});
    _Posting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    addFormAction(_Tukar);
    // The exchange button sits right after the add button in the option button panel.
    btnOptTukar = tombol(this, pnlOptButton, btnOptTambah, _Tukar, "btnOptTukar");

    // All four datasets use the retail connection, the same one passed to delete and posting.
    for (TArDataset *d : {qryDaftar, qryDtl, qryDtlPenukaran, qryLaporan})
        d->setConnection(RetailConnection());
    // t.kunci and t.referensi are Latin-1 C strings. kunci is the number field, the first column,
    // the count footer and the receipt key.
    const TTabelPenukaran t = TabelPenukaran(pihak);
    const QString kunci = QString::fromLatin1(t.kunci);
    SetNomorField(kunci);
    const QString referensi = QString::fromLatin1(t.referensi);
    dbgDaftar->setColumns({kunci, referensi, QStringLiteral("tglpengembalian"), QStringLiteral("tglpenukaran"),
                           QStringLiteral("nama"), QStringLiteral("gudangbs"), QStringLiteral("gudangstandard"),
                           QStringLiteral("posting")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(kunci, TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(referensi, TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    // SetFieldLabels takes C strings, so the names are turned back into Latin-1. k and r live
    // until the end of the handler, which keeps their constData pointers valid through the call.
    connect(qryDaftar, &TArDataset::resetDone, this, [this, kunci, referensi, pelanggan] {
        const QByteArray k = kunci.toLatin1();
        const QByteArray r = referensi.toLatin1();
        SetFieldLabels(qryDaftar, {{k.constData(), "Nomor|Penukaran"},
                           {r.constData(), pelanggan ? "Nomor|Penjualan" : "Nomor|Pembelian"},
                           {"tglpengembalian", "Tanggal|Pengembalian"}, {"tglpenukaran", "Tanggal|Penukaran"},
                           {"nama", pelanggan ? "Nama Pelanggan" : "Nama Supplier"}, {"gudangbs", "Gudang|BS"},
                           {"gudangstandard", "Gudang|Standard"}, {"posting", "Posting"}});
    });

    // The returned lines beside the replacement lines, under the list.
    aturDetail(dbgDtl, qryDtl, "dbgDtl");
    aturDetail(dbgDtlPenukaran, qryDtlPenukaran, "dbgDtlPenukaran");
    // Each grid gets its own column with a caption and its footer. A stretch of 1 on both gives
    // the two halves equal width.
    auto *detail = new QHBoxLayout;
    for (const auto &[grid, judul] : {std::pair{dbgDtl, QStringLiteral("Pengembalian")},
                                      {dbgDtlPenukaran, QStringLiteral("Penukaran")}}) {
        auto *kolom = new QVBoxLayout;
        kolom->addWidget(new QLabel(judul, pnlGrid));
        kolom->addWidget(grid);
        kolom->addWidget(grid->footer());
        detail->addLayout(kolom, 1);
    }
    // If pnlGrid's layout is not a QVBoxLayout, the detail row is not added to it.
    if (auto *layout = qobject_cast<QVBoxLayout *>(pnlGrid->layout()))
        layout->addLayout(detail);
    // A 200-pixel cap on both detail grids leaves the rest of the height to the list.
    dbgDtl->setMaximumHeight(200);
    dbgDtlPenukaran->setMaximumHeight(200);
    // A reset is always followed by currentChanged.
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { muatDetail(); });

    // The sort panel of the stock lists without its category and own rows;
    // the party takes the place of the latter.
    Sortir = new TSortirBarangPanel(this, qobject_cast<QVBoxLayout *>(pnlData->layout()),
                                    {QString(), "chkJenis", "cbxJenis", [this] { btnFilterLapClick(); }, {}});
    // The category and kind controls are hidden rather than removed, so the panel's own code can
    // still reach them.
    for (QWidget *w : {static_cast<QWidget *>(Sortir->chkKategori), static_cast<QWidget *>(Sortir->edtKategori),
                       static_cast<QWidget *>(Sortir->btnSortirKategori), static_cast<QWidget *>(Sortir->chkJenis),
                       static_cast<QWidget *>(Sortir->cbxJenis)})
        w->hide();
    // In this list the warehouse filter means the standard warehouse.
    Sortir->chkGudang->setText(QStringLiteral("Per Gudang Standard"));
    Sortir->chkBarang->setText(QStringLiteral("Per Barang"));
    // The party filter: a checkbox, a read-only field and a picker button. The field and button
    // stay disabled until the box is ticked.
    chkPihak = new QCheckBox(pelanggan ? QStringLiteral("Per Pelanggan") : QStringLiteral("Per Supplier"),
                             Sortir->pnlSort);
    chkPihak->setObjectName(QStringLiteral("chkPihak"));
    edtPihak = new QLineEdit(Sortir->pnlSort);
    edtPihak->setObjectName(QStringLiteral("edtPihak"));
    edtPihak->setReadOnly(true);
    edtPihak->setEnabled(false);
    btnSortirPerPihak = new QPushButton(QStringLiteral("..."), Sortir->pnlSort);
    btnSortirPerPihak->setObjectName(QStringLiteral("btnSortirPerPihak"));
    btnSortirPerPihak->setFixedWidth(28);
    btnSortirPerPihak->setEnabled(false);
    // The three controls go into row 1, columns 3 to 5, of the sort grid, but only if its layout
    // is a QGridLayout.
    if (auto *sortGrid = qobject_cast<QGridLayout *>(Sortir->pnlSort->layout())) {
        sortGrid->addWidget(chkPihak, 1, 3);
        sortGrid->addWidget(edtPihak, 1, 4);
        sortGrid->addWidget(btnSortirPerPihak, 1, 5);
    }
    // Ticking only enables the pick. Unticking clears the field and m_idpihak and reloads, so the
    // list drops the party condition.
    ConnectGuarded(chkPihak, &QCheckBox::clicked, this, [this] {
        const bool on = chkPihak->isChecked();
        edtPihak->setEnabled(on);
        btnSortirPerPihak->setEnabled(on);
        if (!on) {
            edtPihak->clear();
            m_idpihak = QVariant();
            btnFilterLapClick();
        }
    });
    // The search starts from the field's current text. A null id keeps the earlier choice. The
    // list is filtered again in either case, also after a cancelled search.
    ConnectGuarded(btnSortirPerPihak, &QPushButton::clicked, this, [this] {
        if (m_pihak == ppPelanggan) {
            const TDataPelanggan p = CariPelanggan(edtPihak->text());
            if (!p.idpelanggan.isNull()) {
                m_idpihak = p.idpelanggan;
                edtPihak->setText(p.nama);
            }
        } else {
            const TDataSupplier p = CariSupplier(edtPihak->text());
            if (!p.idsupplier.isNull()) {
                m_idpihak = p.idsupplier;
                edtPihak->setText(p.nama);
            }
        }
        btnFilterLapClick();
    });

    // Menu right 28 for customers and 29 for suppliers. ShowDataPenukaranBarang checks the same
    // numbers.
    SetHakAkses(pelanggan ? 28 : 29);
    SetReport(ReportPath + (pelanggan ? QStringLiteral("DataPenukaranBarangPelanggan.fr3")
                                      : QStringLiteral("DataPenukaranBarangSupplier.fr3")),
              QStringLiteral("Laporan"));
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    // The receipt kind comes from the party's table description, keyed by the number field.
    SetNota(t.jenisNomor, kunci);
    _Reprint->setVisible(true);

    const auto reload = [this] { _Filter->execute(); };
    // A null number opens the entry window to record a new return (mpPenerimaan).
    _Insert->setOnExecute([this, reload] { ShowPenukaranBarang(m_pihak, QVariant(), mpPenerimaan, reload); });
    // The replacement can be entered only for a current row whose penukaran flag is not 1.
    // UpdateActions enables the action on the same condition.
    _Tukar->setOnExecute([this, reload] {
        if (!nomor().isEmpty() && !flag("penukaran"))
            ShowPenukaranBarang(m_pihak, nomor(), mpPenukaran, reload);
    });
    // Edit does nothing without a current row or when the document is posted.
    _Edit->setOnExecute([this, reload] {
        if (!nomor().isEmpty() && !posted())
            ShowPenukaranBarang(m_pihak, nomor(), mpUbah, reload);
    });
    UpdateActions();
}

bool TfrmDataPenukaranBarang::flag(const char *field) const
{
    // False with no rows. Otherwise true only when the field reads as the integer 1; null or any
    // other value is false.
    return HasRows() && qryDaftar->value(QString::fromLatin1(field)).toInt() == 1;
}

// The plain reload drops the options' conditions again.
QString TfrmDataPenukaranBarang::DaftarSQL() const
{
    // Range only. Sort and party conditions are applied by btnFilterLapClick alone.
    return DataPenukaranSQL(m_pihak, dtp1->date(), dtp2->date()).text();
}

TSaringPenukaran TfrmDataPenukaranBarang::Saring() const
{
    // Warehouse, brand, type and item come from the sort panel. The party applies only when its
    // box is ticked and its field is not empty.
    TSaringPenukaran f;
    f.idgudangstandart = Sortir->idgudang();
    f.idmerk = Sortir->idmerk();
    f.idtipe = Sortir->idtipe();
    f.kodebarang = Sortir->kodebarang();
    if (chkPihak->isChecked() && !edtPihak->text().isEmpty())
        f.idpihak = m_idpihak;
    return f;
}

void TfrmDataPenukaranBarang::btnFilterLapClick()
{
    // Range plus Saring; the report uses the same conditions.
    qryDaftar->close();
    qryDaftar->setSQL(DataPenukaranSQL(m_pihak, dtp1->date(), dtp2->date(), Saring()));
    RefreshDataset(qryDaftar, rmNone);
}

void TfrmDataPenukaranBarang::muatDetail()
{
    const QString no = nomor();
    // One statement per grid: the third argument is true for the returned lines (qryDtl) and false
    // for the replacement lines.
    for (const auto &[dataset, bs] : {std::pair{qryDtl, true}, {qryDtlPenukaran, false}}) {
        dataset->close();
        dataset->setSQL(DetailPenukaranSQL(m_pihak, no, bs));
        RefreshDataset(dataset, rmFirst);
    }
    UpdateActions();
}

// "P&ENUKARAN" while the replacement is missing.
void TfrmDataPenukaranBarang::UpdateActions()
{
    // The base sets the common actions first. _Tukar is checked for null before use and then
    // follows the current row.
    TfrmDataPostingOpt::UpdateActions();
    if (_Tukar)
        _Tukar->setEnabled(!nomor().isEmpty() && !flag("penukaran"));
}

void TfrmDataPenukaranBarang::HapusDokumen(const QString &nomor)
{
    // The party is passed along with the number.
    HapusPenukaran(m_pihak, nomor, RetailConnection());
}

void TfrmDataPenukaranBarang::UbahPosting(const QString &nomor, bool posting)
{
    // Any EArError is caught. The list is reloaded and the warning shown. Other exceptions leave
    // this method.
    try {
        TogglePostingPenukaran(m_pihak, nomor, !posting, RetailConnection());
    } catch (const EArError &e) {
        // What another workstation did shows with the list read again.
        _Filter->execute();
        ShowWarning(e.message(), true);
    }
}

// The layout gets the list ("Laporan"), the lines of the range and the company.
void TfrmDataPenukaranBarang::prepareReport()
{
    // Without a loaded report there is nothing to prepare.
    if (!Report())
        return;
    qryLaporan->close();
    // The report uses the same Saring conditions as the filtered list.
    qryLaporan->setSQL(LaporanPenukaranSQL(m_pihak, dtp1->date(), dtp2->date(), Saring()));
    qryLaporan->open();
    SetRangeVariables(Report(), this, true);
    // The layout's dataset name depends on the party, matching the report file chosen in the
    // constructor.
    Report()->addDataset(m_pihak == ppPelanggan ? QStringLiteral("PenukaranBarangPelanggan")
                                                : QStringLiteral("PenukaranBarangSupplier"),
                         qryLaporan);
    Report()->addCompanyDataset();
}

void ShowDataPenukaranBarang(NPihakPenukaran pihak)
{
    // Right 28 for customers and 29 for suppliers. Each party opens its own window type, so both
    // lists can be open at once.
    if (!FormHakAkses(pihak == ppPelanggan ? 28 : 29, haStatus))
        RefuseAccess();
    if (pihak == ppPelanggan)
        ShowDocumentList<TfrmDataPenukaranBarangPembeli>();
    else
        ShowDocumentList<TfrmDataPenukaranBarangSupplier>();
}
