#pragma once

#include "OrderPelanggan.h"
#include "StatusBarangOrderUnit.h"

#include <QVariant>

#include <functional>

class QDateTimeEdit;

// The status of ordered goods: the customer-order lines of a date range
// still "Belum Siap", each given a new status (and its selling price), with
// the receipt and delivery ("Penerimaan dan Pengiriman Barang"). The save is
// SimpanStatusOrderPelanggan.
class TfrmStatusBarangOrderPelanggan : public TfrmStatusBarangOrder
{
    Q_OBJECT

public:
    enum {
        colNomor, colNourut, colKode, colNama, colQty, colSatuan, colSupplier, colHargaBeli, colHargaJual, colStatus,
        colCount
    };

    explicit TfrmStatusBarangOrderPelanggan(QWidget *parent = nullptr);

    // cbxFilter: the five statuses; fixed on "Belum Siap"
    QDateTimeEdit *dtpTglDiterima;
    QDateTimeEdit *dtpTglDikirim;

    // The lines with the statuses and prices as shown.
    QList<TBarisStatusOrderPelanggan> lines() const;
    TPengirimanOrder pengiriman() const;
    void btnSimpanClick();
    // The last save's documents.
    const THasilStatusOrderPelanggan &hasil() const { return m_hasil; }

protected:
    void muat() override;

private:
    void OnClearFormExecute();
    void tampilkan();
    void hargaDiketik(int row);

    QList<TBarisStatusOrderPelanggan> m_baris;
    THasilStatusOrderPelanggan m_hasil;
    bool m_mengisi = false;
};

// Opens the window modally: the add right of menu 45 for a Null key, the
// change right otherwise.
void ShowStatusBarangOrderPelanggan(const QVariant &key, const std::function<void()> &afterSaved = {});
