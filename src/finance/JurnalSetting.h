#pragma once

#include <QList>
#include <QString>

class TArConnection;

// An account assignment of the journal settings: a role, a bank or a cash
// item by its key, with its name and account code.
struct TAkunSetting
{
    int id = 0;
    QString nama;
    QString kodeakun;
};

struct TJurnalSetting
{
    QList<TAkunSetting> peran; // settingakun
    QList<TAkunSetting> bank;  // bank
    QList<TAkunSetting> item;  // itemtransaksi
};

TJurnalSetting MuatJurnalSetting(TArConnection *retail = nullptr);
// Writes every row's account (an empty code as empty text) in one
// transaction; names of banks and cash items are left as they are stored.
void SimpanJurnalSetting(const TJurnalSetting &setting, TArConnection *retail = nullptr);
