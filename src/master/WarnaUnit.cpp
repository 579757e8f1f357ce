/*
 * Connects the item-colour list form to the shared master-list helpers. CariWarna hands fill and
 * the keyword to PickRecord, and fill copies the chosen row's idwarna and warna into a TDataWarna.
 * No function here opens the list by itself.
 */
#include "WarnaUnit.h"

#include "MasterForms.h"

namespace {

void fill(TDataWarna &data, const TArDataset &row)
{
    data.idwarna = row.asInteger(u"idwarna");
    data.warna = row.asString(u"warna");
}

} // namespace

TfrmDataWarna::TfrmDataWarna(QWidget *parent)
    : TfrmDataMaster(NameListDef({QStringLiteral("Data Warna"), 15, QStringLiteral("_Barang"), QStringLiteral("warna"),
                                  QStringLiteral("Warna"), QStringLiteral("edtwarna"), QStringLiteral("warna"), true,
                                  true}),
                     parent)
{
}

TDataWarna CariWarna(const QString &keyword)
{
    return PickRecord<TfrmDataWarna>(fill, keyword);
}
