#pragma once

#include "KeranjangPOS.h"
#include "TransaksiForm.h"

#include <optional>

class TAmountEdit;
class TIsianDiskonABC;

// The cash register's line discount "Diskon Item": a percentage, a nominal
// amount and a cascade "a+b+c" that add up.
class TfrmDiskonPOS : public TfrmTransaksi
{
    Q_OBJECT

public:
    explicit TfrmDiskonPOS(QWidget *parent = nullptr);

    TAmountEdit *edtHargaJual;
    TAmountEdit *edtDiskonPersen;
    TAmountEdit *edtPersenNominal;
    TAmountEdit *edtDiskonNilai;
    TIsianDiskonABC *isian;
    TAmountEdit *edta;
    TAmountEdit *edtb;
    TAmountEdit *edtC;
    TAmountEdit *edtJumlah;
    TAmountEdit *edtDiskonKeseluruhan;
    TAmountEdit *edtTotalKeseluruhan;   // the price after the whole discount (hidden)

    void setHarga(const TDecimal &harga);
    // The discount as shown.
    TDiskonBaris hasil() const;

protected:
    bool handleEnter(QWidget *focus, bool backward) override;
    void btnBatalClick() override { reject(); }

private:
    void hitung();
};

// For the entry row: everything starts at 0. None when cancelled.
std::optional<TDiskonBaris> ShowDiskonPOS(const TDecimal &harga);
// For a basket line: starts at the line's cascade text (one that is not
// three numbers starts at 0, 0, 0), nominal and percent.
std::optional<TDiskonBaris> ShowDiskonPOSDetail(const QString &diskabc, const TDecimal &nominal,
                                                const TDecimal &persen, const TDecimal &harga);
