#pragma once

#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// "Penjualan POS - Pending": parks the cash register's basket under a
// number and a name, lists the user's holds and brings one back.
class TfrmPenjualanPOSPending : public TfrmTransaksi
{
    Q_OBJECT

public:
    explicit TfrmPenjualanPOSPending(QWidget *parent = nullptr);

    QRadioButton *rbLihat;
    QRadioButton *rbBaru;
    QRadioButton *rbHapus;
    QTableWidget *dbgListAcc;
    QTableWidget *dbgDetailAcc;
    QLineEdit *edtatasnama;

    // The screen's customer, held with the basket.
    QVariant Pelanggan;
    // The customer of a recalled hold (Null when none was recalled).
    QVariant PelangganKembali;

    void Lihat();
    void Tahan();
    void Ambil();
    void HapusSemua();

protected:
    bool handleEnter(QWidget *focus, bool backward) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void btnBatalClick() override { reject(); }

private:
    void tampilkanDetail();
};

// The hold dialog (F8 of the cash register); needs the delete right of menu
// 20 or 21. `selesai` runs whenever it ends, with the customer of a recalled
// hold (Null when none), so the screen shows its basket as it now is.
void ShowPenjualanPOSPending(const QVariant &idpelanggan, const std::function<void(const QVariant &)> &selesai);
