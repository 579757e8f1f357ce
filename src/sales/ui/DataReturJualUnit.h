#pragma once

#include "DataDtlOptForm.h"

class QPushButton;

// "Data Retur Jual": the sales returns of a date range with the lines of the
// current one; new, change and delete of unposted returns, the posting
// toggle, the receipt and the list report.
class TfrmDataReturJual : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataReturJual(QWidget *parent = nullptr);

    TArDBGrid *dbgDtl;
    TArDataset *qryDtl;
    TArDataset *qryLaporan; // one row per line of the range, for the layout
    TArAction *_Posting;
    QPushButton *btnOptPosting;

    void FilterExecute();
    void HapusExecute();
    void PostingExecute();
    void UpdateActions() override;

private:
    QString nomor() const;
    bool posted() const;
    void muatDetail();
    void prepareReport();
};

// Opens (or brings up) the return list: right of menu 26 needed.
void ShowDataReturJual();
