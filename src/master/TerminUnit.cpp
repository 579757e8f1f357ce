/*
 * Describes the term master list as a TMasterDef and hands it to the generic TfrmDataMaster, which
 * builds the list, the editor controls and the checks from it. The same definition backs the modal
 * list and the picker behind CariTermin. Through fill, the picker and the direct read by id both
 * return a TDataTermin built from the same five columns.
 */
#include "TerminUnit.h"

#include "ArFunctions.h"
#include "MasterForms.h"

namespace {

TMasterDef terminDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Termin");
    d.menu = 9;
    d.action = QStringLiteral("_Termin");
    d.table = QStringLiteral("termin");
    d.key = QStringLiteral("idtermin");
    d.sql = QStringLiteral("select * from termin");
    d.report = QStringLiteral("DataTermin.fr3");
    d.alias = QStringLiteral("Termin");
    for (const char *field : {"idtermin", "termin", "hari", "bulan", "tahun"})
        d.columns.append({QLatin1String(field), QLatin1String(field)});
    d.controls = {{QStringLiteral("edttermin"), QStringLiteral("termin"), QStringLiteral("Nama Termin")},
                  {QStringLiteral("edthari"), QStringLiteral("hari"), QStringLiteral("Hari")},
                  {QStringLiteral("edtbulan"), QStringLiteral("bulan"), QStringLiteral("Bulan")},
                  {QStringLiteral("edttahun"), QStringLiteral("tahun"), QStringLiteral("Tahun")}};
    // Only the term name is listed as required; day, month and year are not.
    d.required = {{QStringLiteral("edttermin"), QStringLiteral("Nama Termin")}};
    d.checksFirst = true;
    d.focus = QStringLiteral("edttermin");
    d.usedAs = QStringLiteral("idtermin");
    // The cash term of the seed, with which the cash register opens.
    d.kept = [](const QVariant &key) {
        // Only a key whose text is "1" yields the message; any other key gets an empty string.
        return TArField::text(key) == u"1"
            ? QStringLiteral("Termin ini adalah termin tunai yang dipakai kasir dan tidak dapat dihapus")
            : QString();
    };
    return d;
}

// Copies the row's five columns by name; CariTermin and GetTerminById both use it.
void fill(TDataTermin &data, const TArDataset &row)
{
    data.idtermin = row.asInteger(u"idtermin");
    data.hari = row.asInteger(u"hari");
    data.bulan = row.asInteger(u"bulan");
    data.tahun = row.asInteger(u"tahun");
    data.termin = row.asString(u"termin");
}

} // namespace

TfrmDataTermin::TfrmDataTermin(QWidget *parent)
    : TfrmDataMaster(terminDef(), parent)
{
}

void ShowDataTermin()
{
    // Menu 9 is the same number terminDef puts in d.menu.
    ShowMasterList<TfrmDataTermin>(9);
}

TDataTermin CariTermin(const QString &keyword)
{
    return PickRecord<TfrmDataTermin>(fill, keyword);
}

TDataTermin GetTerminById(const QString &id)
{
    // Quoted: the text is a caller's, and an empty one must not break the query.
    return ReadRecord(fill, "select * from termin where idtermin=" + SqlStr(id));
}
