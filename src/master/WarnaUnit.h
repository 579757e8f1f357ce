#pragma once

#include <QString>
#include <QVariant>

// An item colour; the key is Null when nothing was chosen. Colours are kept
// from the item entry only, under the rights of the items.
struct TDataWarna
{
    QVariant idwarna;
    QString warna;
};

TDataWarna CariWarna(const QString &keyword);
