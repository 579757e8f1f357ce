#pragma once

#include "DataDtlOptForm.h"

class QPushButton;

// The transfers of a date range with the lines of the current one: new,
// change and delete of unposted transfers, the posting toggle, the receipt
// reprint and the list report.
class TfrmDataMutasiBarang : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataMutasiBarang(QWidget *parent = nullptr);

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

// Opens (or brings up) the transfer list: right of menu 17 needed.
void ShowDataMutasiBarang();
