/*
 * The purchase list window. Purchase headers sit in qryDaftar, and the current purchase's lines in
 * qryDtl are shown below them. The list is filtered by date range or by the sort panel's criteria.
 * Actions add, edit, delete, post or unpost, open a return, and print the list, the receipt or a
 * detail report. Access on menu 22 (m_penuh) shows amounts and opens the full entry. Otherwise the
 * restricted entry opens and money columns are hidden. Every change goes through reload or
 * RefreshDataset and then muatDetail, which reopens the lines only for a new purchase number, so
 * m_detailOf is cleared after edits to force a reload. SetPicker and CariBeli reuse the window as
 * a chooser.
 */
#include "DataBeliUnit.h"

#include "ArFieldCaptions.h"

#include "ReturBeli.h"
#include "ReturBeliUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArQuery.h"
#include "BeliControls.h"
#include "ArListReport.h"
#include "ArReports.h"
#include "ArSqlText.h"
#include "BeliBarangUnit.h"
#include "CariBarangUnit.h"
#include "GudangUnit.h"
#include "KategoriBarangUnit.h"
#include "MerkUnit.h"
#include "SupplierUnit.h"
#include "TipeUnit.h"
#include "HakAkses.h"
#include "KoneksiAkuntansi.h"
#include "Pembelian.h"
#include "ReturBeli.h"
#include "ReturBeliUnit.h"
#include "TypeUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QDateTimeEdit>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

namespace {

// Money columns of the list, hidden by hideAmounts without menu-22 access.
const QStringList kUang{QStringLiteral("disktotal"), QStringLiteral("tempo"), QStringLiteral("tunai"),
                        QStringLiteral("total"), QStringLiteral("pembayaran")};
// Money columns of the lines, hidden the same way.
const QStringList kUangDetail{QStringLiteral("hargabeli"), QStringLiteral("diskpersen"), QStringLiteral("disknilai"),
                              QStringLiteral("diskabc"), QStringLiteral("subtotalDetail")};

} // namespace

TfrmDataBeli::TfrmDataBeli(QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , qryDtl(new TArDataset(this))
    , dbgDetail(new TArDBGrid(pnlGrid))
    , _Posting(new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this))
    , _Retur(new TArAction(QStringLiteral("_Retur"), QStringLiteral("&Retur"), this))
    , btnPosting(new QPushButton(pnlOptButton))
    , btnRetur(new QPushButton(pnlOptButton))
    , qryLaporan(new TArDataset(this))
    , qryCetakDetail(new TArDataset(this))
    , _CetakDetail(new TArAction(QStringLiteral("_CetakDetail"), QStringLiteral("Cetak Detail"), this))
    , _LayoutCetakDetail(new TArAction(QStringLiteral("_LayoutCetakDetail"), QStringLiteral("Layout Cetak Detail"), this))
    , btnCetakDetail(new QPushButton(pnlOptButton))
    , _LayoutMilih(new TArAction(QStringLiteral("_LayoutMilih"), QStringLiteral("Layout"), this))
    , cbxLayout(new QComboBox(pnlOptButton))
    , btnLayout(new QPushButton(pnlOptButton))
    , btnSortir(new QToolButton(this))
    , pnlSort(new QFrame(this))
    , m_penuh(FormHakAkses(22, haStatus))
{
    setObjectName(QStringLiteral("frmDataBeli"));
    setWindowTitle(QStringLiteral("Data Pembelian"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PembelianBarang")));
    SetDetailVisible(false);
    _Lihat->setVisible(false);

    // The posting action's caption toggles later in UpdateActions; only its key is set here.
    AksiDaftarDokumen(this, QStringLiteral("PEM&BELIAN"), _Posting);
    addFormAction(_Posting);
    addFormAction(_Retur);
    _Retur->setOnExecute([this] { ReturExecute(); });
    // Posting and Retur go right after the delete button, in that order.
    SisipTombolOpsi(pnlOptButton, btnOptHapus, {{btnPosting, "btnPosting", _Posting}, {btnRetur, "btnRetur", _Retur}});

    _Insert->setOnExecute([this] {
        // Adding needs the add right on either menu 22 or 23.
        if (!FormHakAkses(22, haTambah) && !FormHakAkses(23, haTambah))
            RefuseAccess();
        bukaEntry(QVariant());
    });
    _Edit->setOnExecute([this] {
        if (!FormHakAkses(22, haUbah) && !FormHakAkses(23, haUbah))
            RefuseAccess();
        if (!HasRows())
            AbortSilently();
        // A purchase with a trade-in line (tt = 1) gets a warning before the entry opens.
        if (qryDaftar->value(u"tt").toInt() == 1)
            ShowWarning(PesanBeli::TT, true);
        bukaEntry(qryDaftar->value(u"nofaktur"));
    });
    _Delete->setOnExecute([this] { HapusExecute(); });
    _CetakDetail->setOnExecute([this] { CetakDetailExecute(false); });
    _LayoutCetakDetail->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    _LayoutCetakDetail->setOnExecute([this] { CetakDetailExecute(true); });
    addFormAction(_CetakDetail);
    addFormAction(_LayoutCetakDetail);
    // The detail-print button follows the print button. The layout row is placed after the
    // detail-print button below.
    SisipTombolOpsi(pnlOptButton, btnOptCetak, {{btnCetakDetail, "btnCetakDetail", _CetakDetail}});
    _Posting->setOnExecute([this] { PostingExecute(); });
    _Filter->setOnExecute([this] { FilterExecute(); });

    // The layout chooser: the receipt's (access on 22 only), the list
    // report's and the detail report's.
    cbxLayout->setObjectName(QStringLiteral("cbxLayout"));
    cbxLayout->setFocusPolicy(Qt::NoFocus);
    if (m_penuh)
        cbxLayout->addItem(QStringLiteral("Layout Cetak Nota"));
    cbxLayout->addItems({QStringLiteral("Layout Cetak"), QStringLiteral("Layout Cetak Detail")});
    btnLayout->setObjectName(QStringLiteral("btnLayout"));
    btnLayout->setFocusPolicy(Qt::NoFocus);
    BindActionButton(btnLayout, _LayoutMilih);
    addFormAction(_LayoutMilih);
    // The choice is dispatched by caption text, so these strings must match the items added above.
    // Any other text falls to the detail layout.
    _LayoutMilih->setOnExecute([this] {
        const QString chosen = cbxLayout->currentText();
        if (chosen == QLatin1String("Layout Cetak Nota"))
            _LayoutNota->execute();
        else if (chosen == QLatin1String("Layout Cetak"))
            _Layout->execute();
        else
            _LayoutCetakDetail->execute();
    });
    // The combo and its button share one row, placed after the detail-print button.
    if (auto *buttons = qobject_cast<QBoxLayout *>(pnlOptButton->layout())) {
        auto *row = new QHBoxLayout;
        row->addWidget(cbxLayout, 1);
        row->addWidget(btnLayout);
        buttons->insertLayout(buttons->indexOf(btnCetakDetail) + 1, row);
    }

    // The sort panel, collapsed under its button.
    btnSortir->setObjectName(QStringLiteral("btnSortir"));
    btnSortir->setText(QStringLiteral("Sortir >>"));
    btnSortir->setCheckable(true);
    pnlSort->setObjectName(QStringLiteral("pnlSort"));
    pnlSort->setFrameShape(QFrame::StyledPanel);
    auto *sort = new QGridLayout(pnlSort);
    sort->setContentsMargins(6, 4, 6, 4);
    // Builds one criterion across three grid columns starting at `col`: a checkbox, a read-only
    // edit, and a "..." button that is enabled only while the box is ticked. The picker gets the
    // edit's current text.
    const auto kriteria = [&](int row, int col, QCheckBox *&box, QLineEdit *&edit, const QString &caption,
                              const std::function<std::pair<QVariant, QString>(const QString &)> &pick) {
        box = new QCheckBox(caption, pnlSort);
        edit = new QLineEdit(pnlSort);
        edit->setReadOnly(true);
        edit->setEnabled(false);
        auto *button = new QPushButton(QStringLiteral("..."), pnlSort);
        button->setFixedWidth(28);
        button->setEnabled(false);
        sort->addWidget(box, row, col);
        sort->addWidget(edit, row, col + 1);
        sort->addWidget(button, row, col + 2);
        connect(box, &QCheckBox::toggled, button, &QWidget::setEnabled);
        connect(box, &QCheckBox::clicked, this, [this, box] { RunGuarded(this, [&] { checkClicked(box); }); });
        // Plain pointer copies of the freshly created widgets, so the slot below holds no
        // references to this call's parameters.
        QCheckBox *b = box;
        QLineEdit *e = edit;
        ConnectGuarded(button, &QPushButton::clicked, this, [this, b, e, pick] {
            const auto [key, name] = pick(e->text());
            // A cancelled picker yields an empty key, and the criterion stays as it was.
            if (KunciKosong(key))
                return;
            SetKriteria(b, key, name);
        });
    };
    kriteria(0, 0, chkGudang, edtGudang, QStringLiteral("Per Tempat / Wadah"), [](const QString &k) {
        const TDataGudang g = CariGudang(k);
        return std::pair<QVariant, QString>(g.idgudang, g.asalgudang);
    });
    kriteria(1, 0, chkKategori, edtKategori, QStringLiteral("Per Kategori"), [](const QString &k) {
        const TDataKategoriBarang g = CariKategoriBarang(k);
        return std::pair<QVariant, QString>(g.idkategori, g.kategori);
    });
    kriteria(2, 0, chkMerk, edtMerk, QStringLiteral("Per Merk"), [](const QString &k) {
        const TDataMerk g = CariMerk(k);
        return std::pair<QVariant, QString>(g.idmerk, g.merk);
    });
    kriteria(0, 3, chkTipe, edtTipe, QStringLiteral("Per Tipe"), [](const QString &k) {
        const TDataTipe g = CariTipe(k);
        return std::pair<QVariant, QString>(g.idTipe, g.Tipe);
    });
    kriteria(1, 3, chkSupplier, edtSupplier, QStringLiteral("Per Supplier"), [](const QString &k) {
        const TDataSupplier g = CariSupplier(k);
        return std::pair<QVariant, QString>(g.idsupplier, g.nama);
    });
    kriteria(2, 3, chkBarang, edtBarang, QStringLiteral("Per Item Barang"), [](const QString &k) {
        const TDataBarang g = CariBarang(k, TSqlText(" group by kodebarang "));
        // No item found gives a Null key, which the empty-key check treats as a cancel.
        return std::pair<QVariant, QString>(g.kodebarang.isEmpty() ? QVariant() : QVariant(g.kodebarang), g.nama);
    });
    btnFilterLap = new QPushButton(QStringLiteral("Filter Berdasarkan Kategori"), pnlSort);
    btnFilterLap->setObjectName(QStringLiteral("btnFilterLap"));
    // The filter button spans the three criterion rows in column 6, right of both criterion groups
    // (columns 0–2 and 3–5).
    sort->addWidget(btnFilterLap, 0, 6, 3, 1);
    sort->setColumnStretch(1, 1);
    sort->setColumnStretch(4, 1);
    ConnectGuarded(btnFilterLap, &QPushButton::clicked, this, [this] { btnFilterLapClick(); });
    auto *sortBar = new QHBoxLayout;
    sortBar->addWidget(btnSortir);
    sortBar->addStretch();
    if (auto *data = qobject_cast<QBoxLayout *>(pnlData->layout())) {
        // The sort bar and its panel go right after the first item of the data panel's layout.
        data->insertLayout(1, sortBar);
        data->insertWidget(2, pnlSort);
    }
    pnlSort->setVisible(false);
    connect(btnSortir, &QToolButton::toggled, this, [this](bool on) {
        pnlSort->setVisible(on);
        btnSortir->setText(on ? QStringLiteral("Sortir <<") : QStringLiteral("Sortir >>"));
    });

    // The lines of the current purchase under the list, numbered, with their
    // count and sums below. The captions before the grids fit their columns
    // to them.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyLabels(); });
    connect(qryDtl, &TArDataset::resetDone, this, [this] { applyLabels(); });
    dbgDaftar->setDataset(qryDaftar);
    SetLinesGrid(dbgDetail, qryDtl, [this] { RunGuarded(this, [this] { muatDetail(); }); });
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    dbgDetail->setColumns({QStringLiteral("nomorbaris"), QStringLiteral("kode"), QStringLiteral("namabarang"),
                           QStringLiteral("qty"), QStringLiteral("satuan"), QStringLiteral("hargabeli"),
                           QStringLiteral("diskpersen"), QStringLiteral("disknilai"), QStringLiteral("diskabc"),
                           QStringLiteral("subtotalDetail"), QStringLiteral("memo")});
    dbgDetail->setKeyColumns({QStringLiteral("kode"), QStringLiteral("namabarang")});
    // The lines' footer counts the lines and sums price and subtotal.
    dbgDetail->setFooterValue(QStringLiteral("kode"), TArDBGrid::fvCount);
    dbgDetail->setFooterValue(QStringLiteral("hargabeli"), TArDBGrid::fvSum);
    dbgDetail->setFooterValue(QStringLiteral("subtotalDetail"), TArDBGrid::fvSum);
    dbgDetail->setMinimumHeight(150);
    qryDtl->setConnection(RetailConnection());

    qryDaftar->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("nofaktur"), QStringLiteral("nonota"), QStringLiteral("tanggal"),
                           QStringLiteral("namasupplier"), QStringLiteral("disktotal"), QStringLiteral("tempo"),
                           QStringLiteral("tunai"), QStringLiteral("biayaangkut"), QStringLiteral("pajaknominal"),
                           QStringLiteral("total"), QStringLiteral("posting"), QStringLiteral("pembayaran"),
                           QStringLiteral("retur"), QStringLiteral("tt")});
    dbgDaftar->setKeyColumns({QStringLiteral("nofaktur"), QStringLiteral("nonota"), QStringLiteral("namasupplier")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting"), QStringLiteral("pembayaran"), QStringLiteral("retur"),
                                  QStringLiteral("tt")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("nofaktur"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("nonota"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("namasupplier"), TArDBGrid::fvText, QStringLiteral("TOTAL"),
                              Qt::AlignLeft);
    // The money columns' sums appear in the footer; tempo and tunai are the two parts of payment.
    for (const char *f : {"disktotal", "tempo", "tunai", "biayaangkut", "pajaknominal", "total"})
        dbgDaftar->setFooterValue(QLatin1String(f), TArDBGrid::fvSum);
    // These are connected after applyLabels, so on each reset the columns are hidden only after
    // the captions are applied.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { hideAmounts(); });
    connect(qryDtl, &TArDataset::resetDone, this, [this] { hideAmounts(); });

    // The base's access checks use menu 22 with full access and menu 23 otherwise.
    SetHakAkses(m_penuh ? 22 : 23);
    qryLaporan->setConnection(RetailConnection());
    SetReport(ReportPath + (m_penuh ? QStringLiteral("DataPembelianBarang.fr3") : QStringLiteral("DataPembelianKhusus.fr3")),
              QStringLiteral("Laporan"), qryLaporan);
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    SetNota(2, QStringLiteral("nofaktur"));
    // "Cetak Nota": the list's print right first, then access on menu 22.
    _Reprint->setVisible(true);
    // The base's print handler is captured before it is replaced, so the check wraps it. A user
    // with the print right but no menu-22 access is refused; everyone else goes on to the base
    // handler.
    _Reprint->setOnExecute([this, cetak = _Reprint->onExecute()] {
        if (CanPrint() && !m_penuh)
            RefuseAccess();
        cetak();
    });
}

void TfrmDataBeli::applyLabels()
{
    // One table serves both datasets, and each dataset labels the fields it has. sisaHutang
    // appears only in the debt-payment picker.
    static const std::pair<const char *, const char *> labels[] = {
        {"nofaktur", "No.Pembelian"}, {"nonota", "No.Faktur Pembelian"}, {"tanggal", "Tanggal"},
        {"namasupplier", "Supplier"}, {"disktotal", "Diskon Total"}, {"tempo", "Bayar|Tempo"},
        {"tunai", "Bayar|Tunai"}, {"biayaangkut", "Biaya Angkut"}, {"pajaknominal", "Pajak"}, {"total", "Total"},
        {"posting", "Posting"}, {"pembayaran", "Pembayaran"}, {"retur", "Retur"}, {"tt", "TT"},
        {"nomorbaris", "No."}, {"kode", "Kode"}, {"namabarang", "Barang"}, {"qty", "Qty"}, {"satuan", "Satuan"},
        {"hargabeli", "Harga Beli"}, {"diskpersen", "Diskon|%"}, {"disknilai", "Diskon|Nilai"},
        {"diskabc", "Diskon|(a+b+c)"}, {"subtotalDetail", "Subtotal"}, {"memo", "Memo"},
        {"sisaHutang", "Sisa Hutang"}};
    for (TArDataset *ds : {qryDaftar, qryDtl}) {
        SetFieldLabels(ds, labels);
        // Qty shows up to two decimals, while money always shows two.
        SetFieldDisplayFormats(ds, {{"qty", ",0.##"}, {"disktotal", ",0.00"}, {"tempo", ",0.00"}, {"tunai", ",0.00"},
                                    {"biayaangkut", ",0.00"}, {"pajaknominal", ",0.00"}, {"total", ",0.00"},
                                    {"hargabeli", ",0.00"}, {"disknilai", ",0.00"}, {"subtotalDetail", ",0.00"},
                                    {"diskpersen", ",0.00"}, {"sisaHutang", ",0.00"}});
    }
}

void TfrmDataBeli::hideAmounts()
{
    // With menu-22 access nothing is hidden. Columns are hidden again after every reset, since a
    // reset may rebuild them.
    if (!m_penuh) {
        for (const QString &f : kUang)
            if (const int c = dbgDaftar->columnOfField(f); c >= 0)
                dbgDaftar->setColumnHidden(c, true);
        for (const QString &f : kUangDetail)
            if (const int c = dbgDetail->columnOfField(f); c >= 0)
                dbgDetail->setColumnHidden(c, true);
    }
}

void TfrmDataBeli::reload(const QString &sql)
{
    qryDaftar->close();
    qryDaftar->setSQL(sql);
    // The list moves to its first row, and muatDetail then loads that row's lines.
    RefreshDataset(qryDaftar, rmFirst);
    muatDetail();
}

void TfrmDataBeli::FilterExecute()
{
    // The date filter alone ignores the sort criteria. btnFilterLapClick applies both.
    reload(DataBeliSQL(dtp1->date(), dtp2->date()));
}

TFilterBeli TfrmDataBeli::filter() const
{
    TFilterBeli f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    // An unticked criterion gives Null and is not filtered on. A ticked one without a picked key
    // is also Null.
    const auto kunci = [this](QCheckBox *box) { return box->isChecked() ? m_kunci.value(box) : QVariant(); };
    f.idgudang = kunci(chkGudang);
    f.idkategori = kunci(chkKategori);
    f.idmerk = kunci(chkMerk);
    f.idtipe = kunci(chkTipe);
    f.idsupplier = kunci(chkSupplier);
    // A Null item key becomes an empty string.
    f.kodebarang = kunci(chkBarang).toString();
    return f;
}

void TfrmDataBeli::btnFilterLapClick()
{
    reload(DataBeliSQL(filter()));
}

// Picking a key ticks the box, stores the key, shows the name and filters at once.
void TfrmDataBeli::SetKriteria(QCheckBox *box, const QVariant &key, const QString &name)
{
    box->setChecked(true);
    m_kunci.insert(box, key);
    const QList<std::pair<QCheckBox *, QLineEdit *>> pairs{{chkGudang, edtGudang}, {chkKategori, edtKategori},
                                                          {chkMerk, edtMerk},     {chkTipe, edtTipe},
                                                          {chkSupplier, edtSupplier}, {chkBarang, edtBarang}};
    for (const auto &[b, e] : pairs) {
        if (b == box) {
            e->setEnabled(true);
            e->setText(name);
        }
    }
    btnFilterLapClick();
}

// Unticking a criterion empties it and filters again.
void TfrmDataBeli::checkClicked(QCheckBox *box)
{
    const QList<std::pair<QCheckBox *, QLineEdit *>> pairs{{chkGudang, edtGudang}, {chkKategori, edtKategori},
                                                          {chkMerk, edtMerk},     {chkTipe, edtTipe},
                                                          {chkSupplier, edtSupplier}, {chkBarang, edtBarang}};
    for (const auto &[b, e] : pairs) {
        if (b != box)
            continue;
        // Ticking without picking only enables the edit and filters nothing. Unticking clears the
        // key and filters again.
        e->setEnabled(box->isChecked());
        if (!box->isChecked()) {
            e->clear();
            m_kunci.remove(box);
            btnFilterLapClick();
        }
    }
}

void TfrmDataBeli::prepareReport()
{
    // Without a report set, nothing is prepared.
    if (!Report())
        return;
    qryLaporan->close();
    // The list report uses the same date range and criteria as the sort filter.
    qryLaporan->setSQL(LaporanBeliSQL(filter()));
    qryLaporan->open();
    // The same lines under the name the transaction reports give them:
    // both print with one layout.
    Report()->addDataset(QStringLiteral("PembelianBarang"), qryLaporan);
    SetRangeVariables(Report(), this, true);
    Report()->addCompanyDataset();
}

// In picker mode the option panel is closed and hidden.
void TfrmDataBeli::SetPicker(const QString &sql, const QString &mode)
{
    SetOptionOpen(false);
    pnlOption->hide();
    if (mode == QLatin1String("PembayaranHutang")) {
        // The amounts give way to what is still owed on each purchase.
        dbgDaftar->setColumns({QStringLiteral("nofaktur"), QStringLiteral("nonota"), QStringLiteral("tanggal"),
                               QStringLiteral("namasupplier"), QStringLiteral("posting"), QStringLiteral("pembayaran"),
                               QStringLiteral("retur"), QStringLiteral("sisaHutang"), QStringLiteral("tt")});
        dbgDaftar->setFooterValue(QStringLiteral("sisaHutang"), TArDBGrid::fvSum);
        reload(sql);
        return;
    }
    // Every other mode ignores `sql` and lists all purchases.
    reload(DataBeliSemuaSQL());
    // Purchases with a trade-in line belong to their sale.
    SetFilter(QStringLiteral("tt = 0"), [](const TArRecord &r) { return r.value(u"tt").toInt() == 0; });
}

void TfrmDataBeli::muatDetail()
{
    // Actions are updated only when the lines were reopened, that is, when the current purchase
    // changed.
    if (MuatDetailDokumen(qryDaftar, HasRows(), QStringLiteral("nofaktur"), qryDtl, m_detailOf, DetailBeliSQL))
        UpdateActions();
}

void TfrmDataBeli::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    // Until _Posting exists, only the base's rules apply.
    if (!_Posting)
        return;
    const bool rows = HasRows();
    const bool posted = rows && qryDaftar->value(u"posting").toInt() == 1;
    const bool canEdit = FormHakAkses(22, haUbah) || FormHakAkses(23, haUbah);
    // A posted purchase can be neither edited nor deleted.
    _Edit->setEnabled(rows && !posted && canEdit);
    _Delete->setEnabled(rows && !posted && FCanDelete);
    _Posting->setText(posted ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    _Retur->setEnabled(rows && !PilihMode());
    // An unposted purchase can always be posted. Unposting is refused once the purchase has a
    // return or a payment. Neither Posting nor Retur is offered in picker mode.
    _Posting->setEnabled(rows && canEdit && !PilihMode()
                         && (!posted || (qryDaftar->value(u"retur").toInt() != 1
                                         && qryDaftar->value(u"pembayaran").toInt() != 1)));
}

void TfrmDataBeli::bukaEntry(const QVariant &key)
{
    // Each save inside the entry re-runs the filter, so the list shows the new purchase while the
    // entry stays open.
    const auto refresh = [this] { RunGuarded(this, [this] { _Filter->execute(); }); };
    if (m_penuh)
        ShowBeliBarang(key, refresh);
    else
        ShowBeliKhusus(key, refresh);
    // After the modal entry closes, the list is refreshed in place. Clearing m_detailOf makes the
    // same purchase's lines reload.
    RefreshDataset(qryDaftar, rmBookmark);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataBeli::PostingExecute()
{
    if (!HasRows())
        return;
    if (qryDaftar->value(u"tt").toInt() == 1)
        ShowWarning(PesanBeli::TT, true);
    const QString nofaktur = qryDaftar->asString(u"nofaktur");
    try {
        // Posting toggles on the current flag, and a new posting is dated with the server's today.
        if (qryDaftar->value(u"posting").toInt() == 1)
            UnpostBeli(nofaktur, RetailConnection());
        else
            PostBeli(nofaktur, HariIniServer(), RetailConnection());
    } catch (const EBeliDitolak &e) {
        // Each failure refreshes the list before reporting it. Only database errors propagate
        // further.
        RefreshDataset(qryDaftar, rmBookmark);
        ShowWarning(e.message(), true);
    } catch (const EDatabaseError &) {
        RefreshDataset(qryDaftar, rmBookmark);
        throw;
    } catch (const EArError &e) {
        // The engine's refusal: pieces of the layers were taken.
        RefreshDataset(qryDaftar, rmBookmark);
        ShowWarning(e.message(), true);
    }
    // The list is refreshed again after success or a handled failure, and the lines are reloaded
    // for the possibly changed row.
    RefreshDataset(qryDaftar, rmBookmark);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataBeli::ReturExecute()
{
    if (!HasRows())
        AbortSilently();
    // A return needs the status right on menu 27.
    if (!FormHakAkses(27, haStatus))
        RefuseAccess();
    if (qryDaftar->value(u"tt").toInt() == 1)
        ShowWarning(PesanReturBeli::TT, true);
    // Opens a new return (Null key) for the current purchase, and the list re-filters after each
    // return saved.
    ShowReturBeli(QVariant(), qryDaftar->asString(u"nofaktur"),
                  [this] { RunGuarded(this, [this] { _Filter->execute(); }); });
    RefreshDataset(qryDaftar, rmBookmark);
}

void TfrmDataBeli::HapusExecute()
{
    if (!HasRows())
        AbortSilently();
    if (!FormHakAkses(22, haHapus) && !FormHakAkses(23, haHapus))
        RefuseAccess();
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
        AbortSilently();
    const QString nofaktur = qryDaftar->asString(u"nofaktur");
    try {
        HapusBeli(nofaktur, RetailConnection());
    } catch (const EDatabaseError &e) {
        // A lost connection propagates. Any other database refusal is shown as PesanHapusGagal's
        // text.
        if (e.isLostConnection())
            throw;
        ShowWarning(PesanHapusGagal(e), true);
    } catch (const EArError &e) {
        ShowWarning(e.message(), true);
    }
    // rmFirst is used because the deleted row no longer exists.
    RefreshDataset(qryDaftar, rmFirst);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataBeli::CetakDetailExecute(bool design)
{
    if (!FCanPrint)
        RefuseAccess();
    qryCetakDetail->close();
    // The connection is set on every print, not once in the constructor.
    qryCetakDetail->setConnection(RetailConnection());
    qryCetakDetail->setSQL(LaporanBeliSQL(filter()));
    qryCetakDetail->open();
    // The detail report is created on first use, owned by this window and reused afterwards.
    if (!m_cetakDetail)
        m_cetakDetail = new TArReport(this);
    TArReport &r = *m_cetakDetail;
    r.FileName = ReportPath + (m_penuh ? QStringLiteral("LapPembelianBarangDetail.Fr3")
                                       : QStringLiteral("LapPembelianKhususDetail.Fr3"));
    r.Dataset = qryCetakDetail;
    r.Alias = QStringLiteral("CetakDetail");
    // Without a company provider, the company fields print empty.
    const TCompanyInfo company = FormServices().Company ? FormServices().Company() : TCompanyInfo();
    r.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"), QStringLiteral("TelpPerusahaan"),
                    QStringLiteral("Judul"), QStringLiteral("tgl1"), QStringLiteral("tgl2")},
                   {company.Nama, company.Alamat, company.Telp, windowTitle(), dtp1->date(), dtp2->date()});
    r.AddCompanyDataset();
    // design opens the layout designer instead of the preview.
    if (design)
        r.Design();
    else
        r.Preview();
}

void TfrmDataBeli::showEvent(QShowEvent *event)
{
    TfrmDataDtlOpt::showEvent(event);
    // The accounting connection is checked once per window, and never in picker mode.
    if (m_akunDiperiksa || PilihMode())
        return;
    m_akunDiperiksa = true;
    // Unposting removes journals there; declining leaves the list without it.
    RunGuarded(this, [] { CekKoneksiAkuntansi(); });
}

void ShowDataBeli()
{
    // Opening the list needs status access on either menu.
    if (!FormHakAkses(22, haStatus) && !FormHakAkses(23, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataBeli>();
}

bool CariBeli(const QString &keyword, const QString &sql, const QString &mode, TDataBeli &result)
{
    // The result is reset first, so a cancelled pick leaves it empty.
    result = TDataBeli();
    TfrmDataBeli form;
    form.SetPicker(sql, mode);
    // The picker uses menu 22 when that access exists, and menu 23 otherwise.
    const int menu = FormHakAkses(22, haStatus) ? 22 : 23;
    if (!RunListPickerForm(&form, menu, keyword, {}))
        return false;
    if (mode == QLatin1String("PembayaranHutang")) {
        // The row is refreshed so the paid and owed amounts are current before they are read.
        RefreshDataset(form.qryDaftar, rmBookmark);
        result.totalygdibayarkan = form.qryDaftar->asDecimal(u"totalygdibayarkan");
        result.sisaHutang = form.qryDaftar->asDecimal(u"sisaHutang");
    }
    const TArDataset *q = form.qryDaftar;
    result.nofaktur = q->asString(u"nofaktur");
    result.nonota = q->asString(u"nonota");
    result.tanggal = q->asDate(u"tanggal");
    result.idsupplier = q->value(u"idsupplier");
    result.idgudang = q->value(u"idgudang");
    result.asalgudang = q->asString(u"asalgudang");
    result.namasupplier = q->asString(u"namasupplier");
    result.alamat = q->asString(u"alamat");
    result.total = q->asDecimal(u"total");
    // The result is true only when a purchase number was read.
    return !result.nofaktur.isEmpty();
}
