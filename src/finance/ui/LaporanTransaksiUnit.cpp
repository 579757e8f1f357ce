/*
 * Builds one report window that offers fifteen transaction reports, covering purchase and sales
 * data, debts, receivables, gross margins, profit and loss, consolidation, accumulations, cash on
 * hand and job details. kCaption, kNama and the alias table in Alias are all indexed by the report
 * number. The constructor turns them into grouped menu actions, and each action calls
 * PilihLaporan, which stores the number in m_laporan and shows only the option panels that report
 * uses. When a report runs, the wrapped _PrepareDataset handler calls prepare. prepare picks the
 * layout file through NamaLayout according to the user's rights, collects the options through
 * Filter, and sets the SQL and extra datasets for the chosen report. aturTanggal disables the
 * dates while a visible 'ignore dates' choice is selected.
 */
#include "LaporanTransaksiUnit.h"

#include "ArAction.h"
#include "ArControls.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "ArGuard.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArQuery.h"
#include "ArReports.h"
#include "KaryawanUnit.h"
#include "PelangganUnit.h"
#include "SupplierUnit.h"
#include "TypeUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The index is the report number and is shared with kNama and the alias table in Alias, so the
// three lists must stay in the same order. An ampersand marks the menu accelerator.
const char *const kCaption[] = {
    "Cetak &Margin Kotor", "Cetak Margin Kotor Per &Grup", "Cetak Margin Kotor &Tanpa Tukar Tambah",
    "Data &Penjualan", "Data Penjualan &Detail", "Data Pem&belian", "Data Pembelian D&etail",
    "Lap. &Hutang Pembelian", "Lap. P&iutang Penjualan", "Lap. &Laba Rugi", "Lap. &Konsolidasi Akhir",
    "Lap. &Akumulasi Pembelian", "Lap. Akum&ulai Penjualan", "Lap. &Cash On Hand",
    "Lap. Detail Pekerjaan/Pe&njualan"};
const char *const kNama[] = {
    "mniMarginKotor", "mniMarginKotorPerGrup", "mniMarginKotorTanpaTukarTambah", "mniDataPenjualan",
    "mniDataPenjualanDetail", "mniDataPembelian", "mniDataPembelianDetail", "mniLapHutang", "mniLapPiutang",
    "mniLapLabaRugi", "mniLapKonsolidasiAkhir", "mniLapAkumulasiPembelian", "mniLapAkumulaiPenjualan",
    "mniLapCashOnHand", "mniLapDetailPekerjaanPenjualan"};

// Checks the status right of one menu id.
bool hak(int menu)
{
    return FormHakAkses(menu, haStatus);
}

// Builds a titled group holding two radio buttons, returns them through a and b, and checks the
// first, so each pair starts on its first choice.
QGroupBox *pilihanDua(QWidget *parent, const QString &judul, const char *nama, QRadioButton **a, const QString &ta,
                      QRadioButton **b, const QString &tb)
{
    auto *box = new QGroupBox(judul, parent);
    box->setObjectName(QLatin1String(nama));
    *a = new QRadioButton(ta, box);
    *b = new QRadioButton(tb, box);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(4, 2, 4, 4);
    l->addWidget(*a);
    l->addWidget(*b);
    (*a)->setChecked(true);
    return box;
}

} // namespace

TfrmLaporanMarginKotor::TfrmLaporanMarginKotor(QWidget *parent)
    : TfrmLap(parent)
    , m_pilihan(new QWidget(pnlOption))
{
    setObjectName(QStringLiteral("frmLaporanMarginKotor"));
    setWindowTitle(QStringLiteral("Laporan Transaksi"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_LaporanMarginKotor")));

    rgAbaikanTanggal = pilihanDua(m_pilihan, QStringLiteral("Tanggal"), "rgAbaikanTanggal", &rbAbaikanTanggal,
                                  QStringLiteral("Abaikan Tanggal"), &rbGunakanTanggal,
                                  QStringLiteral("Gunakan Tanggal"));
    // Shown only for the debt and receivable reports, and passed to Filter as cetakLunas.
    chkNilaiNol = new QCheckBox(QStringLiteral("Cetak Hutang / Piutang Sudah Lunas"), m_pilihan);
    chkNilaiNol->setObjectName(QStringLiteral("chkNilaiNol"));

    pnlGudang = new QGroupBox(QStringLiteral("Sortir >>"), m_pilihan);
    pnlGudang->setObjectName(QStringLiteral("pnlGudang"));
    chkGudang = new QCheckBox(QStringLiteral("Per Gudang"), pnlGudang);
    chkGudang->setObjectName(QStringLiteral("chkGudang"));
    // This form never unticks or re-enables the box, so the margin reports always ask for a
    // warehouse to be picked.
    chkGudang->setChecked(true);
    chkGudang->setEnabled(false);
    edtGudang = new QLineEdit(pnlGudang);
    edtGudang->setObjectName(QStringLiteral("edtGudang"));
    edtGudang->setReadOnly(true);
    btnSortirPerGudang = new QPushButton(QStringLiteral("..."), pnlGudang);
    btnSortirPerGudang->setObjectName(QStringLiteral("btnSortirPerGudang"));
    btnSortirPerGudang->setFixedWidth(28);
    btnSortirPerGudang->setAutoDefault(false);
    auto *g = new QGridLayout(pnlGudang);
    g->setContentsMargins(4, 2, 4, 4);
    g->addWidget(chkGudang, 0, 0, 1, 2);
    g->addWidget(edtGudang, 1, 0);
    g->addWidget(btnSortirPerGudang, 1, 1);
    connect(btnSortirPerGudang, &QPushButton::clicked, this, [this] {
        RunGuarded(this, [&] {
            const TPilihan p = PilihGudang(edtGudang->text());
            // Only a valid, non-null key replaces the warehouse, so closing the picker without a
            // choice keeps the previous one.
            if (p.kunci.isValid() && !p.kunci.isNull())
                SetLookupKey(edtGudang, p.kunci, p.teks);
        });
    });

    // Empty callbacks, because these filter panels need no extra reaction when they change or are
    // ticked.
    const auto nothing = [] {};
    const auto checked = [](bool) {};
    // Each filter panel turns a search text into an id and name pair, and its saringan() later
    // supplies the value Filter stores.
    supplier = BuatPanelSaringan(m_pilihan, {QStringLiteral("Supplier"), QStringLiteral("Semua Supplier"),
                                             "pnlOptSupplier", "chkOptAllSupplier", "edtOptSupplier",
                                             "btnOptCariSupplier"},
                                 [](const QString &k) {
                                     const TDataSupplier s = CariSupplier(k);
                                     return TPilihan{s.idsupplier, s.nama};
                                 },
                                 nothing, checked);
    rgSupplier = pilihanDua(m_pilihan, QStringLiteral("Pengelompokan"), "rgSupplier", &rbSupplierTanpa,
                            QStringLiteral("Tanpa Pengelompokan"), &rbSupplierGrup,
                            QStringLiteral("Pengelompokan Berdasarkan Supplier"));
    pelanggan = BuatPanelSaringan(m_pilihan, {QStringLiteral("Pelanggan"), QStringLiteral("Semua Pelanggan"),
                                              "pnlOptPelanggan", "chkOptAllPelanggan", "edtOptPelanggan",
                                              "btnOptCariPelanggan"},
                                  [](const QString &k) {
                                      const TDataPelanggan p = CariPelanggan(k);
                                      return TPilihan{p.idpelanggan, p.nama};
                                  },
                                  nothing, checked);
    rgPelanggan = pilihanDua(m_pilihan, QStringLiteral("Pengelompokan"), "rgPelanggan", &rbPelangganTanpa,
                             QStringLiteral("Tanpa Pengelompokan"), &rbPelangganGrup,
                             QStringLiteral("Pengelompokan Berdasarkan Pelanggan"));
    pnlJenis = new QGroupBox(QStringLiteral("Jenis Transaksi"), m_pilihan);
    pnlJenis->setObjectName(QStringLiteral("pnlJenis"));
    chkOptAllJenisTransaksi = new QCheckBox(QStringLiteral("Semua Jenis Transaksi"), pnlJenis);
    chkOptAllJenisTransaksi->setObjectName(QStringLiteral("chkOptAllJenisTransaksi"));
    cbxJenisTransaksi = new QComboBox(pnlJenis);
    cbxJenisTransaksi->setObjectName(QStringLiteral("cbxJenisTransaksi"));
    cbxJenisTransaksi->addItems({QStringLiteral("Barang"), QStringLiteral("Jasa")});
    auto *j = new QVBoxLayout(pnlJenis);
    j->setContentsMargins(4, 2, 4, 4);
    j->addWidget(chkOptAllJenisTransaksi);
    j->addWidget(cbxJenisTransaksi);
    // Ticking 'all types' disables the type combo, and unticking enables it again.
    connect(chkOptAllJenisTransaksi, &QCheckBox::toggled, cbxJenisTransaksi, &QWidget::setDisabled);
    karyawan = BuatPanelSaringan(m_pilihan, {QStringLiteral("Staff Pelaksana"), QStringLiteral("Semua Staff"),
                                             "pnlOptKaryawan", "chkOptAllKaryawan", "edtKaryawan",
                                             "btnOptCariKaryawan"},
                                 [](const QString &k) {
                                     const TDataKaryawan s = CariKaryawan(k);
                                     return TPilihan{s.idkaryawan, s.nama};
                                 },
                                 nothing, checked);

    // The date option and both groupings set whether the dates count.
    for (QRadioButton *r : {rbAbaikanTanggal, rbGunakanTanggal, rbSupplierTanpa, rbSupplierGrup, rbPelangganTanpa,
                            rbPelangganGrup})
        connect(r, &QRadioButton::toggled, this, [this] { aturTanggal(); });

    auto *pilihan = new QVBoxLayout(m_pilihan);
    pilihan->setContentsMargins(0, 0, 0, 0);
    pilihan->setSpacing(2);
    // The panels are stacked in this order. PilihLaporan later hides the ones the current report
    // does not use.
    for (QWidget *w : std::initializer_list<QWidget *>{
             rgAbaikanTanggal, chkNilaiNol, pnlGudang, supplier.panel, rgSupplier, pelanggan.panel, rgPelanggan,
             pnlJenis, karyawan.panel})
        pilihan->addWidget(w);
    // The Maximum vertical policy keeps the block from growing taller than its visible panels.
    m_pilihan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // "Pilih Laporan", the dates, then the options.
    auto *option = qobject_cast<QVBoxLayout *>(pnlOption->layout());
    option->insertWidget(option->indexOf(pnlOptTanggal) + 1, m_pilihan);
    // The option block follows the same fold toggle as the dates.
    connect(btnOption, &QToolButton::clicked, this, [this] { m_pilihan->setVisible(OptionOpen()); });

    // The menu's order, separators between the groups.
    const std::initializer_list<int> urutan[] = {
        {lpDataPembelian, lpDataPembelianDetail, lpHutang, lpAkumulasiPembelian},
        {lpDataPenjualan, lpDataPenjualanDetail, lpPiutang, lpAkumulasiPenjualan},
        {lpMarginKotor, lpMarginKotorPerGrup, lpMarginKotorTanpaTukarTambah, lpLabaRugi, lpKonsolidasiAkhir},
        {lpCashOnHand},
        {lpDetailPekerjaan}};
    // No separator is added while the menu is still empty, so separators appear only between
    // groups and never before the first one.
    for (const auto &kelompok : urutan) {
        if (!pmLaporan->isEmpty())
            pmLaporan->addSeparator();
        for (int n : kelompok) {
            // Each action is stored by report number, so PilihLaporan can read the caption back
            // for the title.
            QAction *a = pmLaporan->addAction(QString::fromUtf8(kCaption[n]));
            a->setObjectName(QLatin1String(kNama[n]));
            connect(a, &QAction::triggered, this, [this, n] { PilihLaporan(n); });
            mniLaporan[n] = a;
        }
    }

    const auto base = _PrepareDataset->onExecute();
    // The base handler runs first, and then prepare sets this report's file, alias and queries.
    _PrepareDataset->setOnExecute([this, base] {
        base();
        prepare();
    });
    // Sets the starting report and the visibility of its panels before the window is first shown.
    PilihLaporan(lpMarginKotor);
}

void TfrmLaporanMarginKotor::showEvent(QShowEvent *event)
{
    TfrmLap::showEvent(event);
    // Only the first program-driven show resets the window to the margin report, unlike the
    // single-report windows. Later shows keep the user's choice.
    if (event->spontaneous() || !m_pertama)
        return;
    m_pertama = false;
    PilihLaporan(lpMarginKotor);
}

void TfrmLaporanMarginKotor::PilihLaporan(int laporan)
{
    m_laporan = laporan;
    SetJudul(mniLaporan[laporan]->text());
    // Treats every report number up to lpMarginKotorTanpaTukarTambah as a margin report, so the
    // three margin reports must be numbered first.
    const bool margin = laporan <= lpMarginKotorTanpaTukarTambah;
    const bool hutang = laporan == lpHutang;
    const bool piutang = laporan == lpPiutang;
    const bool jenis = laporan == lpDataPenjualanDetail || laporan == lpDetailPekerjaan;
    // For lpHutang, for example, the date choice, the paid-off checkbox, the supplier panel and
    // the supplier grouping are shown, while the warehouse, customer, type and staff panels are
    // hidden.
    rgAbaikanTanggal->setVisible(hutang || piutang);
    chkNilaiNol->setVisible(hutang || piutang);
    pnlGudang->setVisible(margin);
    supplier.panel->setVisible(hutang);
    rgSupplier->setVisible(hutang);
    pelanggan.panel->setVisible(piutang);
    rgPelanggan->setVisible(piutang);
    pnlJenis->setVisible(jenis);
    karyawan.panel->setVisible(laporan == lpDetailPekerjaan);
    // Each switch resets the window to ignoring dates. The explicit aturTanggal call is needed
    // because toggled does not fire when the button was already checked.
    rbAbaikanTanggal->setChecked(true);
    aturTanggal();
    chkOptAllJenisTransaksi->setChecked(true);
    // Set explicitly because toggled does not fire if the box was already ticked, so the combo
    // might otherwise stay enabled.
    cbxJenisTransaksi->setEnabled(false);
    karyawan.setSemua(true);
}

void TfrmLaporanMarginKotor::aturTanggal()
{
    // isVisibleTo(pnlOption) tests whether the date group is shown within the panel, even while
    // the options are folded. The dates are therefore disabled only for a debt or receivable
    // report set to ignore them.
    pnlOptTanggal->setEnabled(!(rgAbaikanTanggal->isVisibleTo(pnlOption) && rbAbaikanTanggal->isChecked()));
}

TFilterTransaksi TfrmLaporanMarginKotor::Filter() const
{
    // Collects every option whether or not its panel is shown, so hidden panels still pass their
    // current values.
    TFilterTransaksi f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    f.perGudang = chkGudang->isChecked();
    f.gudang = GetLookupKey(edtGudang);
    f.semuaJenis = chkOptAllJenisTransaksi->isChecked();
    f.jenis = cbxJenisTransaksi->currentText();
    f.supplier = supplier.saringan();
    f.pelanggan = pelanggan.saringan();
    f.karyawan = karyawan.saringan();
    f.gunakanTanggal = rbGunakanTanggal->isChecked();
    f.cetakLunas = chkNilaiNol->isChecked();
    return f;
}

QString TfrmLaporanMarginKotor::Alias(int laporan)
{
    // The two per-group margin variants share the MarginKotorJ alias.
    static const char *const alias[] = {
        "LapMarginKotor", "MarginKotorJ", "MarginKotorJ", "loDataPenjualan", "CetakDetailJ", "PembelianBarang",
        "CetakDetail", "LapHutang", "LapPiutang", "LapLabaRugi", "LapKonsolidasiAkhir", "LapAkumulasiPembelian",
        "LapAkumulasiPenjualan", "LapCashOnHand", "LapDetailPekerjaanPenjualan"};
    return QLatin1String(alias[laporan]);
}

QString TfrmLaporanMarginKotor::NamaLayout() const
{
    // Returns file a when the user has right satu, otherwise file b when the user has right dua,
    // otherwise an empty name. A user with only right 25, for example, gets
    // DataPenjualanKhusus.fr3 for lpDataPenjualan.
    const auto duaHak = [](int satu, int dua, const char *a, const char *b) {
        return hak(satu) ? QLatin1String(a) : hak(dua) ? QLatin1String(b) : QString();
    };
    switch (m_laporan) {
    case lpMarginKotor:
        return hak(34) ? QStringLiteral("LapPenjualanMarginKotor.fr3") : QString();
    case lpMarginKotorPerGrup:
    case lpMarginKotorTanpaTukarTambah:
        return hak(34) ? QStringLiteral("LapPenjualanMarginKotorPerGrup.fr3") : QString();
    case lpDataPenjualan:
        return duaHak(24, 25, "DataPenjualanBarang.fr3", "DataPenjualanKhusus.fr3");
    case lpDataPenjualanDetail:
        return duaHak(24, 25, "LapPenjualanBarangDetail.fr3", "LapPenjualanKhususDetail.fr3");
    case lpDataPembelian:
        return duaHak(22, 23, "DataPembelianBarang.fr3", "DataPembelianKhusus.fr3");
    case lpDataPembelianDetail:
        return duaHak(22, 23, "LapPembelianBarangDetail.fr3", "LapPembelianKhususDetail.fr3");
    case lpHutang:
        // Either purchase right is enough for the debt report, and the grouping radio then chooses
        // between the grouped and ungrouped layouts.
        if (!hak(22) && !hak(23))
            return {};
        return rbSupplierGrup->isChecked() ? QStringLiteral("LapHutangPembelian.fr3")
                                           : QStringLiteral("LapHutangPembelianNonGroup.fr3");
    case lpPiutang:
        // Either sales right is enough for the receivable report, and the grouping radio then
        // chooses the layout.
        if (!hak(24) && !hak(25))
            return {};
        return rbPelangganGrup->isChecked() ? QStringLiteral("LapPiutangPenjualan.fr3")
                                            : QStringLiteral("LapPiutangPenjualanNonGroup.fr3");
    case lpLabaRugi:
        return hak(34) ? QStringLiteral("LapLabaRugi.fr3") : QString();
    default:
        // No right is checked here for the remaining reports. Each uses its alias as the file
        // name, as in LapCashOnHand.fr3.
        return Alias(m_laporan) + QStringLiteral(".fr3");
    }
}

void TfrmLaporanMarginKotor::prepare()
{
    const bool margin = m_laporan <= lpMarginKotorTanpaTukarTambah;
    // Margin reports require a warehouse while per-warehouse is ticked.
    if (margin)
        CheckRequired(edtGudang, QStringLiteral("Gudang"),
                      chkGudang->isChecked() && GetLookupKey(edtGudang).isNull());
    const QString layout = NamaLayout();
    // An empty name from NamaLayout marks a report the user has no right to open.
    if (layout.isEmpty())
        ShowWarning(QStringLiteral("Anda tidak diperkenankan mengakses laporan ini"), true);
    SetFileName(ReportPath + layout);
    SetAlias(Alias(m_laporan));
    const TFilterTransaksi f = Filter();
    switch (m_laporan) {
    case lpMarginKotor: {
        const TSqlText penjualan = SqlMarginPenjualan(f);
        // Wraps the sales query in a LIMIT 1 subquery, so the emptiness probe fetches at most one
        // row.
        if (OpenQuery(SqlFormat("SELECT 1 FROM (%1) x LIMIT 1", {penjualan}))->isEmpty())
            ShowWarning(QStringLiteral("Data Penjualan tidak ada."), true);
        AddDataset(QStringLiteral("frdsPenjualan"), {}, penjualan.text(), {});
        AddDataset(QStringLiteral("frdsPotongan"), {}, SqlMarginPotongan(f).text(), {});
        AddDataset(QStringLiteral("frdsPajak"), {}, SqlMarginPajak(f).text(), {});
        AddDataset(QStringLiteral("frdsRetur"), {}, SqlMarginRetur(f).text(), {});
        AddDataset(QStringLiteral("frdsPenukaran"), {}, SqlMarginPenukaran(f).text(), {});
        // The margin layout reads the five named datasets, so the main query is only a one-row
        // placeholder.
        SetSQL(QStringLiteral("select true"));
        return;
    }
    case lpMarginKotorPerGrup:
    case lpMarginKotorTanpaTukarTambah:
        // The last flag is true only for the variant without trade-ins. The second flag is false
        // here and true only for the sales-detail report.
        SetSQL(SqlPenjualanPerBaris(f, false, m_laporan == lpMarginKotorTanpaTukarTambah).text());
        return;
    case lpDataPenjualan: SetSQL(SqlDataPenjualan(f).text()); return;
    case lpDataPenjualanDetail: SetSQL(SqlPenjualanPerBaris(f, true, false).text()); return;
    case lpDataPembelian:
        SetSQL(SqlPembelianPerBaris(f, false).text());
        // Purchase data pairs the per-line main query with a per-invoice dataset named Laporan.
        AddDataset(QStringLiteral("Laporan"), {}, SqlPembelianPerNota(f).text(), {});
        return;
    case lpDataPembelianDetail: SetSQL(SqlPembelianPerBaris(f, true).text()); return;
    case lpHutang: SetSQL(SqlLapHutang(f).text()); return;
    case lpPiutang: SetSQL(SqlLapPiutang(f).text()); return;
    case lpLabaRugi: SetSQL(SqlLabaRugi(f).text()); return;
    case lpKonsolidasiAkhir: SetSQL(SqlKonsolidasiAkhir(f).text()); return;
    case lpAkumulasiPembelian: SetSQL(SqlAkumulasiPembelian(f).text()); return;
    case lpAkumulasiPenjualan: SetSQL(SqlAkumulasiPenjualan(f).text()); return;
    case lpCashOnHand: SetSQL(SqlCashOnHand(f).text()); return;
    // The default branch serves lpDetailPekerjaan, the one report number not listed above.
    default: SetSQL(SqlDetailPekerjaan(f).text()); return;
    }
}

void ShowLaporanMarginKotor()
{
    // Any one of the five rights that NamaLayout checks is enough to open the window. Each report
    // then checks its own rights when it runs.
    if (!hak(34) && !hak(24) && !hak(25) && !hak(22) && !hak(23))
        RefuseAccess();
    ShowListForm<TfrmLaporanMarginKotor>();
}
