#pragma once

#include "ArDecimal.h"

#include "ArSqlText.h"

#include <QString>
#include <QVariant>

// A customer: `idharga` is the price level (1 to 16) sales use for them,
// `maxpiutang` the credit limit (0: none), `member` 1 for a member. The key
// is Null when nothing was chosen or found.
struct TDataPelanggan
{
    QVariant idpelanggan;
    QVariant idharga;
    QVariant member;
    QString noktp;
    QString nama;
    QString jeniskelamin;
    QString alamat;
    QString telp;
    QString pekerjaan;
    TDecimal maxpiutang;
    TDecimal diskon_persen;
    int totalpoin = 0;
};

void ShowDataPelanggan();
// `extraSQL` follows the list's query on a line of its own, such as
// " WHERE hitungpoin=1 " for the customers that earn points.
TDataPelanggan CariPelanggan(const QString &keyword, const TSqlText &extraSQL = {});
TDataPelanggan GetPelangganById(const QVariant &id);
