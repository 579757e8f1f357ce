#pragma once

#include "OrderSupplier.h"
#include "StatusBarangOrderUnit.h"

#include <QVariant>

#include <functional>

class QDateTimeEdit;
class QLineEdit;

// The arrival of ordered goods: the order lines of a date range not yet
// arrived, ticked as cancelled ("Batal") or arrived ("Datang"), and the
// receipt ("Penerimaan Barang"). The save is SimpanStatusOrder.
class TfrmStatusBarangOrderSupplier : public TfrmStatusBarangOrder
{
    Q_OBJECT

public:
    enum { colNomor, colNourut, colKode, colNama, colQty, colSatuan, colHarga, colBatal, colDatang, colCount };

    explicit TfrmStatusBarangOrderSupplier(QWidget *parent = nullptr);

    // cbxFilter: "Semua", "Belum Datang", "Datang", "Batal"; fixed on "Belum Datang"
    QLineEdit *edtPengirim;
    QDateTimeEdit *dtpTglDiterima;

    // The lines with the ticks as shown.
    QList<TBarisStatusOrder> lines() const;
    TPenerimaanBarang penerimaan() const;
    void btnSimpanClick();
    // The last save's purchases.
    const THasilStatusOrder &hasil() const { return m_hasil; }

protected:
    void muat() override;

private:
    void OnClearFormExecute();
    void tampilkan();

    QList<TBarisStatusOrder> m_baris;
    THasilStatusOrder m_hasil;
};

// Opens the window modally: the add right of menu 44 for a Null key, the
// change right otherwise.
void ShowStatusBarangOrderSupplier(const QVariant &key, const std::function<void()> &afterSaved = {});
