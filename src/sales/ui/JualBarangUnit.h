#pragma once

#include "PenjualanBarang.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TAmountEdit;
class TDateEdit;

// Modal entry of a sales invoice: customer, term, warehouse, employee and
// staff, lines priced for the customer, line and document discounts (also
// cascades), tax, trade-in lines, point redemptions and the payment. The
// lines live in the window's record; the save is SimpanJual, the invoice and
// delivery note print after its commit. The restricted entry (TfrmJualKhusus)
// shows no price, discount, tax or subtotal, only the title's total. After a
// save the window clears for the next sale and runs _OnAfterSaved (the
// list's reload).
class TfrmJualBarang : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum {
        colKode, colNama, colTersedia, colQty, colSatuan, colHargaJual, colDiskPersen, colDiskNominal, colDiskNilai,
        colDiskABC, colDiskABCNominal, colDiskTotal, colSubtotal, colMemo, colGrup, colStatus, colCount
    };

    explicit TfrmJualBarang(QWidget *parent = nullptr, bool khusus = false);

    QCheckBox *chkFaktur;
    QLineEdit *edtNoFaktur;
    TDateEdit *dtpTanggal;
    QLineEdit *edtPelanggan;
    QPushButton *btnCariPelanggan;
    QLineEdit *edtAlamat;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QLineEdit *edtGudang;
    QPushButton *btnCariGudang;
    QLineEdit *edtTermin;
    QPushButton *btnCariTermin;
    TDateEdit *dtpJatuhTempo;
    QRadioButton *rbHargaJual;
    QRadioButton *rbHargaPelanggan;
    QLineEdit *edtTotalPoin;
    QTableWidget *dbgTemp;
    QPlainTextEdit *Memo;
    QRadioButton *rbCash;
    QRadioButton *rbNonCash;
    QLineEdit *edtNoKartu;
    QComboBox *cbxBank;
    QComboBox *cbxJenisBayar;
    QPushButton *btnTambahJenisBayar;
    QTableWidget *dbgStaff;
    QFrame *pnlJumlah;         // hidden in the restricted entry
    QLineEdit *edtSubTotal;
    TAmountEdit *edtDiskPersen;
    QLineEdit *edtDiskNominal;
    TAmountEdit *edtDiskNilai;
    QLineEdit *edtDiskonABC;
    QPushButton *btnDiskonABC;
    QLineEdit *edtDiskonABCNominal;
    TAmountEdit *edtPersenPajak;
    QLineEdit *edtPajakNominal;
    QLineEdit *edtTotal;       // in the title panel
    QCheckBox *chkCetakNota;
    QCheckBox *chkCetakSuratJalan;

    TArAction *_TukarPoin;     // Alt+P
    TArAction *_HapusPoin;     // Alt+H
    TArAction *_CariKaryawan;  // F2: a staff member

    bool Khusus() const { return m_khusus; }
    TPenjualanBarang record() const;
    void setRecord(const TPenjualanBarang &dokumen);
    // A stored sale for editing; the restricted entry starts its staff empty.
    void LoadJual(const QString &nonota);
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    bool IsiBarang(int row, const QString &kodebarang);
    void PilihBarang(int row, bool periksa);
    int indexOfRow(int row) const;
    int rowOfIndex(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnClearFormExecute();
    void tampilkan();
    void tampilkanStaff();
    void hitungTotal();
    void cellChanged(int row, int column);
    void perluGudang();
    void nextCell();
    void barisBawah();
    void hapusBaris(int row);
    void pesanUbah(const THasilUbah &hasil, const TBarisJual &baris);
    void pilihSatuan(int row);
    void diskonABCBaris(int row);
    void btnDiskonABCClick();
    void pilihPelanggan();
    void muatJenisBayar(const QVariant &pilih = {});
    void aturJenisBayar();
    void tukarPoin();
    void hapusPoin();
    TAturanJual aturan() const;
    bool tanpaStok() const;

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

// The redemption window for a sale (its number, empty for a new one) and its
// customer, editing the sale's rewards; false when nothing changed. Set by
// the points windows; without it Alt+P does nothing.
using TTukarPoinJual = std::function<bool(const QString &nonota, const QVariant &idpelanggan, QList<TRewardPOS> &reward)>;
void SetTukarPoinJual(TTukarPoinJual tukar);
