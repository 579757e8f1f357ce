#pragma once

#include "DataDtlOptForm.h"
#include "PenyesuaianStok.h"

class QComboBox;
class QPushButton;
class TSortirBarangPanel;

// The stock adjustments of a date range (every type but consignment) with
// their lines, the posting toggle, the bulk toggles, the delete, the removal
// of headers without lines, receipts and the list report; the sort panel
// narrows the list by place, category, brand, item type, adjustment type and
// item. Built for consignment stock-in (TfrmDataBarangKonsinyasi) it lists
// type 8 only, opens the consignment entry and has no bulk buttons.
class TfrmDataPenyesuaianStok : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataPenyesuaianStok(QWidget *parent = nullptr) : TfrmDataPenyesuaianStok(parent, false) {}

    TArAction *_Posting = nullptr;
    TArAction *_LayoutMilih = nullptr;
    QPushButton *btnPosting;
    QComboBox *cbxLayout;
    QPushButton *btnLayout;
    QPushButton *btnHapusTotal0;    // none for consignment
    QPushButton *btnUnpostingSemua; // none for consignment
    QPushButton *btnPostingAll;     // none for consignment
    TArDBGrid *dbgDtl;
    TArDataset *qryDtl;
    TArDataset *qryLaporan;

    TSortirBarangPanel *Sortir; // "Per Tipe Penyesuaian": the adjustment type

    bool Konsinyasi() const { return m_konsinyasi; }
    // The range alone (`_Filter`), and with the sort panel's filters.
    void FilterExecute();
    void btnFilterLapClick();
    TFilterPenyesuaian filter(bool saring) const;
    void PostingExecute();
    // "&Posting Semua" (true) and "&Unposting Semua" (false).
    void PostingSemua(bool posting);
    void HapusExecute();
    void HapusTotal0();
    // Takes an item code into the item filter; empty clears it.
    void SetBarang(const QString &kode);

    void UpdateActions() override;

protected:
    TfrmDataPenyesuaianStok(QWidget *parent, bool konsinyasi);

private:
    void reload(bool saring);
    void rowChanged();
    void prepareReport();
    void applyLabels();
    void openEntry(const QVariant &key);
    QString nomor() const;
    bool posted() const;

    const bool m_konsinyasi;
    bool m_saring = false;
    QString m_dtlNomor;
};

// Consignment stock-in documents (type 8).
class TfrmDataBarangKonsinyasi : public TfrmDataPenyesuaianStok
{
    Q_OBJECT

public:
    explicit TfrmDataBarangKonsinyasi(QWidget *parent = nullptr) : TfrmDataPenyesuaianStok(parent, true) {}
};

// Open (or bring up) the lists: the access right of menu 16 needed.
void ShowDataPenyesuaianStok();
void ShowDataBarangKonsinyasi();
