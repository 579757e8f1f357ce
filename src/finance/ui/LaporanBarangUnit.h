#pragma once

#include "LapForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Cetak Barcode Barang": labels of the goods items, optionally from one
// name to another.
class TfrmCetakBarcode : public TfrmLap
{
    Q_OBJECT

public:
    explicit TfrmCetakBarcode(QWidget *parent = nullptr);

    QCheckBox *chkDari, *chkSampai;
    QLineEdit *edtDari, *edtSampai;
    QPushButton *btnDari, *btnSampai;
    QAction *mniLabel;

protected:
    void showEvent(QShowEvent *event) override;
};

// "Daftar Barang": the price list at one price level.
class TfrmLapDaftarBarang : public TfrmLap
{
    Q_OBJECT

public:
    explicit TfrmLapDaftarBarang(QWidget *parent = nullptr);

    TDateEdit *dtpTanggal;
    QPushButton *btnHariSebelum, *btnHariIni, *btnHariSetelah;
    QCheckBox *chkAbaikanTanggal;
    QComboBox *cbxKelompokHarga;   // "Harga ke - N", the level as item data
    QAction *mniDaftar;

protected:
    void showEvent(QShowEvent *event) override;
};

// "Laboratorium - Laporan": the sales forecast.
class TfrmLapForecast : public TfrmLap
{
    Q_OBJECT

public:
    explicit TfrmLapForecast(QWidget *parent = nullptr);

    QAction *mniForecast;

protected:
    void showEvent(QShowEvent *event) override;
};

// Rights of menus 35, 40 and 38 needed.
void ShowCetakBarcode();
void ShowLapDaftarBarang();
void ShowLapForecast();
