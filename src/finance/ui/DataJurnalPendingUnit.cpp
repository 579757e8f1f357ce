/*
 * Lists the documents of one transaction source together with their posting to the accounting
 * journal, and posts either the current document or every unposted one. The source is chosen from
 * a menu and held in a file-level variable, so every window reads the same value through
 * SumberAktif. The dataset's loader builds the filter from that source, the three radio buttons
 * and the date range each time the list refreshes. On first show the accounting connection is
 * checked and the account settings are initialised. An accepted close disconnects the accounting
 * connection.
 */
#include "DataJurnalPendingUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArQuery.h"
#include "HakAkses.h"
#include "Jurnal.h"
#include "KoneksiAkuntansi.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Shared by every window. It is kept after a window closes, and the constructor overwrites it
// according to AppMode.
int g_sumber = sjPenjualan;

struct TItemSumber
{
    const char *caption;
    int sumber;     // 0: sets no source
    bool mode1Only; // shown only in application mode 1
    bool hidden;
};

// The array order is the menu order. The entry with a null caption becomes a separator.
// "Persediaan Awal" has source 0, so it gets no handler and is hidden and disabled.
const TItemSumber kItems[] = {
    {"Pembelian", sjPembelian, true, false},
    {"Penjualan", sjPenjualan, false, false},
    {"Pembayaran Hutang Dagang", sjPembayaranHutang, true, false},
    {"Penerimaan Piutang", sjPenerimaanPiutang, true, false},
    {"Penyesuaian Stok", sjPenyesuaianStok, false, true},
    {"Retur Beli", sjReturBeli, true, false},
    {"Retur Jual", sjReturJual, true, false},
    {"Persediaan Awal", 0, false, true},
    {nullptr, 0, false, false}, // separator
    {"Arus Kas", sjArusKas, false, false},
};

// Returns the first captioned entry with this source. An unknown source gives an empty string, and
// the title then ends in "Data jurnal :: ".
QString captionOf(int sumber)
{
    for (const TItemSumber &i : kItems) {
        if (i.caption && i.sumber == sumber)
            return QString::fromLatin1(i.caption);
    }
    return {};
}

// What a run of "Posting SEMUA data" posted.
QString RingkasanPostingSemua(const THasilPostingSemua &hasil, bool terhenti)
{
    // Example: 5 documents posted, 2 with a zero amount and no stop gives "Posting SEMUA data
    // selesai.", then "5 data berhasil diposting", then "2 data bernilai 0 tidak diposting." on
    // separate lines.
    QString teks = terhenti ? QStringLiteral("Posting terhenti karena kesalahan.")
                            : QStringLiteral("Posting SEMUA data selesai.");
    teks += QStringLiteral("\r\n%1 data berhasil diposting").arg(hasil.diposting);
    if (!hasil.nol.isEmpty())
        teks += QStringLiteral("\r\n%1 data bernilai 0 tidak diposting").arg(hasil.nol.size());
    return teks + u'.';
}

} // namespace

// Document actions and buttons are hidden here, and the window gains the source menu, the three
// filter options, and the two posting actions with their buttons.
TfrmDataJurnalPending::TfrmDataJurnalPending(QWidget *parent)
    : TfrmDataTrans(parent)
    , _Posting(new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this))
    , _PostingSemua(new TArAction(QStringLiteral("_PostingSemua"), QStringLiteral("Posting &SEMUA data"), this))
    , btnSumber(new QToolButton(pnlOption))
    , pmSumber(new QMenu(this))
    , rgOptFilter(new QGroupBox(QStringLiteral("Tampilkan data "), pnlOption))
    , rbBelum(new QRadioButton(QStringLiteral("Belum diposting ke akuntansi per tanggal"), rgOptFilter))
    , rbSudah(new QRadioButton(QStringLiteral("Sudah diposting ke akuntansi per tanggal"), rgOptFilter))
    , rbSemuaBelum(new QRadioButton(QStringLiteral("Semua data yang BELUM diposting"), rgOptFilter))
    , pbProses(new QProgressBar(pnlData))
{
    setObjectName(QStringLiteral("frmDataJurnalPending"));
    setWindowTitle(QStringLiteral("Data Jurnal"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DataJurnal")));
    // Documents are changed and unposted in their own lists.
    for (TArAction *a : {_Insert, _Edit, _Delete, _Lihat, _Cetak})
        a->setVisible(false);
    for (QPushButton *b : {btnOptTambah, btnOptLihat, btnOptUbah, btnOptHapus, btnOptReprint, btnOptCetak})
        b->hide();

    // The source menu and the options above the range.
    btnSumber->setObjectName(QStringLiteral("btnSumber"));
    btnSumber->setText(QStringLiteral("Pilih sumber transaksi"));
    btnSumber->setPopupMode(QToolButton::InstantPopup);
    btnSumber->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnSumber->setMenu(pmSumber);
    btnSumber->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const TItemSumber &i : kItems) {
        if (!i.caption) {
            pmSumber->addSeparator();
            continue;
        }
        QAction *a = pmSumber->addAction(QString::fromLatin1(i.caption));
        a->setObjectName(QStringLiteral("mnSumber") + QString::number(i.sumber));
        // Entries marked mode1Only show only when AppMode is 1, and hidden entries never show.
        a->setVisible(!i.hidden && (!i.mode1Only || AppMode == 1));
        a->setEnabled(!i.hidden);
        if (i.sumber == 0)
            continue;
        // The source is copied so that each action's lambda keeps its own value.
        const int sumber = i.sumber;
        connect(a, &QAction::triggered, this, [this, sumber] { RunGuarded(this, [&] { PilihSumber(sumber); }); });
    }
    rgOptFilter->setObjectName(QStringLiteral("rgOptFilter"));
    rbBelum->setObjectName(QStringLiteral("rbBelum"));
    rbSudah->setObjectName(QStringLiteral("rbSudah"));
    rbSemuaBelum->setObjectName(QStringLiteral("rbSemuaBelum"));
    rbBelum->setChecked(true);
    auto *opsi = new QVBoxLayout(rgOptFilter);
    opsi->setContentsMargins(4, 2, 2, 2);
    // The options' texts are long for the panel: a size smaller fits them whole.
    QFont kecil = rgOptFilter->font();
    kecil.setPointSizeF(kecil.pointSizeF() * 0.88);
    for (QRadioButton *rb : {rbBelum, rbSudah, rbSemuaBelum}) {
        rb->setFont(kecil);
        opsi->addWidget(rb);
        // toggled fires for the button being cleared as well as for the one being set. Only the
        // set one acts, so each change filters once. "Semua BELUM" hides the date range.
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            if (!on)
                return;
            pnlOptTanggal->setVisible(rb != rbSemuaBelum);
            RunGuarded(this, [this] { FilterExecute(); });
        });
    }
    // Both widgets are inserted at the same index, so btnSumber ends up above rgOptFilter, and
    // both sit above the date panel.
    if (auto *panel = qobject_cast<QBoxLayout *>(pnlOptTanggal->parentWidget()->layout())) {
        const int at = panel->indexOf(pnlOptTanggal);
        panel->insertWidget(at, rgOptFilter);
        panel->insertWidget(at, btnSumber);
    }

    // The two postings under the range.
    auto addButton = [this](const char *name, TArAction *action) {
        auto *b = new QPushButton(pnlOptButton);
        b->setObjectName(QLatin1String(name));
        // With no focus policy, clicking a posting button leaves focus in the list.
        b->setFocusPolicy(Qt::NoFocus);
        BindActionButton(b, action);
        if (auto *buttons = qobject_cast<QBoxLayout *>(pnlOptButton->layout()))
            buttons->addWidget(b);
    };
    _Posting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    _PostingSemua->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
    addFormAction(_Posting);
    addFormAction(_PostingSemua);
    addButton("btnPosting", _Posting);
    addButton("btnPostingSemua", _PostingSemua);
    _Posting->setOnExecute([this] { PostingExecute(); });
    _PostingSemua->setOnExecute([this] { PostingSemuaExecute(); });
    _Filter->setOnExecute([this] { FilterExecute(); });

    pbProses->setObjectName(QStringLiteral("pbProses"));
    pbProses->hide();
    if (auto *data = qobject_cast<QBoxLayout *>(pnlData->layout()))
        data->addWidget(pbProses);

    // The list: the routine's rows, one per document.
    qryDaftar->setConnection(RetailConnection());
    qryDaftar->setReadOnly(true);
    qryDaftar->setSQL(QStringLiteral("CALL datajurnalpending"));
    // The SQL text is set, but the rows come from this loader at each refresh. posted is 1 only
    // for "Sudah", and perTanggal is false only for "Semua BELUM".
    qryDaftar->setLoader([this](TArConnection *c, QList<TArField> &fields, QList<QVariantList> &rows) {
        TFilterJurnalPending f;
        f.sumber = g_sumber;
        f.posted = rbSudah->isChecked() ? 1 : 0;
        f.perTanggal = !rbSemuaBelum->isChecked();
        f.dari = dtp1->date();
        f.sampai = dtp2->date();
        BacaJurnalPending(f, fields, rows, c);
    });
    dbgDaftar->setColumns({QStringLiteral("tanggal"), QStringLiteral("nomor"), QStringLiteral("keterangan"),
                           QStringLiteral("nominal"), QStringLiteral("posted"), QStringLiteral("nojurnal")});
    dbgDaftar->setKeyColumns({QStringLiteral("nomor"), QStringLiteral("keterangan")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("posted")});
    // Clicking a title sorts by that column and then by tanggal, in place of the grid's own sort.
    dbgDaftar->setSortOnTitleClick(false);
    connect(dbgDaftar, &TArDBGrid::titleClicked, this, [this](int column) {
        const QString field = dbgDaftar->fieldOfColumn(column);
        if (!field.isEmpty() && qryDaftar->isActive())
            qryDaftar->sort({field, QStringLiteral("tanggal")});
    });
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyLabels(); });
    // Posting depends on the current row's posted flag, so the actions are updated on every move.
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { UpdateActions(); });
    SetHakAkses(36);
    // A database error leaves the window open and empty.
    RunGuarded(this, [this] { PilihSumber(AppMode == 1 ? sjPembelian : sjPenjualan); });
}

TfrmDataJurnalPending::~TfrmDataJurnalPending() = default;

int TfrmDataJurnalPending::SumberAktif()
{
    return g_sumber;
}

void TfrmDataJurnalPending::applyLabels()
{
    SetFieldLabels(qryDaftar, {{"tanggal", "Tanggal"}, {"nomor", "Nomor Nota"}, {"keterangan", "Keterangan"},
                               {"nominal", "Nominal"}, {"posted", "Posting"}, {"nojurnal", "No Jurnal"}});
    SetFieldDisplayFormats(qryDaftar, {{"tanggal", "dd MMM yyyy"}, {"nominal", ",0.00"}});
}

// Each menu choice changes the source for every window, retitles this one and reloads it.
void TfrmDataJurnalPending::PilihSumber(int sumber)
{
    g_sumber = sumber;
    SetTitleText(QStringLiteral("          Data jurnal :: ") + captionOf(sumber));
    FilterExecute();
}

// Closing first makes RefreshDataset run the loader again with the current options. rmBookmark
// returns to the row that was current.
void TfrmDataJurnalPending::FilterExecute()
{
    qryDaftar->close();
    RefreshDataset(qryDaftar, rmBookmark);
    dbgDaftar->setFocus();
    UpdateActions();
}

void TfrmDataJurnalPending::UpdateActions()
{
    TfrmDataTrans::UpdateActions();
    const bool rows = HasRows();
    // Posting is enabled only on an unposted row, and "Posting SEMUA" whenever the list has rows.
    _Posting->setEnabled(rows && qryDaftar->value(u"posted").toInt() == 0);
    _PostingSemua->setEnabled(rows);
}

// Posts the current document alone. An empty id returns without doing anything.
void TfrmDataJurnalPending::PostingExecute()
{
    if (!HasRows())
        return;
    const QString id = qryDaftar->asString(u"id");
    if (id.isEmpty())
        return;
    if (qryDaftar->value(u"posted").toInt() == 1)
        ShowWarning(QStringLiteral("Data sudah diposting ke jurnal"), true);
    // A zero amount counts as done: its warning, then the list refreshed,
    // without a success that did not happen.
    int diposting = 0;
    // The callback refreshes the list. diposting reports how many documents were actually posted,
    // so a zero amount shows no success message.
    const bool posted = PostingJurnal(this, NSumberJurnal(g_sumber), {id},
                                      [this](QObject *) { RefreshDataset(qryDaftar, rmBookmark); }, false,
                                      &diposting);
    if (posted && diposting > 0)
        ShowInfo(QStringLiteral("Data berhasil diposting"));
}

// Collects the ids of every listed row with posted 0, not only the current row's, and posts them
// in one run. The window is disabled for the run. Any exception is held until the cursor, the
// window and the list have been restored, and the zero-amount warning, the error and the summary
// are then shown in that order.
void TfrmDataJurnalPending::PostingSemuaExecute()
{
    if (!HasRows())
        return;
    // The account settings are checked before any id is collected or any window state is changed.
    CekSettingAkun(NSumberJurnal(g_sumber));
    QStringList keys;
    for (int r = 0; r < qryDaftar->recordCount(); ++r) {
        if (qryDaftar->value(r, qryDaftar->fieldIndex(u"posted")).toInt() == 0)
            keys.append(qryDaftar->value(r, qryDaftar->fieldIndex(u"id")).toString());
    }
    // The current id is kept so that the same document can be found again after the refresh.
    const QVariant current = qryDaftar->value(u"id");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // The bar's maximum is the number of unposted ids, for example 0 to 8 for eight of them.
    // langkah moves it.
    pbProses->setRange(0, int(keys.size()));
    pbProses->setValue(0);
    pbProses->show();
    THasilPostingSemua hasil;
    std::exception_ptr gagal;
    try {
        PostingSemua(NSumberJurnal(g_sumber), keys, hasil, [this](int langkah) {
            pbProses->setValue(langkah);
            // repaint draws the bar at once instead of waiting for the event loop.
            pbProses->repaint();
        });
    } catch (...) {
        gagal = std::current_exception();
    }
    pbProses->hide();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    RefreshDataset(qryDaftar, rmBookmark);
    qryDaftar->locate(QStringLiteral("id"), current);
    if (!hasil.nol.isEmpty())
        ShowWarning(hasil.nol.join(QStringLiteral("\r\n")));
    if (gagal)
        ShowDBError(this, gagal);
    // The summary appears on both outcomes. On an error it begins "Posting terhenti karena
    // kesalahan." and still counts what was posted.
    ShowInfo(RingkasanPostingSemua(hasil, gagal != nullptr));
}

void TfrmDataJurnalPending::showEvent(QShowEvent *event)
{
    TfrmDataTrans::showEvent(event);
    if (m_diperiksa)
        return;
    // The check runs once per window. InitSettingAkun runs only when CekKoneksiAkuntansi returns
    // true.
    m_diperiksa = true;
    RunGuarded(this, [this] {
        if (CekKoneksiAkuntansi())
            InitSettingAkun();
    });
}

void TfrmDataJurnalPending::closeEvent(QCloseEvent *event)
{
    TfrmDataTrans::closeEvent(event);
    // The accounting connection is closed only if the base accepted the close.
    if (event->isAccepted() && ArDB)
        ArDB->FAkCon->disconnect();
}

void ShowDataJurnalPending()
{
    // The haStatus right on menu 36 is checked before the list is opened.
    if (!FormHakAkses(36, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataJurnalPending>();
}
