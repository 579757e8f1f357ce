#pragma once

#include "PenjualanBarang.h"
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

// Modal entry of a sales invoice: customer, term, warehouse, employee,
// lines priced for the customer, line and document discounts and tax. The
// lines live in the window's record; the save is SimpanJual. The restricted
// entry (TfrmJualKhusus) shows no price, discount, tax or subtotal, only the
// title's total. After a save the window clears for the next sale and runs
// _OnAfterSaved (the list's reload).
class TfrmJualBarang : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum {
        colKode, colNama, colQty, colSatuan, colHargaJual, colDiskPersen, colDiskNominal, colDiskNilai, colDiskTotal,
        colSubtotal, colMemo, colStatus, colCount
    };

    explicit TfrmJualBarang(QWidget *parent = nullptr, bool khusus = false);

    QCheckBox *chkFaktur;
    QLineEdit *edtNoFaktur;
    TDateEdit *dtpTanggal;
    QLineEdit *edtPelanggan;
    QPushButton *btnCariPelanggan;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QLineEdit *edtGudang;
    QPushButton *btnCariGudang;
    QLineEdit *edtTermin;
    QPushButton *btnCariTermin;
    TDateEdit *dtpJatuhTempo;
    QTableWidget *dbgTemp;
    QPlainTextEdit *Memo;
    QFrame *pnlJumlah;         // hidden in the restricted entry
    QLineEdit *edtSubTotal;
    TAmountEdit *edtDiskPersen;
    QLineEdit *edtDiskNominal;
    TAmountEdit *edtDiskNilai;
    TAmountEdit *edtPersenPajak;
    QLineEdit *edtPajakNominal;
    QLineEdit *edtTotal;       // in the title panel

    bool Khusus() const { return m_khusus; }
    TPenjualanBarang record() const;
    void setRecord(const TPenjualanBarang &dokumen);
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    bool IsiBarang(int row, const QString &kodebarang);
    void PilihBarang(int row);
    int indexOfRow(int row) const;
    int rowOfIndex(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnClearFormExecute();
    void tampilkan();
    void hitungTotal();
    void cellChanged(int row, int column);
    void nextCell();
    void hapusBaris(int row);

    bool m_khusus;
    TPenjualanBarang m_dok;
    QString m_saved;
    bool m_mengisi = false;
};

class TfrmJualKhusus : public TfrmJualBarang
{
    Q_OBJECT

public:
    explicit TfrmJualKhusus(QWidget *parent = nullptr) : TfrmJualBarang(parent, true) {}
};

// Opens the entry modally (the full one for `penuh`) for a sale number, or
// Null for a new sale; `afterSaved` runs after each save.
void ShowJualBarang(const QVariant &key, bool penuh, const std::function<void()> &afterSaved = {});
