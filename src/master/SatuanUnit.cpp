/*
 * Unit-of-measure master list: the definition of its table, grid, edit pane and checks, plus a
 * picker and a reader by id that both map a row into TDataSatuan through the same fill routine.
 * Menu 10 gates the list, and the show routine checks the same menu.
 */
#include "SatuanUnit.h"

#include "MasterForms.h"

namespace {

TMasterDef satuanDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Satuan");
    d.menu = 10;
    d.action = QStringLiteral("_Satuan");
    d.table = QStringLiteral("satuan");
    d.key = QStringLiteral("idsatuan");
    d.sql = QStringLiteral("select * from satuan");
    d.report = QStringLiteral("DataSatuan.fr3");
    d.alias = QStringLiteral("Satuan");
    d.columns = {{QStringLiteral("ID"), QStringLiteral("idsatuan")},
                 {QStringLiteral("Kode"), QStringLiteral("kode")},
                 {QStringLiteral("Satuan"), QStringLiteral("satuan")}};
    d.controls = {{QStringLiteral("edtkode"), QStringLiteral("kode"), QStringLiteral("Kode")},
                  {QStringLiteral("edtsatuan"), QStringLiteral("satuan"), QStringLiteral("Satuan")}};
    // The code is checked before the name, and both before the detail list's own step.
    d.required = {{QStringLiteral("edtkode"), QStringLiteral("Kode")},
                  {QStringLiteral("edtsatuan"), QStringLiteral("Nama Satuan")}};
    d.checksFirst = true;
    d.focus = QStringLiteral("edtkode");
    // A unit still referred to by a column whose name starts with idsatuan in another table is not
    // deleted.
    d.usedAs = QStringLiteral("idsatuan");
    return d;
}

void fill(TDataSatuan &data, const TArDataset &row)
{
    data.idsatuan = row.asInteger(u"idsatuan");
    data.kode = row.asString(u"kode");
    data.satuan = row.asString(u"satuan");
}

} // namespace

TfrmDataSatuan::TfrmDataSatuan(QWidget *parent)
    : TfrmDataMaster(satuanDef(), parent)
{
}

void ShowDataSatuan()
{
    ShowMasterList<TfrmDataSatuan>(10);
}

TDataSatuan CariSatuan(const QString &keyword)
{
    return PickRecord<TfrmDataSatuan>(fill, keyword);
}

TDataSatuan GetSatuanById(const QVariant &id)
{
    // A Null id is sent as 0; when no row comes back, the returned record keeps its Null key.
    return ReadRecord(fill, "select * from satuan where idsatuan=" + SqlInt(id.toLongLong()));
}
