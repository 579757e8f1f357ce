#pragma once

#include <QString>
#include <QVariant>

// A storage place (shelf, store room, warehouse) as pickers return it; the
// key is Null when nothing was chosen or found.
struct TDataGudang
{
    QVariant idgudang;
    QString asalgudang;
};

void ShowDataGudang();
// The storage-place picker: a keyword for the search, or "NewData" to open
// on a new row when the user may add.
TDataGudang CariGudang(const QString &keyword);
// The warehouse the cash register sells from: IdTempatTransaksi, or 1 when
// this workstation has none.
QString TempatTransaksiAktif();
TDataGudang GetGudangById(const QVariant &id);
