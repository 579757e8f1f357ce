/*
 * Builds the stock report window, which offers two reports: stock on hand, with warehouse, brand,
 * category and minimum-stock filters, and item history on one chosen day. PilihLaporan records the
 * chosen report, shows only that report's option panels and resets the filters. The report's
 * prepare action is wrapped so that each run first checks the filters in prepare, then runs the
 * base step, then sets the alias, the layout file from NamaLayout and the SQL built from the
 * current controls. m_laporan is the shared state that the title, panels, layout name and SQL all
 * read.
 */
#include "LaporanStokUnit.h"

#include "ArAction.h"
#include "ArControls.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArReports.h"
#include "HargaPokok.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

// Each option widget is created with its panel as parent. m_pilihan is parented to pnlOption, and
// the body places it in that panel's layout.
TfrmLaporanStok::TfrmLaporanStok(QWidget *parent)
    : TfrmLap(parent)
    , pnlOptHari(new QFrame)
    , dtpHari(new TDateEdit(pnlOptHari))
    , btnHariSebelum(new QPushButton(pnlOptHari))
    , btnHariIni(new QPushButton(QStringLiteral("Hari Ini"), pnlOptHari))
    , btnHariSetelah(new QPushButton(pnlOptHari))
    , pnlOptDetail(new QFrame)
    , chkNilaiNol(new QCheckBox(QStringLiteral("Tampilkan Barang dg Total Stok <= 0"), pnlOptDetail))
    , seMinStok(new QDoubleSpinBox(pnlOptDetail))
    , m_pilihan(new QWidget(pnlOption))
{
    setObjectName(QStringLiteral("frmLaporanStok"));
    setWindowTitle(QStringLiteral("Laporan Stok Barang"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_LaporanStok")));

    // The day panel.
    pnlOptHari->setObjectName(QStringLiteral("pnlOptHari"));
    dtpHari->setObjectName(QStringLiteral("dtpHari"));
    dtpHari->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dtpHari->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    btnHariSebelum->setObjectName(QStringLiteral("btnHariSebelum"));
    btnHariIni->setObjectName(QStringLiteral("btnHariIni"));
    btnHariSetelah->setObjectName(QStringLiteral("btnHariSetelah"));
    // Icons come from the button image list by index.
    btnHariSebelum->setIcon(ilBtn(14));
    btnHariSebelum->setToolTip(QStringLiteral("Hari sebelumnya"));
    btnHariSetelah->setIcon(ilBtn(15));
    btnHariSetelah->setToolTip(QStringLiteral("Hari berikutnya"));
    btnHariIni->setIcon(ilBtn(13));
    auto *hari = new QGridLayout(pnlOptHari);
    hari->setContentsMargins(4, 4, 4, 4);
    hari->addWidget(new QLabel(QStringLiteral("Tanggal"), pnlOptHari), 0, 0);
    hari->addWidget(dtpHari, 0, 1, 1, 3);
    hari->addWidget(btnHariSebelum, 1, 1);
    hari->addWidget(btnHariIni, 1, 2);
    hari->addWidget(btnHariSetelah, 1, 3);
    hari->setColumnStretch(2, 1);
    // With no focus and no auto-default, clicking a day button leaves focus in the date edit, and
    // Enter never triggers these buttons.
    for (QPushButton *b : {btnHariSebelum, btnHariIni, btnHariSetelah}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The day buttons move the date relative to the date currently shown. For example, 15 March
    // becomes 14 March after "previous", and "today" resets it to the current date.
    connect(btnHariSebelum, &QPushButton::clicked, this, [this] { dtpHari->setDate(dtpHari->date().addDays(-1)); });
    connect(btnHariSetelah, &QPushButton::clicked, this, [this] { dtpHari->setDate(dtpHari->date().addDays(1)); });
    connect(btnHariIni, &QPushButton::clicked, this, [this] { dtpHari->setDate(QDate::currentDate()); });
    dtpHari->setDate(QDate::currentDate());

    // The filters of the final stock.
    const auto nothing = [] {};
    const auto checked = [](bool) {};
    gudang = BuatPanelSaringan(m_pilihan, {QStringLiteral("Tempat / Wadah"), QStringLiteral("Semua Tempat / Wadah"),
                                           "pnlGudang", "chkOptAllGudang", "edtOptGudang", "btnOptCariGudang"},
                               PilihGudang, nothing, checked);
    merk = BuatPanelSaringan(m_pilihan, {QStringLiteral("Merk"), QStringLiteral("Semua merk"), "pnlOptMerk",
                                         "chkSemuaMerk", "edtMerk", "btnCariMerk"},
                             PilihMerk, nothing, checked);
    kategori = BuatPanelSaringan(m_pilihan, {QStringLiteral("Kategori"), QStringLiteral("Semua kategori"),
                                             "pnlOptKategori", "chkSemuaKategori", "edtKategori", "btnCariKategori"},
                                 PilihKategori, nothing, checked);
    pnlOptDetail->setObjectName(QStringLiteral("pnlOptDetail"));
    chkNilaiNol->setObjectName(QStringLiteral("chkNilaiNol"));
    seMinStok->setObjectName(QStringLiteral("seMinStok"));
    // The limit allows any double, negative values included, so the minimum-stock filter never
    // clips what the user types.
    seMinStok->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    seMinStok->setDecimals(2);
    seMinStok->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    auto *detail = new QGridLayout(pnlOptDetail);
    detail->setContentsMargins(4, 4, 4, 4);
    detail->addWidget(chkNilaiNol, 0, 0, 1, 2);
    detail->addWidget(new QLabel(QStringLiteral("Tampilkan barang dg stok >"), pnlOptDetail), 1, 0, 1, 2);
    detail->addWidget(seMinStok, 2, 0, 1, 2);

    // The day and detail panels are built without parents and are adopted here, so that m_pilihan
    // owns and stacks them in a fixed order.
    pnlOptHari->setParent(m_pilihan);
    pnlOptDetail->setParent(m_pilihan);
    auto *pilihan = new QVBoxLayout(m_pilihan);
    pilihan->setContentsMargins(0, 0, 0, 0);
    pilihan->setSpacing(2);
    for (QWidget *w : std::initializer_list<QWidget *>{pnlOptHari, gudang.panel, merk.panel, kategori.panel, static_cast<QWidget *>(pnlOptDetail)})
        pilihan->addWidget(w);
    m_pilihan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *option = qobject_cast<QVBoxLayout *>(pnlOption->layout());
    // The stacked panels take the place of the inherited date-range panel, which is then hidden
    // because these reports use a single day or no date at all.
    option->insertWidget(option->indexOf(pnlOptTanggal) + 1, m_pilihan);
    pnlOptTanggal->hide();
    // Rolled in, the panel shows its caption only.
    connect(btnOption, &QToolButton::clicked, this, [this] { m_pilihan->setVisible(OptionOpen()); });

    mniStokAkhir = pmLaporan->addAction(QStringLiteral("Laporan Stok &Akhir"));
    mniStokAkhir->setObjectName(QStringLiteral("mniStokAkhir"));
    mniStokPertanggal = pmLaporan->addAction(QStringLiteral("Laporan &History Barang"));
    mniStokPertanggal->setObjectName(QStringLiteral("mniStokPertanggal"));
    // Both menu entries go through PilihLaporan, which also resets the filters, so switching
    // reports never carries over old filter values.
    connect(mniStokAkhir, &QAction::triggered, this, [this] { PilihLaporan(lpStokAkhir); });
    connect(mniStokPertanggal, &QAction::triggered, this, [this] { PilihLaporan(lpHistory); });

    // The inherited prepare step is captured once, so the wrapper below runs after it rather than
    // replacing it.
    const auto base = _PrepareDataset->onExecute();
    _PrepareDataset->setOnExecute([this, base] {
        prepare();   // the checks first: a refusal prepares nothing
        base();
        SetAlias(QStringLiteral("LaporanStok"));
        SetFileName(ReportPath + NamaLayout());
        // History builds its SQL from the day, from whether the cost method is FIFO and from the
        // zero-stock flag. Stock on hand builds it from the three filters, the zero flag and the
        // minimum stock. The minimum is converted to a decimal through two-decimal text, so 12.5
        // becomes "12.50".
        const TSqlText sql = m_laporan == lpHistory
            ? SqlLaporanStokPertanggal(dtpHari->date(), MetodeHPP(SettingPengaturan[pgHPP]) == mhFIFO,
                                       chkNilaiNol->isChecked())
            : SqlLaporanStokAkhir({gudang.saringan(), kategori.saringan(), merk.saringan(), chkNilaiNol->isChecked(),
                                   TDecimal::fromString(QString::number(seMinStok->value(), 'f', 2))});
        SetSQL(sql.text());
    });
    // The window opens on the stock-on-hand report.
    PilihLaporan(lpStokAkhir);
}

// On the first show that the program itself causes, the window resets to stock on hand with
// default filters. Spontaneous shows, such as restoring from minimized, and any later shows keep
// the current choices.
void TfrmLaporanStok::showEvent(QShowEvent *event)
{
    TfrmLap::showEvent(event);
    if (event->spontaneous() || !m_pertama)
        return;
    m_pertama = false;
    PilihLaporan(lpStokAkhir);
}

// Every selection resets all three filters to "all" and turns the zero-stock option on, whichever
// report is chosen.
void TfrmLaporanStok::PilihLaporan(NLaporan laporan)
{
    m_laporan = laporan;
    SetJudul(laporan == lpHistory ? mniStokPertanggal->text() : mniStokAkhir->text());
    const bool akhir = laporan == lpStokAkhir;
    // pnlOptTanggal is hidden again on each switch, so it never reappears for either report.
    pnlOptTanggal->hide();
    // The day panel appears only for history. The filter and detail panels appear only for stock
    // on hand.
    pnlOptHari->setVisible(!akhir);
    for (QWidget *w : {static_cast<QWidget *>(gudang.panel), static_cast<QWidget *>(merk.panel),
                       static_cast<QWidget *>(kategori.panel), static_cast<QWidget *>(pnlOptDetail)})
        w->setVisible(akhir);
    gudang.setSemua(true);
    kategori.setSemua(true);
    merk.setSemua(true);
    chkNilaiNol->setChecked(true);
}

// The FIFO history layout is chosen whenever the cost-method setting says FIFO at the moment of
// the call. Stock on hand uses one layout whatever the method.
QString TfrmLaporanStok::NamaLayout() const
{
    if (m_laporan == lpStokAkhir)
        return QStringLiteral("LapStokAkhir.fr3");
    return MetodeHPP(SettingPengaturan[pgHPP]) == mhFIFO ? QStringLiteral("LapStokPertanggalFifo.fr3")
                                                         : QStringLiteral("LapStokPertanggal.fr3");
}

// A filter box left unchecked needs its choice.
void TfrmLaporanStok::prepare()
{
    // History has no filters to check, so only stock on hand is validated.
    if (m_laporan != lpStokAkhir)
        return;
    // A filter counts as missing only when its "all" box is unchecked and its field holds nothing
    // but spaces. The error points at that filter's field.
    for (const TPanelSaringan *p : {&gudang, &kategori, &merk})
        CheckRequired(p->edit, p->panel->title(), !p->semua->isChecked() && p->edit->text().trimmed().isEmpty());
}

void ShowLaporanStok()
{
    // The access check runs before the form is shown or created.
    if (!FormHakAkses(33, haStatus))
        RefuseAccess();
    ShowListForm<TfrmLaporanStok>();
}
