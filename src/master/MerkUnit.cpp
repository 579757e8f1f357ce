/*
 * Brand master list built by NameListDef over the merk table and gated by menu 11, with a picker
 * that returns the chosen brand as a TDataMerk.
 */
#include "MerkUnit.h"

#include "MasterForms.h"

namespace {

void fill(TDataMerk &data, const TArDataset &row)
{
    data.idmerk = row.asInteger(u"idmerk");
    data.merk = row.asString(u"merk");
}

} // namespace

TfrmDataMerk::TfrmDataMerk(QWidget *parent)
    : TfrmDataMaster(NameListDef({QStringLiteral("Data Merk"), 11, QStringLiteral("_Merk"), QStringLiteral("merk"),
                                  QStringLiteral("Merk"), QStringLiteral("edtMerk"), QStringLiteral("Merk"), false}),
                     parent)
{
}

void ShowDataMerk()
{
    ShowMasterList<TfrmDataMerk>(11);
}

TDataMerk CariMerk(const QString &keyword)
{
    return PickRecord<TfrmDataMerk>(fill, keyword);
}
