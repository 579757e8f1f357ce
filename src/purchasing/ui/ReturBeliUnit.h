#pragma once

#include "ReturBeli.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class TDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Modal entry of a purchase return: one invoice, goods out of a chosen
// warehouse, each line limited to what of the invoice line is still
// returnable. The save is SimpanReturBeli; afterwards the window clears for
// the next return.
class TfrmReturBeli : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colKode, colNama, colQty, colQtyBeli, colSatuan, colMemo, colCount };

    explicit TfrmReturBeli(QWidget *parent = nullptr);

    QLineEdit *edtNoFaktur;
    QPushButton *btnCariFaktur;
    TDateEdit *dtpTglRetur;
    QLineEdit *edtTglBeli;
    QLineEdit *edtSupplier;
    QLineEdit *edtAlamat;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QLineEdit *edtGudang;
    QPushButton *btnCariGudang;
    QLineEdit *edtMemo;
    QTableWidget *dbgTemp;
    QCheckBox *chkCetakNota;

    TReturBeli record() const;
    void LoadReturBeli(const QString &nomor);
    // The invoice as the picker gives it: header, its warehouse, its lines'
    // limits; another invoice empties the lines. A trade-in invoice is refused.
    void SetFaktur(const QString &nofaktur);
    void SetFakturAwal(const QString &nofaktur) { m_fakturAwal = nofaktur; }
    void SetGudang(const QVariant &id, const QString &nama);
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    // Takes the invoice's item of this code into a row (the empty row at the
    // end: a new line). False when refused, with a warning shown.
    bool IsiBarang(int row, const QString &kode);
    void PilihBarang(int row);
    void PilihSatuan(int row);

private:
    void OnClearFormExecute();
    void tampilkan();
    void cellChanged(int row, int column);
    void nextCell();
    void hapusBaris(int row);

    TReturBeli m_dok;
    QList<TBarisReturBeli> m_faktur; // the invoice's lines with their limits
    QString m_fakturAwal;
    QString m_saved;
    bool m_mengisi = false;
};

// Opens the entry modally for a return number (Null: a new return, of the
// invoice `nofaktur` when given); `afterSaved` runs after each save. A
// posted or missing return is refused with a message.
void ShowReturBeli(const QVariant &key, const QString &nofaktur = {}, const std::function<void()> &afterSaved = {});
