#pragma once

#include "MutasiStok.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class TDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The item picker of a transfer: the keyword and the source in, the chosen
// item's code out (empty: nothing chosen). Unset, items are taken only by
// the code typed.
using TPilihBarangMutasi = std::function<QString(const QString &keyword, int idgudangAsal)>;
void SetPilihBarangMutasi(TPilihBarangMutasi pilih);

// Modal entry of a transfer between warehouses, lines in the item's base
// unit. The lines live in the window's record; the save is SimpanMutasi.
// After a save the window clears for the next transfer.
class TfrmMutasiBarang : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colKode, colNama, colQty, colQtyAda, colSatuan, colCount };

    explicit TfrmMutasiBarang(QWidget *parent = nullptr);

    TDateEdit *dtpTglMutasi;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QLineEdit *edtGudangAsal;
    QPushButton *btnCariGudangAsal;
    QLineEdit *edtGudangTujuan;
    QPushButton *btnCariGudangTujuan;
    QLineEdit *edtMemo;
    QTableWidget *dbgTemp;
    QCheckBox *chkCetakNota;

    TMutasiStok record() const;
    void LoadMutasi(const QString &nomor);
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    // The chosen warehouse as source or target, as the pickers take it.
    void SetGudangAsal(const QVariant &id, const QString &nama);
    void SetGudangTujuan(const QVariant &id, const QString &nama);
    // Takes the item of this code into a row (the empty row at the end: a
    // new line). False when refused, with a warning shown.
    bool IsiBarang(int row, const QString &kode);
    void PilihBarang(int row);

protected:

private:
    void OnClearFormExecute();
    void tampilkan();
    void cellChanged(int row, int column);
    void nextCell();
    void hapusBaris(int row);

    TMutasiStok m_dok;
    QString m_saved;
    bool m_mengisi = false;
};

// Opens the entry modally for a transfer number, or Null for a new one;
// `afterSaved` (the list's reload) runs after each save. A posted or missing
// transfer is refused with a message.
void ShowMutasiBarang(const QVariant &key, const std::function<void()> &afterSaved = {});
