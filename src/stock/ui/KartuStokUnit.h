#pragma once

#include "DataDtlOptForm.h"
#include "KartuStok.h"

class TSortirBarangPanel;

// The stock card: the card's rows of a date range with each item's opening
// balance per warehouse, filtered through the sort panel.
class TfrmKartuStok : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmKartuStok(QWidget *parent = nullptr);

    TSortirBarangPanel *Sortir; // "Per Jenis Transaksi": the movement kind
    TArDataset *qryKartuStok; // one row per item and warehouse, for the layout

    // The filter of the range with the sort panel's values (`saring`: their
    // route).
    TFilterKartuStok filter(bool saring) const;
    // The unfiltered and the filtered reload.
    void FilterExecute();
    void btnFilterLapClick();
    // Takes an item code into the item filter (the picker's result or a
    // typed code); empty clears it.
    void SetBarang(const QString &kode);

private:
    void reload(bool saring);
    void prepareReport();
    void applyLabels();
};

// Opens (or brings up) the stock card: right of menu 19 needed.
void ShowKartuStok();
