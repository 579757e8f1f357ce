/*
 * Connects the item-size list form to the shared master-list helpers. CariUkuran hands fill and
 * the keyword to PickRecord, and fill copies the chosen row's idukuran and ukuran into a
 * TDataUkuran. Unlike the type unit, no function here opens the list by itself.
 */
#include "UkuranUnit.h"

#include "MasterForms.h"

namespace {

void fill(TDataUkuran &data, const TArDataset &row)
{
    data.idukuran = row.asInteger(u"idukuran");
    data.ukuran = row.asString(u"ukuran");
}

} // namespace

TfrmDataUkuran::TfrmDataUkuran(QWidget *parent)
    : TfrmDataMaster(NameListDef({QStringLiteral("Data Ukuran"), 15, QStringLiteral("_Barang"), QStringLiteral("ukuran"),
                                  QStringLiteral("Ukuran"), QStringLiteral("edtukuran"), QStringLiteral("Ukuran"), true,
                                  true}),
                     parent)
{
}

TDataUkuran CariUkuran(const QString &keyword)
{
    return PickRecord<TfrmDataUkuran>(fill, keyword);
}
