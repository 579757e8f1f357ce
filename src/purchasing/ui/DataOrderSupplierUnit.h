#pragma once

#include "DataDtlOptForm.h"

class QPushButton;
class TArAction;
class TArDBGrid;

// The supplier orders of a date range with the lines of the current one:
// new ("&Order"), change and delete of unposted orders, the posting toggle,
// the receipt and the goods-status window ("Status Barang"). Rights of
// menu 44.
class TfrmDataOrderSupplier : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataOrderSupplier(QWidget *parent = nullptr);

    TArDataset *qryDtl;
    TArDBGrid *dbgDetail;
    TArDataset *qryLaporan;    // the list report's rows: one per line
    TArAction *_Posting;
    TArAction *_StatusBarang;
    QPushButton *btnPosting;
    QPushButton *btnStatusBarang;

    void FilterExecute();
    void PostingExecute();
    void HapusExecute();
    void UpdateActions() override;

private:
    void bukaEntry(const QVariant &key);
    void muatDetail();
    void applyLabels();
    void prepareReport();

    QString m_detailOf;
};

// Opens (or brings up) the order list: access on menu 44 needed.
void ShowDataOrderSupplier();
