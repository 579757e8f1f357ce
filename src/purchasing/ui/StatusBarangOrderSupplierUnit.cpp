/*
 * Builds the supplier-order goods-status window on top of TfrmStatusBarangOrder. The constructor
 * lays out the filter row, a read-only grid with two tick columns, and the receipt group, then
 * wires the clear, validate and save actions. muat loads rows into m_baris and tampilkan paints
 * them. lines() reads the ticks back by row index, so grid rows must stay in m_baris order.
 * btnSimpanClick joins lines() with penerimaan() and saves through simpanStatus, keeping the
 * result in m_hasil only when the save commits.
 */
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
#include "HakAkses.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The base constructor creates the grid with colCount columns before this body runs, so aturGrid
// below can index every column of the enum.
TfrmStatusBarangOrderSupplier::TfrmStatusBarangOrderSupplier(QWidget *parent)
    : TfrmStatusBarangOrder(parent, colCount)
    , edtPengirim(nullptr)
    , dtpTglDiterima(nullptr)
{
    setObjectName(QStringLiteral("frmStatusBarangOrderSupplier"));
    setWindowTitle(QStringLiteral("Status Barang Order Supplier"));
    resize(1000, 620);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DataPOBeli")));

    // The item order is the index that muat passes to NStatusDatang and that OnClearFormExecute
    // selects by sdBelumDatang, so reordering these items changes which status is loaded.
    cbxFilter->addItems({QStringLiteral("Semua"), QStringLiteral("Belum Datang"), QStringLiteral("Datang"),
                         QStringLiteral("Batal")});
    auto *filter = barisFilter();

    // colNama has no fixed width because it is the stretch column that takes the remaining width.
    aturGrid({QStringLiteral("No. Order"), QStringLiteral("No. Urut"), QStringLiteral("Kode Barang"),
              QStringLiteral("Nama Barang"), QStringLiteral("Qty"), QStringLiteral("Satuan"), QStringLiteral("Harga"),
              QStringLiteral("Status|Batal"), QStringLiteral("Status|Datang")},
             {{colNomor, 150}, {colNourut, 60}, {colKode, 90}, {colQty, 70}, {colSatuan, 60}, {colHarga, 90},
              {colBatal, 55}, {colDatang, 55}},
             colNama);
    // Text cells cannot be edited, but the Batal and Datang cells still toggle because tampilkan
    // gives them the user-checkable flag.
    dbgItemBarangOrder->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *group = new QGroupBox(QStringLiteral("Penerimaan Barang"), pnlTrans);
    group->setObjectName(QStringLiteral("grpPenerimaan"));
    // buatKaryawan must run before the grid layout below, because it creates the edtKaryawan and
    // btnCariKaryawan widgets that row 0 places; buatPenyimpanan does the same for row 1.
    buatKaryawan(group);
    edtPengirim = new QLineEdit(group);
    edtPengirim->setObjectName(QStringLiteral("edtPengirim"));
    edtPengirim->setMaxLength(50);
    dtpTglDiterima = new QDateTimeEdit(group);
    dtpTglDiterima->setObjectName(QStringLiteral("dtpTglDiterima"));
    dtpTglDiterima->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    dtpTglDiterima->setCalendarPopup(true);
    buatPenyimpanan(group);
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
    // Only the field columns stretch, so the labels and picker buttons keep their natural width.
    terima->setColumnStretch(1, 1);
    terima->setColumnStretch(4, 1);

    // edtKaryawan is read-only, so the tab chain after the grid goes to its picker, then on
    // through the other receipt inputs.
    susunPanel(filter, QStringLiteral("* Spasi atau klik pada kolom Batal / Datang: centang"), group,
               {btnCariKaryawan, edtPengirim, dtpTglDiterima, btnCariPenyimpanan});

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    // Validation checks the same receipt a save would use, and a refusal puts the focus on the
    // matching picker.
    _OnValidasiInput->setOnExecute([this] { tampilkanCekPenerima(CheckPenerimaan(penerimaan())); });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
}

// kosongkan clears the key and receiver, sets the range to the server's month and returns the
// server time, which becomes the default receipt time. Selecting "Belum Datang" and reloading
// through btnFilterClick leaves a cleared window unchanged.
void TfrmStatusBarangOrderSupplier::OnClearFormExecute()
{
    const QDateTime saatIni = kosongkan();
    edtPengirim->clear();
    dtpTglDiterima->setDateTime(saatIni);
    cbxFilter->setCurrentIndex(sdBelumDatang);
    btnFilterClick();
}

void TfrmStatusBarangOrderSupplier::muat()
{
    // m_baris is replaced as a whole, so ticks that were never saved are lost. Callers reach this
    // through btnFilterClick, which asks about changes first.
    m_baris = MuatStatusOrder(dtpDari->date(), dtpSampai->date(), NStatusDatang(cbxFilter->currentIndex()),
                              RetailConnection());
    tampilkan();
    // The first row's Datang cell gets the focus, so a space press ticks arrival at once.
    if (!m_baris.isEmpty())
        dbgItemBarangOrder->setCurrentCell(0, colDatang);
}

void TfrmStatusBarangOrderSupplier::tampilkan()
{
    // Every row gets new items below, so no ticks survive from an earlier load.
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
        // The two status cells hold no text, only a check state. That state is what lines() reads
        // back.
        for (const auto &[col, on] : {std::pair{int(colBatal), b.batal}, std::pair{int(colDatang), b.datang}}) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            dbgItemBarangOrder->setItem(r, col, item);
        }
    }
}

// Copies m_baris and overwrites only batal and datang from the grid row at the same index. The
// loop stops at the shorter of the two lists. Example: 3 lines with only row 1's Datang ticked
// gives list[1].datang true and all the other flags false.
QList<TBarisStatusOrder> TfrmStatusBarangOrderSupplier::lines() const
{
    QList<TBarisStatusOrder> list = m_baris;
    for (int r = 0; r < list.size() && r < dbgItemBarangOrder->rowCount(); ++r) {
        // item() is not null here because tampilkan sets both status items on every row it paints.
        list[r].batal = dbgItemBarangOrder->item(r, colBatal)->checkState() == Qt::Checked;
        list[r].datang = dbgItemBarangOrder->item(r, colDatang)->checkState() == Qt::Checked;
    }
    return list;
}

TPenerimaanBarang TfrmStatusBarangOrderSupplier::penerimaan() const
{
    TPenerimaanBarang t;
    // The ids come from the picker handlers in the base class, not from the read-only field text.
    t.idkaryawan = m_idkaryawan;
    t.namakaryawan = m_namakaryawan;
    t.idgudang = m_idgudang;
    t.asalgudang = m_asalgudang;
    t.pengirim = edtPengirim->text();
    t.tanggal = dtpTglDiterima->dateTime();
    // A zero iduser is sent as a null QVariant.
    t.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return t;
}

void TfrmStatusBarangOrderSupplier::btnSimpanClick()
{
    const QList<TBarisStatusOrder> baris = lines();
    const TPenerimaanBarang terima = penerimaan();
    const QDate hariIni = HariIniServer();
    THasilStatusOrder hasil;
    // The callback runs inside simpanStatus's transaction and returns hasil.dilewati, the number
    // of lines skipped, which simpanStatus reports. m_hasil is assigned only when the save
    // commits, so a failed save keeps the previous result.
    if (simpanStatus([&] {
            hasil = SimpanStatusOrder(baris, terima, hariIni, RetailConnection());
            return hasil.dilewati;
        }))
        m_hasil = hasil;
}

void ShowStatusBarangOrderSupplier(const QVariant &key, const std::function<void()> &afterSaved)
{
    // A null key needs the add right and any other key needs the change right.
    if (!FormHakAkses(44, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    // Any open window of this class is closed before a new one is made.
    CloseForms(QStringLiteral("TfrmStatusBarangOrderSupplier"), qApp, true);
    // The form lives on the stack, so it exists only while ExecTransaksiForm runs.
    TfrmStatusBarangOrderSupplier form(QApplication::activeWindow());
    ExecTransaksiForm(form, key, afterSaved, [] {});
}
