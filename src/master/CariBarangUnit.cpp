#include "CariBarangUnit.h"

#include "DokumenStok.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArAction.h"
#include "DataForm.h"
#include "GudangUnit.h"
#include "TambahBarangUnit.h"
#include "TypeUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "ArDBGrid.h"

namespace {

const char *const kKolom =
    "SELECT b.kodebarang,b.kode,b.Barcode,b.nama,b.memo,b.grup,b.idkategori,b.idtipe,b.idmerk,b.idsatuan,b.hargapokok,\n"
    "b.berpajak,b.multisatuan,b.konsinyasi,b.tutup,b.iduser,b.tgledit,b.bonus,m.merk, t.tipe,\n"
    "s.satuan, k.kategori, bs.idgudang, bh.idharga, g.asalgudang,\n";

// The price row's price per base unit.
TSqlText hargaDasar()
{
    return HargaDasarSQL("bh.hargajual", "bh.idsatuan", "b.idsatuan", "bt");
}

// Reads a column of a dataset row or of a query row by name.
template <class Read>
void isi(TDataBarang &d, Read read)
{
    // A NULL of the driver keeps its type; the record holds a plain Null.
    auto get = [&](const char *c) {
        const QVariant v = read(c);
        return v.isNull() ? QVariant() : v;
    };
    auto text = [&](const char *c) { return get(c).toString(); };
    auto number = [&](const char *c) { return TDecimal::fromVariant(get(c)); };
    auto asText = [&](const char *c) {
        const QVariant v = get(c);
        return v.isNull() ? QVariant() : QVariant(v.toString());
    };
    d.kodebarang = text("kodebarang");
    d.kode = text("kode");
    d.barcode = text("Barcode");
    d.nama = text("nama");
    d.memo = text("memo");
    d.grup = text("grup");
    d.satuan = text("satuan");
    d.asalgudang = text("asalgudang");
    d.merk = text("merk");
    d.tipe = text("tipe");
    d.idkategori = get("idkategori");
    d.idgudang = get("idgudang");
    d.idsatuan = get("idsatuan");
    d.berpajak = get("berpajak");
    d.idmerk = asText("idmerk");
    d.idtipe = asText("idtipe");
    d.multisatuan = get("multisatuan");
    d.konsinyasi = get("konsinyasi");
    d.tutup = get("tutup");
    d.idharga = get("idharga");
    d.hargapokok = number("hargapokok");
    d.hargajual = number("hargajual");
    d.totalstok = number("totalstok");
}

// The rows of a refresh after a pause in typing: the items of the rows on
// view, and the items whose own code, barcode or name holds the keyword (new
// or renamed ones). With more items on view than the limit, only the latter:
// the other rows keep what they had until the list is read whole (F5).
const int kBatasTampil = 1000;

TSqlText syaratKeyword(const QString &keyword, const QSet<QString> &shown)
{
    const TSqlText like = SqlLikeContains(keyword);
    QList<TSqlText> keys;
    keys.reserve(shown.size());
    for (const QString &k : shown)
        keys.append(SqlStr(k));
    const TSqlText inList = keys.isEmpty() ? TSqlText("FALSE") : "b.kodebarang IN (" + SqlJoin(keys, ",") + ")";
    return SqlFormat("AND (%1 OR b.kodebarang LIKE %2 OR b.kode LIKE %2 OR b.Barcode LIKE %2 OR b.nama LIKE %2)\n",
                     {inList, like});
}

// A warehouse key as SQL: the number, or the quoted text of anything else.
TSqlText gudang(const QVariant &idgudang)
{
    const QString id = idgudang.isNull() ? TempatTransaksiAktif() : idgudang.toString().trimmed();
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    return ok ? SqlInt(n) : SqlStr(id);
}

class TfrmCariBarang : public TfrmPilihBarang
{
public:
    TfrmCariBarang(const TSqlText &sql, const QList<std::pair<QString, QString>> &kolom, bool tambah,
                   QWidget *parent = nullptr)
        : TfrmPilihBarang(parent)
    {
        SetTitle(pnlTitle, QStringLiteral("Cari Barang"), FormActionIcon(QStringLiteral("_Barang")));
        SetHakAkses(15);
        SetBaseSQL(sql.text());
        QStringList fields;
        for (const auto &[title, field] : kolom)
            fields.append(field);
        // The selling price only for users of the sales invoices.
        if (!FormHakAkses(24, haStatus))
            fields.removeAll(QStringLiteral("hargajual"));
        dbgDaftar->setColumns(fields);
        connect(qryDaftar, &TArDataset::resetDone, this, [this, kolom] {
            for (const auto &[title, field] : kolom) {
                if (const int i = qryDaftar->fieldIndex(field); i >= 0)
                    qryDaftar->field(i).DisplayLabel = title;
            }
        });
        if (!tambah)
            return;

        // "&Tambah" beside the search box; the button panel stays hidden.
        btnTambahBarang = new QPushButton(QStringLiteral("&Tambah"), pnlCari);
        btnTambahBarang->setObjectName(QStringLiteral("btnTambahBarang"));
        if (auto *row = qobject_cast<QHBoxLayout *>(pnlCari->layout()))
            row->addWidget(btnTambahBarang);
        connect(btnTambahBarang, &QPushButton::clicked, this, [this] { _Insert->execute(); });
        _Insert->setOnExecute([this] {
            if (!FCanAdd)
                RefuseAccess();
            ShowTambahBarang(QVariant(), [this] { _Refresh->execute(); });
        });
    }

    QPushButton *btnTambahBarang = nullptr;
    // The caller's text after the list's "WHERE TRUE".
    TSqlText extraSQL;
    // How one keyword's rows are read; none reads the whole list.
    TKeywordSQL keywordSQL = nullptr;

protected:
    // Only the rows the keyword asks for are read again and merged into the
    // list; the caller's text follows the keyword's condition, so a union of
    // its own is read whole.
    bool refreshForKeyword(const QString &keyword) override
    {
        const int key = qryDaftar->fieldIndex(u"kodebarang");
        if (!keywordSQL || key < 0)
            return false;
        QSet<QString> shown;
        for (int r = 0; r < qryDaftar->recordCount() && shown.size() <= kBatasTampil; ++r)
            shown.insert(qryDaftar->value(r, key).toString());
        if (shown.size() > kBatasTampil)
            shown.clear();
        QList<TArField> fields;
        QList<QVariantList> rows;
        try {
            FetchRows(RequireConnection(qryDaftar->connection()),
                      keywordSQL(keyword, shown, extraSQL).text(), fields, rows);
        } catch (const std::exception &) {
            // Read whole, with the usual handling of a lost connection.
            return false;
        }
        if (fields.size() != qryDaftar->fieldCount())
            return false;
        qryDaftar->mergeRows(key, shown, std::move(rows));
        return true;
    }
};

} // namespace

TfrmPilihBarang::TfrmPilihBarang(QWidget *parent)
    : TfrmData(parent)
{
    setWindowTitle(QStringLiteral("Cari Barang"));
    setMinimumSize(600, 400);
    edtKeyword->installEventFilter(this);
}

// The framework's button panel is not part of this window.
void TfrmPilihBarang::showEvent(QShowEvent *event)
{
    TfrmData::showEvent(event);
    pnlButton->hide();
}

bool TfrmPilihBarang::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = TfrmData::eventFilter(watched, event);
    // A typed "(" goes on into the grid.
    if (watched == edtKeyword && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->text() == QLatin1String("(")) {
        dbgDaftar->setFocus();
        return true;
    }
    return handled;
}

TSqlText CariBarangSQL()
{
    return TSqlText::Raw(QString::fromUtf8(kKolom)) + hargaDasar()
        + " hargajual,\n"
          "IFNULL((SELECT sa.stok FROM stokakhir sa WHERE sa.kodebarang=b.`kodebarang` AND sa.idgudang=bs.idgudang),0) totalstok\n"
          ",w.warna,u.ukuran\n"
          "FROM barang b\n"
          "LEFT JOIN satuan s ON s.idsatuan=b.idsatuan\n"
          "LEFT JOIN kategori k ON k.idkategori=b.idkategori\n"
          "LEFT JOIN barang_stok bs ON bs.kodebarang=b.kodebarang\n"
          "LEFT JOIN barang_harga bh ON bh.kodebarang=b.kodebarang\n"
          "LEFT JOIN gudang g ON g.idgudang=bs.idgudang\n"
          "LEFT JOIN merk m ON m.idmerk=b.idmerk\n"
          "LEFT JOIN tipe t ON t.idtipe=b.idtipe\n"
          "LEFT JOIN `warna` w ON w.idwarna = b.`idwarna`\n"
          "LEFT JOIN `ukuran` u ON u.`idukuran` = b.`idukuran`\n"
          "LEFT JOIN barang_satuan bt ON bt.kodebarang=b.kodebarang AND bt.idsatuan_konv=bh.idsatuan\n"
          "WHERE TRUE\n";
}

TSqlText CariBarangKeywordSQL(const QString &keyword, const QSet<QString> &shown, const TSqlText &extraSQL)
{
    return CariBarangSQL() + syaratKeyword(keyword.trimmed(), shown) + extraSQL;
}

void IsiDataBarang(TDataBarang &data, const TArDataset &row)
{
    isi(data, [&row](const char *c) { return row.value(QString::fromLatin1(c)); });
}

TDataBarang RunCariBarang(const TSqlText &sql, const TSqlText &extraSQL,
                          const QList<std::pair<QString, QString>> &kolom, const QString &keyword, bool tambah,
                          TKeywordSQL keywordSQL)
{
    TDataBarang data;
    TfrmCariBarang form(sql, kolom, tambah);
    form.qryDaftar->close();
    form.extraSQL = extraSQL;
    form.keywordSQL = keywordSQL;
    form.qryDaftar->setSQL(sql + extraSQL);
    if (RunListPickerForm(&form, 15, keyword, {}))
        IsiDataBarang(data, *form.qryDaftar);
    return data;
}

QList<std::pair<QString, QString>> KolomCariBarang()
{
    return {
        {QStringLiteral("Kode Barang"), QStringLiteral("kode")},
        {QStringLiteral("Nama"), QStringLiteral("nama")},
        {QStringLiteral("Gudang"), QStringLiteral("asalgudang")},
        {QStringLiteral("Harga Jual"), QStringLiteral("hargajual")},
        {QStringLiteral("Stok"), QStringLiteral("totalstok")},
        {QStringLiteral("Satuan"), QStringLiteral("satuan")},
        {QStringLiteral("Merk"), QStringLiteral("merk")},
        {QStringLiteral("Tipe"), QStringLiteral("tipe")},
        {QStringLiteral("Kategori"), QStringLiteral("kategori")},
        {QStringLiteral("Warna"), QStringLiteral("warna")},
        {QStringLiteral("Ukuran"), QStringLiteral("ukuran")}};
}

TDataBarang CariBarang(const QString &keyword, const TSqlText &extraSQL)
{
    return RunCariBarang(CariBarangSQL(), extraSQL, KolomCariBarang(), keyword, true, CariBarangKeywordSQL);
}

TSqlText GetBarangByKodeSQL(const QString &text, const QVariant &idgudang, int idharga)
{
    const TSqlText t = SqlStr(text.trimmed());
    const TSqlText g = gudang(idgudang);
    // Only the given place and level are joined, so the row is defined; an
    // item without a price row at the level is read at its level-1 price. The
    // server compares, so "kopi01 " is KOPI01's code as the list shows it.
    // Each of the three columns is indexed: the ORs merge three index reads.
    // A text that is the item's barcode is a scan, also where the code is
    // the same text.
    return SqlFormat(
        "SELECT b.kodebarang,b.kode,b.Barcode,b.nama,b.memo,b.grup,b.idkategori,b.idtipe,b.idmerk,b.idsatuan,"
        "b.hargapokok,b.berpajak,b.multisatuan,b.konsinyasi,b.tutup,b.iduser,b.tgledit,m.merk,t.tipe,"
        "s.satuan,k.kategori,bs.idgudang,bh.idharga,g.asalgudang,(b.kodebarang=%1 OR (b.kode=%1 AND NOT b.Barcode<=>%1)) kodecocok,"
        "%4 hargajual,"
        "IF(b.grup='Barang',IFNULL((SELECT SUM(sa.stok) FROM stokakhir sa WHERE sa.kodebarang=b.kodebarang "
        "AND sa.idgudang=%2),0),0) totalstok,w.warna,u.ukuran "
        "FROM barang b "
        "LEFT JOIN satuan s ON s.idsatuan=b.idsatuan "
        "LEFT JOIN kategori k ON k.idkategori=b.idkategori "
        "LEFT JOIN barang_stok bs ON bs.kodebarang=b.kodebarang AND bs.idgudang=%2 "
        "LEFT JOIN barang_harga bh ON bh.kodebarang=b.kodebarang AND bh.idharga=IF(EXISTS(SELECT 1 FROM "
        "barang_harga x WHERE x.kodebarang=b.kodebarang AND x.idharga=%3),%3,1) "
        "LEFT JOIN gudang g ON g.idgudang=bs.idgudang "
        "LEFT JOIN merk m ON m.idmerk=b.idmerk "
        "LEFT JOIN tipe t ON t.idtipe=b.idtipe "
        "LEFT JOIN `warna` w ON w.idwarna=b.idwarna "
        "LEFT JOIN `ukuran` u ON u.idukuran=b.idukuran "
        "LEFT JOIN barang_satuan bt ON bt.kodebarang=b.kodebarang AND bt.idsatuan_konv=bh.idsatuan "
        "WHERE b.kodebarang=%1 OR b.kode=%1 OR b.Barcode=%1 "
        "ORDER BY b.kodebarang=%1 DESC, b.kode=%1 DESC, b.kodebarang LIMIT 1",
        {t, g, SqlInt(idharga), hargaDasar()});
}

TDataBarang GetBarangByKode(const QString &text, const QVariant &idgudang, int idharga, TArConnection *connection)
{
    TDataBarang data;
    if (text.trimmed().isEmpty())
        return data;
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(GetBarangByKodeSQL(text, idgudang, idharga));
    if (!q.next())
        return data;
    isi(data, [&q](const char *col) { return q.value(QString::fromLatin1(col)); });
    data.kodecocok = q.value(QStringLiteral("kodecocok")).toInt() == 1;
    return data;
}
