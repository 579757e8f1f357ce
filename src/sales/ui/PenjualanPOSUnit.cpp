/*
 * Runs the cash-register sale screen: an entry row where a code, a barcode or a type-ahead pick
 * loads an item; a basket grid mirroring the basket kept in the database connection; the total
 * panel; a key bar and a status bar. An item flows from bacaBarang into AmbilBarang, then
 * btnTambahClick checks stock, price and the item's existing line and adds it through
 * TambahBarisKeranjang. Typed grid edits go through ubahSel, PeriksaBaris and simpanBaris. m_baris
 * is the screen's copy of the basket, reread by RefreshKeranjang after changes that merge or
 * reorder lines. m_mengisi silences the change handlers while the screen writes its own widgets.
 */
#include "PenjualanPOSUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "CariBarangUnit.h"
#include "DiskonPOSUnit.h"
#include "KaryawanUnit.h"
#include "LapKasirUnit.h"
#include "LaporanKasirUnit.h"
#include "PelangganUnit.h"
#include "PembayaranKasirUnit.h"
#include "PenjualanPOSPendingUnit.h"
#include "PoinReward.h"
#include "PrintNota.h"
#include "SettingProgramUnit.h"
#include "TerminUnit.h"
#include "TransTukarPoinUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A receipt printed or its layout designed: a failure is only a warning.
void cetakAtauPeringatan(const std::function<void()> &cetak)
{
    try {
        cetak();
    } catch (const SilentAbort &) {
        // SilentAbort passes on untouched so a silent cancel keeps its meaning for the guard
        // above; any other standard exception becomes a warning, so a printing problem never
        // undoes or blocks the sale.
        throw;
    } catch (const std::exception &e) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + QString::fromUtf8(e.what()));
    }
}

// One Indonesian locale, built on first use and shared, gives the month names of the status bar's
// date.
const QLocale &indonesia()
{
    static const QLocale locale(QLocale::Indonesian, QLocale::Indonesia);
    return locale;
}

// Quantities and amounts are shown as the amount box formats them, with two decimals, so grid text
// parses back with TAmountEdit::parse.
QString angka(const TDecimal &value)
{
    return TAmountEdit::format(value, 2);
}

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    return l;
}

// A right-aligned amount box with the given object name and number of decimals, used for the entry
// row's numbers.
TAmountEdit *amount(QWidget *parent, const char *name, int decimals)
{
    auto *e = new TAmountEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(decimals);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The basket's columns: title, width, editable.
struct TKolom
{
    const char *judul;
    int lebar;
    bool ubah;
};
// Read by column number up to colCount, so the order must match the col constants: the
// constructor, tampilkanBaris and the typed-columns list all index it. A width of 0 leaves the
// column to its resize mode, which for the name column is stretch.
const TKolom kKolom[] = {{"No", 36, false},        {"Kode", 110, false},     {"[F4] Nama Barang", 0, false},
                         {"Qty", 80, true},        {"Satuan", 80, false},    {"Harga", 110, true},
                         {"Diskon", 90, false},    {"Subtotal", 120, false}, {"Barter", 150, false}};

// Quantities and prices in the grid are typed as in the entry row: the
// keypad's point is the decimal comma, not a thousands point.
class TAngkaDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The editor is an amount box named after the column's header text with whitespace simplified,
    // two decimals and no negatives, so the grid is typed the same way as the entry row.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *e = new TAmountEdit(parent);
        e->setFieldName(index.model()->headerData(index.column(), Qt::Horizontal).toString().simplified());
        e->setDecimals(2);
        e->setAllowNegative(false);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        TDecimal v;
        // The cell's shown text is parsed back into a number; a text that doesn't parse leaves v
        // as constructed.
        TAmountEdit::parse(index.data().toString(), &v);
        static_cast<TAmountEdit *>(editor)->setValue(v);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // A refused text leaves the cell as it was.
        if (!static_cast<TAmountEdit *>(editor)->commitTyped())
            return;
        // The value is written back formatted, and the cellChanged that follows drives ubahSel,
        // which checks and stores it.
        model->setData(index, TAmountEdit::format(static_cast<TAmountEdit *>(editor)->value(), 2));
    }
};

} // namespace

// Members are built in declaration order: edtTotal is parented to pnlBayar, so pnlBayar must be
// declared before it in the class.
TfrmPenjualanPOS::TfrmPenjualanPOS(QWidget *parent)
    : TfrmTransaksi(parent)
    , edtKode(new QLineEdit(pnlTrans))
    , chkLewati(new QCheckBox(QStringLiteral("[Skip]"), pnlTrans))
    , dbg1(new QTableWidget(0, 3, pnlTrans))
    , edtNama(new QLineEdit(pnlTrans))
    , edtQty(amount(pnlTrans, "edtQty", 2))
    , cbbSatuan(new QComboBox(pnlTrans))
    , lblHarga(label(QStringLiteral("Harga"), pnlTrans))
    , edtHarga(amount(pnlTrans, "edtHarga", 2))
    , lblDiskonItem(label(QStringLiteral("Diskon [Alt+D]"), pnlTrans))
    , edtDiskonItem(new QLineEdit(pnlTrans))
    , edtBonus(amount(pnlTrans, "edtBonus", 2))
    , edtTersedia(amount(pnlTrans, "edtTersedia", 2))
    , btnTambah(new QPushButton(QStringLiteral("Tambah"), pnlTrans))
    , edtPelanggan(new QLineEdit(pnlTrans))
    , edtTermin(new QLineEdit(pnlTrans))
    , JvImage1(new QLabel(pnlTrans))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , lblFooterQty(new QLabel(pnlTrans))
    , lblFooterSubtotal(new QLabel(pnlTrans))
    , pnlBayar(new QFrame(pnlTrans))
    , edtTotal(new QLabel(pnlBayar))
    , tmrMain(new QTimer(this))
    , tmr1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmPenjualanPOS"));
    setWindowTitle(QStringLiteral("Transaksi POS"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setMinimumSize(1000, 600);
    pnlButton->hide();
    // Closing with an unpaid basket asks; Yes goes to the payment.
    SetAskOnClose(true);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenjualanPOS")));

    // Set before buatLayar and pasangKunci, which both read it. Users without the status right on
    // menu 20 get no price, discount or total widgets or columns, and no Alt+D.
    m_terbatas = !FormHakAkses(20, haStatus);

    // Order matters: buatTombol fills statMain, which showEvent and tmrMainTimer index; the image
    // box made by buatLayar must exist before muatGambar.
    buatLayar();
    buatTombol();
    pasangKunci();
    muatGambar();

    // The basket lives in the connection: made afresh with the window.
    BuatKeranjangPOS();
    // A lost connection takes the basket with it; the data module tells the
    // cashier, and the screen shows the empty basket it then holds.
    if (ArDB)
        connect(ArDB->FDBCon, &TArConnection::reconnected, this, [this] { hilangKeranjang(); },
                Qt::QueuedConnection);

    // Once a second the status bar's date, time and connection state are refreshed; the timer is
    // started in showEvent.
    tmrMain->setInterval(1000);
    connect(tmrMain, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { tmrMainTimer(); }); });
    // The type-ahead delay: one shot, started by the first keystroke and not restarted by later
    // ones, so the list is built about a second after typing began, for the text as it is then.
    tmr1->setInterval(1000);
    tmr1->setSingleShot(true);
    connect(tmr1, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { tmr1Timer(); }); });
}

TfrmPenjualanPOS::~TfrmPenjualanPOS() = default;

void TfrmPenjualanPOS::buatLayar()
{
    // The shortcut hint goes into the title row just before the close button, or at the end when
    // that button isn't in the row.
    auto *kanan = new QLabel(QStringLiteral("*) Ganti shift silahkan logout *) CTRL+L : Lap Kasir"), pnlTitle);
    kanan->setObjectName(QStringLiteral("lblInfoKasir"));
    if (auto *row = qobject_cast<QBoxLayout *>(pnlTitle->layout())) {
        const int tutup = row->indexOf(pnlClose);
        row->insertWidget(tutup < 0 ? row->count() : tutup, kanan);
    }

    edtKode->setObjectName(QStringLiteral("edtKode"));
    edtKode->setMaxLength(50);
    // The code field gets a font 1.4 times its default size.
    QFont besar = edtKode->font();
    besar.setPointSizeF(besar.pointSizeF() * 1.4);
    edtKode->setFont(besar);
    chkLewati->setObjectName(QStringLiteral("chkLewati"));
    chkLewati->setFocusPolicy(Qt::NoFocus);
    // The setting only starts the screen; the cashier's choice then holds
    // across lines and sales.
    chkLewati->setChecked(SettingPengaturan[pgLewatiQty] == QLatin1String("1"));
    edtNama->setObjectName(QStringLiteral("edtNama"));
    edtNama->setReadOnly(true);
    edtQty->setAllowNegative(false);
    cbbSatuan->setObjectName(QStringLiteral("cbbSatuan"));
    edtDiskonItem->setObjectName(QStringLiteral("edtDiskonItem"));
    edtDiskonItem->setReadOnly(true);
    edtDiskonItem->setAlignment(Qt::AlignRight);
    edtTersedia->setReadOnly(true);
    edtTersedia->setAllowNegative(true);
    edtTersedia->setFocusPolicy(Qt::NoFocus);
    btnTambah->setObjectName(QStringLiteral("btnTambah"));
    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    edtPelanggan->setReadOnly(true);
    edtPelanggan->setFocusPolicy(Qt::NoFocus);
    edtTermin->setObjectName(QStringLiteral("edtTermin"));
    edtTermin->setReadOnly(true);
    edtTermin->setFocusPolicy(Qt::NoFocus);

    auto *entry = new QGridLayout;
    entry->addWidget(label(QStringLiteral("[F1] Kode Barang/Barcode"), pnlTrans), 0, 0);
    entry->addWidget(edtKode, 0, 1, 1, 5);
    entry->addWidget(chkLewati, 0, 6);
    entry->addWidget(label(QStringLiteral("Nama Barang"), pnlTrans), 1, 0);
    entry->addWidget(edtNama, 1, 1, 1, 5);
    entry->addWidget(label(QStringLiteral("Stok"), pnlTrans), 1, 6);
    entry->addWidget(edtTersedia, 1, 7);
    entry->addWidget(label(QStringLiteral("Jumlah"), pnlTrans), 2, 0);
    entry->addWidget(edtQty, 2, 1);
    entry->addWidget(label(QStringLiteral("Satuan"), pnlTrans), 2, 2);
    entry->addWidget(cbbSatuan, 2, 3);
    entry->addWidget(lblHarga, 2, 4);
    entry->addWidget(edtHarga, 2, 5);
    entry->addWidget(label(QStringLiteral("Bonus"), pnlTrans), 2, 6);
    entry->addWidget(edtBonus, 2, 7);
    entry->addWidget(label(QStringLiteral("Pelanggan [F2]"), pnlTrans), 3, 0);
    entry->addWidget(edtPelanggan, 3, 1, 1, 3);
    entry->addWidget(lblDiskonItem, 3, 4);
    entry->addWidget(edtDiskonItem, 3, 5);
    entry->addWidget(btnTambah, 3, 7);
    entry->addWidget(label(QStringLiteral("Termin [F3]"), pnlTrans), 4, 0);
    entry->addWidget(edtTermin, 4, 1, 1, 3);
    // Wide enough for the whole amount: a clipped price reads as another one.
    const int angkaLebar = edtHarga->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999,00")) + 16;
    for (QWidget *w : QList<QWidget *>{edtHarga, edtDiskonItem, edtBonus})
        w->setMinimumWidth(angkaLebar);
    // The quantity box is sized for a smaller amount than the price boxes.
    edtQty->setMinimumWidth(edtQty->fontMetrics().horizontalAdvance(QStringLiteral("99.999,00")) + 16);
    entry->setColumnStretch(1, 1);
    entry->setColumnStretch(3, 1);
    entry->setColumnStretch(5, 1);

    pnlBayar->setObjectName(QStringLiteral("pnlBayar"));
    pnlBayar->setFrameShape(QFrame::StyledPanel);
    pnlBayar->setStyleSheet(QStringLiteral("#pnlBayar { background: #10243c; }"));
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont total = edtTotal->font();
    total.setPointSize(34);
    total.setBold(true);
    edtTotal->setFont(total);
    auto *bayar = new QVBoxLayout(pnlBayar);
    auto *judulTotal = new QLabel(QStringLiteral("Total"), pnlBayar);
    judulTotal->setStyleSheet(QStringLiteral("color: #c9d6e3;"));
    bayar->addWidget(judulTotal);
    bayar->addWidget(edtTotal, 1);

    JvImage1->setObjectName(QStringLiteral("JvImage1"));
    JvImage1->setToolTip(QStringLiteral("Double klik untuk merubah gambar"));
    JvImage1->setFixedSize(150, 130);
    JvImage1->setAlignment(Qt::AlignCenter);
    // A double click on the picture opens the program settings and then reloads the picture, as
    // handled in eventFilter.
    JvImage1->installEventFilter(this);

    auto *atas = new QHBoxLayout;
    atas->addLayout(entry, 3);
    atas->addWidget(pnlBayar, 2);
    atas->addWidget(JvImage1);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    QStringList judul;
    for (const TKolom &k : kKolom)
        judul.append(QLatin1String(k.judul));
    dbgTemp->setHorizontalHeaderLabels(judul);
    for (int c = 0; c < colCount; ++c) {
        if (kKolom[c].lebar > 0)
            dbgTemp->setColumnWidth(c, kKolom[c].lebar);
    }
    // The name column takes all width left over by the fixed-width columns.
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    dbgTemp->verticalHeader()->hide();
    dbgTemp->verticalHeader()->setDefaultSectionSize(24);
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns typed straight into are those flagged editable in kKolom.
    QList<int> ketikan;
    for (int c = 0; c < colCount; ++c) {
        if (kKolom[c].ubah)
            ketikan.append(c);
    }
    TGridTyping *typing = TGridTyping::install(dbgTemp);
    typing->setTypedColumns(ketikan);
    // Enter moves along the line: name, then quantity, then price (or barter for a restricted
    // user, whose price columns are hidden), then discount, then back to the code field. Any other
    // column goes to the name.
    typing->setOnEnter([this](bool) {
        const int row = dbgTemp->currentRow();
        switch (dbgTemp->currentColumn()) {
        case colNama: dbgTemp->setCurrentCell(row, colQty); break;
        case colQty:
        case colSatuan: dbgTemp->setCurrentCell(row, m_terbatas ? colBarter : colHarga); break;
        case colHarga: dbgTemp->setCurrentCell(row, colDiskon); break;
        case colDiskon:
        case colSubtotal: edtKode->setFocus(); break;
        default: dbgTemp->setCurrentCell(row, colNama); break;
        }
    });
    dbgTemp->setAlternatingRowColors(true);
    // One number delegate serves both typed columns.
    auto *ketik = new TAngkaDelegate(dbgTemp);
    dbgTemp->setItemDelegateForColumn(colQty, ketik);
    dbgTemp->setItemDelegateForColumn(colHarga, ketik);
    dbgTemp->installEventFilter(this);
    // Typed edits are checked and stored in the basket; writes the screen makes itself, with
    // m_mengisi set, are ignored so refreshing rows never writes back.
    connect(dbgTemp, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_mengisi)
            RunGuarded(this, [&] { ubahSel(row, column); });
    });
    // A double click on a unit, discount or barter cell opens its picker; other cells do nothing.
    connect(dbgTemp, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        RunGuarded(this, [&] {
            if (column == colSatuan)
                PilihSatuanBaris(row);
            else if (column == colDiskon)
                DiskonBaris(row);
            else if (column == colBarter)
                PilihBarterBaris(row);
        });
    });

    auto *footer = new QHBoxLayout;
    lblFooterQty->setObjectName(QStringLiteral("lblFooterQty"));
    lblFooterSubtotal->setObjectName(QStringLiteral("lblFooterSubtotal"));
    QFont tebal = lblFooterQty->font();
    tebal.setBold(true);
    lblFooterQty->setFont(tebal);
    lblFooterSubtotal->setFont(tebal);
    lblFooterQty->setMinimumWidth(240);
    lblFooterSubtotal->setMinimumWidth(240);
    lblFooterSubtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(lblFooterQty);
    footer->addStretch();
    footer->addWidget(lblFooterSubtotal);

    // The type-ahead list floats under the code field.
    dbg1->setObjectName(QStringLiteral("dbg1"));
    dbg1->setHorizontalHeaderLabels({QStringLiteral("Kode"), QStringLiteral("Barcode"), QStringLiteral("Nama")});
    dbg1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    dbg1->verticalHeader()->hide();
    dbg1->verticalHeader()->setDefaultSectionSize(22);
    dbg1->setWordWrap(false);
    dbg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg1->hide();
    dbg1->installEventFilter(this);
    connect(dbg1, &QTableWidget::cellDoubleClicked, this, [this] { RunGuarded(this, [this] { ambilDariDaftar(); }); });

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(atas);
    layout->addWidget(dbgTemp, 1);
    layout->addLayout(footer);

    // The filters below handle the code field, the price box and the discount box: Down into the
    // list, a plain D for the discount dialog, and the minimum price on leaving the price box.
    edtKode->installEventFilter(this);
    edtQty->installEventFilter(this);
    edtHarga->installEventFilter(this);
    edtDiskonItem->installEventFilter(this);
    // Clearing the code hides the list; any other change starts the delay only if it isn't already
    // running.
    connect(edtKode, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty()) {
            dbg1->hide();
            return;
        }
        if (!tmr1->isActive())
            tmr1->start();
    });
    // Picking a unit sets the price to the entry item's price times that unit's factor, so a price
    // of 2.500 with a unit of factor 12 becomes 30.000 and a typed price is replaced. Changes made
    // while the screen fills the combo are ignored.
    connect(cbbSatuan, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_mengisi || index < 0 || index >= m_satuan.size())
            return;
        edtHarga->setValue(m_entry.hargajual * m_satuan.at(index).jumlahasli);
    });
    ConnectGuarded(btnTambah, &QPushButton::clicked, this, [this] { btnTambahClick(); });

    // For a restricted user, prices, discounts, the total panel and the footer total are hidden
    // and the price, discount and subtotal columns too.
    if (m_terbatas) {
        const QList<QWidget *> harga = {lblHarga, edtHarga, lblDiskonItem, edtDiskonItem, pnlBayar,
                                        lblFooterSubtotal};
        for (QWidget *w : harga)
            w->hide();
        for (int c : {colHarga, colDiskon, colSubtotal})
            dbgTemp->setColumnHidden(c, true);
    }
}

// Each button runs the same handler as its function key through ConnectGuarded and never takes
// focus, so typing stays in the code field.
void TfrmPenjualanPOS::buatTombol()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlTombol"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    const std::pair<const char *, std::function<void()>> daftar[] = {
        {"ESC\nKeluar", [this] { close(); }},
        {"F6Baru", [this] { btnBaruClick(); }},
        {"F7\nHapus", [this] { btnHapusClick(); }},
        {"F8\nPending", [this] { Pending(); }},
        {"F9Reprint", [this] { Reprint(); }},
        {"F10Shift Kasir", [this] { ShiftKasir(); }},
        {"F11\nBayar", [this] { btnBayarClick(); }},
        {"Alt+P\nTukar Poin", [this] { TukarPoin(); }},
    };
    for (const auto &[teks, aksi] : daftar) {
        auto *b = new QPushButton(QString::fromUtf8(teks), bar);
        b->setMinimumHeight(46);
        b->setFocusPolicy(Qt::NoFocus);
        ConnectGuarded(b, &QPushButton::clicked, this, aksi);
        row->addWidget(b);
        tombol.append(b);
    }
    bodyLayout()->addWidget(bar);

    auto *status = new QFrame(this);
    status->setObjectName(QStringLiteral("statMain"));
    status->setFrameShape(QFrame::StyledPanel);
    auto *srow = new QHBoxLayout(status);
    srow->setContentsMargins(4, 1, 4, 1);
    // Five icon and label pairs: label 0 shows the server and then the connection state, 1 the
    // date, 2 the time and 4 the login; label 3 takes the spare width.
    const QStyle::StandardPixmap ikon[] = {QStyle::SP_DriveNetIcon, QStyle::SP_FileDialogDetailedView,
                                           QStyle::SP_BrowserReload, QStyle::SP_FileIcon,
                                           QStyle::SP_DialogYesButton};
    // Stored colours are blue byte first: $800000, $A7882F, $A7882F, -, $5F4729.
    const char *warna[] = {"#000080", "#2f88a7", "#2f88a7", "#000000", "#29475f"};
    for (int i = 0; i < 5; ++i) {
        auto *gambar = new QLabel(status);
        gambar->setPixmap(style()->standardIcon(ikon[i]).pixmap(16, 16));
        auto *teks = new QLabel(status);
        teks->setObjectName(QStringLiteral("statMain%1").arg(i));
        teks->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(QLatin1String(warna[i])));
        srow->addWidget(gambar);
        srow->addWidget(teks, i == 3 ? 1 : 0);
        srow->addSpacing(14);
        statMain.append(teks);
    }
    bodyLayout()->addWidget(status);
}

void TfrmPenjualanPOS::pasangKunci()
{
    // Each key becomes a form action with its shortcut and handler and is added to the form, so
    // the key works wherever focus is in it.
    const auto kunci = [this](const char *nama, const QString &caption, const QList<QKeySequence> &keys,
                              std::function<void()> aksi) {
        TArAction *a = makeAction(nama, caption, {}, keys, -1);
        a->setOnExecute(std::move(aksi));
        addFormAction(a);
        return a;
    };
    kunci("_CariBarang", QStringLiteral("Cari Barang"), {QKeySequence(Qt::Key_F1)}, [this] {
        // The search is limited to this place and price level and to non-bonus rows; unless
        // zero-stock selling is allowed, only items with stock left are listed, by the HAVING on
        // totalstok.
        TSqlText extra = SqlFormat(" and bs.idgudang=%1 and bonus=0 and idharga=%2", {SqlInt(m_gudang), SqlInt(m_idharga)});
        if (!Aturan().jualStokNol)
            extra += TSqlText(" having (totalstok>0)");
        // Services on every price row, without place or level.
        extra += TSqlText(" union ") + CariBarangSQL() + TSqlText(" and b.grup='Jasa'");
        const TDataBarang d = CariBarang(edtKode->text(), extra);
        // A cancelled search changes nothing.
        if (d.kodebarang.isEmpty())
            return;
        edtKode->setText(d.kode);
        dbg1->hide();
        tmr1->stop();
        const TBarangKasir b = bacaBarang(d.kodebarang);
        if (b.kodebarang.isEmpty())
            ShowWarning(QStringLiteral("Data barang tidak ada!"), true);
        // A picked item is always added at once when Skip is on.
        AmbilBarang(b, true);
    });
    kunci("_Pelanggan", QStringLiteral("Pelanggan"), {QKeySequence(Qt::Key_F2)}, [this] { PilihPelanggan(); });
    kunci("_Termin", QStringLiteral("Termin"), {QKeySequence(Qt::Key_F3)}, [this] { PilihTermin(); });
    // F4 puts focus on the quantity of the current basket row, or of row 0 when there is none.
    kunci("_FokusKeranjang", QStringLiteral("Keranjang"), {QKeySequence(Qt::Key_F4)}, [this] {
        dbgTemp->setFocus();
        dbgTemp->setCurrentCell(qMax(0, dbgTemp->currentRow()), colQty);
    });
    _Refresh = kunci("_Refresh", QStringLiteral("Refresh"), {QKeySequence(Qt::Key_F5)}, [this] { RefreshKeranjang(); });
    kunci("_Baru", QStringLiteral("Baru"), {QKeySequence(Qt::Key_F6)}, [this] { btnBaruClick(); });
    kunci("_Hapus", QStringLiteral("Hapus"), {QKeySequence(Qt::Key_F7)}, [this] { btnHapusClick(); });
    kunci("_Bayar", QStringLiteral("Bayar"), {QKeySequence(Qt::Key_F11)}, [this] { btnBayarClick(); });
    kunci("_Pending", QStringLiteral("Pending"), {QKeySequence(Qt::Key_F8)}, [this] { Pending(); });
    kunci("_Reprint", QStringLiteral("Reprint"), {QKeySequence(Qt::Key_F9)}, [this] { Reprint(); });
    kunci("_ShiftKasir", QStringLiteral("Shift Kasir"), {QKeySequence(Qt::Key_F10)}, [this] { ShiftKasir(); });
    kunci("_End", QStringLiteral("End"), {QKeySequence(Qt::Key_End)}, [] {});
    // Alt+D only acts when the entry row has a code; it is disabled for a restricted user.
    _Diskon = kunci("_Diskon", QStringLiteral("Diskon"), {QKeySequence(Qt::ALT | Qt::Key_D)}, [this] {
        if (!edtKode->text().trimmed().isEmpty())
            DiskonEntry();
    });
    _Diskon->setEnabled(!m_terbatas);
    _TukarPoin = kunci("_TukarPoin", QStringLiteral("Tukar Poin"), {QKeySequence(Qt::ALT | Qt::Key_P)},
                       [this] { TukarPoin(); });
    _LaporanKasir = kunci("_LaporanKasir", QStringLiteral("Laporan Kasir"), {QKeySequence(Qt::CTRL | Qt::Key_L)},
                          [] { ShowLaporanKasir(true); });
    // Ctrl+Shift+F10 designs the cashier report on the user's latest lapkasir id, the MAX(id),
    // which is Null when there is none; failures only warn.
    _DesainLapKasir = kunci("_DesainLapKasir", QStringLiteral("Desain Laporan Kasir"),
                            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10)}, [] {
                                const QVariant id = ArDB->GetValue(
                                    SqlFormat(" SELECT MAX(id) FROM lapkasir WHERE iduser=%1",
                                              {SqlInt(CurrentUser.iduser)}),
                                    gvInteger);
                                cetakAtauPeringatan([&id] { FormPrintNota(15, id, srDesign); });
                            });
    _NotaLayout = kunci("_NotaLayout", QStringLiteral("Desain Nota"),
                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12)}, [this] { NotaLayout(); });
}

TAturanJual TfrmPenjualanPOS::Aturan() const
{
    // Read at each use: the settings may change while the screen is open.
    TAturanJual a;
    // Zero-stock selling is on unless the setting is exactly "0", so an empty setting allows it;
    // selling below cost only when it is exactly "1".
    a.jualStokNol = SettingPengaturan[pgJualStokNol] != QLatin1String("0");
    a.jualRugi = SettingPengaturan[pgJualRugi] == QLatin1String("1");
    return a;
}

// Sets the sale's place from IdTempatTransaksi, using 1 when it is empty, zero, negative or not a
// number. Price level, customer and term all start at 1. Returns false after a warning when the
// user has no employee record, and ShowPenjualanPOS then closes without showing the screen.
bool TfrmPenjualanPOS::Buka()
{
    m_gudang = IdTempatTransaksi.trimmed().isEmpty() ? 1 : IdTempatTransaksi.toInt();
    if (m_gudang <= 0)
        m_gudang = 1;
    m_idharga = 1;
    m_pelanggan = 1;
    m_termin = 1;
    // m_kasir is Null when the user's employee isn't found.
    m_kasir = GetKaryawanById(CurrentUser.idkaryawan).idkaryawan;
    if (m_kasir.isNull()) {
        ShowWarning(QStringLiteral("Anda belum menginputkan data karyawan, silakan inputkan data karyawan dan hak "
                                   "akasesnya di menu karyawan"));
        return false;
    }
    m_namaPelanggan = GetPelangganById(1).nama;
    edtPelanggan->setText(m_namaPelanggan);
    // The title shows the customer in parentheses after the window title.
    SetTitleText(windowTitle() + QStringLiteral(" (") + m_namaPelanggan + u')');
    edtTermin->setText(GetTerminById(QStringLiteral("1")).termin);
    return true;
}

// Empties the entry row and the stored basket, clears the line discount, sets the term back to 1
// and rereads the now-empty basket. The customer stays as chosen.
void TfrmPenjualanPOS::Reset()
{
    kosongkanEntry();
    KosongkanKeranjangPOS();
    // A new basket: no earlier save of it to look up.
    m_ragu = TSimpanRagu();
    resetDiskonEntry();
    dbg1->hide();
    m_termin = 1;
    edtTermin->setText(GetTerminById(QStringLiteral("1")).termin);
    RefreshKeranjang();
    edtKode->setFocus();
}

// Rereads the basket. Display codes are cached in m_kode, and only codes not yet cached are
// fetched, with one IN query. Rows are rewritten with m_mengisi set so cellChanged stays quiet;
// the first row becomes current on the same column, and the totals are recounted.
void TfrmPenjualanPOS::RefreshKeranjang()
{
    m_baris = BacaKeranjang();
    QList<TSqlText> kunci;
    for (const TBarisKeranjang &b : m_baris)
        if (!m_kode.contains(b.kodebarang))
            kunci.append(SqlStr(b.kodebarang));
    if (!kunci.isEmpty()) {
        QSqlQuery q = RetailConnection()->query(
            SqlFormat("SELECT kodebarang, kode FROM barang WHERE kodebarang IN (%1)", {SqlJoin(kunci, ",")}));
        while (q.next())
            m_kode.insert(q.value(0).toString(), q.value(1).toString());
    }
    m_mengisi = true;
    // setRowCount drops surplus rows and adds empty ones; tampilkanBaris creates any missing
    // items.
    dbgTemp->setRowCount(m_baris.size());
    for (int i = 0; i < m_baris.size(); ++i)
        tampilkanBaris(i, m_baris.at(i));
    m_mengisi = false;
    if (!m_baris.isEmpty())
        dbgTemp->setCurrentCell(0, qMax(dbgTemp->currentColumn(), 0));
    hitungFooter();
}

// Writes one basket line into row. Missing items are created with their editability and alignment;
// existing ones only get new text. Bonus lines are green. The previous m_mengisi is restored, so a
// call inside RefreshKeranjang keeps it set.
void TfrmPenjualanPOS::tampilkanBaris(int row, const TBarisKeranjang &b)
{
    const bool tadi = m_mengisi;
    m_mengisi = true;
    const QString teks[colCount] = {QString::number(b.nourut),
                                    m_kode.value(b.kodebarang, b.kodebarang),
                                    b.namabarang,
                                    angka(b.qty),
                                    b.satuan,
                                    angka(b.hargajual),
                                    angka(b.disktotal),
                                    angka(b.subtotal),
                                    b.kodebarangbarter.isNull() ? QStringLiteral("-") : b.namabarangbarter};
    for (int c = 0; c < colCount; ++c) {
        QTableWidgetItem *item = dbgTemp->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            if (!kKolom[c].ubah)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == colQty || c == colHarga || c == colDiskon || c == colSubtotal || c == colNo)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbgTemp->setItem(row, c, item);
        }
        item->setText(teks[c]);
        item->setForeground(b.bonus() ? QColor(0x1f, 0x7a, 0x1f) : QColor(Qt::black));
    }
    m_mengisi = tadi;
}

// Sums quantities and subtotals of m_baris as stored, whatever their units, into m_total and the
// footer and total labels: lines with quantities 2 and 1 and subtotals 10.000 and 3.000 give 3 and
// 13.000.
void TfrmPenjualanPOS::hitungFooter()
{
    TDecimal qty;
    m_total = TDecimal();
    for (const TBarisKeranjang &b : m_baris) {
        qty += b.qty;
        m_total += b.subtotal;
    }
    lblFooterQty->setText(QStringLiteral("Jumlah Barang ") + angka(qty));
    lblFooterSubtotal->setText(angka(m_total));
    edtTotal->setText(QStringLiteral("Rp. ") + angka(m_total));
    edtTotal->setStyleSheet(QStringLiteral("color: #ffd84d;"));
}

// Clears the entry item and its units with m_mengisi set, so the unit handler doesn't touch the
// price. Because m_entry is empty afterwards, the next Enter looks the code up again and the
// type-ahead list may show again.
void TfrmPenjualanPOS::kosongkanEntry()
{
    m_mengisi = true;
    m_entry = TBarangKasir();
    m_satuan.clear();
    edtKode->clear();
    edtNama->clear();
    edtQty->setValue(0);
    cbbSatuan->clear();
    edtHarga->setValue(0);
    edtBonus->setValue(0);
    edtTersedia->setValue(0);
    // The customer box shows the chosen customer again after the entry row was used.
    edtPelanggan->setText(m_namaPelanggan);
    m_mengisi = false;
}

void TfrmPenjualanPOS::resetDiskonEntry()
{
    m_diskonEntry = TDiskonBaris();
    edtDiskonItem->setText(angka(0));
}

TBarangKasir TfrmPenjualanPOS::bacaBarang(const QString &text)
{
    TBarangKasir b;
    // Looks the text up at this place and price level; an empty kodebarang in the result means not
    // found and returns an empty item.
    const TDataBarang d = GetBarangByKode(text, m_gudang, m_idharga);
    if (d.kodebarang.isEmpty())
        return b;
    b.kodebarang = d.kodebarang;
    b.kode = d.kode;
    b.nama = d.nama;
    b.grup = d.grup;
    // The unit id is kept as an int, or Null when the item has none.
    b.idsatuan = d.idsatuan.isNull() ? QVariant() : QVariant(d.idsatuan.toInt());
    b.satuan = d.satuan;
    b.hargajual = d.hargajual;
    b.totalstok = d.totalstok;
    b.hargapokok = d.hargapokok;
    b.kodecocok = d.kodecocok;
    return b;
}

// Returns true when an item was taken, from the list or by lookup; false on empty text or an
// unknown code. An unknown code is warned and its text selected for retyping.
bool TfrmPenjualanPOS::CariKode(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    // The list's row only while the list was made for this very text: typed
    // on since, its rows belong to a shorter text.
    if (dbg1->isVisible() && dbg1->property("cari").toString() == text.trimmed()) {
        ambilDariDaftar();
        return true;
    }
    dbg1->hide();
    tmr1->stop();
    const TBarangKasir b = bacaBarang(text.trimmed());
    if (b.kodebarang.isEmpty()) {
        ShowWarning(QStringLiteral("Data barang tidak ada!"));
        edtKode->selectAll();
        return false;
    }
    // With Skip on, an item whose kodecocok is false is added at once; one with kodecocok true
    // stays in the entry row waiting for a quantity.
    AmbilBarang(b, !b.kodecocok);
    return true;
}

// Takes the list's current row, whose item key tmr1Timer stored in column 0's UserRole. The list
// always closes, and an empty key or an item no longer found is warned.
void TfrmPenjualanPOS::ambilDariDaftar()
{
    const int row = dbg1->currentRow();
    const QString kode = row >= 0 && dbg1->item(row, 0) ? dbg1->item(row, 0)->data(Qt::UserRole).toString()
                                                         : QString();
    dbg1->hide();
    tmr1->stop();
    if (kode.isEmpty()) {
        ShowWarning(QStringLiteral("Data barang tidak ada!"));
        return;
    }
    const TBarangKasir b = bacaBarang(kode);
    if (b.kodebarang.isEmpty()) {
        ShowWarning(QStringLiteral("Data barang tidak ada!"));
        return;
    }
    m_mengisi = true;
    // The code field gets the item's own code, so the kodeEntry stored by AmbilBarang matches what
    // the field shows.
    edtKode->setText(b.kode);
    m_mengisi = false;
    AmbilBarang(b, true);
}

// Loads b into the entry row with quantity 1, its stock and its base price, under a single base
// unit so the row can be added before the other units load. kodeEntry records the code text the
// item was loaded under; btnTambahClick and btnBayarClick compare it with the field to spot a code
// typed over the item.
void TfrmPenjualanPOS::AmbilBarang(const TBarangKasir &b, bool lanjut)
{
    m_mengisi = true;
    m_entry = b;
    edtKode->setProperty("kodeEntry", edtKode->text());
    edtNama->setText(b.nama);
    edtQty->setValue(1);
    edtTersedia->setValue(b.totalstok);
    edtHarga->setValue(b.hargajual);
    m_satuan = {TSatuanJual{b.idsatuan, b.satuan, 1}};
    cbbSatuan->clear();
    cbbSatuan->addItem(b.satuan);
    m_mengisi = false;
    dbg1->hide();
    // With Skip on and lanjut set, the item is added at once with quantity 1 in its base unit,
    // without loading its other units.
    if (chkLewati->isChecked() && lanjut) {
        btnTambahClick();
        return;
    }
    muatSatuan(b.kodebarang);
    // The quantity is what the cashier types next, also after the item's
    // own code: keys typed while the item was read land there.
    edtQty->setFocus();
    edtQty->selectAll();
}

// Fills the unit list from the item's sale units and selects the item's own unit, or the first
// when it is Null or not listed. The index is set with m_mengisi on, so the loaded price stays.
void TfrmPenjualanPOS::muatSatuan(const QString &kodebarang)
{
    m_mengisi = true;
    m_satuan = SatuanJualBarang(kodebarang);
    cbbSatuan->clear();
    int dasar = 0;
    for (int i = 0; i < m_satuan.size(); ++i) {
        cbbSatuan->addItem(m_satuan.at(i).satuan);
        if (!m_entry.idsatuan.isNull() && m_satuan.at(i).idsatuan.toInt() == m_entry.idsatuan.toInt())
            dasar = i;
    }
    cbbSatuan->setCurrentIndex(dasar);
    m_mengisi = false;
}

void TfrmPenjualanPOS::btnTambahClick()
{
    // Required checks come first: a code, a non-zero quantity, a unit and a price that isn't
    // negative.
    CheckRequired(edtKode, QStringLiteral("Kode Barang"), edtKode->text().trimmed().isEmpty());
    CheckRequired(edtQty, QStringLiteral("Jumlah Barang"), edtQty->value().isZero());
    CheckRequired(cbbSatuan, QStringLiteral("Satuan"), cbbSatuan->currentText().isEmpty());
    CheckRequired(edtHarga, QStringLiteral("Harga Barang"), edtHarga->value().isNegative());
    // After a fresh lookup: when AmbilBarang already added the item under Skip, m_entry is empty
    // again and this returns. Without Skip the item waits in the entry row. With Skip and the item
    // kept in the row, the add goes on with quantity 1.
    if (m_entry.kodebarang.isEmpty() || edtKode->text() != edtKode->property("kodeEntry").toString()) {
        // A code typed but not looked up yet, or typed over the looked-up
        // item: the typed code is looked up, never the item before it added.
        if (!CariKode(edtKode->text()) || m_entry.kodebarang.isEmpty() || !chkLewati->isChecked())
            return;
    }
    // The unit index is clamped to the list; with no units loaded, the entry's own unit with
    // factor 1 is used.
    const int index = qBound(0, cbbSatuan->currentIndex(), qMax(0, int(m_satuan.size()) - 1));
    const TSatuanJual satuan = m_satuan.value(index, TSatuanJual{m_entry.idsatuan, m_entry.satuan, 1});
    const bool bonus = !edtBonus->value().isZero();
    // The item's line already in the basket takes the quantity in its own
    // unit, and what it holds counts against the stock.
    const TBarisKeranjang *ada = nullptr;
    // The last line of the same item is the one merged into.
    for (const TBarisKeranjang &b : m_baris) {
        if (b.kodebarang == m_entry.kodebarang)
            ada = &b;
    }
    TDecimal qty = edtQty->value();
    TDecimal faktorAda = satuan.jumlahasli;
    if (ada) {
        if (ada->bonus() && !bonus) {
            ShowWarning(QStringLiteral("Barang ini sudah ada di keranjang sebagai bonus."));
            return;
        }
        // A different unit: the quantity is converted into the line's unit, rounded half up, and
        // refused unless exact. 24 pieces onto a line in boxes of 12 becomes 2 boxes; 5 pieces
        // doesn't divide into boxes of 12 and is refused.
        if (ada->idsatuan.toInt() != satuan.idsatuan.toInt()) {
            faktorAda = CariSatuan(SatuanJualBarang(ada->kodebarang), ada->idsatuan).jumlahasli;
            const TDecimal dasar = qty * satuan.jumlahasli;
            qty = TDecimal::mulDiv(dasar, 1, faktorAda, TDecimal::Rounding::HalfUp);
            if (qty * faktorAda != dasar) {
                ShowWarning(QStringLiteral("Barang ini sudah ada di keranjang dengan satuan ") + ada->satuan
                            + QStringLiteral(". Ubah jumlahnya di baris itu."));
                return;
            }
        }
    }
    // Stock needed in base units: the existing line plus the new quantity, both in the line's
    // unit, times its factor. A line of 2 boxes of 12 plus 1 box needs 36. A new bonus line counts
    // its bonus quantity instead.
    const TDecimal diambil = ada ? (ada->qty + qty) * faktorAda
                                 : (bonus ? edtBonus->value() : qty) * satuan.jumlahasli;
    // Only goods (grup BARANG, any case) are checked, and only when zero-stock selling is off,
    // against the stock shown in the entry row.
    if (!Aturan().jualStokNol && m_entry.grup.toUpper() == QLatin1String("BARANG")
        && MelebihiStok(diambil, 1, edtTersedia->value())) {
        ShowWarning(PesanMelebihiStokKasir);
        return;
    }

    TBarisBaru baru;
    baru.kodebarang = m_entry.kodebarang;
    baru.namabarang = edtNama->text();
    baru.grup = m_entry.grup;
    baru.qty = qty;
    baru.bonus = edtBonus->value();
    baru.idsatuan = satuan.idsatuan;
    baru.satuan = satuan.satuan;
    baru.jumlahasli = satuan.jumlahasli;
    // Below cost is raised as on leaving the price box, which a scan added
    // at once or Enter in the quantity never passes.
    baru.hargajual = HargaMinimal(edtHarga->value(), satuan.jumlahasli, m_entry.hargapokok, Aturan().jualRugi);
    baru.hargajualtemp = m_entry.hargajual;
    baru.qtyada = edtTersedia->value();
    // The percent and the cascade are shares of the price the line gets,
    // which may have changed since the dialog.
    TDiskonABC abc;
    UraiDiskonABC(m_diskonEntry.abc, abc);
    baru.diskon = HitungDiskonBaris(baru.hargajual, m_diskonEntry.persen, m_diskonEntry.nilai, abc);

    // Growing a line keeps its price: an item whose price has changed since
    // (another customer's level, a price typed) is never added to it.
    if (ada && !bonus && !ada->bonus() && ada->hargajual * satuan.jumlahasli != baru.hargajual * faktorAda) {
        ShowWarning(QStringLiteral("Barang ini sudah ada di keranjang dengan harga ") + angka(ada->hargajual)
                    + QStringLiteral(" per ") + ada->satuan + QStringLiteral(", lain dari harganya sekarang (")
                    + angka(baru.hargajual) + QStringLiteral(" per ") + satuan.satuan
                    + QStringLiteral("). Ubah jumlah atau harganya di baris itu."));
        return;
    }

    // The display code is cached so the new row shows it without a lookup, using the key when the
    // item has no code.
    m_kode.insert(m_entry.kodebarang, m_entry.kode.isEmpty() ? m_entry.kodebarang : m_entry.kode);
    TBarisKeranjang tersimpan;
    bool muatUlang = false;
    try {
        // The stored line comes back in tersimpan. BonusSudahAda means the item's line already
        // exists; on Yes the quantity goes into it and the basket must be reread.
        const THasilTambah hasil = TambahBarisKeranjang(baru, nullptr, &tersimpan);
        if (hasil == THasilTambah::BonusSudahAda) {
            if (ShowConfirm(QStringLiteral("Akan menambah kuantitas barang yang sudah ada?"))) {
                TambahQtyKeranjang(baru.kodebarang, baru.qty);
                muatUlang = true;
            }
        }
    } catch (const EDatabaseError &e) {
        // A lost connection goes on to the guard and the reconnect handler; other database and
        // helper errors are warned, and the add simply doesn't happen.
        if (e.isLostConnection())
            throw;
        ShowWarning(QStringLiteral("Terjadi kesalahan\r\n") + e.message() + QStringLiteral("\r\n")
                    + QStringLiteral("Error Code : ") + QString::number(e.code()));
    } catch (const EArError &e) {
        ShowWarning(e.message());
    }

    // After a merge the whole basket is reread; otherwise only the stored line is placed,
    // replacing the row of the same item or appended as the last row.
    if (muatUlang) {
        RefreshKeranjang();
    } else if (!tersimpan.kodebarang.isEmpty()) {
        int row = -1;
        for (int i = 0; i < m_baris.size(); ++i) {
            if (m_baris.at(i).kodebarang == tersimpan.kodebarang)
                row = i;
        }
        if (row < 0) {
            m_baris.append(tersimpan);
            row = int(m_baris.size()) - 1;
            dbgTemp->setRowCount(int(m_baris.size()));
        } else {
            m_baris[row] = tersimpan;
        }
        tampilkanBaris(row, tersimpan);
        dbgTemp->setCurrentCell(row, qMax(dbgTemp->currentColumn(), 0));
        hitungFooter();
    }
    // The entry row always clears after an attempt, added or not, and the next item starts without
    // a discount.
    kosongkanEntry();
    edtKode->setFocus();
    resetDiskonEntry();
}

void TfrmPenjualanPOS::btnBaruClick()
{
    // With an empty basket nothing happens; otherwise the cashier confirms before it is discarded.
    if (m_baris.isEmpty() || !ShowConfirm(QStringLiteral("Yakin untuk memulai transaksi baru?")))
        return;
    Reset();
}

void TfrmPenjualanPOS::btnHapusClick()
{
    // Needs the delete right on menu 20 or 21 and otherwise does nothing, without a message.
    if (!FormHakAkses(20, haHapus) && !FormHakAkses(21, haHapus))
        return;
    const int row = dbgTemp->currentRow();
    if (row < 0 || row >= m_baris.size())
        return;
    if (!ShowConfirm(QStringLiteral("Yakin akan menghapus item ini?")))
        return;
    HapusBarisKeranjang(m_baris.at(row).kodebarang);
    // The basket is reread as stored after the delete.
    RefreshKeranjang();
}

void TfrmPenjualanPOS::btnBayarClick()
{
    // A cell still being edited is written to the basket first.
    if (dbgTemp->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != dbgTemp)
        edtKode->setFocus();
    // An item still in the entry row is added first; when it cannot be, the
    // add has said why and nothing is paid.
    if (!edtKode->text().trimmed().isEmpty()) {
        // As in btnTambahClick, a code not yet looked up is looked up first, which may already add
        // the item under Skip.
        if (m_entry.kodebarang.isEmpty() || edtKode->text() != edtKode->property("kodeEntry").toString()) {
            if (!CariKode(edtKode->text()))
                return;
        }
        if (!edtKode->text().trimmed().isEmpty())
            btnTambahClick();
        // Text still in the code field means the add was refused or only loaded the item, so
        // payment waits.
        if (!edtKode->text().trimmed().isEmpty())
            return;
    }
    // The register's state for the sale. The due date stays at its default unless a term was
    // picked; ragu points at m_ragu, so the payment can set or clear this screen's memory of an
    // uncertain save.
    TKasirPOS kasir;
    kasir.idgudang = m_gudang;
    kasir.idpelanggan = m_pelanggan.toInt();
    kasir.idtermin = m_termin.toInt();
    if (m_jatuhTempo.isValid())
        kasir.jatuhtempo = m_jatuhTempo.date();
    kasir.idkaryawan = m_kasir.toInt();
    kasir.iduser = CurrentUser.iduser;
    kasir.ragu = &m_ragu;
    try {
        BayarPenjualanPOS(kasir, ShowPembayaranKasir, [this] { Reset(); });
    } catch (...) {
        // Not saved: the basket as it is (put back after a lost connection),
        // or an empty one when the failure closed the session with it. The
        // failure is what the cashier is told.
        try {
            if (!AdaKeranjangPOS())
                BuatKeranjangPOS();
            RefreshKeranjang();
        } catch (const std::exception &) {
        }
        throw;
    }
}

void TfrmPenjualanPOS::btnBatalClick()
{
    // Esc in the code field closes the screen, which asks first when the basket has lines;
    // anywhere else it hides the list and returns to the code field.
    QWidget *focus = QApplication::focusWidget();
    if (focus == edtKode) {
        close();
        return;
    }
    dbg1->hide();
    edtKode->setFocus();
}

void TfrmPenjualanPOS::btnCloseClick()
{
    close();
}

bool TfrmPenjualanPOS::IsChanged() const
{
    // Any line in the basket counts as unsaved, so closing asks.
    return !m_baris.isEmpty();
}

// Yes on close runs the payment; the close goes on only when the basket ended empty, that is when
// the sale was saved and Reset ran. A failure is reported by the guard and keeps the screen open.
bool TfrmPenjualanPOS::saveBeforeClose()
{
    bool paid = false;
    RunGuarded(this, [&] {
        btnBayarClick();
        paid = m_baris.isEmpty();
    });
    return paid;
}

// Discount for the item in the entry row, asked on its current price and kept in m_diskonEntry
// until the add; the box shows its total. A cancel keeps the previous discount.
void TfrmPenjualanPOS::DiskonEntry()
{
    if (m_terbatas)
        return;
    const std::optional<TDiskonBaris> d = ShowDiskonPOS(edtHarga->value());
    if (!d)
        return;
    m_diskonEntry = *d;
    edtDiskonItem->setText(angka(d->total()));
}

void TfrmPenjualanPOS::DiskonBaris(int row)
{
    if (m_terbatas || row < 0 || row >= m_baris.size())
        return;
    TBarisKeranjang b = m_baris.at(row);
    // The dialog opens on the line's own cascade, value, percent and price.
    const std::optional<TDiskonBaris> d = ShowDiskonPOSDetail(b.diskon.abc, b.diskon.nilai, b.diskon.persen,
                                                              b.hargajual);
    if (!d)
        return;
    try {
        // A lost connection goes on to the guard; other failures are warned and leave the line as
        // it was.
        SetDiskonBarisKeranjang(b.kodebarang, *d);
    } catch (const EDatabaseError &e) {
        if (e.isLostConnection())
            throw;
        ShowWarning(QStringLiteral("Tidak bisa mengubah diskon\r\nPesan kesalahan : ") + e.message());
        return;
    } catch (const EArError &e) {
        ShowWarning(e.message());
        return;
    }
    // The basket is reread because the discount changes the line's subtotal, and the discount cell
    // becomes current again.
    RefreshKeranjang();
    dbgTemp->setCurrentCell(row, colDiskon);
}

void TfrmPenjualanPOS::PilihSatuanBaris(int row)
{
    if (row < 0 || row >= m_baris.size())
        return;
    const TBarisKeranjang b = m_baris.at(row);
    const QList<TSatuanJual> daftar = SatuanJualBarang(b.kodebarang);
    // The menu lists the item's sale units in the same order as daftar, so an action's index picks
    // its unit; the line's current unit is checked.
    QMenu menu(this);
    for (const TSatuanJual &u : daftar) {
        QAction *a = menu.addAction(u.satuan);
        a->setCheckable(true);
        a->setChecked(u.idsatuan.toInt() == b.idsatuan.toInt());
    }
    const QRect sel = dbgTemp->visualRect(dbgTemp->model()->index(row, colSatuan));
    QAction *pilih = menu.exec(dbgTemp->viewport()->mapToGlobal(sel.bottomLeft()));
    const int index = menu.actions().indexOf(pilih);
    // A menu closed without a choice gives a null action, index -1, and nothing changes.
    if (index >= 0)
        SetSatuanBaris(row, daftar.at(index));
}

void TfrmPenjualanPOS::SetSatuanBaris(int row, const TSatuanJual &u)
{
    TBarisKeranjang b = m_baris.at(row);
    // GantiSatuanBaris adjusts the line for the new unit with the item's cost and the current
    // rules; simpanBaris stores the result.
    const THasilUbah h = GantiSatuanBaris(b, u.idsatuan, u.satuan, u.jumlahasli, HargaPokokBarang(b.kodebarang),
                                          Aturan());
    simpanBaris(row, b, h);
}

void TfrmPenjualanPOS::PilihBarterBaris(int row)
{
    if (row < 0 || row >= m_baris.size())
        return;
    const QList<TBarter> daftar = DaftarBarter();
    QMenu menu(this);
    for (const TBarter &t : daftar)
        menu.addAction(t.nama);
    const QRect sel = dbgTemp->visualRect(dbgTemp->model()->index(row, colBarter));
    // Same pattern as the unit menu: the action's index is the barter item's index in daftar.
    const int index = menu.actions().indexOf(menu.exec(dbgTemp->viewport()->mapToGlobal(sel.bottomLeft())));
    if (index >= 0)
        SetBarterBaris(row, daftar.at(index));
}

void TfrmPenjualanPOS::SetBarterBaris(int row, const TBarter &t)
{
    TBarisKeranjang b = m_baris.at(row);
    // A barter entry with a Null item clears it, and the row then shows "-".
    SetBarterKeranjang(b.kodebarang, t.kodebarang, t.nama);
    b.kodebarangbarter = t.kodebarang;
    b.namabarangbarter = t.kodebarang.isNull() ? QString() : t.nama;
    m_baris[row] = b;
    tampilkanBaris(row, b);
}

// Handles a typed quantity or price. Text that doesn't parse, a zero or negative quantity, or a
// negative price puts the line's text back. Otherwise the line's unit factor and the item's cost
// go through PeriksaBaris, and simpanBaris stores the result.
void TfrmPenjualanPOS::ubahSel(int row, int column)
{
    if ((column != colQty && column != colHarga) || row < 0 || row >= m_baris.size())
        return;
    TBarisKeranjang b = m_baris.at(row);
    TDecimal nilai;
    if (!TAmountEdit::parse(dbgTemp->item(row, column)->text(), &nilai)
        || (column == colQty && (nilai.isZero() || nilai.isNegative())) || nilai.isNegative()) {
        tampilkanBaris(row, b);
        return;
    }
    if (column == colQty)
        b.qty = nilai;
    else
        b.hargajual = nilai;
    const TDecimal faktor = CariSatuan(SatuanJualBarang(b.kodebarang), b.idsatuan).jumlahasli;
    const TDecimal hargapokok = HargaPokokBarang(b.kodebarang);
    THasilUbah h;
    try {
        h = PeriksaBaris(b, faktor, hargapokok, Aturan());
    } catch (const EArError &) {
        // A price below the line's discount: the cell shows the line again.
        tampilkanBaris(row, m_baris.at(row));
        throw;
    }
    simpanBaris(row, b, h);
}

// When PeriksaBaris cut the quantity down to stock, the cashier is told before the line is stored;
// the row and the totals are then redrawn from b.
void TfrmPenjualanPOS::simpanBaris(int row, const TBarisKeranjang &b, const THasilUbah &h)
{
    if (h.qtyDipotong)
        ShowInfo(QStringLiteral("Qty melebihi stok persediaan"));
    SimpanBarisKeranjang(b);
    m_baris[row] = b;
    tampilkanBaris(row, b);
    hitungFooter();
}

void TfrmPenjualanPOS::PilihPelanggan()
{
    // The customer search starts from the name shown.
    pakaiPelanggan(CariPelanggan(edtPelanggan->text()));
}

void TfrmPenjualanPOS::pakaiPelanggan(const TDataPelanggan &p)
{
    // A Null id means the search was cancelled. The customer's price level, or 1 when none, is
    // used for later lookups; lines already in the basket keep their prices.
    if (p.idpelanggan.isNull())
        return;
    m_pelanggan = p.idpelanggan;
    m_namaPelanggan = p.nama;
    m_idharga = p.idharga.isNull() ? 1 : p.idharga.toInt();
    edtPelanggan->setText(p.nama);
    SetTitleText(windowTitle() + QStringLiteral(" (") + p.nama + u')');
}

void TfrmPenjualanPOS::SetPelanggan(const QVariant &idpelanggan)
{
    // A Null id, when no hold was recalled, keeps the current customer.
    if (!idpelanggan.isNull())
        pakaiPelanggan(GetPelangganById(idpelanggan));
}

void TfrmPenjualanPOS::Pending()
{
    ShowPenjualanPOSPending(m_pelanggan, [this](const QVariant &pelanggan) {
        // A recalled basket is a new one: no earlier save of it to look up.
        if (!pelanggan.isNull()) {
            m_ragu = TSimpanRagu();
            SetPelanggan(pelanggan);
        }
        RefreshKeranjang();
        edtKode->setFocus();
    });
}

namespace {

// One picker for the whole program, empty until SetPemilihJualPOS installs it.
TPemilihJualPOS &pemilihJual()
{
    static TPemilihJualPOS pemilih;
    return pemilih;
}

// The sale to print again; empty when none was chosen.
QString pilihJual()
{
    if (!pemilihJual()) {
        ShowWarning(QStringLiteral("Daftar penjualan belum tersedia"));
        return {};
    }
    return pemilihJual()();
}

// Prints or designs the receipt of nonota with the layout file for the configured receipt size;
// failures only warn.
void cetakNotaPOS(const QString &nonota, NShowReport mode)
{
    cetakAtauPeringatan(
        [&] { PrintNota(7, nonota, mode, GetNotaPOSFile(SettingPengaturan[pgUkuranNota])); });
}

} // namespace

void SetPemilihJualPOS(TPemilihJualPOS pemilih)
{
    pemilihJual() = std::move(pemilih);
}

void TfrmPenjualanPOS::Reprint()
{
    const QString nonota = pilihJual();
    if (!nonota.isEmpty())
        cetakNotaPOS(nonota, srPrint);
}

void TfrmPenjualanPOS::NotaLayout()
{
    // Users of level 2 can't design the receipt; the key does nothing for them.
    if (CurrentUser.idlevel == 2)
        return;
    const QString nonota = pilihJual();
    if (!nonota.isEmpty())
        cetakNotaPOS(nonota, srDesign);
}

void TfrmPenjualanPOS::ShiftKasir()
{
    // Opens the cashier shift report of the current user, then returns to the code field.
    ShowLapKasir(CurrentUser.iduser);
    edtKode->setFocus();
}

void TfrmPenjualanPOS::TukarPoin()
{
    // Only customers whose hitungpoin is 1 exchange points; a missing customer row counts as not
    // collecting.
    QSqlQuery q = ArDB->FDBCon->query(
        SqlFormat(" SELECT hitungpoin FROM `pelanggan` WHERE idpelanggan=%1", {SqlKey(m_pelanggan)}));
    if (!q.next() || q.value(0).toInt() != 1) {
        ShowWarning(QStringLiteral("Pelanggan ini tidak mengumpulkan poin"));
        return;
    }
    ShowTransTukarPoinJual(QString(), m_pelanggan);
    // After the exchange the basket's reward is recomputed on this connection and the grid reread.
    GantiRewardKeranjang(ArDB->FDBCon);
    RefreshKeranjang();
    edtKode->setFocus();
}

void TfrmPenjualanPOS::PilihTermin()
{
    const TDataTermin t = CariTermin(QString());
    if (t.idtermin.isNull())
        return;
    m_termin = t.idtermin;
    edtTermin->setText(t.termin);
    QDateTime sekarang = ArDB ? ArDB->GetServerTime() : QDateTime::currentDateTime();
    // The due date is the server time plus the term's years, then months, then days. The month
    // step clamps to the month's last day before the days are added.
    m_jatuhTempo = sekarang.addYears(t.tahun.toInt()).addMonths(t.bulan.toInt()).addDays(t.hari.toInt());
}

void TfrmPenjualanPOS::tmrMainTimer()
{
    // Runs each second: the date with Indonesian month names, hours and minutes, and whether the
    // connection is up.
    const QDateTime waktu = ArDB ? ArDB->ServerTime() : QDateTime::currentDateTime();
    statMain[1]->setText(indonesia().toString(waktu.date(), QStringLiteral("dd MMMM yyyy")));
    statMain[2]->setText(waktu.toString(QStringLiteral("HH:mm")));
    statMain[0]->setText(ArDB && ArDB->FDBCon->isConnected() ? QStringLiteral("Terhubung")
                                                              : QStringLiteral("Terputus"));
}

void TfrmPenjualanPOS::tmr1Timer()
{
    const QString cari = edtKode->text().trimmed();
    // Builds the list only while the code field still has text and focus and no item is loaded, so
    // a delay ending after a lookup or after focus left does nothing.
    if (cari.isEmpty() || !edtKode->hasFocus() || !m_entry.kodebarang.isEmpty())
        return;
    QSqlQuery q = RequireConnection(nullptr)->query(
        DaftarBarangKasirSQL(m_gudang, m_idharga, Aturan().jualStokNol, cari, 50));
    dbg1->setRowCount(0);
    // The text the list was built for is kept on it; CariKode uses a list row only while the field
    // still holds this text.
    dbg1->setProperty("cari", cari);
    int row = 0;
    int persis = -1;   // the row whose code or barcode is the text itself
    while (q.next()) {
        dbg1->insertRow(row);
        const QString teks[] = {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        // The first row whose code equals the text ignoring case, or whose barcode equals it
        // exactly, is preselected; otherwise the first row.
        if (persis < 0 && (teks[0].compare(cari, Qt::CaseInsensitive) == 0 || teks[1] == cari))
            persis = row;
        for (int c = 0; c < 3; ++c)
            dbg1->setItem(row, c, new QTableWidgetItem(teks[c]));
        dbg1->item(row, 0)->setData(Qt::UserRole, q.value(0));
        ++row;
    }
    if (row == 0) {
        dbg1->hide();
        return;
    }
    // The list floats just under the code field, at least 520 wide and 220 high, above the other
    // widgets.
    const QPoint bawah = edtKode->mapTo(pnlTrans, QPoint(0, edtKode->height()));
    dbg1->setGeometry(bawah.x(), bawah.y(), qMax(edtKode->width(), 520), 220);
    dbg1->setColumnWidth(0, 110);
    dbg1->setColumnWidth(1, 130);
    dbg1->setCurrentCell(qMax(persis, 0), 0);
    dbg1->show();
    dbg1->raise();
}

void TfrmPenjualanPOS::muatGambar()
{
    // The picture from the setting, or kasir.png in ImagesPath; a missing or unreadable file shows
    // no picture, and a found one is scaled to fit, keeping its shape.
    QString file = SettingPengaturan[pgImgKasir];
    if (file.isEmpty())
        file = ImagesPath + QStringLiteral("kasir.png");
    QPixmap gambar;
    if (QFileInfo::exists(file))
        gambar.load(file);
    JvImage1->setPixmap(gambar.isNull() ? QPixmap()
                                        : gambar.scaled(JvImage1->size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

// After a reconnect a basket is made when the new session has none, the entry row is cleared and
// the grid reread. It is guarded because it runs from a queued signal.
void TfrmPenjualanPOS::hilangKeranjang()
{
    RunGuarded(this, [this] {
        if (!AdaKeranjangPOS())
            BuatKeranjangPOS();
        kosongkanEntry();
        RefreshKeranjang();
    });
}

void TfrmPenjualanPOS::showEvent(QShowEvent *event)
{
    TfrmTransaksi::showEvent(event);
    // The login label shows the user name from FormServices when that service is set, else the
    // current user's name.
    statMain[4]->setText(QStringLiteral("Login : ")
                         + (FormServices().UserName ? FormServices().UserName() : CurrentUser.nama));
    statMain[0]->setText(ArDB ? ArDB->FDBCon->hostName() + u':' + QString::number(ArDB->FDBCon->port()) + u'/'
                                    + ArDB->FDBCon->databaseName()
                              : QString());
    // The clock is filled at once instead of after its first second.
    tmrMainTimer();
    tmrMain->start();
    edtKode->setFocus();
}

bool TfrmPenjualanPOS::handleEnter(QWidget *focus, bool backward)
{
    if (backward)
        return TfrmTransaksi::handleEnter(focus, backward);
    // Enter in the code field looks the text up, taking the list's row when the list is still for
    // this text.
    if (focus == edtKode) {
        RunGuarded(this, [this] { CariKode(edtKode->text()); });
        return true;
    }
    // Enter in the quantity adds the entry row to the basket.
    if (focus == edtQty) {
        RunGuarded(this, [this] { btnTambahClick(); });
        return true;
    }
    if (focus == dbg1) {
        RunGuarded(this, [this] { ambilDariDaftar(); });
        return true;
    }
    return TfrmTransaksi::handleEnter(focus, backward);
}

bool TfrmPenjualanPOS::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Down in the code field moves into the open list, so arrows and Enter then work on its
        // rows.
        if (watched == edtKode && key->key() == Qt::Key_Down && dbg1->isVisible()) {
            dbg1->setFocus();
            return true;
        }
        // A plain D in the read-only discount box opens the discount dialog; Alt+D is the form
        // action.
        if (watched == edtDiskonItem && key->key() == Qt::Key_D && key->modifiers() == Qt::NoModifier) {
            RunGuarded(this, [this] { DiskonEntry(); });
            return true;
        }
        // Space on a unit, discount or barter cell opens its picker. It is consumed in every
        // column, so Space never starts an edit.
        if (watched == dbgTemp && key->key() == Qt::Key_Space) {
            const int row = dbgTemp->currentRow();
            RunGuarded(this, [&] {
                if (dbgTemp->currentColumn() == colSatuan)
                    PilihSatuanBaris(row);
                else if (dbgTemp->currentColumn() == colDiskon)
                    DiskonBaris(row);
                else if (dbgTemp->currentColumn() == colBarter)
                    PilihBarterBaris(row);
            });
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == edtKode) {
        // The list is hidden one turn later, once focus has settled, and only if focus is neither
        // in the list nor back in the field; moving into the list keeps it open.
        if (!dbg1->hasFocus())
            QTimer::singleShot(0, this, [this] {
                if (!dbg1->hasFocus() && !edtKode->hasFocus())
                    dbg1->hide();
            });
    } else if (event->type() == QEvent::FocusOut && watched == edtHarga && !m_entry.kodebarang.isEmpty()) {
        // Leaving the price box of a loaded item applies HargaMinimal for the chosen unit with the
        // item's cost read fresh, as the add does.
        RunGuarded(this, [this] {
            const TSatuanJual u = m_satuan.value(cbbSatuan->currentIndex(), TSatuanJual());
            edtHarga->setValue(HargaMinimal(edtHarga->value(), u.jumlahasli, HargaPokokBarang(m_entry.kodebarang),
                                            Aturan().jualRugi));
        });
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == JvImage1) {
        RunGuarded(this, [this] {
            ShowSettingProgram();
            muatGambar();
        });
        return true;
    }
    return TfrmTransaksi::eventFilter(watched, event);
}

void ShowPenjualanPOS()
{
    // Access needs the status right on menu 20 or 21.
    if (!FormHakAkses(20, haStatus) && !FormHakAkses(21, haStatus))
        RefuseAccess();
    CloseForms(QStringLiteral("TfrmPenjualanPOS"));
    TfrmPenjualanPOS form;
    // Reset runs before Buka, so the screen always starts with an emptied basket; when Buka fails
    // the screen is never shown.
    form.Reset();
    if (!form.Buka())
        return;
    form.setWindowState(Qt::WindowMaximized);
    ExecModal(&form);
}
