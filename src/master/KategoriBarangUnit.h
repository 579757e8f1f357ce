#pragma once

#include "ArSqlText.h"

#include <QString>
#include <QVariant>

// An item category; `tipe` is "Barang" (goods) or "Jasa" (service). The key
// is Null when nothing was chosen.
struct TDataKategoriBarang
{
    QVariant idkategori;
    QString tipe;
    QString kodekategori;
    QString kategori;
};

void ShowDataKategoriBarang();
// `extraSQL` continues the list's "where true", such as " and tipe = 'Jasa'".
TDataKategoriBarang CariKategoriBarang(const QString &keyword, const TSqlText &extraSQL = {});
