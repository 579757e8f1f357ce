/*
 * Sets up the cash-item list on the shared master form and keeps it to one kind, Masuk or Keluar,
 * chosen in a combo placed first in the search row. The combo drives applyJenis, which passes
 * SetFilter both an SQL condition and a matching record test. New rows take the combo's kind, and
 * afterPost switches or reapplies the filter and locates the saved row. CariItemTransaksi sets the
 * kind before running the picker and copies the chosen row out.
 */
#include "ItemTransaksiUnit.h"

#include "ArDataset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The two kinds in combo order. Index 0, Masuk, is what the list shows first. The detail combo
// uses the same texts for display and for stored values.
const QStringList kJenis{QStringLiteral("Masuk"), QStringLiteral("Keluar")};

TMasterDef itemDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Item Transaksi");
    d.menu = 43;
    d.action = QStringLiteral("_ArusKas");
    d.table = QStringLiteral("itemtransaksi");
    d.key = QStringLiteral("iditemtransaksi");
    d.sql = QStringLiteral("select * from itemtransaksi where true ");
    d.columns = {{QStringLiteral("Nama Item Transaksi"), QStringLiteral("nama")}};
    d.controls = {{QStringLiteral("edtnama"), QStringLiteral("nama"), QStringLiteral("Nama Item Transaksi")},
                  {QStringLiteral("cbjenis"), QStringLiteral("jenistransaksi"), QStringLiteral("Jenis Transaksi"),
                   dkCombo, kJenis, {kJenis[0], kJenis[1]}}};
    d.required = {{QStringLiteral("edtnama"), QStringLiteral("Nama Item Pembayaran")}};
    d.checksFirst = true;
    d.focus = QStringLiteral("edtnama");
    d.usedAs = QStringLiteral("iditemtransaksi");
    d.minimumSize = QSize(800, 400);
    return d;
}

void fill(TDataItemTransaksi &data, const TArDataset &row)
{
    data.iditemtransaksi = row.asInteger(u"iditemtransaksi");
    data.nama = row.asString(u"nama");
}

} // namespace

TfrmItemTransaksi::TfrmItemTransaksi(QWidget *parent)
    : TfrmDataMaster(itemDef(), parent)
    , cbJenisTransaksi(new QComboBox(pnlCari))
{
    setMaximumHeight(500);
    cbJenisTransaksi->setObjectName(QStringLiteral("cbJenisTransaksi"));
    cbJenisTransaksi->addItems(kJenis);
    // The label and combo are placed only when the search panel has a box layout; without one the
    // combo is unplaced but still filters.
    if (auto *row = qobject_cast<QBoxLayout *>(pnlCari->layout())) {
        auto *label = new QLabel(QStringLiteral("Jenis Transaksi"), pnlCari);
        label->setBuddy(cbJenisTransaksi);
        row->insertWidget(0, label);
        row->insertWidget(1, cbJenisTransaksi);
    }
    connect(cbJenisTransaksi, &QComboBox::currentIndexChanged, this, [this] { applyJenis(); });
    // A new item is of the kind the list shows, so that it stays in sight.
    qryDaftar->setOnNewRecord([this](TArDataset &ds) { ds.setValue(u"jenistransaksi", cbJenisTransaksi->currentText()); });
    // Run once here so the list opens filtered on Masuk before any index change fires.
    applyJenis();
}

void TfrmItemTransaksi::applyJenis()
{
    const QString jenis = cbJenisTransaksi->currentText();
    SetFilter(QStringLiteral(" jenistransaksi='%1' ").arg(jenis),
              [jenis](const TArRecord &r) { return r.value(u"jenistransaksi").toString() == jenis; });
}

void TfrmItemTransaksi::afterPost()
{
    // Key and kind are taken before the base afterPost runs, so they are in hand whatever that
    // call does to the dataset.
    const QVariant id = qryDaftar->value(u"iditemtransaksi");
    const QString jenis = qryDaftar->asString(u"jenistransaksi");
    TfrmDataMaster::afterPost();
    // An item of the other kind turns the list to that kind: what was just
    // saved stays in sight. Else the kind's filter again, which a cleared
    // keyword took with it.
    if (kJenis.contains(jenis) && jenis != cbJenisTransaksi->currentText())
        cbJenisTransaksi->setCurrentText(jenis);
    else
        applyJenis();
    // With a Null key there is no row to locate.
    if (!id.isNull())
        qryDaftar->locate(QStringLiteral("iditemtransaksi"), id);
}

TDataItemTransaksi CariItemTransaksi(const QString &keyword, const TSqlText &extraSQL, const QString &jenis)
{
    TDataItemTransaksi data;
    TfrmItemTransaksi form;
    // An unknown or empty kind leaves the combo on Masuk, as set in the constructor.
    if (kJenis.contains(jenis))
        form.cbJenisTransaksi->setCurrentText(jenis);
    // When the picker is cancelled, data keeps its Null key, which tells the caller nothing was
    // chosen.
    if (RunPicker(form, keyword, extraSQL))
        fill(data, *form.qryDaftar);
    return data;
}
