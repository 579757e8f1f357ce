/*
 * Shows the reward catalogue as a list picker on the retail connection and turns the picked row
 * into a full reward record. The form hides every editing, print and import action, takes its
 * statement from SqlItemPoin with the caller's extra text, and relabels and formats its columns
 * after each dataset reset. CariItemPoin runs the form as a picker under menu 39 and reads the
 * chosen row again by its id through BacaItemPoin.
 */
#include "CariItemPoinUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDBGrid.h"
#include "ArDB.h"
#include "ArFormServices.h"

TfrmCariItemPoin::TfrmCariItemPoin(const TSqlText &extra, QWidget *parent)
    : TfrmData(parent)
{
    setObjectName(QStringLiteral("frmCariItemPoin"));
    setWindowTitle(QStringLiteral("Cari Item Poin"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DataPenukaranPoin")));
    // The catalogue is edited in its own window.
    for (TArAction *a : {_Insert, _Edit, _Delete, _Cetak, _import})
        a->setVisible(false);
    qryDaftar->setConnection(RetailConnection());
    SetBaseSQL(SqlItemPoin(extra).text());
    dbgDaftar->setColumns({QStringLiteral("jumlahpoin"), QStringLiteral("jenisreward"),
                           QStringLiteral("nilaipenukaran"), QStringLiteral("diskonnominal"), QStringLiteral("kode"),
                           QStringLiteral("namabarang")});
    // This runs after every reset of the list, so the captions and number formats are applied
    // again to the fields of each reopened statement.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDaftar, {{"jumlahpoin", "Jumlah Poin"}, {"jenisreward", "Jenis Reward"},
                                   {"nilaipenukaran", "Nilai Penukaran"}, {"diskonnominal", "Diskon (Rp)"},
                                   {"kode", "Kode Barang"}, {"namabarang", "Nama Barang"}});
        SetFieldDisplayFormats(qryDaftar, {{"nilaipenukaran", ",0"}, {"diskonnominal", ",0"}});
    });
    SetHakAkses(39);
    resize(720, 420);
}

TDataItemPoin CariItemPoin(const QString &keyword, const TSqlText &extra)
{
    TfrmCariItemPoin form(extra);
    // A cancelled or failed pick returns a default TDataItemPoin, whose id the header gives as
    // Null.
    if (!RunListPickerForm(&form, 39, keyword, {}))
        return {};
    // Only the chosen row's id is taken from the grid; the returned record is read again from the
    // retail connection.
    return BacaItemPoin(form.qryDaftar->value(QStringLiteral("id")), RetailConnection());
}
