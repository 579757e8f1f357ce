/*
 * Describes the position list (table jabatan, rights of menu 4) as a TMasterDef for the shared
 * master form, with a report. It offers the list window and a picker that copies the chosen row
 * into TDataJabatan.
 */
#include "JabatanUnit.h"

#include "MasterForms.h"

namespace {

TMasterDef jabatanDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Jabatan");
    d.menu = 4;
    d.action = QStringLiteral("_Jabatan");
    d.table = QStringLiteral("jabatan");
    d.key = QStringLiteral("id");
    d.sql = QStringLiteral("select * from jabatan");
    d.report = QStringLiteral("DataJabatan.fr3");
    d.alias = QStringLiteral("Jabatan");
    d.columns = {{QStringLiteral("Nama Jabatan"), QStringLiteral("nama")}};
    d.controls = {{QStringLiteral("edtNama"), QStringLiteral("nama"), QStringLiteral("Nama Jabatan")}};
    d.required = {{QStringLiteral("edtNama"), QStringLiteral("Nama Jabatan")}};
    d.focus = QStringLiteral("edtNama");
    // Delete is refused while any column of another table whose name begins with idjabatan holds
    // this row's id.
    d.usedAs = QStringLiteral("idjabatan");
    return d;
}

void fill(TDataJabatan &data, const TArDataset &row)
{
    // The key is copied as its raw value, not converted to an integer.
    data.id = row.value(u"id");
    data.nama = row.asString(u"nama");
}

} // namespace

TfrmDataJabatan::TfrmDataJabatan(QWidget *parent)
    : TfrmDataMaster(jabatanDef(), parent)
{
}

void ShowDataJabatan()
{
    ShowMasterList<TfrmDataJabatan>(4);
}

TDataJabatan CariJabatan(const QString &keyword)
{
    return PickRecord<TfrmDataJabatan>(fill, keyword);
}
