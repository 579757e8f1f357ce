/*
 * Shows the customer-order lines of a date range for the chosen status, and lets the user set each
 * line's status (with a pick list) and selling price, together with the receiving employee, the
 * storage place and the receive and send times. muat loads the lines into m_baris through
 * MuatStatusOrderPelanggan, and tampilkan copies them into the grid. Typed prices flow back into
 * m_baris through hargaDiketik, while statuses are read back from the grid only at save time by
 * lines(). btnSimpanClick combines the lines, pengiriman(), the server date and the sale options
 * for SimpanStatusOrderPelanggan, and keeps the result in m_hasil. m_mengisi marks grid fills so
 * the price handler ignores them.
 */
#include "StatusBarangOrderPelangganUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArPickListDelegate.h"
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

// The base form is given colCount so it can build the grid with this form's columns.
TfrmStatusBarangOrderPelanggan::TfrmStatusBarangOrderPelanggan(QWidget *parent)
    : TfrmStatusBarangOrder(parent, colCount)
{
    setObjectName(QStringLiteral("frmStatusBarangOrderPelanggan"));
    setWindowTitle(QStringLiteral("Status Barang Order"));
    resize(1100, 620);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DataPOJual")));

    // The filter combo offers the same status list that the status column's pick list uses.
    cbxFilter->addItems(StatusOrderPelanggan);
    auto *filter = barisFilter();

    // colNama is left out of the width list and passed separately to aturGrid.
    aturGrid({QStringLiteral("No. Order"), QStringLiteral("No. Urut"), QStringLiteral("Kode Barang"),
              QStringLiteral("Nama Barang"), QStringLiteral("Qty"), QStringLiteral("Satuan"), QStringLiteral("Supplier"),
              QStringLiteral("Harga Beli"), QStringLiteral("Harga Jual"), QStringLiteral("Status")},
             {{colNomor, 185}, {colNourut, 60}, {colKode, 90}, {colQty, 65}, {colSatuan, 60}, {colSupplier, 160},
              {colHargaBeli, 90}, {colHargaJual, 90}, {colStatus, 130}},
             colNama);
    // Typing, the edit key or a double click opens an editor, but only on cells that tampilkan
    // marks editable, which are the price and the status.
    dbgItemBarangOrder->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                        | QAbstractItemView::DoubleClicked);
    dbgItemBarangOrder->setItemDelegateForColumn(colStatus,
                                                 new TPickListDelegate(StatusOrderPelanggan, dbgItemBarangOrder));

    auto *group = new QGroupBox(QStringLiteral("Penerimaan dan Pengiriman Barang"), pnlTrans);
    group->setObjectName(QStringLiteral("grpPengiriman"));
    // These create edtKaryawan, btnCariKaryawan, edtPenyimpanan and btnCariPenyimpanan, so they
    // must run before the grid layout below places those widgets.
    buatKaryawan(group);
    buatPenyimpanan(group);
    dtpTglDiterima = new QDateTimeEdit(group);
    dtpTglDiterima->setObjectName(QStringLiteral("dtpTglDiterima"));
    dtpTglDikirim = new QDateTimeEdit(group);
    dtpTglDikirim->setObjectName(QStringLiteral("dtpTglDikirim"));
    for (QDateTimeEdit *d : {dtpTglDiterima, dtpTglDikirim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        d->setCalendarPopup(true);
    }
    auto *kirim = new QGridLayout(group);
    kirim->addWidget(new QLabel(QStringLiteral("Karyawan Penerima"), group), 0, 0);
    kirim->addWidget(edtKaryawan, 0, 1);
    kirim->addWidget(btnCariKaryawan, 0, 2);
    kirim->addWidget(new QLabel(QStringLiteral("Tempat / Wadah"), group), 0, 3);
    kirim->addWidget(edtPenyimpanan, 0, 4);
    kirim->addWidget(btnCariPenyimpanan, 0, 5);
    kirim->addWidget(new QLabel(QStringLiteral("Tanggal Diterima"), group), 1, 0);
    kirim->addWidget(dtpTglDiterima, 1, 1);
    kirim->addWidget(new QLabel(QStringLiteral("Tanggal Dikirim"), group), 1, 3);
    kirim->addWidget(dtpTglDikirim, 1, 4);
    kirim->setColumnStretch(1, 1);
    kirim->setColumnStretch(4, 1);

    susunPanel(filter,
               QStringLiteral("* Kolom Status: ketik huruf awal status (B, Da, Dikirim, Dikirim L, Ba) "
                              "lalu Enter; kolom Harga Jual: ketik harga lalu Enter"),
               group, {btnCariKaryawan, dtpTglDiterima, btnCariPenyimpanan, dtpTglDikirim});

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    // Validation checks the shipment built from the current fields and shows the outcome through
    // tampilkanCekPenerima.
    _OnValidasiInput->setOnExecute([this] { tampilkanCekPenerima(CheckPengirimanOrder(pengiriman())); });
    // Only the selling-price column reacts to edits. A changed status is not handled here; lines()
    // reads it at save time.
    connect(dbgItemBarangOrder, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (column == colHargaJual)
            RunGuarded(this, [this, row] { hargaDiketik(row); });
    });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
}

// kosongkan supplies one timestamp, used for both date fields. The filter is reset to its first
// entry and the list reloaded.
void TfrmStatusBarangOrderPelanggan::OnClearFormExecute()
{
    const QDateTime saatIni = kosongkan();
    dtpTglDiterima->setDateTime(saatIni);
    dtpTglDikirim->setDateTime(saatIni);
    cbxFilter->setCurrentIndex(0);
    btnFilterClick();
}

// After loading, the cursor sits on the first row's status cell, ready for typing.
void TfrmStatusBarangOrderPelanggan::muat()
{
    m_baris = MuatStatusOrderPelanggan(dtpDari->date(), dtpSampai->date(), cbxFilter->currentText(),
                                       RetailConnection());
    tampilkan();
    if (!m_baris.isEmpty())
        dbgItemBarangOrder->setCurrentCell(0, colStatus);
}

// The row count is set straight from m_baris and every cell is rewritten, so stale rows from the
// last load disappear. Amounts show two decimals.
void TfrmStatusBarangOrderPelanggan::tampilkan()
{
    m_mengisi = true;
    dbgItemBarangOrder->setRowCount(int(m_baris.size()));
    for (int r = 0; r < m_baris.size(); ++r) {
        const TBarisStatusOrderPelanggan &b = m_baris.at(r);
        const auto set = [&](int col, const QString &text, bool editable, bool right) {
            SetGridCell(dbgItemBarangOrder, r, col, text, editable, right);
        };
        set(colNomor, b.nomor, false, false);
        set(colNourut, QString::number(b.nourut), false, true);
        set(colKode, b.kodebarang, false, false);
        set(colNama, b.namabarang, false, false);
        set(colQty, TAmountEdit::format(b.qty, 2), false, true);
        set(colSatuan, b.satuan, false, false);
        // A line never bought cannot become a purchase: said here, before the save refuses it.
        set(colSupplier, !KunciKosong(b.idsupplier) ? b.supplier : QStringLiteral("(belum pernah dibeli)"), false, false);
        set(colHargaBeli, TAmountEdit::format(b.hargabeli, 2), false, true);
        set(colHargaJual, TAmountEdit::format(b.hargajual, 2), true, true);
        set(colStatus, b.status, true, false);
    }
    m_mengisi = false;
}

// Works on a copy of m_baris. A grid status replaces the loaded one only when it is one of
// StatusOrderPelanggan, so stray typed text keeps the loaded status. The loop stops at whichever
// is shorter, the list or the grid.
QList<TBarisStatusOrderPelanggan> TfrmStatusBarangOrderPelanggan::lines() const
{
    QList<TBarisStatusOrderPelanggan> list = m_baris;
    for (int r = 0; r < list.size() && r < dbgItemBarangOrder->rowCount(); ++r) {
        const QString status = dbgItemBarangOrder->item(r, colStatus)->text();
        if (StatusOrderPelanggan.contains(status))
            list[r].status = status;
    }
    return list;
}

// A typed selling price: taken and shown as an amount, or refused and put back.
void TfrmStatusBarangOrderPelanggan::hargaDiketik(int row)
{
    // Skips changes made during fills, including the rewrite below, and rows outside m_baris.
    if (m_mengisi || row < 0 || row >= m_baris.size())
        return;
    const QString teks = dbgItemBarangOrder->item(row, colHargaJual)->text().trimmed();
    TDecimal d;
    // Example: "-5" parses, but being negative it makes ok false. The stored price is kept, the
    // cell reverts to it, and the warning quotes "-5".
    const bool ok = TAmountEdit::parse(teks, &d) && !d.isNegative();
    if (ok)
        m_baris[row].hargajual = d;
    m_mengisi = true;
    // m_mengisi is raised around setText because setText emits cellChanged again, and that call
    // must return at once.
    dbgItemBarangOrder->item(row, colHargaJual)->setText(TAmountEdit::format(m_baris.at(row).hargajual, 2));
    m_mengisi = false;
    if (!ok)
        ShowWarning(QStringLiteral("%1 bukan angka yang benar").arg(teks), true);
}

TPengirimanOrder TfrmStatusBarangOrderPelanggan::pengiriman() const
{
    TPengirimanOrder k;
    k.idkaryawan = m_idkaryawan;
    k.idgudang = m_idgudang;
    k.tglditerima = dtpTglDiterima->dateTime();
    k.tgldikirim = dtpTglDikirim->dateTime();
    // A zero iduser is sent as a null value.
    k.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return k;
}

// The open edit is committed before lines() reads the grid. m_hasil is replaced only when
// simpanStatus returns true.
void TfrmStatusBarangOrderPelanggan::btnSimpanClick()
{
    CommitGridEdit(dbgItemBarangOrder);
    const QList<TBarisStatusOrderPelanggan> baris = lines();
    const TPengirimanOrder kirim = pengiriman();
    const QDate hariIni = HariIniServer();
    const TOpsiSimpanJual opsi = OpsiSimpanJualDariSetting();
    THasilStatusOrderPelanggan hasil;
    if (simpanStatus([&] {
            hasil = SimpanStatusOrderPelanggan(baris, kirim, hariIni, opsi, RetailConnection());
            return hasil.dilewati;
        }))
        m_hasil = hasil;
}

void ShowStatusBarangOrderPelanggan(const QVariant &key, const std::function<void()> &afterSaved)
{
    if (!FormHakAkses(45, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    // Any open instance of this form is closed before a new one is built on the stack and run
    // modally.
    CloseForms(QStringLiteral("TfrmStatusBarangOrderPelanggan"), qApp, true);
    TfrmStatusBarangOrderPelanggan form(QApplication::activeWindow());
    ExecTransaksiForm(form, key, afterSaved, [] {});
}
