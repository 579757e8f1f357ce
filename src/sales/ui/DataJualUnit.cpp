/*
 * Lists sales with the current sale's lines beneath, a sort panel for filtering and reports, and
 * actions to post or unpost, delete, return, reprint and print several reports. The entry window
 * and the return window are plugged in from outside through SetShowJualEntry and SetShowReturJual;
 * while one is not set, its actions stay hidden. Each row change loads that sale's lines through
 * muatDetail, and every reload clears m_detailOf first so the lines are fetched again. Status
 * access on menu 24 gives the full view; otherwise the form runs under menu 25, hides money
 * columns and uses the restricted report layouts. CariJual reuses the form as a picker, and its
 * receivables mode shows the outstanding balance instead of the payment columns.
 */
#include "DataJualUnit.h"

#include "ArFieldCaptions.h"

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
#include "ArReports.h"
#include "ArSqlText.h"
#include "BeliControls.h"
#include "DataJual.h"
#include "HakAkses.h"
#include "KoneksiAkuntansi.h"
#include "PelangganUnit.h"
#include "PrintNota.h"
#include "SortirBarangPanel.h"
#include "TypeUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QToolButton>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>

namespace {

// Function-local statics hold the plugged-in callbacks; they are created on first use and read
// both when a list is built and when its actions run.
TShowJualEntry &entriJual()
{
    static TShowJualEntry show;
    return show;
}

TShowReturJual &returJual()
{
    static TShowReturJual show;
    return show;
}

// Money columns hidden from users without full access: kUang on the sales list, kUangDetail on the
// lines grid.
const QStringList kUang{QStringLiteral("disktotal"), QStringLiteral("tempo")};
const QStringList kUangDetail{QStringLiteral("roundhargajual"), QStringLiteral("diskpersen"),
                              QStringLiteral("disknilai"), QStringLiteral("diskabc"), QStringLiteral("subtotal")};

} // namespace

// Set this before a list is built: the constructor reads it once to decide whether Insert and Edit
// are shown, while bukaEntry reads it again each time it runs.
void SetShowJualEntry(TShowJualEntry show)
{
    entriJual() = std::move(show);
}

// Read by the constructor for the visibility of the Retur action, and again when that action runs.
void SetShowReturJual(TShowReturJual show)
{
    returJual() = std::move(show);
}

TfrmDataJual::TfrmDataJual(QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , qryDtl(new TArDataset(this))
    , dbgDetail(new TArDBGrid(pnlGrid))
    , _Posting(new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this))
    , _Retur(new TArAction(QStringLiteral("_Retur"), QStringLiteral("&Retur"), this))
    , _CetakSuratJalan(new TArAction(QStringLiteral("_CetakSuratJalan"), QStringLiteral("Surat Jalan"), this))
    , _LayoutSuratJalan(new TArAction(QStringLiteral("_LayoutSuratJalan"), QStringLiteral("Layout Surat Jalan"), this))
    , _LayoutNotaKasir(new TArAction(QStringLiteral("_LayoutNotaKasir"), QStringLiteral("Layout Nota Kasir"), this))
    , _CetakDetail(new TArAction(QStringLiteral("_CetakDetail"), QStringLiteral("Cetak Detail"), this))
    , _LayoutCetakDetail(new TArAction(QStringLiteral("_LayoutCetakDetail"), QStringLiteral("Layout Cetak Detail"), this))
    , _CetakMarginKotor(new TArAction(QStringLiteral("_CetakMarginKotor"), QStringLiteral("Cetak Margin Kotor"), this))
    , _LayoutMarginKotor(new TArAction(QStringLiteral("_LayoutMarginKotor"), QStringLiteral("Layout Margin Kotor"), this))
    , _CetakMarginKotorPerGrup(new TArAction(QStringLiteral("_CetakMarginKotorPerGrup"),
                                             QStringLiteral("Cetak Margin Kotor Per Grup"), this))
    , _LayoutMarginKotorPerGrup(new TArAction(QStringLiteral("_LayoutMarginKotorPerGrup"),
                                              QStringLiteral("Layout Margin Kotor Per Grup"), this))
    , _CetakMKTanpaTT(new TArAction(QStringLiteral("_CetakMKTanpaTT"),
                                    QStringLiteral("Cetak Margin Kotor Tanpa Tukar Tambah"), this))
    , _LayoutMKTanpaTT(new TArAction(QStringLiteral("_LayoutMKTanpaTT"),
                                     QStringLiteral("Layout Margin Kotor Tanpa Tukar Tambah"), this))
    , _CetakRating(new TArAction(QStringLiteral("_CetakRating"), QStringLiteral("Rating Barang"), this))
    , _LayoutCetakRating(new TArAction(QStringLiteral("_LayoutCetakRating"), QStringLiteral("Layout"), this))
    , _LayoutMilih(new TArAction(QStringLiteral("_LayoutMilih"), QStringLiteral("Layout"), this))
    , btnPosting(new QPushButton(pnlOptButton))
    , btnRetur(new QPushButton(pnlOptButton))
    , btnCetakDetail(new QPushButton(pnlOptButton))
    , btnSuratJalan(new QPushButton(pnlOptButton))
    , btnCetakMarginKotor(new QPushButton(pnlOptButton))
    , btnRating(new QPushButton(pnlOptButton))
    , btnLayout(new QPushButton(pnlOptButton))
    , pmMarginKotor(new QMenu(this))
    , qryLaporan(new TArDataset(this))
    , qryCetak(new TArDataset(this))
    , m_penuh(FormHakAkses(24, haStatus))
{
    setObjectName(QStringLiteral("frmDataJual"));
    setWindowTitle(QStringLiteral("Data Penjualan"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenjualanBarang")));
    SetDetailVisible(false);
    _Lihat->setVisible(false);

    // m_penuh, taken from the initializer list above, is status access on menu 24 and is fixed for
    // the form's lifetime.
    AksiDaftarDokumen(this, QStringLiteral("PEN&JUALAN"), _Posting);
    // The invoice entry and the return belong to their modules.
    _Insert->setVisible(bool(entriJual()));
    _Edit->setVisible(bool(entriJual()));
    _Retur->setVisible(bool(returJual()));
    _LayoutSuratJalan->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10));
    _LayoutCetakDetail->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    _LayoutMarginKotor->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F8));
    _LayoutMarginKotorPerGrup->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7));
    _LayoutCetakRating->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
    for (TArAction *a : {_Posting, _Retur, _CetakSuratJalan, _LayoutSuratJalan, _LayoutNotaKasir, _CetakDetail,
                         _LayoutCetakDetail, _CetakMarginKotor, _LayoutMarginKotor, _CetakMarginKotorPerGrup,
                         _LayoutMarginKotorPerGrup, _CetakMKTanpaTT, _LayoutMKTanpaTT, _CetakRating,
                         _LayoutCetakRating, _LayoutMilih})
        addFormAction(a);

    // The option panel's buttons, after the list's own.
    SisipTombolOpsi(pnlOptButton, btnOptHapus, {{btnPosting, "btnPosting", _Posting}, {btnRetur, "btnRetur", _Retur}});
    // This button is added with no action, so it gets its text here; a click pops up the three
    // margin reports at the cursor instead of running one.
    btnCetakMarginKotor->setText(QStringLiteral("Cetak Margin Kotor"));
    SisipTombolOpsi(pnlOptButton, btnOptCetak,
                    {{btnCetakDetail, "btnCetakDetail", _CetakDetail},
                     {btnSuratJalan, "btnSuratJalan", _CetakSuratJalan},
                     {btnCetakMarginKotor, "btnCetakMarginKotor", nullptr},
                     {btnRating, "btnRating", _CetakRating},
                     {btnLayout, "btnLayout", _LayoutMilih}});
    pmMarginKotor->addAction(_CetakMarginKotor);
    pmMarginKotor->addAction(_CetakMarginKotorPerGrup);
    pmMarginKotor->addAction(_CetakMKTanpaTT);
    connect(btnCetakMarginKotor, &QPushButton::clicked, this, [this] { pmMarginKotor->popup(QCursor::pos()); });
    pmDaftar->addAction(_Reprint);

    // Add rights on either menu 24 or menu 25 are enough; an empty key opens the entry for a new
    // sale.
    _Insert->setOnExecute([this] {
        if (!FormHakAkses(24, haTambah) && !FormHakAkses(25, haTambah))
            RefuseAccess();
        bukaEntry(QVariant());
    });
    // Needs change rights on either menu; on an empty list it aborts silently, otherwise it opens
    // the entry on the current row's nonota.
    _Edit->setOnExecute([this] {
        if (!FormHakAkses(24, haUbah) && !FormHakAkses(25, haUbah))
            RefuseAccess();
        if (!HasRows())
            AbortSilently();
        bukaEntry(qryDaftar->value(u"nonota"));
    });
    _Delete->setOnExecute([this] { HapusExecute(); });
    _Posting->setOnExecute([this] { PostingExecute(); });
    // Does nothing without a row or a plugged-in return window; the callback gets the current
    // nonota and a refresh that reruns the date filter through RunGuarded.
    _Retur->setOnExecute([this] {
        if (!HasRows() || !returJual())
            return;
        returJual()(qryDaftar->asString(u"nonota"), [this] { RunGuarded(this, [this] { _Filter->execute(); }); });
    });
    // The toolbar filter uses only the date range; the sort panel's warehouse, brand, type,
    // customer and other criteria apply through btnFilterLapClick.
    _Filter->setOnExecute([this] { FilterExecute(); });
    // The receipt of the current sale needs access on menu 24.
    _Reprint->setVisible(true);
    // Needs the print right; a user without full access on menu 24 gets the warning before the
    // receipt, which is always kind 1 with no layout file.
    _Reprint->setOnExecute([this] {
        if (!FCanPrint)
            RefuseAccess();
        if (!m_penuh)
            ShowWarning(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"), true);
        cetakNota(1, QString(), false, QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : "));
    });
    _LayoutNota->setOnExecute([this] {
        if (!m_penuh)
            ShowWarning(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"), true);
        cetakNota(1, QString(), true, QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : "));
    });
    // The cashier receipt is kind 7, designed with the layout file chosen by the receipt-size
    // setting.
    _LayoutNotaKasir->setOnExecute([this] {
        cetakNota(7, GetNotaPOSFile(SettingPengaturan[pgUkuranNota]), true,
                  QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : "));
    });
    _CetakSuratJalan->setOnExecute([this] { CetakSuratJalan(false); });
    _LayoutSuratJalan->setOnExecute([this] { CetakSuratJalan(true); });
    _CetakDetail->setOnExecute([this] { CetakLaporan(ljDetail, false); });
    _LayoutCetakDetail->setOnExecute([this] { CetakLaporan(ljDetail, true); });
    _CetakMarginKotor->setOnExecute([this] { CetakLaporan(ljMarginKotor, false); });
    _LayoutMarginKotor->setOnExecute([this] { CetakLaporan(ljMarginKotor, true); });
    _CetakMarginKotorPerGrup->setOnExecute([this] { CetakLaporan(ljMarginPerGrup, false); });
    _LayoutMarginKotorPerGrup->setOnExecute([this] { CetakLaporan(ljMarginPerGrup, true); });
    _CetakMKTanpaTT->setOnExecute([this] { CetakLaporan(ljMarginTanpaTT, false); });
    _LayoutMKTanpaTT->setOnExecute([this] { CetakLaporan(ljMarginTanpaTT, true); });
    _CetakRating->setOnExecute([this] { CetakRating(false); });
    _LayoutCetakRating->setOnExecute([this] { CetakRating(true); });
    // Matched on the combo's exact texts, which are the five items added to cbxLayout below; any
    // other text runs nothing.
    _LayoutMilih->setOnExecute([this] {
        const QString pilihan = cbxLayout->currentText();
        if (pilihan == u"Layout Cetak Nota Kasir")
            _LayoutNotaKasir->execute();
        else if (pilihan == u"Layout Cetak Nota")
            _LayoutNota->execute();
        else if (pilihan == u"Layout Cetak Surat Jalan")
            _LayoutSuratJalan->execute();
        else if (pilihan == u"Layout Cetak")
            _Layout->execute();
        else if (pilihan == u"Layout Cetak Detail")
            _LayoutCetakDetail->execute();
    });

    // The sort panel of the stock lists, its own row the transaction type,
    // and a row for the customer.
    Sortir = new TSortirBarangPanel(this, qobject_cast<QVBoxLayout *>(pnlData->layout()),
                                    {QStringLiteral("Per Jenis Transaksi"), "chkJenisTransaksi", "cbxJenisTransaksi",
                                     [this] { btnFilterLapClick(); }, [this](bool on) {
                                         // Enabling or disabling the transaction-type row switches
                                         // its combo and refilters at once.
                                         Sortir->cbxJenis->setEnabled(on);
                                         btnFilterLapClick();
                                     }});
    // The combo starts on "Barang"; filter() passes its text as grup whether or not the row is on,
    // and sets semua while the row is off.
    Sortir->cbxJenis->addItems({QStringLiteral("Barang"), QStringLiteral("Jasa")});
    Sortir->cbxJenis->setCurrentIndex(0);
    auto *sortGrid = qobject_cast<QGridLayout *>(Sortir->pnlSort->layout());
    chkPelanggan = new QCheckBox(QStringLiteral("Per Pelanggan"), Sortir->pnlSort);
    chkPelanggan->setObjectName(QStringLiteral("chkPelanggan"));
    edtPelanggan = new QLineEdit(Sortir->pnlSort);
    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    // The name is filled only by the picker or SetPelanggan, so the field is read-only and follows
    // the checkbox's enabled state.
    edtPelanggan->setReadOnly(true);
    edtPelanggan->setEnabled(false);
    btnSortirPerPelanggan = new QPushButton(QStringLiteral("..."), Sortir->pnlSort);
    btnSortirPerPelanggan->setObjectName(QStringLiteral("btnSortirPerPelanggan"));
    btnSortirPerPelanggan->setFixedWidth(28);
    btnSortirPerPelanggan->setEnabled(false);
    sortGrid->addWidget(chkPelanggan, 3, 0);
    sortGrid->addWidget(edtPelanggan, 3, 1);
    sortGrid->addWidget(btnSortirPerPelanggan, 3, 2);
    // Checking the box only enables the picker; unchecking clears the name and the id and
    // refilters straight away.
    connect(chkPelanggan, &QCheckBox::clicked, this, [this](bool on) {
        RunGuarded(this, [&] {
            edtPelanggan->setEnabled(on);
            btnSortirPerPelanggan->setEnabled(on);
            if (!on) {
                edtPelanggan->clear();
                m_idpelanggan = QVariant();
                btnFilterLapClick();
            }
        });
    });
    // A pick with an empty key keeps the previous customer, but the list is refiltered either way.
    ConnectGuarded(btnSortirPerPelanggan, &QPushButton::clicked, this, [this] {
        const TDataPelanggan p = CariPelanggan(edtPelanggan->text());
        if (!KunciKosong(p.idpelanggan))
            SetPelanggan(p.idpelanggan, p.nama);
        btnFilterLapClick();
    });
    // The delivery note's driver, the ranking and the designer choice.
    auto *lainnya = new QHBoxLayout;
    auto *lblKaryawan = new QLabel(QStringLiteral("Karyawan / Sopir"), Sortir->pnlSort);
    cbxKaryawan = new QComboBox(Sortir->pnlSort);
    cbxKaryawan->setObjectName(QStringLiteral("cbxKaryawan"));
    cbxKaryawan->setMinimumWidth(160);
    rbAsc = new QRadioButton(QStringLiteral("ASC"), Sortir->pnlSort);
    rbDesc = new QRadioButton(QStringLiteral("DESC"), Sortir->pnlSort);
    // Rating defaults to descending; spnLimit, 0 to 100000, is the count handed to
    // TeksRatingBarang.
    rbDesc->setChecked(true);
    spnLimit = new QSpinBox(Sortir->pnlSort);
    spnLimit->setObjectName(QStringLiteral("spnLimit"));
    spnLimit->setRange(0, 100000);
    cbxLayout = new QComboBox(Sortir->pnlSort);
    cbxLayout->setObjectName(QStringLiteral("cbxLayout"));
    cbxLayout->addItems({QStringLiteral("Layout Cetak Nota Kasir"), QStringLiteral("Layout Cetak Nota"),
                         QStringLiteral("Layout Cetak Surat Jalan"), QStringLiteral("Layout Cetak"),
                         QStringLiteral("Layout Cetak Detail")});
    lainnya->addWidget(lblKaryawan);
    lainnya->addWidget(cbxKaryawan);
    lainnya->addSpacing(12);
    lainnya->addWidget(new QLabel(QStringLiteral("Urutan Rating"), Sortir->pnlSort));
    lainnya->addWidget(rbAsc);
    lainnya->addWidget(rbDesc);
    lainnya->addWidget(new QLabel(QStringLiteral("Jumlah"), Sortir->pnlSort));
    lainnya->addWidget(spnLimit);
    lainnya->addSpacing(12);
    lainnya->addWidget(cbxLayout);
    lainnya->addStretch();
    // These controls share row 3 of the sort grid with the customer row, spanning columns 3 to 6.
    sortGrid->addLayout(lainnya, 3, 3, 1, 4);
    // The empty first entry with Null data means no driver is chosen; the delivery note uses the
    // combo's text, not its id.
    cbxKaryawan->addItem(QString(), QVariant());
    // Employees are loaded once when the form is built; one added later appears only in a newly
    // opened list.
    QSqlQuery karyawan = RetailConnection()->query(TSqlText("SELECT idkaryawan, nama FROM karyawan ORDER BY nama"));
    while (karyawan.next())
        cbxKaryawan->addItem(karyawan.value(1).toString(), karyawan.value(0));

    // The lines of the current sale under the list.
    auto *grid = qobject_cast<QBoxLayout *>(pnlGrid->layout());
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    // Either dataset's reset relabels both, since one label table covers the fields of the list
    // and of the lines.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyLabels(); });
    connect(qryDtl, &TArDataset::resetDone, this, [this] { applyLabels(); });
    dbgDaftar->setDataset(qryDaftar);
    dbgDetail->setDataset(qryDtl);
    dbgDetail->setColumns({QStringLiteral("kode"), QStringLiteral("namabarang"), QStringLiteral("qty"),
                           QStringLiteral("satuan"), QStringLiteral("roundhargajual"), QStringLiteral("diskpersen"),
                           QStringLiteral("disknilai"), QStringLiteral("diskabc"), QStringLiteral("subtotal"),
                           QStringLiteral("memo")});
    dbgDetail->setKeyColumns({QStringLiteral("kode"), QStringLiteral("namabarang")});
    dbgDetail->setFooterVisible(true);
    dbgDetail->setFooterValue(QStringLiteral("kode"), TArDBGrid::fvCount);
    dbgDetail->setFooterValue(QStringLiteral("namabarang"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    // The footer under the rounded price column sums the hargajual field, not the displayed
    // roundhargajual.
    dbgDetail->setFooterSumOf(QStringLiteral("roundhargajual"), QStringLiteral("hargajual"));
    dbgDetail->setFooterValue(QStringLiteral("subtotal"), TArDBGrid::fvSum);
    dbgDetail->setFixedHeight(156);
    // When pnlGrid's layout is not a box layout, the cast yields null and the lines grid and its
    // footer are not placed.
    if (grid) {
        grid->addWidget(dbgDetail);
        grid->addWidget(dbgDetail->footer());
    }
    qryDtl->setConnection(RetailConnection());

    qryDaftar->setConnection(RetailConnection());
    dbgDaftar->setColumns({QStringLiteral("nonota"), QStringLiteral("nofaktur"), QStringLiteral("tanggal"),
                           QStringLiteral("namapelanggan"), QStringLiteral("disktotal"), QStringLiteral("tempo"),
                           QStringLiteral("tunaicash"), QStringLiteral("tunainoncash"), QStringLiteral("total"),
                           QStringLiteral("posting"), QStringLiteral("penerimaan"), QStringLiteral("retur"),
                           QStringLiteral("sisapiutang")});
    dbgDaftar->setKeyColumns({QStringLiteral("nonota"), QStringLiteral("nofaktur"), QStringLiteral("namapelanggan")});
    // These flags show as checkboxes; UpdateActions reads the same fields and treats the value 1
    // as set.
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting"), QStringLiteral("penerimaan"), QStringLiteral("retur")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("nonota"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("nofaktur"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("namapelanggan"), TArDBGrid::fvText, QStringLiteral("TOTAL"),
                              Qt::AlignLeft);
    for (const char *f : {"disktotal", "tempo", "tunaicash", "tunainoncash", "total"})
        dbgDaftar->setFooterValue(QLatin1String(f), TArDBGrid::fvSum);
    // Column hiding is applied again after each reset of either dataset, since hideAmounts looks
    // columns up by field name each time.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { hideAmounts(); });
    connect(qryDtl, &TArDataset::resetDone, this, [this] { hideAmounts(); });
    // Every change of the current sale loads its lines, with errors handled through RunGuarded.
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { RunGuarded(this, [this] { muatDetail(); }); });

    // Full access runs the form under menu 24's rights, otherwise menu 25's, and the same flag
    // picks the report layout below.
    SetHakAkses(m_penuh ? 24 : 25);
    // Print right on menu 34 gates the three margin reports, both their actions and the margin
    // button.
    m_bolehMargin = FormHakAkses(34, haCetak);
    qryLaporan->setConnection(RetailConnection());
    SetReport(ReportPath + (m_penuh ? QStringLiteral("DataPenjualanBarangA.fr3")
                                    : QStringLiteral("DataPenjualanKhususA.fr3")),
              QStringLiteral("Laporan"), qryLaporan);
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });

    // The accounting database, for the journals that unposting removes.
    CekKoneksiAkuntansi();
}

void TfrmDataJual::applyLabels()
{
    static const std::pair<const char *, const char *> labels[] = {
        {"nonota", "No.Nota"}, {"nofaktur", "No.Faktur Penjualan"}, {"tanggal", "Tanggal"},
        {"namapelanggan", "Pelanggan"}, {"disktotal", "Disk Total"}, {"tempo", "Bayar|Tempo"},
        {"tunaicash", "Bayar|Cash"}, {"tunainoncash", "Bayar|Transfer"}, {"total", "Total"}, {"posting", "Posting"},
        {"penerimaan", "Penerimaan"}, {"retur", "Retur"}, {"sisapiutang", "Sisa Hutang"}, {"kode", "Kode"},
        {"namabarang", "Barang"}, {"qty", "Qty"}, {"satuan", "Satuan"}, {"roundhargajual", "Harga Jual"},
        {"diskpersen", "Diskon|%"}, {"disknilai", "Diskon|Nilai"}, {"diskabc", "Diskon|(a+b+c)"},
        {"subtotal", "Subtotal"}, {"memo", "Memo"}};
    for (TArDataset *ds : {qryDaftar, qryDtl}) {
        SetFieldLabels(ds, labels);
        SetFieldDisplayFormats(ds, {{"tanggal", "dd MMMM yyyy"}, {"qty", ",0.##"}});
    }
    // List amounts show up to two decimals, while line prices, discount values and subtotals
    // always show two.
    SetFieldDisplayFormats(qryDaftar, {{"disktotal", ",0.##"}, {"tempo", ",0.##"}, {"tunaicash", ",0.##"},
                                       {"tunainoncash", ",0.##"}, {"total", ",0.##"}, {"sisapiutang", ",0.##"}});
    SetFieldDisplayFormats(qryDtl, {{"roundhargajual", ",0.00"}, {"disknilai", ",0.00"}, {"subtotal", ",0.00"}});
}

// The outstanding balance column shows only in receivables mode, where the four payment columns
// are hidden instead; then, without full access, discount and tempo on the list and price,
// discounts and subtotal on the lines are hidden. Fields missing from a grid (column -1) are
// skipped.
void TfrmDataJual::hideAmounts()
{
    if (const int c = dbgDaftar->columnOfField(QStringLiteral("sisapiutang")); c >= 0)
        dbgDaftar->setColumnHidden(c, !m_piutang);
    if (m_piutang)
        for (const char *f : {"tempo", "tunaicash", "tunainoncash", "total"})
            if (const int c = dbgDaftar->columnOfField(QLatin1String(f)); c >= 0)
                dbgDaftar->setColumnHidden(c, true);
    if (m_penuh)
        return;
    for (const QString &f : kUang)
        if (const int c = dbgDaftar->columnOfField(f); c >= 0)
            dbgDaftar->setColumnHidden(c, true);
    for (const QString &f : kUangDetail)
        if (const int c = dbgDetail->columnOfField(f); c >= 0)
            dbgDetail->setColumnHidden(c, true);
}

// The refresh keeps the current row by bookmark; clearing m_detailOf before muatDetail makes the
// lines load again even when the same sale stays current.
void TfrmDataJual::reload(const QString &sql)
{
    qryDaftar->close();
    qryDaftar->setSQL(sql);
    RefreshDataset(qryDaftar, rmBookmark);
    m_detailOf.clear();
    muatDetail();
}

// Only the dates are used here; for example, a range of the first to the last of a month lists
// every sale in it, whatever the sort panel holds.
void TfrmDataJual::FilterExecute()
{
    TFilterJual f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    reload(SqlDaftarJual(f).text());
}

TFilterJual TfrmDataJual::filter() const
{
    TFilterJual f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    f.idgudang = Sortir->idgudang();
    f.idmerk = Sortir->idmerk();
    f.idtipe = Sortir->idtipe();
    // The customer filter applies only while the box is checked and a name is shown; otherwise it
    // is Null even if m_idpelanggan still holds an earlier id.
    f.idpelanggan = chkPelanggan->isChecked() && !edtPelanggan->text().isEmpty() ? m_idpelanggan : QVariant();
    f.kodebarang = Sortir->kodebarang();
    f.idkategori = Sortir->idkategori();
    f.semua = !Sortir->chkJenis->isChecked();
    f.grup = Sortir->cbxJenis->currentText();
    return f;
}

void TfrmDataJual::btnFilterLapClick()
{
    // In receivables picker mode the list runs the caller's statement, so sort panel changes do
    // not replace it.
    if (m_piutang)
        return;
    reload(SqlDaftarJual(filter()).text());
}

// Checks the box and enables the controls as a click would, so the next filter() includes this
// customer.
void TfrmDataJual::SetPelanggan(const QVariant &idpelanggan, const QString &nama)
{
    chkPelanggan->setChecked(true);
    edtPelanggan->setEnabled(true);
    btnSortirPerPelanggan->setEnabled(true);
    m_idpelanggan = idpelanggan;
    edtPelanggan->setText(nama);
}

// The report list is reopened for each print with the current sort panel filter as ljDaftar, so it
// can differ from the rows on screen.
void TfrmDataJual::prepareReport()
{
    if (!Report())
        return;
    qryLaporan->close();
    qryLaporan->setSQL(SqlLaporanJual(filter(), ljDaftar).text());
    qryLaporan->open();
    SetRangeVariables(Report(), this, true);
    Report()->addCompanyDataset();
}

// Any picker hides the return action; only "PenerimaanPiutang" replaces the list with the caller's
// statement and switches the columns, other modes keep the list CariJual opened by dates.
void TfrmDataJual::SetPicker(const QString &sql, const QString &mode)
{
    SetOptionOpen(false);
    _Retur->setVisible(false);
    if (mode == QLatin1String("PenerimaanPiutang")) {
        m_piutang = true;
        pnlOption->hide();
        reload(sql);
        hideAmounts();
    }
}

void TfrmDataJual::muatDetail()
{
    // Callers clear m_detailOf beforehand to have the lines fetched again; the lines statement
    // comes from SqlDetailJual for the current nonota.
    MuatDetailDokumen(qryDaftar, HasRows(), QStringLiteral("nonota"), qryDtl, m_detailOf,
                      [](const QString &nonota) { return SqlDetailJual(nonota).text(); });
    UpdateActions();
}

void TfrmDataJual::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    // _Posting is null until its initializer runs, so until then only the base class's update
    // applies.
    if (!_Posting)
        return;
    const bool rows = HasRows();
    const bool posted = rows && qryDaftar->value(u"posting").toInt() == 1;
    // A posted sale with a return or a receipt cannot be unposted: posting 1 with retur 1 disables
    // the action, while posting 0 with retur 1 still allows posting.
    const bool terkunci = rows && (qryDaftar->value(u"retur").toInt() == 1
                                   || qryDaftar->value(u"penerimaan").toInt() == 1);
    _Edit->setEnabled(rows && !posted);
    _Delete->setEnabled(rows && !posted && FCanDelete);
    _Posting->setText(posted ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    // Posting is also never offered while the form is a picker.
    _Posting->setEnabled(rows && !PilihMode() && (!posted || !terkunci));
    _Retur->setEnabled(rows);
    _CetakSuratJalan->setEnabled(rows);
    _CetakDetail->setEnabled(rows);
    btnCetakMarginKotor->setEnabled(rows && m_bolehMargin);
    for (TArAction *a : {_CetakMarginKotor, _CetakMarginKotorPerGrup, _CetakMKTanpaTT})
        a->setEnabled(rows && m_bolehMargin);
    _Reprint->setEnabled(rows);
}

// Runs the plugged-in entry with the key and the full-access flag, then refreshes the list at the
// same row and reloads the lines.
void TfrmDataJual::bukaEntry(const QVariant &key)
{
    if (!entriJual())
        return;
    entriJual()(key, m_penuh, [this] { RunGuarded(this, [this] { _Filter->execute(); }); });
    RefreshDataset(qryDaftar, rmBookmark);
    m_detailOf.clear();
    muatDetail();
}

void TfrmDataJual::PostingExecute()
{
    if (!HasRows())
        return;
    const QString nonota = qryDaftar->asString(u"nonota");
    if (nonota.isEmpty())
        return;
    // The list is refreshed on every outcome so the posting flag shown matches the database;
    // database errors still propagate after the refresh, while EArError becomes a warning.
    const auto segarkan = [this] {
        RefreshDataset(qryDaftar, rmBookmark);
        m_detailOf.clear();
        muatDetail();
    };
    try {
        // The direction follows the posting flag of the row as it was last loaded.
        if (qryDaftar->value(u"posting").toInt() == 1)
            UnpostJual(nonota, RetailConnection());
        else
            PostJual(nonota, RetailConnection());
    } catch (const EDatabaseError &) {
        segarkan();
        throw;
    } catch (const EArError &e) {
        segarkan();
        ShowWarning(e.message(), true);
    }
    segarkan();
}

// Delete rights on either menu suffice; an empty list or a declined confirmation aborts silently.
void TfrmDataJual::HapusExecute()
{
    if (!FormHakAkses(24, haHapus) && !FormHakAkses(25, haHapus))
        RefuseAccess();
    if (!HasRows())
        AbortSilently();
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
        AbortSilently();
    const QString nonota = qryDaftar->asString(u"nonota");
    try {
        HapusJual(nonota, RetailConnection());
    } catch (const EDatabaseError &e) {
        // A lost connection propagates; MySQL's error 1451, a row still referenced through a
        // foreign key, shows PesanJual::Dipakai, and other database errors show their message and
        // code.
        if (e.isLostConnection())
            throw;
        ShowWarning(e.code() == 1451 ? PesanJual::Dipakai
                                     : QStringLiteral("Terjadi kesalahan\r\n") + e.message()
                                           + QStringLiteral("\r\nError Code : ") + QString::number(e.code()));
    } catch (const EArError &e) {
        ShowWarning(e.message());
    }
    // After any outcome the list returns to its first row and the lines reload.
    RefreshDataset(qryDaftar, rmFirst);
    m_detailOf.clear();
    muatDetail();
}

// A design may run with no rows, with a Null number; the delivery note (kind 8) is given "nonota|"
// followed by the driver's name, so an empty driver leaves a trailing bar.
void TfrmDataJual::cetakNota(int kind, const QString &layout, bool design, const QString &gagal)
{
    if (!HasRows() && !design)
        return;
    QVariant nomor = HasRows() ? qryDaftar->value(u"nonota") : QVariant();
    if (kind == 8)
        nomor = qryDaftar->asString(u"nonota") + u'|' + cbxKaryawan->currentText();
    // SilentAbort propagates; EArError and other standard exceptions are shown after the caller's
    // failure text.
    try {
        PrintNota(kind, nomor, design ? srDesign : srPreview, layout);
    } catch (const SilentAbort &) {
        throw;
    } catch (const EArError &e) {
        ShowWarning(gagal + e.message());
    } catch (const std::exception &e) {
        ShowWarning(gagal + QString::fromLocal8Bit(e.what()));
    }
}

void TfrmDataJual::CetakSuratJalan(bool design)
{
    cetakNota(8, QString(), design, QStringLiteral("Tidak bisa mencetak Surat Jalan \r\nPesan kesalahan : "));
}

// The rating uses the list's date range, the descending choice and the count in spnLimit; only
// EArError becomes a warning here.
void TfrmDataJual::CetakRating(bool design)
{
    try {
        PrintNota(16, TeksRatingBarang(dtp1->date(), dtp2->date(), rbDesc->isChecked(), spnLimit->value()),
                  design ? srDesign : srPreview);
    } catch (const SilentAbort &) {
        throw;
    } catch (const EArError &e) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + e.message());
    }
}

void TfrmDataJual::CetakLaporan(NLaporanJual jenis, bool design)
{
    // The detail report and any design are open to all; previewing a margin report needs print
    // right on menu 34.
    if (jenis != ljDetail && !m_bolehMargin && !design)
        RefuseAccess();
    qryCetak->close();
    qryCetak->setConnection(RetailConnection());
    qryCetak->setSQL(SqlLaporanJual(filter(), jenis).text());
    qryCetak->open();
    // One report object is created on first use and reused, its file, dataset, alias and variables
    // set again on each call.
    if (!m_cetak)
        m_cetak = new TArReport(this);
    TArReport &r = *m_cetak;
    switch (jenis) {
    case ljMarginKotor:
        r.FileName = ReportPath + QStringLiteral("NotaMarginKotor.fr3");
        break;
    // Margin per group and margin without trade-in share one layout and differ only in the
    // statement built for their kind.
    case ljMarginPerGrup:
    case ljMarginTanpaTT:
        r.FileName = ReportPath + QStringLiteral("LapPenjualanMarginKotorPerGrup.fr3");
        break;
    default:
        r.FileName = ReportPath + (m_penuh ? QStringLiteral("LapPenjualanBarangDetail.Fr3")
                                           : QStringLiteral("LapPenjualanKhususDetail.Fr3"));
    }
    r.Dataset = qryCetak;
    r.Alias = jenis == ljDetail ? QStringLiteral("CetakDetailJ") : QStringLiteral("MarginKotorJ");
    // Without a company service the address and phone are empty; NamaPerusahaan receives the
    // window title.
    const TCompanyInfo company = FormServices().Company ? FormServices().Company() : TCompanyInfo();
    r.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                    QStringLiteral("TelpPerusahaan"), QStringLiteral("tgl1"), QStringLiteral("tgl2")},
                   {windowTitle(), company.Alamat, company.Telp, dtp1->date(), dtp2->date()});
    r.AddCompanyDataset();
    if (design)
        r.Design();
    else
        r.Preview();
}

// Needs status access on either menu; the list opens with the sort panel collapsed.
void ShowDataJual()
{
    if (!FormHakAkses(24, haStatus) && !FormHakAkses(25, haStatus))
        RefuseAccess();
    auto *form = ShowDocumentList<TfrmDataJual>();
    form->Sortir->btnSortir->setChecked(false);
}

bool CariJual(const QString &keyword, const QString &sql, const QString &mode, TDataJual &result)
{
    // The result is cleared first so a cancelled pick leaves an empty record.
    result = TDataJual();
    TfrmDataJual form;
    // The list is filled by dates before picker mode, which may replace it with the caller's
    // statement.
    form.FilterExecute();
    form.SetPicker(sql, mode);
    // The picker runs under menu 24 when status is allowed there, else menu 25.
    const int menu = FormHakAkses(24, haStatus) ? 24 : 25;
    if (!RunListPickerForm(&form, menu, keyword, {}))
        return false;
    const TArDataset *q = form.qryDaftar;
    result.tanggal = q->value(u"tanggal").toDateTime();
    result.idpelanggan = q->value(u"idpelanggan");
    result.nonota = q->asString(u"nonota");
    result.nofaktur = q->asString(u"nofaktur");
    result.idgudang = q->value(u"idgudang");
    result.asalgudang = q->asString(u"asalgudang");
    result.namapelanggan = q->asString(u"namapelanggan");
    result.alamat = q->asString(u"alamat");
    result.total = q->asDecimal(u"total");
    // In receivables mode the chosen row is refreshed first, so the paid amount and the
    // outstanding balance are current.
    if (mode == QLatin1String("PenerimaanPiutang")) {
        RefreshDataset(form.qryDaftar, rmBookmark);
        result.totalygdibayarkan = form.qryDaftar->asDecimal(u"totalygdibayarkan");
        result.sisapiutang = form.qryDaftar->asDecimal(u"sisapiutang");
    }
    // A pick counts only when the row has a nonota.
    return !result.nonota.isEmpty();
}
