/*
 * Describes the item-category list (table kategori, rights of menu 14) for the shared master form,
 * with a report and a combo for the kind, Barang or Jasa. The query ends in "where true", so a
 * picker's extra SQL can add conditions that start with "and". The picker returns the chosen
 * category as TDataKategoriBarang.
 */
#include "KategoriBarangUnit.h"

#include "MasterForms.h"

namespace {

TMasterDef kategoriDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Kategori");
    d.menu = 14;
    d.action = QStringLiteral("_Kategori");
    d.table = QStringLiteral("kategori");
    d.key = QStringLiteral("idkategori");
    // The trailing newline keeps appended SQL apart from "true", because RunPicker joins BaseSQL
    // and extraSQL with nothing between them.
    d.sql = QStringLiteral("select * from kategori\nwhere true\n");
    d.report = QStringLiteral("DataKategori.fr3");
    d.alias = QStringLiteral("Kategori");
    d.columns = {{QStringLiteral("Jenis Transaksi"), QStringLiteral("tipe")},
                 {QStringLiteral("Kode"), QStringLiteral("KodeKategori")},
                 {QStringLiteral("Kategori"), QStringLiteral("kategori")}};
    d.controls = {{QStringLiteral("edtKodeKategori"), QStringLiteral("KodeKategori"), QStringLiteral("Kode Kategori")},
                  {QStringLiteral("edtkategori"), QStringLiteral("kategori"), QStringLiteral("Kategori")},
                  {QStringLiteral("edttipe"), QStringLiteral("tipe"), QStringLiteral("Jenis Transaksi"), dkCombo,
                   {QStringLiteral("Barang"), QStringLiteral("Jasa")}}};
    d.required = {{QStringLiteral("edtKodeKategori"), QStringLiteral("Kode Kategori Barang")},
                  {QStringLiteral("edtkategori"), QStringLiteral("Kategori Barang")}};
    // Code and name are checked as required before the detail form's own pre-post checks.
    d.checksFirst = true;
    d.focus = QStringLiteral("edtKodeKategori");
    d.usedAs = QStringLiteral("idkategori");
    d.minimumSize = QSize(622, 504);
    return d;
}

void fill(TDataKategoriBarang &data, const TArDataset &row)
{
    // Read as an integer, unlike the raw key the position picker keeps.
    data.idkategori = row.asInteger(u"idkategori");
    data.tipe = row.asString(u"tipe");
    data.kodekategori = row.asString(u"KodeKategori");
    data.kategori = row.asString(u"kategori");
}

} // namespace

TfrmDataKategoriBarang::TfrmDataKategoriBarang(QWidget *parent)
    : TfrmDataMaster(kategoriDef(), parent)
{
}

void ShowDataKategoriBarang()
{
    ShowMasterList<TfrmDataKategoriBarang>(14);
}

TDataKategoriBarang CariKategoriBarang(const QString &keyword, const TSqlText &extraSQL)
{
    return PickRecord<TfrmDataKategoriBarang>(fill, keyword, extraSQL);
}
