/*
 * Shows a modal window of tabs that sends items, employees and stock to web endpoints, and edits
 * those endpoints' URLs. The constructor builds one page per tab, builds the settingtemp work
 * table and reads the URLs. After that, each tab change reloads the dataset behind the page that
 * was chosen. The Posting handlers all go through jalankanPosting. It passes the sending function
 * a progress callback and a stop check, and locks the rest of the window while the run lasts. The
 * m_posting and m_berhenti flags are shared by that run, the stop button, cancelButton and
 * canClose.
 */
#include "ApiMonitoringUnit.h"

#include "ApiMonitoring.h"

#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDatasetModel.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "UtilitasForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using TKolom = QList<std::pair<QString, QString>>;

// Each pair is a dataset field name and its grid caption, and the list order becomes the column
// order in bukaDaftar. Fields starting with "harga" and the field "stok" get a number format
// there, so in this list only hargapokok does.
const TKolom kKolomBarang{{QStringLiteral("kode"), QStringLiteral("Kode Barang")},
                          {QStringLiteral("Barcode"), QStringLiteral("Barcode")},
                          {QStringLiteral("nama"), QStringLiteral("Nama Barang")},
                          {QStringLiteral("grup"), QStringLiteral("Jenis Transaksi")},
                          {QStringLiteral("hargapokok"), QStringLiteral("Harga Pokok")},
                          {QStringLiteral("merk"), QStringLiteral("Merk")}};
const TKolom kKolomStok{{QStringLiteral("kode"), QStringLiteral("Kode Barang")},
                        {QStringLiteral("nama"), QStringLiteral("Nama Barang")},
                        {QStringLiteral("merk"), QStringLiteral("Merk")},
                        {QStringLiteral("hargapokok"), QStringLiteral("Harga Pokok")},
                        {QStringLiteral("hargajual"), QStringLiteral("Harga Jual")},
                        {QStringLiteral("stok"), QStringLiteral("Stok")}};
const TKolom kKolomKaryawan{{QStringLiteral("nik"), QStringLiteral("NIK")},
                            {QStringLiteral("nama"), QStringLiteral("Nama")},
                            {QStringLiteral("jnskelamin"), QStringLiteral("Jenis Kelamin")},
                            {QStringLiteral("alamat"), QStringLiteral("Alamat")},
                            {QStringLiteral("notelp"), QStringLiteral("No. Telp")},
                            {QStringLiteral("jabatan"), QStringLiteral("Jabatan")},
                            {QStringLiteral("tgllahir"), QStringLiteral("Tgl Lahir")}};

// A page of the window: its grid over the page and, below it, its button.
QWidget *halaman(QTabWidget *tabs, const QString &caption, TArDBGrid *grid, QPushButton *button)
{
    // The grid and the button are created without a parent in the constructor. They are reparented
    // here, so each page owns its grid and its button.
    auto *page = new QWidget(tabs);
    auto *layout = new QVBoxLayout(page);
    grid->setParent(page);
    layout->addWidget(grid);
    auto *row = new QHBoxLayout;
    row->addStretch();
    button->setParent(page);
    row->addWidget(button);
    layout->addLayout(row);
    // Tabs are appended in call order, and the tab index is what tampilkanHalaman switches on. The
    // calls must therefore keep the order of NHalaman.
    tabs->addTab(page, caption);
    return page;
}

} // namespace

// The grids and buttons start without a parent, and halaman places them later. The progress bar
// and the stop button sit on pnlTrans under the tabs.
TfrmApiMonitoring::TfrmApiMonitoring(QWidget *parent)
    : TfrmTransaksi(parent)
    , pcApi(new QTabWidget(pnlTrans))
    , dbgSetting(new TArDBGrid)
    , btnSimpanSetting(new QPushButton(QStringLiteral("Simpan Setting")))
    , dbgBarang(new TArDBGrid)
    , dbgPenjualan(new TArDBGrid)
    , dbgPembelian(new TArDBGrid)
    , dbgStok(new TArDBGrid)
    , dbgKaryawan(new TArDBGrid)
    , btnPostingBarang(new QPushButton(QStringLiteral("Posting")))
    , btnPostingPenjualan(new QPushButton(QStringLiteral("Posting")))
    , btnPostingPembelian(new QPushButton(QStringLiteral("Posting")))
    , btnPostingStok(new QPushButton(QStringLiteral("Posting")))
    , btnPostingKaryawan(new QPushButton(QStringLiteral("Posting")))
    , pbPosting(new QProgressBar(pnlTrans))
    , btnBerhenti(new QPushButton(QStringLiteral("Berhenti"), pnlTrans))
    , qrySetting(new TArDataset(this))
    , qryBarang(new TArDataset(this))
    , qryStok(new TArDataset(this))
    , qryKaryawan(new TArDataset(this))
    , qryKosong(new TArDataset(this))
{
    setObjectName(QStringLiteral("frmApiMonitoring"));
    setWindowTitle(QStringLiteral("API Monitoring"));
    resize(900, 560);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_Monitoring")));

    const std::pair<QObject *, const char *> names[] = {
        {pcApi, "pcApi"},
        {dbgSetting, "dbgSetting"},
        {btnSimpanSetting, "btnSimpanSetting"},
        {dbgBarang, "dbgBarang"},
        {dbgPenjualan, "dbgPenjualan"},
        {dbgPembelian, "dbgPembelian"},
        {dbgStok, "dbgStok"},
        {dbgKaryawan, "dbgKaryawan"},
        {btnPostingBarang, "btnPostingBarang"},
        {btnPostingPenjualan, "btnPostingPenjualan"},
        {btnPostingPembelian, "btnPostingPembelian"},
        {btnPostingStok, "btnPostingStok"},
        {btnPostingKaryawan, "btnPostingKaryawan"},
        {pbPosting, "pbPosting"},
        {btnBerhenti, "btnBerhenti"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));

    // The order here is Setting, Barang, Penjualan, Pembelian, Stok, Karyawan, which is indexes 0
    // to 5 of NHalaman. Reordering these calls shifts which dataset each tab loads.
    halaman(pcApi, QStringLiteral("Setting"), dbgSetting, btnSimpanSetting);
    halaman(pcApi, MenuApi::Barang, dbgBarang, btnPostingBarang);
    halaman(pcApi, MenuApi::Penjualan, dbgPenjualan, btnPostingPenjualan);
    halaman(pcApi, MenuApi::Pembelian, dbgPembelian, btnPostingPembelian);
    halaman(pcApi, MenuApi::Stok, dbgStok, btnPostingStok);
    halaman(pcApi, MenuApi::Karyawan, dbgKaryawan, btnPostingKaryawan);

    // Qt fills %v with the value and %m with the maximum, for example "3 dari 10 baris selesai".
    pbPosting->setFormat(QStringLiteral("%v dari %m baris selesai"));
    pbPosting->hide();
    btnBerhenti->hide();
    // jalankanPosting gives this button focus. With auto-default off, that focus does not make it
    // the button that Enter presses.
    btnBerhenti->setAutoDefault(false);
    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addWidget(pcApi);
    auto *progres = new QHBoxLayout;
    progres->addWidget(pbPosting, 1);
    progres->addWidget(btnBerhenti);
    layout->addLayout(progres);
    // The click only raises the flag. The running posting reads it through the stop check that
    // jalankanPosting hands to kirim.
    connect(btnBerhenti, &QPushButton::clicked, this, [this] { m_berhenti = true; });

    // The settings grid edits the URLs of the work table; its rows are fixed.
    BuatSettingApi(RetailConnection());
    // The update table is keyed on id, so edits made in the grid can be written back to
    // settingtemp row by row.
    qrySetting->setSQL(QStringLiteral("SELECT * FROM settingtemp"));
    qrySetting->setUpdateTable(QStringLiteral("settingtemp"), {QStringLiteral("id")});
    dbgSetting->setDataset(qrySetting);
    dbgSetting->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The Penjualan and Pembelian pages show a dataset that is never given SQL, and
    // tampilkanHalaman does not load them.
    for (TArDBGrid *grid : {dbgPenjualan, dbgPembelian})
        grid->setDataset(qryKosong);

    // The URLs are read after BuatSettingApi, so the postings start with the stored endpoints.
    bacaUrl();

    // This window keeps no transaction of its own. Save is hidden, and the cancel button becomes
    // "Keluar", which btnBatalClick turns into reject().
    _OnClearForm->setOnExecute([this] {
        btnSimpan->hide();
        btnBatal->setText(QStringLiteral("Keluar"));
    });
    ConnectGuarded(btnSimpanSetting, &QPushButton::clicked, this, [this] { btnSimpanSettingClick(); });
    ConnectGuarded(btnPostingBarang, &QPushButton::clicked, this, [this] { btnPostingBarangClick(); });
    ConnectGuarded(btnPostingKaryawan, &QPushButton::clicked, this, [this] { btnPostingKaryawanClick(); });
    ConnectGuarded(btnPostingStok, &QPushButton::clicked, this, [this] { btnPostingStokClick(); });
    // The signal carries the index of the new tab, which is passed on to tampilkanHalaman.
    connect(pcApi, &QTabWidget::currentChanged, this,
            [this](int index) { RunGuarded(this, [&] { tampilkanHalaman(index); }); });
    // The first tab was added before this connection existed, so the signal for it was missed. The
    // first page is loaded here instead.
    tampilkanHalaman(pcApi->currentIndex());
}

// Every posting uses these fields, not the grid. Edits that have not been saved do not change
// where data is sent until btnSimpanSettingClick calls this again.
void TfrmApiMonitoring::bacaUrl()
{
    urlBarang = UrlApi(MenuApi::Barang, RetailConnection());
    urlPenjualan = UrlApi(MenuApi::Penjualan, RetailConnection());
    urlPembelian = UrlApi(MenuApi::Pembelian, RetailConnection());
    urlStok = UrlApi(MenuApi::Stok, RetailConnection());
    urlKaryawan = UrlApi(MenuApi::Karyawan, RetailConnection());
}

// Sets the SQL, then refreshes the dataset if it is already open or opens it otherwise. Then it
// labels and formats the listed fields and limits the grid to them. For kKolomStok the columns are
// kode, nama, merk, hargapokok, hargajual and stok, and the last three get ",0.##".
void TfrmApiMonitoring::bukaDaftar(TArDataset *ds, TArDBGrid *grid, const QString &sql, const TKolom &kolom)
{
    ds->setSQL(sql);
    if (ds->isActive())
        ds->refresh();
    else
        ds->open();
    QStringList fields;
    for (const auto &[field, caption] : kolom) {
        TArField &f = ds->fieldByName(field);
        f.DisplayLabel = caption;
        // Matches both hargapokok and hargajual, plus stok. Other numeric fields keep their
        // default format.
        if (field.startsWith(u"harga") || field == u"stok")
            f.DisplayFormat = QStringLiteral(",0.##");
        fields.append(field);
    }
    grid->setDataset(ds);
    grid->setColumns(fields);
}

void TfrmApiMonitoring::tampilkanHalaman(int index)
{
    switch (index) {
    case hlSetting: {
        // A row still being edited is dropped, so that it is not carried over the table that
        // IsiSettingApi refills.
        if (qrySetting->state() == TArDataset::dsEdit || qrySetting->state() == TArDataset::dsInsert)
            qrySetting->cancel();
        // Unsaved URL edits give way to what api_monitoring holds.
        IsiSettingApi(RetailConnection());
        if (qrySetting->isActive())
            qrySetting->refresh();
        else
            qrySetting->open();
        // id and menu are made read-only and only menu and url are shown, so url is the one value
        // a user can change.
        qrySetting->fieldByName(u"id").ReadOnly = true;
        qrySetting->fieldByName(u"menu").ReadOnly = true;
        qrySetting->fieldByName(u"menu").DisplayLabel = QStringLiteral("Menu");
        qrySetting->fieldByName(u"url").DisplayLabel = QStringLiteral("URL");
        dbgSetting->setDataset(qrySetting);
        dbgSetting->setColumns({QStringLiteral("menu"), QStringLiteral("url")});
        dbgSetting->datasetModel()->setEditable(true);
        dbgSetting->setTypedFields({QStringLiteral("url")});
        break;
    }
    case hlBarang:
        bukaDaftar(qryBarang, dbgBarang, SqlBarangApi().text(), kKolomBarang);
        break;
    case hlStok:
        bukaDaftar(qryStok, dbgStok, SqlStokApi().text(), kKolomStok);
        break;
    case hlKaryawan:
        bukaDaftar(qryKaryawan, dbgKaryawan, SqlKaryawanApi().text(), kKolomKaryawan);
        break;
    // Penjualan, Pembelian and any other index reload nothing.
    default:
        break;
    }
}

// Moves the open cell edit into the dataset and posts a pending row to settingtemp. Then
// SimpanSettingApi stores the settings and bacaUrl rereads the URLs. If post or SimpanSettingApi
// throws, bacaUrl is not reached, so the URL fields keep their old values and only the warning
// shows.
void TfrmApiMonitoring::btnSimpanSettingClick()
{
    // This must come before the state check. Otherwise a value still in the cell editor would not
    // be in the row that is posted.
    CommitGridEdit(dbgSetting);
    try {
        if (qrySetting->state() == TArDataset::dsEdit || qrySetting->state() == TArDataset::dsInsert)
            qrySetting->post();
        SimpanSettingApi(RetailConnection());
        bacaUrl();
    } catch (const std::exception &) {
        ShowWarning(QStringLiteral("Setting gagal disimpan"));
        return;
    }
    ShowInfo(QStringLiteral("Setting berhasil disimpan"));
}

// kirim receives two callbacks. The first reports progress as (rows done, second int unused), and
// the second returns true once a stop was asked for. jumlah sets the bar's maximum. halamanSesudah
// is the page to reload afterwards, and a negative value means no page.
void TfrmApiMonitoring::jalankanPosting(
    int jumlah, int halamanSesudah,
    const std::function<void(const std::function<void(int, int)> &, const std::function<bool()> &)> &kirim)
{
    // A run that is already going makes any further start return at once.
    if (m_posting)
        return;
    m_posting = true;
    m_berhenti = false;
    // With no rows the range becomes 0 to 1, not 0 to 0. QProgressBar would show a busy bar for 0
    // to 0, and the text would read "0 dari 0".
    pbPosting->setRange(0, qMax(jumlah, 1));
    pbPosting->setValue(0);
    pbPosting->show();
    btnBerhenti->show();
    btnBerhenti->setEnabled(true);
    // The tabs and the cancel button are closed to input during the run. cancelButton now answers
    // with btnBerhenti, so Esc means stop.
    pcApi->setEnabled(false);
    btnBatal->setEnabled(false);
    btnBerhenti->setFocus();
    // Whatever way the run ends, the window opens to input again.
    const auto selesai = qScopeGuard([this] {
        m_posting = false;
        pbPosting->setValue(0);
        pbPosting->hide();
        btnBerhenti->hide();
        pcApi->setEnabled(true);
        btnBatal->setEnabled(true);
        pcApi->currentWidget()->setFocus();
    });
    kirim([this](int selesai, int) { pbPosting->setValue(selesai); },
          [this] {
              // Once a stop is seen the button is disabled, so further clicks change nothing while
              // the current row finishes.
              if (m_berhenti)
                  btnBerhenti->setEnabled(false);
              return m_berhenti;
          });
    // The reload happens before the scope guard runs, so the page is refilled while the tabs are
    // still disabled. If kirim throws, this step is skipped but the guard still runs.
    if (halamanSesudah >= 0)
        tampilkanHalaman(halamanSesudah);
}

void TfrmApiMonitoring::btnPostingBarangClick()
{
    // The bar's maximum is the number of rows the Barang list held at the time of the click. Each
    // JSON text handed back by the posting is shown in its own info box.
    jalankanPosting(qryBarang->recordCount(), hlBarang, [this](const auto &progres, const auto &berhenti) {
        PostingBarangApi(
            urlBarang, [](const QString &json) { ShowInfo(json); }, progres, berhenti, RetailConnection());
    });
}

void TfrmApiMonitoring::btnPostingKaryawanClick()
{
    jalankanPosting(qryKaryawan->recordCount(), hlKaryawan, [this](const auto &progres, const auto &berhenti) {
        PostingKaryawanApi(urlKaryawan, progres, berhenti, RetailConnection());
    });
}

void TfrmApiMonitoring::btnPostingStokClick()
{
    // -1 means the stock page is not reloaded after the posting.
    jalankanPosting(qryStok->recordCount(), -1, [this](const auto &progres, const auto &berhenti) {
        PostingStokApi(urlStok, progres, berhenti, RetailConnection());
    });
}

// During a run, the window's cancel key goes to the stop button instead of the usual cancel.
QAbstractButton *TfrmApiMonitoring::cancelButton() const
{
    return m_posting ? btnBerhenti : TfrmTransaksi::cancelButton();
}

// Closing while a run is going only raises the stop flag and refuses. The user has to close again
// once the run has ended.
bool TfrmApiMonitoring::canClose()
{
    // The run is inside this window's own handler: it stops first.
    if (m_posting) {
        m_berhenti = true;
        return false;
    }
    return TfrmTransaksi::canClose();
}

void TfrmApiMonitoring::btnBatalClick()
{
    reject();
}

// The 48 is the menu entry the header speaks of. The key and the after-save callback are passed
// through unchanged.
void ShowApiMonitoring(const QVariant &key, const std::function<void()> &afterSaved)
{
    ShowUtilitas<TfrmApiMonitoring>(48, key, afterSaved);
}
