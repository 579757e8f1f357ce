/*
 * Builds the read-only item activity list. Insert, edit and delete are hidden. The option panel
 * gets filter panels for warehouse, category, item, brand and type, plus a fixed group choice, all
 * placed right under the date range. Every filter event and the filter action reload through
 * FilterExecute. It gathers the range and filters into a TFilterAktifitas, hands that to
 * SqlAktifitasBarang and reopens qryDaftar. Captions and number formats go back on after every
 * reset of the dataset.
 */
#include "AktifitasBarangUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArGuard.h"
#include "ArListReport.h"
#include "ArQuery.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

TfrmAktifitasBarang::TfrmAktifitasBarang(QWidget *parent)
    : TfrmDataDtlOpt(parent)
{
    setObjectName(QStringLiteral("frmAktifitasBarang"));
    setWindowTitle(QStringLiteral("Aktifitas Barang"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_AktifitasBarang")));
    SetDetailVisible(false);
    _Insert->setVisible(false);
    _Edit->setVisible(false);
    _Delete->setVisible(false);

    // The filters go into the option panel, under the range.
    QWidget *content = scrbOption->widget();
    auto *layout = qobject_cast<QVBoxLayout *>(content->layout());
    // `reload` refilters on every call, while `checked` refilters only when its flag is true, so
    // switching a filter off does not reload by itself.
    const auto reload = [this] { FilterExecute(); };
    const auto checked = [this](bool on) {
        if (on)
            FilterExecute();
    };
    // Each BuatPanelSaringan call gets a caption, the caption of its "all" box, object names for
    // the panel, box, field and button, a picker, and both callbacks. filter() later reads each
    // panel back through saringan().
    gudang = BuatPanelSaringan(content, {QStringLiteral("Tempat / Wadah"), QStringLiteral("Semua Tempat / Wadah"),
                                         "pnlOptGudang", "chkOptAllGudang", "edtOptGudang", "btnOptCariGudang"},
                               PilihGudang, reload, checked);
    kategori = BuatPanelSaringan(content, {QStringLiteral("Kategori"), QStringLiteral("Semua kategori"),
                                           "pnlOptKategori", "chkSemuaKategori", "edtKategori", "btnCariKategori"},
                                 PilihKategori, reload, checked);
    // A cancelled item pick empties the item choice and reloads.
    barang = BuatPanelSaringan(content, {QStringLiteral("Barang"), QStringLiteral("Semua barang"), "pnlOptBarang",
                                         "chkOptAllBarang", "edtOptBarang", "btnOptCariBarang"},
                               PilihBarang, reload, checked, true);
    merk = BuatPanelSaringan(content, {QStringLiteral("Merk"), QStringLiteral("Semua merk"), "pnlOptMerk",
                                       "chkOptAllMerk", "edtOptMerk", "btnOptCariMerk"},
                             PilihMerk, reload, checked);
    tipe = BuatPanelSaringan(content, {QStringLiteral("Tipe barang"), QStringLiteral("Semua tipe"), "pnlOptTipe",
                                       "chkOptAllTipe", "edtOptTipe", "btnOptCariTipe"},
                             PilihTipe, reload, checked);
    // The transaction-kind group is built by hand because its choice is a two-entry combo of item
    // groups, not a picked record.
    auto *jenis = new QGroupBox(QStringLiteral("Jenis Transaksi"), content);
    jenis->setObjectName(QStringLiteral("pnlOptJenisTransaksi"));
    chkOptAllJenisTransaksi = new QCheckBox(QStringLiteral("Semua Jenis Transaksi"), jenis);
    chkOptAllJenisTransaksi->setObjectName(QStringLiteral("chkOptAllJenisTransaksi"));
    cbxJenisTransaksi = new QComboBox(jenis);
    cbxJenisTransaksi->setObjectName(QStringLiteral("cbxJenisTransaksi"));
    cbxJenisTransaksi->addItems({QStringLiteral("Barang"), QStringLiteral("Jasa")});
    auto *jenisLayout = new QVBoxLayout(jenis);
    jenisLayout->setContentsMargins(4, 2, 4, 4);
    jenisLayout->addWidget(chkOptAllJenisTransaksi);
    jenisLayout->addWidget(cbxJenisTransaksi);
    // Ticking "all" disables the combo and reloads. Unticking only enables the combo again, so the
    // list stays unfiltered by group until an entry is activated.
    connect(chkOptAllJenisTransaksi, &QCheckBox::clicked, this, [this](bool on) {
        RunGuarded(this, [&] {
            cbxJenisTransaksi->setEnabled(!on);
            if (on)
                FilterExecute();
        });
    });
    // QComboBox::activated fires only on a user's choice, so setting the index in code does not
    // reload.
    connect(cbxJenisTransaksi, &QComboBox::activated, this, [this] { RunGuarded(this, [this] { FilterExecute(); }); });
    // Insertion starts right below pnlOptTanggal, and at++ keeps the six panels in the listed
    // order. If pnlOptTanggal were not in the layout, indexOf would give -1 and at would start at
    // 0, the top.
    int at = layout->indexOf(pnlOptTanggal) + 1;
    for (QWidget *w : std::initializer_list<QWidget *>{gudang.panel, kategori.panel, barang.panel, merk.panel, tipe.panel,
                       static_cast<QWidget *>(jenis)})
        layout->insertWidget(at++, w);

    qryDaftar->setConnection(ArDB->FDBCon);
    // The grid's columns, named by the fields the activity query returns.
    dbgDaftar->setColumns({QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("asalgudang"),
                           QStringLiteral("tanggal"), QStringLiteral("notrans"), QStringLiteral("qtymasuk"),
                           QStringLiteral("qtykeluar")});
    // Each FilterExecute reopens qryDaftar, so the captions and formats are applied again on every
    // reset.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyLabels(); });
    dbgDaftar->setFooterVisible(true);
    // Footer: a row count under the code, the captions "DATA" and "TOTAL" as text, and sums of the
    // in and out quantities.
    dbgDaftar->setFooterValue(QStringLiteral("kode"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("nama"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("notrans"), TArDBGrid::fvText, QStringLiteral("TOTAL"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("qtymasuk"), TArDBGrid::fvSum);
    dbgDaftar->setFooterValue(QStringLiteral("qtykeluar"), TArDBGrid::fvSum);

    // The same menu right, 18, that ShowAktifitasBarang checks before opening the window.
    SetHakAkses(18);
    SetReport(ReportPath + QStringLiteral("AktifitasBarang.fr3"), QStringLiteral("Aktifitas"));
    _Filter->setOnExecute([this] { FilterExecute(); });
}

void TfrmAktifitasBarang::applyLabels()
{
    SetFieldLabels(qryDaftar, {{"kode", "KodeBarang"}, {"nama", "Nama Barang"}, {"asalgudang", "Gudang"},
                               {"tanggal", "Tanggal"}, {"notrans", "Kode Transaksi"}, {"qtymasuk", "Qty Masuk"},
                               {"qtykeluar", "Qty Keluar"}});
    // Both quantity columns share one display pattern.
    SetFieldDisplayFormats(qryDaftar, {{"qtymasuk", ",0.##"}, {"qtykeluar", ",0.##"}});
}

// A snapshot of the window's state for the query builder. grup is filled from the combo even when
// semuaGrup is ticked.
TFilterAktifitas TfrmAktifitasBarang::filter() const
{
    TFilterAktifitas f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    f.gudang = gudang.saringan();
    f.kategori = kategori.saringan();
    f.barang = barang.saringan();
    f.merk = merk.saringan();
    f.tipe = tipe.saringan();
    f.semuaGrup = chkOptAllJenisTransaksi->isChecked();
    f.grup = cbxJenisTransaksi->currentText();
    return f;
}

void TfrmAktifitasBarang::FilterExecute()
{
    // The dataset is closed before its SQL is replaced, then opened again through RefreshDataset.
    qryDaftar->close();
    qryDaftar->setSQL(SqlAktifitasBarang(filter()));
    RefreshDataset(qryDaftar, rmNone);
}

void ShowAktifitasBarang()
{
    // The status right of menu 18 is checked before the list window is shown.
    if (!FormHakAkses(18, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmAktifitasBarang>();
}
