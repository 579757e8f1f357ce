#pragma once

#include "LapForm.h"
#include "PanelSaringan.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;

// "Laporan Kasir": shift closes, items sold at the cash register and
// cash-register sales over a date range, for one cashier or all.
class TfrmLaporanKasir : public TfrmLap
{
    Q_OBJECT

public:
    enum NLaporan { lpNone = -1, lpShift = 0, lpPenjualan = 1, lpTransaksi = 2 };

    explicit TfrmLaporanKasir(QWidget *parent = nullptr);

    TPanelSaringan karyawan;
    QGroupBox *pnlOptJenis;
    QCheckBox *chkSemuaJenis;
    QComboBox *cbbJenis;
    QAction *mniShift, *mniPenjualan, *mniTransaksi;

    int Laporan() const { return m_laporan; }
    void PilihLaporan(NLaporan laporan);
    QString NamaLayout() const;

private:
    void prepare();

    int m_laporan = lpNone;
};

// Opens (or brings up) the cashier reports: right of menu 41 needed. As a
// window that stays on top (the cash register's Ctrl+L) instead of a child
// of the main window when `diAtas`.
void ShowLaporanKasir(bool diAtas = false);
