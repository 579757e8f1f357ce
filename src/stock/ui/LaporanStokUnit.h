#pragma once

#include "LapForm.h"
#include "PanelSaringan.h"

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

// The stock reports: "Laporan Stok Akhir" (stock on hand per item and
// warehouse) and "Laporan History Barang" (each item's stock on a chosen
// day, per layer when the cost method is FIFO). Read-only.
class TfrmLaporanStok : public TfrmLap
{
    Q_OBJECT

public:
    enum NLaporan { lpHistory = 0, lpStokAkhir = 1 };

    explicit TfrmLaporanStok(QWidget *parent = nullptr);

    QFrame *pnlOptHari;
    TDateEdit *dtpHari;
    QPushButton *btnHariSebelum, *btnHariIni, *btnHariSetelah;
    TPanelSaringan gudang, merk, kategori;
    QFrame *pnlOptDetail;
    QCheckBox *chkNilaiNol;
    QDoubleSpinBox *seMinStok;
    QAction *mniStokAkhir, *mniStokPertanggal;

    int Laporan() const { return m_laporan; }
    void PilihLaporan(NLaporan laporan);
    // The layout file name the chosen report prints ("X.fr3").
    QString NamaLayout() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare();

    QWidget *m_pilihan;   // the panels below the report choice
    int m_laporan = lpStokAkhir;
    bool m_pertama = true;
};

// Opens (or brings up) the stock reports: right of menu 33 needed.
void ShowLaporanStok();
