#pragma once

#include "Pembelian.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TAmountEdit;
class TDateEdit;

// Modal entry of a purchase: header, lines and the document's discounts,
// tax and freight. The lines live in the window's record; the save is
// SimpanBeli. The restricted entry (TfrmBeliKhusus) shows no price or amount
// but the title's total and has no freight and no receipt. After a save the
// window clears for the next purchase and runs _OnAfterSaved (the list's
// reload).
class TfrmBeliBarang : public TfrmTransaksi
{
    Q_OBJECT

public:
    // Grid columns by position.
    enum {
        colKode, colNama, colQty, colIdSatuan, colSatuan, colHargaBeli, colDiskPersen, colDiskNominal, colDiskNilai,
        colDiskABC, colDiskABCNominal, colDiskTotal, colSubtotal, colHargaJual, colMemo, colStatus, colKadaluarsa,
        colCount
    };

    explicit TfrmBeliBarang(QWidget *parent = nullptr, bool khusus = false);

    QCheckBox *chkKosong;
    QLineEdit *edtNoNota;
    TDateEdit *dtpTglBeli;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QLabel *lblPenyimpanan;
    QLineEdit *edtPenyimpanan;
    QPushButton *btnCariPenyimpanan;
    QLineEdit *edtSupplier;
    QPushButton *btnCariSupplier;
    QLineEdit *edtAlamat;
    QLineEdit *edtTelp;
    QLineEdit *edtTermin;
    QPushButton *btnCariTermin;
    TDateEdit *dtpTglJatuhTempo;
    QTableWidget *dbgTemp;
    QPlainTextEdit *Memo;
    QFrame *pnlJumlah;         // subtotal, discounts and tax: hidden in the restricted entry
    QLineEdit *edtSubTotal;
    TAmountEdit *edtDiskPersen;
    QLineEdit *edtDiskNominal;
    TAmountEdit *edtDiskNilai;
    QLineEdit *edtDiskonABC;
    QPushButton *btnDiskonABC;
    QLineEdit *edtDiskonABCNominal;
    TAmountEdit *edtPersenPajak;
    QLineEdit *edtPajakNominal;
    QLabel *lblBiayaAngkut;
    TAmountEdit *edtBiayaAngkut;
    QLineEdit *edtTotal;       // in the title panel
    QCheckBox *chkCetakNota;

    bool Khusus() const { return m_khusus; }
    // The purchase as the window holds it.
    TPembelian record() const;
    void LoadBeli(const QString &nofaktur);
    // Shows a purchase in the controls (what LoadBeli and the pickers fill).
    void setRecord(const TPembelian &dokumen);
    // The number of the last saved purchase.
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    // Puts an item into a grid row (row 0: a new line). False when there is
    // no such item or it is a consignment item.
    bool IsiBarang(int row, const QString &kodebarang);
    void PilihBarang(int row, bool cekSupplier);
    void PilihSatuan(int row);
    // The cascade dialogs: a line's price, the document's subtotal.
    void DiskonABCBaris(int row);
    void btnDiskonABCClick();
    // Record index of a grid row; -1 for the new-line row.
    int indexOfRow(int row) const;
    int rowOfIndex(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnClearFormExecute();
    void tampilkan();
    void tampilkanHeader();
    void hitungTotal();
    void cellChanged(int row, int column);
    void nextCell();
    void hapusBaris(int row);
    void pilihTermin();

    bool m_khusus;
    TPembelian m_dok;
    QString m_saved;
    bool m_mengisi = false;
};

class TfrmBeliKhusus : public TfrmBeliBarang
{
    Q_OBJECT

public:
    explicit TfrmBeliKhusus(QWidget *parent = nullptr) : TfrmBeliBarang(parent, true) {}
};

// Open the entry modally for a purchase number, or Null for a new purchase;
// `afterSaved` runs after each save. A purchase that no longer exists opens
// nothing.
void ShowBeliBarang(const QVariant &key, const std::function<void()> &afterSaved = {});
void ShowBeliKhusus(const QVariant &key, const std::function<void()> &afterSaved = {});
