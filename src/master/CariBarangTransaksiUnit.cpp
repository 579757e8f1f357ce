/*
 * Offers a picker over the lines of one sale or purchase document. CariBarangTransaksiSQL builds
 * the statement over the detail lines with their item and unit. CariBarangTransaksi shows it in
 * the window below and copies the chosen row into a TBarangTransaksi.
 */
#include "CariBarangTransaksiUnit.h"

#include "ArFieldCaptions.h"

#include "ArDataset.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "CariBarangUnit.h"


#include <cmath>

namespace {

class TfrmCariBarangTransaksi : public TfrmPilihBarang
{
public:
    explicit TfrmCariBarangTransaksi(const TSqlText &sql, QWidget *parent = nullptr)
        : TfrmPilihBarang(parent)
    {
        setObjectName(QStringLiteral("frmCariBarangTransaksi"));
        SetTitle(pnlTitle, QStringLiteral("Cari Barang"), FormActionIcon(QStringLiteral("_Barang")));
        SetBaseSQL(sql.text());
        dbgDaftar->setColumns({QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("satuan"),
                               QStringLiteral("qty"), QStringLiteral("harganota")});
        // The labels are set again after each reset of the dataset, so every reopen of the list
        // shows them.
        connect(qryDaftar, &TArDataset::resetDone, this, [this] {
            SetFieldLabels(qryDaftar, {{"kode", "Kode Barang"}, {"nama", "Nama Barang"}, {"satuan", "Satuan"},
                                       {"qty", "Qty"}, {"harganota", "Harga"}});
        });
    }
};

} // namespace

TSqlText CariBarangTransaksiSQL(const QString &jenis, const QString &nomor, const QStringList &kecuali)
{
    // The match is exact, so any other text, "Jual" included, reads the purchase lines.
    const bool jual = jenis == QLatin1String("jual");
    QList<TSqlText> keys;
    for (const QString &k : kecuali)
        keys.append(SqlStr(k));
    // With no keys nothing is added; {"A","B"} adds " AND d.kodebarang NOT IN ('A','B')". Because
    // b.grup is tested in WHERE, lines whose item has no barang row are dropped despite the LEFT
    // JOIN.
    const TSqlText tanpa = keys.isEmpty() ? TSqlText() : " AND d.kodebarang NOT IN (" + SqlJoin(keys, ",") + ")";
    // The line's own unit, in which its quantity and price are.
    return SqlFormat("SELECT d.kodebarang, d.qty, d.%1 harga, d.disknominal, d.disknilai, d.diskabcnominal, b.kode, "
                     "b.nama, COALESCE(d.idsatuan,b.idsatuan) idsatuan, s.satuan, "
                     "d.%1-d.disknominal-d.disknilai-d.diskabcnominal harganota "
                     "FROM %2 d LEFT JOIN barang b ON b.kodebarang=d.kodebarang "
                     "LEFT JOIN satuan s ON s.idsatuan=COALESCE(d.idsatuan,b.idsatuan) "
                     "WHERE d.%3=%4 AND b.grup='barang'%5 ORDER BY d.nourut",
                     {SqlName(jual ? QStringLiteral("hargajual") : QStringLiteral("hargabeli")),
                      SqlName(jual ? QStringLiteral("jualdetail") : QStringLiteral("belidetail")),
                      SqlName(jual ? QStringLiteral("nonota") : QStringLiteral("nofaktur")), SqlStr(nomor), tanpa});
}

TBarangTransaksi CariBarangTransaksi(const QString &keyword, const QString &jenis, const QString &nomor,
                                     const QStringList &kecuali)
{
    TBarangTransaksi data;
    TfrmCariBarangTransaksi form(CariBarangTransaksiSQL(jenis, nomor, kecuali));
    // A cancelled picker returns the empty record, with an empty kodebarang.
    if (!RunListPickerForm(&form, 0, keyword, {}))
        return data;
    const TArDataset &row = *form.qryDaftar;
    data.kodebarang = row.value(u"kodebarang").toString();
    data.kode = row.value(u"kode").toString();
    data.nama = row.value(u"nama").toString();
    data.satuan = row.value(u"satuan").toString();
    // This is the line's own unit, or the item's base unit when the line has none.
    data.idsatuan = row.value(u"idsatuan");
    // This is the price less the three discounts, e.g. 10000-500-0-200 = 9300.
    data.harganota = TDecimal::fromVariant(row.value(u"harganota"));
    // The quantity is rounded to the nearest whole, halves away from zero: 2.5 gives 3, 2.4 gives
    // 2.
    data.qty = int(std::lround(row.value(u"qty").toDouble()));
    return data;
}
