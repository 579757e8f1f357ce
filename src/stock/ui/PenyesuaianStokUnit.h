#pragma once

#include "CariBarangUnit.h"
#include "PenyesuaianStok.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class TDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The item picker of the stock windows: the keyword and a condition on the
// picker's items (`b.` columns) in, the chosen row (item and place) out
// (empty kodebarang: nothing chosen). Unset, F3 does nothing and items are
// taken by the code typed.
using TPilihBarang = std::function<TDataBarang(const QString &keyword, const TSqlText &extraSQL)>;
void SetPilihBarangStok(TPilihBarang pilih);
const TPilihBarang &PilihBarangStok();

// Modal entry of a stock adjustment: the count per item and storage place
// against the stock on hand, in the item's base unit. The lines live in the
// window's record; the save is SimpanPenyesuaian. Built for consignment
// stock-in (TfrmBarangKonsinyasi), it has no type, offers only consignment
// items and takes their stock on hand from the card up to its date.
class TfrmPenyesuaianStok : public TfrmTransaksi
{
    Q_OBJECT

public:
    // Grid columns.
    enum { colKode, colNama, colGudang, colQty, colQtyAda, colQtyAdj, colSatuan, colHarga, colMemo, colKadaluarsa,
           colCount };

    explicit TfrmPenyesuaianStok(QWidget *parent = nullptr) : TfrmPenyesuaianStok(parent, false) {}
    bool Konsinyasi() const { return m_konsinyasi; }

    TDateEdit *dtpTglPenyesuaian;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QComboBox *edtTipe;
    QLineEdit *edtMemo;
    QComboBox *cbxGudang;      // the place of a new line
    QTableWidget *dbgTemp;
    QLineEdit *edtSubTotal;
    QCheckBox *chkCetakNota;

    // The document as the window holds it.
    TPenyesuaianStok record() const;
    void LoadPenyesuaian(const QString &nomor);
    // The last saved document's number.
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    // Takes the item of this code into a row at the place given (0: the
    // row's place; the empty row at the end: a new line at the chosen
    // place). False when there is no such item.
    bool IsiBarang(int row, const QString &kode, int idgudang = 0);
    void PilihBarang(int row);
    void PilihGudang(int row);

protected:
    TfrmPenyesuaianStok(QWidget *parent, bool konsinyasi);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnClearFormExecute();
    void tampilkan();
    void cellChanged(int row, int column);
    void nextCell();
    void hapusBaris(int row);
    void tanggalBerubah();
    void hitungTotal();

    std::optional<TBarisPenyesuaian> bacaBarang(const QString &kode, int idgudang) const;

    const bool m_konsinyasi;
    TPenyesuaianStok m_dok;
    QDate m_tanggalLama;
    QString m_saved;
    bool m_mengisi = false;
};

// Consignment stock-in: the adjustment entry limited to consignment items
// and type 8.
class TfrmBarangKonsinyasi : public TfrmPenyesuaianStok
{
    Q_OBJECT

public:
    explicit TfrmBarangKonsinyasi(QWidget *parent = nullptr) : TfrmPenyesuaianStok(parent, true) {}
};

// Open the entry modally for a document number, or Null for a new
// document; `afterSaved` (the list's reload) runs after each save. A posted
// or missing document is refused with a message.
void ShowPenyesuaianStok(const QVariant &key, const std::function<void()> &afterSaved = {});
void ShowBarangKonsinyasi(const QVariant &key, const std::function<void()> &afterSaved = {});
