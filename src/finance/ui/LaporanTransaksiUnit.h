#pragma once

#include "LapForm.h"
#include "LaporanTransaksi.h"
#include "PanelSaringan.h"

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Laporan Transaksi": fifteen reports over a date range (gross margin,
// sales and purchase data, payables and receivables, profit and loss, the
// final consolidation, daily accumulations, cash on hand, staff work).
// Read-only.
class TfrmLaporanMarginKotor : public TfrmLap
{
    Q_OBJECT

public:
    enum NLaporan {
        lpMarginKotor, lpMarginKotorPerGrup, lpMarginKotorTanpaTukarTambah, lpDataPenjualan, lpDataPenjualanDetail,
        lpDataPembelian, lpDataPembelianDetail, lpHutang, lpPiutang, lpLabaRugi, lpKonsolidasiAkhir,
        lpAkumulasiPembelian, lpAkumulasiPenjualan, lpCashOnHand, lpDetailPekerjaan, lpJumlah
    };

    explicit TfrmLaporanMarginKotor(QWidget *parent = nullptr);

    // Date option: "Abaikan Tanggal" / "Gunakan Tanggal".
    QGroupBox *rgAbaikanTanggal;
    QRadioButton *rbAbaikanTanggal, *rbGunakanTanggal;
    QCheckBox *chkNilaiNol;
    QGroupBox *pnlGudang;
    QCheckBox *chkGudang;
    QLineEdit *edtGudang;
    QPushButton *btnSortirPerGudang;
    TPanelSaringan supplier, pelanggan, karyawan;
    QGroupBox *rgSupplier, *rgPelanggan;
    QRadioButton *rbSupplierTanpa, *rbSupplierGrup, *rbPelangganTanpa, *rbPelangganGrup;
    QGroupBox *pnlJenis;
    QCheckBox *chkOptAllJenisTransaksi;
    QComboBox *cbxJenisTransaksi;
    std::array<QAction *, lpJumlah> mniLaporan{};

    int Laporan() const { return m_laporan; }
    void PilihLaporan(int laporan);
    // The options as the statements take them.
    TFilterTransaksi Filter() const;
    // The layout file ("X.fr3") of the chosen report for the user's rights;
    // empty when the user may not print it.
    QString NamaLayout() const;
    static QString Alias(int laporan);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare();
    void aturTanggal();

    QWidget *m_pilihan;
    int m_laporan = lpMarginKotor;
    bool m_pertama = true;
};

// Opens (or brings up) the transaction reports: the right of one of the
// menus 34, 24, 25, 22 or 23 needed.
void ShowLaporanMarginKotor();
