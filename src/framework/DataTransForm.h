#pragma once

#include "DataForm.h"
#include "DateRange.h"

// Document list with the date-range option panel (DateRange.h) and no edit
// pane; its popup menu offers _Lihat.
class TfrmDataTrans : public TfrmData, public TDateRangeParts
{
    Q_OBJECT

public:
    explicit TfrmDataTrans(QWidget *parent = nullptr);

    void UpdateActions() override;
};
