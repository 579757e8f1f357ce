/*
 * Builds the modal window that replays cost prices over a chosen date range, and runs that replay.
 * The constructor lays out two date edits, six period-step buttons that move the range relative to
 * the server's today, the run button and two progress bars, then applies the current month. A
 * click asks for confirmation and may widen the range at either end after asking again. It then
 * calls PenyesuaianHargaPokok with a progress callback that drives the bars. A scoped TSelesai
 * guard keeps m_berjalan true for the length of the run, which done() checks to keep the window
 * open, and restores the cursor, bars and button however the run ends.
 */
#include "PenyesuaianHargaPokokUnit.h"

#include "PenyesuaianHargaPokok.h"

#include "ArAction.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDateEdit.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "UtilitasForm.h"
#include "DateRange.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Renders a date in the Indonesian locale as day, full month name and four-digit year, the form
// used in the range prompts and messages.
QString tanggal(const QDate &d)
{
    return QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(d, QStringLiteral("d MMMM yyyy"));
}

// Restores the cursor and hides the bars however a run ends.
class TSelesai
{
public:
    // The flag is held by reference, so setting it here changes the form's own m_berjalan, which
    // done() reads while the run is in progress.
    TSelesai(TfrmPenyesuaianHargaPokok *form, bool &berjalan) : m_form(form), m_berjalan(berjalan)
    {
        m_berjalan = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Runs when the guard's scope ends, including during unwinding from an exception that escapes
    // the block, so the window can be closed again and the button is re-enabled even after a
    // failure.
    ~TSelesai()
    {
        m_berjalan = false;
        QApplication::restoreOverrideCursor();
        m_form->pbLoading->hide();
        m_form->pbLoadingDetail->hide();
        m_form->btnPenyesuaianHPP->setEnabled(true);
    }

private:
    TfrmPenyesuaianHargaPokok *m_form;
    bool &m_berjalan;
};

} // namespace

TfrmPenyesuaianHargaPokok::TfrmPenyesuaianHargaPokok(QWidget *parent)
    : TfrmTransaksi(parent)
    , dtp1(new TDateEdit(pnlTrans))
    , dtp2(new TDateEdit(pnlTrans))
    , btnPenyesuaianHPP(new QPushButton(QStringLiteral("Penyesuaian Harga Pokok"), pnlTrans))
    , pbLoading(new QProgressBar(pnlTrans))
    , pbLoadingDetail(new QProgressBar(pnlTrans))
    , _ThisMonth(new TArAction(QStringLiteral("_ThisMonth"), QStringLiteral("Bulan Ini"), this))
    , _PrevMonth(new TArAction(QStringLiteral("_PrevMonth"), QStringLiteral("<< Bulan"), this))
    , _NextMonth(new TArAction(QStringLiteral("_NextMonth"), QStringLiteral("Bulan >>"), this))
    , _PrevDay(new TArAction(QStringLiteral("_PrevDay"), QStringLiteral("< Hari"), this))
    , _Today(new TArAction(QStringLiteral("_Today"), QStringLiteral("Hari Ini"), this))
    , _NextDay(new TArAction(QStringLiteral("_NextDay"), QStringLiteral("Hari >"), this))
{
    setObjectName(QStringLiteral("frmPenyesuaianHargaPokok"));
    setWindowTitle(QStringLiteral("Penyesuaian Harga Pokok"));
    resize(600, 300);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenyesuaianHargaPokok")));

    auto *group = new QGroupBox(QStringLiteral("Periode"), pnlTrans);
    auto *form = new QFormLayout;
    const QLocale indonesia(QLocale::Indonesian, QLocale::Indonesia);
    // Both ends of the range share the Indonesian locale, the long weekday-and-month format and
    // the calendar popup.
    for (TDateEdit *dtp : {dtp1, dtp2}) {
        dtp->setLocale(indonesia);
        dtp->setDisplayFormat(QStringLiteral("dddd, dd MMMM yyyy"));
        dtp->setCalendarPopup(true);
    }
    dtp1->setObjectName(QStringLiteral("dtp1"));
    dtp2->setObjectName(QStringLiteral("dtp2"));
    form->addRow(QStringLiteral("Dari"), dtp1);
    form->addRow(QStringLiteral("Sampai"), dtp2);
    auto *steps = new QHBoxLayout;
    // Each pair ties an action to its period step; the button's name is the action's name without
    // the leading underscore, so "_PrevMonth" gives "btnPrevMonth".
    const std::pair<TArAction *, NPeriodStep> actions[] = {{_PrevMonth, psPrevMonth}, {_ThisMonth, psThisMonth},
                                                           {_NextMonth, psNextMonth}, {_PrevDay, psPrevDay},
                                                           {_Today, psToday},         {_NextDay, psNextDay}};
    for (const auto &[action, step] : actions) {
        auto *button = new QPushButton(pnlTrans);
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(1));
        BindActionButton(button, action);
        steps->addWidget(button);
        // The step is copied into the lambda so each button keeps its own step after the loop has
        // moved on.
        action->setOnExecute([this, step = step] {
            // The new range is computed from the two dates as currently shown and the server's
            // today, so repeated clicks keep stepping from wherever the range now stands.
            const TPeriod p = PeriodStep(step, {dtp1->date(), dtp2->date()}, HariIniServer());
            dtp1->setDate(p.from);
            dtp2->setDate(p.to);
        });
    }
    form->addRow(QString(), steps);
    group->setLayout(form);

    btnPenyesuaianHPP->setObjectName(QStringLiteral("btnPenyesuaianHPP"));
    btnPenyesuaianHPP->setDefault(true);
    pbLoading->setObjectName(QStringLiteral("pbLoading"));
    // %v and %m are the bar's value and maximum, so the text reads like "Hari 3 dari 31".
    pbLoading->setFormat(QStringLiteral("Hari %v dari %m"));
    pbLoadingDetail->setObjectName(QStringLiteral("pbLoadingDetail"));
    pbLoadingDetail->setFormat(QStringLiteral("Dokumen %v dari %m"));
    pbLoading->hide();
    pbLoadingDetail->hide();

    auto *keterangan = new QLabel(QStringLiteral("Harga pokok, pemakaian stok dan stok minus pada periode ini dihitung "
                                                 "ulang dari dokumen yang sudah diposting, lalu stok akhir semua barang "
                                                 "dihitung ulang."), pnlTrans);
    keterangan->setWordWrap(true);
    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addWidget(group);
    layout->addWidget(keterangan);
    layout->addWidget(btnPenyesuaianHPP);
    layout->addWidget(pbLoading);
    layout->addWidget(pbLoadingDetail);
    layout->addStretch();

    // The window has no save of its own: only the run button changes data, and Batal closes the
    // window.
    btnSimpan->hide();
    btnBatal->setText(QStringLiteral("Batal"));
    // Fills the range with the current month before the window is shown.
    _ThisMonth->execute();
    ConnectGuarded(btnPenyesuaianHPP, &QPushButton::clicked, this, [this] { btnPenyesuaianHPPClick(); });
}

void TfrmPenyesuaianHargaPokok::btnPenyesuaianHPPClick()
{
    if (!ShowConfirm(QStringLiteral(" Anda yakin akan melakukan penyesuaian?? ")))
        return;
    QDate dari = dtp1->date();
    QDate sampai = dtp2->date();
    // Documents before the range that took from its layers (saved after
    // them) would lose what they took: the range starts at the earliest of
    // them or nothing is done.
    const QDate awal = AwalRentangHargaPokok(dari, sampai, RetailConnection());
    // A valid date means earlier documents depend on the range; if the user accepts, both the
    // local start and the date edit move to it, so the window shows the range that is actually
    // replayed.
    if (awal.isValid()) {
        if (!ShowConfirm(QStringLiteral("Dokumen sebelum %1 sudah memakai stok dari periode ini.\r\n"
                                        "Mulai periode dari %2?\r\n"
                                        "Jika tidak, penyesuaian dibatalkan dan tidak ada yang diubah.")
                             .arg(tanggal(dari), tanggal(awal)))) {
            ShowInfo(QStringLiteral("Penyesuaian dibatalkan, tidak ada yang diubah."));
            return;
        }
        dari = awal;
        dtp1->setDate(awal);
    }
    // Documents after the range that used its stock would be left pointing
    // at layers that are rebuilt: the range reaches to the last document or
    // nothing is done.
    const QDate batas = BatasRentangHargaPokok(dari, sampai, RetailConnection());
    // The same check at the far end: accepting moves the end to the returned date, and declining
    // leaves everything untouched.
    if (batas.isValid()) {
        if (!ShowConfirm(QStringLiteral("Dokumen sesudah %1 sudah memakai atau melunasi stok dari periode ini.\r\n"
                                        "Perpanjang periode sampai %2 (dokumen stok terakhir)?\r\n"
                                        "Jika tidak, penyesuaian dibatalkan dan tidak ada yang diubah.")
                             .arg(tanggal(sampai), tanggal(batas)))) {
            ShowInfo(QStringLiteral("Penyesuaian dibatalkan, tidak ada yang diubah."));
            return;
        }
        sampai = batas;
        dtp2->setDate(batas);
    }

    // The costing method is read from the settings on each run, so a change in the settings
    // applies to the next click.
    const NMetodeHPP metode = MetodeHPP(SettingPengaturan[pgHPP]);
    // Measures time since the last event pump, so the callback can throttle how often it pumps.
    QElapsedTimer shown;
    shown.start();
    QString gagal;
    bool ragu = false;
    {
        TSelesai selesai(this, m_berjalan);
        btnPenyesuaianHPP->setEnabled(false);
        // The day range is inclusive: from the 1st to the 31st, daysTo gives 30, so the maximum is
        // 31. With the ends reversed, the day bar stays hidden.
        if (dari <= sampai) {
            pbLoading->setRange(0, int(dari.daysTo(sampai)) + 1);
            pbLoading->setValue(0);
            pbLoading->show();
        }
        // Called by PenyesuaianHargaPokok as it advances. The day bar takes p.hari, and the
        // document bar appears only once a step reports documents.
        const auto lapor = [&](const TProgresHargaPokok &p) {
            pbLoading->setValue(p.hari);
            if (p.jumlahDokumen > 0) {
                pbLoadingDetail->setRange(0, p.jumlahDokumen);
                pbLoadingDetail->setValue(p.dokumen);
                pbLoadingDetail->show();
            }
            // Pumps events at most about every 100 ms so the bars repaint. User input is excluded,
            // so clicks and typing are not handled during the run.
            if (shown.elapsed() >= 100) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                shown.restart();
            }
        };
        // Caught errors are only recorded here and reported after the block, so the guard has
        // already restored the cursor, bars and button before any message box appears.
        try {
            PenyesuaianHargaPokok(dari, sampai, metode, lapor, RetailConnection());
        } catch (const EDatabaseError &e) {
            // When it is not known whether the commit went through, a separate message below asks
            // for another run instead of promising that nothing changed.
            ragu = e.commitUncertain();
            gagal = e.message();
            // A lost connection is re-established at once, so the next run can use the retail
            // connection again.
            if (e.isLostConnection())
                Reconnect(RetailConnection());
        } catch (const EArError &e) {
            gagal = e.message();
        }
    }
    if (ragu) {
        ShowWarning(QStringLiteral("Penyesuaian gagal: koneksi ke server terputus saat menyimpan, sehingga tidak "
                                   "diketahui apakah penyesuaian tersimpan. Jalankan penyesuaian sekali lagi.\r\n")
                    + gagal);
    } else if (!gagal.isEmpty()) {
        ShowWarning(QStringLiteral("Penyesuaian gagal. Harga pokok dan stok tetap seperti sebelum penyesuaian.\r\n")
                    + gagal);
    } else {
        ShowInfo(QStringLiteral("Penyesuaian berhasil"));
    }
}

// Any close request reaching done while a run is under way is dropped, so the run cannot be
// abandoned with the window torn down around it.
void TfrmPenyesuaianHargaPokok::done(int result)
{
    if (!m_berjalan)
        TfrmTransaksi::done(result);
}

// Batal does the base handling and then rejects; during a run, done() still refuses the close.
void TfrmPenyesuaianHargaPokok::btnBatalClick()
{
    TfrmTransaksi::btnBatalClick();
    reject();
}

void ShowPenyesuaianHargaPokok(const QVariant &key, const std::function<void()> &afterSaved)
{
    ShowUtilitas<TfrmPenyesuaianHargaPokok>(46, key, afterSaved);
}
