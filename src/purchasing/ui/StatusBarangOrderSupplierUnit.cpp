#include "StatusBarangOrderSupplierUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "BeliControls.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArHeaderView.h"
#include "GudangUnit.h"
#include "HakAkses.h"
#include "KaryawanUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

bool adaKunci(const QVariant &v)
{
    return !v.isNull() && v.isValid() && !v.toString().isEmpty();
}

} // namespace

TfrmStatusBarangOrderSupplier::TfrmStatusBarangOrderSupplier(QWidget *parent)
    : TfrmTransaksi(parent)
    , dtpDari(new QDateEdit(pnlTrans))
    , dtpSampai(new QDateEdit(pnlTrans))
    , cbxFilter(new QComboBox(pnlTrans))
    , btnFilter(new QPushButton(QStringLiteral("Tampilkan"), pnlTrans))
    , dbgItemBarangOrder(new QTableWidget(0, colCount, pnlTrans))
    , edtKaryawan(nullptr)
    , btnCariKaryawan(nullptr)
    , edtPengirim(nullptr)
    , dtpTglDiterima(nullptr)
    , edtPenyimpanan(nullptr)
    , btnCariPenyimpanan(nullptr)
{
    setObjectName(QStringLiteral("frmStatusBarangOrderSupplier"));
    setWindowTitle(QStringLiteral("Status Barang Order Supplier"));
    resize(1000, 620);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DataPOBeli")));

    for (QDateEdit *d : {dtpDari, dtpSampai}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    dtpDari->setObjectName(QStringLiteral("dtpDari"));
    dtpSampai->setObjectName(QStringLiteral("dtpSampai"));
    cbxFilter->setObjectName(QStringLiteral("cbxFilter"));
    cbxFilter->addItems({QStringLiteral("Semua"), QStringLiteral("Belum Datang"), QStringLiteral("Datang"),
                         QStringLiteral("Batal")});
    // Only the lines not yet arrived are offered.
    cbxFilter->setEnabled(false);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Dari"), pnlTrans));
    filter->addWidget(dtpDari);
    filter->addWidget(new QLabel(QStringLiteral("Sampai"), pnlTrans));
    filter->addWidget(dtpSampai);
    filter->addWidget(new QLabel(QStringLiteral("Status datang"), pnlTrans));
    filter->addWidget(cbxFilter);
    filter->addWidget(btnFilter);
    filter->addStretch();

    dbgItemBarangOrder->setObjectName(QStringLiteral("dbgItemBarangOrder"));
    dbgItemBarangOrder->setHorizontalHeaderLabels(
        {QStringLiteral("No. Order"), QStringLiteral("No. Urut"), QStringLiteral("Kode Barang"),
         QStringLiteral("Nama Barang"), QStringLiteral("Qty"), QStringLiteral("Satuan"), QStringLiteral("Harga"),
         QStringLiteral("Status|Batal"), QStringLiteral("Status|Datang")});
    dbgItemBarangOrder->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgItemBarangOrder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgItemBarangOrder->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    static const std::pair<int, int> lebar[] = {{colNomor, 150}, {colNourut, 60}, {colKode, 90}, {colQty, 70},
                                                {colSatuan, 60}, {colHarga, 90}, {colBatal, 55}, {colDatang, 55}};
    for (const auto &[c, w] : lebar)
        dbgItemBarangOrder->setColumnWidth(c, w);
    dbgItemBarangOrder->verticalHeader()->setDefaultSectionSize(22);
    TArHeaderView::install(dbgItemBarangOrder);

    auto *group = new QGroupBox(QStringLiteral("Penerimaan Barang"), pnlTrans);
    group->setObjectName(QStringLiteral("grpPenerimaan"));
    edtKaryawan = ReadOnlyField(new QLineEdit(group), "edtKaryawan");
    btnCariKaryawan = PickerButton(group, "btnCariKaryawan");
    edtPengirim = new QLineEdit(group);
    edtPengirim->setObjectName(QStringLiteral("edtPengirim"));
    edtPengirim->setMaxLength(50);
    dtpTglDiterima = new QDateTimeEdit(group);
    dtpTglDiterima->setObjectName(QStringLiteral("dtpTglDiterima"));
    dtpTglDiterima->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    dtpTglDiterima->setCalendarPopup(true);
    edtPenyimpanan = ReadOnlyField(new QLineEdit(group), "edtPenyimpanan");
    btnCariPenyimpanan = PickerButton(group, "btnCariPenyimpanan");
    auto *terima = new QGridLayout(group);
    terima->addWidget(new QLabel(QStringLiteral("Karyawan Penerima"), group), 0, 0);
    terima->addWidget(edtKaryawan, 0, 1);
    terima->addWidget(btnCariKaryawan, 0, 2);
    terima->addWidget(new QLabel(QStringLiteral("Pengirim Barang"), group), 0, 3);
    terima->addWidget(edtPengirim, 0, 4, 1, 2);
    terima->addWidget(new QLabel(QStringLiteral("Tanggal Diterima"), group), 1, 0);
    terima->addWidget(dtpTglDiterima, 1, 1);
    terima->addWidget(new QLabel(QStringLiteral("Tempat / Wadah"), group), 1, 3);
    terima->addWidget(edtPenyimpanan, 1, 4);
    terima->addWidget(btnCariPenyimpanan, 1, 5);
    terima->setColumnStretch(1, 1);
    terima->setColumnStretch(4, 1);

    auto *hint = new QLabel(QStringLiteral("* Spasi atau klik pada kolom Batal / Datang: centang"), pnlTrans);
    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(filter);
    layout->addWidget(dbgItemBarangOrder, 1);
    layout->addWidget(hint);
    layout->addWidget(group);

    setTabOrder(dtpDari, dtpSampai);
    setTabOrder(dtpSampai, btnFilter);
    setTabOrder(btnFilter, dbgItemBarangOrder);
    setTabOrder(dbgItemBarangOrder, btnCariKaryawan);
    setTabOrder(btnCariKaryawan, edtPengirim);
    setTabOrder(edtPengirim, dtpTglDiterima);
    setTabOrder(dtpTglDiterima, btnCariPenyimpanan);

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    for (QWidget *w : std::initializer_list<QWidget *>{dtpDari, dtpSampai, cbxFilter})
        IgnoreChanges(w);
    _OnValidasiInput->setOnExecute([this] {
        ShowCheck(CheckPenerimaan(penerimaan()), {{QStringLiteral("idkaryawan"), btnCariKaryawan},
                                                 {QStringLiteral("idgudang"), btnCariPenyimpanan}});
    });
    ConnectGuarded(btnFilter, &QPushButton::clicked, this, [this] { btnFilterClick(); });
    connect(cbxFilter, &QComboBox::activated, this, [this] { RunGuarded(this, [this] { btnFilterClick(); }); });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (!adaKunci(k.idkaryawan))
            return;
        m_terima.idkaryawan = k.idkaryawan;
        m_terima.namakaryawan = k.nama;
        edtKaryawan->setText(k.nama);
    });
    ConnectGuarded(btnCariPenyimpanan, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtPenyimpanan->text());
        if (!adaKunci(g.idgudang))
            return;
        m_terima.idgudang = g.idgudang;
        m_terima.asalgudang = g.asalgudang;
        edtPenyimpanan->setText(g.asalgudang);
    });
}

void TfrmStatusBarangOrderSupplier::OnClearFormExecute()
{
    SetKey(QVariant());
    m_terima = TPenerimaanBarang();
    edtKaryawan->clear();
    edtPengirim->clear();
    edtPenyimpanan->clear();
    dtpTglDiterima->setDateTime(BulanServer(dtpDari, dtpSampai));
    cbxFilter->setCurrentIndex(sdBelumDatang);
    btnFilterClick();
}

void TfrmStatusBarangOrderSupplier::btnFilterClick()
{
    // Another range shown in an unchanged window is no change to ask about.
    const bool changed = IsChanged();
    m_baris = MuatStatusOrder(dtpDari->date(), dtpSampai->date(), NStatusDatang(cbxFilter->currentIndex()),
                              RetailConnection());
    tampilkan();
    if (!changed)
        MarkUnchanged();
    if (!m_baris.isEmpty())
        dbgItemBarangOrder->setCurrentCell(0, colDatang);
}

void TfrmStatusBarangOrderSupplier::tampilkan()
{
    dbgItemBarangOrder->setRowCount(int(m_baris.size()));
    for (int r = 0; r < m_baris.size(); ++r) {
        const TBarisStatusOrder &b = m_baris.at(r);
        const auto set = [&](int col, const QString &text, bool right) {
            SetGridCell(dbgItemBarangOrder, r, col, text, false, right);
        };
        set(colNomor, b.nomor, false);
        set(colNourut, QString::number(b.nourut), true);
        set(colKode, b.kode.isEmpty() ? b.kodebarang : b.kode, false);
        set(colNama, b.namabarang, false);
        set(colQty, TAmountEdit::format(b.qty, 2), true);
        set(colSatuan, b.satuan, false);
        set(colHarga, TAmountEdit::format(b.hargabeli, 2), true);
        for (const auto &[col, on] : {std::pair{int(colBatal), b.batal}, std::pair{int(colDatang), b.datang}}) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            dbgItemBarangOrder->setItem(r, col, item);
        }
    }
}

QList<TBarisStatusOrder> TfrmStatusBarangOrderSupplier::lines() const
{
    QList<TBarisStatusOrder> list = m_baris;
    for (int r = 0; r < list.size() && r < dbgItemBarangOrder->rowCount(); ++r) {
        list[r].batal = dbgItemBarangOrder->item(r, colBatal)->checkState() == Qt::Checked;
        list[r].datang = dbgItemBarangOrder->item(r, colDatang)->checkState() == Qt::Checked;
    }
    return list;
}

TPenerimaanBarang TfrmStatusBarangOrderSupplier::penerimaan() const
{
    TPenerimaanBarang t = m_terima;
    t.pengirim = edtPengirim->text();
    t.tanggal = dtpTglDiterima->dateTime();
    t.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return t;
}

void TfrmStatusBarangOrderSupplier::btnSimpanClick()
{
    const QList<TBarisStatusOrder> baris = lines();
    const TPenerimaanBarang terima = penerimaan();
    const QDate hariIni = HariIniServer();
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.Message = QStringLiteral("Berhasil disimpan");
    steps.After = asStay;
    THasilStatusOrder hasil;
    if (!Save([&] { hasil = SimpanStatusOrder(baris, terima, hariIni, RetailConnection()); }, steps))
        return;
    m_hasil = hasil;
    // The saved lines leave the list: a second Simpan has nothing to do.
    btnFilterClick();
    MarkUnchanged();
    if (hasil.dilewati > 0)
        ShowWarning(QStringLiteral("%1 baris sudah diubah di komputer lain dan tidak disimpan lagi.")
                        .arg(hasil.dilewati));
}

void ShowStatusBarangOrderSupplier(const QVariant &key, const std::function<void()> &afterSaved)
{
    if (!FormHakAkses(44, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    CloseForms(QStringLiteral("TfrmStatusBarangOrderSupplier"), qApp, true);
    TfrmStatusBarangOrderSupplier form(QApplication::activeWindow());
    ExecTransaksiForm(form, key, afterSaved, [] {});
}
