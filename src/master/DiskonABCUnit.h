#pragma once

#include "DiskonABC.h"
#include "TransaksiForm.h"

#include <QString>

class QFormLayout;
class QLabel;
class TAmountEdit;

// The result of the cascade dialogs: the amount on the base and the text.
struct THasilDiskonABC
{
    TDecimal nominal;
    QString diskabc;
};

// The three percentages of a cascade with the price left after each and
// the total amount, recomputed on every change. Shared by the cascade dialog
// and the cash register's line discount.
class TIsianDiskonABC : public QObject
{
    Q_OBJECT

public:
    // Adds its rows to the form; the nominal rows only when `tahap`.
    TIsianDiskonABC(QWidget *parent, QFormLayout *form, bool tahap);

    TAmountEdit *edta;
    TAmountEdit *edtb;
    TAmountEdit *edtC;
    TAmountEdit *edtNominalA;
    TAmountEdit *edtNominalB;
    TAmountEdit *edtNominalC;
    TAmountEdit *edtJumlah;

    void setDasar(const TDecimal &dasar);
    TDecimal dasar() const { return m_dasar; }
    TDiskonABC diskon() const;
    void setDiskon(const TDiskonABC &diskon);
    TDecimal nominal() const { return m_tahap.nominal; }

Q_SIGNALS:
    void changed();

private:
    void hitung();

    TDecimal m_dasar;
    TTahapDiskonABC m_tahap;
};

// The cascade discount dialog "Diskon A+B+C".
class TfrmDiskonABC : public TfrmTransaksi
{
    Q_OBJECT

public:
    explicit TfrmDiskonABC(QWidget *parent = nullptr);

    QLabel *lblDasar;            // the base's caption
    QLabel *lblHargaJualPokok;   // the base as passed
    TIsianDiskonABC *isian;
    TAmountEdit *edta;
    TAmountEdit *edtb;
    TAmountEdit *edtC;
    TAmountEdit *edtJumlah;

    void ClearForm();

protected:
    void btnBatalClick() override { reject(); }
};

// The base is a number as SQL writes it ("150000", "1234.5"); the amount
// comes back exact, for a DECIMAL column.
//
// On a line price: mode "beli" captions the base "Harga Beli", any other
// "Harga Jual Pokok". Starts from the current text only when the current
// nominal is above 0. Always fills the result: on OK the entered cascade,
// on Cancel the given one (after a prefill with its amount recomputed on
// this base; else the text with the current nominal). A base that is not a
// number throws EArError before the dialog opens.
void ShowDiskonABCHarga(const QString &harga, const QString &diskabc, const QString &mode, THasilDiskonABC &hasil,
                        const TDecimal &nominal);
// On a document sub-total ("Sub Total"); starts from the current text
// unless it is empty or "0"; without a prefill Cancel gives nominal 0.
void ShowDiskonABCSubTotal(const QString &subtotal, const QString &diskabc, THasilDiskonABC &hasil);
