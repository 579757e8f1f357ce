/*
 * Describes the payment-kind list (table jenisbayar, rights of menu 13, icon of the _Bank action)
 * for the shared master form, without a report. A picker returns the chosen kind as
 * TDataJenisBayar.
 */
#include "JenisBayarUnit.h"

#include "ArDataset.h"

namespace {

TMasterDef jenisBayarDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Jenis Bayar");
    d.menu = 13;
    d.action = QStringLiteral("_Bank");
    d.table = QStringLiteral("jenisbayar");
    d.key = QStringLiteral("idjenisbayar");
    d.sql = QStringLiteral("select * from jenisbayar");
    d.columns = {{QStringLiteral("Jenis Bayar"), QStringLiteral("jenisbayar")}};
    d.controls = {{QStringLiteral("edtjenisbayar"), QStringLiteral("jenisbayar"), QStringLiteral("Jenis Bayar")}};
    d.required = {{QStringLiteral("edtjenisbayar"), QStringLiteral("Jenis Bayar")}};
    // The required name is checked before the detail form's own pre-post checks, not after them.
    d.checksFirst = true;
    d.focus = QStringLiteral("edtjenisbayar");
    d.usedAs = QStringLiteral("idjenisbayar");
    d.minimumSize = QSize(623, 423);
    return d;
}

void fill(TDataJenisBayar &data, const TArDataset &row)
{
    data.idjenisbayar = row.asInteger(u"idjenisbayar");
    data.jenisbayar = row.asString(u"jenisbayar");
}

} // namespace

TfrmJenisBayar::TfrmJenisBayar(QWidget *parent)
    : TfrmDataMaster(jenisBayarDef(), parent)
{
}

TDataJenisBayar CariJenisBayar(const QString &keyword)
{
    return PickRecord<TfrmJenisBayar>(fill, keyword);
}
