#pragma once

#include "LapKasir.h"
#include "TransaksiForm.h"

#include <functional>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class TAmountEdit;

// "Laporan Shift Kasir": what a cashier hands over at the end of a shift.
class TfrmLapKasir : public TfrmTransaksi
{
    Q_OBJECT

public:
    explicit TfrmLapKasir(QWidget *parent = nullptr);

    QDateTimeEdit *dtpTanggal;
    TAmountEdit *edtSaldoSebelumCash;
    TAmountEdit *edtSaldoSebelumNonCash;
    TAmountEdit *edtSaldoSebelumTempo;
    TAmountEdit *edtSaldoCash;
    TAmountEdit *edtSaldoNonCash;
    TAmountEdit *edtSaldoTempo;
    TAmountEdit *edtSaldoSebenarnya;
    QLineEdit *edtDiberikan;
    QPushButton *btnDiberikan;
    QCheckBox *chkCetak;

    // A new close of the logged-in user at the picker's time.
    void Baru();
    // The cashier's close of today when one is shown again; else Baru().
    void Muat(int iduser);
    void PilihPenerima();
    void btnSimpanClick();

protected:
    void btnBatalClick() override;

private:
    void tampilkan();
    TLapKasir m_lap;
};

// The shift close: a Null key needs the add right of menu 20 and starts a
// new close, a user id the change right and shows that user's close of
// today when there is one.
void ShowLapKasir(const QVariant &key, const std::function<void()> &afterSaved = {});
