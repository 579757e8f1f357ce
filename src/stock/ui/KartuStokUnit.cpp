#include "KartuStokUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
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
#include <QLineEdit>
#include <QPushButton>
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

} // namespace

TfrmKartuStok::TfrmKartuStok(QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , btnSortir(new QToolButton(this))
    , pnlSort(new QFrame(this))
    , qryKartuStok(new TArDataset(this))
{
    setObjectName(QStringLiteral("frmKartuStok"));
    setWindowTitle(QStringLiteral("Kartu Stok"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_KartuStok")));
    SetDetailVisible(false);
    _Insert->setVisible(false);
    _Edit->setVisible(false);
    _Delete->setVisible(false);

    // The sort panel, collapsed under its button.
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
    edtGudang = new QLineEdit(pnlSort);
    edtGudang->setObjectName(QStringLiteral("edtGudang"));
    edtGudang->setReadOnly(true);
    edtKategori = new QComboBox(pnlSort);
    edtKategori->setObjectName(QStringLiteral("edtKategori"));
    edtMerk = new QLineEdit(pnlSort);
    edtMerk->setObjectName(QStringLiteral("edtMerk"));
    edtMerk->setReadOnly(true);
    edtTipe = new QLineEdit(pnlSort);
    edtTipe->setObjectName(QStringLiteral("edtTipe"));
    edtTipe->setReadOnly(true);
    cbxJenisTransaksi = new QComboBox(pnlSort);
    cbxJenisTransaksi->setObjectName(QStringLiteral("cbxJenisTransaksi"));
    cbxJenisTransaksi->addItems(NamaJenisTransaksi());
    edtBarang = new QLineEdit(pnlSort);
    edtBarang->setObjectName(QStringLiteral("edtBarang"));
    edtBarang->setPlaceholderText(QStringLiteral("kode barang, F3: cari"));
    baris(0, 0, chkGudang, "chkGudang", QStringLiteral("Per Tempat / Wadah"), edtGudang, &btnSortirPerGudang,
          "btnSortirPerGudang");
    baris(1, 0, chkKategori, "chkKategori", QStringLiteral("Per Kategori"), edtKategori, &btnSortirKategori,
          "btnSortirKategori");
    baris(2, 0, chkMerk, "chkMerk", QStringLiteral("Per Merk"), edtMerk, &btnSortirPerMerk, "btnSortirPerMerk");
    baris(0, 3, chkTipe, "chkTipe", QStringLiteral("Per Tipe"), edtTipe, &btnSortirPertipe, "btnSortirPertipe");
    baris(1, 3, chkJenisTransaksi, "chkJenisTransaksi", QStringLiteral("Per Jenis Transaksi"), cbxJenisTransaksi,
          nullptr, nullptr);
    baris(2, 3, chkBarang, "chkBarang", QStringLiteral("Per Item Barang"), edtBarang, &btnSortirPerBarang,
          "btnSortirPerBarang");
    btnFilterLap = new QPushButton(QStringLiteral("Filter Berdasarkan Kategori"), pnlSort);
    btnFilterLap->setObjectName(QStringLiteral("btnFilterLap"));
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
    // Cancelling the item picker removes the item filter.
    ConnectGuarded(btnSortirPerBarang, &QPushButton::clicked, this, [this] {
        if (!PilihBarangStok())
            return;
        SetBarang(PilihBarangStok()(edtBarang->text(), TSqlText()));
        btnFilterLapClick();
    });
    ConnectGuarded(edtBarang, &QLineEdit::returnPressed, this, [this] {
        SetBarang(edtBarang->text().trimmed());
        btnFilterLapClick();
    });
    connect(edtKategori, &QComboBox::activated, this, [this] { RunGuarded(this, [this] { btnFilterLapClick(); }); });
    connect(cbxJenisTransaksi, &QComboBox::activated, this,
            [this] { RunGuarded(this, [this] { btnFilterLapClick(); }); });
    ConnectGuarded(btnFilterLap, &QPushButton::clicked, this, [this] { btnFilterLapClick(); });

    qryDaftar->setConnection(retail());
    qryKartuStok->setConnection(retail());
    dbgDaftar->setColumns({QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("asalgudang"),
                           QStringLiteral("tanggalks"), QStringLiteral("namajenistransaksi"),
                           QStringLiteral("kodetransaksi"), QStringLiteral("stokawal"), QStringLiteral("stok_in"),
                           QStringLiteral("stok_out")});
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyLabels(); });
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("kode"), TArDBGrid::fvCount);
    dbgDaftar->setFooterValue(QStringLiteral("nama"), TArDBGrid::fvText, QStringLiteral("DATA"), Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("kodetransaksi"), TArDBGrid::fvText, QStringLiteral("TOTAL"),
                              Qt::AlignLeft);
    dbgDaftar->setFooterValue(QStringLiteral("stok_in"), TArDBGrid::fvSum);
    dbgDaftar->setFooterValue(QStringLiteral("stok_out"), TArDBGrid::fvSum);

    SetHakAkses(19);
    SetReport(ReportPath + QStringLiteral("KartuStok.fr3"), QStringLiteral("Laporan"));
    _Filter->setOnExecute([this] { FilterExecute(); });
    _OnPrepareReport->setOnExecute([this] { prepareReport(); });
}

void TfrmKartuStok::applyLabels()
{
    static const std::pair<const char *, const char *> labels[] = {
        {"kode", "KodeBarang"}, {"nama", "Nama Barang"}, {"asalgudang", "Gudang"}, {"tanggalks", "Tanggal"},
        {"namajenistransaksi", "JenisTransaksi"}, {"kodetransaksi", "Kode Transaksi"}, {"stokawal", "Stok Awal"},
        {"stok_in", "Stok In"}, {"stok_out", "Stok Out"}};
    for (const auto &[field, label] : labels) {
        const QString name = QString::fromLatin1(field);
        if (const int i = qryDaftar->fieldIndex(name); i >= 0) {
            qryDaftar->field(i).DisplayLabel = QString::fromLatin1(label);
            if (name.startsWith(QLatin1String("stok")))
                qryDaftar->field(i).DisplayFormat = QStringLiteral(",0.##");
            if (name == QLatin1String("tanggalks"))
                qryDaftar->field(i).DisplayFormat = QStringLiteral("dd/mm/yyyy");
        }
    }
}

TFilterKartuStok TfrmKartuStok::filter(bool saring) const
{
    TFilterKartuStok f;
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    f.saring = saring;
    if (!saring)
        return f;
    if (chkGudang->isChecked() && !edtGudang->text().isEmpty())
        f.idgudang = m_idgudang;
    if (chkMerk->isChecked() && !edtMerk->text().isEmpty())
        f.idmerk = m_idmerk;
    if (chkTipe->isChecked() && !edtTipe->text().isEmpty())
        f.idtipe = m_idtipe;
    if (chkJenisTransaksi->isChecked())
        f.jenis = cbxJenisTransaksi->currentIndex() + 1;
    if (chkBarang->isChecked())
        f.kodebarang = m_kodebarang;
    if (chkKategori->isChecked() && edtKategori->currentIndex() >= 0)
        f.idkategori = edtKategori->currentData();
    return f;
}

void TfrmKartuStok::reload(bool saring)
{
    m_saring = saring;
    qryDaftar->close();
    qryDaftar->setSQL(SqlDaftarKartuStok(filter(saring)));
    RefreshDataset(qryDaftar, rmNone);
}

void TfrmKartuStok::FilterExecute()
{
    reload(false);
}

void TfrmKartuStok::btnFilterLapClick()
{
    reload(true);
}

void TfrmKartuStok::SetBarang(const QString &kode)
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

void TfrmKartuStok::checkClicked(QCheckBox *box)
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
    else if (box == chkJenisTransaksi) {
        // The kind box filters at once, from the first kind.
        pasang(cbxJenisTransaksi, nullptr);
        if (on)
            cbxJenisTransaksi->setCurrentIndex(0);
        btnFilterLapClick();
        return;
    }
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
    btnFilterLapClick();
}

// The layout gets the list as last loaded ("Laporan"), one row per item and
// warehouse with its balances ("KartuStok") and the company.
void TfrmKartuStok::prepareReport()
{
    if (!Report())
        return;
    qryKartuStok->close();
    qryKartuStok->setSQL(SqlLaporanKartuStok(filter(m_saring)));
    qryKartuStok->open();
    SetRangeVariables(Report(), this, true);
    Report()->addDataset(QStringLiteral("KartuStok"), qryKartuStok);
    Report()->addCompanyDataset();
}

void ShowKartuStok()
{
    if (!FormHakAkses(19, haStatus))
        RefuseAccess();
    TfrmKartuStok *form = ShowListForm<TfrmKartuStok>();
    form->_Filter->execute();
}
