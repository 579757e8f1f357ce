#pragma once

#include <QString>
#include <QVariant>

// A unit of measure; the key is Null when nothing was chosen or found.
struct TDataSatuan
{
    QVariant idsatuan;
    QString kode;
    QString satuan;
};

void ShowDataSatuan();
TDataSatuan CariSatuan(const QString &keyword);
TDataSatuan GetSatuanById(const QVariant &id);
