#pragma once

#include "DataDtlOptForm.h"
#include "PanelSaringan.h"

class QCheckBox;
class QComboBox;

// Item activity: what entered, left or left without stock in the range,
// per item and warehouse, from the cost layers. Read-only.
class TfrmAktifitasBarang : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmAktifitasBarang(QWidget *parent = nullptr);

    TPanelSaringan gudang, kategori, barang, merk, tipe;
    QCheckBox *chkOptAllJenisTransaksi;
    QComboBox *cbxJenisTransaksi;   // "Barang", "Jasa": the item group

    TFilterAktifitas filter() const;
    // Reloads the list for the range and the filters.
    void FilterExecute();

private:
    void applyLabels();
};

// Opens (or brings up) the item activity: right of menu 18 needed.
void ShowAktifitasBarang();
