#pragma once

#include "DataForm.h"
#include "PoinReward.h"

// "Cari Item Poin": the reward catalogue as a picker.
class TfrmCariItemPoin : public TfrmData
{
    Q_OBJECT

public:
    explicit TfrmCariItemPoin(const TSqlText &extra, QWidget *parent = nullptr);
};

// Picks a reward of the catalogue (`extra` appended to its statement): the
// chosen one with its item's cost and level-1 price, else an id of Null.
TDataItemPoin CariItemPoin(const QString &keyword, const TSqlText &extra);
