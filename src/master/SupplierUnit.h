#pragma once

#include "ArDecimal.h"

#include <QString>
#include <QVariant>

// A supplier; `maxhutang` is its payable limit (0: none). The key is Null
// when nothing was chosen.
struct TDataSupplier
{
    QVariant idsupplier;
    QString nama;
    QString penanggungjawab;
    QString alamat;
    QString telp;
    QString fax;
    TDecimal maxhutang;
};

void ShowDataSupplier();
TDataSupplier CariSupplier(const QString &keyword);
