#pragma once

#include "OrderPelanggan.h"
#include "OrderSupplierUnit.h"

#include <QMap>

// Modal entry of a customer order: the supplier order's entry with the
// customer (and its price level and discount) as the partner and selling
// prices on the lines; Enter on the quantity adds the item. Each new line
// carries the supplier of the item's latest purchase. The save is
// SimpanOrderPelanggan.
class TfrmOrderPelanggan : public TfrmOrderSupplier
{
    Q_OBJECT

public:
    explicit TfrmOrderPelanggan(QWidget *parent = nullptr);

    // The customer's field and picker.
    QLineEdit *edtPelanggan;
    QPushButton *btnCariPelanggan;

    TOrderPelanggan recordPelanggan() const;
    void LoadOrderPelanggan(const QString &nomor);
    void btnSimpanClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool ambilPartner() override;
    TBarisBeli barisBarang(const QString &kodebarang) override;
    QString daftarBarangSQL(const QString &teks) override;
    TSqlText syaratCariBarang() override;
    TSqlText syaratBarisBarang() override;
    bool cariTanpaHarga() const override { return false; }
    void barisDitambah(const TBarisBeli &baris) override;
    QList<TSatuanHargaOrder> satuanEntri(const TBarisBeli &baris) override { return satuanKaliFaktor(baris); }

private:
    QVariant m_idharga;                                   // the customer's price level
    QMap<QString, std::pair<QVariant, QString>> m_supplier; // per item: the line's supplier
};

// Opens the entry modally for an order number, or Null for a new order;
// `afterSaved` (the list's filter) runs after a save, which then closes the
// window. An order that no longer exists opens nothing.
void ShowOrderPelanggan(const QVariant &key, const std::function<void()> &afterSaved = {});
