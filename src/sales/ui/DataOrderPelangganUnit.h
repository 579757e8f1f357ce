#pragma once

#include "DataOrderUnit.h"

// The customer orders; rights of menu 45.
class TfrmDataOrderPelanggan : public TfrmDataOrder
{
    Q_OBJECT

public:
    explicit TfrmDataOrderPelanggan(QWidget *parent = nullptr);
};

// Opens (or brings up) the order list: access on menu 45 needed.
void ShowDataOrderPelanggan();
