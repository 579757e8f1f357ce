#pragma once

#include "DataDtlForm.h"
#include "DateRange.h"

// Document list with an edit pane and the date-range option panel
// (DateRange.h): the period steps, the list buttons and the receipt reprint.
// The list report's variables carry the range.
class TfrmDataDtlOpt : public TfrmDataDtl, public TDateRangeParts
{
    Q_OBJECT

public:
    explicit TfrmDataDtlOpt(QWidget *parent = nullptr);

    void UpdateActions() override;

protected:
    // The current row's lines under the list: `grid` (named "dbgDtl") shows
    // `lines` with its footer below, at most 200 high; `reload` runs when
    // the current row changes and when the list is read again.
    void SetLinesGrid(TArDBGrid *grid, TArDataset *lines, const std::function<void()> &reload);
};
