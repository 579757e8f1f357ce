#pragma once

#include "DataPostingOptForm.h"

// "Data Retur Jual": the sales returns of a date range with the lines of the
// current one; new, change and delete of unposted returns, the posting
// toggle, the receipt and the list report.
class TfrmDataReturJual : public TfrmDataPostingOpt
{
    Q_OBJECT

public:
    explicit TfrmDataReturJual(QWidget *parent = nullptr);

    TArDBGrid *dbgDtl;
    TArDataset *qryDtl;
    TArDataset *qryLaporan; // one row per line of the range, for the layout

protected:
    QString DaftarSQL() const override;
    void HapusDokumen(const QString &nomor) override;
    void UbahPosting(const QString &nomor, bool posting) override;

private:
    void muatDetail();
    void prepareReport();
};

// Opens (or brings up) the return list: right of menu 26 needed.
void ShowDataReturJual();
