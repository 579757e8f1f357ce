/*
 * Builds three single-report windows on the shared report form: barcode labels for goods, the
 * price list at one price level, and the total sales forecast. Each constructor adds its option
 * widgets below the date panel through panelOpsi, adds its one menu action with satuLaporan, and
 * wraps the inherited _PrepareDataset handler so the base step runs first and then the alias,
 * layout file and SQL are set from the current options. Each window triggers its action once at
 * construction and again on every non-spontaneous show, which resets the title. The free functions
 * check a menu right before opening each window.
 */
#include "LaporanBarangUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArReports.h"
#include "CariBarangUnit.h"
#include "Forecast.h"
#include "LaporanBarang.h"
#include "TypeUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The window's one report, chosen when it is first shown.
QAction *satuLaporan(TfrmLap *form, const QString &caption, const char *name)
{
    // Triggering the action only copies its text into the window title through SetJudul, so the
    // menu caption also names the report.
    QAction *a = form->pmLaporan->addAction(caption);
    a->setObjectName(QLatin1String(name));
    QObject::connect(a, &QAction::triggered, form, [form, a] { form->SetJudul(a->text()); });
    // None of these reports uses a date range, so the date panel is hidden.
    form->pnlOptTanggal->hide();
    return a;
}

// A panel of options under the report choice.
QWidget *panelOpsi(TfrmLap *form)
{
    auto *w = new QWidget(form->pnlOption);
    // pnlOption must already have a QVBoxLayout, because qobject_cast yields null for any other
    // layout type.
    auto *option = qobject_cast<QVBoxLayout *>(form->pnlOption->layout());
    // Inserting just after pnlOptTanggal keeps the order: report choice, dates, then these
    // options.
    option->insertWidget(option->indexOf(form->pnlOptTanggal) + 1, w);
    // Each click of the option toggle sets the panel's visibility from OptionOpen(), so the panel
    // folds away together with the other options.
    QObject::connect(form->btnOption, &QAbstractButton::clicked, w, [form, w] { w->setVisible(form->OptionOpen()); });
    return w;
}

} // namespace

// ---- labels ------------------------------------------------------------------

TfrmCetakBarcode::TfrmCetakBarcode(QWidget *parent)
    : TfrmLap(parent)
{
    setObjectName(QStringLiteral("frmCetakBarcode"));
    setWindowTitle(QStringLiteral("Cetak Barcode Barang"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_CetakBarcode")));
    QWidget *opsi = panelOpsi(this);
    auto *grid = new QGridLayout(opsi);
    grid->setContentsMargins(4, 4, 4, 4);
    // Builds one bound row. The checkbox spans both columns on grid row row*2, and the read-only
    // edit and its lookup button sit on row*2+1, so row 1 uses grid rows 2 and 3. The reference
    // parameters write the new widgets into the caller's members.
    const auto baris = [&](int row, const QString &caption, const char *chk, const char *edt, const char *btn,
                           QCheckBox *&c, QLineEdit *&e, QPushButton *&b) {
        c = new QCheckBox(caption, opsi);
        c->setObjectName(QLatin1String(chk));
        e = new QLineEdit(opsi);
        e->setObjectName(QLatin1String(edt));
        e->setReadOnly(true);
        // The edit and its button start disabled and are enabled only while the checkbox is
        // ticked.
        e->setEnabled(false);
        b = new QPushButton(QStringLiteral("..."), opsi);
        b->setObjectName(QLatin1String(btn));
        b->setFixedWidth(28);
        b->setAutoDefault(false);
        b->setEnabled(false);
        grid->addWidget(c, row * 2, 0, 1, 2);
        grid->addWidget(e, row * 2 + 1, 0);
        grid->addWidget(b, row * 2 + 1, 1);
        QLineEdit *edit = e;
        QPushButton *button = b;
        connect(c, &QCheckBox::toggled, this, [edit, button](bool on) {
            edit->setEnabled(on);
            button->setEnabled(on);
            // Unticking a bound clears its chosen key, so a bound that is switched off keeps no
            // stale item.
            if (!on)
                ClearLookupKey(edit);
        });
        connect(b, &QPushButton::clicked, this, [this, edit] {
            RunGuarded(this, [&] {
                // The search starts from the edit's current text and is limited to the 'barang'
                // group. An empty kodebarang means nothing was chosen, and the edit then keeps its
                // previous value.
                const TDataBarang d = CariBarang(edit->text(), TSqlText(" AND b.grup='barang' GROUP BY b.kodebarang ORDER BY b.nama"));
                if (!d.kodebarang.isEmpty())
                    SetLookupKey(edit, d.kodebarang, d.nama);
            });
        });
    };
    baris(0, QStringLiteral("Dari Barang"), "chkDari", "edtDari", "btnDari", chkDari, edtDari, btnDari);
    baris(1, QStringLiteral("Sampai Barang"), "chkSampai", "edtSampai", "btnSampai", chkSampai, edtSampai, btnSampai);
    mniLabel = satuLaporan(this, QStringLiteral("Cetak &Barcode Barang"), "mniLabel");

    // The inherited handler is kept and chained: base() runs first, and then this report's checks
    // and settings.
    const auto base = _PrepareDataset->onExecute();
    _PrepareDataset->setOnExecute([this, base] {
        base();
        // Only a ticked bound with an empty edit fails the required check. An unticked bound is
        // never required.
        CheckRequired(edtDari, QStringLiteral("Dari Barang"), chkDari->isChecked() && edtDari->text().isEmpty());
        CheckRequired(edtSampai, QStringLiteral("Sampai Barang"),
                      chkSampai->isChecked() && edtSampai->text().isEmpty());
        SetAlias(QStringLiteral("Nota"));
        SetFileName(ReportPath + QStringLiteral("NotaBarcode2kolom.fr3"));
        // Passes, for each side, whether the bound is used and its edit text, so an unticked side
        // stays open.
        SetSQL(SqlLabelBarang({chkDari->isChecked(), edtDari->text(), chkSampai->isChecked(), edtSampai->text()})
                   .text());
    });
    // Sets the title at construction, before the window is first shown.
    mniLabel->trigger();
}

void TfrmCetakBarcode::showEvent(QShowEvent *event)
{
    TfrmLap::showEvent(event);
    // Shows made by the program are not spontaneous, so each of them re-triggers the report. Shows
    // from the window system, such as restoring from minimised, leave the title alone.
    if (!event->spontaneous())
        mniLabel->trigger();
}

// ---- price list --------------------------------------------------------------

TfrmLapDaftarBarang::TfrmLapDaftarBarang(QWidget *parent)
    : TfrmLap(parent)
{
    setObjectName(QStringLiteral("frmLapDaftarBarang"));
    setWindowTitle(QStringLiteral("Daftar Barang"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DaftarBarang")));
    QWidget *opsi = panelOpsi(this);
    dtpTanggal = new TDateEdit(opsi);
    dtpTanggal->setObjectName(QStringLiteral("dtpTanggal"));
    // The Indonesian locale makes the month name in 'dd MMMM yyyy' appear in Indonesian.
    dtpTanggal->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dtpTanggal->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    btnHariSebelum = new QPushButton(opsi);
    btnHariIni = new QPushButton(QStringLiteral("Hari Ini"), opsi);
    btnHariSetelah = new QPushButton(opsi);
    btnHariSebelum->setObjectName(QStringLiteral("btnHariSebelum"));
    btnHariIni->setObjectName(QStringLiteral("btnHariIni"));
    btnHariSetelah->setObjectName(QStringLiteral("btnHariSetelah"));
    btnHariSebelum->setIcon(ilBtn(14));
    btnHariSebelum->setToolTip(QStringLiteral("Hari sebelumnya"));
    btnHariSetelah->setIcon(ilBtn(15));
    btnHariSetelah->setToolTip(QStringLiteral("Hari berikutnya"));
    chkAbaikanTanggal = new QCheckBox(QStringLiteral("Abaikan Tanggal Perubahan"), opsi);
    chkAbaikanTanggal->setObjectName(QStringLiteral("chkAbaikanTanggal"));
    chkAbaikanTanggal->setChecked(true);
    cbxKelompokHarga = new QComboBox(opsi);
    cbxKelompokHarga->setObjectName(QStringLiteral("cbxKelompokHarga"));
    auto *grid = new QGridLayout(opsi);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(new QLabel(QStringLiteral("Tanggal"), opsi), 0, 0);
    grid->addWidget(dtpTanggal, 0, 1, 1, 3);
    grid->addWidget(btnHariSebelum, 1, 1);
    grid->addWidget(btnHariIni, 1, 2);
    grid->addWidget(btnHariSetelah, 1, 3);
    grid->addWidget(chkAbaikanTanggal, 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Kelompok Harga"), opsi), 3, 0, 1, 4);
    grid->addWidget(cbxKelompokHarga, 4, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    // NoFocus keeps focus in the date edit while the user steps through days, and turning off
    // auto-default stops Enter from pressing these buttons.
    for (QPushButton *b : {btnHariSebelum, btnHariIni, btnHariSetelah}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Stepping follows QDate arithmetic. From 1 March, the previous-day button gives the last day
    // of February.
    connect(btnHariSebelum, &QPushButton::clicked, this, [this] { dtpTanggal->setDate(dtpTanggal->date().addDays(-1)); });
    connect(btnHariSetelah, &QPushButton::clicked, this, [this] { dtpTanggal->setDate(dtpTanggal->date().addDays(1)); });
    connect(btnHariIni, &QPushButton::clicked, this, [this] { dtpTanggal->setDate(QDate::currentDate()); });

    TArConnection *c = ArDB->FDBCon;
    // The start date comes from the database server's CURDATE(). If the query returns no row, the
    // local date is used.
    QSqlQuery hari = c->query(TSqlText("SELECT CURDATE()"));
    dtpTanggal->setDate(hari.next() ? hari.value(0).toDate() : QDate::currentDate());
    QSqlQuery level = c->query(SqlLevelHarga());
    // Adds one entry per level returned, with the level number as item data. Level 3, for example,
    // shows as 'Harga ke - 3'.
    while (level.next())
        cbxKelompokHarga->addItem(QStringLiteral("Harga ke - %1").arg(level.value(0).toInt()), level.value(0).toInt());
    // If no levels are returned, level 1 is still offered.
    if (cbxKelompokHarga->count() == 0)
        cbxKelompokHarga->addItem(QStringLiteral("Harga ke - 1"), 1);
    // Selects level 1 when it exists. findData returns -1 otherwise, and max(0, …) then picks the
    // first entry.
    cbxKelompokHarga->setCurrentIndex(std::max(0, cbxKelompokHarga->findData(1)));
    mniDaftar = satuLaporan(this, QStringLiteral("&Daftar Barang"), "mniDaftar");

    const auto base = _PrepareDataset->onExecute();
    _PrepareDataset->setOnExecute([this, base] {
        base();
        SetAlias(QStringLiteral("DaftarBarang"));
        SetFileName(ReportPath + QStringLiteral("BarangHarga.fr3"));
        // The level comes from the item data, not from the visible text.
        SetSQL(SqlDaftarBarang(cbxKelompokHarga->currentData().toInt(), chkAbaikanTanggal->isChecked(),
                               dtpTanggal->date())
                   .text());
    });
    mniDaftar->trigger();
}

void TfrmLapDaftarBarang::showEvent(QShowEvent *event)
{
    TfrmLap::showEvent(event);
    if (!event->spontaneous())
        mniDaftar->trigger();
}

// ---- forecast ----------------------------------------------------------------

TfrmLapForecast::TfrmLapForecast(QWidget *parent)
    : TfrmLap(parent)
{
    setObjectName(QStringLiteral("frmLapForecast"));
    setWindowTitle(QStringLiteral("Laboratorium - Laporan"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_Forecast")));
    mniForecast = satuLaporan(this, QStringLiteral("Laporan &Forecast Penjualan Total"), "mniForecast");

    const auto base = _PrepareDataset->onExecute();
    _PrepareDataset->setOnExecute([this, base] {
        base();
        // On each run the server supplies the analysis window as two dates: 24 months before now,
        // and today.
        TArConnection *c = ArDB->FDBCon;
        QSqlQuery q = c->query(TSqlText("SELECT DATE(DATE_SUB(NOW(), INTERVAL 24 MONTH)), CURDATE()"));
        q.next();
        // HitungForecast runs over that window. When its cukup flag is false, the warning
        // kForecastBelumCukup is shown.
        if (!HitungForecast(c, q.value(0).toDate(), q.value(1).toDate()).cukup)
            ShowWarning(kForecastBelumCukup, true);
        SetAlias(QStringLiteral("LapForecast"));
        SetFileName(ReportPath + QStringLiteral("LapForecastPenjualanTotal.fr3"));
        // SqlForecastBatas is executed on the connection before the main query and the extra
        // datasets are registered.
        c->exec(SqlForecastBatas());
        SetSQL(SqlForecastData(fdLapForecast).text());
        // The layout reads three sources: the main query under the LapForecast alias, plus the
        // named 'forecast' and 'realdata' datasets.
        AddDataset(QStringLiteral("forecast"), {}, SqlForecastData(fdForecast).text(), {});
        AddDataset(QStringLiteral("realdata"), {}, SqlForecastData(fdRealData).text(), {});
    });
    mniForecast->trigger();
}

void TfrmLapForecast::showEvent(QShowEvent *event)
{
    TfrmLap::showEvent(event);
    if (!event->spontaneous())
        mniForecast->trigger();
}

// The labels print selling prices and the price list shows them: each
// needs its menu right, as the forecast does.
void ShowCetakBarcode()
{
    if (!FormHakAkses(35, haStatus))
        RefuseAccess();
    // The menu right is checked before the window is created or shown.
    ShowListForm<TfrmCetakBarcode>();
}

void ShowLapDaftarBarang()
{
    if (!FormHakAkses(40, haStatus))
        RefuseAccess();
    ShowListForm<TfrmLapDaftarBarang>();
}

void ShowLapForecast()
{
    if (!FormHakAkses(38, haStatus))
        RefuseAccess();
    ShowListForm<TfrmLapForecast>();
}
