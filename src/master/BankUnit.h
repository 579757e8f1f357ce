#pragma once

#include "MasterForm.h"

#include <QString>
#include <QVariant>

// A bank where the shop keeps money; the key is Null when nothing was chosen.
struct TDataBank
{
    QVariant idbank;
    QString namabank;
    QString alamat;
    QString telp;
    QString keterangan;
};

// The list of banks, with the rights of menu 13. Their accounts are set in
// the journal settings.
class TfrmDataBank : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataBank(QWidget *parent = nullptr);
};

void ShowDataBank();
// The bank picker; "NewData" opens it on a new row when the user may add.
TDataBank CariBank(const QString &keyword);
