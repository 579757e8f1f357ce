/*
 * Supplier master list: the definition of its table, grid, seven-control edit pane and required
 * checks, plus a picker that fills a TDataSupplier from the chosen list row. The window sets a
 * fixed width of its own for the button panel when it is made. Only the picker reads rows; this
 * unit has no reader by id.
 */
#include "SupplierUnit.h"

#include "MasterForms.h"

#include <QFrame>

namespace {

TMasterDef supplierDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Supplier");
    d.menu = 7;
    d.action = QStringLiteral("_Supplier");
    d.table = QStringLiteral("supplier");
    d.key = QStringLiteral("idsupplier");
    d.sql = QStringLiteral("select * from supplier");
    d.report = QStringLiteral("DataSupplier.fr3");
    d.alias = QStringLiteral("Supplier");
    d.columns = {{QStringLiteral("ID"), QStringLiteral("idsupplier")},
                 {QStringLiteral("Nama"), QStringLiteral("nama")},
                 {QStringLiteral("Penanggung Jawab"), QStringLiteral("penanggungjawab")},
                 {QStringLiteral("Telp"), QStringLiteral("telp")}};
    d.controls = {{QStringLiteral("edtnama"), QStringLiteral("nama"), QStringLiteral("Nama Supplier")},
                  {QStringLiteral("edtpenanggungjawab"), QStringLiteral("penanggungjawab"), QStringLiteral("Penanggung Jawab")},
                  {QStringLiteral("edtalamat"), QStringLiteral("alamat"), QStringLiteral("Alamat"), dkMemo},
                  {QStringLiteral("edttelp"), QStringLiteral("telp"), QStringLiteral("Telp")},
                  {QStringLiteral("edtmaxhutang"), QStringLiteral("maxhutang"), QStringLiteral("Max Hutang"), dkAmount},
                  {QStringLiteral("edtfax"), QStringLiteral("fax"), QStringLiteral("Fax")},
                  {QStringLiteral("edthppenanggungjawab"), QStringLiteral("hppenanggungjawab"),
                   QStringLiteral("HP Penanggung Jawab")}};
    // Five fields are required and are checked in this order, which differs from the pane's: the
    // telephone sits fourth on the pane but is reported last, after the contact person's mobile
    // number.
    d.required = {{QStringLiteral("edtnama"), QStringLiteral("Nama Supplier")},
                  {QStringLiteral("edtpenanggungjawab"), QStringLiteral("Nama Penanggung Jawab")},
                  {QStringLiteral("edtalamat"), QStringLiteral("Alamat")},
                  {QStringLiteral("edthppenanggungjawab"), QStringLiteral("HP Penanggung Jawab")},
                  {QStringLiteral("edttelp"), QStringLiteral("Telp Supplier")}};
    d.checksFirst = true;
    d.focus = QStringLiteral("edtnama");
    // A supplier still referred to by a column whose name starts with idsupplier in another table
    // is not deleted.
    d.usedAs = QStringLiteral("idsupplier");
    d.minimumSize = QSize(858, 462);
    return d;
}

void fill(TDataSupplier &data, const TArDataset &row)
{
    data.idsupplier = row.asInteger(u"idsupplier");
    data.nama = row.asString(u"nama");
    data.penanggungjawab = row.asString(u"penanggungjawab");
    data.alamat = row.asString(u"alamat");
    data.telp = row.asString(u"telp");
    data.fax = row.asString(u"fax");
    // The payable limit is read as an exact decimal, so the limit is carried over with no
    // rounding.
    data.maxhutang = row.asDecimal(u"maxhutang");
}

} // namespace

TfrmDataSupplier::TfrmDataSupplier(QWidget *parent)
    : TfrmDataMaster(supplierDef(), parent)
{
    // The field and the panel are given the same width of 408, so code that reads FButtonWidth
    // agrees with what is shown.
    FButtonWidth = 408;
    pnlButton->setFixedWidth(FButtonWidth);
}

void ShowDataSupplier()
{
    ShowMasterList<TfrmDataSupplier>(7);
}

TDataSupplier CariSupplier(const QString &keyword)
{
    return PickRecord<TfrmDataSupplier>(fill, keyword);
}
