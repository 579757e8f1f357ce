#pragma once

#include <QHash>

#include "KeranjangPOS.h"
#include "PenjualanPOS.h"
#include "TransaksiForm.h"

#include <QDateTime>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TAmountEdit;
struct TDataPelanggan;

// The item of the entry row, as the lookup read it.
struct TBarangKasir
{
    QString kodebarang;
    QString kode;
    QString nama;
    QString grup;
    QVariant idsatuan;
    QString satuan;
    TDecimal hargajual;      // per base unit at the price level
    TDecimal totalstok;      // base units in the warehouse
    TDecimal hargapokok;     // cost per base unit
    bool kodecocok = false;  // found by its code, not by a barcode
};

// The cash register "Transaksi POS": items scanned or typed become lines of
// the basket in the connection's temporary table; paying and saving follow.
// A cashier with menu 21 but not 20 sees no price, discount or total.
class TfrmPenjualanPOS : public TfrmTransaksi
{
    Q_OBJECT

public:
    // Basket columns.
    enum { colNo, colKode, colNama, colQty, colSatuan, colHarga, colDiskon, colSubtotal, colBarter, colCount };

    explicit TfrmPenjualanPOS(QWidget *parent = nullptr);
    ~TfrmPenjualanPOS() override;

    QLineEdit *edtKode;
    QCheckBox *chkLewati;
    QTableWidget *dbg1;          // the type-ahead list
    QLineEdit *edtNama;
    TAmountEdit *edtQty;
    QComboBox *cbbSatuan;
    QLabel *lblHarga;
    TAmountEdit *edtHarga;
    QLabel *lblDiskonItem;
    QLineEdit *edtDiskonItem;
    TAmountEdit *edtBonus;
    TAmountEdit *edtTersedia;
    QPushButton *btnTambah;
    QLineEdit *edtPelanggan;
    QLineEdit *edtTermin;
    QLabel *JvImage1;
    QTableWidget *dbgTemp;
    QLabel *lblFooterQty;
    QLabel *lblFooterSubtotal;
    QFrame *pnlBayar;
    QLabel *edtTotal;
    QList<QPushButton *> tombol;  // the button bar
    QList<QLabel *> statMain;     // status panels 0..4
    QTimer *tmrMain;
    QTimer *tmr1;

    TArAction *_Diskon;
    TArAction *_TukarPoin;
    TArAction *_LaporanKasir;
    TArAction *_DesainLapKasir;
    TArAction *_NotaLayout;
    TArAction *_Refresh;

    // The sale's choices.
    int Gudang() const { return m_gudang; }
    int Harga() const { return m_idharga; }
    QVariant Pelanggan() const { return m_pelanggan; }
    QVariant Termin() const { return m_termin; }
    QDateTime JatuhTempo() const { return m_jatuhTempo; }
    QVariant Kasir() const { return m_kasir; }
    bool Terbatas() const { return m_terbatas; }
    // The sum of the basket's subtotals.
    TDecimal Total() const { return m_total; }
    const QList<TBarisKeranjang> &Keranjang() const { return m_baris; }
    // Unsaved work of the register: an unpaid basket.
    bool IsChanged() const override;
    // pgJualStokNol and pgJualRugi as they are now.
    TAturanJual Aturan() const;

    // Opening: warehouse, cashier, customer 1 and term 1; false (after the
    // warning) when the user has no employee record.
    bool Buka();
    // A new sale: basket, rewards and entry emptied, term 1 again.
    void Reset();
    // Reads the basket again and shows it.
    void RefreshKeranjang();

    // The entry row's item from a code or barcode; false after "Data barang
    // tidak ada!". Adds at once when [Skip] is checked and a barcode matched.
    bool CariKode(const QString &text);
    // Takes an item into the entry row (by its key) and goes on as a lookup does.
    void AmbilBarang(const TBarangKasir &barang, bool lanjut);
    void btnTambahClick();
    void btnBaruClick();
    void btnHapusClick();
    void btnBayarClick();
    void btnCloseClick() override;
    // The line-discount dialog for the entry row and for the current line.
    void DiskonEntry();
    void DiskonBaris(int row);
    void PilihSatuanBaris(int row);
    void PilihBarterBaris(int row);
    // A line's unit (its price follows) and barter item, as the lists choose them.
    void SetSatuanBaris(int row, const TSatuanJual &satuan);
    void SetBarterBaris(int row, const TBarter &barter);
    void PilihPelanggan();
    // The customer of a recalled hold, with its price level.
    void SetPelanggan(const QVariant &idpelanggan);
    void PilihTermin();
    // Alt+P: the customer's rewards; the first free item becomes the
    // basket's reward line.
    void TukarPoin();
    // F8: the hold dialog; the basket shown again whenever it ends.
    void Pending();
    // F9: the chosen sale's receipt printed again (PemilihJualPOS).
    void Reprint();
    // F10: the shift close of the logged-in user.
    void ShiftKasir();
    // Ctrl+Shift+F12: the receipt layout in the designer, not for cashiers
    // (level 2).
    void NotaLayout();
    void tmrMainTimer();
    void tmr1Timer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool handleEnter(QWidget *focus, bool backward) override;
    // Esc: closes from the code field, else goes back to it.
    void btnBatalClick() override;
    // Yes to the close question: the payment; true when the sale was saved.
    bool saveBeforeClose() override;
    void showEvent(QShowEvent *event) override;

private:
    void buatLayar();
    void buatTombol();
    void pasangKunci();
    void tampilkanBaris(int row, const TBarisKeranjang &b);
    void hitungFooter();
    void kosongkanEntry();
    void muatSatuan(const QString &kodebarang);
    void ubahSel(int row, int column);
    // A checked line written to the basket and shown.
    void simpanBaris(int row, const TBarisKeranjang &b, const THasilUbah &h);
    void ambilDariDaftar();
    void muatGambar();
    void resetDiskonEntry();
    void hilangKeranjang();
    TBarangKasir bacaBarang(const QString &text);
    // The customer and its price level for the sale.
    void pakaiPelanggan(const TDataPelanggan &p);

    int m_gudang = 1;
    int m_idharga = 1;
    // A save of the basket that may be stored (PembayaranKasirUnit).
    TSimpanRagu m_ragu;
    QVariant m_pelanggan = 1;
    QString m_namaPelanggan;
    QVariant m_termin = 1;
    QDateTime m_jatuhTempo;
    QVariant m_kasir;
    bool m_terbatas = false;
    TBarangKasir m_entry;
    QList<TSatuanJual> m_satuan;  // units of the entry row's item
    TDiskonBaris m_diskonEntry;
    QList<TBarisKeranjang> m_baris;
    QHash<QString, QString> m_kode;   // the code a cashier knows, by internal key
    TDecimal m_total;
    bool m_mengisi = false;
};

// Opens the cash register modally after its checks.
void ShowPenjualanPOS();

// The sale picker of the reprint and the receipt layout: the chosen sale's
// number, empty when nothing was chosen. The sales list registers it.
using TPemilihJualPOS = std::function<QString()>;
void SetPemilihJualPOS(TPemilihJualPOS pemilih);
