#pragma once

#include "OrderPelanggan.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The status of ordered goods: the customer-order lines of a date range
// still "Belum Siap", each given a new status (and its selling price), with
// the receipt and delivery ("Penerimaan dan Pengiriman Barang"). The save is
// SimpanStatusOrderPelanggan; afterwards the window shows the range again,
// so a line changes once. Closing with changes not saved asks first.
class TfrmStatusBarangOrderPelanggan : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum {
        colNomor, colNourut, colKode, colNama, colQty, colSatuan, colSupplier, colHargaBeli, colHargaJual, colStatus,
        colCount
    };

    explicit TfrmStatusBarangOrderPelanggan(QWidget *parent = nullptr);

    QDateEdit *dtpDari;
    QDateEdit *dtpSampai;
    QComboBox *cbxFilter;      // the five statuses; fixed on "Belum Siap"
    QPushButton *btnFilter;    // "Tampilkan"
    QTableWidget *dbgItemBarangOrder;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QDateTimeEdit *dtpTglDiterima;
    QLineEdit *edtPenyimpanan;
    QPushButton *btnCariPenyimpanan;
    QDateTimeEdit *dtpTglDikirim;

    // The lines with the statuses and prices as shown.
    QList<TBarisStatusOrderPelanggan> lines() const;
    TPengirimanOrder pengiriman() const;
    void btnFilterClick();
    void btnSimpanClick();
    // The last save's documents.
    const THasilStatusOrderPelanggan &hasil() const { return m_hasil; }

private:
    void OnClearFormExecute();
    void tampilkan();
    void hargaDiketik(int row);

    QList<TBarisStatusOrderPelanggan> m_baris;
    TPengirimanOrder m_kirim;
    THasilStatusOrderPelanggan m_hasil;
    bool m_mengisi = false;
};

// Opens the window modally: the add right of menu 45 for a Null key, the
// change right otherwise.
void ShowStatusBarangOrderPelanggan(const QVariant &key, const std::function<void()> &afterSaved = {});
