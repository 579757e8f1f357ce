#pragma once

#include "ReturJual.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class TDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The sale picker of a return: keyword in, the chosen sale's number out
// (empty: nothing chosen). Unset, the button does nothing.
using TPilihJualRetur = std::function<QString(const QString &keyword)>;
void SetPilihJualRetur(TPilihJualRetur pilih);
// The item picker: keyword and sale in, the chosen item's code out.
using TPilihBarangRetur = std::function<QString(const QString &keyword, const QString &nonota)>;
void SetPilihBarangRetur(TPilihBarangRetur pilih);

// Modal entry of a sales return, "Retur Jual": one sale, a warehouse the
// goods come back into, lines capped at what of the sale is left. The
// lines live in the window's record; the save is SimpanReturJual. After a
// save the window clears for the next return.
class TfrmReturJual : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colKode, colNama, colQty, colQtyJual, colSatuan, colMemo, colCount };

    explicit TfrmReturJual(QWidget *parent = nullptr);

    QLineEdit *edtNoNota;
    QPushButton *btnCariJual;
    QLineEdit *edtTglJual;
    TDateEdit *dtpTglRetur;
    QLineEdit *edtPelanggan;
    QLineEdit *edtAlamat;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QLineEdit *edtGudang;
    QPushButton *btnCariGudang;
    QLineEdit *edtMemo;
    QTableWidget *dbgTemp;
    QCheckBox *chkCetakNota;

    TReturJual record() const;
    void LoadRetur(const QString &nomor);
    // The sale of a new return; its warehouse becomes the return warehouse
    // when `gudang`.
    void SetJual(const QString &nonota, bool gudang);
    // The sale the first new return is for (the sales list's return).
    void SetJualAwal(const QString &nonota) { m_jualAwal = nonota; }
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    bool IsiBarang(int row, const QString &kode);
    void PilihBarang(int row);
    void PilihSatuan(int row);

private:
    void OnClearFormExecute();
    void tampilkan();
    void cellChanged(int row, int column);
    void nextCell();
    void hapusBaris(int row);

    TReturJual m_dok;
    QString m_saved;
    QString m_jualAwal;
    bool m_mengisi = false;
};

// Opens the entry modally: a return number to change an unposted return, or
// Null for a new one (for the sale `nonota` when given); `afterSaved` (the
// list's reload) runs after each save.
void ShowReturJual(const QVariant &key, const QVariant &nonota = {}, const std::function<void()> &afterSaved = {});
