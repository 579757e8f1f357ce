#pragma once

#include <QString>
#include <QVariant>

// A position as its picker returns it; the key is Null when nothing was chosen.
struct TDataJabatan
{
    QVariant id;
    QString nama;
};

void ShowDataJabatan();
TDataJabatan CariJabatan(const QString &keyword);
