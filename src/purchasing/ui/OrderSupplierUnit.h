#pragma once

#include "ArSqlText.h"
#include "OrderSupplier.h"
#include "TransaksiForm.h"

#include <QMap>
#include <QVariant>

#include <functional>

class QCheckBox;
class TArAction;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TAmountEdit;

// Modal entry of a supplier order: supplier and employee, the item-entry
// panel (code, quantity, unit, price, "Tambah"), the lines, the document's
// discounts and tax and the advance payment. The lines live in the window's
// record; the save is SimpanOrderSupplier.
class TfrmOrderSupplier : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum {
        colKode, colNama, colTersedia, colQty, colIdSatuan, colSatuan, colHargaBeli, colDiskPersen, colDiskNominal,
        colDiskNilai, colDiskABC, colDiskABCNominal, colDiskTotal, colSubtotal, colMemo, colCount
    };

    explicit TfrmOrderSupplier(QWidget *parent = nullptr);

    QDateTimeEdit *dtpTanggal;
    QDateTimeEdit *dtpTglSiap;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QLabel *lblSupplier;
    QLineEdit *edtSupplier;
    QPushButton *btnCariSupplier;
    QLineEdit *edtAlamat;
    QFrame *pnlTop;            // item entry: enabled once a supplier is chosen
    QLineEdit *edtKode;
    QLineEdit *edtNama;
    QLineEdit *edtTersedia;
    QTableWidget *dbg1;        // items matching the typed code, a second after typing stops
    QTimer *tmr1;
    TAmountEdit *edtQty;
    QComboBox *cbbSatuan;
    TAmountEdit *edtHarga;
    QPushButton *btnTambah;
    QTableWidget *dbgTemp;
    QPlainTextEdit *Memo;
    QLineEdit *edtSubTotal;
    TAmountEdit *edtDiskPersen;
    QLineEdit *edtDiskNominal;
    TAmountEdit *edtDiskNilai;
    QLineEdit *edtDiskonABC;
    QPushButton *btnDiskonABC;
    QLineEdit *edtDiskonABCNominal;
    TAmountEdit *edtPersenPajak;
    QLineEdit *edtPajakNominal;
    QComboBox *rgJenisBayar;   // "Cash", "Non Cash"
    QLineEdit *edtNoKartu;
    QComboBox *cbxBank;
    QComboBox *cbxJenisBayar;
    QPushButton *btnTambahJenisBayar;
    TAmountEdit *edtBayar;
    QLineEdit *edtKembalian;
    QLineEdit *edtKurangBayar;
    QLineEdit *edtTotal;       // in the title panel
    QCheckBox *chkCetakNota;
    QLabel *lblPetunjuk;       // the keys of the window
    TArAction *_CariBarang;    // F1: the item picker into the entry panel

    TOrderSupplier record() const;
    void LoadOrderSupplier(const QString &nomor);
    const QString &savedNumber() const { return m_saved; }

    virtual void btnSimpanClick();
    // The item by code or barcode into the entry panel; false when none.
    bool AmbilBarang(const QString &kode);
    void btnTambahClick();
    void CariBarangExecute();
    void PilihSatuanBaris(int row);
    // The "Kode" cell's picker (F3): the chosen item into the line, a new
    // line when `row` holds none.
    void PilihBarangBaris(int row);

protected:
    // The window of another partner's orders: its caption, the main
    // window's action of its icon and the partner's caption.
    TfrmOrderSupplier(QWidget *parent, const QString &caption, const QString &icon, const QString &partner);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setRecord(const TOrderSupplier &order);

    // What another partner's orders do otherwise. The partner's picker:
    // the chosen one's key, name and address into the record (false: none).
    virtual bool ambilPartner();
    // An item as a new line in its base unit at the partner's price.
    virtual TBarisBeli barisBarang(const QString &kodebarang);
    virtual QString daftarBarangSQL(const QString &teks);
    virtual TSqlText syaratCariBarang();
    // The line picker's condition: price level 1, no bonus items.
    virtual TSqlText syaratBarisBarang();
    // F1's item comes without a price.
    virtual bool cariTanpaHarga() const { return true; }
    // A line the entry panel added (not an item already on a line).
    virtual void barisDitambah(const TBarisBeli &) {}
    // The entry panel's units of the item taken and the price each sets
    // (SatuanHargaOrder), rounded to a whole number.
    virtual QList<TSatuanHargaOrder> satuanEntri(const TBarisBeli &baris);
    // Every unit of the item at its factor times the price per base unit.
    QList<TSatuanHargaOrder> satuanKaliFaktor(const TBarisBeli &baris) const;
    // The save through Save(): `simpan` runs in the transaction and returns
    // the number; the order's receipt of kind `nota` previewed after the
    // commit when Cetak Nota is ticked.
    void simpanOrder(int nota, const std::function<QString()> &simpan);

    // The record the window edits; its supplier fields hold the partner.
    TOrderSupplier m_dok;
    QString m_saved;

private:
    void OnClearFormExecute();
    void tampilkan();
    void tampilkanHeader();
    void hitungTotal();
    void cellChanged(int row, int column);
    void nextCell();
    void hapusBaris(int row);
    void pilihSupplier();
    void bersihkanEntri();
    void isiDaftar();
    void pembayaranBerubah();
    void tampilkanDaftarBarang();
    void ambilDariDaftar();

    TBarisBeli m_entri;        // the item in the entry panel
    QList<TSatuanBeli> m_satuan;           // every unit of the entry's item
    QList<TSatuanHargaOrder> m_satuanHarga; // the unit field's units and prices
    QMap<QString, TDecimal> m_tersedia; // stock per item of the lines
    bool m_mengisi = false;
};

// Opens the entry modally for an order number, or Null for a new order;
// `afterSaved` (the list's filter) runs after a save, which then closes the
// window. An order that no longer exists opens nothing.
void ShowOrderSupplier(const QVariant &key, const std::function<void()> &afterSaved = {});
