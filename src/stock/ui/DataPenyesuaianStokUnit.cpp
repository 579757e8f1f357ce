#include "DataPenyesuaianStokUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArListReport.h"
#include "ArQuery.h"
#include "GudangUnit.h"
#include "KategoriBarangUnit.h"
#include "MerkUnit.h"
#include "PenyesuaianStokUnit.h"
#include "TipeUnit.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TArConnection *retail()
{
    return ArDB->FDBCon;
}

bool adaKunci(const QVariant &v)
{
    return !v.isNull() && v.isValid();
}

QDate hariIni()
{
    const QDate server = ArDB->ServerTime().date();
    return server.isValid() ? server : QDate::currentDate();
}

QPushButton *tombol(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TfrmDataPenyesuaianStok::TfrmDataPenyesuaianStok(QWidget *parent, bool konsinyasi)
    : TfrmDataDtlOpt(parent)
    , btnHapusTotal0(nullptr)
    , btnUnpostingSemua(nullptr)
    , btnPostingAll(nullptr)
    , qryDtl(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
    , btnSortir(new QToolButton(this))
    , pnlSort(new QFrame(this))
    , m_konsinyasi(konsinyasi)
{
    setObjectName(konsinyasi ? QStringLiteral("frmDataBarangKonsinyasi") : QStringLiteral("frmDataPenyesuaianStok"));
    setWindowTitle(konsinyasi ? QStringLiteral("Data Barang Konsinyasi") : QStringLiteral("Data Penyesuaian Stok"));
    SetTitle(pnlTitle, windowTitle(),
             FormActionIcon(konsinyasi ? QStringLiteral("_BarangKonsinyasi") : QStringLiteral("_PenyesuaianStok")));
    SetDetailVisible(false);
    _Lihat->setVisible(false);
    _Insert->setText(konsinyasi ? QStringLiteral("STOK") : QStringLiteral("PEN&YESUAIAN"));
    _Insert->setObjectName(QStringLiteral("_Penyesuaian"));
    SetNota(3, QStringLiteral("nostoktaking"));
    _Reprint->setVisible(true);

    // ---- option panel: the toggle, the layout chooser and the bulk buttons ----
    _Posting = new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this);
    _Posting->setIcon(ilBtn(8));
    _Posting->setShortcut(QKeySequence(Qt::Key_F9));
    _Posting->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addFormAction(_Posting);
    _Posting->setOnExecute([this] { PostingExecute(); });
    _LayoutMilih = new TArAction(QStringLiteral("_LayoutMilih"), QStringLiteral("Layout"), this);
    addFormAction(_LayoutMilih);
    btnPosting = tombol(pnlOptButton, "btnPosting", QString());
    BindActionButton(btnPosting, _Posting);
    cbxLayout = new QComboBox(pnlOptButton);
    cbxLayout->setObjectName(QStringLiteral("cbxLayout"));
    cbxLayout->addItems({QStringLiteral("Layout Cetak Nota"), QStringLiteral("Layout Cetak")});
    cbxLayout->setFocusPolicy(Qt::NoFocus);
    btnLayout = tombol(pnlOptButton, "btnLayout", QString());
    BindActionButton(btnLayout, _LayoutMilih);
    _LayoutMilih->setOnExecute([this] {
        if (cbxLayout->currentIndex() == 0)
            _LayoutNota->execute();
        else
            _Layout->execute();
    });
    auto *buttons = static_cast<QVBoxLayout *>(pnlOptButton->layout());
    buttons->insertWidget(buttons->indexOf(btnOptHapus) + 1, btnPosting);
    auto *layout = new QHBoxLayout;
    layout->addWidget(cbxLayout, 1);
    layout->addWidget(btnLayout);
    buttons->addLayout(layout);
    if (!konsinyasi) {
        btnHapusTotal0 = tombol(pnlOptButton, "btnHapusTotal0", QStringLiteral("&Hapus Data Kosong"));
        btnUnpostingSemua = tombol(pnlOptButton, "btnUnpostingSemua", QStringLiteral("&Unposting Semua"));
        btnPostingAll = tombol(pnlOptButton, "btnPostingAll", QStringLiteral("&Posting Semua"));
        for (QPushButton *b : {btnHapusTotal0, btnUnpostingSemua, btnPostingAll})
            buttons->addWidget(b);
        ConnectGuarded(btnHapusTotal0, &QPushButton::clicked, this, [this] { HapusTotal0(); });
        ConnectGuarded(btnUnpostingSemua, &QPushButton::clicked, this, [this] { PostingSemua(false); });
        ConnectGuarded(btnPostingAll, &QPushButton::clicked, this, [this] { PostingSemua(true); });
    }
    pnlOptTanggal->setFixedHeight(120);

    // ---- sort panel, collapsed under its button ----
    btnSortir->setObjectName(QStringLiteral("btnSortir"));
    btnSortir->setText(QStringLiteral("Sortir >>"));
    btnSortir->setCheckable(true);
    pnlSort->setObjectName(QStringLiteral("pnlSort"));
    pnlSort->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(pnlSort);
    grid->setContentsMargins(6, 4, 6, 4);
    const auto baris = [&](int row, int col, QCheckBox *&box, const char *name, const QString &caption, QWidget *value,
                           QPushButton **button, const char *buttonName) {
        box = new QCheckBox(caption, pnlSort);
        box->setObjectName(QLatin1String(name));
        value->setEnabled(false);
        grid->addWidget(box, row, col);
        grid->addWidget(value, row, col + 1);
        if (button) {
            *button = new QPushButton(QStringLiteral("..."), pnlSort);
            (*button)->setObjectName(QLatin1String(buttonName));
            (*button)->setFixedWidth(28);
            (*button)->setEnabled(false);
            grid->addWidget(*button, row, col + 2);
        }
        connect(box, &QCheckBox::clicked, this, [this, box] { RunGuarded(this, [&] { checkClicked(box); }); });
    };
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(pnlSort);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    edtGudang = edit("edtGudang");
    edtMerk = edit("edtMerk");
    edtTipe = edit("edtTipe");
    edtBarang = new QLineEdit(pnlSort);
    edtBarang->setObjectName(QStringLiteral("edtBarang"));
    edtBarang->setPlaceholderText(QStringLiteral("kode barang, Enter: saring"));
    edtKategori = new QComboBox(pnlSort);
    edtKategori->setObjectName(QStringLiteral("edtKategori"));
    cbbTipePenyesuaian = new QComboBox(pnlSort);
    cbbTipePenyesuaian->setObjectName(QStringLiteral("cbbTipePenyesuaian"));
    baris(0, 0, chkGudang, "chkGudang", QStringLiteral("Per Tempat / Wadah"), edtGudang, &btnSortirPerGudang,
          "btnSortirPerGudang");
    baris(1, 0, chkKategori, "chkKategori", QStringLiteral("Per Kategori"), edtKategori, &btnSortirKategori,
          "btnSortirKategori");
    baris(2, 0, chkMerk, "chkMerk", QStringLiteral("Per Merk"), edtMerk, &btnSortirPerMerk, "btnSortirPerMerk");
    baris(0, 3, chkTipe, "chkTipe", QStringLiteral("Per Tipe"), edtTipe, &btnSortirPertipe, "btnSortirPertipe");
    baris(1, 3, chkTipePenyesuaian, "chkTipePenyesuaian", QStringLiteral("Per Tipe Penyesuaian"), cbbTipePenyesuaian,
          nullptr, nullptr);
    cbbTipePenyesuaian->setEnabled(true);
    baris(2, 3, chkBarang, "chkBarang", QStringLiteral("Per Item Barang"), edtBarang, &btnSortirPerBarang,
          "btnSortirPerBarang");
    btnFilterLap = new QPushButton(QStringLiteral("Filter Berdasarkan Kategori"), pnlSort);
    btnFilterLap->setObjectName(QStringLiteral("btnFilterLap"));
    btnFilterLap->setIcon(ilBtn(17));
    grid->addWidget(btnFilterLap, 0, 6, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    auto *sortBar = new QHBoxLayout;
    sortBar->addWidget(btnSortir);
    sortBar->addStretch();
    bodyLayout()->insertLayout(1, sortBar);
    bodyLayout()->insertWidget(2, pnlSort);
    pnlSort->setVisible(false);
    connect(btnSortir, &QToolButton::toggled, this, [this](bool on) {
        pnlSort->setVisible(on);
        btnSortir->setText(on ? QStringLiteral("Sortir <<") : QStringLiteral("Sortir >>"));
    });

    QSqlQuery kategori = retail()->query(TSqlText("SELECT idkategori, kategori FROM kategori ORDER BY kategori"));
    while (kategori.next())
        edtKategori->addItem(kategori.value(1).toString(), kategori.value(0));
    edtKategori->setCurrentIndex(-1);
    QSqlQuery tipe = retail()->query(TSqlText("SELECT id, tipe FROM stoktaking_tipe ORDER BY id"));
    while (tipe.next())
        cbbTipePenyesuaian->addItem(tipe.value(1).toString(), tipe.value(0));
    cbbTipePenyesuaian->setCurrentIndex(-1);

    const auto picker = [this](QPushButton *button, const std::function<void()> &pick) {
        ConnectGuarded(button, &QPushButton::clicked, this, [this, pick] {
            pick();
            btnFilterLapClick();
        });
    };
    picker(btnSortirPerGudang, [this] {
        const TDataGudang g = CariGudang(edtGudang->text());
        if (adaKunci(g.idgudang)) {
            m_idgudang = g.idgudang;
            edtGudang->setText(g.asalgudang);
        }
    });
    picker(btnSortirKategori, [this] {
        const TDataKategoriBarang k = CariKategoriBarang(edtKategori->currentText());
        if (adaKunci(k.idkategori))
            edtKategori->setCurrentIndex(edtKategori->findData(k.idkategori));
    });
    picker(btnSortirPerMerk, [this] {
        const TDataMerk m = CariMerk(edtMerk->text());
        if (adaKunci(m.idmerk)) {
            m_idmerk = m.idmerk;
            edtMerk->setText(m.merk);
        }
    });
    picker(btnSortirPertipe, [this] {
        const TDataTipe t = CariTipe(edtTipe->text());
        if (adaKunci(t.idTipe)) {
            m_idtipe = t.idTipe;
            edtTipe->setText(t.Tipe);
        }
    });
    picker(btnSortirPerBarang, [this] {
        if (PilihBarangStok()) {
            const QString kode = PilihBarangStok()(edtBarang->text(), TSqlText());
            if (!kode.isEmpty())
                SetBarang(kode);
        }
    });
    ConnectGuarded(edtBarang, &QLineEdit::returnPressed, this, [this] {
        SetBarang(edtBarang->text().trimmed());
        btnFilterLapClick();
    });
    for (QComboBox *combo : {edtKategori, cbbTipePenyesuaian})
        connect(combo, &QComboBox::activated, this, [this] { RunGuarded(this, [this] { btnFilterLapClick(); }); });
    ConnectGuarded(btnFilterLap, &QPushButton::clicked, this, [this] { btnFilterLapClick(); });

    // ---- the list and the lines of its current row ----
    qryDaftar->setConnection(retail());
    qryDtl->setConnection(retail());
    qryLaporan->setConnection(retail());
    dbgDaftar->setColumns({QStringLiteral("nostoktaking"), QStringLiteral("tanggal"), QStringLiteral("tipe"),
                           QStringLiteral("total1"), QStringLiteral("memo"), QStringLiteral("posting")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("posting")},
                                 [this](int row, const QString &field) {
                                     return qryDaftar->value(row, qryDaftar->fieldIndex(field)).toInt() == 1;
                                 });
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("nostoktaking"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("tanggal"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("total1"), TArDBGrid::fvSum);

    dbgDtl = new TArDBGrid(pnlGrid);
    dbgDtl->setObjectName(QStringLiteral("dbgDtl"));
    dbgDtl->setDataset(qryDtl);
    dbgDtl->setColumns({QStringLiteral("kode"), QStringLiteral("namabarang"), QStringLiteral("asalgudang"),
                        QStringLiteral("qty"), QStringLiteral("satuan"), QStringLiteral("harga"),
                        QStringLiteral("memo")});
    dbgDtl->setFooterVisible(true);
    dbgDtl->setFooterValue(QStringLiteral("qty"), TArDBGrid::fvSum);
    dbgDtl->setFooterValue(QStringLiteral("harga"), TArDBGrid::fvSum);
    dbgDtl->setFocusPolicy(Qt::NoFocus);
    if (QLayout *gridLayout = pnlGrid->layout()) {
        gridLayout->addWidget(dbgDtl);
        gridLayout->addWidget(dbgDtl->footer());
    }
    dbgDtl->setMaximumHeight(220);
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        applyLabels();
        rowChanged();
    });
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { RunGuarded(this, [this] { rowChanged(); }); });
    // After the list's own formats, which it sets each time it opens.
    connect(qryDaftar, &TArDataset::stateChanged, this, [this] { applyLabels(); });
    connect(qryDtl, &TArDataset::resetDone, this, [this] { applyLabels(); });

    SetHakAkses(16);
    SetReport(ReportPath + QStringLiteral("DataPenyesuaianStok.fr3"), QStringLiteral("Laporan"));
    _Filter->setOnExecute([this] { FilterExecute(); });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
    // The entry window, not the list's own edit pane.
    _Insert->setOnExecute([this] {
        if (!FCanAdd)
            RefuseAccess();
        openEntry(QVariant());
    });
    _Edit->setOnExecute([this] {
        if (nomor().isEmpty())
            AbortSilently();
        if (!FCanEdit)
            RefuseAccess();
        openEntry(nomor());
    });
    _Delete->setOnExecute([this] { HapusExecute(); });
    UpdateActions();
}

void TfrmDataPenyesuaianStok::applyLabels()
{
    static const std::pair<const char *, const char *> labels[] = {
        {"nostoktaking", "No.Penyesuaian"}, {"tanggal", "Tanggal"}, {"tipe", "Tipe"}, {"total1", "Total"},
        {"memo", "Memo"}, {"posting", "Posting"}, {"kode", "Kode Barang"}, {"namabarang", "Nama Barang"},
        {"asalgudang", "Penyimpanan"}, {"qty", "Qty Adjust"}, {"satuan", "Satuan"}, {"harga", "Harga"}};
    for (TArDataset *d : {qryDaftar, qryDtl}) {
        for (const auto &[field, label] : labels) {
            const int i = d->fieldIndex(QString::fromLatin1(field));
            if (i < 0)
                continue;
            TArField &f = d->field(i);
            f.DisplayLabel = QString::fromLatin1(label);
            const QLatin1String name(field);
            if (name == QLatin1String("tanggal"))
                f.DisplayFormat = QStringLiteral("dd mmmm yyyy");
            else if (name == QLatin1String("total1") || name == QLatin1String("qty") || name == QLatin1String("harga"))
                f.DisplayFormat = QStringLiteral(",0.00");
        }
    }
}

TFilterPenyesuaian TfrmDataPenyesuaianStok::filter(bool saring) const
{
    TFilterPenyesuaian f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    f.konsinyasi = m_konsinyasi;
    f.saring = saring;
    if (!saring)
        return f;
    if (chkGudang->isChecked() && !edtGudang->text().isEmpty())
        f.idgudang = m_idgudang;
    if (chkKategori->isChecked() && edtKategori->currentIndex() >= 0)
        f.idkategori = edtKategori->currentData();
    if (chkMerk->isChecked() && !edtMerk->text().isEmpty())
        f.idmerk = m_idmerk;
    if (chkTipe->isChecked() && !edtTipe->text().isEmpty())
        f.idtipe = m_idtipe;
    if (chkTipePenyesuaian->isChecked() && cbbTipePenyesuaian->currentIndex() >= 0)
        f.idtipePenyesuaian = cbbTipePenyesuaian->currentData();
    if (chkBarang->isChecked())
        f.kodebarang = m_kodebarang;
    return f;
}

void TfrmDataPenyesuaianStok::reload(bool saring)
{
    m_saring = saring;
    qryDaftar->close();
    qryDaftar->setSQL(SqlDaftarPenyesuaian(filter(saring)));
    RefreshDataset(qryDaftar, saring ? rmNone : rmBookmark);
    UpdateActions();
}

void TfrmDataPenyesuaianStok::FilterExecute()
{
    reload(false);
}

void TfrmDataPenyesuaianStok::btnFilterLapClick()
{
    reload(true);
}

QString TfrmDataPenyesuaianStok::nomor() const
{
    return HasRows() ? qryDaftar->asString(u"nostoktaking") : QString();
}

bool TfrmDataPenyesuaianStok::posted() const
{
    return HasRows() && qryDaftar->asInteger(u"posting") == 1;
}

// The row's lines, and the actions its flag allows.
void TfrmDataPenyesuaianStok::rowChanged()
{
    const QString no = nomor();
    if (no != m_dtlNomor || !qryDtl->isActive()) {
        m_dtlNomor = no;
        qryDtl->close();
        qryDtl->setSQL(SqlDetailPenyesuaian(no));
        qryDtl->open();
    }
    UpdateActions();
}

void TfrmDataPenyesuaianStok::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    if (!_Posting)
        return;
    const bool ada = !nomor().isEmpty();
    const bool terposting = posted();
    if (ada && terposting) {
        _Edit->setEnabled(false);
        _Delete->setEnabled(false);
    }
    _Posting->setText(terposting ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    _Posting->setEnabled(ada);
    _LayoutMilih->setEnabled(true);
}

void TfrmDataPenyesuaianStok::openEntry(const QVariant &key)
{
    const auto reload = [this] { _Filter->execute(); };
    if (m_konsinyasi)
        ShowBarangKonsinyasi(key, reload);
    else
        ShowPenyesuaianStok(key, reload);
}

// The toggle runs in its own transaction; its messages come after it.
void TfrmDataPenyesuaianStok::PostingExecute()
{
    const QString no = nomor();
    if (no.isEmpty())
        return;
    const bool tampil = posted();
    QString pesan;
    try {
        TogglePostingPenyesuaian(no, tampil, hariIni(), retail());
    } catch (const EDatabaseError &) {
        _Refresh->execute();
        throw;
    } catch (const EArError &e) {
        // Refused (layers used, flag changed elsewhere): nothing changed.
        pesan = e.message();
    }
    _Refresh->execute();
    if (!pesan.isEmpty())
        ShowWarning(pesan, true);
}

void TfrmDataPenyesuaianStok::PostingSemua(bool posting)
{
    QList<std::pair<QString, bool>> daftar;
    for (int row = 0; row < qryDaftar->recordCount(); ++row) {
        const QString no = qryDaftar->value(row, qryDaftar->fieldIndex(u"nostoktaking")).toString();
        const bool tampil = qryDaftar->value(row, qryDaftar->fieldIndex(u"posting")).toInt() == 1;
        daftar.append({no, tampil});
    }
    const QList<TPostingGagal> gagal = PostingSemuaPenyesuaian(daftar, posting, hariIni(), retail());
    _Refresh->execute();
    if (gagal.isEmpty())
        return;
    QStringList baris;
    for (const TPostingGagal &g : gagal)
        baris.append(g.nomor + QStringLiteral(" : ") + g.pesan);
    ShowWarning((posting ? QStringLiteral("Dokumen berikut tidak dapat di posting:\r\n")
                         : QStringLiteral("Dokumen berikut tidak dapat di unposting:\r\n"))
                    + baris.join(QStringLiteral("\r\n")));
}

void TfrmDataPenyesuaianStok::HapusExecute()
{
    const QString no = nomor();
    if (no.isEmpty())
        return;
    if (!FCanDelete)
        RefuseAccess();
    if (posted())
        ShowWarning(QStringLiteral("Dokumen yang sudah diposting tidak bisa dihapus. Batalkan posting dulu."), true);
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
        AbortSilently();
    try {
        HapusPenyesuaian(no, retail());
    } catch (const EDatabaseError &e) {
        if (e.isLostConnection())
            throw;
        _Refresh->execute();
        ShowWarning(PesanHapusGagal(e.code(), e.message()), true);
    } catch (const EArError &e) {
        _Refresh->execute();
        ShowWarning(e.message(), true);
    }
    _Refresh->execute();
}

void TfrmDataPenyesuaianStok::HapusTotal0()
{
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data penyesuaian tanpa detail?")))
        AbortSilently();
    try {
        HapusPenyesuaianKosong(retail());
    } catch (const EDatabaseError &e) {
        if (e.isLostConnection())
            throw;
        ShowWarning(PesanHapusGagal(e.code(), e.message()), true);
    }
    qryDaftar->close();
    qryDaftar->setSQL(SqlDaftarPenyesuaian(filter(m_saring)));
    RefreshDataset(qryDaftar, rmFirst);
    UpdateActions();
}

void TfrmDataPenyesuaianStok::SetBarang(const QString &kode)
{
    m_kodebarang.clear();
    edtBarang->clear();
    if (kode.isEmpty())
        return;
    QSqlQuery q = retail()->query(SqlFormat(
        "SELECT kodebarang, nama FROM barang WHERE kode=%1 OR kodebarang=%1 ORDER BY kode=%1 DESC LIMIT 1",
        {SqlStr(kode)}));
    if (!q.next())
        return;
    m_kodebarang = q.value(0).toString();
    edtBarang->setText(q.value(1).toString());
}

void TfrmDataPenyesuaianStok::checkClicked(QCheckBox *box)
{
    const bool on = box->isChecked();
    const auto pasang = [&](QWidget *value, QPushButton *button) {
        value->setEnabled(on);
        if (button)
            button->setEnabled(on);
    };
    if (box == chkGudang)
        pasang(edtGudang, btnSortirPerGudang);
    else if (box == chkKategori)
        pasang(edtKategori, btnSortirKategori);
    else if (box == chkMerk)
        pasang(edtMerk, btnSortirPerMerk);
    else if (box == chkTipe)
        pasang(edtTipe, btnSortirPertipe);
    else if (box == chkBarang)
        pasang(edtBarang, btnSortirPerBarang);
    else if (box == chkTipePenyesuaian)
        pasang(cbbTipePenyesuaian, nullptr);
    if (on)
        return;
    if (box == chkGudang)
        edtGudang->clear(), m_idgudang = QVariant();
    else if (box == chkKategori)
        edtKategori->setCurrentIndex(-1);
    else if (box == chkMerk)
        edtMerk->clear(), m_idmerk = QVariant();
    else if (box == chkTipe)
        edtTipe->clear(), m_idtipe = QVariant();
    else if (box == chkBarang)
        edtBarang->clear(), m_kodebarang.clear();
    else if (box == chkTipePenyesuaian)
        cbbTipePenyesuaian->setCurrentIndex(-1), cbbTipePenyesuaian->setEnabled(true);
    btnFilterLapClick();
}

// The layout gets the list ("Laporan"), one row per line of the range with
// the sort panel's filters ("PenyesuaianStok") and the company.
void TfrmDataPenyesuaianStok::prepareReport()
{
    if (!Report())
        return;
    qryLaporan->close();
    qryLaporan->setSQL(SqlLaporanPenyesuaian(filter(true)));
    qryLaporan->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(QStringLiteral("PenyesuaianStok"), qryLaporan);
    Report()->addCompanyDataset();
}

namespace {

template<class T>
void showList()
{
    if (!FormHakAkses(16, haStatus))
        RefuseAccess();
    T *form = ShowDocumentList<T>();
    form->btnSortir->setChecked(false);
}

} // namespace

void ShowDataPenyesuaianStok()
{
    showList<TfrmDataPenyesuaianStok>();
}

void ShowDataBarangKonsinyasi()
{
    showList<TfrmDataBarangKonsinyasi>();
}
