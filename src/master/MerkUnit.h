#pragma once

#include <QString>
#include <QVariant>

// An item brand; the key is Null when nothing was chosen.
struct TDataMerk
{
    QVariant idmerk;
    QString merk;
};

void ShowDataMerk();
TDataMerk CariMerk(const QString &keyword);
