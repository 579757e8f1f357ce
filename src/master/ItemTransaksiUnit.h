#pragma once

#include "MasterForm.h"

#include <QString>
#include <QVariant>

class QComboBox;

// A cash item (what money of the cash book was for); the key is Null when
// nothing was chosen.
struct TDataItemTransaksi
{
    QVariant iditemtransaksi;
    QString nama;
};

// The cash items of one kind (Masuk or Keluar, chosen above the list), with
// the rights of menu 43. Their accounts are set in the journal settings.
class TfrmItemTransaksi : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmItemTransaksi(QWidget *parent = nullptr);

    QComboBox *cbJenisTransaksi;

protected:
    void afterPost() override;

private:
    void applyJenis();
};

// The cash-item picker; the extra SQL follows the list's query (which ends in
// WHERE TRUE). "NewData" opens it on a new row when the user may add. With a
// kind (Masuk or Keluar) the list opens on it, else on Masuk.
TDataItemTransaksi CariItemTransaksi(const QString &keyword, const TSqlText &extraSQL = {},
                                     const QString &jenis = {});
