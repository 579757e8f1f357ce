#pragma once

#include <QString>
#include <QVariant>

// A payment term (1 is cash) and its length; the key is Null when nothing
// was chosen or found.
struct TDataTermin
{
    QVariant idtermin;
    QVariant hari;
    QVariant bulan;
    QVariant tahun;
    QString termin;
};

void ShowDataTermin();
TDataTermin CariTermin(const QString &keyword);
TDataTermin GetTerminById(const QString &id);
