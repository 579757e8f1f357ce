/*
 * Modal item editor with the general fields on the first tab and five grids on the other tabs:
 * prices, customer prices, unit conversions, storage places and opening stock. Each grid sits on a
 * TArDataset over a working table; the tables are set up through BuatTabelKerjaBarang before any
 * dataset opens, and helper routines from BarangData write into them, after which the window
 * reopens the dataset to show the result. ShowTambahBarang runs _OnLoad for an existing key or
 * _OnClearForm for a new item; saving ends every grid edit, runs two checks and passes the record
 * to SimpanBarang. Key presses and focus changes of the grids reach the window through its event
 * filter.
 */
#include "TambahBarangUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDatasetModel.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArLookupEdit.h"
#include "BarangData.h"
#include "GudangUnit.h"
#include "KategoriBarangUnit.h"
#include "MerkUnit.h"
#include "PelangganUnit.h"
#include "SatuanUnit.h"
#include "TipeUnit.h"
#include "TypeUnit.h"
#include "UkuranUnit.h"
#include "WarnaUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each working dataset uses the retail connection and writes back to one table, with rows
// identified by the given key fields when they are posted.
TArDataset *workingQuery(QObject *parent, const char *table, const QString &sql, const QStringList &keys)
{
    auto *q = new TArDataset(parent);
    q->setConnection(RetailConnection());
    q->setSQL(sql);
    q->setUpdateTable(QString::fromLatin1(table), keys);
    // A cleared number cell is NULL, never empty text in a number column.
    q->setBeforePost([](TArDataset &d) {
        for (const TArField &f : d.fields()) {
            // Only numeric fields that hold text are touched: a cell cleared to "" or spaces in a
            // number column becomes NULL, while "0" or any other text passes unchanged.
            if (f.isNumeric() && d.value(f.Index).typeId() == QMetaType::QString
                && d.value(f.Index).toString().trimmed().isEmpty())
                d.setValue(f.Index, QVariant());
        }
    });
    return q;
}

// Sets a grid's columns in the listed order and labels them. A listed field missing from the
// dataset still gets a column but no caption or read-only flag.
void columns(TArDBGrid *grid, TArDataset *q, const QList<std::pair<QString, QString>> &shown,
             const QStringList &readOnly)
{
    QStringList names;
    // Here each pair is the field first and the caption second, the reverse of a TMasterDef
    // column.
    for (const auto &[field, caption] : shown) {
        names.append(field);
        if (q->fieldIndex(field) >= 0) {
            q->fieldByName(field).DisplayLabel = caption;
            // A listed field that is not named in readOnly is made writable, so every call sets
            // the flags afresh for all the shown fields.
            q->fieldByName(field).ReadOnly = readOnly.contains(field);
        }
    }
    grid->setColumns(names);
}

QWidget *page(QTabWidget *tabs, const QString &name, const QString &caption)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(name);
    tabs->addTab(w, caption);
    return w;
}

// The window's own writes into cells that the user cannot type in.
class TulisKolom
{
public:
    // Lifts the read-only flag from every read-only field for the object's lifetime and restores
    // it in the destructor, so the window's own setValue calls go through while the user still
    // cannot type in those cells. The fields are remembered by index.
    explicit TulisKolom(TArDataset &d) : m_d(d)
    {
        for (int i = 0; i < d.fieldCount(); ++i) {
            if (d.field(i).ReadOnly) {
                m_kolom.append(i);
                d.field(i).ReadOnly = false;
            }
        }
    }
    ~TulisKolom()
    {
        // An index beyond the current field count is skipped, which covers a dataset that ends up
        // with fewer fields while the guard exists.
        for (int i : m_kolom)
            if (i < m_d.fieldCount())
                m_d.field(i).ReadOnly = true;
    }

private:
    TArDataset &m_d;
    QList<int> m_kolom;
};

// The open cell editor of a grid, or none.
QWidget *cellEditor(TArDBGrid *grid)
{
    // An editor is a focused descendant of the grid other than the grid itself and its viewport; a
    // grid that does not hold the focus reports none, even if one of its editors is open.
    QWidget *focus = QApplication::focusWidget();
    return focus && focus != grid && focus != grid->viewport() && grid->isAncestorOf(focus) ? focus : nullptr;
}

} // namespace

TfrmTambahBarang::TfrmTambahBarang(QWidget *parent)
    : TfrmTransaksi(parent)
    , pgcBarang(new QTabWidget(pnlTrans))
{
    setObjectName(QStringLiteral("frmTambahBarang"));
    setWindowTitle(QStringLiteral("Data Barang"));
    resize(820, 560);
    // The title shows the image of the main window's "_Barang" action.
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_Barang")));

    tsUmum = page(pgcBarang, QStringLiteral("tsUmum"), QStringLiteral("Umum"));
    tsHarga = page(pgcBarang, QStringLiteral("tsHarga"), QStringLiteral("Harga"));
    tsSatuan = page(pgcBarang, QStringLiteral("tsSatuan"), QStringLiteral("Satuan"));
    tsPenyimpanan = page(pgcBarang, QStringLiteral("tsPenyimpanan"), QStringLiteral("Penyimpanan"));
    tsStokAwal = page(pgcBarang, QStringLiteral("tsStokAwal"), QStringLiteral("Stok Awal"));
    auto *trans = new QVBoxLayout(pnlTrans);
    trans->setContentsMargins(4, 4, 4, 4);
    trans->addWidget(pgcBarang);

    // Umum
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    edtkodebarang = static_cast<QLineEdit *>(named(new QLineEdit(tsUmum), "edtkodebarang"));
    edtkodebarang->setMaxLength(20);
    edtbarcode = static_cast<QLineEdit *>(named(new QLineEdit(tsUmum), "edtbarcode"));
    edtbarcode->setMaxLength(50);
    cbxgrup = static_cast<QComboBox *>(named(new QComboBox(tsUmum), "cbxgrup"));
    cbxgrup->addItems({QStringLiteral("Barang"), QStringLiteral("Jasa")});
    // The lookup edits hold a key beside their text; record() reads the keys and OnLoadExecute
    // sets both.
    edtKategori = static_cast<TLookupEdit *>(named(new TLookupEdit(tsUmum), "edtKategori"));
    edtMerk = static_cast<TLookupEdit *>(named(new TLookupEdit(tsUmum), "edtMerk"));
    edtTipe = static_cast<TLookupEdit *>(named(new TLookupEdit(tsUmum), "edtTipe"));
    edtWarna = static_cast<TLookupEdit *>(named(new TLookupEdit(tsUmum), "edtWarna"));
    edtUkuran = static_cast<TLookupEdit *>(named(new TLookupEdit(tsUmum), "edtUkuran"));
    edtnama = static_cast<QLineEdit *>(named(new QLineEdit(tsUmum), "edtnama"));
    edtnama->setMaxLength(50);
    mmomemo = static_cast<QPlainTextEdit *>(named(new QPlainTextEdit(tsUmum), "mmomemo"));
    mmomemo->setTabChangesFocus(true);
    mmomemo->setMaximumHeight(60);
    edtSatuan = static_cast<TLookupEdit *>(named(new TLookupEdit(tsUmum), "edtSatuan"));
    edttotalstok = static_cast<QLineEdit *>(named(new QLineEdit(tsUmum), "edttotalstok"));
    // Total stock is shown only: it is filled on load and cannot take focus.
    edttotalstok->setReadOnly(true);
    edttotalstok->setFocusPolicy(Qt::NoFocus);
    edtLimitStok = static_cast<TAmountEdit *>(named(new TAmountEdit(tsUmum), "edtLimitStok"));
    edtLimitStok->setDecimals(2);
    // The minimum stock runs from 0 to 999999.9999 and is shown with two decimals; 0 means no
    // minimum, as the note on the tab says.
    edtLimitStok->setRange(TDecimal(), TDecimal::fromString(u"999999.9999"));
    chkberpajak = static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("Berpajak"), tsUmum), "chkberpajak"));
    chkmultisatuan = static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("Multi Satuan"), tsUmum), "chkmultisatuan"));
    chkkonsinyasi = static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("Konsinyasi"), tsUmum), "chkkonsinyasi"));
    chktutup = static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("Tutup"), tsUmum), "chktutup"));
    chkBonus = static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("Bonus"), tsUmum), "chkBonus"));

    auto *umum = new QFormLayout(tsUmum);
    umum->addRow(QStringLiteral("Kode Barang"), edtkodebarang);
    umum->addRow(QStringLiteral("Barcode"), edtbarcode);
    umum->addRow(QStringLiteral("Jenis Transaksi"), cbxgrup);
    umum->addRow(QStringLiteral("Kategori"), edtKategori);
    umum->addRow(QStringLiteral("Merk"), edtMerk);
    umum->addRow(QStringLiteral("Tipe"), edtTipe);
    umum->addRow(QStringLiteral("Warna"), edtWarna);
    umum->addRow(QStringLiteral("Ukuran"), edtUkuran);
    umum->addRow(QStringLiteral("Nama"), edtnama);
    umum->addRow(QStringLiteral("Memo"), mmomemo);
    umum->addRow(QStringLiteral("Satuan"), edtSatuan);
    umum->addRow(QStringLiteral("TOTAL STOK"), edttotalstok);
    umum->addRow(QStringLiteral("Stok Minimal"), edtLimitStok);
    auto *flags = new QHBoxLayout;
    for (QCheckBox *c : {chkberpajak, chkmultisatuan, chkkonsinyasi, chktutup, chkBonus})
        flags->addWidget(c);
    flags->addStretch();
    umum->addRow(QString(), flags);
    // The notes sit under the check boxes in the label-free column of the form.
    umum->addRow(QString(), new QLabel(QStringLiteral("*) Barang bonus tidak dijual dan hanya berfungsi untuk reward poin"),
                                       tsUmum));
    umum->addRow(QString(), new QLabel(QStringLiteral("*) Stok Minimal = 0 berarti tidak ada stok minimal"), tsUmum));

    // Working tables and their grids.
    qryHarga = workingQuery(this, kBarangHargaTemp, QStringLiteral("select bh.* from barang_hargatemp bh where true"),
                            {QStringLiteral("idharga")});
    qrySatuan = workingQuery(this, kBarangSatuanTemp, QStringLiteral("select bs.* from barang_satuantemp bs where true"),
                             {QStringLiteral("idsatuan_konv")});
    qryPenyimpanan = workingQuery(this, kBarangStokTemp, QStringLiteral("select bs.* from barang_stoktemp bs where true"),
                                  {QStringLiteral("idgudang")});
    // Customer prices are keyed by customer and unit together, so one customer can hold one price
    // for each unit.
    qryHargaPelanggan = workingQuery(this, kBarangHargaPelangganTemp,
                                     QStringLiteral("select * from barang_harga_pelanggantemp"),
                                     {QStringLiteral("idpelanggan"), QStringLiteral("idsatuan")});
    // Opening stock has one row per place, keyed by idgudang like the storage grid.
    qryStokAwal = workingQuery(this, kStokAwalTemp, QStringLiteral("select bs.* from stoktakingtemp bs where true"),
                               {QStringLiteral("idgudang")});
    // A typed price puts the level back into the base unit.
    qryHarga->setBeforePost([this](TArDataset &d) {
        // Empty typed price text is stored as NULL rather than as text in a number column.
        const QVariant harga = d.value(u"hargajual");
        if (harga.typeId() == QMetaType::QString && harga.toString().trimmed().isEmpty())
            d.setValue(u"hargajual", QVariant());
        // Only a price that changed, while no unit pick is under way and a base unit is chosen,
        // rewrites the row's unit to the base unit: typing 5000 on a row that shows another unit
        // sets the row to the base unit's key and name. During pickGridValue m_pilihSatuan is set,
        // so a unit picked there survives the price it fills in.
        if (!m_pilihSatuan && d.value(u"hargajual") != d.oldValue(u"hargajual") && edtSatuan->key().isValid()) {
            // The unit columns are read-only in the grid, so these writes go through TulisKolom.
            TulisKolom tulis(d);
            d.setValue(u"idsatuan", edtSatuan->key());
            d.setValue(u"satuan", edtSatuan->text());
        }
    });

    edtHargaPokok = static_cast<TAmountEdit *>(named(new TAmountEdit(tsHarga), "edtHargaPokok"));
    edtHargaPokok->setDecimals(0);
    // The cost is whole-numbered and runs from 0 to 99999999999.
    edtHargaPokok->setRange(TDecimal(), TDecimal::fromString(u"99999999999"));
    edtsatuan1 = static_cast<QLineEdit *>(named(new QLineEdit(tsHarga), "edtsatuan1"));
    edtsatuan1->setReadOnly(true);
    edtsatuan1->setFocusPolicy(Qt::NoFocus);
    dbgridHarga = static_cast<TArDBGrid *>(named(new TArDBGrid(tsHarga), "dbgridHarga"));
    grpPelanggan = static_cast<QGroupBox *>(named(new QGroupBox(QStringLiteral("Pelanggan"), tsHarga), "grpPelanggan"));
    edtPelanggan = static_cast<QLineEdit *>(named(new QLineEdit(grpPelanggan), "edtPelanggan"));
    btnCariPelanggan = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("Cari"), grpPelanggan), "btnCariPelanggan"));
    btnTambahPelanggan = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("Tambah"), grpPelanggan), "btnTambahPelanggan"));
    btnListAllPelanggan = static_cast<QPushButton *>(
        named(new QPushButton(QStringLiteral("Masukkan list semua pelanggan"), grpPelanggan), "btnListAllPelanggan"));
    dbgDetail = static_cast<TArDBGrid *>(named(new TArDBGrid(grpPelanggan), "dbgDetail"));
    auto *harga = new QVBoxLayout(tsHarga);
    auto *hpp = new QHBoxLayout;
    hpp->addWidget(new QLabel(QStringLiteral("HPP (Pembelian)"), tsHarga));
    hpp->addWidget(edtHargaPokok);
    hpp->addWidget(new QLabel(QStringLiteral("/"), tsHarga));
    hpp->addWidget(edtsatuan1);
    hpp->addStretch();
    harga->addLayout(hpp);
    auto *grids = new QHBoxLayout;
    grids->addWidget(dbgridHarga, 1);
    grids->addWidget(grpPelanggan, 1);
    harga->addLayout(grids);
    harga->addWidget(new QLabel(QStringLiteral("F3 / klik ganda: pilih satuan, Delete: kosongkan harga"), tsHarga));
    auto *pel = new QVBoxLayout(grpPelanggan);
    auto *pelRow = new QHBoxLayout;
    pelRow->addWidget(edtPelanggan);
    pelRow->addWidget(btnCariPelanggan);
    pelRow->addWidget(btnTambahPelanggan);
    pel->addLayout(pelRow);
    pel->addWidget(btnListAllPelanggan);
    pel->addWidget(dbgDetail);

    dbgridSatuan = static_cast<TArDBGrid *>(named(new TArDBGrid(tsSatuan), "dbgridSatuan"));
    dbgridPenyimpanan = static_cast<TArDBGrid *>(named(new TArDBGrid(tsPenyimpanan), "dbgridPenyimpanan"));
    dbgStokAwal = static_cast<TArDBGrid *>(named(new TArDBGrid(tsStokAwal), "dbgStokAwal"));
    const QString petunjuk = QStringLiteral("Insert: tambah baris, F3 / klik ganda: pilih, Delete: hapus baris");
    // The unit and storage tabs share the same hint; the opening-stock tab gets its grid alone.
    for (auto [tab, grid] : {std::pair<QWidget *, TArDBGrid *>{tsSatuan, dbgridSatuan}, {tsPenyimpanan, dbgridPenyimpanan}}) {
        auto *box = new QVBoxLayout(tab);
        box->addWidget(grid);
        box->addWidget(new QLabel(petunjuk, tab));
    }
    (new QVBoxLayout(tsStokAwal))->addWidget(dbgStokAwal);

    // The working tables are set up on the same retail connection that every dataset uses, before
    // any of them opens.
    BuatTabelKerjaBarang(RetailConnection());
    const QList<std::pair<TArDBGrid *, TArDataset *>> pairs{{dbgridHarga, qryHarga},
                                                            {dbgridSatuan, qrySatuan},
                                                            {dbgridPenyimpanan, qryPenyimpanan},
                                                            {dbgStokAwal, qryStokAwal},
                                                            {dbgDetail, qryHargaPelanggan}};
    // Each grid edits in place, ignores title clicks for sorting, and sends its keys and focus
    // changes to this window's eventFilter.
    for (const auto &[grid, q] : pairs) {
        q->open();
        grid->setDataset(q);
        grid->setSortOnTitleClick(false);
        grid->datasetModel()->setEditable(true);
        grid->installEventFilter(this);
    }
    // The price, unit and place grids are the toolkit's standard data grids:
    // the mouse wheel over them moves the current row.
    for (TArDBGrid *grid : {dbgridHarga, dbgridSatuan, dbgridPenyimpanan})
        SetStandardDataGrid(grid);
    // Reopening qryHarga gives the price grid its captions and read-only flags now; the other
    // grids get theirs when their tab is shown or the item is loaded.
    reopen(qryHarga);

    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    // Closing with unsaved changes asks first.
    SetAskOnClose(true);
    _OnLoad->setOnExecute([this] { OnLoadExecute(); });
    connect(pgcBarang, &QTabWidget::currentChanged, this, [this](int i) { RunGuarded(this, [&] { tabShown(i); }); });
    // The conversion tab is visible only while multi-unit is checked; the constructor's last step
    // hides it for the initial unchecked state, since setting a box to false it already holds
    // emits no toggled signal.
    connect(chkmultisatuan, &QCheckBox::toggled, this,
            [this](bool on) { pgcBarang->setTabVisible(pgcBarang->indexOf(tsSatuan), on); });

    // Connects a lookup edit's pick request to a picker: an empty keyword falls back to the edit's
    // text, and a Null key from a cancelled pick leaves the edit as it was.
    auto lookup = [this](TLookupEdit *edit, std::function<std::pair<QVariant, QString>(const QString &)> pick) {
        connect(edit, &TLookupEdit::pickRequested, this, [this, edit, pick](const QString &keyword) {
            RunGuarded(this, [&] {
                const auto [key, text] = pick(keyword.isEmpty() ? edit->text() : keyword);
                if (!key.isNull())
                    SetLookupKey(edit, key, text);
            });
        });
    };
    lookup(edtKategori, [this](const QString &k) -> std::pair<QVariant, QString> {
        // Categories are narrowed by the chosen group, so an empty group is reported against the
        // group combo before the picker opens.
        if (cbxgrup->currentText().trimmed().isEmpty())
            ShowCheck(RequiredCheck(QStringLiteral("grup"), QStringLiteral("Jenis Transaksi")), cbxgrup);
        // The extra SQL " and tipe = '<group>'" limits the picker to categories of that group;
        // with "Jasa" chosen, only categories whose tipe is Jasa are offered.
        const TDataKategoriBarang r =
            CariKategoriBarang(k, TSqlText(" and tipe = ") + SqlStr(cbxgrup->currentText().trimmed()));
        return {r.idkategori, r.kategori};
    });
    lookup(edtMerk, [](const QString &k) -> std::pair<QVariant, QString> {
        const TDataMerk r = CariMerk(k);
        return {r.idmerk, r.merk};
    });
    lookup(edtTipe, [](const QString &k) -> std::pair<QVariant, QString> {
        const TDataTipe r = CariTipe(k);
        return {r.idTipe, r.Tipe};
    });
    lookup(edtWarna, [](const QString &k) -> std::pair<QVariant, QString> {
        const TDataWarna r = CariWarna(k);
        return {r.idwarna, r.warna};
    });
    lookup(edtUkuran, [](const QString &k) -> std::pair<QVariant, QString> {
        const TDataUkuran r = CariUkuran(k);
        return {r.idukuran, r.ukuran};
    });
    lookup(edtSatuan, [this](const QString &k) -> std::pair<QVariant, QString> {
        const TDataSatuan r = CariSatuan(k);
        // Only a chosen unit moves the customer price rows to it, reloads them and updates the
        // price tab's unit label; a cancelled pick changes nothing.
        if (!r.idsatuan.isNull()) {
            // Customer prices are in the base unit.
            UbahSatuanHargaPelanggan(r.idsatuan, r.satuan, RetailConnection());
            reopen(qryHargaPelanggan);
            edtsatuan1->setText(r.satuan);
        }
        return {r.idsatuan, r.satuan};
    });

    ConnectGuarded(btnTambahPelanggan, &QPushButton::clicked, this, [this] { TambahHargaPelangganExecute(); });
    // Enter in the customer edit does the same as the add button.
    ConnectGuarded(edtPelanggan, &QLineEdit::returnPressed, this, [this] { TambahHargaPelangganExecute(); });
    ConnectGuarded(btnCariPelanggan, &QPushButton::clicked, this, [this] { btnCariPelangganClick(edtPelanggan->text()); });
    ConnectGuarded(btnListAllPelanggan, &QPushButton::clicked, this, [this] {
        // Every customer is added with the current base unit, and the grid is reloaded to show the
        // new rows.
        TambahSemuaPelanggan(edtSatuan->key(), edtSatuan->text(), RetailConnection());
        reopen(qryHargaPelanggan);
    });
    dbgDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu runs at the click point; only choosing Delete removes the current customer price
    // row.
    connect(dbgDetail, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        QAction *hapus = menu.addAction(QStringLiteral("Delete"));
        if (menu.exec(dbgDetail->viewport()->mapToGlobal(at)) == hapus)
            RunGuarded(this, [this] { HapusHargaPelangganExecute(); });
    });
    // Prices, base quantities and opening stock are typed; units and places
    // are picked (F3 or a double click on their column).
    dbgridHarga->setTypedFields({QStringLiteral("hargajual")});
    dbgridSatuan->setTypedFields({QStringLiteral("jumlahasli")});
    dbgStokAwal->setTypedFields({QStringLiteral("stok")});
    dbgDetail->setTypedFields({QStringLiteral("hargajual")});
    // The pick column of each grid, whose values come from a picker rather than from typing.
    const std::pair<TArDBGrid *, QString> dipilih[] = {{dbgridHarga, QStringLiteral("satuan")},
                                                       {dbgridSatuan, QStringLiteral("satuan_konv")},
                                                       {dbgridPenyimpanan, QStringLiteral("asalgudang")}};
    for (const auto &[g, field] : dipilih) {
        connect(g, &QAbstractItemView::doubleClicked, this, [this, g, field](const QModelIndex &index) {
            // A double click picks only on the grid's pick column, compared without regard to
            // case; a double click on the price column of dbgridHarga does not open the picker.
            if (g->fieldOfColumn(index.column()).compare(field, Qt::CaseInsensitive) == 0)
                RunGuarded(this, [&] { pickGridValue(g); });
        });
    }
    // Leaving either the cost or the minimum-stock edit runs hargaPokokExit through eventFilter.
    edtHargaPokok->installEventFilter(this);
    edtLimitStok->installEventFilter(this);

    pgcBarang->setCurrentWidget(tsUmum);
    // The conversion tab starts hidden, to match the unchecked multi-unit box.
    pgcBarang->setTabVisible(pgcBarang->indexOf(tsSatuan), false);
}

// Closes and reopens the dataset so it shows what helper routines wrote into its working table,
// then goes back to the same row number if that row still exists: row 3 of 5 stays row 3, while a
// row number past the new end leaves the cursor where open put it. The grid's captions and
// read-only flags are then applied again.
void TfrmTambahBarang::reopen(TArDataset *dataset)
{
    const int row = dataset->recNo();
    dataset->close();
    dataset->open();
    if (row >= 0 && row < dataset->recordCount())
        dataset->setRecNo(row);
    if (dataset == qryHarga) {
        columns(dbgridHarga, qryHarga,
                {{"idharga", "Harga Ke #"}, {"hargajual", "Harga Jual"}, {"tanda", "/"}, {"satuan", "Satuan"}},
                {"idharga", "tanda", "satuan"});
    } else if (dataset == qrySatuan) {
        columns(dbgridSatuan, qrySatuan,
                {{"jumlahkonv", "Qty Konv"}, {"satuan_konv", "Satuan Konv"}, {"tanda", "="}, {"jumlahasli", "Qty Asli"},
                 {"satuan_asli", "Satuan Asli"}},
                {"jumlahkonv", "satuan_konv", "tanda", "satuan_asli"});
    } else if (dataset == qryPenyimpanan) {
        // Both columns are read-only here, so stock per place is entered on the opening-stock tab,
        // where only the place name is locked.
        columns(dbgridPenyimpanan, qryPenyimpanan, {{"asalgudang", "Tempat / Wadah"}, {"stok", "Stok"}},
                {"asalgudang", "stok"});
    } else if (dataset == qryStokAwal) {
        columns(dbgStokAwal, qryStokAwal, {{"asalgudang", "Tempat / Wadah"}, {"stok", "Stok"}}, {"asalgudang"});
    } else if (dataset == qryHargaPelanggan) {
        // The customer price grid shows four columns, and only its price can be typed.
        columns(dbgDetail, qryHargaPelanggan,
                {{"pelanggan", "Pelanggan"}, {"hargajual", "Harga Jual"}, {"tanda", "/"}, {"satuan", "Satuan"}},
                {"pelanggan", "tanda", "satuan", "idpelanggan", "idsatuan"});
    }
}

// Resets the form for a new item: the group returns to "Barang", every lookup is cleared, and the
// opening-stock tab reappears after a load has hidden it.
void TfrmTambahBarang::OnClearFormExecute()
{
    for (QLineEdit *e : {edtkodebarang, edtbarcode, edtnama, edttotalstok, edtsatuan1, edtPelanggan})
        e->clear();
    mmomemo->clear();
    edtLimitStok->setValue({});
    edtHargaPokok->setValue({});
    for (QCheckBox *c : {chkberpajak, chkmultisatuan, chkkonsinyasi, chktutup, chkBonus})
        c->setChecked(false);
    cbxgrup->setCurrentText(QStringLiteral("Barang"));
    ClearLookupKeys({edtWarna, edtUkuran, edtTipe, edtKategori, edtMerk, edtSatuan});
    pgcBarang->setTabVisible(pgcBarang->indexOf(tsStokAwal), true);
    pgcBarang->setCurrentWidget(tsUmum);
}

// Copies the plain fields of the record; the lookups and the total stock are set by OnLoadExecute.
void TfrmTambahBarang::fill(const TBarangRecord &b)
{
    edtkodebarang->setText(b.kode);
    edtbarcode->setText(b.barcode);
    edtnama->setText(b.nama);
    mmomemo->setPlainText(b.memo);
    cbxgrup->setCurrentText(b.grup);
    chkberpajak->setChecked(b.berpajak);
    chkmultisatuan->setChecked(b.multisatuan);
    chkkonsinyasi->setChecked(b.konsinyasi);
    chktutup->setChecked(b.tutup);
    chkBonus->setChecked(b.bonus);
    edtHargaPokok->setValue(b.hargapokok);
    edtLimitStok->setValue(b.limitstok);
}

void TfrmTambahBarang::OnLoadExecute()
{
    // A Null key means a new item, so there is nothing to load.
    if (Key().isNull())
        return;
    TDecimal total;
    // MuatBarang returns the item and writes its total stock into `total`, which is shown with two
    // decimals.
    const TBarangRecord b = MuatBarang(Key().toString(), &total, RetailConnection());
    fill(b);
    edttotalstok->setText(TAmountEdit::format(total, 2));
    // Each lookup text is read by its own query on the id; a Null id gives an empty text without
    // running a query.
    auto name = [](const char *sql, const QVariant &id) -> QString {
        if (id.isNull())
            return {};
        return ArDB->GetValue(SqlFormat(TSqlText::Raw(QString::fromLatin1(sql)), {SqlInt(id.toLongLong())}), gvString,
                              RetailConnection())
            .toString();
    };
    SetLookupKey(edtTipe, b.idtipe, name("SELECT tipe FROM tipe WHERE idtipe=%1", b.idtipe));
    SetLookupKey(edtKategori, b.idkategori, name("SELECT kategori FROM kategori WHERE idkategori=%1", b.idkategori));
    SetLookupKey(edtSatuan, b.idsatuan, name("SELECT satuan FROM satuan WHERE idsatuan=%1", b.idsatuan));
    SetLookupKey(edtMerk, b.idmerk, name("SELECT merk FROM merk WHERE idmerk=%1", b.idmerk));
    SetLookupKey(edtWarna, b.idwarna, name("SELECT warna FROM warna WHERE idwarna=%1", b.idwarna));
    SetLookupKey(edtUkuran, b.idukuran, name("SELECT ukuran FROM ukuran WHERE idukuran=%1", b.idukuran));
    // All five datasets are reopened, so every grid shows the item's working rows and gets its
    // column setup.
    for (TArDataset *q : {qryHarga, qrySatuan, qryPenyimpanan, qryStokAwal, qryHargaPelanggan})
        reopen(q);
    // Opening stock is entered for new items only.
    pgcBarang->setTabVisible(pgcBarang->indexOf(tsStokAwal), false);
}

// Refreshes the grid of the tab just shown from its working table.
void TfrmTambahBarang::tabShown(int index)
{
    // A tab's grid filled on first sight is no change of the user's.
    const bool unchanged = !IsChanged();
    QWidget *shown = pgcBarang->widget(index);
    if (shown == tsHarga) {
        // The cost's unit label follows the base unit currently chosen on the general tab.
        edtsatuan1->setText(edtSatuan->text());
        // PastikanLevelHarga runs on the working tables before the price grid reopens, so the
        // reopen shows what it wrote.
        PastikanLevelHarga(RetailConnection());
        reopen(qryHarga);
        reopen(qryHargaPelanggan);
    } else if (shown == tsSatuan) {
        reopen(qrySatuan);
    } else if (shown == tsPenyimpanan) {
        reopen(qryPenyimpanan);
    } else if (shown == tsStokAwal) {
        // Pending grid edits are posted first, so IsiStokAwal runs only after every grid's typed
        // row is in its working table.
        postGrids();
        IsiStokAwal(RetailConnection());
        reopen(qryStokAwal);
    }
    // Only a form that was unchanged before is marked unchanged again; a form that the user had
    // already changed stays marked as changed.
    if (unchanged)
        MarkUnchanged();
}

// Collects the form into a record; the lookups give their keys and not their texts, and the item's
// key comes from the window.
TBarangRecord TfrmTambahBarang::record() const
{
    TBarangRecord b;
    b.kodebarang = Key();
    b.kode = edtkodebarang->text();
    b.barcode = edtbarcode->text();
    b.nama = edtnama->text();
    b.memo = mmomemo->toPlainText();
    b.grup = cbxgrup->currentText();
    b.idkategori = edtKategori->key();
    b.idtipe = edtTipe->key();
    b.idmerk = edtMerk->key();
    b.idwarna = edtWarna->key();
    b.idukuran = edtUkuran->key();
    b.idsatuan = edtSatuan->key();
    b.hargapokok = edtHargaPokok->value();
    b.limitstok = edtLimitStok->value();
    b.berpajak = chkberpajak->isChecked();
    b.multisatuan = chkmultisatuan->isChecked();
    b.konsinyasi = chkkonsinyasi->isChecked();
    b.tutup = chktutup->isChecked();
    b.bonus = chkBonus->isChecked();
    return b;
}

// Ends editing in every grid so that typed values reach the working tables before a save or a tab
// change.
void TfrmTambahBarang::postGrids()
{
    for (TArDBGrid *g : {dbgridHarga, dbgridSatuan, dbgridPenyimpanan, dbgStokAwal, dbgDetail}) {
        // What is typed in an open cell editor belongs to the save.
        if (QWidget *editor = cellEditor(g)) {
            // commitData and closeEditor are protected slots of the view and are invoked by name;
            // commit comes first because closing with NoHint alone would drop the typed text.
            QMetaObject::invokeMethod(g, "commitData", Q_ARG(QWidget *, editor));
            QMetaObject::invokeMethod(g, "closeEditor", Q_ARG(QWidget *, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
        // checkBrowseMode ends the dataset's edit state, so the row is posted whether it was typed
        // in a cell or set by code.
        g->dataset()->checkBrowseMode();
    }
}

void TfrmTambahBarang::btnSimpanClick()
{
    // The cost floor is applied first and the grids are posted next, so the record, both checks
    // and the save all see the final values.
    hargaPokokExit();
    postGrids();
    const TBarangRecord b = record();
    const TCheckResult check = CheckBarang(b);
    // The check's field names are paired with the widgets they point at, so a failed check is
    // shown against the right control.
    ShowCheck(check, {{QStringLiteral("kode"), edtkodebarang},
                      {QStringLiteral("nama"), edtnama},
                      {QStringLiteral("grup"), cbxgrup},
                      {QStringLiteral("idkategori"), edtKategori},
                      {QStringLiteral("idsatuan"), edtSatuan}});
    ShowCheck(CheckKerjaBarang(b, RetailConnection()), {{QStringLiteral("idsatuan"), edtSatuan},
                                                        {QStringLiteral("grup"), cbxgrup},
                                                        {QStringLiteral("barcode"), edtbarcode},
                                                        {QStringLiteral("satuan"), dbgridSatuan},
                                                        {QStringLiteral("harga"), dbgridHarga},
                                                        {QStringLiteral("hargapelanggan"), dbgDetail},
                                                        {QStringLiteral("stokawal"), dbgStokAwal}});
    // A user whose employee id is 0 passes a Null employee.
    TOpsiSimpanBarang opsi{CurrentUser.iduser, CurrentUser.idkaryawan ? QVariant(CurrentUser.idkaryawan) : QVariant(),
                           ArDB->ServerTime().date()};
    // An invalid server date falls back to the local date.
    if (!opsi.tanggal.isValid())
        opsi.tanggal = QDate::currentDate();
    TBarangTersimpan saved;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.After = asClose;
    // On success the window closes, and the saved key is kept only when Save reports success.
    if (Save([&] { saved = SimpanBarang(b, opsi, RetailConnection()); }, steps))
        m_saved = saved.kodebarang;
}

void TfrmTambahBarang::hargaPokokExit()
{
    // Raises the typed cost to this item's floor: with a floor of 12000, 10000 becomes 12000 while
    // 15000 stays.
    const TDecimal floor = HargaPokokMinimal(Key(), RetailConnection());
    if (edtHargaPokok->value() < floor)
        edtHargaPokok->setValue(floor);
}

// Runs the picker of a grid's pick column and writes the choice into the working row. An empty
// price grid has no row to pick a unit for, while the unit and storage grids may start their first
// row here.
void TfrmTambahBarang::pickGridValue(TArDBGrid *grid, bool baru)
{
    TArDataset *q = grid->dataset();
    if (q->isEmpty() && grid != dbgridSatuan && grid != dbgridPenyimpanan)
        return;
    // The pick columns are read-only to the user, so all the writes below happen under TulisKolom.
    TulisKolom tulis(*q);
    if (grid == dbgridHarga) {
        const TDataSatuan s = CariSatuan(q->asString(u"satuan"));
        if (s.idsatuan.isNull()) {
            // A cancelled pick drops any pending edit of the row and writes nothing.
            q->cancel();
            return;
        }
        q->edit();
        q->setValue(u"idsatuan", s.idsatuan);
        q->setValue(u"satuan", s.satuan);
        // A row that gets a unit but has no price is given 0, so it is not left NULL.
        if (q->isNull(u"hargajual"))
            q->setValue(u"hargajual", 0);
        // The chosen unit stays, also when the price was filled in.
        m_pilihSatuan = true;
        // m_pilihSatuan is reset on both paths, so a failed post does not leave the posting hook
        // believing a pick is still under way.
        try {
            q->post();
        } catch (...) {
            m_pilihSatuan = false;
            throw;
        }
        m_pilihSatuan = false;
    } else if (grid == dbgridSatuan) {
        // A new row or an empty grid opens the picker without a keyword; otherwise the picker
        // starts from the current row's unit.
        const TDataSatuan s = CariSatuan(baru || q->isEmpty() ? QString() : q->asString(u"satuan_konv"));
        if (s.idsatuan.isNull()) {
            q->cancel();
            return;
        }
        // The picked unit goes into a new row for Insert, for an empty grid or when no row is
        // current, and otherwise replaces the current row's unit.
        if (baru || q->isEmpty() || grid->currentIndex().row() < 0)
            q->append();
        else
            q->edit();
        // A new conversion starts as 1 picked unit = 1 base unit; the user then types the base
        // quantity, jumlahasli, the only field of this grid that takes typing.
        q->setValue(u"jumlahkonv", 1);
        q->setValue(u"idsatuan_konv", s.idsatuan);
        q->setValue(u"satuan_konv", s.satuan);
        q->setValue(u"tanda", QStringLiteral("="));
        q->setValue(u"jumlahasli", 1);
        // Without a chosen base unit its key converts to 0.
        q->setValue(u"idsatuan_asli", edtSatuan->key().toInt());
        q->setValue(u"satuan_asli", edtSatuan->text());
        q->post();
    } else if (grid == dbgridPenyimpanan) {
        // A place that still holds stock keeps its place: F3 or a double click on it does nothing,
        // although Insert still adds a new row.
        if (!baru && !q->isEmpty() && q->asDecimal(u"stok") > TDecimal())
            return;
        const TDataGudang g = CariGudang(baru || q->isEmpty() ? QString() : q->asString(u"asalgudang"));
        if (g.idgudang.isNull()) {
            q->cancel();
            // A cancelled place pick throws SilentAbort after cancelling, which ends the calling
            // handler.
            throw SilentAbort();
        }
        if (baru || q->isEmpty() || grid->currentIndex().row() < 0)
            q->append();
        else
            q->edit();
        q->setValue(u"idgudang", g.idgudang);
        q->setValue(u"asalgudang", g.asalgudang);
        if (q->isNull(u"stok"))
            q->setValue(u"stok", 0);
        q->post();
    }
}

void TfrmTambahBarang::gridDelete(TArDBGrid *grid)
{
    TArDataset *q = grid->dataset();
    // Nothing is deleted from an empty grid or while one of its cells is being edited.
    if (q->isEmpty() || cellEditor(grid))
        return;
    if (grid == dbgridHarga) {
        // A price level is not removed but emptied through KosongkanLevelHarga, by its level
        // number.
        KosongkanLevelHarga(q->asInteger(u"idharga"), RetailConnection());
    } else if (grid == dbgridSatuan) {
        q->deleteRecord();
    } else if (grid == dbgridPenyimpanan) {
        // A place with a stock other than zero, negative stock included, is refused with a
        // message.
        if (!q->asDecimal(u"stok").isZero()) {
            ShowInfo(QStringLiteral("Di Gudang ini masih ada sisa stok, silakan kosongkan dulu stok di gudang ini"));
            return;
        }
        q->deleteRecord();
    } else {
        return;
    }
    // The reopen shows what the deletion or the helper left in the working table.
    reopen(q);
}

// Adds a customer price row from the typed text: no match shows a message, one match is added at
// once, and several open the picker with the text as keyword. In every case the edit is cleared
// and the grid reloaded.
void TfrmTambahBarang::TambahHargaPelangganExecute()
{
    const QString t = edtPelanggan->text().trimmed();
    const auto found = CariPelangganTeks(t, RetailConnection());
    if (found.isEmpty()) {
        ShowInfo(QStringLiteral("Data Tidak Ditemukan"));
    } else if (found.size() == 1) {
        // The first element of the single match is its customer key, which is read back by id to
        // get the name.
        const TDataPelanggan p = GetPelangganById(found.first().first);
        TambahHargaPelanggan(p.idpelanggan.toInt(), p.nama, edtSatuan->key(), edtSatuan->text(), RetailConnection());
    } else {
        btnCariPelangganClick(t);
    }
    edtPelanggan->clear();
    grpPelanggan->setFocus();
    reopen(qryHargaPelanggan);
}

void TfrmTambahBarang::btnCariPelangganClick(const QString &keyword)
{
    const TDataPelanggan p = CariPelanggan(keyword);
    // A cancelled pick adds nothing, although the grid is still reloaded.
    if (!p.idpelanggan.isNull())
        TambahHargaPelanggan(p.idpelanggan.toInt(), p.nama, edtSatuan->key(), edtSatuan->text(), RetailConnection());
    reopen(qryHargaPelanggan);
}

void TfrmTambahBarang::HapusHargaPelangganExecute()
{
    // The row is deleted straight from the dataset, with no reopen afterwards.
    if (!qryHargaPelanggan->isEmpty())
        qryHargaPelanggan->deleteRecord();
}

bool TfrmTambahBarang::eventFilter(QObject *watched, QEvent *event)
{
    // The handler runs for the two amount edits and the grids the constructor installed it on;
    // Delete, F3 and Insert on a grid return true so the grid itself does not act on them, and
    // everything else goes to the base filter.
    if (event->type() == QEvent::FocusOut && (watched == edtHargaPokok || watched == edtLimitStok)) {
        RunGuarded(this, [this] { hargaPokokExit(); });
    } else if (event->type() == QEvent::FocusOut) {
        // Focus leaving a grid, but not into one of its own cell editors, ends the dataset's edit
        // so the half-typed row is posted.
        if (auto *grid = qobject_cast<TArDBGrid *>(watched); grid && !cellEditor(grid))
            RunGuarded(this, [grid] { grid->dataset()->checkBrowseMode(); });
    } else if (event->type() == QEvent::KeyPress) {
        auto *grid = qobject_cast<TArDBGrid *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (grid && key->key() == Qt::Key_Delete) {
            RunGuarded(this, [&] { gridDelete(grid); });
            return true;
        }
        if (grid && key->key() == Qt::Key_F3) {
            RunGuarded(this, [&] { pickGridValue(grid); });
            return true;
        }
        // Insert adds rows only on the unit and storage grids; the other grids get their rows from
        // the helpers.
        if ((grid == dbgridSatuan || grid == dbgridPenyimpanan) && key->key() == Qt::Key_Insert) {
            RunGuarded(this, [&] { pickGridValue(grid, true); });
            return true;
        }
    }
    return TfrmTransaksi::eventFilter(watched, event);
}

void ShowTambahBarang(const QVariant &key, const std::function<void()> &afterSaved)
{
    // Menu 15 needs the add right for a new item (a Null key) and the change right for an existing
    // one.
    if (!CheckHakAkses(15, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    // Any editor already open is closed first, so one editor is open at a time.
    CloseForms(QStringLiteral("TfrmTambahBarang"), qApp, false);
    TfrmTambahBarang form(QApplication::activeWindow());
    if (afterSaved)
        form._OnAfterSaved->setOnExecute(afterSaved);
    // The key is set before the load or clear action runs, since OnLoadExecute reads it through
    // Key().
    form.SetKey(key);
    if (key.isNull())
        form._OnClearForm->execute();
    else
        form._OnLoad->execute();
    CenterOnMainWindow(&form);
    ExecModal(&form);
}
