/*
 * Defines the bank master window. bankDef describes the bank table, its grid columns, editor
 * fields and required fields, and TfrmDataBank hands that description to TfrmDataMaster.
 * ShowDataBank opens the list under menu 13, and CariBank returns the picked row as copied by
 * fill.
 */
#include "BankUnit.h"

#include "ArDataset.h"

namespace {

// A fresh description is built for each window. Menu 13 here is the same number ShowDataBank
// passes, so a change must be made in both places.
TMasterDef bankDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Bank");
    d.menu = 13;
    d.action = QStringLiteral("_Bank");
    d.table = QStringLiteral("bank");
    d.key = QStringLiteral("idbank");
    d.sql = QStringLiteral("select * from bank order by namabank");
    d.report = QStringLiteral("DataBank.fr3");
    d.alias = QStringLiteral("Bank");
    d.columns = {{QStringLiteral("Id Bank"), QStringLiteral("idbank")},
                 {QStringLiteral("Nama Bank"), QStringLiteral("namabank")},
                 {QStringLiteral("Alamat"), QStringLiteral("alamat")},
                 {QStringLiteral("Telp"), QStringLiteral("telp")},
                 {QStringLiteral("Keterangan"), QStringLiteral("keterangan")}};
    // Each entry links an editor name to a column and a label. norekening is edited here but is
    // not a grid column, and fill does not copy it.
    d.controls = {{QStringLiteral("edtnamabank"), QStringLiteral("namabank"), QStringLiteral("Nama Bank")},
                  {QStringLiteral("edtalamat"), QStringLiteral("alamat"), QStringLiteral("Alamat"), dkMemo},
                  {QStringLiteral("edttelp"), QStringLiteral("telp"), QStringLiteral("Telp")},
                  {QStringLiteral("edtnorekening"), QStringLiteral("norekening"), QStringLiteral("No Rekening")},
                  {QStringLiteral("edtketerangan"), QStringLiteral("keterangan"), QStringLiteral("Keterangan"), dkMemo}};
    // These editors must hold a value, each named with the label shown for it. The label for
    // edttelp differs from the one in controls.
    d.required = {{QStringLiteral("edtnamabank"), QStringLiteral("Nama Bank")},
                  {QStringLiteral("edtalamat"), QStringLiteral("Alamat")},
                  {QStringLiteral("edttelp"), QStringLiteral("Telp Bank")}};
    d.checksFirst = true;
    d.focus = QStringLiteral("edtnamabank");
    d.usedAs = QStringLiteral("idbank");
    d.minimumSize = QSize(700, 450);
    return d;
}

// Copies the chosen row into TDataBank. idbank is read as an integer into the QVariant key.
void fill(TDataBank &data, const TArDataset &row)
{
    data.idbank = row.asInteger(u"idbank");
    data.namabank = row.asString(u"namabank");
    data.alamat = row.asString(u"alamat");
    data.telp = row.asString(u"telp");
    data.keterangan = row.asString(u"keterangan");
}

} // namespace

TfrmDataBank::TfrmDataBank(QWidget *parent)
    : TfrmDataMaster(bankDef(), parent)
{
}

void ShowDataBank()
{
    ShowMasterList<TfrmDataBank>(13);
}

TDataBank CariBank(const QString &keyword)
{
    return PickRecord<TfrmDataBank>(fill, keyword);
}
