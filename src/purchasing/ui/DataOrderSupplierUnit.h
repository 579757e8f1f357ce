#pragma once

#include "DataOrderUnit.h"

// The supplier orders; rights of menu 44.
class TfrmDataOrderSupplier : public TfrmDataOrder
{
    Q_OBJECT

public:
    explicit TfrmDataOrderSupplier(QWidget *parent = nullptr);
};

// Opens (or brings up) the order list: access on menu 44 needed.
void ShowDataOrderSupplier();
