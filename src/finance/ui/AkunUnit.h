#pragma once

#include "DataForm.h"

#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;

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

    // A new account (the picker's "NewData", or Insert with the add right of
    // menu 37): code and name typed under the list, saved into the chart and
    // made the current row. The chart's other accounts stay read-only.
    QGroupBox *pnlBaru;
    QLineEdit *edtKodeAkun;
    QLineEdit *edtNamaAkun;
    QPushButton *btnSimpanAkun;
    QPushButton *btnBatalAkun;
    void TambahAkun();
    void SimpanAkun();
};

// The account picker: the keyword in the search box, modal over the main
// window; "NewData" starts a new account when the user may add. Without an
// accounting connection it warns and chooses nothing.
TDataAkun CariAkun(const QString &keyword);
