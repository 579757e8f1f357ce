#pragma once

#include "PenjualanPOS.h"
#include "TransaksiForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TAmountEdit;
class TArAction;

// "Pembayaran Kasir": discounts, tax, rounding, the paid amount and change,
// cash or card, and the serving staff of a cash-register sale.
class TfrmPembayaranKasir : public TfrmTransaksi
{
    Q_OBJECT

public:
    explicit TfrmPembayaranKasir(QWidget *parent = nullptr);

    // Opening: every input 0, the basket total, the reward discount.
    void setSubTotal(const TDecimal &subtotal);
    // The result as entered (accepted false until a save action closed the
    // dialog).
    THasilPembayaranPOS hasil() const;
    const TPembayaranPOS &pembayaran() const { return m_bayar; }

    TAmountEdit *edtSubTotal;
    TAmountEdit *edtDiskonPersen;
    TAmountEdit *edtDiskonPersenNominal;
    TAmountEdit *edtDiskonNilai;
    TAmountEdit *edta;
    TAmountEdit *edtb;
    TAmountEdit *edtc;
    TAmountEdit *edtDiskonABC;
    TAmountEdit *edtPajakPersen;
    TAmountEdit *edtPajakNominal;
    TAmountEdit *edtHasil;
    TAmountEdit *edtPembulatan;
    TAmountEdit *edtTotalDiskon;
    TAmountEdit *edtTotal;
    TAmountEdit *edtBayar;
    TAmountEdit *edtKembali;
    QRadioButton *rbCash;
    QRadioButton *rbNonCash;
    QComboBox *cbxJenisBayar;
    QToolButton *btnJenisBayarBaru;
    QComboBox *cbxBank;
    QLineEdit *edtNomor;
    QTableWidget *grdStaff;
    QPushButton *btnCariKaryawan;
    QPushButton *btnSimpanCetak;
    QLabel *lblKunci;

    TArAction *_Simpan;
    TArAction *_SimpanCetak;
    TArAction *_Diskon;
    TArAction *_CariKaryawan;

protected:
    bool handleEnter(QWidget *focus, bool backward) override;
    void btnBatalClick() override { reject(); }
    void showEvent(QShowEvent *event) override;

private:
    void tampilkan();
    void simpan(const QString &cetak);
    void muatJenisBayar(const QVariant &pilih = {});
    void aturJenisBayar();
    void muatStaff();

    TPembayaranPOS m_bayar;
    QString m_cetak = QStringLiteral("N");
    bool m_mengisi = false;
};

// The payment dialog over the basket total; accepted only when the cashier
// saved with one of the two save actions.
THasilPembayaranPOS ShowPembayaranKasir(const TDecimal &subtotal);

// F11 of the cash register: the basket read, paid, saved; after the commit
// "Your data has been saved successfully.", the receipt when asked for, and
// `reset` (the emptied basket and the screen). An empty basket warns
// "Detail barang yang dijual harus diisi"; a cancelled payment does nothing.
// A failed save keeps the basket (restored after a lost connection) and
// throws for the caller's guard. A save that may be stored (its COMMIT
// without answer, its look-up failed) is said with its number; the next F11
// of the basket looks the number up first and, found, says so and starts the
// next sale instead of saving it twice. Returns whether a sale was saved.
struct TKasirPOS
{
    int idgudang = 1;
    int idpelanggan = 1;
    int idtermin = 1;
    QDate jatuhtempo = QDate(1899, 12, 30);
    int idkaryawan = 0;
    int iduser = 0;
    // The register's memory of a save of this basket that may be stored: it
    // is looked up before the payment, set when a save ends so, cleared by a
    // save and by a found one.
    TSimpanRagu *ragu = nullptr;
};
bool BayarPenjualanPOS(const TKasirPOS &kasir, const std::function<THasilPembayaranPOS(const TDecimal &)> &bayar,
                       const std::function<void()> &reset, TArConnection *connection = nullptr);
