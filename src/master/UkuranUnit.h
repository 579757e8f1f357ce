#pragma once

#include <QString>
#include <QVariant>

// An item size; the key is Null when nothing was chosen. Sizes are kept
// from the item entry only, under the rights of the items.
struct TDataUkuran
{
    QVariant idukuran;
    QString ukuran;
};

TDataUkuran CariUkuran(const QString &keyword);
