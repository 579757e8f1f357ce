#pragma once

#include <QString>
#include <QVariant>

// An item type; the key is Null when nothing was chosen.
struct TDataTipe
{
    QVariant idTipe;
    QString Tipe;
};

void ShowDataTipe();
TDataTipe CariTipe(const QString &keyword);
