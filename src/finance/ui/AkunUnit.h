#pragma once

#include "DataForm.h"

#include <QString>

// An account of the accounting database's chart; `kode` empty when nothing
// was chosen.
struct TDataAkun
{
    QString kode;
    QString namaakun;
    QString kategori;
    QString jeniscoa;
};

// The leaf accounts of the chart (no other account's parent) with their
// currency, read on the accounting connection.
class TfrmAkunUnit : public TfrmData
{
    Q_OBJECT

public:
    explicit TfrmAkunUnit(QWidget *parent = nullptr);
};

// The account picker: the keyword in the search box, modal over the main
// window. Without an accounting connection it warns and chooses nothing.
TDataAkun CariAkun(const QString &keyword);
