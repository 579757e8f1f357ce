/*
 * Connects the item-type list form to the shared master-list helpers. ShowDataTipe opens the list.
 * CariTipe hands fill and the search keyword to PickRecord, and fill copies the chosen row's
 * idtipe and tipe into a TDataTipe.
 */
#include "TipeUnit.h"

#include "MasterForms.h"

namespace {

void fill(TDataTipe &data, const TArDataset &row)
{
    data.idTipe = row.asInteger(u"idtipe");
    data.Tipe = row.asString(u"tipe");
}

} // namespace

TfrmDataTipe::TfrmDataTipe(QWidget *parent)
    : TfrmDataMaster(NameListDef({QStringLiteral("Data Tipe"), 12, QStringLiteral("_Tipe"), QStringLiteral("tipe"),
                                  QStringLiteral("Tipe"), QStringLiteral("edtTipe"), QStringLiteral("Tipe"), true}),
                     parent)
{
}

void ShowDataTipe()
{
    ShowMasterList<TfrmDataTipe>(12);
}

TDataTipe CariTipe(const QString &keyword)
{
    return PickRecord<TfrmDataTipe>(fill, keyword);
}
