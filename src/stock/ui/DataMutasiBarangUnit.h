#pragma once

#include "DataPostingOptForm.h"

// The transfers of a date range with the lines of the current one: new,
// change and delete of unposted transfers, the posting toggle, the receipt
// reprint and the list report.
class TfrmDataMutasiBarang : public TfrmDataPostingOpt
{
    Q_OBJECT

public:
    explicit TfrmDataMutasiBarang(QWidget *parent = nullptr);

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

// Opens (or brings up) the transfer list: right of menu 17 needed.
void ShowDataMutasiBarang();
