/*
 * Builds the cashier report window on top of the generic report form. It adds a cashier filter and
 * a transaction-kind filter below the date range, and puts three report choices in the report
 * menu. It also wraps the inherited dataset-preparation action. Each run validates the input
 * first, then lets the inherited step run. It then sets the alias, the layout file and the SQL,
 * all chosen by m_laporan and fed from the date pickers and filters. PilihLaporan records the
 * choice and resets every filter to "all", so choosing a report always starts unfiltered.
 * ShowLaporanKasir checks the right of menu 41 and opens the window either as a list form or as a
 * free window over the active modal dialog.
 */
#include "LaporanKasirUnit.h"

#include "ArAction.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArReports.h"
#include "HakAkses.h"
#include "KaryawanUnit.h"
#include "LaporanKasir.h"
#include "TypeUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Adapts the employee search to the filter panel's pair of key and shown name.
TPilihan pilihKaryawan(const QString &keyword)
{
    const TDataKaryawan k = CariKaryawan(keyword);
    return {k.idkaryawan, k.nama};
}

} // namespace

TfrmLaporanKasir::TfrmLaporanKasir(QWidget *parent)
    : TfrmLap(parent)
{
    setObjectName(QStringLiteral("frmLaporanKasir"));
    setWindowTitle(QStringLiteral("Laporan Kasir"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_LaporanKasir")));

    auto *pilihan = new QWidget(pnlOption);
    // The panel gets empty callbacks for the picked and toggled events, because the filter is only
    // read when the report runs.
    karyawan = BuatPanelSaringan(pilihan, {QStringLiteral("Kasir / Karyawan"), QStringLiteral("Semua Karyawan"),
                                           "pnlOptKaryawan", "chkSemuaKaryawan", "edtKaryawan", "btnCariKaryawan"},
                                 pilihKaryawan, [] {}, [](bool) {});
    pnlOptJenis = new QGroupBox(QStringLiteral("Jenis Transaksi"), pilihan);
    pnlOptJenis->setObjectName(QStringLiteral("pnlOptJenis"));
    chkSemuaJenis = new QCheckBox(QStringLiteral("Semua Jenis Transaksi"), pnlOptJenis);
    chkSemuaJenis->setObjectName(QStringLiteral("chkSemuaJenis"));
    cbbJenis = new QComboBox(pnlOptJenis);
    cbbJenis->setObjectName(QStringLiteral("cbbJenis"));
    cbbJenis->addItems({QStringLiteral("Barang"), QStringLiteral("Jasa")});
    auto *jenis = new QVBoxLayout(pnlOptJenis);
    jenis->setContentsMargins(4, 4, 4, 4);
    jenis->addWidget(chkSemuaJenis);
    jenis->addWidget(cbbJenis);
    // With "all kinds" checked the combo is disabled, because its text is then never sent as a
    // group filter.
    connect(chkSemuaJenis, &QCheckBox::toggled, cbbJenis, [this](bool on) { cbbJenis->setEnabled(!on); });

    auto *lay = new QVBoxLayout(pilihan);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(karyawan.panel);
    lay->addWidget(pnlOptJenis);
    pilihan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *option = qobject_cast<QVBoxLayout *>(pnlOption->layout());
    // Placed directly after the date panel, so the extra filters sit under the date range inside
    // the option area.
    option->insertWidget(option->indexOf(pnlOptTanggal) + 1, pilihan);
    // After each click of the option button, the extra filters follow the open state of the option
    // area.
    connect(btnOption, &QToolButton::clicked, this, [this, pilihan] { pilihan->setVisible(OptionOpen()); });

    mniShift = pmLaporan->addAction(QStringLiteral("Laporan Harian &Shift Kasir"));
    mniShift->setObjectName(QStringLiteral("mniShift"));
    mniPenjualan = pmLaporan->addAction(QStringLiteral("Laporan &Penjualan Kasir"));
    mniPenjualan->setObjectName(QStringLiteral("mniPenjualan"));
    mniTransaksi = pmLaporan->addAction(QStringLiteral("Laporan &Transaksi Kasir"));
    mniTransaksi->setObjectName(QStringLiteral("mniTransaksi"));
    connect(mniShift, &QAction::triggered, this, [this] { PilihLaporan(lpShift); });
    connect(mniPenjualan, &QAction::triggered, this, [this] { PilihLaporan(lpPenjualan); });
    connect(mniTransaksi, &QAction::triggered, this, [this] { PilihLaporan(lpTransaksi); });

    // The inherited step is captured before it is replaced so it still runs. prepare() comes
    // first, so a missing report or cashier is caught before any SQL is built.
    const auto base = _PrepareDataset->onExecute();
    _PrepareDataset->setOnExecute([this, base] {
        prepare();
        base();
        SetAlias(QStringLiteral("LaporanKasir"));
        SetFileName(ReportPath + NamaLayout());
        TFilterLaporanKasir f;
        f.dari = dtp1->date();
        f.sampai = dtp2->date();
        // When "all" is checked, idkaryawan stays at the filter's default and no cashier
        // restriction is applied.
        if (!karyawan.semua->isChecked())
            f.idkaryawan = karyawan.saringan().kunci;
        // Only the sales report uses the group; the shift and transaction reports ignore the kind
        // panel, which PilihLaporan hides for them.
        if (m_laporan == lpPenjualan && !chkSemuaJenis->isChecked())
            f.grup = cbbJenis->currentText();
        // Any value other than shift or sales takes the transaction SQL, which matches the default
        // branch of NamaLayout.
        const TSqlText sql = m_laporan == lpShift       ? SqlLaporanShiftKasir(f)
                             : m_laporan == lpPenjualan ? SqlLaporanPenjualanKasir(f)
                                                        : SqlLaporanTransaksiKasir(f);
        SetSQL(sql.text());
    });
    // Both ends of the range start on today, and the sales report is the initial choice.
    const QDate hari = QDate::currentDate();
    dtp1->setDate(hari);
    dtp2->setDate(hari);
    PilihLaporan(lpPenjualan);
}

// Also called from each menu action. The title comes from the chosen menu item's text. Showing the
// kind panel only for lpPenjualan keeps it in step with the use of f.grup in the SQL.
void TfrmLaporanKasir::PilihLaporan(NLaporan laporan)
{
    m_laporan = laporan;
    const QAction *menu = laporan == lpShift ? mniShift : laporan == lpPenjualan ? mniPenjualan : mniTransaksi;
    SetJudul(menu->text());
    pnlOptTanggal->show();
    karyawan.panel->show();
    pnlOptJenis->setVisible(laporan == lpPenjualan);
    karyawan.setSemua(true);
    chkSemuaJenis->setChecked(true);
    cbbJenis->setEnabled(false);
}

// The default branch covers lpTransaksi and also lpNone.
QString TfrmLaporanKasir::NamaLayout() const
{
    switch (m_laporan) {
    case lpShift:
        return QStringLiteral("LapShiftKasir.fr3");
    case lpPenjualan:
        return QStringLiteral("LapPenjualanKasir.fr3");
    default:
        return QStringLiteral("LapTransaksiKasir.fr3");
    }
}

// A cashier is required only when "all" is unchecked and the field is blank after trimming. For
// example, "  " counts as empty.
void TfrmLaporanKasir::prepare()
{
    if (m_laporan == lpNone)
        ShowWarning(QStringLiteral("Laporan belum dipilih"), true);
    CheckRequired(karyawan.edit, karyawan.panel->title(),
                  !karyawan.semua->isChecked() && karyawan.edit->text().trimmed().isEmpty());
}

void ShowLaporanKasir(bool diAtas)
{
    // Both ways of opening need the status right of menu 41.
    if (!FormHakAkses(41, haStatus))
        RefuseAccess();
    if (!diAtas) {
        ShowListForm<TfrmLaporanKasir>();
        return;
    }
    // Over the modal cash register, which would block a window of its own.
    auto *form = new TfrmLaporanKasir(QApplication::activeModalWidget());
    // Parented to the active modal widget so it can be used over the cash register. It deletes
    // itself on close because nothing else keeps it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Qt::Window makes it a top-level window despite its parent, and WindowStaysOnTopHint keeps it
    // above the register.
    form->setWindowFlags(form->windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    form->setWindowState(Qt::WindowMaximized);
    form->show();
}
