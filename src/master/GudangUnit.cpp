/*
 * Defines the storage-place master list through a TMasterDef, and adds helpers that open it, pick
 * a place and read one place by key. The definition maps the gudang table's id and name to the
 * list columns and to the single required entry field. Its kept callback refuses deleting the
 * place this workstation sells from. fill copies a row into TDataGudang, for both the picker and
 * ReadRecord.
 */
#include "GudangUnit.h"

#include "ArFunctions.h"
#include "MasterForms.h"
#include "TypeUnit.h"

namespace {

TMasterDef gudangDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Tempat Penyimpanan");
    d.menu = 8;
    d.action = QStringLiteral("_Gudang");
    d.table = QStringLiteral("gudang");
    d.key = QStringLiteral("idgudang");
    d.sql = QStringLiteral("select * from gudang");
    d.report = QStringLiteral("DataGudang.fr3");
    d.alias = QStringLiteral("Gudang");
    d.columns = {{QStringLiteral("Id"), QStringLiteral("idgudang")},
                 {QStringLiteral("Tempat Penyimpanan"), QStringLiteral("asalgudang")}};
    d.controls = {{QStringLiteral("edtasalgudang"), QStringLiteral("asalgudang"), QStringLiteral("Tempat Penyimpanan")}};
    d.required = {{QStringLiteral("edtasalgudang"), QStringLiteral("Tempat Penyimpanan")}};
    d.checksFirst = true;
    d.focus = QStringLiteral("edtasalgudang");
    d.usedAs = QStringLiteral("idgudang");
    // Returns a non-empty message to block deleting that key, or an empty text to allow it; the
    // comparison is by text, so the default "1" is kept as well.
    d.kept = [](const QVariant &key) {
        return TArField::text(key) == TempatTransaksiAktif()
            ? QStringLiteral("Tempat penyimpanan ini adalah toko transaksi komputer ini (Pengaturan Kasir) "
                             "dan tidak dapat dihapus")
            : QString();
    };
    return d;
}

void fill(TDataGudang &data, const TArDataset &row)
{
    data.idgudang = row.asInteger(u"idgudang");
    data.asalgudang = row.asString(u"asalgudang");
}

} // namespace

TfrmDataGudang::TfrmDataGudang(QWidget *parent)
    : TfrmDataMaster(gudangDef(), parent)
{
}

void ShowDataGudang()
{
    ShowMasterList<TfrmDataGudang>(8);
}

TDataGudang CariGudang(const QString &keyword)
{
    return PickRecord<TfrmDataGudang>(fill, keyword);
}

QString TempatTransaksiAktif()
{
    const QString id = IdTempatTransaksi.trimmed();
    // The text "null" in any case also counts as none: " NULL " trims to "NULL" and gives "1".
    return id.isEmpty() || id.compare(u"null", Qt::CaseInsensitive) == 0 ? QStringLiteral("1") : id;
}

TDataGudang GetGudangById(const QVariant &id)
{
    return ReadRecord(fill, "select * from gudang where idgudang=" + SqlStr(id.toString()));
}
