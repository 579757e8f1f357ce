/*
 * A list window of items: DaftarBarangSQL turns one filter into four statements (item columns,
 * keys in group-and-name order, level-1 price, summed stock), and BacaDaftarBarang reads them at
 * once and joins them in memory into one row per item, in that order. TfrmDataBarang builds the
 * filter panel, the barcode panel, the stock-per-place panel and the list's actions around the
 * dataset qryDaftar. btnFilterClick must run first: it stores the filter in m_filter and gives
 * qryDaftar its loader, and refreshStok and the report read m_filter. StokRendah decides the
 * low-stock colour that TLowStockDelegate paints, and IsiKolomBarcode fills the temporary table
 * the barcode print reads.
 */
#include "BarangUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArLookupEdit.h"
#include "ArQuery.h"
#include "BarangData.h"
#include "DokumenStok.h"
#include "GudangUnit.h"
#include "ImportForm.h"
#include "KategoriBarangUnit.h"
#include "MerkUnit.h"
#include "PrintNota.h"
#include "TambahBarangUnit.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Only the columns the window shows or reads: the list holds every item.
// The price and the stock are read by statements of their own: each joined
// row would cost the server a lookup per item. Amounts come as text (see
// kDesimal).
const char *const kBase =
    " SELECT b.kodebarang, b.kode, b.Barcode, b.nama, CAST(b.hargapokok AS CHAR) hargapokok, b.grup, b.berpajak,"
    " b.multisatuan, b.konsinyasi, b.tutup, b.bonus, CAST(b.limitstok AS CHAR) limitstok, m.merk, t.tipe, s.satuan,"
    " k.kategori, w.warna, u.ukuran"
    "  FROM barang b  LEFT JOIN satuan s ON s.idsatuan=b.idsatuan"
    "  LEFT JOIN kategori k ON k.idkategori=b.idkategori  LEFT JOIN merk m ON m.idmerk=b.idmerk"
    "  LEFT JOIN tipe t ON t.idtipe=b.idtipe  LEFT JOIN `warna` w ON w.idwarna = b.`idwarna`"
    "  LEFT JOIN `ukuran` u ON u.`idukuran` = b.`idukuran` ";

// The level-1 price per base unit; the conversion is looked up only for a
// price in another unit than the base.
TSqlText hargaSQL()
{
    // The JOIN is inner, so an item without a level-1 row is missing from this result, and
    // BacaDaftarBarang then gives it a null idharga and a zero price. For example, 12000 in a unit
    // whose factor from FaktorSatuanBarangSQL is 12 comes out as 1000 per base unit. COALESCE
    // turns a null quotient into 0.
    return SqlFormat(" SELECT b.kodebarang, CAST(COALESCE(IF(b.idsatuan=bh.idsatuan, bh.hargajual, bh.hargajual/%1),0)"
                     " AS CHAR) hargajual  FROM barang b  JOIN barang_harga bh ON bh.kodebarang=b.kodebarang "
                     "AND bh.idharga=1 ",
                     {FaktorSatuanBarangSQL("b.kodebarang", "bh.idsatuan", "b.idsatuan")});
}

// The list's amounts with their scale. The driver would parse every
// DECIMAL it reads into a double before handing over its text, which is
// most of the cost of reading the list; the text is what the dataset keeps.
const struct
{
    // Matched against the field name as the driver reports it.
    const char *name;
    // The number of digits after the point, which also sets the width of the zero text in
    // BacaDaftarBarang.
    int scale;
} kDesimal[] = {{"hargapokok", 0}, {"limitstok", 4}, {"hargajual", 8}, {"totalstok", 4}};

// Marks every read column named in kDesimal as a decimal with its scale, so the text the
// statements send is handled as an amount. Columns with other names are left as they came.
void tandaiDesimal(QList<TArField> &fields)
{
    for (TArField &f : fields) {
        for (const auto &d : kDesimal) {
            if (f.Name == QLatin1String(d.name)) {
                f.Kind = fkDecimal;
                f.Scale = d.scale;
            }
        }
    }
}

// One row per item and storage place, because barang_stok is left-joined. totalstok is the stock
// at that one place, and an item without a place gets a single row with stock 0. Closed items are
// left out. The text ends in a WHERE clause so that the AND conditions of syaratBarang can follow
// it, and %1 is filled in by LaporanBarangSQL.
const char *const kLaporan =
    " SELECT b.*, g.idgudang, g.asalgudang, m.merk, t.tipe,  s.satuan, k.kategori, bh.idharga,"
    "  %1 hargajual, w.warna, u.ukuran,"
    "  IFNULL((SELECT sa.stok FROM stokakhir sa WHERE sa.kodebarang=b.`kodebarang` AND sa.idgudang=bstok.idgudang),0)"
    " totalstok  FROM barang b  LEFT JOIN satuan s ON s.idsatuan=b.idsatuan"
    "  LEFT JOIN kategori k ON k.idkategori=b.idkategori  LEFT JOIN merk m ON m.idmerk=b.idmerk"
    "  LEFT JOIN tipe t ON t.idtipe=b.idtipe  LEFT JOIN barang_stok bstok ON bstok.kodebarang=b.kodebarang"
    "  LEFT JOIN gudang g ON g.idgudang=bstok.idgudang"
    "  LEFT JOIN barang_harga bh ON bh.kodebarang=b.kodebarang AND bh.idharga=1"
    "  LEFT JOIN barang_satuan bt ON bt.kodebarang=b.kodebarang AND bt.idsatuan_konv=bh.idsatuan"
    "  LEFT JOIN `warna` w ON w.idwarna = b.`idwarna`  LEFT JOIN `ukuran` u ON u.`idukuran` = b.`idukuran`"
    "  WHERE b.tutup<>1 ";

// The text compared in "1=%1": with all set, 1=1 holds and the specific condition after OR no
// longer matters. With it cleared, 1=0 fails and only the chosen id or group passes.
TSqlText semua(bool all)
{
    return all ? TSqlText("1") : TSqlText("0");
}

// The conditions on category, brand, consignment and group.
TSqlText syaratBarang(const TFilterBarang &f)
{
    // Both consignment boxes alike admit every item.
    const bool c = f.konsinyasi;
    // With only the own-items box ticked, c and o are both false, so only konsinyasi=0 passes.
    // With only the consignment box ticked, both are true, so only konsinyasi=1 passes.
    const bool o = !f.milikSendiri;
    return SqlFormat(" AND (1=%1 OR b.idkategori=%2)  AND (1=%3 OR b.idmerk=%4)"
                     "  AND ((b.konsinyasi=%5)  OR (b.konsinyasi=%6))  AND (1=%7 OR b.grup=%8) ",
                     {semua(f.semuaKategori), SqlValue(f.idkategori), semua(f.semuaMerk), SqlValue(f.idmerk),
                      SqlBool(c), SqlBool(o), semua(f.semuaJenis), SqlStr(f.jenis)});
}

// Used only by the report. HAVING can refer to the select alias totalstok, which WHERE cannot;
// with stokNol set, no bound is added.
TSqlText having(const TFilterBarang &f)
{
    return f.stokNol ? TSqlText() : " HAVING totalstok>" + SqlInt(f.minStok);
}

// Paints rows at low stock in the list's warning colour under what the
// grid's own delegate draws (check boxes included).
class TLowStockDelegate : public QStyledItemDelegate
{
public:
    // grid is the delegate the grid had before this one was set. It keeps drawing the cells, and
    // this class only adds the background.
    TLowStockDelegate(TfrmDataBarang *form, QAbstractItemDelegate *grid)
        : QStyledItemDelegate(form)
        , m_form(form)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The fill comes first so that the grid's own drawing, check boxes included, lands on top
        // of it.
        if (m_form->IsLowStockRow(index.row()))
            painter->fillRect(option.rect, QColor(244, 206, 74));
        m_grid->paint(painter, option, index);
    }

    // Sizes stay exactly those of the wrapped delegate.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_grid->sizeHint(option, index);
    }

private:
    // Asked for each painted row whether that row is at low stock.
    TfrmDataBarang *m_form;
    QAbstractItemDelegate *m_grid;
};

// Every box made here starts ticked, which is why the default filter admits all items and all
// stock.
QCheckBox *kotak(const QString &caption, QWidget *parent, const char *name)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(true);
    return c;
}

} // namespace

// Returns four texts, each with the same category, brand, consignment and group conditions. Only
// the keys statement is sorted. In the stock statement the bound applies to each place's row
// before the sum, and the place filter picks which places count.
TDaftarBarangSQL DaftarBarangSQL(const TFilterBarang &f)
{
    // With stokNol set there is no bound, and every stock row is summed.
    const TSqlText stok = f.stokNol ? TSqlText() : " AND stok>" + SqlInt(f.minStok);
    // The items come in the table's order: sorting the wide rows costs the
    // server more than sorting their keys alone.
    return {TSqlText::Raw(QString::fromUtf8(kBase)) + " WHERE TRUE " + syaratBarang(f),
            " SELECT b.kodebarang FROM barang b WHERE TRUE " + syaratBarang(f) + " order by grup asc, nama asc ",
            hargaSQL() + " WHERE TRUE " + syaratBarang(f),
            SqlFormat(" SELECT kodebarang, CAST(SUM(stok) AS CHAR) totalstok FROM stokakhir WHERE (1=%1 OR idgudang=%2) ",
                      {semua(f.semuaGudang), SqlValue(f.idgudang)})
                + stok + " GROUP BY kodebarang "};
}

// Fills fields and rows as a dataset loader would. The item columns come first, then idharga,
// hargajual and totalstok are appended, and the rows follow the order of the keys statement. Rows
// dropped by the stock bound are not returned.
void BacaDaftarBarang(const TFilterBarang &f, TArConnection *connection, QList<TArField> &fields,
                      QList<QVariantList> &rows)
{
    TArConnection *c = RequireConnection(connection);
    const TDaftarBarangSQL sql = DaftarBarangSQL(f);
    // A column of one value per item (the position in the list's order for
    // the keys), with the field it comes in.
    struct Kolom
    {
        // The column's field as the statement reported it (column 1). For the keys statement there
        // is no column 1, so it stays a default field.
        TArField field;
        // Keyed by kodebarang as text.
        QHash<QString, QVariant> values;
    };
    // Index i matches statement i. Each callback writes only its own element, and element 0 stays
    // empty because the item rows are used from hasil[0] directly.
    std::array<Kolom, 4> kolom;
    // The four are read at the same time, each on its own connection; the
    // columns are keyed in the threads that read them.
    QList<TFetchedRows> hasil =
        FetchRowsAtOnce(c, {sql.barang.text(), sql.urutan.text(), sql.harga.text(), sql.stok.text()}, 3,
                        [&kolom](int i, TFetchedRows &r) {
                            tandaiDesimal(r.fields);
                            // The item rows stay in hasil[0] with all their columns, so no hash is
                            // built for them.
                            if (i == 0)
                                return;
                            Kolom &k = kolom[i];
                            k.field = r.fields.value(1);
                            k.values.reserve(r.rows.size());
                            for (int n = 0; n < r.rows.size(); ++n) {
                                QVariantList &row = r.rows[n];
                                // For the keys statement the value is the row's position, for
                                // example 0 for the first item by group and name. For price and
                                // stock it is the amount text, moved out of the row.
                                k.values.insert(row[0].toString(), i == 1 ? QVariant(n) : std::move(row[1]));
                            }
                        });
    const Kolom &urutan = kolom[1];
    const Kolom &harga = kolom[2];
    const Kolom &stok = kolom[3];
    fields = std::move(hasil[0].fields);
    // Zero as text at the field's scale, for example "0.00000000" for hargajual (scale 8) and
    // "0.0000" for totalstok (scale 4). This matches the form of the amounts that were read.
    auto nol = [](const TArField &field) {
        return QVariant(field.Scale > 0 ? QStringLiteral("0.") + QString(field.Scale, u'0') : QStringLiteral("0"));
    };
    const QVariant hargaNol = nol(harga.field);
    const QVariant stokNol = nol(stok.field);
    // The appended fields get indexes right after the item columns, in the same order as the
    // values appended to each row below.
    for (TArField field : {TArField(QStringLiteral("idharga"), fkInteger), harga.field, stok.field}) {
        field.Index = int(fields.size());
        fields.append(field);
    }

    // Each item gets its price and stock and its place in the list's order
    // (-1: left out by the stock filter, -2: missed by the keys), on a few
    // threads; then the rows are put in order.
    QList<QVariantList> &dibaca = hasil[0].rows;
    // Each slice writes only its own rows and its own entries of tempat; the three hashes are only
    // read.
    QVariantList *baris = dibaca.data();
    std::vector<int> tempat(dibaca.size());
    // Compared as a decimal, so stock text such as "0.0000" is compared by value. An item passes
    // only when its total is strictly above the bound.
    const TDecimal batas(f.minStok);
    ForEachSlice(int(dibaca.size()), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            QVariantList &row = baris[i];
            const QString kode = row[0].toString();
            const auto s = stok.values.constFind(kode);
            // An item with no stock row counts as zero stock.
            const QVariant &total = s == stok.values.constEnd() ? stokNol : *s;
            // Listed only when the stock of the admitted places is above the bound.
            if (!f.stokNol && !(TDecimal::fromVariant(total) > batas)) {
                tempat[i] = -1;
                continue;
            }
            const auto h = harga.values.constFind(kode);
            // idharga is 1 only when the item has a level-1 price row.
            row.append(h == harga.values.constEnd() ? QVariant() : QVariant(1));
            row.append(h == harga.values.constEnd() ? hargaNol : *h);
            row.append(total);
            const auto u = urutan.values.constFind(kode);
            tempat[i] = u == urutan.values.constEnd() ? -2 : u->toInt();
        }
    });
    // urut[n] is the read row at position n of the keys order, or -1. Example: keys order A=0,
    // B=1; rows read B, C, A with C not among the keys, giving tempat 1, -2, 0. That makes urut 2,
    // 0 and lain holds 1, so the result is A, B, C.
    std::vector<int> urut(urutan.values.size(), -1);
    QList<int> lain;
    for (int i = 0; i < int(tempat.size()); ++i) {
        const int n = tempat[i];
        // A position out of range, or one already taken, sends the row to the end like a missing
        // key; rows marked -1 are dropped.
        if (n >= 0 && n < int(urut.size()) && urut[n] < 0)
            urut[n] = i;
        else if (n != -1)
            lain.append(i);
    }
    rows.clear();
    rows.reserve(dibaca.size());
    // Rows are moved out of dibaca, so dibaca is not used afterwards.
    for (const int i : urut)
        if (i >= 0)
            rows.append(std::move(dibaca[i]));
    for (const int i : lain)
        rows.append(std::move(dibaca[i]));
}

// The level-1 price is converted to the base unit by HargaDasarSQL through the conversion row bt
// joined in kLaporan. The sort puts the rows in place, then group, then name order.
TSqlText LaporanBarangSQL(const TFilterBarang &f)
{
    return SqlFormat(TSqlText::Raw(QString::fromUtf8(kLaporan)),
                     {HargaDasarSQL("bh.hargajual", "bh.idsatuan", "b.idsatuan", "bt")})
        + syaratBarang(f) + having(f)
        + " ORDER BY asalgudang asc, grup ASC, nama ASC";
}

TSqlText StokPerGudangSQL(const QString &kodebarang, const TFilterBarang &f)
{
    // The item's places with their names and summed stock on hand, limited to the chosen place
    // unless all places are admitted, sorted by place name. A place with no stock row shows 0.
    return SqlFormat(" SELECT bs.*, g.asalgudang,  IFNULL((SELECT SUM(sa.stok) FROM stokakhir sa"
                     " WHERE sa.kodebarang=bs.`kodebarang` AND sa.idgudang=bs.idgudang),0) stok"
                     "  FROM barang_stok bs  LEFT JOIN gudang g ON (g.idgudang = bs.idgudang)"
                     "   WHERE bs.kodebarang=%1 AND (1=%2 OR bs.`idgudang`=%3) ORDER BY g.asalgudang",
                     {SqlStr(kodebarang), semua(f.semuaGudang), SqlValue(f.idgudang)});
}

// The item's own limit wins whenever it is above 0. Only otherwise does the setting's text apply,
// and text that does not parse as a number means never low. Example: limit 0, setting " 5 ", stock
// 3 gives low; limit 10, stock 10 gives not low, since the test is strict.
bool StokRendah(double totalstok, double limitstok, const QString &settingLimit)
{
    if (limitstok > 0)
        return totalstok < limitstok;
    bool ok = false;
    const double limit = settingLimit.trimmed().toDouble(&ok);
    return ok && totalstok < limit;
}

// Only two- and three-column sheets have a layout. Any other count gives empty text, and
// CetakBarcode then warns and prints nothing.
QString LayoutBarcode(int kolom)
{
    if (kolom == 2)
        return QStringLiteral("NotaBarcode2kolom.fr3");
    if (kolom == 3)
        return QStringLiteral("NotaBarcode3kolom.fr3");
    return {};
}

void IsiKolomBarcode(const QString &kodebarang, int copies, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Dropped and created again, so each print starts from an empty table, even when copies is
    // below 1 and nothing is inserted.
    c->exec(TSqlText("drop temporary table if exists kolombarcode"));
    c->exec(TSqlText("create temporary table if not exists kolombarcode ( barcode varchar(50), kode varchar(50),"
                     "nama varchar(100), supplier varchar(50), harga decimal(19,4) default 0  )"));
    if (copies < 1)
        return;
    // One statement: the item's row once per copy.
    c->exec(SqlFormat(
        " insert into kolombarcode (kode, barcode, nama, supplier, harga) "
        " SELECT b.kode, b.Barcode, b.nama,"
        " (SELECT MAX(s.nama) FROM belidetail bd JOIN beli bl ON bl.nofaktur=bd.nofaktur"
        "  JOIN supplier s ON s.idsupplier=bl.idsupplier WHERE bd.kodebarang=b.kodebarang),"
        " (SELECT IFNULL(MAX(bh.hargajual),0) FROM barang_harga bh WHERE bh.kodebarang=b.kodebarang)"
        " FROM barang b JOIN (WITH RECURSIVE salinan(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM salinan WHERE i<%2)"
        " SELECT i FROM salinan) n WHERE b.kodebarang=%1",
        {SqlStr(kodebarang), SqlInt(copies)}));
}

// ---- window -----------------------------------------------------------------

TfrmDataBarang::TfrmDataBarang(QWidget *parent)
    : TfrmData(parent)
    , btnOpsi(new QToolButton(this))
    , pnlFilter(new QFrame(this))
    , qryStok(new TArDataset(this))
    , qryLaporan(new TArDataset(this))
{
    setWindowTitle(QStringLiteral("Data Barang"));
    SetTitle(pnlTitle, QStringLiteral("Data Barang"), FormActionIcon(QStringLiteral("_Barang")));
    // The window's rights are read under this number, and the price columns below depend on them.
    SetHakAkses(15);
    // The report reads qryLaporan, whose SQL btnFilterClick sets.
    SetReport(QStringLiteral("DataBarang.fr3"), QStringLiteral("Barang"), qryLaporan);
    SetGlyph(btnTambah, 1);
    SetGlyph(btnUbah, 2);
    SetGlyph(btnHapus, 3);

    // ---- filter panel, collapsed ----
    btnOpsi->setObjectName(QStringLiteral("btnOpsi"));
    btnOpsi->setText(QStringLiteral("Klik untuk menyembunyikan/menampilkan opsi >>>"));
    btnOpsi->setCheckable(true);
    btnOpsi->setAutoRaise(true);
    btnOpsi->setFocusPolicy(Qt::NoFocus);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    pnlFilter->setFrameShape(QFrame::StyledPanel);
    pnlFilter->hide();
    // The button's checked state alone decides whether the filter panel shows.
    connect(btnOpsi, &QToolButton::toggled, pnlFilter, &QWidget::setVisible);

    auto *g = new QGridLayout(pnlFilter);
    auto lookup = [this](const char *name) {
        auto *e = new TLookupEdit(pnlFilter);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    chkSemuaKategori = kotak(QStringLiteral("Semua kategori"), pnlFilter, "chkSemuaKategori");
    edtKategori = lookup("edtKategori");
    chkSemuaMerk = kotak(QStringLiteral("Semua merk"), pnlFilter, "chkSemuaMerk");
    edtMerk = lookup("edtMerk");
    chkOptAllGudang = kotak(QStringLiteral("Semua Tempat / Wadah"), pnlFilter, "chkOptAllGudang");
    edtOptGudang = lookup("edtOptGudang");
    chkOptAllJenisTransaksi = kotak(QStringLiteral("Semua Jenis Transaksi"), pnlFilter, "chkOptAllJenisTransaksi");
    cbxJenisTransaksi = new QComboBox(pnlFilter);
    cbxJenisTransaksi->setObjectName(QStringLiteral("cbxJenisTransaksi"));
    cbxJenisTransaksi->addItems({QStringLiteral("Barang"), QStringLiteral("Jasa")});
    chkNilaiNol = kotak(QStringLiteral("Tampilkan Barang dg Total Stok <= 0"), pnlFilter, "chkNilaiNol");
    seMinStok = new QSpinBox(pnlFilter);
    seMinStok->setObjectName(QStringLiteral("seMinStok"));
    seMinStok->setRange(-999999, 999999);
    chkBrgKonsinyasi = kotak(QStringLiteral("Tampilkan Barang Konsinyasi"), pnlFilter, "chkBrgKonsinyasi");
    chkBrgSendiri = kotak(QStringLiteral("Tampilkan Barang Milik Sendiri"), pnlFilter, "chkBrgSendiri");
    btnFilter = new QPushButton(QStringLiteral("Filter"), pnlFilter);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setAutoDefault(false);

    // Each choice on a row of its own: caption, choice, its "all" box.
    const std::tuple<QString, QWidget *, QCheckBox *> pilihan[] = {
        {QStringLiteral("Kategori"), edtKategori, chkSemuaKategori},
        {QStringLiteral("Merk"), edtMerk, chkSemuaMerk},
        {QStringLiteral("Tempat / Wadah"), edtOptGudang, chkOptAllGudang},
        {QStringLiteral("Jenis Transaksi"), cbxJenisTransaksi, chkOptAllJenisTransaksi}};
    // Column 0 holds the caption, column 1 the choice and column 2 its "all" box; the stock and
    // consignment boxes fill columns 3 and 4 on the same rows.
    for (int row = 0; row < 4; ++row) {
        const auto &[caption, choice, all] = pilihan[row];
        g->addWidget(new QLabel(caption, pnlFilter), row, 0);
        g->addWidget(choice, row, 1);
        g->addWidget(all, row, 2);
    }
    auto *lbl6 = new QLabel(QStringLiteral("Tampilkan barang dg stok >"), pnlFilter);
    lbl6->setObjectName(QStringLiteral("lbl6"));
    g->addWidget(lbl6, 0, 3);
    g->addWidget(seMinStok, 0, 4);
    g->addWidget(chkNilaiNol, 1, 3, 1, 2);
    g->addWidget(chkBrgKonsinyasi, 2, 3, 1, 2);
    g->addWidget(chkBrgSendiri, 3, 3, 1, 2);
    g->addWidget(btnFilter, 3, 5);
    auto *lbl8 = new QLabel(QStringLiteral("Jika setelah update semua stok bernilai 0, jalankan penyesuaian harga "
                                           "pokok dari hari pertama pemakaian: menu \"Utility -> Harga Pokok\"."),
                            pnlFilter);
    lbl8->setObjectName(QStringLiteral("lbl8"));
    lbl8->setWordWrap(true);
    g->addWidget(lbl8, 0, 5, 3, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(5, 1);

    // An "all" box clears and disables its choice.
    auto pasangan = [this](QCheckBox *all, QWidget *choice, TLookupEdit *lookup) {
        auto apply = [all, choice, lookup] {
            choice->setEnabled(!all->isChecked());
            if (all->isChecked() && lookup)
                lookup->clearLookup();
        };
        connect(all, &QCheckBox::toggled, this, apply);
        // Run once at once, so the ticked boxes from kotak start with their choices disabled. The
        // pairing of chkNilaiNol with seMinStok disables the bound while zero stock is shown,
        // since the filter then ignores the bound.
        apply();
    };
    pasangan(chkSemuaKategori, edtKategori, edtKategori);
    pasangan(chkSemuaMerk, edtMerk, edtMerk);
    pasangan(chkOptAllGudang, edtOptGudang, edtOptGudang);
    pasangan(chkOptAllJenisTransaksi, cbxJenisTransaksi, nullptr);
    pasangan(chkNilaiNol, seMinStok, nullptr);
    // A picker's choice, or none, then the list again.
    auto pilih = [this](TLookupEdit *edit, std::function<std::pair<QVariant, QString>(const QString &)> cari) {
        connect(edit, &TLookupEdit::pickRequested, this, [this, edit, cari](const QString &keyword) {
            RunGuarded(this, [&] {
                // An empty keyword falls back to the text typed in the edit. A null key leaves the
                // current choice as it was, but the list is reloaded either way.
                const auto [key, text] = cari(keyword.isEmpty() ? edit->text() : keyword);
                if (!key.isNull())
                    edit->setLookup(key, text);
                btnFilterClick();
            });
        });
    };
    pilih(edtKategori, [](const QString &keyword) {
        const TDataKategoriBarang d = CariKategoriBarang(keyword);
        return std::pair{d.idkategori, d.kategori};
    });
    pilih(edtMerk, [](const QString &keyword) {
        const TDataMerk d = CariMerk(keyword);
        return std::pair{d.idmerk, d.merk};
    });
    pilih(edtOptGudang, [](const QString &keyword) {
        const TDataGudang d = CariGudang(keyword);
        return std::pair{d.idgudang, d.asalgudang};
    });
    ConnectGuarded(btnFilter, &QPushButton::clicked, this, [this] { btnFilterClick(); });

    // ---- the bar of the list's own buttons ----
    auto *pnlAksi = new QFrame(this);
    pnlAksi->setObjectName(QStringLiteral("pnlAksi"));
    auto *aksi = new QHBoxLayout(pnlAksi);
    aksi->setContentsMargins(6, 2, 6, 2);
    aksi->addWidget(btnOpsi);
    aksi->addStretch(1);
    auto tombol = [&](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, pnlAksi);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        aksi->addWidget(b);
        return b;
    };
    btnStokGudang = tombol(QStringLiteral("Stok per Tempat (F6)"), "btnStokGudang");
    btnStokGudang->setCheckable(true);
    btnCetakBarcode = tombol(QStringLiteral("Barcode"), "btnCetakBarcode");
    btnLabel = tombol(QStringLiteral("Label"), "btnLabel");
    btnLabel->setToolTip(QStringLiteral("Layout Shift+Ctrl+F9"));
    btnImportStok = tombol(QStringLiteral("&Import Stok Awal"), "btnImportStok");
    _import->setVisible(true);
    _import->setEnabled(true);
    // Both imports reload the list through _Refresh when they finish.
    _import->setOnExecute([this] { ShowImport(jiBarang, {}, [this] { _Refresh->execute(); }); });
    ConnectGuarded(btnImportStok, &QPushButton::clicked, this,
                   [this] { ShowImport(jiStokAwal, {}, [this] { _Refresh->execute(); }); });

    auto *data = qobject_cast<QVBoxLayout *>(pnlData->layout());
    // The button bar goes above the filter panel, and both go above the grid in pnlData.
    data->insertWidget(0, pnlAksi);
    data->insertWidget(1, pnlFilter);

    // ---- barcode panel ----
    pnlBarcode = new QFrame(this);
    pnlBarcode->setObjectName(QStringLiteral("pnlBarcode"));
    pnlBarcode->setFrameShape(QFrame::StyledPanel);
    auto *bc = new QHBoxLayout(pnlBarcode);
    edtJumlahKolom = new QSpinBox(pnlBarcode);
    edtJumlahKolom->setObjectName(QStringLiteral("edtJumlahKolom"));
    edtJumlahKolom->setRange(0, 99);
    edtJumlahCetakan = new QSpinBox(pnlBarcode);
    edtJumlahCetakan->setObjectName(QStringLiteral("edtJumlahCetakan"));
    edtJumlahCetakan->setRange(0, 9999);
    bc->addWidget(new QLabel(QStringLiteral("Jumlah Kolom"), pnlBarcode));
    bc->addWidget(edtJumlahKolom);
    bc->addWidget(new QLabel(QStringLiteral("Jumlah Cetakan"), pnlBarcode));
    bc->addWidget(edtJumlahCetakan);
    bc->addWidget(new QLabel(QStringLiteral("satu barang"), pnlBarcode));
    auto *btnCetakBc = new QPushButton(QStringLiteral("Cetak"), pnlBarcode);
    auto *btnLayoutBc = new QPushButton(QStringLiteral("Layout"), pnlBarcode);
    auto *btnTutupBc = new QPushButton(QStringLiteral("Tutup"), pnlBarcode);
    for (QPushButton *b : {btnCetakBc, btnLayoutBc, btnTutupBc}) {
        b->setAutoDefault(false);
        bc->addWidget(b);
    }
    bc->addStretch(1);
    pnlBarcode->hide();
    bodyLayout()->insertWidget(0, pnlBarcode);
    auto tutupBarcode = [this] {
        pnlBarcode->hide();
        pnlData->setEnabled(true);
        dbgDaftar->setFocus();
    };
    // Opening the panel resets it to 2 columns and 2 copies and disables the list, so the current
    // row cannot change until Cetak or Tutup enables it again.
    ConnectGuarded(btnCetakBarcode, &QPushButton::clicked, this, [this] {
        edtJumlahKolom->setValue(2);
        edtJumlahCetakan->setValue(2);
        pnlData->setEnabled(false);
        pnlBarcode->show();
        edtJumlahKolom->setFocus();
        edtJumlahKolom->selectAll();
    });
    ConnectGuarded(btnCetakBc, &QPushButton::clicked, this, [this] { CetakBarcode(false); });
    ConnectGuarded(btnLayoutBc, &QPushButton::clicked, this, [this] { CetakBarcode(true); });
    // Tutup only hides the panel; the temporary table is filled only by Cetak and Layout through
    // CetakBarcode.
    ConnectGuarded(btnTutupBc, &QPushButton::clicked, this, tutupBarcode);

    // ---- stock per place of the current row ----
    pnlStok = new QFrame(pnlGrid);
    pnlStok->setObjectName(QStringLiteral("pnlStok"));
    pnlStok->setFrameShape(QFrame::StyledPanel);
    auto *stokLayout = new QVBoxLayout(pnlStok);
    stokLayout->setContentsMargins(24, 2, 2, 2);
    dbgStok = new TArDBGrid(pnlStok);
    dbgStok->setObjectName(QStringLiteral("dbgStok"));
    dbgStok->setDataset(qryStok);
    dbgStok->setColumns({QStringLiteral("asalgudang"), QStringLiteral("stok")});
    dbgStok->setFooterVisible(true);
    // The footer shows the item's stock summed over the listed places.
    dbgStok->setFooterValue(QStringLiteral("stok"), TArDBGrid::fvSum);
    stokLayout->addWidget(dbgStok);
    stokLayout->addWidget(dbgStok->footer());
    pnlStok->setFixedHeight(150);
    pnlStok->hide();
    qobject_cast<QVBoxLayout *>(pnlGrid->layout())->addWidget(pnlStok);
    // Labels are set again after every reset, because each read builds the fields anew.
    connect(qryStok, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryStok, {{"asalgudang", "Tempat / Wadah"}, {"stok", "Stok"}});
    });
    connect(btnStokGudang, &QPushButton::toggled, this,
            [this](bool on) { RunGuarded(this, [this, on] { ShowStokPanel(on); }); });
    // While the panel is hidden, moving through the list reads nothing.
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] {
        if (pnlStok->isVisible())
            RunGuarded(this, [this] { refreshStok(); });
    });

    // ---- grid ----
    const QList<std::pair<QString, QString>> kolom = {
        {QStringLiteral("kode"), QStringLiteral("Kode Barang")}, {QStringLiteral("nama"), QStringLiteral("Nama")},
        {QStringLiteral("hargapokok"), QStringLiteral("Harga Pokok")},
        {QStringLiteral("hargajual"), QStringLiteral("Harga Jual")},
        {QStringLiteral("totalstok"), QStringLiteral("Total Stok")},
        {QStringLiteral("grup"), QStringLiteral("Jenis Transaksi")},
        {QStringLiteral("kategori"), QStringLiteral("Kategori")}, {QStringLiteral("merk"), QStringLiteral("Merk")},
        {QStringLiteral("tipe"), QStringLiteral("Tipe")}, {QStringLiteral("satuan"), QStringLiteral("Satuan")},
        {QStringLiteral("warna"), QStringLiteral("Warna")}, {QStringLiteral("ukuran"), QStringLiteral("Ukuran")},
        {QStringLiteral("berpajak"), QStringLiteral("Berpajak")},
        {QStringLiteral("multisatuan"), QStringLiteral("Multi Satuan")},
        {QStringLiteral("konsinyasi"), QStringLiteral("Konsinyasi")}, {QStringLiteral("tutup"), QStringLiteral("Tutup")},
        {QStringLiteral("bonus"), QStringLiteral("Bonus")}};
    // Cost and price only for users holding every right on the items.
    const bool harga = FCanAdd && FCanEdit && FCanDelete && FCanPrint;
    // Without all four rights, hargapokok and hargajual are left out of the grid's columns; the
    // dataset still reads them.
    QStringList fields;
    for (const auto &[field, title] : kolom) {
        if (harga || (field != u"hargapokok" && field != u"hargajual"))
            fields.append(field);
    }
    dbgDaftar->setColumns(fields);
    dbgDaftar->setKeyColumns({QStringLiteral("kode"), QStringLiteral("nama")});
    dbgDaftar->setCheckBoxFields({QStringLiteral("berpajak"), QStringLiteral("multisatuan"),
                                  QStringLiteral("konsinyasi"), QStringLiteral("tutup"), QStringLiteral("bonus")});
    // The wrapped delegate keeps drawing the cells; only the background of low-stock rows changes.
    dbgDaftar->setItemDelegate(new TLowStockDelegate(this, dbgDaftar->itemDelegate()));
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("kode"), TArDBGrid::fvText, QStringLiteral("Total "),
                              Qt::AlignLeft | Qt::AlignVCenter);
    dbgDaftar->setFooterValue(QStringLiteral("totalstok"), TArDBGrid::fvSum);
    // kolom is captured by value, because the lambda runs after the constructor has returned.
    connect(qryDaftar, &TArDataset::resetDone, this, [this, kolom] {
        for (const auto &[field, title] : kolom) {
            if (const int i = qryDaftar->fieldIndex(field); i >= 0)
                qryDaftar->field(i).DisplayLabel = title;
        }
    });

    // The footer shows the total stock instead of the row count; the grid
    // sums it once after the list changed.
    _OnGetTotal->setOnExecute([this] { dbgDaftar->setFooterSimpleText(QString()); });

    // ---- actions ----
    _Insert->setOnExecute([this, base = _Insert->onExecute()] {
        // The inherited handler runs first, then the entry window opens with a null key for a new
        // item and a callback that refreshes the list.
        base();
        ShowTambahBarang(QVariant(), [this] { _Refresh->execute(); });
    });
    _Edit->setOnExecute([this, base = _Edit->onExecute()] {
        base();
        // A blank key after trimming opens nothing.
        const QString kode = qryDaftar->asString(u"kodebarang").trimmed();
        if (!kode.isEmpty())
            ShowTambahBarang(kode, [this] { _Refresh->execute(); });
    });
    _Delete->setOnExecute([this, base = _Delete->onExecute()] {
        base();
        const QString kode = qryDaftar->asString(u"kodebarang");
        if (kode.isEmpty())
            return;
        // An EArError, such as the refusal of an item still in use, becomes a warning and leaves
        // both datasets as they were. Other exceptions pass on to the caller.
        try {
            HapusBarang(kode);
        } catch (const EArError &e) {
            ShowWarning(e.message());
            return;
        }
        // After a delete both the list and the report are read again and set to their first row.
        RefreshDataset(qryDaftar, rmFirst);
        RefreshDataset(qryLaporan, rmFirst);
    });
    ConnectGuarded(btnLabel, &QPushButton::clicked, this, [this] {
        const QString kode = qryDaftar->asString(u"kodebarang").trimmed();
        if (!kode.isEmpty())
            PrintNota(20, kode, srPreview);
    });
    // Keys of the window without a button of their own.
    auto tombolKunci = [this](const char *name, const QString &caption, const QKeySequence &key,
                              std::function<void()> run) {
        auto *action = new TArAction(QLatin1String(name), caption, this);
        action->setShortcut(key);
        // The key works only while the focus is inside this window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, run] { RunGuarded(this, run); });
        addAction(action);
    };
    // Toggling the button goes through its toggled signal, which shows or hides the stock panel.
    tombolKunci("_StokGudang", btnStokGudang->text(), QKeySequence(Qt::Key_F6), [this] { btnStokGudang->toggle(); });
    auto nota = [this](int kind) {
        const QString kode = qryDaftar->asString(u"kodebarang").trimmed();
        if (!kode.isEmpty())
            PrintNota(kind, kode, srDesign);
    };
    tombolKunci("_LayoutCetakLabel", QStringLiteral("Layout Label"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9),
                [nota] { nota(20); });
    tombolKunci("_LayoutBarcode", QStringLiteral("Layout Barcode"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11),
                [nota] { nota(17); });
}

// A snapshot of the panel's widgets. The keys of the lookups are read even while their "all" box
// is ticked, when syaratBarang ignores them.
TFilterBarang TfrmDataBarang::Filter() const
{
    TFilterBarang f;
    f.semuaKategori = chkSemuaKategori->isChecked();
    f.idkategori = edtKategori->key();
    f.semuaMerk = chkSemuaMerk->isChecked();
    f.idmerk = edtMerk->key();
    f.semuaGudang = chkOptAllGudang->isChecked();
    f.idgudang = edtOptGudang->key();
    f.semuaJenis = chkOptAllJenisTransaksi->isChecked();
    f.jenis = cbxJenisTransaksi->currentText();
    f.stokNol = chkNilaiNol->isChecked();
    f.minStok = seMinStok->value();
    f.konsinyasi = chkBrgKonsinyasi->isChecked();
    f.milikSendiri = chkBrgSendiri->isChecked();
    return f;
}

void TfrmDataBarang::btnFilterClick()
{
    // The filter is kept so that the loader, the stock panel and the report all use the same one,
    // even if the widgets change before the next Filter click.
    m_filter = Filter();
    qryDaftar->close();
    qryDaftar->setSQL(DaftarBarangSQL(m_filter).barang);
    // The loader captures its own copy of the filter, so a later read of qryDaftar repeats this
    // filter.
    qryDaftar->setLoader([filter = m_filter](TArConnection *c, QList<TArField> &fields, QList<QVariantList> &rows) {
        BacaDaftarBarang(filter, c, fields, rows);
    });
    RefreshDataset(qryDaftar, rmBookmark);
    // The report is read when it is printed.
    qryLaporan->close();
    qryLaporan->setSQL(LaporanBarangSQL(m_filter));
    // The panel is reread so that a new place filter applies to it too.
    if (pnlStok->isVisible())
        refreshStok();
    UpdateActions();
}

void TfrmDataBarang::ShowStokPanel(bool on)
{
    // When called with the button in the other state, setChecked fires toggled, which runs this
    // method again before the outer call goes on. The check stops any deeper nesting, because the
    // states then match.
    if (btnStokGudang->isChecked() != on)
        btnStokGudang->setChecked(on);
    pnlStok->setVisible(on);
    if (on)
        refreshStok();
}

void TfrmDataBarang::refreshStok()
{
    // An empty list gives an empty key.
    const QString kode = HasRows() ? qryDaftar->asString(u"kodebarang") : QString();
    qryStok->close();
    qryStok->setSQL(StokPerGudangSQL(kode, m_filter));
    RefreshDataset(qryStok, rmBookmark);
}

bool TfrmDataBarang::IsLowStockRow(int row) const
{
    const int stok = qryDaftar->fieldIndex(u"totalstok");
    const int limit = qryDaftar->fieldIndex(u"limitstok");
    // Before the first read, the fields may be missing, and a row outside the dataset is never
    // low.
    if (stok < 0 || limit < 0 || row < 0 || row >= qryDaftar->recordCount())
        return false;
    return StokRendah(qryDaftar->value(row, stok).toDouble(), qryDaftar->value(row, limit).toDouble(),
                      SettingPengaturan[pgStokLimit]);
}

void TfrmDataBarang::CetakBarcode(bool design)
{
    // The column count is checked before the item, so an unsupported count warns even on an empty
    // list.
    const QString layout = LayoutBarcode(edtJumlahKolom->value());
    if (layout.isEmpty()) {
        ShowWarning(QStringLiteral("Design Barcode Belum Tersedia"));
        return;
    }
    const QString kode = HasRows() ? qryDaftar->asString(u"kodebarang") : QString();
    if (kode.isEmpty())
        return;
    // The table is filled before printing, because the print reads kolombarcode. The panel is
    // hidden and the list enabled again only on this path.
    IsiKolomBarcode(kode, edtJumlahCetakan->value());
    pnlBarcode->hide();
    pnlData->setEnabled(true);
    PrintNota(17, kode, design ? srDesign : srPreview, layout);
}

void ShowDataBarang()
{
    // The rights check uses the same number as SetHakAkses in the constructor; on refusal,
    // AbortSilently is reached before ShowListForm.
    if (!FormHakAkses(15, haStatus)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"), false);
        AbortSilently();
    }
    auto *form = ShowListForm<TfrmDataBarang>();
    // The first read uses the default filter, where every box is ticked and so every item is
    // listed with zero stock included.
    form->btnFilterClick();
}
