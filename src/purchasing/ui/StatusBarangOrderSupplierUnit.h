#pragma once

#include "OrderSupplier.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The arrival of ordered goods: the order lines of a date range not yet
// arrived, ticked as cancelled ("Batal") or arrived ("Datang"), and the
// receipt ("Penerimaan Barang"). The save is SimpanStatusOrder; afterwards
// the window shows the range again, so a line arrives once. Closing with
// changes not saved asks first.
class TfrmStatusBarangOrderSupplier : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colNomor, colNourut, colKode, colNama, colQty, colSatuan, colHarga, colBatal, colDatang, colCount };

    explicit TfrmStatusBarangOrderSupplier(QWidget *parent = nullptr);

    QDateEdit *dtpDari;
    QDateEdit *dtpSampai;
    QComboBox *cbxFilter;      // "Semua", "Belum Datang", "Datang", "Batal"; fixed on "Belum Datang"
    QPushButton *btnFilter;    // "Tampilkan"
    QTableWidget *dbgItemBarangOrder;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QLineEdit *edtPengirim;
    QDateTimeEdit *dtpTglDiterima;
    QLineEdit *edtPenyimpanan;
    QPushButton *btnCariPenyimpanan;

    // The lines with the ticks as shown.
    QList<TBarisStatusOrder> lines() const;
    TPenerimaanBarang penerimaan() const;
    void btnFilterClick();
    void btnSimpanClick();
    // The last save's purchases.
    const THasilStatusOrder &hasil() const { return m_hasil; }

private:
    void OnClearFormExecute();
    void tampilkan();

    QList<TBarisStatusOrder> m_baris;
    TPenerimaanBarang m_terima;
    THasilStatusOrder m_hasil;
};

// Opens the window modally: the add right of menu 44 for a Null key, the
// change right otherwise.
void ShowStatusBarangOrderSupplier(const QVariant &key, const std::function<void()> &afterSaved = {});
