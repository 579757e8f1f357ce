#pragma once

#include "DataDtlOptForm.h"

// "Data Penukaran Poin": the redemptions of a date range. Those made here
// (no sale) are added, changed and deleted here; those of a sale go with
// the sale.
class TfrmDataPenukaranPoin : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataPenukaranPoin(QWidget *parent = nullptr);

    void FilterExecute();
    void TambahExecute();
    void UbahExecute();
    void HapusExecute();

private:
    QString nomor() const;
    QString nonota() const;
};

// Opens (or brings up) the list: the access right of menu 39 needed.
void ShowDataPenukaranPoin();
