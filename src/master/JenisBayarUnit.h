#pragma once

#include "MasterForm.h"

#include <QString>
#include <QVariant>

// A kind of non-cash payment (a card); the key is Null when nothing was chosen.
struct TDataJenisBayar
{
    QVariant idjenisbayar;
    QString jenisbayar;
};

// The list of payment kinds, with the rights of menu 13.
class TfrmJenisBayar : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmJenisBayar(QWidget *parent = nullptr);
};

// The picker; "NewData" opens it on a new row when the user may add.
TDataJenisBayar CariJenisBayar(const QString &keyword);
